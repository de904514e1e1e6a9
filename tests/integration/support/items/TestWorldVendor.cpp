/*
 * Builds one layout that holds the vendor window, the trader panel, the reward list window, the
 * group menu's pop-up and the rows of two lists, plus the enumeration that names the item group
 * and the surfaces. AddTestWorldVendor registers the group and the property definitions, adds the
 * elements, lets AddTestWorldSlotMarkers work on the same layout, and then serialises the whole.
 * The menu with its pop-up, and the exchange page with its row, are tied together by id properties
 * and not by nesting. AddTestWorldRewardRow puts the reward row into another layout, but its face
 * uses a surface queued by AddTestWorldVendor.
 */
#include "integration/support/items/TestWorldVendor.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/items/TestWorldSlotMarkers.h"
#include "integration/support/social/TestWorldSocialTabs.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// Some pictures serve several elements: kOtherPagePicture is on the sell, browse and holdings
// pages, the trader's offer page and the group pop-up, and kRewardSlotPicture is the slot face in
// the exchange, trader and reward rows. Changing such a surface recolours them all.
constexpr DID kVendorPicture = 0x410003D0, kVendorPagePicture = 0x410003D1, kTraderPicture = 0x410003D2,
              kRewardListPicture = 0x410003D3, kRewardSlotPicture = 0x410003D4, kOtherPagePicture = 0x410003D5,
              kTraderListPicture = 0x410003D6;
constexpr std::uint32_t kVendorPanelType = 14, kVendorTextType = 16, kVendorButtonType = 9, kVendorTabsType = 8,
                        kVendorMenuType = 4, kVendorListType = 10;
// The controls the pages find in their page.
constexpr UIElementID kExchangeButton = 0x100019C9, kExchangeRows = 0x10002AC8, kSellContainer = 0x10001739,
                      kPageList = 0x10001CB3, kSearchBox = 0x10002945, kBrowseTree = 0x10002947,
                      kGroupMenu = 0x1000295D, kHoldingsList = 0x1000295F, kTraderContainer = 0x1000172A,
                      kTraderAction = 0x1000172B, kOfferEmptyNote = 0x10001CAF, kOfferSend = 0x10001740;
// The reward row's item slot and the face and icon children an item slot draws.
constexpr std::uint32_t kRewardSlotType = 0x10000081, kRewardIconType = 0x100000A7;
// The trader row's item slot: one with a record view and an extra child.
constexpr std::uint32_t kTraderSlotType = 0x10000075;
constexpr UIElementID kRewardSlotFace = 0x10000F71, kRewardSlotIcon = 0x100000E4;
// The exchange page's properties naming its row: the element and the layout it is made from.
constexpr PropertyID kExchangeRowId = 0x10003DA4, kExchangeRowLayout = 0x10003DA3;
// What a group menu's item carries: its group.
constexpr PropertyID kMenuItemGroup = 0x10003D14;
// The exchange page's group menu: its pop-up (on a surface of its own, over the window), the
// pop-up's list, the item made for each group and the label that names the chosen one.
constexpr UIElementID kGroupPopup = 0x7E0003D1, kGroupPopupList = 0x7E0003D2, kGroupItem = 0x7E0003D3,
                      kGroupLabel = 0x7E0003D4;
constexpr std::uint32_t kGroupPopupListType = 7, kGroupPopupSurfaceMode = 3;

// Appends a set-image action and replaces nothing, so a second call on the same element would
// leave it with two.
void VendorPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

