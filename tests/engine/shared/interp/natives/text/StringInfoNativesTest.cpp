// String reference natives (class 199) and the name filter native (class 201) through a
// prepared call, over in-memory string tables.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "engine/shared/stringtable/StringTableFixture.h"

namespace {

using namespace script_native_test;
using stringtable_test::FakeServices;

// Checks the natives that work on StringInfo values: setting literals, tokens, tables and
// variables, asking about them and rendering them to text. The fixture builds one in-memory table
// with a greeting that takes a variable and a plain word, and installs an English grammar beside
// it. Tests pass handles to the natives, then read the result slots or look straight into the
// payload through Info. The grammar and the services are reached through global hooks, which
// TearDown clears.
constexpr std::uint32_t kStringTable = 0x25000001;
constexpr std::uint32_t kGreeting = 0x100;
constexpr std::uint32_t kNamed = 0x101;
constexpr std::uint32_t kNameVar = 0x0000ABCD;

class StringInfoNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        stringtable_test::FillEnglish(english);
        services.grammar = &english;
        SetStringTableServices(&services);
        LanguageGrammar::Install(&english);
        StringTableEntry& greeting = services.Table(kStringTable).AddEntry(kGreeting);
        // The two pieces surround the one variable, so rendering puts its value between "Hello, "
        // and "!".
        greeting.pieces.Add(RefWString(u"Hello, "));
        greeting.pieces.Add(RefWString(u"!"));
        // The hash and the name describe the same variable; natives refer to it by the hash.
        greeting.variableHashes.Add(kNameVar);
        greeting.variableNames.Add(RefWString(u"NAME"));
        services.Table(kStringTable).AddEntry(kNamed).pieces.Add(RefWString(u"Sword"));
        // Some natives take a small number that is looked up here instead of a table ID: 7 leads
        // to the table.
        services.mapped[7] = kStringTable;
        services.mapped[8] = 0x11000001; // not a string table
    }
    void TearDown() override
    {
        // Both hooks hold addresses of members of this fixture, so they have to be cleared before
        // those members are destroyed.
        LanguageGrammar::Uninstall();
        SetStringTableServices(nullptr);
        ScriptNativeFixture::TearDown();
    }

    ScriptHandle NewInfo(const StringInfo& info = StringInfo()) { return NewValue(kStringInfoType, info); }
    // Gives a reference into the object behind the handle, so tests can change the value as well
    // as read it.
    static StringInfo& Info(ScriptHandle h) { return Payload<StringInfo>(h); }
    ScriptHandle Literal(const char16_t* text)
    {
        StringInfo info;
        info.SetRawLiteral(RefWString(text));
        return NewInfo(info);
    }

    static constexpr std::uint32_t kStringInfoType = interp_natives::kStringInfoType;
    LanguageGrammar english;
    FakeServices services;
};

TEST_F(StringInfoNatives, grammarTagsFollowTheNameAndReplaceAnOldSuffix)
{
    // The flag chooses M or F. The second letter is v for the names that start with a vowel and s
    // for Boris; a leading plus is passed over and an accented vowel counts. Outer blanks go, and
    // the old [F] is replaced, not followed by a second suffix.
    const struct {
        const char16_t* literal;
        bool male;
        const char16_t* expected;
    } cases[] = {
        {u"Anna [F]", false, u"Anna [Fv]"},
        {u"  Boris  ", true, u"Boris [Ms]"},
        {u"+Ian", true, u"+Ian [Mv]"},
        {u"\u00C9mile", true, u"\u00C9mile [Mv]"},
    };
    for (const auto& c : cases) {
        const ScriptHandle h = Literal(c.literal);
        ASSERT_EQ(NativeStatus::Done, Call(0x00C70022, {Handle(h), Int(c.male)}));
        EXPECT_EQ(c.expected, std::u16string(Info(h).GetRawLiteral().GetView()));
    }
    const ScriptHandle h = Literal(u"Anna [F]");
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70023, {Handle(h), Handle(NewString(u"vFp"))}));
    // The tags come out in a fixed order, not as given: "vFp" becomes "Fvp".
    EXPECT_EQ(u"Anna [Fvp]", std::u16string(Info(h).GetRawLiteral().GetView()));
}

