/*
 * Drives placement callbacks with made-up results and checks the three effects they can have: a
 * timed retry message, an answer message, or a request to remove the entity. The fixture swaps the
 * global message sink, removal poster and game clock for recording or fixed ones, so a call to
 * OnPlacementDone shows up in the dispatcher's list or in g_removed. Those hooks are process-wide
 * state, so they are installed before a test body runs and taken out again afterwards. The last
 * test covers the byte form of a callback, including a flag byte that must be refused.
 */
#include "engine/shared/entity/access/PlacementRequests.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/physics/placement/DeferredPlacementMessage.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "net/message/MessageDispatcher.h"

using namespace physicstest;

struct SentPlacementMessage {
    std::uint32_t type;
    MessageSendOptions options;
    // Holds the answer's result code, or -1 for a message of another type, which has no result to
    // copy.
    std::int32_t result;
};

// Copies type, options and result out of the message during the call and keeps no pointer to it,
// so the tests can look at the list after the message is gone.
class RecordingPlacementDispatcher final : public MessageDispatcher {
public:
    HRESULT Dispatch(NetMessage* message, const MessageSendOptions& options) override
    {
        std::int32_t result = -1;
        if (message->GetTypeId() == PlacementDoneMessage::kTypeId)
            result = static_cast<PlacementDoneMessage*>(message)->result;
        sent.push_back({message->GetTypeId(), options, result});
        return S_OK;
    }
    std::vector<SentPlacementMessage> sent;
};

namespace {

// File-level because the removal hook is a lambda without captures and cannot reach the fixture.
// It outlives a test, so the constructor has to empty it.
std::vector<InstanceID> g_removed;

ScriptWaitRecord WaitingScript()
{
    ScriptWaitRecord r;
    r.bytes[0] = 0;
    r.bytes[8] = 0x77;
    return r;
}

} // namespace

class PlacementRequestsTest : public ::testing::Test {
protected:
    PlacementRequestsTest()
    {
        dispatcher = new RecordingPlacementDispatcher();
        SetMessageSink(dispatcher);
        SetEntityRemovalPoster([](InstanceID id) { g_removed.push_back(id); });
        // A clock that stands still makes due times exact: a retry two seconds ahead is due at
        // 102.0 however many were sent before it.
        SetGlobalGameClock([] { return 100.0; });
        g_removed.clear();
        entity = world.Make(0x61);
    }
    ~PlacementRequestsTest() override
    {
        // The sink is cleared while the dispatcher still exists; the fixture gives up its own
        // reference only after that.
        SetMessageSink(nullptr);
        dispatcher->Release();
        SetEntityRemovalPoster(nullptr);
        SetGlobalGameClock(nullptr);
        // One test switches retries off in these shared settings, so the defaults are put back for
        // whichever test runs next.
        GetMoveRequestSettings() = MoveRequestSettings();
    }

    // A callback the test holds one reference on.
    static InterfaceHolder<PositionAttachment> Callback(InstanceID owner, bool removeOnFailure)
    {
        InterfaceHolder<PositionAttachment> h;
        // A callback without an owner gets a default wait record, as there is no script to answer.
        h.Attach(new PlacementCallback(owner, owner != kInvalidEntityInstanceID ? WaitingScript() : ScriptWaitRecord(),
                                       removeOnFailure));
        return h;
    }

    PhysicsTestWorld world;
    RecordingPlacementDispatcher* dispatcher = nullptr;
    WorldEntity* entity = nullptr;
};

TEST_F(PlacementRequestsTest, aPutOffPlacementIsRetriedThirtyTimesTwoSecondsApartThenAnswered)
{
    InterfaceHolder<PositionAttachment> cb = Callback(0x99, false);
    const ResolvedPosition rp(PhysicsTestWorld::Outdoor(5, 5, 1, 1));
    // Calls 1 to 30 use up the retries and call 31 finds none left, so sent[0] to sent[29] are
    // retries and sent[30] is the answer, carrying the last result, 2.
    for (int i = 0; i < 31; ++i)
        cb->OnPlacementDone(entity, rp, 2);
    ASSERT_EQ(31u, dispatcher->sent.size());
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(DeferredPlacementMessage::kTypeId, dispatcher->sent[i].type);
        EXPECT_EQ(MessageSendOptions::kFlagTimed, dispatcher->sent[i].options.flags);
        EXPECT_DOUBLE_EQ(102.0, dispatcher->sent[i].options.dueTime);
    }
    EXPECT_EQ(PlacementDoneMessage::kTypeId, dispatcher->sent[30].type);
    EXPECT_EQ(2, dispatcher->sent[30].result);
    EXPECT_EQ(MessageSendOptions::kFlagImmediate, dispatcher->sent[30].options.flags);
}

