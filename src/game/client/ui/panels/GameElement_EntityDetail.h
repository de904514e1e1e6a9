// GameElement_EntityDetail (0x100000F1): a game panel that shows the details of one entity, filled
// by the game window that owns it. It waits for the login and takes drops only of elements that
// stand for an entity: enumeration 0x10000320 holding 2 and an InstanceID 0x100013BF. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class GameElement_EntityDetail : public UIElement_Type14,
                                 public ECM_Game29,
                                 public ECM_Physics,
                                 public ECM_Client,
                                 public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x100000F1;
    static constexpr PropertyID kDroppedKind = 0x10000320;
    static constexpr std::uint32_t kEntityKind = 2;
    static constexpr PropertyID kDroppedEntity = 0x100013BF;

    GameElement_EntityDetail(LayoutDesc* layout, const ElementDesc& desc);
    ~GameElement_EntityDetail() override = default;

    // The drop rule: the dragged object is an element standing for an entity.
    static bool AcceptsDrop(const void* object, const UIElement& target);

    InstanceID GetShownId() const { return m_shownId; }
    InstanceID GetOtherId() const { return m_otherId; }
    InstanceID GetLastId() const { return m_lastId; }
    const std::uint32_t* GetWords() const { return m_words; }
    bool GetFlag() const { return m_flag; }

private:
    InstanceID m_shownId = kInvalidEntityInstanceID;
    InstanceID m_otherId = kInvalidEntityInstanceID;
    std::uint32_t m_words[12] = {};
    InstanceID m_lastId = kInvalidEntityInstanceID;
    bool m_flag = false;
};
