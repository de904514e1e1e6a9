/*
 * Checks how a dispatcher takes messages with send options, picks their targets by address, and
 * either delivers them at once or queues them. Queued records wait in the dispatcher's queue and
 * in the target's pending list until ProcessQueue hands them to Receive, untimed ones first and
 * timed ones once due. The fixture drives time with a fake clock that stands at 1000 s, so due
 * times in the tests are absolute seconds around that value. Messages, targets and dispatchers are
 * reference counted, and each test drops the references it created.
 */
#include "net/message/MessageDispatcher.h"

#include <gtest/gtest.h>

#include "net/message/TestMessages.h"
#include "support/FakeClock.h"

namespace {

using msgtest::ValueMessage;

// A and B share the top byte 0x03 and C has 0x04; the pattern test selects by that byte.
constexpr MessageAddressValue kAddressA = 0x0300000000000001ull;
constexpr MessageAddressValue kAddressB = 0x0300000000000002ull;
constexpr MessageAddressValue kAddressC = 0x0400000000000003ull;

// Records the values of the messages it receives, in order.
class RecordingTarget final : public MessageTarget {
public:
    // Without a log the target writes to its own received list. Targets given one shared log show
    // their deliveries in a single common order, and their own lists stay empty; the log must
    // outlive its targets' last delivery.
    explicit RecordingTarget(MessageAddressValue address, std::vector<std::uint32_t>* log = nullptr)
        : MessageTarget(address), m_log(log != nullptr ? log : &received)
    {
    }
    HRESULT Receive(DeliveryRecord& record) override
    {
        // The cast is unchecked, so these targets may be sent nothing but ValueMessage and classes
        // derived from it.
        m_log->push_back(static_cast<ValueMessage*>(record.GetMessage())->value);
        lastOptions = record.GetOptions();
        return S_OK;
    }
    // Messages are equivalent when their values share the hundreds digit.
    bool IsEquivalent(const DeliveryRecord& pending, const DeliveryRecord& incoming) const override
    {
        // Integer division makes 101 and 102 equivalent (both 1) and 250 different (2).
        return static_cast<ValueMessage*>(pending.GetMessage())->value / 100 ==
               static_cast<ValueMessage*>(incoming.GetMessage())->value / 100;
    }
    std::vector<std::uint32_t> received;
    MessageSendOptions lastOptions;

private:
    std::vector<std::uint32_t>* m_log;
};

// Gives each test a fresh dispatcher with one target registered at address A. The fixture owns the
// creation references of both and releases them at the end, so tests release just what they add.
class MessageDispatcherTest : public ::testing::Test {
protected:
    MessageDispatcherTest()
    {
        dispatcher = new MessageDispatcher();
        // With no clock function, records sent without the timed flag stay untimed and due times
        // are compared with the fake clock below. A test that installs a function changes both.
        dispatcher->SetClock(nullptr);
        target = new RecordingTarget(kAddressA);
        EXPECT_EQ(dispatcher->RegisterTarget(target), S_OK);
    }
    ~MessageDispatcherTest() override
    {
        dispatcher->Release();
        target->Release();
    }

    // The address parameter counts when the options name no destination; a destination already set
    // is left alone. The local reference is dropped right after Dispatch, so a queued message
    // lives on the reference its record holds.
    HRESULT Send(std::uint32_t value, MessageSendOptions options, MessageAddressValue to = kAddressA)
    {
        if (options.destination.kind == MessageAddress::kNone) options.destination = MessageAddress::Single(to);
        auto* message = new ValueMessage(value);
        HRESULT hr = dispatcher->Dispatch(message, options);
        message->Release();
        return hr;
    }
    // The due time is absolute, in seconds: against the starting time of 1000, Timed(999.0) is due
    // already and Timed(1002.0) is not.
    static MessageSendOptions Timed(double due)
    {
        MessageSendOptions o;
        o.flags = MessageSendOptions::kFlagTimed;
        o.dueTime = due;
        return o;
    }

