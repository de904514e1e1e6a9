/*
 * Writes byte patterns to a file, opens it with OpenWideFile and reads it unit by unit with
 * ReadOneWCHAR. Opening reports the mark it found at the start of the file, and that marker has to
 * be handed to the reads that follow, because it decides how bytes become units. Trace messages
 * are collected in g_trace through a sink that the fixture installs, so that refusals and bad
 * sequences can be checked by their text.
 */
#include "core/settings/WideFileUtils.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/file/DebugTrace.h"
#include "support/Bytes.h"
#include "support/TempHome.h"

namespace {

// Global because the sink is a plain function that gets the text and nothing else.
std::vector<std::string> g_trace;
void CaptureTraceWideFile(const char* text)
{
    g_trace.emplace_back(text);
}

class WideFileUtilsTest : public testsupport::TempHomeTest {
protected:
    void SetUp() override
    {
        // Tests count the messages exactly, so those of an earlier test must be gone.
        g_trace.clear();
        SetDebugTraceSink(&CaptureTraceWideFile);
    }
    void TearDown() override { SetDebugTraceSink(nullptr); }

    // Writes the bytes, opens the file and reads every unit up to the end.
    std::vector<std::int32_t> ReadAll(const char* hex, std::uint32_t& marker, bool& opened)
    {
        const testsupport::Bytes bytes = testsupport::HexBytes(hex);
        EXPECT_TRUE(m_home.WriteFile("f.txt", std::string(bytes.begin(), bytes.end())));
        const std::string narrowPath = m_home.Path("f.txt");
        const std::u16string path(narrowPath.begin(), narrowPath.end()); // ASCII temporary folders
        std::FILE* stream = WideFileUtils::OpenWideFile(path.c_str(), &marker);
        // Reported apart from the units, since a refused file and an empty one both give none.
        opened = stream != nullptr;
        std::vector<std::int32_t> units;
        if (stream == nullptr) return units;
        // Only kEndOfFile ends the loop. A 0 from a bad sequence is kept as a unit, and reading
        // goes on after it.
        for (std::int32_t c; (c = WideFileUtils::ReadOneWCHAR(stream, marker)) != WideFileUtils::kEndOfFile;)
            units.push_back(c);
        std::fclose(stream);
        return units;
    }
};

TEST_F(WideFileUtilsTest, markedAndUnmarkedFilesShouldReadAsUtf16Units)
{
    struct Case {
        const char* name;
        const char* hex;
        std::uint32_t marker;
        std::vector<std::int32_t> units;
    };
    // CR LF becomes a single 0x0A in UTF-8 and plain files, but UTF-16 files keep both units, and
    // a lone CR stays. A stray UTF-8 byte is widened with its sign, so 80 gives 0xFF80. A broken
    // pair such as C3 41 gives one 0 and uses up both bytes, while a sequence cut off by the end
    // of the file, like an odd last UTF-16 byte, simply ends the reading. Plain bytes are read as
    // Windows-1252, where 80 is 0x20AC.
    const Case cases[] = {
        {"utf-16le", "FF FE 41 00 3A 26 0D 00 0A 00", 0xFFFE, {0x41, 0x263A, 0x0D, 0x0A}},
        {"utf-16be is swapped", "FE FF 00 41 26 3A", 0xFEFF, {0x41, 0x263A}},
        {"utf-16 odd last byte", "FF FE 41 00 42", 0xFFFE, {0x41}},
        {"utf-8", "EF BB BF 41 C3 A9 E2 98 BA 0D 0A 42", 0xEFBBBF, {0x41, 0xE9, 0x263A, 0x0A, 0x42}},
        {"utf-8 stray bytes", "EF BB BF 80 BF 7F", 0xEFBBBF, {0xFF80, 0xFFBF, 0x7F}},
        {"utf-8 bad sequence", "EF BB BF C3 41 42", 0xEFBBBF, {0, 0x42}},
        {"utf-8 cut sequence", "EF BB BF 41 E2 98", 0xEFBBBF, {0x41}},
        {"plain", "68 69 0D 0A E9 0D 80", 0, {0x68, 0x69, 0x0A, 0xE9, 0x0D, 0x20AC}},
        {"short", "41", 0, {0x41}},
        {"empty", "", 0, {}},
    };
    for (const Case& c : cases) {
        // Not 0, so that files without a mark show that the marker is really written.
        std::uint32_t marker = 12345;
        bool opened = false;
        const std::vector<std::int32_t> units = ReadAll(c.hex, marker, opened);
        EXPECT_TRUE(opened) << c.name;
        EXPECT_EQ(marker, c.marker) << c.name;
        EXPECT_EQ(units, c.units) << c.name;
    }
}

TEST_F(WideFileUtilsTest, unsupportedEncodingsShouldBeRefused)
{
    const char* const marks[] = {"00 00 FE FF 00 00 00 41", "00 00 FF FE", "DD 73 66 73 41",
                                 "2B 2F 76 38 41",          "0E FE FF 41", "FB EE 28"};
    for (const char* hex : marks) {
        // Each pattern must leave exactly one message, so those of the pass before are dropped.
        g_trace.clear();
        std::uint32_t marker = 12345;
        // Starts as true so that the refusal has to be reported by ReadAll.
        bool opened = true;
        ReadAll(hex, marker, opened);
        EXPECT_FALSE(opened) << hex;
        EXPECT_EQ(marker, 0u) << hex;
        ASSERT_EQ(g_trace.size(), 1u) << hex;
        EXPECT_EQ(g_trace[0], "WideFileUtils::OpenWideFile: Detected an unsupported file encoding while opening "
                              "pattern file.\n");
    }
}

TEST_F(WideFileUtilsTest, aMissingFileShouldGiveNullAndATrace)
{
    std::uint32_t marker = 7;
    EXPECT_EQ(WideFileUtils::OpenWideFile(u"/nonexistent/qorin/file.txt", &marker), nullptr);
    // The marker is reset even when there is no file to look at.
    EXPECT_EQ(marker, 0u);
    ASSERT_EQ(g_trace.size(), 1u);
    EXPECT_EQ(g_trace[0], "WideFileUtils::OpenWideFile: Could not open file /nonexistent/qorin/file.txt.\n"
                          "     System error: No such file or directory\n");
}

TEST_F(WideFileUtilsTest, aBadUtf8SequenceShouldBeTraced)
{
    std::uint32_t marker = 0;
    bool opened = false;
    // C3 opens a two-byte sequence that 41 cannot continue. Opening the file leaves no message, so
    // the one found comes from the read.
    ReadAll("EF BB BF C3 41", marker, opened);
    ASSERT_EQ(g_trace.size(), 1u);
    EXPECT_EQ(g_trace[0], "WideFileUtils::ReadOneWCHAR: Could not convert character to UNICODE\n");
}

} // namespace
