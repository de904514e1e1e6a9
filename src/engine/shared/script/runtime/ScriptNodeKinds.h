// Node instance kinds built on ScriptNodeInstance so far: the timer kind (one timer slot on
// the process-wide queue) and the sequence kind (blocks reused through a free list of the
// kind), with the instance maker the type registry creates instances through.
#pragma once

#include <cstdint>
#include <map>

#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

class TimerNodeInstance : public ScriptNodeInstance, public ScriptTimerOwner {
public:
    TimerNodeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node);
    ~TimerNodeInstance() override;

    // Takes the slot (when none is held) and queues it at the due time.
    void ScheduleTimer(double dueTime, std::uint32_t ownerWord = 0);
    // Unqueues and frees the slot; the member becomes the invalid slot. Result 0.
    std::int32_t CancelTimer();
    // Unqueues the slot and keeps it.
    std::int32_t UnqueueTimer();
    // Delivers the queued timer now, again while the callback queues it again, until the
    // instance stops.
    void FireQueuedTimer();
    std::uint32_t GetTimerSlot() const { return m_slot; }

    void OnScriptTimer(const ScriptTimerInfo& info) override;
    // What a fired timer does; the node kinds that run on timers answer it.
    virtual void OnTimer(const ScriptTimerInfo& info);
    std::uint32_t FiredCount() const { return m_fired; }

    // Whether a timer node runs at the rate: never below 0.0002; always when it does not loop
    // forever; a looping one while the context value is above 0.0002 and it has ports.
    static bool IsActive(float rate, bool loopsForever, float contextValue, std::uint32_t portCount);
    // Its duration at the rate: the longer of the node's and the last port's time; a looping
    // node lasts at least 0.1 s, others not below 0.
    static float GetDuration(float duration, float rate, bool loopsForever, const float* lastPortTime);

    std::uint32_t word = 0;
    double startTime = -1.0;
    double stopTime = -1.0;
    std::int32_t index = -1;
    std::uint32_t timerId = 0xFFFFFFFFu;

private:
    std::uint32_t m_slot = kInvalidScriptTimerSlot;
    std::uint32_t m_fired = 0;
};

class SequenceNodeInstance : public ScriptNodeInstance {
public:
    SequenceNodeInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node)
        : ScriptNodeInstance(run, node)
    {
    }

    // Blocks go back to the kind's free list; the next instance takes the last one freed.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;
    static std::uint32_t FreeBlocks();
    // Frees the free list's blocks (at exit).
    static void ReleaseFreeBlocks();

    std::uint8_t counters[40] = {};
    double time = -1.0;
    std::uint32_t sequenceId = 0xFFFFFFFFu;
};

// The timed callbacks a running script host scheduled on the process-wide queue, and the
// records it keeps by 8-byte object id.
class ScriptHostCallbacks : public ScriptTimerOwner {
public:
    using Callback = void (*)(void* host, std::uint32_t payload, const ScriptTimerInfo& info);
    ScriptHostCallbacks(void* host, Callback callback) : m_host(host), m_callback(callback) {}
    ~ScriptHostCallbacks() { CancelCallbacks(); }

    std::uint32_t ScheduleCallback(double dueTime, std::uint32_t ownerWord, std::uint32_t payload);
    void CancelCallbacks();
    std::size_t PendingCount() const { return m_callbacks.size(); }

    void OnScriptTimer(const ScriptTimerInfo& info) override;

private:
    void* m_host;
    Callback m_callback;
    std::map<std::uint32_t, std::uint32_t> m_callbacks;
};

// Makes plain instances, the timer kind (type 65) and the sequence kind (type 6); the other
// kinds come with their node classes.
bool MakeScriptNodeInstance(std::uint32_t typeId, ScriptInstanceKind kind, ScriptNodeInstance*& out);
// Installs MakeScriptNodeInstance with the type registry and records the main thread.
void InstallScriptNodeRuntime();

inline constexpr std::uint32_t kSequenceNodeType = 6;
inline constexpr std::uint32_t kTimerNodeType = 65;
