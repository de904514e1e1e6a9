/*
 * Tests the adapter that turns general chat callbacks into calls on two narrower sinks, one for
 * responses and one for notifications. RecordingSinks plays both and writes a line for each call,
 * so a test sends callbacks into the adapter and compares the joined log, which shows the chosen
 * method, the arguments and the order. The choice depends on the kind of address (a group by name
 * or a participant by number), on the content type and on status values. The last test goes
 * through CreateChatCallbacks(), which asks the sinks for their interfaces and wraps the result in
 * a forwarder.
 */
#include "game/client/chat/ChatCallbackAdapter.h"

#include <gtest/gtest.h>

#include <string>

#include "game/client/chat/ChatObject.h"

namespace chatadaptertest {

// Keeps the low byte of each UTF-16 unit, so U+00E9 becomes the single byte E9 and not UTF-8. A
// null pointer gives an empty string.
std::string Narrow(const char16_t* text)
{
    std::string out;
    for (; text != nullptr && *text != 0; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

// One object answers for both sink interfaces, and both share one reference count. Its methods log
// just the arguments the tests compare and leave out the others, such as the last number of most
// responses.
class RecordingSinks final : public ChatExternalResponseSink, public ChatExternalNotificationSink {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // The two answer flags let a test make the object refuse one of its interfaces, as a sink
        // that lacks it would.
        if (iid == IID_ChatExternalResponseSink && answerResponses) {
            *out = static_cast<ChatExternalResponseSink*>(this);
        } else if (iid == IID_ChatExternalNotificationSink && answerNotifications) {
            *out = static_cast<ChatExternalNotificationSink*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        ++count;
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++count; }
    // Only counts and never deletes, because the tests keep this object on the stack or as a
    // fixture member.
    std::uint32_t Release() override { return --count; }

    HRESULT Log(const std::string& line)
    {
        log += (log.empty() ? "" : "|") + line;
        // A value other than S_OK, so a test can tell a result passed on from the sink from one
        // the adapter made itself.
        return 7;
    }
    HRESULT OnAddressCreated(HRESULT, const char16_t* n, std::uint32_t) override { return Log("created " + Narrow(n)); }
    HRESULT OnTargetAnswered(HRESULT, const char16_t* n, std::uint32_t) override
    {
        return Log("answered " + Narrow(n));
    }
    HRESULT OnPairObject(HRESULT, const char16_t* n, ChatPropertySnapshot* s, std::uint32_t) override
    {
        // A missing snapshot is logged as null, which keeps it apart from one with an empty name.
        // The enumerator methods do the same, so null and a count of 0 are different results.
        return Log("pair " + Narrow(n) + " " + (s ? Narrow(s->GetName().CStr()) : "null"));
    }
    HRESULT OnPairAnswered(HRESULT, const char16_t* a, const char16_t* b, std::uint32_t) override
    {
        return Log("pair answered " + Narrow(a) + " " + Narrow(b));
    }
    HRESULT OnNamedObjects(HRESULT, const char16_t* n, ChatInterfaceEnumerator* e, std::uint32_t) override
    {
        return Log("named objects " + Narrow(n) + " " + (e ? std::to_string(e->GetCount()) : "null"));
    }
    HRESULT OnSummaries(HRESULT, ChatSummaryEnumerator* e, std::uint32_t) override
    {
        return Log("summaries " + (e ? std::to_string(e->GetCount()) : std::string("null")));
    }
    HRESULT OnObjectList(HRESULT, ChatSummaryEnumerator* e, std::uint32_t) override
    {
        return Log("object list " + (e ? std::to_string(e->GetCount()) : std::string("null")));
    }
    HRESULT OnParticipantSummary(HRESULT, std::uint32_t id, ChatObjectSummary* s, std::uint32_t) override
    {
        return Log("participant summary " + std::to_string(id) + " " + (s ? Narrow(s->GetName().CStr()) : "null"));
    }
    HRESULT OnParticipantObjects(HRESULT, std::uint32_t id, ChatInterfaceEnumerator* e, std::uint32_t) override
    {
        return Log("participant objects " + std::to_string(id) + " " + (e ? std::to_string(e->GetCount()) : "null"));
    }
    HRESULT OnTargetFlags(HRESULT, const char16_t* n, std::uint32_t f, std::uint32_t) override
    {
        return Log("flags " + Narrow(n) + " " + std::to_string(f));
    }
    HRESULT OnNamedSnapshot(HRESULT, const char16_t* n, ChatPropertySnapshot* s, std::uint32_t) override
    {
        return Log("named snapshot " + Narrow(n) + " " + (s ? Narrow(s->GetName().CStr()) : "null"));
    }
    HRESULT OnValueFlags(HRESULT, std::uint32_t f, std::uint32_t) override { return Log("value " + std::to_string(f)); }
    // The four option methods log the result code as well, because the adapter may replace the
    // code it was given.
    HRESULT OnGroupOptionAll(HRESULT r, const char16_t* n, std::uint32_t) override
    {
        return Log("group all " + Narrow(n) + " " + std::to_string(r));
    }
    HRESULT OnGroupOptionNone(HRESULT r, const char16_t* n, std::uint32_t) override
    {
        return Log("group none " + Narrow(n) + " " + std::to_string(r));
    }
    HRESULT OnParticipantOptionAll(HRESULT r, std::uint32_t id, std::uint32_t) override
    {
        return Log("participant all " + std::to_string(id) + " " + std::to_string(r));
    }
    HRESULT OnParticipantOptionNone(HRESULT r, std::uint32_t id, std::uint32_t) override
    {
        return Log("participant none " + std::to_string(id) + " " + std::to_string(r));
    }
    HRESULT OnGroupEntries(HRESULT, const char16_t* n, std::uint32_t, ChatInterfaceEnumerator* e,
                           std::uint32_t) override
    {
        return Log("group entries " + Narrow(n) + " " + (e ? std::to_string(e->GetCount()) : "null"));
    }
    HRESULT OnParticipantEntries(HRESULT, std::uint32_t id, std::uint32_t, ChatSummaryEnumerator* e,
                                 std::uint32_t) override
    {
        return Log("participant entries " + std::to_string(id) + " " + (e ? std::to_string(e->GetCount()) : "null"));
    }

    HRESULT OnParticipantTextSent(HRESULT, std::uint32_t id) override
    {
        return Log("sent text to " + std::to_string(id));
    }
    HRESULT OnParticipantDataSent(HRESULT, std::uint32_t id, std::uint32_t) override
    {
        return Log("sent data to " + std::to_string(id));
    }
    HRESULT OnGroupTextSent(HRESULT, const char16_t* n) override { return Log("sent text to group " + Narrow(n)); }
    HRESULT OnGroupDataSent(HRESULT, const char16_t* n, std::uint32_t) override
    {
        return Log("sent data to group " + Narrow(n));
    }
    HRESULT OnObjectTextSent(HRESULT, const char16_t* n) override { return Log("sent text to object " + Narrow(n)); }
    HRESULT OnObjectDataSent(HRESULT, const char16_t* n, std::uint32_t) override
    {
        return Log("sent data to object " + Narrow(n));
    }
    HRESULT OnParticipantText(std::uint32_t id, const char16_t* n, const char16_t* t) override
    {
        return Log("text " + std::to_string(id) + " " + Narrow(n) + " " + Narrow(t));
    }
    HRESULT OnOtherText(const char16_t* n, const char16_t* t) override
    {
        return Log("other text " + Narrow(n) + " " + Narrow(t));
    }
    HRESULT OnGroupText(const char16_t* n, const char16_t* t) override
    {
        return Log("group text " + Narrow(n) + " " + Narrow(t));
    }
    // Logs the size in bytes and not the content, which is enough to show that the bytes were not
    // turned into text.
    HRESULT OnParticipantData(std::uint32_t id, const char16_t*, std::uint32_t, std::uint32_t size,
                              const std::uint8_t*) override
    {
        return Log("data " + std::to_string(id) + " " + std::to_string(size));
    }
    HRESULT OnOtherData(const char16_t*, std::uint32_t, std::uint32_t, const std::uint8_t*) override
    {
        return Log("other data");
    }
    HRESULT OnGroupData(const char16_t*, std::uint32_t, std::uint32_t, const std::uint8_t*) override
    {
        return Log("group data");
    }
    HRESULT OnAddressFlags(const char16_t* n, std::uint32_t f) override
    {
        return Log("address " + Narrow(n) + " " + std::to_string(f));
    }
    HRESULT OnObjectNamed(const char16_t* n) override { return Log("object " + Narrow(n)); }
    HRESULT OnDetailsNamed(const char16_t* n) override { return Log("details " + Narrow(n)); }
    HRESULT OnDetailsMissing() override { return Log("no details"); }
    // The object is read without a null check, so a call has to carry one.
    HRESULT OnSingleObject(ChatObjectSummary* s) override { return Log("single " + Narrow(s->GetName().CStr())); }
    HRESULT OnSingleObjectValue(ChatObjectSummary* s, std::uint32_t v) override
    {
        return Log("single " + Narrow(s->GetName().CStr()) + " " + std::to_string(v));
    }

    // Starts at 1 for the test's own reference. Being back at 1 at the end shows that every
    // reference taken on the sinks was given back.
    std::uint32_t count = 1;
    bool answerResponses = true;
    bool answerNotifications = true;
    std::string log;
};

ChatAddress Group(const char16_t* name)
{
    return ChatAddress::Named(RefWString(name));
}

ChatAddress AdapterParticipant(std::uint32_t id)
{
    return ChatAddress::Numeric(id);
}

// The address name is what summaries and snapshots later report as the object's name, so
// Named(u"a") appears as a in the log. The returned reference must outlive the raw pointers a test
// takes from it.
ChatObjectRef Named(const char16_t* name)
{
    ChatObjectRef ref;
    ref.Adopt(ChatObject::Create());
    ref->SetAddress(Group(name));
    return ref;
}

struct AdapterFixture : ::testing::Test {
    AdapterFixture() : adapter(new ChatCallbackAdapter(&sinks, &sinks)) {}
    // Runs before the members are destroyed, so the sinks still exist while the adapter lets go of
    // them.
    ~AdapterFixture() override { adapter->Release(); }
    // Must stay above adapter: members are built in this order, and the adapter is given the
    // address of the sinks.
    RecordingSinks sinks;
    ChatCallbackAdapter* adapter;
};

} // namespace chatadaptertest

using namespace chatadaptertest;

// One row of the option table: the first four fields go into OnChannelOption(), and the last two
// are the expected return value and sink log.
struct OptionCase {
    ChatAddress target;
    HRESULT result;
    std::uint32_t status;
    std::uint32_t expected;
    HRESULT returned;
    const char* log;
};

class ChatAdapterOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ChatAdapterOption, selectsTheSinkByStatusAndKind)
{
    RecordingSinks sinks;
    auto* adapter = new ChatCallbackAdapter(&sinks, &sinks);
    const OptionCase& c = GetParam();
    EXPECT_EQ(c.returned, adapter->OnChannelOption(c.result, &c.target, c.status, c.expected, 0));
    EXPECT_EQ(std::string(c.log), sinks.log);
    adapter->Release();
    EXPECT_EQ(1u, sinks.count);
}

// A status of all ones picks the "all" method and 0 the "none" method; with 9 no sink is called
// and 9 comes back. A status equal to the expected value turns result 0 into 303131 for "all" or
// 303132 for "none", while all ones against 5 leaves it 0. A failure is passed on even when the
// two match: -2147467259 is E_FAIL in decimal. An object address has no sink method here, so
// nothing is logged and 3 is returned.
INSTANTIATE_TEST_SUITE_P(
    Table, ChatAdapterOption,
    ::testing::Values(OptionCase{Group(u"g"), 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 7, "group all g 303131"},
                      OptionCase{Group(u"g"), 0, 0xFFFFFFFFu, 5, 7, "group all g 0"},
                      OptionCase{AdapterParticipant(4), 0, 0, 0, 7, "participant none 4 303132"},
                      OptionCase{AdapterParticipant(4), E_FAIL, 0, 0, 7, "participant none 4 -2147467259"},
                      OptionCase{ChatAddress::FromObject(RefWString(u"o")), 0, 0, 0, 3, ""},
                      OptionCase{Group(u"g"), 0, 9, 0, 9, ""}));

TEST_F(AdapterFixture, deliversTextAsWideTextAndOtherContentAsBytes)
{
    const ChatAddress from = Group(u"Ann");
    const ChatAddress to = AdapterParticipant(5);
    // The bytes C3 A9 are U+00E9 in UTF-8, so three bytes become two characters, which Narrow()
    // logs as h and E9.
    const std::uint8_t utf8[] = {'h', 0xC3, 0xA9};
    EXPECT_EQ(7, adapter->OnDelivered(&from, &to, 0x8040000, 3, utf8));
    // Two UTF-16 units, low byte first, with no terminator: the length of 4 is in bytes and alone
    // marks the end of the text.
    const std::uint8_t utf16[] = {'o', 0, 'k', 0};
    const ChatAddress channel = Group(u"ch");
    adapter->OnDelivered(&from, &channel, 0x8020000, 4, utf16);
    // The same bytes under another content type are passed on as data, so the log shows their size
    // instead of ok.
    adapter->OnDelivered(&from, &to, 0x1234, 4, utf16);
    // The number comes from the target and the name from the sender, so the group text shows Ann
    // and not the channel name ch.
    EXPECT_EQ("text 5 Ann h\xE9|group text Ann ok|data 5 4", sinks.log);
}

TEST_F(AdapterFixture, reportsASendByTheKindOfItsTargetAndItsContent)
{
    const ChatAddress p = AdapterParticipant(8);
    const ChatAddress g = Group(u"g");
    const ChatAddress none;
    adapter->OnSendOutcome(0, &p, 0x8040000);
    adapter->OnSendOutcome(0, &g, 0x77);
    // An empty address is neither participant nor group, so no sink is called and the result is 0
    // instead of the sink's 7.
    EXPECT_EQ(0, adapter->OnSendOutcome(0, &none, 0x8040000));
    EXPECT_EQ("sent text to 8|sent data to group g", sinks.log);
}

TEST_F(AdapterFixture, turnsObjectArraysIntoEnumeratorsAndAMissingObjectIntoNone)
{
    ChatObjectRef a = Named(u"a");
    ChatObjectRef b = Named(u"b");
    ChatObject* both[] = {a.Get(), b.Get()};
    // One missing object voids the whole list: the sink gets no enumerator at all, not one with a
    // single entry.
    ChatObject* withGap[] = {a.Get(), nullptr};
    const ChatAddress p = AdapterParticipant(3);
    adapter->OnTargetObjects(0, &p, both, 2, 0);
    adapter->OnTargetObjects(0, &p, withGap, 2, 0);
    // An empty list is not a missing one, so the sink gets an enumerator with a count of 0.
    adapter->OnObjects(0, nullptr, 0, 0);
    const ChatAddress g = Group(u"g");
    adapter->OnTargetObjectsOther(0, &g, both, 2, 0);
    const ChatAddress all = AdapterParticipant(0);
    // Participant 0 receives the whole array as summaries. A group or any other participant in
    // this test gets only the first object, which is why b never appears by name.
    adapter->OnTargetObjectsOther(0, &all, both, 2, 0);
    adapter->OnTargetObjectsOther(0, &p, both, 2, 0);
    EXPECT_EQ("participant objects 3 2|participant objects 3 null|object list 0|named snapshot g a|summaries 2|"
              "participant summary 3 a",
              sinks.log);
}

// A second value of all ones adds 4 to the flags: 1 becomes 5, and 0 becomes 4. When the result is
// a failure the flags are reported as 0, whatever the values were.
TEST_F(AdapterFixture, marksTheAllFlagAndClearsFlagsOfAFailure)
{
    const ChatAddress g = Group(u"g");
    adapter->OnValues(0, 1, 0xFFFFFFFFu, 0);
    adapter->OnTargetValues(0, &g, 1, 0xFFFFFFFFu, 0);
    adapter->OnTargetValues(E_FAIL, &g, 1, 0xFFFFFFFFu, 0);
    adapter->OnAddressValues(&g, 0, 0xFFFFFFFFu);
    EXPECT_EQ("value 5|flags g 5|flags g 0|address g 4", sinks.log);
}

TEST_F(AdapterFixture, passesSingleObjectsOnlyWithoutASecond)
{
    ChatObjectRef a = Named(u"a");
    ChatObjectRef b = Named(u"b");
    // With a second object present the pair is not reported; the adapter answers S_OK by itself
    // and the log stays empty.
    EXPECT_EQ(S_OK, adapter->OnObjectPair(a.Get(), &b->Details()));
    adapter->OnObjectPair(a.Get(), nullptr);
    adapter->OnObjectPairValue(a.Get(), nullptr, 9);
    adapter->OnObjectDetails(nullptr);
    adapter->OnObjectDetails(&b->Details());
    adapter->OnObject(a.Get());
    EXPECT_EQ("single a|single a 9|no details|details b|object a", sinks.log);
}

TEST(ChatCallbacks, areMadeOnlyWhenBothSinksAnswer)
{
    RecordingSinks sinks;
    sinks.answerNotifications = false;
    // A made-up non-null pointer, so the null check below shows that the failed call clears it.
    ChatCallbackForwarder* forwarder = reinterpret_cast<ChatCallbackForwarder*>(1);
    EXPECT_EQ(E_NOINTERFACE, CreateChatCallbacks(&static_cast<ChatExternalResponseSink&>(sinks),
                                                 &static_cast<ChatExternalResponseSink&>(sinks), &forwarder));
    EXPECT_EQ(nullptr, forwarder);
    // The response interface may have been handed out before the refusal, so the count shows that
    // nothing stays held after the failure.
    EXPECT_EQ(1u, sinks.count);

    sinks.answerNotifications = true;
    ASSERT_EQ(S_OK, CreateChatCallbacks(&static_cast<ChatExternalResponseSink&>(sinks),
                                        &static_cast<ChatExternalResponseSink&>(sinks), &forwarder));
    const ChatAddress g = Group(u"g");
    EXPECT_EQ(7, forwarder->OnTargetAnswered(0, &g, 1));
    // This callback has no counterpart in the sinks: it is answered with S_OK and leaves no line
    // in the log.
    EXPECT_EQ(S_OK, forwarder->OnPropertiesSet(0, &g, nullptr, nullptr, nullptr, 0, 1));
    EXPECT_EQ("answered g", sinks.log);
    void* itf = nullptr;
    EXPECT_EQ(S_OK, forwarder->QueryInterface(IID_ChatResponseHandler, &itf));
    EXPECT_EQ(static_cast<ChatResponseHandler*>(forwarder), itf);
    // Gives back the reference from the successful query. The refused query that follows adds
    // none, so one more release ends the forwarder and with it the hold on the sinks.
    forwarder->Release();
    EXPECT_EQ(E_NOINTERFACE, forwarder->QueryInterface(IID_ChatNotificationHandler, &itf));
    forwarder->Release();
    EXPECT_EQ(1u, sinks.count);
}
