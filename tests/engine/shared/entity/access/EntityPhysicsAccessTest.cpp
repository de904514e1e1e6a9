/*
 * Checks the functions that read and change an entity's physics state: position, orientation,
 * scale, collision filters, attachments, size and height offset. Each test makes its entities in a
 * fresh PhysicsTestWorld, calls one of the functions, then reads the outcome back through another
 * of them or straight from the entity's PhysicsComponent. The world also steers the code under
 * test, through the placement result it is told to give and the property values it holds. Model
 * metrics and the local player's ID are set outside the world, so a test that sets one has to
 * clear it again before it ends.
 */
#include <gtest/gtest.h>

#include "core/math/Heading.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

using namespace physicstest;

namespace {

class EntityPhysicsAccessTest : public testing::Test {
protected:
    PhysicsTestWorld world;
};

// Writers report failure in their own return type: kPlaceRefused, false or an empty GUID. Callers
// may therefore pass on the result of a failed entity lookup without checking it first.
TEST_F(EntityPhysicsAccessTest, aNullEntityAnswersNeutralValuesAndWritersFail)
{
    EXPECT_FALSE(GetEntityPosition(nullptr).IsLocationValid());
    EXPECT_EQ(Vec3(), GetEntityScale(nullptr));
    EXPECT_EQ(Vec3(), GetEntityPhysicsVector(nullptr));
    EXPECT_EQ(nullptr, GetEntityIgnoreFilter(nullptr));
    EXPECT_EQ(nullptr, GetEntityPendingPlacement(nullptr));
    WorldObjectRef ref;
    EXPECT_FALSE(GetEntityWorldObjectRef(nullptr, ref));
    float box[6];
    EXPECT_FALSE(GetEntityPhysicsBox(nullptr, box));
    EXPECT_FALSE(IsEntityMobile(nullptr));
    EXPECT_FALSE(EntityShouldIgnore(nullptr, WorldObjectRef()));
    EXPECT_EQ(kPlaceRefused, SetEntityPosition(nullptr, ResolvedPosition(), 0));
    EXPECT_FALSE(SetEntityPhysicsVector(nullptr, Vec3(1, 0, 0)));
    EXPECT_FALSE(UnplaceEntity(nullptr, 0));
    EXPECT_FALSE(AddEntityCollisionIgnore(nullptr, 5));
    EXPECT_EQ(GUID(), AddEntityAttachment(nullptr, nullptr, nullptr));
    Position out;
    // No entity with this ID was made in the test's world, so the lookup by ID fails just as a
    // null entity does.
    EXPECT_FALSE(GetEntityPositionByInstanceID(0x999, out));
}

struct StampCase {
    std::uint8_t stamp;
    std::uint8_t next;
};

// Joins the fixture's world to a parameter, so each StampCase runs as a test of its own on a new
// entity.
class TeleportStampTest : public EntityPhysicsAccessTest, public testing::WithParamInterface<StampCase> {};

TEST_P(TeleportStampTest, nextStampSkipsZero)
{
    WorldEntity* entity = world.Make(0x10);
    SetEntityTeleportStamp(entity, GetParam().stamp);
    // The stamp is one byte and zero is left out when it wraps: 255 + 1 would be 0 and becomes 1,
    // while 7 simply gives 8.
    EXPECT_EQ(GetParam().next, NextEntityTeleportStamp(entity));
    std::uint8_t stored = 0;
    GetEntityTeleportStamp(stored, entity);
    EXPECT_EQ(GetParam().stamp, stored); // nothing stored
}

INSTANTIATE_TEST_SUITE_P(Stamps, TeleportStampTest,
                         testing::Values(StampCase{255, 1}, StampCase{0, 1}, StampCase{7, 8}));

TEST_F(EntityPhysicsAccessTest, anUnplacedEntityIsNeitherOutdoorsNorIndoors)
{
    WorldEntity* entity = world.Make(0x11);
    // Indoors is not the opposite of outdoors: without a valid position both answers are false, so
    // code must not derive one from the other.
    EXPECT_FALSE(IsEntityOutdoors(entity));
    EXPECT_FALSE(IsEntityIndoors(entity));
    ASSERT_TRUE(SetEntityPositionIgnoringCells(entity, PhysicsTestWorld::Outdoor(5, 5, 1, 1), 0));
    EXPECT_TRUE(IsEntityOutdoors(entity));
    EXPECT_TRUE(IsEntityInLoadedCell(entity));
    EXPECT_TRUE(GetEntityPhysicsFlag(entity));
}

TEST_F(EntityPhysicsAccessTest, aTimeLaterThanTheHistoryGivesTheArchivedPosition)
{
    WorldEntity* entity = world.Make(0x12, kPhysicsKindMobile);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    // The archived x of 42 differs from both history entries, so the x that comes back tells which
    // source answered.
    SetEntityArchivedPosition(entity, PhysicsTestWorld::Indoor(5, 5, 0x100, 42, 0));
    physics->RecordHistory(1.0, PhysicsTestWorld::Indoor(5, 5, 0x100, 1, 0));
    physics->RecordHistory(2.0, PhysicsTestWorld::Indoor(5, 5, 0x100, 2, 0));
    Position out;
    ASSERT_TRUE(GetEntityPositionAtTime(entity, 3.0, out));
    EXPECT_EQ(42.0f, out.frame.origin.x);
    // Between two entries the later one is taken whole: 1.5 lies between 1.0 and 2.0 and gives x =
    // 2, not an interpolated 1.5.
    ASSERT_TRUE(GetEntityPositionAtTime(entity, 1.5, out));
    EXPECT_EQ(2.0f, out.frame.origin.x);
}

TEST_F(EntityPhysicsAccessTest, retryingWithoutAPendingPlacementDoesNotPlace)
{
    WorldEntity* entity = world.Make(0x13);
    EXPECT_FALSE(RetryEntityPendingPlacement(entity, 0));
    // The retry must give up before it reaches the placement code, which is why the call count is
    // checked and not just the return value.
    EXPECT_EQ(0, world.placement.calls);
    // A pending result makes SetEntityPosition leave a placement behind; once the result is
    // switched to kPlaceOk, the retry finds that placement and completes it.
    world.placement.result = kPlacePending;
    ResolvedPosition rp(PhysicsTestWorld::Indoor(5, 5, 0x100, 1, 1));
    rp.flags = 0;
    EXPECT_EQ(kPlacePending, SetEntityPosition(entity, rp, 0));
    world.placement.result = kPlaceOk;
    EXPECT_TRUE(RetryEntityPendingPlacement(entity, 0));
    EXPECT_TRUE(GetEntityPhysicsFlag(entity));
}

TEST_F(EntityPhysicsAccessTest, collisionIgnoreReplacesAFilterThatIsNoListFilter)
{
    WorldEntity* entity = world.Make(0x14);
    PhysicsComponent* physics = PhysicsTestWorld::Physics(entity);
    InterfaceHolder<ObjectFilter> other;
    other.Attach(new AcceptAllFilter());
    physics->GetCollisionFilter().SetFilter(other.Get());
    ASSERT_TRUE(AddEntityCollisionIgnore(entity, 0x77));
    // The accept-all filter has no list to put an ID in, so a ListFilter must have taken its
    // place. The cast gives null if the old filter is still there, and the assertion then stops
    // the test before list is used.
    auto* list = dynamic_cast<ListFilter*>(GetEntityIgnoreFilter(entity));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(105u, list->propertyID);
    EXPECT_EQ(1u, list->ignored.Count());
    EXPECT_EQ(0x1001Bu, physics->GetCollisionFilter().GetTypeMask());
    // The existing list filter is kept and extended.
    ASSERT_TRUE(AddEntityCollisionNeverIgnore(entity, 0x78));
    // Comparing pointers shows that the same object was extended; a new filter would have lost the
    // 0x77 added before.
    EXPECT_EQ(list, GetEntityIgnoreFilter(entity));
    EXPECT_EQ(1u, list->neverIgnored.Count());
    ASSERT_TRUE(AddEntityOverlapIgnore(entity, 0x79));
    // Overlaps have a list of their own: it holds only 0x79, where a list shared with collisions
    // would hold 0x77 as well and count 2.
    EXPECT_EQ(1u, static_cast<ListFilter*>(physics->GetCollisionFilter().GetOverlapFilter())->ignored.Count());
}

TEST_F(EntityPhysicsAccessTest, radiusAndHeightScaleWithThePhysicsScaleAndTheRootIsItself)
{
    FixedModelMetrics metrics;
    SetEntityModelMetrics(&metrics);
    WorldEntity* entity = world.Make(0x15);
    world.properties.SetVector(entity, 280, Vec3(2, 2, 2));
    // The scale arrives as a property value, and the component has to take it up through
    // UpdateScale before the sizes are read.
    PhysicsTestWorld::Physics(entity)->UpdateScale();
    EXPECT_EQ(1.0f, GetEntityRadius(entity));
    EXPECT_EQ(4.0f, GetEntityHeight(entity));
    // The entity has no parent, so it is its own root and both radius functions must agree.
    EXPECT_EQ(1.0f, GetRootEntityRadius(entity));
    // The metrics object is local to this test and has to be unregistered before it goes out of
    // scope. Without metrics the radius falls back to 0 instead of keeping the last answer.
    SetEntityModelMetrics(nullptr);
    EXPECT_EQ(0.0f, GetEntityRadius(entity));
}

TEST_F(EntityPhysicsAccessTest, orientationAndHeadingTellTheAttachments)
{
    class Moves final : public AttachmentListener {
    public:
        HRESULT QueryInterface(REFIID, void** out) override
        {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        std::uint32_t AddRef() override { return ++refs; }
        std::uint32_t Release() override { return --refs; }
        void OnMoved(std::uint32_t, const Position&) override { ++moved; }
        void OnLandblockChanged(std::uint32_t, const Position&) override {}
        void OnCellChanged(std::uint32_t, const Position&) override {}
        // Starts at 1 for the test's own reference. Release never deletes, because the listener
        // lives on the stack, so the count can still be read at the end.
        std::uint32_t refs = 1;
        int moved = 0;
    } moves;
    WorldEntity* entity = world.Make(0x16);
    const GUID key = AddEntityAttachment(entity, &moves, nullptr);
    EXPECT_NE(GUID(), key);
    SetEntityHeading(entity, Heading(90.0f));
    SetEntityOrientation(entity, Quaternion(), true);
    // One notice for the heading and one for the orientation: each setter tells the listeners
    // itself.
    EXPECT_EQ(2, moves.moved);
    EXPECT_TRUE(RemoveEntityAttachmentByValue(entity, &moves));
    // Removing the last attachment also drops the component's attachment list, and the reference
    // count back at 1 shows that nothing still holds the listener.
    EXPECT_EQ(nullptr, PhysicsTestWorld::Physics(entity)->GetAttachments());
    EXPECT_EQ(1u, moves.refs);
}

TEST_F(EntityPhysicsAccessTest, onlyPlayersTakeTheirHeightOffsetFromTheLocalPlayer)
{
    static constexpr float kDefault = 2.5f / 9.0f;
    static constexpr PropertyID kHeightOffset = 896;
    if (MasterProperty* table = MasterProperty::Get())
        table->AddDefinition(proptest::MakeDefinition(kHeightOffset, PropertyType::Float));
    const auto give = [this](WorldEntity* e, float value) {
        PropertyValue v;
        v.InitForProperty(kHeightOffset);
        v.SetFloat(value);
        world.properties.values[{e, kHeightOffset}] = v;
    };
    // IDs starting with 0x02 are taken for players and this one is not, so the 9.0 given to it
    // below must never come back.
    WorldEntity* npc = world.Make(0x0300000000000001ull);
    WorldEntity* player = world.Make(0x0200000000000001ull);
    WorldEntity* local = world.Make(0x0200000000000002ull);
    give(npc, 9.0f);

    EXPECT_FLOAT_EQ(kDefault, GetEntityHeightOffset(nullptr));
    EXPECT_FLOAT_EQ(kDefault, GetEntityHeightOffset(npc)) << "whatever its properties say";
    EXPECT_FLOAT_EQ(kDefault, GetEntityHeightOffset(player)) << "no property anywhere";
    give(player, 0.5f);
    EXPECT_FLOAT_EQ(0.5f, GetEntityHeightOffset(player)) << "its own without a local player";
    // With a local player set, the other player's own 0.5 no longer counts, not even as a
    // fallback: the answer is the default until the local player has a value.
    SetLocalPlayerID(local->instanceID);
    EXPECT_FLOAT_EQ(kDefault, GetEntityHeightOffset(player)) << "the local player has none";
    give(local, 1.25f);
    EXPECT_FLOAT_EQ(1.25f, GetEntityHeightOffset(player));
    // The local player's ID outlives the fixture, so it is reset here to keep later tests from
    // reading this one's entity.
    SetLocalPlayerID(kInvalidEntityInstanceID);
}

} // namespace
