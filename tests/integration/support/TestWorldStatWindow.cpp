/*
 * Builds the statistics window as an element tree and adds it, with two solid pictures, to the
 * client set layout. The tree is written to bytes under the layout's id and then released, so the
 * layout receives only the bytes. The window and its inner tree name their pictures by id, and the
 * surfaces added last carry those same ids.
 */
#include "integration/support/TestWorldStatWindow.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kStatWindowPicture = 0x410002D0, kStatTreePicture = 0x410002D1;
constexpr std::uint32_t kStatPanelType = 14, kStatTextType = 16, kStatButtonType = 9, kStatTreeClass = 0x100001A4;
constexpr UIElementID kStatWindowTitle = 0x1000280C, kStatWindowClose = 0x1000280D;
constexpr PropertyID kStatWindowCaption = 0x10003B56;

// Returns a newly allocated action that nothing here deletes; each call's result goes into one
// element's action list.
SetImageAction* StatPicture(DID image)
{
    auto* picture = new SetImageAction();
    picture->image = image;
    return picture;
}

} // namespace

void AddTestWorldStatWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = StatWindowFrame;
    // Defines the caption property with the type that SetStringInfo stores under it below.
    AddMasterDefinitions(layout, {{kStatWindowCaption, PropertyType::StringInfo}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kStatWindowLayout);
    ElementDesc window = Element(F::kWindow, kStatPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    window.actions.push_back(StatPicture(kStatWindowPicture));
    StringInfo caption;
    caption.SetLiteral(RefWString(u"Statistics"), false);
    window.properties.SetStringInfo(kStatWindowCaption, caption);
    window.AddChild(Element(kStatWindowTitle, kStatTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight));
    // 28 is the button's 20 pixels plus a right margin of 8, matching the 8 above it.
    ElementDesc close = Element(kStatWindowClose, kStatButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc tree = Element(F::kTree, kStatTreeClass, F::kTreeX, F::kTreeY, F::kTreeWidth, F::kTreeHeight);
    tree.actions.push_back(StatPicture(kStatTreePicture));
    window.AddChild(tree);
    desc->AddElement(window);
    datfiletest::BuildFile file;
    file.id = kStatWindowLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    // A failed expectation is recorded without stopping the function, so even an empty file is
    // added.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kStatWindowPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kStatTreePicture, F::kTreeColour, 32, dataVersion));
}

} // namespace testworld
