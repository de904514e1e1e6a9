// Landblocks made resident from stored data: the block's LandBlockData, its LBI and one scene
// as the database would hand them over, loaded light or in full (surface meshes, cells,
// static entities and their placement), stepped once and released.
//
// Input (FuzzInput parts): a mode byte (bit 0: light load; bit 1: with a collision holder;
// bit 2: entity placement refused), the block x and y bytes, then the stored forms of the
// LandBlockData, the LBI and the SceneData under the newest data version. An empty LBI or
// scene part means the object is missing.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/perf/PerfCounter.h"
#include "core/serialize/Archive.h"
#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/VersionContext.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/BlockPropertyObjects.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/region/EnvCell.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/SceneDesc.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

constexpr std::uint32_t kNewestDataVersion = 38;

// Reads a stored object; null when the part is empty or does not read through.
template <class T> T* ReadStored(std::span<const std::uint8_t> bytes)
{
    // No object is made for an empty part, and the source then hands out null, which is how a
    // missing object reaches the loader.
    if (bytes.empty()) return nullptr;
    auto* object = new T();
    MemoryArchive archive;
    // The version has to be on the archive before Serialize runs, because the stored layout is
    // read according to it.
    PrepareVersionedArchive(archive, kNewestDataVersion,
                            BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())), false);
    object->Serialize(archive);
    if (archive.IsInError()) {
        // A partly read object never leaves this function. On success the reference that came with
        // new passes to the caller, who has to release it.
        object->Release();
        return nullptr;
    }
    return object;
}

// Hands out the fuzzed objects; each call returns a new reference, as the database does.
class StoredSource final : public BlockObjectSource {
public:
    // The location and the ids are ignored: every request of one kind gets the same object,
    // however many different ids the block names.
    LandBlockData* GetLandBlockData(const CellLocation&) override { return Shared(land); }
    LBI* GetLBI(DID) override { return Shared(lbi); }
    SceneData* GetSceneData(DID) override { return Shared(scene); }
    std::uint32_t GetCreationType(DID) override { return 3; }
    DID GetImpassableCubeDataID() override { return 0x70000001; }

    // Each pointer holds one reference that the entry function releases at the end; null stands
    // for a missing object.
    LandBlockData* land = nullptr;
    LBI* lbi = nullptr;
    SceneData* scene = nullptr;

private:
    template <class T> static T* Shared(T* object)
    {
        // The extra reference balances the receiver's Release, so the source's own reference
        // survives any number of requests.
        if (object != nullptr) object->AddRef();
        return object;
    }
};

class RecordingHost final : public BlockEntityHost {
public:
    WorldEntity* CreateEntity(EntityCreationInfo*) override
    {
        // Limits the entities alive at one time, since destroyed ones leave the vector. Without
        // it, a small input could ask for a very large number of them.
        if (entities.size() >= 256) return nullptr;
        auto entity = std::make_unique<WorldEntity>();
        // The id is built from the current count, so the first entity gets 0x8100000000000001.
        entity->instanceID = 0x8100000000000000ull + entities.size() + 1;
        entities.push_back(std::move(entity));
        // The vector owns the entities through unique_ptr, so this raw pointer stays valid when
        // the vector grows, and ends with DestroyEntity or with the host.
        return entities.back().get();
    }
    WorldEntity* FindEntity(InstanceID id) override
    {
        for (auto& e : entities)
            if (e->instanceID == id) return e.get();
        return nullptr;
    }
    void DestroyEntity(WorldEntity* entity, std::int32_t) override
    {
        std::erase_if(entities, [entity](const auto& e) { return e.get() == entity; });
    }
    std::uint32_t PlaceEntity(WorldEntity*, const ResolvedPosition& position) override
    {
        // Recorded even when the placement is refused. There is one position for the whole host,
        // so GetEntityPosition answers with the latest placement whichever entity is asked about.
        last = position.position;
        return refusePlacement ? 1 : 0;
    }
    Position GetEntityPosition(WorldEntity*) override { return last; }
    bool GetPhysicsBounds(WorldEntity*, float (&box)[6]) override
    {
        const float bounds[6] = {0, 0, 0, 2, 2, 2};
        for (int i = 0; i < 6; ++i)
            box[i] = bounds[i];
        return true;
    }
    RefString Describe(WorldEntity*) override { return RefString("entity"); }

    std::vector<std::unique_ptr<WorldEntity>> entities;
    Position last;
    bool refusePlacement = false;
};

