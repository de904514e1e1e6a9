/*
 * Compares the object behind the tracked id with the identity cached for the element's kind and
 * shows the outcome on the third child. SetKind caches that identity; Refresh and two of the
 * notices run RefreshMatch, and the third notice clears the child once the id is forgotten.
 */
#include "game/client/ui/targeting/tracking/TrackedIdMatchIndicator.h"

#include "game/client/ui/targeting/tracking/TrackingScripts.h"

TrackedIdMatchIndicator::TrackedIdMatchIndicator(LayoutDesc* layout, const ElementDesc& desc)
    : TrackedIdIndicator(layout, desc, false)
{
    // Runs in this body because virtual calls made from the base constructor would not reach this
    // class's overrides.
    Start();
}

void TrackedIdMatchIndicator::AttachToPlayer(WorldEntity* player)
{
    SubscribeGame(player, {ECM_Game09::kId_100000BF, ECM_Game09::kId_10000086, ECM_Game09::kId_10000034});
}

void TrackedIdMatchIndicator::SetKind(std::uint32_t value)
{
    TrackedIdIndicator::SetKind(value);
    m_ownIdentity = GetTrackingScripts().ObjectIdentity(value);
}

void TrackedIdMatchIndicator::Refresh()
{
    TrackedIdIndicator::Refresh();
    RefreshMatch();
}

void TrackedIdMatchIndicator::RefreshMatch()
{
    std::uint32_t object = 0;
    bool flag = false;
    // With no tracked id the script is not asked and object stays 0.
    if (m_trackedId != kInvalidEntityInstanceID) GetTrackingScripts().TrackedObject(m_trackedId, object, flag);
    const bool match = object == m_ownIdentity;
    if (m_third == nullptr) return;
    m_third->SetVisible(match);
    m_third->SetState(match ? kMatchState : 0);
}

void TrackedIdMatchIndicator::RecvNotice_100000BF(Entity* source, std::uint64_t id)
{
    if (ConfirmTrackedId(source, id)) RefreshMatch();
}

void TrackedIdMatchIndicator::RecvNotice_10000034(Entity*, std::uint64_t, std::int32_t)
{
    RefreshMatch();
}

void TrackedIdMatchIndicator::RecvNotice_10000086(Entity*, std::uint64_t id)
{
    if (!ForgetTrackedId(id) || m_third == nullptr) return;
    m_third->SetVisible(false);
    m_third->SetState(0);
}
