// The physics component's position listener operations, phantoms, collision record forwarders
// and contact bookkeeping, over the recording world doubles.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/component/PhysicsContact.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"

using namespace physicstest;

namespace {

// Refuses interface queries, so it can only be registered by passing its pointer, as Placed does
// with AddAttachment. It keeps a copy of every position it is told, which lets tests check both
// how often the component notifies and what it sends.
class MoveLog final : public AttachmentListener {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        // The out pointer is nulled before the refusal, as COM-style callers expect of a failed
        // query.
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    // Counts down without deleting: the listener is a fixture member, so its storage belongs to
    // the fixture and not to its reference count.
    std::uint32_t Release() override { return --refs; }
    void OnMoved(std::uint32_t, const Position& position) override { moves.push_back(position); }
    void OnLandblockChanged(std::uint32_t, const Position&) override {}
    void OnCellChanged(std::uint32_t, const Position&) override {}
    std::uint32_t refs = 1;
    std::vector<Position> moves;
};

// A listener that answers the attachment interface, as one a message brings does.
class AttachedMoveLog final : public AttachmentListener {
public:
    // The attachment message hands over a plain interface pointer, so the receiver has to ask for
    // the listener interface. This answer is what lets the object into the attachment set.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid != AttachmentListener::InterfaceId && iid != IID_Base) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // A successful query hands the caller a reference of its own. Without this AddRef the
        // later release by the attachment set would take the count below the test's own 1.
        AddRef();
        *out = static_cast<AttachmentListener*>(this);
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    void OnMoved(std::uint32_t, const Position&) override { ++moves; }
    void OnLandblockChanged(std::uint32_t, const Position&) override {}
    void OnCellChanged(std::uint32_t, const Position&) override {}
    std::uint32_t refs = 1;
    int moves = 0;
};

// A phantom whose owner, pose and activity the test sets by hand. It lives on the stack, so its
// count starts at 1 for the test and reaching zero only leaves "released" in the shared log. That
// entry would show that the component dropped a reference it did not own.
class FakePhantom final : public EntityPhantom {
public:
    FakePhantom(const void* owner, std::vector<std::string>* log) : owner(owner), log(log) {}
    void AddRef() override { ++refs; }
    void Release() override
    {
        if (--refs == 0) log->push_back("released");
    }
    void SetMode(bool on) override { mode = on; }
    Frame GetTransform() const override { return transform; }
    // Ownership is a comparison of bare addresses, so the address of a plain int serves as another
    // object's identity.
    bool BelongsTo(const void* object) const override { return object == owner; }
    bool IsActive() const override { return active; }
    void Reset() override { log->push_back("reset"); }

    const void* owner;
    std::vector<std::string>* log;
    Frame transform;
    bool mode = false;
    bool active = false;
    int refs = 1;
};

// Tests here share one recipe: Placed gives a component that already stands in the world with the
// listener attached, the test acts, then it takes the listener and its stack phantoms off again.
class PhysicsComponentOperationsTest : public testing::Test {
protected:
    // Makes an entity, places it at offset (20, 30) of outdoor block (10, 10), and only then
    // attaches the listener. Because of that order the first placement is not recorded, and a test
    // counts its own moves from zero. The caller must remove the listener before it ends.
    PhysicsComponent* Placed(InstanceID id, std::int32_t kind = kPhysicsKindMobile)
    {
        PhysicsComponent* physics = PhysicsTestWorld::Physics(world.Make(id, kind));
        // EXPECT is used because this helper returns a value; the ASSERT macros of GoogleTest
        // return without one and work only in void functions.
        EXPECT_EQ(kPlaceOk, physics->SetEntityPosition(ResolvedPosition(PhysicsTestWorld::Outdoor(10, 10, 20, 30)), 0));
        physics->AddAttachment(&listener, nullptr);
        return physics;
    }

