// The script system's report section, "Script System Stack Trace": the script call stack of
// the faulting thread when that thread is the script system's.
//
// The script system is not part of the core: it tells the section about its thread and its
// calls through a ScriptCallStackSource, installed while it runs. Without a source no thread
// is the script system's, and the section is never included.
#pragma once

#include <cstdint>

#include "core/crash/FaultReport.h"

class ScriptCallStackSource {
public:
    virtual ~ScriptCallStackSource() = default;
    // The id of the thread the script system runs on.
    virtual std::uint32_t GetScriptThreadId() const = 0;
    // The number of recorded calls (at most kScriptCallDepthLimit) and their descriptions,
    // index 0 the outermost.
    virtual std::uint32_t GetCallDepth() const = 0;
    virtual RefString GetCallDescription(std::uint32_t index) const = 0;
};

// The script system records at most this many calls; a stack at the limit may be cut.
inline constexpr std::uint32_t kScriptCallDepthLimit = 64;

// Installs the source (null removes it). Not while a report runs.
void SetScriptCallStackSource(ScriptCallStackSource* source);
ScriptCallStackSource* GetScriptCallStackSource();

class ScriptStackReportSection : public ReportSection {
public:
    ScriptStackReportSection() : ReportSection(kSectionOrderScriptStack) {}
    // "%d> %s\n" for each call from the innermost outwards, after "(may be incomplete)\n" when
    // the depth is at its limit; "(none)" without calls; for another thread
    // "(Thread %d is not a script system thread (%d))\n".
    RefString Body(FaultReport& report, const ThreadSnapshot& snapshot, std::uint32_t timeLimitMs) override;
    // Only for faults on the script system's thread, unless brief or DebugFlags has 0x1000.
    bool IsIncluded(const FaultReport& report, const ThreadSnapshot& snapshot) override;
    RefString Title() override;
};