TEST_F(StringInfoNatives, renderingStripsOrKeepsTheTagSuffix)
{
    const ScriptHandle h = Literal(u"Anna [Mv]");
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70010, {Handle(h)}));
    EXPECT_EQ(u"Anna", ResultText());
    // This native keeps the suffix that the one above removes; the next also keeps it and adds
    // parentheses.
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70021, {Handle(h)}));
    EXPECT_EQ(u"Anna [Mv]", ResultText());
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7001B, {Handle(h)}));
    EXPECT_EQ(u"(Anna [Mv])", ResultText());
    const ScriptHandle target = NewString(u"old");
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70011, {Handle(h), Handle(target)}));
    // The rendered text goes into the given string, so the result slot is free to report success.
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(u"Anna", TextOf(target));
}

TEST_F(StringInfoNatives, rendersATableEntryWithItsVariables)
{
    const ScriptHandle h = NewInfo();
    // The table is given as 7 and looked up through the mapping. The variable is then stored under
    // the hash that the entry lists, which is how rendering finds it.
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7000C, {Handle(h), Word(kGreeting), Word(7)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70002, {Handle(h), Word(kNameVar), Handle(NewString(u"Anna"))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70010, {Handle(h)}));
    EXPECT_EQ(u"Hello, Anna!", ResultText());
}

TEST_F(StringInfoNatives, aFailedRenderGivesEmptyTextAndFalse)
{
    const ScriptHandle h = NewInfo();
    // This native takes the table ID itself. The table exists but has no entry 0x999, so the
    // failure comes from the token.
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7000F, {Handle(h), Word(0x999), Word(kStringTable)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70010, {Handle(h)}));
    EXPECT_EQ(u"", ResultText());
    const ScriptHandle target = NewString(u"old");
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70011, {Handle(h), Handle(target)}));
    EXPECT_EQ(0u, Result().value);
    // A failed render empties the target instead of leaving "old" in it, so callers must go by the
    // result and not expect their text back.
    EXPECT_EQ(u"", TextOf(target));
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7001B, {Handle(h)}));
    // The describing native still returns text on failure, with the table and token as eight hex
    // digits.
    EXPECT_EQ(u"<could not render string: table 0x25000001 token 0x00000999. Reason = 2>", ResultText());
}

TEST_F(StringInfoNatives, tokenAndTableSettersAndTheirTests)
{
    const ScriptHandle h = NewInfo();
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7000B, {Handle(h), Word(8)})); // maps to another data type
    // Because 8 leads to something that is not a string table, the table stays invalid and the
    // call still counts as done.
    EXPECT_EQ(kInvalidDID, Info(h).GetTable());
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7000A, {Handle(h), Word(kGreeting)}));
    // At this point the token is set but the table is not. One test accepts that state and the
    // other four reject it, among them 0x00C70018, which turns true once 7 has supplied the table.
    const struct {
        NativeId id;
        bool expected;
    } before[] = {{0x00C70016, true}, {0x00C70017, false}, {0x00C70018, false}, {0x00C70015, false}, {0x00C70019, false}};
    for (const auto& c : before) {
        ASSERT_EQ(NativeStatus::Done, Call(c.id, {Handle(h)}));
        EXPECT_EQ(c.expected, Result().value != 0) << std::hex << c.id;
    }
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7000B, {Handle(h), Word(7)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70018, {Handle(h)}));
    EXPECT_EQ(1u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70025, {Handle(h)}));
    // The value read back is the table ID that 7 led to, not the 7 itself.
    EXPECT_EQ(kStringTable, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7002A, {Handle(h)}));
    EXPECT_EQ(1u, Result().value); // the greeting carries its variable names
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7002B, {Handle(h), Word(kNameVar)}));
    EXPECT_EQ(1u, Result().value);
    // The hash 1 is not among the variables of the greeting, so the same query now answers 0.
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7002B, {Handle(h), Word(1)}));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7001C, {Handle(h)}));
    // The clearing native resets both parts, leaving token 0 and an invalid table.
    EXPECT_EQ(0u, Info(h).GetToken());
    EXPECT_EQ(kInvalidDID, Info(h).GetTable());
}

TEST_F(StringInfoNatives, handleOnlyNativesCheckTheHandleAndNothingMore)
{
    const ScriptHandle h = NewInfo();
    const ScriptHandle any = NewString(u"any");
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7000D, {Handle(h), Handle(any)}));
    EXPECT_EQ(0u, ResultSlots());
    // The receiver is good and only the second handle is dead, so this Error shows that an
    // argument without further effect is still checked.
    EXPECT_EQ(NativeStatus::Error, Call(0x00C7000D, {Handle(h), Handle(150)}));
    EXPECT_TRUE(FrameUntouched());
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7000E, {Handle(h), Word(0x1234), Handle(any)}));
    // Unlike the native before it, this one does change something: the token is taken over from
    // the second argument.
    EXPECT_EQ(0x1234u, Info(h).GetToken());
}

