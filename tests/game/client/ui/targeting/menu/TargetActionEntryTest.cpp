/*
 * Checks how a TargetActionEntry is made from a definition, when it applies to a target, which
 * text it shows and what it does when run. The first four tests call the entry directly. The last
 * three put properties on the target, set a single definition and open a TargetActionMenu; its one
 * row runs at once, so Open alone carries the entry through to the calls that the fake has
 * recorded.
 */
#include "game/client/ui/targeting/menu/TargetActionEntry.h"

#include <gtest/gtest.h>

#include "game/client/ui/targeting/menu/TargetActionMenu.h"
#include "TargetMenuFake.h"

namespace targetmenu_test {
using EntryIds = TargetActionEntry;

class TargetActionEntries : public ::testing::Test, public MenuWorld {};

TEST_F(TargetActionEntries, theFactoryRefusesWhatIsNoDefinitionAndKeepsAnUnlistedTypeNumber)
{
    EXPECT_EQ(CreateTargetActionEntry(Definition(3, {}, kHas)), nullptr) << "another PropertyID";
    PropertyValue typeless(EntryIds::kDefinition);
    // The label gives the collection a member, so the type is what it lacks.
    typeless.MakePayloadUnique()->SetMember(EntryIds::kLabel, Text(EntryIds::kLabel, 4));
    EXPECT_EQ(CreateTargetActionEntry(typeless), nullptr) << "no type member";
    EXPECT_EQ(CreateTargetActionEntry(Int(EntryIds::kDefinition, 1)), nullptr) << "not a nested collection";
    for (std::int32_t type : {3, 40, 2, 6, 27, 28, 31, 32, 33, 35}) {
        auto entry = CreateTargetActionEntry(Definition(type, {}));
        ASSERT_NE(entry, nullptr) << type;
        EXPECT_EQ(entry->GetType(), type);
    }
}

TEST_F(TargetActionEntries, loadingReadsEveryMemberAndLeavesAbsentOnesAtTheirDefaults)
{
    auto plain = CreateTargetActionEntry(Definition(3, {}));
    EXPECT_EQ(plain->GetRowElementId(), EntryIds::kDefaultRowElement);
    EXPECT_TRUE(plain->GetRunAfterScript());
    EXPECT_EQ(plain->GetPresencePropertyId(), 0u);
    // Run-after false and row element 0x10000999 differ from the defaults checked above, so a
    // member that Load skipped would show.
    auto full = CreateTargetActionEntry(Definition(
        3, {Enum(EntryIds::kTextProperty, kText), Enum(EntryIds::kPresenceProperty, kHas), Enum(EntryIds::kFlagProperty, kFlag),
            Enum(EntryIds::kScriptProperty, kScriptKey), Bool(EntryIds::kRunAfterScript, false), Enum(EntryIds::kRowProperty, kRowValue),
            Enum(EntryIds::kRowElement, 0x10000999)}));
    EXPECT_EQ(full->GetTextPropertyId(), kText);
    EXPECT_EQ(full->GetPresencePropertyId(), kHas);
    EXPECT_EQ(full->GetFlagPropertyId(), kFlag);
    EXPECT_EQ(full->GetScriptPropertyId(), kScriptKey);
    EXPECT_FALSE(full->GetRunAfterScript());
    EXPECT_EQ(full->GetRowPropertyId(), kRowValue);
    EXPECT_EQ(full->GetRowElementId(), 0x10000999u);
    // A definition of another type loads nothing into an entry.
    TargetActionEntry other(4);
    // The entry is of type 4 and the definition of type 3, so the presence property stays 0
    // although the definition names kHas.
    other.Load(Definition(3, {Enum(EntryIds::kPresenceProperty, kHas)}));
    EXPECT_EQ(other.GetPresencePropertyId(), 0u);
}

TEST_F(TargetActionEntries, presenceAppliesWhateverTheValueAFlagOnlyWhenTrueAndNeitherNever)
{
    auto none = CreateTargetActionEntry(Definition(3, {}));
    auto presence = CreateTargetActionEntry(Definition(3, {Enum(EntryIds::kPresenceProperty, kHas)}));
    auto flag = CreateTargetActionEntry(Definition(3, {Enum(EntryIds::kFlagProperty, kFlag)}));
    // With kHas on the target and no flag, the three entries part: only the presence entry
    // applies, and the one with neither member stays out.
    Put(kTarget, Int(kHas, 0));
    EXPECT_FALSE(none->IsApplicable(kTarget));
    EXPECT_TRUE(presence->IsApplicable(kTarget)) << "a zero value still applies";
    EXPECT_FALSE(flag->IsApplicable(kTarget)) << "absent flag";
    // Unlike presence, a flag that exists but is false counts like an absent one.
    Put(kTarget, Bool(kFlag, false));
    EXPECT_FALSE(flag->IsApplicable(kTarget));
    Put(kTarget, Bool(kFlag, true));
    EXPECT_TRUE(flag->IsApplicable(kTarget));
    // Type 2 asks only whether the target can be mounted or ridden.
    auto mount = CreateTargetActionEntry(Definition(2, {}));
    EXPECT_FALSE(mount->IsApplicable(kTarget));
    // Existence decides here too: a value of 0 is enough.
    Put(kTarget, Int(0x10000B39, 0));
    EXPECT_TRUE(mount->IsApplicable(kTarget));
}

TEST_F(TargetActionEntries, theTextPropertyWinsThenTheLabelAndAnUnresolvableLabelGivesNoText)
{
    // Token 4 comes out as T4 and token 7 as T7, so the text tells which source won.
    auto entry = CreateTargetActionEntry(Definition(3, {Enum(EntryIds::kTextProperty, kText), Text(EntryIds::kLabel, 4)}));
    std::u16string text;
    ASSERT_TRUE(entry->GetText(kTarget, text));
    EXPECT_EQ(text, u"T4") << "the label while the target lacks the text property";
    Put(kTarget, Text(kText, 7));
    ASSERT_TRUE(entry->GetText(kTarget, text));
    EXPECT_EQ(text, u"T7");
    auto unlabelled = CreateTargetActionEntry(Definition(3, {}));
    EXPECT_FALSE(unlabelled->GetText(kTarget, text));
}

TEST_F(TargetActionEntries, runningFillsTheArgumentsThenRunsTheActionTheKeyedScriptAndTheAfterScript)
{
    Put(kTarget, Int(kHas, 42));
    Put(kTarget, Enum(kScriptKey, 77));
    // The definition does not mention the after-script; it runs because the run-after default is
    // true.
    Put(kTarget, Enum(EntryIds::kAfterScript, 88));
    SetDefinitions({Definition(40, {Enum(EntryIds::kPresenceProperty, kHas), Enum(EntryIds::kRowProperty, kRowValue),
                                    Enum(EntryIds::kScriptProperty, kScriptKey)})});
    TargetActionMenu menu(nullptr);
    menu.Open(kTarget);
    ASSERT_EQ(fake.actions.size(), 1u) << "a single row runs at once";
    std::uint32_t type = 0;
    std::uint64_t target = 0;
    std::int32_t value = 0;
    EXPECT_TRUE(fake.actions[0].GetEnum(EntryIds::kRowType, type));
    EXPECT_EQ(type, 40u) << "an unlisted type runs as itself";
    EXPECT_TRUE(fake.actions[0].GetInstanceID(EntryIds::kArgumentTarget, target));
    EXPECT_EQ(target, kTarget);
    // 42 was put under kHas, the presence property; running hands it on in the arguments under
    // kRowValue.
    EXPECT_TRUE(fake.actions[0].GetInt(kRowValue, value));
    EXPECT_EQ(value, 42) << "the row's value under the row property";
    // Takes the three calls before the last one, which is not compared: with n calls, indices n-4
    // to n-2. At least four must have been recorded, or the range would start before the vector.
    const std::vector<std::string> tail(fake.calls.end() - 4, fake.calls.end() - 1);
    EXPECT_EQ(tail, (std::vector<std::string>{"runAction", "script 77", "script 88"}));
}

TEST_F(TargetActionEntries, theTimedInteractionIsRefusedDuringItsCoolDownWithTheMessage)
{
    Put(kTarget, Bool(kFlag, true));
    Put(kTarget, Instance(0x10005D90, kOther));
    Put(kTarget, Instance(0x100057A9, kOther));
    SetDefinitions({Definition(31, {Enum(EntryIds::kFlagProperty, kFlag), Bool(EntryIds::kRunAfterScript, false)})});
    {
        fake.coolDown = 5.0; // no time property: the time is now, so any cool-down blocks
        TargetActionMenu menu(nullptr);
        menu.Open(kTarget);
        // The log holds the id in decimal: 0x100003C1 is 268436417.
        EXPECT_EQ(fake.Count("message " + std::to_string(0x100003C1)), 1u);
        EXPECT_EQ(fake.Count("interaction 3 other"), 0u);
        EXPECT_EQ(fake.Count("started"), 1u) << "every path ends with the started script";
    }
    // Drops the calls of the refused attempt, so the count below covers the second opening alone;
    // the cool-down is what differs between the two.
    fake.calls.clear();
    fake.coolDown = 0.0;
    TargetActionMenu menu(nullptr);
    menu.Open(kTarget);
    EXPECT_EQ(fake.Count("interaction 3 other"), 1u);
}

TEST_F(TargetActionEntries, theInteractionEntryNamesTheSlotsTarget)
{
    // The flag makes the entry applicable; nothing the test puts on the target names the other
    // entity that the recorded interaction goes to.
    Put(kTarget, Bool(kFlag, true));
    SetDefinitions({Definition(6, {Enum(EntryIds::kFlagProperty, kFlag), Bool(EntryIds::kRunAfterScript, false)})});
    TargetActionMenu menu(nullptr);
    menu.Open(kTarget);
    EXPECT_EQ(fake.Count("interaction 1 other"), 1u);
    EXPECT_EQ(fake.Count("started"), 1u);
    EXPECT_EQ(fake.Count("runAction"), 0u) << "type 6 replaces the plain action";
}
} // namespace targetmenu_test
