// GamePanel_0F3 (0x100000F3): a game panel whose look and children come from its layout; it waits
// for the login and keeps the id of the object it shows for the game window that fills it. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/panels/GamePanelObserver.h"

class GamePanel_0F3 : public UIElement_Type14, public ECM_Session, public ECM_Physics, public GamePanelObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100000F3;

    GamePanel_0F3(LayoutDesc* layout, const ElementDesc& desc);
    ~GamePanel_0F3() override = default;

    InstanceID GetShownId() const { return m_shownId; }

private:
    InstanceID m_shownId = kInvalidEntityInstanceID;
};
