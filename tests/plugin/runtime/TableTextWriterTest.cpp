/*
 * Checks that Lua values written as data text read back unchanged. SerializeDataText turns a value
 * into a chunk starting with "return", and LoadDataText or LoadDataFile runs such a chunk to
 * rebuild it. Some tests pin the exact layout; others compare values after a round trip, down to
 * the sign of zero. The last one shows that data files see no globals of the state and that bad
 * ones raise an error.
 */
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "plugin/runtime/LuaTestHarness.h"
#include "plugin/runtime/TableTextWriter.h"
#include "support/TempHome.h"

using plugintest::LuaStateTest;

class TableTextWriterTest : public LuaStateTest {
protected:
    // Run leaves one result on the stack and PopRef takes it off. Going through a C string would
    // cut the text at a zero byte, so the test for strings works on the RefString directly.
    std::string Text(const char* expression)
    {
        const std::string code = std::string("return ") + expression;
        EXPECT_EQ(Run(code, 1), "");
        const LuaRef value = state->GetStack()->PopRef();
        RefString text;
        EXPECT_TRUE(SerializeDataText(value, text));
        return text.CStr();
    }
    // Writes the value and reads it back through the data reader.
    LuaRef RoundTrip(const char* expression)
    {
        const std::string text = Text(expression);
        LuaRef back;
        EXPECT_TRUE(LoadDataText(state, text.data(), text.size(), back)) << text;
        return back;
    }
    testsupport::TempHome m_home;
};

TEST_F(TableTextWriterTest, writesTheExampleDocument)
{
    ASSERT_EQ(Run("t = {b = {true}} t.a = 1"), "");
    RefString text;
    ASSERT_TRUE(SerializeDataText(Global("t"), text));
    // Lua does not define the order in which pairs are visited, so both orders are accepted. Array
    // indices are written as explicit keys with six decimals, like other numbers.
    const std::string aFirst = "return \n{\n\t[\"a\"] = 1.000000,\n\t[\"b\"] = \n\t{\n\t\t[1.000000] = true\n\t}\n}";
    const std::string bFirst = "return \n{\n\t[\"b\"] = \n\t{\n\t\t[1.000000] = true\n\t},\n\t[\"a\"] = 1.000000\n}";
    EXPECT_TRUE(text.CStr() == aFirst || text.CStr() == bFirst) << text.CStr();
    EXPECT_EQ(Text("3"), "return 3.000000");
    EXPECT_EQ(Text("-0.25"), "return -0.250000");
    // An empty table still gets the line between its braces.
    EXPECT_EQ(Text("{}"), "return \n{\n\n}");
    // After both levels of escaping the Lua string is q, a quote, a backslash, a newline and a
    // carriage return. Each of the last four must come out as an escape sequence.
    EXPECT_EQ(Text("'q\"\\\\\\n\\r'"), "return \"q\\\"\\\\\\n\\r\"");
}