    // Members are built before the constructor body runs and destroyed after the destructor body,
    // so the clock exists for the dispatcher's whole life.
    testsupport::FakeClock clock{1'000'000'000'000ull}; // the queue's monotonic time: 1000 s
    MessageDispatcher* dispatcher;
    RecordingTarget* target;
};

TEST_F(MessageDispatcherTest, untimedDeliveriesShouldArriveInSequenceOrder)
{
    for (std::uint32_t v = 1; v <= 5; ++v)
        EXPECT_EQ(Send(v, {}), S_OK);
    // Dispatch reports success for queueing alone; Receive runs later, in ProcessQueue.
    EXPECT_TRUE(target->received.empty());
    EXPECT_EQ(target->GetPending().size(), 5u);
    // A budget of 0 sets no time limit, so everything that is due gets delivered.
    dispatcher->ProcessQueue(0);
    EXPECT_EQ(target->received, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(target->GetPending().empty());
    EXPECT_FALSE(dispatcher->HasPendingWork());
}

TEST_F(MessageDispatcherTest, timedDeliveriesShouldFollowUntimedOnesAndWaitForTheirTime)
{
    Send(30, Timed(999.0));  // due already, but timed
    Send(40, Timed(1002.0)); // not due yet
    Send(31, Timed(999.0));  // same due time: queuing order
    Send(20, Timed(998.0));
    Send(10, {});
    dispatcher->ProcessQueue(0);
    // The untimed 10 comes first although it was sent last. Then 20, due at 998, precedes 30 and
    // 31, which share 999 and keep their sending order.
    EXPECT_EQ(target->received, (std::vector<std::uint32_t>{10, 20, 30, 31}));
    EXPECT_EQ(target->GetPending().size(), 1u);
    // One record is still pending, but it isn't due until 1002, and such a record doesn't count as
    // work.
    EXPECT_FALSE(dispatcher->HasPendingWork());

    // Time moves to 1002.5, past the due time of 40.
    clock.AdvanceSeconds(2.5);
    dispatcher->ProcessQueue(0);
    EXPECT_EQ(target->received.back(), 40u);
}

TEST_F(MessageDispatcherTest, aBudgetShouldStopProcessingOnceSpent)
{
    // Each delivery costs the fake clock 2 ms; a 1 ms budget ends after the first.
    class SlowTarget final : public MessageTarget {
    public:
        // Keeps a reference to the fixture's clock, so that receiving a message can itself use up
        // time.
        SlowTarget(testsupport::FakeClock& c) : MessageTarget(kAddressB), m_clock(c) {}
        HRESULT Receive(DeliveryRecord&) override
        {
            m_clock.AdvanceMilliseconds(2);
            ++count;
            return S_OK;
        }
        int count = 0;

    private:
        testsupport::FakeClock& m_clock;
    };
    auto* slow = new SlowTarget(clock);
    ASSERT_EQ(dispatcher->RegisterTarget(slow), S_OK);
    for (int i = 0; i < 3; ++i)
        Send(static_cast<std::uint32_t>(i), {}, kAddressB);
    // The first delivery moves the clock by 2 ms, beyond the budget of 1 ms. The budget doesn't
    // interrupt a delivery; it keeps the next one from starting, and the remaining two stay queued
    // as due work.
    dispatcher->ProcessQueue(1);
    EXPECT_EQ(slow->count, 1);
    EXPECT_TRUE(dispatcher->HasPendingWork());
    dispatcher->ProcessQueue(0);
    EXPECT_EQ(slow->count, 3);
    dispatcher->UnregisterTarget(slow);
    slow->Release();
}

TEST_F(MessageDispatcherTest, anImmediateDeliveryShouldBypassTheQueue)
{
    MessageSendOptions now;
    now.flags = MessageSendOptions::kFlagImmediate;
    // The hops can be read afterwards through the options the target saved, since they carry the
    // trace list.
    now.AttachTraceList();
    EXPECT_EQ(Send(7, now), S_OK);
    EXPECT_EQ(target->received, (std::vector<std::uint32_t>{7}));
    ASSERT_TRUE(target->lastOptions.trace);
    const auto& entries = target->lastOptions.trace->GetEntries();
    // A delivery that skips the queue shows two hops, its creation and its delivery, in that
    // order.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].hopCode, TraceList::kHopCreated);
    EXPECT_EQ(entries[1].hopCode, TraceList::kHopDelivered);
}

TEST_F(MessageDispatcherTest, aClockShouldTimeEveryRecord)
{
    double now = 50.0;
    // The lambda reads the local by reference, so assigning to it moves the dispatcher's time. Due
    // times are now on this scale, near 50, and no longer on that of the fake clock.
    dispatcher->SetClock([&now] { return now; });
    Send(1, Timed(50.5));
    Send(2, {}); // becomes timed at 50.0, so it goes first
    dispatcher->ProcessQueue(0);
    // Message 1 is due at 50.5 and the time is still 50.0, so it waits; message 2 got the current
    // time as its due time and is due at once.
    EXPECT_EQ(target->received, (std::vector<std::uint32_t>{2}));
    now = 51.0;
    dispatcher->ProcessQueue(0);
    EXPECT_EQ(target->received, (std::vector<std::uint32_t>{2, 1}));
}

// One replacement mode tried on a pending delivery, with the expected result of the second send
// and the values that arrive, leaving out the marker 250.
struct ReplaceCase {
    const char* name;
    std::uint8_t mode;
    bool newTimedEarlier; // the new one sorts before the pending one
    HRESULT result;
    std::vector<std::uint32_t> delivered;
};

TEST_F(MessageDispatcherTest, replacementModesShouldKeepOrReplaceAnEquivalentPendingDelivery)
{
    // The pending record is due at 500 and the new one at 600, or at 400 when it is the earlier.
    // Mode 3 therefore keeps 101 against 600 and replaces it against 400; mode 4 does the reverse.
    // All these times lie before 1000, so one pass delivers whatever was left in the queue.
    const ReplaceCase cases[] = {
        {"mode 0 never looks", 0, false, S_OK, {101, 102}},
        {"mode 1 keeps", 1, false, kMsgPendingKept, {101}},
        {"mode 2 replaces", 2, false, S_OK, {102}},
        {"mode 3 keeps when not earlier", 3, false, kMsgPendingKept, {101}},
        {"mode 3 replaces when earlier", 3, true, S_OK, {102}},
        {"mode 4 keeps when not later", 4, true, kMsgPendingKept, {101}},
        {"mode 4 replaces when later", 4, false, S_OK, {102}},
    };
    for (const ReplaceCase& c : cases) {
        // The target serves all cases, so values from the case before must be cleared.
        target->received.clear();
        Send(101, Timed(500.0));
        MessageSendOptions second = Timed(c.newTimedEarlier ? 400.0 : 600.0);
        second.replaceMode = c.mode;
        EXPECT_EQ(Send(102, second), c.result) << c.name;
        // Its hundreds digit is 2, so no mode may replace it or let it replace another. Being due
        // at 700 it arrives last, which shows that replacing touched just the equivalent record.
        Send(250, Timed(700.0)); // never equivalent
        dispatcher->ProcessQueue(0);
        std::vector<std::uint32_t> got = target->received;
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), 250u) << c.name;
        got.pop_back();
        // Sorting makes the comparison about which records survived, not about their order.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.delivered) << c.name;
    }
}

