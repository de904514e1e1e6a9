// A physics component's archive: positions, the collision filter with its two filters and
// ignore list, contact listeners, the flag byte, the pending placement, attachments, the
// allowed and forbidden cell lists and the physics vector.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(physicscomponent)(const std::uint8_t* data, std::size_t size)
{
    static physicstest::PhysicsTestWorld* world = new physicstest::PhysicsTestWorld();
    (void)world;
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    auto* component = new PhysicsComponent();
    component->Serialize(archive);
    component->Release();
    return 0;
}
