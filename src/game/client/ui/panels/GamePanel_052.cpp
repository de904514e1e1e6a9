/*
 * Binds the hidden panel to the local player, now or at login, and subscribes it to the client's
 * notice.
 */
#include "game/client/ui/panels/GamePanel_052.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/elements/base/GameElementConstruction.h"

GamePanel_052::GamePanel_052(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    // Binding first, the client notice after it, hiding last.
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) BindToPlayer(player);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    SetVisible(false);
}

void GamePanel_052::RecvNotice_LoginFinished()
{
    BindToPlayer(GetLocalPlayerEntity());
}

void GamePanel_052::BindToPlayer(WorldEntity* player)
{
    // A null player keeps the earlier binding, and the same player again is ignored, so presence
    // is subscribed once for each newly bound id.
    if (player == nullptr || player->instanceID == m_player) return;
    m_player = player->instanceID;
    SubscribeToPlayerPresence(*this, player);
}
