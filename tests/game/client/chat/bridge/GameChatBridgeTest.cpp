/*
 * Calls the bridge's handlers directly, without starting a chat service, and checks which script
 * function each event runs and with what arguments. RecordingScripts takes the place of the script
 * side and stores the calls, whose function ids are 0x01020000 combined with a row's own number.
 * The fixture installs the property table that participant records need. Private lines take a
 * second path to the global ChatLineRouter, which the tests concerned install and release
 * themselves.
 */
#include "game/client/chat/bridge/GameChatBridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/chat/info/ChatInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/chat/ChatLineRouter.h"

namespace {

class RecordingScripts final : public GameChatScripts {
public:
    WorldEntity* LocalPlayer() override { return player; }
    // The bridge must run the script on the player it got from LocalPlayer, not on some other
    // entity.
    void Run(WorldEntity* on, const GameChatCall& call) override
    {
        EXPECT_EQ(player, on);
        calls.push_back(call);
    }

    WorldEntity* player = reinterpret_cast<WorldEntity*>(&storage);
    std::vector<GameChatCall> calls;

private:
    int storage = 0;
};

// A participant whose property blobs are written by PropertyValue's own writer.
class GameChatParticipant final : public chat::ChatPropertySource {
public:
    const char16_t* GetName() override { return u"Cora"; }
    std::uint64_t GetId() override { return 0x0000000200000011ull; }
    std::uint32_t GetValue() override { return 3; }
    void RewindProperties() override { m_next = 0; }
    // Walks the blobs by index: 0 means one was delivered, 1 means the end. The index doubles as
    // the key. The bytes are lent, not copied, so blobs must not change while a reader is still
    // using them.
    int NextProperty(std::uint32_t& key, std::uint32_t&, std::uint32_t& length, const std::uint8_t*& bytes,
                     int&) override
    {
        if (m_next >= blobs.size()) return 1;
        key = static_cast<std::uint32_t>(m_next);
        length = static_cast<std::uint32_t>(blobs[m_next].size());
        bytes = blobs[m_next].data();
        ++m_next;
        return 0;
    }
    std::vector<std::vector<std::uint8_t>> blobs;

private:
    std::size_t m_next = 0;
};

std::vector<std::uint8_t> BlobOf(PropertyValue value)
{
    MemoryArchive archive;
    archive.InitForWrite();
    value.Serialize(archive);
    const BufferSlice slice = archive.GetWrittenSlice();
    // Copies the bytes out before the archive is destroyed. The two pointers cannot convert to
    // bytes, so the braces select the vector's range constructor and not its list constructor.
    return {slice.GetData(), slice.GetData() + slice.GetLength()};
}

RefWString TextOf(const StringInfo& info)
{
    RefWString text;
    info.GetLiteralText(text, false);
    return text;
}

class GameChatBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* table = new MasterProperty();
        // A record can only hold properties the table defines, with these types. A test that puts
        // another property into a blob or record needs a row here.
        const std::pair<PropertyID, PropertyType> rows[] = {{0x354, PropertyType::StringInfo},
                                                            {0x4D2, PropertyType::InstanceID},
                                                            {0x10000DF0, PropertyType::Enum},
                                                            {0x92, PropertyType::UInt32}};
        for (const auto& [id, type] : rows)
            table->AddDefinition(proptest::MakeDefinition(id, type));
        MasterProperty::Install(table);
        table->Release();
    }
    void TearDown() override { MasterProperty::ResetGlobal(); }

    RecordingScripts scripts;
    GameChatBridge bridge{scripts};
};

