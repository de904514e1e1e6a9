// The chat natives against a recording chat client: the request each one sends, the mapping
// of the service's results to codes, and what happens without a client or connection.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include "engine/shared/interp/natives/service/ChatClientPort.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

using namespace script_native_test;

struct CommandCall {
    int operation = 0;
    std::u16string text;
    std::vector<std::int32_t> numbers;
};

class RecordingCommandPort final : public ChatCommandPort {
public:
    bool AddScriptCommand(const RefWString& names, std::uint32_t executeId, std::int32_t category, bool expand) override
    {
        calls.push_back({1, Str(names), {static_cast<std::int32_t>(executeId), category, expand}});
        return answer;
    }
    bool SetHelpFunction(const RefWString& names, std::uint32_t helpId) override
    {
        calls.push_back({2, Str(names), {static_cast<std::int32_t>(helpId)}});
        return answer;
    }
    std::int32_t GetHelp(const RefWString& topic, RefWString& out) override
    {
        calls.push_back({3, Str(topic), {}});
        out = RefWString(u"help text");
        return helpResult;
    }
    std::int32_t ProcessInput(const RefWString& line, const StringInfo& channel, const StringInfo&) override
    {
        calls.push_back({4, Str(line), {static_cast<std::int32_t>(channel.GetToken())}});
        return 5;
    }

    static std::u16string Str(const RefWString& text) { return std::u16string(text.GetView()); }
    std::vector<CommandCall> calls;
    bool answer = true;
    std::int32_t helpResult = 1;
};

class RecordingChatClient final : public ChatClientPort {
public:
    bool HasConnection() const override { return connected; }
    bool HasSession() const override { return session; }
    std::uint32_t Send(const ChatNativeRequest& request) override
    {
        sent.push_back(request);
        return result;
    }
    std::uint32_t SendProperty(const ChatPropertyRequest& request) override
    {
        properties.push_back(request);
        return result;
    }
    std::uint32_t SetListenFlags(std::int32_t flags, std::int32_t a, std::int32_t b, std::int32_t c,
                                 std::int32_t d) override
    {
        listen = {flags, a, b, c, d};
        return result;
    }
    std::uint32_t SetOption(std::int32_t value) override
    {
        option = value;
        return result;
    }
    std::int32_t QueryValue() override { return 77; }

    bool connected = true;
    bool session = true;
    std::uint32_t result = 0;
    std::int32_t option = 0;
    std::vector<std::int32_t> listen;
    std::vector<ChatNativeRequest> sent;
    std::vector<ChatPropertyRequest> properties;
};

class ChatServiceNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        ASSERT_EQ(0u, RegisterWorldServiceNatives());
        previous = GetChatClient();
        SetChatClient(&chat);
        SetChatCommandPort(&commands);
    }
    void TearDown() override
    {
        ClearChatCommandPort(&commands);
        ClearChatClient(&chat);
        SetChatClient(previous);
        ScriptNativeFixture::TearDown();
    }

    std::int32_t Code(NativeId id, const Slots& slots)
    {
        EXPECT_EQ(NativeStatus::Done, Call(id, slots)) << std::hex << id;
        return ResultSlots() != 0 ? Result().AsInt() : -100;
    }
    static std::u16string Str(const RefWString& text) { return std::u16string(text.GetView()); }

    ChatClientPort* previous = nullptr;
    RecordingChatClient chat;
    RecordingCommandPort commands;
};

