// The chat natives against a recording chat client: the back end each one calls with its
// decoded arguments, its status passed on, and what happens without a client.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include <string>

#include "engine/shared/interp/natives/service/ChatClientPort.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

using namespace script_native_test;

// One call as the command port saw it. The operation is 1 for adding a command, 2 for setting its
// help, 3 for asking for help and 4 for a typed line; the numbers hold the remaining arguments in
// the order each override below lists them.
struct CommandCall {
    int operation = 0;
    std::u16string text;
    std::vector<std::int32_t> numbers;
};

// Stands in for the command registry. It does no parsing or lookup: each override appends a
// CommandCall and gives back a preset answer, so a test can check both what the native decoded and
// how it turns the answer into a script result.
class RecordingCommandPort final : public ChatCommandPort {
public:
    bool AddScriptCommand(const RefWString& names, std::uint32_t executeId, std::int32_t category, bool expand) override
    {
        // The order in the record is execute id, category, expand, and the tests compare whole
        // vectors against it. The cast is needed because a braced list of int32_t refuses the
        // narrowing from uint32_t.
        calls.push_back({1, Str(names), {static_cast<std::int32_t>(executeId), category, expand}});
        return answer;
    }
    bool SetHelpFunction(const RefWString& names, std::uint32_t helpId) override
    {
        calls.push_back({2, Str(names), {static_cast<std::int32_t>(helpId)}});
        return answer;
    }
    // The out text is filled whatever helpResult says, so text alone does not mean success; the
    // caller has to judge by the returned number.
    std::int32_t GetHelp(const RefWString& topic, RefWString& out) override
    {
        calls.push_back({3, Str(topic), {}});
        out = RefWString(u"help text");
        return helpResult;
    }
    std::int32_t ProcessInput(const RefWString& line, const StringInfo& channel, const StringInfo&) override
    {
        // Only the token of the channel is kept. The second StringInfo is left unnamed and
        // unrecorded, so no test can check its content through this port.
        calls.push_back({4, Str(line), {static_cast<std::int32_t>(channel.GetToken())}});
        // A fixed 5 differs from the 2 a typed line gives without a registry, so a test can tell
        // the port's own answer from that fallback.
        return 5;
    }

    static std::u16string Str(const RefWString& text) { return std::u16string(text.GetView()); }
    std::vector<CommandCall> calls;
    // What both registration calls return. Setting it to false plays a registry that refuses the
    // command.
    bool answer = true;
    // GetHelp's return value: the tests expect the native to push 1 for 1 and 0 for 3, so it is
    // translated and not passed through.
    std::int32_t helpResult = 1;
};

// Records which back end each native called and with what.
struct BackEndCall {
    std::string backEnd;
    std::vector<std::u16string> texts;
    std::vector<std::uint64_t> numbers;
    // Compares name, texts and numbers together, so one EXPECT_EQ in the table test covers the
    // whole call.
    bool operator==(const BackEndCall&) const = default;
};