TEST_F(GameChatBridgeTest, everySlotCallsItsFunctionWithTheShapeItDeclares)
{
    // Builds arguments from the declared shape of each row, so new rows are covered without
    // touching the test. A new shape letter needs its own case below, since an unknown one fails.
    for (const GameChatSlot& row : GameChatSlotTable()) {
        std::vector<GameChatArg> args;
        for (char letter : row.shape) {
            switch (letter) {
            case 'n': args.emplace_back(std::int32_t{7}); break;
            case 'w': args.emplace_back(std::uint64_t{8}); break;
            case 't': args.emplace_back(RefWString(u"t")); break;
            case 's': args.emplace_back(StringInfo()); break;
            case 'r': args.emplace_back(PlayerPropertyRecord()); break;
            case 'l': args.emplace_back(std::vector<PlayerPropertyRecord>(2)); break;
            default: FAIL() << row.slot;
            }
        }
        std::vector<GameChatArg> shifted = args;
        // One surplus argument must be refused before a script runs. The total at the end proves
        // it: the number of recorded calls equals the number of rows, so the refused attempts
        // added none.
        shifted.emplace_back(std::int32_t{0});
        EXPECT_FALSE(bridge.Handle(row.slot, shifted)) << "one argument too many: slot " << row.slot;
        ASSERT_TRUE(bridge.Handle(row.slot, args)) << row.slot;
        ASSERT_FALSE(scripts.calls.empty());
        // A row stores only the low part of the id; a row function of 0x13, for example, would be
        // run as 0x01020013.
        EXPECT_EQ(0x01020000u | row.function, scripts.calls.back().function) << row.slot;
        EXPECT_EQ(row.shape.size(), scripts.calls.back().args.size());
    }
    EXPECT_EQ(GameChatSlotTable().size(), scripts.calls.size());
    // Slot 18 takes one text. The types are checked as well as the count, so a single number is
    // refused too.
    EXPECT_FALSE(bridge.Handle(18, {std::int32_t{1}})) << "a number where a text belongs";
    EXPECT_FALSE(bridge.Handle(19, {})) << "no script row";
    EXPECT_EQ(GameChatSlotTable().size(), scripts.calls.size());
}

TEST_F(GameChatBridgeTest, withoutALocalPlayerNoScriptRuns)
{
    scripts.player = nullptr;
    GameChatTarget channel{GameChatTarget::Channel, 4, RefWString()};
    // Handle still answers true, because the slot exists and the arguments fit; only the script
    // call is left out. A caller cannot tell from the result whether a script ran.
    EXPECT_TRUE(bridge.Handle(18, {RefWString(u"x")}));
    bridge.OnReply(0, channel, -1, -1, 0);
    bridge.OnTypedText(GameChatBridge::kTextUtf8, channel, {}, "hi", 0, 0, RefWString(u"a"), 0);
    bridge.OnMembers(channel, 1, {});
    EXPECT_TRUE(scripts.calls.empty());
}

TEST_F(GameChatBridgeTest, aReplyCodeZeroMatchingItsFormBecomesTheFormsCode)
{
    // The form and the target kind together choose the function, and code, form and number
    // together choose the code that is passed.
    struct Case {
        std::int32_t code, form, number;
        std::uint32_t kind;
        std::uint32_t function;
        std::int32_t passed;
    };
    // Form -1 leads to 0x0102000E for a name and 0x01020011 for a channel; form 0 leads to
    // 0x0102000F and 0x01020012. A code of 0 is replaced only if the number equals the form: 0,
    // -1, -1 gives 303131, but 0, -1, 5 stays 0. The last row shows that a code other than 0 is
    // passed unchanged even when form and number match.
    const Case cases[] = {
        {0, -1, -1, GameChatTarget::Named, 0x0102000E, 303131}, {0, 0, 0, GameChatTarget::Channel, 0x01020012, 303132},
        {0, -1, 5, GameChatTarget::Channel, 0x01020011, 0},     {0, 0, 1, GameChatTarget::Named, 0x0102000F, 0},
        {9, -1, -1, GameChatTarget::Named, 0x0102000E, 9},
    };
    for (const Case& c : cases) {
        scripts.calls.clear();
        bridge.OnReply(c.code, GameChatTarget{c.kind, 6, RefWString(u"Lodge")}, c.form, c.number, 1);
        ASSERT_EQ(1u, scripts.calls.size()) << c.form << " " << c.number;
        EXPECT_EQ(c.function, scripts.calls[0].function);
        EXPECT_EQ(c.passed, std::get<std::int32_t>(scripts.calls[0].args[0]));
    }
    scripts.calls.clear();
    // Form 2 has no function although its number matches, and the third target kind has none even
    // with a valid form.
    bridge.OnReply(0, GameChatTarget{GameChatTarget::Named, 0, RefWString(u"x")}, 2, 2, 0);
    bridge.OnReply(0, GameChatTarget{GameChatTarget::Third, 0, RefWString(u"x")}, -1, -1, 0);
    EXPECT_TRUE(scripts.calls.empty()) << "other forms and kinds do nothing";
}

