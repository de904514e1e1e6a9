// The small elements a summary panel builds from the mapped layouts (table 0x1000003F): three
// count tooltips, each a count in its text child and in its own tooltip, and the icon rows of
// its row list (a text, a picture and the picture's tooltip). Nothing is made without an
// element manager; a row whose children are missing is not appended. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement;
class UIElement_ListBox;

struct SummaryPanelRows {
    static constexpr std::uint32_t kLayoutTable = 0x1000003F;
    static constexpr std::uint32_t kTextTable = 0x1000003C;
    static constexpr std::uint32_t kHighlightedRow = 0x10000020, kPlainRow = 0x10000027;
    static constexpr std::uint32_t kRowHighlight = 0x10000023, kRowText = 0x10000022, kRowImage = 0x10000021;
    static constexpr std::uint32_t kImageDrawMode = 4;
    // The three count tooltips' elements and their text children.
    static constexpr std::uint32_t kCountA = 0x100034A6, kCountAText = 0x100034A8;
    static constexpr std::uint32_t kCountB = 0x100023E1, kCountBText = 0x100023E2;
    static constexpr std::uint32_t kCountC = 0x100036EF, kCountCText = 0x100036F0;
};

namespace SummaryPanel {

UIElement* MakeCountTooltipA(std::int32_t count);
UIElement* MakeCountTooltipB(std::int32_t count);
UIElement* MakeCountTooltipC(std::uint32_t count);
// Appends the row to the list (null: nothing); false when it was not made or not appended.
bool AddIconRow(UIElement_ListBox* rows, const StringInfo& text, DID image, const StringInfo& tooltip,
                bool highlighted);

} // namespace SummaryPanel
