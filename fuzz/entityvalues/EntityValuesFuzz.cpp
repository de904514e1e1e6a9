// One saved value of a script value type that the entity natives contribute (damage reports,
// monitor identities, entity descriptions and their records, placed objects, position
// snapshots, physics queries and their records, volume monitor records, entity description
// entries, move status reports, script run parameters): a 16-bit type id, then the bytes its
// type's Serialize reads.
#include <cstddef>
#include <cstdint>

#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "fuzz/support/SavedValueInput.h"

namespace {

bool PrepareEntityValueTypes()
{
    static EngineValueTypeRegistrar types;
    RegisterEngineValueDescriptors();
    interp_natives::RegisterEntityValueTypes();
    TypeRegistry::Initialize(types);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = PrepareEntityValueTypes();
    if (ready) fuzzsupport::ReadOneSavedValue(data, size);
    return 0;
}
