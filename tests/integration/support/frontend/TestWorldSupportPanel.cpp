/*
 * Builds the support panel's window with its title, close button and web view, and adds the layout
 * and its background picture to the client's data set.
 */
#include "integration/support/frontend/TestWorldSupportPanel.h"

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uiweb/WebViewElement.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kSupportPanelPicture = 0x41000C70;
constexpr std::uint32_t kSupportPanelType = 14, kSupportTextType = 16, kSupportButtonType = 9;
constexpr UIElementID kSupportTitle = 0x10000629;

} // namespace

void AddTestWorldSupportPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = SupportPanelFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kSupportPanelLayout);
    ElementDesc window = Element(F::kRoot, kSupportPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kSupportPanelPicture;
    window.actions.push_back(picture);
    ElementDesc title = Element(kSupportTitle, kSupportTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, kSupportPanelTitle);
    window.AddChild(title);
    // The close button starts at 240 - 28 = 212 and ends at 232, 8 short of the right edge and
    // clear of the title, which ends at 172.
    ElementDesc close = Element(F::kClose, kSupportButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    // The view follows the frame's size: 240 - 24 = 216 wide and 150 - 48 = 102 high. From 36 it
    // reaches 138, leaving 12 below.
    window.AddChild(Element(F::kWebView, WebViewElement::kClassNumber, 12, 36, F::kWidth - 24, F::kHeight - 48));
    desc->AddElement(window);
    // The window must be complete by now; desc is not used after this call.
    AddLayoutDescFile(layout, desc, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kSupportPanelPicture, F::kColour, 32, dataVersion));
}

} // namespace testworld
