/*
 * Watches an open dialog with a one-shot check that queues itself again while the player stays
 * near the entity, and closes the dialog otherwise.
 */
#include "shell/client/UIDialogRangeCheck.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"

namespace uidialograngecheck_detail {

UIDialogCalls* g_calls = nullptr;

} // namespace uidialograngecheck_detail

void SetUIDialogCalls(UIDialogCalls* calls)
{
    uidialograngecheck_detail::g_calls = calls;
}
UIDialogCalls* GetUIDialogCalls()
{
    return uidialograngecheck_detail::g_calls;
}

void UIDialogRangeCheck::Fire(double)
{
    UIDialogCalls* calls = GetUIDialogCalls();
    // A request that is no longer current ends the check: nothing is queued again, so the
    // scheduler's Release drops the last reference.
    if (calls == nullptr || !calls->IsCurrentUIDialog(m_request)) return;
    if (IsInRange()) {
        if (TriggerScheduler* scheduler = TriggerScheduler::Get())
            scheduler->Schedule(this, UIDialogRangeCheckInterval);
        return;
    }
    calls->CloseUIDialog(m_request);
}

bool UIDialogRangeCheck::IsInRange() const
{
    // Written as a negation so that NaN fails too; a false result here closes the dialog at the
    // first check.
    if (!(m_maxDistance > 0.0f) || m_entity == kInvalidEntityInstanceID) return false;
    WorldEntity* entity = GetLiveEntityByInstanceID(m_entity);
    WorldEntity* player = GetLocalPlayerEntity();
    if (entity == nullptr || player == nullptr) return false;
    return GetEntityPosition(player).DistanceTo(GetEntityPosition(entity)) <= m_maxDistance;
}

void StartUIDialogRangeCheck(InstanceID entity, std::uint32_t request, float maxDistance)
{
    auto* check = new UIDialogRangeCheck(entity, request, maxDistance);
    if (TriggerScheduler* scheduler = TriggerScheduler::Get()) scheduler->Schedule(check, UIDialogRangeCheckInterval);
    // Gives up the creator's reference: the count goes from 1 to 2 in Schedule and back to 1,
    // leaving the queue as sole owner.
    check->Release();
}