TEST_F(StringInfoNatives, variablesOfEveryKindAreStoredUnderTheirName)
{
    const ScriptHandle h = NewInfo();
    const ScriptHandle other = Literal(u"Sword");
    // Each row starts with a different name, 1 to 9, so the loop below can tell which kind was not
    // stored. The 64-bit and double values fill two slots, which shifts the options behind them.
    const struct {
        NativeId id;
        Slots args;
    } cases[] = {
        {0x00C70001, {Word(1), Word(kNamed), Word(7)}},
        {0x00C70002, {Word(2), Handle(NewString(u"text"))}},
        {0x00C70003, Slots{Word(3)} + Int64(-3)},
        {0x00C70004, Slots{Word(4)} + Int64(4) + Slots{Int(10), Int(1)}},
        {0x00C70005, Slots{Word(5)} + Int64(5)},
        {0x00C70006, Slots{Word(6)} + Int64(6) + Slots{Int(16), Int(0)}},
        {0x00C70007, Slots{Word(7)} + Double(0.5) + Slots{Int(2)}},
        {0x00C70008, Slots{Word(8)} + Double(0.5) + Slots{Int(2), Int(10), Int(0)}},
        {0x00C70009, {Word(9), Handle(other)}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(NativeStatus::Done, Call(c.id, Slots{Handle(h)} + c.args)) << std::hex << c.id;
        EXPECT_EQ(0u, ResultSlots());
    }
    for (std::uint32_t name = 1; name <= 9; ++name) EXPECT_TRUE(Info(h).FindVariable(name) != nullptr) << name;
    // A value the enumeration has no text for changes nothing.
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7002C, {Handle(h), Word(10), Word(0x22000001), Word(3)}));
    EXPECT_EQ(nullptr, Info(h).FindVariable(10));
    // A StringInfo given its own handle as a variable keeps a copy.
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70009, {Handle(h), Word(11), Handle(h)}));
    EXPECT_TRUE(Info(h).FindVariable(11) != nullptr);
}

TEST_F(StringInfoNatives, literalsEqualityAndEntryValues)
{
    const ScriptHandle a = NewInfo();
    const ScriptHandle text = NewString(u"Blade");
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70012, {Handle(a), Handle(text)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70015, {Handle(a)}));
    EXPECT_EQ(1u, Result().value);
    const ScriptHandle b = NewInfo();
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70013, {Handle(b), Handle(text)}));
    // The literal shares the script string's buffer, as the equal pointers show.
    EXPECT_EQ(Text(text).CStr(), Info(b).GetRawLiteral().CStr());
    // One value was set by 0x00C70012 and the other by 0x00C70013, yet they compare equal; the
    // next native gives the opposite answer for the same pair.
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7001D, {Handle(a), Handle(b)}));
    EXPECT_EQ(1u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7001E, {Handle(a), Handle(b)}));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70014, {Handle(a), Int(1)}));
    EXPECT_EQ(u"Blade", ResultText());
    ASSERT_EQ(NativeStatus::Done, Call(0x00C7001A, {Handle(a)}));
    EXPECT_EQ(0u, Result().value);

    WordBuffer words;
    // The value already in the array shows that the hashes of the entry are appended: 77 stays at
    // index 0 and the variable's hash follows at 1.
    words.values.Add(77);
    const ScriptHandle array = NewValue(17, words);
    const ScriptHandle greeting = NewInfo();
    // Set directly on the payload, so this step does not depend on the setter natives.
    Info(greeting).SetTokenAndTableID(kGreeting, kStringTable);
    ASSERT_EQ(NativeStatus::Done, Call(0x00C70020, {Handle(greeting), Handle(array)}));
    ASSERT_EQ(2u, Payload<WordBuffer>(array).values.Count());
    EXPECT_EQ(77u, Payload<WordBuffer>(array).values[0]);
    EXPECT_EQ(kNameVar, Payload<WordBuffer>(array).values[1]);
    // A handle of another type in place of the array fails.
    EXPECT_EQ(NativeStatus::Error, Call(0x00C70020, {Handle(greeting), Handle(text)}));
}

TEST_F(StringInfoNatives, nameFilterAnswersZeroWithoutAFilter)
{
    const ScriptHandle matched = NewString(u"");
    // The fixture sets up no name filter, and in that state the native still completes and answers
    // 0.
    ASSERT_EQ(NativeStatus::Done, Call(0x00C90001, {Handle(NewString(u"Anything")), Word(0xFF), Handle(matched), Int(0)}));
    EXPECT_EQ(0, Result().AsInt());
}

} // namespace
