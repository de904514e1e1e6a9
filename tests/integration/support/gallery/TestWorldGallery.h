// The test world's gallery: pages of the registered game UI classes, one family (the engine class
// numbers a class answers besides its id) to a page, each class in a cell of a grid under its
// caption (the class's id and its name). A family too large for the screen goes on to further
// pages. The pages are layouts like the test world's windows: the client's own factory builds
// every cell's element from its description.
#pragma once

#include <chrono>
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
    // then): the running client's pages leave them empty.
    static constexpr int kCoveredPlaces[] = {25, 46, 49, 56, 129, 139, 172};
    static constexpr int kCellsPerPage = kColumns * kRows - static_cast<int>(std::size(kCoveredPlaces));
};

struct GalleryCell {
    std::uint32_t classId = 0;
    UIElementID cell = 0, caption = 0, element = 0;
    int x = 0, y = 0; // the cell's corner on the page
};

struct GalleryPage {
    std::string family; // the family's class numbers, "14" or "16 3"
    int part = 0;       // the page's place among its family's pages, from 0
    ElementDesc desc;   // the page with its cells
    std::vector<GalleryCell> cells;
};

// Every registered class's cell, family by family (the family of most classes first). Each page
// holds a flag button in its last corner that shows the page while the player's bool
// GalleryPageFlag(page) is on and hides it while it is off.
std::vector<GalleryPage> GalleryPages();
PropertyID GalleryPageFlag(std::size_t page);
// The player's state that the countdown of the player's state (0x100000A2) counts and whose
// states 4 and 5 show its cell; the scenario sets it to 4.
inline constexpr PropertyID GalleryPlayerState = 0x10000F89;

// Adds the pages to the heads-up display's panel, each hidden until its flag shows it, with the
// flags' definitions.
void AddTestWorldGallery(clcachetest::ClientSetLayout& layout, ElementDesc& panel);

// Whether the client message is the scripts' "gallery" request; the server's answer to it: the
// first request hides every page, gives the player state 4 and shows the first page; each later
// one hides the page shown and shows the next; the one after the last hides the last page, and
// the next begins again.
bool IsTestWorldGalleryRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
void StepTestWorldGallery(testsupport::TestWorldServer& server);

// The gallery's tour for a person at the test world: `first` after the world entry every page
// hides and the player's state becomes 4, then each page shows for `each` in turn, the tour
// going round `rounds` times.
void QueueTestWorldGalleryTour(testsupport::TestWorldServer& server, std::chrono::milliseconds first,
                               std::chrono::milliseconds each, int rounds);

} // namespace testworld