// A chat client that sends nothing. Each override names itself, sorts its arguments into texts and
// numbers and hands them to Record, which also supplies the return value. Because texts and
// numbers are kept in separate lists, a record shows the order within each list but not how the
// two were interleaved in the call.
class RecordingChatClient final : public ChatClientPort {
public:
    std::int32_t ChatSendTextToNumber(const RefWString& name, std::uint32_t number, const RefWString& text) override
    {
        // The number sits between the two texts in the signature but is recorded in the list of
        // its own, which is why the expected row shows both texts first and then 12.
        return Record("SendTextToNumber", {S(name), S(text)}, {number});
    }
    std::int32_t ChatSendTextToName(const RefWString& name, const RefWString& text) override
    {
        return Record("SendTextToName", {S(name), S(text)}, {});
    }
    std::int32_t ChatRequest0177ByName3(const RefWString& name) override
    {
        return Record("0177ByName3", {S(name)}, {});
    }
    std::int32_t ChatRequest016FByName3(const RefWString& name) override
    {
        return Record("016FByName3", {S(name)}, {});
    }
    std::int32_t ChatRequest016EByNames(const RefWString& name, const RefWString& second) override
    {
        return Record("016EByNames", {S(name), S(second)}, {});
    }
    std::int32_t ChatRequest018AById(const RefWString& name, std::uint64_t id) override
    {
        return Record("018AById", {S(name)}, {id});
    }
    std::int32_t ChatRequest018AByNames(const RefWString& name, const RefWString& second) override
    {
        return Record("018AByNames", {S(name), S(second)}, {});
    }
    std::int32_t ChatRequest016AByName3(const RefWString& name) override
    {
        return Record("016AByName3", {S(name)}, {});
    }
    // The uint32_t is widened to 64 bits without sign extension, so a script's -2 is recorded as
    // 0xFFFFFFFE and not as 0xFFFFFFFFFFFFFFFE.
    std::int32_t ChatRequest016AByNumber(std::uint32_t number) override { return Record("016AByNumber", {}, {number}); }
    std::int32_t ChatRequest016DByName(const RefWString& name) override { return Record("016DByName", {S(name)}, {}); }
    std::int32_t ChatRequest018EByName(const RefWString& name) override { return Record("018EByName", {S(name)}, {}); }
    std::int32_t ChatRequest0188ByNameA(const RefWString& name) override
    {
        return Record("0188ByNameA", {S(name)}, {});
    }
    std::int32_t ChatRequest0188ByNameB(const RefWString& name) override
    {
        return Record("0188ByNameB", {S(name)}, {});
    }
    std::int32_t ChatRequest0189ByAnyName() override { return Record("0189ByAnyName", {}, {}); }
    std::int32_t ChatRequest0188ByNumberA(std::uint32_t number, std::uint32_t context) override
    {
        return Record("0188ByNumberA", {}, {number, context});
    }
    std::int32_t ChatRequest0188ByNumberB(std::uint32_t number) override
    {
        return Record("0188ByNumberB", {}, {number});
    }
    std::int32_t ChatRequest017FByFlags(std::uint32_t flags) override { return Record("017FByFlags", {}, {flags}); }
    std::int32_t ChatSendPropertyIdById(std::uint64_t id, const PropertyValue& value) override
    {
        // Of the property value only its id is recorded, here and in the two overrides by name; a
        // default PropertyValue shows up as 0 in the expected rows.
        return Record("PropertyIdById", {}, {id, value.GetPropertyID()});
    }
    std::int32_t ChatSendPropertyValueByName(const RefWString& name, const PropertyValue& value) override
    {
        return Record("PropertyValueByName", {S(name)}, {value.GetPropertyID()});
    }
    std::int32_t ChatSendPropertyIdByName(const RefWString& name, const PropertyValue& value) override
    {
        return Record("PropertyIdByName", {S(name)}, {value.GetPropertyID()});
    }
    std::int32_t ChatHasVoice(std::int32_t& out) override
    {
        // The out word is written independently of status, so a test can vary the answer and the
        // status separately.
        out = hasVoice;
        return Record("HasVoice", {}, {});
    }
    std::int32_t ChatGetCurrentVoiceChannel(std::int32_t& out) override
    {
        // A fixed channel number that differs from the values the tests preset in the locals, so
        // finding 77 there proves it was copied from here.
        out = 77;
        return Record("GetCurrentVoiceChannel", {}, {});
    }
    std::int32_t ChatSetCurrentVoiceChannel(std::uint32_t number) override
    {
        return Record("SetCurrentVoiceChannel", {}, {number});
    }

    // Makes an owned copy, since the record is read after the native has returned and must not
    // depend on the caller's string.
    static std::u16string S(const RefWString& text) { return std::u16string(text.GetView()); }
    // The single place where calls are stored and the status is chosen. The lists are taken by
    // value and moved into the record; the name must be a literal or otherwise outlive the call,
    // as it is copied into a std::string here.
    std::int32_t Record(const char* backEnd, std::vector<std::u16string> texts, std::vector<std::uint64_t> numbers)
    {
        calls.push_back({backEnd, std::move(texts), std::move(numbers)});
        return status;
    }

    // Returned by every request alike. It starts at 0, and the table test sets 36 to see a value
    // that neither success nor a missing client would give.
    std::int32_t status = 0;
    std::int32_t hasVoice = 1;
    std::vector<BackEndCall> calls;
};

// Publishes both recorders for the length of one test. They are members of the fixture while the
// published client and port are reached through process-wide setters, so whatever SetUp publishes
// has to be withdrawn before the fixture is destroyed.
class ChatServiceNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        // A return of 0 is required before anything else runs; a fatal failure here keeps the test
        // body from running with natives that are not registered.
        ASSERT_EQ(0u, RegisterWorldServiceNatives());
        // Has to be read before the recorder is published, or the pointer saved would be the
        // recorder itself and TearDown would put back a dead object.
        previous = GetChatClient();
        SetChatClient(&chat);
        SetChatCommandPort(&commands);
    }
    void TearDown() override
    {
        ClearChatCommandPort(&commands);
        ClearChatClient(&chat);
        // Restores the client found at SetUp. This also undoes a test that published another one,
        // as the test with the null client does.
        SetChatClient(previous);
        ScriptNativeFixture::TearDown();
    }

    // Calls a native and returns the integer it pushed. A native that pushes nothing gives -100,
    // which no test expects, so a missing result shows as a mismatch and Result is not read. The
    // status check is non-fatal, so a table loop goes on to its next row.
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

