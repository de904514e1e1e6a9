// What the scalar-blend synchronizers and the impulse request for another object do when
// their channel runs them: read or follow a property, send new positions and their finish
// message, and find where the object was.
#include "engine/shared/script/request/ScriptRequestClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/util/ProcessMode.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

namespace {

constexpr InstanceID kScriptObject = 0x0300000000000041ull;

// Takes the place of the real message sender and keeps what the tests compare: each blend position
// in order, the object and the first half of the key of the latest one, and the type of each
// finish message.
struct RecordingMessages final : ScriptSynchronizerMessages {
    void SendBlendPosition(InstanceID object, InstanceID, const ScriptNodeKey& key, float position) override
    {
        positions.push_back(position);
        lastObject = object;
        lastKey = key.first;
    }
    void SendNodeKey(std::uint32_t type, InstanceID, InstanceID, const ScriptNodeKey&) override
    {
        finishes.push_back(type);
    }
    std::vector<float> positions;
    std::vector<std::uint32_t> finishes;
    InstanceID lastObject = 0;
    std::uint32_t lastKey = 0;
};

// Starts from the ready-made value of the speed property, so the id and the type are right, and
// replaces just the number.
PropertyValue Speed(float v)
{
    PropertyValue value = proptest::Value(proptest::kSpeed);
    value.SetFloat(v);
    return value;
}

// One object with a property source, plus the recording sender. The sender hook is process-wide
// and points at a member of the fixture, which is why TearDown sets it back to null.
class Synchronizers : public testing::Test {
protected:
    void SetUp() override
    {
        entity = world.Make(kScriptObject);
        ASSERT_NE(nullptr, entity);
        auto* source = new EntityPropertySource();
        ASSERT_TRUE(entity->AttachComponent(source));
        source->Release();
        EntityProperties::RegisterComponent(entity, 24);
        SetScriptSynchronizerMessages(&messages);
    }
    void TearDown() override { SetScriptSynchronizerMessages(nullptr); }
    // Works for each synchronizer type that has a base and a property. The caller owns the
    // creating reference and must call Release.
    template <class S> S* Make(PropertyID property)
    {
        auto* made = new S();
        made->base.object = kScriptObject;
        made->base.key = ScriptNodeKey{7, 8};
        made->property = property;
        return made;
    }
    entitytest::ContainerWorld world;
    WorldEntity* entity = nullptr;
    RecordingMessages messages;
};

TEST_F(Synchronizers, aPersistentBlendFollowsItsPropertyAndSendsEachNewPosition)
{
    // The property is set before Start, which takes 0.5 as the starting value without sending it:
    // the list of positions later holds 0.75 alone.
    ASSERT_TRUE(EntityProperties::Set(entity, Speed(0.5f)));
    auto* blend = Make<PersistentBlendSynchronizer>(proptest::kSpeed);
    ASSERT_TRUE(blend->Start());
    EXPECT_EQ(0.5f, blend->value);
    EXPECT_TRUE(EntityProperties::IsListening(entity, blend, proptest::kSpeed));
    // A change within the tolerance is no new position.
    EntityProperties::Set(entity, Speed(0.5001f));
    // 0.5001 lies 0.0001 from the last value and is dropped; 0.75 lies well outside the tolerance
    // and becomes the one recorded position.
    EntityProperties::Set(entity, Speed(0.75f));
    EXPECT_EQ(messages.positions, (std::vector<float>{0.75f}));
    EXPECT_EQ(kScriptObject, messages.lastObject);
    EXPECT_EQ(7u, messages.lastKey);
    EXPECT_TRUE(blend->End());
    EXPECT_FALSE(EntityProperties::IsListening(entity, blend, proptest::kSpeed));
    // After End the blend no longer listens, so this change must leave the list at one position.
    EntityProperties::Set(entity, Speed(1.0f));
    EXPECT_EQ(1u, messages.positions.size());
    blend->SendFinish();
    EXPECT_EQ(messages.finishes, (std::vector<std::uint32_t>{ScriptSynchronizerMessages::kNodeKeyMessage}));
    // Re-attached it follows again; released it leaves the listeners.
    ASSERT_TRUE(blend->Reattach());
    // Taken before Release, which may destroy the blend. Afterwards the pointer serves as an
    // identity to look for among the listeners and is not used to reach the object.
    PropertyObserver* observer = blend;
    blend->Release();
    EXPECT_FALSE(EntityProperties::IsListening(entity, observer, proptest::kSpeed));
}

TEST_F(Synchronizers, aBlendOfAPropertyThatIsNoFloatKeepsItsValueAndStartsNothing)
{
    ASSERT_TRUE(EntityProperties::Set(entity, proptest::IntValue(proptest::kCount, 3)));
    auto* once = Make<OnceBlendSynchronizer>(proptest::kCount);
    // A value set by hand, so that it shows whether a failed End leaves it alone.
    once->value = 0.25f;
    EXPECT_FALSE(once->End());
    EXPECT_EQ(0.25f, once->value);
    // The finish message goes out although End read nothing. A blend read once uses the base
    // finish message here, where the persistent one above uses the node key message.
    once->SendFinish();
    EXPECT_EQ(messages.finishes, (std::vector<std::uint32_t>{ScriptSynchronizerMessages::kBaseFinishMessage}));
    once->Release();
    auto* persistent = Make<PersistentBlendSynchronizer>(proptest::kCount);
    // The persistent kind meets the wrong type already in Start: it answers false and registers no
    // listener.
    EXPECT_FALSE(persistent->Start());
    EXPECT_FALSE(EntityProperties::IsListening(entity, persistent, proptest::kCount));
    persistent->Release();
}

TEST_F(Synchronizers, aBlendReadOnceTakesTheValueOrTheDefaultWhenItEnds)
{
    auto* once = Make<OnceBlendSynchronizer>(proptest::kSpeed);
    // Preset so that an End which read nothing would leave 9 behind.
    once->value = 9.0f;
    // The object lacks the property: its default is read.
    EXPECT_TRUE(once->End());
    EXPECT_EQ(proptest::Value(proptest::kSpeed).GetType(), PropertyType::Float);
    // If the default could not be read as a float, -1 would stay here and the comparison below
    // would show it.
    float expected = -1.0f;
    proptest::Value(proptest::kSpeed).GetFloat(expected);
    EXPECT_EQ(expected, once->value);
    ASSERT_TRUE(EntityProperties::Set(entity, Speed(2.0f)));
    // The same synchronizer can end more than once, and each End reads afresh: the default the
    // first time, the object's own 2.0 now.
    EXPECT_TRUE(once->End());
    EXPECT_EQ(2.0f, once->value);
    // Without the object nothing is read.
    once->base.object = 0x0300000000000099ull;
    EXPECT_FALSE(once->End());
    once->Release();
}

TEST_F(Synchronizers, anImpulseForAnotherObjectTakesWhereItWas)
{
    auto* physics = new PhysicsComponent();
    // Just the current position is filled in. The request has no time set and is ended directly,
    // and it is this position's x of 4 that it takes.
    physics->currentPosition.SetOffset(Vec3(4.0f, 0.0f, 0.0f));
    ASSERT_TRUE(entity->AttachComponent(physics));
    physics->Release();
    auto* impulse = new ImpulseOtherRequest();
    impulse->base.object = kScriptObject;
    ASSERT_TRUE(impulse->End());
    EXPECT_EQ(4.0f, impulse->position.frame.origin.x);
    impulse->base.object = 0x0300000000000099ull;
    // Marks the position, so that a failed End can be seen to leave the old value in place.
    impulse->position.frame.origin = Vec3(1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(impulse->End());
    EXPECT_EQ(1.0f, impulse->position.frame.origin.x);
    impulse->Release();
}

// Scheduled for a time still to come, the request waits on the script timer queue, held by it,
// and ends there; a time already come, or no queue, ends it at once.
TEST_F(Synchronizers, anImpulseForAnotherObjectWaitsOnTheTimerQueueForItsTime)
{
    auto* physics = new PhysicsComponent();
    // Here the archived position is filled in instead of the current one, and its x of 6 is what
    // both scheduled requests below come back with.
    physics->archivedPosition.SetOffset(Vec3(6.0f, 0.0f, 0.0f));
    ASSERT_TRUE(entity->AttachComponent(physics));
    physics->Release();
    CreateScriptTimerQueue();
    // Puts the queue's clock at 10, so a request for 12 is still to come.
    GetScriptTimerQueue()->Advance(10.0);
    auto* impulse = new ImpulseOtherRequest();
    impulse->base.object = kScriptObject;
    impulse->time = 12.0;
    impulse->Schedule();
    EXPECT_TRUE(impulse->IsScheduled());
    EXPECT_EQ(0.0f, impulse->position.frame.origin.x) << "not ended before its time";
    // Release returns the count that is left, so a pair of calls reads it: 1 from creation, 2 with
    // the queue, 3 after AddRef, 2 again after Release.
    impulse->AddRef();
    EXPECT_EQ(2u, impulse->Release()) << "the queue holds the request";
    // The clock jumps past 12 without landing on it; the request is due as soon as the time is
    // reached or passed.
    GetScriptTimerQueue()->Advance(12.5);
    EXPECT_FALSE(impulse->IsScheduled());
    EXPECT_EQ(6.0f, impulse->position.frame.origin.x) << "ended at its time";

    // Clears the 6 from the first run, otherwise the second check would pass without a new read.
    // The time of 11 then lies behind the clock's 12.5.
    impulse->position.frame.origin = Vec3();
    impulse->time = 11.0;
    impulse->Schedule();
    EXPECT_FALSE(impulse->IsScheduled()) << "a time already come ends at once";
    EXPECT_EQ(6.0f, impulse->position.frame.origin.x);
    // The request is no longer scheduled, so the queue holds nothing of it when it goes and the
    // test's own reference is the one released last.
    DestroyScriptTimerQueue();
    impulse->Release();
}

} // namespace

namespace {

// Two lists, one for each kind of impulse, so a test sees which accumulator method was reached and
// with which vector.
struct RecordingImpulses final : ScriptImpulseAccumulator {
    void AddControlImpulse(WorldEntity*, const Vec3& impulse) override { control.push_back(impulse); }
    void AddPhysicsImpulse(WorldEntity*, const Vec3& impulse) override { physics.push_back(impulse); }
    std::vector<Vec3> control;
    std::vector<Vec3> physics;
};

TEST(ImpulseSelfRequestApply, eachTypeReachesItsAccumulatorInTheObjectsAxes)
{
    entitytest::ContainerWorld world;
    WorldEntity* entity = world.Make(kScriptObject);
    ASSERT_NE(nullptr, entity);
    auto* physics = new PhysicsComponent();
    // Turned a quarter about the vertical.
    physics->currentPosition.frame.rotation.SetFromAxisAngle(Vec3(0.0f, 0.0f, 1.0f), 1.5707963f);
    ASSERT_TRUE(entity->AttachComponent(physics));
    physics->Release();
    RecordingImpulses impulses;
    // The hook takes the address of a local, so it must be null again before the test returns.
    SetScriptImpulseAccumulator(&impulses);
    auto* request = new ImpulseSelfRequest();
    request->base.object = kScriptObject;
    request->impulse = Vec3(1.0f, 0.0f, 0.0f);
    struct Case {
        std::uint32_t type;
        bool global;
    };
    // Type 2 goes to the physics impulses and type 1 to the control impulses, while type 3 reaches
    // neither and still counts as applied. With the second, global case of type 2 that makes two
    // physics entries and one control entry.
    for (const Case& c : {Case{2, false}, Case{1, false}, Case{3, false}, Case{2, true}}) {
        request->type = c.type;
        request->globalSpace = c.global;
        EXPECT_TRUE(request->Apply()) << c.type;
    }
    ASSERT_EQ(2u, impulses.physics.size());
    EXPECT_EQ(1u, impulses.control.size());
    // An impulse in the object's own space is passed on unchanged, however the object is turned.
    EXPECT_EQ(Vec3(1.0f, 0.0f, 0.0f), impulses.physics[0]);
    // Given in world axes, the impulse along world x lies along one of the object's own
    // horizontal axes, not its x.
    EXPECT_NEAR(0.0f, impulses.physics[1].x, 1e-5f);
    // The sign depends on which way the quarter turn is undone, so just the size along y is
    // checked.
    EXPECT_NEAR(1.0f, std::fabs(impulses.physics[1].y), 1e-5f);
    // Not in the client's world: nothing is applied.
    request->base.object = 0x0300000000000099ull;
    EXPECT_FALSE(request->Apply());
    EXPECT_EQ(2u, impulses.physics.size());
    request->Release();
    SetScriptImpulseAccumulator(nullptr);
}

TEST(ImpulseSelfRequestApply, withoutAnAccumulatorTheObjectsPhysicsComponentGathersThem)
{
    entitytest::ContainerWorld world;
    WorldEntity* entity = world.Make(kScriptObject);
    ASSERT_NE(nullptr, entity);
    auto* physics = new PhysicsComponent();
    ASSERT_TRUE(entity->AttachComponent(physics));
    physics->Release();
    auto* request = new ImpulseSelfRequest();
    request->base.object = kScriptObject;
    request->impulse = Vec3(1.0f, 2.0f, 0.5f);
    // Type 2 comes twice and sums to (2, 4, 1); type 1 comes once and gives (1, 2, 0.5). Types 3
    // and 0 add to neither sum, yet Apply answers true for them.
    for (const std::uint32_t type : {2u, 2u, 1u, 3u, 0u}) {
        request->type = type;
        EXPECT_TRUE(request->Apply()) << type;
    }
    EXPECT_EQ(Vec3(2.0f, 4.0f, 1.0f), physics->accumulatedPhysicsImpulse);
    EXPECT_EQ(Vec3(1.0f, 2.0f, 0.5f), physics->accumulatedControlImpulse);
    // An object without physics takes nothing, and the request still counts as applied.
    constexpr InstanceID kBare = 0x0300000000000042ull;
    ASSERT_NE(nullptr, world.Make(kBare));
    request->base.object = kBare;
    request->type = 2;
    EXPECT_TRUE(request->Apply());
    // A process of the impulse-free role adds nothing and says so.
    request->base.object = kScriptObject;
    // The mode word belongs to the whole process, so it is saved here and put back right after the
    // one call that needs the other role.
    const std::uint32_t role = GetProcessModeWord();
    SetProcessModeWord(ImpulseSelfRequest::kNoImpulseRole);
    EXPECT_FALSE(request->Apply());
    SetProcessModeWord(role);
    // The same sum as before: neither the bare object nor the refused call has added to it.
    EXPECT_EQ(Vec3(2.0f, 4.0f, 1.0f), physics->accumulatedPhysicsImpulse);
    request->Release();
}

} // namespace
