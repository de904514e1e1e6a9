#include "core/crash/ScriptStackReportSection.h"

#include <atomic>

#include "core/crash/CrashReporter.h"

namespace script_section_detail {

std::atomic<ScriptCallStackSource*> g_source{nullptr};

} // namespace script_section_detail

void SetScriptCallStackSource(ScriptCallStackSource* source)
{
    script_section_detail::g_source.store(source);
}

ScriptCallStackSource* GetScriptCallStackSource()
{
    return script_section_detail::g_source.load();
}

RefString ScriptStackReportSection::Body(FaultReport& report, const ThreadSnapshot& snapshot,
                                         std::uint32_t timeLimitMs)
{
    (void)report;
    (void)timeLimitMs;
    const ScriptCallStackSource* source = script_section_detail::g_source.load();
    const std::uint32_t scriptThread = source != nullptr ? source->GetScriptThreadId() : 0;
    if (source == nullptr || snapshot.threadId != scriptThread)
        return RefString::FromFormat("(Thread %d is not a script system thread (%d))\n",
                                     static_cast<int>(snapshot.threadId), static_cast<int>(scriptThread));
    const std::uint32_t depth = source->GetCallDepth();
    if (depth == 0)
        return RefString("(none)");
    RefString out;
    if (depth >= kScriptCallDepthLimit)
        out.Append("(may be incomplete)\n");
    for (std::uint32_t i = depth; i-- > 0;)
        out.AppendFormat("%d> %s\n", static_cast<int>(i), source->GetCallDescription(i).CStr());
    return out;
}

bool ScriptStackReportSection::IsIncluded(const FaultReport& report, const ThreadSnapshot& snapshot)
{
    const ScriptCallStackSource* source = script_section_detail::g_source.load();
    return ReportSection::IsIncluded(report, snapshot) && (DebugFlags & kDebugFlagNoStackSections) == 0 &&
           source != nullptr && source->GetScriptThreadId() == snapshot.threadId;
}

RefString ScriptStackReportSection::Title()
{
    return RefString("Script System Stack Trace");
}
