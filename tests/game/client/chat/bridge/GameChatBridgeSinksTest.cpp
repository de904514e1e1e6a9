// The chat service's handlers, as a started bridge links them, reaching the chat scripts.
#include <gtest/gtest.h>

#include "core/log/LogSystem.h"
#include "core/serialize/Archive.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/chat/ChatHandlers.h"
#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/ChatObject.h"
#include "game/client/chat/ChatService.h"
#include "game/client/chat/ChatServiceFakes.h"
#include "game/client/chat/bridge/GameChatBridge.h"
#include "support/TempHome.h"

namespace bridge_sinks_test {

// Keeps a copy of each call so that a test can check function and arguments afterwards. Setting
// player to null plays the state before a character is in the world.
class RecordingScripts final : public GameChatScripts {
public:
    WorldEntity* LocalPlayer() override { return player; }
    void Run(WorldEntity*, const GameChatCall& call) override { calls.push_back(call); }

    WorldEntity* player = reinterpret_cast<WorldEntity*>(&storage);
    std::vector<GameChatCall> calls;

private:
    int storage = 0;
};

RefWString TextOf(const StringInfo& info)
{
    RefWString text;
    info.GetLiteralText(text, false);
    return text;
}

// The written slice is cloned before the local archive goes away, so the blob does not depend on
// the archive's buffer.
BufferSlice BlobOf(PropertyValue value)
{
    MemoryArchive archive;
    archive.InitForWrite();
    value.Serialize(archive);
    return archive.GetWrittenSlice().Clone();
}

class GameChatBridgeSinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Property values are typed through this global table, so it must hold each id the tests
        // use before a record is built: 0x354 for the name, 0x10000DF0 for the participant's first
        // attribute, 0x4D2 for the id and 0x92 for the sample number.
        auto* table = new MasterProperty();
        table->AddDefinition(proptest::MakeDefinition(0x354, PropertyType::StringInfo));
        table->AddDefinition(proptest::MakeDefinition(0x10000DF0, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(0x4D2, PropertyType::InstanceID));
        table->AddDefinition(proptest::MakeDefinition(0x92, PropertyType::UInt32));
        MasterProperty::Install(table);
        // Drops the creator's reference; the installed table stays in use until TearDown resets
        // the global one.
        table->Release();
        // Must come before Start, which makes the service and links the sinks; the setup supplies
        // the fake host for them.
        bridge.SetServiceSetup([this](ChatService& s) { s.SetSinkHost(&host); });
        ASSERT_TRUE(bridge.Start());
        service = bridge.GetService();
        ASSERT_NE(nullptr, service);
        // The handlers are borrowed from the service. Tests call them directly, as if an answer
        // had come from the chat server, and then look at the recorded script calls.
        responses = service->GetResponseHandler();
        notifications = service->GetNotificationHandler();
        ASSERT_NE(nullptr, responses);
        ASSERT_NE(nullptr, notifications);
    }
    void TearDown() override { MasterProperty::ResetGlobal(); }

    // A participant named Cora with one readable and one unreadable property blob.
    ChatObjectRef Participant()
    {
        ChatObjectRef object;
        object.Adopt(ChatObject::Create());
        // The address carries both a number and a text: the number 0x31 turns up as the record's
        // id, the text as its name.
        ChatAddress address = ChatAddress::Numeric(0x31);
        address.text = RefWString(u"Cora");
        object->SetAddress(address);
        // Comes back as the enum property 0x10000DF0 of the record.
        object->SetFirstAttribute(2);
        PropertyValue number;
        EXPECT_TRUE(number.InitForProperty(0x92));
        EXPECT_TRUE(number.SetUInt(21));
        object->SetProperty(1, 1, BlobOf(number));
        // These bytes do not form a readable property value, so the record has to be built without
        // them while the good blob before them is kept.
        const std::uint8_t bad[] = {0xFF, 0xFF, 0xFF};
        object->SetProperty(2, 1, BufferSlice(bad, 3).Clone());
        return object;
    }

    // Expects exactly one recorded call. The check does not end the test, so an empty list yields
    // a static blank call instead of calling back() on an empty vector. Tests that look at several
    // events clear the list in between.
    const GameChatCall& Only()
    {
        EXPECT_EQ(1u, scripts.calls.size());
        static const GameChatCall none;
        return scripts.calls.empty() ? none : scripts.calls.back();
    }

