// The model component, driven through a test subclass standing in for the client's: applying
// descriptions, loading physics data once per id, pending part items run once, observers,
// the compatibility archive form, and the physics-data accessors without data.
#include "engine/shared/entity/component/model/ModelComponent.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/objdesc/ObjDescWorld.h"

namespace model_component_test {

constexpr DID kVisual = 0x1F000001;
constexpr DID kSkeleton = 0x04000001;
constexpr DID kOtherSkeleton = 0x04000002;
constexpr std::uint32_t kSlotTable = 0x20000001;

// {00000000-0000-0000-0000-000000000008}
const GUID kTestClassId = MakeGuid(0, 0, 0, 0, 8);

// Fills in what the base class leaves to its user and counts the releasing hook, so that a test
// can tell a real change of physics data from a load that was skipped.
class TestModelComponent : public ModelComponent {
public:
    const GUID* GetClassID() override { return &kTestClassId; }
    std::uint32_t GetComponentType() override { return kComponentType; }
    void OnPhysicsDataReleasing() override { ++releasing; }

    int releasing = 0;
};

// Counts references without ever deleting itself, so it can live on a test's stack. The count
// starts at 1 for the test's own reference; finding 1 again after a call means that each reference
// the component took was given back.
class CountingItem : public ModelPartItem {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++refs); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(--refs); }
    void Run(std::uint32_t context) override
    {
        ++runs;
        lastContext = context;
    }

    int refs = 1;
    int runs = 0;
    std::uint32_t lastContext = 0;
};

// Copies the values it needs out of the description during the call, so nothing refers to the
// flattened description once the call is over.
class RecordingObserver : public VisualDescObserver {
public:
    void OnVisualDescChanged(const VisualDesc& flattened) override
    {
        ++calls;
        lastTopPart = flattened.GetTopPartID();
        lastScale = flattened.scale.x;
    }

    int calls = 0;
    std::uint32_t lastTopPart = 0;
    float lastScale = 0.0f;
};

class ModelComponentTest : public objdesctest::ObjDescWorld {
protected:
    void SetUp() override
    {
        ObjDescWorld::SetUp();
        ASSERT_TRUE(RegisterSkeletonDescType());
        // The two skeletons differ in their number of sizes, 2 against 0, which lets GetSizeCount
        // show which of them is loaded.
        StoreSkeleton(kSkeleton, 2);
        StoreSkeleton(kOtherSkeleton, 0);
        auto* visual = new VisualDesc();
        // The stored scale of 2 is what a child description's scale is multiplied with when it is
        // flattened.
        visual->scale = Vec3{2.0f, 2.0f, 2.0f};
        VisualPart top;
        top.id = 3;
        top.model = kSkeleton;
        visual->AddPart(top);
        Store(kVisual, visual);
    }
    void StoreSkeleton(DID did, std::size_t sizes)
    {
        auto* skeleton = new SkeletonDesc();
        skeleton->sizes.resize(sizes);
        skeleton->frames.resize(1);
        // Two different values, so that the accessors for the first and the second float cannot be
        // mixed up unnoticed.
        skeleton->floats = {0.25f, 0.75f};
        Store(did, skeleton, 38);
    }
};

TEST_F(ModelComponentTest, InitializingAppliesTheEntitysDescriptionOnce)
{
    auto* model = new TestModelComponent();
    // The entity only names the stored description; the component keeps a private one whose parent
    // is that id, and gets scale and parts through it.
    const EntityDesc entity(0, kVisual);
    HRESULT result = E_FAIL;
    model->InitializeFromVisualDesc(result, entity);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(model->GetPrivateVisualDesc().parent, kVisual);
    EXPECT_EQ(model->GetPhysicsDataID(), kSkeleton) << "the top part's model is the physics data";
    EXPECT_EQ(model->GetScale().x, 2.0f);
    EXPECT_EQ(model->GetSizeCount(), 2u);
    EXPECT_NE(model->GetSize(1), nullptr);
    EXPECT_EQ(model->GetSize(2), nullptr) << "an index past the count";
    EXPECT_NE(model->GetFrameRecord(0), nullptr);
    EXPECT_EQ(model->GetSecondFloat(), 0.75f);
    EXPECT_TRUE(model->HasShapes());

    const int releasing = model->releasing;
    // No description is stored under this id. S_OK therefore shows that the second call returns
    // before it looks at the entity at all.
    model->InitializeFromVisualDesc(result, EntityDesc(0, 0x1F000099));
    EXPECT_EQ(result, S_OK) << "the work runs once";
    EXPECT_EQ(model->releasing, releasing);
    model->Release();

    auto* failing = new TestModelComponent();
    failing->InitializeFromVisualDesc(result, EntityDesc(0, 0x1F000099));
    EXPECT_EQ(result, E_FAIL);
    // The flag records that the work was tried, not that it succeeded, so a failed first call also
    // uses up the one attempt.
    EXPECT_TRUE(failing->IsInitializedFromVisualDesc());
    failing->InitializeFromVisualDesc(result, EntityDesc(0, kVisual));
    EXPECT_EQ(result, S_OK) << "even after a failure";
    failing->Release();
}

