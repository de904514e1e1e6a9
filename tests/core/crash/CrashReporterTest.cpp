/*
 * Exercises fault reporting from message formatting up to handlers that end a real process. The
 * first half runs in the test process: texts, pausing, exit callbacks, report sections and the
 * assertion report, with the reporter's global state reset around them where needed. The second
 * half uses death tests, since installed signal handlers and fatal faults would otherwise take the
 * test run down. In those, a child sets DebugFlags, installs the handlers and then faults; the
 * parent checks the exit signal or code and the text on standard error.
 */
#include "core/crash/CrashReporter.h"

#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/log/LogSystem.h"
#include "core/memory/Allocator.h"

namespace {

// Collects every line the log receives.
class CapturingSink : public LogSink {
public:
    // Text is appended exactly as it arrives, without separators, so a test can compare the whole
    // stream including its newlines.
    std::int32_t Write(std::int32_t level, std::uint32_t channel, const char* text) override
    {
        (void)level;
        (void)channel;
        text_ += text;
        return 1;
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A LogSystem with a capturing sink on the default channel, and a known flag word.
class CrashReporterLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The flag word is global, so it is saved before a test changes it and restored in
        // TearDown.
        savedFlags_ = DebugFlags;
        LogSystem::CreateEmpty();
        // Sinks are reference counted. The fixture keeps the reference from new, so Text() stays
        // readable for the whole test.
        sink_ = new CapturingSink();
        LogAddSink(kLogChannelDefault, sink_);
        ResetCrashReporterForTesting();
    }
    void TearDown() override
    {
        // The log goes first, while the fixture's own reference still keeps the sink alive; the
        // Release after it gives that reference up.
        LogSystem::Destroy();
        sink_->Release();
        DebugFlags = savedFlags_;
        ResetCrashReporterForTesting();
    }
    CapturingSink* sink_ = nullptr;
    std::uint32_t savedFlags_ = 0;
};

std::uint64_t g_nullFaultParameters[2] = {0, 0};

// The result points at the caller's record, so the record must outlive it. The record is cleared
// first, which keeps parameters of an earlier case from leaking into the next.
ExceptionPointers MakePointers(ExceptionRecord& record, std::uint32_t code)
{
    record = ExceptionRecord{};
    record.code = code;
    ExceptionPointers pointers;
    pointers.record = &record;
    return pointers;
}

TEST(FaultMessage, readsLikeTheOriginalWithSixteenDigitAddresses)
{
    // One fault as input and the two texts expected from it, the full message and the bare name.
    struct Case {
        std::uint32_t code;
        std::uint32_t parameterCount;
        std::uint64_t parameters[2];
        const char* description;
        const char* message;
        const char* name;
    };
    // For an access violation the first parameter selects the wording, 0 for a read and 1 for a
    // write, and the second is the address padded to sixteen digits: 0x7F0012345678 becomes
    // 0x00007F0012345678. An unknown code has an empty name, which leaves two spaces before the
    // bracket.
    const Case cases[] = {
        {0xC0000005u, 2, {0, 0}, nullptr,
         "Program fault: ACCESS_VIOLATION (0xc0000005) trying to read from 0x0000000000000000", "ACCESS_VIOLATION"},
        {0xC0000005u, 2, {1, 0x7F0012345678}, nullptr,
         "Program fault: ACCESS_VIOLATION (0xc0000005) trying to write to 0x00007F0012345678", "ACCESS_VIOLATION"},
        {0xC0000094u, 0, {0, 0}, nullptr, "Program fault: INT_DIVIDE_BY_ZERO (0xc0000094)", "INT_DIVIDE_BY_ZERO"},
        {0x00FFFFFFu, 0, {0, 0}, nullptr, "Program fault: Pure virtual function call (0x00ffffff)",
         "Pure virtual function call"},
        {0xE06D7363u, 3, {0, 0}, "bad thing",
         "Program fault: C++ EH Exception - bad thing (0xe06d7363)", "C++ EH Exception - bad thing"},
        // Without the thrown object there is nothing to describe.
        {0xE06D7363u, 0, {0, 0}, "ignored", "Program fault: C++ EH Exception (0xe06d7363)", "C++ EH Exception"},
        {0x00EC1700u, 1, {3, 0}, nullptr, "Program fault: Unexpected Exit (0x00ec1700)", "Unexpected Exit"},
        {0x12345678u, 0, {0, 0}, nullptr, "Program fault:  (0x12345678)", ""},
    };
    for (const Case& c : cases) {
        ExceptionRecord record;
        ExceptionPointers pointers = MakePointers(record, c.code);
        record.parameterCount = c.parameterCount;
        record.parameters[0] = c.parameters[0];
        record.parameters[1] = c.parameters[1];
        pointers.description = c.description;
        // Filled in by the formatter as a second result.
        RefString name;
        EXPECT_STREQ(FormatFaultMessage(pointers, name).CStr(), c.message);
        EXPECT_STREQ(name.CStr(), c.name);
    }
    (void)g_nullFaultParameters;
}

// Constructing a participant is enough to register it. Pause answers whether it did anything, and
// that answer comes back as the argument of Resume.
class CountingParticipant : public PauseParticipant {
public:
    explicit CountingParticipant(bool acts) : acts_(acts) {}
    bool Pause() override
    {
        ++pauses;
        return acts_;
    }
    void Resume(bool paused) override
    {
        ++resumes;
        lastResumeArgument = paused;
    }
    int pauses = 0;
    int resumes = 0;
    bool lastResumeArgument = false;

private:
    bool acts_;
};

TEST(PauseRegistry, nestedPausesActOnlyAtTheOutermostLevel)
{
    ResetCrashReporterForTesting();
    CountingParticipant idle(false);
    CountingParticipant window(true);
    const std::uint64_t outer = PauseAll();
    // A nested pause hands back the same token and calls no participant, so the pause counts below
    // stay at 1.
    const std::uint64_t inner = PauseAll();
    EXPECT_EQ(outer, inner);
    EXPECT_EQ(window.pauses, 1);
    EXPECT_EQ(idle.pauses, 1);
    ASSERT_NE(outer, 0u);
    // Brings the nesting from two levels to one, so nobody is resumed yet. The next call reaches
    // zero and resumes both participants, even the one that had not acted, passing each its own
    // earlier answer.
    ResumeAll(inner);
    EXPECT_EQ(window.resumes, 0);
    ResumeAll(outer);
    EXPECT_EQ(window.resumes, 1);
    EXPECT_TRUE(window.lastResumeArgument);
    EXPECT_EQ(idle.resumes, 1);
    EXPECT_FALSE(idle.lastResumeArgument);
    // The second group counts on its own.
    PauseAllB();
    EXPECT_EQ(window.pauses, 1);
    // Balances PauseAllB, so the second group is not left paused for later tests.
    ResumeAllB(0);
}

// Registers itself on construction. The log is held by reference and must outlive the callback.
class RecordingCallback : public CrashExitCallback {
public:
    RecordingCallback(std::string& log, char mark) : log_(log), mark_(mark) {}
    void OnCrashExit() override { log_ += mark_; }

private:
    std::string& log_;
    char mark_;
};

TEST(CrashExitCallbacks, runOnceInRegistrationOrder)
{
    ResetCrashReporterForTesting();
    std::string log;
    RecordingCallback first(log, 'a');
    {
        // Destroyed at the end of this block, before the callbacks run; its 'x' must be missing,
        // which shows that the destructor unregisters it.
        RecordingCallback gone(log, 'x');
    }
    RecordingCallback second(log, 'b');
    RunCrashExitCallbacks();
    // The second run must add nothing: the log stays "ab" and does not become "abab".
    RunCrashExitCallbacks();
    EXPECT_EQ(log, "ab");
    ResetCrashReporterForTesting();
}

// A section with a fixed title that counts how often its body is built. The base constructor
// registers it under the given order number.
class FixedSection : public ReportSection {
public:
    FixedSection(std::int32_t order, const char* title, bool included = true)
        : ReportSection(order), title_(title), included_(included)
    {
    }
    RefString Body(FaultReport&, const ThreadSnapshot&, std::uint32_t timeLimitMs) override
    {
        EXPECT_EQ(timeLimitMs, 0u);
        ++calls;
        return RefString::FromFormat("body of %s", title_);
    }
    bool IsIncluded(const FaultReport& report, const ThreadSnapshot& snapshot) override
    {
        // The base class keeps its say, so a section meant to be included can still be left out by
        // the general rule.
        return included_ && ReportSection::IsIncluded(report, snapshot);
    }
    RefString Title() override { return RefString(title_); }
    int calls = 0;

private:
    const char* title_;
    bool included_;
};

TEST(DetailedReport, listsIncludedSectionsInTheirOrderOnce)
{
    // Constructed out of order on purpose of the check: 800 must come before 900 whatever the
    // construction order, and the hidden 850 between them must leave no trace.
    FixedSection later(900, "Later");
    FixedSection hidden(850, "Hidden", false);
    FixedSection earlier(800, "Earlier");
    FaultReport report;
    const RefString& details = BuildDetailedReport(report, report.snapshot);
    const std::string text = details.CStr();
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    // The time after the prefix varies and is not compared.
    EXPECT_EQ(text.rfind("Detailed report:\n\nCurrent local time: ", 0), 0u) << text;
    const std::size_t first = text.find("Earlier:\nbody of Earlier\n\n");
    const std::size_t second = text.find("Later:\nbody of Later\n\n");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second);
    EXPECT_EQ(text.find("Hidden"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 3), "\n\n\n");
    // The report keeps its finished text. A second request must reuse it, so the section's body is
    // still built once.
    BuildDetailedReport(report, report.snapshot);
    EXPECT_EQ(earlier.calls, 1);
}

