// A full-screen game window whose tree is built the first time it is asked to open: until then
// it holds no element and hears only the open notice. Once built it fills the display, follows
// display size changes (update kind 5) and closes by its close button and notice 0x1000004D.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

namespace collections {
class ThresholdRewardPanel;
}

class OnDemandWindowController final : public UIMessageHandler, public ECM_Game06 {
public:
    static constexpr UIElementID kWindow = 0x10003495, kCloseButton = 0x10003499;
    static constexpr std::uint32_t kLayoutKey = 0x100000F1;
    static constexpr std::uint32_t kUpdateDisplaySize = 5;
    static constexpr std::uint32_t kClickMessage = 53;

    explicit OnDemandWindowController(UIMessageHandlerBase* host);
    ~OnDemandWindowController() override;
    OnDemandWindowController(const OnDemandWindowController&) = delete;
    OnDemandWindowController& operator=(const OnDemandWindowController&) = delete;

    void RecvNotice_10000065(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    bool IsBuilt() const { return m_built; }
    UIElement* GetWindow() const { return m_window; }

private:
    void Build();
    // The window's reward panel (child 0x1000349C), or null.
    collections::ThresholdRewardPanel* RewardPanel() const;
    bool IsOn() const { return GetShownByte() && !IsSuspended(); }

    UIElement* m_window = nullptr;
    bool m_built = false;
    bool m_updateRequested = false;
};