    // Members are destroyed in reverse order, so the listener and the log go before the world with
    // its components. A listener still attached at that point would leave the component with a
    // dangling pointer.
    PhysicsTestWorld world;
    MoveLog listener;
    std::vector<std::string> log;
};

TEST_F(PhysicsComponentOperationsTest, aPlacementTellsTheListenersTheStoredPosition)
{
    PhysicsComponent* physics = Placed(0x702);
    ASSERT_TRUE(listener.moves.empty());
    const Position target = PhysicsTestWorld::Outdoor(10, 10, 25, 35);
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(ResolvedPosition(target), 0));
    // What follows the entity (a monitor that moves with it) hears of the new place.
    ASSERT_EQ(1u, listener.moves.size());
    // The expected value is the component's stored position and not the requested target, so the
    // test holds even where storing adjusts the offset.
    EXPECT_EQ(physics->currentPosition.frame, listener.moves.back().frame);
    EXPECT_TRUE(listener.moves.back().SameFields(physics->currentPosition));
    physics->RemoveAttachmentByValue(&listener);
}

TEST_F(PhysicsComponentOperationsTest, rotationAndHeadingWriteTheFramesAndTellTheListeners)
{
    PhysicsComponent* physics = Placed(0x701);
    const Quaternion turned(0.0f, 0.0f, 0.0f, 1.0f);

    // The second argument decides how far the write goes: with true only the current frame turns
    // and the last placed one keeps the identity rotation, with false the last placed frame is
    // written as well.
    physics->SetCurrentRotation(turned, true);
    EXPECT_EQ(turned, physics->currentPosition.frame.rotation);
    EXPECT_EQ(Quaternion(), physics->lastPlacedPosition.frame.rotation);
    physics->SetCurrentRotation(turned, false);
    EXPECT_EQ(turned, physics->lastPlacedPosition.frame.rotation);

    physics->SetHeading(Heading(90.0f));
    // The angle is read back from the frame's rotation, hence the tolerance in place of exact
    // equality. Unlike the first rotation call, SetHeading changes both frames.
    EXPECT_NEAR(90.0f, physics->currentPosition.frame.GetHeading().GetDegrees(), 1e-3f);
    EXPECT_NEAR(90.0f, physics->lastPlacedPosition.frame.GetHeading().GetDegrees(), 1e-3f);
    // Two rotation calls and one heading call make three notices, so the rotation that left the
    // last placed frame alone was announced too.
    ASSERT_EQ(3u, listener.moves.size());
    EXPECT_EQ(physics->currentPosition.frame, listener.moves.back().frame);
    physics->RemoveAttachmentByValue(&listener);
}

TEST_F(PhysicsComponentOperationsTest, theFirstPhantomsPoseBecomesTheCurrentFrameAndTheOldOneThePrevious)
{
    PhysicsComponent* physics = Placed(0x702);
    FakePhantom first(physics, &log);
    FakePhantom second(physics, &log);
    first.transform.origin = Vec3(21, 31, 1);
    // This pose lies far from the first, so taking it from the wrong phantom, or blending the two,
    // would show in the origin.
    second.transform.origin = Vec3(99, 99, 99);
    physics->AddPhantom(&first, false);
    physics->AddPhantom(&second, false);
    // A copy, because TakePoseFromBody overwrites currentPosition and the old frame is needed to
    // check what moved into lastPlacedPosition.
    const Position before = physics->currentPosition;

    physics->TakePoseFromBody();
    EXPECT_EQ(before.frame, physics->lastPlacedPosition.frame);
    EXPECT_EQ(Vec3(21, 31, 1), physics->currentPosition.frame.origin);
    ASSERT_EQ(1u, listener.moves.size());
    EXPECT_EQ(Vec3(21, 31, 1), listener.moves[0].frame.origin);

    // Writing the field directly tells no listener; the notice comes from the
    // SavePreviousPositionAndNotify call below, which brings the count from 1 to 2.
    physics->currentPosition.frame.origin = Vec3(25, 35, 0);
    physics->SavePreviousPositionAndNotify();
    EXPECT_EQ(Vec3(25, 35, 0), physics->lastPlacedPosition.frame.origin);
    EXPECT_EQ(2u, listener.moves.size());
    physics->RemoveAttachmentByValue(&listener);
    // The phantoms are locals of this test while the component lives on in the fixture's world, so
    // they must leave its arrays before the function returns.
    physics->RemovePhantomsOf(physics);
}

