// UI scene descriptions (data type 67): the entry count and the entity descriptions it
// announces, then the fog fields. A description that reads is then loaded by a UI scene
// through the database cache (the property tests' in-memory store), which builds an object
// for each of its entries.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/client/render/ui/scene/UIScene.h"
#include "engine/client/render/ui/scene/UISceneDesc.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/PropertyWorld.h"

extern "C" int QORIN_FUZZ_ENTRY(uiscene_desc)(const std::uint8_t* data, std::size_t size)
{
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    auto* desc = new UISceneDesc();
    desc->Serialize(archive);
    const bool read = !archive.IsInError();
    desc->Release();
    if (!read) return 0;
    proptest::PropertyTestWorld& world = fuzzsupport::UsePropertyTestWorld();
    static const bool registered = RegisterDefaultTypeCache<UISceneDesc>();
    if (!registered) return 0;
    const DID did = DataTypeRegistry::GetBaseDID(UISceneDesc::kDataType) + 1;
    world.store.Put(did, std::vector<std::uint8_t>(data, data + size));
    auto* scene = new UIScene();
    scene->Load(did);
    scene->Release();
    world.store.Remove(did);
    if (DBTypeCache* cache = GetTypeCacheOf(UISceneDesc::kDataType)) cache->EvictAllIdle();
    return 0;
}