    testsupport::TempHome home;
    chat_test::FakeSinkHost host;
    RecordingScripts scripts;
    // Declared after scripts, because it is constructed with a reference to them and must be
    // destroyed before them.
    GameChatBridge bridge{scripts};
    ChatService* service = nullptr;
    ChatResponseHandler* responses = nullptr;
    ChatNotificationHandler* notifications = nullptr;
};

TEST_F(GameChatBridgeSinksTest, startingLinksBothSinksAsTheServicesCallbacks)
{
    EXPECT_TRUE(bridge.HasEventSinks());
    ASSERT_NE(bridge.GetDataConnection(), nullptr) << "made with the sinks' adapter";
    bridge.Update(); // pumped with the service: nothing received, nothing to send
    EXPECT_TRUE(bridge.GetDataConnection()->GetOutgoing().empty());
    IUnknown* a = service->GetCallbackA();
    IUnknown* b = service->GetCallbackB();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    void* sink = nullptr;
    EXPECT_EQ(S_OK, a->QueryInterface(IID_ChatExternalResponseSink, &sink));
    EXPECT_EQ(S_OK, b->QueryInterface(IID_ChatExternalNotificationSink, &sink));
    // The two callbacks are separate objects in this respect: the response callback refuses the
    // notification interface, so swapping A and B would be noticed.
    EXPECT_EQ(E_NOINTERFACE, a->QueryInterface(IID_ChatExternalNotificationSink, &sink));
    // The getters hand out counted references, which the caller gives back.
    a->Release();
    b->Release();
    EXPECT_FALSE(ChatClient().HasEventSinks()) << "the plain chat client takes no events";
}

TEST_F(GameChatBridgeSinksTest, optionResponsesReachTheReplySlotsWithTheConfirmationCodes)
{
    const ChatAddress group = ChatAddress::Named(RefWString(u"Lodge"));
    const ChatAddress channel = ChatAddress::Numeric(6);
    // 0xFFFFFFFF arrives as -1 in the signed script arguments. Form -1 with number -1 and result 0
    // gives the confirmation code 303131; form 0 with number 0 in the next call gives 303132.
    responses->OnChannelOption(S_OK, &group, 0xFFFFFFFFu, 0xFFFFFFFFu, 4);
    responses->OnChannelOption(S_OK, &channel, 0, 0, 0);
    // Form -1 still picks the function, but number 3 does not match it, so the success code stays
    // 0. The context value 9 is passed on as the last argument.
    responses->OnChannelOption(S_OK, &channel, 0xFFFFFFFFu, 3, 9);
    ASSERT_EQ(3u, scripts.calls.size());
    EXPECT_EQ(0x0102000Eu, scripts.calls[0].function);
    EXPECT_EQ(303131, std::get<std::int32_t>(scripts.calls[0].args[0]));
    EXPECT_EQ(RefWString(u"Lodge"), std::get<RefWString>(scripts.calls[0].args[1]));
    EXPECT_EQ(0x01020012u, scripts.calls[1].function);
    EXPECT_EQ(303132, std::get<std::int32_t>(scripts.calls[1].args[0]));
    EXPECT_EQ(6, std::get<std::int32_t>(scripts.calls[1].args[1]));
    EXPECT_EQ(0x01020011u, scripts.calls[2].function);
    EXPECT_EQ(0, std::get<std::int32_t>(scripts.calls[2].args[0])) << "a status other than the one asked stays 0";
    EXPECT_EQ(9, std::get<std::int32_t>(scripts.calls[2].args[2]));
}

TEST_F(GameChatBridgeSinksTest, aMemberResponseCarriesTheParticipantsRecordWithoutTheBadBlob)
{
    const ChatAddress group = ChatAddress::Named(RefWString(u"Lodge"));
    ChatObjectRef member = Participant();
    // The named address chooses the function that takes a group name. The member's name, number
    // and first attribute must all survive the trip into one record, with the bad blob skipped.
    responses->OnPairObject(S_OK, &group, nullptr, member.Get(), 5);
    const GameChatCall& call = Only();
    EXPECT_EQ(0x01020008u, call.function);
    EXPECT_EQ(RefWString(u"Lodge"), std::get<RefWString>(call.args[1]));
    const auto& record = std::get<PlayerPropertyRecord>(call.args[2]);
    EXPECT_EQ(RefWString(u"Cora"), TextOf(record.GetName()));
    std::uint32_t word = 0;
    ASSERT_TRUE(record.GetUInt(0x92, word));
    EXPECT_EQ(21u, word);
    ASSERT_TRUE(record.GetEnum(0x10000DF0, word));
    EXPECT_EQ(2u, word);

    scripts.calls.clear();
    // The script still hears of a failure, but with an empty record, even though the same member
    // object is handed in.
    responses->OnPairObject(E_FAIL, &group, nullptr, member.Get(), 5);
    EXPECT_TRUE(std::get<PlayerPropertyRecord>(Only().args[2]).IsEmpty()) << "a failed request brings no member";
}

