// Attachment frames: component holders by type and the position of a binding on a carrier.
#include "engine/client/entity/component/render/AttachmentFrames.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"

namespace {

// Checks how a component holder fills itself from an entity, and how a binding becomes a position
// on a carrier. The fixture attaches a render component and a model with no setup loaded, and
// turns the carrier a quarter about z at (10, 20, 30), so a mix-up of local and world axes shows
// in the numbers. Each position test fills a binding and passes it with the carrier to one
// function, which returns false when it cannot place it. The final case leaves the model out to
// reach that refusal.
class AttachmentFramesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EntityComponent* made = nullptr;
        EntityConstructionRequest request;
        ASSERT_EQ(S_OK, CreateClientRenderComponent(request, &made));
        render = static_cast<RenderComponent*>(made);
        model = new CModelComponent();
        entity.AttachComponent(render);
        entity.AttachComponent(model);
        carrier.SetOutside(1, 10, 20, 0);
        carrier.frame.origin = Vec3{10.0f, 20.0f, 30.0f};
        carrier.frame.rotation.SetFromAxisAngle(Vec3{0.0f, 0.0f, 1.0f}, 3.14159265f / 2.0f);
    }
    void TearDown() override
    {
        entity.DetachAllComponents();
        render->Release();
        model->Release();
    }

    WorldEntity entity;
    RenderComponent* render = nullptr;
    CModelComponent* model = nullptr;
    Position carrier;
};

TEST_F(AttachmentFramesTest, holdersFillFromTheEntityByTypeAndStayEmptyOtherwise)
{
    ModelComponentRef held(&entity);
    EXPECT_EQ(model, held.Get());
    EXPECT_FALSE(AnimationComponentRef(&entity));
    // The cast picks the constructor: a holder can be made from an entity or from a component, and
    // a bare nullptr would fit both.
    EXPECT_FALSE(ModelComponentRef(static_cast<const WorldEntity*>(nullptr)));
    EXPECT_FALSE(PhysicsComponentRef(&entity));
    EXPECT_EQ(model, ModelComponentRef(static_cast<EntityComponent*>(model)).Get());
}

TEST_F(AttachmentFramesTest, holdingLocationSixIsTheCarriersFramePlusTheOffset)
{
    AttachmentBinding binding;
    binding.kind = AttachmentBinding::kHoldingLocation;
    binding.value = AttachmentBinding::kNoHoldingLocation;
    binding.offset.origin = Vec3{1.0f, 0.0f, 0.0f};
    Position out;
    // This kind needs neither a second render component nor a matrix, so all three optional
    // pointers are null.
    ASSERT_TRUE(ComputeBindingPosition(*render, carrier, nullptr, binding, nullptr, nullptr, out));
    // A quarter turn about z carries the local +x offset onto world +y.
    EXPECT_NEAR(10.0f, out.frame.origin.x, 1e-4f);
    EXPECT_NEAR(21.0f, out.frame.origin.y, 1e-4f);
    EXPECT_NEAR(30.0f, out.frame.origin.z, 1e-4f);
    EXPECT_TRUE(Quaternion::ApproxEqual(carrier.frame.rotation, out.frame.rotation));
    EXPECT_TRUE(out.SameFields(carrier));
}

TEST_F(AttachmentFramesTest, translationOnlyKeepsTheBonesPositionButNotItsRotation)
{
    Frame bone;
    bone.origin = Vec3{0.0f, 0.0f, 2.0f};
    bone.rotation.SetFromAxisAngle(Vec3{1.0f, 0.0f, 0.0f}, 1.0f);
    // The matrix is passed in place of a looked-up bone, so bone type 5 need not exist in the
    // model, which has no setup here.
    const Matrix4 overrideMatrix = bone.ToMatrix();
    AttachmentBinding binding;
    binding.kind = AttachmentBinding::kBoneType;
    binding.value = 5;
    Position full, moved;
    ASSERT_TRUE(ComputeBindingPosition(*render, carrier, render, binding, &overrideMatrix, nullptr, full));
    binding.translationOnly = true;
    Matrix4 scaled;
    // Only this call asks for the scale matrix; the one before passes null for it and succeeds as
    // well.
    ASSERT_TRUE(ComputeBindingPosition(*render, carrier, render, binding, &overrideMatrix, &scaled, moved));
    // The carrier's turn about z leaves the bone's height alone, so z is 30 + 2 = 32. The bone's
    // tilt about x reaches the result only in the full case.
    EXPECT_NEAR(32.0f, moved.frame.origin.z, 1e-4f);
    EXPECT_NEAR(full.frame.origin.z, moved.frame.origin.z, 1e-4f);
    EXPECT_TRUE(Quaternion::ApproxEqual(carrier.frame.rotation, moved.frame.rotation));
    EXPECT_FALSE(Quaternion::ApproxEqual(carrier.frame.rotation, full.frame.rotation));
    // The scale matrix carries the composed frame (a unit scale leaves it as it is).
    EXPECT_NEAR(2.0f, scaled.m[3][2], 1e-4f);
}

TEST(AttachmentFramesNoModel, aCarrierWithoutModelGivesNoPosition)
{
    EntityComponent* made = nullptr;
    EntityConstructionRequest request;
    ASSERT_EQ(S_OK, CreateClientRenderComponent(request, &made));
    Position out;
    EXPECT_FALSE(ComputeBindingPosition(*static_cast<RenderComponent*>(made), Position(), nullptr, AttachmentBinding(),
                                        nullptr, nullptr, out));
    made->Release();
    // A null entity counts as shown, so a caller must not read true as proof that there is an
    // entity.
    EXPECT_TRUE(IsEntityShown(nullptr));
}

} // namespace
