// The test world's screen pointer pair on the first panel: an anchor waiting for the link value
// kWaitedLink (hidden until a link names it) and the popup that points at it, a square of its own
// colour placed left of the anchor (side 3) once the anchor announces itself. "/pointer" has the
// scripts activate the anchor's link, "/unpoint" another link, which hides the anchor.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

struct ScreenPointerPlace {
    static constexpr std::uint32_t kAnchor = 0x7E001C51, kPopup = 0x7E001C52;
    static constexpr std::uint32_t kWaitedLink = 0x7E001C5A, kOtherLink = 0x7E001C5B;
    // The anchor right of the riding gate; the popup, made at its own place further down, moves
    // so that its right edge meets the anchor's left and its middle row the anchor's top.
    static constexpr int kAnchorX = 620, kAnchorY = 380, kAnchorSize = 20;
    static constexpr std::uint32_t kAnchorColour = 0xFFF0F020; // an opaque yellow
    static constexpr std::uint32_t kSide = 3;
    static constexpr int kPopupX = 520, kPopupY = 470, kPopupWidth = 60, kPopupHeight = 30;
    static constexpr std::uint32_t kPopupColour = 0xFF8020F0; // an opaque violet
    static constexpr int kPlacedX = kAnchorX - kPopupWidth, kPlacedY = kAnchorY - kPopupHeight / 2;
    // A second anchor for the same link in the record catalogue's window: while the window is
    // hidden it shows for the link but cannot announce itself; as the window shows it announces
    // its place, and the popup moves beside it; as the window hides while it is shown for the link
    // it withdraws, and the popup hides.
    static constexpr std::uint32_t kWindowAnchor = 0x7E001C53;
    static constexpr int kWindowAnchorX = 700, kWindowAnchorY = 120;
    static constexpr int kWindowPlacedX = kWindowAnchorX - kPopupWidth, kWindowPlacedY = kWindowAnchorY - kPopupHeight / 2;
};

ElementDesc ScreenAnchorElementDesc();
// The second anchor, for the catalogue's window (its place is the window's).
ElementDesc WindowAnchorElementDesc();
ElementDesc PointerPopupElementDesc();
// The definitions the two elements' layouts use and their pictures; call before the panel's
// layout is written.
void AddTestWorldScreenPointer(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
