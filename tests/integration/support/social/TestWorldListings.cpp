/*
 * Builds the two halves of the player listings: the grouping page, which goes into a social window
 * the caller is still describing, and a separate layout with the row templates for the page's two
 * lists. Both halves take their measures from GroupingPageFrame, so rows and lists keep the same
 * widths. They also share the level and comment boxes' picture, which the page names and the rows'
 * function writes.
 */
#include "integration/support/social/TestWorldListings.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kWhoRowPicture = 0x41A31010, kFellowshipRowPicture = 0x41A31011, kListingBoxPicture = 0x41001A03;
// The text element's "editable" (the engine's property).
constexpr PropertyID kListingBoxEditable = 759;
constexpr PropertyID kRowTakesPointer = 1143;
constexpr std::uint32_t kListingPanelType = 14, kListingTextType = 16, kListingListType = 7;
// The grouping page, its fellowship search and who list with their lists.
constexpr UIElementID kGroupingPage = 0x100009B3, kFellowshipPanel = 0x100009B9, kFellowshipList = 0x100009FB,
                      kWhoPanel = 0x100009BA, kWhoList = 0x10000A0E;
// The who list's row of its first kind with the name and level, and the fellowship's row with its
// name and level range.
constexpr UIElementID kWhoRow = 0x10000EA7, kWhoName = 0x10000A43, kWhoLevel = 0x10000A41,
                      kFellowshipRow = 0x10000A35, kFellowshipName = 0x10000A39, kFellowshipLevels = 0x10000A38;
// The rows' marks: the test data's own elements.
constexpr UIElementID kWhoMark = 0x10000F8B, kFellowshipMark = 0x10000F8C;

// Makes what both row kinds have in common; the caller then adds the name and level texts. The row
// panel gets no picture, so the mark is its only coloured part. In a row 18 high the mark covers y
// 4 to 14, and it ends at x 10, short of the name at x 14.
ElementDesc ListingRow(UIElementID id, UIElementID markId, DID picture, int width)
{
    using G = GroupingPageFrame;
    ElementDesc row = Element(id, kListingPanelType, 0, 0, width, G::kRowHeight);
    // The row takes the pointer: the right button on it asks for its menu.
    row.properties.SetBool(kRowTakesPointer, true);
    ElementDesc mark = Element(markId, kListingPanelType, 0, G::kMarkY, G::kMarkSize, G::kMarkSize);
    auto* image = new SetImageAction();
    image->image = picture;
    mark.actions.push_back(image);
    row.AddChild(mark);
    return row;
}

} // namespace

// Works from the inside out: lists and boxes go into their panels, the panels into the page, and
// the page into the window last. The panels span x 0 to 150 and 154 to 292, which is the full page
// width. The caller also needs AddTestWorldListingRows, since the boxes' picture is written there.
void AddTestWorldGroupingPage(ElementDesc& socialWindow)
{
    using G = GroupingPageFrame;
    ElementDesc page = Element(kGroupingPage, kListingPanelType, G::kX, G::kY, G::kWidth, G::kHeight);
    ElementDesc fellowship =
        Element(kFellowshipPanel, kListingPanelType, G::kFellowshipX, 0, G::kFellowshipWidth, G::kHeight);
    fellowship.AddChild(Element(kFellowshipList, kListingListType, 0, 0, G::kFellowshipWidth, G::kListHeight));
    ElementDesc who = Element(kWhoPanel, kListingPanelType, G::kWhoX, 0, G::kWhoWidth, G::kHeight);
    who.AddChild(Element(kWhoList, kListingListType, 0, 0, G::kWhoWidth, G::kListHeight));
    // The boxes span x 0 to 32, 36 to 68 and 72 to 138, the last ending at the who panel's edge;
    // from y 44 they reach 62, the page's height. All three tuples need the same member types, or
    // the braced list has no single element type to deduce.
    for (const auto& [id, x, width] : {std::tuple{G::kMinimumBox, G::kMinimumX, G::kLevelBoxWidth},
                                       std::tuple{G::kMaximumBox, G::kMaximumX, G::kLevelBoxWidth},
                                       std::tuple{G::kCommentBox, G::kCommentX, G::kCommentWidth}}) {
        ElementDesc box = Element(id, kListingTextType, x, G::kBoxY, width, G::kBoxHeight);
        box.properties.SetBool(kListingBoxEditable, true);
        auto* image = new SetImageAction();
        image->image = kListingBoxPicture;
        box.actions.push_back(image);
        who.AddChild(box);
    }
    page.AddChild(fellowship);
    page.AddChild(who);
    socialWindow.AddChild(page);
}

void AddTestWorldListingRows(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using G = GroupingPageFrame;
    auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
    rows->SetDID(kListingRowsLayout);
    ElementDesc who = ListingRow(kWhoRow, kWhoMark, kWhoRowPicture, G::kWhoWidth);
    who.AddChild(Element(kWhoName, kListingTextType, G::kNameX, 0, G::kNameWidth, G::kRowHeight));
    // The level takes what is left after the name column: 138 - 102 = 36 pixels here, and 150 -
    // 102 = 48 for the fellowship's level range.
    who.AddChild(Element(kWhoLevel, kListingTextType, G::kLevelX, 0, G::kWhoWidth - G::kLevelX, G::kRowHeight));
    rows->AddElement(who);
    ElementDesc fellowship = ListingRow(kFellowshipRow, kFellowshipMark, kFellowshipRowPicture, G::kFellowshipWidth);
    fellowship.AddChild(Element(kFellowshipName, kListingTextType, G::kNameX, 0, G::kNameWidth, G::kRowHeight));
    fellowship.AddChild(
        Element(kFellowshipLevels, kListingTextType, G::kLevelX, 0, G::kFellowshipWidth - G::kLevelX, G::kRowHeight));
    rows->AddElement(fellowship);
    datfiletest::BuildFile file;
    file.id = kListingRowsLayout;
    file.version = dataVersion;
    // Both rows must be in the layout by now, since this writes its content out; the release
    // follows once the bytes exist.
    file.bytes = dbtest::WriteObject(*rows, dataVersion);
    rows->Release();
    // A failure here marks the test as failed but does not stop the function, so the file and
    // pictures are still appended.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kWhoRowPicture, G::kWhoRowColour, 32, dataVersion));
    // This picture belongs to the grouping page's three boxes, not to a row.
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kListingBoxPicture, G::kBoxColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kFellowshipRowPicture, G::kFellowshipRowColour, 32, dataVersion));
}

} // namespace testworld
