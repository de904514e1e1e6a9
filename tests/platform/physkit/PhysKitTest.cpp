#include "platform/physkit/PhysKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <limits>
#include <map>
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

// However many properties an object carries and in whatever order they come and go (more than
// fit in the object, removed from the front, the middle and the back, set again), every key
// reads what was last set and absent keys read zero.
TEST(KitWorldObject, ManyPropertiesComingAndGoingReadAsLastSet)
{
    KitShape* shape = KitShape::CreateSphere(0.5f);
    KitRigidBody* body = MakeBox(shape, KitMotionType::Fixed, {});
    std::map<std::uint32_t, std::uint64_t> expected;
    auto check = [&](int step) {
        for (std::uint32_t key = 0; key < 12; ++key) {
            auto it = expected.find(key);
            EXPECT_EQ(body->HasProperty(key), it != expected.end()) << "step " << step << " key " << key;
            EXPECT_EQ(body->GetProperty(key), it != expected.end() ? it->second : 0u) << "step " << step;
        }
    };
    // Sets (key, value) with value 0 standing for a removal.
    const std::pair<std::uint32_t, std::uint64_t> operations[] = {
        {0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16}, {1, 21}, {5, 25}, {0, 0},  {4, 0},
        {7, 17}, {8, 18}, {3, 0},  {2, 0},  {9, 19}, {6, 26}, {0, 30}, {1, 0}, {8, 0}, {5, 0},  {10, 20},
        {11, 31}, {9, 0}, {7, 0},  {6, 0},  {0, 0},  {10, 0}, {11, 0}, {3, 33}, {3, 43}};
    int step = 0;
    for (const auto& [key, value] : operations) {
        if (value == 0) {
            body->RemoveProperty(key);
            expected.erase(key);
        } else {
            body->SetProperty(key, value);
            expected[key] = value;
        }
        check(step++);
    }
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

// The border check skips bodies asleep since it last looked: a fixed body that joins outside
// the box (asleep from the start) is still reported, and so is a sleeping box moved out by hand.
TEST(KitWorld, bodiesThatNeverWakeOrWereMovedAsleepAreStillReportedOutside)
{
    KitWorldSettings settings;
    settings.broadPhaseWorldAabb = KitAabb{{-50, -50, -50}, {50, 50, 50}};
    KitWorld world(settings, KitBackEnd::Bullet);
    std::vector<KitWorldObject*> left;
    world.SetBorderHandler([&](KitWorldObject& o) { left.push_back(&o); });
    KitShape* shape = KitShape::CreateBox({0.5f, 0.5f, 0.5f});
    KitShape* floorShape = KitShape::CreateBox({20.0f, 20.0f, 0.5f});
    KitRigidBody* floor = MakeBox(floorShape, KitMotionType::Fixed, {0, 0, -0.5f});
    KitRigidBody* outside = MakeBox(shape, KitMotionType::Fixed, {80, 0, 0});
    KitRigidBody* box = MakeBox(shape, KitMotionType::BoxInertia, {0, 0, 0.5f});
    world.AddEntity(floor);
    world.AddEntity(outside);
    world.AddEntity(box);
    for (int i = 0; i < 600 && box->IsActive(); ++i)
        world.Step(1.0f / 60.0f);
    ASSERT_FALSE(box->IsActive());
    EXPECT_EQ(left, std::vector<KitWorldObject*>{outside});
    box->SetPosition({0, 0, 70});
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(left, (std::vector<KitWorldObject*>{outside, box}));
    floor->RemoveReference();
    outside->RemoveReference();
    box->RemoveReference();
    shape->RemoveReference();
    floorShape->RemoveReference();
}

// What follows a step walks only the entities it may have moved: the ones that joined or were
// moved by hand before it (a fixed one too, which no step wakes) and the ones awake after it.
// A settled world moves nothing, and a fixed body moved out by hand is reported outside.
TEST(KitWorld, theMovedEntitiesAreTheJoinedTheMovedByHandAndTheAwake)
{
    KitWorldSettings settings;
    settings.broadPhaseWorldAabb = KitAabb{{-50, -50, -50}, {50, 50, 50}};
    KitWorld world(settings, KitBackEnd::Bullet);
    std::vector<KitWorldObject*> left;
    world.SetBorderHandler([&](KitWorldObject& o) { left.push_back(&o); });
    KitShape* shape = KitShape::CreateBox({0.5f, 0.5f, 0.5f});
    KitShape* floorShape = KitShape::CreateBox({20.0f, 20.0f, 0.5f});
    KitRigidBody* floor = MakeBox(floorShape, KitMotionType::Fixed, {0, 0, -0.5f});
    KitRigidBody* post = MakeBox(shape, KitMotionType::Fixed, {5, 0, 0.5f});
    KitRigidBody* box = MakeBox(shape, KitMotionType::BoxInertia, {0, 0, 0.5f});
    world.AddEntity(floor);
    world.AddEntity(post);
    world.AddEntity(box);
    const auto movedInOrder = [&] {
        std::vector<KitRigidBody*> m;
        for (const KitMovedEntity& entity : world.GetMovedEntities())
            m.push_back(entity.body);
        return m;
    };
    const auto moved = [&] {
        std::vector<KitRigidBody*> m = movedInOrder();
        std::sort(m.begin(), m.end());
        m.erase(std::unique(m.begin(), m.end()), m.end());
        return m;
    };
    const auto sorted = [](std::vector<KitRigidBody*> m) {
        std::sort(m.begin(), m.end());
        return m;
    };
    EXPECT_EQ(box->GetUserSlot(), 0u);
    box->SetUserSlot(7);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(moved(), sorted({floor, post, box}));
    for (const KitMovedEntity& entity : world.GetMovedEntities())
        EXPECT_EQ(entity.userSlot, entity.body == box ? 7u : 0u) << "each moved entity carries its own slot";
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(moved(), std::vector<KitRigidBody*>{box});
    for (int i = 0; i < 600 && box->IsActive(); ++i)
        world.Step(1.0f / 60.0f);
    ASSERT_FALSE(box->IsActive());
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(moved().empty());
    post->SetPosition({0, 0, 80});
    post->SetPosition({0, 0, 90}); // moved twice, listed once
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(movedInOrder(), std::vector<KitRigidBody*>{post});
    EXPECT_EQ(left, std::vector<KitWorldObject*>{post});
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(moved().empty());
    // A settled world stays settled until something wakes a body: then the step moves it.
    box->SetPosition({0, 0, 3});
    world.Step(1.0f / 60.0f);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(moved(), std::vector<KitRigidBody*>{box});
    EXPECT_LT(box->GetTransform().position.z, 3.0f) << "the woken box falls";
    // An entity that leaves is forgotten by the lists at once.
    box->SetPosition({1, 1, 0.5f});
    world.RemoveEntity(box);
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(moved().empty());
    floor->RemoveReference();
    post->RemoveReference();
    box->RemoveReference();
    shape->RemoveReference();
    floorShape->RemoveReference();
}

// A box query answers from where the bodies stand now (moved by hand or by a step), whatever
// the world's size, and in the order the objects joined the world.
TEST_P(PhysKitWorld, aBoxQueryFindsTheObjectsWhereTheyStandNowInTheOrderTheyJoined)
{
    KitWorld world(KitWorldSettings{}, GetParam());
    KitShape* shape = KitShape::CreateBox({0.5f, 0.5f, 0.5f});
    KitRigidBody* moved = MakeBox(shape, KitMotionType::Fixed, {40, 0, 0});
    KitRigidBody* still = MakeBox(shape, KitMotionType::Fixed, {0, 0, 0});
    KitRigidBody* falling = MakeBox(shape, KitMotionType::BoxInertia, {0, 0, 10});
    KitPhantom* phantom = KitPhantom::Create(shape, KitTransform{});
    world.AddEntity(moved);
    world.AddPhantom(phantom);
    world.AddEntity(still);
    world.AddEntity(falling);
    const KitAabb origin{{-1, -1, -1}, {1, 1, 1}};
    EXPECT_EQ(world.QueryAabb(origin), (std::vector<KitWorldObject*>{phantom, still}));
    moved->SetPosition({0.8f, 0, 0});
    EXPECT_EQ(world.QueryAabb(origin), (std::vector<KitWorldObject*>{moved, phantom, still}));
    EXPECT_TRUE(world.QueryAabb(KitAabb{{39, -1, -1}, {41, 1, 1}}).empty());
    for (int i = 0; i < 30; ++i)
        world.Step(1.0f / 60.0f);
    const float z = falling->GetTransform().position.z;
    const KitAabb around{{-1, -1, z - 0.6f}, {1, 1, z + 0.6f}};
    const std::vector<KitWorldObject*> found = world.QueryAabb(around);
    EXPECT_EQ(GetParam() == KitBackEnd::Bullet, z < 9.0f);
    EXPECT_NE(std::find(found.begin(), found.end(), falling), found.end());
    for (KitWorldObject* o : std::vector<KitWorldObject*>{moved, still, falling, phantom})
        o->RemoveReference();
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

// Boxes resting on a fixed floor fall asleep, and the floor with them, so a settled world costs
// no contact work; a floor made fixed later sleeps too, and a box that falls on it still lands.
TEST(KitWorld, aFixedBodyStaysAsleepAndTheBoxesRestingOnItFallAsleep)
{
    KitWorld world(KitWorldSettings{}, KitBackEnd::Bullet);
    KitShape* shape = KitShape::CreateBox({0.5f, 0.5f, 0.5f});
    KitShape* floorShape = KitShape::CreateBox({20.0f, 20.0f, 0.5f});
    KitRigidBody* floor = MakeBox(floorShape, KitMotionType::Fixed, {0, 0, -0.5f});
    KitRigidBody* box = MakeBox(shape, KitMotionType::BoxInertia, {0, 0, 2});
    KitRigidBody* late = MakeBox(floorShape, KitMotionType::BoxInertia, {0, 0, -40});
    world.AddEntity(floor);
    world.AddEntity(box);
    world.AddEntity(late);
    late->SetMotionType(KitMotionType::Fixed);
    EXPECT_FALSE(floor->IsActive());
    EXPECT_FALSE(late->IsActive());
    EXPECT_TRUE(box->IsActive());
    for (int i = 0; i < 600 && box->IsActive(); ++i)
        world.Step(1.0f / 60.0f);
    EXPECT_FALSE(box->IsActive());
    EXPECT_NEAR(box->GetTransform().position.z, 0.5f, 0.05f);
    EXPECT_FALSE(floor->IsActive());
    floor->RemoveReference();
    box->RemoveReference();
    late->RemoveReference();
    shape->RemoveReference();
    floorShape->RemoveReference();
}

// A world keeps a small pool of contact sets; a crowded one with more boxes resting on its
// floor than the pool holds still lands every box, each with its own contact set.
TEST(KitWorld, moreContactsThanTheWorldsPoolsHoldStillLandEveryBox)
{
    KitWorld world(KitWorldSettings{}, KitBackEnd::Bullet);
    KitShape* shape = KitShape::CreateBox({0.5f, 0.5f, 0.5f});
    KitShape* floorShape = KitShape::CreateBox({40.0f, 40.0f, 0.5f});
    KitRigidBody* floor = MakeBox(floorShape, KitMotionType::Fixed, {0, 0, -0.5f});
    world.AddEntity(floor);
    constexpr int kSide = 27; // 729 boxes, two metres apart: none touches another
    std::vector<KitRigidBody*> boxes;
    for (int i = 0; i < kSide * kSide; ++i) {
        const float x = -26.0f + 2.0f * static_cast<float>(i % kSide),
                    y = -26.0f + 2.0f * static_cast<float>(i / kSide);
        boxes.push_back(MakeBox(shape, KitMotionType::BoxInertia, {x, y, 1.0f}));
        world.AddEntity(boxes.back());
    }
    for (int i = 0; i < 240; ++i)
        world.Step(1.0f / 60.0f);
    EXPECT_EQ(world.GetContactManifoldCount(), boxes.size());
    int landed = 0;
    for (KitRigidBody* box : boxes)
        landed += std::fabs(box->GetTransform().position.z - 0.5f) < 0.05f ? 1 : 0;
    EXPECT_EQ(landed, static_cast<int>(boxes.size()));
    for (KitRigidBody* box : boxes)
        box->RemoveReference();
    floor->RemoveReference();
    shape->RemoveReference();
    floorShape->RemoveReference();
}

// A phantom lying over bodies (a fixed floor, a box asleep on it, a keyframed body that never
// sleeps) keeps no contact sets with them, whatever they do, yet still sees them all; the box
// and the floor still touch, and a box dropped through the phantom still lands.
TEST(KitWorld, aPhantomOverBodiesSeesThemWithoutContactWork)
{
    KitWorld world(KitWorldSettings{}, KitBackEnd::Bullet);
    KitShape* shape = KitShape::CreateBox({0.5f, 0.5f, 0.5f});
    KitShape* floorShape = KitShape::CreateBox({20.0f, 20.0f, 0.5f});
    KitShape* regionShape = KitShape::CreateBox({5.0f, 5.0f, 5.0f});
    KitRigidBody* floor = MakeBox(floorShape, KitMotionType::Fixed, {0, 0, -0.5f});
    KitRigidBody* box = MakeBox(shape, KitMotionType::BoxInertia, {0, 0, 0.5f});
    KitRigidBody* mover = MakeBox(shape, KitMotionType::Keyframed, {3, 0, 1});
    KitPhantom* region = KitPhantom::Create(regionShape, KitTransform{});
    world.AddEntity(floor);
    world.AddEntity(box);
    world.AddEntity(mover);
    world.AddPhantom(region);
    for (int i = 0; i < 600 && box->IsActive(); ++i)
        world.Step(1.0f / 60.0f);
    ASSERT_FALSE(box->IsActive());
    EXPECT_EQ(world.GetContactManifoldCount(), 1u); // the box on the floor
    std::vector<KitWorldObject*> seen = region->GetOverlaps();
    std::sort(seen.begin(), seen.end());
    std::vector<KitWorldObject*> expected{floor, box, mover};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
    KitRigidBody* dropped = MakeBox(shape, KitMotionType::BoxInertia, {-2, 0, 3});
    world.AddEntity(dropped);
    for (int i = 0; i < 600 && dropped->IsActive(); ++i)
        world.Step(1.0f / 60.0f);
    EXPECT_NEAR(dropped->GetTransform().position.z, 0.5f, 0.05f);
    EXPECT_EQ(world.GetContactManifoldCount(), 2u);
    for (KitWorldObject* o : std::vector<KitWorldObject*>{floor, box, mover, dropped, region})
        o->RemoveReference();
    shape->RemoveReference();
    floorShape->RemoveReference();
    regionShape->RemoveReference();
}

// A phantom's own box that shrinks off a body and grows back over it finds it again, also when
// the box stays within the room the broadphase keeps around it.
TEST(KitWorld, aPhantomBoxGrownBackOverABodyOverlapsItAgain)
{
    KitWorld world(KitWorldSettings{}, KitBackEnd::Bullet);
    KitShape* shape = KitShape::CreateBox({0.5f, 0.5f, 0.5f});
    KitRigidBody* body = MakeBox(shape, KitMotionType::Fixed, {2, 0, 0});
    KitPhantom* phantom = KitPhantom::Create(shape, KitTransform{});
    world.AddEntity(body);
    world.AddPhantom(phantom);
    const auto sees = [&] {
        const std::vector<KitWorldObject*> overlaps = phantom->GetOverlaps();
        return std::find(overlaps.begin(), overlaps.end(), body) != overlaps.end();
    };
    ASSERT_FALSE(sees());
    for (int round = 0; round < 3; ++round) {
        phantom->SetBroadphaseBox(KitAabb{{-0.5f, -0.5f, -0.5f}, {1.6f, 0.5f, 0.5f}});
        EXPECT_TRUE(sees()) << "round " << round;
        phantom->SetBroadphaseBox(KitAabb{{-0.5f, -0.5f, -0.5f}, {1.4f, 0.5f, 0.5f}});
        EXPECT_FALSE(sees()) << "round " << round;
    }
    body->RemoveReference();
    phantom->RemoveReference();
    shape->RemoveReference();
}

TEST(KitWorld, removalListenersHearABodyLeaveItsWorldOnce)
{
    struct Counting final : KitRemovalListener {
        void OnKitObjectRemoved(KitWorldObject& object) override
        {
            ++heard;
            object.RemoveRemovalListener(this);
        }
        int heard = 0;
    } listener;
    KitWorld world(KitWorldSettings{}, KitBackEnd::Bullet);
    KitShape* shape = KitShape::CreateBox({0.5f, 0.5f, 0.5f});
    KitRigidBody* body = MakeBox(shape, KitMotionType::Fixed, {0, 0, 0});
    world.AddEntity(body);
    body->AddRemovalListener(&listener);
    body->AddRemovalListener(&listener);
    EXPECT_EQ(1u, body->GetRemovalListenerCount());
    world.RemoveEntity(body);
    EXPECT_EQ(1, listener.heard);
    EXPECT_EQ(0u, body->GetRemovalListenerCount());
    body->RemoveReference();
    shape->RemoveReference();
}

// A sweep along a gently sloping floor that the shape rests on, off the floor's plane only by
// rounding (as a move's velocity slid along the plane comes out), runs along the floor: a hit
// at the start there stopped a walker dead on a slope of a degree and a half.
TEST(KitWorld, aPhantomSweepAlongASlopeItRestsOnIsNotStoppedByRounding)
{
    KitWorld world(KitWorldSettings{}, KitBackEnd::Bullet);
    const float half = 0.5f * 1.5f * 3.14159265f / 180.0f;
    KitShape* floorShape = KitShape::CreateBox({50, 50, 0.5f});
    KitRigidBodySettings settings;
    settings.shape = floorShape;
    settings.motion = KitMotionType::Fixed;
    settings.rotation = KitQuaternion{std::sin(half), 0, 0, std::cos(half)};
    settings.mass = 1.0f;
    settings.inertia = floorShape->ComputeMassProperties(1.0f).inertia;
    // The floor's top face passes through the origin, rising towards +y.
    const float up[3] = {0, -std::sin(2 * half), std::cos(2 * half)};
    settings.position = KitVector{-up[0] * 0.5f, -up[1] * 0.5f, -up[2] * 0.5f};
    KitRigidBody* floor = KitRigidBody::Create(settings);
    world.AddEntity(floor);
    KitShape* sphere = KitShape::CreateSphere(0.5f);
    KitPhantom* phantom = KitPhantom::Create(sphere, KitTransform{});
    world.AddPhantom(phantom);
    const KitVector from{up[0] * 0.5f, up[1] * 0.5f, up[2] * 0.5f};
    // Along the slope, and a hundred-thousandth of the way into it.
    const float along[3] = {0, std::cos(2 * half), std::sin(2 * half)};
    const KitVector to{from.x + 0.5f * (along[0] - 1e-5f * up[0]), from.y + 0.5f * (along[1] - 1e-5f * up[1]),
                       from.z + 0.5f * (along[2] - 1e-5f * up[2])};
    std::vector<KitCdPoint> hits;
    ASSERT_TRUE(world.CastPhantom(*phantom, from, to, 0.1f, KitCastMode::Solid, hits, nullptr));
    EXPECT_TRUE(hits.empty()) << hits.size() << " hits, the first at " << (hits.empty() ? 0.0f : hits[0].distance);
    world.RemovePhantom(phantom);
    phantom->RemoveReference();
    sphere->RemoveReference();
    world.RemoveEntity(floor);
    floor->RemoveReference();
    floorShape->RemoveReference();
}

TEST(KitWorld, aPhantomSweepKeepsEveryHitItApproachesAndSkipsWhatItSlidesAlong)
{
    KitWorld world(KitWorldSettings{}, KitBackEnd::Bullet);
    KitShape* box = KitShape::CreateBox({0.5f, 0.5f, 0.5f});
    KitShape* floorShape = KitShape::CreateBox({50, 50, 0.5f});
    KitRigidBody* floor = MakeBox(floorShape, KitMotionType::Fixed, {0, 0, -0.5f});
    KitRigidBody* near = MakeBox(box, KitMotionType::Fixed, {3, 0, 0.5f});
    KitRigidBody* far = MakeBox(box, KitMotionType::Fixed, {6, 0, 0.5f});
    for (KitRigidBody* b : {floor, near, far})
        world.AddEntity(b);
    KitShape* sphere = KitShape::CreateSphere(0.5f);
    KitPhantom* phantom = KitPhantom::Create(sphere, KitTransform{});
    world.AddPhantom(phantom);
    std::vector<KitCdPoint> hits;
    std::vector<KitCdPoint> start;
    ASSERT_TRUE(world.CastPhantom(*phantom, {0, 0, 0.51f}, {10, 0, 0.51f}, 0.1f, KitCastMode::Solid, hits, &start));
    ASSERT_EQ(2u, hits.size()); // both boxes ahead, never the floor it slides along
    for (const KitCdPoint& hit : hits)
        EXPECT_NEAR(-1.0f, hit.normal.x, 1e-3f);
    ASSERT_EQ(1u, start.size()); // the floor, 0.01 below
    EXPECT_EQ(floor, start[0].object);
    EXPECT_NEAR(0.01f, start[0].distance, 0.005f);
    world.RemovePhantom(phantom);
    phantom->RemoveReference();
    for (KitRigidBody* b : {floor, near, far})
        b->RemoveReference();
    for (KitShape* s : {box, floorShape, sphere})
        s->RemoveReference();
}

// --- Meshes and their trees ------------------------------------------------------------------

namespace {

// A 4 x 4 square in the plane z = 0 as two triangles, and a third triangle with no area
// (vertex 4 lies on the edge from vertex 0 to vertex 1).
struct SquareMesh {
    std::vector<float> positions{0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 2, 0, 0};
    std::vector<std::uint16_t> indices{0, 1, 2, 0, 2, 3, 0, 4, 1};

    KitMeshPart Part() const
    {
        KitMeshPart part;
        part.vertexBase = reinterpret_cast<const std::uint8_t*>(positions.data());
        part.vertexCount = static_cast<std::uint32_t>(positions.size() / 3);
        part.indices = indices.data();
        part.triangleCount = static_cast<std::uint32_t>(indices.size() / 3);
        return part;
    }
    KitShape* Create() const { return KitShape::CreateMesh({Part()}, 0.05f, nullptr); }
};

// The square's mesh and the tree code built for it, released at the end of the test.
struct SquareWithCode {
    SquareMesh square;
    KitShape* mesh = square.Create();
    KitTreeCode* code = BuildMeshTreeCode(*mesh);
    ~SquareWithCode()
    {
        code->RemoveReference();
        mesh->RemoveReference();
    }
};

KitTreeCode* CopyCode(const KitTreeCode& code)
{
    auto* copy = new KitTreeCode();
    copy->bytes = code.bytes;
    return copy;
}

bool RayDown(const KitShape& shape, float x, float y, KitRayHit& hit)
{
    return RayCastShape(shape, KitTransform{}, KitVector{x, y, 5}, KitVector{x, y, -5}, hit);
}

} // namespace

TEST(KitMesh, RaysHitThePlainMeshAndItsTreesAtTheirScales)
{
    SquareWithCode fixture;
    KitShape* mesh = fixture.mesh;
    KitTreeCode* code = fixture.code;
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(code, nullptr);
    KitShape* tree = KitShape::CreateMeshTree(mesh, code, KitVector{1, 1, 1}); printf("tree %p\n", (void*)tree); fflush(stdout);
    KitShape* doubled = KitShape::CreateMeshTree(mesh, code, KitVector{2, 2, 2});
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(tree->GetType(), KitShapeType::MeshTree);

    struct Case {
        const KitShape* shape;
        float x, y;
    } cases[] = {{mesh, 1, 3}, {tree, 1, 3}, {doubled, 2, 6}};
    for (const Case& c : cases) {
        KitRayHit hit;
        ASSERT_TRUE(RayDown(*c.shape, c.x, c.y, hit));
        EXPECT_NEAR(hit.point.z, 0.0f, 1e-4f);
        EXPECT_NEAR(hit.fraction, 0.5f, 1e-4f);
        EXPECT_EQ(hit.shapeKey, MakeMeshShapeKey(0, 1));
    }
    KitRayHit miss;
    EXPECT_FALSE(RayDown(*tree, 6, 6, miss));
    EXPECT_TRUE(RayDown(*doubled, 7, 1, miss)); // (3.5, 0.5) at scale 1

    // The trees hold the mesh and the code.
    EXPECT_EQ(mesh->GetReferenceCount(), 3);
    EXPECT_EQ(code->GetReferenceCount(), 3);
    doubled->RemoveReference();
    tree->RemoveReference();
    EXPECT_EQ(mesh->GetReferenceCount(), 1);
}

TEST(KitMesh, GeometryWithAnIndexBeyondItsVerticesIsRefused)
{
    SquareMesh square;
    square.indices[4] = 5; // five vertices: 0..4
    EXPECT_EQ(square.Create(), nullptr);
    square.indices[4] = 4;
    KitShape* mesh = square.Create();
    EXPECT_NE(mesh, nullptr);
    mesh->RemoveReference();

    KitMeshPart empty;
    EXPECT_EQ(KitShape::CreateMesh({}, 0.05f, nullptr), nullptr);
    EXPECT_EQ(KitShape::CreateMesh({empty}, 0.05f, nullptr), nullptr);
}

TEST(KitMesh, MeshKeepsItsDataAliveUntilTheLastTreeIsGone)
{
    auto square = std::make_shared<SquareMesh>();
    KitShape* mesh = KitShape::CreateMesh({square->Part()}, 0.05f, square);
    KitTreeCode* code = BuildMeshTreeCode(*mesh);
    KitShape* tree = KitShape::CreateMeshTree(mesh, code, KitVector{1, 1, 1}); printf("tree %p\n", (void*)tree); fflush(stdout);
    code->RemoveReference();
    mesh->RemoveReference();
    EXPECT_EQ(square.use_count(), 2);
    KitRayHit hit;
    EXPECT_TRUE(RayDown(*tree, 3, 1, hit));
    tree->RemoveReference();
    EXPECT_EQ(square.use_count(), 1);
}

TEST(KitMesh, StoredTreeCodeReadsBackAndCodeThatDoesNotFitIsRefused)
{
    SquareMesh square;
    KitShape* mesh = square.Create();
    KitTreeCode* built = BuildMeshTreeCode(*mesh);
    ASSERT_GE(built->bytes.size(), 4u);
    EXPECT_EQ(std::string(built->bytes.begin(), built->bytes.begin() + 4), "QBVH");

    KitTreeCode* copy = CopyCode(*built);
    KitShape* tree = KitShape::CreateMeshTree(mesh, copy, KitVector{1, 1, 1});
    ASSERT_NE(tree, nullptr);
    KitRayHit hit;
    EXPECT_TRUE(RayDown(*tree, 3, 1, hit));
    EXPECT_EQ(hit.shapeKey, MakeMeshShapeKey(0, 0));
    tree->RemoveReference();
    copy->RemoveReference();

    // Header: magic, version, nine floats, node count (48 bytes); nodes of 16 bytes with the
    // key at offset 12.
    const std::size_t firstKey = 48 + 12;
    auto setWord = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    std::vector<std::function<void(std::vector<std::uint8_t>&)>> faults{
        [](auto& b) { b.pop_back(); },                                  // cut
        [](auto& b) { b[0] = 'X'; },                                    // wrong form
        [&](auto& b) { setWord(b, 4, 2); },                             // unknown version
        [&](auto& b) { setWord(b, 8 + 24, 0x7FC00000); },               // quantisation not a number
        [&](auto& b) { setWord(b, 8 + 24, 0x7F000000); },               // quantisation beyond 16 bits
        [&](auto& b) { setWord(b, 44, 0); },                            // no nodes
        [&](auto& b) { setWord(b, 44, 0x10000000); },                   // more nodes than bytes
        [&](auto& b) { setWord(b, firstKey, 3); },                      // a triangle the mesh lacks
        [&](auto& b) { setWord(b, firstKey, MakeMeshShapeKey(1, 0)); }, // a part the mesh lacks
        [&](auto& b) { setWord(b, firstKey, static_cast<std::uint32_t>(-1000)); }, // escapes the tree
    };
    for (std::size_t i = 0; i < faults.size(); ++i) {
        KitTreeCode* bad = CopyCode(*built);
        faults[i](bad->bytes);
        EXPECT_EQ(KitShape::CreateMeshTree(mesh, bad, KitVector{1, 1, 1}), nullptr) << "fault " << i;
        bad->RemoveReference();
    }
    EXPECT_EQ(KitShape::CreateMeshTree(mesh, built, KitVector{0, 1, 1}), nullptr);

    // Code already read for this mesh is checked again against a mesh with fewer triangles.
    KitShape* first = KitShape::CreateMeshTree(mesh, built, KitVector{1, 1, 1});
    ASSERT_NE(first, nullptr);
    SquareMesh smaller;
    smaller.indices.resize(6);
    KitShape* smallerMesh = smaller.Create();
    EXPECT_EQ(KitShape::CreateMeshTree(smallerMesh, built, KitVector{1, 1, 1}), nullptr);
    smallerMesh->RemoveReference();
    first->RemoveReference();
    built->RemoveReference();
    mesh->RemoveReference();
}

TEST(KitMesh, DegenerateTrianglesLeaveTheSharedCodeOnce)
{
    SquareWithCode fixture;
    KitShape* mesh = fixture.mesh;
    KitTreeCode* code = fixture.code;
    KitShape* first = KitShape::CreateMeshTree(mesh, code, KitVector{1, 1, 1});
    KitShape* second = KitShape::CreateMeshTree(mesh, code, KitVector{3, 3, 3});
    EXPECT_EQ(RemoveDegenerateTriangles(*first), 1);
    EXPECT_EQ(RemoveDegenerateTriangles(*second), 0);

    // The cleaned bytes read back as a tree without the removed triangle that still answers.
    KitTreeCode* copy = CopyCode(*code);
    KitShape* reread = KitShape::CreateMeshTree(mesh, copy, KitVector{1, 1, 1});
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(RemoveDegenerateTriangles(*reread), 0);
    KitRayHit hit;
    EXPECT_TRUE(RayDown(*reread, 3, 1, hit));
    for (KitShape* s : {first, second, reread})
        s->RemoveReference();
    copy->RemoveReference();
}

TEST(KitMesh, MeshTriangleByKey)
{
    SquareWithCode fixture;
    KitShape* mesh = fixture.mesh;
    KitShape* doubled = KitShape::CreateMeshTree(mesh, fixture.code, KitVector{2, 2, 2});
    KitShape* sphere = KitShape::CreateSphere(1.0f);

    std::vector<KitVector> polygon{KitVector{9, 9, 9}};
    EXPECT_FALSE(GetMeshTriangle(*mesh, -1, polygon));
    EXPECT_FALSE(GetMeshTriangle(*sphere, 0, polygon));
    EXPECT_FALSE(GetMeshTriangle(*mesh, MakeMeshShapeKey(0, 3), polygon));
    ASSERT_EQ(polygon.size(), 1u);
    EXPECT_EQ(polygon[0].x, 9.0f);

    ASSERT_TRUE(GetMeshTriangle(*doubled, MakeMeshShapeKey(0, 1), polygon));
    ASSERT_EQ(polygon.size(), 3u);
    EXPECT_EQ(polygon[1].x, 8.0f); // vertex 2 at (4, 4, 0), doubled
    EXPECT_EQ(polygon[2].y, 8.0f);
    ASSERT_TRUE(GetMeshTriangle(*mesh, MakeMeshShapeKey(0, 1), polygon));
    EXPECT_EQ(polygon[1].x, 4.0f);
    for (KitShape* s : {doubled, sphere})
        s->RemoveReference();
}

namespace {

// Two 4 x 4 squares, one part each, at z = 0 and z = 1: a ray down through both crosses two
// triangles, one per part.
struct StackedSquares {
    SquareMesh lower;
    SquareMesh upper;
    StackedSquares()
    {
        for (std::size_t i = 2; i < upper.positions.size(); i += 3)
            upper.positions[i] = 1.0f;
    }
    KitShape* Create() const { return KitShape::CreateMesh({lower.Part(), upper.Part()}, 0.05f, nullptr); }
};

std::set<std::int32_t> KeysOf(const std::vector<KitRayHit>& hits)
{
    std::set<std::int32_t> keys;
    for (const KitRayHit& hit : hits)
        keys.insert(hit.shapeKey);
    return keys;
}

} // namespace

TEST(KitMesh, AllHitsRayReportsEveryTriangleCrossedWithItsKey)
{
    StackedSquares stacked;
    KitShape* mesh = stacked.Create();
    ASSERT_NE(mesh, nullptr);
    KitTreeCode* code = BuildMeshTreeCode(*mesh);
    KitShape* tree = KitShape::CreateMeshTree(mesh, code, KitVector{1, 1, 1}); printf("tree %p\n", (void*)tree); fflush(stdout);
    KitShape* doubled = KitShape::CreateMeshTree(mesh, code, KitVector{2, 2, 2});
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(doubled, nullptr);

    // (1, 3) lies in the second triangle of each square.
    const std::set<std::int32_t> expected{MakeMeshShapeKey(0, 1), MakeMeshShapeKey(1, 1)};
    struct Case {
        const KitShape* shape;
        float x, y, upperZ;
    } cases[] = {{mesh, 1, 3, 1}, {tree, 1, 3, 1}, {doubled, 2, 6, 2}};
    for (const Case& c : cases) {
        std::vector<KitRayHit> hits{KitRayHit{}};
        ASSERT_TRUE(RayCastShapeAll(*c.shape, KitTransform{}, KitVector{c.x, c.y, 5}, KitVector{c.x, c.y, -5}, hits));
        ASSERT_EQ(hits.size(), 3u) << "appends after what the list held";
        hits.erase(hits.begin());
        EXPECT_EQ(KeysOf(hits), expected);
        for (const KitRayHit& hit : hits) {
            const float z = hit.shapeKey == MakeMeshShapeKey(1, 1) ? c.upperZ : 0.0f;
            EXPECT_NEAR(hit.point.z, z, 1e-4f);
            EXPECT_NEAR(hit.fraction, (5.0f - z) / 10.0f, 1e-5f);
            EXPECT_NEAR(std::fabs(hit.normal.z), 1.0f, 1e-5f);
        }
    }
    std::vector<KitRayHit> none;
    EXPECT_FALSE(RayCastShapeAll(*tree, KitTransform{}, KitVector{9, 9, 5}, KitVector{9, 9, -5}, none));
    EXPECT_TRUE(none.empty());
    doubled->RemoveReference();
    tree->RemoveReference();
    code->RemoveReference();
    mesh->RemoveReference();
}

TEST(KitMesh, BoxQueryFindsTheTrianglesAnOrientedBoxOverlaps)
{
    SquareWithCode fixture;
    KitShape* tree = KitShape::CreateMeshTree(fixture.mesh, fixture.code, KitVector{1, 1, 1});
    KitShape* doubled = KitShape::CreateMeshTree(fixture.mesh, fixture.code, KitVector{2, 2, 2});
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(doubled, nullptr);
    // A quarter of a half turn about z: the box's x axis runs along the square's diagonal.
    const KitQuaternion alongDiagonal{0, 0, std::sin(0.3926991f), std::cos(0.3926991f)};
    struct Case {
        const char* name;
        const KitShape* shape;
        KitOrientedBox box;
        float tolerance;
        std::set<std::int32_t> keys;
    } cases[] = {
        {"belowTheDiagonal", tree, {{3, 1, 0}, {}, {0.2f, 0.2f, 0.2f}}, 0.0002f, {MakeMeshShapeKey(0, 0)}},
        {"theMeshWithoutTree", fixture.mesh, {{3, 1, 0}, {}, {0.2f, 0.2f, 0.2f}}, 0.0002f, {MakeMeshShapeKey(0, 0)}},
        {"atTheTreeScale", doubled, {{6, 2, 0}, {}, {0.2f, 0.2f, 0.2f}}, 0.0002f, {MakeMeshShapeKey(0, 0)}},
        {"acrossTheDiagonal", tree, {{2, 2, 0}, {}, {0.2f, 0.2f, 0.2f}}, 0.0002f,
         {MakeMeshShapeKey(0, 0), MakeMeshShapeKey(0, 1)}},
        {"aboveThePlane", tree, {{1, 3, 0.5f}, {}, {0.1f, 0.1f, 0.3f}}, 0.0002f, {}},
        {"reachedThroughTheTolerance", tree, {{1, 3, 0.5f}, {}, {0.1f, 0.1f, 0.3f}}, 0.25f, {MakeMeshShapeKey(0, 1)}},
        // Turned along the diagonal beside it: its bounds cross the diagonal, the box does not.
        {"turnedBesideTheDiagonal", tree, {{2, 2.3f, 0}, alongDiagonal, {1, 0.1f, 0.1f}}, 0.0002f,
         {MakeMeshShapeKey(0, 1)}},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> keys{-7};
        const std::size_t added = QueryMeshTrianglesInBox(*c.shape, c.box, c.tolerance, keys);
        ASSERT_EQ(added + 1, keys.size()) << c.name;
        EXPECT_EQ(std::set<std::int32_t>(keys.begin() + 1, keys.end()), c.keys) << c.name;
    }
    std::vector<std::int32_t> keys;
    KitShape* box = KitShape::CreateBox(KitVector{1, 1, 1});
    EXPECT_EQ(QueryMeshTrianglesInBox(*box, KitOrientedBox{}, 1.0f, keys), 0u);
    box->RemoveReference();
    doubled->RemoveReference();
    tree->RemoveReference();
}

TEST(KitMesh, TriangleBoxOverlapSeparatesAlongEveryKindOfAxis)
{
    struct Case {
        const char* name;
        KitVector a, b, c;
        bool overlaps;
    } cases[] = {
        {"inside", {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}, true},
        {"enclosingTheBox", {-9, -9, 0}, {9, -9, 0}, {0, 9, 0}, true},
        {"pastAFace", {1.5f, 0, 0}, {2, 0, 0}, {1.5f, 1, 0}, false},
        // Bounds overlap the box, the plane x + y + z = 3.5 passes beyond its corner.
        {"pastThePlane", {3.5f, 0, 0}, {0, 3.5f, 0}, {0, 0, 3.5f}, false},
        // Bounds and plane both reach the box; only the axis across z and the long edge parts them.
        {"pastAnEdgeAxis", {1.5f, 0.8f, 0}, {0.8f, 1.5f, 0}, {1.5f, 1.5f, 0}, false},
        {"overTheCorner", {1.4f, 0.5f, 0}, {0.5f, 1.4f, 0}, {1.5f, 1.5f, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TriangleOverlapsBox(c.a, c.b, c.c, KitVector{1, 1, 1}), c.overlaps) << c.name;
}

TEST(KitDisplay, EveryPieceOfAShapeBecomesATriangleListInItsFrame)
{
    KitShape* box = KitShape::CreateBox({1, 2, 3});
    KitShape* sphere = KitShape::CreateSphere(0.5f);
    KitTransform aside;
    aside.position = KitVector{5, 0, 0};
    KitShape* moved = KitShape::CreateTransform(sphere, aside);
    KitShape* list = KitShape::CreateList({box, moved});
    std::vector<KitDisplayGeometry> out;
    ASSERT_EQ(BuildShapeDisplay(*list, out), 2u);
    // The box: its eight corners, each face two triangles.
    EXPECT_EQ(out[0].indices.size(), 36u);
    float highest = 0.0f;
    for (const KitVector& v : out[0].vertices)
        highest = std::max(highest, v.z);
    EXPECT_NEAR(highest, 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(out[1].transform.position.x, 5.0f);
    EXPECT_GT(out[1].indices.size(), 36u);

    SquareMesh square;
    KitShape* mesh = square.Create();
    std::vector<KitDisplayGeometry> meshOut;
    ASSERT_EQ(BuildShapeDisplay(*mesh, meshOut), 1u);
    EXPECT_EQ(meshOut[0].indices.size(), square.indices.size());
    for (KitShape* shape : {list, moved, sphere, box, mesh})
        shape->RemoveReference();
}

struct KitBorderCase {
    const char* name;
    // 0 box of half size 1, 1 a sphere of radius 0.5 moved 3 along x, 2 a capsule along z
    // (half length 1, radius 0.5).
    int shape;
    KitVector position;
    KitQuaternion rotation;
    bool outside;
};

namespace {

KitShape* MakeBorderShape(int which)
{
    switch (which) {
    case 0: return KitShape::CreateBox({1, 1, 1});
    case 1: {
        KitShape* sphere = KitShape::CreateSphere(0.5f);
        KitShape* moved = KitShape::CreateTransform(sphere, KitTransform{{3, 0, 0}, {}});
        sphere->RemoveReference();
        return moved;
    }
    default: return KitShape::CreateCapsule({0, 0, -1}, {0, 0, 1}, 0.5f);
    }
}

bool InsideBox(const KitAabb& inner, const KitAabb& outer)
{
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}

const float kEighth = 0.38268343f; // sin 22.5°
const float kEighthCos = 0.92387953f;
const float kQuarter = 0.70710678f;

} // namespace

class BorderByBox : public ::testing::TestWithParam<KitBorderCase> {};

// A body is outside exactly when its box pokes out of the world box, whatever its rotation and
// wherever its shape lies from its origin; bodies far enough inside are not measured, and that
// must never hide one whose turned or off-centre shape reaches out.
TEST_P(BorderByBox, aBodyIsReportedExactlyWhenItsBoxPokesOut)
{
    const KitBorderCase& c = GetParam();
    KitWorldSettings settings;
    settings.broadPhaseWorldAabb = KitAabb{{-10, -10, -10}, {10, 10, 10}};
    KitWorld world(settings, KitBackEnd::Bullet);
    std::vector<KitWorldObject*> left;
    world.SetBorderHandler([&](KitWorldObject& o) { left.push_back(&o); });
    KitShape* shape = MakeBorderShape(c.shape);
    KitRigidBodySettings body;
    body.shape = shape;
    body.motion = KitMotionType::Keyframed;
    body.position = c.position;
    body.rotation = c.rotation;
    KitRigidBody* object = KitRigidBody::Create(body);
    world.AddEntity(object);
    ASSERT_EQ(!InsideBox(object->GetAabb(), settings.broadPhaseWorldAabb), c.outside) << "the case's own premise";
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(left.size(), c.outside ? 1u : 0u);
    // Moved by hand to the mirrored place it is judged the same way.
    left.clear();
    object->SetPositionAndRotation({0, 0, 0}, {});
    world.Step(1.0f / 60.0f);
    object->SetPositionAndRotation({-c.position.x, -c.position.y, -c.position.z},
                                   KitQuaternion{-c.rotation.x, -c.rotation.y, -c.rotation.z, c.rotation.w});
    world.Step(1.0f / 60.0f);
    const bool mirroredOutside = !InsideBox(object->GetAabb(), settings.broadPhaseWorldAabb);
    EXPECT_EQ(left.size(), mirroredOutside ? 1u : 0u);
    object->RemoveReference();
    shape->RemoveReference();
}

INSTANTIATE_TEST_SUITE_P(
    Table, BorderByBox,
    ::testing::Values(KitBorderCase{"boxJustInside", 0, {8.9f, 0, 0}, {}, false},
                      KitBorderCase{"boxTurnedPokesOut", 0, {8.9f, 0, 0}, {0, 0, kEighth, kEighthCos}, true},
                      KitBorderCase{"boxTurnedWellInside", 0, {8.2f, 0, 0}, {0, 0, kEighth, kEighthCos}, false},
                      KitBorderCase{"boxOutAlongY", 0, {0, 9.2f, 0}, {}, true},
                      KitBorderCase{"offCentreShapeReachesOut", 1, {6.8f, 0, 0}, {}, true},
                      KitBorderCase{"offCentreShapeTurnedBack", 1, {6.8f, 0, 0}, {0, 0, 1, 0}, false},
                      KitBorderCase{"capsuleOutAlongZ", 2, {0, 0, 8.6f}, {}, true},
                      KitBorderCase{"capsuleLaidDownInside", 2, {0, 0, 8.6f}, {kQuarter, 0, 0, kQuarter}, false}),
    [](const ::testing::TestParamInfo<KitBorderCase>& info) { return std::string(info.param.name); });

// --- Standing on a height grid ------------------------------------------------------------------

namespace {

// A flat landblock-sized grid at one height.
struct FlatGrid final : KitHeightGrid {
    float height = 10.0f;
    int GetResolution() const override { return 9; }
    float GetSpacing() const override { return 24.0f; }
    float GetHeight(int, int) const override { return height; }
    bool IsSplitFlipped(int i, int j) const override { return ((i + j) & 1) != 0; }
    float GetMinHeight() const override { return height; }
    float GetMaxHeight() const override { return height; }
};

} // namespace

TEST(KitWorld, aPhantomStandingOnAHeightGridHasItsClosestPoint)
{
    KitWorld world(KitWorldSettings{}, KitBackEnd::Bullet);
    FlatGrid grid;
    KitShape* ground = KitShape::CreateHeightField(grid, 0.0f);
    KitRigidBody* body = MakeBox(ground, KitMotionType::Fixed, {0, 0, 0});
    world.AddEntity(body);
    // A person's capsule, its lowest point at its origin.
    KitShape* capsule = KitShape::CreateCapsule({0, 0, 0.3f}, {0, 0, 1.65f}, 0.3f);
    KitPhantom* phantom = KitPhantom::Create(capsule, KitTransform{});
    world.AddPhantom(phantom);
    std::vector<KitCdPoint> hits;
    std::vector<KitCdPoint> start;
    ASSERT_TRUE(world.CastPhantom(*phantom, {90, 111, 10.0f}, {90.3f, 111, 10.0f}, 0.1f, KitCastMode::Solid, hits,
                                  &start));
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(body, start[0].object);
    EXPECT_NEAR(0.0f, start[0].distance, 0.01f);
    EXPECT_NEAR(1.0f, start[0].normal.z, 1e-3f);
    world.RemovePhantom(phantom);
    phantom->RemoveReference();
    world.RemoveEntity(body);
    body->RemoveReference();
    for (KitShape* s : {capsule, ground})
        s->RemoveReference();
}
// The plain mesh once crashed the pair test and the grid answered nothing: every concave ground
// gives the gap under a sphere as its closest point, above, touching or sunk in.
TEST(KitWorld, closestPointsOverEveryConcaveGroundAreTheGapBelow)
{
    SquareMesh square;
    KitShape* mesh = square.Create();
    KitTreeCode* code = BuildMeshTreeCode(*mesh);
    KitShape* tree = KitShape::CreateMeshTree(mesh, code, KitVector{1, 1, 1});
    FlatGrid grid;
    grid.height = 0.0f;
    KitShape* field = KitShape::CreateHeightField(grid, 0.0f);
    for (KitShape* ground : {mesh, tree, field}) {
        for (float gap : {-0.05f, 0.0f, 0.05f}) {
            KitWorld world(KitWorldSettings{}, KitBackEnd::Bullet);
            KitRigidBodySettings settings;
            settings.shape = ground;
            settings.motion = KitMotionType::Fixed;
            KitRigidBody* body = KitRigidBody::Create(settings);
            world.AddEntity(body);
            KitShape* sphere = KitShape::CreateSphere(0.3f);
            KitPhantom* phantom = KitPhantom::Create(sphere, KitTransform{});
            world.AddPhantom(phantom);
            std::vector<KitCdPoint> hits;
            std::vector<KitCdPoint> start;
            ASSERT_TRUE(world.CastPhantom(*phantom, {1, 1.5f, 0.3f + gap}, {1.3f, 1.5f, 0.3f + gap}, 0.1f,
                                          KitCastMode::Solid, hits, &start));
            ASSERT_EQ(1u, start.size()) << static_cast<int>(ground->GetType()) << " at " << gap;
            EXPECT_EQ(body, start[0].object);
            EXPECT_NEAR(gap, start[0].distance, 1e-3f);
            EXPECT_NEAR(1.0f, start[0].normal.z, 1e-3f);
            world.RemovePhantom(phantom);
            phantom->RemoveReference();
            sphere->RemoveReference();
            world.RemoveEntity(body);
            body->RemoveReference();
        }
    }
    for (KitShape* s : {field, tree, mesh})
        s->RemoveReference();
    code->RemoveReference();
}
