// The display tab: graphics quality (the detection button, the quality preset, the graphics core
// and the performance override), the display mode (screen mode, the two resolutions, aspect ratio
// and antialiasing) and colour (ambient light boost, brightness, contrast, gamma). The two
// resolution rows follow the screen mode: disabled while it is 2 (full-screen windowed).
#pragma once

#include <span>
#include <vector>

#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"

class DisplayOptionsPage final : public gmOptionsPage {
public:
    static constexpr std::uint32_t kSectionTable = 9;
    static constexpr std::int32_t kWindowedFullScreen = 2;
    static constexpr std::uint32_t kQualityEnumeration = 0xC0;
    static constexpr UIElementID kPerformanceOverrideElement = 0x10002717;
    static constexpr PropertyID kPerformanceOverrideValue = 0x2F3;

    DisplayOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptions);
    void BuildPage() override;

    static std::span<const OptionRowDesc> Rows();
    // The screen mode row's rule: its dependents are enabled unless the mode is 2.
    static void RuleScreenMode(gmOptionWidget& source);
    // The performance override row's after-apply: the options window's override element takes
    // the row's value.
    static void ApplyPerformanceOverride(gmOptionWidget& source);
    // The quality levels 1 to 6 that the quality enumeration names, in ascending order.
    static void QualityNames(std::vector<StringInfo>& names, std::vector<std::int32_t>& values);
};
