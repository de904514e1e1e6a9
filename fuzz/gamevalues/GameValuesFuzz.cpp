// One game value of a saved interpreter image: a 16-bit type id, then the bytes its type's
// Serialize reads. Exercises the readers of every game record class that is registered.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/SavedValueInput.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "game/client/scriptglue/GameValueDescriptors.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"
#include "game/client/targeting/TargetingValueTypes.h"

namespace {

bool PrepareGameTypes()
{
    RegisterGameValueDescriptors();
    RegisterTargetingValueTypes();
    // Kept for the whole run: destroying the provider would clear the registry.
    static GameValueTypeProvider* types = new GameValueTypeProvider();
    TypeRegistry::Initialize(*types);
    return true;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(gamevalues)(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = PrepareGameTypes();
    if (ready) fuzzsupport::ReadOneSavedValue(data, size);
    return 0;
}
