// TabbedSubPanel: a sub-panel of the social windows (panel manager command 0x10000241, window
// 0x10003812): a page whose selector (0x1000381F) picks the child page shown. While the tab
// 0x10003828 is selected the medal page 0x1000382D is hidden; choosing a page runs its shown
// script (its enum 0x10004FC3), showing the panel runs the current page's, the root is kept
// fitted to the screen while the panel is up, and the close button 0x10003816 closes it.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/base/GameUIPanel.h"

class TabbedSubPanel : public GameUIPanel {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000102;
    static constexpr UIElementID kRoot = 0x10003812, kSelector = 0x1000381F, kClose = 0x10003816,
                                 kTabPage = 0x10003828, kMedalPage = 0x1000382D;
    static constexpr std::uint32_t kFitRequest = 5, kTabMessage = 55;

    explicit TabbedSubPanel(UIMessageHandlerBase* host);
    ~TabbedSubPanel() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    // Sizes the element to the screen and keeps its position inside it.
    static void FitElementToScreen(UIElement* element);
};
