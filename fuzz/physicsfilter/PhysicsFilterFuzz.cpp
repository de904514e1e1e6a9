// Object filters read by class id through an ObjectFilter holder: the allow-list decides which
// classes may be created, and each filter reads its own lists, flags and inner filters.
// The filter that was read is also tested against a landscape and an entity-type reference.
#include <cstddef>
#include <cstdint>

#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(physicsfilter)(const std::uint8_t* data, std::size_t size)
{
    static physicstest::PhysicsTestWorld* world = new physicstest::PhysicsTestWorld();
    (void)world;
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    InterfaceHolder<ObjectFilter> filter;
    SerializeInterface(archive, filter);
    if (filter) {
        filter->GetTypeMask();
        filter->Test(WorldObjectRef(nullptr, kWotLandscape, 0));
        filter->Test(WorldObjectRef(nullptr, kWotMobileEntity, 0x10));
    }
    return 0;
}
