/*
 * Runs chat messages against a fake endpoint and checks which handler each one reaches, with which
 * arguments and result. The endpoint hands out recorders that share one log, so a single string
 * comparison checks the calls and their order. Messages are driven through two steps: Execute, the
 * general entry, and Dispatch, which hands a paired reply to its handler. A paired reply's Execute
 * stops at the endpoint's sink, so tests of its handler call Dispatch themselves. Where a handler
 * needs data from the request, the test attaches the request first.
 */
#include <gtest/gtest.h>

#include <string>

#include "ChatTestBytes.h"
#include "game/client/chat/ChatHandlers.h"
#include "game/client/chat/ChatMessages.h"
#include "net/message/MessageDispatcher.h"

using chattest::Held;

namespace {

struct Calls {
    std::string log;
    // Puts one space between calls and none in front, so an empty log means that nothing was
    // called.
    void Add(const std::string& call) { log += (log.empty() ? "" : " ") + call; }
};

class RecordingResponses final : public ChatResponseHandler {
public:
    explicit RecordingResponses(Calls& calls) : m_calls(calls) {}
    HRESULT OnTargetAnswered(HRESULT result, const ChatAddress* target, std::uint32_t cookie) override
    {
        // A reply without a request has no target to report, and a null target is logged as "-".
        // The table's "answered 0 - 0" is result 0, no target, cookie 0.
        m_calls.Add("answered " + std::to_string(result) + " " + (target ? std::to_string(target->id) : "-") + " " +
                    std::to_string(cookie));
        return S_OK;
    }
    HRESULT OnChannelOption(HRESULT, const ChatAddress*, std::uint32_t value, std::uint32_t second,
                            std::uint32_t) override
    {
        m_calls.Add("option " + std::to_string(value) + " " + std::to_string(second));
        return S_OK;
    }
    HRESULT OnObjects(HRESULT, ChatObject* const* objects, std::uint32_t count, std::uint32_t) override
    {
        // Logs the null state of the array apart from the count, since an empty list must arrive
        // as null and 0.
        m_calls.Add(std::string("objects ") + (objects ? "array " : "null ") + std::to_string(count));
        return S_OK;
    }

private:
    Calls& m_calls;
};

class RecordingNotices final : public ChatNotificationHandler {
public:
    explicit RecordingNotices(Calls& calls) : m_calls(calls) {}
    HRESULT OnSendOutcome(HRESULT, const ChatAddress* target, std::uint32_t value) override
    {
        m_calls.Add("outcome " + std::to_string(target->id) + " " + std::to_string(value));
        return S_OK;
    }
    HRESULT OnObject(ChatObject* object) override
    {
        m_calls.Add(std::string("object ") + (object ? "set" : "null"));
        return S_OK;
    }
    HRESULT OnObjectDetails(ChatObjectDetails* details) override
    {
        m_calls.Add(std::string("details ") + (details ? "set" : "null"));
        return S_OK;
    }
    HRESULT OnDelivered(const ChatAddress*, const ChatAddress*, std::uint32_t, std::uint32_t count,
                        const std::uint8_t*) override
    {
        m_calls.Add("delivered " + std::to_string(count));
        return S_OK;
    }

private:
    Calls& m_calls;
};

std::string IdOf(const ChatAddress* address)
{
    return address != nullptr ? std::to_string(address->id) : "-";
}

// One object serves three relay interfaces; the word after "relay" in the log tells which method
// ran. Entries that log both addresses put the sender before the target.
class RecordingRelay final : public ChatRelayResponseHandler,
                             public ChatRelayNotificationHandler,
                             public ChatRelayDirectResponseHandler {
public:
    explicit RecordingRelay(Calls& calls) : m_calls(calls) {}
    HRESULT OnRelayTargetAnswered(HRESULT, const ChatAddress* sender, const ChatAddress* target,
                                  std::uint32_t cookie) override
    {
        m_calls.Add("relay answered " + IdOf(sender) + " " + IdOf(target) + " " + std::to_string(cookie));
        return S_OK;
    }
    HRESULT OnRelayPropertyCreated(HRESULT, const ChatAddress* sender, const ChatAddress* target, std::uint32_t first,
                                   std::uint32_t second, ChatObject* object, std::uint32_t) override
    {
        m_calls.Add("relay created " + IdOf(sender) + " " + IdOf(target) + " " + std::to_string(first) + " " +
                    std::to_string(second) + (object ? " object" : " none"));
        return S_OK;
    }
    HRESULT OnRelayChannelOption(HRESULT, const ChatAddress* sender, const ChatAddress*, std::uint32_t value,
                                 std::uint32_t, std::uint32_t) override
    {
        m_calls.Add("relay option " + IdOf(sender) + " " + std::to_string(value));
        return S_OK;
    }
    HRESULT OnRelaySendOutcome(HRESULT, const ChatAddress*, const ChatAddress*, std::uint32_t) override
    {
        m_calls.Add("relay outcome");
        return S_OK;
    }
    HRESULT OnRelayAddress(const ChatAddress*) override
    {
        m_calls.Add("relay address");
        return S_OK;
    }
    HRESULT OnRelayDirectValue(HRESULT, const ChatAddress* sender, const ChatAddress* target, std::uint32_t value,
                               std::uint32_t) override
    {
        m_calls.Add("relay direct " + IdOf(sender) + " " + IdOf(target) + " " + std::to_string(value));
        return S_OK;
    }
    HRESULT OnRelayDirectPairEntries(const ChatAddress* const*, const ChatAddress* const* second, const std::uint32_t*,
                                     std::uint32_t count) override
    {
        // Logs the id of the last second address, which shows that the array spans the whole
        // count. With a count of 0 the index would wrap, so nothing is read then.
        m_calls.Add("relay pairs " + std::to_string(count) + " " + (count ? IdOf(second[count - 1]) : "-"));
        return S_OK;
    }

private:
    Calls& m_calls;
};

class RecordingDirect final : public ChatDirectResponseHandler, public ChatDirectNotificationHandler {
public:
    explicit RecordingDirect(Calls& calls) : m_calls(calls) {}
    HRESULT OnDirectValues(HRESULT, std::uint32_t first, std::uint32_t, std::uint32_t) override
    {
        m_calls.Add("direct values " + std::to_string(first));
        return S_OK;
    }
    HRESULT OnDirectEntries(HRESULT result, const ChatAddress* const*, const std::uint32_t*, std::uint32_t count,
                            std::uint32_t cookie) override
    {
        m_calls.Add("direct entries " + std::to_string(result) + " " + std::to_string(count) + " " +
                    std::to_string(cookie));
        return S_OK;
    }
    HRESULT OnDirectAddress(const ChatAddress*) override
    {
        m_calls.Add("direct address");
        return S_OK;
    }

private:
    Calls& m_calls;
};

// Plays message target, endpoint and sink in one object. The id passed in is also the local
// address, and with it a test chooses whether the endpoint counts as user, relay, service or
// family. The two flags switch handlers and sink on or off.
class TestEndpoint final : public MessageTarget, public ChatEndpoint, public ChatResponseSink {
public:
    TestEndpoint(std::uint64_t id, bool handlers, bool sink)
        : MessageTarget(id), m_id(id), m_handlers(handlers), m_sink(sink), responses(calls), notices(calls),
          relay(calls), direct(calls)
    {
    }
    std::uint64_t GetLocalAddress() const override { return m_id; }
    ChatResponseSink* GetResponseSink() override { return m_sink ? this : nullptr; }
    bool HasEndpointHandlers() const override { return m_handlers; }
    // This getter and the next three return a recorder even when handlers are off, so a message
    // refused in that state was stopped by HasEndpointHandlers. The direct getters below them show
    // the same state by returning null.
    ChatResponseHandler* GetResponseHandler() override { return &responses; }
    ChatNotificationHandler* GetNotificationHandler() override { return &notices; }
    ChatRelayResponseHandler* GetRelayResponseHandler() override { return &relay; }
    ChatRelayNotificationHandler* GetRelayNotificationHandler() override { return &relay; }
    ChatRelayDirectResponseHandler* GetRelayDirectResponseHandler() override { return m_handlers ? &relay : nullptr; }
    ChatDirectResponseHandler* GetDirectResponseHandler() override { return m_handlers ? &direct : nullptr; }
    ChatDirectNotificationHandler* GetDirectNotificationHandler() override { return m_handlers ? &direct : nullptr; }
    void OnResponse(ChatResponse* response) override { calls.Add("sink " + std::to_string(response->GetTypeId())); }

