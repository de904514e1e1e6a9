// GamePanel_052 (0x10000052): a game panel whose look and children come from its layout, hidden
// until the game window that fills it shows it. It follows the local player (bound at once, or
// at the login when none exists yet) and hears the client's notice 0x15. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class GamePanel_052 : public UIElement_Type14,
                      public ECM_Session,
                      public ECM_Client,
                      public ECM_Physics,
                      public ECM_Game09 {
public:
    static constexpr std::uint32_t kClassId = 0x10000052;

    GamePanel_052(LayoutDesc* layout, const ElementDesc& desc);
    ~GamePanel_052() override = default;

    void RecvNotice_LoginFinished() override;
    // Follows the player's own notices.
    void BindToPlayer(WorldEntity* player);
    InstanceID GetBoundPlayer() const { return m_player; }

private:
    StringInfo m_text;
    InstanceID m_player = kInvalidEntityInstanceID;
};
