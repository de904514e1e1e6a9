// The model component's apply (flatten and resolve a private description under a three-level
// parent chain with two appearance tables) against assigning the already flattened
// description; and the inverse reference pose of a 100-bone skeleton against copying its
// 100 reference transforms. Each pair runs side by side in one run.
#include <algorithm>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/entity/component/model/ModelComponent.h"
#include "engine/shared/objdesc/appearance/AppearanceTable.h"
#include "platform/animkit/AnimKit.h"

namespace {

// The first two benchmarks each build a ModelWorld, which writes a skeleton, two appearance tables
// and three linked descriptions into a memory store and lets a test cache load them by DID. A
// description whose parent is kLevel1 pulls in kLevel2 and kLevel3 through the parent links, and
// the tables through slot values. One benchmark repeats that resolution through a model component,
// the other does it once and times only the copying of the result. The last two work on a skeleton
// built in memory and need no world.
constexpr DID kLevel1 = 0x1F000001;
constexpr DID kLevel2 = 0x1F000002;
constexpr DID kLevel3 = 0x1F000003;
constexpr DID kTableA = 0x20000001;
constexpr DID kTableB = 0x20000002;
constexpr DID kSkeleton = 0x04000001;
const GUID kBenchClassId = MakeGuid(0, 0, 0, 0, 9);

class BenchModelComponent : public ModelComponent {
public:
    const GUID* GetClassID() override { return &kBenchClassId; }
    std::uint32_t GetComponentType() override { return kComponentType; }
};

VisualPart Part(std::uint32_t id, std::uint32_t parentId, std::uint32_t kind, std::uint32_t model)
{
    VisualPart part;
    part.id = id;
    part.parentId = parentId;
    part.kind = kind;
    part.model = model;
    return part;
}

struct ModelWorld {
    dbtest::MemoryFileStore store;
    dbtest::TestDBCache* cache;

    // Takes over the caller's reference: the object is written out as bytes and released, so it
    // must not be used afterwards. Later loads are read from those bytes.
    void Store(DID did, DBObject* object, std::uint32_t dataVersion = 0)
    {
        object->SetDID(did);
        store.Put(did, dbtest::WriteObject(*object, dataVersion));
        object->Release();
    }

