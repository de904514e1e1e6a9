/*
 * Checks how a list fills itself from the entries in its layout: an element for each layout id
 * that can be made and, in the section class, a caption element in both the item list and the
 * index list. A maker function installed by the fixture supplies the elements and logs the ids it
 * was asked for, so requests can be compared with the items that arrived. Filling waits for the
 * player, who may enter before or after the list is built. The text class also has a text area fed
 * by notices.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CharacterUITestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/character/sheet/LayoutItemList.h"

namespace layout_item_list_test {

using namespace characteruitest;
using L = LayoutItemList;

// The fixture's maker returns null for this id, which plays a layout that cannot be built.
constexpr std::uint32_t kMissingLayout = 0x7D99;

class LayoutItems : public CharacterUIWorld {
protected:
    void SetUp() override
    {
        CharacterUIWorld::SetUp();
        DefineProperty(L::kEntries, PropertyType::Array);
        DefineProperty(L::kEntryLayout, PropertyType::Enum);
        DefineProperty(L::kEntryCaption, PropertyType::StringInfo);
        DefineProperty(L::kIndexProperty, PropertyType::Int);
        // The maker is held outside the fixture and captures this, so TearDown has to replace it
        // with an empty one before the fixture is gone.
        L::SetItemMaker([this](std::uint32_t element) -> UIElement* {
            made.push_back(element);
            if (element == kMissingLayout) return nullptr;
            // Captions are read back as text, so the caption and index elements are built as class
            // 16; other ids get the plain class 14.
            const bool text = element == L::kCaptionElement || element == L::kIndexElement;
            return ui->World().Build(Desc(element, text ? 16u : 14u));
        });
    }
    void TearDown() override
    {
        L::SetItemMaker({});
        CharacterUIWorld::TearDown();
    }
    // The class decides the two children: a section list gets two lists of class 7, a text list
    // gets one such list and a text area of class 16. Without entries the property is left out
    // altogether, not set to an empty array.
    ElementDesc ListDesc(std::uint32_t classId, std::initializer_list<PropertyValue> entries)
    {
        ElementDesc desc = Desc(0xB40, classId, 200, 200);
        const bool sections = classId == L::kSectionListClass;
        desc.AddChild(Desc(sections ? L::kSectionItems : L::kTextItems, 7, 100, 100));
        desc.AddChild(Desc(sections ? L::kSectionIndex : L::kTextArea, sections ? 7u : 16u, 100, 100));
        if (entries.size() != 0) {
            PropertyValue list(L::kEntries);
            for (const PropertyValue& e : entries) list.Append(e);
            desc.properties.Set(list);
        }
        return desc;
    }
    static PropertyValue Caption(const char16_t* text)
    {
        PropertyValue v(L::kEntryCaption);
        v.SetStringInfo(EntityText(text));
        return v;
    }
    std::vector<std::uint32_t> made;
};

TEST_F(LayoutItems, theEntriesFillTheListInOrderOnceThePlayerIsThereAndMissingLayoutsAreSkipped)
{
    auto* list = dynamic_cast<L*>(ui->World().Build(ListDesc(
        L::kTextListClass, {EnumValue(L::kEntryLayout, 0x7D01), EnumValue(L::kEntryLayout, kMissingLayout),
                            EnumValue(L::kEntryLayout, 0x7D02), Caption(u"not for this class")})));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetItemList(), nullptr);
    EXPECT_EQ(list->GetItemList()->GetItemCount(), 0) << "no player yet";
    PlayerEnters(kCharacterPlayer);
    ASSERT_EQ(list->GetItemList()->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemList()->GetItem(0)->GetElementID(), 0x7D01u);
    EXPECT_EQ(list->GetItemList()->GetItem(1)->GetElementID(), 0x7D02u);
    // Three requests but two items: the null answer was skipped. The caption entry does not appear
    // here, since the text class never asks for an element for it.
    EXPECT_EQ(made, (std::vector<std::uint32_t>{0x7D01, kMissingLayout, 0x7D02}));

    auto* empty = dynamic_cast<L*>(ui->World().Build(ListDesc(L::kTextListClass, {})));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetItemList()->GetItemCount(), 0) << "no entries property";
}

TEST_F(LayoutItems, aCaptionAddsOneElementToEachListAndTheIndexEntryCarriesItsPosition)
{
    PlayerEnters(kCharacterPlayer);
    auto* list = dynamic_cast<L*>(ui->World().Build(
        ListDesc(L::kSectionListClass, {EnumValue(L::kEntryLayout, 0x7D01), Caption(u"Second"),
                                        EnumValue(L::kEntryLayout, 0x7D02)})));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemList()->GetItemCount(), 3);
    ASSERT_EQ(list->GetIndexList()->GetItemCount(), 1);
    UIElement* index = list->GetIndexList()->GetItem(0);
    std::int32_t position = -1;
    EXPECT_TRUE(index->GetIntProperty(L::kIndexProperty, position));
    // The three entries take places 0, 1 and 2 in the item list, so the index entry carries 1, the
    // caption's place there, and not its own place 0 in the index list.
    EXPECT_EQ(position, 1);
    EXPECT_EQ(Shown(list->GetItemList()->GetItem(1)), u"Second");
    EXPECT_EQ(Shown(index), u"Second");
}

TEST_F(LayoutItems, theTextAreaAppendsReplacesAndClearsThePlayersTexts)
{
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    auto* list = dynamic_cast<L*>(ui->World().Build(ListDesc(L::kTextListClass, {})));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetTextArea(), nullptr);
    StringInfo first = EntityText(u"one ");
    StringInfo second = EntityText(u"two");
    // Two different notices are used: this one appends, so "one " and "two" give "one two", while
    // the later one replaces the whole text.
    ECM_Game32::SendNoticeToSource_10000222(AsNoticeEntity(player), &first);
    ECM_Game32::SendNoticeToSource_10000222(AsNoticeEntity(player), &second);
    EXPECT_EQ(Shown(list->GetTextArea()), u"one two");
    ECM_Game32::SendNoticeToSource_10000229(AsNoticeEntity(player), &second);
    EXPECT_EQ(Shown(list->GetTextArea()), u"two");
    // The layout has no clear button. A click message that names the button's id as its target is
    // enough for the list to empty the text.
    UIMessage click;
    click.type = L::kClickMessage;
    click.targetId = L::kClearButton;
    list->HandleMessage(click);
    EXPECT_EQ(Shown(list->GetTextArea()), u"");
}

} // namespace layout_item_list_test
