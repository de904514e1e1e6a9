// The test world's badge group (class 0x10000057) in the panel's lower left, above the pet
// portrait: hidden until an item asks it to show an entry. "/badges" has the scripts raise that
// request (notice 0x100001AF) for kItem, whose data names the slot it fills; the group's partner, a
// model preview panel of the player, tries the item on, and the group shows its plum frame with
// the preview. Its badge list maps key 1 to its one badge, which the group resets (unbound, so
// hidden). A close request for every panel (Escape) hides the group again.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/database/DataID.h"

namespace testworld {

struct BadgeGroupPlace {
    static constexpr int kX = 200, kY = 470, kWidth = 200, kHeight = 90;
    static constexpr std::uint32_t kColour = 0xFF703070; // an opaque plum
    static constexpr int kPreviewX = 110, kPreviewY = 4, kPreviewWidth = 86, kPreviewHeight = 82;
    // The item the request names: its data gives its slot kind (identity-mapped by the scripts).
    static constexpr DID kItem = 0x70001E01, kItemCollection = 0x79001E01;
    static constexpr std::uint32_t kItemSlotKind = 0x2;
    // The natives of the request (the instance, the data, the carried value).
    static constexpr std::uint32_t kRequestNative = 0x0167001A;
};

// The group with its partner preview and its badge, for the first screen's panel.
ElementDesc BadgeGroupElement(clcachetest::ClientSetLayout& layout);
// Its picture, the item's data and the definitions its layout uses.
void AddTestWorldBadgeGroup(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