TEST_F(TableTextWriterTest, numbersThatTheFixedFormLosesAreWrittenSoTheyReadBack)
{
    // With six decimals 1e-7 would become 0.000000 and 1234567.8912345678 would lose its last
    // digits, so such numbers need a longer form. 0.1 survives the short one.
    const double cases[] = {1e-7, 1234567.8912345678, 0.1, -0.0, 1e300};
    for (double value : cases) {
        // Pushed directly, so that the exact double is tested and Lua's number parser has no part
        // in it.
        lua_pushnumber(L, value);
        const LuaRef ref = state->GetStack()->PopRef();
        RefString text;
        ASSERT_TRUE(SerializeDataText(ref, text));
        LuaRef back;
        ASSERT_TRUE(LoadDataText(state, text.CStr(), text.Length(), back)) << text.CStr();
        const double read = back.ToNumber();
        // Compares bytes because -0.0 == 0.0 holds, and a lost sign would go unnoticed.
        EXPECT_EQ(std::memcmp(&read, &value, sizeof read), 0) << text.CStr();
    }
    EXPECT_EQ(RoundTrip("1/0").ToNumber(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(RoundTrip("-1/0").ToNumber(), -std::numeric_limits<double>::infinity());
    // Not-a-number is unequal even to itself, so it needs its own check.
    EXPECT_TRUE(std::isnan(RoundTrip("0/0").ToNumber()));
}

// Zeros of both signs, infinities and not-a-number in one document, in either order: each keeps
// its value and sign through saves and loads, and the text keeps its form. (Each field is set by
// a chunk of its own: one chunk would fold its zero constants into one.)
TEST_F(TableTextWriterTest, zerosAndInfinitiesOfOneDocumentKeepTheirSignsThroughEverySave)
{
    const std::vector<std::vector<const char*>> documents = {
        {"y = -0", "z = 1/0"},
        {"a = 0", "b = -0"},
        {"[1] = -0", "[2] = 5/0"},
        {"a = 0", "b = -0", "c = 1/0", "d = -1/0", "e = 0/0", "f = -0", "g = -1/0"},
    };
    for (const auto& fields : documents) {
        const std::string document = fields.front();
        ASSERT_EQ(Run("original = {}"), "");
        // Builds either "original.a = 0" or "original[1] = -0", depending on whether the field
        // starts with a bracket.
        for (const char* field : fields) ASSERT_EQ(Run(std::string("original") + (field[0] == '[' ? "" : ".") + field), "") << field;
        RefString text;
        ASSERT_TRUE(SerializeDataText(Global("original"), text));
        // Each round loads the text of the round before, so a small change that adds up over
        // several saves would show.
        for (int round = 0; round < 3; ++round) {
            LuaRef back;
            ASSERT_TRUE(LoadDataText(state, text.CStr(), text.Length(), back)) << text.CStr();
            // Compares with the original table and not the previous round, so that drift cannot
            // hide.
            for (LuaTableIterator it = Global("original").Begin(); it != LuaTableIterator::End(); it.Next()) {
                const double want = it.value.ToNumber();
                const double got = back.Index(LuaValue(it.key)).GetRef().ToNumber();
                if (std::isnan(want)) {
                    EXPECT_TRUE(std::isnan(got)) << document << " round " << round;
                    continue;
                }
                EXPECT_EQ(std::memcmp(&want, &got, sizeof got), 0) << document << " round " << round << ": " << text.CStr();
            }
            RefString again;
            ASSERT_TRUE(SerializeDataText(back, again));
            // Saving the loaded table must give the same text character for character.
            EXPECT_STREQ(again.CStr(), text.CStr()) << document;
            text = again;
        }
    }
}

TEST_F(TableTextWriterTest, leavesOutWhatItCannotWriteAndSharedTables)
{
    // A function has no text form, so its key is dropped as well.
    EXPECT_EQ(Text("{f = print}"), "return \n{\n\n}");
    ASSERT_EQ(Run("loop = {} loop.self = loop"), "");
    RefString text;
    ASSERT_TRUE(SerializeDataText(Global("loop"), text));
    // A table met again inside itself is written as nil, which ends the recursion. On reading,
    // assigning nil creates no entry, so "self" is missing from the copy.
    EXPECT_EQ(std::string(text.CStr()), "return \n{\n\t[\"self\"] = nil\n}");
    const LuaRef back = RoundTrip("loop");
    EXPECT_TRUE(back.IsTable());
    EXPECT_TRUE(back.Index(LuaValue("self")).GetRef().IsNil());
}

TEST_F(TableTextWriterTest, stringsKeepEveryByte)
{
    // Seven bytes reach Lua: a, zero, b, a quote, a backslash, a newline and a carriage return.
    ASSERT_EQ(Run("s = 'a\\0b\"\\\\\\n\\r'"), "");
    RefString text;
    ASSERT_TRUE(SerializeDataText(Global("s"), text));
    LuaRef back;
    ASSERT_TRUE(LoadDataText(state, text.CStr(), text.Length(), back));
    state->GetGlobals()[LuaValue("back")].SetRef(back);
    // Lua compares strings by length and content, so a cut at the zero byte would fail here.
    EXPECT_EQ(Run("assert(back == s)"), "");
}

TEST_F(TableTextWriterTest, refusesNestingTheReaderCannotParse)
{
    // 300 steps give 301 nested tables. The writer has to refuse them now, because a text that
    // cannot be loaded would lose the data when it is next read.
    ASSERT_EQ(Run("deep = {} local t = deep for i = 1, 300 do t[1] = {} t = t[1] end"), "");
    RefString text;
    EXPECT_FALSE(SerializeDataText(Global("deep"), text));
    // 51 levels must still pass through both writer and reader.
    ASSERT_EQ(Run("fine = {} local t = fine for i = 1, 50 do t[1] = {} t = t[1] end"), "");
    EXPECT_TRUE(SerializeDataText(Global("fine"), text));
    LuaRef back;
    EXPECT_TRUE(LoadDataText(state, text.CStr(), text.Length(), back));
}

TEST_F(TableTextWriterTest, dataFilesRunWithAnEmptyEnvironment)
{
    const std::string path = m_home.Path("data.plugindata");
    // Opening the stream truncates the file, so each call replaces the previous content.
    const auto write = [&](const char* text) { std::ofstream(path, std::ios::binary) << text; };
    write("return {x = 1}");
    LuaRef value = LoadDataFile(state, RefString(path.c_str()));
    EXPECT_EQ(value.Index(LuaValue("x")).GetRef().ToNumber(), 1.0);
    // The assignment must stay in the file's own environment, and print is unknown there, so the
    // file returns nil.
    write("marker = 1 return print");
    value = LoadDataFile(state, RefString(path.c_str()));
    EXPECT_TRUE(value.IsNil());
    EXPECT_TRUE(Global("marker").IsNil());
    // os is nil in the empty environment, so indexing it fails before anything could be called.
    // LoadDataFile raises its errors, so a panic frame is needed to catch them here.
    write("return os.exit()");
    EXPECT_FALSE(LuaPanicFrame::Run([&] { LoadDataFile(state, RefString(path.c_str())); }));
    EXPECT_NE(std::string(GetLastPanicMessage().CStr()).find("Invalid data!"), std::string::npos);
    lua_settop(L, 0);
    // A syntax error is reported with a different message from an error while running.
    write("return {");
    EXPECT_FALSE(LuaPanicFrame::Run([&] { LoadDataFile(state, RefString(path.c_str())); }));
    EXPECT_NE(std::string(GetLastPanicMessage().CStr()).find("Unable to parse file!"), std::string::npos);
    lua_settop(L, 0);
    // A missing file is no error: the result is an empty reference, as opposed to the nil value
    // that a file can return.
    EXPECT_TRUE(LoadDataFile(state, RefString(m_home.Path("missing").c_str())).IsEmpty());
}
