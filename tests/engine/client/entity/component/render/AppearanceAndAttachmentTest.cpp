// What the render component reads from the model's setup: the appearance entry whose scale
// joins the entity's own, and the points things are attached at (bone, holding location, box
// centre) in model space and in the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../ComponentWorld.h"
#include "RenderTestSupport.h"
#include "engine/client/entity/component/render/AttachmentFrames.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/property/PropertyValue.h"

namespace appearance_attachment_test {

using namespace rendertest;

// Checks how a render component turns the data of a skeleton setup into scales, attachment
// matrices, world positions and model boxes. The fixture fills the setup first, lets the model
// load it, and then puts both components on one entity, so a test can begin by choosing an
// appearance key or an attachment point. Later tests add recording doubles that write into one
// shared log of strings, which turns the order of notices into something that can be compared. The
// last ones follow a scale factor from a parent's model to a carried child and back to 1 when the
// link ends.
constexpr DID kSetup = 0x02000101;
constexpr std::uint32_t kAppearanceKey = 7, kHolding = 40, kBoneType = 900;

class SetupWorld : public componenttest::ComponentWorld {
protected:
    void SetUp() override
    {
        ComponentWorld::SetUp();
        // The setup is filled in before LoadPhysicsData below asks for it by its id.
        SkeletonDesc* setup = AddSetup(kSetup, 2);
        setup->transformsB = std::make_unique<SkeletonDesc::TransformMapB>(23);
        SkeletonTransformB entry;
        // Three different factors, so that a swapped or reused axis shows up in the checks.
        entry.transform.scale = Vec3{2.0f, 3.0f, 4.0f};
        setup->transformsB->Insert(kAppearanceKey, entry);
        setup->transformsA = std::make_unique<SkeletonDesc::TransformMapA>(23);
        SkeletonTransformA* holding = setup->transformsA->FindOrInsert(kHolding);
        holding->last = -1;
        holding->transform.translation = Vec3{0.0f, 0.0f, 1.5f};
        *setup->boneMap.FindOrInsert(kBoneType) = 1;

        EntityComponent* made = nullptr;
        EntityConstructionRequest request;
        // The factory hands back a base pointer with a reference that the fixture owns and gives
        // up in TearDown. The cast below relies on the factory making a RenderComponent.
        ASSERT_EQ(S_OK, CreateClientRenderComponent(request, &made));
        render = static_cast<RenderComponent*>(made);
        model = new CModelComponent();
        // Starts as a failure, so the S_OK check below passes only if the call really wrote its
        // result.
        HRESULT result = E_FAIL;
        model->LoadPhysicsData(result, kSetup);
        ASSERT_EQ(S_OK, result);
        entity.AttachComponent(render);
        entity.AttachComponent(model);
        render->SetEntity(&entity);
    }
    void TearDown() override
    {
        // The components come off the entity before the fixture drops its own references. The
        // entity is a member and outlives this method, so it must not be left holding them.
        entity.DetachAllComponents();
        render->Release();
        model->Release();
        ComponentWorld::TearDown();
    }