TEST(DetailedReport, briefReportsHaveNoHeaderAndNoSections)
{
    FixedSection section(800, "Section");
    FaultReport report;
    // A brief report stays empty even though a section is registered.
    report.flags = kReportBrief;
    EXPECT_STREQ(BuildDetailedReport(report, report.snapshot).CStr(), "");
}

TEST_F(CrashReporterLog, assertionReportAsksForTheDialogAndLogsBetweenMarkers)
{
    DebugFlags = kDebugFlagReportToLog;
    FaultReport report;
    // Without kReportCrash the report counts as an assertion, and the brief form keeps the
    // expected log text free of details.
    report.flags = kReportBrief;
    report.message = "Assertion text";
    // The handlers fill this in: the action goes from 0 to the error-reporting value and the
    // dialog flag becomes true.
    FaultDecision decision{0, false};
    RunFaultReportHandlers(report, decision);
    EXPECT_EQ(decision.action, kFaultActionErrorReporting);
    EXPECT_TRUE(decision.dialogShown);
    EXPECT_EQ(sink_->Text(),
              "----ASSERTION REPORT START----\nAssertion failed. Dialog Displayed. Report follows.\nAssertion text\n"
              "\n----ASSERTION REPORT END----\n");
}

TEST_F(CrashReporterLog, assertionReportLeavesCrashReportsAndSilentFlagsAlone)
{
    FaultReport crash;
    crash.flags = kReportCrash | kReportNoDialog | kReportBrief;
    // The 6 marks a decision already made; it must come through both calls unchanged.
    FaultDecision decision{6, false};
    DebugFlags = kDebugFlagReportToLog;
    WriteAssertionReport(crash, decision);
    EXPECT_EQ(decision.action, 6);
    EXPECT_EQ(sink_->Text(), "");

    FaultReport quiet;
    quiet.flags = kReportNoDialog | kReportBrief;
    // With logging off and the dialog suppressed there is nothing left to do, so neither the log
    // nor the decision may change.
    DebugFlags = 0;
    WriteAssertionReport(quiet, decision);
    EXPECT_EQ(decision.action, 6);
    EXPECT_FALSE(decision.dialogShown);
    EXPECT_EQ(sink_->Text(), "");
}

