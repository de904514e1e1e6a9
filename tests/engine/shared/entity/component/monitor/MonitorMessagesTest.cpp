/*
 * Sends monitor and shadow messages through archives and the message factory and checks that their
 * fields survive, that bad or compact input is refused with the right code, and that executing
 * them without an entity or monitor service fails. The messages are reference counted, so the
 * helpers and tests hand ownership along explicitly. The last test replaces the global message
 * sink to catch what a lending monitor sends to an object it has no entity for.
 */
#include "engine/shared/entity/component/monitor/MonitorMessages.h"
#include "engine/shared/physics/monitor/ShadowMessages.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace {

// Loads the bytes into a message the caller has already made and passes the archive's error out by
// reference. The message comes back even when the load failed, and the caller still has to release
// it.
template <class T> T* ReadMonitor(const std::vector<std::uint8_t>& bytes, T* message, std::uint32_t flags, HRESULT& error)
{
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    in.SetFlags(flags);
    message->Serialize(in);
    error = in.GetError();
    return message;
}

TEST(MonitorMessages, membershipRoundTripsAndRefusesAnEnterByteOtherThanZeroOrOne)
{
    auto* sent = new MonitorMembershipMsg();
    sent->entered = false;
    sent->monitor = MonitorID::Make(0x200000001, 9);
    sent->lentDataID = 0x32000010;
    MemoryArchive out;
    out.InitForWrite();
    sent->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    BufferSlice written = out.GetWrittenSlice();
    // A copy is taken because one byte of it is altered further down.
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());

    HRESULT error = S_OK;
    auto* read = ReadMonitor(bytes, new MonitorMembershipMsg(), 0, error);
    EXPECT_EQ(error, S_OK);
    EXPECT_FALSE(read->entered);
    EXPECT_EQ(read->monitor.guid, sent->monitor.guid);
    EXPECT_EQ(read->monitor.key, 9u);
    EXPECT_EQ(read->lentDataID, 0x32000010u);
    read->Release();

    // Counted from the end: 4 bytes of DataID, 32 of key and the enter byte itself make 37.
    bytes[bytes.size() - 37] = 2; // the enter byte, before the 32-byte key and the DataID
    auto* bad = ReadMonitor(bytes, new MonitorMembershipMsg(), 0, error);
    EXPECT_EQ(error, E_FAIL);
    // The field reads true although the load failed, so only the error tells whether the message
    // may be used.
    EXPECT_TRUE(bad->entered);
    bad->Release();
    sent->Release();
}

// A message maker with the code its load should give. The maker is a plain function pointer, so
// the lambdas below must return exactly NetMessage*, which is why each casts its result.
struct CompactCase {
    const char* name;
    NetMessage* (*make)();
    HRESULT expected;
};

class MonitorMessagesCompact : public ::testing::TestWithParam<CompactCase> {};

TEST_P(MonitorMessagesCompact, compactArchivesAreRefusedExceptForReevaluate)
{
    const CompactCase& c = GetParam();
    NetMessage* message = c.make();
    // The archive holds no bytes, so the outcome rests on the compact flag, which has to be set
    // before Serialize runs.
    MemoryArchive in{BufferSlice()};
    in.SetFlags(Archive::kFlagCompact);
    message->Serialize(in);
    EXPECT_EQ(in.GetError(), c.expected) << c.name;
    message->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MonitorMessagesCompact,
    ::testing::Values(
        CompactCase{"purge", [] { return static_cast<NetMessage*>(new MonitorPurgeMessage()); }, kMsgDecodeFailed},
        CompactCase{"membership", [] { return static_cast<NetMessage*>(new MonitorMembershipMsg()); },
                    kMsgDecodeFailed},
        CompactCase{
            "move",
            [] { return static_cast<NetMessage*>(new MonitorOperationMessage(MonitorOperationMessage::kMove)); },
            kMsgDecodeFailed},
        CompactCase{
            "set box",
            [] { return static_cast<NetMessage*>(new MonitorOperationMessage(MonitorOperationMessage::kSetBox)); },
            kMsgDecodeFailed},
        CompactCase{"set filter", [] { return static_cast<NetMessage*>(new SetMonitorFilterMessage()); },
                    kMsgDecodeFailed},
        CompactCase{"add shadow", [] { return static_cast<NetMessage*>(new AddShadowMessage()); }, kMsgDecodeFailed},
        CompactCase{"remove shadow", [] { return static_cast<NetMessage*>(new RemoveShadowMessage()); },
                    kMsgDecodeFailed},
        CompactCase{"update shadow", [] { return static_cast<NetMessage*>(new UpdateShadowMessage()); },
                    kMsgDecodeFailed},
        CompactCase{"shadow filter", [] { return static_cast<NetMessage*>(new UpdateShadowListenerMessage()); },
                    kMsgDecodeFailed}));