TEST_F(GameChatBridgeSinksTest, memberListsBecomeListsOfRecords)
{
    ChatObjectRef member = Participant();
    // The same object twice is enough to show that entries are not merged: two entries give two
    // records.
    ChatObject* const members[] = {member.Get(), member.Get()};
    const ChatAddress group = ChatAddress::Named(RefWString(u"Lodge"));
    const ChatAddress channel = ChatAddress::Numeric(3);
    responses->OnEntries(S_OK, &group, 1, nullptr, members, nullptr, 2, 0);
    // The count decides how many entries are read, not the array: with a count of 1 the second
    // member is left alone. The numeric address also moves the call to the channel's function,
    // where 8 is passed as the second argument.
    responses->OnEntries(S_OK, &channel, 8, nullptr, members, nullptr, 1, 0);
    ASSERT_EQ(2u, scripts.calls.size());
    EXPECT_EQ(0x0102000Au, scripts.calls[0].function);
    const auto& named = std::get<std::vector<PlayerPropertyRecord>>(scripts.calls[0].args[2]);
    ASSERT_EQ(2u, named.size());
    EXPECT_EQ(RefWString(u"Cora"), TextOf(named[1].GetName()));
    EXPECT_EQ(0x0102000Bu, scripts.calls[1].function);
    EXPECT_EQ(3, std::get<std::int32_t>(scripts.calls[1].args[0]));
    EXPECT_EQ(8, std::get<std::int32_t>(scripts.calls[1].args[1]));
    const auto& summaries = std::get<std::vector<PlayerPropertyRecord>>(scripts.calls[1].args[2]);
    ASSERT_EQ(1u, summaries.size());
    InstanceID id = 0;
    ASSERT_TRUE(summaries[0].GetId(id));
    // The numeric part of the participant's address, widened to an instance id.
    EXPECT_EQ(0x31u, id);
}

TEST_F(GameChatBridgeSinksTest, deliveredTextsGoByTheReceivingAddress)
{
    const ChatAddress from = ChatAddress::Named(RefWString(u"Dax"));
    const ChatAddress channel = ChatAddress::Numeric(12);
    // Eight bytes that decode to six characters: two for the ASCII letters, one each for the
    // two-byte pairs, the space, and U+FFFD for the lone 0xFF, which cannot occur in valid UTF-8.
    const std::string utf8 = "gr\xC3\xBC\xC3\x9F \xFF";
    notifications->OnDelivered(&from, &channel, kChatContentUtf8Text, static_cast<std::uint32_t>(utf8.size()),
                               reinterpret_cast<const std::uint8_t*>(utf8.data()));
    const GameChatCall& call = Only();
    EXPECT_EQ(0x01020013u, call.function);
    EXPECT_EQ(12, std::get<std::int32_t>(call.args[0]));
    EXPECT_EQ(RefWString(u"Dax"), std::get<RefWString>(call.args[1]));
    EXPECT_EQ(RefWString(u"gr\u00FC\u00DF \uFFFD"), std::get<RefWString>(call.args[3]));

    scripts.calls.clear();
    const ChatAddress group = ChatAddress::Named(RefWString(u"Lodge"));
    // Little-endian UTF-16. The length passed below counts bytes, so 4 means two characters. A
    // named receiver sends the text to the private form, which carries it as a StringInfo and not
    // as a plain text.
    const std::uint8_t wide[] = {'h', 0, 'i', 0};
    notifications->OnDelivered(&from, &group, kChatContentUtf16Text, 4, wide);
    EXPECT_EQ(0x01020022u, Only().function);
    EXPECT_EQ(RefWString(u"hi"), TextOf(std::get<StringInfo>(Only().args[2])));
}

