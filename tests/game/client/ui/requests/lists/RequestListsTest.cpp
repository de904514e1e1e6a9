// The record lists' selection rules, the two-part panel's placing, the item list's slots and the
// list alias's identity.
#include "game/client/ui/requests/lists/ItemListElement.h"
#include "game/client/ui/requests/lists/RecordListBoxes.h"
#include "game/client/ui/requests/lists/TwoPartPanel.h"

#include <gtest/gtest.h>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"

namespace request_lists_test {

// The property table and the factories are prepared in the constructor, so each test can build
// straight from a description.
class RequestLists : public ::testing::Test {
protected:
    RequestLists()
    {
        MasterProperty* table = MasterProperty::Get();
        // A definition that is already there is left alone: this constructor runs for each test,
        // while the table is reached through a static Get.
        for (PropertyID id : {TwoPartPanel::kLeftPart, TwoPartPanel::kRightPart})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
        RegisterGameUIFactories(&kit.World().Manager());
    }
    UIElement* Built(const ElementDesc& desc, UIElement* parent = nullptr) { return kit.World().Build(desc, parent); }
    // A record row (with its label) or a header row (without), in a state.
    UIElement* Row(UIElementID id, bool labelled, StateID state = 11)
    {
        ElementDesc desc = uitest::MakeDesc(id, 14, 0, 0, 100, 10);
        // The states work in pairs: 11 is a normal row and 7 its highlight, 18 is a greyed row and
        // 19 its highlight.
        uitest::AddStates(desc, {7, 11, 18, 19});
        // The label child is what tells a record row from a header.
        if (labelled) desc.AddChild(uitest::MakeDesc(GroupedRecordList::kRowLabel, 16, 0, 0, 50, 10));
        UIElement* row = Built(desc);
        row->SetState(state);
        return row;
    }

