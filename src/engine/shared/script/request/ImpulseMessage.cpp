/*
 * Takes an impulse request to the object it acts on. Deliver starts it on the giving side and
 * Execute takes it up on arrival; both end in ExecuteNow, at once or from the script timer, unless
 * SendStep passes the message on over the network. The timer queue and the network send each hold
 * a reference of their own, and m_slot tells whether the message is queued.
 */
#include "engine/shared/script/request/ImpulseMessage.h"

#include <new>

#include "core/serialize/Archive.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "net/message/MessageDispatcher.h"

namespace {
std::uint32_t g_finished = 0;
}

std::uint32_t ImpulseMessage::FinishedCount()
{
    return g_finished;
}

ImpulseMessage::ImpulseMessage(ImpulseSelfRequest* request)
    : NetMessage(kTypeId), m_request(request != nullptr ? request : new ImpulseSelfRequest())
{
    // Only a request passed in needs the extra reference; one made above already carries the
    // reference that the destructor drops.
    if (request != nullptr) request->AddRef();
}

ImpulseMessage::~ImpulseMessage()
{
    if (m_slot != kInvalidScriptTimerSlot)
        if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->Release(m_slot);
    m_request->Release();
}

bool ImpulseMessage::ExecuteNow()
{
    const bool applied = m_request->Apply();
    m_outcome = applied ? Outcome::kApplied : Outcome::kMissed;
    // Sent after a miss as well, so the impulser is told the impulse ended either way.
    m_request->SendFinish();
    ++g_finished;
    return applied;
}

bool ImpulseMessage::SendStep()
{
    const InstanceID target = m_request->base.object;
    if (target == kInvalidEntityInstanceID) {
        m_outcome = Outcome::kRefused;
        return false;
    }
    if (GetEntityByInstanceID(target) != nullptr) return ExecuteNow();
    MessageSendOptions options;
    options.destination = MessageAddress::Single(target);
    AddRef(); // the send takes this reference
    SendNetMessage(this, options);
    m_outcome = Outcome::kSent;
    return true;
}

bool ImpulseMessage::ScheduleAtDueTime()
{
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    if (queue == nullptr) return false;
    if (m_slot == kInvalidScriptTimerSlot) {
        queue->AddTimer(m_slot, this, m_request->time, 0);
        // AddTimer writes the slot through its argument. The no-index answer becomes the invalid
        // slot, so IsScheduled stays false and the caller applies the impulse at once.
        if (m_slot == kNoScriptTimerIndex) {
            m_slot = kInvalidScriptTimerSlot;
            return false;
        }
        AddRef(); // held while queued
    } else {
        // Already queued, so no second reference: OnScriptTimer gives back just one.
        queue->Reschedule(m_slot, this, m_request->time, 0);
    }
    m_outcome = Outcome::kScheduled;
    return true;
}

namespace {

bool DueLater(double dueTime)
{
    const ScriptTimerQueue* queue = GetScriptTimerQueue();
    // Strictly later: a due time of 5.0 at queue time 5.0 is applied at once, as is any due time
    // without a queue.
    return queue != nullptr && dueTime > queue->CurrentTime();
}

} // namespace

void ImpulseMessage::Schedule()
{
    if (DueLater(m_request->time) && ScheduleAtDueTime()) return;
    ExecuteNow();
}

bool ImpulseMessage::Deliver()
{
    const InstanceID target = m_request->base.object;
    if (GetProcessModeWord() == kClientProcessMode) {
        InstanceID player = kInvalidEntityInstanceID;
        GetLocalPlayerID(player);
        if (target != kInvalidEntityInstanceID && target == player) return ExecuteNow();
        SendStep();
        return true;
    }
    WorldEntity* entity = GetEntityByInstanceID(target);
    const EntityCreationInfo* record = entity != nullptr ? entity->GetCreationInfo() : nullptr;
    if (record != nullptr && (record->flags & kTimedImpulsesFlag) != 0 && m_request->timed) {
        if (DueLater(m_request->time) && ScheduleAtDueTime()) return true;
    }
    return ExecuteNow();
}

HRESULT ImpulseMessage::Execute(MessageTarget*)
{
    Schedule();
    return S_OK;
}

void ImpulseMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (archive.IsInError()) return;
    m_request->Serialize(archive);
}

void ImpulseMessage::OnScriptTimer(const ScriptTimerInfo& info)
{
    if (info.slot != m_slot) return;
    if (ScriptTimerQueue* queue = GetScriptTimerQueue()) queue->FreeSlot(m_slot);
    // Cleared before the impulse is applied, so the destructor does not release a slot already
    // freed. The Release below comes last because it may delete this message.
    m_slot = kInvalidScriptTimerSlot;
    ExecuteNow();
    Release(); // the queue's reference
}
