// The options window's display, interface and keys pages in the test world: the row elements
// their list drop-downs, info rows, top line and key rows are made from (the pages are the
// window's tab pages), and the quality enumeration that names the display page's levels.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"

namespace testworld {

inline constexpr DID kQualityEnumeration = 0x230000C0;
inline constexpr std::uint32_t kQualityEnumerationKey = 0xC0;
// The quality levels' names, level 1 first.
inline constexpr const char16_t* kQualityLevelNames[] = {u"Lowest", u"Low", u"Medium", u"High", u"Higher", u"Highest"};

// A key row in its page's list: the action's button at the left, its keys' texts, and its Clear
// button at the right end (x relative to the row).
struct KeyRowPlace {
    static constexpr int kFirstKeyX = 180, kKeyWidth = 60, kClearX = 320, kClearWidth = 60;
};

// Adds the rows' elements to the options layout.
void AddTestWorldOptionPageRows(LayoutDesc& options);
// The quality enumeration's mapper.
void AddTestWorldOptionPageData(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
