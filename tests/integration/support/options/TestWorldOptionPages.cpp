#include "integration/support/options/TestWorldOptionPages.h"

#include <string>

#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"

namespace testworld {

namespace {

constexpr std::uint32_t kPagesPanelType = 14, kPagesTextType = 16, kPagesButtonType = 9, kPagesMenuType = 4;
// The list drop-down row (the plain one is the options window's own), its label and menu; the
// info row and its button; the interface page's top line. The pages themselves are the window's
// tab pages.
constexpr UIElementID kPagesListRow = 0x100014B4, kPagesRowLabel = 0x100004F8, kPagesRowMenu = 0x100004F9;
constexpr UIElementID kPagesInfoRow = 0x10000FA6, kPagesInfoButton = 0x10000FA7, kPagesTopLine = 0x10000F43;
constexpr int kPagesRowWidth = 380, kPagesRowHeight = 20;
// The keys page's row: the action's button (its label), the texts of its two keys, and the button
// that takes its keys away.
constexpr UIElementID kPagesKeyRow = 0x10000502, kPagesKeyButton = 0x10000503, kPagesKeyFirst = 0x10000504,
                      kPagesKeySecond = 0x10000505, kPagesKeyClear = 0x10000506;

ElementDesc OptionDropDownRow(UIElementID id)
{
    ElementDesc row = Element(id, kPagesPanelType, 0, 0, kPagesRowWidth, kPagesRowHeight);
    row.AddChild(Element(kPagesRowLabel, kPagesTextType, 0, 0, 180, kPagesRowHeight));
    row.AddChild(Element(kPagesRowMenu, kPagesMenuType, 190, 0, 180, kPagesRowHeight));
    return row;
}

} // namespace

void AddTestWorldOptionPageRows(LayoutDesc& options)
{
    options.AddElement(OptionDropDownRow(kPagesListRow));
    ElementDesc info = Element(kPagesInfoRow, kPagesPanelType, 0, 0, kPagesRowWidth, kPagesRowHeight);
    info.AddChild(Element(kPagesInfoButton, kPagesButtonType, 0, 0, 180, kPagesRowHeight));
    options.AddElement(info);
    options.AddElement(Element(kPagesTopLine, kPagesTextType, 0, 0, kPagesRowWidth, kPagesRowHeight));
    using K = KeyRowPlace;
    ElementDesc keys = Element(kPagesKeyRow, kPagesPanelType, 0, 0, kPagesRowWidth, kPagesRowHeight);
    keys.AddChild(Element(kPagesKeyButton, kPagesButtonType, 0, 0, K::kFirstKeyX, kPagesRowHeight));
    keys.AddChild(Element(kPagesKeyFirst, kPagesTextType, K::kFirstKeyX, 0, K::kKeyWidth, kPagesRowHeight));
    keys.AddChild(Element(kPagesKeySecond, kPagesTextType, K::kFirstKeyX + K::kKeyWidth, 0, K::kKeyWidth,
                          kPagesRowHeight));
    ElementDesc clear = Element(kPagesKeyClear, kPagesButtonType, K::kClearX, 0, K::kClearWidth, kPagesRowHeight);
    SetText(clear, u"Clear");
    keys.AddChild(clear);
    options.AddElement(keys);
}

void AddTestWorldOptionPageData(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    dbtest::EnumMapperContent levels;
    std::uint32_t level = 1;
    for (const char16_t* name : kQualityLevelNames) {
        levels.names.emplace_back(level, "level" + std::to_string(level));
        levels.texts.emplace_back(level, name);
        ++level;
    }
    datfiletest::BuildFile file;
    file.id = kQualityEnumeration;
    file.version = dataVersion;
    file.bytes = dbtest::WriteEnumMapper(kQualityEnumeration, levels);
    layout.generalFiles.push_back(std::move(file));
    layout.enumEntries.push_back({kQualityEnumerationKey, kQualityEnumeration});
}

} // namespace testworld