TEST_F(ChatServiceNatives, eachRequestNamesItsTypeAndAddresses)
{
    const ScriptHandle a = NewString(u"Guild");
    const ScriptHandle b = NewString(u"hello");
    struct Row {
        NativeId id;
        Slots args;
        std::uint32_t type;
        std::vector<std::uint32_t> kinds;
        std::vector<std::int32_t> values;
    };
    const Row rows[] = {
        {0x00010001, {Handle(a), Handle(b)}, 0x15C, {2}, {}},
        {0x00010002, {Handle(a), Int(12), Handle(b)}, 0x15C, {1}, {}},
        {0x00010003, {Handle(a)}, 0x177, {3}, {}},
        {0x00010004, {Handle(a)}, 0x16F, {3}, {}},
        {0x00010005, {Handle(a), Handle(b)}, 0x16E, {3, 2}, {}},
        {0x00010006, {Handle(a), Int(4), Int(5)}, 0x18A, {3, 2}, {}},
        {0x00010007, {Handle(a), Handle(b)}, 0x18A, {3, 2}, {}},
        {0x00010008, {Handle(a)}, 0x16A, {3}, {}},
        {0x00010009, {Int(9)}, 0x16A, {1}, {}},
        {0x0001000A, {Handle(a)}, 0x18E, {2}, {}},
        {0x0001000C, {Handle(a)}, 0x188, {2}, {-1, 0}},
        {0x0001000D, {Handle(a)}, 0x188, {2}, {0, -1}},
        {0x0001000E, {}, 0x189, {2}, {-1}},
        {0x0001000F, {Int(6), Int(40)}, 0x188, {1}, {-1, 0, 40}},
        {0x00010010, {Int(6)}, 0x188, {1}, {0, -1}},
        {0x00010017, {Handle(a)}, 0x16D, {2}, {}},
    };
    for (const Row& row : rows) {
        chat.sent.clear();
        EXPECT_EQ(0, Code(row.id, row.args));
        ASSERT_EQ(1u, chat.sent.size()) << std::hex << row.id;
        const ChatNativeRequest& r = chat.sent[0];
        EXPECT_EQ(row.type, r.type) << std::hex << row.id;
        ASSERT_EQ(row.kinds.size(), r.addresses.size()) << std::hex << row.id;
        for (std::size_t i = 0; i < row.kinds.size(); ++i)
            EXPECT_EQ(row.kinds[i], r.addresses[i].kind);
        EXPECT_EQ(row.values, r.values) << std::hex << row.id;
    }
}

TEST_F(ChatServiceNatives, textsTravelAsUtf8AndNumbersInTheLowWord)
{
    ASSERT_EQ(0, Code(0x00010001, {Handle(NewString(u"Guild")), Handle(NewString(u"caf\u00e9"))}));
    const ChatNativeRequest& said = chat.sent.back();
    EXPECT_EQ(u"Guild", Str(said.addresses[0].text));
    EXPECT_EQ(kInvalidEntityInstanceID, said.addresses[0].id);
    EXPECT_STREQ("caf\xc3\xa9", said.utf8Text.CStr());
    EXPECT_EQ(0x8040000u, said.flags);

    ASSERT_EQ(0, Code(0x00010009, {Int(-2)}));
    EXPECT_EQ(0x00000000FFFFFFFEull, chat.sent.back().addresses[0].id);
    EXPECT_EQ(24u, chat.sent.back().addresses[0].size);
}

TEST_F(ChatServiceNatives, serviceResultsMapToCodes)
{
    const std::pair<std::uint32_t, std::int32_t> table[] = {
        {0x0, 0},         {0x41101, 0},     {0x4A01A, 0},     {0x4A01B, 36},    {0x8004A003, 36},
        {0x4A01C, 58},    {0x80004001, 22}, {0x80041001, 3},  {0x8004A001, 55}, {0x8004A002, 37},
        {0x8004A005, 54}, {0x8004A006, 35}, {0x8004A008, 35}, {0x8004A007, 1},  {0x8004A009, 66},
        {0x8004A00A, 12}, {0x8004A00B, 42}, {0x8004A00C, 24}, {0x8004A00D, 62}, {0x8004A00E, 53},
        {0x8004A00F, 47}, {0x8004A011, 40}, {0x8004A012, 27}, {0x8004A010, 15}, {0x12345, 15},
    };
    for (const auto& [result, code] : table) {
        chat.result = result;
        EXPECT_EQ(code, Code(0x00010003, {Handle(NewString(u"x"))})) << std::hex << result;
    }
}

