// The second tabbed game window: window 0x10004098 of layout key 0x10000110, default page
// 0x1000409D.
#pragma once

#include "game/client/ui/social/panels/TabbedWindowController.h"

class TabbedWindowControllerB final : public TabbedWindowController {
public:
    static constexpr UIElementID kWindow = 0x10004098, kDefaultPage = 0x1000409D;
    static constexpr std::uint32_t kLayoutKey = 0x10000110;

    explicit TabbedWindowControllerB(UIMessageHandlerBase* host)
        : TabbedWindowController(host, kWindow, kLayoutKey, kDefaultPage)
    {
    }
};
