// FaultReport: one fatal event (a fault, a pure virtual call, an uncaught C++ exception, out
// of memory) on its way into the log, and the report sections that make up its body.
//
// A report's message is the one-line summary ("Program fault: ACCESS_VIOLATION (0xc0000005)
// trying to read from 0x0000000000000000"); its details are built once, on first request, from
// the registered ReportSections in their fixed order (version report, C++ stack trace, script
// stack trace). Sections are process-wide objects registered at start-up; the section list is
// a fixed array, so reading it from a signal handler never allocates or locks.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "platform/kernel/ModuleRegistry.h"

// What the operating system says about an event (in the shape of the original platform's
// exception record, which the minidump writer stores as it is).
struct ExceptionRecord {
    std::uint32_t code = 0;
    std::uint32_t flags = 0;
    std::uint64_t address = 0; // the faulting instruction
    std::uint32_t parameterCount = 0;
    std::uint64_t parameters[15] = {};
};

struct ExceptionPointers {
    ExceptionRecord* record = nullptr;
    // The thread's registers at the event (a ucontext_t): the signal's context, or one taken
    // where the program raised the event; null when unknown. Resume actions edit it.
    void* context = nullptr;
    // The POSIX signal behind the event; 0 when the program raised it itself.
    int signal = 0;
    // The description of a thrown C++ exception (its what()), or null.
    const char* description = nullptr;
};

// Who crashed.
struct ThreadSnapshot {
    std::uint32_t threadId = 0;
    std::uint32_t processId = 0;
    // The module holding the faulting instruction (or, without one, the reporter's own).
    HMODULE module = nullptr;
};

// The snapshot of the calling thread; the module is the one holding instructionAddress when
// it is not 0.
ThreadSnapshot TakeThreadSnapshot(std::uint64_t instructionAddress);

// Report flags.
inline constexpr std::uint32_t kReportNoDialog = 0x01;
inline constexpr std::uint32_t kReportAlways = 0x02;
inline constexpr std::uint32_t kReportNotOutOfMemory = 0x04;
inline constexpr std::uint32_t kReportBrief = 0x08;
inline constexpr std::uint32_t kReportSystemModule = 0x10;
inline constexpr std::uint32_t kReportCrash = 0x40;

struct FaultReport {
    RefString message;
    RefString details;
    bool detailsBuilt = false;
    ThreadSnapshot snapshot;
    const char* title = "";
    RefString name;
    std::uint32_t flags = 0;
    ExceptionPointers* exception = nullptr;
};

// What the handlers of the chain decide.
struct FaultDecision {
    std::int32_t action = 0;
    bool dialogShown = false;
};

// Actions.
inline constexpr std::int32_t kFaultActionExitQuietly = 1;
inline constexpr std::int32_t kFaultActionErrorReporting = 2;
inline constexpr std::int32_t kFaultActionResume = 3;
inline constexpr std::int32_t kFaultActionResumeOnce = 5;
inline constexpr std::int32_t kFaultActionErrorReportingOrPassOn = 6;

// One part of a report's body. Constructing a section registers it (at most 16 sections);
// destroying it unregisters it. Sections appear ordered by their order number.
class ReportSection {
public:
    explicit ReportSection(std::int32_t order);
    virtual ~ReportSection();
    ReportSection(const ReportSection&) = delete;
    ReportSection& operator=(const ReportSection&) = delete;

    // The section's text. The report always passes 0 (no time limit).
    virtual RefString Body(FaultReport& report, const ThreadSnapshot& snapshot, std::uint32_t timeLimitMs) = 0;
    // True unless the report is brief.
    virtual bool IsIncluded(const FaultReport& report, const ThreadSnapshot& snapshot);
    virtual RefString Title() = 0;

    std::int32_t Order() const { return m_order; }

private:
    std::int32_t m_order;
};

// Fixed order numbers of the program's sections.
inline constexpr std::int32_t kSectionOrderVersion = 10;
inline constexpr std::int32_t kSectionOrderCppStack = 20;
inline constexpr std::int32_t kSectionOrderScriptStack = 30;

// The details text: "Detailed report:\n\nCurrent local time: <asctime>\n" (unless brief), then
// every included section as "<title>:\n<body>\n\n", then "\n" (unless brief). Kept in the report
// after the first call.
const RefString& BuildDetailedReport(FaultReport& report, const ThreadSnapshot& snapshot);

// The handler chain every report passes (after the crash text is logged).
using FaultReportHandlerFunction = void (*)(FaultReport& report, FaultDecision& decision);
// Calls every handler of the chain, the built-in WriteAssertionReport last.
void RunFaultReportHandlers(FaultReport& report, FaultDecision& decision);
// Adds a handler in front of the chain (at most 8); false when the chain is full.
bool AddFaultReportHandler(FaultReportHandlerFunction handler);
bool RemoveFaultReportHandler(FaultReportHandlerFunction handler);

// The chain's static handler: asks for the dialog action on a report that wants one, and
// logs non-crash reports between "----ASSERTION REPORT START----" and "...END----".
void WriteAssertionReport(FaultReport& report, FaultDecision& decision);
