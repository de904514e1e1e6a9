#include "integration/support/gallery/TestWorldGallery.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "game/client/ui/ids/GameUIClassRows.h"
#include "integration/support/TestWorldInterface.h"

namespace testworld {

namespace {

constexpr std::uint32_t kGalleryPanelType = 14, kGalleryTextType = 16;
// The pages' ids, then each cell's three ids in a block of its own.
constexpr UIElementID kFirstGalleryPage = 0x7E0A0000, kFirstGalleryCell = 0x7E0B0000;

std::string GalleryFamilyName(const GameUIClassRow& row)
{
    std::string name;
    for (std::uint32_t number : row.numbers) {
        if (number == 0) break;
        if (!name.empty()) name += ' ';
        name += std::to_string(number);
    }
    return name.empty() ? "none" : name;
}

std::u16string GalleryCaption(const GameUIClassRow& row)
{
    char text[96];
    const char* name = row.name != nullptr && row.name[0] != '\0' ? row.name : row.implementation;
    std::snprintf(text, sizeof text, "%08X %s", row.id, name != nullptr ? name : "");
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

} // namespace

std::vector<GalleryPage> GalleryPages()
{
    using P = GalleryPlace;
    std::map<std::string, std::vector<const GameUIClassRow*>> families;
    for (const GameUIClassRow& row : kGameUIClassRows)
        families[GalleryFamilyName(row)].push_back(&row);
    std::vector<std::pair<std::string, std::vector<const GameUIClassRow*>>> ordered(families.begin(), families.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    std::vector<GalleryPage> pages;
    UIElementID nextCell = kFirstGalleryCell;
    for (const auto& [family, rows] : ordered) {
        for (std::size_t first = 0; first < rows.size(); first += P::kCellsPerPage) {
            GalleryPage page;
            page.family = family;
            page.part = static_cast<int>(first / P::kCellsPerPage);
            page.desc = Element(kFirstGalleryPage + static_cast<UIElementID>(pages.size()), kGalleryPanelType, 0, 0, P::kScreenWidth,
                                P::kScreenHeight);
            const std::size_t end = std::min(rows.size(), first + P::kCellsPerPage);
            for (std::size_t i = first; i < end; ++i) {
                const GameUIClassRow& row = *rows[i];
                const int place = static_cast<int>(i - first);
                GalleryCell cell{row.id, nextCell, nextCell + 1, nextCell + 2};
                nextCell += 4;
                ElementDesc frame = Element(cell.cell, kGalleryPanelType, (place % P::kColumns) * P::kCellWidth,
                                            (place / P::kColumns) * P::kCellHeight, P::kCellWidth, P::kCellHeight);
                ElementDesc caption = Element(cell.caption, kGalleryTextType, 0, 0, P::kCellWidth, P::kCaptionHeight);
                const std::u16string text = GalleryCaption(row);
                SetText(caption, text.c_str());
                frame.AddChild(caption);
                frame.AddChild(Element(cell.element, row.id, 0, P::kCaptionHeight, P::kElementWidth, P::kElementHeight));
                page.desc.AddChild(frame);
                page.cells.push_back(cell);
            }
            pages.push_back(std::move(page));
        }
    }
    return pages;
}

} // namespace testworld
