// Entity archives of containers: a creation-info record, then a component block holding a
// hierarchy component whose child map names nested entity records, read through the entity
// factory (the whole tree of children is built, written out again as a save writes it, and
// destroyed).
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(entity_container)(const std::uint8_t* data, std::size_t size)
{
    static entitytest::ContainerWorld* world = new entitytest::ContainerWorld();
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    WorldEntity* entity = nullptr;
    if (world->factory->ReadEntity(archive, 0, &entity, 0) >= 0 && entity != nullptr) {
        MemoryArchive out;
        out.InitForWrite();
        world->factory->SerializeEntity(out, entity);
    }
    world->factory->DestroyAll(1);
    return 0;
}
