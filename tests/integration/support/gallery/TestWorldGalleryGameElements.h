// What the gallery's game elements of no family (and of the meter, menu and preview families) draw
// from: the images, tables and player properties their layout names, so that each shows its own
// drawing in its cell as its page opens; and, for those that draw only under a window of the game
// or from a source the test world lacks, what each of them waits for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

// The icon the keyed icon panel's table chooses for its key, and the bar of the player's property
// meter: each a plain colour of its own, far from the backdrop and the captions.
inline constexpr DID kGalleryKeyedIcon = 0x417E0BE0;
inline constexpr std::uint32_t kGalleryKeyedIconColour = 0xFF2060E0;

// The player's value and maximum the property meter's cell names: the server gives them only while
// its page shows (3 of 4), so the meter is empty until they came and then three quarters full.
inline constexpr std::uint32_t kGalleryMeterValue = 0x7E0C061B, kGalleryMeterMaximum = 0x7E0C061C;
inline constexpr std::int32_t kGalleryMeterValueGiven = 3, kGalleryMeterMaximumGiven = 4;

// The value choice menu's record: the scenes map names kGalleryValueChoiceRecord under the menu's
// key, a property object whose data object holds one choice, kGalleryValueChoiceLabelText of
// number kGalleryValueChoiceNumber. The menu's pop-up (a list as wide as its element, below it)
// and item come from kGalleryValueChoiceLayout; its label child shows the choice made.
inline constexpr DID kGalleryValueChoiceRecord = 0x70007E8F, kGalleryValueChoiceObject = 0x79007E8F;
inline constexpr DID kGalleryValueChoiceLayout = 0x22007E8F;
inline constexpr std::uint32_t kGalleryValueChoicePopup = 0x7E0C1E91, kGalleryValueChoiceList = 0x7E0C1E92,
                               kGalleryValueChoiceItem = 0x7E0C1E93, kGalleryValueChoiceLabel = 0x7E0C1E94;
inline constexpr int kGalleryValueChoicePopupHeight = 16;
inline constexpr char16_t kGalleryValueChoiceLabelText[] = u"HALF";
inline constexpr float kGalleryValueChoiceNumber = 0.5f;

// The game element classes whose cells the gallery gives what they draw, which draw it as their
// page opens (checked by pixels, as the classes that draw in a bare cell).
bool GalleryDrawsGameElement(std::uint32_t classId);
// What a game element class draws once its page's commands brought it its data (blank as its page
// opens), or null.
const char* GalleryGameElementFedDrawing(std::uint32_t classId);
// The lines a game element class's cell logs, naming its element, as it draws what it was given.
std::vector<std::string> GalleryGameElementLogLines(std::uint32_t classId, UIElementID element);
// What a game element class that still draws nothing in its cell waits for, or null.
const char* GalleryGameElementReason(std::uint32_t classId);

// The registered game class elements a game element class's cell holds inside its own element
// (the binding slots' bound entry), or 0.
std::size_t GalleryGameElementCellGameParts(std::uint32_t classId);
// The properties and children a game element class's cell holds.
void GiveGalleryGameElementParts(ElementDesc& element, std::uint32_t classId);
// The definitions and pictures of what those cells hold.
void AddGalleryGameElementLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
