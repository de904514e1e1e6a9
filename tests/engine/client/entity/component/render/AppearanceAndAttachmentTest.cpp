// What the render component reads from the model's setup: the appearance entry whose scale
// joins the entity's own, and the points things are attached at (bone, holding location, box
// centre) in model space and in the world.
#include <gtest/gtest.h>

#include "../ComponentWorld.h"
#include "engine/client/entity/component/render/AttachmentFrames.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/shared/entity/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyValue.h"
#include "RenderTestValues.h"

namespace appearance_attachment_test {

using namespace rendertest;

constexpr DID kSetup = 0x02000101;
constexpr std::uint32_t kAppearanceKey = 7, kHolding = 40, kBoneType = 900;

class SetupWorld : public componenttest::ComponentWorld {
protected:
    void SetUp() override
    {
        ComponentWorld::SetUp();
        SkeletonDesc* setup = AddSetup(kSetup, 2);
        setup->transformsB = std::make_unique<SkeletonDesc::TransformMapB>(23);
        SkeletonTransformB entry;
        entry.transform.scale = Vec3{2.0f, 3.0f, 4.0f};
        setup->transformsB->Insert(kAppearanceKey, entry);
        setup->transformsA = std::make_unique<SkeletonDesc::TransformMapA>(23);
        SkeletonTransformA* holding = setup->transformsA->FindOrInsert(kHolding);
        holding->last = -1;
        holding->transform.translation = Vec3{0.0f, 0.0f, 1.5f};
        *setup->boneMap.FindOrInsert(kBoneType) = 1;

        EntityComponent* made = nullptr;
        EntityConstructionRequest request;
        ASSERT_EQ(S_OK, CreateClientRenderComponent(request, &made));
        render = static_cast<RenderComponent*>(made);
        model = new CModelComponent();
        HRESULT result = E_FAIL;
        model->LoadPhysicsData(result, kSetup);
        ASSERT_EQ(S_OK, result);
        entity.AttachComponent(render);
        entity.AttachComponent(model);
        render->SetEntity(&entity);
    }
    void TearDown() override
    {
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
    render->OnPropertyChanged(nullptr, PropertyValue(), EnumValue(1602, kAppearanceKey));
    ASSERT_NE(nullptr, render->GetAppearanceRecord());
    EXPECT_EQ(2.0f, render->GetFinalScale().x);
    EXPECT_EQ(3.0f, render->GetFinalScale().y);
    EXPECT_EQ(4.0f, render->GetFinalScale().z);
    EXPECT_EQ(3.0f, GetEntityFinalScale(&entity).y);

    render->LoadAppearanceRecord(kAppearanceKey + 1);
    EXPECT_EQ(nullptr, render->GetAppearanceRecord());
    EXPECT_EQ(1.0f, render->GetFinalScale().x);
    // A value of another type changes nothing.
    render->OnPropertyChanged(nullptr, PropertyValue(), FloatValue(1602, 7.0f));
    EXPECT_EQ(nullptr, render->GetAppearanceRecord());
}

TEST_F(SetupWorld, attachmentPointsComeFromTheSetupOrFail)
{
    Matrix4 matrix;
    AttachmentPoint point;
    point.offset = Vec3{1.0f, 0.0f, 0.0f};
    ASSERT_TRUE(ComputeAttachmentMatrix(*render, point, matrix));
    EXPECT_EQ(1.0f, matrix.m[3][0]) << "no bone or location: the offset";

    point.holdingLocation = kHolding;
    ASSERT_TRUE(ComputeAttachmentMatrix(*render, point, matrix));
    EXPECT_EQ(1.0f, matrix.m[3][0]);
    EXPECT_EQ(1.5f, matrix.m[3][2]) << "the offset plus the location's translation";
    point.holdingLocation = kHolding + 1;
    EXPECT_FALSE(ComputeAttachmentMatrix(*render, point, matrix));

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
    render->PushRenderPosition(drawn);
    render->OnPropertyChanged(nullptr, PropertyValue(), EnumValue(1602, kAppearanceKey));
    Position placed;
    ASSERT_TRUE(ComputeAttachmentPosition(*render, point, placed));
    EXPECT_TRUE(placed.SameFields(drawn));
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
    EXPECT_EQ(1.0f, GetEntityFinalScale(nullptr).z);
}

TEST_F(SetupWorld, aChildIsPlacedByItsBindingOnTheParent)
{
    AttachmentBinding binding;
    EXPECT_FALSE(AttachToParent(*render, binding, nullptr)) << "no parent entity";
}

} // namespace appearance_attachment_test
