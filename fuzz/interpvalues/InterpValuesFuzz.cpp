// One engine value of a saved interpreter image: a 16-bit type id, then the bytes its type's
// Serialize reads. Exercises every engine value reader, those the entity natives contribute
// among them, and the class-id path of the engine objects (no class factory is registered, so
// a named class must fail cleanly).
#include <cstddef>
#include <cstdint>

#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/SavedValueInput.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"

namespace {

bool PrepareTypes()
{
    static EngineValueTypeRegistrar types;
    RegisterEngineValueDescriptors();
    interp_natives::RegisterEntityValueTypes();
    TypeRegistry::Initialize(types);
    return true;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(interpvalues)(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = PrepareTypes();
    if (ready) fuzzsupport::ReadOneSavedValue(data, size);
    return 0;
}