    // Declared ahead of the recorders, which keep a reference to it: it is built before them and
    // destroyed after them.
    Calls calls;

private:
    // Private, so an endpoint can't sit on the stack or be deleted from outside; it ends through
    // Release.
    ~TestEndpoint() override = default;
    std::uint64_t m_id;
    bool m_handlers;
    bool m_sink;

public:
    RecordingResponses responses;
    RecordingNotices notices;
    RecordingRelay relay;
    RecordingDirect direct;
};

// Owns the reference a new endpoint starts with and gives it back at the end of the scope, also
// when an ASSERT leaves the test early.
struct EndpointHolder {
    EndpointHolder(std::uint64_t id, bool handlers = true, bool sink = true) : e(new TestEndpoint(id, handlers, sink))
    {
    }
    ~EndpointHolder() { e->Release(); }
    TestEndpoint* operator->() const { return e; }
    TestEndpoint* e;
};

} // namespace

enum class DeliveryStep { kExecute, kDispatch };

struct DeliveryCase {
    const char* label;
    std::uint64_t endpoint;
    std::uint32_t message;
    DeliveryStep step;
    bool handlers;
    HRESULT expected;
    const char* calls;
};

namespace {

NetMessage* Make(std::uint32_t id)
{
    return CreateChatMessage(id);
}

} // namespace

