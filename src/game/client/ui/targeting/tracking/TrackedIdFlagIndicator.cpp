/*
 * Adds the flag child to the base tracking: a confirmed id, a full refresh or notice 0x10000034
 * asks the script again, and a forgotten id hides the child.
 */
#include "game/client/ui/targeting/tracking/TrackedIdFlagIndicator.h"

#include "game/client/ui/targeting/tracking/TrackingScripts.h"

TrackedIdFlagIndicator::TrackedIdFlagIndicator(LayoutDesc* layout, const ElementDesc& desc)
    : TrackedIdIndicator(layout, desc, false)
{
    // Called here because a virtual call from the base constructor would reach the base
    // AttachToPlayer and miss notice 0x10000034.
    Start();
}

void TrackedIdFlagIndicator::AttachToPlayer(WorldEntity* player)
{
    SubscribeGame(player, {ECM_Game09::kId_100000BF, ECM_Game09::kId_10000086, ECM_Game09::kId_10000034});
}

void TrackedIdFlagIndicator::Refresh()
{
    TrackedIdIndicator::Refresh();
    RefreshFlag();
}

void TrackedIdFlagIndicator::RefreshFlag()
{
    // Stays false without a tracked id, which hides the child and sets state 0.
    bool flag = false;
    if (m_trackedId != kInvalidEntityInstanceID) {
        std::uint32_t object = 0;
        GetTrackingScripts().TrackedObject(m_trackedId, object, flag);
    }
    if (m_fourth == nullptr) return;
    m_fourth->SetVisible(flag);
    m_fourth->SetState(flag ? kFlagState : 0);
}

void TrackedIdFlagIndicator::RecvNotice_100000BF(Entity* source, std::uint64_t id)
{
    if (ConfirmTrackedId(source, id)) RefreshFlag();
}

void TrackedIdFlagIndicator::RecvNotice_10000034(Entity*, std::uint64_t, std::int32_t)
{
    RefreshFlag();
}

void TrackedIdFlagIndicator::RecvNotice_10000086(Entity*, std::uint64_t id)
{
    // ForgetTrackedId comes first, so the id is dropped even when the child does not exist.
    if (!ForgetTrackedId(id) || m_fourth == nullptr) return;
    m_fourth->SetVisible(false);
    m_fourth->SetState(0);
}
