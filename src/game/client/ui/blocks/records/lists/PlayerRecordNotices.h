// The local player's record notices as a list hears them (a record added 0x1000009D, removed
// 0x1000019C): subscribed once for each player that enters, and only that player's notices taken.
#pragma once

#include <cstdint>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class PlayerRecordNotices {
public:
    // Subscribes the listener to the local player's two notices unless it already hears that
    // player; `list` names it in the log. False while no player is in the world.
    bool Hear(ECM_Game14* listener, const char* list)
    {
        WorldEntity* player = GetLocalPlayerEntity();
        if (player == nullptr || m_heardPlayer == player->instanceID) return player != nullptr;
        Entity* source = AsNoticeEntity(player);
        ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_1000009D, listener);
        ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_1000019C, listener);
        m_heardPlayer = player->instanceID;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s: hearing the player's records\n", list);
        return true;
    }
    // Whether the notice's source is the player the listener hears.
    bool IsPlayers(Entity* source) const
    {
        WorldEntity* player = GetLocalPlayerEntity();
        return player != nullptr && player->instanceID == m_heardPlayer && source == AsNoticeEntity(player);
    }
    bool IsHearing() const { return m_heardPlayer != 0; }

private:
    std::uint64_t m_heardPlayer = 0;
};
