// What the gallery's collection panels draw from: each cell holds the grid its class's layout
// names, and the panel fills it as its page shows with the entries of the collection its source
// key maps in the test world's data, a row of the collection's item layout for each entry.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

// The collection panels that draw their grid's rows as their page opens.
const std::vector<std::uint32_t>& GalleryCollectionDrawingClasses();
// The grid the class's cell holds.
void GiveGalleryCollectionParts(ElementDesc& element, std::uint32_t classId);

} // namespace testworld
