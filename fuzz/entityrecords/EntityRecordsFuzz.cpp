// One saved value of the entity record types that scripts hold (the entity description, the
// placed-entity description record, the placed-object record and the position snapshot): a
// 16-bit type id, then the bytes that type's Serialize reads.
#include <cstddef>
#include <cstdint>

#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "fuzz/support/SavedValueInput.h"

namespace {

bool PrepareEntityRecordTypes()
{
    static EngineValueTypeRegistrar types;
    RegisterEngineValueDescriptors();
    interp_natives::RegisterEntityDescValueType();
    interp_natives::RegisterEntitySnapshotValueTypes();
    TypeRegistry::Initialize(types);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = PrepareEntityRecordTypes();
    if (ready) fuzzsupport::ReadOneSavedValue(data, size);
    return 0;
}
