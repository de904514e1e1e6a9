/*
 * Checks two translations: from an exception code to its name, and from a POSIX signal to an
 * ExceptionRecord. No signal is raised; each table row is turned into a hand-built siginfo_t and
 * ucontext_t, which go straight to ExceptionRecordFromSignal.
 */
#include "core/crash/ExceptionCodes.h"

#include <cstring>

#include <gtest/gtest.h>
#include <ucontext.h>

#include "core/crash/FaultReport.h"

namespace {

TEST(ExceptionCodes, namesTheSystemCodesAndNothingElse)
{
    EXPECT_STREQ(GetExceptionName(0xC0000005u), "ACCESS_VIOLATION");
    EXPECT_STREQ(GetExceptionName(0xC00000FDu), "STACK_OVERFLOW");
    EXPECT_STREQ(GetExceptionName(0xC000008Eu), "FLT_DIVIDE_BY_ZERO");
    EXPECT_STREQ(GetExceptionName(0xC0000094u), "INT_DIVIDE_BY_ZERO");
    EXPECT_STREQ(GetExceptionName(0x80000001u), "GUARD_PAGE");
    EXPECT_STREQ(GetExceptionName(0x40000015u), "FATAL_APP_EXIT");
    // An unknown code must give an empty string; EXPECT_STREQ would fail on a null pointer.
    EXPECT_STREQ(GetExceptionName(0x12345678u), "");
}

// Input and expected result of one mapping. pageFaultError is the x86 page fault error word, and
// firstParameter is compared only when code is 0xC0000005.
struct SignalCase {
    const char* what;
    int signal;
    int siCode;
    std::uint64_t faultAddress;
    std::uint64_t pageFaultError;
    std::uint32_t code;
    std::uint64_t firstParameter;
};

class ExceptionRecordFromSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ExceptionRecordFromSignalTest, mapsTheSignalToTheFixedCode)
{
    const SignalCase& c = GetParam();
    siginfo_t info;
    // Zeroing first gives every field that the row does not set a defined value.
    std::memset(&info, 0, sizeof info);
    info.si_signo = c.signal;
    info.si_code = c.siCode;
    info.si_addr = reinterpret_cast<void*>(c.faultAddress);
    ucontext_t context;
    std::memset(&context, 0, sizeof context);
    context.uc_mcontext.gregs[REG_RIP] = 0x401000;
    // The stack pointer matters for the guard row: its fault address 0x7ffd0000fff8 lies 8 bytes
    // below, where a push would write, and so the expected code is stack overflow rather than
    // access violation.
    context.uc_mcontext.gregs[REG_RSP] = 0x7ffd00010000;
    context.uc_mcontext.gregs[REG_ERR] = static_cast<greg_t>(c.pageFaultError);

    ExceptionRecord record;
    ExceptionRecordFromSignal(c.signal, &info, &context, record);
    EXPECT_EQ(record.code, c.code) << c.what;
    // The record's address is the instruction pointer; the address that was touched belongs in
    // parameters[1].
    EXPECT_EQ(record.address, 0x401000u) << c.what;
    if (c.code == 0xC0000005u) {
        EXPECT_EQ(record.parameterCount, 2u) << c.what;
        EXPECT_EQ(record.parameters[0], c.firstParameter) << c.what;
        EXPECT_EQ(record.parameters[1], c.faultAddress) << c.what;
    }
}

// The first parameter follows from the error word: 0x4 is a user mode read and gives 0, 0x6 adds
// the write bit 0x2 and gives 1, and 0x14 adds the instruction fetch bit 0x10 and gives 8.
INSTANTIATE_TEST_SUITE_P(
    Signals, ExceptionRecordFromSignalTest,
    ::testing::Values(SignalCase{"read of null", SIGSEGV, SEGV_MAPERR, 0, 0x4, 0xC0000005u, 0},
                      SignalCase{"write to null", SIGSEGV, SEGV_MAPERR, 0, 0x6, 0xC0000005u, 1},
                      SignalCase{"jump to null", SIGSEGV, SEGV_MAPERR, 0, 0x14, 0xC0000005u, 8},
                      SignalCase{"bus error", SIGBUS, BUS_ADRERR, 0x1000, 0x4, 0xC0000005u, 0},
                      SignalCase{"push into the guard", SIGSEGV, SEGV_MAPERR, 0x7ffd0000fff8, 0x6, 0xC00000FDu, 0},
                      SignalCase{"integer division", SIGFPE, FPE_INTDIV, 0, 0, 0xC0000094u, 0},
                      SignalCase{"float division", SIGFPE, FPE_FLTDIV, 0, 0, 0xC000008Eu, 0},
                      SignalCase{"float overflow", SIGFPE, FPE_FLTOVF, 0, 0, 0xC0000091u, 0},
                      SignalCase{"illegal instruction", SIGILL, ILL_ILLOPN, 0, 0, 0xC000001Du, 0},
                      SignalCase{"privileged instruction", SIGILL, ILL_PRVOPC, 0, 0, 0xC0000096u, 0},
                      SignalCase{"breakpoint", SIGTRAP, TRAP_BRKPT, 0, 0, 0x80000003u, 0},
                      SignalCase{"single step", SIGTRAP, TRAP_TRACE, 0, 0, 0x80000004u, 0},
                      SignalCase{"abort", SIGABRT, SI_TKILL, 0, 0, 0x40000015u, 0}));

} // namespace
