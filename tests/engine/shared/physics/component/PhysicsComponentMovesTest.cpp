// Moves of mobile entities through their physics component and movement proxy, in Bullet
// landblock worlds served by the PhysicsSystem.
#include "engine/shared/physics/motion/CachingEntityPhantom.h"
#include "engine/shared/physics/component/PhysicsComponent.h"

#include <memory>
#include <vector>

#include <algorithm>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/PhysicsWorld.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

using namespace physicstest;

namespace {

class PhysicsMoves : public testing::Test {
protected:
    PhysicsMoves()
    {
        ServiceRegistry::ResetForTesting();
        RegisterPhysicsSystemService();
        SetPhysicsWorldManager(nullptr);
        SetShapeSourceResolver(&resolver);
        PhysicsComponent::ResetPlaceholderForTesting();
    }
    ~PhysicsMoves() override
    {
        worlds.clear();
        PhysicsComponent::ResetPlaceholderForTesting();
        ServiceRegistry::ResetForTesting();
    }
    PhysicsWorld& Load(int bx, int by)
    {
        worlds.push_back(std::make_unique<PhysicsWorld>(PhysicsTestWorld::Outdoor(bx, by, 0, 0)));
        PhysicsWorld& world = *worlds.back();
        auto* shape = platform::physkit::KitShape::CreateBox(platform::physkit::KitVector{80, 80, 1});
        platform::physkit::KitRigidBody* ground =
            CreateLandscapeBody(&groundTag, shape, BodyPose{Vec3(80, 80, -1), Quaternion()}, false);
        shape->RemoveReference();
        world.AddBody(ground);
        ground->RemoveReference();
        return world;
    }
    PhysicsComponent* Mobile(InstanceID id, const Position& at)
    {
        PhysicsComponent* physics = PhysicsTestWorld::Physics(world.Make(id, kPhysicsKindMobile));
        EXPECT_EQ(kPlaceOk, physics->SetEntityPosition(ResolvedPosition(at), 0));
        return physics;
    }
    static MoveRequest Step(const Vec3& displacement)
    {
        MoveRequest request;
        request.displacement = displacement;
        request.duration = 0.1f;
        return request;
    }

    int groundTag = 0;
    KitBoxResolver resolver;
    PhysicsTestWorld world;
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
};

TEST_F(PhysicsMoves, startMoveOnAnImmobileEntityChangesNothing)
{
    Load(10, 10);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(world.Make(0x601, kPhysicsKindImmobile));
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(ResolvedPosition(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 1)), 0));
    const std::uint32_t flags = physics->GetFlags();
    physics->StartMove();
    EXPECT_EQ(flags, physics->GetFlags());
    EXPECT_EQ(nullptr, physics->GetMovementProxy());
}

TEST_F(PhysicsMoves, stepsChainUntilFinishMoveCommitsThePosition)
{
    Load(10, 10);
    PhysicsComponent* physics = Mobile(0x602, PhysicsTestWorld::Outdoor(10, 10, 50, 50, 1.01f));
    ASSERT_NE(nullptr, physics->GetMovementProxy());
    physics->StartMove();
    ASSERT_NE(0u, physics->GetFlags() & PhysicsComponent::kFlagMoving);
    MoveResult result;
    physics->PerformMove(Step(Vec3(1, 0, 0)), result);
    ASSERT_EQ(0u, result.flags);
    EXPECT_NEAR(51.0f, result.resulting.frame.origin.x, 1e-3f);
    physics->PerformMove(Step(Vec3(1, 0, 0)), result);
    EXPECT_NEAR(52.0f, result.resulting.frame.origin.x, 1e-3f);
    EXPECT_NEAR(50.0f, physics->currentPosition.frame.origin.x, 1e-3f);
    physics->FinishMove(result, 0.0);
    EXPECT_NEAR(52.0f, physics->currentPosition.frame.origin.x, 1e-3f);
    EXPECT_EQ(0u, physics->GetFlags() & (PhysicsComponent::kFlagMoving | PhysicsComponent::kFlagMoveStartTaken));
    ASSERT_NE(nullptr, physics->GetLastMoveResult());
    // The client keeps no position history of its moves.
    const PositionHistory* history = physics->GetHistory();
    const auto before = history != nullptr ? history->count : 0;
    physics->StartMove();
    physics->PerformMove(Step(Vec3(1, 0, 0)), result);
    physics->FinishMove(result, 5.0);
    EXPECT_EQ(before, physics->GetHistory() != nullptr ? physics->GetHistory()->count : 0);
}

