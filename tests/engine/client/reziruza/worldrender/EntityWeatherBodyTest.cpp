// The body the weather falls on, read from an entity: the limbs of its pose over the setup's
// bone parents, its drawn position, the water at it, and the attachments that follow it while
// its model is not drawn.
#include "engine/client/reziruza/worldrender/EntityWeatherBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/client/entity/LightSource.h"
#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/client/entity/component/effects/EffectsEntityWorld.h"
#include "engine/client/reziruza/worldrender/WorldLandscapeGrid.h"

namespace entity_weather_body_test {

constexpr DID kSetup = 0x02000201, kBranchingSetup = 0x02000202;
constexpr std::uint32_t kHolding = 41;

// A pose bone without rotation: the diagonal is one and the joint's place sits in elements 12 to
// 14, so the limbs a test expects can be read straight off the arguments.
BoneMatrix At(float x, float y, float z)
{
    BoneMatrix bone{};
    bone.m[0] = bone.m[5] = bone.m[10] = bone.m[15] = 1.0f;
    bone.m[12] = x;
    bone.m[13] = y;
    bone.m[14] = z;
    return bone;
}

void ExpectNear(const Vec3& expected, const Vec3& actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}

// One water plane for every place asked about, or none.
class PlaneWater final : public LandscapeWorldQueries {
public:
    // The location is ignored. Without water the outputs are left as they were and only the false
    // result tells the caller.
    bool FindWater(const CellLocation&, Vec3& n, float& d) override
    {
        if (!present) return false;
        n = normal;
        d = distance;
        return true;
    }
    bool HasLandblock(const CellLocation&) override { return true; }
    bool present = true;
    Vec3 normal{0.0f, 0.0f, 1.0f};
    float distance = 0.0f;
};

class EntityWeatherBodyWorld : public effectstest::EffectsEntityWorld {
protected:
    void SetUp() override
    {
        // Names the ComponentWorld level directly, so a SetUp declared in EffectsEntityWorld would
        // not run here; the entity is built by this fixture instead, from kSetup.
        ComponentWorld::SetUp();
        SkeletonDesc* setup = nullptr;
        BuildEntity(kSetup, kHolding, 1.0f, setup);
        ASSERT_NE(nullptr, setup);
    }
    void TearDown() override
    {
        // Taken down in the reverse of the build: the effects while their entity still exists,
        // then the entity, then the world that held both.
        effects->RemoveAllEffects();
        ReleaseEntity();
        ComponentWorld::TearDown();
    }
    // The root 0 carries 1 and 3; 2 hangs on 1: a parent is not always the bone before.
    const SkeletonDesc& BranchingSetup()
    {
        animkit::Skeleton skeleton;
        const std::int16_t parents[] = {-1, 0, 1, 0};
        // The three lists run in parallel: entry i of the bones, the parents and the reference
        // pose is the same bone, so each round has to push to all of them.
        for (std::size_t i = 0; i < std::size(parents); ++i) {
            skeleton.bones.push_back({"bone" + std::to_string(i), false});
            skeleton.parentIndices.push_back(parents[i]);
            skeleton.referencePose.push_back(animkit::QsTransform());
        }
        auto* setup = new SkeletonDesc();
        setup->SetSkeleton(&skeleton);
        return *Adopt(kBranchingSetup, setup);
    }
};

// Limbs are compared index by index, so their order counts too: they come in the order of the
// bones they end at, here 1, 2 and 3 when all are enabled.
TEST_F(EntityWeatherBodyWorld, theLimbsRunFromEachEnabledBonesParentToItsJointInTheEntitysFrame)
{
    const SkeletonDesc& setup = BranchingSetup();
    // These are joint places in the model's frame, not offsets from the parent: bone 2 is expected
    // at height 2.0 as written, although its parent already stands at 1.5.
    const BoneMatrix pose[] = {At(0.0f, 0.0f, 1.0f), At(0.0f, 0.0f, 1.5f), At(0.0f, 0.0f, 2.0f), At(0.3f, 0.0f, 0.0f)};
    Quaternion quarterTurn;
    quarterTurn.SetFromAxisAngle(Vec3(0.0f, 0.0f, 1.0f), 0.5f * std::numbers::pi_v<float>);
    struct Limb {
        Vec3 parent, joint;
    };
    // The table has one byte per bone, taken by bone index. It may be shorter than the skeleton,
    // and a bone past its end counts as disabled.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> enabled;
        Quaternion turn;
        Vec3 scale;
        std::vector<Limb> limbs;
    };
    const Quaternion none = Quaternion::Identity();
    const Vec3 unit{1.0f, 1.0f, 1.0f};
    // In the last case bone 3 at x 0.3 is scaled by 2 to 0.6, and the quarter turn about z carries
    // that onto y. Its parent at height 1 is scaled by 3 and stays on the axis. Turning first
    // would put 0.3 on y, where the scale is 1, and give 0.3 instead of 0.6.
    const Case cases[] = {
        {"every bone enabled: the root has no parent",
         {1, 1, 1, 1},
         none,
         unit,
         {{{0, 0, 1.0f}, {0, 0, 1.5f}}, {{0, 0, 1.5f}, {0, 0, 2.0f}}, {{0, 0, 1.0f}, {0.3f, 0, 0}}}},
        {"a disabled bone leaves its own limb out, not its child's",
         {1, 0, 1, 0},
         none,
         unit,
         {{{0, 0, 1.5f}, {0, 0, 2.0f}}}},
        {"a table shorter than the skeleton enables none past its end", {1, 1}, none, unit, {{{0, 0, 1.0f}, {0, 0, 1.5f}}}},
        {"no table, no limbs", {}, none, unit, {}},
        {"scaled per axis, then turned with the entity",
         {0, 0, 0, 1},
         quarterTurn,
         Vec3{2.0f, 1.0f, 3.0f},
         {{{0, 0, 3.0f}, {0, 0.6f, 0}}}},
    };
    for (const Case& c : cases) {
        // Starts with five entries, more than any case expects, so a collection that appended or
        // failed to clear would show in the size.
        std::vector<WeatherBodySegment> out{{}, {}, {}, {}, {}};
        CollectWeatherLimbs(setup, pose, 4, c.enabled, c.turn, c.scale, out);
        // Stops the test on a wrong size, because the loop below indexes the expected limbs by the
        // size of the output.
        ASSERT_EQ(c.limbs.size(), out.size()) << c.name;
        for (std::size_t i = 0; i < out.size(); ++i) {
            ExpectNear(c.limbs[i].parent, out[i].parent, c.name);
            ExpectNear(c.limbs[i].joint, out[i].joint, c.name);
        }
    }
    // The count and the table still promise four bones here. The null pose has to win over both,
    // and the old entry must be cleared as well.
    std::vector<WeatherBodySegment> out{{}};
    CollectWeatherLimbs(setup, nullptr, 4, {1, 1, 1, 1}, none, unit, out);
    EXPECT_TRUE(out.empty()) << "no pose, no limbs";
}

