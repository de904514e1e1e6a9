/*
 * Checks how a capsule phantom keeps track of the bodies it overlaps, against a tracker that
 * writes down the calls it gets. The fixture builds the phantom for one owner and puts it in a
 * world, mostly beside a body of another owner; the tests then move, refresh, release or cast. An
 * overlap can land in one of two lists: the cache, or the solid contacts when the tracker ignores
 * the entity and the phantom was made with that flag. The tracker's logs are cumulative, so a test
 * either clears them or expects the whole history.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/shared/physics/PhysicsTestDoubles.h"
#include "engine/shared/physics/motion/CachingEntityPhantom.h"

namespace kit = platform::physkit;

namespace {

constexpr InstanceID kMine = 0x0200000000000001ull;
constexpr InstanceID kTheirs = 0x0200000000000002ull;

// Answers the phantom's questions from settable fields and logs its notifications in call order.
// The vectors keep duplicates, so comparing one with a single-element vector also proves that the
// call came exactly once.
class RecordingTracker final : public PhantomOverlapTracker {
public:
    void Forget(InstanceID id) override { forgotten.push_back(id); }
    void Remember(InstanceID id) override { remembered.push_back(id); }
    bool IsIgnored(const PhysicsOwnerInfo& other) override { return ignored.count(other.instance) != 0; }
    void OnContactEnded(const PhysicsOwnerInfo& other) override { ended.push_back(other.instance); }
    bool GetEntityPositionAt(const PhysicsOwnerInfo&, double time, Position& out) override
    {
        askedAt.push_back(time);
        if (!hasPast) return false;
        out = past;
        return true;
    }
    std::set<InstanceID> ignored;
    std::vector<InstanceID> forgotten;
    std::vector<InstanceID> remembered;
    std::vector<InstanceID> ended;
    std::vector<double> askedAt;
    bool hasPast = false;
    Position past;
};

// The count must be exactly one, so an object listed twice fails just as a missing one does.
bool Holds(const std::vector<kit::KitWorldObject*>& list, const kit::KitWorldObject* object)
{
    return std::count(list.begin(), list.end(), object) == 1;
}

bool HitsObject(const std::vector<kit::KitCdPoint>& hits, const kit::KitWorldObject* object)
{
    return std::any_of(hits.begin(), hits.end(), [&](const kit::KitCdPoint& p) { return p.object == object; });
}

class CachingEntityPhantomTest : public testing::Test {
protected:
    // The phantom leaves the world while `world` still exists, since members are destroyed after
    // this body has run. The shape goes last because the phantom was built on it.
    ~CachingEntityPhantomTest() override
    {
        if (phantom != nullptr) {
            RemovePhantomFromWorld(*phantom);
            phantom->RemoveReference();
        }
        capsule->RemoveReference();
    }

    // An upright capsule of radius 0.5 from the origin to 2 units up, owned by `mine`.
    CachingEntityPhantom* Make(const Vec3& at, bool solidContacts)
    {
        kit::KitTransform t;
        t.position = KitPose::ToKit(at);
        // The destructor gives back the reference from Create. One pointer is kept, so a second
        // Make in the same test would lose the first phantom.
        phantom = CachingEntityPhantom::Create(
            capsule, t, PhysicsOwnerInfo{static_cast<PhysicsBodyOwner*>(&mine), kWotMobileEntity, kMine}, &tracker,
            solidContacts);
        BodyPose pose;
        pose.position = at;
        AddPhantomToWorld(*phantom, world, pose);
        return phantom;
    }
    void MoveTo(const Vec3& at)
    {
        kit::KitTransform t;
        t.position = KitPose::ToKit(at);
        phantom->MoveTo(t);
    }
    std::vector<kit::KitWorldObject*> Cached() const
    {
        std::vector<kit::KitWorldObject*> out;
        for (std::size_t i = 0; i < phantom->GetCachedOverlapCount(); ++i)
            out.push_back(phantom->GetCachedOverlap(i));
        return out;
    }

    // The owners and the tracker outlive the world, which asks the owners to take their bodies out.
    RecordingTracker tracker;
    FakePhysicsOwner mine{3, kMine};
    FakePhysicsOwner theirs{1, kTheirs};
    PhysicsWorld world{MakeLandblock()};
    // The segment runs from z = 0.5 to 1.5 and the radius adds 0.5 at each end, which puts the
    // origin at the feet and the top at 2.
    kit::KitShape* capsule = kit::KitShape::CreateCapsule({0, 0, 0.5f}, {0, 0, 1.5f}, 0.5f);
    CachingEntityPhantom* phantom = nullptr;
};

TEST_F(CachingEntityPhantomTest, carriesItsOwnerAsAMobilePhantom)
{
    Make({10, 10, 0}, false);
    EXPECT_EQ(ReadKitProperty(*phantom, kKitPropertyType), kWotMobilePhantom);
    EXPECT_TRUE(phantom->BelongsTo(&mine));
    EXPECT_TRUE(phantom->IsActive());
    EXPECT_EQ(phantom->GetTransform().origin, Vec3(10, 10, 0));
    EXPECT_EQ(CachingEntityPhantom::Create(nullptr, kit::KitTransform{}, phantom->GetOwnerInfo(), &tracker, true),
              nullptr);
}

TEST_F(CachingEntityPhantomTest, ignoredEntitiesBecomeSolidContactsOnlyWithTheFlagAndOnlyOnce)
{
    struct Case {
        bool solidContacts;
        std::size_t expected;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.solidContacts);
        PhysicsWorld local{MakeLandblock(11, 20)};
        FakePhysicsOwner other{1, kTheirs};
        tracker.ignored = {kTheirs};
        kit::KitRigidBody* box = other.AddBox(local, kWotImmobileEntity, Vec3(10, 10, 1));
        kit::KitTransform t;
        t.position = kit::KitVector{10.5f, 10, 0};
        CachingEntityPhantom* p = CachingEntityPhantom::Create(
            capsule, t, PhysicsOwnerInfo{static_cast<PhysicsBodyOwner*>(&mine), kWotMobileEntity, kMine}, &tracker,
            c.solidContacts);
        AddPhantomToWorld(*p, local, BodyPose{Vec3(10.5f, 10, 0), Quaternion()});
        // An ignored entity stays out of the cache with either flag value; the flag decides
        // whether it is listed as a solid contact instead.
        EXPECT_EQ(p->GetCachedOverlapCount(), 0u);
        EXPECT_EQ(p->GetSolidContacts().size(), c.expected);
        // The overlap begins again without ending: still listed once.
        p->RefreshIgnoredOverlaps();
        p->MoveTo(kit::KitTransform{{10.4f, 10, 0}, {}});
        EXPECT_EQ(p->GetSolidContacts().size(), c.expected);
        EXPECT_EQ(Holds(p->GetSolidContacts(), box), c.expected != 0);
        RemovePhantomFromWorld(*p);
        EXPECT_TRUE(p->GetSolidContacts().empty());
        p->RemoveReference();
        // `other` is declared after `local` and is destroyed before it, so its body is taken out
        // by hand while both exist.
        other.RemoveFromPhysicsWorld(local);
    }
}

TEST_F(CachingEntityPhantomTest, anEndedSolidContactIsRemovedAndReportedOnce)
{
    tracker.ignored = {kTheirs};
    kit::KitRigidBody* box = theirs.AddBox(world, kWotImmobileEntity, Vec3(10, 10, 1));
    Make({10.5f, 10, 0}, true);
    ASSERT_TRUE(Holds(phantom->GetSolidContacts(), box));
    // Reports from the setup are dropped so that the count below covers the moves alone.
    tracker.ended.clear();
    MoveTo({30, 30, 0});
    EXPECT_TRUE(phantom->GetSolidContacts().empty());
    EXPECT_EQ(tracker.ended, std::vector<InstanceID>{kTheirs});
    MoveTo({31, 30, 0});
    EXPECT_EQ(tracker.ended.size(), 1u);
}

TEST_F(CachingEntityPhantomTest, objectsLeavingTheWorldLeaveTheCache)
{
    kit::KitRigidBody* box = theirs.AddBox(world, kWotImmobileEntity, Vec3(10, 10, 1));
    Make({10.5f, 10, 0}, true);
    ASSERT_TRUE(Holds(Cached(), box));
    EXPECT_EQ(tracker.forgotten, std::vector<InstanceID>{kTheirs});
    // The body goes while the phantom still overlaps it; without the clean-up checked here the
    // cache would keep a pointer to a body that has left the world.
    theirs.RemoveFromPhysicsWorld(world);
    EXPECT_TRUE(Cached().empty());
    EXPECT_EQ(tracker.ended, std::vector<InstanceID>{kTheirs});
}

TEST_F(CachingEntityPhantomTest, refreshingMovesNewlyIgnoredOverlapsToTheSolidContacts)
{
    kit::KitRigidBody* box = theirs.AddBox(world, kWotImmobileEntity, Vec3(10, 10, 1));
    Make({10.5f, 10, 0}, true);
    ASSERT_TRUE(Holds(Cached(), box));
    // The phantom gets no notice of this change, so the refresh is what makes it ask the tracker
    // again.
    tracker.ignored = {kTheirs};
    phantom->RefreshIgnoredOverlaps();
    EXPECT_TRUE(Cached().empty());
    EXPECT_TRUE(Holds(phantom->GetSolidContacts(), box));
    // The tracker hears of an end although the box is still overlapped, because the overlap has
    // left the cache.
    EXPECT_EQ(tracker.ended, std::vector<InstanceID>{kTheirs});
    // Forgetting an overlap drops it from the cache and has the tracker remember the entity.
    tracker.ignored.clear();
    MoveTo({30, 30, 0});
    MoveTo({10.5f, 10, 0});
    ASSERT_TRUE(Holds(Cached(), box));
    phantom->ForgetOverlap(*box);
    EXPECT_TRUE(Cached().empty());
    // This log was not cleared before, so a single entry also shows that neither the refresh nor
    // the moves called Remember.
    EXPECT_EQ(tracker.remembered, std::vector<InstanceID>{kTheirs});
}

TEST_F(CachingEntityPhantomTest, aCapsuleMovedAlongAWallKeepsItsContactThroughItsCast)
{
    // A wall along x, its face at y = 1; the capsule stands 0.1 off it.
    kit::KitRigidBody* wall = nullptr;
    {
        // Half extents of 20, 0.5 and 2 around (20, 0.5, 2) give a wall from x = 0 to 40, long
        // enough for the ten steps from x = 2 to 12.
        kit::KitShape* shape = kit::KitShape::CreateBox({20, 0.5f, 2});
        EntityBody* body = CreateEntityBody(
            PhysicsOwnerInfo{static_cast<PhysicsBodyOwner*>(&theirs), kWotImmobileEntity, kTheirs}, nullptr, shape);
        shape->RemoveReference();
        theirs.bodies.push_back(body);
        AddBodyToWorld(*body, world, BodyPose{Vec3(20, 0.5f, 2), Quaternion()});
        wall = body;
    }
    Vec3 at(2, 1.6f, 0);
    Make(at, false);
    PhantomCastSettings settings;
    // The gap is 1.6 - 0.5 - 1 = 0.1, so a tolerance of 0.15 makes the wall a start point although
    // nothing touches yet.
    settings.startTolerance = 0.15f;
    for (int step = 0; step < 10; ++step) {
        SCOPED_TRACE(step);
        std::vector<kit::KitCdPoint> hits;
        std::vector<kit::KitCdPoint> start;
        // Pressing into the wall while walking along it.
        const Vec3 target = at + Vec3(1, -0.3f, 0);
        ASSERT_GE(phantom->CastAlong(KitPose::ToKit(target), settings, false, kPhantomCastNoTime, hits, &start), 1u);
        ASSERT_TRUE(HitsObject(hits, wall));
        EXPECT_TRUE(HitsObject(start, wall));
        for (const kit::KitCdPoint& hit : hits) {
            // The cast closes 0.3 in y over a gap of 0.1, so it meets the wall a third of the way
            // along.
            EXPECT_LT(hit.distance, 1.0f);
            EXPECT_GT(hit.normal.y, 0.9f);
        }
        // The wall is 0.1 away and still cached: the cache also holds objects that are close
        // without touching.
        EXPECT_TRUE(Holds(Cached(), wall));
        // The entity slides: along the wall, at the same distance from it.
        at = at + Vec3(1, 0, 0);
        MoveTo(at);
    }
    EXPECT_TRUE(tracker.askedAt.empty());
}

TEST_F(CachingEntityPhantomTest, castsWithATimeMeetOtherEntitiesWhereTheyWereThen)
{
    kit::KitRigidBody* box = theirs.AddBox(world, kWotMobileEntity, Vec3(12, 10, 1));
    Make({10, 10, 0}, false);
    std::vector<kit::KitCdPoint> hits;
    // The box stands in the way now...
    EXPECT_EQ(phantom->CastAlong({14, 10, 0}, {}, false, kPhantomCastNoTime, hits, nullptr), 1u);
    EXPECT_TRUE(HitsObject(hits, box));
    EXPECT_TRUE(tracker.askedAt.empty());
    // ...but at the time asked it was well aside.
    tracker.hasPast = true;
    tracker.past.CopyLocation(MakeLandblock());
    // y = 30 is 20 units off the line of the cast, which runs along y = 10.
    tracker.past.frame.origin = Vec3(12, 30, 1);
    hits.clear();
    EXPECT_EQ(phantom->CastAlong({14, 10, 0}, {}, false, 5.0, hits, nullptr), 0u);
    EXPECT_EQ(tracker.askedAt, std::vector<double>{5.0});
    // A place in another landblock is taken over into this one's space.
    tracker.past.CopyLocation(MakeLandblock(9, 20));
    // Landblocks are 160 wide, so x = 172 here is x = 12 in the next block, in the middle of the
    // cast from 10 to 14.
    tracker.past.frame.origin = Vec3(172, 10, 1);
    hits.clear();
    EXPECT_EQ(phantom->CastAlong({14, 10, 0}, {}, false, 5.0, hits, nullptr), 1u);
    EXPECT_EQ(phantom->GetCastTarget().x, 14.0f);
}

TEST_F(CachingEntityPhantomTest, releasingABodyNeverReportsTheOwnersOwnBodies)
{
    kit::KitRigidBody* own = mine.AddBox(world, kWotMobileEntity, Vec3(10, 10, 1));
    kit::KitRigidBody* other = theirs.AddBox(world, kWotImmobileEntity, Vec3(10.5f, 10, 1));
    Make({10, 10, 0}, false);
    ASSERT_TRUE(Holds(Cached(), other));
    tracker.ended.clear();
    // Forced, and still silent: an entity must not be told that it lost contact with itself.
    ReleaseBodyFromPhantoms(*own, true);
    EXPECT_TRUE(tracker.ended.empty());
    // Not ignored and not forced: the overlap stays.
    ReleaseBodyFromPhantoms(*other, false);
    EXPECT_TRUE(Holds(Cached(), other));
    ReleaseBodyFromPhantoms(*other, true);
    EXPECT_FALSE(Holds(Cached(), other));
    EXPECT_EQ(tracker.ended, std::vector<InstanceID>{kTheirs});
    EXPECT_EQ(tracker.remembered, std::vector<InstanceID>{kTheirs});
}

} // namespace
