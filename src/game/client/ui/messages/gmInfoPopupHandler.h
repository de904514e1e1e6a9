// gmInfoPopupHandler: a popup window whose content is a property collection the local player's
// entity sends (notice 0x10000269); the player closes it with its close button, and the close
// notice for its window (or for every window) closes it too. The window is made on the first
// notice and kept. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class PropertyCollection;

class gmInfoPopupHandler final : public UIMessageHandler, public ECM_Game30, public ECM_Session, public ECM_Game06 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000051;
    static constexpr UIElementID kWindow = 0x1000143F, kContent = 0x10001442, kCloseButton = 0x100012BA;
    static constexpr std::uint32_t kContentClass = 0x100000F8;

    explicit gmInfoPopupHandler(UIMessageHandlerBase* host);
    ~gmInfoPopupHandler() override;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_10000269(Entity* source, NoticeObject* content) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;

    // Makes the window once, and gives it the player's saved placement.
    void EnsureWindow();
    void ShowContent(const PropertyCollection* content);
    UIElement* GetWindow() const { return m_window; }

private:
    void SubscribeToPlayer();

    UIElement* m_window = nullptr;
    Entity* m_player = nullptr;
};
