#include "platform/physkit/PhysKit.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace platform::physkit;

namespace {

struct RecordingError final : KitDefaultError {
    std::vector<std::int32_t> ids;
    int Message(KitMessageClass, std::int32_t id, const char*, const char*, int) override
    {
        if (IsEnabled(id)) ids.push_back(id);
        return 0;
    }
};

// Forbids pairs whose objects both carry property 9.
struct NoTaggedPairs final : KitCollisionFilter {
    bool IsCollisionEnabled(const KitWorldObject& a, const KitWorldObject& b) const override
    {
        return !(a.HasProperty(9) && b.HasProperty(9));
    }
};

KitRigidBody* MakeBox(KitShape* shape, KitMotionType motion, KitVector position)
{
    KitRigidBodySettings settings;
    settings.shape = shape;
    settings.motion = motion;
    settings.position = position;
    settings.mass = 1.0f;
    settings.inertia = shape->ComputeMassProperties(1.0f).inertia;
    return KitRigidBody::Create(settings);
}

} // namespace

class PhysKitWorld : public ::testing::TestWithParam<KitBackEnd> {};

TEST(KitWorldObject, PropertiesAreSetReadAndRemovedByKeyAndAbsentReadsZero)
{
    KitShape* shape = KitShape::CreateSphere(0.5f);
    KitRigidBody* body = MakeBox(shape, KitMotionType::Fixed, {});
    EXPECT_EQ(body->GetProperty(2), 0u);
    body->SetProperty(2, 0x1234567890ull);
    body->SetProperty(2, 7);
    EXPECT_EQ(body->GetProperty(2), 7u);
    EXPECT_TRUE(body->HasProperty(2));
    body->RemoveProperty(2);
    EXPECT_FALSE(body->HasProperty(2));
    EXPECT_EQ(body->GetBroadPhaseType(), KitBroadPhaseType::Entity);
    body->RemoveReference();
    shape->RemoveReference();
}

TEST(KitDefaultError, SectionsAndDisabledIdsDecideWhatIsEnabled)
{
    KitDefaultError handler;
    EXPECT_TRUE(handler.IsEnabled(-1));
    handler.SetEnabled(5, false);
    EXPECT_FALSE(handler.IsEnabled(5));
    handler.SectionBegin(5, "five");
    EXPECT_FALSE(handler.IsEnabled(-1));
    handler.SectionEnd();
    EXPECT_TRUE(handler.IsEnabled(-1));
    handler.EnableAll();
    EXPECT_TRUE(handler.IsEnabled(5));
}

TEST(KitPhantom, AnInvalidBoxIsReportedAndRefused)
{
    auto* handler = new RecordingError();
    SetErrorHandler(handler);
    KitShape* shape = KitShape::CreateSphere(1.0f);
    KitTransform bad;
    bad.position.x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(KitPhantom::Create(shape, bad), nullptr);
    KitPhantom* phantom = KitPhantom::Create(shape, KitTransform{});
    ASSERT_NE(phantom, nullptr);
    phantom->SetTransform(bad);
    EXPECT_EQ(handler->ids, (std::vector<std::int32_t>{kKitMsgInvalidPhantomAabbCtor, kKitMsgInvalidPhantomAabbSet}));
    phantom->RemoveReference();
    shape->RemoveReference();
    SetErrorHandler(nullptr);
    handler->RemoveReference();
}

TEST_P(PhysKitWorld, AddingTwiceIsRefusedAndTheWorldHoldsAReference)
{
    KitWorld world(KitWorldSettings{}, GetParam());
    KitShape* shape = KitShape::CreateBox({1, 1, 1});
    KitRigidBody* body = MakeBox(shape, KitMotionType::BoxInertia, {0, 0, 5});
    EXPECT_EQ(world.AddEntity(body), body);
    EXPECT_EQ(world.AddEntity(body), nullptr);
    EXPECT_EQ(body->GetReferenceCount(), 2);
    EXPECT_TRUE(world.Contains(body));
    EXPECT_TRUE(world.RemoveEntity(body));
    EXPECT_FALSE(world.RemoveEntity(body));
    EXPECT_EQ(body->GetReferenceCount(), 1);
    world.AddEntity(body);
    body->RemoveReference(); // the world's reference keeps it until the world goes
    shape->RemoveReference();
}

