// Container and property natives called the way compiled scripts call them, with the argument
// slots taken from the input: indices, bit numbers, sizes, capacities, weights, property ids,
// handles of live objects of every class the rows serve (or of the wrong class) and references
// to the caller's locals.
// The calls' form is NativeRowCalls.h's.
#include <cstdint>
#include <vector>

#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/container/ContainerNatives.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/NativeRowCalls.h"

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
    fuzzsupport::RunNativeRowsInput(Rows(), data, size);
    return 0;
}
