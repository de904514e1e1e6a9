/*
 * Supplies the item collection window as data: layouts serialised into the client file set, and
 * the solid-colour pictures they draw. One function builds two layouts of its own, the window's
 * and the item rows', while the other only adds a group row and an entry row to a layout its
 * caller owns. Those two rows use pictures that the first function registers, so a file set needs
 * both calls for the rows to show their colours. Many element and class ids are taken from the
 * client's own panel classes, which keeps the layouts in step with them.
 */
#include "integration/support/items/TestWorldItemCollection.h"
#include "integration/support/prompts/TestWorldNpcPrompts.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "game/client/ui/blocks/controls/listeners/RecordBoundText.h"
#include "game/client/ui/blocks/controls/notices/NoticeEntryList.h"
#include "game/client/ui/records/collections/ActiveEntryDisplay.h"
#include "game/client/ui/records/collections/CollectionPanel.h"
#include "game/client/ui/records/collections/ItemCollectionPanel.h"
#include "game/client/ui/records/collections/ItemCollectionSlot.h"
#include "game/client/ui/records/collections/ThresholdRewardPanel.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// Each DID here is used on two sides, in an image action and in a surface file written at the end
// of AddTestWorldItemCollection; a new one needs both.
constexpr DID kItemCollectionPicture = 0x410003C0, kItemCollectionPanelPicture = 0x410003C1,
              kCollectionEntriesPicture = 0x410003C2, kCollectionActivePicture = 0x410003C3,
              kCollectionRewardsPicture = 0x410003C4, kCollectionGroupPicture = 0x410003C5,
              kCollectionEntryPicture = 0x410003C6, kCollectionActiveMarkPicture = 0x410003C7,
              kItemCollectionRowPicture = 0x410003C8, kRewardSelectorPicture = 0x410003C9;
constexpr std::uint32_t kItemCollectionPanelType = 14, kItemCollectionTextType = 16, kItemCollectionTreeType = 10,
                        kItemCollectionMenuType = 4, kItemCollectionButtonType = 9;

// Makes a new action on every call, so elements that show the same picture, such as the entry row
// and the notice entry, still have separate action objects.
SetImageAction* ItemCollectionPicture(DID image)
{
    auto* picture = new SetImageAction();
    picture->image = image;
    return picture;
}

// Uses up the caller's reference: desc is released once its bytes are written, so the layout must
// be complete before the call and left alone after it. An empty result fails the test without
// stopping it, and the file is added all the same.
void AddItemCollectionLayoutFile(clcachetest::ClientSetLayout& layout, LayoutDesc* desc, DID id, std::uint32_t dataVersion)
{
    datfiletest::BuildFile file;
    file.id = id;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

} // namespace

// Neither serialises nor releases the layout, since it belongs to the caller; the rows have to be
// added before the caller writes it out.
void AddTestWorldCollectionRows(LayoutDesc& rows)
{
    using F = ItemCollectionFrame;
    using C = CollectionRowFrame;
    using E = collections::CollectionPanel;
    ElementDesc group = Element(E::kGroupRow, kItemCollectionPanelType, 0, 0, F::kEntriesWidth, C::kRowHeight);
    group.actions.push_back(ItemCollectionPicture(kCollectionGroupPicture));
    group.AddChild(Element(F::kGroupName, kItemCollectionTextType, 4, 0, F::kEntriesWidth - 8, C::kRowHeight));
    rows.AddElement(group);
    ElementDesc entry = Element(E::kEntryRow, kItemCollectionPanelType, 0, 0, F::kEntriesWidth, C::kRowHeight);
    entry.actions.push_back(ItemCollectionPicture(kCollectionEntryPicture));
    // The active entry's marker on the right; the panel shows it on the active entry's row only.
    ElementDesc marker = Element(E::kActiveChild, kItemCollectionPanelType, F::kEntriesWidth - C::kActiveWidth - 2, 3,
                                 C::kActiveWidth, C::kRowHeight - 6);
    marker.actions.push_back(ItemCollectionPicture(kCollectionActiveMarkPicture));
    entry.AddChild(marker);
    // The name stops short of the marker: in a row 180 wide it runs from x 4 to 162, and the
    // marker from 166 to 178.
    entry.AddChild(Element(E::kNameChild, kItemCollectionTextType, 4, 0, F::kEntriesWidth - C::kActiveWidth - 10, C::kRowHeight));
    rows.AddElement(entry);
}