TEST(DebugFlagsAccess, setsAndClearsMaskBits)
{
    const std::uint32_t saved = DebugFlags;
    DebugFlags = 0;
    // Sets both mask bits, giving 0x402. Clearing 0x400 afterwards must leave the unrelated bit
    // 0x2 alone.
    SetDebugFlags(0x2 | 0x400, true);
    EXPECT_EQ(GetDebugFlags(), 0x402u);
    SetDebugFlags(0x400, false);
    EXPECT_EQ(GetDebugFlags(), 0x2u);
    DebugFlags = saved;
}

// --- Child processes: the handlers change process-wide state and end the process. ---

// The child's fault handlers start from the default dispositions (a sanitizer installs its own,
// which would end the process differently once we pass a fault on).
void InstallOnDefaultDispositions()
{
    // Must come before the installation; done afterwards, it would throw out the handlers just
    // installed.
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP})
        std::signal(signal, SIG_DFL);
    InstallCrashHandlers();
}

// A LogSystem writing to stderr, so that the death tests can match the report.
void LogToStandardError()
{
    LogSystem::CreateEmpty();
    LogSink* sink = LogGetDebugOutputSink();
    LogAddSink(kLogChannelDefault, sink);
    // Gives up the caller's reference right after adding the sink; the log holds its own and goes
    // on using it.
    sink->Release();
}

