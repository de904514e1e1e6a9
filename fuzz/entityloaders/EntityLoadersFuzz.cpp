// What the world's entities load by id from the process database cache, served from an
// in-memory store. The first byte picks the loader; the parts after it (each framed by its
// length) are the stored forms of the objects it reads:
//   0 a description whose parent is a type-69 template, the template and the template's
//     property object: the entity factory fills a construction request through the chain,
//     and a class store collects the description's inherited properties;
//   1 a landblock's placement data (LBI): a placed entity's property store finds its entry,
//     and the static object streamer reads the block's placements and holds their data;
//   2 a visual description, the mesh its part names and the skeleton setup its top part
//     names: a client model component builds its parts from them; the rest is a model
//     component's saved state, read into a fresh one.
#include <cstdint>
#include <span>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/client/render/mesh/MeshTypes.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/entity/property/EntityPropertyStores.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/Region.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/program/world/ObjectStreamingServices.h"

namespace {

constexpr DID kEntitiesDesc = 0x47000021;
constexpr DID kEntitiesTemplate = 0x70000010;
// The template's property object, as the entity world resolves a type-69 id.
constexpr DID kEntitiesTemplateProperties = 0x79000010;
constexpr DID kEntitiesSetup = 0x04000030;
constexpr DID kEntitiesMesh = 0x0D000001;

CellLocation EntitiesBlock()
{
    CellLocation block;
    block.region = 1;
    block.blockX = 3;
    block.blockY = 4;
    block.cell = CellOutside;
    return block;
}

void FillFromChain(entitytest::FakeFactory& factory)
{
    EntityDesc* desc = GetDBObjectAs<EntityDesc>(kEntitiesDesc);
    if (desc != nullptr) {
        EntityConstructionRequest request;
        factory.FillRequestFromDescription(*desc, request);
        desc->Release();
    }
    auto* store = new ClassPropertySource(kEntitiesDesc);
    store->Load();
    PropertyValue value;
    store->Inq(1, value);
    store->Release();
}

void ReadPlacements(DID lbi, InstanceID placed)
{
    auto* store = new LBIPropertySource();
    store->Load(nullptr, lbi, placed);
    store->Release();
    {
        ObjectStreamingServices streaming;
        streaming.Start();
        Position where;
        where.SetOutside(1, 3, 4, 0);
        // The cache answers a block's data set through its deferred listener calls, run as the
        // program's frame runs them, before the next update hands the arrivals over.
        for (int update = 0; update < 3; ++update) {
            if (DBCacheInterface* cache = GetDBCache()) cache->Update(nullptr, 0);
            streaming.Update(where);
        }
        streaming.Stop();
    }
}

DID VisualId()
{
    return DataTypeRegistry::GetBaseDID(VisualDesc::kDataType) + 1;
}

void BuildModel(std::span<const std::uint8_t> saved)
{
    VisualDesc visual;
    if (VisualDesc::LoadInto(VisualId(), visual)) {
        auto* model = new CModelComponent();
        HRESULT result = E_FAIL;
        model->SetVisualDesc(result, visual, nullptr);
        if (SUCCEEDED(result)) model->Refresh(false);
        model->Release();
    }
    MemoryArchive archive(BufferSlice(saved.data(), static_cast<std::uint32_t>(saved.size())));
    auto* restored = new CModelComponent();
    restored->Serialize(archive);
    restored->Release();
}

void Evict(std::uint32_t type)
{
    if (DBTypeCache* cache = GetTypeCacheOf(type)) cache->EvictAllIdle();
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(entityloaders)(const uint8_t* data, size_t size)
{
    static entitytest::EntityTestWorld* world = new entitytest::EntityTestWorld(); // kept for the run
    static const bool registered = RegisterDefaultTypeCache<LBI>() && RegisterVisualDescType() &&
                                   RegisterMeshTypes() && RegisterSkeletonDescType();
    (void)registered;
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t loader = input.Byte() % 3;
    auto stored = [](std::span<const std::uint8_t> part) { return dbtest::Bytes(part.begin(), part.end()); };
    std::vector<DID> put;
    auto putAt = [&](DID did, std::span<const std::uint8_t> part) {
        world->properties.store.Put(did, stored(part));
        put.push_back(did);
    };
    if (loader == 0) {
        putAt(kEntitiesDesc, input.Part());
        putAt(kEntitiesTemplate, input.Part());
        putAt(kEntitiesTemplateProperties, input.Rest());
        entitytest::FakeFactory* factory = new entitytest::FakeFactory();
        FillFromChain(*factory);
        factory->Release();
    } else if (loader == 2) {
        putAt(VisualId(), input.Part());
        putAt(kEntitiesMesh, input.Part());
        putAt(kEntitiesSetup, input.Part());
        BuildModel(input.Rest());
    } else {
        const InstanceID placed = input.U32() | (static_cast<InstanceID>(input.U32()) << 32);
        DID did = InvalidDID;
        if (WorldCell::MakeCellDataID(LBI::kDataType, EntitiesBlock(), did)) {
            putAt(did, input.Rest());
            ReadPlacements(did, placed);
        }
    }
    // The next input's objects are read afresh, not served from the type caches.
    for (const DID did : put) world->properties.store.Remove(did);
    for (const std::uint32_t type : {EntityDesc::kDataType, 69u, DBProperties::kDataType, LBI::kDataType,
                                     VisualDesc::kDataType, RenderMesh::kDataType, SkeletonDesc::kDataType})
        Evict(type);
    return 0;
}