TEST_F(ChatServiceNatives, withoutAClientOrConnectionEveryRequestPushesThreeAndSendsNothing)
{
    const ScriptHandle a = NewString(u"Guild");
    const ScriptHandle value = NewValue(39, PropertyValue());
    const std::pair<NativeId, Slots> calls[] = {
        {0x00010001, {Handle(a), Handle(a)}},
        {0x00010009, {Int(1)}},
        {0x0001000B, {Int(4)}},
        {0x0001000E, {}},
        {0x00010013, {Int(1)}},
        {0x0001001A, {Handle(a), Handle(value)}},
        {0x0001001C, {Int(1), Int(2), Handle(value)}},
    };
    for (bool noClient : {false, true}) {
        chat.connected = false;
        if (noClient) ClearChatClient(&chat);
        for (const auto& [id, args] : calls)
            EXPECT_EQ(3, Code(id, args)) << std::hex << id;
        EXPECT_TRUE(chat.sent.empty());
        EXPECT_TRUE(chat.properties.empty());
        EXPECT_TRUE(chat.listen.empty());
        EXPECT_EQ(0, chat.option);
    }
}

TEST_F(ChatServiceNatives, listenFlagsOptionSessionAndQuery)
{
    ASSERT_EQ(0, Code(0x0001000B, {Int(0x4)}));
    EXPECT_EQ((std::vector<std::int32_t>{4, -1, -1, -1, 0}), chat.listen);
    ASSERT_EQ(0, Code(0x0001000B, {Int(0x1)}));
    EXPECT_EQ((std::vector<std::int32_t>{1, -1, 0x8FFFFFF, -1, 0}), chat.listen);

    chat.result = 0x8004A007;
    EXPECT_EQ(0, Code(0x00010013, {Int(31)})) << "the option's own result is not reported";
    EXPECT_EQ(31, chat.option);

    Local(0) = Int(5);
    EXPECT_EQ(0, Code(0x00010011, Ref(0)));
    EXPECT_EQ(1, Local(0).AsInt());
    chat.session = false;
    EXPECT_EQ(0, Code(0x00010011, Ref(0)));
    EXPECT_EQ(0, Local(0).AsInt());

    EXPECT_EQ(0, Code(0x00010016, Ref(1)));
    EXPECT_EQ(77, Local(1).AsInt());
    chat.connected = false;
    EXPECT_EQ(3, Code(0x00010016, Ref(1)));
    EXPECT_EQ(0, Local(1).AsInt());
}

TEST_F(ChatServiceNatives, staticReplacesAnyText)
{
    const ScriptHandle s = NewString(u"anything at all");
    ASSERT_EQ(NativeStatus::Done, Call(0x00010012, {Handle(s)}));
    EXPECT_EQ(0u, ResultSlots());
    EXPECT_EQ(u"static", TextOf(s));
}

TEST_F(ChatServiceNatives, propertyRequestsCarryTheValueObjectOrId)
{
    const ScriptHandle name = NewString(u"Friend");
    const ScriptHandle value = NewValue(39, PropertyValue());
    ASSERT_EQ(0, Code(0x0001001A, {Handle(name), Handle(value)}));
    ASSERT_EQ(1u, chat.properties.size());
    EXPECT_EQ(u"Friend", Str(chat.properties[0].address.text));
    EXPECT_FALSE(chat.properties[0].serializedValue.empty());

    ASSERT_EQ(0, Code(0x0001001B, {Handle(name), Handle(value)}));
    EXPECT_EQ(value, chat.properties[1].objectHandle);

    ASSERT_EQ(0, Code(0x0001001C, {Int(3), Int(4), Handle(value)}));
    EXPECT_EQ(3, chat.properties[2].first);
    EXPECT_EQ(4, chat.properties[2].second);
}

