/*
 * Builds the trade window's data files: one layout with the window, the player's side and the
 * partner's, and the solid surfaces they are drawn with. AddTestWorldTrade assembles the element
 * tree in memory, serialises it and queues the bytes and the surfaces on the client set's file
 * lists. AddTestWorldTradeEntries only adds the two entry elements to a layout passed in, so
 * writing that layout is left to its caller. The entries are drawn with surfaces that
 * AddTestWorldTrade queues, so a complete trade needs both calls.
 */
#include "integration/support/items/TestWorldTrade.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kTradePicture = 0x41000383, kTradePartnerPicture = 0x41000384;
// Index 0 is the player's entry and index 1 the partner's, in step with kExchangeEntries and
// kExchangeEntryFaces; reordering one of the three arrays alone would mix up the two sides.
constexpr DID kTradeEntryPictures[2] = {0x41000F86, 0x41000F87};
// The lists' kind of entry (1: the entry 0x100000F4, 2: 0x100000F6), and the properties an entry
// keeps its item and its side in.
constexpr PropertyID kExchangeEntryKind = 0x10000A6D, kExchangeEntryItem = 0x100013BF, kExchangeEntrySide = 0x10000D1D;
constexpr UIElementID kExchangeEntries[2] = {0x100000F4, 0x100000F6};
// Their faces: the test data's own elements.
constexpr UIElementID kExchangeEntryFaces[2] = {0x10000F86, 0x10000F87};
constexpr std::uint32_t kExchangeSlotType = 0x10000081;
constexpr std::uint32_t kExchangePanelType = 14, kExchangeTextType = 16, kExchangeButtonType = 9, kExchangeListType = 7;
// The window, the player's side with its list and state, the partner's side with its list,
// title and state, the window's extra part, the accept box and the two cancel buttons.
constexpr std::uint32_t kExchangeWindow = 0x10000573, kPlayerSide = 0x10000577, kPlayerList = 0x1000057B,
                        kPlayerState = 0x10000579, kPartnerSide = 0x10000584, kPartnerList = 0x10000588,
                        kPartnerTitle = 0x10000585, kPartnerState = 0x10000586, kExtra = 0x10000574,
                        kAcceptBox = 0x10000582, kCancel = 0x10000583, kCancel2 = 0x1000058C,
                        kPartnerMoney = 0x1000058B;
constexpr std::uint32_t kExchangeRecordViewType = 0x10000063;

// Appends a set-image action, so the element is drawn with the surface of that id. The raw pointer
// goes into the element's action list and is not deleted here.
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
    // The kind property gets its definition before the two lists set a value for it and before the
    // layout is serialised.
    AddMasterDefinitions(layout, {{kExchangeEntryKind, PropertyType::Enum},
                                  {kExchangeEntryItem, PropertyType::InstanceID},
                                  {kExchangeEntrySide, PropertyType::InstanceID}});
    // Ends 8 short of the partner's side: 156 - 16 = 140 wide from x 8 gives a right edge of 148,
    // and the partner starts at 156.
    ElementDesc player = Element(kPlayerSide, kExchangePanelType, F::kPlayerListX, F::kPlayerListY,
                                 F::kPartnerX - 16, F::kPartnerHeight);
    ElementDesc playerList = Element(kPlayerList, kExchangeListType, 0, 0, F::kPartnerX - 16, F::kPartnerHeight - 24);
    playerList.properties.SetEnum(kExchangeEntryKind, 1);
    player.AddChild(playerList);
    window.AddChild(player);
    ElementDesc partner = Element(kPartnerSide, kExchangePanelType, F::kPartnerX, F::kPartnerY, F::kPartnerWidth,
                                  F::kPartnerHeight);
    ExchangePicture(partner, kTradePartnerPicture);
    partner.AddChild(
        Element(kPartnerTitle, kExchangeTextType, F::kTitleX, F::kTitleY, F::kPartnerWidth - 2 * F::kTitleX, F::kTitleHeight));
    // A child's place is counted from its parent, so the partner's own y is taken off the list's
    // window coordinate: 54 - 30 = 24. With a height of 112 - 24 = 88 the list ends exactly at the
    // side's lower edge.
    ElementDesc partnerList = Element(kPartnerList, kExchangeListType, 0, F::kPartnerListY - F::kPartnerY,
                                      F::kPartnerWidth, F::kPartnerHeight - 24);
    partnerList.properties.SetEnum(kExchangeEntryKind, 2);
    partner.AddChild(partnerList);
    partner.AddChild(Element(kPartnerMoney, kExchangeRecordViewType, 0, 0, 0, 0));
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
    // The layout must be complete here, since the file gets a serialised image of it; after
    // Release the pointer is not used again.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    // A failed expectation does not stop the function: an empty result is reported and the file is
    // still queued.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTradePicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kTradePartnerPicture, F::kPartnerColour, 32, dataVersion));
    for (int i = 0; i < 2; ++i)
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(
            kTradeEntryPictures[i], i == 0 ? F::kPlayerEntryColour : F::kPartnerEntryColour, 32, dataVersion));
}

void AddTestWorldTradeEntries(LayoutDesc& slots)
{
    using F = TradeFrame;
    for (int i = 0; i < 2; ++i) {
        ElementDesc entry = Element(kExchangeEntries[i], kExchangeSlotType, 0, 0, F::kEntrySize, F::kEntrySize);
        // The face leaves 3 free on each side of the entry: 32 - 2 * 3 = 26 square, placed at 3,
        // 3.
        ElementDesc face = Element(kExchangeEntryFaces[i], kExchangePanelType, F::kFaceInset, F::kFaceInset,
                                   F::kEntrySize - 2 * F::kFaceInset, F::kEntrySize - 2 * F::kFaceInset);
        ExchangePicture(face, kTradeEntryPictures[i]);
        entry.AddChild(face);
        slots.AddElement(entry);
    }
}

} // namespace testworld
