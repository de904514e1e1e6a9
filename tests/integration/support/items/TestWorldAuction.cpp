#include "integration/support/items/TestWorldAuction.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "game/client/ui/blocks/text/PlainTextHolder.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kAuctionPicture = 0x41000330, kAuctionRowPicture = 0x41000331, kAuctionBidPicture = 0x41000332,
              kAuctionBuyoutPicture = 0x41000333;
constexpr std::uint32_t kAuctionTitle = 0x10000FC0, kAuctionRowBar = 0x10000FC1;
constexpr std::uint32_t kAuctionPanelType = 14, kAuctionTextType = 16, kAuctionButtonType = 9, kAuctionListType = 10;

void AuctionPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

void AddTestWorldAuction(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = AuctionFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kAuctionLayout);
    ElementDesc window = Element(F::kWindow, kAuctionPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    AuctionPicture(window, kAuctionPicture);
    ElementDesc title = Element(kAuctionTitle, kAuctionTextType, 10, 8, 120, 18);
    SetText(title, u"Auctions");
    window.AddChild(title);
    ElementDesc close = Element(F::kClose, kAuctionButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    window.AddChild(Element(F::kResults, kAuctionListType, F::kListX, F::kListY, F::kListWidth, F::kListHeight));
    // The store link to more listing slots (hidden while the scripts give no slots to buy).
    window.AddChild(Element(F::kSlotLink, F::kStoreLinkType, 10, F::kHeight - 14, 60, 12));
    // The store's page beside the listings (the store is not shown in the test world, so it stays
    // hidden): its bound page keeps the store session alive.
    ElementDesc storeView = Element(F::kStoreView, F::kStoreViewType, F::kWidth - 50, F::kHeight - 14, 40, 12);
    storeView.AddChild(Element(F::kStorePage, F::kWebViewType, 0, 0, 40, 12));
    window.AddChild(storeView);
    desc->AddElement(window);
    ElementDesc second = Element(F::kSecondMarketWindow, kAuctionPanelType, F::kX, F::kY, 0, 0);
    second.AddChild(Element(F::kCurrencyView, PlainTextHolder::kClassId, 0, 0, 0, 0));
    desc->AddElement(second);
    // The window makes its result rows from the same layout: a plain bar a few lines short of the
    // next row shows each.
    ElementDesc row = Element(F::kRow, kAuctionPanelType, 0, 0, F::kListWidth, F::kRowHeight - 4);
    ElementDesc bar = Element(kAuctionRowBar, kAuctionPanelType, 0, 3, F::kListWidth, F::kRowHeight - 10);
    AuctionPicture(bar, kAuctionRowPicture);
    row.AddChild(bar);
    // The row's price views over the bar's right end: the bid always, the buyout only for a
    // listing that has one. The row's texts, slot and pip list take no room.
    ElementDesc bid = Element(F::kBidView, kAuctionPanelType, F::kBidX, F::kPriceY, F::kPriceWidth, F::kPriceHeight);
    AuctionPicture(bid, kAuctionBidPicture);
    row.AddChild(bid);
    ElementDesc buyout = Element(F::kBuyoutView, kAuctionPanelType, F::kBuyoutX, F::kPriceY, F::kPriceWidth, F::kPriceHeight);
    AuctionPicture(buyout, kAuctionBuyoutPicture);
    row.AddChild(buyout);
    row.AddChild(Element(0x100002eb, kAuctionPanelType, 0, 0, 0, 0));
    for (std::uint32_t text : {0x100002f5u, 0x100002efu, 0x100002edu, 0x100002eeu, 0x100002ecu, 0x10000f9eu, 0x10001b8du})
        row.AddChild(Element(text, kAuctionTextType, 0, 0, 0, 0));
    row.AddChild(Element(0x10001b8f, kAuctionListType, 0, 0, 0, 0));
    desc->AddElement(row);

    datfiletest::BuildFile file;
    file.id = kAuctionLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kAuctionPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kAuctionRowPicture, F::kRowColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kAuctionBidPicture, F::kBidColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kAuctionBuyoutPicture, F::kBuyoutColour, 32, dataVersion));
}

} // namespace testworld
