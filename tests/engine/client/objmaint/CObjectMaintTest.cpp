/*
 * Drives CObjectMaint with messages, notices and clock steps, and checks what it asks of a fake
 * world. Tests send messages by id, call Update to run a frame, then answer the creations that
 * FakeWorld recorded through Complete, so the test decides when a creation succeeds or fails.
 * FakeTiming supplies the clock, the counter and the random delay. Most fixture tests begin with
 * BecomePlayer, because create messages are held until the player's id is known.
 */
#include "engine/client/objmaint/CObjectMaint.h"

#include <gtest/gtest.h>

#include "ObjectMaintFakes.h"
#include "core/serialize/Archive.h"
#include "net/message/MessageFactory.h"

using namespace objmaint_test;

namespace {

// The top byte tells the kinds apart: the 0x02 ids are used as player objects and the 0x03 ids as
// other entities. The low bytes 0x01, 0x10 and 0x20 also serve as x positions in the scripted
// session.
constexpr InstanceID kPlayer = 0x0200000000000001ull;
constexpr InstanceID kNpc = 0x0300000000000010ull;
constexpr InstanceID kOther = 0x0300000000000020ull;
constexpr InstanceID kPlayer2 = 0x0200000000000099ull;

// Records the option flags of every delivery it receives.
class CObjectRecordingTarget : public MessageTarget {
public:
    using MessageTarget::MessageTarget;
    HRESULT Receive(DeliveryRecord& record) override
    {
        flags.push_back(record.GetOptions().flags);
        types.push_back(record.GetMessage()->GetTypeId());
        return S_OK;
    }
    // Filled in step with types, so the same index in both describes one delivery.
    std::vector<std::uint32_t> flags;
    std::vector<std::uint32_t> types;
};

} // namespace

class ObjectMaintTest : public ::testing::Test {
protected:
    ObjectMaintTest() : maint(new CObjectMaint(world, timing)) {}
    // Released rather than deleted, since the manager is reference counted. world and timing are
    // members, so they are still alive while this body runs.
    ~ObjectMaintTest() override { maint->Release(); }

    // Calls Dispatch directly, with no network layer between. Tests that expect a message to be
    // held rely on the default word of 1.
    HRESULT Send(InstanceID id, NetMessage* message, std::uint32_t allowDefer = 1)
    {
        MessageSendOptions options;
        options.word = allowDefer;
        options.destination = MessageAddress::Single(id);
        return maint->Dispatch(message, options);
    }
    HRESULT Send(InstanceID id, const MsgRef<NetMessage>& message, std::uint32_t allowDefer = 1)
    {
        return Send(id, message.Get(), allowDefer);
    }
    // The notice comes first, so the create message starts a creation inside Send, with neither a
    // position nor an Update; back() depends on that. This creation stays in world.creations,
    // which is why later counts start at 1.
    void BecomePlayer()
    {
        maint->RecvNotice_SetPlayerID(kPlayer, nullptr);
        Send(kPlayer, MakeMessage(kMsgCreateObject));
        world.Complete(world.creations.back().key, true);
    }
    // The object enters with its position and is created.
    void Enter(InstanceID id)
    {
        // With position and create message both sent, the creation has been requested by the end
        // of Update, so back() below holds this object's key.
        Send(id, MsgRef<NetMessage>(MakePositionEvent(10, 10).Get()));
        Send(id, MakeMessage(kMsgCreateObject));
        maint->Update();
        world.Complete(world.creations.back().key, true);
    }

    FakeWorld world;
    FakeTiming timing;
    CObjectMaint* maint;
};

TEST(ObjectMaintStamps, updateStampsCompareAsSixteenBitSerialNumbers)
{
    struct Case {
        std::uint16_t incoming, current;
        bool newer;
    };
    // The order follows the 16-bit distance from current to incoming. From 0xFFFF to 0x0001 it is
    // 2, so the wrapped stamp is newer. At exactly 0x8000 apart the numerically smaller stamp
    // wins: 0x0001 is newer than 0x8001, but 0x8001 is not newer than 0x0001. Equal stamps are not
    // newer.
    for (const Case c : {Case{0x0001, 0xFFFF, true}, Case{0x8001, 0x0001, false}, Case{0x0001, 0x8001, true},
                         Case{5, 5, false}, Case{6, 5, true}, Case{0x8004, 0x0004, false}}) {
        EXPECT_EQ(IsNewerUpdateStamp(c.incoming, c.current), c.newer) << c.incoming << " vs " << c.current;
    }
}