// One object plays all three parts: as factory it returns itself as the holder, and as holder it
// returns itself as the cell host. It lives on the entry function's stack, so ReleaseHolder must
// not delete it.
class CountingHolder final : public BlockCollisionHolder, public BlockCollisionFactory, public CellCollisionHost {
public:
    std::uintptr_t CreateSurfaceCollision(LandBlockData&, const SurfaceMesh&, std::uint32_t surface) override
    {
        // The offset keeps the handle for surface 0 from being 0: surface 0 gives 100, surface 7
        // gives 107.
        return 100 + surface;
    }
    void DestroySurfaceCollision(std::uintptr_t) override {}
    void Add(std::uintptr_t object) override { objects.push_back(object); }
    // Removes every equal handle, so a single Remove undoes repeated Adds of the same one.
    void Remove(std::uintptr_t object) override { std::erase(objects, object); }
    void NoteChanged() override {}
    void PublishNewObjects() override {}
    std::uint32_t GetPendingWorkCount() const override { return 0; }
    CellCollisionHost& GetCellHost() override { return *this; }
    std::uint16_t GetInstance() const override { return 0; }
    void AddCellStructure(CellStructure*, const Position&, EnvCell&) override {}
    BlockCollisionHolder* CreateHolder(const CellLocation&) override { return this; }
    void ReleaseHolder(BlockCollisionHolder*) override {}

    std::vector<std::uintptr_t> objects;
};

class AcceptingSink final : public BlockEndpointSink {
public:
    HRESULT RegisterEndpoint(LandBlock&) override { return S_OK; }
    HRESULT RemoveEndpoint(LandBlock&) override { return S_OK; }
};

class NothingHeld final : public BlockContentsService {
public:
    // Reports nothing and leaves the list untouched, so this service adds no entities to the
    // block.
    bool CollectAt(const CellLocation&, std::vector<WorldEntity*>&) override { return false; }
    void ListNewEntities(const CellLocation&, std::vector<WorldEntity*>&) override {}
};

// Accepts null because any of the three stored objects may be missing.
void Release(DBObject* object)
{
    if (object != nullptr) object->Release();
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(landblock)(const uint8_t* data, size_t size)
{
    static const bool registered = InstallDataTypeRegistry(new EngineDataTypeRegistry());
    (void)registered;
    // Built once, on the first input, and kept for the whole process. The world is constructed
    // before the property table is asked for, and the definition is added only if there is a
    // table.
    static proptest::PropertyTestWorld* const properties = [] {
        auto* world = new proptest::PropertyTestWorld();
        if (MasterProperty* table = MasterProperty::Get())
            table->AddDefinition(proptest::MakeDefinition(1150, PropertyType::Enum));
        BlockResidencyManager::RegisterCounters();
        // The named counters live for the whole run; the registry's references go at exit.
        std::atexit([] { PerfCounterRegistry::Reset(); });
        return world;
    }();
    (void)properties;
    // Warnings are swallowed, as damaged input may cause many. The hook is cleared at the end of
    // each run, so it has to be set again here.
    SetBlockWarningHook([](const RefString&) {});

    fuzzsupport::FuzzInput input(data, size);
    // The order of these reads is the input layout: three single bytes, then three parts. Moving
    // one changes the meaning of every stored input.
    const std::uint8_t mode = input.Byte();
    CellLocation where;
    where.region = 1;
    where.blockX = input.Byte();
    where.blockY = input.Byte();
    where.cell = CellOutside;

    StoredSource source;
    source.land = ReadStored<LandBlockData>(input.Part());
    source.lbi = ReadStored<LBI>(input.Part());
    source.scene = ReadStored<SceneData>(input.Part());
    RecordingHost host;
    // A mode of 6 sets bits 1 and 2: a full load with a collision holder and every placement
    // refused. A mode of 5 is a light load without a holder, again with placement refused.
    host.refusePlacement = (mode & 4) != 0;
    CountingHolder holder;
    AcceptingSink sink;
    NothingHeld contents;
    // The services are registered by address and are locals of this function, so every one of them
    // has to be taken out again before it returns.
    SetBlockObjectSource(&source);
    SetBlockEntityHost(&host);
    SetBlockEndpointSink(&sink);
    SetBlockContentsService(&contents);
    SetBlockCollisionFactory((mode & 2) != 0 ? &holder : nullptr);
    {
        // The inner scope destroys the manager while the source, host and holder are still
        // registered, so calls made during its destruction still find them.
        BlockResidencyManager manager;
        LandBlock* block = nullptr;
        if (manager.GetOrMakeResident(where, BlockCreationRecord(), block, (mode & 1) != 0) ==
            BlockResidencyManager::kResident) {
            // Stepping and releasing happen only for a block that became resident. The block
            // pointer itself is not released here; the manager is told to let go of everything.
            manager.UpdateAll();
            manager.ReleaseEveryBlock();
        }
    }
    SetBlockCollisionFactory(nullptr);
    SetBlockContentsService(nullptr);
    SetBlockEndpointSink(nullptr);
    SetBlockEntityHost(nullptr);
    SetBlockObjectSource(nullptr);
    SetBlockWarningHook(nullptr);
    // These references go last, after the manager is gone and the source is unregistered, so
    // nothing can ask for the objects any more.
    Release(source.land);
    Release(source.lbi);
    Release(source.scene);
    return 0;
}
