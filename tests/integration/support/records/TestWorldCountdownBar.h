// The test world's countdown bar: a game UI countdown bar (class 0x1000007F) on the game panel,
// hidden until a start notice (0x100001DC) names it. Its label runs along the top of its amber
// frame and its orange meter under it; the player's "countdown" chat command starts it draining
// for kSeconds with the label kLabel. The bar shows only while the player's property
// kShowProperty is true, which the test server sets as the player enters the world.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

struct CountdownBarPlace {
    static constexpr std::uint32_t kClass = 0x1000007F;
    static constexpr std::uint32_t kBar = 0x7E0C0430, kMeter = 0x7E0C0431, kLabel = 0x7E0C0432;
    // Under the places list, in the bottom rows: over the player's head it hid the pins.
    static constexpr int kX = 420, kY = 600, kWidth = 220, kHeight = 40;
    // The label's line along the top, the meter under it (both inside the frame).
    static constexpr int kLabelX = 6, kLabelY = 2, kLabelHeight = 16;
    static constexpr int kMeterX = 4, kMeterY = 20, kMeterHeight = 16;
    static constexpr std::uint32_t kFrameColour = 0xF0604818; // a dark amber
    static constexpr std::uint32_t kMeterColour = 0xFFF08C20; // an orange
    static constexpr float kSeconds = 90.0f;
    static constexpr std::uint32_t kShowProperty = 0x10000A35;
};
inline constexpr char16_t kCountdownLabel[] = u"Ferry leaves";

// The bar's element for the game panel (placed in screen coordinates: the panel fills the
// screen); adds the bar's property definitions and pictures to the layout. Call while the
// layout's master property table is installed.
ElementDesc CountdownBarElement(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