TEST_F(ObjectMaintTest, aCreateMessageBeforeThePlayerIsKnownWaitsAndIsReplayed)
{
    Send(kPlayer, MakeMessage(kMsgCreateObject));
    EXPECT_TRUE(world.creations.empty());
    // Until the player is known, the message waits under the invalid id and not under its own
    // recipient. The creation already counts as requested although the world has not been asked.
    ASSERT_NE(maint->FindDeferredEntry(kInvalidEntityInstanceID), nullptr);
    EXPECT_TRUE(maint->IsCreationRequested(kPlayer));

    // The replay happens inside this call; no Update is needed.
    maint->RecvNotice_SetPlayerID(kPlayer, nullptr);
    ASSERT_EQ(world.creations.size(), 1u);
    EXPECT_EQ(world.creations[0].id, kPlayer);
    EXPECT_TRUE(world.creations[0].withPlayerProperties);
    EXPECT_EQ(maint->FindDeferredEntry(kInvalidEntityInstanceID), nullptr);

    world.Complete(world.creations[0].key, true);
    // The order matters as well as the content: the ready notice must come last.
    EXPECT_EQ(world.log, (std::vector<std::string>{"player created", "name", "player ready"}));
    EXPECT_EQ(world.entities[kPlayer]->stateFlags & CObjectMaint::kFlagEntered, CObjectMaint::kFlagEntered);
}

TEST_F(ObjectMaintTest, messagesHeldForAMissingObjectAreReplayedWithTheReplayFlag)
{
    BecomePlayer();
    auto* target = new CObjectRecordingTarget(kNpc);
    Send(kNpc, MakeMessage(600));
    EXPECT_EQ(maint->GetDeferredMessageCount(), 1u);
    // Created, then its endpoint registered: the held message reaches it replayed.
    Enter(kNpc);
    maint->RegisterTarget(target);
    Send(kNpc, MakeMessage(601), 0);
    // Unregistered before the reference is dropped, so the manager no longer lists the target when
    // it may be destroyed.
    maint->UnregisterTarget(target);
    target->Release();

    auto* late = new CObjectRecordingTarget(kOther);
    // Here the endpoint exists before the object does. Message 600 must still wait for the object
    // and then arrive first, marked as replayed.
    maint->RegisterTarget(late);
    Send(kOther, MakeMessage(600));
    Send(kOther, MsgRef<NetMessage>(MakePositionEvent(10, 10).Get()));
    Send(kOther, MakeMessage(kMsgCreateObject));
    maint->Update();
    world.Complete(world.creations.back().key, true);
    maint->ProcessQueue(0);
    ASSERT_EQ(late->flags.size(), 2u);
    EXPECT_EQ(late->types[0], 600u);
    EXPECT_EQ(late->flags[0] & CObjectMaint::kOptionReplayed, CObjectMaint::kOptionReplayed);
    maint->UnregisterTarget(late);
    late->Release();
}