class ChatDelivery : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(ChatDelivery, reachesTheHandlerOfTheEndpointsClass)
{
    const DeliveryCase& c = GetParam();
    // No sink here, so the log holds handler calls alone and no "sink" entry.
    EndpointHolder endpoint(c.endpoint, c.handlers, false);
    NetMessage* message = Make(c.message);
    ASSERT_NE(nullptr, message);
    HRESULT result = S_OK;
    // Dispatch is reached through a static cast to ChatResponse, which checks nothing at run time,
    // so a kDispatch row must name a reply id. Execute is called on the base class and takes
    // requests too, such as 0x170.
    if (c.step == DeliveryStep::kExecute)
        result = message->Execute(endpoint.e);
    else
        result = static_cast<ChatResponse*>(message)->Dispatch(endpoint.e);
    EXPECT_EQ(c.expected, result) << c.label;
    EXPECT_EQ(std::string(c.calls), endpoint->calls.log) << c.label;
    message->Release();
}

// The step matters as much as the id: 0x194 reaches its handler by Execute, but Dispatch answers
// E_UNEXPECTED. An empty log comes with several results: S_OK for 0x173 at a relay, E_NOINTERFACE
// where the endpoint's id or its missing handlers rule out delivery, S_FALSE for 0x170 and 0x165,
// E_NOTIMPL for 0x15D. Logged values are 0 or "-" because the messages are fresh and no request is
// attached.
INSTANTIATE_TEST_SUITE_P(
    Table, ChatDelivery,
    ::testing::Values(
        DeliveryCase{"notice, user, handlers", kChatUserEndpointId, 0x173, DeliveryStep::kExecute, true, S_OK,
                     "object null"},
        DeliveryCase{"notice, user, no handlers", kChatUserEndpointId, 0x173, DeliveryStep::kExecute, false,
                     E_NOINTERFACE, ""},
        DeliveryCase{"notice, relay, handlers", kChatRelayEndpointId, 0x162, DeliveryStep::kExecute, true, S_OK,
                     "relay address"},
        DeliveryCase{"notice, relay, none for it", kChatRelayEndpointId, 0x173, DeliveryStep::kExecute, true, S_OK, ""},
        DeliveryCase{"notice, service id", kChatServiceEndpointId, 0x173, DeliveryStep::kExecute, true, E_NOINTERFACE,
                     ""},
        DeliveryCase{"reply, user, handlers", kChatUserEndpointId, 0x166, DeliveryStep::kDispatch, true, S_OK,
                     "answered 0 - 0"},
        DeliveryCase{"reply, user, no handlers", kChatUserEndpointId, 0x166, DeliveryStep::kDispatch, false,
                     E_NOINTERFACE, ""},
        DeliveryCase{"reply, relay, handlers", kChatRelayEndpointId, 0x166, DeliveryStep::kDispatch, true, S_OK,
                     "relay answered - - 0"},
        DeliveryCase{"reply, service id", kChatServiceEndpointId, 0x166, DeliveryStep::kDispatch, true, E_NOINTERFACE,
                     ""},
        DeliveryCase{"reply, family id", kChatFamilyEndpointId, 0x166, DeliveryStep::kDispatch, true, E_NOINTERFACE,
                     ""},
        DeliveryCase{"outcome, user", kChatUserEndpointId, 0x194, DeliveryStep::kExecute, true, S_OK, "outcome 0 0"},
        DeliveryCase{"outcome, relay", kChatRelayEndpointId, 0x194, DeliveryStep::kExecute, true, S_OK,
                     "relay outcome"},
        DeliveryCase{"outcome, no handlers", kChatUserEndpointId, 0x194, DeliveryStep::kExecute, false, E_NOINTERFACE,
                     ""},
        DeliveryCase{"direct notice, user", kChatUserEndpointId, 0x18B, DeliveryStep::kExecute, true, S_OK,
                     "direct address"},
        DeliveryCase{"direct notice, relay", kChatRelayEndpointId, 0x18B, DeliveryStep::kExecute, true, E_NOINTERFACE,
                     ""},
        DeliveryCase{"direct notice, no handler", kChatUserEndpointId, 0x18B, DeliveryStep::kExecute, false,
                     E_NOINTERFACE, ""},
        DeliveryCase{"unimplemented notice", kChatUserEndpointId, 0x15D, DeliveryStep::kExecute, true, E_NOTIMPL, ""},
        DeliveryCase{"request from the service", kChatUserEndpointId, 0x170, DeliveryStep::kExecute, true, S_FALSE, ""},
        DeliveryCase{"connect result", kChatUserEndpointId, 0x165, DeliveryStep::kExecute, true, S_FALSE, ""},
        DeliveryCase{"dispatch of an at-once reply", kChatUserEndpointId, 0x194, DeliveryStep::kDispatch, true,
                     E_UNEXPECTED, ""},
        DeliveryCase{"dispatch of a direct reply", kChatUserEndpointId, 0x180, DeliveryStep::kDispatch, true,
                     E_UNEXPECTED, ""}));