// Keyed by the hundreds digit of its value, as a script event is by its event id.
class KeyedMessage final : public ValueMessage {
public:
    using ValueMessage::ValueMessage;
    bool IsSameMessage(const NetMessage& other) const override
    {
        // The cast relies on the caller having matched the message types first.
        return static_cast<const ValueMessage&>(other).value / 100 == value / 100;
    }
};

// Adds nothing to the base class, so the test below sees the base's own comparison.
class PlainTarget final : public MessageTarget {
public:
    using MessageTarget::MessageTarget;
};

// A target that does not compare deliveries itself asks the messages: the same type, and the
// message's own key when it has one.
TEST(MessageTargetTest, thePlainTargetTakesSameTypedMessagesForEquivalentUnlessTheirKeysDiffer)
{
    auto* target = new PlainTarget(kAddressA);
    // Takes over the caller's message: once the record holds its own reference, the creation
    // reference is dropped, and releasing the record later is enough to clean up.
    auto record = [&](NetMessage* message) {
        auto* made = new DeliveryRecord(message, MessageSendOptions(), target, 0);
        message->Release();
        return made;
    };
    DeliveryRecord* keyed101 = record(new KeyedMessage(101));
    DeliveryRecord* keyed102 = record(new KeyedMessage(102));
    DeliveryRecord* keyed250 = record(new KeyedMessage(250));
    DeliveryRecord* plain = record(new ValueMessage(101));
    // The value is the same as in the plain message, so the differing type id alone must set them
    // apart.
    DeliveryRecord* otherType = record(new ValueMessage(101, msgtest::kTestTypeId + 1));
    EXPECT_TRUE(target->IsEquivalent(*keyed101, *keyed102));
    EXPECT_FALSE(target->IsEquivalent(*keyed101, *keyed250));
    // The pending message is the one asked. Were the incoming one asked instead, its key 2 would
    // not match the 1 of value 101 and the answer would be false.
    EXPECT_TRUE(target->IsEquivalent(*plain, *keyed250)) << "a message without a key of its own";
    EXPECT_FALSE(target->IsEquivalent(*plain, *otherType));
    for (DeliveryRecord* made : {keyed101, keyed102, keyed250, plain, otherType})
        made->Release();
    target->Release();
}

