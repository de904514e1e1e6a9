// The game-level messages: the received ones reach the game event sink, the sent ones carry
// their payload to the game server recipient; and the keyed property messages and 0x54.
#include "game/client/eventmsg/GameLevelMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/client/eventmsg/ClientNetService.h"
#include "game/client/eventmsg/EventMessageRegistration.h"
#include "game/client/eventmsg/GlobalEventSink.h"
#include "game/client/eventmsg/KeyedPropertyMessages.h"
#include "EventMessageTestSupport.h"

namespace {

using namespace eventmsgtest;

// Drives game-level and keyed property messages in both directions and compares calls and bytes.
// Received bodies go through the message factory and are executed on a target, which hands out a
// recording sink when asked for its interface. Sent messages start from free functions, pass
// through a client service with a connection, and end in a capturing dispatcher that packs them on
// the spot. The factory, the message sink and the current property store are shared state, so
// fixtures and scopes install them and undo that afterwards.
class RecordingGameSink final : public IGameEventSink {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_GameEventSink) {
            *out = static_cast<IGameEventSink*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts: the sink is a fixture member, so releasing it must never delete it.
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    void Notify_100003CD(std::uint32_t value) override { calls.push_back("3CD " + std::to_string(value)); }
    void Notify_100003CE(CharacterDesc& c) override { calls.push_back("3CE " + std::to_string(c.word)); }
    void Notify_100004ED(RefString& text) override { calls.push_back(std::string("4ED ") + text.CStr()); }
    void Notify_100004F3() override { calls.push_back("4F3"); }
    // std::to_string promotes the byte to int, so flag 1 is recorded as "0CF 1" and not as a
    // control character.
    void Notify_000000CF(std::uint8_t flag) override { calls.push_back("0CF " + std::to_string(flag)); }
    void Notify_100003CC() override { calls.push_back("3CC"); }
    std::vector<std::string> calls;
};

class GameLevelMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory is a single shared instance, so it is reset before registering as well as in
        // TearDown.
        MessageFactory::Instance().ResetForTesting();
        RegisterEventMessage<Msg_30000025>();
        RegisterEventMessage<Msg_30000024>();
        RegisterEventMessage<Msg_3000003D>();
        RegisterEventMessage<Msg_30000044>();
        RegisterEventMessage<Msg_30000026>();
        RegisterEventMessage<Msg_30000040>();
        target = new AnsweringTarget<IGameEventSink>(&sink);
    }
    void TearDown() override
    {
        // The target is reference counted and its destructor is private, so it is given up through
        // Release and cannot be deleted directly.
        target->Release();
        MessageFactory::Instance().ResetForTesting();
    }

    // The target keeps a raw pointer to this sink; TearDown releases the target while the sink
    // still exists.
    RecordingGameSink sink;
    AnsweringTarget<IGameEventSink>* target = nullptr;
};

struct GameBodyCase {
    std::uint32_t typeId;
    const char* body;
    const char* call;
};

// Adds the parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class GameLevelBodies : public GameLevelMessagesTest, public ::testing::WithParamInterface<GameBodyCase> {};

// Bodies start with a header byte, then the payload with low bytes first. "00  07 00 00 00" is the
// header and the word 7, recorded as "3CD 7"; "00  02 68 69" is the header, length 2 and the
// characters "hi".
const GameBodyCase kGameBodies[] = {
    {0x30000025, "00  07 00 00 00", "3CD 7"},
    {0x3000003D, "00  02 68 69", "4ED hi"},
    {0x30000044, "00  01", "0CF 1"},
    {0x30000044, "00  00", "0CF 0"},
    {0x30000026, "00", "3CC"},
    {0x30000040, "00", "4F3"},
};

TEST_P(GameLevelBodies, reachTheGameEventSinkAndWriteTheSameBytes)
{
    const GameBodyCase& c = GetParam();
    const Bytes body = HexBytes(c.body);
    // The reference releases the message even when the ASSERT below leaves the test early.
    MessageRef message(Receive(c.typeId, body));
    ASSERT_NE(nullptr, message.get());
    EXPECT_EQ(S_OK, message.get()->Execute(target));
    // Comparing the whole vector also rules out extra calls to the sink.
    EXPECT_EQ(std::vector<std::string>{c.call}, sink.calls);
    // Packing after Execute shows that handling the message left its payload intact as well as
    // that reading and writing agree.
    EXPECT_BYTES_EQ(body, Pack(*message.get()));
}

