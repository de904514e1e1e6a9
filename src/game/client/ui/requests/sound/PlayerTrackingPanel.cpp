/*
 * Follows the local player through two notices: the login notice starts a subscription to the
 * player's presence, and a presence notice from that same player ends it. The login subscription
 * stays until destruction, so a later login starts the cycle again. The steps are static and take
 * the notice interfaces as arguments, so another panel can run them on its own bases.
 */
#include "game/client/ui/requests/sound/PlayerTrackingPanel.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

PlayerTrackingPanel::~PlayerTrackingPanel()
{
    StopTracking(*this, *this);
}

void PlayerTrackingPanel::StopTracking(ECM_Session& session, ECM_Physics& physics)
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, &session);
    // The presence subscription is tied to the player entity as its source, so it can only be
    // removed here while that entity can still be looked up.
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, &physics);
}

void PlayerTrackingPanel::TrackLocalPlayer(UIElement& panel, UIElementID nameEntry, ECM_Session& session)
{
    UIElement* entry = panel.FindDescendant(nameEntry);
    if (UIElement* text = entry != nullptr ? entry->IsA(UIElement_Text::kClassNumber) : nullptr)
        static_cast<UIElement_Text*>(text)->SetCharacterFilter(&NameCharFilter128);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, &session);
}

void PlayerTrackingPanel::WatchPlayer(ECM_Physics& physics)
{
    SubscribeToPlayerPresence(physics, GetLocalPlayerEntity());
}

void PlayerTrackingPanel::ForgetPlayer(ECM_Physics& physics, Entity* source)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // A notice from another entity, or one arriving when no local player is found, leaves the
    // subscription alone.
    if (player != nullptr && source == AsNoticeEntity(player))
        ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, &physics);
}

void PlayerTrackingPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    TrackLocalPlayer(*this, kNameEntry, *this);
}

void PlayerTrackingPanel::RecvNotice_LoginFinished()
{
    WatchPlayer(*this);
}

void PlayerTrackingPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    ForgetPlayer(*this, source);
}
