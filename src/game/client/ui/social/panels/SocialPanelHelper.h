// SocialPanelHelper: what an in-game root asks of the social windows. It counts the windows of
// the panel manager that count as open windows and are shown, so the root's Escape closes them
// before it does anything else. Without a panel manager nothing is open. Main thread only.
#pragma once

#include <cstdint>

class SocialPanelHelper {
public:
    SocialPanelHelper() = default;

    std::uint32_t GetOpenWindowCount() const;
};
