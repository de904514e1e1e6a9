// The gameplay root's pinned frames: the list element of its mapped layout (key 0x100000B7), whose
// layout table makes a pin of kind 2 an entity slot frame (class 0x10000157) showing the player's
// entity of the pinned slot. The player's saved pins hold one such pin (slot kSavedSlot) from an
// earlier session; the game's restore notice (the scripts' "entity" command) brings it back, and
// the entity panel's pin button (kPinButton, right in the panel) toggles the pin of its kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

class PropertyCollection;
namespace testsupport {
class TestWorldServer;
}

namespace testworld {

// Above the player's name plate even at 1280 by 800, where the middle of the screen, and so the
// plate over the player's head, lies further right than in the layouts' own size.
struct PinnedFramesPlace {
    static constexpr std::uint32_t kLayoutKey = 0x100000B7, kLayout = 0x220029A0, kFrameLayout = 0x220029A1;
    // The list's root, its list and the frame its layout table names.
    static constexpr std::uint32_t kRoot = 0x10001DDA, kList = 0x7F100420, kFrame = 0x7F100421;
    static constexpr int kX = 600, kY = 112, kWidth = 150, kFrameHeight = 18, kHeight = 2 * kFrameHeight;
    static constexpr std::uint32_t kFrameColour = 0xFF40D0D0; // an opaque turquoise
    // The slot the saved pin names: the entity panel's kind, whose entity is the walking character.
    static constexpr std::int32_t kSavedSlot = 1;
    // The frame's slot label ("Slot " and the slot's number from one).
    static constexpr char16_t kSlotLabel[] = u"Slot 2";
};

// The entity panel's button that pins its kind, at its right end (panel coordinates).
struct PinButtonPlace {
    static constexpr std::uint32_t kElement = 0x10003EFE;
    static constexpr int kX = 132, kY = 0, kSize = 18;
    static constexpr std::uint32_t kColour = 0xFFE0E0E0; // a light grey
};

// The pin button, for the entity panel's layout.
ElementDesc PinButton();
// The layouts, pictures and property definitions; call while the layout's master property table
// is installed, before the player's properties are written.
void AddTestWorldPinnedFrames(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The player's saved pins: the one pin of an earlier session.
void AddSavedPins(PropertyCollection& player);

// The player's properties the game asked to change (the scripts' property change request, heard
// by the chat server's property store), kept by the server for the player's next session of the
// same run: each a property id and its value in the value's stored form. A reset request forgets
// the value, so the data's value holds again.
void KeepPlayerProperty(std::uint32_t id, std::vector<std::uint8_t> stored);
void ForgetPlayerProperty(std::uint32_t id);
void ForgetKeptPlayerProperties();
// The game's reset request for a kept property (the scripts' text message naming the store):
// the store forgets it. False for any other message.
bool ForgetsPlayerProperty(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
// How many keeps and resets the store has heard (for a scenario to wait on).
std::size_t KeptPlayerPropertyChanges();
// The kept values, as the server sends them as the player enters (while the session is queued).
void SendKeptPlayerProperties(testsupport::TestWorldServer& server, std::uint64_t player);

} // namespace testworld
