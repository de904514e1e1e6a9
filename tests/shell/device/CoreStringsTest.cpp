/*
 * Checks the numbered message texts from lookup to message box. Most tests run on the device
 * fixture, whose null window system records the boxes and whose sink keeps the log lines, so
 * nothing appears on a screen. They start with no texts loaded, then register a text file in the
 * temporary home and read it back through the same lookups. The last test works without the
 * fixture and parses the shipped English file directly.
 */
#include "DeviceFixture.h"

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/FakeModule.h"

namespace {

using CoreStringsTest = DeviceFixture;

TEST_F(CoreStringsTest, withoutTheModuleShouldGiveTheNotFoundText)
{
    CoreStrings::Shutdown();
    const RefWString text = CoreStrings::GetStringWithId(201);
    EXPECT_EQ(std::u16string(text.GetView()), u"<corestrings.dll not found. Tried to print stringID 201> [201]");
    // 65536 + 201 keeps only its low 16 bits, so the lookup is for 201 again. This call also
    // leaves off the "[201]" that GetStringWithId appends.
    EXPECT_EQ(std::u16string(CoreStrings::GetString(65536 + 201).GetView()),
              u"<corestrings.dll not found. Tried to print stringID 201>")
        << "ids are 16-bit";
}

TEST_F(CoreStringsTest, headlessMessageBoxShouldLogTheTextAndAnswerZero)
{
    CoreStrings::Shutdown();
    EXPECT_EQ(ShowCoreMessage(201), 0);
    EXPECT_TRUE(m_sink->Contains("<corestrings.dll not found. Tried to print stringID 201> [201]"));
    ASSERT_EQ(m_windows.MessageBoxes().size(), 1u);
    const auto& box = m_windows.MessageBoxes()[0];
    // The caption's words are text 11, but the number in brackets is that of the message shown, so
    // a user can quote it whatever the box says.
    EXPECT_EQ(box.caption, u"<corestrings.dll not found. Tried to print stringID 11> [201]");
    EXPECT_EQ(box.flags, 0x50010u);
}

// The box runs on a short-lived thread of its own while the caller waits for its answer.
TEST_F(CoreStringsTest, theBoxShouldBeShownOnAWorkerThread)
{
    // The answer has to be in place before the call, because ShowCoreMessage returns only once the
    // box has been answered.
    m_windows.SetMessageBoxAnswer(platform::IDYES);
    EXPECT_EQ(ShowCoreMessage(5, u"", u"", u"", 3, CoreStrings::kNoCaption), 1);
    ASSERT_EQ(m_windows.MessageBoxes().size(), 1u);
    EXPECT_NE(m_windows.MessageBoxes()[0].thread, std::this_thread::get_id());
}

TEST_F(CoreStringsTest, answersShouldMapToOneForYesAndTwoForNo)
{
    struct Case {
        std::uint32_t kind;
        int answer;
        int result;
        std::uint32_t flags;
    };
    // All rows share 0x50000. Kinds 0 to 3 add 0x10, 0x30, 0x40 and 0x24, while kind 7 adds
    // nothing. Only kind 3 asks a question, so the other kinds give 0 even for IDOK.
    const Case cases[] = {{3, platform::IDYES, 1, 0x50024}, {3, platform::IDNO, 2, 0x50024},
                          {0, platform::IDOK, 0, 0x50010},  {1, platform::IDOK, 0, 0x50030},
                          {2, platform::IDOK, 0, 0x50040},  {7, platform::IDOK, 0, 0x50000}};
    for (const Case& c : cases) {
        m_windows.SetMessageBoxAnswer(c.answer);
        EXPECT_EQ(ShowCoreMessage(5, u"", u"", u"", c.kind, CoreStrings::kNoCaption), c.result);
        // The boxes pile up over the loop, so the last one belongs to this case.
        EXPECT_EQ(m_windows.MessageBoxes().back().flags, c.flags) << c.kind;
    }
}

TEST_F(CoreStringsTest, aRegisteredFileShouldServeItsTextsWithInserts)
{
    // The file mixes a comment line, a CRLF ending, a backslash followed by n that must become a
    // line break, and two-byte UTF-8 letters.
    ASSERT_TRUE(m_home.WriteFile("en.txt", "# core strings\n11=Error\n201=Cannot find %1 or %1 in %2\r\n"
                                           "202=Line one\\nLine two\n203=\xC3\xA9t\xC3\xA9\n"));
    ASSERT_TRUE(RegisterCoreStringsFile(m_home.Path("en.txt")));
    CoreStrings::Initialize();
    // The inserts are replaced in order, over the text as it then stands: %1 becomes "a%2" in both
    // places, then every %2 becomes "b", including those the first insert brought in. That gives
    // "ab or ab in b".
    EXPECT_EQ(std::u16string(FormatCoreString(201, u"a%2", u"b", u"").GetView()), u"Cannot find ab or ab in b [201]");
    EXPECT_EQ(std::u16string(CoreStrings::GetString(202).GetView()), u"Line one\nLine two");
    EXPECT_EQ(std::u16string(CoreStrings::GetString(203).GetView()), u"\u00E9t\u00E9");
    // Once a table is loaded, an unknown number gets a different text from the one used when no
    // table is there.
    EXPECT_EQ(std::u16string(CoreStrings::GetString(999).GetView()), u"<corestrings.dll is missing string ID 999>");
    ShowCoreMessage(201);
    EXPECT_EQ(m_windows.MessageBoxes().back().caption, u"Error [201]");
    UnregisterCoreStrings();
    EXPECT_FALSE(CoreStrings::IsLoaded());
}

TEST_F(CoreStringsTest, malformedFilesShouldBeRefusedWithTheLine)
{
    struct Case {
        const char* content;
        const char* error;
    };
    // Line numbers count from 1. 70000 is above 65535, the largest 16-bit id, and in the last row
    // the byte C3 opens a two-byte sequence that 28 cannot continue.
    const Case cases[] = {{"11=ok\nno equals sign\n", "line 2"},
                          {"70000=too big\n", "line 1"},
                          {"-1=negative\n", "line 1"},
                          {"12=a\n12=b\n", "appears twice"},
                          {"13=\xC3\x28\n", "not UTF-8"}};
    for (const Case& c : cases) {
        CoreStringTable table;
        table.texts[1] = "kept";
        std::string error;
        EXPECT_FALSE(ParseCoreStrings(c.content, table, error)) << c.content;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(table.texts.size(), 1u) << "nothing is lost";
    }
    EXPECT_FALSE(RegisterCoreStringsFile(m_home.Path("missing.txt")));
    EXPECT_FALSE(RegisterCoreStringsForLanguage("../secret")) << "a language is a name, not a path";
    EXPECT_FALSE(RegisterCoreStringsForLanguage(""));
}

} // namespace

