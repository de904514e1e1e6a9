/*
 * Binds a panel's open state to one world target and its range watch. SetTarget and ReleaseTarget
 * keep the state, the watch and the stored id in step, and the listener feeds range notices back
 * into OnOutOfRange.
 */
#include "game/client/ui/blocks/base/TargetedPanel.h"

#include "game/client/ui/blocks/services/TimedUICallbacks.h"

TargetedPanel::TargetedPanel(UIMessageHandlerBase* host, std::uint32_t layoutKey, UIElementID elementId,
                             UIElementID closeElementId)
    : GameUIPanel(host, layoutKey, elementId, closeElementId)
{
}

TargetedPanel::~TargetedPanel()
{
    m_target = kInvalidEntityInstanceID;
}

void TargetedPanel::SetTarget(InstanceID target)
{
    if (m_target != kInvalidEntityInstanceID) ReleaseTarget();
    m_target = target;
    SetState(true);
    ScheduleUseRangeCheck(&m_triggers, &m_listener, target);
}

void TargetedPanel::ReleaseTarget()
{
    SetState(false);
    CancelTriggersFor(&m_triggers);
    m_target = kInvalidEntityInstanceID;
}

void TargetedPanel::OnOutOfRange(InstanceID id)
{
    // With no target m_target is itself the invalid id, so the second test keeps a notice with
    // that id from matching.
    if (id == m_target && id != kInvalidEntityInstanceID) ReleaseTarget();
}