// Writes a message, has the factory make a new one under the same type id, and reads the bytes
// into that. It consumes the sent message, so callers must not touch it afterwards, and they own
// the result. A null result means the factory gave nothing or another type; error is then left as
// it was.
template <class T> T* RoundTrip(T* sent, HRESULT& error)
{
    MemoryArchive out;
    out.InitForWrite();
    sent->Serialize(out);
    EXPECT_FALSE(out.IsInError());
    BufferSlice written = out.GetWrittenSlice();
    // The bytes are copied out so that reading does not depend on the sent message or its archive.
    const std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    sent->Release();
    NetMessage* made = nullptr;
    EXPECT_EQ(MessageFactory::kCreated, MessageFactory::Instance().Lookup(T::kTypeId, &made));
    auto* read = dynamic_cast<T*>(made);
    EXPECT_NE(nullptr, read);
    if (read == nullptr) {
        // A message of the wrong type is still owned here and would leak if it were not released.
        if (made != nullptr) made->Release();
        return nullptr;
    }
    return ReadMonitor(bytes, read, 0, error);
}

// A fixed cell used on both sides, so that what was read can be compared field by field with what
// was sent.
CellLocation ShadowCell()
{
    CellLocation cell;
    cell.region = 1;
    cell.blockX = 3;
    cell.blockY = 4;
    cell.cell = 0;
    return cell;
}

// The four shadow messages come from the factory under their ids and read back what was sent.
TEST(MonitorMessages, theShadowMessagesComeFromTheFactoryAndReadBackWhatWasSent)
{
    // Both registrations must come first: the factory lookup needs the message ids, and reading a
    // filter back needs its class id.
    RegisterObjectFilterClasses();
    RegisterMonitorMessages();
    const MonitorID monitor = MonitorID::Make(0x200000001, 6);
    HRESULT error = S_OK;

    // The mode given as kRemoved is expected back as 2, and the stamp check flag is set to true by
    // hand so that its round trip shows.
    auto* remove = new RemoveShadowMessage(monitor, 77, ShadowCell(), RemoveShadowMessage::kRemoved);
    remove->skipStampCheck = true;
    RemoveShadowMessage* removeRead = RoundTrip(remove, error);
    ASSERT_NE(nullptr, removeRead);
    EXPECT_EQ(error, S_OK);
    EXPECT_EQ(removeRead->monitor.guid, monitor.guid);
    EXPECT_TRUE(removeRead->cell.SameFields(ShadowCell()));
    EXPECT_EQ(removeRead->mode, 2u);
    EXPECT_EQ(removeRead->stamp, 77u);
    EXPECT_TRUE(removeRead->skipStampCheck);
    EXPECT_EQ(removeRead->Execute(nullptr), E_FAIL) << "no monitor service";
    removeRead->Release();

    auto* update = new UpdateShadowMessage();
    update->monitor = monitor;
    update->cell.CopyLocation(ShadowCell());
    // Every component of the box has a different value, so swapped corners or axes would be
    // noticed.
    update->box = {Vec3(-1, -2, -3), Vec3(4, 5, 6)};
    update->stamp = 9;
    UpdateShadowMessage* updateRead = RoundTrip(update, error);
    ASSERT_NE(nullptr, updateRead);
    EXPECT_EQ(error, S_OK);
    EXPECT_EQ(updateRead->box, (MonitorBox{Vec3(-1, -2, -3), Vec3(4, 5, 6)}));
    EXPECT_EQ(updateRead->stamp, 9u);
    EXPECT_TRUE(updateRead->cell.SameFields(ShadowCell()));
    updateRead->Release();

    auto* filtered = new UpdateShadowListenerMessage();
    filtered->monitor = monitor;
    filtered->cell.CopyLocation(ShadowCell());
    auto* filter = new EntityFilter();
    filtered->filter = filter;
    // The message took its own reference on assignment, so the local one can go. Released any
    // earlier, the filter would be gone before the message held it.
    filter->Release();
    filtered->stamp = 12;
    UpdateShadowListenerMessage* filteredRead = RoundTrip(filtered, error);
    ASSERT_NE(nullptr, filteredRead);
    EXPECT_EQ(error, S_OK);
    // The filter pointer is checked before its class id is read, since a filter that failed to
    // load would be null. The class id then shows that the concrete type was restored.
    ASSERT_NE(nullptr, filteredRead->filter.Get());
    EXPECT_EQ(EntityFilter::ClassId, *filteredRead->filter->GetClassID());
    EXPECT_EQ(filteredRead->stamp, 12u);
    filteredRead->Release();

    auto* add = new AddShadowMessage();
    add->placement.id = monitor;
    // Here the cell travels inside the placement's position instead of in a field of its own, but
    // it must match the same location.
    add->placement.cellPosition.AssignLocation(ShadowCell());
    add->placement.stamp = 5;
    AddShadowMessage* addRead = RoundTrip(add, error);
    ASSERT_NE(nullptr, addRead);
    EXPECT_EQ(error, S_OK);
    EXPECT_EQ(addRead->placement.id.guid, monitor.guid);
    EXPECT_EQ(addRead->placement.stamp, 5u);
    EXPECT_TRUE(addRead->placement.cellPosition.SameFields(ShadowCell()));
    addRead->Release();
}

