/*
 * Binds the panel to the local player, in the constructor or from the login notice, with
 * BindToPlayer as the one place that subscribes.
 */
#include "game/client/ui/panels/GameElement_TargetStatus.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/elements/base/GameElementConstruction.h"

GameElement_TargetStatus::GameElement_TargetStatus(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) BindToPlayer(player);
    SetVisible(false);
}

void GameElement_TargetStatus::RecvNotice_LoginFinished()
{
    BindToPlayer(GetLocalPlayerEntity());
}

void GameElement_TargetStatus::BindToPlayer(WorldEntity* player)
{
    // A login without a player entity changes nothing, and a repeat for the player already bound
    // returns early, so its notices are not subscribed twice.
    if (player == nullptr || player->instanceID == m_player) return;
    m_player = player->instanceID;
    ECM_Game09::SubscribeToSource(AsNoticeEntity(player), ECM_Game09::kId_10000034, this);
    SubscribeToPlayerPresence(*this, player);
}
