// What the gallery's entry lists draw: the list boxes, tree views and the menu whose entries their
// owner or a source of the player's fills. Those whose entries the list box's own templates can
// make are given a template row (the list lists' row layout) and must show it inside their frame
// as their page opens; those that draw only under an owner or a source the gallery lacks keep the
// builder's log line, each with what it waits for.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

// The entry list classes whose cell's own area shows their template's row as their page opens.
const std::vector<std::uint32_t>& GalleryEntryListDrawingClasses();
// What an entry list class that draws nothing in its cell waits for; null for the others.
const char* GalleryEntryListBlankReason(std::uint32_t classId);

// The template an entry list class's cell holds (the definitions and the row's layout are the
// list lists' own, AddGalleryListLayouts).
void GiveGalleryEntryListParts(ElementDesc& element, std::uint32_t classId);
// The rows of the classes that make a row of their own id (the currency tooltip's header).
void AddGalleryEntryListLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