TEST_F(ChatServiceNatives, commandNativesReachTheRegistry)
{
    const ScriptHandle names = NewString(u"who;w");
    EXPECT_EQ(1, Code(0x00080002, {Handle(names), Word(0x00F50010), Int(1)}));
    EXPECT_EQ(1, Code(0x00080004, {Handle(names), Word(0x00F50011)}));
    EXPECT_EQ(1, Code(0x0008000A, {Handle(names), Word(7), Word(8), Int(2), Int(0)}));
    // Token names render through a string reference (no table here: its error text).
    EXPECT_EQ(1, Code(0x00080001, {Word(0x1234), Word(18), Word(4), Int(0)}));
    EXPECT_EQ(1, Code(0x00080003, {Word(0x1234), Word(18), Word(4)}));
    EXPECT_EQ(1, Code(0x00080009, {Word(0x1234), Word(18), Word(1), Word(2), Int(3), Int(1)}));
    const auto& calls = commands.calls;
    ASSERT_EQ(8u, calls.size());
    EXPECT_EQ(u"who;w", calls[0].text);
    EXPECT_EQ((std::vector<std::int32_t>{0x00F50010, 0, 1}), calls[0].numbers);
    EXPECT_EQ(2, calls[1].operation);
    EXPECT_EQ(0x00F50011, calls[1].numbers[0]);
    // With help: the command with its category, then the help member for the same names.
    EXPECT_EQ((std::vector<std::int32_t>{7, 2, 0}), calls[2].numbers);
    EXPECT_EQ(2, calls[3].operation);
    EXPECT_EQ(8, calls[3].numbers[0]);
    EXPECT_EQ((std::vector<std::int32_t>{4, 0, 0}), calls[4].numbers);
    EXPECT_EQ((std::vector<std::int32_t>{1, 3, 1}), calls[6].numbers);
    EXPECT_EQ(2, calls[7].numbers[0]);

    // A failed registration asks for no help.
    commands.answer = false;
    commands.calls.clear();
    EXPECT_EQ(0, Code(0x0008000A, {Handle(names), Word(7), Word(8), Int(2), Int(0)}));
    EXPECT_EQ(1u, commands.calls.size());
}

TEST_F(ChatServiceNatives, helpGoesIntoTheOutStringAndLinesCarryStringInfos)
{
    const ScriptHandle topic = NewString(u"say");
    const ScriptHandle out = NewString(u"");
    EXPECT_EQ(1, Code(0x00080005, {Handle(topic), Handle(out)}));
    EXPECT_EQ(u"help text", TextOf(out));
    commands.helpResult = 3;
    EXPECT_EQ(0, Code(0x00080005, {Handle(topic), Handle(out)}));

    StringInfo channel(4242);
    const ScriptHandle channelInfo = NewValue(interp_natives::kStringInfoType, channel);
    const ScriptHandle extraInfo = NewValue(interp_natives::kStringInfoType, StringInfo());
    EXPECT_EQ(5, Code(0x00080006, {Handle(NewString(u"/say hi")), Handle(channelInfo), Handle(extraInfo)}));
    EXPECT_EQ(u"/say hi", commands.calls.back().text);
    EXPECT_EQ(4242, commands.calls.back().numbers[0]);
    // The third argument is a StringInfo, not a text.
    EXPECT_EQ(NativeStatus::Error,
              Call(0x00080006, {Handle(NewString(u"x")), Handle(channelInfo), Handle(NewString(u"t"))}));

    // Without a registry: false, and 2 for a typed line.
    ClearChatCommandPort(&commands);
    EXPECT_EQ(0, Code(0x00080002, {Handle(topic), Word(1), Int(1)}));
    EXPECT_EQ(0, Code(0x00080005, {Handle(topic), Handle(out)}));
    EXPECT_EQ(2, Code(0x00080006, {Handle(NewString(u"x")), Handle(channelInfo), Handle(extraInfo)}));
}

TEST_F(ChatServiceNatives, aTextArgumentThatIsNoStringIsRefused)
{
    const ScriptHandle notText = NewValue(39, PropertyValue());
    const std::pair<NativeId, Slots> calls[] = {
        {0x00010001, {Handle(NewString(u"a")), Handle(notText)}},
        {0x00010003, {Handle(-1)}},
        {0x00010012, {Handle(notText)}},
        {0x0001001A, {Handle(NewString(u"a")), Handle(NewString(u"b"))}},
        {0x00080006, {Handle(NewString(u"a")), Handle(-1), Handle(NewString(u"b"))}},
        {0x00010011, {Word(100000), Handle(-1)}},
    };
    for (const auto& [id, args] : calls) {
        EXPECT_EQ(NativeStatus::Error, Call(id, args)) << std::hex << id;
        EXPECT_TRUE(FrameUntouched());
    }
    EXPECT_TRUE(chat.sent.empty());
    EXPECT_TRUE(chat.properties.empty());
}

} // namespace
