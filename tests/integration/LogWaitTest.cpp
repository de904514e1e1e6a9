// The scenarios' waits for a log line the client writes again and again: the count of a text in
// a growing file, read a part at a time, and the wait for the next one, which says what it
// waited for when it fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "integration/support/ClientProcess.h"
#include "support/TempHome.h"

namespace {

void Append(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

// Each case writes the file in parts, counting after each part: the count matches the count of
// the whole text as it stands, however the parts cut it.
TEST(LogTextCount, shouldCountEveryPlaceOnceHoweverTheFileGrows)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> parts;
        std::vector<std::size_t> counts; // after each part
    };
    const std::vector<Case> cases = {
        {"whole lines", "done\n", {"a done\n", "b done\nc done\n"}, {1, 3}},
        {"a line cut in two", "menu shown", {"x menu sh", "own\ny menu shown"}, {0, 2}},
        {"cut one byte from its end", "abc", {"ab", "c", "ab", "cabc"}, {0, 1, 1, 3}},
        {"overlapping places", "aa", {"a", "aa", "a"}, {0, 2, 3}},
        {"nothing new", "line", {"line", "", ""}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        testsupport::TempHome home;
        const std::string path = home.Path("log.txt");
        testsupport::TextCount count(path, c.text);
        EXPECT_EQ(count.Count(), 0u) << c.name << ": no file yet";
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
            Append(path, c.parts[i]);
            EXPECT_EQ(count.Count(), c.counts[i]) << c.name << ", after part " << i;
        }
    }
}

// A file written anew (shorter than what was read) is counted from its start again.
TEST(LogTextCount, shouldCountAFileWrittenAnewFromItsStart)
{
    testsupport::TempHome home;
    const std::string path = home.Path("log.txt");
    Append(path, "one\none\none\n");
    testsupport::TextCount count(path, "one");
    EXPECT_EQ(count.Count(), 3u);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "one\n";
    EXPECT_EQ(count.Count(), 1u);
}

// The wait is true at once for a text already there more often than asked; for one that does
// not come it is false (here at once: no client runs) and says what it waited for.
TEST(LogTextCount, theWaitForAnotherShouldEndWithTheClientAndSayWhatItWaitedFor)
{
    testsupport::TempHome home;
    const std::string path = home.Path("log.txt");
    Append(path, "focus\nfocus\nlast words\n");
    testsupport::ClientProcess none;
    EXPECT_TRUE(testsupport::WaitForAnotherText(path, "focus", 1, none, std::chrono::seconds(5)));
    const auto began = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(testsupport::WaitForAnotherText(path, "focus", 2, none, std::chrono::seconds(5)));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2)) << "waited on with no client";
    EXPECT_NE(said.find("another \"focus\" (seen 2 times, more than 2 asked)"), std::string::npos) << said;
    EXPECT_NE(said.find("the client ended first"), std::string::npos) << said;
    EXPECT_NE(said.find("last words"), std::string::npos) << "no last lines of the log: " << said;
}

} // namespace
