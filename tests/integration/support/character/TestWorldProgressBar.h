// The test world's player progress bar (class 0x10000080) in the panel's lower left: its own fill
// is the share the game's scripts report (kFraction), and its two overlays stack the player's two
// pending amounts over it as shares of the scripts' total (kTotal). Its own fill shows in
// kFillColour, then beyond it the first overlay (the first amount) in kFirstColour and beyond that
// the second (both amounts) in kSecondColour, each filled from the left. The server steps the player's amounts on
// "/progress": first the player's flag alone (the bar takes its fill), then the first amount, then
// the second.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

struct ProgressBarPlace {
    static constexpr int kX = 200, kY = 612, kWidth = 200, kHeight = 12;
    static constexpr float kFraction = 0.25f;
    static constexpr std::int64_t kTotal = 1000, kFirstAmount = 250, kSecondAmount = 250;
    static constexpr std::uint32_t kFillColour = 0xFFE0E040;   // an opaque lemon
    static constexpr std::uint32_t kFirstColour = 0xFF40A0E0;  // an opaque sky blue
    static constexpr std::uint32_t kSecondColour = 0xFFB040B0; // an opaque orchid
    // The scripts' package of the progress share (function 7) and total (function 0xE2).
    static constexpr std::uint32_t kPackage = 0x0185, kFractionFunction = 7, kTotalFunction = 0xE2;
};

// The bar with its two overlays, for the first screen's panel.
ElementDesc ProgressBarElement(clcachetest::ClientSetLayout& layout);
// Its pictures and the definitions of the player's amounts and flag.
void AddTestWorldProgressBar(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

// Whether a client message is the "/progress" request.
bool IsTestWorldProgressRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
// The server's next step of the player's progress amounts: the flag, the first amount, the second.
void StepTestWorldProgress(testsupport::TestWorldServer& server);

} // namespace testworld