TEST_F(ObjectMaintTest, replaceableUpdatesKeepOnlyTheNewestStampOfAKind)
{
    BecomePlayer();
    auto first = MsgRef<NetMessage>::Adopt(new TestUpdate(3, 0xFFFF));
    auto second = MsgRef<NetMessage>::Adopt(new TestUpdate(3, 0x0001));
    auto third = MsgRef<NetMessage>::Adopt(new TestUpdate(3, 0x8001));
    auto otherKind = MsgRef<NetMessage>::Adopt(new TestUpdate(4, 0x8001));
    Send(kNpc, first);
    Send(kNpc, second);
    const CObjectMaint::DeferredEntry* entry = maint->FindDeferredEntry(kNpc);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->messages.size(), 1u);
    EXPECT_EQ(entry->messages[0].message.Get(), second.Get());
    // The stamps trace as follows: 0x0001 is 2 ahead of 0xFFFF, so second took first's slot.
    // 0x8001 is exactly 0x8000 ahead of 0x0001, which does not count as newer, so third is
    // dropped. The same stamp under kind 4 is kept, because stamps are compared within one kind.
    Send(kNpc, third);
    Send(kNpc, otherKind);
    ASSERT_EQ(entry->messages.size(), 2u);
    EXPECT_EQ(entry->messages[0].message.Get(), second.Get());
    EXPECT_EQ(entry->messages[1].message.Get(), otherKind.Get());
}

TEST_F(ObjectMaintTest, aCreationWaitsForItsPositionAndBundlesCarryIt)
{
    BecomePlayer();
    Send(kNpc, MakeMessage(kMsgCreateObject));
    EXPECT_TRUE(maint->IsWaitingForPosition(kNpc));
    // The one creation counted here is the player's, from BecomePlayer.
    EXPECT_EQ(world.creations.size(), 1u);
    maint->Update();
    EXPECT_EQ(world.creations.size(), 1u); // still no position

    Send(kNpc, MsgRef<NetMessage>(MakePositionEvent(3, 4).Get()));
    maint->Update();
    ASSERT_EQ(world.creations.size(), 2u);
    EXPECT_FALSE(maint->IsWaitingForPosition(kNpc));

    // A received bundle with a null entry: the entry is skipped, the position inside is used.
    auto bundle = MsgRef<ObjectEnterBundle>::Adopt(new ObjectEnterBundle(kMsgNetObjectEnterBundle));
    bundle->items.push_back(ObjectEnterBundle::Item{});
    bundle->Append(MakeMessage(kMsgCreateObject).Get(), 0, 0);
    bundle->Append(MakePositionEvent(3, 4).Get(), 0, 0);
    Send(kOther, MsgRef<NetMessage>(bundle.Get()));
    // Create message and position arrive together, so the creation starts within Send, without an
    // Update, even though the position comes after the create message in the bundle.
    ASSERT_EQ(world.creations.size(), 3u);
    EXPECT_EQ(world.creations[2].id, kOther);
}

TEST_F(ObjectMaintTest, aPlayerObjectWaitsForItsLandblock)
{
    BecomePlayer();
    world.landblockLoaded = false;
    Send(kPlayer2, MsgRef<NetMessage>(MakePositionEvent(3, 4).Get()));
    Send(kPlayer2, MakeMessage(kMsgCreateObject));
    EXPECT_TRUE(maint->IsWaitingForLandblock(kPlayer2));
    // While the hold flag is set, an Update leaves the object waiting. The test never sets
    // landblockLoaded back to true, so what changes before the second Update is the cleared hold
    // flag.
    maint->SetHoldFlag(true);
    maint->Update();
    EXPECT_TRUE(maint->IsWaitingForLandblock(kPlayer2));
    maint->SetHoldFlag(false);
    maint->Update();
    EXPECT_FALSE(maint->IsWaitingForLandblock(kPlayer2));
    EXPECT_EQ(world.creations.back().id, kPlayer2);
}

TEST_F(ObjectMaintTest, aFrameWhoseBudgetTheFirstCreationSpentStillCreatesExactlyOne)
{
    BecomePlayer();
    // Queues five objects, kNpc to kNpc + 4, all ready to be created. Their creations are never
    // answered; the test counts requests.
    for (InstanceID id = kNpc; id < kNpc + 5; ++id) {
        Send(id, MakeMessage(kMsgCreateObject));
        Send(id, MsgRef<NetMessage>(MakePositionEvent(10, 10).Get()));
    }
    const std::size_t before = world.creations.size();
    timing.step = 5000; // every counter read spends 5 ms
    maint->Update();
    // One creation per frame goes through even when the time is already spent, so a slow frame
    // cannot stall the queue for good.
    EXPECT_EQ(world.creations.size(), before + 1);
    maint->Update();
    EXPECT_EQ(world.creations.size(), before + 2);
    // With the counter standing still the budget never runs out, so the three objects left are all
    // requested in one Update: 2 + 3 = 5.
    timing.step = 0;
    maint->Update();
    EXPECT_EQ(world.creations.size(), before + 5);
}

