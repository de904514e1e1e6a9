// A page of the social window set showing a text of the local player's own (through the taboo
// filter), edited in a small popup and sent to the game scripts, and a choice of a number from
// 1 to 20 that follows another of the player's properties and is sent to the scripts on request.
// Hiding the page or cancelling throws typed text away. Three notices disable and enable the
// number controls.
#pragma once

#include <cstdint>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/social/panels/GameWindowController.h"

class UIElement_Menu;
class UIElement_Text;
class WorldEntity;

class PlayerTextPanel final : public GameWindowController,
                              public ECM_Game74,
                              public ECM_Session,
                              public ECM_Physics,
                              public ECM_Game02 {
public:
    static constexpr UIElementID kWindow = 0x1000284D;
    static constexpr std::uint32_t kLayoutKey = 0x1000001C;
    static constexpr UIElementID kDisplay = 0x100007DD, kEditButton = 0x100007DE, kPopup = 0x100007F4,
                                 kEditField = 0x100007FB, kOkButton = 0x100007FD, kCancelButton = 0x100007FC,
                                 kNumberMenu = 0x100007F3, kApplyButton = 0x100007F2;
    static constexpr PropertyID kText = 0x1000121D, kNumber = 0x1000122B;
    static constexpr std::uint32_t kTabooContext = 0x20;
    static constexpr std::int32_t kNumberCount = 20;

    explicit PlayerTextPanel(UIMessageHandlerBase* host);
    ~PlayerTextPanel() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000076(Entity* source, NoticeObject*) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000078(std::uint64_t, std::int32_t, std::uint64_t, NoticeObject*) override;
    void RecvNotice_1000021B() override;
    void RecvNotice_1000018D(std::uint64_t flag, NoticeRecord*, NoticeRecord*) override;

    void RefreshText(WorldEntity* player);
    void RefreshNumber(WorldEntity* player);
    void CloseEditor(UIElementID button);

    UIElement* GetPopup() const { return m_popup; }
    UIElement_Text* GetDisplay() const { return m_display; }
    UIElement_Text* GetEditField() const { return m_editField; }
    UIElement_Menu* GetNumberMenu() const { return m_numberMenu; }

private:
    void BuildNumberMenu();
    void SetNumberControlsDisabled(bool disabled);

    UIElement* m_popup = nullptr;
    UIElement_Text* m_display = nullptr;
    UIElement_Text* m_editField = nullptr;
    UIElement_Menu* m_numberMenu = nullptr;
};