TEST_F(GameChatBridgeTest, aUtf8TypedTextReachesTheScriptsDecoded)
{
    const GameChatTarget channel{GameChatTarget::Channel, 12, RefWString()};
    // The content type decides which of the two texts counts. For UTF-8 it is the byte string, and
    // the wide text is ignored; for plain text below it is the other way round.
    bridge.OnTypedText(GameChatBridge::kTextUtf8, channel, u"ignored", "gr\xC3\xBC\xC3\x9F \xFF", 1, 0x55,
                       RefWString(u"Dax"), 0);
    // A named target runs the private form, which takes its id from the last parameter. The value
    // is wider than 32 bits, so cutting it to an int on the way would show. The channel form above
    // takes 0x55 from an earlier parameter.
    bridge.OnTypedText(GameChatBridge::kTextPlain, GameChatTarget{GameChatTarget::Named, 0, RefWString()}, u"as is",
                       "ignored", 1, 0, RefWString(u"Dax"), 0x900000002ull);
    // An unknown content type is dropped without a call, though both texts are filled.
    bridge.OnTypedText(0x1234, channel, u"other", "other", 1, 0, RefWString(u"Dax"), 0);
    ASSERT_EQ(2u, scripts.calls.size());
    const GameChatCall& onChannel = scripts.calls[0];
    EXPECT_EQ(0x01020013u, onChannel.function);
    EXPECT_EQ(12, std::get<std::int32_t>(onChannel.args[0]));
    EXPECT_EQ(RefWString(u"Dax"), std::get<RefWString>(onChannel.args[1]));
    EXPECT_EQ(0x55u, std::get<std::uint64_t>(onChannel.args[2]));
    EXPECT_EQ(RefWString(u"gr\u00FC\u00DF \uFFFD"), std::get<RefWString>(onChannel.args[3]));
    const GameChatCall& named = scripts.calls[1];
    EXPECT_EQ(0x01020022u, named.function);
    EXPECT_EQ(0x900000002ull, std::get<std::uint64_t>(named.args[0]));
    EXPECT_EQ(RefWString(u"Dax"), TextOf(std::get<StringInfo>(named.args[1])));
    EXPECT_EQ(RefWString(u"as is"), TextOf(std::get<StringInfo>(named.args[2])));
}

// Another player's line is cut to the length a line can have, a pair of surrogates kept whole.
TEST_F(GameChatBridgeTest, aReceivedLineIsCutToTheLongestALineMayBe)
{
    const GameChatTarget channel{GameChatTarget::Channel, 12, RefWString()};
    // An item link of 32 + 65000 + 1 = 65033 characters. It is cut like any other text, even
    // though that loses its closing bracket.
    const std::u16string huge = u"<ExamineItemInstance:ItemInfo:0x" + std::u16string(65000, u'7') + u">";
    bridge.OnTypedText(GameChatBridge::kTextPlain, channel, huge, "", 1, 0, RefWString(u"Dax"), 0);
    // One character below the limit plus a surrogate pair makes one above it. Cutting exactly at
    // the limit would keep half of the pair, so the whole pair goes and the result is one shorter
    // than the limit.
    std::u16string paired(kMaxReceivedTextLength - 1, u'a');
    paired += u"\U0001F600";
    bridge.OnTypedText(GameChatBridge::kTextPlain, channel, paired, "", 1, 0, RefWString(u"Dax"), 0);
    // Exactly at the limit, so nothing may be cut; it also takes the limit through the UTF-8 path.
    bridge.OnTypedText(GameChatBridge::kTextUtf8, channel, u"", std::string(kMaxReceivedTextLength, 'b'), 1, 0,
                       RefWString(u"Dax"), 0);
    ASSERT_EQ(3u, scripts.calls.size());
    const RefWString cut = std::get<RefWString>(scripts.calls[0].args[3]);
    EXPECT_EQ(kMaxReceivedTextLength, cut.Length());
    EXPECT_EQ(0, std::u16string_view(cut.CStr(), cut.Length()).compare(0, 20, huge.substr(0, 20)));
    EXPECT_EQ(kMaxReceivedTextLength - 1, std::get<RefWString>(scripts.calls[1].args[3]).Length());
    EXPECT_EQ(kMaxReceivedTextLength, std::get<RefWString>(scripts.calls[2].args[3]).Length());
}