TEST_P(PhysKitWorld, PhantomsSeeWhatTheFilterAllows)
{
    KitWorld world(KitWorldSettings{}, GetParam());
    NoTaggedPairs filter;
    world.SetCollisionFilter(&filter);
    KitShape* shape = KitShape::CreateBox({1, 1, 1});
    KitRigidBody* plain = MakeBox(shape, KitMotionType::Fixed, {0, 0, 0});
    KitRigidBody* tagged = MakeBox(shape, KitMotionType::Fixed, {0.5f, 0, 0});
    tagged->SetProperty(9, 1);
    KitPhantom* phantom = KitPhantom::Create(shape, KitTransform{});
    phantom->SetProperty(9, 1);
    world.AddEntity(plain);
    world.AddEntity(tagged);
    world.AddPhantom(phantom);
    world.Step(1.0f / 60.0f);
    const std::vector<KitWorldObject*> overlaps = phantom->GetOverlaps();
    EXPECT_EQ(overlaps, std::vector<KitWorldObject*>{plain});
    EXPECT_EQ(world.QueryAabb(KitAabb{{-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}}).size(), 3u);
    for (KitWorldObject* o : std::vector<KitWorldObject*>{plain, tagged, phantom})
        o->RemoveReference();
    shape->RemoveReference();
}

TEST_P(PhysKitWorld, ABodyLeavingTheWorldBoxIsReportedOnceUntilItReturns)
{
    KitWorldSettings settings;
    settings.broadPhaseWorldAabb = KitAabb{{-10, -10, -10}, {10, 10, 10}};
    KitWorld world(settings, GetParam());
    std::vector<KitWorldObject*> left;
    world.SetBorderHandler([&](KitWorldObject& o) { left.push_back(&o); });
    KitShape* shape = KitShape::CreateBox({1, 1, 1});
    KitRigidBody* body = MakeBox(shape, KitMotionType::Keyframed, {0, 0, 0});
    world.AddEntity(body);
    world.Step(0.01f);
    body->SetPosition({20, 0, 0});
    world.Step(0.01f);
    world.Step(0.01f);
    body->SetPosition({0, 0, 0});
    world.Step(0.01f);
    body->SetPosition({0, 0, -20});
    world.Step(0.01f);
    EXPECT_EQ(left.size(), 2u);
    body->RemoveReference();
    shape->RemoveReference();
}

INSTANTIATE_TEST_SUITE_P(BackEnds, PhysKitWorld, ::testing::Values(KitBackEnd::Bullet, KitBackEnd::Null));

TEST(KitWorld, ADynamicBoxFallsUnderGravityAndAFixedOneStays)
{
    KitWorld world(KitWorldSettings{}, KitBackEnd::Bullet);
    KitShape* shape = KitShape::CreateBox({0.5f, 0.5f, 0.5f});
    KitRigidBody* falling = MakeBox(shape, KitMotionType::BoxInertia, {0, 0, 10});
    KitRigidBody* fixed = MakeBox(shape, KitMotionType::Fixed, {5, 0, 10});
    world.AddEntity(falling);
    world.AddEntity(fixed);
    for (int i = 0; i < 30; ++i)
        world.Step(1.0f / 60.0f);
    EXPECT_LT(falling->GetTransform().position.z, 9.0f);
    EXPECT_FLOAT_EQ(fixed->GetTransform().position.z, 10.0f);
    falling->RemoveReference();
    fixed->RemoveReference();
    shape->RemoveReference();
}
