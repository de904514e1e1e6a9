// The plain panels and the keyed icon.
#include <gtest/gtest.h>

#include "ElementsTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/icons/KeyedIconElement.h"
#include "game/client/ui/blocks/panels/BoundChildrenPanel.h"
#include "game/client/ui/blocks/panels/ListHostPanel.h"

namespace panel_elements_test {

using namespace elementstest;

// A nested record (a value of type 11) of enumerated members.
PropertyValue Record(PropertyID id, std::initializer_list<std::pair<PropertyID, std::uint32_t>> members)
{
    // The value is built from its id first, so the id must already have a definition that makes it
    // a record; each pair then becomes one enumerated member under its own property id.
    PropertyValue record(id);
    for (const auto& [member, word] : members) {
        PropertyValue value(member);
        value.SetEnum(word);
        // A fresh record can share its payload with its definition, so an own payload is asked for
        // before the write; otherwise the member could show up in other values of the same id.
        record.MakePayloadUnique()->SetMember(member, value);
    }
    return record;
}

} // namespace panel_elements_test

using namespace panel_elements_test;

// Builds two hosts that differ only in the class of the child carrying the list id, so a null
// answer in the second case comes from the class check and not from a failed search by id.
TEST(PanelElements, theListHostFindsItsListBoxOnlyWhenItIsOne)
{
    ElementsWorld world;
    ElementDesc withList = ElementsWorld::Desc(0x100, ListHostPanel::kClassId);
    withList.AddChild(ElementsWorld::Desc(ListHostPanel::kListId, UIElement_ListBox::kClassNumber));
    auto* host = world.Build<ListHostPanel>(withList);
    ASSERT_NE(host, nullptr);
    EXPECT_NE(host->GetHostedList(), nullptr);
    ElementDesc withPlain = ElementsWorld::Desc(0x101, ListHostPanel::kClassId);
    withPlain.AddChild(ElementsWorld::Desc(ListHostPanel::kListId, 14));
    auto* other = world.Build<ListHostPanel>(withPlain);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetHostedList(), nullptr);
}

// Applies a series of properties to one panel; each step starts from the references the step
// before left behind, so their order matters.
TEST(PanelElements, theBoundChildrenPanelBindsTheNamedPartsAndNullsOneOfAnotherClass)
{
    ElementsWorld world;
    ElementDesc desc = ElementsWorld::Desc(0x200, BoundChildrenPanel::kClassId);
    desc.AddChild(ElementsWorld::Desc(0x201, KeyedIconElement::kClassId));
    desc.AddChild(ElementsWorld::Desc(0x202, 14));
    desc.AddChild(ElementsWorld::Desc(0x203, KeyedIconElement::kClassId));
    auto* panel = world.Build<BoundChildrenPanel>(desc);
    ASSERT_NE(panel, nullptr);

    // The record names the keyed icon and leaves out the icon member, so one reference is bound
    // and the other stays null.
    panel->ApplyProperty(Record(BoundChildrenPanel::kPartsRecord, {{BoundChildrenPanel::kKeyedIconMember, 0x201}}));
    EXPECT_EQ(panel->GetKeyedIcon(), panel->FindDescendant(0x201));
    EXPECT_EQ(panel->GetIcon(), nullptr);

    // This is a member id of the parts record sent as a property of its own. The panel reacts to
    // the record's id, so the binding to 0x201 must survive.
    PropertyValue other(BoundChildrenPanel::kIconMember);
    other.SetEnum(0x202);
    panel->ApplyProperty(other);
    EXPECT_EQ(panel->GetKeyedIcon(), panel->FindDescendant(0x201)) << "another property binds nothing";

    panel->ApplyProperty(Record(BoundChildrenPanel::kPartsRecord, {{BoundChildrenPanel::kKeyedIconMember, 0x202}}));
    EXPECT_EQ(panel->GetKeyedIcon(), nullptr) << "a part of another class nulls its reference";

    // Binds 0x201 again because the step before left null; without this, a kept reference could
    // not be told from a cleared one when 0x999 is applied.
    panel->ApplyProperty(Record(BoundChildrenPanel::kPartsRecord, {{BoundChildrenPanel::kKeyedIconMember, 0x201}}));
    panel->ApplyProperty(Record(BoundChildrenPanel::kPartsRecord, {{BoundChildrenPanel::kKeyedIconMember, 0x999}}));
    EXPECT_EQ(panel->GetKeyedIcon(), panel->FindDescendant(0x201)) << "a member naming nothing keeps the reference";
}

TEST(PanelElements, theKeyedIconTakesTheFirstRecordOfItsKeyAndAMalformedOneBeforeItEndsTheSearch)
{
    ElementsWorld world;
    // Makes one table entry, an enumerated key plus an unsigned icon id. The icon is added apart
    // because Record writes enumerated members alone.
    auto record = [](std::uint32_t key, std::uint32_t icon) {
        PropertyValue value = Record(0x10002517, {{KeyedIconElement::kKey, key}});
        PropertyValue did(KeyedIconElement::kIcon);
        did.SetUInt(icon);
        value.MakePayloadUnique()->SetMember(KeyedIconElement::kIcon, did);
        return value;
    };
    // The entry order is what is tested: key 0, key 5, a bare value that is no record, then key 7.
    PropertyValue table(KeyedIconElement::kIconTable);
    table.Append(record(0, 0x06000010));
    table.Append(record(5, 0x06000015));
    PropertyValue bad(KeyedIconElement::kKey);
    bad.SetEnum(7);
    table.Append(bad);
    table.Append(record(7, 0x06000017));
    ElementDesc desc = ElementsWorld::Desc(0x300, KeyedIconElement::kClassId);
    SetValue(desc, table);
    auto* icon = world.Build<KeyedIconElement>(desc);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->SelectIcon(0)) << "key 0 picks the record whose key is 0";
    EXPECT_TRUE(icon->SelectIcon(5));
    // Key 5 sits at index 1 and is reached, but the walk stops at the bare value at index 2 and
    // never sees the record for key 7 at index 3.
    EXPECT_FALSE(icon->SelectIcon(7)) << "the malformed record before the match ends the walk";
    EXPECT_FALSE(icon->SelectIcon(9));
    PropertyValue key(KeyedIconElement::kKey);
    key.SetEnum(5);
    icon->ApplyProperty(key);
    EXPECT_TRUE(icon->GetTooltipText().IsEmpty()) << "no tooltip without the switch";
}
