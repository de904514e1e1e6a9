// What the gallery's listener panels of family 14 (and their few plain siblings) draw from: most
// follow the local player, an entity or a window the game hands them, and draw what those give.
// Where the player the gallery runs with already gives it, the cell holds the children or looks
// the class sets: the tracked-id indicators show their status child while the player's tracking
// flag is off, the flag state element takes the look of the player's flag, and the progress
// counters write their required count into their label, the active entry display the name of the
// player's active collection entry into its name text. The others keep the builder's log line,
// each with what it waits for or why it has nothing of its own to draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/property/PropertyType.h"

namespace testworld {

// The looks the listener cells' children and states take: one opaque green, far from the
// backdrop, the captions and the other families' fills.
inline constexpr DID kGalleryListenerFace = 0x417E0B1F;
inline constexpr std::uint32_t kGalleryListenerFaceColour = 0xFF20D070;
// The flag state element's two states: only the "set" one has a look, so the cell draws only
// while the player's flag it follows is on. That flag is one the server gives only while the
// element's page shows (on), so the cell is blank until it came.
inline constexpr std::uint32_t kGalleryListenerSetState = 0x7E0C0D0A, kGalleryListenerClearState = 0x7E0C0D0B;
inline constexpr std::uint32_t kGalleryListenerPageFlag = 0x7E0C061A;

// The section list's layout (under its layout map key 0x10000006): its caption and index entry.
inline constexpr DID kGallerySectionLayout = 0x22007E5A;

// The listener classes that draw only the flag the server gives while their page shows, and what
// each draws then.
struct GalleryListenerFed {
    std::uint32_t classId;
    const char* draws;
    // What it draws stands on the part fill (the items it made from a layout of the test world's).
    bool onPartFill = false;
};
const std::vector<GalleryListenerFed>& GalleryListenerFedDrawings();
// Those flags, none of them given before their page: the class, the player's property, its type,
// the value that turns it on, the line (its place for the element's id) the class logs as it shows
// it (none for a class that logs none), and whether the flag shows only once the player is its own
// target (PanelPropertyObserver::kSelectedTarget).
struct GalleryListenerPageFlag {
    std::uint32_t classId;
    PropertyID property;
    PropertyType type;
    std::uint32_t value;
    std::string taken;
    bool ofTarget = false;
    // The object an InstanceID value names (the player itself for the target).
    std::uint64_t instance = 0;
    // For a class that hears only a change of the value: the value the server gives just before.
    std::optional<std::uint32_t> changedFrom = std::nullopt;
};
std::vector<GalleryListenerPageFlag> GalleryListenerPageFlags();

// The listener classes whose cell's own area shows what they set as their page opens.
const std::vector<std::uint32_t>& GalleryListenerDrawingClasses();
// Why a listener class draws nothing in its cell; null for the others.
const char* GalleryListenerBlankReason(std::uint32_t classId);

// The registered game class elements a listener class's cell holds inside its own (its keyed
// panel's icon child, its progress list's filtered list); 0 for the others.
std::size_t GalleryListenerCellGameParts(std::uint32_t classId);
// The children, properties and looks a listener class's cell holds.
void GiveGalleryListenerParts(ElementDesc& element, std::uint32_t classId);
// The looks' pictures and the definitions the cells' properties need.
void AddGalleryListenerLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