TEST_F(PhysicsComponentOperationsTest, phantomModeReachesPhantomsAndBodiesOnceAndSavesThePreviousWhenSwitchedOn)
{
    PhysicsComponent* physics = Placed(0x703);
    FakePhantom phantom(physics, &log);
    physics->AddPhantom(&phantom, false);
    // The placement has already made a body. The at() call throws if the list is empty, where an
    // index operator would read past its end.
    auto* body = static_cast<FakeBody*>(physics->GetWorldBodies().at(0).get());

    physics->SetPhantomMode(true);
    EXPECT_TRUE(phantom.mode);
    EXPECT_TRUE(body->kinematic);
    // The mode shows in three places that have to agree: the phantom, the world body and the
    // component's own kinematic flag.
    EXPECT_NE(0u, physics->GetFlags() & PhysicsComponent::kFlagKinematic);
    // Switching on saves the previous position, and that step is what sends the single move
    // notice.
    EXPECT_EQ(1u, listener.moves.size());
    physics->SetPhantomMode(true); // already on: nothing
    EXPECT_EQ(1u, listener.moves.size());
    physics->SetPhantomMode(false);
    EXPECT_FALSE(phantom.mode);
    EXPECT_FALSE(body->kinematic);
    EXPECT_EQ(1u, listener.moves.size()); // switching off tells nobody
    physics->RemoveAttachmentByValue(&listener);
    physics->RemovePhantomsOf(physics);
}

TEST_F(PhysicsComponentOperationsTest, phantomsOfAnObjectLeaveBothArraysAndTheSecondArrayClearsResettingActiveOnes)
{
    PhysicsComponent* physics = Placed(0x704);
    // Only the address of this int matters: it stands for an owner that is not the component.
    int other = 0;
    FakePhantom mine(physics, &log);
    FakePhantom theirs(&other, &log);
    FakePhantom mineSecond(physics, &log);
    FakePhantom active(&other, &log);
    FakePhantom idle(&other, &log);
    // Of the two foreign phantoms in the second array one is active and one idle, so the clearing
    // below can show that it treats them differently.
    active.active = true;
    physics->AddPhantom(&mine, false);
    physics->AddPhantom(&theirs, false);
    physics->AddPhantom(&mineSecond, true);
    physics->AddPhantom(&active, true);
    physics->AddPhantom(&idle, true);

    physics->RemovePhantomsOf(physics);
    // The component owned one phantom in each array and both are gone. What stays is theirs in the
    // first array, and active and idle in the second.
    EXPECT_EQ(std::vector<EntityPhantom*>{&theirs}, physics->GetPhantoms(false));
    EXPECT_EQ(2u, physics->GetPhantoms(true).size());
    // Back to the test's own reference: adding took one and removal gave it back.
    EXPECT_EQ(1, mine.refs);
    EXPECT_EQ(1, mineSecond.refs);

    physics->ClearSecondPhantoms();
    EXPECT_TRUE(physics->GetPhantoms(true).empty());
    // Only the active phantom was reset. The log also holds no "released", so no count fell to
    // zero although every phantom was let go.
    EXPECT_EQ(std::vector<std::string>{"reset"}, log);
    EXPECT_EQ(1, active.refs);
    EXPECT_EQ(1, idle.refs);
    // The foreign phantom in the first array survived both earlier steps and is a stack object, so
    // it is taken out by its own owner key.
    physics->RemovePhantomsOf(&other);
    physics->RemoveAttachmentByValue(&listener);
}

TEST_F(PhysicsComponentOperationsTest, positionedInWorldNeedsAPlacementInALoadedWorld)
{
    // This component skips Placed on purpose: it exists but has never been given a position.
    PhysicsComponent* loose = PhysicsTestWorld::Physics(world.Make(0x705, kPhysicsKindImmobile));
    EXPECT_FALSE(loose->IsPositionedInWorld());
    PhysicsComponent* physics = Placed(0x706, kPhysicsKindImmobile);
    EXPECT_TRUE(physics->IsPositionedInWorld());
    // Block (10, 10) is where Placed puts the entity. Nothing about the component changes here, so
    // the answer must be worked out from the world's load state at each call and not remembered
    // from the placement.
    world.kit.unloaded.insert({10, 10});
    EXPECT_FALSE(physics->IsPositionedInWorld());
    physics->RemoveAttachmentByValue(&listener);
}