TEST_F(ChatServiceNatives, eachNativeCallsItsBackEndWithItsArguments)
{
    const ScriptHandle a = NewString(u"Guild");
    // The accented letter lies outside ASCII, so a native that squeezed the text through narrow
    // characters would fail the comparison.
    const ScriptHandle b = NewString(u"caf\u00e9");
    const ScriptHandle value = NewValue(39, PropertyValue());
    struct Row {
        NativeId id;
        Slots args;
        BackEndCall call;
    };
    // Each row gives a native, its script slots and the call expected at the client. A 64-bit id
    // arrives as two slots with the low word first: Int(4), Int(5) become 0x0000000500000004, and
    // Int(3), Int(4) become 0x0000000400000003. Unequal halves are used so that swapped words
    // would be noticed.
    const Row rows[] = {
        {0x00010001, {Handle(a), Handle(b)}, {"SendTextToName", {u"Guild", u"caf\u00e9"}, {}}},
        {0x00010002, {Handle(a), Int(12), Handle(b)}, {"SendTextToNumber", {u"Guild", u"caf\u00e9"}, {12}}},
        {0x00010003, {Handle(a)}, {"0177ByName3", {u"Guild"}, {}}},
        {0x00010004, {Handle(a)}, {"016FByName3", {u"Guild"}, {}}},
        {0x00010005, {Handle(a), Handle(b)}, {"016EByNames", {u"Guild", u"caf\u00e9"}, {}}},
        {0x00010006, {Handle(a), Int(4), Int(5)}, {"018AById", {u"Guild"}, {0x0000000500000004ull}}},
        {0x00010007, {Handle(a), Handle(b)}, {"018AByNames", {u"Guild", u"caf\u00e9"}, {}}},
        {0x00010008, {Handle(a)}, {"016AByName3", {u"Guild"}, {}}},
        {0x00010009, {Int(-2)}, {"016AByNumber", {}, {0xFFFFFFFEull}}},
        {0x0001000A, {Handle(a)}, {"018EByName", {u"Guild"}, {}}},
        {0x0001000B, {Int(4)}, {"017FByFlags", {}, {4}}},
        {0x0001000C, {Handle(a)}, {"0188ByNameA", {u"Guild"}, {}}},
        {0x0001000D, {Handle(a)}, {"0188ByNameB", {u"Guild"}, {}}},
        {0x0001000E, {}, {"0189ByAnyName", {}, {}}},
        {0x0001000F, {Int(6), Int(40)}, {"0188ByNumberA", {}, {6, 40}}},
        {0x00010010, {Int(6)}, {"0188ByNumberB", {}, {6}}},
        {0x00010013, {Int(31)}, {"SetCurrentVoiceChannel", {}, {31}}},
        {0x00010017, {Handle(a)}, {"016DByName", {u"Guild"}, {}}},
        {0x0001001A, {Handle(a), Handle(value)}, {"PropertyValueByName", {u"Guild"}, {0}}},
        {0x0001001B, {Handle(a), Handle(value)}, {"PropertyIdByName", {u"Guild"}, {0}}},
        {0x0001001C, {Int(3), Int(4), Handle(value)}, {"PropertyIdById", {}, {0x0000000400000003ull, 0}}},
    };
    for (const Row& row : rows) {
        // Without this the records of earlier rows would pile up and both the count of one and the
        // index 0 below would be wrong.
        chat.calls.clear();
        chat.status = 36;
        EXPECT_EQ(36, Code(row.id, row.args)) << std::hex << row.id; // the back end's status
        // Fatal on purpose: the next line indexes the first record, which does not exist if the
        // native called nothing.
        ASSERT_EQ(1u, chat.calls.size()) << std::hex << row.id;
        EXPECT_EQ(row.call, chat.calls[0]) << std::hex << row.id << " " << chat.calls[0].backEnd;
    }
}

