/*
 * Writes the developer panel's layout as a local file of the data set: one plain window with the
 * frame rate element inside, anchored to the screen edges it lies nearest.
 */
#include "integration/support/TestWorldDeveloperPanel.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldHudAnchors.h"
#include "integration/support/TestWorldInterface.h"

namespace testworld {

namespace {

constexpr std::uint32_t kPlainPanelType = 14;

} // namespace

void AddTestWorldDeveloperPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = DeveloperPanelFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kDeveloperPanelLayout);
    ElementDesc window = Element(F::kWindow, kPlainPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    window.AddChild(FrameRateElement(F::kX, F::kY));
    // Above the countdown at the bottom right, whatever the window's size.
    AnchorToNearestEdges(window);
    desc->AddElement(window);
    datfiletest::BuildFile file;
    file.id = kDeveloperPanelLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    // A failed write marks the running test as failed but does not stop it, and the file is still
    // added. The bytes were taken before the description was released.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

} // namespace testworld
