// What the gallery's panels and buttons of family 14 draw from: each is a panel whose look is the
// image its layout gives it, so most cells' elements are given a face of their own colour; a few
// are given the children they fill from the player's data instead (a count text and bar, a pip
// list, a mode indicator, a text area). The panels that draw nothing even so (they hide until
// their owner or their data shows them) keep the builder's log line, each with what it waits for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

// The panels' face: one opaque blue, far from the backdrop, the captions and the other parts' fills.
inline constexpr DID kGalleryPanelFace = 0x417E0B14;
inline constexpr std::uint32_t kGalleryPanelFaceColour = 0xFF2050E0;

// The panel classes whose cell's own area shows their face as their page opens.
const std::vector<std::uint32_t>& GalleryPanelDrawingClasses();
// What a panel class that draws nothing in its cell waits for; null for the others.
const char* GalleryPanelBlankReason(std::uint32_t classId);

// The panel classes whose cell draws nothing as their page opens and draws what a command typed on
// their page brings them, each with what it draws.
struct GalleryPanelFed {
    std::uint32_t classId;
    const char* draws;
};
const std::vector<GalleryPanelFed>& GalleryPanelFedDrawings();

// The registered game class elements among a panel class's cell's children (the tracked item
// slot panel's shortcut slots).
std::size_t GalleryPanelCellGameParts(std::uint32_t classId);
// The face or children a panel class's cell holds.
void GiveGalleryPanelParts(ElementDesc& element, std::uint32_t classId);
// The face's picture.
void AddGalleryPanelLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
