/*
 * Adds a second source of visibility to the store link, keyed by the store id on the offer's
 * database object. FollowStoreId asks the script once and then subscribes to the notice that
 * carries later changes.
 */
#include "game/client/ui/requests/store/StoreLinkButton.h"

#include "engine/shared/property/DBProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

StoreLinkButton::StoreLinkButton(LayoutDesc* layout, const ElementDesc& desc) : StoreLinkElement(layout, desc)
{
    // A player already there was attached while the link part was built, before this part
    // existed to follow the store id.
    if (GetBinding().GetWatcher() == this && !GetBinding().IsWaitingForPlayer()) FollowStoreId();
}

StoreLinkButton::~StoreLinkButton()
{
    StopFollowing();
}

void StoreLinkButton::FollowStoreId()
{
    std::uint32_t id = 0;
    const DBPropertiesRef offer(GetOffer().did);
    m_hasStoreId = offer.InqUInt(kStoreId, id);
    if (!m_hasStoreId) return;
    m_storeId = static_cast<std::int32_t>(id);
    SetVisible(InvokeScript_0127_0005(m_storeId) != 0);
    // The flag keeps a second attach from subscribing twice, and a failed subscription is tried
    // again at the next one.
    if (!m_subscribed) m_subscribed = ECM_Game37::Subscribe(kId_100004DD, this);
}

void StoreLinkButton::StopFollowing()
{
    if (m_subscribed) ECM_Game37::Unsubscribe(kId_100004DD, this);
    m_subscribed = false;
}

void StoreLinkButton::OnEntityAttached(WorldEntity* player)
{
    // Goes before the base, whose Refresh may then override this answer for a flagged offer.
    FollowStoreId();
    StoreLinkElement::OnEntityAttached(player);
}

void StoreLinkButton::OnEntityDetached(WorldEntity* player)
{
    StoreLinkElement::OnEntityDetached(player);
    StopFollowing();
}

void StoreLinkButton::RecvNotice_100004DD(std::int32_t storeId, bool show)
{
    if (m_hasStoreId && storeId == m_storeId) SetVisible(show);
}
