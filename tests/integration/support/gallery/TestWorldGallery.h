// The test world's gallery: pages of the registered game UI classes, one family (the engine class
// numbers a class answers besides its id) to a page, each class in a cell of a grid under its
// caption (the class's id and its name). A family too large for the screen goes on to further
// pages. The pages are layouts like the test world's windows: the client's own factory builds
// every cell's element from its description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

struct GalleryPlace {
    // The page fills the test world's screen; the cells stand in rows from its corner.
    static constexpr int kScreenWidth = 1024, kScreenHeight = 768;
    static constexpr int kCellWidth = 100, kCellHeight = 40, kColumns = 10, kRows = 18;
    static constexpr int kCaptionHeight = 12, kElementWidth = 64, kElementHeight = 24;
    static constexpr int kCellsPerPage = kColumns * kRows;
};

struct GalleryCell {
    std::uint32_t classId = 0;
    UIElementID cell = 0, caption = 0, element = 0;
};

struct GalleryPage {
    std::string family; // the family's class numbers, "14" or "16 3"
    int part = 0;       // the page's place among its family's pages, from 0
    ElementDesc desc;   // the page with its cells
    std::vector<GalleryCell> cells;
};

// Every registered class's cell, family by family (the family of most classes first).
std::vector<GalleryPage> GalleryPages();

} // namespace testworld
