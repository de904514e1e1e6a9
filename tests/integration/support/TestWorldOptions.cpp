/*
 * Builds the options window's layout and adds it, with its two pictures, to the test data set. The
 * window carries a title, a close button, a tab strip and the graphics page; the header, check box
 * and slider rows stand beside it at the layout's top level, so they are not part of any page
 * here. The other pages and their rows come from AddTestWorldOptionPages, which has to run while
 * the window and layout are still open to additions. The finished tree is then written to bytes
 * and released.
 */
#include "integration/support/TestWorldOptions.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldOptionPages.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kOptionsFramePicture = 0x41000023;
// The check boxes' box: a light square, so a row shows without its label's text.
constexpr DID kOptionsCheckPicture = 0x41000024;
constexpr std::uint32_t kCheckColour = 0xFFF0F0F0;
// The element classes the window's controller, its pages and rows look their parts up by.
constexpr std::uint32_t kPanelType = 14, kTextType = 16, kButtonType = 9, kListType = 7, kTabsType = 8,
                        kSliderType = 5;
// The window's parts.
constexpr UIElementID kWindow = 0x100004CB, kTitle = 0x100004CC, kTabs = 0x100004CD, kGraphicsTab = 0x100004D0,
                      kClose = 0x100004E3;
// The graphics page and its parts.
constexpr UIElementID kGraphicsPage = 0x100004D1, kList = 0x100004E6, kDefaults = 0x100004EA, kUndo = 0x100004E8;
// The rows the pages make from the layout: the section header, the check box and the slider.
constexpr UIElementID kHeader = 0x100004FA;
constexpr UIElementID kCheckRow = 0x100004ED, kCheckLabel = 0x100004EE, kCheckMark = 0x100004EF;
constexpr UIElementID kSliderRow = 0x100004F0, kSliderLabel = 0x100004F1, kSliderValue = 0x100004F2,
                      kSlider = 0x100004F3;
// The size shared by the header, check box and slider rows; the offsets inside the rows are worked
// out against these 380 by 20.
constexpr int kRowWidth = 380, kRowHeight = 20;

// Returns the window with the graphics page only; the caller adds the hidden pages before putting
// it in the layout.
ElementDesc Window()
{
    using F = OptionsFrame;
    ElementDesc window = Element(kWindow, kPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kOptionsFramePicture;
    window.actions.push_back(picture);
    ElementDesc title = Element(kTitle, kTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"Options");
    window.AddChild(title);
    ElementDesc close = Element(kClose, kButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    // Eight in from the left and 16 narrower than the window, so the strip keeps an equal margin
    // on both sides.
    ElementDesc tabs = Element(kTabs, kTabsType, 8, 32, F::kWidth - 16, 20);
    ElementDesc graphics = Element(kGraphicsTab, kButtonType, 0, 0, 100, 20);
    SetText(graphics, u"Graphics");
    tabs.AddChild(graphics);
    window.AddChild(tabs);
    // Unlike the display and interface pages, this one is not marked hidden. It reaches from the
    // list's top to the window's bottom edge, which leaves room for the buttons under the list.
    ElementDesc page = Element(kGraphicsPage, kPanelType, F::kListX, F::kListY, F::kListWidth, F::kHeight - F::kListY);
    page.AddChild(Element(kList, kListType, 0, 0, F::kListWidth, F::kListHeight));
    // Both buttons stand 8 below the list and end 28 below it, so the list's height plus 28 must
    // stay within the page. Defaults covers 0 to 120 and Undo 140 to 260.
    ElementDesc defaults = Element(kDefaults, kButtonType, 0, F::kListHeight + 8, 120, 20);
    SetText(defaults, u"Defaults");
    ElementDesc undo = Element(kUndo, kButtonType, 140, F::kListHeight + 8, 120, 20);
    SetText(undo, u"Undo");
    page.AddChild(defaults);
    page.AddChild(undo);
    window.AddChild(page);
    return window;
}

// The mark is 12 high at 4, centred in the row's 20. It ends at 16 and the label starts at 28,
// taking the remaining 352 of the width.
ElementDesc CheckBoxRow()
{
    ElementDesc row = Element(kCheckRow, kPanelType, 0, 0, kRowWidth, kRowHeight);
    ElementDesc mark = Element(kCheckMark, kButtonType, 4, 4, 12, 12);
    auto* box = new SetImageAction();
    box->image = kOptionsCheckPicture;
    mark.actions.push_back(box);
    row.AddChild(mark);
    row.AddChild(Element(kCheckLabel, kTextType, 28, 0, kRowWidth - 28, kRowHeight));
    return row;
}

// Label 0 to 180, slider 190 to 330, value 336 to 380: the value ends exactly at the row's right
// edge, so widening any part means moving those after it.
ElementDesc SliderRow()
{
    ElementDesc row = Element(kSliderRow, kPanelType, 0, 0, kRowWidth, kRowHeight);
    row.AddChild(Element(kSliderLabel, kTextType, 0, 0, 180, kRowHeight));
    row.AddChild(Element(kSlider, kSliderType, 190, 4, 140, 12));
    row.AddChild(Element(kSliderValue, kTextType, 336, 0, 44, kRowHeight));
    return row;
}

} // namespace

// Adds files to the layout's lists and returns nothing; a failed write shows only through the test
// expectation below.
void AddTestWorldOptions(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    auto* options = static_cast<LayoutDesc*>(LayoutDesc::Create());
    options->SetDID(kOptionsLayout);
    ElementDesc window = Window();
    // Takes both objects because it adds pages to the window and rows to the layout; it comes
    // before the window is added so that the pages are included.
    AddTestWorldOptionPages(window, *options);
    options->AddElement(window);
    options->AddElement(Element(kHeader, kTextType, 0, 0, kRowWidth, kRowHeight));
    options->AddElement(CheckBoxRow());
    options->AddElement(SliderRow());
    datfiletest::BuildFile file;
    file.id = kOptionsLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*options, dataVersion);
    // The description is no longer needed once its bytes are written, and must not be used after
    // this.
    options->Release();
    // Has to come before the move that empties the file. If it fails, the test is marked failed
    // and the function carries on.
    EXPECT_FALSE(file.bytes.empty());
    // Layouts are kept in the language file.
    layout.localFiles.push_back(std::move(file));
    // These two surfaces carry the ids the image actions in Window and CheckBoxRow name; a picture
    // added to either needs its surface here too.
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kOptionsFramePicture, OptionsFrame::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kOptionsCheckPicture, kCheckColour, 32, dataVersion));
    AddTestWorldOptionPageData(layout, dataVersion);
}

} // namespace testworld