// Finishes the window's layout before it starts the rows' one, each under its own DID, and then
// writes the pictures for both and for the rows of AddTestWorldCollectionRows.
void AddTestWorldItemCollection(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = ItemCollectionFrame;
    using P = collections::ItemCollectionPanel;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kItemCollectionLayout);
    ElementDesc window = Element(F::kWindow, kItemCollectionPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    window.actions.push_back(ItemCollectionPicture(kItemCollectionPicture));
    ElementDesc title = Element(F::kTitle, kItemCollectionTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"Item collection");
    window.AddChild(title);
    ElementDesc panel = Element(F::kPanel, P::kClassId, F::kPanelX, F::kPanelY, F::kPanelWidth, F::kPanelHeight);
    panel.actions.push_back(ItemCollectionPicture(kItemCollectionPanelPicture));
    // The tree begins at y 24, below the search box of height 20, and takes the remaining 102 of
    // the panel's 126.
    panel.AddChild(Element(P::kList, kItemCollectionTreeType, 0, 24, F::kPanelWidth, F::kPanelHeight - 24));
    panel.AddChild(Element(P::kSearchBox, kItemCollectionTextType, 0, 0, 120, 20));
    // The menus and the action button take no room here.
    for (std::uint32_t menu : {P::kSlotMenu, P::kCategoryMenu, P::kSortMenu, P::kDetailMenu})
        panel.AddChild(Element(menu, kItemCollectionMenuType, 0, 0, 0, 0));
    window.AddChild(panel);
    using E = collections::CollectionPanel;
    ElementDesc entries = Element(F::kEntries, E::kClassId, F::kEntriesX, F::kEntriesY, F::kEntriesWidth, F::kEntriesHeight);
    entries.actions.push_back(ItemCollectionPicture(kCollectionEntriesPicture));
    // The tree fills its whole panel. At a height of 124 it has room for six full rows of 18,
    // enough for the one group and its three entries, which take 72.
    entries.AddChild(Element(E::kTree, kItemCollectionTreeType, 0, 0, F::kEntriesWidth, F::kEntriesHeight));
    // Its buttons, check boxes, sort menu and filter take no room here.
    for (std::uint32_t button : {E::kActivateButton, E::kClearButton, E::kOptionA, E::kOptionB, E::kExpandAll, E::kCollapseAll})
        entries.AddChild(Element(button, kItemCollectionButtonType, 0, 0, 0, 0));
    entries.AddChild(Element(E::kSortMenu, kItemCollectionMenuType, 0, 0, 0, 0));
    entries.AddChild(Element(E::kFilterField, kItemCollectionTextType, 0, 0, 0, 0));
    window.AddChild(entries);
    // Stands 10 to the right of the entries, which end at x 190. It runs from y 166 to 222 and the
    // reward panel from 234 to 290, level with the entries' lower edge.
    ElementDesc active = Element(F::kActive, collections::ActiveEntryDisplay::kClassId, F::kActiveX, F::kActiveY,
                                 F::kActiveWidth, F::kActiveHeight);
    active.actions.push_back(ItemCollectionPicture(kCollectionActivePicture));
    window.AddChild(active);
    // The reward panel holds its selector and its linked reward list (neither draws anything here).
    using R = collections::ThresholdRewardPanel;
    ElementDesc rewards = Element(F::kRewards, R::kClassId, F::kRewardsX, F::kRewardsY, F::kRewardsWidth, F::kRewardsHeight);
    rewards.actions.push_back(ItemCollectionPicture(kCollectionRewardsPicture));
    // The selector shows only with its three options.
    ElementDesc selector = Element(R::kSelector, R::kSelectorClass, 0, 0, F::kRewardsWidth, F::kRewardsHeight / 2);
    selector.actions.push_back(ItemCollectionPicture(kRewardSelectorPicture));
    rewards.AddChild(selector);
    // The two halves meet at y 28: the selector takes 0 to 28 of the panel's 56 and the list 28 to
    // 56, so neither covers the other. The division rounds down, so an odd panel height would
    // leave one line free at the bottom.
    rewards.AddChild(Element(R::kLinkedList, R::kListClass, 0, F::kRewardsHeight / 2, F::kRewardsWidth, F::kRewardsHeight / 2));
    window.AddChild(rewards);
    desc->AddElement(window);
    // A top-level element beside the window and not a child of it. It borrows the entry rows'
    // picture, so it needs no surface of its own.
    ElementDesc noticeEntry = Element(NoticeEntryList::kEntryElement, RecordBoundText::kClassId, 0, 0, kNoticeEntryWidth,
                                      kNoticeEntryHeight);
    noticeEntry.actions.push_back(ItemCollectionPicture(kCollectionEntryPicture));
    desc->AddElement(noticeEntry);
    // The call releases desc, so nothing below may use it.
    AddItemCollectionLayoutFile(layout, desc, kItemCollectionLayout, dataVersion);

    auto* rows = static_cast<LayoutDesc*>(LayoutDesc::Create());
    rows->SetDID(kItemCollectionRowsLayout);
    ElementDesc row = Element(P::kRow, kItemCollectionPanelType, 0, 0, F::kPanelWidth, CollectionRowFrame::kItemRowHeight);
    row.actions.push_back(ItemCollectionPicture(kItemCollectionRowPicture));
    // The row's slot spans the row and holds the label its item's name goes in.
    {
        using C = CollectionRowFrame;
        // Inset by 2 on each side, the slot is 276 by 20 in a row of 280 by 24. The label starts
        // at 26 within the slot and is 250 wide, so it ends exactly at the slot's right edge.
        ElementDesc slot = Element(P::kRowSlot, collections::ItemCollectionSlot::kClassId, 2, 2, F::kPanelWidth - 4,
                                   C::kItemRowHeight - 4);
        slot.AddChild(Element(C::kItemNameLabel, kItemCollectionTextType, C::kItemNameX, 0,
                              F::kPanelWidth - 4 - C::kItemNameX, C::kItemRowHeight - 4));
        row.AddChild(slot);
    }
    rows->AddElement(row);
    // The entity choice window's layout key is the rows' too.
    rows->AddElement(EntityChoiceWindowElement());
    AddItemCollectionLayoutFile(layout, rows, kItemCollectionRowsLayout, dataVersion);

    // The window's picture is written by itself and the other nine by the loop, which makes one
    // surface for each of the ten DIDs declared at the top.
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kItemCollectionPicture, F::kColour, 32, dataVersion));
    // The pairs must all have the same type, or the braced list does not compile; a colour of
    // another integer type would need a cast.
    for (const auto& [picture, colour] : {std::pair{kItemCollectionPanelPicture, F::kPanelColour},
                                          std::pair{kCollectionEntriesPicture, F::kEntriesColour},
                                          std::pair{kCollectionActivePicture, F::kActiveColour},
                                          std::pair{kCollectionRewardsPicture, F::kRewardsColour},
                                          std::pair{kCollectionGroupPicture, CollectionRowFrame::kGroupColour},
                                          std::pair{kCollectionEntryPicture, CollectionRowFrame::kEntryColour},
                                          std::pair{kCollectionActiveMarkPicture, CollectionRowFrame::kActiveColour},
                                          std::pair{kItemCollectionRowPicture, CollectionRowFrame::kItemRowColour},
                                          std::pair{kRewardSelectorPicture, CollectionRowFrame::kSelectorColour}})
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(picture, colour, 32, dataVersion));
}

} // namespace testworld