// The client's chat receiver logs each channel line on one line of the log, whatever the text.
class ChatLineSink final : public LogSink {
public:
    // Keeps the finished line, with the prefix and line end the log gives it, so the test can
    // compare the whole output.
    std::int32_t Write(std::int32_t, std::uint32_t, const char* text) override
    {
        lines.push_back(text);
        return 1;
    }
    std::vector<std::string> lines;
};

TEST_F(GameChatBridgeSinksTest, aChannelLineIsLoggedOnOneLine)
{
    LogSystem::CreateEmpty();
    // The test keeps the reference it got from new. That lets it read the lines after the log
    // system has been destroyed, and it gives the reference back with Release.
    auto* sink = new ChatLineSink();
    LogAddSink(kLogChannelDefault, sink);
    const ChatAddress from = ChatAddress::Named(RefWString(u"Guide"));
    const ChatAddress channel = ChatAddress::Numeric(1);
    // The second half imitates the bridge's own log prefix. Written unchanged, it would start a
    // new line that looks like a separate entry, so the line feed must become a space in the log.
    const std::string utf8 = "hello\nGame chat bridge: forged";
    notifications->OnDelivered(&from, &channel, kChatContentUtf8Text, static_cast<std::uint32_t>(utf8.size()),
                               reinterpret_cast<const std::uint8_t*>(utf8.data()));
    LogSystem::Destroy();
    ASSERT_EQ(sink->lines.size(), 1u);
    EXPECT_EQ(sink->lines[0], "Game chat bridge: chat line on channel 1 from Guide: hello Game chat bridge: forged\n");
    sink->Release();
    EXPECT_EQ(std::get<RefWString>(Only().args[3]), RefWString(u"hello\nGame chat bridge: forged"))
        << "the scripts get the text as it came";
}

TEST_F(GameChatBridgeSinksTest, otherContentGoesToTheChatClientsOwnHandler)
{
    // Channel 0 stands for no channel, so this starts the test without a current voice channel.
    bridge.SetCurrentChannel(0, true);
    const ChatAddress from = ChatAddress::Named(RefWString(u"Dax"));
    const ChatAddress channel = ChatAddress::Numeric(7);
    const std::u16string query = u"[VoiceQuery]";
    bridge.AddVoiceChannel(7);
    notifications->OnDelivered(&from, &channel, ChatClient::kPresenceDataType,
                               static_cast<std::uint32_t>((query.size() + 1) * 2),
                               reinterpret_cast<const std::uint8_t*>(query.c_str()));
    EXPECT_TRUE(scripts.calls.empty()) << "presence texts are no script's business";
}

TEST_F(GameChatBridgeSinksTest, notificationsReachTheirSlotsAndScriptFunctions)
{
    // Of these three failures only the second runs a script: the first has no receiver, and the
    // third has a content type that is not text.
    notifications->OnSendOutcome(E_FAIL, nullptr, kChatContentUtf16Text);
    const ChatAddress channel = ChatAddress::Numeric(4);
    notifications->OnSendOutcome(E_FAIL, &channel, kChatContentUtf16Text);
    notifications->OnSendOutcome(E_FAIL, &channel, 0x123);
    ASSERT_EQ(1u, scripts.calls.size()) << "only a text sent to a channel has a script";
    EXPECT_EQ(0x01020005u, scripts.calls[0].function);
    EXPECT_EQ(4, std::get<std::int32_t>(scripts.calls[0].args[0]));

    scripts.calls.clear();
    ChatObjectRef member = Participant();
    notifications->OnObjectDetails(&member->Details());
    // Null details are ignored, so the one recorded call belongs to the member above.
    notifications->OnObjectDetails(nullptr);
    EXPECT_EQ(0x01020021u, Only().function);
    EXPECT_EQ(RefWString(u"Cora"), std::get<RefWString>(Only().args[0]));

    scripts.calls.clear();
    // The numeric address 0x31 is passed as the first argument. The variant with a value runs a
    // different function and appends that value, here 6, as a third argument.
    notifications->OnObjectPair(member.Get(), nullptr);
    notifications->OnObjectPairValue(member.Get(), nullptr, 6);
    ASSERT_EQ(2u, scripts.calls.size());
    EXPECT_EQ(0x01020015u, scripts.calls[0].function);
    EXPECT_EQ(0x31, std::get<std::int32_t>(scripts.calls[0].args[0]));
    EXPECT_EQ(0x01020016u, scripts.calls[1].function);
    EXPECT_EQ(6, std::get<std::int32_t>(scripts.calls[1].args[2]));

    scripts.calls.clear();
    const ChatAddress named = ChatAddress::Named(RefWString(u"Lodge"));
    notifications->OnAddressValues(&named, 2, 0xFFFFFFFFu);
    EXPECT_EQ(0x0102001Bu, Only().function);
    // Flags 2 together with 4 for the all marker make 6; the original flag must not be replaced.
    EXPECT_EQ(6u, std::get<std::uint64_t>(Only().args[1])) << "the all marker adds flag 4";
}