    // Declared ahead of the kit, so it exists before the kit is built and is destroyed after it.
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld kit;
};

TEST_F(RequestLists, theGroupedListHighlightsItsCurrentRowAndOpensAndClosesHeaders)
{
    // IsA answers null for an id the element does not match, so the check below also covers a
    // wrong class.
    auto* list = static_cast<GroupedRecordList*>(
        Built(uitest::MakeDesc(0x800, GroupedRecordList::kClassId, 0, 0, 100, 200))->IsA(GroupedRecordList::kClassId));
    ASSERT_NE(list, nullptr);
    UIElement* header = Row(0x801, false);
    UIElement* plain = Row(0x802, true, 11);
    UIElement* greyed = Row(0x803, true, 18);
    ASSERT_TRUE(list->AppendItem(header));
    ASSERT_TRUE(list->InsertItemBefore(plain, header));
    ASSERT_TRUE(list->InsertItemBefore(greyed, header));
    // Opened here so that the first choice of the header below closes it and the second opens it.
    list->ExpandItem(true, header, false);

    // Moving the highlight restores the row it leaves: plain goes from 11 to 7 and back, greyed
    // from 18 to 19 and back, so being highlighted does not lose a row's greyed look.
    list->SetCurrentItem(plain, false);
    EXPECT_EQ(plain->GetState(), 7u);
    list->SetCurrentItem(greyed, false);
    EXPECT_EQ(greyed->GetState(), 19u) << "a greyed row is highlighted as 19";
    EXPECT_EQ(plain->GetState(), 11u);
    list->SetCurrentItem(plain, false);
    EXPECT_EQ(greyed->GetState(), 18u) << "and returns to 18";

    // A header twice: closed, then open again; the highlighted row stays.
    list->SetCurrentItem(header, false);
    EXPECT_FALSE(list->IsExpanded(header));
    list->SetCurrentItem(header, false);
    EXPECT_TRUE(list->IsExpanded(header));
    // The header does not become the current item; choosing it flips whether it is open and leaves
    // plain current.
    EXPECT_EQ(list->GetCurrentItem(), plain);
    EXPECT_EQ(plain->GetState(), 7u);
}

TEST_F(RequestLists, theMultiSelectListTogglesOnlyOnTheClickInput)
{
    auto* list = static_cast<MultiSelectRecordList*>(Built(uitest::MakeDesc(0x810, MultiSelectRecordList::kClassId,
                                                                            0, 0, 100, 200))
                                                         ->IsA(MultiSelectRecordList::kClassId));
    ASSERT_NE(list, nullptr);
    UIElement* row = Row(0x811, true, 11);
    ASSERT_TRUE(list->AppendItem(row));
    UIMessage other;
    other.type = MultiSelectRecordList::kInputMessage;
    // The message type is the right one but the input code is not the click, so the type alone
    // must not toggle a row.
    other.param1 = 85;
    list->HandleInput(other);
    EXPECT_EQ(row->GetState(), 11u) << "another input changes no row";
    // Called directly, so toggling is tested apart from the input that leads to it: 11 to 7, then
    // back to 11. The row also becomes the current item.
    list->ToggleRow(row);
    EXPECT_EQ(row->GetState(), 7u);
    EXPECT_EQ(list->GetCurrentItem(), row);
    list->ToggleRow(row);
    EXPECT_EQ(row->GetState(), 11u);
    UIElement* header = Row(0x812, false, 11);
    ASSERT_TRUE(list->AppendItem(header));
    list->ToggleRow(header);
    EXPECT_EQ(header->GetState(), 11u) << "headers are never selected";
}

TEST_F(RequestLists, theTwoPartPanelRightAlignsItsSecondPartAndSizesToBothOnlyWithBothNamed)
{
    // Both passes build the same two children and differ in whether the right part is named, so
    // the panel that keeps its size does so because of the missing property and not a missing
    // child.
    for (bool both : {false, true}) {
        ElementDesc desc = uitest::MakeDesc(both ? 0x820 : 0x830, TwoPartPanel::kClassId, 0, 0, 100, 30);
        PropertyValue left(TwoPartPanel::kLeftPart);
        left.SetEnum(0x821);
        desc.properties.Set(left);
        if (both) {
            PropertyValue right(TwoPartPanel::kRightPart);
            right.SetEnum(0x822);
            desc.properties.Set(right);
        }
        desc.AddChild(uitest::MakeDesc(0x821, 14, 5, 5, 40, 10));
        desc.AddChild(uitest::MakeDesc(0x822, 14, 5, 5, 30, 20));
        auto* panel = static_cast<TwoPartPanel*>(Built(desc)->IsA(TwoPartPanel::kClassId));
        ASSERT_NE(panel, nullptr);
        panel->UpdateChildren();
        UIElement* rightPart = panel->FindDescendant(0x822);
        // The right part grows from 30 to 50 after the build, so the panel has to use the present
        // width: 40 + 50 = 90, where the described width would give 70.
        rightPart->SetSize(50, 20);
        // The resize is reported by hand, first as the child's and then through the panel's own
        // size message.
        panel->OnChildResized(*rightPart);
        UIMessage resized;
        resized.type = TwoPartPanel::kSizeChangedMessage;
        resized.target = panel;
        panel->HandleMessage(resized);
        if (!both) {
            EXPECT_EQ(panel->GetWidth(), 100) << "one part named: nothing moves";
            continue;
        }
        // The height is that of the taller part, 20 against 10. The right part starts at 90 - 50 =
        // 40 and the left one at 0, so the described offsets of 5 no longer count.
        EXPECT_EQ(panel->GetWidth(), 90);
        EXPECT_EQ(panel->GetHeight(), 20);
        EXPECT_EQ(rightPart->GetLayoutRect().left, 40);
        EXPECT_EQ(panel->FindDescendant(0x821)->GetLayoutRect().left, 0);
    }
}

TEST_F(RequestLists, theItemListHasNoSelectedItemUntilItsListIsBoundAndCurrent)
{
    ElementDesc desc = uitest::MakeDesc(0x840, ItemListElement::kClassId, 0, 0, 100, 100);
    auto* items = static_cast<ItemListElement*>(Built(desc)->IsA(ItemListElement::kClassId));
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->GetSelectedItemId(), kInvalidEntityInstanceID) << "no list bound";
    // An item added before a list is bound makes nothing current, so the selected id stays invalid
    // even after the binding below.
    items->AddItem(0x77);
    // The list has to be a child of the element before UpdateChildren runs, as that call is what
    // binds it.
    Built(uitest::MakeDesc(ItemListElement::kItemList, 7, 0, 0, 100, 100), items);
    items->UpdateChildren();
    ASSERT_NE(items->GetItemList(), nullptr);
    EXPECT_EQ(items->GetSelectedItemId(), kInvalidEntityInstanceID) << "no current item";
    UIElement* slot = Built(uitest::MakeDesc(0x841, ItemSlotElement::kClassId, 0, 0, 10, 10));
    // 0x78 differs from the 0x77 added earlier, so the last check shows that the id is read from
    // the current slot.
    static_cast<ItemSlotElement*>(slot->IsA(ItemSlotElement::kClassId))->SetItemId(0x78);
    items->GetItemList()->AppendItem(slot);
    items->GetItemList()->SetCurrentItem(slot, false);
    EXPECT_EQ(items->GetSelectedItemId(), 0x78u);
}

TEST_F(RequestLists, theListAliasAnswersAsTheGameListBox)
{
    // Built under its own id, the alias has to answer to two others, the game list box's and the
    // basic list's (7), so code that asks for either accepts it.
    UIElement* alias = Built(uitest::MakeDesc(0x850, 0x1000008C, 0, 0, 10, 10));
    ASSERT_NE(alias, nullptr);
    EXPECT_NE(alias->IsA(0x1000008A), nullptr);
    EXPECT_NE(alias->IsA(7), nullptr);
}

} // namespace request_lists_test