TEST_F(PhysicsMoves, aMoveIntoAnUnloadedLandblockFailsAndIsCancelled)
{
    Load(10, 10);
    PhysicsComponent* physics = Mobile(0x603, PhysicsTestWorld::Outdoor(10, 10, 159, 50, 1.01f));
    physics->StartMove();
    MoveResult result;
    physics->PerformMove(Step(Vec3(3, 0, 0)), result);
    EXPECT_EQ(PhysicsComponent::kMoveFailed | PhysicsComponent::kMoveCellUnloaded,
              result.flags & (PhysicsComponent::kMoveFailed | PhysicsComponent::kMoveCellUnloaded));
    physics->FinishMove(result, 0.0);
    EXPECT_NEAR(159.0f, physics->currentPosition.frame.origin.x, 1e-3f);
    EXPECT_EQ(0u, physics->GetFlags() & PhysicsComponent::kFlagMoving);
}

TEST_F(PhysicsMoves, aForbiddenCellStopsTheMoveAsAVirtualContact)
{
    Load(10, 10);
    Load(11, 10);
    PhysicsComponent* physics = Mobile(0x604, PhysicsTestWorld::Outdoor(10, 10, 159, 50, 1.01f));
    physics->SetForbiddenCells({PhysicsTestWorld::Outdoor(11, 10, 0, 0)});
    physics->StartMove();
    MoveResult result;
    physics->PerformMove(Step(Vec3(3, 0, 0)), result);
    EXPECT_EQ(PhysicsComponent::kMoveCellRefused, result.flags & PhysicsComponent::kMoveCellRefused);
    physics->FinishMove(result, 0.0);
    ASSERT_NE(nullptr, physics->GetContacts());
    ASSERT_FALSE(physics->GetContacts()->touched.empty());
    EXPECT_EQ(std::uint32_t{kWotVirtual}, physics->GetContacts()->touched.back().type);
    EXPECT_EQ(10, physics->currentPosition.blockX);
}

TEST_F(PhysicsMoves, theProxyNeverRunsIntoItsOwnBodies)
{
    Load(10, 10);
    PhysicsComponent* physics = Mobile(0x605, PhysicsTestWorld::Outdoor(10, 10, 50, 50, 1.01f));
    ASSERT_FALSE(physics->GetWorldBodies().empty());
    physics->StartMove();
    MoveResult result;
    physics->PerformMove(Step(Vec3(0, 2, 0)), result);
    EXPECT_NEAR(52.0f, result.resulting.frame.origin.y, 1e-3f);
    EXPECT_TRUE(result.reports.IsEmpty());
    physics->CancelMove();
}

// What the touched-set handler was last told, and how often; the handler is a plain function.
struct ToldTouchedSet {
    static inline WorldEntity* entity = nullptr;
    static inline std::vector<TouchedContact> contacts;
    static inline int calls = 0;
    static void Hear(WorldEntity& owner, const std::vector<TouchedContact>& touched)
    {
        entity = &owner;
        contacts = touched;
        ++calls;
    }
};

// Installs the handler for one test and takes it out again, even when the test fails.
class TouchedSetHandlerScope {
public:
    TouchedSetHandlerScope()
    {
        ToldTouchedSet::entity = nullptr;
        ToldTouchedSet::contacts.clear();
        ToldTouchedSet::calls = 0;
        SetTouchedSetHandler(&ToldTouchedSet::Hear);
    }
    ~TouchedSetHandlerScope() { SetTouchedSetHandler(nullptr); }
    TouchedSetHandlerScope(const TouchedSetHandlerScope&) = delete;
    TouchedSetHandlerScope& operator=(const TouchedSetHandlerScope&) = delete;
};

// A finished move hands the entity's touched set on: the ground it stands on, holding it up
// fully; nothing else the manifold holds names an object the surface owner could not resolve.
TEST_F(PhysicsMoves, aFinishedMoveHandsTheTouchedSetOnWithTheGroundHoldingItUp)
{
    TouchedSetHandlerScope scope;
    Load(10, 10);
    PhysicsComponent* physics = Mobile(0x606, PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.02f));
    ToldTouchedSet::calls = 0;
    physics->StartMove();
    MoveResult result;
    physics->PerformMove(Step(Vec3(1, 0, 0)), result);
    physics->FinishMove(result, 0.0);
    ASSERT_GE(ToldTouchedSet::calls, 1);
    EXPECT_EQ(physics->GetEntity(), ToldTouchedSet::entity);
    const WorldObjectRef ground(&groundTag, kWotLandscape, kInvalidEntityInstanceID);
    bool groundTold = false;
    for (const TouchedContact& contact : ToldTouchedSet::contacts) {
        if (!(contact.object == ground)) continue;
        groundTold = true;
        EXPECT_NEAR(1.0f, contact.support, 1e-3f);
    }
    EXPECT_TRUE(groundTold) << ToldTouchedSet::contacts.size() << " contacts told";
}

