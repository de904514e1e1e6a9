#include "core/crash/CrashReporter.h"

#include <atomic>
#include <cerrno>
#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include "core/crash/FaultGuard.h"
#include "core/crash/StackTrace.h"
#include "core/log/LogSystem.h"
#include "core/memory/Allocator.h"
#include "core/thread/Thread.h"
#include "core/version/VersionInfo.h"
#include "platform/crt/Format.h"

namespace crash_detail {

constexpr int kCaughtSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

struct SavedAction {
    bool saved = false;
    struct sigaction action {};
};

SavedAction g_previousActions[NSIG];
std::atomic<bool> g_handlersInstalled{false};
std::terminate_handler g_previousTerminate = nullptr;
OutOfMemoryHandler g_previousOutOfMemory = nullptr;
bool g_outOfMemoryInstalled = false;
std::atomic<bool> g_pureCallInstalled{false};

// The in-process stand-in for the crash semaphore: the id of the thread writing a report.
std::atomic<std::uint32_t> g_reportOwner{0};
// Stays set after a report was abandoned for lack of memory.
std::atomic<bool> g_reportInProgress{false};
std::atomic<bool> g_exitCallbacksDone{false};
std::atomic<bool> g_exiting{false};
// The signal the current report is about; ExitAfterFault ends the process by it.
std::atomic<int> g_faultSignal{0};

void* g_emergencyReserve = nullptr;
std::size_t g_emergencyReserveBytes = 0;

// A resume-once action is waiting for its single step on this thread.
thread_local bool t_resumeOncePending = false;

// A report that hangs (a lock held by the faulting code or by a paused thread) must not keep a
// dead process alive.
std::atomic<unsigned> g_reportTimeLimitSeconds{60};
constexpr std::size_t kMemoryProbeBytes = 0x400000;
constexpr std::size_t kSmallReserveBytes = 0xA00000;
constexpr std::size_t kBigReserveBytes = 0x6400000;

// mxcsr and x87 bits of the division-by-zero exception.
constexpr std::uint32_t kMxcsrZeroDivideFlag = 0x4;
constexpr std::uint32_t kMxcsrZeroDivideMask = 0x200;
constexpr std::uint16_t kX87ZeroDivide = 0x4;
constexpr long long kTrapFlag = 0x100;

// Exit callbacks: an intrusive list, so running it never allocates.
std::mutex g_exitCallbackLock;
CrashExitCallback* g_exitCallbackFirst = nullptr;
CrashExitCallback* g_exitCallbackLast = nullptr;

// Pause registry.
std::mutex g_pauseLock;
std::vector<PauseParticipant*>& PauseParticipants()
{
    static auto* participants = new std::vector<PauseParticipant*>();
    return *participants;
}
struct PauseGroup {
    std::atomic<std::int32_t> depth{-1};
    std::uint64_t mask = 0;
};
PauseGroup g_pauseA;
PauseGroup g_pauseB;

void WriteStderr(const char* text)
{
    const ssize_t written = write(STDERR_FILENO, text, std::strlen(text));
    (void)written;
}

// The disposition a signal had before ours (the default when we never replaced it).
void RestorePreviousAction(int signal)
{
    struct sigaction action {};
    if (g_previousActions[signal].saved)
        action = g_previousActions[signal].action;
    else
        action.sa_handler = SIG_DFL;
    // Ignoring a fault would only make the instruction fault again for ever.
    if (!(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN)
        action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
}

[[noreturn]] void EndProcessBySignal(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    // A signal whose default action does not end the process: still never report success.
    _exit(128 + signal);
}

// A report past its time limit ends the run as the fault itself would have: whatever started the
// client reads the fault's signal from the exit status, not the watchdog's.
void EndOverdueReport(int)
{
    const int fault = g_faultSignal.load();
    EndProcessBySignal(fault != 0 ? fault : SIGABRT);
}

// Hands the fault to whatever came before us. A fault raised by an instruction happens again
// when the handler returns; a signal that was sent (abort, raise, kill) or a trap that does
// not repeat is raised again and arrives once the handler has returned.
void PassSignalOn(int signal, const siginfo_t* info)
{
    RestorePreviousAction(signal);
    if (signal == SIGABRT || signal == SIGTRAP || info == nullptr || info->si_code <= 0)
        raise(signal);
}

bool ProbeMemory()
{
    void* probe = mmap(nullptr, kMemoryProbeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    munmap(probe, kMemoryProbeBytes);
    return true;
}

void ReleaseEmergencyReserve()
{
    if (g_emergencyReserve != nullptr) {
        munmap(g_emergencyReserve, g_emergencyReserveBytes);
        g_emergencyReserve = nullptr;
        g_emergencyReserveBytes = 0;
    }
}

void MakeEmergencyReserve(std::size_t bytes)
{
    if (g_emergencyReserve != nullptr)
        return;
    void* reserve = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserve != MAP_FAILED) {
        g_emergencyReserve = reserve;
        g_emergencyReserveBytes = bytes;
    }
}

void AcquireReportLock(std::uint32_t self)
{
    std::uint32_t expected = 0;
    while (!g_reportOwner.compare_exchange_weak(expected, self, std::memory_order_acquire)) {
        expected = 0;
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

void ReleaseReportLock()
{
    g_reportOwner.store(0, std::memory_order_release);
}

// Whether the instruction lies in the C library or the dynamic loader (the system modules).
bool IsInSystemModule(std::uint64_t address)
{
    Dl_info info{};
    if (address == 0 || dladdr(reinterpret_cast<void*>(address), &info) == 0 || info.dli_fname == nullptr)
        return false;
    const char* slash = std::strrchr(info.dli_fname, '/');
    const char* file = slash != nullptr ? slash + 1 : info.dli_fname;
    return std::strncmp(file, "libc.so", 7) == 0 || std::strncmp(file, "ld-linux", 8) == 0;
}

void LogCrashText(const char* text)
{
    LogPrintfChannel(kLogLevelError, kLogChannelCrashReport, "%s", text);
}

// Masks division by zero in the faulting thread's saved float state; with `once`, also sets
// the trap flag so that the next instruction ends with a single step that unmasks it again.
void MaskZeroDivideInContext(ucontext_t* context, bool once)
{
    if (context->uc_mcontext.fpregs != nullptr) {
        auto* fp = context->uc_mcontext.fpregs;
        fp->mxcsr = (fp->mxcsr | kMxcsrZeroDivideMask) & ~kMxcsrZeroDivideFlag;
        fp->cwd = static_cast<std::uint16_t>(fp->cwd | kX87ZeroDivide);
        fp->swd = static_cast<std::uint16_t>(fp->swd & ~kX87ZeroDivide);
    }
    if (once) {
        context->uc_mcontext.gregs[REG_EFL] |= kTrapFlag;
        t_resumeOncePending = true;
    }
}

void CompleteResumeOnce(ucontext_t* context)
{
    t_resumeOncePending = false;
    if (context->uc_mcontext.fpregs != nullptr) {
        auto* fp = context->uc_mcontext.fpregs;
        fp->mxcsr = fp->mxcsr & ~(kMxcsrZeroDivideMask | kMxcsrZeroDivideFlag);
        fp->cwd = static_cast<std::uint16_t>(fp->cwd & ~kX87ZeroDivide);
        fp->swd = static_cast<std::uint16_t>(fp->swd & ~kX87ZeroDivide);
    }
    context->uc_mcontext.gregs[REG_EFL] &= ~kTrapFlag;
}

void CrashSignalHandler(int signal, siginfo_t* info, void* rawContext)
{
    const int savedErrno = errno;
    if (signal != SIGABRT && signal != SIGTRAP && IsInsideFaultGuard())
        LeaveFaultGuard();
    auto* context = static_cast<ucontext_t*>(rawContext);
    if (signal == SIGTRAP && t_resumeOncePending && context != nullptr) {
        CompleteResumeOnce(context);
        errno = savedErrno;
        return;
    }
    ExceptionRecord record;
    ExceptionRecordFromSignal(signal, info, rawContext, record);
    ExceptionPointers pointers;
    pointers.record = &record;
    pointers.context = rawContext;
    pointers.signal = signal;
    const std::int32_t result = TopLevelExceptionFilter(&pointers);
    if (result != -1)
        PassSignalOn(signal, info);
    errno = savedErrno;
}

[[noreturn]] void CrashTerminateHandler()
{
    const char* description = nullptr;
    std::uint32_t parameterCount = 0;
    std::uint64_t parameters[3] = {0x19930520u, 0, 0};
    std::exception_ptr current = std::current_exception();
    if (current) {
        parameterCount = 3;
        // The boundary to the runtime's exception handling: the only way to reach what().
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            parameters[1] = reinterpret_cast<std::uint64_t>(&e);
            struct WhatCall {
                const std::exception* exception;
                const char* text;
            } call{&e, nullptr};
            if (RunGuarded([](void* p) {
                    auto* c = static_cast<WhatCall*>(p);
                    c->text = c->exception->what();
                },
                           &call))
                description = call.text;
        } catch (...) {
        }
    }
    const std::int32_t result = RaiseProgramFault(kExceptionCppEH, parameterCount, parameters, description);
    if (result == -1)
        ExitAfterFault();
    // Passed on: the runtime's own handler (or abort) ends the process, without a second report.
    RestorePreviousAction(SIGABRT);
    if (g_previousTerminate != nullptr)
        g_previousTerminate();
    std::abort();
}

void CrashOutOfMemoryHandler(std::size_t requestedBytes)
{
    const std::uint64_t parameter = requestedBytes;
    RaiseProgramFault(kExceptionNoMemory, 1, &parameter, nullptr);
    EndProcessBySignal(SIGABRT);
}

// Reads "TracerPid:" of /proc/self/status without allocating.
bool IsDebuggerAttached()
{
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0)
        return false;
    buffer[n] = '\0';
    const char* tracer = std::strstr(buffer, "TracerPid:");
    if (tracer == nullptr)
        return false;
    tracer += 10;
    while (*tracer == ' ' || *tracer == '\t')
        ++tracer;
    return *tracer >= '1' && *tracer <= '9';
}

std::uint64_t PauseGroupEnter(PauseGroup& group, bool second)
{
    if (group.depth.fetch_add(1) + 1 != 0)
        return group.mask;
    std::uint64_t mask = 0;
    std::lock_guard<std::mutex> guard(g_pauseLock);
    const auto& participants = PauseParticipants();
    for (std::size_t i = 0; i < participants.size(); ++i) {
        const bool paused = second ? participants[i]->PauseB() : participants[i]->Pause();
        if (paused && i < 64)
            mask |= std::uint64_t{1} << i;
    }
    group.mask = mask;
    return mask;
}

void PauseGroupLeave(PauseGroup& group, std::uint64_t mask, bool second)
{
    if (group.depth.fetch_sub(1) - 1 != -1)
        return;
    std::lock_guard<std::mutex> guard(g_pauseLock);
    const auto& participants = PauseParticipants();
    for (std::size_t i = 0; i < participants.size(); ++i) {
        const bool paused = i < 64 && (mask & (std::uint64_t{1} << i)) != 0;
        if (second)
            participants[i]->ResumeB(paused);
        else
            participants[i]->Resume(paused);
    }
}

} // namespace crash_detail

using namespace crash_detail;

std::uint32_t GetDebugFlags()
{
    return DebugFlags;
}

void SetDebugFlags(std::uint32_t mask, bool on)
{
    if (on)
        DebugFlags |= mask;
    else
        DebugFlags &= ~mask;
}

bool SetUpCrashReporter(const char* applicationName, const char* alertContact, std::uint32_t clearMask)
{
    // Nothing reads the two texts back.
    (void)applicationName;
    (void)alertContact;
    DebugFlags &= ~clearMask;
    if ((DebugFlags & kDebugFlagSetUpPending) == 0)
        return true;
    DebugFlags &= ~kDebugFlagSetUpPending;
    LogSystem::Create((DebugFlags & kDebugFlagLogBesideProgram) == 0);
    if ((DebugFlags & kDebugFlagInstallFilter) != 0) {
        const bool big = (DebugFlags & (kDebugFlagBigReserve2 | kDebugFlagBigReserve)) != 0;
        MakeEmergencyReserve(big ? kBigReserveBytes : kSmallReserveBytes);
    }
    DebugFlags &= ~kDebugFlagCleanedBySetUp;
    InstallCrashHandlers();
    return true;
}

bool InstallCrashHandlers()
{
    RegisterCoreReportSections();
    InstallAltSignalStackForThisThread();
    if ((DebugFlags & kDebugFlagInstallFilter) != 0 && !g_handlersInstalled.exchange(true)) {
        struct sigaction action {};
        action.sa_sigaction = CrashSignalHandler;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (int signal : kCaughtSignals) {
            g_previousActions[signal].saved = sigaction(signal, &action, &g_previousActions[signal].action) == 0;
        }
        g_previousTerminate = std::set_terminate(CrashTerminateHandler);
        g_previousOutOfMemory = SetOutOfMemoryHandler(CrashOutOfMemoryHandler);
        g_outOfMemoryInstalled = true;
    }
    if ((DebugFlags & (kDebugFlagPureCallHandler | kDebugFlagInstallFilter)) ==
        (kDebugFlagPureCallHandler | kDebugFlagInstallFilter))
        g_pureCallInstalled = true;
    // The invalid-parameter handler has no counterpart: the C library's checks abort, which
    // arrives as SIGABRT.
    if ((DebugFlags & kDebugFlagTrapZeroDivide) != 0)
        SetFloatExceptionTrap(true, 0x08);
    return true;
}

void UninstallCrashHandlers()
{
    if (g_handlersInstalled.exchange(false)) {
        for (int signal : kCaughtSignals) {
            if (g_previousActions[signal].saved)
                sigaction(signal, &g_previousActions[signal].action, nullptr);
            g_previousActions[signal].saved = false;
        }
        std::set_terminate(g_previousTerminate);
        g_previousTerminate = nullptr;
        if (g_outOfMemoryInstalled)
            SetOutOfMemoryHandler(g_previousOutOfMemory);
        g_outOfMemoryInstalled = false;
    }
    g_pureCallInstalled = false;
}

bool AreCrashHandlersInstalled()
{
    return g_handlersInstalled.load();
}

void SetFloatExceptionTrap(bool enable, std::uint32_t exceptionMask)
{
    int except = 0;
    if ((exceptionMask & 0x01) != 0)
        except |= FE_INEXACT;
    if ((exceptionMask & 0x02) != 0)
        except |= FE_UNDERFLOW;
    if ((exceptionMask & 0x04) != 0)
        except |= FE_OVERFLOW;
    if ((exceptionMask & 0x08) != 0)
        except |= FE_DIVBYZERO;
    if ((exceptionMask & 0x10) != 0)
        except |= FE_INVALID;
    std::feclearexcept(FE_ALL_EXCEPT);
    if (enable)
        feenableexcept(except);
    else
        fedisableexcept(except);
}

void ExitAfterFault()
{
    if (!g_exiting.exchange(true))
        RunCrashExitCallbacks();
    const int signal = g_faultSignal.load();
    EndProcessBySignal(signal != 0 ? signal : SIGABRT);
}

std::int32_t RaiseProgramFault(std::uint32_t code, std::uint32_t parameterCount, const std::uint64_t* parameters,
                               const char* description)
{
    ucontext_t context;
    std::memset(&context, 0, sizeof context);
    getcontext(&context);
    ExceptionRecord record;
    record.code = code;
    record.address = static_cast<std::uint64_t>(context.uc_mcontext.gregs[REG_RIP]);
    record.parameterCount = parameterCount < 15 ? parameterCount : 15;
    for (std::uint32_t i = 0; i < record.parameterCount && parameters != nullptr; ++i)
        record.parameters[i] = parameters[i];
    ExceptionPointers pointers;
    pointers.record = &record;
    pointers.context = &context;
    pointers.description = description;
    // A signal handler starts with a clean float state; a report raised here must not trap
    // either (bit 0x400 may have unmasked division by zero on this thread).
    std::fenv_t floatState;
    std::feholdexcept(&floatState);
    const std::int32_t result = TopLevelExceptionFilter(&pointers);
    std::fesetenv(&floatState);
    return result;
}

std::int32_t TopLevelExceptionFilter(ExceptionPointers* pointers)
{
    const std::uint32_t code = pointers->record->code;
    if (code == kExceptionBreakpoint)
        return 0;
    const std::uint32_t self = GetCurrentThreadId();
    if (g_reportOwner.load(std::memory_order_acquire) == self)
        return 0;
    AcquireReportLock(self);
    if (g_reportInProgress.load()) {
        RunCrashExitCallbacks();
        ReleaseReportLock();
        return 0;
    }
    g_reportInProgress = true;
    bool memoryAvailable = code != kExceptionNoMemory && ProbeMemory();
    if (!memoryAvailable) {
        ReleaseEmergencyReserve();
        memoryAvailable = ProbeMemory();
        if (!memoryAvailable) {
            // The in-progress mark stays: every later fault passes on after the callbacks.
            RunCrashExitCallbacks();
            ReleaseReportLock();
            return 0;
        }
    }
    g_faultSignal = pointers->signal != 0 ? pointers->signal : SIGABRT;
    struct sigaction previousAlarm {};
    struct sigaction overdue {};
    overdue.sa_handler = EndOverdueReport;
    sigemptyset(&overdue.sa_mask);
    sigaction(SIGALRM, &overdue, &previousAlarm);
    alarm(g_reportTimeLimitSeconds.load());

    const ThreadSnapshot snapshot = TakeThreadSnapshot(pointers->record->address);
    const std::int32_t result = HandleProgramFault(pointers, snapshot);

    alarm(0);
    sigaction(SIGALRM, &previousAlarm, nullptr);
    g_reportInProgress = false;
    ReleaseReportLock();
    return result;
}

RefString FormatFaultMessage(const ExceptionPointers& pointers, RefString& name)
{
    const ExceptionRecord& record = *pointers.record;
    switch (record.code) {
    case kExceptionInvalidParameter: name = "Invalid Parameter"; break;
    case kExceptionUnexpectedExit: name = "Unexpected Exit"; break;
    case kExceptionAssertion: name = "Assertion failure"; break;
    case kExceptionPureCall: name = "Pure virtual function call"; break;
    case kExceptionClr: name = "CLR Exception"; break;
    case kExceptionCppEH:
        name = "C++ EH Exception";
        if (record.parameterCount > 2 && pointers.description != nullptr) {
            name.Append(" - ");
            name.Append(pointers.description);
        }
        break;
    default: name = GetExceptionName(record.code); break;
    }
    char detail[80] = "";
    if (record.code == kExceptionAccessViolation)
        platform::MsFormatArgs(detail, sizeof detail, " trying to %s 0x%016llX",
                               record.parameters[0] != 0 ? "write to" : "read from",
                               static_cast<unsigned long long>(record.parameters[1]));
    return RefString::FromFormat("Program fault: %s (0x%08x)%s", name.CStr(), record.code, detail);
}

std::int32_t HandleProgramFault(ExceptionPointers* pointers, const ThreadSnapshot& snapshot)
{
    const std::uint32_t code = pointers->record->code;
    const bool reportOutOfMemory = (DebugFlags & kDebugFlagReportOutOfMemory) != 0;
    DebugFlags &= ~kDebugFlagReportOutOfMemory;

    FaultReport report;
    report.message = FormatFaultMessage(*pointers, report.name);
    const std::uint64_t pauseMask = PauseAll();

    std::uint32_t flags = code == kExceptionNoMemory ? 0x42u : 0x46u;
    flags |= kReportNoDialog;
    if (code == kExceptionStackOverflow || IsInSystemModule(pointers->record->address))
        flags |= kReportSystemModule;
    const std::int32_t initialAction =
        code == kExceptionFltDivideByZero ? kFaultActionResumeOnce : kFaultActionErrorReportingOrPassOn;

    report.title = "Program Fault";
    report.flags = flags;
    report.exception = pointers;
    report.snapshot = snapshot;

    if ((DebugFlags & kDebugFlagReportToLog) != 0) {
        LogCrashText("----CRASH REPORT START----\n");
        LogCrashText(report.message.CStr());
        LogCrashText(BuildDetailedReport(report, report.snapshot).CStr());
        LogCrashText("----CRASH REPORT END----\n");
    }

    FaultDecision decision{initialAction, false};
    if (g_exiting.load())
        decision.action = kFaultActionExitQuietly;
    else
        RunFaultReportHandlers(report, decision);

    const std::int32_t action = decision.action;
    if (action == 0 || action == 1 || action == 6 || action == 7 || action > 8) {
        DebugFlags &= ~(kDebugFlagBigReserve | 0x40u);
        RunCrashExitCallbacks();
    }
    if (reportOutOfMemory)
        DebugFlags |= kDebugFlagReportOutOfMemory;

    switch (action) {
    case 1:
        ExitAfterFault();
    case 3:
    case 4:
    case 5:
    case 8: {
        auto* context = static_cast<ucontext_t*>(pointers->context);
        if (code == kExceptionFltDivideByZero && pointers->signal != 0 && context != nullptr)
            MaskZeroDivideInContext(context, action == 5 || action == 8);
        ResumeAll(pauseMask);
        return -1;
    }
    case 2:
        // No error-reporting service: straight to the debugger step.
        break;
    default:
        // 6 and 7 would ask the error-reporting service first; there is none.
        return 0;
    }
    if (!LaunchJustInTimeDebugger())
        return 0;
    // A debugger is attached: let the fault happen again under it, or stop at a trap for the
    // events the program raised itself.
    if (pointers->signal == 0)
        raise(SIGTRAP);
    return -1;
}

CrashExitCallback::CrashExitCallback()
{
    std::lock_guard<std::mutex> guard(g_exitCallbackLock);
    m_prev = g_exitCallbackLast;
    if (g_exitCallbackLast != nullptr)
        g_exitCallbackLast->m_next = this;
    else
        g_exitCallbackFirst = this;
    g_exitCallbackLast = this;
}

CrashExitCallback::~CrashExitCallback()
{
    std::lock_guard<std::mutex> guard(g_exitCallbackLock);
    (m_prev != nullptr ? m_prev->m_next : g_exitCallbackFirst) = m_next;
    (m_next != nullptr ? m_next->m_prev : g_exitCallbackLast) = m_prev;
}

void RunCrashExitCallbacks()
{
    if (g_exitCallbacksDone.exchange(true))
        return;
    // The faulting code may hold the lock; going on without it beats waiting for ever.
    std::unique_lock<std::mutex> guard(g_exitCallbackLock, std::try_to_lock);
    for (CrashExitCallback* callback = g_exitCallbackFirst; callback != nullptr; callback = callback->m_next)
        callback->OnCrashExit();
}

PauseParticipant::PauseParticipant()
{
    std::lock_guard<std::mutex> guard(g_pauseLock);
    PauseParticipants().push_back(this);
}

PauseParticipant::~PauseParticipant()
{
    std::lock_guard<std::mutex> guard(g_pauseLock);
    auto& participants = PauseParticipants();
    participants.erase(std::remove(participants.begin(), participants.end(), this), participants.end());
}

std::uint64_t PauseAll()
{
    return PauseGroupEnter(g_pauseA, false);
}

void ResumeAll(std::uint64_t mask)
{
    PauseGroupLeave(g_pauseA, mask, false);
}

std::uint64_t PauseAllB()
{
    return PauseGroupEnter(g_pauseB, true);
}

void ResumeAllB(std::uint64_t mask)
{
    PauseGroupLeave(g_pauseB, mask, true);
}

void BreakIntoDebugger()
{
    PauseAll();
    LaunchJustInTimeDebugger();
    __asm__ volatile("int3");
}

bool LaunchJustInTimeDebugger()
{
    // Launching a debugger named by configuration would run a command taken from outside
    // input; a developer attaches one by hand instead.
    return IsDebuggerAttached();
}

ThreadSnapshot TakeThreadSnapshot(std::uint64_t instructionAddress)
{
    ThreadSnapshot snapshot;
    snapshot.threadId = GetCurrentThreadId();
    snapshot.processId = static_cast<std::uint32_t>(getpid());
    const void* address = instructionAddress != 0 ? reinterpret_cast<const void*>(instructionAddress)
                                                  : reinterpret_cast<const void*>(&TakeThreadSnapshot);
    snapshot.module = GetModuleOfAddress(address);
    return snapshot;
}

void SetCrashReportTimeLimitForTesting(unsigned seconds)
{
    g_reportTimeLimitSeconds = seconds;
}

void ResetCrashReporterForTesting()
{
    g_reportOwner = 0;
    g_reportInProgress = false;
    g_exitCallbacksDone = false;
    g_exiting = false;
    g_faultSignal = 0;
    t_resumeOncePending = false;
    ReleaseEmergencyReserve();
    g_pauseA.depth = -1;
    g_pauseA.mask = 0;
    g_pauseB.depth = -1;
    g_pauseB.mask = 0;
}

// The pure-call handler: the runtime calls this for a call through a pure virtual slot.
extern "C" [[noreturn]] void __cxa_pure_virtual()
{
    if (g_pureCallInstalled.load()) {
        const std::int32_t result = RaiseProgramFault(kExceptionPureCall, 0, nullptr, nullptr);
        if (result == -1)
            ExitAfterFault();
        EndProcessBySignal(SIGABRT);
    }
    WriteStderr("pure virtual method called\n");
    std::terminate();
}
