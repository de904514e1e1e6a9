/*
 * Supplies the options window's display and interface pages, the rows those pages use, and the
 * enumeration of quality levels. AddTestWorldOptions calls both functions: the first while its
 * window and layout are still being built, the second once the layout's bytes are stored. Pages
 * become children of the window, while rows become top-level elements of the layout.
 */
#include "integration/support/TestWorldOptionPages.h"

#include <string>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldOptions.h"

namespace testworld {

namespace {

// The list id below is the same on both pages and on the graphics page, so it identifies a list
// only within its page.
constexpr std::uint32_t kPagesPanelType = 14, kPagesTextType = 16, kPagesButtonType = 9, kPagesListType = 7, kPagesMenuType = 4;
// The pages (hidden until their tabs are chosen) and their lists.
constexpr UIElementID kPagesDisplayPage = 0x100004CF, kPagesInterfacePage = 0x100004D8, kPagesList = 0x100004E6;
// The drop-down rows (the plain one and the list one), their label and menu; the info row and
// its button; the interface page's top line.
constexpr UIElementID kPagesValueRow = 0x100004F7, kPagesListRow = 0x100014B4, kPagesRowLabel = 0x100004F8, kPagesRowMenu = 0x100004F9;
constexpr UIElementID kPagesInfoRow = 0x10000FA6, kPagesInfoButton = 0x10000FA7, kPagesTopLine = 0x10000F43;
constexpr int kPagesRowWidth = 380, kPagesRowHeight = 20;

// Starts at the list's corner and runs down to the window's bottom edge, hence the height less
// kListY; the list sits at the page's own origin.
ElementDesc OptionPageElement(UIElementID id)
{
    using F = OptionsFrame;
    ElementDesc page = Element(id, kPagesPanelType, F::kListX, F::kListY, F::kListWidth, F::kHeight - F::kListY);
    page.AddChild(Element(kPagesList, kPagesListType, 0, 0, F::kListWidth, F::kListHeight));
    page.properties.SetBool(uiprop::kHidden, true);
    return page;
}

// Both drop-down rows have the same parts and differ only in their own id. The label covers 0 to
// 180 and the menu 190 to 370, which leaves 10 free between them and 10 at the right of the 380.
ElementDesc OptionDropDownRow(UIElementID id)
{
    ElementDesc row = Element(id, kPagesPanelType, 0, 0, kPagesRowWidth, kPagesRowHeight);
    row.AddChild(Element(kPagesRowLabel, kPagesTextType, 0, 0, 180, kPagesRowHeight));
    row.AddChild(Element(kPagesRowMenu, kPagesMenuType, 190, 0, 180, kPagesRowHeight));
    return row;
}

} // namespace

// Call before the window is added to the layout, so the pages are part of what gets added.
void AddTestWorldOptionPages(ElementDesc& window, LayoutDesc& options)
{
    window.AddChild(OptionPageElement(kPagesDisplayPage));
    window.AddChild(OptionPageElement(kPagesInterfacePage));
    options.AddElement(OptionDropDownRow(kPagesValueRow));
    options.AddElement(OptionDropDownRow(kPagesListRow));
    ElementDesc info = Element(kPagesInfoRow, kPagesPanelType, 0, 0, kPagesRowWidth, kPagesRowHeight);
    info.AddChild(Element(kPagesInfoButton, kPagesButtonType, 0, 0, 180, kPagesRowHeight));
    options.AddElement(info);
    options.AddElement(Element(kPagesTopLine, kPagesTextType, 0, 0, kPagesRowWidth, kPagesRowHeight));
}

void AddTestWorldOptionPageData(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    dbtest::EnumMapperContent levels;
    // Levels count from 1 in the order of kQualityLevelNames: the first entry becomes 1 with the
    // name "level1" and its displayed text. Reordering that list changes which number a text
    // belongs to.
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
    // Makes the enumeration reachable by its key; the file above is stored under its id alone.
    layout.enumEntries.push_back({kQualityEnumerationKey, kQualityEnumeration});
}

} // namespace testworld
