/*
 * Checks the text of a C++ crash report from the smallest part upward: one formatted frame, the
 * search for a source line, the register and stack dump, a real walk of the running stack, and the
 * sections that wrap them. The formatting tests pass hand-made frames, lookups and contexts, so
 * their expected text is exact, while the walking tests search for fragments because real
 * addresses vary. Sections also depend on global state, namely DebugFlags and a settings file
 * whose path can be redirected, and tests that change either put it back.
 */
#include "core/crash/StackTrace.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <ucontext.h>
#include <unistd.h>

#include "core/crash/CrashReporter.h"
#include "core/settings/Registry.h"

namespace {

TEST(StackFrameLine, showsModuleSymbolAndLineAsTheOriginalDid)
{
    struct Case {
        StackFrameInfo frame;
        const char* line;
    };
    // The module loses its directory while the source file keeps its full path. A displacement of
    // 0x2A prints in decimal as 42, a zero displacement drops its "+ n bytes" part, and a null
    // file drops the second line.
    const Case cases[] = {
        {{0x401000, "/usr/bin/qorin", "Client::Run()", 0x2A, "/src/Client.cpp", 120, 3},
         "0x0000000000401000 qorin: Client::Run() + 42 bytes \n\t\t/src/Client.cpp, Line 120 + 3 bytes\n"},
        {{0x401000, "qorin", "Client::Run()", 0, "/src/Client.cpp", 120, 0},
         "0x0000000000401000 qorin: Client::Run() \n\t\t/src/Client.cpp, Line 120\n"},
        {{0x7F0000001234, "/lib/libc.so.6", "abort", 5, nullptr, 0, 0},
         "0x00007F0000001234 libc.so.6: abort + 5 bytes \n"},
        {{0x1234, nullptr, nullptr, 0, nullptr, 0, 0}, "0x0000000000001234 <unknown module>: <unknown symbol> \n"},
    };
    for (const Case& c : cases) {
        RefString out;
        FormatStackFrame(out, c.frame);
        EXPECT_STREQ(out.CStr(), c.line);
    }
}

TEST(SourceLineSearch, goesBackUpTo99BytesNearestFirst)
{
    // Lines known at 0x1000 (line 10) and 0x2000 (line 20) only.
    const SourceLineLookup lookup = [](std::uint64_t address, const char*& file, std::int32_t& line,
                                       std::uint64_t& start) {
        // The lookup answers only for the two exact addresses, so FindSourceLine has to try lower
        // addresses itself: 0x1003 succeeds once it gets down to 0x1000, which gives displacement
        // 3.
        if (address != 0x1000 && address != 0x2000)
            return false;
        file = "a.cpp";
        line = address == 0x1000 ? 10 : 20;
        start = address;
        return true;
    };
    const char* file = nullptr;
    std::int32_t line = 0;
    std::uint64_t displacement = 0;
    ASSERT_TRUE(FindSourceLine(lookup, 0x1003, file, line, displacement));
    EXPECT_EQ(line, 10);
    EXPECT_EQ(displacement, 3u);
    ASSERT_TRUE(FindSourceLine(lookup, 0x1000 + 99, file, line, displacement));
    EXPECT_EQ(displacement, 99u);
    EXPECT_FALSE(FindSourceLine(lookup, 0x1000 + 100, file, line, displacement));
    // The earlier successes left file set, so null here shows that a failed search clears it.
    EXPECT_EQ(file, nullptr);
    ASSERT_TRUE(FindSourceLine(lookup, 0x2000, file, line, displacement));
    EXPECT_EQ(line, 20);
    EXPECT_EQ(displacement, 0u);
}

TEST(RegisterDump, printsSixteenDigitRegistersAndFortyStackWords)
{
    alignas(16) static std::uint64_t stack[48];
    // Every word repeats one hex digit, its index modulo 16, so the printed value tells which word
    // was read.
    for (std::size_t i = 0; i < 48; ++i)
        stack[i] = 0x1111111111111111ull * (i % 16);
    ucontext_t context;
    std::memset(&context, 0, sizeof context);
    // Eight words lie below this address and forty from it upward, so there is mapped memory on
    // both sides of the stack pointer. The line for this address must then show words 8 to 11,
    // printed as 8, 9, A and B.
    const auto rsp = reinterpret_cast<std::uint64_t>(&stack[8]);
    context.uc_mcontext.gregs[REG_RSP] = static_cast<greg_t>(rsp);
    context.uc_mcontext.gregs[REG_RIP] = 0x401234;
    context.uc_mcontext.gregs[REG_RAX] = -1;
    RefString out;
    FormatRegisterDump(out, &context);
    const std::string text = out.CStr();
    char expectedStart[160];
    std::snprintf(expectedStart, sizeof expectedStart,
                  "\nCPU register values:\n  rip: 0x0000000000401234\n  rsp: 0x%016llX\n",
                  static_cast<unsigned long long>(rsp));
    EXPECT_EQ(text.rfind(expectedStart, 0), 0u) << text;
    // Setting all bits of rax proves the full sixteen digits are printed, and the match also fixes
    // rax as the last register before the stack heading.
    EXPECT_NE(text.find("  rax: 0xFFFFFFFFFFFFFFFF\n\nRaw stack\n"), std::string::npos) << text;
    char markedLine[160];
    std::snprintf(markedLine, sizeof markedLine,
                  "\n- 0x%016llX : 0x8888888888888888 0x9999999999999999 0xAAAAAAAAAAAAAAAA 0xBBBBBBBBBBBBBBBB",
                  static_cast<unsigned long long>(rsp));
    EXPECT_NE(text.find(markedLine), std::string::npos) << text;
    std::size_t lines = 0;
    // The first line end counted is the one that closes the heading. Starting each search at at +
    // 1 steps past the previous match; without it the loop would find the same position forever.
    for (std::size_t at = text.find("Raw stack"); (at = text.find('\n', at + 1)) != std::string::npos;)
        ++lines;
    EXPECT_EQ(lines, 11u) << "ten lines of four words, then the final line end";
}

TEST(RegisterDump, marksUnreadableWordsInsteadOfFaulting)
{
    ucontext_t context;
    std::memset(&context, 0, sizeof context);
    context.uc_mcontext.gregs[REG_RSP] = 0x100; // nothing is mapped there
    RefString out;
    FormatRegisterDump(out, &context);
    EXPECT_NE(std::string(out.CStr()).find(" 0x????????????????"), std::string::npos);
}

// Inlining would merge this function into the test and its name could vanish from the trace. The
// text is copied into a std::string before the local RefString goes away.
__attribute__((noinline)) std::string TraceFromHere()
{
    RefString out;
    WriteStackTrace(nullptr, false, out, 0, 16);
    return out.CStr();
}

TEST(StackWalk, namesTheCallersWithTheirSourceFiles)
{
    const std::string trace = TraceFromHere();
    EXPECT_NE(trace.find("TraceFromHere"), std::string::npos) << trace;
    // This holds only when the test binary carries symbols and line information.
    EXPECT_NE(trace.find("StackTraceTest.cpp, Line "), std::string::npos) << trace;
    EXPECT_EQ(trace.find("CPU register values"), std::string::npos) << "no registers without a fault";
}

__attribute__((noinline)) std::string TraceSkippingOne()
{
    RefString out;
    // Skipping one frame removes WriteStackTrace itself, so its caller is still listed.
    WriteStackTrace(nullptr, false, out, 1, 16);
    return out.CStr();
}

TEST(StackWalk, dropsTheFramesItIsToldToSkip)
{
    const std::string trace = TraceSkippingOne();
    EXPECT_EQ(trace.find("WriteStackTrace"), std::string::npos) << trace;
    EXPECT_NE(trace.find("TraceSkippingOne"), std::string::npos) << trace;
}

class SystemSettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time from writing to each
        // other's file.
        path_ = ::testing::TempDir() + "crash_registry_" + std::to_string(getpid()) + ".ini";
    }
    void TearDown() override
    {
        SetSystemRegistryPathForTest("");
        std::remove(path_.c_str());
    }
    void Write(const char* text)
    {
        std::FILE* file = std::fopen(path_.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
        SetSystemRegistryPathForTest(path_);
    }
    std::string path_;
};

