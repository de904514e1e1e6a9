// Runs tools/crashtest in a fresh working directory and checks the report it leaves in
// "crashtest.log" and how it ended.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Each test starts the crashtest program as a child process in a new temporary directory, waits
// for it to end, and compares its log and exit status with fixed text. Run does the spawning and
// waiting and packs the results into an Outcome, so the test bodies hold expectations only. The
// fault table feeds one parameterized test, while the single tests cover flag words, a run that
// continues after its fault, and masking of the command line.
extern char** environ;

namespace {

// Under AddressSanitizer the handlers we pass a fault on to are the sanitizer's, which end the
// process with exit status 1 instead of the signal.
#if defined(QORIN_ADDRESS_SANITIZER)
constexpr bool kSanitizerHandlesFaults = true;
#else
constexpr bool kSanitizerHandlesFaults = false;
#endif

// The default flag word without 0x1000, so that reports carry the C++ stack trace.
constexpr const char* kWithStackTrace = "0xFFFEE3F7";

// The defaults describe a child that never started. After a run, signal and exitCode exclude each
// other: a signalled child keeps exitCode -1, and one that exited has signal 0.
struct Outcome {
    bool signaled = false;
    int signal = 0;
    int exitCode = -1;
    bool hasLog = false;
    std::string log;
};

class CrashTestProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
        // finished name is read back from the same string.
        std::string pattern = ::testing::TempDir() + "crashtest.XXXXXX";
        // On failure this leaves SetUp with directory_ still empty. The test body is then skipped,
        // but TearDown still runs.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

    // Runs the program once with the given arguments and blocks until it has ended. The child gets
    // the test's directory both as working directory and as runtime folder.
    Outcome Run(const std::vector<std::string>& arguments)
    {
        std::vector<char*> argv;
        std::string program = QORIN_CRASHTEST_PATH;
        argv.push_back(program.data());
        // argv needs pointers to writable characters, which the const arguments cannot give. The
        // copies must outlive the spawn and must not be resized once their pointers are taken.
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The directory change happens in the child before the program is loaded, so this process
        // keeps its own working directory. A relative program path would be looked up from
        // directory_.
        posix_spawn_file_actions_addchdir_np(&actions, directory_.c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // The log's instance lock lives in the runtime folder: give each run its own, so runs
        // in parallel test processes don't see each other as a second instance ("_2.log").
        std::vector<std::string> environment;
        // The 16 characters compared include the equals sign, so a longer variable name with the
        // same beginning is kept. Dropping the inherited entry leaves exactly one definition, the
        // one added below.
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (std::strncmp(*entry, "XDG_RUNTIME_DIR=", 16) != 0)
                environment.emplace_back(*entry);
        }
        environment.push_back("XDG_RUNTIME_DIR=" + directory_);
        // Pointers are collected only now that the list is complete, because a later push_back
        // could move the strings and leave them dangling.
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        Outcome outcome;
        // posix_spawn returns the error number itself, 0 meaning success. Run returns a value, so
        // a fatal ASSERT cannot be used here; the failure is recorded and the default Outcome goes
        // back.
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << program;
            return outcome;
        }
        int status = 0;
        // Waiting comes before the log is opened, so the file is read only after the child has
        // stopped writing.
        waitpid(pid, &status, 0);
        outcome.signaled = WIFSIGNALED(status);
        outcome.signal = outcome.signaled ? WTERMSIG(status) : 0;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream file(directory_ + "/crashtest.log", std::ios::binary);
        // Taken right after opening and before reading, so an empty log still counts as present
        // and only one that cannot be opened gives false.
        outcome.hasLog = file.good();
        std::stringstream text;
        text << file.rdbuf();
        outcome.log = text.str();
        return outcome;
    }

    std::string directory_;
};

// Normally demands death by exactly this signal. In a sanitizer build a child that exited instead
// passes with a nonzero status, for example read-null with status 1, but SIGABRT is held to the
// strict check in both builds.
void ExpectEndedByFault(const Outcome& outcome, int signal)
{
    if (kSanitizerHandlesFaults && !outcome.signaled && signal != SIGABRT) {
        EXPECT_NE(outcome.exitCode, 0);
        return;
    }
    EXPECT_TRUE(outcome.signaled);
    EXPECT_EQ(outcome.signal, signal);
}

// One row of the fault table: name is the program's argument and also the source of the test name,
// message is the full report line with its line ending, and frame is a function the stack trace
// must show.
struct FaultCase {
    const char* name;
    int signal;
    const char* message;
    const char* frame;
};

