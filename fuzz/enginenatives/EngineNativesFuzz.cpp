// The engine's entity and world-service natives called the way compiled scripts call them, with
// no world behind them: a script that runs before its entity, its landblock or a service is
// there. Each native either answers from its arguments or refuses; none may read past its frame
// or its objects. The calls' form is NativeRowCalls.h's; the objects are one of every class the
// rows serve.
#include <cstdint>
#include <vector>

#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "fuzz/enginenatives/EngineNativeRows.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/MinimalScriptImage.h"
#include "fuzz/support/NativeRowCalls.h"
#include "fuzz/support/ScriptHost.h"

extern "C" int QORIN_FUZZ_ENTRY(enginenatives)(const uint8_t* data, size_t size)
{
    const std::vector<interp_natives::NativeRow>& rows = enginenatives::Rows();
    ScriptImage image;
    if (!fuzzsupport::LoadMinimalScriptImage(image)) return 0;
    fuzzsupport::InterpreterScope interpreter(image, 4096);
    if (!interpreter.Started()) return 0;
    InterpCallContext* context = InterpOpenDetachedCall();
    if (context == nullptr) return 0;
    const std::vector<ScriptHandle> objects = fuzzsupport::RootNativeObjects(rows);
    fuzzsupport::FuzzInput input(data, size);
    fuzzsupport::RunNativeCalls(rows, objects, input, context);
    InterpCloseCall(RunStatus::Finished, context);
    fuzzsupport::ReleaseNativeObjects(objects);
    return 0;
}
