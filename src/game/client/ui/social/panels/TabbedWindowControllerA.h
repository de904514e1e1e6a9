// The first tabbed game window: window 0x10003B78 of layout key 0x10000107, default page
// 0x10003B84; notice 0x100004FB with value 27 or 28 closes it as well.
#pragma once

#include "game/client/ui/social/panels/TabbedWindowController.h"

class TabbedWindowControllerA final : public TabbedWindowController, public ECM_Game08 {
public:
    static constexpr UIElementID kWindow = 0x10003B78, kDefaultPage = 0x10003B84;
    static constexpr std::uint32_t kLayoutKey = 0x10000107;

    explicit TabbedWindowControllerA(UIMessageHandlerBase* host);
    ~TabbedWindowControllerA() override;

    void RecvNotice_100004FB(std::int32_t value) override;
};