TEST_F(ObjectMaintTest, anObjectThatLeavesIsDestroyedThreeToThirteenSecondsLaterUnlessItReturns)
{
    BecomePlayer();
    Enter(kNpc);
    Enter(kOther);
    Send(kNpc, MakeMessage(kMsgLeaveAOI));
    Send(kOther, MakeMessage(kMsgLeaveAOI));
    EXPECT_EQ(world.left, (std::vector<InstanceID>{kNpc, kOther}));
    EXPECT_TRUE(maint->IsPendingRemoval(kNpc));
    EXPECT_FALSE(maint->IsInAOI(kNpc));
    EXPECT_TRUE(maint->RescheduleRemoval(0x2000, kNpc));
    EXPECT_TRUE(maint->RescheduleRemoval(0x2000, kOther));
    // Of the two event values tried, 0x2000 is accepted and 0x1000 refused, although kNpc is
    // pending removal in both cases.
    EXPECT_FALSE(maint->RescheduleRemoval(0x1000, kNpc));
    EXPECT_EQ(timing.lastLow, 3.0f);
    EXPECT_EQ(timing.lastHigh, 13.0f);

    // kOther returns before its removal: its timer stops and its enter notice fires again.
    const std::size_t enteredBefore = world.entered.size();
    // An empty bundle addressed to the object is enough to bring it back; no second create message
    // is sent.
    auto bundle = MsgRef<ObjectEnterBundle>::Adopt(new ObjectEnterBundle());
    Send(kOther, MsgRef<NetMessage>(bundle.Get()));
    EXPECT_FALSE(maint->IsPendingRemoval(kOther));
    EXPECT_EQ(world.reentered, (std::vector<InstanceID>{kOther}));
    ASSERT_EQ(world.entered.size(), enteredBefore + 1);
    EXPECT_EQ(world.entered.back(), kOther);

    timing.Advance(4.0);
    maint->Update();
    EXPECT_TRUE(world.destroyed.empty());
    // 5.5 seconds have now passed since both objects left. kNpc was still there at 4 seconds and
    // is gone now; kOther stays off the list because its return stopped the timer.
    timing.Advance(1.5);
    maint->Update();
    EXPECT_EQ(world.destroyed, (std::vector<InstanceID>{kNpc}));
    EXPECT_EQ(world.lastReason, 6);
    maint->ForgetClientObject(kNpc);
}

// Without any removal event a departing object is still destroyed, 3 to 13 seconds on.
TEST_F(ObjectMaintTest, aDepartingObjectIsDestroyedWithoutARemovalEvent)
{
    BecomePlayer();
    Enter(kNpc);
    Send(kNpc, MakeMessage(kMsgLeaveAOI));
    ASSERT_TRUE(maint->IsPendingRemoval(kNpc));
    // 14 seconds lies beyond the longest delay of 13, so the object must be gone whatever delay
    // was drawn. Leaving alone started the timer, as RescheduleRemoval is not called here.
    timing.Advance(14.0);
    maint->Update();
    EXPECT_EQ(world.destroyed, (std::vector<InstanceID>{kNpc}));
    maint->ForgetClientObject(kNpc);
}

TEST_F(ObjectMaintTest, aPositionForADepartingObjectIsKeptOnIt)
{
    BecomePlayer();
    Enter(kNpc);
    Send(kNpc, MakeMessage(kMsgLeaveAOI));
    Send(kNpc, MsgRef<NetMessage>(MakePositionEvent(1, 1).Get()));
    // A departing object still exists in the world, so its position is stored on the entity during
    // Send instead of waiting for a creation.
    EXPECT_EQ(world.storedPositions, (std::vector<InstanceID>{kNpc}));
}

