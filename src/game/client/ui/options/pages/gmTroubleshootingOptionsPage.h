// The troubleshooting tab: the frame-rate limit, the engine speed and the connection speed.
#pragma once

#include <span>

#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"

class gmTroubleshootingOptionsPage final : public gmOptionsPage {
public:
    gmTroubleshootingOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptions);
    void BuildPage() override;

    static std::span<const OptionRowDesc> Rows();
};
