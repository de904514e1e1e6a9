/*
 * Checks which reward value an entry element yields from the DataID properties set on it, and that
 * its child slots start hidden. The fixture defines the properties of every kind, then builds an
 * entry with the five children that binding looks for. GetRewardValue reads the entry directly,
 * while FromPanel starts from an element that may be null or of another class.
 */
#include "game/client/ui/records/rewards/RewardEntryElement.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"

namespace reward_entry_test {

struct EntryFixture {
    uitest::UIWorld world;
    RewardEntryElement* entry = nullptr;
    EntryFixture()
    {
        // Both properties of a kind need a definition: one is set on the entry, the other carries
        // the result. They are added only when missing, because a new fixture is made for each
        // case.
        if (MasterProperty* table = MasterProperty::Get())
            for (const RewardEntryElement::Kind& kind : RewardEntryElement::kKinds)
                for (PropertyID id : {kind.entryProperty, kind.yieldProperty})
                    if (table->FindDefinition(id) == nullptr)
                        table->AddDefinition(proptest::MakeDefinition(id, PropertyType::UInt32));
        RegisterGameUIFactories(&world.Manager());
        ElementDesc desc = uitest::MakeDesc(0x7E10, RewardEntryElement::kClassId, 0, 0, 120, 20);
        // The children are part of the description, since binding hides them while the entry is
        // being built.
        for (UIElementID id : {RewardEntryElement::kItemSlot, RewardEntryElement::kRecordRow, RewardEntryElement::kDetailSlot,
                               RewardEntryElement::kIcon, RewardEntryElement::kCaption})
            desc.AddChild(uitest::MakeDesc(id, 14, 0, 0, 16, 16));
        entry = dynamic_cast<RewardEntryElement*>(world.Build(desc));
    }
};

TEST(RewardEntryElementTest, BindingHidesEverySlotTheBuildersFill)
{
    EntryFixture f;
    ASSERT_NE(f.entry, nullptr);
    for (UIElementID id : {RewardEntryElement::kItemSlot, RewardEntryElement::kRecordRow, RewardEntryElement::kDetailSlot,
                           RewardEntryElement::kIcon, RewardEntryElement::kCaption}) {
        ASSERT_NE(f.entry->FindChild(id), nullptr);
        EXPECT_FALSE(f.entry->FindChild(id)->IsVisible()) << std::hex << id;
    }
}

TEST(RewardEntryElementTest, TheFirstDataIDPropertyInTableOrderGivesTheValue)
{
    constexpr auto& k = RewardEntryElement::kKinds;
    struct Case {
        const char* what;
        std::initializer_list<std::pair<PropertyID, DID>> set;
        bool result;
        PropertyID yielded;
        DID value;
    };
    // Two cases set the later kind first, so the table order and not the order of setting must
    // decide: with k[3] set before k[2], k[2] still wins. In the last case the invalid id in k[0]
    // ends the search, and the valid k[2] is not tried.
    const Case cases[] = {
        {"none", {}, false, 0, 0},
        {"item alone", {{k[0].entryProperty, 0x70000011}}, true, k[0].yieldProperty, 0x70000011},
        {"named icon alone", {{k[4].entryProperty, 0x70000015}}, true, k[4].yieldProperty, 0x70000015},
        {"detail before icon", {{k[3].entryProperty, 0x70000014}, {k[2].entryProperty, 0x70000013}}, true,
         k[2].yieldProperty, 0x70000013},
        {"record row before named icon", {{k[4].entryProperty, 0x70000015}, {k[1].entryProperty, 0x70000012}}, true,
         k[1].yieldProperty, 0x70000012},
        {"the first present is invalid", {{k[0].entryProperty, InvalidDID}, {k[2].entryProperty, 0x70000013}}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // A new entry for each case keeps properties of an earlier case from taking part.
        EntryFixture f;
        ASSERT_NE(f.entry, nullptr);
        for (const auto& [id, value] : c.set) ASSERT_TRUE(f.entry->SetDataIDProperty(id, DataID::Raw(value, 0))) << c.what;
        PropertyValue out;
        EXPECT_EQ(f.entry->GetRewardValue(out), c.result) << c.what;
        PropertyValue viaPanel;
        EXPECT_EQ(RewardEntryElement::FromPanel(f.entry, viaPanel), c.result) << c.what;
        // Without a result there is no yielded property to look at.
        if (!c.result) continue;
        // The value comes back under the kind's yield property, not under the entry property it
        // was read from.
        EXPECT_EQ(out.GetPropertyID(), c.yielded) << c.what;
        std::uint32_t got = 0;
        EXPECT_TRUE(out.GetUInt(got)) << c.what;
        EXPECT_EQ(got, c.value) << c.what;
    }
}

// Callers may pass any element or null: both give false here instead of a value.
TEST(RewardEntryElementTest, APanelThatIsNoEntryGivesNothing)
{
    uitest::UIWorld world;
    UIElement* plain = world.Build(uitest::MakeDesc(0x7E20, 14, 0, 0, 10, 10));
    PropertyValue out;
    EXPECT_FALSE(RewardEntryElement::FromPanel(plain, out));
    EXPECT_FALSE(RewardEntryElement::FromPanel(nullptr, out));
}

}  // namespace reward_entry_test
