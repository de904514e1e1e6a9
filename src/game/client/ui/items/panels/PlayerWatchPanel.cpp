/*
 * Takes a subscription to notice 0x0000001F from the local player at login and remembers that
 * player by instance id. The notice, when it comes from the remembered player, ends both.
 */
#include "game/client/ui/items/panels/PlayerWatchPanel.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"

PlayerWatchPanel::PlayerWatchPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

PlayerWatchPanel::~PlayerWatchPanel()
{
    DetachAll();
}

void PlayerWatchPanel::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // A repeated login notice for the same player must not subscribe a second time.
    if (player == nullptr || player->instanceID == m_watched) return;
    m_watched = player->instanceID;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
}

void PlayerWatchPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* entity = FromNoticeEntity(source);
    if (entity == nullptr || entity->instanceID != m_watched) return;
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    // Clearing the id lets a later login subscribe again, even to the same player.
    m_watched = kInvalidEntityInstanceID;
}
