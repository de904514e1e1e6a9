// ToggleWindowHandler: one window of the alternate root that its command, its close button and
// the two window notices open and close (0x1000004D closes it for its id or 0, 0x10000065 opens
// it for its id). At log-on the stat panel inside it refreshes from the player's data. Starts
// closed. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement;

class ToggleWindowHandler final : public UIMessageHandler,
                                  public ECM_Session,
                                  public ECM_Game06,
                                  public ECM_Physics {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000E8;
    static constexpr UIElementID kWindow = 0x10003258, kClose = 0x10003259;
    static constexpr std::uint32_t kStatPanelClass = 0x100001A6;

    explicit ToggleWindowHandler(UIMessageHandlerBase* host);
    ~ToggleWindowHandler() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    bool IsActive() const { return GetShownByte() && !IsSuspended(); }

    void RecvNotice_1000004D(std::int32_t value, std::int32_t source) override;
    void RecvNotice_10000065(std::int32_t value, std::int32_t child) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    UIElement* GetWindow() const { return m_window; }

private:
    UIElement* m_window = nullptr;
};
