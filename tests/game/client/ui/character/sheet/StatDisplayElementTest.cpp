/*
 * Runs the whole family of stat elements against its member table and then checks the special
 * tooltips of single members. An element reads its stat from the player, shows it as a number and
 * gives the same tooltip to a linked element, which is how the tests notice a refresh: they clear
 * the linked text, cause one change and look whether it is filled again. Elements subscribe once a
 * player is there and stop when it goes. The scripts are replaced by fixed answers, so every
 * percentage can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "CharacterUITestWorld.h"
#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/character/sheet/RequirementStatElement.h"
#include "game/client/ui/character/sheet/StatBreakdownElement.h"
#include "game/client/ui/character/sheet/StatDisplayElement.h"
#include "game/client/ui/character/sheet/StatMemberTable.h"
#include "support/gameui/GameUITestKit.h"

namespace stat_display_test {

using namespace characteruitest;
using SDE = StatDisplayElement;
using gameuitest::GameUIEntityWorld;

class StatDisplays : public CharacterUIWorld {
protected:
    void SetUp() override
    {
        CharacterUIWorld::SetUp();
        // This token marks the tooltip given by the layout. Finding 0x7777 on an element means
        // that no computed tooltip has replaced it.
        fixedTooltip.SetTokenAndTable(0x7777, SDE::kTable);
    }
    // Starts from the common stat layout and adds the fixed tooltip, so a test can see whether an
    // element computed a tooltip or kept the one it was given.
    ElementDesc MemberDesc(std::uint32_t classId)
    {
        ElementDesc desc = StatDesc(classId);
        PropertyValue fixed(SDE::kFixedTooltip);
        fixed.SetStringInfo(fixedTooltip);
        desc.properties.Set(fixed);
        return desc;
    }
    // Clears the linked element's tooltip so the next refresh shows.
    void ClearLinked() { Linked()->SetText(StringInfo()); }
    // An empty StringInfo has token 0, so this turns true only when a refresh has written the
    // linked text after ClearLinked.
    bool LinkedSet() const { return Linked()->GetText().GetToken() != 0; }
    StringInfo fixedTooltip;
};

// Every member of the family: built as its body, its value never below 0, its tooltip shared,
// rebuilt by every property it watches and by the notice for its stat, deaf once the player goes.
TEST_F(StatDisplays, everyMemberShowsItsNonNegativeStatSharesItsTooltipAndFollowsWhatItWatches)
{
    ASSERT_EQ(StatMembers().size(), 14u);
    // The loop variable must stay a reference: GetMember is compared by address below, and a copy
    // of the row would never match.
    for (const StatMember& member : StatMembers()) {
        SCOPED_TRACE(testing::Message() << std::hex << member.classId);
        WorldEntity* player = PlayerEnters(kCharacterPlayer);
        // All gates are opened first, so that gated members show their number like the others
        // instead of their locked text.
        for (PropertyID gate : {0x1000173Au, 0x10001738u, 0x10001739u}) GameUIEntityWorld::SetBool(player, gate, true);
        // Below 0 on purpose: the element must show 0 and not -5.
        SetFloat(player, kStat, -5.0f);
        UIElement* element = BuildBeside(MemberDesc(member.classId));
        ASSERT_NE(element, nullptr);
        auto* stat = dynamic_cast<SDE*>(element);
        ASSERT_NE(stat, nullptr);
        EXPECT_EQ(dynamic_cast<StatBreakdownElement*>(element) != nullptr, member.breakdown);
        EXPECT_EQ(stat->GetMember(), &member);
        EXPECT_EQ(stat->GetStatProperty(), kStat);
        EXPECT_EQ(Shown(element), u"0");
        EXPECT_TRUE(LinkedSet());

        // Two properties are common to all members; the table adds those that only this member
        // watches.
        std::vector<PropertyID> watched = {kStat, SDE::kPlayerLevel};
        watched.insert(watched.end(), member.watched.begin(), member.watched.end());
        for (PropertyID id : watched) {
            // Cleared before every single write, so each property has to cause a refresh of its
            // own and cannot pass on the result of the one before. A gate goes from true to false
            // here, and closing it must refresh too.
            ClearLinked();
            if (id == SDE::kPlayerLevel)
                GameUIEntityWorld::SetInt(player, id, 3);
            else if (id == member.gate)
                GameUIEntityWorld::SetBool(player, id, false);
            else
                SetFloat(player, id, 2.0f);
            EXPECT_TRUE(LinkedSet()) << std::hex << id;
        }
        ClearLinked();
        // The notice carries a property id. Only the element's own stat may rebuild the tooltip,
        // so the foreign id is sent first, while the linked text is still empty.
        ECM_Game30::SendNoticeToSource_100002C9(AsNoticeEntity(player), static_cast<std::int32_t>(kOtherStat));
        EXPECT_FALSE(LinkedSet()) << "another property's notice";
        ECM_Game30::SendNoticeToSource_100002C9(AsNoticeEntity(player), static_cast<std::int32_t>(kStat));
        EXPECT_TRUE(LinkedSet());

        ClearLinked();
        // After this notice the element must have let go of the player although the entity still
        // exists, which is why the following write can be made and must leave the linked text
        // empty.
        ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0);
        EXPECT_FALSE(stat->IsSubscribed());
        SetFloat(player, kStat, 9.0f);
        EXPECT_FALSE(LinkedSet()) << "the player went: nothing is watched";
        delete element->GetParent();
        PlayerLeaves(player);
    }
}

TEST_F(StatDisplays, anElementMadeBeforeThePlayerWaitsForTheSessionAndTheLevelDefaultsToOne)
{
    UIElement* element = BuildBeside(MemberDesc(0x1000016D));
    ASSERT_NE(element, nullptr);
    auto* stat = dynamic_cast<SDE*>(element);
    EXPECT_FALSE(stat->IsSubscribed());
    EXPECT_FALSE(LinkedSet()) << "without a player the tooltip stays";
    // Set before the player enters, because entering is what makes the waiting element subscribe
    // and build its tooltip.
    scripts.answers[0x0100003A] = {0.25f, 0.5f};
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    EXPECT_TRUE(stat->IsSubscribed());
    const StringInfo& tooltip = Tip(element);
    EXPECT_EQ(tooltip.GetToken(), 0x00BCCDF4u);
    // The level property has not been set on this player, so 1 is used; once 7 is written the
    // tooltip follows.
    EXPECT_EQ(Variable(tooltip, NameHash("LEVEL")), u"1");
    // The answer {0.25, 0.5} appears as 25.0 and 50.0, and their sum as 75.0.
    EXPECT_EQ(Variable(tooltip, SDE::kSumVariable), u"75.0");
    EXPECT_EQ(Variable(tooltip, SDE::kFractionVariable), u"25.0");
    EXPECT_EQ(Variable(tooltip, SDE::kExtraVariable), u"50.0");
    GameUIEntityWorld::SetInt(player, SDE::kPlayerLevel, 7);
    EXPECT_EQ(Variable(Tip(element), NameHash("LEVEL")), u"7");
}

TEST_F(StatDisplays, theScaledTooltipsTakeTheirConversionAndTheLoweredOneSubtractsOne)
{
    struct Case {
        std::uint32_t classId, script;
        const char16_t* sum;
        bool level;
    };
    // Each member asks its own script. The last one subtracts 1 before scaling: 0.25 + 0.5 - 1 =
    // -0.25, shown as -25.0. The second has no LEVEL variable at all, as opposed to one with a
    // default value.
    const Case cases[] = {{0x1000016D, 0x0100003A, u"75.0", true},
                          {0x1000017B, 0x0100003E, u"75.0", false},
                          {0x10000178, 0x0100003B, u"-25.0", true}};
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    SetFloat(player, kStat, 12.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.classId);
        // Only the expected script keeps an answer, so a member that asks another one cannot find
        // these numbers.
        scripts.answers.clear();
        scripts.answers[c.script] = {0.25f, 0.5f};
        UIElement* element = BuildBeside(MemberDesc(c.classId));
        ASSERT_NE(element, nullptr);
        const StringInfo& tooltip = Tip(element);
        EXPECT_EQ(Variable(tooltip, SDE::kSumVariable), c.sum);
        EXPECT_EQ(Variable(tooltip, NameHash("VALUE")), u"12");
        EXPECT_EQ(tooltip.FindVariable(NameHash("LEVEL")) != nullptr, c.level);
        EXPECT_EQ(Shown(element), u"12");
        // Removes the element before the next round builds another with the same id.
        delete element->GetParent();
    }
}

TEST_F(StatDisplays, theStepPercentageOfAScriptResultOfOneIsTenPercent)
{
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    SetFloat(player, kStat, 4.0f);
    scripts.answers[0x0D8E0016] = {1.0f, 0.0f};
    UIElement* element = BuildBeside(MemberDesc(0x100001E3));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(Tip(element).GetToken(), 0x05F833D0u);
    // One step stands for ten percent, so a result of 1.0 reads 10.0 and not 100.0.
    EXPECT_EQ(Variable(Tip(element), NameHash("PERCENT")), u"10.0");
}

TEST_F(StatDisplays, theCombinedValueAddsTheSharedBaseAndListsEachRecordEntry)
{
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    // The shared base 3 and the member's own stat 4 together give the shown 7.
    SetFloat(player, 0x10003F3E, 3.0f);
    SetFloat(player, kStat, 4.0f);
    SetFloat(player, 0x10005DD5, -0.5f);
    ElementDesc desc = MemberDesc(0x1000017A);
    PropertyValue list(SDE::kModifierList);
    list.Append(Entry({EnumValue(SDE::kStat, kOtherStat), LabelValue(u"Other")}));
    // An item that is not a record must be passed over without stopping the list. The level
    // property serves only as a handy integer here.
    PropertyValue notARecord(SDE::kPlayerLevel);
    notARecord.SetInt(4);
    list.Append(notARecord);
    list.Append(Entry({EnumValue(SDE::kStat, kOtherStat)})); // no label: skipped
    desc.properties.Set(list);
    UIElement* element = BuildBeside(desc);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(Shown(element), u"7");
    const StringInfo& tooltip = Tip(element);
    EXPECT_NE(tooltip.GetToken(), 0x042039A4u) << "the entry line is joined to the main line";
    // The same member without a list, built as a counterpart: its tooltip keeps the main token,
    // which shows that the labelled entry caused the other one above.
    ElementDesc alone = MemberDesc(0x1000017A);
    alone.elementId = 0xB41;
    UIElement* single = BuildBeside(alone);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(Tip(single).GetToken(), 0x042039A4u);
    EXPECT_EQ(Variable(Tip(single), 0x0553E393), u"7");
}

TEST_F(StatDisplays, aLayoutWithoutLabelReadsNothingElseAndAMissingLinkedElementLeavesOnlyTheOwnTooltip)
{
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    SetFloat(player, kStat, 6.0f);
    // Built from the bare description instead of the stat layout, so there is no label. The stat
    // given on the next line is then not read: the property stays 0, and the text shows 0 although
    // the player has 6.
    ElementDesc desc = Desc(0xB40, 0x10000179);
    DescEnum(desc, SDE::kStat, kStat);
    DescEnum(desc, SDE::kLinked, 0xBFF); // no such element
    PropertyValue fixed(SDE::kFixedTooltip);
    fixed.SetStringInfo(fixedTooltip);
    desc.properties.Set(fixed);
    UIElement* element = BuildBeside(desc);
    ASSERT_NE(element, nullptr);
    auto* stat = dynamic_cast<SDE*>(element);
    EXPECT_EQ(stat->GetStatProperty(), 0u);
    EXPECT_EQ(Shown(element), u"0");
    // The layout's own tooltip survives, and the unknown linked id is tolerated: the element that
    // does exist stays untouched.
    EXPECT_EQ(Tip(element).GetToken(), 0x7777u);
    EXPECT_FALSE(LinkedSet());
}

TEST_F(StatDisplays, destroyedElementsLeaveNoListenerOnThePlayer)
{
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    for (const StatMember& member : StatMembers()) {
        UIElement* element = BuildBeside(MemberDesc(member.classId));
        ASSERT_NE(element, nullptr);
        // Destroyed while the player is still there, so each element has to remove its listeners
        // itself and cannot rely on the player's departure.
        delete element->GetParent();
    }
    // Collects what any member watches. An id shared by several members appears more than once,
    // which only repeats a write.
    std::vector<PropertyID> every = {kStat, SDE::kPlayerLevel};
    for (const StatMember& member : StatMembers()) every.insert(every.end(), member.watched.begin(), member.watched.end());
    for (PropertyID id : every) SetFloat(player, id, 1.0f); // a destroyed listener would be called here
    ECM_Game30::SendNoticeToSource_100002C9(AsNoticeEntity(player), static_cast<std::int32_t>(kStat));
    SUCCEED();
}

TEST_F(StatDisplays, theRequirementTextListsItsOwnStatAndEveryEntryOnceThePlayerIsThere)
{
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    SetFloat(player, kStat, 5.0f);
    ElementDesc desc = MemberDesc(RequirementStatElement::kClassId);
    PropertyValue list(SDE::kModifierList);
    // One labelled entry besides the element's own stat. The number shown is still the own stat
    // alone, 5, while the tooltip is computed and passed to the linked element.
    list.Append(Entry({EnumValue(SDE::kStat, kOtherStat), LabelValue(u"Other")}));
    desc.properties.Set(list);
    UIElement* element = BuildBeside(desc);
    ASSERT_NE(dynamic_cast<RequirementStatElement*>(element), nullptr);
    EXPECT_EQ(Shown(element), u"5");
    EXPECT_NE(Tip(element).GetToken(), 0u);
    EXPECT_TRUE(LinkedSet());
}

} // namespace stat_display_test
