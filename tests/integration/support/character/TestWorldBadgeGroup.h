// The test world's badge group (class 0x10000057) in the panel's lower left, above the pet
// portrait: hidden until an item asks it to show an entry. "/badges" has the scripts raise that
// request (notice 0x100001AF) for kItem, whose data names the slot it fills; the group's partner, a
// model preview panel of the player, tries the item on, and the group shows its plum frame with
// the player in its preview. Its badge list maps key 1 to its one badge, which the group resets
// (unbound, so hidden). A close request for every panel (Escape) hides the group again.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/database/DataID.h"

namespace testworld {

struct BadgeGroupPlace {
    static constexpr int kX = 322, kY = 470, kWidth = 96, kHeight = 90;
    static constexpr std::uint32_t kColour = 0xFF703070; // an opaque plum
    static constexpr int kPreviewX = 26, kPreviewY = 4, kPreviewWidth = 66, kPreviewHeight = 82;
    // The item the request names: its data gives its slot kind (identity-mapped by the scripts).
    static constexpr DID kItem = 0x70001E01, kItemCollection = 0x79001E01;
    static constexpr std::uint32_t kItemSlotKind = 0x2;
    // The natives of the request (the instance, the data, the carried value).
    static constexpr std::uint32_t kRequestNative = 0x0167001A;
};

// Under the progress bar, a keyed slot grid (class 0x10000048): a grey frame whose one binding
// slot its layout lists; the grid keys the slot by its place (x 2, t 1, kind 3) and resets it,
// which leaves it hidden until something binds it.
struct KeyedSlotGridPlace {
    static constexpr int kX = 200, kY = 632, kWidth = 70, kHeight = 28;
    static constexpr std::uint32_t kColour = 0xFF585858; // an opaque grey
    static constexpr std::int32_t kSlotX = 2, kSlotT = 1;
    static constexpr std::uint32_t kSlotKind = 3;
};

// The group with its partner preview and its badge, for the first screen's panel.
ElementDesc BadgeGroupElement(clcachetest::ClientSetLayout& layout);
// The keyed slot grid with its slot.
ElementDesc KeyedSlotGridElement(clcachetest::ClientSetLayout& layout);
// Their pictures, the item's data and the definitions the group's layout uses.
void AddTestWorldBadgeGroup(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