// Each block finishes a top-level element before AddElement takes it. The layout stays open until
// the slot markers are in, and only then is it written and released, so a new element belongs
// before that point.
void AddTestWorldVendor(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = VendorFrame;
    {
        // The groups' names, the property that gives an item's group and the one its menu item carries.
        using E = VendorExchange;
        // The one group gets two strings under the same key, E::kGroup: the plain name Tokens in
        // names and E::kGroupName in texts.
        dbtest::EnumMapperContent groups;
        groups.names = {{E::kGroup, "Tokens"}};
        groups.texts = {{E::kGroup, E::kGroupName}};
        datfiletest::BuildFile names;
        names.id = E::kGroupEnumeration;
        names.version = dataVersion;
        names.bytes = dbtest::WriteEnumMapper(E::kGroupEnumeration, groups);
        EXPECT_FALSE(names.bytes.empty());
        layout.generalFiles.push_back(std::move(names));
        layout.enumEntries.push_back({E::kGroupEnumerationKey, E::kGroupEnumeration});
        // Adds just the definitions that are not registered yet, since other layouts of the test
        // world may already have brought in the shared menu, list and element properties. They are
        // in place before the elements below set values for them.
        for (auto [id, type] : {std::pair{PropertyID{kExchangeRowId}, PropertyType::Enum},
                                std::pair{PropertyID{kExchangeRowLayout}, PropertyType::UInt32},
                                std::pair{PropertyID{E::kRecordGroupProperty}, PropertyType::Enum},
                                std::pair{PropertyID{kMenuItemGroup}, PropertyType::Enum},
                                std::pair{PropertyID{menuprop::kPopupId}, PropertyType::Enum},
                                std::pair{PropertyID{menuprop::kListId}, PropertyType::Enum},
                                std::pair{PropertyID{menuprop::kItemId}, PropertyType::Enum},
                                std::pair{PropertyID{menuprop::kLabelId}, PropertyType::Enum},
                                std::pair{PropertyID{menuprop::kCloseOnChoice}, PropertyType::Bool},
                                std::pair{PropertyID{uiprop::kObjectMode}, PropertyType::Enum},
                                std::pair{PropertyID{listprop::kSelectOnPress}, PropertyType::Bool}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    }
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
    {
        // The pages sit in the tab strip, under its row of buttons.
        ElementDesc tabs = Element(F::kTabs, kVendorTabsType, 0, F::kTabsY, F::kWidth, F::kHeight - F::kTabsY);
        // Page ids in the order of the tab buttons. The loop takes its length from this array and
        // reads kTabButtons and kTabNames at the same index, so both must hold at least as many
        // entries, and a new page needs an entry in all three.
        const std::uint32_t pages[] = {F::kExchangePage, F::kSellPage, F::kBrowsePage, F::kHoldingsPage};
        PropertyValue entries(tabprop::kEntries);
        for (std::size_t i = 0; i < std::size(pages); ++i) {
            ElementDesc button = Element(F::kTabButtons[i], kVendorButtonType, F::kTabX + static_cast<int>(i) * F::kTabStep,
                                         0, F::kTabWidth, F::kTabHeight);
            SetText(button, F::kTabNames[i]);
            tabs.AddChild(button);
            // The entry pairs a button's id with a page's id; the pages themselves are added as
            // the strip's children further down. A page left out here would have no button tied to
            // it.
            EXPECT_TRUE(entries.Append(TabControlEntry(F::kTabButtons[i], pages[i], false)));
        }
        tabs.properties.Set(entries);
        // F::kPageY is counted from the window's top, but the pages are children of the strip,
        // which starts at kTabsY, so that offset is taken off. Without this the pages would sit
        // kTabsY too low.
        const int pageY = F::kPageY - F::kTabsY;
        ElementDesc exchange = Element(F::kExchangePage, kVendorPanelType, F::kPageX, pageY, F::kPageWidth, F::kPageHeight);
        VendorPicture(exchange, kVendorPagePicture);
        {
            // Its group menu, and its list, whose rows the page makes from this layout's row.
            using E = VendorExchange;
            // The menu itself holds only its label. Its pop-up, the pop-up's list and the item are
            // named by id and built further down, outside the window's tree.
            ElementDesc menu = Element(kGroupMenu, kVendorMenuType, E::kMenuX, E::kMenuY, F::kPageWidth - 8, E::kMenuHeight);
            for (auto [id, part] : {std::pair{menuprop::kPopupId, kGroupPopup}, std::pair{menuprop::kListId, kGroupPopupList},
                                    std::pair{menuprop::kItemId, kGroupItem}, std::pair{menuprop::kLabelId, kGroupLabel}})
                menu.properties.SetEnum(id, part);
            menu.properties.SetBool(menuprop::kCloseOnChoice, true);
            menu.AddChild(Element(kGroupLabel, kVendorTextType, 4, 0, F::kPageWidth - 16, E::kMenuHeight));
            exchange.AddChild(menu);
            exchange.AddChild(Element(kExchangeRows, kVendorListType, E::kListX, E::kListY, F::kPageWidth - 8, E::kListHeight));
            // The row is named by its element id and its layout id. The layout is the very one
            // being built, so the row has to be in desc before it is written; the block for
            // E::kRow below adds it.
            exchange.properties.SetEnum(kExchangeRowId, E::kRow);
            exchange.properties.SetUInt(kExchangeRowLayout, kVendorLayout);
        }
        ElementDesc exchangeButton = Element(kExchangeButton, kVendorButtonType, 4, F::kPageHeight - 24, 110, 20);
        SetText(exchangeButton, u"Exchange");
        exchange.AddChild(exchangeButton);
        tabs.AddChild(exchange);
        ElementDesc sell = Element(F::kSellPage, kVendorPanelType, F::kPageX, pageY, F::kPageWidth, F::kPageHeight);
        VendorPicture(sell, kOtherPagePicture);
        // The container is inset by 4 on each side, hence the 8 off its width and height; the list
        // inside starts at 0, 0 and fills it.
        ElementDesc sellContainer = Element(kSellContainer, kVendorPanelType, 4, 4, F::kPageWidth - 8, F::kPageHeight - 8);
        sellContainer.AddChild(Element(kPageList, kVendorListType, 0, 0, F::kPageWidth - 8, F::kPageHeight - 8));
        sell.AddChild(sellContainer);
        tabs.AddChild(sell);
        ElementDesc browse = Element(F::kBrowsePage, kVendorPanelType, F::kPageX, pageY, F::kPageWidth, F::kPageHeight);
        VendorPicture(browse, kOtherPagePicture);
        browse.AddChild(Element(kSearchBox, kVendorTextType, 4, 4, F::kPageWidth - 8, 18));
        // The search box takes 4 to 22 and the tree starts 4 below it, at 26. With a height of
        // kPageHeight - 30 the tree ends 4 above the page's lower edge. The holdings page uses the
        // same split for its menu and list.
        browse.AddChild(Element(kBrowseTree, kVendorListType, 4, 26, F::kPageWidth - 8, F::kPageHeight - 30));
        tabs.AddChild(browse);
        ElementDesc holdings = Element(F::kHoldingsPage, kVendorPanelType, F::kPageX, pageY, F::kPageWidth, F::kPageHeight);
        VendorPicture(holdings, kOtherPagePicture);
        // This menu has the same id as the exchange page's, so a search for kGroupMenu is
        // unambiguous only within one page.
        holdings.AddChild(Element(kGroupMenu, kVendorMenuType, 4, 4, F::kPageWidth - 8, 18));
        holdings.AddChild(Element(kHoldingsList, kVendorListType, 4, 26, F::kPageWidth - 8, F::kPageHeight - 30));
        tabs.AddChild(holdings);
        window.AddChild(tabs);
    }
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
        ElementDesc tabs = Element(T::kTabs, kVendorTabsType, 0, T::kTabsY, T::kWidth, T::kHeight - T::kTabsY);
        ElementDesc listTab = Element(T::kListTab, kVendorButtonType, T::kTabX, 0, T::kTabWidth, T::kTabHeight);
        SetText(listTab, u"Items");
        tabs.AddChild(listTab);
        ElementDesc offerTab = Element(T::kOfferTab, kVendorButtonType, T::kTabX + T::kTabWidth + 2, 0, T::kTabWidth,
                                       T::kTabHeight);
        SetText(offerTab, u"Offer");
        tabs.AddChild(offerTab);
        PropertyValue entries(tabprop::kEntries);
        EXPECT_TRUE(entries.Append(TabControlEntry(T::kListTab, T::kListPage, false)));
        EXPECT_TRUE(entries.Append(TabControlEntry(T::kOfferTab, T::kOfferPage, false)));
        tabs.properties.Set(entries);
        const int pageY = T::kPageY - T::kTabsY;
        ElementDesc listPage = Element(T::kListPage, kVendorPanelType, T::kPageX, pageY, T::kPageWidth, T::kPageHeight);
        VendorPicture(listPage, kTraderListPicture);
        // The frame gives the list's place in panel coordinates; taking off the page's x and y
        // turns it into the page's own. This holds as long as the page stands at kPageX, kPageY in
        // the panel, so moving the page alone leaves the list where it was on the panel.
        ElementDesc container = Element(kTraderContainer, kVendorPanelType, T::kListX - T::kPageX, T::kListY - T::kPageY,
                                        T::kListWidth, T::kListHeight);
        // The list has the same id as the sell page's; the two are told apart by their containers,
        // kTraderContainer here and kSellContainer there.
        container.AddChild(Element(kPageList, kVendorListType, 0, 0, T::kListWidth, T::kListHeight));
        listPage.AddChild(container);
        // A button 78 wide at kPageWidth - 82 leaves 4 free at the right. The offer page's send
        // button has the same place and size.
        ElementDesc action = Element(kTraderAction, kVendorButtonType, T::kPageWidth - 82, 10, 78, 20);
        SetText(action, u"Trade");
        listPage.AddChild(action);
        tabs.AddChild(listPage);
        ElementDesc offerPage = Element(T::kOfferPage, kVendorPanelType, T::kPageX, pageY, T::kPageWidth, T::kPageHeight);
        VendorPicture(offerPage, kOtherPagePicture);
        // Runs from 4 to kPageWidth - 86, which stops 4 short of the send button at kPageWidth -
        // 82.
        ElementDesc emptyNote = Element(kOfferEmptyNote, kVendorTextType, 4, 2, T::kPageWidth - 90, 18);
        SetText(emptyNote, u"No offer");
        offerPage.AddChild(emptyNote);
        ElementDesc send = Element(kOfferSend, kVendorButtonType, T::kPageWidth - 82, 10, 78, 20);
        SetText(send, u"Send");
        offerPage.AddChild(send);
        tabs.AddChild(offerPage);
        trader.AddChild(tabs);
        desc->AddElement(trader);
    }
    {
        using R = RewardListFrame;
        ElementDesc rewards = Element(R::kWindow, kVendorPanelType, R::kX, R::kY, R::kWidth, R::kHeight);
        VendorPicture(rewards, kRewardListPicture);
        ElementDesc rewardTitle = Element(R::kTitle, kVendorTextType, 8, 6, 94, 18);
        SetText(rewardTitle, u"Rewards");
        rewards.AddChild(rewardTitle);
        // This list is of type 7, like the one in the group pop-up, whereas the lists on the
        // vendor's and trader's pages use kVendorListType, 10.
        rewards.AddChild(Element(R::kList, 7, R::kListX, R::kListY, R::kListWidth, R::kListHeight));
        // Present but zero by zero, so the window has the element without giving it room.
        rewards.AddChild(Element(R::kCloseButton, kVendorButtonType, 0, 0, 0, 0));
        desc->AddElement(rewards);
    }
    {
        // The group menu's pop-up, a panel round the list of groups, and its item.
        ElementDesc popup = Element(kGroupPopup, kVendorPanelType, 0, 0, F::kPageWidth - 8, 60);
        VendorPicture(popup, kOtherPagePicture);
        popup.properties.SetEnum(uiprop::kObjectMode, kGroupPopupSurfaceMode);
        ElementDesc list = Element(kGroupPopupList, kGroupPopupListType, 2, 2, F::kPageWidth - 12, 56);
        list.properties.SetBool(listprop::kSelectOnPress, true);
        popup.AddChild(list);
        desc->AddElement(popup);
        // As wide as the pop-up's list. At 18 high, three items take 54 of the list's 56, and a
        // fourth would not fit whole.
        desc->AddElement(Element(kGroupItem, kVendorTextType, 0, 0, F::kPageWidth - 12, 18));
    }
    {
        // The exchange page's row: the item's slot and the count chosen right of it.
        using E = VendorExchange;
        // The row is as wide as the exchange page's list, kPageWidth - 8, so the two widths have
        // to change together.
        ElementDesc row = Element(E::kRow, kVendorPanelType, 0, 0, F::kPageWidth - 8, E::kRowHeight);
        ElementDesc slot = Element(E::kRowSlot, kRewardSlotType, E::kSlotX, E::kSlotY, E::kSlotSize, E::kSlotSize);
        ElementDesc face = Element(kRewardSlotFace, kVendorPanelType, 0, 0, E::kSlotSize, E::kSlotSize);
        VendorPicture(face, kRewardSlotPicture);
        slot.AddChild(face);
        slot.AddChild(Element(kRewardSlotIcon, kRewardIconType, 8, 8, E::kSlotSize - 16, E::kSlotSize - 16));
        row.AddChild(slot);
        row.AddChild(Element(E::kCountText, kVendorTextType, E::kSlotX + E::kSlotSize + 8, 9, 40, 18));
        desc->AddElement(row);
    }
    {
        // The trader list page's row, made from this layout by its own key.
        using T = TraderFrame;
        ElementDesc row = Element(T::kRow, kVendorPanelType, 0, 0, T::kRowWidth, T::kRowHeight);
        // The slot's type differs from that of the exchange and reward rows, but its face and icon
        // children keep the same ids and the same inset of 8.
        ElementDesc slot = Element(T::kRowSlot, kTraderSlotType, 2, 2, T::kSlotSize, T::kSlotSize);
        ElementDesc face = Element(kRewardSlotFace, kVendorPanelType, 0, 0, T::kSlotSize, T::kSlotSize);
        VendorPicture(face, kRewardSlotPicture);
        slot.AddChild(face);
        slot.AddChild(Element(kRewardSlotIcon, kRewardIconType, 8, 8, T::kSlotSize - 16, T::kSlotSize - 16));
        row.AddChild(slot);
        desc->AddElement(row);
    }
    // The social window's slot marker window and its marker share the key.
    AddTestWorldSlotMarkers(*desc, layout, dataVersion);

    datfiletest::BuildFile file;
    file.id = kVendorLayout;
    file.version = dataVersion;
    // Written after the slot markers are added, so the file includes them. The expectation below
    // reports an empty result without stopping the function, and the file is queued either way.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    // There is one surface here for each of the seven picture ids at the top; a new picture id
    // needs an entry of its own.
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kVendorPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kVendorPagePicture, F::kPageColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTraderPicture, TraderFrame::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kOtherPagePicture, F::kOtherPageColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kTraderListPicture, TraderFrame::kListPageColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kRewardListPicture, RewardListFrame::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kRewardSlotPicture, RewardListFrame::kSlotColour, 32, dataVersion));
}

// Adds the reward list's row to a layout that is neither written nor released here, so the call
// has to come before that layout is serialised. As in the exchange row, the face covers the whole
// slot and the icon is inset by 8 on each side, which takes 16 off its size.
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
