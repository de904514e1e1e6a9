// The crash and assertion reporter: catches the process's fatal events, writes a crash report
// into the log (level 1, channel 0x04332604, when bit 0x2 of DebugFlags is set) and decides
// how the process ends.
//
// Fatal events on Linux:
//   - SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGTRAP, caught with SA_SIGINFO|SA_ONSTACK
//     on an alternate signal stack, so a stack overflow is reported too. Every thread needs
//     its own alternate stack: InstallAltSignalStackForThisThread (the thread start routine
//     calls it; InstallCrashHandlers does it for the calling thread);
//   - an uncaught C++ exception (std::set_terminate), named with its what();
//   - a pure virtual call (our own __cxa_pure_virtual);
//   - out of memory from the program-wide allocator (always reported, then the process ends).
// Reports are serialised by an in-process lock (the owner's thread id); a fault on the
// reporting thread itself passes on at once. Reading memory while walking a damaged stack is
// guarded: a fault there ends only that part of the report.
//
// How the process ends: there is no error-reporting service and no just-in-time debugger, so
// the usual outcome ("pass the fault on") restores the previous disposition of the signal and
// lets it happen again, which ends the process by the signal (a core dump where the system
// keeps them). ExitAfterFault also ends the process by the fault's signal: never exit code 0
// after a crash. A floating-point division by zero trapped with bit 0x400 is reported and
// resumed (masked for one instruction, then unmasked again).
#pragma once

#include <cstdint>

#include "core/crash/AltSignalStack.h"
#include "core/crash/ExceptionCodes.h"
#include "core/crash/FaultReport.h"
#include "core/thread/DebugFlags.h"

// Bits of DebugFlags this reporter reads or changes.
inline constexpr std::uint32_t kDebugFlagReportToLog = 0x2;
inline constexpr std::uint32_t kDebugFlagBigReserve = 0x8;
inline constexpr std::uint32_t kDebugFlagCleanedBySetUp = 0x100;
inline constexpr std::uint32_t kDebugFlagInstallFilter = 0x200;
inline constexpr std::uint32_t kDebugFlagLogBesideProgram = 0x800;
inline constexpr std::uint32_t kDebugFlagNoStackSections = 0x1000;
inline constexpr std::uint32_t kDebugFlagSetUpPending = 0x2000;
inline constexpr std::uint32_t kDebugFlagReportOutOfMemory = 0x4000;
inline constexpr std::uint32_t kDebugFlagPureCallHandler = 0x8000;
inline constexpr std::uint32_t kDebugFlagBigReserve2 = 0x10000;
inline constexpr std::uint32_t kDebugFlagInvalidParameterHandler = 0x20000;
// The mask WinMain passes without "-debug".
inline constexpr std::uint32_t kDefaultDebugClearMask = 0x10C08;

std::uint32_t GetDebugFlags();
void SetDebugFlags(std::uint32_t mask, bool on);

// Clears the mask's bits from DebugFlags. While bit 0x2000 is set: clears it, creates the
// LogSystem (the program log in the working directory unless bit 0x800 is set), makes the
// emergency reserve with bit 0x200 (100 MB with 0x8 or 0x10000, else 10 MB), clears 0x100 and
// installs the handlers. Always true.
bool SetUpCrashReporter(const char* applicationName, const char* alertContact, std::uint32_t clearMask);
// Registers the core report sections, gives the calling thread its alternate signal stack and,
// with bit 0x200, installs the signal, terminate and out-of-memory handlers (the pure-call
// handler also needs 0x8000); with 0x400 traps float division by zero on the calling thread.
bool InstallCrashHandlers();
// Puts the previous handlers back (process exit, tests).
void UninstallCrashHandlers();
bool AreCrashHandlersInstalled();

// Clears the float status and unmasks (enable) or masks the exceptions given in the original
// control-word bits (0x08 division by zero, 0x10 invalid, 0x04 overflow, 0x02 underflow,
// 0x01 inexact) on the calling thread.
void SetFloatExceptionTrap(bool enable, std::uint32_t exceptionMask);

// Unless the process is already exiting: runs the exit callbacks and marks it exiting. Then
// ends the process by the signal of the fault being reported (SIGABRT when none).
[[noreturn]] void ExitAfterFault();

// Reports an event the program raises itself (a pure virtual call, an uncaught exception, out
// of memory) as if the system had raised it on this thread, with the registers taken here.
// Returns the filter result: -1 continue, 0 pass on, 1 the process should end.
std::int32_t RaiseProgramFault(std::uint32_t code, std::uint32_t parameterCount, const std::uint64_t* parameters,
                               const char* description);

namespace crash_detail {
// Whether a debugger traces the process ("TracerPid" of /proc/self/status).
bool IsDebuggerAttached();
} // namespace crash_detail

// The filter every event passes (the signal handler, RaiseProgramFault). -1: continue
// execution (after a resume action); 0: pass the fault on.
std::int32_t TopLevelExceptionFilter(ExceptionPointers* pointers);
// Names the event, builds and logs the report, runs the handler chain and acts.
std::int32_t HandleProgramFault(ExceptionPointers* pointers, const ThreadSnapshot& snapshot);
// The message line: "Program fault: %s (0x%08x)%s".
RefString FormatFaultMessage(const ExceptionPointers& pointers, RefString& name);

// Objects whose OnCrashExit must run once before the process dies after a fault.
class CrashExitCallback {
public:
    CrashExitCallback();
    virtual ~CrashExitCallback();
    CrashExitCallback(const CrashExitCallback&) = delete;
    CrashExitCallback& operator=(const CrashExitCallback&) = delete;
    virtual void OnCrashExit() = 0;

private:
    friend void RunCrashExitCallbacks();
    CrashExitCallback* m_prev = nullptr;
    CrashExitCallback* m_next = nullptr;
};
// Once per process: OnCrashExit of every callback in registration order.
void RunCrashExitCallbacks();

// Objects that step aside while the process reports a problem (the full-screen window).
class PauseParticipant {
public:
    PauseParticipant();
    virtual ~PauseParticipant();
    PauseParticipant(const PauseParticipant&) = delete;
    PauseParticipant& operator=(const PauseParticipant&) = delete;

    virtual void SetOwner(void* owner) { (void)owner; }
    // Whether it did something (then Resume is called with true).
    virtual bool Pause() = 0;
    virtual void Resume(bool paused) = 0;
    virtual bool PauseB() { return false; }
    virtual void ResumeB(bool paused) { (void)paused; }
};
// Nested pause: the outermost call pauses every participant and returns bit i for each
// participant i that did something; nested calls return that mask. ResumeAll resumes at the
// outermost level. The B pair is a second, independent group.
std::uint64_t PauseAll();
void ResumeAll(std::uint64_t mask);
std::uint64_t PauseAllB();
void ResumeAllB(std::uint64_t mask);

// PauseAll, then a breakpoint trap (no debugger is launched).
void BreakIntoDebugger();
// Whether a debugger (a tracer) is attached. No debugger is ever launched automatically.
bool LaunchJustInTimeDebugger();

// Tests: forgets reports in progress, the exiting state, the once-flags and the emergency
// reserve. Not for use while a report runs.
void ResetCrashReporterForTesting();
// Tests: how long a report may take before the run ends by the fault's signal (60 s).
void SetCrashReportTimeLimitForTesting(unsigned seconds);
