/*
 * Follows one bool setting of the local player's entity on behalf of its subclasses. Attach
 * registers the listeners once a player is found, at construction or at login, and each property
 * notification ends in CheckPlayerSetting, which reads the setting afresh and calls the subclass
 * hook if it is false. m_player is the entity listened to, null before binding and after the
 * player leaves.
 */
#include "game/client/ui/blocks/controls/anchor/ScreenPointerElement.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

ScreenPointerElement::ScreenPointerElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) Attach(player);
}

ScreenPointerElement::~ScreenPointerElement()
{
    uilinknotice::RemoveListener(this);
    DetachAll();
    // The stored pointer is used only if it is still the local player, so an entity that has since
    // gone is not touched.
    if (m_player != nullptr && m_player == GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(m_player, this);
}

void ScreenPointerElement::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) Attach(player);
}

void ScreenPointerElement::Attach(WorldEntity* player)
{
    // A repeated login notice for the same entity must not add the listeners twice.
    if (player == nullptr || player == m_player) return;
    m_player = player;
    SubscribeToPlayerPresence(*this, player);
    EntityProperties::AddListener(player, kPointersShown, this, false);
}

void ScreenPointerElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (m_player == nullptr || source != AsNoticeEntity(m_player)) return;
    EntityProperties::RemoveAllListeners(m_player, this);
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    // Cleared so that a later Attach accepts even the same entity again.
    m_player = nullptr;
}

bool ScreenPointerElement::PointersShown()
{
    WorldEntity* player = GetLocalPlayerEntity();
    bool shown = true;
    if (player == nullptr || !EntityProperties::InqBoolWithClassFallback(player, kPointersShown, shown)) return true;
    return shown;
}

void ScreenPointerElement::CheckPlayerSetting()
{
    if (!PointersShown()) OnPointersHidden();
}
