// TriggerClient: the base of game objects that schedule timed work on the trigger scheduler.
//
// The handlers an object schedules name it as their owner, so that the object's end takes
// exactly its own pending triggers off the queue (TriggerScheduler::CancelAll) and no trigger
// fires into a destroyed object. CallbackTrigger is the plain handler that calls a function;
// ScheduleCallback queues one at GetCurrentTimeSeconds() + delay.
//
// Main thread only.
#pragma once

#include "shell/client/TriggerScheduler.h"

class TriggerClient {
public:
    TriggerClient(const TriggerClient&) = delete;
    TriggerClient& operator=(const TriggerClient&) = delete;

protected:
    TriggerClient() = default;
    // Cancels whatever this object still has scheduled.
    virtual ~TriggerClient();
};

// The owner of the distance reports an overlay schedules; the same rule as every TriggerClient.
class DistanceTriggerClient final : public TriggerClient {
public:
    DistanceTriggerClient() = default;
};

// Takes every pending trigger of owner off the process's scheduler (nothing without one).
void CancelTriggersFor(const TriggerClient* owner);

class CallbackTrigger final : public TriggerHandler {
public:
    // A callback's answer is its own affair (a self-rescheduling tick tells whether it went on);
    // the scheduler does not look at it.
    using Callback = bool (*)(void* argument);

    // first is called when set, else second; an owner of null is never cancelled by CancelAll.
    CallbackTrigger(const TriggerClient* owner, Callback first, void* firstArgument, Callback second = nullptr,
                    void* secondArgument = nullptr) noexcept
        : m_owner(owner), m_first(first), m_firstArgument(firstArgument), m_second(second),
          m_secondArgument(secondArgument)
    {
    }

    void Fire(double dueTime) override;
    const void* GetOwner() const override { return m_owner; }
    void Cancel() override {}

private:
    ~CallbackTrigger() override = default;

    const TriggerClient* m_owner;
    Callback m_first;
    void* m_firstArgument;
    Callback m_second;
    void* m_secondArgument;
};

// Queues callback(null) for owner delay seconds from now; false (nothing queued) without a
// scheduler.
bool ScheduleCallback(const TriggerClient* owner, CallbackTrigger::Callback callback, double delay);
