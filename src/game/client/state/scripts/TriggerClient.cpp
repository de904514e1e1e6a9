/*
 * Queues callbacks on the process-wide trigger scheduler and withdraws them again when the owning
 * object is destroyed.
 */
#include "game/client/state/scripts/TriggerClient.h"

#include <new>

TriggerClient::~TriggerClient()
{
    CancelTriggersFor(this);
}

void CancelTriggersFor(const TriggerClient* owner)
{
    if (TriggerScheduler* scheduler = TriggerScheduler::Get()) scheduler->CancelAll(owner);
}

void CallbackTrigger::Fire(double)
{
    if (m_first != nullptr)
        m_first(m_firstArgument);
    else if (m_second != nullptr)
        m_second(m_secondArgument);
}

bool ScheduleCallback(const TriggerClient* owner, CallbackTrigger::Callback callback, double delay)
{
    TriggerScheduler* scheduler = TriggerScheduler::Get();
    if (scheduler == nullptr) return false;
    auto* trigger = new (std::nothrow) CallbackTrigger(owner, callback, nullptr);
    if (trigger == nullptr) return false;
    scheduler->Schedule(trigger, delay);
    // Gives up the reference held since creation, so from here the trigger lives only as long as
    // the scheduler holds it.
    trigger->Release();
    return true;
}