// Bind reports a refusal by returning false, both for a null entity and for one lacking the render
// component. The landscape may be null without making the bind fail.
TEST_F(EntityWeatherBodyWorld, aBodyIsBoundOnlyToAnEntityWithARenderAndAModel)
{
    EntityWeatherBody body;
    EXPECT_FALSE(body.Bind(nullptr, nullptr));
    WorldEntity bare;
    EXPECT_FALSE(body.Bind(&bare, nullptr)) << "no render component";
    ASSERT_TRUE(body.Bind(&entity, nullptr));
    EXPECT_EQ(&entity, body.GetEntity());
    // The drawn position: where the limbs are placed from.
    EXPECT_NEAR(5.0f, body.GetPosition().frame.origin.x, 1e-5f);
    EXPECT_NEAR(7.0f, body.GetPosition().frame.origin.z, 1e-5f);
    EXPECT_FALSE(body.SuppressesRipples()) << "property 1014 unset";
    // Not in a scene: nothing drawn, so the model does not move with this frame.
    EXPECT_FALSE(body.UpdatesThisFrame());
    // A failed bind forgets the entity it had.
    EXPECT_FALSE(body.Bind(&bare, nullptr));
    EXPECT_EQ(nullptr, body.GetEntity());
}

TEST_F(EntityWeatherBodyWorld, theWaterHeightIsThePlanesDistanceNegatedWhileItsNormalPointsUp)
{
    PlaneWater water;
    EntityWeatherBody body;
    struct Case {
        const char* name;
        bool present;
        Vec3 normal;
        float distance;
        bool found;
        float height;
    };
    // Read the plane as n·p + d = 0. Normal up with distance -3 gives z - 3 = 0, and normal down
    // with distance 3 gives -z + 3 = 0, so both rows describe the same surface at height 3.
    const Case cases[] = {
        {"normal up", true, {0.0f, 0.0f, 1.0f}, -3.0f, true, 3.0f},
        {"normal down", true, {0.0f, 0.0f, -1.0f}, 3.0f, true, 3.0f},
        {"no water", false, {0.0f, 0.0f, 1.0f}, -3.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        water.present = c.present;
        water.normal = c.normal;
        water.distance = c.distance;
        // One body is bound again in every round without being cleared first, so a bind has to
        // replace what the previous one left.
        ASSERT_TRUE(body.Bind(&entity, &water)) << c.name;
        float height = 0.0f;
        EXPECT_EQ(c.found, body.GetWaterHeight(height)) << c.name;
        // The height is compared only when water was found; what a false result leaves in the
        // output is not part of the contract checked here.
        if (c.found) {
            EXPECT_NEAR(c.height, height, 1e-5f) << c.name;
        }
    }
    // The bind itself still succeeds without a landscape; only the question about water is
    // answered with false.
    ASSERT_TRUE(body.Bind(&entity, nullptr));
    float height = 0.0f;
    EXPECT_FALSE(body.GetWaterHeight(height)) << "no landscape, no water";
}

TEST_F(EntityWeatherBodyWorld, theBodyHasTheLimbsOfItsPoseThatItsModelEnables)
{
    auto* animation = new CAnimationComponent();
    ASSERT_TRUE(entity.AttachComponent(animation));
    animation->SetEntity(&entity);
    ASSERT_TRUE(animation->SetSetup(kSetup));
    ASSERT_EQ(2u, animation->GetBoneCount());
    EntityWeatherBody body;
    ASSERT_TRUE(body.Bind(&entity, nullptr));
    // The pose has a limb (bone 1 on the root), but no part of the model is weighted to a
    // bone: none carries anything the rain could wet.
    ASSERT_EQ(0, animation->GetSetup()->GetParentIndex(1));
    ASSERT_TRUE(model->GetBoneUsage().empty());
    // One entry is put in beforehand, so an empty list afterwards proves that the call cleared it.
    std::vector<WeatherBodySegment> out{{}};
    body.GetBoneSegments(out);
    EXPECT_TRUE(out.empty());
    // Detached before the test releases it, so the entity no longer holds the component when the
    // test lets go.
    entity.DetachComponent(CAnimationComponent::kComponentType);
    animation->Release();
    // The body was bound while the animation was attached and is not bound again, so this call
    // must cope with the component having gone since.
    body.GetBoneSegments(out);
    EXPECT_TRUE(out.empty()) << "no animation, no pose";
}

TEST_F(EntityWeatherBodyWorld, attachmentsFollowTheEntityWhenOnlyTheyAreUpdated)
{
    EffectLightDesc desc;
    desc.offset = Vec3{0.0f, 0.0f, 2.0f};
    ASSERT_NE(0u, effects->AddLight(desc));
    // Starts from the present drawn position and replaces just the origin, so the cell and the
    // rotation stay valid.
    Position moved = render->GetPosition();
    moved.frame.origin = Vec3{15.0f, 16.0f, 17.0f};
    render->PushRenderPosition(moved);
    EntityWeatherBody body;
    ASSERT_TRUE(body.Bind(&entity, nullptr));
    // The only update made after the move: no effect or entity tick runs, so the light's new place
    // is owed to this call.
    body.UpdateAttachments();
    const LightSource& light = *effects->Lights().front().light;
    EXPECT_NEAR(15.0f, light.localPosition.x, 1e-4f);
    // The height is the moved origin's 17 plus the light's own offset of 2. On x the offset is
    // zero, which leaves the plain 15.
    EXPECT_NEAR(19.0f, light.localPosition.z, 1e-4f);
}

} // namespace entity_weather_body_test
