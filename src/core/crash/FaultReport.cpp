/*
 * Keeps the process-wide lists of report sections and report handlers, builds a report's details
 * text from the sections and passes the report along the handler chain. Registration and removal
 * take a mutex; the reporting side takes none and relies on the atomic counts, because it may run
 * in a signal handler that interrupted a registration. WriteAssertionReport closes the chain and
 * requests the details itself for reports that are not crashes.
 */
#include "core/crash/FaultReport.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <mutex>

#include "core/crash/CrashReporter.h"
#include "core/log/LogSystem.h"
#include "platform/crt/Format.h"

namespace fault_report_detail {

// Fixed arrays: a report reads them inside a signal handler.
constexpr std::size_t kMaxSections = 16;
std::mutex g_sectionLock;
ReportSection* g_sections[kMaxSections] = {};
std::atomic<std::size_t> g_sectionCount{0};

constexpr std::size_t kMaxHandlers = 8;
std::mutex g_handlerLock;
FaultReportHandlerFunction g_handlers[kMaxHandlers] = {};
std::atomic<std::size_t> g_handlerCount{0};

} // namespace fault_report_detail

using namespace fault_report_detail;

ReportSection::ReportSection(std::int32_t order) : m_order(order)
{
    std::lock_guard<std::mutex> guard(g_sectionLock);
    const std::size_t count = g_sectionCount.load();
    if (count < kMaxSections) {
        // The slot is filled before the count grows, because BuildDetailedReport reads both
        // without the lock and must not meet a count that covers an unfilled slot. A 17th section
        // is not registered and never appears in a report.
        g_sections[count] = this;
        g_sectionCount.store(count + 1);
    }
}

ReportSection::~ReportSection()
{
    std::lock_guard<std::mutex> guard(g_sectionLock);
    std::size_t count = g_sectionCount.load();
    for (std::size_t i = 0; i < count; ++i) {
        if (g_sections[i] == this) {
            std::copy(g_sections + i + 1, g_sections + count, g_sections + i);
            g_sections[--count] = nullptr;
            g_sectionCount.store(count);
            break;
        }
    }
}

bool ReportSection::IsIncluded(const FaultReport& report, const ThreadSnapshot& snapshot)
{
    (void)snapshot;
    return (report.flags & kReportBrief) == 0;
}

const RefString& BuildDetailedReport(FaultReport& report, const ThreadSnapshot& snapshot)
{
    // The first call fixes the text: a later call returns it unchanged, even with another snapshot
    // or after sections were added.
    if (report.detailsBuilt)
        return report.details;
    ReportSection* sections[kMaxSections];
    const std::size_t count = g_sectionCount.load();
    std::copy(g_sections, g_sections + count, sections);
    // Sorting a local copy leaves the shared array in registration order, and the stable sort
    // keeps sections with equal order numbers in that order.
    std::stable_sort(sections, sections + count,
                     [](const ReportSection* a, const ReportSection* b) { return a->Order() < b->Order(); });

    const bool brief = (report.flags & kReportBrief) != 0;
    RefString text;
    if (!brief) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        char stamp[64] = "";
        if (localtime_r(&now, &local) != nullptr)
            asctime_r(&local, stamp);
        // asctime_r ends its text with a newline of its own, so two empty lines follow the time.
        // If the local time cannot be had, the stamp stays empty and the report goes on.
        text.Format("%sCurrent local time: %s\n\n", "Detailed report:\n\n", stamp);
    }
    for (std::size_t i = 0; i < count; ++i) {
        ReportSection* section = sections[i];
        if (!section->IsIncluded(report, snapshot))
            continue;
        text.AppendString(section->Title());
        text.Append(":\n");
        text.AppendString(section->Body(report, snapshot, 0));
        text.Append("\n\n");
    }
    if (!brief)
        text.Append("\n");
    report.details = text;
    report.detailsBuilt = true;
    return report.details;
}

bool AddFaultReportHandler(FaultReportHandlerFunction handler)
{
    std::lock_guard<std::mutex> guard(g_handlerLock);
    const std::size_t count = g_handlerCount.load();
    if (handler == nullptr || count >= kMaxHandlers)
        return false;
    // Shifts from the back because source and target overlap. With A registered, adding B gives B,
    // A, so the newest handler runs first.
    std::copy_backward(g_handlers, g_handlers + count, g_handlers + count + 1);
    g_handlers[0] = handler;
    g_handlerCount.store(count + 1);
    return true;
}

// A handler that was added twice loses only its frontmost entry per call. False means that it was
// not in the chain.
bool RemoveFaultReportHandler(FaultReportHandlerFunction handler)
{
    std::lock_guard<std::mutex> guard(g_handlerLock);
    std::size_t count = g_handlerCount.load();
    for (std::size_t i = 0; i < count; ++i) {
        if (g_handlers[i] == handler) {
            std::copy(g_handlers + i + 1, g_handlers + count, g_handlers + i);
            g_handlers[--count] = nullptr;
            g_handlerCount.store(count);
            return true;
        }
    }
    return false;
}

void RunFaultReportHandlers(FaultReport& report, FaultDecision& decision)
{
    const std::size_t count = g_handlerCount.load();
    // The null test covers a removal on another thread, which clears the last slot before it
    // lowers the count read above.
    for (std::size_t i = 0; i < count; ++i)
        if (g_handlers[i] != nullptr)
            g_handlers[i](report, decision);
    WriteAssertionReport(report, decision);
}

void WriteAssertionReport(FaultReport& report, FaultDecision& decision)
{
    if ((report.flags & kReportCrash) != 0)
        return;
    // A handler that already set dialogShown keeps its own action. This step comes before the log
    // test, so the action is decided even when logging is off, and the heading below reads the
    // result.
    if (!decision.dialogShown && (report.flags & kReportNoDialog) == 0) {
        decision.action = kFaultActionErrorReporting;
        decision.dialogShown = true;
    }
    if ((DebugFlags & kDebugFlagReportToLog) == 0)
        return;
    char head[4096];
    platform::MsFormatArgs(head, sizeof head,
                           "----ASSERTION REPORT START----\nAssertion failed. %s. Report follows.\n%s\n",
                           decision.dialogShown ? "Dialog Displayed" : "No Dialog Displayed", report.message.CStr());
    // A message too long for the buffer is cut, and this byte makes sure the text ends inside it.
    head[sizeof head - 1] = '\0';
    LogPrintfChannel(kLogLevelError, kLogChannelCrashReport, "%s", head);
    LogPrintfChannel(kLogLevelError, kLogChannelCrashReport, "%s",
                     BuildDetailedReport(report, report.snapshot).CStr());
    LogPrintfChannel(kLogLevelError, kLogChannelCrashReport, "%s", "----ASSERTION REPORT END----\n");
}