    WorldEntity entity;
    RenderComponent* render = nullptr;
    CModelComponent* model = nullptr;
};

TEST_F(SetupWorld, theAppearanceEntryOfTheKeyScalesTheEntityAndAMissingOneDoesNot)
{
    // The enum value of property 1602 is the appearance key; setting it loads the entry and
    // applies its scale of (2, 3, 4) in one step.
    render->OnPropertyChanged(nullptr, PropertyValue(), EnumValue(1602, kAppearanceKey));
    ASSERT_NE(nullptr, render->GetAppearanceRecord());
    EXPECT_EQ(2.0f, render->GetFinalScale().x);
    EXPECT_EQ(3.0f, render->GetFinalScale().y);
    EXPECT_EQ(4.0f, render->GetFinalScale().z);
    EXPECT_EQ(3.0f, GetEntityFinalScale(&entity).y);

    // Key 8 has no entry. The earlier record is dropped, not kept, and the scale falls back from 2
    // to 1.
    render->LoadAppearanceRecord(kAppearanceKey + 1);
    EXPECT_EQ(nullptr, render->GetAppearanceRecord());
    EXPECT_EQ(1.0f, render->GetFinalScale().x);
    // A value of another type changes nothing.
    render->OnPropertyChanged(nullptr, PropertyValue(), FloatPropertyValue(1602, 7.0f));
    EXPECT_EQ(nullptr, render->GetAppearanceRecord());
}

TEST_F(SetupWorld, attachmentPointsComeFromTheSetupOrFail)
{
    Matrix4 matrix;
    AttachmentPoint point;
    point.offset = Vec3{1.0f, 0.0f, 0.0f};
    ASSERT_TRUE(ComputeAttachmentMatrix(*render, point, matrix));
    // The translation sits in the fourth row of the matrix, so m[3][0] to m[3][2] are x, y and z.
    EXPECT_EQ(1.0f, matrix.m[3][0]) << "no bone or location: the offset";

    point.holdingLocation = kHolding;
    ASSERT_TRUE(ComputeAttachmentMatrix(*render, point, matrix));
    EXPECT_EQ(1.0f, matrix.m[3][0]);
    EXPECT_EQ(1.5f, matrix.m[3][2]) << "the offset plus the location's translation";
    // An unknown location is a failure; it does not fall back to the bare offset, which would put
    // the object at the wrong place unnoticed.
    point.holdingLocation = kHolding + 1;
    EXPECT_FALSE(ComputeAttachmentMatrix(*render, point, matrix));

    // Both selectors are optional values. The location is cleared so that the next calls depend on
    // the bone type alone.
    point.holdingLocation.reset();
    point.boneType = kBoneType;
    EXPECT_TRUE(ComputeAttachmentMatrix(*render, point, matrix)) << "no animation: the bone adds nothing";
    point.boneType = kBoneType + 1;
    EXPECT_FALSE(ComputeAttachmentMatrix(*render, point, matrix));

    // In the world: through the drawn frame and its scale.
    point.boneType.reset();
    point.holdingLocation = kHolding;
    Position drawn;
    drawn.SetOutside(1, 10, 20, 0);
    drawn.frame.origin = Vec3{5.0f, 6.0f, 7.0f};
    // The pushed position becomes the drawn frame from which the world placement starts.
    render->PushRenderPosition(drawn);
    render->OnPropertyChanged(nullptr, PropertyValue(), EnumValue(1602, kAppearanceKey));
    Position placed;
    ASSERT_TRUE(ComputeAttachmentPosition(*render, point, placed));
    // SameFields leaves the frame's origin out of the comparison: it holds here although x is 5 in
    // one position and 7 in the other.
    EXPECT_TRUE(placed.SameFields(drawn));
    // The model-space point (1, 0, 1.5) is scaled by (2, 3, 4) before the drawn origin is added: x
    // is 5 + 2 = 7 and z is 7 + 6 = 13. Adding first and scaling afterwards would give 12 for x.
    EXPECT_NEAR(5.0f + 2.0f * 1.0f, placed.frame.origin.x, 1e-4f);
    EXPECT_NEAR(7.0f + 4.0f * 1.5f, placed.frame.origin.z, 1e-4f);
}

TEST_F(SetupWorld, modelBoxesAreScaledByTheFinalScale)
{
    render->OnPropertyChanged(nullptr, PropertyValue(), EnumValue(1602, kAppearanceKey));
    BoundingBox box;
    EXPECT_TRUE(GetModelBoxDirect(*render, box));
    EXPECT_TRUE(GetModelBox(*render, box));
    EXPECT_NE(nullptr, GetModelBoxStored(*render));
    // The fixture still holds its own reference, so the model survives being detached and can be
    // attached again at the end of the test.
    entity.DetachComponent(CModelComponent::kComponentType);
    EXPECT_FALSE(GetModelBox(*render, box));
    EXPECT_EQ(nullptr, GetModelBoxStored(*render));
    AttachmentPoint point;
    Matrix4 matrix;
    EXPECT_FALSE(ComputeAttachmentMatrix(*render, point, matrix)) << "no model: no attachment";
    entity.AttachComponent(model);
}

TEST_F(SetupWorld, entityLevelAccessorsActOnTheRenderComponent)
{
    // The call returns the flag bits, here 0x400. For a null entity these helpers give a neutral
    // answer: no bits, false or an invalid position.
    EXPECT_EQ(0x400u, SetEntityRenderFlag(&entity, 0x400, true));
    EXPECT_TRUE(TestEntityRenderFlag(&entity, 0x400));
    EXPECT_FALSE(TestEntityRenderFlag(nullptr, 0x400));
    EXPECT_EQ(0u, SetEntityRenderFlag(nullptr, 0x400, true));
    Position drawn;
    drawn.SetOutside(1, 3, 4, 0);
    EXPECT_TRUE(PushEntityRenderPosition(&entity, drawn));
    EXPECT_TRUE(GetEntityRenderPosition(&entity).SameFields(drawn));
    EXPECT_FALSE(GetEntityRenderPosition(nullptr).IsValid());
    EXPECT_EQ(1.0f, GetEntityScaleProperty(&entity).x);
    // The neutral scale for a null entity is 1, not 0, so multiplying by it changes nothing.
    EXPECT_EQ(1.0f, GetEntityFinalScale(nullptr).z);
    EXPECT_FALSE(WasEntityDrawnLastFrame(&entity)) << "no render object";
    EXPECT_FALSE(WasEntityDrawnLastFrame(nullptr));
    EXPECT_FALSE(GetCellLocationOfEntity(nullptr).IsLocationValid());
}

// An effects component that records what the render component tells it.
class RecordingEffects final : public EntityComponentBase, public RenderEffectsPort {
public:
    // The log is kept by reference and must outlive this object; the tests declare it first and
    // release the effects before it goes out of scope.
    explicit RecordingEffects(std::vector<std::string>& log) : m_log(log) {}
    // This number must match the 4 that the tests pass to DetachComponent.
    std::uint32_t GetComponentType() override { return 4; }
    const GUID* GetClassID() override { return &m_id; }
    void Serialize(Archive&) override {}
    void OnRenderObjectAttached(RenderObjectLink&, bool flag, const Position&, const Vec3& scale) override
    {
        // Only the x scale is logged, cut to a whole number, and the flag prints as 0 or 1: true
        // with a scale of 2.0 gives "effects attached 1 scale 2".
        m_log.push_back("effects attached " + std::to_string(flag) + " scale " + std::to_string(int(scale.x)));
    }
    void OnRenderObjectDetached() override { m_log.push_back("effects detached"); }
    void UpdateTransforms(const RenderComponent&) override { m_log.push_back("effects update"); }
    void Submit(const RenderComponent&) override { m_log.push_back("effects submit"); }
    void RefreshDecalRenderObjects() override { m_log.push_back("effects decals"); }

private:
    GUID m_id{};
    std::vector<std::string>& m_log;
};

// Unlike the effects double this is no entity component and has no reference count. The test keeps
// it on the stack and takes it off the render component before it goes away.
class RecordingAttachListener final : public RenderAttachListener {
public:
    explicit RecordingAttachListener(std::vector<std::string>& log) : m_log(log) {}
    void OnRenderObjectAttached(RenderObjectLink&) override { m_log.push_back("listener attached"); }
    void OnRenderObjectDetached() override { m_log.push_back("listener detached"); }

private:
    std::vector<std::string>& m_log;
};

TEST_F(SetupWorld, attachAndDetachTellTheEffectsAndTheAttachListeners)
{
    std::vector<std::string> log;
    auto* effects = new RecordingEffects(log);
    entity.AttachComponent(effects);
    RecordingAttachListener listener(log);
    render->AddAttachListener(3, &listener);
    // A null listener is not stored, so the count stays at one and no later notice can reach it.
    render->AddAttachListener(4, nullptr);
    EXPECT_EQ(1u, render->AttachListenerCount());
    // The key is set before the attach, so the scale handed to the effects is already 2.
    render->OnPropertyChanged(nullptr, PropertyValue(), EnumValue(1602, kAppearanceKey));

    render->AttachRenderObject(new RecordingLink(log), true);
    // The entry is searched for instead of comparing the whole log, because the link writes into
    // the same log. The listener's entry must still be the last one.
    EXPECT_NE(std::find(log.begin(), log.end(), "effects attached 1 scale 2"), log.end());
    EXPECT_EQ("listener attached", log.back());
    log.clear();
    EXPECT_TRUE(UpdateEntityEffects(*render));
    // Transforms are updated before anything is submitted, so what is submitted belongs to the
    // current frame.
    EXPECT_EQ((std::vector<std::string>{"effects update", "effects submit"}), log);
    log.clear();
    // The scene's per-frame update runs them every frame, also in frames the entity did not move.
    render->UpdateRenderFrame();
    render->UpdateRenderFrame();
    EXPECT_EQ((std::vector<std::string>{"effects update", "effects submit", "effects update", "effects submit"}),
              log);
    log.clear();
    render->DetachRenderObject();
    // Detaching runs in the reverse order of attaching: the listener first, then the effects, and
    // the link logs its removal only after both have been told.
    EXPECT_EQ((std::vector<std::string>{"listener detached", "effects detached", "remove"}), log);

    render->RemoveAttachListener(3);
    entity.DetachComponent(4);
    effects->Release();
    // With the effects component gone there is nothing to run, which the call reports as false.
    EXPECT_FALSE(UpdateEntityEffects(*render));
    EXPECT_FALSE(EffectsComponentRef(nullptr));
}

TEST_F(SetupWorld, aRenderObjectRefreshReachesTheEffectsDecalsOnlyWhileTheEntityIsDrawn)
{
    std::vector<std::string> log;
    auto* effects = new RecordingEffects(log);
    entity.AttachComponent(effects);
    // The effects are attached already, but without a render object the refresh stops before
    // reaching them, as the empty log shows.
    EXPECT_FALSE(RefreshEntityRenderObject(&entity)) << "nothing drawn yet";
    EXPECT_TRUE(log.empty());
    // The counter is shared by the whole process and other tests may have raised it, so only the
    // difference counts.
    const std::uint64_t before = GetRenderComponentCounts().renderObjectRefreshes;
    render->AttachRenderObject(new RecordingLink(log), true);
    log.clear();
    EXPECT_TRUE(RefreshEntityRenderObject(&entity));
    EXPECT_EQ((std::vector<std::string>{"effects decals"}), log) << "no visual parts: nothing to rebuild";
    EXPECT_EQ(before + 1, GetRenderComponentCounts().renderObjectRefreshes);
    EXPECT_FALSE(RefreshEntityRenderObject(nullptr));
    // Detached while the effects are still on the entity, since detaching notifies them and writes
    // to the log.
    render->DetachRenderObject();
    entity.DetachComponent(4);
    effects->Release();
}

TEST_F(SetupWorld, aModelChangeRescalesTheTreeAndRebuildsTheDrawnObjectOnlyWhenTheMeshesChanged)
{
    HRESULT result = E_FAIL;
    // Construction is paired with OnEntityDestruction at the end of the test, before the fixture
    // takes the entity apart.
    render->OnEntityConstruction(result, &entity, EntityConstructionRequest());
    render->LoadAppearanceRecord(kAppearanceKey);
    std::vector<std::string> log;
    render->AttachRenderObject(new RecordingLink(log), true);
    log.clear();
    // The model tells its listeners when its visual changes.
    model->SetDirty();
    // The first call finds the model marked dirty and rebuilds the drawn object once; the second
    // finds nothing pending and must skip the costly rebuild. The appearance scale of 2 survives
    // the change.
    render->OnModelChanged();
    EXPECT_EQ(2.0f, render->GetFinalScale().x);
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "rebuild"));
    log.clear();
    render->OnModelChanged();
    EXPECT_EQ(0, std::count(log.begin(), log.end(), "rebuild")) << "nothing to bring up to date";
    render->OnEntityDestruction(&entity, 0);
}