// Several rows share a signal: abort, throw and pure-call all end with SIGABRT, so only the
// message and the frame tell them apart. Names must stay unique after hyphens become underscores.
const FaultCase kFaultCases[] = {
    {"read-null", SIGSEGV,
     "Program fault: ACCESS_VIOLATION (0xc0000005) trying to read from 0x0000000000000000\r\n",
     "CrashByReadingNull()"},
    {"write-null", SIGSEGV,
     "Program fault: ACCESS_VIOLATION (0xc0000005) trying to write to 0x0000000000000000\r\n",
     "CrashByWritingNull()"},
    {"int-divide", SIGFPE, "Program fault: INT_DIVIDE_BY_ZERO (0xc0000094)\r\n", "CrashByIntegerDivision()"},
    {"abort", SIGABRT, "Program fault: FATAL_APP_EXIT (0x40000015)\r\n", "CrashByAbort()"},
    {"throw", SIGABRT, "Program fault: C++ EH Exception - crashtest: nobody catches this (0xe06d7363)\r\n",
     "CrashByThrowing()"},
    {"stack-overflow", SIGSEGV, "Program fault: STACK_OVERFLOW (0xc00000fd)\r\n", "CrashByRecursion(int)"},
    {"pure-call", SIGABRT, "Program fault: Pure virtual function call (0x00ffffff)\r\n", "CrashByPureCall()"},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base next
// to the fixture's.
class CrashTestProgramFault : public CrashTestProgram, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CrashTestProgramFault, leavesAReportWithNamedFramesAndEndsBySignal)
{
    const FaultCase& c = GetParam();
    const Outcome outcome = Run({"-debug", kWithStackTrace, c.name});
    ExpectEndedByFault(outcome, c.signal);
    const std::string& log = outcome.log;
    EXPECT_NE(log.find("----CRASH REPORT START----"), std::string::npos) << log;
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
    EXPECT_NE(log.find("Version Report generated by CoreVersion : 2.0.143.1 (0x0200008F):"), std::string::npos);
    EXPECT_NE(log.find("C++ Stack Trace:\r\nCommand Line: "), std::string::npos);
    EXPECT_NE(log.find(c.frame), std::string::npos) << log;
    // The line number itself is not compared, so edits that shift code in that source file do not
    // break the test.
    EXPECT_NE(log.find("CrashTest.cpp, Line "), std::string::npos) << log;
    EXPECT_NE(log.find("----CRASH REPORT END----"), std::string::npos);
    // The search for another start begins at the end marker. If that marker is missing, the search
    // finds nothing and passes, but the check before it has already failed.
    EXPECT_EQ(log.find("----CRASH REPORT START----", log.find("----CRASH REPORT END----")), std::string::npos)
        << "one report only";
}

INSTANTIATE_TEST_SUITE_P(Cases, CrashTestProgramFault, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "int-divide" becomes "int_divide".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_F(CrashTestProgram, signalFaultsShowRegistersAndTheRawStack)
{
    const Outcome outcome = Run({"-debug", kWithStackTrace, "read-null"});
    EXPECT_NE(outcome.log.find("\r\nCPU register values:\r\n  rip: 0x"), std::string::npos) << outcome.log;
    EXPECT_NE(outcome.log.find("\r\nRaw stack\r\n"), std::string::npos);
    EXPECT_NE(outcome.log.find("\r\n- 0x"), std::string::npos) << "the line at the stack pointer is marked";
}

// Without -debug the program uses its default flag word, in which 0x1000 is set: the report is
// still written, but without the trace section.
TEST_F(CrashTestProgram, theDefaultWordLeavesTheStackTraceOut)
{
    const Outcome outcome = Run({"read-null"});
    ExpectEndedByFault(outcome, SIGSEGV);
    EXPECT_NE(outcome.log.find("Program fault: ACCESS_VIOLATION"), std::string::npos);
    EXPECT_NE(outcome.log.find("Version Report generated by CoreVersion"), std::string::npos);
    EXPECT_EQ(outcome.log.find("C++ Stack Trace"), std::string::npos);
}

TEST_F(CrashTestProgram, floatDivisionWithBit400IsReportedTwiceAndTheRunCompletes)
{
    // This is kWithStackTrace with 0x400 added: 0xE3F7 | 0x0400 = 0xE7F7 in the low half.
    const Outcome outcome = Run({"-debug", "0xFFFEE7F7", "float-divide"});
    EXPECT_FALSE(outcome.signaled);
    EXPECT_EQ(outcome.exitCode, 0);
    const std::string message = "Program fault: FLT_DIVIDE_BY_ZERO (0xc000008e)\r\n";
    const std::size_t first = outcome.log.find(message);
    // Must be fatal: with first at npos, first + 1 would wrap to 0 and the next search would start
    // from the beginning.
    ASSERT_NE(first, std::string::npos) << outcome.log;
    EXPECT_NE(outcome.log.find(message, first + 1), std::string::npos) << "the second division traps again";
    EXPECT_NE(outcome.log.find("crashtest: continued after inf and inf"), std::string::npos);
}

TEST_F(CrashTestProgram, debugZeroWritesNoLogAndStillFails)
{
    const Outcome outcome = Run({"-debug", "0", "read-null"});
    EXPECT_FALSE(outcome.hasLog);
    ExpectEndedByFault(outcome, SIGSEGV);
}

TEST_F(CrashTestProgram, theReportMasksTheSessionTicket)
{
    const Outcome outcome =
        Run({"-debug", kWithStackTrace, "-glsticketdirect", "TICKET-SECRET-4711", "read-null"});
    // The argument after the ticket must still follow the placeholder, which shows that only the
    // value was replaced. The next check covers the whole log, not just the command line.
    EXPECT_NE(outcome.log.find("-glsticketdirect <redacted> read-null"), std::string::npos) << outcome.log;
    EXPECT_EQ(outcome.log.find("TICKET-SECRET-4711"), std::string::npos);
}

} // namespace