TEST_F(MessageDispatcherTest, targetRegistrationShouldRefuseDuplicatesAndInvalidAddresses)
{
    // Registering the same object again is harmless and gives S_FALSE, whereas a different object
    // at the same address is an error.
    EXPECT_EQ(dispatcher->RegisterTarget(target), S_FALSE);
    auto* other = new RecordingTarget(kAddressA);
    EXPECT_EQ(dispatcher->RegisterTarget(other), kMsgAddressTaken);
    auto* invalid = new RecordingTarget(kInvalidMessageAddress);
    EXPECT_EQ(dispatcher->RegisterTarget(invalid), E_INVALIDARG);
    // The address is in use but by another object, so the call must leave the registered target
    // alone; the lookup that follows confirms it.
    EXPECT_EQ(dispatcher->UnregisterTarget(other), S_FALSE);
    EXPECT_EQ(dispatcher->FindTarget(kAddressA), target);
    EXPECT_EQ(dispatcher->FindTarget(kAddressB), nullptr);
    other->Release();
    invalid->Release();

    Send(1, {});
    Send(2, {});
    // Unregistering also discards the two deliveries still waiting, from the target's list and
    // from the queue, so the later ProcessQueue finds nothing to deliver.
    EXPECT_EQ(dispatcher->UnregisterTarget(target), S_OK);
    EXPECT_TRUE(target->GetPending().empty());
    EXPECT_EQ(dispatcher->GetQueue().GetCount(), 0u);
    dispatcher->ProcessQueue(0);
    EXPECT_TRUE(target->received.empty());
    EXPECT_EQ(Send(3, {}), kMsgNoTarget);
}

