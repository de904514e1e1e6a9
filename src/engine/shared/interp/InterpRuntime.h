// InterpRuntime: the interpreter as the rest of the client calls it.
//
// A runtime is the unit on whose behalf scripts run: the default runtime for global scripts
// (kind 2) and one per engine object that runs scripts of its own (kind 1 for a world entity,
// whose instance id is the third and fourth words of the runtime id). Native code calls into
// scripts with one protocol: InterpOpenCall, push arguments at `sp`, InterpCallById or
// InterpRunByOffset, read the results from the stack base, InterpCloseCall. A run reports
// RunStatus: Finished, Suspended (a native waits; the call stays open and is resumed later by
// its call id through ResumeCall) or Failed.
//
// Everything here runs on the main thread and is unlocked.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/shared/interp/InterpCallContext.h"
#include "engine/shared/interp/ReferenceTable.h"

// A script function by id: bits 16-30 are a class index of the program image, the low 16 bits
// an exported function number of that class; bit 31 is ignored.
using ScriptCallId = std::uint32_t;

// The 16-byte runtime id as four 32-bit words; word 0 is the kind.
using InterpRuntimeId = std::array<std::uint32_t, 4>;
inline constexpr std::uint32_t kRuntimeKindEntity = 1;
inline constexpr std::uint32_t kRuntimeKindDefault = 2;

class InterpRuntime {
public:
    // Appends a runtime to the runtime list; null when no interpreter runs.
    static InterpRuntime* Create(const InterpRuntimeId& id, ScriptHandle owner = kNullScriptHandle);
    // Destroys every open call of the runtime and removes it from the list (the list's last
    // runtime takes its index). A call of it that is running right now stays open, without a
    // runtime, until its caller closes it.
    static void Destroy(InterpRuntime* runtime);

    std::uint32_t GetIndex() const noexcept { return m_index; }
    const InterpRuntimeId& GetId() const noexcept { return m_id; }
    ScriptHandle GetOwner() const noexcept { return m_owner; }
    void SetOwner(ScriptHandle owner) noexcept { m_owner = owner; }
    // The runtime's open calls, oldest first.
    std::vector<InterpCallContext*> GetOpenCalls() const;

private:
    friend struct InterpRuntimeAccess;
    InterpRuntime() = default;

    std::uint32_t m_index = 0;
    InterpRuntimeId m_id{};
    std::uint32_t m_mappedCalls = 0;
    ScriptHandle m_owner = kNullScriptHandle;
};

// The default runtime (entry 0 of the runtime list); null when no interpreter runs.
InterpRuntime* InterpCurrentRuntime();
// Number of runtimes and the runtime at an index (tests, the collector).
std::uint32_t InterpRuntimeCount();
InterpRuntime* InterpRuntimeAt(std::uint32_t index);

// Opens a call on the runtime: a stack block from the pool and a fresh call id, by which the
// call can be found (FindCallContext, ResumeCall) until it closes. Null without a runtime.
InterpCallContext* InterpOpenCall(InterpRuntime* runtime);
// The same without a runtime (the default runtime id, among no runtime's calls).
InterpCallContext* InterpOpenDetachedCall();
// Status 1 or 3 closes the call and frees the context; any other status leaves it open.
void InterpCloseCall(RunStatus status, InterpCallContext* context);
inline void InterpCloseCall(std::uint32_t status, InterpCallContext* context)
{
    InterpCloseCall(static_cast<RunStatus>(status), context);
}
// Runs the function whose first instruction lies at the byte offset of the program's code.
RunStatus InterpRunByOffset(InterpCallContext* context, std::uint32_t codeOffset);
// Runs the loop on the context from its ip, then tells the observer about 1 or 3.
RunStatus InterpExecute(InterpCallContext* context);
// Runs a script function by id; 3 without touching the context when the id names nothing.
RunStatus InterpCallById(InterpCallContext* context, ScriptCallId callId);
// The code offset that class `packageNumber` holds in the slot of the id's function; -1 when
// the id's package, the function, or the given package does not exist.
std::int32_t ResolveScriptCallInPackage(std::uint32_t packageNumber, ScriptCallId callId);
// Runs method `methodIndex` of class `classIndex`; 3 without running when either is missing.
RunStatus CallClassMethod(InterpCallContext* context, std::uint32_t classIndex, std::uint32_t methodIndex);
// Continues a suspended call that waits for nothing; ignores anything else (unknown id, a
// call that is running, not suspended, or still waiting). Returns the run's status, or 3 when
// nothing ran.
RunStatus ResumeCall(const InterpCallId& callId);
// Who ends a call that ResumeCall continued: by default InterpCloseCall; the host of entity
// scripts installs its own so that a resumed call settles what the host waits for.
using InterpResumedCallCloser = void (*)(RunStatus status, InterpCallContext* context);
void InterpSetResumedCallCloser(InterpResumedCallCloser closer);
bool InterpHasResumedCallCloser() noexcept;
// Who names the owner of a call that closes with status 3, for diagnostics: the host of entity
// scripts installs one; InterpCloseCall asks it before the call goes away and keeps no text.
using InterpFailedCallDescriber = void (*)(const InterpCallContext* context);
void InterpSetFailedCallDescriber(InterpFailedCallDescriber describer) noexcept;
InterpFailedCallDescriber InterpGetFailedCallDescriber() noexcept;
// Attaches an observer (reference added, old one released); clears the word after it.
void SetObserver(InterpCallContext* context, InterpCallObserver* observer);

// The most instructions one run of the loop (every InterpExecute: a call, a run by offset, a
// resume) may execute; 0, the default, sets no limit. A run that reaches the limit fails as any
// run-time error does: status 3, ip on the instruction it did not execute. The setting holds
// for the process until changed; it guards against scripts that never end (a fuzzer, tools).
void InterpSetInstructionBudget(std::uint64_t instructions) noexcept;
std::uint64_t InterpInstructionBudget() noexcept;
// Whether the latest run, or a run a native started inside it, ran out of budget.
bool InterpBudgetExhausted() noexcept;

// Seconds since the innermost running call started its run slice; -1.0 when none runs.
double InterpElapsedTime();
// The owner handle of the runtime of the innermost running call; -1 when none.
ScriptHandle InterpRunningOwner();

// --- Pool and map inspection (tests, benchmarks) ----------------------------------------
std::uint32_t InterpStackBlockChunks();
std::uint32_t InterpOpenCallCount();
// Buckets of the map of open calls by id: 11 at start, growing by the hash-map rule; asking
// moves the recent calls into the map first, so that every open call counts.
std::uint32_t InterpOpenCallBucketCount();

// Sends the resume event of a call somewhere it will be executed; the default is a message of
// type 160 through SendNetMessage. Tests replace it to deliver by hand.
using InterpResumeScheduler = void (*)(const InterpCallId& callId, std::uint64_t destination);
void InterpSetResumeScheduler(InterpResumeScheduler scheduler);
// The destination ScheduleResume picks: the entity's instance id for a runtime of kind 1,
// else 0 (the local address).
std::uint64_t InterpResumeDestination(const InterpCallId& callId);
