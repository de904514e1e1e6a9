// What the gallery's list classes draw: the rows their layout's templates make as they are built
// (the list box's own items, each a layout of one element on the part fill), which is all the
// family's query lists show; the record log list makes its own rows, one a record of the player's.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

// The layout of the rows the list cells' templates make: one element of a cell's size on the part
// fill, so that the row a list shows tells from its backdrop.
inline constexpr DID kGalleryListRowLayout = 0x22007E7A;
inline constexpr std::uint32_t kGalleryListRow = 0x7E0C07A1;

// The list classes whose cells make a row from their template as they are built, and which must
// show it inside their frame as their page opens.
bool GalleryListDrawsRow(std::uint32_t classId);

// The template a list class's cell holds.
void GiveGalleryListParts(ElementDesc& element, std::uint32_t classId);
// The definitions the templates need and the row's layout.
void AddGalleryListLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