TEST_F(PhysicsComponentOperationsTest, aPendingPlacementIsTriedAgainOnRequest)
{
    PhysicsComponent* physics = Placed(0x707, kPhysicsKindImmobile);
    // With nothing pending there is nothing to retry, and the answer is false even though the
    // entity is placed.
    EXPECT_FALSE(physics->TestPendingPlacement(0));
    world.placement.result = kPlacePending;
    EXPECT_EQ(kPlacePending,
              physics->SetEntityPosition(ResolvedPosition(PhysicsTestWorld::Outdoor(10, 10, 40, 30)), 0));
    // The retry asks the placement service again, and while that still says pending the request
    // stays held, as the successful third try shows.
    EXPECT_FALSE(physics->TestPendingPlacement(0));
    world.placement.result = kPlaceOk;
    EXPECT_TRUE(physics->TestPendingPlacement(0));
    // The retry used the position kept from the pending call, (40, 30), and not the (20, 30) of
    // the first placement.
    EXPECT_EQ(Vec3(40, 30, 0), physics->currentPosition.frame.origin);
    physics->RemoveAttachmentByValue(&listener);
}

TEST_F(PhysicsComponentOperationsTest, theCollisionRecordForwardersReachItsKeyFiltersAndIgnoreList)
{
    PhysicsComponent* physics = Placed(0x708, kPhysicsKindImmobile);
    EXPECT_TRUE(physics->CollidableHasKey(physics->GetSelfReference()));
    // A reference that names nothing does not match, so an empty key cannot be mistaken for the
    // component's own.
    EXPECT_FALSE(physics->CollidableHasKey(WorldObjectRef()));

    InterfaceHolder<ObjectFilter> accept;
    accept.Attach(new AcceptAllFilter());
    physics->SetCollidableFilter(accept.Get());
    EXPECT_EQ(accept.Get(), physics->GetCollidableFilter());
    // The body's move counter is read before the second filter is set. The later comparison asks
    // only for an increase, since the number of times the body is touched is not part of the rule.
    const int movesBefore = static_cast<FakeBody*>(physics->GetWorldBodies().at(0).get())->moves;
    physics->AddCollidableFilter(accept.Get());
    EXPECT_EQ(accept.Get(), physics->GetCollidableFilter2());
    EXPECT_LT(movesBefore, static_cast<FakeBody*>(physics->GetWorldBodies().at(0).get())->moves);

    // The reference carries a null pointer and an id that no entity here has, so the ignore list
    // works on references alone and needs no live object.
    const WorldObjectRef other(nullptr, kWotImmobileEntity, 0x9999);
    physics->UpdateCollidable(other);
    EXPECT_TRUE(physics->GetCollisionFilter().IsListed(other));
    Buffer<InstanceID> list;
    list.Add(0x1234);
    physics->UpdateCollidableList(list);
    // The list holds bare ids. An entry of it is found again under a reference of the immobile
    // entity type.
    EXPECT_TRUE(physics->GetCollisionFilter().IsListed(WorldObjectRef(nullptr, kWotImmobileEntity, 0x1234)));
    physics->RemoveAttachmentByValue(&listener);
}