// The reply's Execute calls the sink and no handler: the log is just 358, which is 0x166 in
// decimal. With no sink, or no endpoint at all, nothing is called and the result is still S_OK.
TEST(ChatResponseExecution, aPairedReplyGoesToTheSinkAndCountsAsHandledWithoutOne)
{
    EndpointHolder withSink(kChatUserEndpointId);
    Held<ChatMessage_0166> response;
    EXPECT_EQ(S_OK, response->Execute(withSink.e));
    EXPECT_EQ("sink 358", withSink->calls.log);
    EndpointHolder without(kChatUserEndpointId, true, false);
    EXPECT_EQ(S_OK, response->Execute(without.e));
    EXPECT_EQ("", without->calls.log);
    EXPECT_EQ(S_OK, response->Execute(nullptr));
}

// A direct reply goes further than a paired one: after the sink it calls its handler within the
// same Execute, with no Dispatch needed. 384 is 0x180.
TEST(ChatResponseExecution, aDirectReplyGoesToTheSinkThenToTheDirectHandler)
{
    EndpointHolder endpoint(kChatUserEndpointId);
    Held<ChatMessage_0180> response;
    response->payload.firstValue = 4;
    EXPECT_EQ(S_OK, response->Execute(endpoint.e));
    EXPECT_EQ("sink 384 direct values 4", endpoint->calls.log);
}

TEST(ChatResponseExecution, aReceivedEntryListReachesItsHandlerWithResultAndCookieZero)
{
    // There is no sink, yet the handler is called: for a direct reply the sink is an extra stop,
    // not a condition. The test sets neither result nor cookie, so both arrive as 0 around the
    // count of 2.
    EndpointHolder endpoint(kChatUserEndpointId, true, false);
    Held<ChatMessage_018D> response;
    response->payload.addresses.resize(2);
    response->payload.values = {1, 2};
    EXPECT_EQ(S_OK, response->Execute(endpoint.e));
    EXPECT_EQ("direct entries 0 2 0", endpoint->calls.log);
}

TEST(ChatResponseExecution, aFailedOptionRequestReportsTheRequestsFirstValue)
{
    EndpointHolder endpoint(kChatUserEndpointId);
    Held<ChatMessage_0188> request;
    request->payload.firstValue = 9;
    ChatResponse* response = request->CreateResponse(E_FAIL);
    ASSERT_NE(nullptr, response);
    // The 9 stands in the request; a failed reply's own first value stays 0. The reply therefore
    // needs its request before Dispatch, or there would be nothing to take the 9 from.
    response->SetRequest(request.message);
    EXPECT_EQ(S_OK, response->Dispatch(endpoint.e));
    EXPECT_EQ("option 9 0", endpoint->calls.log);
    response->Release();
}

// Null with a count of 0 is the form a handler must expect for an empty list, so it has to test
// the count before it reads the array.
TEST(ChatResponseExecution, anEmptyObjectListCallsItsHandlerWithANullArray)
{
    EndpointHolder endpoint(kChatUserEndpointId);
    Held<ChatMessage_0169> response;
    EXPECT_EQ(S_OK, response->Dispatch(endpoint.e));
    EXPECT_EQ("objects null 0", endpoint->calls.log);
}

