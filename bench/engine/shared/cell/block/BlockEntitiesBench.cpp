// Landblock scenery and residency hot paths, each beside the alternative it is measured
// against in the same run:
//   - BlockEntities::Load of a block with scenery on every vertex against reading the same
//     block's LandBlockData alone (the placement cost is the difference);
//   - one ComputeObjectPlacement candidate against HashNoise alone;
//   - making 25 landblocks resident (light loads) and releasing them, against reading their
//     LandBlockData alone;
//   - CollectWorldObjects over 2,000 placed records against copying the record pointers.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/serialize/Archive.h"
#include "engine/shared/cell/block/BlockEntities.h"
#include "engine/shared/cell/block/BlockServices.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/entity/property/BlockPropertyObjects.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/region/SceneDesc.h"
#include "engine/shared/region/ScenePlacementDesc.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr DID kScene = 0x3C000001, kTree = 0x47000010;

// Stored blocks read back from their bytes, as the database would, and one scene with two
// scatter rules of four trees each.
class BenchSource final : public BlockObjectSource {
public:
    // Builds one block, writes it to bytes and keeps only those, so that each later request pays
    // for a real read. The scene is different: it is built once and shared by reference count.
    BenchSource()
    {
        auto* data = new LandBlockData();
        data->primaryHeights.samples.assign(kHeightGridSize, 0);
        for (std::uint32_t i = 0; i < kHeightGridSize; ++i)
            data->primaryHeights.samples[i] = static_cast<std::uint16_t>((i * 37) % 900);
        data->vertexFlags.assign(kHeightGridSize, 0);
        data->terrainWords.assign(kTerrainGridSize, 0);
        MemoryArchive archive;
        archive.InitForWrite(BufferSlice());
        // The reader in GetLandBlockData declares the same version, 6. The two must change
        // together, since the bytes are read back under the version declared there.
        archive.DeclareVersion(LandBlockData::kVersionTag, 6);
        data->Serialize(archive);
        const BufferSlice slice = archive.GetWrittenSlice();
        // Copies the bytes out, because the archive is local to this constructor while stored
        // serves every later read.
        stored.assign(slice.GetData(), slice.GetData() + slice.GetLength());
        data->Release();
        std::vector<std::unique_ptr<SceneVariant>> variants;
        for (int r = 0; r < 2; ++r) {
            auto rule = std::make_unique<ScenePlacementDesc>();
            rule->frequency = 0.9f;
            rule->offsetMin = Vec3(-4.0f, -4.0f, 0.0f);
            rule->offsetMax = Vec3(4.0f, 4.0f, 0.0f);
            rule->headingMax = 360.0f;
            rule->scaleMin = Vec3(0.8f, 0.8f, 0.8f);
            rule->scaleMax = Vec3(1.2f, 1.2f, 1.2f);
            rule->spacingRadius = 1.0f;
            rule->footprintRadius = 1.0f;
            rule->vertexNormalZMax = 1.0f;
            // The four choices name the same tree, so whichever one a rule picks, the object id is
            // the same.
            for (int t = 0; t < 4; ++t) {
                auto tree = std::make_unique<SceneVariant>();
                tree->kind = SceneVariant::kObject;
                tree->targetId = kTree;
                rule->variants.push_back(std::move(tree));
            }
            // A rule is hung in the scene as a variant of kind kPlacement, with the trees as
            // variants of its own. The placement benchmark reaches the first rule by this path:
            // group 0, variant 0, placement.
            auto v = std::make_unique<SceneVariant>();
            v->kind = SceneVariant::kPlacement;
            v->placement = std::move(rule);
            variants.push_back(std::move(v));
        }
        scene = new SceneData();
        auto group = std::make_unique<SceneGroup>();
        group->groupId = 1;
        group->variants = std::move(variants);
        scene->groups.push_back(std::move(group));
    }
    // Gives up the source's own reference. Callers of GetSceneData hold references of their own,
    // taken for them there.
    ~BenchSource() override { scene->Release(); }
    // Returns a new object on each call, and the caller has to release it. The same stored bytes
    // serve every location.
    LandBlockData* GetLandBlockData(const CellLocation& location) override
    {
        auto* data = new LandBlockData();
        MemoryArchive archive(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
        archive.DeclareVersion(LandBlockData::kVersionTag, 6);
        data->Serialize(archive);
        // Set after reading, so the object carries the requested location and not the one that was
        // written.
        data->location.CopyLocation(location);
        // The scenery switch acts here alone: every terrain entry names the scene, or none does.
        // Setting the flags by hand presents the scenes, water and derived data as ready.
        data->scenes.assign(kTerrainGridSize, scenery ? kScene : InvalidDID);
        data->scenesReady = true;
        data->waterReady = true;
        data->derivedReady = true;
        return data;
    }
    LBI* GetLBI(DID) override { return nullptr; }
    SceneData* GetSceneData(DID did) override
    {
        if (did != kScene) return nullptr;
        // The added reference belongs to the caller, so a release there leaves the source's scene
        // alive.
        scene->AddRef();
        return scene;
    }
    std::uint32_t GetCreationType(DID) override { return 3; }

    Bytes stored;
    SceneData* scene = nullptr;
    // Shared by the benchmarks through the one World, so whoever turns it off has to turn it on
    // again before returning.
    bool scenery = true;
};

CellLocation BlockAt(std::uint8_t x, std::uint8_t y)
{
    CellLocation l;
    l.region = 1;
    l.blockX = x;
    l.blockY = y;
    l.cell = CellOutside;
    return l;
}

struct World {
    World()
    {
        // Members are built before this body runs, so the source is complete when its address
        // becomes visible to the whole process.
        SetBlockObjectSource(&source);
        BlockResidencyManager::RegisterCounters();
    }
    ~World() { SetBlockObjectSource(nullptr); }
    // Declared before source, so the property world is in place while the source builds its block
    // and scene.
    proptest::PropertyTestWorld properties;
    BenchSource source;
};

World& TheWorld()
{
    // Never destroyed: another unit's benchmarks in this program may have replaced the
    // process-wide state it set up, and tearing it down at exit would tear down theirs.
    static World& world = *new World;
    return world;
}

void BM_BlockEntitiesLoadFullScenery(benchmark::State& state)
{
    World& world = TheWorld();
    Position block;
    block.CopyLocation(BlockAt(10, 20));
    // Kept outside the loop so that the count from the last pass can be reported as a counter
    // afterwards.
    std::size_t records = 0;
    for (auto _ : state) {
        // A new object for each pass makes every load start from empty; destroying it is part of
        // the measured time.
        BlockEntities entities;
        entities.Load(block, InvalidDID, nullptr);
        records = entities.placedObjects.size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = static_cast<double>(records);
    (void)world;
}
BENCHMARK(BM_BlockEntitiesLoadFullScenery);

void BM_ReadLandBlockDataAlone(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state) {
        LandBlockData* data = world.source.GetLandBlockData(BlockAt(10, 20));
        benchmark::DoNotOptimize(data);
        data->Release();
    }
}
BENCHMARK(BM_ReadLandBlockDataAlone);

void BM_ComputeObjectPlacement(benchmark::State& state)
{
    World& world = TheWorld();
    // The block is loaded without scenery, so the entities start with no trees from the scene. The
    // switch is read during Load, which is why it can go back on right after.
    world.source.scenery = false;
    BlockEntities entities;
    Position block;
    block.CopyLocation(BlockAt(10, 20));
    entities.Load(block, InvalidDID, nullptr);
    world.source.scenery = true;
    // The reference stays valid because the scene belongs to the World, which is never destroyed.
    const ScenePlacementDesc& rule = *world.source.scene->groups[0]->variants[0]->placement;
    std::int32_t key = 0;
    for (auto _ : state) {
        // A new copy of the position and a new output vector give each candidate the same starting
        // values, whatever the call before did to them.
        Position where = block;
        where.frame.origin = Vec3(80.0f, 80.0f, 0.0f);
        Vec3 out(1.0f, 1.0f, 1.0f);
        benchmark::DoNotOptimize(
            entities.ComputeObjectPlacement(7, ++key, rule, where, Vec3(1.0f, 1.0f, 1.0f), out, 598961u, false));
    }
}
BENCHMARK(BM_ComputeObjectPlacement);

void BM_HashNoiseAlone(benchmark::State& state)
{
    std::int32_t key = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(HashNoise(7, ++key, 598961));
}
BENCHMARK(BM_HashNoiseAlone);

void BM_Make25ResidentAndRelease(benchmark::State& state)
{
    World& world = TheWorld();
    world.source.scenery = false;
    for (auto _ : state) {
        // A new manager on each pass has no blocks yet, so all 25 have to be made resident again.
        BlockResidencyManager manager;
        for (std::uint8_t x = 0; x < 5; ++x)
            for (std::uint8_t y = 0; y < 5; ++y) {
                LandBlock* block = nullptr;
                manager.GetOrMakeResident(BlockAt(x, y), BlockCreationRecord(), block, true);
            }
        manager.ReleaseAll();
    }
    // Left off, this would take the scenery out of a full-scenery load that runs later in the same
    // process.
    world.source.scenery = true;
}
BENCHMARK(BM_Make25ResidentAndRelease);

void BM_Read25LandBlockDataAlone(benchmark::State& state)
{
    World& world = TheWorld();
    for (auto _ : state)
        for (std::uint8_t x = 0; x < 5; ++x)
            for (std::uint8_t y = 0; y < 5; ++y)
                world.source.GetLandBlockData(BlockAt(x, y))->Release();
}
BENCHMARK(BM_Read25LandBlockDataAlone);

struct PlacedBlock {
    PlacedBlock()
    {
        // Fills the record list by hand instead of calling Load, which fixes the count at 2,000
        // whatever the placement rules would give.
        entities.location.CopyLocation(BlockAt(10, 20));
        for (int i = 0; i < 2000; ++i) {
            auto* r = new PlacedSceneObject();
            // Lays the records out in rows of 160, one unit apart: record 1999 stands at (79, 12).
            r->Init(kTree, Frame(Vec3(static_cast<float>(i % 160), static_cast<float>(i / 160), 0.0f),
                                 Quaternion::Identity()),
                    Vec3(1.0f, 1.0f, 1.0f), 3, 2);
            entities.placedObjects.push_back(r);
        }
    }
    ~PlacedBlock()
    {
        for (PlacedSceneObject* r : entities.placedObjects)
            delete r;
        // This body runs before entities is destroyed, so clearing the list keeps that destruction
        // from meeting pointers to deleted records.
        entities.placedObjects.clear();
    }
    BlockEntities entities;
};

void BM_CollectWorldObjects2000(benchmark::State& state)
{
    PlacedBlock block;
    // Declared outside the loop so that its storage can be reused from pass to pass; the pointer
    // copy below does the same.
    std::vector<BlockWorldObject> out;
    for (auto _ : state) {
        block.entities.CollectWorldObjects(out, true);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CollectWorldObjects2000);

void BM_CopyRecordPointers2000(benchmark::State& state)
{
    PlacedBlock block;
    std::vector<PlacedSceneObject*> out;
    for (auto _ : state) {
        // Copies 2,000 pointers and no records. After the first pass the vector has room enough,
        // so no allocation is timed.
        out = block.entities.placedObjects;
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CopyRecordPointers2000);

} // namespace