// A landblock's world that goes takes the proxy's phantom in it and the points found through it.
TEST_F(PhysicsMoves, aWorldThatGoesTakesTheProxysPhantomAndItsContactPoints)
{
    Load(10, 10);
    PhysicsComponent* physics = Mobile(0x608, PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.02f));
    physics->StartMove();
    MoveResult result;
    physics->PerformMove(Step(Vec3(1, 0, 0)), result);
    physics->FinishMove(result, 0.0);
    MovementProxy* proxy = physics->GetMovementProxy();
    ASSERT_NE(nullptr, proxy);
    ASSERT_EQ(1u, proxy->GetWorldPhantoms().size());
    ASSERT_GE(proxy->GetTracker().GetManifold()->Count(), 1u);
    worlds.clear();
    EXPECT_TRUE(proxy->GetWorldPhantoms().empty());
    EXPECT_EQ(0u, proxy->GetTracker().GetManifold()->Count());
    EXPECT_FALSE(proxy->IsSurfaceValid());
}

// A moving entity stands in its world as a phantom that caches what it overlaps under the
// entity's collision rules: an entity it ignores overlaps it without entering the cache.
TEST_F(PhysicsMoves, theMovingEntitysPhantomCachesOnlyWhatItsRulesDoNotIgnore)
{
    PhysicsWorld& landblock = Load(10, 10);
    PhysicsComponent* physics = Mobile(0x609, PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.02f));
    PhysicsComponent* ignored = PhysicsTestWorld::Physics(world.Make(0x60A, kPhysicsKindImmobile));
    physics->GetCollisionFilter().AddIgnored(WorldObjectRef(ignored, kWotImmobileEntity, 0x60A));
    ASSERT_EQ(kPlaceOk, ignored->SetEntityPosition(ResolvedPosition(PhysicsTestWorld::Outdoor(10, 10, 51.02f, 50, 0.02f)), 0));
    physics->StartMove();
    MoveResult result;
    physics->PerformMove(Step(Vec3(0.0f, 0.001f, 0)), result);
    physics->FinishMove(result, 0.0);

    MovementProxy* proxy = physics->GetMovementProxy();
    ASSERT_NE(nullptr, proxy);
    ASSERT_EQ(1u, proxy->GetWorldPhantoms().size());
    auto* phantom = dynamic_cast<CachingEntityPhantom*>(proxy->GetWorldPhantoms()[0].phantom);
    ASSERT_NE(nullptr, phantom);
    EXPECT_EQ(phantom->GetWorld(), landblock.GetKitWorld());
    EXPECT_NE(0u, phantom->GetProperty(kKitPropertyWorld)) << "added through its physics world";
    EXPECT_EQ(kWotMobilePhantom, ReadKitProperty(*phantom, kKitPropertyType));
    const auto kinds = [](const std::vector<platform::physkit::KitWorldObject*>& objects) {
        std::vector<std::uint64_t> out;
        for (const auto* object : objects) out.push_back(object->GetProperty(kKitPropertyType));
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<platform::physkit::KitWorldObject*> cached;
    for (std::size_t i = 0; i < phantom->GetCachedOverlapCount(); ++i) cached.push_back(phantom->GetCachedOverlap(i));
    // The broadphase sees the ground, the entity's own body and the ignored entity; the cache
    // keeps the ground alone.
    EXPECT_EQ(kinds(phantom->GetBroadphaseOverlaps()), (std::vector<std::uint64_t>{kWotLandscape, kWotImmobileEntity, kWotMobileEntity}));
    EXPECT_EQ(kinds(cached), std::vector<std::uint64_t>{kWotLandscape});
}

