// The portrait the controlled entity panel shows for the walker: the data a full data set gives
// the record catalogue for a record of the walker's kind. The walker's record carries that kind;
// the game UI's keyed id lists name the kind's layout; and the catalogue's layout key maps to the
// layout file holding it, a small face in the walker's colours: dark hair over a sandy face.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/property/PropertyCollection.h"

namespace testworld {

struct WalkerPortrait {
    // The catalogue's layout key, and the test world's file under it.
    static constexpr std::uint32_t kLayoutKey = 0x10000102, kLayout = 0x22000470;
    // The walker's record kind and the element of the layout that kind shows.
    static constexpr std::uint32_t kKind = 0x7E0C0470, kElement = 0x7E0C0471;
    // The picture's pixels (a square of kPictureSize): kHairRows rows of hair over the face.
    static constexpr std::uint32_t kHairColour = 0xFF402010, kFaceColour = 0xFFE0B070;
    static constexpr std::uint32_t kPictureSize = 32, kHairRows = 12;
};

// The portrait layout's file and picture, and the definition of the record kind the walker's
// record carries (call before the walker's record is written).
void AddTestWorldPortrait(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// Gives a record the walker's kind.
void SetWalkerPortraitKind(PropertyCollection& record);
// The keyed id list naming the kinds' layouts (pairs of kind and layout id), and its key.
std::uint32_t TestWorldKindLayoutListKey();
std::vector<std::uint32_t> TestWorldKindLayouts();
// The keyed id list naming each record's group (pairs of record and group key), and its key: the
// walker's record keys its own group.
std::uint32_t TestWorldRecordGroupListKey();
std::vector<std::uint32_t> TestWorldRecordGroups();

} // namespace testworld
