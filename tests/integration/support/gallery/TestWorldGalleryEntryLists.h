// What the gallery's entry lists draw: the list boxes, tree views and the menu whose entries their
// owner or a source of the player's fills. The player's record lists take their entries from the
// game's record notices, which their page's commands raise, and draw the entries they made from
// the layout their cell's configuration names. Those whose source a cell cannot hold (an owner
// window around them, a server answer no command brings) are given a template row (the list
// lists' row layout) and must show it inside their frame as their page opens, each with what its
// own rows wait for; those that draw only under such an owner keep the builder's log line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

// The entry list classes whose cell's own area shows their template's row as their page opens.
const std::vector<std::uint32_t>& GalleryEntryListDrawingClasses();
// The entry list classes whose cell's own area stays blank as their page opens and shows the
// entries their source gave them once their page's commands brought it, each with what it draws.
struct GalleryEntryListFed {
    std::uint32_t classId;
    const char* draws;
    // Its rows stand on the part fill (their layout is the gallery's own).
    bool onPartFill = true;
};
const std::vector<GalleryEntryListFed>& GalleryEntryListFedDrawings();
// The row the game 21 watch makes for each text its notice brings ("/game21"): one element of the
// cell's size on the part fill with the row's text, living longer than any run. The layout map
// gives it under the watch's row key.
inline constexpr DID kGalleryWatchRowLayout = 0x22007E9F;
// The record views' value item, alone in its layout: a third of a cell's element wide, its number
// text on the part fill.
inline constexpr DID kGalleryRecordItemLayout = 0x22007E9D;
inline constexpr std::uint32_t kGalleryRecordItem = 0x7E0C07B1;

// Whether the client message is the scripts' "servermessage" request; the server's answer to it:
// it displays kGalleryServerMessage, which the message lists show as a row each.
bool IsTestWorldServerMessageRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
void SendTestWorldServerMessage(testsupport::TestWorldServer& server);
// The registered game class elements an entry list class's cell makes as its page opens: the
// category list's record slot for the one object of its collection.
std::size_t GalleryEntryListCellGameParts(std::uint32_t classId);
// The lines an entry list class's cell logs as it fills from its source when its page opens.
std::vector<std::string> GalleryEntryListLogLines(std::uint32_t classId, UIElementID element);
// What an entry list class waits for that draws nothing in its cell, or whose cell draws its
// template row in place of the rows of its own source; null for the others.
const char* GalleryEntryListBlankReason(std::uint32_t classId);

// The template an entry list class's cell holds (the definitions and the row's layout are the
// list lists' own, AddGalleryListLayouts).
void GiveGalleryEntryListParts(ElementDesc& element, std::uint32_t classId);
// The rows of the classes that make a row of their own id (the currency tooltip's header).
void AddGalleryEntryListLayouts(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