TEST_F(ObjectMaintTest, aFailedCreationDropsLaterMessagesForThatId)
{
    BecomePlayer();
    Send(kNpc, MsgRef<NetMessage>(MakePositionEvent(10, 10).Get()));
    Send(kNpc, MakeMessage(kMsgCreateObject));
    maint->Update();
    // The false answer makes the creation fail. From here on the entry is marked as held, and
    // messages 600 and 601 are dropped instead of joining it.
    world.Complete(world.creations.back().key, false);
    EXPECT_EQ(world.cancelled.size(), 1u);
    Send(kNpc, MakeMessage(600));
    Send(kNpc, MakeMessage(601));
    const CObjectMaint::DeferredEntry* entry = maint->FindDeferredEntry(kNpc);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->held);
    // Only the position that was held before the failure is left.
    ASSERT_EQ(entry->messages.size(), 1u);
    EXPECT_EQ(entry->messages[0].message->GetTypeId(), kMsgEntityPositionEvent);
    // Twice the 30 seconds after which a missing object is normally requested. A held entry is
    // neither requested nor removed by age.
    timing.Advance(60.0);
    maint->Update();
    EXPECT_TRUE(world.requested.empty());
    EXPECT_NE(maint->FindDeferredEntry(kNpc), nullptr);
}

TEST_F(ObjectMaintTest, anAnswerGivenBeforeTheCreationCallReturnsIsNotLost)
{
    // The world now answers from inside the creation call, so the manager must have its record of
    // the creation ready before it makes that call.
    world.answerAtOnce = true;
    BecomePlayer();
    ASSERT_NE(world.FindEntity(kPlayer), nullptr);
    // BecomePlayer answers the same key a second time after the world already has. The log still
    // holds just three entries, so the player was announced once.
    EXPECT_EQ(world.log.size(), 3u);
    std::vector<InstanceID> pending;
    maint->ListPendingCreations(pending);
    // An answer handled too early would leave the creation listed as pending for good.
    EXPECT_TRUE(pending.empty());
    EXPECT_NE(maint->FindClientObject(kPlayer), nullptr);
}

TEST_F(ObjectMaintTest, objectsStillMissingAfterThirtySecondsAreRequestedOnce)
{
    BecomePlayer();
    Send(kNpc, MakeMessage(600));
    // Exactly 30 seconds is not enough; the wait has to exceed the limit, which the next half
    // second does. The second of the two Updates that follow shows that the request is not
    // repeated.
    timing.Advance(30.0);
    maint->Update();
    EXPECT_TRUE(world.requested.empty());
    timing.Advance(0.5);
    maint->Update();
    maint->Update();
    EXPECT_EQ(world.requested, (std::vector<InstanceID>{kNpc}));
}

TEST_F(ObjectMaintTest, routesFallBackToTheDefaultPeer)
{
    FakePeer first;
    FakePeer second;
    FakePeer routed;
    // Setting a route for the invalid id sets the default peer, which is returned for ids without
    // a route of their own.
    maint->SetRoute(&first, kInvalidEntityInstanceID);
    EXPECT_EQ(maint->GetRoute(0x0700000000000005ull), &first);
    maint->SetRoute(&second, kInvalidEntityInstanceID);
    maint->SetRoute(&routed, 0x0700000000000005ull);
    EXPECT_EQ(maint->GetRoute(kInvalidEntityInstanceID), &second);
    // A route of its own takes precedence over the default, and replacing the default leaves it
    // alone.
    EXPECT_EQ(maint->GetRoute(0x0700000000000005ull), &routed);
    // One Update services the default peer and the routed peer once each.
    maint->Update();
    EXPECT_EQ(second.serviced, 1);
    EXPECT_EQ(routed.serviced, 1);
}