TEST_F(GameChatBridgeTest, routedTextGoesToTheChannelOrTheTargetForm)
{
    const GameChatBridge::Party sender{0x11, RefWString(u"Ebb")};
    const GameChatBridge::Party target{0x22, RefWString(u"Fen")};
    // The three bytes decode to the single character U+20AC. The channel form passes the target by
    // name only and then adds the channel's number and name.
    bridge.OnRoutedText(GameChatBridge::kTextUtf8, sender, target,
                        GameChatTarget{GameChatTarget::Channel, 5, RefWString(u"Trade")}, {}, "\xE2\x82\xAC");
    // A default target is not a channel, so the line takes the direct form, where the fifth
    // argument is the target's id instead of a channel number.
    bridge.OnRoutedText(GameChatBridge::kTextPlain, sender, target, GameChatTarget{}, u"psst", {});
    // Type 7 is not a text type, so nothing is run.
    bridge.OnRoutedText(7, sender, target, GameChatTarget{}, u"data", "data");
    ASSERT_EQ(2u, scripts.calls.size());
    const GameChatCall& onChannel = scripts.calls[0];
    EXPECT_EQ(0x0102004Au, onChannel.function);
    ASSERT_EQ(7u, onChannel.args.size());
    EXPECT_EQ(0x11u, std::get<std::uint64_t>(onChannel.args[0]));
    EXPECT_EQ(RefWString(u"Fen"), TextOf(std::get<StringInfo>(onChannel.args[3])));
    EXPECT_EQ(5, std::get<std::int32_t>(onChannel.args[4]));
    EXPECT_EQ(RefWString(u"Trade"), TextOf(std::get<StringInfo>(onChannel.args[5])));
    EXPECT_EQ(RefWString(u"\u20AC"), TextOf(std::get<StringInfo>(onChannel.args[6])));
    const GameChatCall& direct = scripts.calls[1];
    EXPECT_EQ(0x01020042u, direct.function);
    EXPECT_EQ(0x22u, std::get<std::uint64_t>(direct.args[4]));
    EXPECT_EQ(RefWString(u"psst"), TextOf(std::get<StringInfo>(direct.args[6])));
}

// Sending is not under test here, so the answers are fixed. The class exists because a router must
// be installed for its listeners to hear of tells.
class NoSendRouter final : public chatui::ChatLineRouter {
public:
    int SendChatLine(const std::u16string&, const std::u16string&, const std::u16string&) override { return 3; }
    bool GetPreviousSentLine(std::u16string&) override { return false; }
    bool GetNextSentLine(std::u16string&) override { return false; }
};

TEST_F(GameChatBridgeTest, privateLinesReachTheChatWindowsAsTellsReceivedOrSentByTheLocalPlayer)
{
    auto owned = std::make_unique<NoSendRouter>();
    std::vector<chatui::RoutedTell> tells;
    // The listener holds a reference to the local list, so the router must be released before this
    // test returns.
    owned->AddTellListener([&](const chatui::RoutedTell& tell) { tells.push_back(tell); });
    chatui::ChatLineRouter::Install(std::move(owned));
    // The bridge tells a sent line from a received one by comparing the sender with this id: 0x11
    // as sender makes the tell outgoing, 0x22 makes it incoming.
    SetLocalPlayerID(0x11);
    const GameChatBridge::Party own{0x11, RefWString(u"Ebb")};
    const GameChatBridge::Party other{0x22, RefWString(u"Fen")};
    bridge.OnTypedText(GameChatBridge::kTextPlain, GameChatTarget{GameChatTarget::Named, 0, RefWString(u"Dax")},
                       u"hello", {}, 0, 0, RefWString(u"Dax"), 0);
    bridge.OnRoutedText(GameChatBridge::kTextPlain, other, own, GameChatTarget{}, u"psst", {});
    // The partner is always the other side, so for a line the local player sent it is the target
    // and not the sender.
    bridge.OnRoutedText(GameChatBridge::kTextPlain, own, other, GameChatTarget{}, u"back", {});
    bridge.OnTypedText(GameChatBridge::kTextPlain, GameChatTarget{GameChatTarget::Channel, 1, RefWString()}, u"all",
                       {}, 0, 0, RefWString(u"Dax"), 0);
    // The player id and the router are global. Both are put back before the first ASSERT, since a
    // failed one would return at once and leave them set for later tests.
    SetLocalPlayerID(kInvalidEntityInstanceID);
    chatui::ChatLineRouter::Release();
    ASSERT_EQ(tells.size(), 3u) << "a channel line is no tell";
    EXPECT_EQ(tells[0].partnerName, u"Dax");
    EXPECT_EQ(tells[0].text, u"hello");
    EXPECT_TRUE(tells[0].incoming);
    EXPECT_EQ(tells[1].partnerId, 0x22u);
    EXPECT_TRUE(tells[1].incoming);
    EXPECT_EQ(tells[2].partnerName, u"Fen") << "a sent tell names its addressee";
    EXPECT_FALSE(tells[2].incoming);
}

