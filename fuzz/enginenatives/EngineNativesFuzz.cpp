// The engine's entity and world-service natives called the way compiled scripts call them, with
// no world behind them: a script that runs before its entity, its landblock or a service is
// there. Each native either answers from its arguments or refuses; none may read past its frame
// or its objects. The calls' form is NativeRowCalls.h's; the objects are one of every class the
// rows serve and of the argument classes they take.
#include <cstdint>
#include <vector>

#include "fuzz/enginenatives/EngineNativeRows.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/NativeRowCalls.h"

extern "C" int QORIN_FUZZ_ENTRY(enginenatives)(const uint8_t* data, size_t size)
{
    fuzzsupport::RunNativeRowsInput(enginenatives::Rows(), data, size, enginenatives::kArgumentClasses);
    return 0;
}
