// The controller of a simple game window: the window's tree from its layout, the title from the
// window's own title property, closed by its close button and by notice 0x1000004D (id 0 closes
// every open window), opened by notice 0x10000065 with its id. A window the layout lacks still
// listens and shows nothing. A stat tree panel in the window is set up when the window first
// opens with the player there (the panel reads the player), and only then: setting it up adds its
// rows.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/base/GameUIPanel.h"

class GameWindowController : public GameUIPanel {
public:
    static constexpr UIElementID kTitleElement = 0x1000280C, kCloseButton = 0x1000280D;

    GameWindowController(UIMessageHandlerBase* host, UIElementID windowElementId, std::uint32_t layoutKey);

    UIElementID GetWindowElementId() const { return m_windowElementId; }
    std::uint32_t GetLayoutKey() const { return m_layoutKey; }

    void SetState(bool shown) override;

private:
    void InitializeStatTreePanels();

    UIElementID m_windowElementId;
    std::uint32_t m_layoutKey;
    bool m_statPanelsReady = false;
};
