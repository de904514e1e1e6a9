// GamePanel_0F6 (0x100000F6): a game panel whose look and children come from its layout; it waits
// for the login and keeps an object id, two data ids, a word and a flag for the game window that
// fills it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class GamePanel_0F6 : public UIElement_Type14, public ECM_Physics, public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x100000F6;

    GamePanel_0F6(LayoutDesc* layout, const ElementDesc& desc);
    ~GamePanel_0F6() override = default;

    std::uint32_t GetWord() const { return m_word; }
    InstanceID GetShownId() const { return m_shownId; }
    DID GetFirstDataId() const { return m_dataIds[0]; }
    DID GetSecondDataId() const { return m_dataIds[1]; }
    bool GetFlag() const { return m_flag; }

private:
    std::uint32_t m_word = 0;
    InstanceID m_shownId = kInvalidEntityInstanceID;
    DID m_dataIds[2] = {InvalidDID, InvalidDID};
    bool m_flag = false;
};
