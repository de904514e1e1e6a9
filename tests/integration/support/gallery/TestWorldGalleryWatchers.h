// What the gallery's watching panels draw: the classes that follow the local player (or the
// game's notices) and draw from what they hear. A few draw something of their own from the
// layout or the log-on alone (a colour swatch, an amount of a currency, the kind their portrait
// follows, a key, a record's count or name); the others are containers and listeners that draw nothing of their own, or draw only
// what an owner window or a source the test world lacks gives them, each with what it waits for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "integration/support/gallery/TestWorldGalleryListeners.h"

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

// The swatch colour the colour picker's cell gives it: an opaque red, far from the backdrop, the
// captions and the other families' fills.
inline constexpr std::uint32_t kGalleryWatcherSwatchColour = 0xFFE02020;
// The light record panel's record view (under the layout map's key 0x1000003A).
inline constexpr DID kGalleryRecordPanelLayout = 0x22007E5B;
inline constexpr std::uint32_t kGalleryRecordViewLayoutKey = 0x1000003A;

// The registered game class elements a watching class's cell holds inside its own element.
std::size_t GalleryWatcherCellGameParts(std::uint32_t classId);
// The watching classes whose cell's own area shows what they draw as their page opens.
bool GalleryWatcherDraws(std::uint32_t classId);
// Why a watching class draws nothing in its cell; null for the others.
const char* GalleryWatcherBlankReason(std::uint32_t classId);

// The watching classes that draw only what the server gives while their page shows, and those
// values (the player's owned object, for the owned object panels).
const std::vector<GalleryListenerFed>& GalleryWatcherFedDrawings();
std::vector<GalleryListenerPageFlag> GalleryWatcherPageValues();

// The scripts' "eventmember" request: the server announces the player as the member of its event
// (notice 0x10000451), which the event member frames show.
bool IsTestWorldEventMemberRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
void SendTestWorldEventMember(testsupport::TestWorldServer& server);

// The record finder's rows (under the layout map's key 0x100000D8): a record row with its label,
// a category header and a sub-category header, each a text on the part fill.
inline constexpr DID kGalleryFinderRowLayout = 0x22007E91;
// The scripts' "finderrecords" request: the server sends the player's record list (notice
// 0x10000440) of one record, which the record finder's cell lists.
bool IsTestWorldFinderRecordsRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
void SendTestWorldFinderRecords(testsupport::TestWorldServer& server);

// The children and properties a watching class's cell holds.
void GiveGalleryWatcherParts(ElementDesc& element, std::uint32_t classId);
// The definitions those properties need.
void AddGalleryWatcherLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
