/*
 * Builds the notice message window with an empty text line and two buttons, and adds its layout
 * file and its solid picture to the client's set.
 */
#include "integration/support/prompts/TestWorldNoticeMessage.h"

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// Names the picture in the window's image action and the surface written for it.
constexpr DID kNoticeMessagePicture = 0x41000CF7;
constexpr std::uint32_t kNoticeMessagePanelType = 14, kNoticeMessageTextType = 16, kNoticeMessageButtonType = 9;

// Both buttons share row and size and differ in id, x and text. OK spans 20 to 80 and Close 130 to
// 190.
ElementDesc NoticeMessageButton(UIElementID id, int x, const char16_t* text)
{
    using F = NoticeMessageFrame;
    ElementDesc button = Element(id, kNoticeMessageButtonType, x, F::kButtonY, F::kButtonWidth, F::kButtonHeight);
    SetText(button, text);
    return button;
}

} // namespace

void AddTestWorldNoticeMessage(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = NoticeMessageFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kNoticeMessageLayout);
    ElementDesc window = Element(F::kWindow, kNoticeMessagePanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    auto* image = new SetImageAction();
    image->image = kNoticeMessagePicture;
    window.actions.push_back(image);
    // Left without text, since the notice supplies it when the panel opens.
    window.AddChild(Element(F::kText, kNoticeMessageTextType, F::kTextX, F::kTextY, F::kTextWidth, F::kTextHeight));
    window.AddChild(NoticeMessageButton(F::kOk, F::kOkX, u"OK"));
    window.AddChild(NoticeMessageButton(F::kClose, F::kCloseX, u"Close"));
    desc->AddElement(window);
    // Comes after the window is in the description, so that the file holds the whole tree; desc is
    // not used afterwards.
    AddLayoutDescFile(layout, desc, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kNoticeMessagePicture, F::kColour, 32, dataVersion));
}

} // namespace testworld