// Covers one or more natives of each argument shape: texts, a number, flags, no arguments, and
// property values by name and by id. All give 3, a result that is pushed normally and not an error
// of the call.
TEST_F(ChatServiceNatives, withoutAPublishedClientEveryRequestPushesThree)
{
    // From here on the recorder is unpublished, so anything it records would mean that a native
    // kept a pointer to it.
    ClearChatClient(&chat);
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
    for (const auto& [id, args] : calls)
        EXPECT_EQ(3, Code(id, args)) << std::hex << id;
    // The voice question needs only a client: 0, and out 0; the channel gives 3 and out 0.
    Local(0) = Int(5);
    // The local was preset to 5, so reading 0 afterwards shows that the native wrote it and did
    // not just leave it alone.
    EXPECT_EQ(0, Code(0x00010011, Ref(0)));
    EXPECT_EQ(0, Local(0).AsInt());
    Local(1) = Int(5);
    EXPECT_EQ(3, Code(0x00010016, Ref(1)));
    EXPECT_EQ(0, Local(1).AsInt());
    // The process's null client answers the same.
    InstallNullChatClient();
    EXPECT_EQ(3, Code(0x00010003, {Handle(a)}));
    // The local already holds 0 from the earlier call, so this line checks the returned status
    // only.
    EXPECT_EQ(0, Code(0x00010011, Ref(0)));
    EXPECT_TRUE(chat.calls.empty());
}

// The status and the out word travel separately: the status is pushed as the result while the
// answer lands in the local variable that the reference names.
TEST_F(ChatServiceNatives, outWordsComeFromTheBackEnds)
{
    Local(0) = Int(5);
    EXPECT_EQ(0, Code(0x00010011, Ref(0)));
    EXPECT_EQ(1, Local(0).AsInt());
    chat.hasVoice = 0;
    // The status stays 0 although the answer changes from 1 to 0; having no voice is an answer and
    // not a failure.
    EXPECT_EQ(0, Code(0x00010011, Ref(0)));
    EXPECT_EQ(0, Local(0).AsInt());
    EXPECT_EQ(0, Code(0x00010016, Ref(1)));
    EXPECT_EQ(77, Local(1).AsInt());
}

// A plain TEST, since the conversion is a free function and needs neither interpreter nor client.
// Several results share a code: 0x0, 0x41101 and 0x4A01A all give 0, so a non-zero result is not
// by itself a failure, and 0x8004A006 and 0x8004A008 both give 35.
TEST(ChatResultToStatusTable, serviceResultsMapToCodes)
{
    const std::pair<std::uint32_t, std::int32_t> table[] = {
        {0x0, 0},         {0x41101, 0},     {0x4A01A, 0},     {0x4A01B, 36},    {0x8004A003, 36},
        {0x4A01C, 58},    {0x80004001, 22}, {0x80041001, 3},  {0x8004A001, 55}, {0x8004A002, 37},
        {0x8004A005, 54}, {0x8004A006, 35}, {0x8004A008, 35}, {0x8004A007, 1},  {0x8004A009, 66},
        {0x8004A00A, 12}, {0x8004A00B, 42}, {0x8004A00C, 24}, {0x8004A00D, 62}, {0x8004A00E, 53},
        {0x8004A00F, 47}, {0x8004A011, 40}, {0x8004A012, 27}, {0x8004A010, 15}, {0x12345, 15},
    };
    for (const auto& [result, code] : table)
        EXPECT_EQ(code, ChatResultToStatus(result)) << std::hex << result;
}

// The native changes the string object behind the handle and pushes nothing. That is why it is run
// with Call here: Code would report -100 for the empty result.
TEST_F(ChatServiceNatives, staticReplacesAnyText)
{
    const ScriptHandle s = NewString(u"anything at all");
    ASSERT_EQ(NativeStatus::Done, Call(0x00010012, {Handle(s)}));
    EXPECT_EQ(0u, ResultSlots());
    EXPECT_EQ(u"static", TextOf(s));
}

