// The game window whose whole content is one hosted panel (the record collection panel): the
// controller makes the window from its layout and the panel inside it, opens the window when the
// game announces content for it (notice 0x10000058, only while the panel exists), on the open
// notice for its own window and on the panel manager's command 0x1000004A, and closes it by its
// close button and the close notice (0 or its own id). One instance, reached through Instance().
//
// The hosted panel's class lives with its family; until it is installed (SetPanelMaker) no panel
// is made and the window stays closed on notice 0x10000058.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class HostedPanelWindowController final : public UIMessageHandler,
                                          public ECM_Session,
                                          public ECM_Game06,
                                          public ECM_Game11 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000047, kCommand = 0x1000004A;
    static constexpr UIElementID kWindow = 0x1000092C, kCloseButton = 0x10000943;
    static constexpr std::uint32_t kClickMessage = 53;

    // Makes the hosted panel (owner = this controller, host element = the window); null when it
    // cannot be made.
    using PanelMaker = std::unique_ptr<UIMessageHandler> (*)(UIMessageHandlerBase* owner, UIElement* window);
    static void SetPanelMaker(PanelMaker maker);
    static bool HasPanelMaker() noexcept;

    explicit HostedPanelWindowController(UIMessageHandlerBase* host);
    ~HostedPanelWindowController() override;
    HostedPanelWindowController(const HostedPanelWindowController&) = delete;
    HostedPanelWindowController& operator=(const HostedPanelWindowController&) = delete;

    static HostedPanelWindowController* Instance();

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void RecvNotice_10000058(std::int32_t) override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;

    UIElementID GetWindowId() const;
    UIElement* GetWindow() const { return m_window; }
    UIMessageHandler* GetPanel() const { return m_panel.get(); }

private:
    bool IsOn() const { return BaseIsShown(); }

    UIElement* m_window = nullptr;
    std::unique_ptr<UIMessageHandler> m_panel;
};
