// The display tab: graphics quality (the detection button, the quality preset, the graphics core
// and the performance override), the display mode (screen mode, the two resolutions, aspect ratio
// and antialiasing) and colour (ambient light boost, brightness, contrast, gamma). The two
// resolution rows follow the screen mode: disabled while it is 2 (full-screen windowed).
#pragma once

#include <span>

#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"

class DisplayOptionsPage final : public gmOptionsPage {
public:
    static constexpr std::uint32_t kSectionTable = 9;
    static constexpr std::int32_t kWindowedFullScreen = 2;

    DisplayOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptions);
    void BuildPage() override;

    static std::span<const OptionRowDesc> Rows();
    // The screen mode row's rule: its dependents are enabled unless the mode is 2.
    static void RuleScreenMode(gmOptionWidget& source);
};
