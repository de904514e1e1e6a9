/*
 * Drives the position event handling against a recording world, so each test can check which calls
 * an event led to instead of real movement. Events go in through Apply, or are stored by id and
 * used when the object comes back, and the fake keeps lists of ids in call order. The cases cover
 * eight-bit teleport stamps, entities with and without a physics shape, and attachment to a parent
 * that is not there yet. That last one also needs a live CObjectMaint, because the waiting child
 * is tracked there.
 */
#include "engine/client/objmaint/EntityPositionEvents.h"

#include <gtest/gtest.h>

#include <map>

#include "ObjectMaintFakes.h"
#include "engine/client/objmaint/CObjectMaint.h"

using namespace objmaint_test;

namespace {

constexpr InstanceID kChild = 0x0300000000000001ull;
constexpr InstanceID kParent = 0x0300000000000002ull;

// Owns its entities by id and records the calls it receives. Stamps live in a map read with
// operator[], so an entity that never had one reads as 0 and gains an entry by being asked.
class FakePositionWorld : public PositionEventWorld {
public:
    WorldEntity* FindEntity(InstanceID id) override
    {
        const auto it = entities.find(id);
        return it != entities.end() ? it->second.get() : nullptr;
    }
    // Tests for the presence of the key and ignores the mapped bool, so an entry set to false
    // would still count as shaped.
    bool HasPhysicsShape(WorldEntity* entity) override { return shaped.count(entity->instanceID) != 0; }
    std::uint8_t GetTeleportStamp(WorldEntity* entity) override { return stamps[entity->instanceID]; }
    void SetTeleportStamp(WorldEntity* entity, std::uint8_t stamp) override { stamps[entity->instanceID] = stamp; }
    void PlaceDirectly(WorldEntity* entity, const Position&) override { placed.push_back(entity->instanceID); }
    void PlaceResolved(WorldEntity* entity, const Position&, std::uint32_t flags) override
    {
        resolved.push_back(entity->instanceID);
        lastFlags = flags;
    }
    bool IsLocalPlayer(WorldEntity* entity) override { return entity->instanceID == player; }
    void SetWorldTrackerPlayer(std::uint32_t word, const Position&) override { trackerWord = word; }
    void SetCameraHeading(const Position&) override { ++cameraHeadings; }
    void GiveToComponents(WorldEntity* entity, EntityPositionEvent*) override { given.push_back(entity->instanceID); }
    void OnObjectLeaving(WorldEntity* entity) override { leaving.push_back(entity->instanceID); }
    void NotifyTeleport(WorldEntity* entity) override { teleported.push_back(entity->instanceID); }
    void PlayerTeleported(std::uint8_t stamp) override { playerStamp = stamp; }
    void AttachRelative(WorldEntity* entity, WorldEntity*, EntityPositionEvent*) override
    {
        attached.push_back(entity->instanceID);
    }
    // The raw pointer is taken before the move and stays valid while the map entry lives. Adding
    // the same id again destroys the earlier entity.
    WorldEntity* Add(InstanceID id)
    {
        auto entity = std::make_unique<WorldEntity>();
        entity->instanceID = id;
        WorldEntity* raw = entity.get();
        entities[id] = std::move(entity);
        return raw;
    }

    std::map<InstanceID, std::unique_ptr<WorldEntity>> entities;
    std::map<InstanceID, std::uint8_t> stamps;
    std::map<InstanceID, bool> shaped;
    InstanceID player = kInvalidEntityInstanceID;
    std::vector<InstanceID> placed, resolved, given, leaving, teleported, attached;
    std::uint32_t lastFlags = 0;
    std::uint32_t trackerWord = 0;
    int cameraHeadings = 0;
    std::uint8_t playerStamp = 0;
};

// Leaves relativeTo at its default, which makes the event an absolute one.
MsgRef<EntityPositionEvent> EventWithStamp(std::uint8_t stamp)
{
    auto event = MakePositionEvent(10, 10);
    event->stamp = stamp;
    return event;
}

} // namespace

TEST(EntityOperations, eightBitStampsAreNewerWithinHalfTheCircle)
{
    struct Case {
        std::uint8_t incoming, current;
        bool newer;
    };
    // The difference is taken modulo 256 and must lie in 1 to 127. 1 after 255 is 2 steps ahead,
    // so newer; 0 after 1 is 255 steps ahead, so older; 128 after 0 is exactly half the circle and
    // does not count.
    for (const Case c : {Case{1, 255, true}, Case{128, 0, false}, Case{5, 5, false}, Case{127, 0, true},
                         Case{0, 1, false}}) {
        EXPECT_EQ(entityops::IsNewerStamp(c.incoming, c.current), c.newer) << int(c.incoming) << " " << int(c.current);
    }
}