INSTANTIATE_TEST_SUITE_P(Bodies, GameLevelBodies, ::testing::ValuesIn(kGameBodies));

TEST_F(GameLevelMessagesTest, aFlagByteOtherThanZeroOrOneIsRefused)
{
    // The body has the same length as the two accepted ones, so the value 2 alone causes the
    // refusal. The temporary reference lives until the comparison is done and would release a
    // message created by mistake.
    EXPECT_EQ(nullptr, MessageRef(Receive(0x30000044, HexBytes("00 02"))).get());
}

TEST_F(GameLevelMessagesTest, theCharacterMessageHandsItsRecordOnAndARecipientWithoutTheSinkGetsNoInterface)
{
    // Built directly and not from bytes, so the record handed to the sink is the one set here.
    MessageRef message(new Msg_30000024());
    static_cast<Msg_30000024*>(message.get())->character.word = 12;
    // Unlike AnsweringTarget, this target has no IUnknown base, so it offers no interface to
    // query.
    auto* plain = new PlainTarget();
    EXPECT_EQ(E_NOINTERFACE, message.get()->Execute(plain));
    EXPECT_TRUE(sink.calls.empty());
    // The same message is executed again: a refused recipient does not use it up.
    EXPECT_EQ(S_OK, message.get()->Execute(target));
    EXPECT_EQ(std::vector<std::string>{"3CE 12"}, sink.calls);
    plain->Release();
}

struct GameSendCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. That is why
    // the shared texts and doubles are at namespace scope.
    HRESULT (*send)();
    std::uint32_t typeId;
    const char* body;
};

// The empty middle text packs to a single 00 length byte. The length counts characters, not bytes:
// "bc" becomes 02 62 00 63 00.
const RefWString kTexts[3] = {RefWString(u"a"), RefWString(), RefWString(u"bc")};
// Nonzero values at both ends expose a shifted or shortened array: 1.0 ends in f0 3f, -2.0 ends in
// 00 c0, and the ten doubles take 80 bytes.
const double kDoubles[10] = {1.0, 0, 0, 0, 0, 0, 0, 0, 0, -2.0};

// Body order can differ from argument order. SendMsg_3000001E takes the word 7 first but writes
// the property value before it. In 30000035 the flags take one byte each, between and after the
// four-byte words, with no padding.
const GameSendCase kGameSends[] = {
    {"3000001C", [] { return SendMsg_3000001C(); }, 0x3000001C, "00"},
    {"30000043", [] { return SendMsg_30000043(); }, 0x30000043, "00"},
    {"3000001D", [] { return SendMsg_3000001D(5); }, 0x3000001D, "00  05 00 00 00"},
    {"30000029", [] { return SendMsg_30000029(6); }, 0x30000029, "00  06 00 00 00"},
    {"30000035", [] { return SendMsg_30000035(1, 2, 3, 4, true, false, 5, 6, 7, true); }, 0x30000035,
     "00  01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00  01 00  05 00 00 00 06 00 00 00 07 00 00 00  01"},
    {"30000036",
     [] {
         // The body is 1 header byte + 12 for the words + 9 for the texts + 80 for the doubles =
         // 102 bytes.
         const std::uint32_t words[3] = {1, 2, 3};
         return SendMsg_30000036(words, kTexts, kDoubles);
     },
     0x30000036,
     "00  01 00 00 00 02 00 00 00 03 00 00 00  01 61 00  00  02 62 00 63 00"
     "  00 00 00 00 00 00 f0 3f  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
     "  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
     "  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 c0"},
    {"30000037",
     [] {
         // Two more words than 30000036 and otherwise the same layout, so 110 bytes.
         const std::uint32_t words[5] = {1, 2, 3, 4, 5};
         return SendMsg_30000037(words, kTexts, kDoubles);
     },
     0x30000037,
     "00  01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00  01 61 00  00  02 62 00 63 00"
     "  00 00 00 00 00 00 f0 3f  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
     "  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00"
     "  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 c0"},
    {"30000038", [] { return SendMsg_30000038(9, RefWString(u"x")); }, 0x30000038, "00  09 00 00 00  01 78 00"},
    {"30000042", [] { return SendMsg_30000042(RefWString(u"yz")); }, 0x30000042, "00  02 79 00 7a 00"},
    // An unbound property value is its property id 0 alone.
    {"3000001B", [] { return SendMsg_3000001B(PropertyValue()); }, 0x3000001B, "00  00 00 00 00"},
    {"30000028", [] { return SendMsg_30000028(PropertyValue()); }, 0x30000028, "00  00 00 00 00"},
    {"3000001E", [] { return SendMsg_3000001E(7, PropertyValue()); }, 0x3000001E, "00  00 00 00 00  07 00 00 00"},
    {"3000001F", [] { return SendMsg_3000001F(0x11223344u, 0x55667788u, StringInfo(), 9); }, 0x3000001F,
     // The empty StringInfo's own form first, then the InstanceID low half first, then the word.
     "00  00 00 00 00 00 00 00 00 00 01 00 00 00 01 00  44 33 22 11 88 77 66 55  09 00 00 00"},
};

