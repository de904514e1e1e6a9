/*
 * Builds the message strip as one layout, a pictured panel with a child for each id in kLines, and
 * adds the written layout to localFiles and its solid picture to surfaceFiles. The children all
 * take the same rectangle: 304 by 20 at (8, 14), centred in the 320 by 48 panel. The panel's
 * action and the surface file share one picture id, so they must change together.
 */
#include "integration/support/social/TestWorldMessageLines.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {
constexpr DID kMessageLinesPicture = 0x41000390;
constexpr std::uint32_t kPanelType = 14;
} // namespace

void AddTestWorldMessageLines(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using M = MessageLinesFrame;
    auto* lines = static_cast<LayoutDesc*>(LayoutDesc::Create());
    lines->SetDID(kMessageLinesLayout);
    ElementDesc panel = Element(M::kPanel, kPanelType, M::kX, M::kY, M::kWidth, M::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kMessageLinesPicture;
    panel.actions.push_back(picture);
    // The lines share the strip; each shows its message over the others' empty text.
    for (std::uint32_t line : M::kLines) panel.AddChild(Element(line, M::kLineClass, 8, 14, M::kWidth - 16, 20));
    AnchorToNearestEdges(panel);
    lines->AddElement(panel);
    datfiletest::BuildFile file;
    file.id = kMessageLinesLayout;
    file.version = dataVersion;
    // The bytes are written while this function still holds the layout; Release comes after.
    file.bytes = dbtest::WriteObject(*lines, dataVersion);
    lines->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kMessageLinesPicture, M::kColour, 32, dataVersion));
}

} // namespace testworld
