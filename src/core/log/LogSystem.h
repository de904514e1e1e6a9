// LogSystem: the one process-wide dispatcher of log lines and diagnostics.
//
// Every line is addressed by a level (1 error, 2 warning, 3 info, 4 runtime, 5 important)
// and a 32-bit channel id (0 = the default channel; named channels use the NameHash of their
// name). A channel owns the sinks attached to it; a line on a channel without sinks of its
// own, or on a channel nobody mentioned, goes to the default channel's sinks. A disabled
// channel swallows its lines: they reach no sink, not even the default ones.
//
// Guarantees:
//   - Before LogSystem::Create (and after LogSystem::Destroy) every entry point does nothing
//     and returns 0, false or null.
//   - Every line reaches the sinks ending with exactly one "\n" (one is appended when the
//     text lacks it; an empty text becomes "\n"). Formatted lines are never cut: up to 4,095
//     characters are formatted on the stack, longer ones on the heap.
//   - Sink ids handed out by LogAddSink start at 11 and are never reused. The shared program
//     log file has id 0 and the standard-error sink id 1 on the default channel.
//   - Lines may be written from any thread. Registrations (add, remove, enable, disable) may
//     run on any thread too; they exclude writers with a reader-writer lock, and a writer
//     holds a reference on each sink while it writes, so a sink removed meanwhile stays alive
//     until the line is through. A line on a disabled channel is dropped before it is
//     formatted, without taking any lock.
//   - The standard-error sink stands in for the debugger output of the original platform.
//
// Printf-style formats are the Microsoft dialect of platform/crt/Format.h ("%ls" takes a
// char16_t string, "%I64d" a 64-bit integer, ...).
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>

#include "core/object/RefCounted.h"
#include "core/string/RefString.h"

// Levels (also the severities of diagnostics).
inline constexpr std::int32_t kLogLevelError = 1;
inline constexpr std::int32_t kLogLevelWarning = 2;
inline constexpr std::int32_t kLogLevelInfo = 3;
inline constexpr std::int32_t kLogLevelRuntime = 4;
inline constexpr std::int32_t kLogLevelImportant = 5;

// Fixed channel ids.
inline constexpr std::uint32_t kLogChannelDefault = 0;
// Crash and assertion reports (written at level 1).
inline constexpr std::uint32_t kLogChannelCrashReport = 0x04332604;

// The shared sinks' ids on the default channel after LogSystem::Create.
inline constexpr std::int32_t kLogSinkIdFile = 0;
inline constexpr std::int32_t kLogSinkIdDebugOutput = 1;
// The first id LogAddSink hands out.
inline constexpr std::int32_t kLogFirstSinkId = 11;

// The address of a log line: usually built on the caller's stack.
struct LogCategory {
    std::int32_t level = kLogLevelInfo;
    std::uint32_t channel = kLogChannelDefault;
};

// An output of the LogSystem. Reference counted (created with one reference, owned by the
// creator); the channels hold one reference per attachment. Write may be called from any
// thread at any time, so a sink serialises its own output.
class LogSink : public RefCounted {
public:
    // 1 when the line was written, 0 when it could not be (for example a file sink without
    // an open file). The text ends with "\n".
    virtual std::int32_t Write(std::int32_t level, std::uint32_t channel, const char* text) = 0;
    virtual void Flush() {}
    // File sinks only: moves the sink to another file (see LogFileSink). False elsewhere.
    virtual bool SetFileName(const char* name)
    {
        (void)name;
        return false;
    }
    // File sinks only: the current file name; empty elsewhere.
    virtual RefString GetFileName() const { return RefString(); }

protected:
    LogSink() = default;
    ~LogSink() override = default;
};

class LogSystem : public RefCounted {
public:
    // Creates the process-wide LogSystem unless it exists: the shared time-stamped program
    // log (automatic name; nameOnly puts "<program>.log" in the working directory, otherwise
    // it lies beside the executable) as sink 0 and the standard-error sink as sink 1, both on
    // the default channel. The program log file is deleted and opened on its first line.
    static void Create(bool nameOnly);
    // Tests: creates the process-wide LogSystem with an empty default channel and no program
    // log (nothing is deleted or created on disk). Nothing when one exists.
    static void CreateEmpty();
    // Releases the process-wide reference (process exit, tests). No thread may be inside a
    // log call meanwhile.
    static void Destroy();
    // The process-wide LogSystem, or null. No reference is added.
    static LogSystem* Get();

