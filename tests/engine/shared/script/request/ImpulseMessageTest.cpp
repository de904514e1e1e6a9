// Where and when an impulse an object gives itself is applied: a client applies its own
// player's at once and hands others to the send step (applied when the object is in this
// world, sent to its holder otherwise); another process holds a timed impulse for an object
// that asks for timed impulses until its due time on the script timer queue.
#include "engine/shared/script/request/ImpulseMessage.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/util/ProcessMode.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "net/message/MessageDispatcher.h"

namespace {

// The fixture puts the first two objects into the world. The third is never made, so an impulse
// for it finds no object here.
constexpr InstanceID kImpulsePlayer = 0x0300000000000051ull;
constexpr InstanceID kImpulseObject = 0x0300000000000052ull;
constexpr InstanceID kImpulseAway = 0x0300000000000053ull;

// Stands in for the accumulator that applied impulses end up in. It keeps the entities in call
// order and ignores the vectors, so a test can tell who was pushed and in which sequence.
struct CountingImpulses final : ScriptImpulseAccumulator {
    void AddControlImpulse(WorldEntity* entity, const Vec3&) override { control.push_back(entity); }
    void AddPhysicsImpulse(WorldEntity* entity, const Vec3&) override { physics.push_back(entity); }
    std::vector<WorldEntity*> control;
    std::vector<WorldEntity*> physics;
};

// Records what leaves for a single address nothing here answers.
class SentImpulses final : public MessageDispatcher {
public:
    // Delivery ends here: type and address are noted and S_OK is returned, so the sender takes the
    // message as sent.
    HRESULT DeliverSingle(NetMessage* message, const MessageSendOptions& options) override
    {
        types.push_back(message->GetTypeId());
        addresses.push_back(options.destination.address);
        return S_OK;
    }
    std::vector<std::uint32_t> types;
    std::vector<MessageAddressValue> addresses;
};

// Builds a world with a player and one other object and swaps in a recording sink and accumulator.
// The process mode, sink, accumulator, local player and timer queue are shared by the whole
// process, so TearDown has to undo each of them.
class ImpulseDelivery : public testing::Test {
protected:
    void SetUp() override
    {
        // Mode and sink are read before anything is replaced, so TearDown can put back exactly
        // what was there.
        previousMode = GetProcessModeWord();
        previousSink = GetMessageSink();
        sink = new SentImpulses();
        SetMessageSink(sink);
        CreateScriptTimerQueue();
        player = world.Make(kImpulsePlayer);
        object = world.Make(kImpulseObject);
        ASSERT_NE(nullptr, player);
        ASSERT_NE(nullptr, object);
        SetLocalPlayerID(kImpulsePlayer);
        SetScriptImpulseAccumulator(&impulses);
    }
    void TearDown() override
    {
        // The accumulator is a member of the fixture and goes away with it, so the shared pointer
        // must be cleared first.
        SetScriptImpulseAccumulator(nullptr);
        DestroyScriptTimerQueue();
        SetLocalPlayerID(kInvalidEntityInstanceID);
        SetMessageSink(previousSink);
        // The fixture's own reference goes last, after the previous sink is back in place, so the
        // installed sink is never one that has been let go.
        sink->Release();
        SetProcessModeWord(previousMode);
    }
    // A physics impulse for the object, due at the time, timed or not.
    ImpulseMessage* Impulse(InstanceID target, double time, bool timed = true)
    {
        auto* request = new ImpulseSelfRequest();
        request->base.object = target;
        request->type = ImpulseSelfRequest::kPhysicsImpulse;
        request->impulse = Vec3(0.0f, 0.0f, 1.0f);
        request->timed = timed;
        request->time = time;
        auto* message = new ImpulseMessage(request);
        // The message is built from the request and the creator's reference is dropped here. What
        // comes back carries one reference, which the test has to release.
        request->Release();
        return message;
    }
    // Gives the entity a creation record with the timed impulse flag. An entity that never gets
    // one counts as not asking, which the player relies on in a later test.
    void AskForTimedImpulses(WorldEntity* entity)
    {
        auto* record = new EntityCreationInfo();
        record->flags = ImpulseMessage::kTimedImpulsesFlag;
        entity->SetCreationInfo(record);
        record->Release();
    }

