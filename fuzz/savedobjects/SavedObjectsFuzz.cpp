// Objects that saved entity, physics and script state names by class id, read through the
// interface holders that keep them: filters, shapes, query handlers, placement and move
// callbacks, movement controllers and event handlers, contact and monitor listeners, script-run
// callbacks, landblock holds and script state objects. The first byte picks the interface; the
// rest holds a row of objects.
#include <cstddef>
#include <cstdint>

#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "fuzz/savedobjects/SavedObjects.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(savedobjects)(const std::uint8_t* data, std::size_t size)
{
    static physicstest::PhysicsTestWorld* world = new physicstest::PhysicsTestWorld();
    (void)world;
    static const bool registered = (savedobjects::RegisterSavedObjectClasses(), true);
    (void)registered;
    if (size == 0) return 0;
    const auto& family = savedobjects::kInterfaces[data[0] % std::size(savedobjects::kInterfaces)];
    MemoryArchive in(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    family.read(in);
    return 0;
}
