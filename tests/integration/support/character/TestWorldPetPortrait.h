// The test world's pet portrait (class 0x10000052) in the panel's lower left, above the progress
// bar: hidden until the game reports a pet of the player ("/pet" has the scripts raise the
// player's pet notice for the walking character, whom the scripts name as the player's pet), then
// a teal frame holding the pet command bar (class 0x100000A5), which shows once the portrait
// hands it the pet: its three mode buttons (rust, moss, slate). A press on the first mode button
// runs the player's mode command, which tells the server (kPetModeWord). A right press on the frame
// opens the pet's menu ("Pet" over "Dismiss Pet" and "Rename Pet"), whose Dismiss runs the player's
// dismissal, which tells the server (kPetDismissWord). "/nopet" has the scripts report the pet
// gone, and both hide again.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

struct PetPortraitPlace {
    static constexpr int kX = 322, kY = 566, kWidth = 96, kHeight = 28;
    static constexpr std::uint32_t kColour = 0xFF20A0A0; // an opaque teal
    // The command bar inside the frame, its three mode buttons side by side.
    static constexpr int kBarX = 4, kBarY = 2, kBarWidth = 88, kBarHeight = 24;
    static constexpr int kButtonSize = 24, kButtonGap = 8;
    static constexpr std::uint32_t kModeColours[3] = {0xFFB04818, 0xFF5A8A20, 0xFF506078}; // rust, moss, slate
    // The scripts' package of the pet's commands on the player (the first mode's is function 0x0B)
    // and of the player's pet (0x0187, function 2).
    static constexpr std::uint32_t kCommandPackage = 0x00FE, kFirstModeFunction = 0x0B, kDismissFunction = 0x07;
    static constexpr std::uint32_t kOwnPetPackage = 0x0187, kOwnPetFunction = 2;
};

// The portrait with its command bar, for the first screen's panel.
ElementDesc PlayerPetElement(clcachetest::ClientSetLayout& layout);
// Its pictures.
void AddTestWorldPetPortrait(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
