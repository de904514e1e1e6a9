// What the gallery's slot, record and owner text classes (the buttons of family 9) and the
// player stat texts of family 16 draw from: an item slot's item (its icon, on the slot's icon
// child), a button text's layout text, the face a layout gives the other buttons, the player
// properties the log-on and the gallery's start give the player, which a stat text's layout
// names, and the template the query texts fill with the scripts' late answer. The ones whose
// drawing waits for an owner window or a source the test world lacks say what they wait for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

// The classes that draw in their cell as their page opens, from what GiveGallerySlotsParts gives.
const std::vector<std::uint32_t>& GallerySlotsDrawnClasses();
bool GallerySlotsDraw(std::uint32_t classId);
// The query texts that draw the scripts' late answer into their template once it came.
bool GallerySlotsDrawAnswer(std::uint32_t classId);

// The bag slot codes the server moves the given item through while the mode value's cell shows:
// into a container slot under the cell's mode flags (0x10000), on to another, and then back to
// its backpack slot (kGivenItemSlot). The inventory watcher raises the item notices of each
// move; those that leave a slot under the flags carry them, and the cell shows the value they name.
inline constexpr std::uint32_t kGalleryModeValueSlots[] = {0x20010001, 0x20010002};

// The face, text, properties, template or icon child a class's cell holds; the registered game
// class elements among its children (an item slot's icon).
void GiveGallerySlotsParts(ElementDesc& element, std::uint32_t classId);
std::size_t GallerySlotsCellGameParts(std::uint32_t classId);
// The definitions of what the cells hold (only ids the data set leaves undefined), and the kinds
// the query texts ask for: a structure, which holds the late answer's text.
void AddGallerySlotsLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