TEST_F(PlacementRequestsTest, withRetriesSwitchedOffTheFirstRefusalIsAnsweredAtOnce)
{
    GetMoveRequestSettings().enabled = false;
    InterfaceHolder<PositionAttachment> cb = Callback(0x99, true);
    cb->OnPlacementDone(entity, ResolvedPosition(), 2);
    ASSERT_EQ(1u, dispatcher->sent.size());
    EXPECT_EQ(PlacementDoneMessage::kTypeId, dispatcher->sent[0].type);
    // The refusal also asks for the removal of entity 0x61, because this callback was made with
    // removeOnFailure set.
    EXPECT_EQ((std::vector<InstanceID>{0x61}), g_removed);
}

TEST_F(PlacementRequestsTest, successKeepsTheEntityAndNoOwnerMeansNoAnswer)
{
    InterfaceHolder<PositionAttachment> owned = Callback(0x99, true);
    owned->OnPlacementDone(entity, ResolvedPosition(), 0);
    ASSERT_EQ(1u, dispatcher->sent.size());
    EXPECT_EQ(0, dispatcher->sent[0].result);
    EXPECT_TRUE(g_removed.empty());

    InterfaceHolder<PositionAttachment> anonymous = Callback(kInvalidEntityInstanceID, true);
    // Result 1 without an owner adds neither an answer nor a timed retry, so the count stays at 1,
    // yet the failed entity is still posted for removal.
    anonymous->OnPlacementDone(entity, ResolvedPosition(), 1);
    EXPECT_EQ(1u, dispatcher->sent.size());
    EXPECT_EQ((std::vector<InstanceID>{0x61}), g_removed);
    // With no entity there is no id to post, so a null pointer must be accepted and leave
    // g_removed at one item.
    anonymous->OnPlacementDone(nullptr, ResolvedPosition(), 1);
    EXPECT_EQ(1u, g_removed.size());
}

TEST_F(PlacementRequestsTest, theCallbackArchiveHoldsOwnerRecordFlagAndRetries)
{
    InterfaceHolder<PositionAttachment> cb = Callback(0x1234, true);
    auto* callback = static_cast<PlacementCallback*>(cb.Get());
    callback->retriesLeft = 7;
    MemoryArchive out;
    ASSERT_TRUE(out.InitForWrite());
    callback->Serialize(out);
    const BufferSlice slice = out.GetWrittenSlice();
    std::vector<std::uint8_t> raw(slice.GetData(), slice.GetData() + slice.GetLength());
    // Owner 8 bytes, wait record 32, flag 1 and retries 4 make 45. The flag therefore sits at
    // offset 40 and the low byte of the retry count at 41, which is where the next checks look.
    ASSERT_EQ(8u + 32u + 1u + 4u, raw.size());
    EXPECT_EQ(0x34, raw[0]);
    EXPECT_EQ(1, raw[40]);
    EXPECT_EQ(7, raw[41]);

    InterfaceHolder<PositionAttachment> back;
    back.Attach(new PlacementCallback());
    MemoryArchive in(BufferSlice(raw.data(), static_cast<std::uint32_t>(raw.size())));
    static_cast<PlacementCallback*>(back.Get())->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(0x1234u, static_cast<PlacementCallback*>(back.Get())->owner);
    EXPECT_EQ(7, static_cast<PlacementCallback*>(back.Get())->retriesLeft);

    raw[40] = 2; // not a bool
    MemoryArchive bad(BufferSlice(raw.data(), static_cast<std::uint32_t>(raw.size())));
    static_cast<PlacementCallback*>(back.Get())->Serialize(bad);
    EXPECT_TRUE(bad.IsInError());
}