class GameLevelSends : public ::testing::TestWithParam<GameSendCase> {};

TEST_P(GameLevelSends, sendTheirPayloadToTheGameServerRecipient)
{
    const GameSendCase& c = GetParam();
    // Declared before the service and so destroyed after it: the capturing sink stays installed
    // for the service's whole life.
    SinkScope scope;
    ClientNetService service(false);
    // Sending needs this step; with a service but no connection the functions return E_FAIL, as
    // the next test shows.
    ASSERT_TRUE(service.CreateConnection());
    EXPECT_EQ(S_OK, c.send()) << c.name;
    // Guards the index below, and also shows that creating the connection put nothing of its own
    // into the sink.
    ASSERT_EQ(1u, scope.sink->sent.size()) << c.name;
    const CapturingDispatcher::Sent& sent = scope.sink->sent[0];
    EXPECT_EQ(c.typeId, sent.typeId);
    // The bytes were packed inside Dispatch, so this compares the message as it was when sent.
    EXPECT_BYTES_EQ(HexBytes(c.body), sent.body);
    EXPECT_EQ(kServerRecipient414, sent.destination);
    EXPECT_EQ(kDeliverySingle, sent.kind);
}

TEST_P(GameLevelSends, reportFailureAndSendNothingWithoutAConnection)
{
    const GameSendCase& c = GetParam();
    SinkScope scope;
    // Two separate failures are covered: here no service exists, and below a service exists but
    // CreateConnection was not called.
    EXPECT_EQ(E_FAIL, c.send()) << c.name;
    ClientNetService service(false);
    EXPECT_EQ(E_FAIL, c.send()) << c.name << " (no connection object)";
    EXPECT_TRUE(scope.sink->sent.empty());
}

INSTANTIATE_TEST_SUITE_P(Sends, GameLevelSends, ::testing::ValuesIn(kGameSends));

TEST(GameLevelRequests, areNeverExecutedOnTheClient)
{
    MessageRef message(new Msg_3000001E());
    // The null recipient shows that the refusal does not depend on who receives the message.
    EXPECT_EQ(E_NOTIMPL, message.get()->Execute(nullptr));
}

// The keyed property store and the global event sink a keyed message asks for.
class RecordingStore final : public KeyedPropertyStore {
public:
    // Leaves the value out, so tests see just which key pairs arrived and in what order, for
    // example "1/2".
    void InsertOrMerge(std::uint32_t key, std::uint32_t subkey, const PropertyValue&) override
    {
        applied.push_back(std::to_string(key) + "/" + std::to_string(subkey));
    }
    std::vector<std::string> applied;
};

// Exists to answer the interface query. Its handlers record nothing, so the keyed tests look for
// effects in the store instead.
class NullGlobalSink final : public IGlobalEventSink {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        *out = iid == IID_GlobalEventSink ? this : nullptr;
        // The result follows from the pointer just stored, so out must not be null.
        return *out != nullptr ? S_OK : E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    bool RecvEvt_AccountBooted(std::uint32_t, StringInfo) override { return true; }
    bool RecvEvt_CharacterDeletedResult(std::uint32_t, std::uint32_t, std::int32_t) override { return true; }
    bool RecvEvt_CharError(std::uint32_t) override { return true; }
    bool RecvEvt_CharGenSuccess(CharacterDesc&) override { return true; }
    bool RecvEvt_CharGenError(std::uint32_t, std::uint32_t) override { return true; }
    bool RecvEvt_PlayerSessionStart_ServerToClient(std::uint32_t, std::uint32_t, PropertyCollection&) override
    {
        return true;
    }
    bool RecvEvt_DisplayStringInfo(std::uint32_t, std::uint32_t, StringInfo) override { return true; }
    bool RecvEvt_ServerLastWords(StringInfo) override { return true; }
    bool RecvEvt_WorldName(StringInfo) override { return true; }
    bool RecvEvt_CharSet(NoticeCharacterSet&, PropertyCollection&) override { return true; }
    bool RecvEvt_AccountPropertyValue(PropertyValue&) override { return true; }
    bool RecvEvt_AccountPropertyId(PropertyID) override { return true; }
};

class KeyedPropertyMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageFactory::Instance().ResetForTesting();
        RegisterEventMessage<Msg_00FC>();
        RegisterEventMessage<Msg_00FB>();
        RegisterEventMessage<Msg_0054>();
        global = new AnsweringTarget<IGlobalEventSink>(&sink);
    }
    void TearDown() override
    {
        // The current store is a shared pointer to a fixture member, so it is cleared here even if
        // a test stopped early; otherwise it would dangle once the fixture is gone.
        KeyedPropertyStore::SetCurrent(nullptr);
        global->Release();
        MessageFactory::Instance().ResetForTesting();
    }

    NullGlobalSink sink;
    AnsweringTarget<IGlobalEventSink>* global = nullptr;
    RecordingStore store;
};

TEST_F(KeyedPropertyMessagesTest, anEmptyListIsTheHeaderByteAndFourZeroBytes)
{
    MessageRef message(new Msg_00FC());
    // The four zero bytes are the entry count, and with no entries nothing follows it.
    EXPECT_BYTES_EQ(HexBytes("00  00 00 00 00"), Pack(*message.get()));
}

TEST_F(KeyedPropertyMessagesTest, entriesReachTheStoreOnlyThroughARecipientThatAnswersTheGlobalSink)
{
    MessageRef message(new Msg_00FB());
    auto* fb = static_cast<Msg_00FB*>(message.get());
    // The property values stay at their defaults, since the recording store ignores them.
    fb->entries.resize(2);
    fb->entries[0].key = 1;
    fb->entries[0].subkey = 2;
    fb->entries[1].key = 3;
    fb->entries[1].subkey = 4;
    auto* plain = new PlainTarget();
    // Installed before the refused run, so the empty list after it is due to the recipient and not
    // to a missing store.
    KeyedPropertyStore::SetCurrent(&store);
    EXPECT_EQ(E_NOINTERFACE, message.get()->Execute(plain));
    EXPECT_TRUE(store.applied.empty());
    EXPECT_EQ(S_OK, message.get()->Execute(global));
    // Entries arrive in list order, once each, with nothing left over from the refused run.
    EXPECT_EQ((std::vector<std::string>{"1/2", "3/4"}), store.applied);
    KeyedPropertyStore::SetCurrent(nullptr);
    // With no current store the message still reports success, so S_OK does not prove that entries
    // were stored.
    EXPECT_EQ(S_OK, message.get()->Execute(global));
    plain->Release();
}

TEST_F(KeyedPropertyMessagesTest, aCountBeyondTheBytesLeftIsRefused)
{
    // The count is 0x0FFFFFFF, or 268,435,455 entries, with one byte left. It has to be refused
    // before the list is sized from it.
    EXPECT_EQ(nullptr, MessageRef(Receive(0xFC, HexBytes("00  ff ff ff 0f  00"))).get());
    // Here the huge count follows a leading word and an empty text, with no bytes left, so counts
    // deeper in the body are checked too.
    EXPECT_EQ(nullptr, MessageRef(Receive(0x54, HexBytes("00  01 00 00 00  00  ff ff ff 0f"))).get());
}

TEST_F(KeyedPropertyMessagesTest, msg0054IsReadAndIgnored)
{
    const Bytes body = HexBytes("00  01 00 00 00  01 61 00  01 00 00 00  01 62 00  01 00 00 00  02 00 00 00 03 00 00 00"
                                "  04 00 00 00");
    MessageRef message(Receive(0x54, body));
    ASSERT_NE(nullptr, message.get());
    EXPECT_EQ(S_OK, message.get()->Execute(global));
    // Although no handler gets the content, it is kept in full: all 31 bytes are written back
    // unchanged.
    EXPECT_BYTES_EQ(body, Pack(*message.get()));
    auto* plain = new PlainTarget();
    // The recipient is still asked for its interface, even though there is nothing to deliver to
    // it.
    EXPECT_EQ(E_NOINTERFACE, message.get()->Execute(plain));
    plain->Release();
}

} // namespace