    ModelWorld()
    {
        dbtest::EnsureEngineRegistry();
        cache = new dbtest::TestDBCache(store);
        RegisterVisualDescType();
        RegisterAppearanceTableType();
        RegisterSkeletonDescType();
        Store(kSkeleton, new SkeletonDesc(), 38);

        // Table A adds a part in part mode and a mesh override; table B a material and a layer.
        auto* tableA = new AppearanceTable();
        AppearanceChangeSet a;
        a.threshold = 0.0f;
        // Part 20 hangs under part 3, the root that level 3 defines.
        a.parts.push_back(Part(20, 3, 5, 0x04000005));
        a.meshOverrides.push_back({1.0f, 0x56000001, 3});
        // Level 3 passes the same 1 along with kTableA, and level 2 pairs 2 with kTableB, so keys
        // and slot values must change together. The threshold of 0 lies below the 0.5 set in both
        // slots.
        tableA->entries.FindOrInsert(1)->variants.push_back(a);
        Store(kTableA, tableA);
        auto* tableB = new AppearanceTable();
        AppearanceChangeSet b;
        b.threshold = 0.0f;
        b.materialOverrides.push_back({1.0f, 0, 0x51000001, 2, 2});
        VisualLayer layer;
        layer.key = 4;
        layer.image = 0x41000001;
        b.layers.push_back(layer);
        tableB->entries.FindOrInsert(2)->variants.push_back(b);
        Store(kTableB, tableB);

        // Level 3 holds the part tree; level 2 and level 1 add slots and scale.
        auto* level3 = new VisualDesc();
        level3->AddPart(Part(3, 0, 0, kSkeleton));
        // Adds parts 10 to 17 under part 3, with kinds 1 to 8 and models 0x04000010 to 0x04000017.
        // With the root that makes nine parts, and table A brings the tenth.
        for (std::uint32_t i = 0; i < 8; ++i) level3->AddPart(Part(10 + i, 3, 1 + i, 0x04000010 + i));
        level3->SetSlotValue(2, kTableA, 1, 0.5f);
        Store(kLevel3, level3);
        auto* level2 = new VisualDesc();
        level2->parent = kLevel3;
        level2->scaleFactor1 = 1.5f;
        level2->SetSlotValue(2, kTableB, 2, 0.5f);
        Store(kLevel2, level2);
        auto* level1 = new VisualDesc();
        level1->parent = kLevel2;
        level1->scale = Vec3{2.0f, 2.0f, 2.0f};
        Store(kLevel1, level1);
    }
    ~ModelWorld()
    {
        // The cached objects and the type caches go before the cache itself. The store is a
        // member, so it is still there while this body runs.
        cache->ReleaseAll();
        cache->ReleaseTypeCaches();
        cache->Release();
    }
};

void BM_ModelComponentApply(benchmark::State& state)
{
    ModelWorld world;
    auto* model = new BenchModelComponent();
    VisualDesc desc;
    // The private description holds nothing but a parent link, so all content has to come from the
    // chain.
    desc.parent = kLevel1;
    HRESULT result = S_OK;
    model->SetVisualDesc(result, desc, nullptr);
    // Checks the skeleton id as well as the result, so that a model that resolved to nothing is
    // not timed.
    if (result != S_OK || model->GetPhysicsDataID() != kSkeleton) {
        state.SkipWithError("the model did not apply");
        model->Release();
        return;
    }
    // Keep the chain resident in the cache, as an entity's loaded description is.
    DBObject* held[] = {GetDBObject(kLevel1, 43), GetDBObject(kLevel2, 43), GetDBObject(kLevel3, 43),
                        GetDBObject(kTableA, 78), GetDBObject(kTableB, 78)};
    for (auto _ : state) {
        // Repeats the full flatten and resolve of the description set above.
        model->Apply(result, 0);
        benchmark::DoNotOptimize(result);
    }
    // Entries may be null if a load failed. These references and the model's are given up before
    // the world, declared first, tears down the cache.
    for (DBObject* object : held)
        if (object != nullptr) object->Release();
    model->Release();
}
BENCHMARK(BM_ModelComponentApply)->Unit(benchmark::kMicrosecond);

void BM_VisualDescAssignFlattened(benchmark::State& state)
{
    ModelWorld world;
    VisualDesc desc;
    desc.parent = kLevel1;
    VisualDesc flattened;
    // Ten parts are the root, its eight children and the one from table A; any other count means
    // that the chain or a table was not applied.
    if (!desc.FlattenAndResolve(flattened) || flattened.parts.Count() != 10) {
        state.SkipWithError("the chain did not flatten and resolve");
        return;
    }
    // One target is reused, so from the second iteration on Assign replaces existing content, not
    // an empty description.
    VisualDesc target;
    for (auto _ : state) {
        target.Assign(flattened);
        benchmark::DoNotOptimize(target.topPart);
    }
}
BENCHMARK(BM_VisualDescAssignFlattened)->Unit(benchmark::kMicrosecond);

animkit::Skeleton HundredBones()
{
    animkit::Skeleton skeleton;
    skeleton.name = "bench";
    for (int i = 0; i < 100; ++i) {
        skeleton.bones.push_back({"bone", false});
        // Builds a binary tree: bones 1 and 2 hang under bone 0, and bone 99 under bone 49. A
        // parent's index is lower than its child's, so one forward pass meets parents first.
        skeleton.parentIndices.push_back(static_cast<std::int16_t>(i == 0 ? -1 : (i - 1) / 2));
        animkit::QsTransform t;
        t.translation = {0.1f * static_cast<float>(i), 1.0f, 0.5f, 0.0f};
        // A unit quaternion for a turn of 0.2 radians about z: the sine and cosine of 0.1.
        t.rotation = {0.0f, 0.0f, 0.0998334f, 0.9950042f};
        // The x scale runs from 1.0 to 1.99 while y and z stay 1, so all bones but the first are
        // scaled unevenly.
        t.scale = {1.0f + 0.01f * static_cast<float>(i), 1.0f, 1.0f, 0.0f};
        skeleton.referencePose.push_back(t);
    }
    return skeleton;
}

void BM_InverseReferencePose100(benchmark::State& state)
{
    const animkit::Skeleton skeleton = HundredBones();
    for (auto _ : state) {
        // The vector is allocated inside the loop, as in the copy benchmark, so both timings
        // include one allocation.
        std::vector<animkit::QsTransform> pose(skeleton.BoneCount());
        // Local transforms are combined down the tree into model space first; inverting the local
        // ones would not give the inverse of the whole chain.
        animkit::ModelFromLocal(skeleton, skeleton.referencePose.data(), pose.data());
        for (animkit::QsTransform& t : pose) t = animkit::Inverse(t);
        benchmark::DoNotOptimize(pose.data());
    }
}
BENCHMARK(BM_InverseReferencePose100);

void BM_CopyReferencePose100(benchmark::State& state)
{
    const animkit::Skeleton skeleton = HundredBones();
    for (auto _ : state) {
        std::vector<animkit::QsTransform> pose(skeleton.referencePose.begin(), skeleton.referencePose.end());
        benchmark::DoNotOptimize(pose.data());
    }
}
BENCHMARK(BM_CopyReferencePose100);

} // namespace
