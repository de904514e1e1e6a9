// The chat natives against a recording chat client: the request each one sends, the mapping
// of the service's results to codes, and what happens without a client or connection.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include "engine/shared/interp/natives/service/ChatClientPort.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

using namespace script_native_test;

struct TextCall {
    int operation = 0;
    std::u16string first;
    std::u16string second;
    std::vector<std::int32_t> numbers;
};

class RecordingTextComponent final : public ChatTextComponent {
public:
    bool ShowText(const RefWString& text, std::int32_t channel, bool flag) override
    {
        return Record({1, Str(text), {}, {channel, flag}});
    }
    bool ShowPlainText(const RefWString& text, std::int32_t channel) override
    {
        return Record({2, Str(text), {}, {channel}});
    }
    bool ShowSpeech(const RefWString& speaker, const RefWString& text) override
    {
        return Record({3, Str(speaker), Str(text), {}});
    }
    bool ShowObjectText(const RefWString& first, std::int32_t object, const RefWString& second) override
    {
        return Record({4, Str(first), Str(second), {object}});
    }
    bool ShowStyledText(const RefWString& text, std::int32_t a, std::int32_t b, std::int32_t c, bool flag) override
    {
        return Record({5, Str(text), {}, {a, b, c, flag}});
    }

    static std::u16string Str(const RefWString& text) { return std::u16string(text.GetView()); }
    bool Record(TextCall call)
    {
        calls.push_back(std::move(call));
        return answer;
    }

    std::vector<TextCall> calls;
    bool answer = true;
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
    ChatTextComponent* GetTextComponent() override { return hasComponent ? &component : nullptr; }

    bool connected = true;
    bool session = true;
    bool hasComponent = true;
    std::uint32_t result = 0;
    std::int32_t option = 0;
    std::vector<std::int32_t> listen;
    std::vector<ChatNativeRequest> sent;
    std::vector<ChatPropertyRequest> properties;
    RecordingTextComponent component;
};

class ChatServiceNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        ASSERT_EQ(0u, RegisterWorldServiceNatives());
        previous = GetChatClient();
        SetChatClient(&chat);
    }
    void TearDown() override
    {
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
        for (std::size_t i = 0; i < row.kinds.size(); ++i) EXPECT_EQ(row.kinds[i], r.addresses[i].kind);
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
        {0x00010001, {Handle(a), Handle(a)}}, {0x00010009, {Int(1)}},
        {0x0001000B, {Int(4)}},               {0x0001000E, {}},
        {0x00010013, {Int(1)}},               {0x0001001A, {Handle(a), Handle(value)}},
        {0x0001001C, {Int(1), Int(2), Handle(value)}},
    };
    for (bool noClient : {false, true}) {
        chat.connected = false;
        if (noClient) ClearChatClient(&chat);
        for (const auto& [id, args] : calls) EXPECT_EQ(3, Code(id, args)) << std::hex << id;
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

TEST_F(ChatServiceNatives, textComponentOperationsAndTheirAbsence)
{
    const ScriptHandle t = NewString(u"line");
    const ScriptHandle u2 = NewString(u"two");
    EXPECT_EQ(1, Code(0x00080002, {Handle(t), Int(4), Int(1)}));
    EXPECT_EQ(1, Code(0x00080004, {Handle(t), Int(5)}));
    EXPECT_EQ(1, Code(0x00080005, {Handle(t), Handle(u2)}));
    EXPECT_EQ(1, Code(0x00080006, {Handle(t), Handle(u2), Handle(u2)}));
    EXPECT_EQ(1, Code(0x0008000A, {Handle(t), Int(1), Int(2), Int(3), Int(0)}));
    // Token texts render through a string reference (no table here: an empty text).
    EXPECT_EQ(1, Code(0x00080001, {Word(0x1234), Word(18), Int(4), Int(0)}));
    EXPECT_EQ(1, Code(0x00080003, {Word(0x1234), Word(18), Int(4)}));
    EXPECT_EQ(1, Code(0x00080009, {Word(0x1234), Word(18), Int(1), Int(2), Int(3), Int(1)}));
    const auto& calls = chat.component.calls;
    ASSERT_EQ(8u, calls.size());
    EXPECT_EQ(1, calls[0].operation);
    EXPECT_EQ((std::vector<std::int32_t>{4, 1}), calls[0].numbers);
    EXPECT_EQ(u"two", calls[2].second);
    EXPECT_EQ(4, calls[3].operation);
    EXPECT_EQ(u2, calls[3].numbers[0]);
    EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3, 0}), calls[4].numbers);
    EXPECT_EQ(5, calls[7].operation);

    chat.component.answer = false;
    EXPECT_EQ(0, Code(0x00080004, {Handle(t), Int(5)}));

    chat.hasComponent = false;
    EXPECT_EQ(0, Code(0x00080002, {Handle(t), Int(4), Int(1)}));
    EXPECT_EQ(0, Code(0x00080009, {Word(1), Word(18), Int(1), Int(2), Int(3), Int(1)}));
    EXPECT_EQ(2, Code(0x00080006, {Handle(t), Handle(u2), Handle(u2)}));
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
