// GamePanel_0FB (0x100000FB): a game panel whose look and children come from its layout; it waits
// for the login and keeps the id of the object it shows and one flag for the game window that
// fills it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/panels/GamePanelObserver.h"

class GamePanel_0FB : public UIElement_Type14,
                      public ECM_Physics,
                      public ECM_Session,
                      public ECM_Game29,
                      public GamePanelObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100000FB;

    GamePanel_0FB(LayoutDesc* layout, const ElementDesc& desc);
    ~GamePanel_0FB() override = default;

    InstanceID GetShownId() const { return m_shownId; }
    bool GetFlag() const { return m_flag; }

private:
    InstanceID m_shownId = kInvalidEntityInstanceID;
    bool m_flag = false;
};
