/*
 * Builds the notice screen as one serialised layout, a backdrop holding a panel that holds a text
 * and a button, and appends it with its two solid pictures to the client's data set. The message
 * itself is not in the layout: AddTestWorldNoticeTexts puts it into a string table its caller
 * owns, which LogonStrings in TestWorldFrontEnd.cpp does before writing that table out.
 */
#include "integration/support/frontend/TestWorldNoticeScreen.h"

#include <vector>

#include "core/string/NameHash.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/panels/TestWorldHudAnchors.h"

namespace testworld {

namespace {

constexpr DID kNoticeBackdropPicture = 0x41000FA5, kNoticePanelPicture = 0x41000FA6;
// The screen's root (the backdrop), its text and its button, as the notice screen finds them.
constexpr UIElementID kNoticeRoot = 0x10000DC8, kNoticeText = 0x10000DC9, kNoticeButton = 0x10000DCA;
constexpr UIElementID kNoticePanel = 0x10000DCD, kNoticeButtonLabel = 0x10000DCE;
constexpr std::uint32_t kNoticePlainType = 14, kNoticeTextType = 16, kNoticeButtonType = 9;

void SetPicture(ElementDesc& element, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    element.actions.push_back(image);
}

std::vector<std::uint8_t> NoticeLayout(std::uint32_t dataVersion)
{
    using P = NoticePlace;
    auto* layout = static_cast<LayoutDesc*>(LayoutDesc::Create());
    layout->SetDID(kNoticeLayout);
    // Only the backdrop is given far-edge anchors here; the panel keeps the anchors Element gives
    // it.
    ElementDesc backdrop = Element(kNoticeRoot, kNoticePlainType, 0, 0, kHudDesignWidth, kHudDesignHeight);
    backdrop.rightAnchor = kFollowFarEdge;
    backdrop.bottomAnchor = kFollowFarEdge;
    SetPicture(backdrop, kNoticeBackdropPicture);
    // The panel is centred by its numbers: (1024 - 500) / 2 = 262 and (768 - 140) / 2 = 314. A new
    // width or height needs a new kX or kY.
    ElementDesc panel = Element(kNoticePanel, kNoticePlainType, P::kX, P::kY, P::kWidth, P::kHeight);
    SetPicture(panel, kNoticePanelPicture);
    panel.AddChild(Element(kNoticeText, kNoticeTextType, P::kTextX, P::kTextY, P::kTextWidth, P::kTextHeight));
    // The button is centred in the panel the same way, (500 - 120) / 2 = 190, and starts at 88,
    // below the text's end at 20 + 40 = 60.
    ElementDesc button = Element(kNoticeButton, kNoticeButtonType, P::kButtonX, P::kButtonY, P::kButtonWidth,
                                 P::kButtonHeight);
    // The label covers the whole button, so its position is 0, 0 within it.
    ElementDesc label = Element(kNoticeButtonLabel, kNoticeTextType, 0, 0, P::kButtonWidth, P::kButtonHeight);
    SetText(label, u"Exit");
    button.AddChild(label);
    panel.AddChild(button);
    backdrop.AddChild(panel);
    layout->AddElement(backdrop);
    std::vector<std::uint8_t> bytes = dbtest::WriteObject(*layout, dataVersion);
    layout->Release();
    return bytes;
}

} // namespace

void AddTestWorldNoticeScreen(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    layout.localFiles.push_back(content::ContentFile(kNoticeLayout, NoticeLayout(dataVersion), dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kNoticeBackdropPicture, NoticePlace::kBackdropColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kNoticePanelPicture, NoticePlace::kColour, 32, dataVersion));
}

void AddTestWorldNoticeTexts(StringTableObject& table)
{
    // The token is hashed from the name, so the string must match the client's spelling exactly
    // for its lookup to find the text.
    table.AddEntry(NameHash("ID_NetErr_ConnectionLost")).pieces.PushBack(RefWString(kConnectionLostText));
}

} // namespace testworld
