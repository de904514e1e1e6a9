/*
 * Begins comparing at once when the local player exists; otherwise the login notice ties the
 * element to the player's presence and refreshes it. When the player itself is the source of the
 * presence notice, all subscriptions end.
 */
#include "game/client/ui/blocks/entity/bound/PlayerRecordProgressCounter.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

PlayerRecordProgressCounter::PlayerRecordProgressCounter(LayoutDesc* layout, const ElementDesc& desc)
    : RecordProgressCounter(layout, desc)
{
    // With a player the base subscribes the count notice itself.
    SetCompareEnabled(true);
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        SubscribeToPlayerPresence(*this, player);
        return;
    }
    // These two subscriptions serve only an element made before the player; the early return above
    // keeps a counter with a player from taking the count notice twice.
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game01::Subscribe(ECM_Game01::kId_1000024E, this);
}

PlayerRecordProgressCounter::~PlayerRecordProgressCounter()
{
    DetachAll();
}

void PlayerRecordProgressCounter::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    SubscribeToPlayerPresence(*this, player);
    Refresh();
}

void PlayerRecordProgressCounter::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && source == AsNoticeEntity(player)) DetachAll();
}
