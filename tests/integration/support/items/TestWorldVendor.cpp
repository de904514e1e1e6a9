#include "integration/support/items/TestWorldVendor.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/items/TestWorldSlotMarkers.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kVendorPicture = 0x410003D0, kVendorPagePicture = 0x410003D1, kTraderPicture = 0x410003D2,
              kRewardListPicture = 0x410003D3, kRewardSlotPicture = 0x410003D4;
constexpr std::uint32_t kVendorPanelType = 14, kVendorTextType = 16, kVendorButtonType = 9;
// The reward row's item slot and the face and icon children an item slot draws.
constexpr std::uint32_t kRewardSlotType = 0x10000081, kRewardIconType = 0x100000A7;
constexpr UIElementID kRewardSlotFace = 0x10000F71, kRewardSlotIcon = 0x100000E4;

void VendorPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

void AddTestWorldVendor(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = VendorFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kVendorLayout);
    ElementDesc window = Element(F::kWindow, kVendorPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    VendorPicture(window, kVendorPicture);
    ElementDesc title = Element(F::kTitle, kVendorTextType, 10, 6, 120, 18);
    SetText(title, u"Vendor");
    window.AddChild(title);
    ElementDesc close = Element(F::kCloseButton, kVendorButtonType, F::kWidth - 28, 6, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc page = Element(F::kExchangePage, kVendorPanelType, F::kPageX, F::kPageY, F::kPageWidth, F::kPageHeight);
    VendorPicture(page, kVendorPagePicture);
    window.AddChild(page);
    desc->AddElement(window);
    {
        using T = TraderFrame;
        ElementDesc trader = Element(T::kPanel, kVendorPanelType, T::kX, T::kY, T::kWidth, T::kHeight);
        VendorPicture(trader, kTraderPicture);
        ElementDesc traderTitle = Element(T::kTitle, kVendorTextType, 10, 6, 120, 18);
        SetText(traderTitle, u"Trader");
        trader.AddChild(traderTitle);
        ElementDesc traderClose = Element(T::kCloseButton, kVendorButtonType, T::kWidth - 28, 6, 20, 20);
        SetText(traderClose, u"X");
        trader.AddChild(traderClose);
        desc->AddElement(trader);
    }
    {
        using R = RewardListFrame;
        ElementDesc rewards = Element(R::kWindow, kVendorPanelType, R::kX, R::kY, R::kWidth, R::kHeight);
        VendorPicture(rewards, kRewardListPicture);
        ElementDesc rewardTitle = Element(R::kTitle, kVendorTextType, 8, 6, 94, 18);
        SetText(rewardTitle, u"Rewards");
        rewards.AddChild(rewardTitle);
        rewards.AddChild(Element(R::kList, 7, R::kListX, R::kListY, R::kListWidth, R::kListHeight));
        rewards.AddChild(Element(R::kCloseButton, kVendorButtonType, 0, 0, 0, 0));
        desc->AddElement(rewards);
    }
    // The social window's slot marker window and its marker share the key.
    AddTestWorldSlotMarkers(*desc, layout, dataVersion);

    datfiletest::BuildFile file;
    file.id = kVendorLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kVendorPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kVendorPagePicture, F::kPageColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTraderPicture, TraderFrame::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kRewardListPicture, RewardListFrame::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kRewardSlotPicture, RewardListFrame::kSlotColour, 32, dataVersion));
}

void AddTestWorldRewardRow(LayoutDesc& slots)
{
    using R = RewardListFrame;
    ElementDesc row = Element(R::kRow, kVendorPanelType, 0, 0, R::kRowWidth, R::kRowHeight);
    ElementDesc slot = Element(R::kRowSlot, kRewardSlotType, 2, 2, R::kSlotSize, R::kSlotSize);
    ElementDesc face = Element(kRewardSlotFace, kVendorPanelType, 0, 0, R::kSlotSize, R::kSlotSize);
    VendorPicture(face, kRewardSlotPicture);
    slot.AddChild(face);
    slot.AddChild(Element(kRewardSlotIcon, kRewardIconType, 8, 8, R::kSlotSize - 16, R::kSlotSize - 16));
    row.AddChild(slot);
    slots.AddElement(row);
}

} // namespace testworld