TEST_F(MessageDispatcherTest, patternsAndListsShouldReachEveryMatchingTarget)
{
    std::vector<std::uint32_t> log;
    auto* b = new RecordingTarget(kAddressB, &log);
    auto* c = new RecordingTarget(kAddressC, &log);
    dispatcher->RegisterTarget(b);
    dispatcher->RegisterTarget(c);

    MessageSendOptions pattern;
    pattern.destination.kind = MessageAddress::kPattern;
    pattern.destination.address = 0x0300000000000000ull;
    // Just the top byte is compared: A and B match 0x03, C doesn't. With A left out as the sender,
    // B alone gets the message.
    pattern.destination.mask = 0xFF00000000000000ull;
    pattern.flags = MessageSendOptions::kFlagHasSource;
    pattern.source = kAddressA; // the sender is left out
    EXPECT_EQ(Send(5, pattern), S_OK);
    dispatcher->ProcessQueue(0);
    EXPECT_EQ(log, (std::vector<std::uint32_t>{5}));
    EXPECT_TRUE(target->received.empty());

    // No registered address has the top byte 0x09, and a pattern without a match has its own
    // result code.
    pattern.destination.address = 0x0900000000000000ull;
    EXPECT_EQ(Send(6, pattern), kMsgNothingMatched);

    MessageSendOptions list;
    list.destination.kind = MessageAddress::kList;
    // Two of the three addresses have a target. The call delivers to those and reports partial
    // success; a list in which every address fails gives E_FAIL, and an empty one counts as
    // nothing matched.
    list.destination.list = {kAddressA, kAddressC, 0x0500000000000000ull};
    EXPECT_EQ(Send(7, list), kMsgPartlyDelivered);
    list.destination.list = {0x0500000000000000ull};
    EXPECT_EQ(Send(8, list), E_FAIL);
    list.destination.list = {};
    EXPECT_EQ(Send(9, list), kMsgNothingMatched);
    list.destination.list = {kAddressA};
    list.flags = MessageSendOptions::kFlagListAsRemote; // the base has no remote route
    EXPECT_EQ(Send(10, list), E_FAIL);

    MessageSendOptions remote;
    remote.destination.kind = MessageAddress::kRemote;
    EXPECT_EQ(Send(11, remote), E_NOTIMPL);
    MessageSendOptions unknown;
    // Stands for a destination kind the dispatcher doesn't know, which must fail and not be
    // queued.
    unknown.destination.kind = 9;
    EXPECT_EQ(Send(12, unknown), E_FAIL);

    dispatcher->ProcessQueue(0);
    // 5 reached B through the pattern and 7 reached C through the list. The sends from 8 on failed
    // and must have left nothing in the queue.
    EXPECT_EQ(log, (std::vector<std::uint32_t>{5, 7}));
    EXPECT_EQ(target->received, (std::vector<std::uint32_t>{7}));
    b->Release();
    c->Release();
}

TEST_F(MessageDispatcherTest, theLocalTargetAndTheExecutionAddressShouldRunAtOnce)
{
    auto* local = new RecordingTarget(kAddressB);
    EXPECT_EQ(dispatcher->SetLocalTarget(local, kAddressB), S_OK);
    // The first local target stays; a second one is refused until then-current state changes, so
    // the next send must still reach the first.
    EXPECT_EQ(dispatcher->SetLocalTarget(target, kAddressA), kMsgLocalTargetSet);
    EXPECT_EQ(Send(1, {}, kAddressB), S_OK);
    EXPECT_EQ(local->received, (std::vector<std::uint32_t>{1}));

    // No target is registered for C. A message sent to the execution address is executed itself,
    // within Dispatch, as its execute count shows.
    MessageDispatcher::SetExecutionAddress(kAddressC);
    auto* message = new ValueMessage(2);
    MessageSendOptions options;
    options.destination = MessageAddress::Single(kAddressC);
    EXPECT_EQ(dispatcher->Dispatch(message, options), S_OK);
    EXPECT_EQ(message->executeCount, 1);
    message->Release();
    // The address is set on the class and not on one dispatcher, so it has to be reset or later
    // tests would run under it.
    MessageDispatcher::SetExecutionAddress(kInvalidMessageAddress);
    local->Release();
}

// A message that is also the dispatcher's local target (one object with both roles).
class SelfTargetMessage final : public ValueMessage, public MessageTarget {
public:
    // The two bases are separate subobjects: the message part carries the value 9 and the target
    // part the address B.
    SelfTargetMessage() : ValueMessage(9), MessageTarget(kAddressB) {}
    HRESULT Receive(DeliveryRecord& record) override
    {
        delivered.push_back(record.GetMessage());
        return S_OK;
    }
    std::vector<NetMessage*> delivered;
};