TEST(EntityPositionEvents, theFirstStampIsStoredAndALaterNewerOneIsATeleport)
{
    FakePositionWorld world;
    // Makes the entity the local player, without which playerStamp and cameraHeadings would stay
    // untouched.
    world.player = kChild;
    WorldEntity* entity = world.Add(kChild);
    EntityPositionEvents events(world);
    events.Apply(entity, EventWithStamp(255).Get());
    EXPECT_TRUE(world.teleported.empty());
    EXPECT_EQ(world.stamps[kChild], 255);
    // A repeated stamp is no teleport, yet the event still places the entity and reaches its
    // components, as the totals of 3 below show.
    events.Apply(entity, EventWithStamp(255).Get());
    EXPECT_TRUE(world.teleported.empty());
    // From 255 to 1 is 2 steps forward across the wrap, so this is the one event of the three that
    // counts as a teleport.
    events.Apply(entity, EventWithStamp(1).Get());
    EXPECT_EQ(world.teleported, (std::vector<InstanceID>{kChild}));
    EXPECT_EQ(world.leaving, (std::vector<InstanceID>{kChild}));
    EXPECT_EQ(world.playerStamp, 1);
    EXPECT_EQ(world.stamps[kChild], 1);
    // Shape-less: placed directly each time; the local player's location reaches the world manager.
    EXPECT_EQ(world.placed.size(), 3u);
    EXPECT_EQ(world.cameraHeadings, 3);
    EXPECT_EQ(world.given.size(), 3u);
}

TEST(EntityPositionEvents, anEntityWithAPhysicsShapeIsNotPlacedByTheEvent)
{
    FakePositionWorld world;
    WorldEntity* entity = world.Add(kChild);
    world.shaped[kChild] = true;
    EntityPositionEvents events(world);
    events.Apply(entity, EventWithStamp(3).Get());
    EXPECT_TRUE(world.placed.empty());
    EXPECT_EQ(world.given, (std::vector<InstanceID>{kChild}));
}

TEST(EntityPositionEvents, anEventRelativeToAnUnknownParentWaitsInObjectMaintenance)
{
    FakePositionWorld world;
    FakeWorld maintWorld;
    FakeTiming timing;
    auto* maint = new CObjectMaint(maintWorld, timing);
    maint->Attach();
    WorldEntity* child = world.Add(kChild);
    EntityPositionEvents events(world);
    auto event = EventWithStamp(1);
    event->relativeTo = kParent;
    // kParent is not in the world yet, so no attachment is made and the child is tracked by maint
    // instead.
    events.Apply(child, event.Get());
    EXPECT_TRUE(maint->IsTracked(kChild));
    EXPECT_TRUE(world.attached.empty());
    // The record is kept either way, so the attachment can be made again.
    auto stored = MsgRef<EntityPositionEvent>::Adopt(events.GetAttachmentRecord(child));
    EXPECT_EQ(stored.Get(), event.Get());

    world.Add(kParent);
    EXPECT_TRUE(events.AttachToParent(child, event.Get()));
    EXPECT_EQ(world.attached, (std::vector<InstanceID>{kChild}));
    // An absolute event drops the waiting attachment.
    events.Apply(child, EventWithStamp(1).Get());
    EXPECT_FALSE(maint->IsTracked(kChild));
    // Clears the process-wide sink before the reference is dropped, so that none is carried over
    // into the next test.
    SetMessageSink(nullptr);
    maint->Release();
}

TEST(EntityPositionEvents, aReenteringObjectTakesItsStoredPositionOrStaysWithoutOne)
{
    FakePositionWorld world;
    WorldEntity* entity = world.Add(kChild);
    world.Add(kParent);
    EntityPositionEvents events(world);
    // Neither call may place anything: the first id has an entity but no stored position, the
    // second has no entity at all.
    events.OnObjectReentered(kParent);
    events.OnObjectReentered(0x0300000000000099ull);
    EXPECT_TRUE(world.resolved.empty());
    events.StorePendingPosition(kChild, EventWithStamp(2).Get());
    events.OnObjectReentered(kChild);
    EXPECT_EQ(world.resolved, (std::vector<InstanceID>{entity->instanceID}));
    EXPECT_EQ(world.lastFlags, 2048u);
}