TEST_F(SystemSettingsFile, enableCppStackTraceZeroReplacesTheTraceWithANotice)
{
    Write("[SOFTWARE\\Morvane]\nEnableCppStackTrace=dword:00000000\n");
    StackTraceSection section;
    FaultReport report;
    report.snapshot.threadId = 0x1234;
    const std::string body = section.Body(report, report.snapshot, 0).CStr();
    EXPECT_NE(body.find("Thread ID: 0x00001234\n"), std::string::npos) << body;
    // Comparing everything from "Thread ID" to the end of the body shows that no trace follows the
    // notice.
    EXPECT_EQ(body.substr(body.find("Thread ID")),
              "Thread ID: 0x00001234\n(C++ Stack Trace is disabled because "
              "HKLM\\SOFTWARE\\Morvane\\EnableCppStackTrace=0)");
}

TEST_F(SystemSettingsFile, anyOtherValueOrNoneKeepsTheTrace)
{
    // The second file has no such value at all, so a missing setting has to count as enabled.
    const char* files[] = {"[SOFTWARE\\Morvane]\nEnableCppStackTrace=dword:00000001\n", "[Other]\nX=1\n"};
    for (const char* text : files) {
        Write(text);
        EXPECT_TRUE(IsCppStackTraceEnabled()) << text;
    }
}

TEST(StackTraceSection, isLeftOutOfBriefReportsAndWithBit1000)
{
    // There is no fixture here, so the global flags are saved and restored by hand.
    const std::uint32_t saved = DebugFlags;
    StackTraceSection section;
    FaultReport report;
    DebugFlags = 0;
    EXPECT_TRUE(section.IsIncluded(report, report.snapshot));
    DebugFlags = kDebugFlagNoStackSections;
    EXPECT_FALSE(section.IsIncluded(report, report.snapshot));
    DebugFlags = 0;
    // DebugFlags is back at 0 by now, which leaves the report's own brief flag as the only reason
    // for exclusion.
    report.flags = kReportBrief;
    EXPECT_FALSE(section.IsIncluded(report, report.snapshot));
    DebugFlags = saved;
}

TEST(VersionReportSection, titleAndProgramRecord)
{
    VersionReportSection section;
    EXPECT_STREQ(section.Title().CStr(), "Version Report generated by CoreVersion : 2.0.143.1 (0x0200008F)");
    FaultReport report;
    const std::string body = section.Body(report, report.snapshot, 0).CStr();
    EXPECT_EQ(body.rfind("  Language: English (United States)\n", 0), 0u) << body;
    EXPECT_NE(body.find("  ProductName : Qorin\n"), std::string::npos) << body;
}

} // namespace
