/*
 * Builds the developer window: an entity inspector, a web request panel, a world event panel and
 * the frame rate, stacked from top to bottom over one backing picture. AddTestWorldDeveloperPanel
 * puts the window together from one helper for each panel, then writes two further layouts with
 * the rows for the world event list and the inspector's result list. The panels' places are given
 * in the same coordinates as the window's, so the helpers take the window's origin and subtract
 * it. Each picture named in a layout is also written as a solid surface.
 */
#include "integration/support/panels/TestWorldDeveloperPanel.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "game/client/ui/developer/EntityInspectorPanel.h"
#include "game/client/ui/developer/WebRequestPanel.h"
#include "game/client/ui/developer/WorldEventPanel.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr std::uint32_t kPlainPanelType = 14, kRowTextType = 16, kListType = 7;
constexpr DID kWorldEventRowPicture = 0x410000D1, kWebButtonPicture = 0x41000198, kDeveloperWindowPicture = 0x410000D2;
constexpr std::uint32_t kWebButtonType = 9, kTreeListType = 10;
constexpr DID kInspectorButtonPicture = 0x4100F07C, kInspectorHeaderPicture = 0x4100F620,
              kInspectorValuePicture = 0x4100F623;

// A line of the entity inspector: a text element across the panel on its row.
ElementDesc InspectorLine(UIElementID id, int row)
{
    using I = EntityInspectorPlace;
    // Rows count from 0 at the panel's top, 18 apart: the description line, row 3, starts at 3 *
    // 18 = 54.
    return Element(id, kRowTextType, 0, row * I::kRowHeight, I::kWidth, I::kRowHeight);
}

// The entity inspector at its place in the window: the query line, the answer's three lines, the
// filter line and the result list.
ElementDesc EntityInspectorElement(int parentX, int parentY)
{
    using I = EntityInspectorPlace;
    using P = EntityInspectorPanel;
    // A child is placed from its parent's corner, so the window's origin comes off the panel's
    // place. The window starts where the inspector does, which gives (0, 0) here; the web request
    // panel lands at y 202 and the world event panel at y 242.
    ElementDesc panel = Element(0x1000107C, I::kClass, I::kX - parentX, I::kY - parentY, I::kWidth, I::kHeight);
    // The input and the button share the query row: 250 - 60 = 190 for the input, then the button
    // from 190 to 250.
    panel.AddChild(Element(P::kQueryInput, kRowTextType, 0, I::kQueryRow * I::kRowHeight, I::kWidth - I::kButtonWidth,
                           I::kRowHeight));
    ElementDesc button = Element(P::kQueryButton, kWebButtonType, I::kWidth - I::kButtonWidth, I::kQueryRow * I::kRowHeight,
                                 I::kButtonWidth, I::kRowHeight);
    auto* image = new SetImageAction();
    image->image = kInspectorButtonPicture;
    button.actions.push_back(image);
    panel.AddChild(button);
    panel.AddChild(InspectorLine(P::kIdText, I::kIdRow));
    panel.AddChild(InspectorLine(P::kNameText, I::kNameRow));
    panel.AddChild(InspectorLine(P::kDescriptionText, I::kDescriptionRow));
    panel.AddChild(InspectorLine(P::kFilterInput, I::kFilterRow));
    // The list starts below the five lines, at 5 * 18 = 90, and is 6 * 18 = 108 high. It ends at
    // 198, exactly the panel's kHeight, so more lines or rows have to go through the constants
    // that height is made of.
    panel.AddChild(Element(P::kResultList, kTreeListType, 0, I::kListRow * I::kRowHeight, I::kWidth,
                           I::kListRows * I::kRowHeight));
    return panel;
}

// The inspector's rows: a header and a value row, each a strip of its colour with its text.
void AddInspectorRowLayout(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using I = EntityInspectorPlace;
    auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
    rows->SetDID(I::kRowLayout);
    for (const auto& [id, picture] : {std::pair{EntityInspectorPanel::kHeaderRow, kInspectorHeaderPicture},
                                      std::pair{EntityInspectorPanel::kValueRow, kInspectorValuePicture}}) {
        // The header and the value row are top-level elements at (0, 0) of a layout of their own,
        // as wide as the inspector. They carry a picture but no text.
        ElementDesc row = Element(id, kRowTextType, 0, 0, I::kWidth, I::kRowHeight);
        auto* image = new SetImageAction();
        image->image = picture;
        row.actions.push_back(image);
        rows->AddElement(row);
    }
    AddLayoutDescFile(layout, rows, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kInspectorHeaderPicture, I::kHeaderColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kInspectorValuePicture, I::kValueColour, 32, dataVersion));
    // This is the picture of the query button, which sits in the window's layout and not in this
    // one. It is written here with the inspector's other colours, so the window depends on this
    // function too.
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kInspectorButtonPicture, I::kButtonColour, 32, dataVersion));
    // The two properties of the sets the inspection script answers with.
    AddMasterDefinitions(layout, {{PropertyID{I::kFlagProperty}, PropertyType::Bool},
                                  {PropertyID{I::kKindProperty}, PropertyType::Enum}});
}

