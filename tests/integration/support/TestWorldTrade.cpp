/*
 * Builds the trade layout as a tree of elements, writes it as a stored record and adds it to a
 * data set under construction, together with the two solid surfaces its pictures name. The tree
 * grows from the inside out: each side gets its list before it joins the window, and the window
 * joins the layout last. The layout names its pictures by id alone, so the surfaces written at the
 * end must carry the same ids.
 */
#include "integration/support/TestWorldTrade.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kTradePicture = 0x41000383, kTradePartnerPicture = 0x41000384;
constexpr std::uint32_t kExchangePanelType = 14, kExchangeTextType = 16, kExchangeButtonType = 9, kExchangeListType = 7;
// The window, the player's side with its list and state, the partner's side with its list,
// title and state, the window's extra part, the accept box and the two cancel buttons.
constexpr std::uint32_t kExchangeWindow = 0x10000573, kPlayerSide = 0x10000577, kPlayerList = 0x1000057B,
                        kPlayerState = 0x10000579, kPartnerSide = 0x10000584, kPartnerList = 0x10000588,
                        kPartnerTitle = 0x10000585, kPartnerState = 0x10000586, kExtra = 0x10000574,
                        kAcceptBox = 0x10000582, kCancel = 0x10000583, kCancel2 = 0x1000058C;

void ExchangePicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

void AddTestWorldTrade(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = TradeFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kTradeLayout);
    ElementDesc window = Element(kExchangeWindow, kExchangePanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    ExchangePicture(window, kTradePicture);
    // With the frame's numbers this side spans x 8 to 148 and the partner's 156 to 292 of the 300
    // wide window, so 8 pixels stay free at both edges and between the sides.
    ElementDesc player = Element(kPlayerSide, kExchangePanelType, 8, F::kPartnerY, F::kPartnerX - 16, F::kPartnerHeight);
    player.AddChild(Element(kPlayerList, kExchangeListType, 0, 0, F::kPartnerX - 16, F::kPartnerHeight - 24));
    window.AddChild(player);
    ElementDesc partner = Element(kPartnerSide, kExchangePanelType, F::kPartnerX, F::kPartnerY, F::kPartnerWidth,
                                  F::kPartnerHeight);
    ExchangePicture(partner, kTradePartnerPicture);
    partner.AddChild(Element(kPartnerTitle, kExchangeTextType, 4, 4, F::kPartnerWidth - 8, 18));
    // The list starts at 24, under the title that ends at 4 + 18 = 22, and is 112 - 24 = 88 high,
    // so it ends level with its side.
    partner.AddChild(Element(kPartnerList, kExchangeListType, 0, 24, F::kPartnerWidth, F::kPartnerHeight - 24));
    window.AddChild(partner);
    // The states, the extra part and the buttons take no room here.
    for (std::uint32_t plain : {kPlayerState, kPartnerState, kExtra})
        window.AddChild(Element(plain, kExchangePanelType, 0, 0, 0, 0));
    for (std::uint32_t button : {kAcceptBox, kCancel, kCancel2})
        window.AddChild(Element(button, kExchangeButtonType, 0, 0, 0, 0));
    desc->AddElement(window);

    datfiletest::BuildFile file;
    file.id = kTradeLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    // A failed expectation does not stop the function, so the file is added even when empty. The
    // check has to come before the move, which takes the bytes away.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTradePicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kTradePartnerPicture, F::kPartnerColour, 32, dataVersion));
}

} // namespace testworld