TEST_F(ObjectMaintTest, theAliasMessageSetsTheAliasRestartsThePeerAndDiscardsHeldMessages)
{
    FakePeer peer;
    maint->SetRoute(&peer, kInvalidEntityInstanceID);
    BecomePlayer();
    // Held for a missing object, so that the count of 0 further down proves the alias message
    // discarded it.
    Send(kNpc, MakeMessage(600));
    auto alias = MsgRef<SetAliasIDMessage>::Adopt(new SetAliasIDMessage());
    alias->alias = 0x0600000000000777ull;
    Send(kServerServiceID, MsgRef<NetMessage>(alias.Get()));
    EXPECT_EQ(maint->GetAliasID(), 0x0600000000000777ull);
    EXPECT_EQ(maint->ResolveAlias(kAliasServiceID), 0x0600000000000777ull);
    EXPECT_EQ(peer.sequenceResets, 1);
    EXPECT_EQ(maint->GetDeferredMessageCount(), 0u);
    // Resetting the first sequence is a separate request with its own message; the alias message
    // counts towards sequenceResets instead.
    Send(kServerServiceID, MakeMessage(kMsgResetFirstSequence));
    EXPECT_EQ(peer.firstSequenceResets, 1);
}

TEST_F(ObjectMaintTest, idsThatAreNotEntityIdsGoToTheBaseDelivery)
{
    // Sent with the default word of 1, yet the message is not held: deferring applies to entity
    // ids, and here the sender gets kMsgNoTarget at once.
    EXPECT_EQ(Send(0x0600000000000123ull, MakeMessage(600)), kMsgNoTarget);
    EXPECT_EQ(maint->GetDeferredMessageCount(), 0u);
    // The first id gives 0xFFFA and not its low word 0x0401, the second gives 0xFFF9, equal to its
    // low word, and an entity id gives 0xFFFB and not 0x0010.
    EXPECT_EQ(CObjectMaint::RecipientNumber(0x0600000000000401ull), 0xFFFA);
    EXPECT_EQ(CObjectMaint::RecipientNumber(0x070000000000FFF9ull), 0xFFF9);
    EXPECT_EQ(CObjectMaint::RecipientNumber(kNpc), 0xFFFB);
}

TEST_F(ObjectMaintTest, unplacedEntitiesArePlacedAgainWhenTheirLandblockLoads)
{
    BecomePlayer();
    WorldEntity* npc = world.AddEntity(kNpc);
    world.AddEntity(kOther);
    CellLocation block;
    block.region = 1;
    block.blockX = 5;
    block.blockY = 6;
    block.cell = CellOutside;
    // At this point neither entity has a location, and kNpc becomes tracked as unplaced.
    maint->OnLandblockUnloaded(block);
    EXPECT_TRUE(maint->IsTracked(kNpc));
    world.locations[kNpc] = block;
    CellLocation elsewhere = block;
    // The same region and cell but blockX 9 instead of 5, so loading the first block must leave
    // kOther tracked and unplaced.
    elsewhere.blockX = 9;
    world.locations[kOther] = elsewhere;
    // With its entity gone from the world, the player must neither be placed nor stay tracked
    // after the load.
    world.entities.erase(kPlayer);
    maint->OnLandblockLoaded(block);
    EXPECT_EQ(world.replaced, (std::vector<InstanceID>{npc->instanceID}));
    EXPECT_FALSE(maint->IsTracked(kNpc));
    EXPECT_TRUE(maint->IsTracked(kOther));
    EXPECT_FALSE(maint->IsTracked(kPlayer));
}

TEST_F(ObjectMaintTest, removingAllClientObjectsDestroysThePlayerLastAndClears)
{
    BecomePlayer();
    Enter(kNpc);
    // No position is sent, so kOther is still waiting when everything is removed. It has no object
    // to destroy, hence two destroyed ids and not three, but its request and its wait must be
    // cleared too.
    Send(kOther, MakeMessage(kMsgCreateObject));
    maint->RemoveAllClientObjects();
    ASSERT_EQ(world.destroyed.size(), 2u);
    EXPECT_EQ(world.destroyed.back(), kPlayer);
    EXPECT_FALSE(maint->IsCreationRequested(kOther));
    EXPECT_FALSE(maint->IsWaitingForPosition(kOther));
}