// The filter message comes from the factory under 0x3C but carries type word 41, and takes its
// filter back by class id.
TEST(MonitorMessages, aFilterMessageFromTheFactoryCarriesTypeFortyOneAndItsFilter)
{
    RegisterObjectFilterClasses();
    RegisterMonitorMessages();
    NetMessage* made = nullptr;
    // RoundTrip looks messages up by kTypeId, but here the factory id 0x3C, or 60, differs from
    // the type word 41. So the lookup is tested by itself, and the read below goes into a message
    // made with new.
    ASSERT_EQ(MessageFactory::kCreated, MessageFactory::Instance().Lookup(SetMonitorFilterMessage::kFactoryId, &made));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(41u, made->GetTypeId());
    made->Release();

    auto* sent = new SetMonitorFilterMessage();
    sent->monitor = MonitorID::Make(0x200000001, 4);
    auto* filter = new EntityFilter();
    sent->filter = filter;
    filter->Release();
    MemoryArchive out;
    out.InitForWrite();
    sent->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    BufferSlice written = out.GetWrittenSlice();
    const std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    HRESULT error = S_OK;
    auto* read = ReadMonitor(bytes, new SetMonitorFilterMessage(), 0, error);
    EXPECT_EQ(error, S_OK);
    EXPECT_EQ(read->monitor.guid, sent->monitor.guid);
    EXPECT_EQ(read->monitor.key, 4u);
    ASSERT_NE(nullptr, read->filter.Get());
    EXPECT_EQ(EntityFilter::ClassId, *read->filter->GetClassID());
    EXPECT_EQ(E_FAIL, read->Execute(nullptr));
    read->Release();
    sent->Release();
}

// The two messages report a missing entity differently, E_FAIL for the purge and E_UNEXPECTED for
// the membership, so callers cannot test for a single code.
TEST(MonitorMessages, executeWithoutAnEntityFails)
{
    auto* purge = new MonitorPurgeMessage();
    EXPECT_EQ(purge->Execute(nullptr), E_FAIL);
    purge->Release();
    auto* membership = new MonitorMembershipMsg();
    EXPECT_EQ(membership->Execute(nullptr), E_UNEXPECTED);
    membership->Release();
}

} // namespace

namespace {

// Stands in for the network: it notes the destination and contents of membership messages, accepts
// all others without recording them, and reports success for both.
class MembershipSink final : public MessageDispatcher {
public:
    HRESULT Dispatch(NetMessage* message, const MessageSendOptions& options) override
    {
        if (message->GetTypeId() == MonitorMembershipMsg::kTypeId) {
            // The cast is unchecked and relies on the type id test just above. The values are then
            // copied, so nothing here depends on the message living on after the call.
            const auto* membership = static_cast<MonitorMembershipMsg*>(message);
            sent.push_back({options.destination.address, membership->entered, membership->lentDataID});
        }
        return S_OK;
    }
    struct Sent {
        InstanceID to;
        bool entered;
        std::uint32_t lent;
    };
    std::vector<Sent> sent;
};

// The object reference has an id but no entity, so the forwarder cannot notify it directly and
// sends a message addressed to that id instead. One enter and one leave must give exactly two
// messages, in that order, and the DataID given to the forwarder arrives as the lent one.
TEST(MonitorMessages, aLendingMonitorTellsAnObjectOfAnotherProcessByMessage)
{
    auto* sink = new MembershipSink();
    SetMessageSink(sink);
    auto* forwarder = new MonitorEventForwarder(0x0200000000000001ull, 0x32000010);
    const MonitorID monitor = MonitorID::Make(0x0200000000000001ull, 1);
    const WorldObjectRef elsewhere(nullptr, kWotMobileEntity, 0x0200000000000099ull);
    forwarder->EnterMonitor(monitor, elsewhere, 1);
    forwarder->LeaveMonitor(monitor, elsewhere, 1);
    ASSERT_EQ(sink->sent.size(), 2u);
    EXPECT_EQ(sink->sent[0].to, 0x0200000000000099ull);
    EXPECT_TRUE(sink->sent[0].entered);
    EXPECT_EQ(sink->sent[0].lent, 0x32000010u);
    EXPECT_FALSE(sink->sent[1].entered);
    static_cast<MonitorListener*>(forwarder)->Release();
    // The sink is global, so it is taken out before the test gives up its reference, and later
    // tests do not send into it.
    SetMessageSink(nullptr);
    sink->Release();
}

} // namespace
