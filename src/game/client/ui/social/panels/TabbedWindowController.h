// A game window that opens on one of its pages: the open notice may name a page of the window's
// tab control (the window element itself, class 8), which is then selected; a notice without a
// page reopens the page selected last (at first the configured default page). A page the tab
// control does not know leaves the current page, but the window still opens; each opening runs
// the window element's script value (0x10004FC3) through game script 0x01260001. The two windows
// built on it are TabbedWindowControllerA and TabbedWindowControllerB.
#pragma once

#include <cstdint>

#include "game/client/ui/social/panels/GameWindowController.h"

class TabbedWindowController : public GameWindowController {
public:
    TabbedWindowController(UIMessageHandlerBase* host, UIElementID windowElementId, std::uint32_t layoutKey,
                           UIElementID defaultPage);

    void RecvNotice_10000065(std::int32_t elementId, std::int32_t pageId) override;
    // Opening also hands the window's script value to the game scripts.
    void SetState(bool shown) override;

    UIElementID GetRememberedPage() const { return m_remembered; }

private:
    UIElementID m_remembered;
};