// The phantom's tracker remembers an entity released from it until their overlap ends, and a
// contact that ends leaves the proxy's manifold at once.
TEST_F(PhysicsMoves, aReleasedEntityIsRememberedUntilItsOverlapEndsAndAnEndedContactLeavesTheManifold)
{
    PhysicsWorld& landblock = Load(10, 10);
    PhysicsComponent* physics = Mobile(0x60B, PhysicsTestWorld::Outdoor(10, 10, 50, 50, 0.02f));
    PhysicsComponent* other = PhysicsTestWorld::Physics(world.Make(0x60C, kPhysicsKindImmobile));
    ASSERT_EQ(kPlaceOk,
              other->SetEntityPosition(ResolvedPosition(PhysicsTestWorld::Outdoor(10, 10, 51.02f, 50, 0.02f)), 0));
    MoveResult result;
    const auto move = [&](const Vec3& by) {
        physics->StartMove();
        physics->PerformMove(Step(by), result);
        physics->FinishMove(result, 0.0);
    };
    move(Vec3(0.0f, 0.001f, 0));
    MovementProxy* proxy = physics->GetMovementProxy();
    ASSERT_NE(nullptr, proxy);
    ASSERT_EQ(1u, proxy->GetWorldPhantoms().size());
    auto* phantom = dynamic_cast<CachingEntityPhantom*>(proxy->GetWorldPhantoms()[0].phantom);
    ASSERT_NE(nullptr, phantom);
    const auto overlapOfType = [&](std::uint64_t type) -> platform::physkit::KitWorldObject* {
        for (auto* object : phantom->GetBroadphaseOverlaps())
            if (object->GetProperty(kKitPropertyType) == type) return object;
        return nullptr;
    };
    platform::physkit::KitWorldObject* ground = overlapOfType(kWotLandscape);
    platform::physkit::KitWorldObject* body = overlapOfType(kWotImmobileEntity);
    ASSERT_NE(nullptr, ground);
    ASSERT_NE(nullptr, body);
    EXPECT_EQ(nullptr, physics->GetRememberedOverlaps()) << "nothing remembered yet";

    // The ground's contact ends: its points go from the manifold, and it has no entity to remember.
    ContactManifold* manifold = proxy->GetTracker().GetManifold();
    ASSERT_NE(nullptr, manifold);
    ASSERT_GE(manifold->Count(), 1u);
    ReleaseBodyFromPhantoms(*ground, true);
    EXPECT_EQ(0u, manifold->Count());
    EXPECT_EQ(nullptr, physics->GetRememberedOverlaps());

    // The entity released from the phantom is remembered, once.
    ReleaseBodyFromPhantoms(*body, true);
    ReleaseBodyFromPhantoms(*body, true);
    ASSERT_NE(nullptr, physics->GetRememberedOverlaps());
    EXPECT_EQ(*physics->GetRememberedOverlaps(), std::vector<InstanceID>{0x60C});
    // Moving off ends the overlap at the world's next step, and the tracker forgets it.
    move(Vec3(-6.0f, 0, 0));
    landblock.GetKitWorld()->Step(0.01f);
    ASSERT_EQ(nullptr, overlapOfType(kWotImmobileEntity)) << "still overlapping";
    ASSERT_NE(nullptr, physics->GetRememberedOverlaps());
    EXPECT_TRUE(physics->GetRememberedOverlaps()->empty());
}

// The proxy's casts run against what its phantom caches: another entity stands in the way
// now, but a move stamped with a time meets it where it was then, as its history says.
TEST_F(PhysicsMoves, aTimedMoveMeetsAnotherEntityWhereItStoodAtThatTime)
{
    Load(10, 10);
    PhysicsComponent* physics = Mobile(0x610, PhysicsTestWorld::Outdoor(10, 10, 50, 50, 1.01f));
    PhysicsComponent* other = Mobile(0x611, PhysicsTestWorld::Outdoor(10, 10, 52.5f, 50, 1.01f));
    other->RecordHistory(10.0, PhysicsTestWorld::Outdoor(10, 10, 52.5f, 60, 1.01f));
    const auto reach = [&](double time) {
        MoveRequest request = Step(Vec3(4, 0, 0));
        request.timeStamp = time;
        physics->StartMove();
        MoveResult result;
        physics->PerformMove(request, result);
        physics->CancelMove();
        return result.resulting.frame.origin.x;
    };
    EXPECT_NEAR(51.5f, reach(kPhantomCastNoTime), 0.05f) << "stands in the way now";
    EXPECT_NEAR(54.0f, reach(5.0), 1e-3f) << "stood aside at the time";
    EXPECT_NEAR(51.5f, reach(20.0), 0.05f) << "after its history: where it is kept now";
}