TEST_F(ModelComponentTest, PhysicsDataLoadsOncePerId)
{
    auto* model = new TestModelComponent();
    HRESULT result = E_FAIL;
    model->LoadPhysicsData(result, kSkeleton);
    ASSERT_EQ(result, S_OK);
    const SkeletonDesc* first = model->GetPhysicsData();
    // Counted after the first load, so that only the loads below are measured.
    const int releasing = model->releasing;
    model->LoadPhysicsData(result, kSkeleton);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(model->releasing, releasing) << "the same id is not released";
    EXPECT_EQ(model->GetPhysicsData(), first);
    model->LoadPhysicsData(result, kOtherSkeleton);
    EXPECT_EQ(model->releasing, releasing + 1);
    EXPECT_EQ(model->GetSizeCount(), 0u);
    EXPECT_FALSE(model->HasShapes() && model->GetSizes() != nullptr);
    // Nothing is stored under this id. The failed load must leave no physics data, not the
    // skeleton loaded before it.
    model->LoadPhysicsData(result, 0x04000099);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(model->GetPhysicsData(), nullptr);
    model->Release();
}

TEST_F(ModelComponentTest, AccessorsWithoutPhysicsDataAnswerNothing)
{
    // Nothing is applied or loaded here, so each accessor has to cope with missing physics data:
    // counts and floats are zero, pointers are null and the id is invalid.
    auto* model = new TestModelComponent();
    EXPECT_EQ(model->GetSizeCount(), 0u);
    EXPECT_EQ(model->GetSizePairCount(), 0u);
    EXPECT_EQ(model->GetSizes(), nullptr);
    EXPECT_EQ(model->GetSize(0), nullptr);
    EXPECT_EQ(model->GetSizePair(0), nullptr);
    EXPECT_EQ(model->GetFrameRecord(0), nullptr);
    EXPECT_EQ(model->GetFirstFloat(), 0.0f);
    EXPECT_FALSE(model->HasShapes());
    EXPECT_EQ(model->GetPhysicsDataID(), InvalidDID);
    model->Release();
}

TEST_F(ModelComponentTest, PendingItemsRunOnceAndObserversSeeTheFlattenedDescription)
{
    auto* model = new TestModelComponent();
    RecordingObserver observer;
    EXPECT_EQ(model->AddVisualObserver(nullptr), E_INVALIDARG);
    EXPECT_EQ(model->AddVisualObserver(&observer), S_OK);
    model->SetContextWord(42);

    VisualDesc desc;
    desc.parent = kVisual;
    // Flattening multiplies by the parent's scale: 0.5 * 2.0 gives the 1.0 in x that the observer
    // and GetFlattenedVisualDesc report below.
    desc.scale = Vec3{0.5f, 1.0f, 1.0f};
    CountingItem item;
    HRESULT result = E_FAIL;
    model->SetVisualDesc(result, desc, &item);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(item.runs, 1);
    EXPECT_EQ(item.lastContext, 42u);
    EXPECT_EQ(item.refs, 1) << "the component's reference was released";
    EXPECT_EQ(observer.calls, 1);
    // This description adds no part of its own; part 3 comes from the parent, which shows that the
    // observer gets the flattened form.
    EXPECT_EQ(observer.lastTopPart, 3u);
    EXPECT_FLOAT_EQ(observer.lastScale, 1.0f);

    model->SetPartSlotValue(result, kSlotTable, 0x11, 0.5f, nullptr);
    EXPECT_EQ(item.runs, 1) << "an item runs only at the apply it was queued for";
    float value = 0.0f;
    EXPECT_TRUE(model->GetPrivateVisualDesc().rootPart.GetSlotValue(kSlotTable, 0x11, value));
    // The same item is queued a second time, so it runs again, and its count goes from 1 to 2.
    model->RemovePartSlotValue(result, kSlotTable, 0x11, 0.5f, &item);
    EXPECT_FALSE(model->GetPrivateVisualDesc().rootPart.GetSlotValue(kSlotTable, 0x11, value));
    EXPECT_EQ(item.runs, 2);
    // One call for each apply: the description set, the slot value set and the slot value removed.
    EXPECT_EQ(observer.calls, 3);

    VisualDesc flattened;
    model->GetFlattenedVisualDesc(result, flattened);
    EXPECT_EQ(result, S_OK);
    EXPECT_FLOAT_EQ(flattened.scale.x, 1.0f);
    model->Release();
}

TEST_F(ModelComponentTest, TheCompatibilityFormLeavesTheDescriptionAlone)
{
    auto* model = new TestModelComponent();
    VisualDesc desc;
    desc.parent = kVisual;
    HRESULT result = E_FAIL;
    model->SetVisualDesc(result, desc, nullptr);

    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    model->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    EXPECT_GT(written.GetLength(), 4u);

    auto* other = new TestModelComponent();
    MemoryArchive compat(written);
    // The same bytes are read under this flag first, while the component is still new, so a parent
    // of 0 proves that the description was not taken from them.
    compat.SetFlags(0x4000);
    other->Serialize(compat);
    EXPECT_EQ(other->GetPrivateVisualDesc().parent, 0u);
    // A new archive starts again at the first byte, without the flag, and this time the
    // description is read and applied.
    MemoryArchive in(written);
    other->Serialize(in);
    EXPECT_EQ(other->GetPrivateVisualDesc().parent, kVisual);
    EXPECT_EQ(other->GetPhysicsDataID(), kSkeleton) << "reading applies the description";
    other->Release();
    model->Release();
}

} // namespace model_component_test
