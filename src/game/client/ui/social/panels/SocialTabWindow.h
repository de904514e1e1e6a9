// The social window set's window of tab pages: it opens when the game asks (notice 0x100000C2)
// or by the open notice naming it, then on the element the notice names (revealed in every tab
// control above it) or, without one, on its first tab; it closes by its close button and the
// close notice (id 0 closes it too). Every change of state that leaves it shown tells the game
// scripts it is open. Two of its elements are hidden for a character whose id carries one of
// the special flags.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class SocialTabWindow final : public UIMessageHandler, public ECM_Session, public ECM_Game06, public ECM_Game15 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000021;
    static constexpr UIElementID kWindow = 0x10000817, kCloseButton = 0x1000081A, kTabMenu = 0x1000081B,
                                 kFirstTab = 0x1000288B, kFlaggedHidden = 0x1000288D;
    static constexpr std::uint32_t kClickMessage = 53;
    static constexpr std::int32_t kOpenedScript = 0x8D;

    explicit SocialTabWindow(UIMessageHandlerBase* host);
    ~SocialTabWindow() override;
    SocialTabWindow(const SocialTabWindow&) = delete;
    SocialTabWindow& operator=(const SocialTabWindow&) = delete;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t targetId) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_100000C2() override;

    UIElement* GetWindow() const { return m_window; }

private:
    UIElement* m_window = nullptr;
};