TEST_F(PhysicsComponentOperationsTest, repeatedContactsCollapseToTheFirstRecord)
{
    PhysicsComponent* physics = PhysicsTestWorld::Physics(world.Make(0x709, kPhysicsKindImmobile));
    int cellA = 0;
    int cellB = 0;
    // A reference into the component's own set: filling it here feeds DeduplicateContacts
    // directly, without collisions.
    std::vector<WorldObjectRef>& touched = physics->EnsureContactSet().touched;
    const WorldObjectRef entity(nullptr, kWotMobileEntity, 0x50);
    // Differs from entity only in its pointer and must count as a repeat, because entities are
    // told apart by type and id.
    const WorldObjectRef sameEntityElsewhere(&cellA, kWotMobileEntity, 0x50);
    const WorldObjectRef sameIdOtherType(nullptr, kWotImmobileEntity, 0x50);
    // Cells carry the invalid id, so the pointer is what separates this one from otherCell.
    // Comparing ids alone would merge the two.
    const WorldObjectRef cell(&cellA, kWotCellEntity, kInvalidEntityInstanceID);
    const WorldObjectRef otherCell(&cellB, kWotCellEntity, kInvalidEntityInstanceID);
    // Call these E C E' O C S E. For E, the third record repeats it and takes the last one, which
    // is E again, so it is replaced once more, now by S, leaving E C S O C. For C, the fifth
    // record repeats it and drops off the end. The result is E C S O, so the order of the
    // survivors is not kept.
    touched = {entity, cell, sameEntityElsewhere, otherCell, cell, sameIdOtherType, entity};

    physics->DeduplicateContacts();
    // Each repeat is replaced by the last record, which is checked in turn.
    const std::vector<WorldObjectRef> expected{entity, cell, sameIdOtherType, otherCell};
    EXPECT_EQ(expected, touched);
    // Some records point at locals of this test, and the component outlives them, so the set is
    // emptied before they go.
    touched.clear();
}

// Checks both ways of making a contact. The position starts out invalid, with no block and no
// cell, so a contact that was never filled in cannot be taken for one at a real place.
TEST(PhysicsContactTest, aNewRecordNamesNothingOrTheGivenObjectWithNeutralFields)
{
    const PhysicsContact blank;
    EXPECT_EQ(WorldObjectRef(), blank.object);
    EXPECT_EQ(kInvalidEntityInstanceID, blank.object.instanceID);
    EXPECT_EQ(kInvalidEntityInstanceID, blank.secondInstanceID);
    EXPECT_EQ(0u, blank.firstWord + blank.secondWord);
    EXPECT_EQ(0, blank.position.region);
    EXPECT_EQ(kNoBlock, blank.position.blockX);
    EXPECT_EQ(CellInvalid, blank.position.cell);

    int owner = 0;
    const PhysicsContact made(WorldObjectRef(&owner, kWotRigidBodyEntity, 0x77));
    EXPECT_EQ(WorldObjectRef(&owner, kWotRigidBodyEntity, 0x77), made.object);
    EXPECT_EQ(Vec3(), made.normal);
    EXPECT_EQ(Vec3(), made.velocity);
    EXPECT_EQ(0, made.firstFlag + made.secondFlag);
    // Naming an object gives the contact no place: the position has to be filled in separately.
    EXPECT_FALSE(made.position.IsLocationValid());
}

// The attachment messages go to the entity's attachment set: an added object hears the entity
// move under the message's key, and the key's removal lets it go.
TEST_F(PhysicsComponentOperationsTest, theAttachmentMessagesReachTheEntitysAttachmentSet)
{
    // The handler is fetched from a process-wide accessor. The check that follows is an ASSERT
    // because the rest of the test dereferences it.
    EntityAttachmentHandler* handler = GetEntityAttachmentHandler();
    ASSERT_NE(handler, nullptr);
    PhysicsComponent* physics = Placed(0x7A2);
    WorldEntity* entity = physics->GetEntity();
    const GUID key = MakeGuid(0x7A2, 1, 2, 3, 4);
    AttachedMoveLog attached;
    handler->AddAttachment(entity, key, &attached);
    // One reference is the test's own and the other is held by the attachment set until the key is
    // removed.
    EXPECT_EQ(attached.refs, 2u);
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(ResolvedPosition(PhysicsTestWorld::Outdoor(10, 10, 25, 35)), 0));
    EXPECT_EQ(attached.moves, 1);
    handler->RemoveAttachment(entity, key);
    // The removal names only the key, so the set itself must find the object and release its
    // reference.
    EXPECT_EQ(attached.refs, 1u);
    ASSERT_EQ(kPlaceOk, physics->SetEntityPosition(ResolvedPosition(PhysicsTestWorld::Outdoor(10, 10, 30, 35)), 0));
    // The entity did move to (30, 35), yet the count stays at 1, so the removed object really is
    // cut off from notices.
    EXPECT_EQ(attached.moves, 1);
    // An entity without physics has no attachment set to reach.
    handler->RemoveAttachment(nullptr, key);
    physics->RemoveAttachmentByValue(&listener);
}

} // namespace
