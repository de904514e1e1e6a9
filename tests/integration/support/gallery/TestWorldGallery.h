// The test world's gallery: pages of the registered game UI classes, one family (the engine class
// numbers a class answers besides its id) to a page, each class in a cell of a grid under its
// caption (the class's id). A family too large for the screen goes on to further pages. Each page
// is a layout of its own, opened as a dialog window that names it: the client's own factory builds
// every cell's element from its description when the page opens and takes it down when the page
// closes (the next page, Escape, or "/gallery" past the last page).
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

struct GalleryPlace {
    // The page fills the test world's screen; the cells stand in rows from its corner.
    static constexpr int kScreenWidth = 1024, kScreenHeight = 768;
    static constexpr int kCellWidth = 100, kCellHeight = 40, kColumns = 10, kRows = 18;
    static constexpr int kCaptionHeight = 12, kElementWidth = 64, kElementHeight = 24;
    // The grid's places (row by row) that the test world's own windows cover while the pages show
    // (the last three only in a slower client, where a window of the session's timeline is open by
    // then): the pages leave them empty.
    static constexpr int kCoveredPlaces[] = {25, 46, 49, 56, 129, 139, 172};
    static constexpr int kCellsPerPage = kColumns * kRows - static_cast<int>(std::size(kCoveredPlaces));
    // The choice button the mount appearance picker's cell holds over the whole of its element.
    static constexpr std::uint32_t kChoiceButton = 0x7E0C01E7;
    // The countdown bar's cell holds its meter and its label, which its part map names.
    static constexpr std::uint32_t kCountdownMeter = 0x7E0C0520, kCountdownLabel = 0x7E0C0521;
    // The shortcut slot's cell holds its icon and its blocked overlay, which its binding record
    // names: with the overlay and its following bool the slot is active.
    static constexpr std::uint32_t kShortcutIcon = 0x7E0C0522, kShortcutOverlay = 0x7E0C0523;
    // Each cell stands on a backdrop of its own, a plain colour far from the captions' white and
    // from the test world's panels, so that what a class draws, and where, is told from the
    // backdrop and not from the world behind the page (its sky and walkers change as it shows).
    static constexpr DID kBackdrop = 0x417E0B00;
    static constexpr std::uint32_t kBackdropColour = 0xFF7F1F7F;
};

struct GalleryCell {
    std::uint32_t classId = 0;
    UIElementID cell = 0, caption = 0, element = 0;
    int x = 0, y = 0; // the cell's corner on the page
    // A cell whose rows need more than one row of the grid stands over that many places, one below
    // the other; its element keeps the margin under it that every cell's element has.
    int height = GalleryPlace::kCellHeight;
    int ElementHeight() const { return height - (GalleryPlace::kCellHeight - GalleryPlace::kElementHeight); }
};

struct GalleryPage {
    std::string family; // the family's class numbers, "14" or "16 3"
    int part = 0;       // the page's place among its family's pages, from 0
    DID layout = 0;     // the page's own layout
    ElementDesc desc;   // the page with its cells: the dialog's window
    std::vector<GalleryCell> cells;
};

// Every registered class's cell, family by family (the family of most classes first).
std::vector<GalleryPage> GalleryPages();
// The registered game class elements a class's cell holds inside its own element (its layout's
// parts: the mount appearance picker's choice button).
std::size_t GalleryCellGameParts(std::uint32_t classId);
// The rows of the grid a class's cell stands over (1 for most): a tall cell goes after the last
// of its page's other cells, where it moves none of them, and its own place stays empty.
int GalleryCellGridRows(std::uint32_t classId);
// The layout of each page, in page order; the element each page's layout holds as the window of a
// message dialog.
DID GalleryPageLayout(std::size_t page);
UIElementID GalleryPageWindow();
// The player's number of the page "/gallery" opens next (none yet: the first); past the last page,
// "/gallery" closes the gallery.
inline constexpr PropertyID GalleryNextPage = 0x7E0C0000;
// The player's state that the countdown of the player's state (0x100000A2) counts and whose
// states 4 and 5 show its cell; the server gives the player state 4 at the first request.
inline constexpr PropertyID GalleryPlayerState = 0x10000F89;
// A cell's caption: the class's id as eight hex digits.
std::u16string GalleryCaption(std::uint32_t classId);

// Writes each page as a layout of its own, with the definitions the pages and their dialog need.
void AddTestWorldGallery(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

// Whether the client message is the scripts' "gallery" request; the server's answer to it: the
// player's next page steps on (past the last page back to the first), and the first request of a
// session gives the player state 4. ResetTestWorldGallery starts a new session's count.
bool IsTestWorldGalleryRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
void StepTestWorldGallery(testsupport::TestWorldServer& server);
void ResetTestWorldGallery();

// The tracked entry list's cell holds its list and names kGalleryEntryLayout for its entries; the
// scripts' "trackedentry" request has the server announce entry kGalleryTrackedEntry on the player
// (notice 0x10000434), of the kind kGalleryEntryKind: that layout's state element, which then
// watches the entry's id. The server then withdraws the entry (0x10000438) and announces it again,
// so the list has taken one down and holds one.
inline constexpr DID kGalleryEntryLayout = 0x22007EF4;
inline constexpr std::uint32_t kGalleryTrackedEntry = 0x7E0C0434, kGalleryEntryKind = 0x7E0C0435;
// The request list's entries: a timed request entry and a choice request entry, each alone in
// its layout (the layout map's keys 0x10000036 and 0x1000000C), which the gallery's request list
// makes for the scripts' "requests".
inline constexpr DID kGalleryTimedRequestLayout = 0x22007EF5, kGalleryChoiceRequestLayout = 0x22007EF6;
// The timed request entry's bar: its upper half.
inline constexpr int kGalleryRequestBarHeight = GalleryPlace::kElementHeight / 2;
// The selection lists' items (the layout map's key 0x10000067): one text element on the part
// fill, which a selection list makes for each link the game activates (the gallery's "/pointer").
inline constexpr DID kGallerySelectionItemLayout = 0x22007E61;
// The item slot's cell shows kGalleryCooldownItem, named by its own value bag: a data object with
// a cooldown (property 0x1000142A) and no cooldown group, so the slot hears the player's cooldowns
// keyed by the data id (0x10000131) and shows each on its sweep child, a meter.
inline constexpr DID kGalleryCooldownItem = 0x79007E81;
inline constexpr float kGalleryCooldownSeconds = 30.0f;
// What the data-drawn cells' layouts give their parts to draw: the request list's and the tracked
// entry list's entries, the entry list box's header rows and the item slot's sweep stand on a fill
// of their own, a colour far from the backdrop and the captions, so that what the class shows of
// them tells from a bare cell.
inline constexpr DID kGalleryPartFill = 0x417E0B75;
inline constexpr std::uint32_t kGalleryPartFillColour = 0xFF20C040;
// The entry list box's header rows: one text element on the part fill, alone in its layout, which
// the list's header property names; the list makes one for each group of the entries it is given.
inline constexpr DID kGalleryEntryHeaderLayout = 0x22007E73;
inline constexpr std::uint32_t kGalleryEntryHeader = 0x7E0C0132;
bool IsTestWorldTrackedEntryRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
void SendTestWorldTrackedEntry(testsupport::TestWorldServer& server);

} // namespace testworld
