// ObjectActionButtonPanel (0x100000F6): a panel whose button (0x10001273) starts the same game
// script as the owned-object action panel's. It waits for the login to follow the local player.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ObjectActionButtonPanel : public UIElement_Type14, public ECM_Physics, public ECM_Session, public ECM_Game51 {
public:
    static constexpr std::uint32_t kClassId = 0x100000F6;
    static constexpr UIElementID kActionButton = 0x10001273;
    static constexpr std::uint32_t kPressed = 53;

    ObjectActionButtonPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~ObjectActionButtonPanel() override = default;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;

    UIElement* GetActionButton() const { return m_actionButton; }
    InstanceID GetObjectId() const { return m_objectId; }
    DID GetFirstDataId() const { return m_dataIds[0]; }
    DID GetSecondDataId() const { return m_dataIds[1]; }
    std::uint32_t GetWord() const { return m_word; }

private:
    UIElement* m_actionButton = nullptr;
    InstanceID m_objectId = kInvalidEntityInstanceID;
    DID m_dataIds[2] = {InvalidDID, InvalidDID};
    std::uint32_t m_word = 0;
};