// Reads through two levels of volatile pointers, so the compiler cannot see the null and drop or
// rewrite the access. The attributes keep the call real and stop the sanitizers from reporting the
// read before the signal arrives.
__attribute__((noinline, no_sanitize("undefined", "address"))) int ReadThroughNull(volatile int* volatile* pointer)
{
    return **pointer;
}

TEST(CrashReporterDeathTest, setUpWithDebugZeroInstallsNothing)
{
    // The child works out the verdict itself and passes it on as exit code, because a failed
    // expectation inside the child would not count in the parent. The mask ~0u clears every flag,
    // so neither a log nor handlers may appear.
    EXPECT_EXIT(
        {
            DebugFlags = 0xFFFFFFFFu;
            SetUpCrashReporter("test", "", ~0u);
            const bool quiet = DebugFlags == 0 && LogSystem::Get() == nullptr && !AreCrashHandlersInstalled();
            std::_Exit(quiet ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CrashReporterDeathTest, defaultSetUpLeavesTheDocumentedWord)
{
    // Exit code 2 marks a failed change of directory, apart from 1 for a wrong result. Starting
    // with all bits set exposes what the set-up clears: 0xFFFEF3F7 without 0x2100 leaves
    // 0xFFFED2F7.
    EXPECT_EXIT(
        {
            if (chdir(::testing::TempDir().c_str()) != 0)
                std::_Exit(2);
            DebugFlags = 0xFFFFFFFFu;
            SetUpCrashReporter("test", "", kDefaultDebugClearMask);
            const bool ok = DebugFlags == (0xFFFEF3F7u & ~0x2100u) && LogSystem::Get() != nullptr &&
                            AreCrashHandlersInstalled();
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CrashReporterDeathTest, exitAfterFaultNeverReportsSuccess)
{
    // Called with no fault before it, this must still end by a signal, so that a parent process
    // cannot take the end for a normal exit.
    EXPECT_EXIT(ExitAfterFault(), ::testing::KilledBySignal(SIGABRT), "");
}

TEST(CrashReporterDeathTest, accessViolationIsReportedThenEndsTheProcessBySignal)
{
    // The pointer passed in is valid and the pointer it leads to is null, so the fault address is
    // zero as the message demands. Dying by SIGSEGV shows that the handler passes the fault on
    // after reporting instead of exiting with a code.
    EXPECT_EXIT(
        {
            LogToStandardError();
            DebugFlags = kDebugFlagInstallFilter | kDebugFlagReportToLog | kDebugFlagNoStackSections;
            InstallOnDefaultDispositions();
            volatile int* volatile null = nullptr;
            ReadThroughNull(&null);
        },
        ::testing::KilledBySignal(SIGSEGV),
        "----CRASH REPORT START----\n"
        "Program fault: ACCESS_VIOLATION \\(0xc0000005\\) trying to read from 0x0000000000000000\n"
        "(.|\n)*----CRASH REPORT END----");
}

// A report that never finishes (a handler waiting on a lock no one will give back) still ends
// the run by the fault's own signal once its time is up, not by the watchdog's alarm.
TEST(CrashReporterDeathTest, aReportPastItsTimeLimitEndsTheRunByTheFaultsSignal)
{
    // The added handler blocks for good, so the end marker and the signal can come just from the
    // time limit, set to 1 here.
    EXPECT_EXIT(
        {
            LogToStandardError();
            DebugFlags = kDebugFlagInstallFilter | kDebugFlagReportToLog | kDebugFlagNoStackSections;
            SetCrashReportTimeLimitForTesting(1);
            AddFaultReportHandler([](FaultReport&, FaultDecision&) {
                // pause() returns whenever a signal handler has run; the loop goes back to
                // waiting, so no signal can free this handler by accident.
                for (;;)
                    pause();
            });
            InstallOnDefaultDispositions();
            volatile int* volatile null = nullptr;
            ReadThroughNull(&null);
        },
        ::testing::KilledBySignal(SIGSEGV), "----CRASH REPORT END----");
}

TEST(CrashReporterDeathTest, withoutBit2TheCrashStillEndsTheProcessButLogsNothing)
{
    // The log could write to standard error, but kDebugFlagReportToLog is not set; the pattern ^$
    // therefore demands no output at all.
    EXPECT_EXIT(
        {
            LogToStandardError();
            DebugFlags = kDebugFlagInstallFilter;
            InstallOnDefaultDispositions();
            volatile int* volatile null = nullptr;
            ReadThroughNull(&null);
        },
        ::testing::KilledBySignal(SIGSEGV), "^$");
}

class StderrCallback : public CrashExitCallback {
public:
    void OnCrashExit() override
    {
        // Runs while the process is handling a fatal signal, so it uses write(), which is allowed
        // in signal handlers, instead of buffered output. The length leaves out the terminating
        // null.
        const char text[] = "exit callback ran\n";
        const ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
        (void)written;
    }
};

TEST(CrashReporterDeathTest, exitCallbacksRunBeforeTheProcessDies)
{
    // The callback is static, so it stays registered and valid until the process dies.
    EXPECT_EXIT(
        {
            static StderrCallback callback;
            DebugFlags = kDebugFlagInstallFilter;
            InstallOnDefaultDispositions();
            volatile int* volatile null = nullptr;
            ReadThroughNull(&null);
        },
        ::testing::KilledBySignal(SIGSEGV), "exit callback ran");
}

// Its body faults while a report is being built, which puts a second fault inside the handling of
// the first.
class FaultingSection : public ReportSection {
public:
    FaultingSection() : ReportSection(5) {}
    RefString Body(FaultReport&, const ThreadSnapshot&, std::uint32_t) override
    {
        volatile int* volatile null = nullptr;
        return RefString::FromFormat("%d", ReadThroughNull(&null));
    }
    RefString Title() override { return RefString("Faulting"); }
};

TEST(CrashReporterDeathTest, aFaultDuringTheReportEndsTheProcessInsteadOfReportingAgain)
{
    // abort() starts the first report, and the section then reads through null. The process must
    // end by the second fault's SIGSEGV, not SIGABRT. The tail [^-]*$ allows no dash after the
    // first message, so neither an end marker nor another start marker may follow.
    EXPECT_EXIT(
        {
            LogToStandardError();
            static FaultingSection section;
            DebugFlags = kDebugFlagInstallFilter | kDebugFlagReportToLog | kDebugFlagNoStackSections;
            InstallOnDefaultDispositions();
            std::abort();
        },
        ::testing::KilledBySignal(SIGSEGV), "Program fault: FATAL_APP_EXIT \\(0x40000015\\)\n[^-]*$");
}

TEST(CrashReporterDeathTest, outOfMemoryIsReportedAndEndsTheProcess)
{
    // Nothing is allocated: the call only reports a failed request of 1 GiB, and it must not
    // return to the child's code.
    EXPECT_EXIT(
        {
            LogToStandardError();
            DebugFlags = kDebugFlagInstallFilter | kDebugFlagReportToLog | kDebugFlagNoStackSections;
            InstallOnDefaultDispositions();
            ReportOutOfMemory(1u << 30);
        },
        ::testing::KilledBySignal(SIGABRT), "Program fault: NO_MEMORY \\(0xc0000017\\)");
}

// Volatile, so the compiler cannot work out how deep the recursion goes.
volatile int g_recursionLimit = 0x7FFFFFFF;

// Uses up the stack. Every call needs at least 512 bytes, so a stack of 8 MiB is gone after at
// most 16384 calls, long before the limit. The addition after the inner call keeps it from
// becoming a tail call, which could be turned into a loop.
__attribute__((noinline, no_sanitize("address", "undefined"))) int Recurse(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth >= g_recursionLimit)
        return frame[0];
    return Recurse(depth + 1) + frame[0];
}

TEST(CrashReporterDeathTest, aStackOverflowOnAnotherThreadIsReportedOnItsSignalStack)
{
    EXPECT_EXIT(
        {
            LogToStandardError();
            DebugFlags = kDebugFlagInstallFilter | kDebugFlagReportToLog | kDebugFlagNoStackSections;
            InstallOnDefaultDispositions();
            std::thread worker([] {
                // An alternate signal stack belongs to one thread, so the worker needs its own.
                // Without it the handler would have to run on the stack that has just overflowed,
                // and no report could be written.
                InstallAltSignalStackForThisThread();
                Recurse(0);
            });
            worker.join();
        },
        ::testing::KilledBySignal(SIGSEGV), "Program fault: STACK_OVERFLOW \\(0xc00000fd\\)(.|\n)*CRASH REPORT END");
}

// Volatile, so the division happens at run time and can trap instead of being folded to infinity.
volatile double g_zeroDivisor = 0.0;

__attribute__((noinline)) double DivideByZeroDivisor()
{
    return 1.0 / g_zeroDivisor;
}

TEST(CrashReporterDeathTest, floatDivisionByZeroIsReportedAndResumedEachTime)
{
    // Here the process survives: after the report each division goes on and yields infinity. A
    // second report and the final fegetexcept() check show that the trap is armed again after
    // every resumption, not lost with the first.
    EXPECT_EXIT(
        {
            LogToStandardError();
            DebugFlags = kDebugFlagInstallFilter | kDebugFlagReportToLog | kDebugFlagNoStackSections |
                         kDebugFlagTrapZeroDivide;
            InstallCrashHandlers();
            const double first = DivideByZeroDivisor();
            const double second = DivideByZeroDivisor();
            const bool trapsAgain = (fegetexcept() & FE_DIVBYZERO) != 0;
            std::fprintf(stderr, "results %s %s %s\n", first > 1e300 ? "inf" : "?", second > 1e300 ? "inf" : "?",
                         trapsAgain ? "trapping" : "masked");
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "FLT_DIVIDE_BY_ZERO \\(0xc000008e\\)(.|\n)*FLT_DIVIDE_BY_ZERO \\(0xc000008e\\)(.|\n)*results inf inf trapping");
}

TEST(CrashReporterDeathTest, faultsOfTwoThreadsAreReportedOneAfterTheOther)
{
    // The sink collects in memory and the child examines the text itself, so the outcome comes
    // back as an exit code.
    EXPECT_EXIT(
        {
            LogSystem::CreateEmpty();
            auto* sink = new CapturingSink();
            LogAddSink(kLogChannelDefault, sink);
            DebugFlags = kDebugFlagInstallFilter | kDebugFlagReportToLog | kDebugFlagNoStackSections |
                         kDebugFlagTrapZeroDivide;
            InstallCrashHandlers();
            std::thread other([] {
                // The signal stack and the floating-point environment are per thread, so both are
                // prepared here before the first division.
                InstallAltSignalStackForThisThread();
                SetFloatExceptionTrap(true, 0x08);
                for (int i = 0; i < 3; ++i)
                    DivideByZeroDivisor();
            });
            for (int i = 0; i < 3; ++i)
                DivideByZeroDivisor();
            other.join();
            // Six whole reports, never one inside another.
            const std::string& text = sink->Text();
            int reports = 0;
            bool open = false;
            bool nested = false;
            for (std::size_t at = 0; (at = text.find("----CRASH REPORT ", at)) != std::string::npos; ++at) {
                // The search stops at start and end markers alike; comparing 23 characters, up to
                // the dash after START, tells them apart.
                const bool start = text.compare(at, 23, "----CRASH REPORT START-") == 0;
                // Markers must alternate. A start while a report is open, or an end while none is,
                // makes both values equal and counts as nesting. Two threads with three divisions
                // each give the six starts expected below.
                nested = nested || start == open;
                open = start;
                reports += start ? 1 : 0;
            }
            std::_Exit(reports == 6 && !nested && !open ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
