/*
 * Describes the support page window in memory, writes it to bytes and adds these to the client set
 * layout with one solid picture. The window holds a title, a close button and a web view, placed
 * by the header's frame constants. The picture's id links the window's image action to the surface
 * added last.
 */
#include "integration/support/TestWorldSupportPage.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kSupportPagePicture = 0x41000628;
constexpr std::uint32_t kSupportPanelType = 14, kSupportTextType = 16, kSupportButtonType = 9, kSupportWebViewType = 12;
constexpr UIElementID kSupportPageTitle = 0x10000629;

} // namespace

void AddTestWorldSupportPage(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = SupportPageFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kSupportPageLayout);
    ElementDesc window = Element(F::kWindow, kSupportPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kSupportPagePicture;
    window.actions.push_back(picture);
    ElementDesc title = Element(kSupportPageTitle, kSupportTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"Support");
    window.AddChild(title);
    // With a width of 320 the button spans x 292 to 312, leaving 8 pixels at the right edge.
    ElementDesc close = Element(F::kClose, kSupportButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    // The view covers y 150 to 210 of the window's 220, so it stays clear of the title and close
    // button.
    window.AddChild(Element(F::kWebView, kSupportWebViewType, F::kViewX, F::kViewY, F::kViewWidth, F::kViewHeight));
    desc->AddElement(window);
    datfiletest::BuildFile file;
    file.id = kSupportPageLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    // Released only after WriteObject has read the description; the file keeps its own bytes.
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kSupportPagePicture, F::kColour, 32, dataVersion));
}

} // namespace testworld