TEST(MessageDispatcherLocal, aMessageThatIsTheLocalTargetShouldBeQueuedNotRunInPlace)
{
    auto* dispatcher = new MessageDispatcher();
    auto* self = new SelfTargetMessage();
    // The dispatcher now has a local target that is the same object as the message sent below.
    ASSERT_EQ(dispatcher->SetLocalTarget(self, kAddressB), S_OK);
    MessageSendOptions toLocal;
    toLocal.destination = MessageAddress::Single(kAddressB);
    MessageSendOptions elsewhere;
    elsewhere.destination = MessageAddress::Single(kAddressA);
    EXPECT_TRUE(dispatcher->AddressesLocalTarget(toLocal));
    EXPECT_FALSE(dispatcher->AddressesLocalTarget(elsewhere));

    // Whatever its destination, it goes through the queue to the local target.
    EXPECT_EQ(dispatcher->Dispatch(self, elsewhere), S_OK);
    // Nothing may be received inside Dispatch, although a delivery to the local target otherwise
    // runs at once.
    EXPECT_TRUE(self->delivered.empty());
    EXPECT_EQ(dispatcher->GetQueue().GetCount(), 1u);
    dispatcher->ProcessQueue(0);
    ASSERT_EQ(self->delivered.size(), 1u);
    // The cast picks the message subobject, since the record holds a pointer to that base.
    EXPECT_EQ(self->delivered[0], static_cast<NetMessage*>(self));
    EXPECT_STREQ(dispatcher->GetName(), "MessageDispatcher");

    dispatcher->Release();
    // The target side holds the last reference; the message side never reaches zero first.
    static_cast<MessageTarget*>(self)->Release();
}

TEST(MessageDispatcherLocal, forwardingWithoutALocalTargetShouldFail)
{
    auto* dispatcher = new MessageDispatcher();
    auto* message = new ValueMessage(1);
    // Forward hands a message to the local target, and this dispatcher was given none.
    EXPECT_EQ(dispatcher->Forward(message, MessageSendOptions{}), E_FAIL);
    message->Release();
    dispatcher->Release();
}

TEST_F(MessageDispatcherTest, thousandsOfDeliveriesShouldKeepTheirOrderAcrossRingGrowth)
{
    std::vector<std::uint32_t> expected;
    for (std::uint32_t v = 0; v < 3000; ++v) {
        // Every seventh value is timed, from 900 s up, and the others are untimed. That leaves 429
        // timed and 2,571 untimed records.
        Send(v, v % 7 == 0 ? Timed(900.0 + v) : MessageSendOptions{});
    }
    for (std::uint32_t v = 0; v < 3000; ++v)
        if (v % 7 != 0) expected.push_back(v);
    // Of the timed values, those up to 100 are due at 1000 s: 0, 7 and so on to 98, fifteen in
    // all. They follow every untimed value, and the rest stay queued.
    for (std::uint32_t v = 0; v < 3000; v += 7)
        if (900.0 + v <= 1000.0) expected.push_back(v);
    dispatcher->ProcessQueue(0);
    EXPECT_EQ(target->received, expected);
    // All 2,571 untimed records wait at the same time, so the ring must have grown to hold at
    // least that many without losing their order.
    EXPECT_GE(dispatcher->GetQueue().GetRingCapacity(), 2571u);
}

TEST(MessageSink, sendingShouldUseTheInstalledDispatcherAndDropTheCallersReference)
{
    auto* message = new ValueMessage(1);
    // SendNetMessage uses up one reference per call, even when it fails. The two references here
    // pay for the two sends below, so the count is 1 after the first, and the message must not be
    // used after the second.
    message->AddRef();
    SetMessageSink(nullptr);
    EXPECT_EQ(SendNetMessage(message, MessageSendOptions{}), E_FAIL);
    EXPECT_EQ(message->GetRefCount(), 1);

    auto* dispatcher = new MessageDispatcher();
    auto* target = new RecordingTarget(kAddressA);
    dispatcher->RegisterTarget(target);
    SetMessageSink(dispatcher);
    // Installing the same dispatcher twice must not leave an extra reference behind; the Release
    // after the sink is cleared checks this by returning 0.
    SetMessageSink(dispatcher);
    EXPECT_EQ(GetMessageSink(), dispatcher);
    MessageSendOptions options;
    options.destination = MessageAddress::Single(kAddressA);
    options.flags = MessageSendOptions::kFlagImmediate;
    EXPECT_EQ(SendNetMessage(message, options), S_OK);
    EXPECT_EQ(target->received, (std::vector<std::uint32_t>{1}));
    SetMessageSink(nullptr);
    EXPECT_EQ(dispatcher->Release(), 0u);
    target->Release();
}

} // namespace

