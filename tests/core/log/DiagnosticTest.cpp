/*
 * Checks how a source location, a severity and a message become one line of text, and how the
 * script and data reports send such lines to the log. The formatting tests compare returned
 * strings directly; the last test sets up a log system with a capturing sink and reads back level,
 * channel and text.
 */
#include "core/log/Diagnostic.h"

#include <gtest/gtest.h>

#include <string>

#include "core/log/CapturingLogSink.h"

using testsupport::CapturingLogSink;
using testsupport::SinkRef;

namespace {

SourceLocation Location(const char* name, std::uint32_t id, std::int32_t line, std::int32_t column,
                        std::int32_t endLine, std::int32_t endColumn)
{
    SourceLocation location;
    location.fileName = name;
    location.fileId = id;
    location.line = line;
    location.column = column;
    location.endLine = endLine;
    location.endColumn = endColumn;
    return location;
}

struct LocationCase {
    SourceLocation location;
    const char* expected;
};

// The hook is a plain function without parameters, so the value it returns has to sit in a global
// that the test can change between reports.
std::uint32_t g_scriptContext = 0;
std::uint32_t FakeScriptContext()
{
    return g_scriptContext;
}

} // namespace

TEST(Diagnostic, locationsShouldPrintInEveryNumberForm)
{
    const LocationCase cases[] = {
        {Location("a/b.txt", 0, 3, 7, -1, -1), "a\\b.txt(3,7)"},
        {Location("a/b.txt", 0, 3, 7, -1, 9), "a\\b.txt(3,7-9)"},
        {Location("a/b.txt", 0, 3, -1, -1, -1), "a\\b.txt(3)"},
        {Location("a/b.txt", 0, 3, -1, -1, 9), "a\\b.txt(3)"},
        {Location("a/b.txt", 0, 3, -1, 5, -1), "a\\b.txt(3-5)"},
        {Location("a/b.txt", 0, 3, 7, 5, -1), "a\\b.txt(3-5)"},
        {Location("a/b.txt", 0, 3, 7, 5, 2), "a\\b.txt(3,7,5,2)"},
        {Location("a/b.txt", 0x99, -1, 7, 5, 2), "a\\b.txt"},
        {Location("", 0x1234, -1, -1, -1, -1), "0x00001234"},
        {Location("", 0xABCDEF12, 4, -1, -1, -1), "0xABCDEF12(4)"},
        {Location("", 0, 4, 5, -1, -1), ""},
    };
    for (const LocationCase& c : cases)
        EXPECT_EQ(std::string(FormatSourceLocation(c.location).CStr()), c.expected) << c.expected;
}

TEST(Diagnostic, aLineShouldReadLocationSeverityAndMessage)
{
    const SourceLocation at = Location("data/x.txt", 0, 12, 4, -1, -1);
    EXPECT_STREQ(FormatDiagnostic(1, at, "bad token").CStr(), "data\\x.txt(12,4): error: bad token");
    EXPECT_STREQ(FormatDiagnostic(2, at, "odd").CStr(), "data\\x.txt(12,4): warning: odd");
    EXPECT_STREQ(FormatDiagnostic(3, SourceLocation{}, "plain").CStr(), "info: plain");
    EXPECT_STREQ(FormatDiagnostic(4, SourceLocation{}, "r").CStr(), "runtime: r");
    EXPECT_STREQ(FormatDiagnostic(5, SourceLocation{}, "i").CStr(), "important: i");
    // The numbers 9 and 0 have no severity word of their own and read as error.
    EXPECT_STREQ(FormatDiagnostic(9, SourceLocation{}, "nine").CStr(), "error: nine");
    EXPECT_STREQ(FormatDiagnostic(0, SourceLocation{}, "zero").CStr(), "error: zero");
}

TEST(Diagnostic, formattedMessagesShouldNotBeCut)
{
    const std::string longText(6000, 'z');
    const RefString line = FormatDiagnosticAt(2, Location("f", 0, 1, -1, -1, -1), "%d %s", 42, longText.c_str());
    EXPECT_EQ(std::string(line.CStr()), "f(1): warning: 42 " + longText);
}

TEST(Diagnostic, scriptAndDataReportsShouldCarryTheContextAndTheirChannel)
{
    LogSystem::Destroy();
    LogSystem::CreateEmpty();
    SinkRef<CapturingLogSink> sink(new CapturingLogSink);
    // The script and data channels get no sinks here, so their lines fall back to this one but
    // keep their own channel number.
    LogAddSink(kLogChannelDefault, sink.get());

    ReportScriptError("no context");
    SetScriptContextHook(&FakeScriptContext);
    // From here on the context value stands where a file location would, in front of the severity.
    g_scriptContext = 0x00C0FFEE;
    ReportScriptWarning("careful");
    ReportDataError("broken");
    ReportDataWarning("odd");
    ReportScriptOutput(0, "print");
    ReportScriptOutput(3, "last");
    // Output number 4 reaches no channel, which is why seven reports leave six lines.
    ReportScriptOutput(4, "nowhere");
    // Cleared before the checks, so that an early exit from ASSERT_EQ can't leave the hook set for
    // later tests.
    SetScriptContextHook(nullptr);

    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 6u);
    const struct {
        std::int32_t level;
        std::uint32_t channel;
        const char* text;
    } expected[] = {
        {1, kLogChannelScriptMessages, "error: no context\n"},
        {2, kLogChannelScriptMessages, "0x00C0FFEE: warning: careful\n"},
        {1, kLogChannelDataMessages, "0x00C0FFEE: error: broken\n"},
        {2, kLogChannelDataMessages, "0x00C0FFEE: warning: odd\n"},
        {5, 0x07656297, "print\n"},
        {5, 0x0FDEA3F7, "last\n"},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].level, expected[i].level) << i;
        EXPECT_EQ(lines[i].channel, expected[i].channel) << i;
        EXPECT_EQ(lines[i].text, expected[i].text) << i;
    }
    LogSystem::Destroy();
}