// Six native calls make eight records, because the two natives that take a help id as well each
// reach the port twice. In order they are: 0 from 0x00080002, 1 from 0x00080004, 2 and 3 from
// 0x0008000A, 4 from 0x00080001, 5 from 0x00080003, 6 and 7 from 0x00080009. Adding a call in
// between shifts every later index.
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
    // A reference and not a copy, so the clear further down empties it too; read the records by
    // index before that point.
    const auto& calls = commands.calls;
    ASSERT_EQ(8u, calls.size());
    EXPECT_EQ(u"who;w", calls[0].text);
    // The script passed only the id and the expand flag; the category in the middle is filled in
    // as 0.
    EXPECT_EQ((std::vector<std::int32_t>{0x00F50010, 0, 1}), calls[0].numbers);
    EXPECT_EQ(2, calls[1].operation);
    EXPECT_EQ(0x00F50011, calls[1].numbers[0]);
    // With help: the command with its category, then the help member for the same names.
    EXPECT_EQ((std::vector<std::int32_t>{7, 2, 0}), calls[2].numbers);
    EXPECT_EQ(2, calls[3].operation);
    EXPECT_EQ(8, calls[3].numbers[0]);
    EXPECT_EQ((std::vector<std::int32_t>{4, 0, 0}), calls[4].numbers);
    // The slots after the two that name the token are execute id 1, help id 2, category 3 and
    // expand 1. The help id is left out of this record and turns up alone in the next one.
    EXPECT_EQ((std::vector<std::int32_t>{1, 3, 1}), calls[6].numbers);
    EXPECT_EQ(2, calls[7].numbers[0]);

    // A failed registration asks for no help.
    commands.answer = false;
    commands.calls.clear();
    EXPECT_EQ(0, Code(0x0008000A, {Handle(names), Word(7), Word(8), Int(2), Int(0)}));
    // The one record is the refused registration; a second would be the help call that must not
    // follow it.
    EXPECT_EQ(1u, commands.calls.size());
}

// Follows the two natives that talk back: one writes into a string the script supplied, the other
// passes the port's number on unchanged.
TEST_F(ChatServiceNatives, helpGoesIntoTheOutStringAndLinesCarryStringInfos)
{
    const ScriptHandle topic = NewString(u"say");
    const ScriptHandle out = NewString(u"");
    EXPECT_EQ(1, Code(0x00080005, {Handle(topic), Handle(out)}));
    EXPECT_EQ(u"help text", TextOf(out));
    commands.helpResult = 3;
    // The port fills the text in this case too, but a result other than success has to be pushed
    // as 0, not as 3.
    EXPECT_EQ(0, Code(0x00080005, {Handle(topic), Handle(out)}));

    StringInfo channel(4242);
    const ScriptHandle channelInfo = NewValue(interp_natives::kStringInfoType, channel);
    const ScriptHandle extraInfo = NewValue(interp_natives::kStringInfoType, StringInfo());
    EXPECT_EQ(5, Code(0x00080006, {Handle(NewString(u"/say hi")), Handle(channelInfo), Handle(extraInfo)}));
    EXPECT_EQ(u"/say hi", commands.calls.back().text);
    // 4242 is the token given to the channel, which shows that the second argument, not the third,
    // reached the port as the channel.
    EXPECT_EQ(4242, commands.calls.back().numbers[0]);
    // The third argument is a StringInfo, not a text.
    EXPECT_EQ(NativeStatus::Error,
              Call(0x00080006, {Handle(NewString(u"x")), Handle(channelInfo), Handle(NewString(u"t"))}));

    // Without a registry: false, and 2 for a typed line.
    ClearChatCommandPort(&commands);
    // The topic string merely serves as a valid name here, so that the missing registry is the
    // sole reason for the 0.
    EXPECT_EQ(0, Code(0x00080002, {Handle(topic), Word(1), Int(1)}));
    EXPECT_EQ(0, Code(0x00080005, {Handle(topic), Handle(out)}));
    EXPECT_EQ(2, Code(0x00080006, {Handle(NewString(u"x")), Handle(channelInfo), Handle(extraInfo)}));
}

// Each row spoils at least one argument: an object of another type, a handle of -1 that resolves
// to nothing, a string where a property value belongs, or two words that make no usable variable
// reference.
TEST_F(ChatServiceNatives, aTextArgumentThatIsNoStringIsRefused)
{
    const ScriptHandle notText = NewValue(39, PropertyValue());
    const std::pair<NativeId, Slots> calls[] = {
        {0x00010001, {Handle(NewString(u"a")), Handle(notText)}},
        {0x00010003, {Handle(-1)}},
        {0x00010012, {Handle(notText)}},
        {0x0001001A, {Handle(NewString(u"a")), Handle(NewString(u"b"))}},
        {0x0001001B, {Handle(NewString(u"a")), Handle(NewString(u"b"))}}, // a value, not any object
        {0x00080006, {Handle(NewString(u"a")), Handle(-1), Handle(NewString(u"b"))}},
        {0x00010011, {Word(100000), Handle(-1)}},
    };
    for (const auto& [id, args] : calls) {
        EXPECT_EQ(NativeStatus::Error, Call(id, args)) << std::hex << id;
        // Checked after each row, so a native has to validate before it takes anything off the
        // frame.
        EXPECT_TRUE(FrameUntouched());
    }
    // The first row has a good name and a bad text. An empty record therefore shows that the
    // arguments are all decoded before the client is called.
    EXPECT_TRUE(chat.calls.empty());
}

} // namespace