// The chat service's answer to a line sent to a name reaches the chat windows as that tell's
// status; a channel's answer does not.
TEST_F(GameChatBridgeTest, theStatusOfALineSentToANameReachesTheChatWindowsAsATellStatus)
{
    auto owned = std::make_unique<NoSendRouter>();
    std::vector<chatui::RoutedTellStatus> statuses;
    owned->AddTellStatusListener([&](const chatui::RoutedTellStatus& status) { statuses.push_back(status); });
    chatui::ChatLineRouter::Install(std::move(owned));
    bridge.OnStatus(GameChatBridge::kTextPlain, GameChatTarget{GameChatTarget::Named, 0, RefWString(u"Dax")}, 54);
    // A channel's status runs through the same handler but must not reach the tell listener, so
    // only 54 is recorded.
    bridge.OnStatus(GameChatBridge::kTextPlain, GameChatTarget{GameChatTarget::Channel, 3, RefWString()}, 7);
    // Released before the checks, because a failing ASSERT would leave a listener behind that
    // refers to a list that is gone.
    chatui::ChatLineRouter::Release();
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].partnerName, u"Dax");
    EXPECT_EQ(statuses[0].status, 54);
}

TEST_F(GameChatBridgeTest, membersArriveAsRecordsNamedByTheParticipantAndABadBlobIsLeftOut)
{
    GameChatParticipant source;
    PropertyValue packedName;
    ASSERT_TRUE(packedName.InitForProperty(0x354));
    StringInfo other;
    // Uses the same property id as the participant's own name but another text, to show which of
    // the two wins.
    other.SetLiteral(RefWString(u"packed"), false);
    ASSERT_TRUE(packedName.SetStringInfo(other));
    PropertyValue number;
    ASSERT_TRUE(number.InitForProperty(0x92));
    ASSERT_TRUE(number.SetUInt(21));
    // The unreadable blob sits between two good ones, so the number behind it proves that reading
    // goes on after a failure.
    source.blobs = {BlobOf(packedName), {0xFF, 0xFF}, BlobOf(number)};
    chat::ChatPropertyInfo* info = chat::MakeChatPropertyInfo(&source);
    ASSERT_NE(nullptr, info);

    // A null participant keeps its place in the list, so two entries give two records and
    // positions still match.
    bridge.OnMembers(GameChatTarget{GameChatTarget::Channel, 3, RefWString()}, 2, {info, nullptr});
    // The records are read after this release, so they must hold their own copies of the
    // participant's data.
    info->Release();
    ASSERT_EQ(1u, scripts.calls.size());
    EXPECT_EQ(0x0102000Bu, scripts.calls[0].function);
    const auto& list = std::get<std::vector<PlayerPropertyRecord>>(scripts.calls[0].args[2]);
    ASSERT_EQ(2u, list.size());
    // The name the participant reports replaces the packed one from its blob.
    EXPECT_EQ(RefWString(u"Cora"), TextOf(list[0].GetName()));
    InstanceID id = 0;
    ASSERT_TRUE(list[0].GetId(id));
    EXPECT_EQ(0x0000000200000011ull, id);
    std::uint32_t word = 0;
    ASSERT_TRUE(list[0].GetUInt(0x92, word));
    EXPECT_EQ(21u, word);
    ASSERT_TRUE(list[0].GetEnum(0x10000DF0, word));
    EXPECT_EQ(3u, word);
    // Name, id, first attribute and the number make four. The packed name shares id 0x354 with the
    // reported name and is therefore not counted twice.
    EXPECT_EQ(4u, list[0].Count()) << "the unreadable blob adds nothing";
    EXPECT_TRUE(list[1].IsEmpty()) << "a missing participant gives an empty record";
}

} // namespace