TEST_F(GameChatBridgeSinksTest, aSenderlessNotificationLeavesTheCurrentChannelFirst)
{
    bridge.SetCurrentChannel(9, true);
    ASSERT_EQ(9u, bridge.GetCurrentVoiceChannel());
    // With no sender, the voice channel is dropped before the script is told. The script still
    // runs, with an empty record in place of the participant.
    notifications->OnObjectPair(nullptr, nullptr);
    EXPECT_EQ(0u, bridge.GetCurrentVoiceChannel());
    EXPECT_FALSE(bridge.HasVoiceChannel(9));
    EXPECT_EQ(0x01020015u, Only().function);
    EXPECT_TRUE(std::get<PlayerPropertyRecord>(Only().args[1]).IsEmpty());
}

TEST_F(GameChatBridgeSinksTest, theCurrentChannelIsSetAndClearedOnlyWhenItIsTheStoredOne)
{
    bridge.SetCurrentChannel(5, true);
    EXPECT_EQ(5u, bridge.GetCurrentVoiceChannel());
    bridge.SetCurrentChannel(6, false);
    EXPECT_EQ(5u, bridge.GetCurrentVoiceChannel()) << "another channel leaves it";
    bridge.SetCurrentChannel(5, false);
    EXPECT_EQ(0u, bridge.GetCurrentVoiceChannel());
    bridge.SetCurrentChannel(5, true);
    // Setting channel 0 clears the stored one, whatever it was; here it was 5.
    bridge.SetCurrentChannel(0, true);
    EXPECT_EQ(0u, bridge.GetCurrentVoiceChannel());
}

TEST_F(GameChatBridgeSinksTest, aChannelNoticeJoinsOrLeavesAndOtherKindsReachSlot16)
{
    const GameChatTarget channel{GameChatTarget::Channel, 8, RefWString()};
    // For a channel the form alone decides: kFormAll joins it and kFormNone leaves it. Neither
    // runs a script, which is why the call list is still empty before the last notice.
    bridge.OnNamedNotice(channel, GameChatBridge::kFormAll, 0, 0, 0);
    EXPECT_TRUE(bridge.HasVoiceChannel(8));
    bridge.OnNamedNotice(channel, GameChatBridge::kFormNone, 0, 0, 0);
    EXPECT_FALSE(bridge.HasVoiceChannel(8));
    EXPECT_TRUE(scripts.calls.empty());
    // Any target kind that is not a channel would skip the join and leave branch; this one ends in
    // the same script function as an address value notification.
    bridge.OnNamedNotice(GameChatTarget{GameChatTarget::Third, 0, RefWString(u"x")}, 0, 1, 2, 3);
    EXPECT_EQ(0x0102001Bu, Only().function);
}

TEST_F(GameChatBridgeSinksTest, logonAndLossCallTheirScriptsAndNothingRunsWithoutAPlayer)
{
    bridge.ConnectionLost();
    ASSERT_FALSE(scripts.calls.empty());
    // Looks at the first call only, so the test allows further calls after it.
    EXPECT_EQ(0x0102001Fu, scripts.calls[0].function);
    EXPECT_TRUE(scripts.calls[0].args.empty());

    scripts.calls.clear();
    // From here each handler gets valid input, so the missing player is the only reason left for
    // running no script.
    scripts.player = nullptr;
    const ChatAddress group = ChatAddress::Named(RefWString(u"Lodge"));
    ChatObjectRef member = Participant();
    responses->OnPairObject(S_OK, &group, nullptr, member.Get(), 5);
    responses->OnChannelOption(S_OK, &group, 0, 0, 0);
    notifications->OnObjectPair(member.Get(), nullptr);
    notifications->OnObjectDetails(&member->Details());
    bridge.OnMemberRecord(1, PropertyCollection());
    bridge.ConnectionLost();
    EXPECT_TRUE(scripts.calls.empty());
}

} // namespace bridge_sinks_test