namespace {

// A sink whose record hook takes messages of value 7 and whose filter hands messages of value 9
// to the sourced delivery.
class HookingDispatcher final : public MessageDispatcher {
public:
    // Holds every value the hook was shown, whether it took the message or let it pass.
    std::vector<std::uint32_t> hooked;

protected:
    int RecordHook(NetMessage& message, const MessageSendOptions&) override
    {
        const std::uint32_t value = static_cast<ValueMessage&>(message).value;
        hooked.push_back(value);
        // A nonzero result tells the dispatcher that the message is taken, which ends its
        // delivery.
        return value == 7 ? 1 : 0;
    }
    HRESULT FilterSourcedMessage(NetMessage* message, const MessageSendOptions& options) override
    {
        // Sends the message to its source in place of its destination; other values go on to the
        // base filter, which keeps the destination.
        if (static_cast<ValueMessage*>(message)->value == 9) return DeliverSourced(message, options);
        return MessageDispatcher::FilterSourcedMessage(message, options);
    }
};

// Arrived messages pass the record hook first; one it takes is delivered nowhere. A message
// that names its source passes the filter: the sourced delivery takes it to the source in place
// of the destination, and refuses one whose source is the invalid address; the default keeps
// the destination. Messages sent from inside the process bypass both.
TEST_F(MessageDispatcherTest, arrivedMessagesPassTheRecordHookAndSourcedOnesTheFilter)
{
    auto* sink = new HookingDispatcher();
    sink->SetClock(nullptr);
    auto* source = new RecordingTarget(kAddressB);
    ASSERT_EQ(sink->RegisterTarget(target), S_OK);
    ASSERT_EQ(sink->RegisterTarget(source), S_OK);
    // The destination is A in each call, so anything that reaches B got there through its source.
    // The source is filled in even when its flag is off, which shows that the flag decides.
    // Immediate delivery lets the lists be read without ProcessQueue.
    const auto arrive = [&](std::uint32_t value, MessageAddressValue from, bool sourced) {
        MessageSendOptions options;
        options.flags = MessageSendOptions::kFlagImmediate | (sourced ? MessageSendOptions::kFlagHasSource : 0u);
        options.source = from;
        options.destination = MessageAddress::Single(kAddressA);
        auto* message = new ValueMessage(value);
        const HRESULT result = sink->DispatchReceived(message, options);
        message->Release();
        return result;
    };
    // A message taken by the hook counts as success, though neither target receives it.
    EXPECT_EQ(arrive(7, kAddressB, true), S_OK);
    EXPECT_EQ(arrive(9, kAddressB, true), S_OK);
    // The source is the invalid address, so the sourced delivery has nowhere to go and must not
    // fall back to A.
    EXPECT_EQ(arrive(9, kInvalidMessageAddress, true), kMsgNoTarget);
    EXPECT_EQ(arrive(5, kAddressB, true), S_OK);
    // Without the source flag the filter is skipped, and even a 9 goes to its destination A.
    EXPECT_EQ(arrive(9, kAddressB, false), S_OK);
    // The hook comes before the filter, so it has seen all five, including the refused one.
    EXPECT_EQ(sink->hooked, (std::vector<std::uint32_t>{7, 9, 9, 5, 9}));
    EXPECT_EQ(source->received, (std::vector<std::uint32_t>{9}));
    EXPECT_EQ(target->received, (std::vector<std::uint32_t>{5, 9}));

    auto* local = new ValueMessage(7);
    MessageSendOptions options;
    options.flags = MessageSendOptions::kFlagImmediate;
    options.destination = MessageAddress::Single(kAddressA);
    // The hook would take a 7, so its arrival at A shows that Dispatch doesn't ask it.
    EXPECT_EQ(sink->Dispatch(local, options), S_OK);
    local->Release();
    EXPECT_EQ(sink->hooked.size(), 5u) << "a message sent inside the process is no arrival";
    EXPECT_EQ(target->received.back(), 7u);
    // The fixture still uses this target with its own dispatcher and releases it later, so it is
    // removed from this sink and not released here.
    sink->UnregisterTarget(target);
    sink->UnregisterTarget(source);
    sink->Release();
    source->Release();
}

} // namespace
