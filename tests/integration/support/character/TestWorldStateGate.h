// The test world's riding gate: a state-gated menu element of the first panel, hidden until the
// local player rides (the riding state the server sets to kRidingState) on a mount of an unmarked
// kind, then a square of its own colour with the mount text the server gives (the text for an
// unmarked kind). It stands right of the player's stat text, clear of the panel's other elements;
// its twin for a marked kind below it.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

struct StateGatePlace {
    static constexpr std::uint32_t kElement = 0x7E001C41, kText = 0x7E001C42;
    static constexpr int kX = 340, kY = 364, kWidth = 150, kHeight = 20;
    static constexpr std::uint32_t kColour = 0xFFE010A0; // an opaque deep pink
    static constexpr std::uint32_t kRidingState = 5;
    static constexpr char16_t kMountText[] = u"Riding Bay";
    // Below it, its twin for a mount of the marked kind (kind bit kMarkedKind): a progress gate in
    // its own colour with the marked kind's text, the mount's name.
    static constexpr std::uint32_t kProgressElement = 0x7E001C43, kProgressText = 0x7E001C44;
    static constexpr int kProgressY = kY + kHeight + 4;
    static constexpr std::uint32_t kProgressColour = 0xFF10D0E0; // an opaque bright cyan
    static constexpr std::uint32_t kMarkedKind = 0x08;
    static constexpr char16_t kMountName[] = u"Swift Steed";
    // The twin's progress record: the player property that carries the mount's progress and its
    // maximum; the twin's state child takes the state of the highest threshold reached.
    static constexpr std::uint32_t kProgressRecord = 0x790003C8, kProgressProperty = 0x10007E61;
    static constexpr std::int32_t kProgressMaximum = 10;
    static constexpr std::uint32_t kStateLow = 0x10007E62, kStateHigh = 0x10007E63;
};

ElementDesc StateGateElement();
ElementDesc StateGateProgressElement();
// The definitions the element's layout and the server's texts use, and the element's picture;
// call before the panel's layout is written.
void AddTestWorldStateGate(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
