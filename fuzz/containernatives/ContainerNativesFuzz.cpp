// Container and property natives called the way compiled scripts call them, with the argument
// slots taken from the input: indices, bit numbers, sizes, capacities, weights, property ids,
// handles of live objects of every class the rows serve (or of the wrong class) and references
// to the caller's locals.
// The calls' form is NativeRowCalls.h's.
#include <cstdint>
#include <vector>

#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/container/ContainerNatives.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/MinimalScriptImage.h"
#include "fuzz/support/NativeRowCalls.h"
#include "fuzz/support/ScriptHost.h"

namespace {

const std::vector<interp_natives::NativeRow>& Rows()
{
    static const std::vector<interp_natives::NativeRow> rows = [] {
        RegisterEngineValueDescriptors();
        RegisterSequenceValueDescriptors();
        RegisterContainerValueDescriptors();
        RegisterContainerNatives();
        interp_natives::RegisterPropertyNatives();
        std::vector<interp_natives::NativeRow> all = interp_natives::ContainerNativeRows();
        const std::vector<interp_natives::NativeRow> property = interp_natives::PropertyNativeRows();
        all.insert(all.end(), property.begin(), property.end());
        return all;
    }();
    return rows;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(containernatives)(const uint8_t* data, size_t size)
{
    const std::vector<interp_natives::NativeRow>& rows = Rows();
    ScriptImage image;
    if (!fuzzsupport::LoadMinimalScriptImage(image)) return 0;
    fuzzsupport::InterpreterScope interpreter(image, 4096);
    if (!interpreter.Started()) return 0;
    InterpCallContext* context = InterpOpenDetachedCall();
    if (context == nullptr) return 0;

    // One object of every class the rows serve (rooted): containers, a bit array, a stamp,
    // a property value, a property collection and an empty property object reference.
    const std::vector<ScriptHandle> objects = fuzzsupport::RootNativeObjects(rows);
    fuzzsupport::FuzzInput input(data, size);
    fuzzsupport::RunNativeCalls(rows, objects, input, context);
    InterpCloseCall(RunStatus::Finished, context);
    fuzzsupport::ReleaseNativeObjects(objects);
    return 0;
}
