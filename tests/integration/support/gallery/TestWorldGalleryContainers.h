// What the gallery's container-like classes of family 14 (and a few without a family) draw from.
// Those that draw something of their own get its source in their cell: the target action buttons
// the button they listen to, the frame rate text its template and text child, the keyed icon its
// icon table and key, the places panel its list for the world's named places, the two state-keyed
// elements their tables keyed by a state of the player's (which the server gives only on their
// page, so they draw it once it came). The others are plain
// containers, or draw only what an owner window or a data source the test world lacks gives them:
// each keeps the builder's log line with a reason of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

#include "engine/shared/property/PropertyType.h"

namespace testworld {

// The player's state the state-keyed elements' cells watch, and the value the server gives it on
// their page, which both of their tables key.
inline constexpr PropertyID kGalleryContainerPageState = 0x7E0C0619;
inline constexpr std::uint32_t kGalleryContainerPageStateValue = 4;

// The container classes whose cell's own area draws as their page opens.
const std::vector<std::uint32_t>& GalleryContainerDrawingClasses();
bool GalleryContainerDraws(std::uint32_t classId);
// Why a container class draws nothing in its cell; null for the others.
const char* GalleryContainerBlankReason(std::uint32_t classId);

// The registered game class elements a container class makes in its cell as its page opens (the
// world-property editor's rows).
std::size_t GalleryContainerCellGameParts(std::uint32_t classId);
// The children and properties a container class's cell holds.
void GiveGalleryContainerParts(ElementDesc& element, std::uint32_t classId);
// The definitions those properties need where no data set gives them.
void AddGalleryContainerLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