    // The members behind the free functions below.
    std::int32_t AddSink(std::uint32_t channel, LogSink* sink);
    bool RemoveSink(std::int32_t sinkId);
    std::int32_t RemoveChannel(std::uint32_t channel);
    bool DisableChannel(std::uint32_t channel);
    bool EnableChannel(std::uint32_t channel);
    LogSink* GetFileSink();
    LogSink* GetDebugOutputSink();
    std::int32_t Dispatch(std::int32_t level, std::uint32_t channel, const char* text);

    // True when a line on the channel would be dropped (the channel is disabled). Lock-free.
    bool IsChannelDisabled(std::uint32_t channel) const noexcept;

    // Diagnostics for tests: whether the channel is in the map, its sink count, and the
    // number of channels in the map (the default channel included).
    bool HasChannel(std::uint32_t channel) const;
    std::int32_t GetSinkCount(std::uint32_t channel) const;
    std::int32_t GetChannelCount() const;

    struct Impl;

private:
    explicit LogSystem(bool withSharedSinks, bool nameOnly);
    ~LogSystem() override;

    Impl* m_impl;
};

// Registration; each returns 0, false or null when no LogSystem exists.
// Attaches the sink (one reference taken) to the channel, creating the channel enabled;
// returns the new sink id (11, 12, ...).
std::int32_t LogAddSink(std::uint32_t channel, LogSink* sink);
// Detaches the sink of that id; a channel left empty (other than the default) disappears.
bool LogRemoveSink(std::int32_t sinkId);
// Detaches every sink of the channel and returns how many it had; the channel disappears
// unless it is the default one.
std::int32_t LogRemoveChannel(std::uint32_t channel);
// Disables the channel (creating it without sinks when needed); always true.
bool LogDisableChannel(std::uint32_t channel);
// Enables an existing channel; false when it does not exist.
bool LogEnableChannel(std::uint32_t channel);
// The shared time-stamped program log (created with a full-path name when there is none),
// with one reference added for the caller.
LogSink* LogGetFileSink();
// The shared standard-error sink (created on first request), with one reference added.
LogSink* LogGetDebugOutputSink();

namespace logsystem_detail {

// The ids of the disabled channels of the process-wide LogSystem in a small open-addressing
// table. The table is tested inline at every call site, so a line on a disabled channel costs
// a few loads and no call; a table never changes once published.
struct DisabledChannelTable {
    // Slot value: the id with bit 32 set; 0 marks an empty slot. The size is a power of two
    // at least twice the number of ids, so every probe sequence ends at an empty slot.
    const std::uint64_t* slots = nullptr;
    std::uint32_t mask = 0;
    std::uint32_t count = 0;

    static std::uint32_t Slot(std::uint32_t id) noexcept { return (id * 0x9E3779B1u) >> 16; }

    bool Contains(std::uint32_t id) const noexcept
    {
        const std::uint64_t wanted = std::uint64_t{id} | (std::uint64_t{1} << 32);
        for (std::uint32_t i = Slot(id) & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots[i];
            if (slot == wanted) return true;
            if (slot == 0) return false;
        }
    }
};

// The table of the process-wide LogSystem; null while there is none.
extern std::atomic<const DisabledChannelTable*> g_disabledChannels;

void LogPrintfChecked(const LogCategory& category, const char* format, ...);
void LogPrintfChannelChecked(std::int32_t level, std::uint32_t channel, const char* format, ...);

} // namespace logsystem_detail

// Whether a line on the channel would be dropped by the process-wide LogSystem. Lock-free.
inline bool LogChannelIsDisabled(std::uint32_t channel) noexcept
{
    const logsystem_detail::DisabledChannelTable* table =
        logsystem_detail::g_disabledChannels.load(std::memory_order_acquire);
    return table != nullptr && table->count != 0 && table->Contains(channel);
}

// Writing (any thread). The printf-style calls test the channel at the call site and format
// out of line only for a line that goes somewhere.
template <class... Args> inline void LogPrintf(const LogCategory& category, const char* format, const Args&... args)
{
    if (LogChannelIsDisabled(category.channel)) return;
    logsystem_detail::LogPrintfChecked(category, format, args...);
}
void LogPrintfV(const LogCategory& category, const char* format, va_list args);
template <class... Args>
inline void LogPrintfChannel(std::int32_t level, std::uint32_t channel, const char* format, const Args&... args)
{
    if (LogChannelIsDisabled(channel)) return;
    logsystem_detail::LogPrintfChannelChecked(level, channel, format, args...);
}
// Dispatches a finished text: 0 without a LogSystem; else 1 when every sink wrote the line,
// 0 when one could not, 2 when no sink received it, and non-zero when a disabled channel
// dropped it.
std::int32_t ReportDiagnostic(std::int32_t level, std::uint32_t channel, const char* text);