TEST(ChatResponseExecution, theOutcomeOfASendReportsTheRequestsTargetAndContentType)
{
    EndpointHolder endpoint(kChatUserEndpointId);
    Held<ChatMessage_015C> send;
    send->payload.target = ChatAddress::Numeric(12);
    send->payload.value = 7;
    // CreateResponse copies the target and the value into the outcome, so unlike the option reply
    // above it needs no SetRequest before it runs.
    ChatResponse* outcome = send->CreateResponse(S_OK);
    ASSERT_NE(nullptr, outcome);
    EXPECT_EQ(S_OK, outcome->Execute(endpoint.e));
    EXPECT_EQ("outcome 12 7", endpoint->calls.log);
    outcome->Release();
}

// The object in 0x191 reaches OnObjectDetails, whereas 0x173 in the table reaches OnObject. Both
// notices run on one endpoint, so the log also shows that each makes exactly one call.
TEST(ChatNotificationExecution, passesTheSecondInterfaceWhereTheMessageAsksForIt)
{
    EndpointHolder endpoint(kChatUserEndpointId);
    Held<ChatMessage_0191> notice;
    ChatObjectRef object;
    object.Adopt(ChatObject::Create());
    notice->payload.object = object;
    EXPECT_EQ(S_OK, notice->Execute(endpoint.e));
    Held<ChatMessage_0179> delivered;
    EXPECT_EQ(S_OK, delivered->Execute(endpoint.e));
    EXPECT_EQ("details set delivered 0", endpoint->calls.log);
}

TEST(ChatResponseExecution, aRelayEndpointHearsTheRequestsSenderBesideItsOtherFields)
{
    // Each reply gets its request attached by hand, because the sender and target a relay hears
    // come from the request. In the first entry 5 and 6 are the request's and the cookie 3 is the
    // reply's.
    EndpointHolder endpoint(kChatRelayEndpointId, true, false);
    Held<ChatMessage_016F> answered;
    answered->sender = ChatAddress::Numeric(5);
    answered->payload.target = ChatAddress::Numeric(6);
    Held<ChatMessage_0166> answer;
    answer->SetRequest(answered.message);
    answer->SetCookie(3);
    EXPECT_EQ(S_OK, answer->Dispatch(endpoint.e));

    Held<ChatMessage_0177> create;
    create->sender = ChatAddress::Numeric(7);
    create->payload.target = ChatAddress::Numeric(8);
    create->payload.firstValue = 1;
    create->payload.secondValue = 2;
    Held<ChatMessage_017C> created;
    // The reply was given no object, so its entry ends in "none", while 7, 8, 1 and 2 come from
    // the request.
    created->SetRequest(create.message);
    EXPECT_EQ(S_OK, created->Dispatch(endpoint.e));

    // A failed option request reports the value it asked for to a relay as well.
    Held<ChatMessage_0188> option;
    option->sender = ChatAddress::Numeric(9);
    option->payload.firstValue = 4;
    ChatResponse* failed = option->CreateResponse(E_FAIL);
    ASSERT_NE(nullptr, failed);
    failed->SetRequest(option.message);
    EXPECT_EQ(S_OK, failed->Dispatch(endpoint.e));
    failed->Release();
    EXPECT_EQ("relay answered 5 6 3 relay created 7 8 1 2 none relay option 9 4", endpoint->calls.log);
}

TEST(ChatResponseExecution, aRelayEndpointsDirectRepliesReachItsDirectHandler)
{
    EndpointHolder endpoint(kChatRelayEndpointId, true, false);
    Held<ChatMessage_0167> ask;
    ask->sender = ChatAddress::Numeric(1);
    ask->payload.target = ChatAddress::Numeric(2);
    ask->payload.value = 11;
    Held<ChatMessage_018F> answer;
    // The reply was given no values of its own: sender 1, target 2 and value 11 in the log are the
    // request's fields.
    answer->SetRequest(ask.message);
    EXPECT_EQ(S_OK, answer->Execute(endpoint.e));
    Held<ChatMessage_016B> pairs;
    pairs->payload.firstAddresses.resize(1);
    // The three lists run in parallel with one element each; the 4 in the log is the second
    // address of the last pair. This reply needs no request.
    pairs->payload.secondAddresses = {ChatAddress::Numeric(4)};
    pairs->payload.values = {0};
    EXPECT_EQ(S_OK, pairs->Execute(endpoint.e));
    EXPECT_EQ("relay direct 1 2 11 relay pairs 1 4", endpoint->calls.log);
    // Without handlers the relay direct getter returns null, and the message that was delivered
    // above is refused with E_NOINTERFACE.
    EndpointHolder without(kChatRelayEndpointId, false, false);
    EXPECT_EQ(E_NOINTERFACE, pairs->Execute(without.e));
}
