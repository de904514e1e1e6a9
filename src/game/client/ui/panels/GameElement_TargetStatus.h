// GameElement_TargetStatus (0x100000A5): a game panel that follows the local player's current
// target for the game window that fills it. It starts hidden; made before the player exists it
// waits for the login, made in the world it binds the player at once: the player's target
// notice (0x10000034) and its leaving the world (0x1F). Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class GameElement_TargetStatus : public UIElement_Type14, public ECM_Session, public ECM_Game09, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x100000A5;

    GameElement_TargetStatus(LayoutDesc* layout, const ElementDesc& desc);
    ~GameElement_TargetStatus() override = default;

    void RecvNotice_LoginFinished() override;
    void BindToPlayer(WorldEntity* player);
    InstanceID GetBoundPlayer() const { return m_player; }

private:
    InstanceID m_player = kInvalidEntityInstanceID;
};
