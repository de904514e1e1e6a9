// crashtest: a small program that sets up the crash reporter as the client does and then
// fails in the way its argument names, so that tests can check the report it leaves in
// "crashtest.log" in the working directory and its exit status.
//
//   crashtest [-debug <n>] [other options...] <case>
//   cases: read-null, write-null, int-divide, float-divide (needs bit 0x400 in -debug),
//          abort, throw, stack-overflow, pure-call, none
// "-debug n" makes the debug flag word exactly n, as in the client; without it the client's
// default mask applies. Options other than -debug are ignored (they only appear in the
// command line of the report).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "core/crash/CrashReporter.h"
#include "core/file/ProcessEnv.h"
#include "core/log/LogSystem.h"

namespace {

#define CRASHTEST_NO_CHECKS __attribute__((noinline, no_sanitize("undefined", "address")))

int* volatile g_nullPointer = nullptr;
volatile int g_zero = 0;
volatile double g_zeroDouble = 0.0;

CRASHTEST_NO_CHECKS int CrashByReadingNull()
{
    return *g_nullPointer;
}

CRASHTEST_NO_CHECKS void CrashByWritingNull()
{
    *g_nullPointer = 1;
}

CRASHTEST_NO_CHECKS int CrashByIntegerDivision()
{
    return 100 / g_zero;
}

CRASHTEST_NO_CHECKS double DivideFloatByZero()
{
    return 1.0 / g_zeroDouble;
}

CRASHTEST_NO_CHECKS void CrashByAbort()
{
    std::abort();
}

CRASHTEST_NO_CHECKS void CrashByThrowing()
{
    throw std::runtime_error("crashtest: nobody catches this");
}

volatile int g_recursionLimit = 0x7FFFFFFF;

// Ends only at the stack's end in practice; the limit keeps the compiler from calling it endless.
CRASHTEST_NO_CHECKS int CrashByRecursion(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth >= g_recursionLimit)
        return frame[0];
    return CrashByRecursion(depth + 1) + frame[0];
}

// Calling the pure function while the base part is being built reaches the pure slot.
struct PureBase {
    PureBase() { CallPure(this); }
    virtual ~PureBase() = default;
    virtual void Pure() = 0;
    // Through a pointer the compiler cannot see, so the call goes through the object's table.
    static CRASHTEST_NO_CHECKS void CallPure(PureBase* object)
    {
        PureBase* volatile target = object;
        target->Pure();
    }
};
struct PureDerived : PureBase {
    void Pure() override {}
};

CRASHTEST_NO_CHECKS void CrashByPureCall()
{
    PureBase* volatile object = new PureDerived();
    delete object;
}

} // namespace

int main(int argc, char** argv)
{
    SetCommandLineArguments(argc, argv);
    std::uint32_t clearMask = kDefaultDebugClearMask;
    const char* name = "none";
    for (int i = 1; i < argc; ++i) {
        if ((std::strcmp(argv[i], "-debug") == 0 || std::strcmp(argv[i], "/debug") == 0) && i + 1 < argc) {
            clearMask = ~static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 0));
        } else if (argv[i][0] == '-' || argv[i][0] == '/') {
            if (i + 1 < argc && argv[i + 1][0] != '-')
                ++i;
        } else {
            name = argv[i];
        }
    }
    // The word holds all ones until the set-up clears the mask's bits.
    DebugFlags = 0xFFFFFFFFu;
    SetUpCrashReporter("crashtest", "", clearMask);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "crashtest: %s\n", name);

    if (std::strcmp(name, "read-null") == 0) {
        return CrashByReadingNull();
    } else if (std::strcmp(name, "write-null") == 0) {
        CrashByWritingNull();
    } else if (std::strcmp(name, "int-divide") == 0) {
        return CrashByIntegerDivision();
    } else if (std::strcmp(name, "float-divide") == 0) {
        const double first = DivideFloatByZero();
        const double second = DivideFloatByZero();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "crashtest: continued after %s and %s\n",
                         first > 1e300 ? "inf" : "a number", second > 1e300 ? "inf" : "a number");
    } else if (std::strcmp(name, "abort") == 0) {
        CrashByAbort();
    } else if (std::strcmp(name, "throw") == 0) {
        CrashByThrowing();
    } else if (std::strcmp(name, "stack-overflow") == 0) {
        return CrashByRecursion(0);
    } else if (std::strcmp(name, "pure-call") == 0) {
        CrashByPureCall();
    } else if (std::strcmp(name, "none") != 0) {
        std::fprintf(stderr, "crashtest: unknown case %s\n", name);
        return 2;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "crashtest: done\n");
    return 0;
}