TEST_F(ObjectMaintTest, aScriptedSessionCreatesThreeObjectsAndRemovesTheOneThatLeft)
{
    // Needed before decodedPosition runs, since the factory creates messages by their registered
    // type.
    RegisterObjectMaintMessages();
    // Position events arrive as bytes and are decoded by the message factory, as the network
    // layer hands them over.
    const auto decodedPosition = [](std::uint8_t x) {
        auto event = MakePositionEvent(x, 10);
        MemoryArchive writer;
        writer.InitForWrite();
        event->Serialize(writer);
        NetMessage* decoded = nullptr;
        MessageFactory::Instance().Create(kMsgEntityPositionEvent, writer.GetWrittenSlice().Clone(),
                                          MessageFactory::kCreateDecode | MessageFactory::kCreateCopyBytes, &decoded);
        return MsgRef<NetMessage>::Adopt(decoded);
    };
    // Lies inside the 3 to 13 second range that the final checks allow.
    timing.randomValue = 8.5f;
    const InstanceID ids[] = {kPlayer, kNpc, kOther};
    // The server's messages may come before the player is known.
    for (const InstanceID id : ids) {
        // The player is still unknown, so the create messages are held until
        // RecvNotice_SetPlayerID below.
        Send(id, MakeMessage(kMsgCreateObject));
        const auto position = decodedPosition(static_cast<std::uint8_t>(id & 0xFF));
        ASSERT_TRUE(position);
        Send(id, position);
    }
    maint->RecvNotice_SetPlayerID(kPlayer, nullptr);
    for (int frame = 0; frame < 5; ++frame) {
        maint->Update();
        while (!world.creations.empty() && world.FindEntity(world.creations.back().id) == nullptr) {
            // Iterates over a copy, because completing one creation can replay held messages and
            // append further creations to world.creations.
            for (const FakeWorld::Creation& c : std::vector<FakeWorld::Creation>(world.creations)) {
                if (world.FindEntity(c.id) == nullptr) world.Complete(c.key, true);
            }
        }
    }
    EXPECT_EQ(world.entities.size(), 3u);
    for (const InstanceID id : ids) EXPECT_TRUE(maint->IsInAOI(id)) << std::hex << id;

    Send(kOther, MakeMessage(kMsgLeaveAOI));
    maint->RescheduleRemoval(0x2000, kOther);
    const double left = timing.timer;
    // The 20 second cap ends the loop if the removal never comes, and the ASSERT below then fails.
    while (world.destroyed.empty() && timing.timer - left < 20.0) {
        timing.Advance(0.25);
        maint->Update();
    }
    ASSERT_EQ(world.destroyed, (std::vector<InstanceID>{kOther}));
    EXPECT_GE(timing.timer - left, 3.0);
    // Time moves in steps of 0.25, so a removal due just after one Update is noticed up to one
    // step late.
    EXPECT_LE(timing.timer - left, 13.0 + 0.25);
}

TEST_F(ObjectMaintTest, aCreationThatReplaysAnotherObjectsCreateLeavesTheQueueConsistent)
{
    world.answerAtOnce = true;
    BecomePlayer();
    // kNpc waits for its position; kOther's creation replays kNpc's position through its
    // deferred list, so both finish within one frame without touching a removed entry.
    Send(kNpc, MakeMessage(kMsgCreateObject));
    Send(kOther, MakeMessage(kMsgCreateObject));
    Send(kNpc, MsgRef<NetMessage>(MakePositionEvent(3, 4).Get()));
    Send(kOther, MsgRef<NetMessage>(MakePositionEvent(3, 4).Get()));
    // Answers arrive inside the creation call, so queue entries can disappear while Update is
    // still working through the queue.
    maint->Update();
    EXPECT_FALSE(maint->IsWaitingForPosition(kNpc));
    EXPECT_FALSE(maint->IsWaitingForPosition(kOther));
    EXPECT_NE(world.FindEntity(kNpc), nullptr);
    EXPECT_NE(world.FindEntity(kOther), nullptr);
    // A second create message for an object that exists is ignored.
    Send(kNpc, MakeMessage(kMsgCreateObject));
    // The three are the player, kNpc and kOther; the repeated create message adds none.
    EXPECT_EQ(world.creations.size(), 3u);
}