namespace {

// The English texts shipped beside the program cover every number the client shows, and
// every insert a caller passes has its place in the text.
TEST(ShippedCoreStrings, theEnglishFileShouldHoldEveryMessageTheClientShows)
{
    std::ifstream file(QORIN_CORESTRINGS_EN, std::ios::binary);
    ASSERT_TRUE(file) << QORIN_CORESTRINGS_EN;
    std::ostringstream content;
    content << file.rdbuf();
    CoreStringTable table;
    std::string error;
    ASSERT_TRUE(ParseCoreStrings(content.str(), table, error)) << error;
    struct Case {
        std::uint16_t id;
        int inserts;
    };
    // Each row gives an id and how many inserts its callers pass. For 108 the text must hold %1
    // and %2 but not %3.
    const Case cases[] = {{11, 0},  {12, 0},  {13, 0},  {14, 0},  {105, 0}, {107, 0}, {108, 2}, {112, 0},
                          {121, 0}, {122, 0}, {123, 0}, {124, 0}, {125, 0}, {126, 0}, {127, 0}, {128, 0},
                          {129, 0}, {130, 0}, {131, 0}, {132, 0}, {133, 0}, {134, 1}, {135, 0}, {201, 0},
                          {202, 1}, {205, 0}, {207, 0}};
    for (const Case& c : cases) {
        const auto it = table.texts.find(c.id);
        ASSERT_NE(it, table.texts.end()) << c.id;
        EXPECT_FALSE(it->second.empty()) << c.id;
        // Checked both ways: a missing place would lose an insert, and a surplus one would be left
        // with nothing to fill it.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(it->second.find("%" + std::to_string(i)) != std::string::npos, i <= c.inserts) << c.id;
        EXPECT_EQ(it->second.find("%s"), std::string::npos) << c.id;
    }
}

} // namespace
