// The panel manager's main bar: slots from the player's properties and the command icon
// records, the slot notices, the experience label and its tooltip below and at the level cap, the value map.
#include "game/client/ui/social/panels/PanelManagerBar.h"

#include <gtest/gtest.h>

#include <string>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/database/support/DatabaseWriters.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/state/data/EnumMappingTable.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/social/panels/PanelManager.h"

namespace panel_manager_bar_test {

using uitest::MakeDesc;

// The two ids differ only in bit 40, which makes the second player the flagged one.
constexpr InstanceID kBarPlayer = 0x0200000000000001ull;
constexpr InstanceID kFlaggedBarPlayer = 0x0200010000000001ull;
constexpr std::uint32_t kFirstCommand = 0x10000048, kSecondCommand = 0x100000F0;
// Four different images, so a member stored in the wrong place of a CommandIcon would be noticed.
constexpr DID kNormal = 0x06000001, kPressed = 0x06000002, kHover = 0x06000003, kDisabledImage = 0x06000004;

// The bar's layout: the fifteen slots (buttons with their three children), the experience label
// and its tooltip element.
class BarRoot : public UIMainFramework {
public:
    explicit BarRoot(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != PanelManager::kBarLayout || id != PanelManager::kBarElement) return nullptr;
        UIElement* bar = m_world.Build(MakeDesc(id, 14, 0, 0, 400, 40));
        // Walks the program's own slot table, so the elements built here always carry the ids that
        // the bar and the Slot helper look up.
        for (const BarSlot& slot : kBarSlots) {
            ElementDesc desc = MakeDesc(slot.element, 9, 0, 0, 20, 20);
            // The states are declared in the description before the element is built from it.
            uitest::AddStates(desc, {PanelManagerBar::kStateNormal, PanelManagerBar::kStateDisabled,
                                     PanelManagerBar::kStatePressed, PanelManagerBar::kStateHover});
            UIElement* element = m_world.Build(desc, bar);
            // UpdateSlot writes the command into the value child and hides the highlight and the
            // marker, so each slot needs all three.
            for (UIElementID child : {PanelManagerBar::kSlotValueChild, PanelManagerBar::kSlotHighlight,
                                      PanelManagerBar::kSlotMarker})
                m_world.Build(MakeDesc(child, 14, 0, 0, 5, 5), element);
        }
        m_world.Build(MakeDesc(PanelManagerBar::kExperienceLabel, 16, 0, 20, 200, 10), bar);
        m_world.Build(MakeDesc(PanelManagerBar::kExperienceTooltip, 14, 0, 30, 200, 10), bar);
        // The mode image gets three states: 0x7100 as the starting look and the two that the
        // mapping test pairs with modes.
        ElementDesc mode = MakeDesc(PanelManagerBar::kModeImage, 14, 380, 0, 20, 20);
        uitest::AddStates(mode, {0x7100, 0x7101, 0x7102});
        m_world.Build(mode, bar);
        return bar;
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// Adds a definition to whichever table is current, and does nothing when there is none.
void Define(PropertyID id, PropertyType type)
{
    if (MasterProperty* table = MasterProperty::Get()) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// The manager is the last member and is built from the root and the player's id before the
// constructor body runs. The player entity itself is made only in that body.
class PanelBar : public ::testing::Test {
protected:
    PanelBar()
    {
        // The entity world's table replaced the element world's: the UI's properties again.
        gameuitest::AddGameUIProperties();
        for (const BarSlot& slot : kBarSlots)
            Define(slot.property, PropertyType::Enum);
        // The types have to agree with those the tests pass to Member: commands and mapping keys
        // are Enum, images UInt32, names StringInfo.
        for (PropertyID id : {0x10003121u, 0x10003335u, 0x10003336u, PanelManagerBar::kSlotCommand})
            Define(id, PropertyType::Enum);
        for (PropertyID id : {0x10003125u, 0x1000316Au, 0x1000316Bu, 0x10003176u})
            Define(id, PropertyType::UInt32);
        for (PropertyID id : {0x10003175u, 0x1000332Fu})
            Define(id, PropertyType::StringInfo);
        Define(0x10003124, PropertyType::Array);
        Define(0x10003334, PropertyType::Array);
        Define(0x10003179, PropertyType::Struct);
        Define(0x10003333, PropertyType::Struct);
        Define(PanelManagerBar::kRestedFlag, PropertyType::Bool);
        Define(PanelManagerBar::kBonusA, PropertyType::Int64);
        Define(PanelManagerBar::kBonusB, PropertyType::Int64);
        // The player comes after the definitions, and becomes the local player before any test
        // asks the bar to refresh.
        player = entities.Make(kBarPlayer);
        entities.SetLocalPlayer(player);
        root.SetState(true);
    }

    // The given type picks the setter: UInt32 for images, the inline word for the rest, which here
    // are enums.
    static PropertyValue Member(PropertyID id, std::uint32_t word, PropertyType type)
    {
        PropertyValue value(id);
        if (type == PropertyType::UInt32)
            value.SetUInt(word);
        else
            value.SetInlineWord(word);
        return value;
    }
    static PropertyValue Name(PropertyID id, const char16_t* text)
    {
        StringInfo name;
        name.SetLiteral(RefWString(text), false);
        PropertyValue value(id);
        value.SetStringInfo(name);
        return value;
    }
    // One icon record; absent members are left out.
    static PropertyValue Icon(std::uint32_t command, const char16_t* name, bool withFourth, bool withNormal = true)
    {
        PropertyValue entry(0x10003179);
        auto put = [&entry](const PropertyValue& member) {
            entry.MakePayloadUnique()->SetMember(member.GetPropertyID(), member);
        };
        put(Member(0x10003121, command, PropertyType::Enum));
        // A null name or a false flag leaves the member out entirely; a record with an absent
        // member is what the loading test needs.
        if (name != nullptr) put(Name(0x10003175, name));
        if (withNormal) put(Member(0x10003125, kNormal, PropertyType::UInt32));
        put(Member(0x1000316A, kPressed, PropertyType::UInt32));
        put(Member(0x1000316B, kHover, PropertyType::UInt32));
        if (withFourth) put(Member(0x10003176, kDisabledImage, PropertyType::UInt32));
        return entry;
    }
    // Looks the element up by its id under the bar at every call. The index is that of kBarSlots.
    UIElement* Slot(std::size_t index) { return manager.GetBar().GetBar()->FindDescendant(kBarSlots[index].element); }
    // Gives 0 for a slot that holds no command.
    std::uint32_t SlotCommand(std::size_t index)
    {
        std::uint32_t value = 0;
        Slot(index)->GetEnumProperty(PanelManagerBar::kSlotCommand, value);
        return value;
    }

    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    gameuitest::GameUIEntityWorld entities;
    BarRoot root{elements.World()};
    WorldEntity* player = nullptr;
    PanelManager manager{&root, kBarPlayer};
};

// Two of the five records are kept. The last two lack a required name or normal image and are
// dropped, while a missing fourth image is allowed.
TEST_F(PanelBar, iconRecordsWithoutARequiredMemberAreSkippedAndTheFirstRecordOfACommandStays)
{
    PropertyValue list(0x10003124);
    list.Append(Icon(kFirstCommand, u"first", true));
    // Differs from the record above in its name and in lacking the fourth image, so the checks on
    // both show that the first record was not overwritten, not even in part.
    list.Append(Icon(kFirstCommand, u"again", false));
    list.Append(Icon(kSecondCommand, u"second", false));
    list.Append(Icon(0x10000049, nullptr, true));        // no name
    list.Append(Icon(0x1000004A, u"x", true, false)); // no normal image
    PropertyCollection object;
    object.Set(list);
    PanelManagerBar& bar = manager.GetBar();
    bar.LoadCommandIcons(object);
    EXPECT_EQ(bar.GetCommandIconCount(), 2u);
    CommandIcon icon;
    ASSERT_TRUE(bar.FindCommandIcon(kFirstCommand, icon));
    EXPECT_EQ(icon.name.GetRawLiteral(), RefWString(u"first"));
    EXPECT_EQ(icon.image4, kDisabledImage);
    ASSERT_TRUE(bar.FindCommandIcon(kSecondCommand, icon));
    EXPECT_EQ(icon.image4, InvalidDID) << "the optional fourth image";
    EXPECT_FALSE(bar.FindCommandIcon(0x10000049, icon));
}

// The slot's stored command decides whether an update does anything; the test changes a child by
// hand and updates again to see that it is left alone.
TEST_F(PanelBar, aSlotTakesThePlayersCommandItsIconAndHidesItsChildrenOnlyWhenTheValueChanges)
{
    PropertyValue list(0x10003124);
    list.Append(Icon(kFirstCommand, u"first", true));
    PropertyCollection object;
    object.Set(list);
    PanelManagerBar& bar = manager.GetBar();
    bar.LoadCommandIcons(object);
    // Only the first two slots get a command. The first has an icon record, the second has none,
    // and the others stay at 0.
    ASSERT_TRUE(EntityProperties::Set(player, Member(kBarSlots[0].property, kFirstCommand, PropertyType::Enum)));
    ASSERT_TRUE(EntityProperties::Set(player, Member(kBarSlots[1].property, kSecondCommand, PropertyType::Enum)));
    for (const BarSlot& slot : kBarSlots)
        bar.UpdateSlot(player, slot);
    EXPECT_EQ(SlotCommand(0), kFirstCommand);
    EXPECT_EQ(SlotCommand(1), kSecondCommand) << "a command without an icon record is still stored";
    EXPECT_EQ(SlotCommand(2), 0u);
    // The command is also written to the value child, under a property of its own.
    UIElement* value = Slot(0)->FindDescendant(PanelManagerBar::kSlotValueChild);
    std::uint32_t shown = 0;
    ASSERT_TRUE(value->GetEnumProperty(PanelManagerBar::kSlotValueProperty, shown));
    EXPECT_EQ(shown, kFirstCommand);
    EXPECT_FALSE(Slot(0)->FindDescendant(PanelManagerBar::kSlotHighlight)->IsVisible());
    EXPECT_TRUE(Slot(1)->FindDescendant(PanelManagerBar::kSlotHighlight)->IsVisible())
        << "without a record the children stay as they were";

    // A highlight notice shows the child of every slot with the command; the same value again
    // leaves the slot as it is.
    bar.ShowSlotChild(kFirstCommand, PanelManagerBar::kSlotHighlight, true);
    EXPECT_TRUE(Slot(0)->FindDescendant(PanelManagerBar::kSlotHighlight)->IsVisible());
    // The player's command is unchanged, so this update must not hide the highlight that was just
    // shown.
    bar.UpdateSlot(player, kBarSlots[0]);
    EXPECT_TRUE(Slot(0)->FindDescendant(PanelManagerBar::kSlotHighlight)->IsVisible());
    // Both notices name a command and not a slot. The first is checked on the marker with false,
    // the second on the highlight with 0; each leaves its child hidden.
    ECM_Game15::SendNotice_10000495(static_cast<std::int32_t>(kFirstCommand), false);
    EXPECT_FALSE(Slot(0)->FindDescendant(PanelManagerBar::kSlotMarker)->IsVisible());
    ECM_Game15::SendNotice_1000044B(kFirstCommand, 0);
    EXPECT_FALSE(Slot(0)->FindDescendant(PanelManagerBar::kSlotHighlight)->IsVisible());
}

TEST_F(PanelBar, slotStatesFollowTheAvailabilityRules)
{
    gameuitest::FakeRestrictedPanels restricted;
    // The list takes effect as soon as it exists: the first refresh below already finds the second
    // slot's panel closed.
    restricted.panels[0x10000016] = false;
    PanelManagerBar& bar = manager.GetBar();
    ASSERT_TRUE(EntityProperties::Set(player, Member(kBarSlots[0].property, kFirstCommand, PropertyType::Enum)));
    ASSERT_TRUE(EntityProperties::Set(player, Member(kBarSlots[1].property, 0x10000016, PropertyType::Enum)));
    for (const BarSlot& slot : kBarSlots)
        bar.UpdateSlot(player, slot);
    bar.RefreshSlotStates();
    // The slots are buttons: their disabled look is their disabled property.
    EXPECT_FALSE(IsElementDisabled(Slot(0)));
    EXPECT_TRUE(IsElementDisabled(Slot(1))) << "a restricted panel's command";
    SetRestrictedPanelList(nullptr);
    bar.RefreshSlotStates();
    EXPECT_FALSE(IsElementDisabled(Slot(1))) << "without a list the panel is open";
    // Without a local player nothing changes.
    SetRestrictedPanelList(&restricted);
    // With the list back in place a refresh would disable the second slot again. That it stays
    // enabled shows that the refresh stops when there is no local player.
    entities.SetLocalPlayer(nullptr);
    bar.RefreshSlotStates();
    EXPECT_FALSE(IsElementDisabled(Slot(1)));
}

// Gives an integer variable of a text as digits, or "-" when the text has no such variable or it
// is not an integer. The cases below use "-" to expect that a value is absent.
std::u16string VariableText(const StringInfo& text, std::uint32_t hash)
{
    const StringInfoVariable* variable = text.FindVariable(hash);
    // A dynamic_cast of null gives null, so the single check below covers both a missing variable
    // and one of another type.
    const auto* number = dynamic_cast<const IntVariable*>(variable);
    if (number == nullptr) return u"-";
    const std::string digits = std::to_string(number->value);
    // Decimal digits and the minus sign are ASCII, so widening them one by one gives correct
    // UTF-16.
    return std::u16string(digits.begin(), digits.end());
}

TEST(PanelBarExperience, theLabelShowsLevelAndSixtyFourBitValuesBelowTheCapAndOnlyTheLevelAtIt)
{
    using V = PanelManagerBar::ExperienceValues;
    // The inputs, the tokens of the two texts and the numbers expected in them. The token changes
    // with the rested flag, with the bonuses and at the cap.
    struct Case {
        V values;
        std::uint32_t labelToken, tooltipToken;
        const char16_t *current, *toGo, *bonusA;
    };
    // 0x500000001 is 5 × 4294967296 + 1 = 21474836481. Cut to 32 bits it would read 1, so any
    // narrowing on the way shows.
    const std::int64_t big = 0x500000001ll; // beyond 32 bits
    // The amount to go is the fourth value less the third: big + 100 - big = 100, and 10 - 7 = 3.
    // At level 50 of 50 neither number appears, and the bonus of 4 is left out as well.
    for (const Case& c : {
             Case{V{12, 50, big, big + 100, 0, 0, false}, 0x0B2F1832, 0x065E0860, u"21474836481", u"100", u"-"},
             Case{V{12, 50, 7, 10, 0, 0, true}, 0x0B2F1832, 0x03E424E0, u"7", u"3", u"-"},
             Case{V{12, 50, 7, 10, big, 0, false}, 0x0B2F1832, 0x0319CD50, u"7", u"3", u"21474836481"},
             Case{V{12, 50, 7, 10, 1, 2, true}, 0x0B2F1832, 0x0CC7E9D0, u"7", u"3", u"1"},
             Case{V{50, 50, big, big, 4, 0, false}, 0x0D1791B0, 0x046681E0, u"-", u"-", u"-"},
         }) {
        StringInfo label, tooltip;
        PanelManagerBar::BuildExperienceTexts(c.values, label, tooltip);
        EXPECT_EQ(label.GetToken(), c.labelToken) << c.values.level;
        EXPECT_EQ(VariableText(label, 0x0050AA9C), std::u16string(c.values.level == 12 ? u"12" : u"50"));
        EXPECT_EQ(VariableText(label, 0x000005D0), std::u16string(c.current));
        EXPECT_EQ(tooltip.GetToken(), c.tooltipToken) << c.values.level << " " << c.values.bonusA;
        EXPECT_EQ(VariableText(tooltip, 0x05246AD0), std::u16string(c.toGo));
        EXPECT_EQ(VariableText(tooltip, 0x0E474603), std::u16string(c.bonusA));
        // The tooltip names the next level, 12 + 1 = 13, which exists only below the cap.
        if (c.values.level != c.values.max) {
            EXPECT_EQ(VariableText(tooltip, 0x0D90F83C), std::u16string(u"13"));
        }
    }
}

TEST_F(PanelBar, theExperienceTooltipTakesTheScriptsSixtyFourBitValues)
{
    ScriptCallRecorder scripts;
    // Runs during each script call and fills in the results by the script's id, so one recorder
    // can answer several different scripts within one update.
    scripts.duringCall = [&] {
        // A 64-bit result takes two values, the low word first: 0x500000001 is returned as
        // 0x00000001 and then 0x00000005. Losing the second would change the number.
        const std::uint64_t bits = scripts.calledId == 0x018500E3 ? 0x500000001ull : 0x500000011ull;
        if (scripts.calledId == 0x01850009)
            scripts.results = {InterpValue::MakeInt(50)};
        else
            scripts.results = {InterpValue::Make(static_cast<std::uint32_t>(bits), InterpTag::Int64),
                               InterpValue::Make(static_cast<std::uint32_t>(bits >> 32), InterpTag::Int64)};
    };
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, PanelManagerBar::kLevel, 12));
    manager.GetBar().UpdateExperienceText();
    const StringInfo tip = manager.GetBar().GetBar()->FindDescendant(PanelManagerBar::kExperienceTooltip)->GetText();
    EXPECT_EQ(tip.GetToken(), 0x065E0860u);
    // 0x500000011 - 0x500000001 = 0x10, which is 16.
    EXPECT_EQ(VariableText(tip, 0x05246AD0), std::u16string(u"16"));
}

// The flag is read from the player's id at login, after which the tooltip element must be gone
// from the bar, not just hidden.
TEST_F(PanelBar, aPlayerWithASpecialFlagNeverGetsTheExperienceLabelAndLosesTheTooltipElement)
{
    WorldEntity* flagged = entities.Make(kFlaggedBarPlayer);
    entities.SetLocalPlayer(flagged);
    manager.OnLoginFinished();
    EXPECT_TRUE(PanelManager::IsControllerShown(manager)) << "the manager becomes active at login";
    EXPECT_EQ(manager.GetBar().GetBar()->FindDescendant(PanelManagerBar::kExperienceTooltip), nullptr);
}

// The map is read from the bar element's own property. Key 1 has both members, key 2 lacks its
// value and key 3 is not listed; the last two both answer 0.
TEST_F(PanelBar, theValueMapTakesPairsWithBothMembersAndAnswersZeroForOthers)
{
    PropertyValue list(0x10003334);
    for (auto [key, value] : {std::pair{1u, 10u}, std::pair{2u, 0u}}) {
        PropertyValue entry(0x10003333);
        entry.MakePayloadUnique()->SetMember(0x10003335, Member(0x10003335, key, PropertyType::Enum));
        // A 0 in the table above means that the member is left out, not that a zero is stored.
        if (value != 0) entry.MakePayloadUnique()->SetMember(0x10003336, Member(0x10003336, value, PropertyType::Enum));
        list.Append(entry);
    }
    // The property has to be on the element before LoadValueMap, which reads it from there.
    ASSERT_TRUE(manager.GetBar().GetBar()->SetProperty(list));
    manager.GetBar().LoadValueMap();
    EXPECT_EQ(manager.LookupMappedValue(1), 10u);
    EXPECT_EQ(manager.LookupMappedValue(2), 0u) << "a pair without its value";
    EXPECT_EQ(manager.LookupMappedValue(3), 0u);
}

// The mode image takes the state the enumeration mapping table pairs with the player's mode; the
// table's pairs are in no particular order, so a mode is never an index into them.
TEST_F(PanelBar, theModeImageTakesTheStateTheMappingTablePairsWithThePlayersMode)
{
    constexpr PropertyID kPair = 0x7E000102, kFrom = 0x10004DD1, kTo = 0x10004DCF;
    constexpr StateID kPaired = 0x7101, kOther = 0x7102, kShown = 0x7100;
    // This id links the two halves of the setup: the DID map leads from the mapping key to it, and
    // the mapping object is stored under it.
    const DID mappingObject = DataTypeRegistry::GetBaseDID(50) + 0x52;
    Define(kEnumMappingSecondUse, PropertyType::Array);
    Define(kPair, PropertyType::Struct);
    Define(kFrom, PropertyType::Enum);
    Define(kTo, PropertyType::Enum);
    Define(PanelManagerBar::kMode, PropertyType::Enum);
    dbtest::DIDMapContent map10;
    map10.dids1 = {{kEnumMappingKey, mappingObject}};
    entities.PutStored(proptest::kMap10, dbtest::WriteDIDMap(proptest::kMap10, map10));
    PropertyValue pairs(kEnumMappingSecondUse);
    // Mode 3 is stored ahead of mode 1, so the pairs are not sorted by mode.
    for (auto [from, to] : {std::pair{3u, kOther}, std::pair{1u, kPaired}}) {
        PropertyValue pair(kPair);
        PropertyValueNested::SetObjectEnum(pair, kFrom, from);
        PropertyValueNested::SetObjectEnum(pair, kTo, to);
        pairs.Append(pair);
    }
    PropertyCollection mapping;
    mapping.Set(pairs);
    // Map and object both have to be in place before the first UpdateModeImage, which looks the
    // pairs up through them.
    entities.PutDataObject(mappingObject, mapping);

    UIElement* image = manager.GetBar().GetBar()->FindDescendant(PanelManagerBar::kModeImage);
    ASSERT_NE(image, nullptr);
    // Starts in a state that no pair names, so the change for mode 1 can be seen.
    image->SetState(kShown);
    struct Case {
        std::uint32_t mode;
        StateID state;
    };
    // Mode 1 is the table's second pair; mode 2 has no pair and keeps the image as it was.
    for (const Case& c : {Case{1, kPaired}, Case{2, kPaired}, Case{3, kOther}}) {
        // The cases build on one another, as the image is not reset in between: mode 2 expects
        // kPaired because mode 1 left it there.
        ASSERT_TRUE(EntityProperties::Set(player, Member(PanelManagerBar::kMode, c.mode, PropertyType::Enum)));
        manager.GetBar().UpdateModeImage();
        EXPECT_EQ(image->GetState(), c.state) << c.mode;
    }
}

} // namespace panel_manager_bar_test