// The world event panel at its place in the window: the filter line over the list.
ElementDesc WorldEventPanelElement(int parentX, int parentY)
{
    using W = WorldEventPanelPlace;
    ElementDesc panel = Element(0x100010D1, W::kClass, W::kX - parentX, W::kY - parentY, W::kWidth, W::kHeight);
    panel.AddChild(Element(WorldEventPanel::kFilterInput, kRowTextType, 0, 0, W::kWidth, W::kFilterHeight));
    // The filter line takes the first 18 and the list the next 3 * 18 = 54, which makes up the
    // panel's 72.
    panel.AddChild(Element(WorldEventPanel::kList, kListType, 0, W::kFilterHeight, W::kWidth, W::kRows * W::kRowHeight));
    return panel;
}

// The web request panel at its place in the window: the status line over the token button.
ElementDesc WebRequestPanelElement(int parentX, int parentY)
{
    using W = WebRequestPanelPlace;
    ElementDesc panel = Element(0x10001198, W::kClass, W::kX - parentX, W::kY - parentY, W::kWidth, W::kHeight);
    // Two rows of 18: the status line at y 0 and the token button at y 18, both across the whole
    // panel.
    panel.AddChild(Element(WebRequestPanel::kStatusLine, kRowTextType, 0, W::kStatusRow * W::kRowHeight, W::kWidth,
                           W::kRowHeight));
    ElementDesc button =
        Element(WebRequestPanel::kTokenButton, kWebButtonType, 0, W::kButtonRow * W::kRowHeight, W::kWidth, W::kRowHeight);
    auto* image = new SetImageAction();
    image->image = kWebButtonPicture;
    button.actions.push_back(image);
    panel.AddChild(button);
    return panel;
}

// A row: a strip of its colour with its text.
void AddWorldEventRowLayout(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using W = WorldEventPanelPlace;
    auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
    rows->SetDID(W::kRowLayout);
    ElementDesc row = Element(WorldEventPanel::kRow, kRowTextType, 0, 0, W::kWidth, W::kRowHeight);
    auto* image = new SetImageAction();
    image->image = kWorldEventRowPicture;
    row.actions.push_back(image);
    rows->AddElement(row);
    // The finished layout is handed over here and not used afterwards, so the row has to be in it
    // before this call.
    AddLayoutDescFile(layout, rows, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kWorldEventRowPicture, W::kRowColour, 32, dataVersion));
}

} // namespace

void AddTestWorldDeveloperPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = DeveloperPanelFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kDeveloperPanelLayout);
    ElementDesc window = Element(F::kWindow, kPlainPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    auto* backing = new SetImageAction();
    backing->image = kDeveloperWindowPicture;
    window.actions.push_back(backing);
    window.AddChild(EntityInspectorElement(F::kX, F::kY));
    window.AddChild(WebRequestPanelElement(F::kX, F::kY));
    window.AddChild(WorldEventPanelElement(F::kX, F::kY));
    // The frame rate gets the same origin as the three panels. It lands at y 318: the panels' 198
    // + 36 + 72 and three gaps of 4.
    window.AddChild(FrameRateElement(F::kX, F::kY));
    // Above the countdown at the bottom right, whatever the window's size.
    const HudAnchors anchors = DeveloperPanelAnchors();
    // The anchors are set on the window and not on its panels, so the stack moves as one and keeps
    // its gaps. They have to be set before the window is added to the layout that gets written.
    window.leftAnchor = anchors.left;
    window.topAnchor = anchors.top;
    window.rightAnchor = anchors.right;
    window.bottomAnchor = anchors.bottom;
    desc->AddElement(window);
    AddLayoutDescFile(layout, desc, dataVersion);
    AddWorldEventRowLayout(layout, dataVersion);
    AddInspectorRowLayout(layout, dataVersion);
    // The web button's picture is written here because its helper builds the element alone and has
    // no access to the client set's layout.
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kWebButtonPicture, WebRequestPanelPlace::kButtonColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kDeveloperWindowPicture, F::kColour, 32, dataVersion));
}

} // namespace testworld