    entitytest::ContainerWorld world;
    WorldEntity* player = nullptr;
    WorldEntity* object = nullptr;
    CountingImpulses impulses;
    SentImpulses* sink = nullptr;
    MessageDispatcher* previousSink = nullptr;
    std::uint32_t previousMode = 0;
};

TEST_F(ImpulseDelivery, aClientAppliesItsPlayersAndItsWorldsImpulsesAtOnceAndSendsTheRestToTheirHolder)
{
    SetProcessModeWord(kClientProcessMode);
    AskForTimedImpulses(player);
    AskForTimedImpulses(object);
    // With the queue at 10.0, the impulses below, due at 12.0, are two seconds early, so applying
    // them at once cannot be mistaken for being due.
    GetScriptTimerQueue()->Advance(10.0);
    using Outcome = ImpulseMessage::Outcome;
    struct Case {
        InstanceID target;
        Outcome outcome;
    };
    // Due later, timed and asked for: a client waits for none of them.
    for (const Case c : {Case{kImpulsePlayer, Outcome::kApplied}, Case{kImpulseObject, Outcome::kApplied},
                         Case{kImpulseAway, Outcome::kSent}, Case{kInvalidEntityInstanceID, Outcome::kRefused}}) {
        ImpulseMessage* message = Impulse(c.target, 12.0);
        // Deliver answers true for all four, even for the invalid id that is refused, so only
        // GetOutcome tells the cases apart.
        EXPECT_TRUE(message->Deliver()) << c.target;
        EXPECT_EQ(c.outcome, message->GetOutcome()) << c.target;
        EXPECT_FALSE(message->IsScheduled()) << c.target;
        message->Release();
    }
    // Order matters in this comparison: the player's impulse comes first, then the object's, as
    // the cases were delivered.
    EXPECT_EQ((std::vector<WorldEntity*>{player, object}), impulses.physics);
    EXPECT_EQ(std::vector<std::uint32_t>{ImpulseMessage::kTypeId}, sink->types);
    EXPECT_EQ(std::vector<MessageAddressValue>{kImpulseAway}, sink->addresses);
    EXPECT_EQ(0u, GetScriptTimerQueue()->QueuedCount());
}

TEST_F(ImpulseDelivery, elsewhereATimedImpulseForAnObjectThatAsksWaitsForItsDueTime)
{
    // Mode 0 is not the client mode, so the due time and the object's flag now count.
    SetProcessModeWord(0);
    AskForTimedImpulses(object);
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    queue->Advance(10.0);
    ImpulseMessage* message = Impulse(kImpulseObject, 12.0);
    EXPECT_TRUE(message->Deliver());
    EXPECT_EQ(ImpulseMessage::Outcome::kScheduled, message->GetOutcome());
    EXPECT_TRUE(message->IsScheduled());
    // The queue keeps the message alive until it fires.
    message->Release();
    EXPECT_TRUE(impulses.physics.empty());
    // The queue is moved to 11.5 first to show that an advance short of 12.0 fires nothing;
    // reaching 12.0 exactly is enough.
    queue->Advance(11.5);
    EXPECT_TRUE(impulses.physics.empty());
    queue->Advance(12.0);
    EXPECT_EQ(std::vector<WorldEntity*>{object}, impulses.physics);
    // A fired entry gives its slot back, so the queue is empty again.
    EXPECT_EQ(0u, queue->SlotsInUse());
}

TEST_F(ImpulseDelivery, elsewhereEveryOtherImpulseIsAppliedAtOnce)
{
    SetProcessModeWord(0);
    AskForTimedImpulses(object);
    GetScriptTimerQueue()->Advance(10.0);
    struct Case {
        const char* what;
        InstanceID target;
        double time;
        bool timed;
        bool applied;
    };
    // Each case drops one condition for waiting: the timed mark, a due time still ahead (10.0
    // against a queue at 10.0), the object's flag, or the object itself. Only the last one makes
    // Deliver answer false.
    for (const Case c : {Case{"untimed", kImpulseObject, 12.0, false, true},
                         Case{"due already", kImpulseObject, 10.0, true, true},
                         Case{"an object that does not ask", kImpulsePlayer, 12.0, true, true},
                         Case{"not in this world", kImpulseAway, 12.0, true, false}}) {
        ImpulseMessage* message = Impulse(c.target, c.time, c.timed);
        EXPECT_EQ(c.applied, message->Deliver()) << c.what;
        EXPECT_FALSE(message->IsScheduled()) << c.what;
        message->Release();
    }
    EXPECT_EQ(3u, impulses.physics.size());
    // Only the finish of the impulse that missed its object leaves: for that object's holder.
    EXPECT_EQ(std::vector<std::uint32_t>{ScriptSynchronizerMessages::kNodeKeyMessage}, sink->types);
    EXPECT_EQ(std::vector<MessageAddressValue>{kImpulseAway}, sink->addresses);
}

// Records the node-key messages a finished request sends.
class FinishedRequests final : public ScriptSynchronizerMessages {
public:
    void SendBlendPosition(InstanceID, InstanceID, const ScriptNodeKey&, float) override {}
    void SendNodeKey(std::uint32_t type, InstanceID object, InstanceID to, const ScriptNodeKey& key) override
    {
        sent.push_back({type, object, to, key});
    }
    struct Sent {
        std::uint32_t type;
        InstanceID object, to;
        ScriptNodeKey key;
    };
    std::vector<Sent> sent;
};

TEST_F(ImpulseDelivery, anAppliedOrMissedImpulseFinishesWithTheNodeKeyMessageToItsImpulser)
{
    // The recorder is a local object, so it is uninstalled again before the checks, while it still
    // exists.
    FinishedRequests finished;
    SetScriptSynchronizerMessages(&finished);
    SetProcessModeWord(0);
    const ScriptNodeKey key{0x11, 0x22};
    for (const InstanceID target : {kImpulseObject, kImpulseAway}) {
        // Untimed, so both impulses are settled inside Deliver and their finishes are recorded by
        // the time the loop ends.
        ImpulseMessage* message = Impulse(target, 0.0, false);
        // The message shows its request as const, so the cast is needed to set the key after it
        // has been built.
        const_cast<ImpulseSelfRequest&>(message->GetRequest()).base.key = key;
        message->Deliver();
        message->Release();
    }
    SetScriptSynchronizerMessages(nullptr);
    ASSERT_EQ(2u, finished.sent.size());
    for (std::size_t i = 0; i < 2; ++i) {
        const InstanceID target = i == 0 ? kImpulseObject : kImpulseAway;
        EXPECT_EQ(ScriptSynchronizerMessages::kNodeKeyMessage, finished.sent[i].type) << i;
        EXPECT_EQ(target, finished.sent[i].object) << i;
        // Sender and receiver are the same: an object that gives itself an impulse is also the one
        // told that it finished.
        EXPECT_EQ(target, finished.sent[i].to) << i;
        EXPECT_EQ(key.first, finished.sent[i].key.first) << i;
        EXPECT_EQ(key.second, finished.sent[i].key.second) << i;
    }
}

TEST_F(ImpulseDelivery, anArrivingImpulseWaitsForADueTimeStillToComeAndAReleasedOneIsTakenOffTheQueue)
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    queue->Advance(10.0);
    // Execute is the way in for an impulse that arrives. Neither a process mode nor the object's
    // flag is set here; against a queue at 10.0 a due time of 9.0 applies at once and 11.0 waits.
    ImpulseMessage* now = Impulse(kImpulseObject, 9.0);
    EXPECT_EQ(S_OK, now->Execute(nullptr));
    EXPECT_EQ(ImpulseMessage::Outcome::kApplied, now->GetOutcome());
    now->Release();
    ImpulseMessage* later = Impulse(kImpulseObject, 11.0);
    later->Execute(nullptr);
    EXPECT_TRUE(later->IsScheduled());
    later->Release();
    EXPECT_EQ(1u, queue->QueuedCount());
    queue->Advance(11.0);
    // Two in total: the one applied on arrival and the one the queue fired at 11.0.
    EXPECT_EQ(2u, impulses.physics.size());
    EXPECT_EQ(0u, queue->SlotsInUse());
}

} // namespace