// A change of the entity's rules re-sorts what its phantoms cache while the overlaps last: an
// entity it comes to ignore leaves the cache and no longer stops it, and one it stops ignoring
// comes back and stops it again.
TEST_F(PhysicsMoves, aChangeOfTheRulesResortsWhatThePhantomsMeet)
{
    Load(10, 10);
    PhysicsComponent* physics = Mobile(0x612, PhysicsTestWorld::Outdoor(10, 10, 50, 50, 1.01f));
    // Close enough that the phantom at rest overlaps it, far enough that they do not touch.
    PhysicsComponent* other = Mobile(0x613, PhysicsTestWorld::Outdoor(10, 10, 51.1f, 50, 1.01f));
    const WorldObjectRef ref(other, kWotMobileEntity, 0x613);
    const auto reach = [&] {
        physics->StartMove();
        MoveResult result;
        physics->PerformMove(Step(Vec3(4, 0, 0)), result);
        physics->CancelMove();
        return result.resulting.frame.origin.x;
    };
    const auto cachesOther = [&] {
        const CachingEntityPhantom* phantom = physics->GetMovementProxy()->GetWorldPhantoms().at(0).phantom;
        for (std::size_t i = 0; i < phantom->GetCachedOverlapCount(); ++i)
            if (phantom->GetCachedOverlap(i)->GetProperty(kKitPropertyType) == kWotMobileEntity) return true;
        return false;
    };
    EXPECT_NEAR(50.1f, reach(), 0.05f);
    ASSERT_TRUE(cachesOther());
    physics->GetCollisionFilter().AddIgnored(ref);
    physics->Refresh();
    EXPECT_FALSE(cachesOther());
    EXPECT_NEAR(54.0f, reach(), 1e-3f);
    physics->GetCollisionFilter().RemoveIgnored(ref);
    physics->Refresh();
    EXPECT_TRUE(cachesOther());
    EXPECT_NEAR(50.1f, reach(), 0.05f);
}

// An ethereal entity passes through an entity its rules ignore and is told of it; the contact
// lasts while they overlap, not one move only.
TEST_F(PhysicsMoves, anEtherealEntityIsToldOfTheIgnoredEntityItPassesThrough)
{
    Load(10, 10);
    PhysicsComponent* physics = Mobile(0x614, PhysicsTestWorld::Outdoor(10, 10, 50, 50, 1.01f));
    PhysicsComponent* other = Mobile(0x615, PhysicsTestWorld::Outdoor(10, 10, 52.5f, 50, 1.01f));
    const WorldObjectRef ref(other, kWotMobileEntity, 0x615);
    physics->GetCollisionFilter().AddIgnored(ref);
    physics->Refresh();
    PropertyValue ethereal(670);
    ethereal.SetBool(true);
    physics->OnPropertyChanged(physics->GetEntity(), ethereal, ethereal);
    ASSERT_TRUE(physics->GetMovementProxy()->IsEthereal());
    MoveResult result;
    const auto move = [&](const Vec3& by) {
        physics->StartMove();
        physics->PerformMove(Step(by), result);
        physics->FinishMove(result, 0.0);
    };
    move(Vec3(2, 0, 0));
    EXPECT_NEAR(52.0f, physics->currentPosition.frame.origin.x, 1e-3f) << "passes through";
    bool passed = false;
    for (std::uint32_t i = 0; i < result.reports.Count(); ++i)
        passed = passed || (result.reports[i].passedThrough != 0 && result.reports[i].object == ref);
    EXPECT_TRUE(passed) << result.reports.Count() << " reports";
    ASSERT_NE(nullptr, physics->GetContacts());
    EXPECT_EQ(physics->GetContacts()->ethereal, std::vector<WorldObjectRef>{ref});
    move(Vec3(0, 0.01f, 0));
    EXPECT_EQ(physics->GetContacts()->ethereal, std::vector<WorldObjectRef>{ref}) << "still overlapping";
    move(Vec3(6, 0, 0));
    physics->GetMovementProxy()->GetWorldPhantoms()[0].phantom->GetWorld()->Step(0.01f);
    move(Vec3(0, 0.01f, 0));
    EXPECT_TRUE(physics->GetContacts()->ethereal.empty()) << "left behind";
}

// An immobile entity keeps no movement proxy, so placing it tells no touched set.
TEST_F(PhysicsMoves, anEntityWithoutAProxyTellsNoTouchedSet)
{
    TouchedSetHandlerScope scope;
    Load(10, 10);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(world.Make(0x607, kPhysicsKindImmobile));
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(ResolvedPosition(PhysicsTestWorld::Outdoor(10, 10, 50, 50, 1)), 0));
    EXPECT_EQ(0, ToldTouchedSet::calls);
}

} // namespace