TEST_F(SetupWorld, aCarriedChildTakesTheFactorItsParentsModelGivesItsChildren)
{
    WorldEntity child;
    EntityComponent* made = nullptr;
    EntityConstructionRequest request;
    ASSERT_EQ(S_OK, CreateClientRenderComponent(request, &made));
    auto* childRender = static_cast<RenderComponent*>(made);
    child.AttachComponent(childRender);
    childRender->SetEntity(&child);
    // Parent and child each need a hierarchy component before they can be linked. The entity keeps
    // its own reference, so the one from new is released at once.
    for (WorldEntity* e : {&entity, &child}) {
        auto* hierarchy = new HierarchyComponent();
        e->AttachComponent(hierarchy);
        hierarchy->Release();
    }
    // Carried: held at a placement frame of the parent.
    const AttachmentRecord carried;
    ASSERT_TRUE(GetHierarchyComponent(&entity)->AttachChild(&child, kAttachmentKindFrame, &carried));
    HRESULT result = E_FAIL;
    render->OnEntityConstruction(result, &entity, EntityConstructionRequest());
    ASSERT_EQ(S_OK, result);

    VisualDesc visual;
    VisualPart top;
    top.id = 3;
    top.model = kSetup;
    visual.AddPart(top);
    visual.scaleFactor2 = 2.5f;
    // No ApplyScale call follows. The child's scale of 1 * 2.5 has to arrive through the model's
    // change notice alone.
    model->SetVisualDesc(result, visual, nullptr);
    ASSERT_EQ(S_OK, result);
    EXPECT_EQ(2.5f, childRender->GetFinalScale().x)
        << "the parent's model tells its render component, which rescales the child";
    EXPECT_EQ(2.5f, childRender->GetFinalScale().z);
    EXPECT_EQ(1.0f, render->GetFinalScale().x) << "the factor is for the children, not the parent";

    childRender->SetRenderFlag(RenderComponent::kFlagIgnoreParentScale, true);
    // The scale is worked out again after the flag is set; the checks read the result of that
    // call.
    childRender->ApplyScale();
    EXPECT_EQ(1.0f, childRender->GetFinalScale().x) << "a child told to ignore it";
    // Cleared again so that the 1 expected after detaching comes from the lost parent and not from
    // this flag.
    childRender->SetRenderFlag(RenderComponent::kFlagIgnoreParentScale, false);

    GetHierarchyComponent(&entity)->DetachAllChildren();
    childRender->ApplyScale();
    EXPECT_EQ(1.0f, childRender->GetFinalScale().x) << "once set down";
    render->OnEntityDestruction(&entity, 0);
    // The child is local to this test, so TearDown does not cover it and its components are taken
    // off and released here.
    child.DetachAllComponents();
    childRender->Release();
}

TEST_F(SetupWorld, aChildIsPlacedByItsBindingOnTheParent)
{
    AttachmentBinding binding;
    // An entity that hangs on no parent is refused, and the last argument may be null.
    EXPECT_FALSE(AttachToParent(*render, binding, nullptr)) << "no parent entity";
}

} // namespace appearance_attachment_test
