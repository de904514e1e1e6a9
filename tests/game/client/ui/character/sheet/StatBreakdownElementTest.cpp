/*
 * Checks the stat elements that compare a total with its base and modifier and explain the result
 * in a tooltip. The total and base are properties of the player, the modifier comes from a script,
 * and a property change makes the element rebuild its text and tooltip. Tests recognise a tooltip
 * by its token: a plain one carries the token of its main line, while one with extra lines joined
 * to it carries another. Some members also depend on a gate property and show a locked state until
 * it is set.
 */
#include <gtest/gtest.h>

#include "CharacterUITestWorld.h"
#include "core/string/NameHash.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/character/sheet/StatBreakdownElement.h"
#include "support/gameui/GameUITestKit.h"

namespace stat_breakdown_test {

using namespace characteruitest;
using SBE = StatBreakdownElement;
using gameuitest::GameUIEntityWorld;

// The Bool property that unlocks class 0x1000011F.
constexpr PropertyID kGate = 0x1000173A;

class StatBreakdowns : public CharacterUIWorld {
protected:
    ElementDesc BreakdownDesc(std::uint32_t classId)
    {
        // SBE::kBase and SBE::kModifier name the layout properties; the plain kBase and kModifier
        // are the ids stored in them, which the element then looks up.
        ElementDesc desc = StatDesc(classId);
        DescEnum(desc, SBE::kBase, kBase);
        DescEnum(desc, SBE::kModifier, kModifier);
        return desc;
    }
    SBE* Make(const ElementDesc& desc) { return dynamic_cast<SBE*>(BuildBeside(desc)); }
    // Sets what the script will answer from now on. It refreshes nothing by itself, so a test
    // calls it before the property write that makes the element rebuild.
    void Modifier(float value)
    {
        scripts.modifierAnswer = true;
        scripts.modifierValue = PropertyValue(kStat);
        scripts.modifierValue.SetFloat(value);
    }
};

TEST_F(StatBreakdowns, theDifferenceTokenFollowsTheSignAndANegativeTotalCountsAsZero)
{
    struct Case {
        float base, modifier, total;
        std::uint32_t token;
        const char16_t *difference, *shownTotal;
    };
    // The sign compares the total with base plus modifier: 9 against 2 + 3 is above by 4, 1 is
    // below by 4, and 5 is the same and gives no difference variable. In the last case -5 is
    // raised to 0 before the comparison, so the difference is 2 - 0 = 2 and not 7.
    const Case cases[] = {{2, 3, 5, SBE::kSameToken, u"<none>", u"5"},
                          {2, 3, 9, SBE::kAboveToken, u"4", u"9"},
                          {2, 3, 1, SBE::kBelowToken, u"4", u"1"},
                          {2, 0, -5, SBE::kBelowToken, u"2", u"0"}};
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    SBE* element = Make(BreakdownDesc(0x10000122));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetBaseProperty(), kBase);
    EXPECT_EQ(element->GetModifierProperty(), kModifier);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        Modifier(c.modifier);
        SetFloat(player, kBase, c.base);
        SetFloat(player, kStat, c.total);
        const StringInfo& tooltip = Tip(element);
        EXPECT_EQ(tooltip.GetToken(), c.token);
        EXPECT_EQ(Variable(tooltip, SBE::kDifferenceVariable), c.difference);
        EXPECT_EQ(Variable(tooltip, SBE::kTotalVariable), c.shownTotal);
        EXPECT_EQ(Variable(tooltip, NameHash("LEVEL")), u"1");
        EXPECT_EQ(Variable(tooltip, SBE::kSumVariable), u"0.0") << "no fraction of its own";
        EXPECT_EQ(Linked()->GetText().GetToken(), c.token);
    }
    // An answer of another type counts as no modifier, so the 3 must not appear. The stat is
    // written afterwards to force a rebuild.
    scripts.modifierValue = PropertyValue(SBE::kPlayerLevel);
    scripts.modifierValue.SetInt(3); // not a float: no modifier
    SetFloat(player, kStat, 2.0f);
    EXPECT_EQ(Variable(Tip(element), SBE::kModifierVariable), u"0");
}

TEST_F(StatBreakdowns, aGatedMemberIsUnavailableWhileItsGateIsClearAndShowsTheValuesOnceSet)
{
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    SetFloat(player, kStat, 7.0f);
    ElementDesc desc = BreakdownDesc(0x1000011F);
    // The layout has to describe the unavailable state for the element's GetState to be able to
    // report it.
    StateDesc unavailable;
    unavailable.stateId = SBE::kUnavailableState;
    desc.AddState(unavailable);
    SBE* element = Make(desc);
    ASSERT_NE(element, nullptr);
    // The stat is already 7, but a gate that was never set counts as clear and hides the value.
    // The linked element gets the same locked tooltip.
    EXPECT_EQ(Shown(element), u"locked");
    EXPECT_EQ(element->GetState(), SBE::kUnavailableState);
    EXPECT_EQ(Tip(element).GetToken(), 0x06A0A355u);
    EXPECT_EQ(Linked()->GetText().GetToken(), 0x06A0A355u);

    // The parts are prepared before the gate is set, because that write triggers the rebuild that
    // reads them.
    scripts.partsAnswer = true;
    scripts.parts[0] = 0.1f;
    scripts.parts[1] = 0.2f;
    scripts.parts[2] = 0.3f;
    scripts.parts[3] = 0.4f;
    GameUIEntityWorld::SetBool(player, kGate, true);
    EXPECT_EQ(Shown(element), u"7");
    const StringInfo& tooltip = Tip(element);
    EXPECT_EQ(tooltip.GetToken(), 0x078B69D3u) << "the total is above base and modifier";
    EXPECT_EQ(Variable(tooltip, 0x04678D0C), u"30.0");
    // Parts are added and shown as percentages: no single part is 0.7, so 70.0 can only come from
    // a sum times 100.
    EXPECT_EQ(Variable(tooltip, 0x000051E4), u"70.0");
    EXPECT_EQ(Variable(tooltip, 0x051E9234), u"40.0");
}

TEST_F(StatBreakdowns, theExtraLinesOfTheFirstGatedMemberShowOnlyPastTheirThreshold)
{
    struct Case {
        float x, y;
        bool joined;
    };
    // The size counts, not the sign, and one value past the threshold is enough: 0.01 or -0.01
    // joins extra lines, while 0.0001 with -0.0002 is treated as nothing.
    const Case cases[] = {{0.0001f, -0.0002f, false}, {0.01f, 0.0f, true}, {0.0f, -0.01f, true}};
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    GameUIEntityWorld::SetBool(player, kGate, true);
    SBE* element = Make(BreakdownDesc(0x1000011F));
    ASSERT_NE(element, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        SetFloat(player, 0x10006077, c.x);
        SetFloat(player, 0x10006078, c.y);
        const StringInfo& tooltip = Tip(element);
        EXPECT_EQ(tooltip.GetToken() != 0x0E976193u, c.joined);
    }
    // The other gated members have no extra lines.
    ElementDesc other = BreakdownDesc(0x10000121);
    // Another id, as the first element is still alive. The player still has -0.01 from the last
    // case, which would join extra lines here if this member read it.
    other.elementId = 0xB41;
    GameUIEntityWorld::SetBool(player, 0x10001738, true);
    SBE* plain = Make(other);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Tip(plain).GetToken(), 0x0E976193u);
}

TEST_F(StatBreakdowns, theFractionMemberShowsTheRatingsShareAndTheModifierLinesPickTheirScriptByStat)
{
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    SetFloat(player, kStat, 10.0f);
    // The two numbers of the answer are added and scaled: (0.2 + 0.05) * 100 = 25.0.
    scripts.answers[0x0100005A] = {0.2f, 0.05f};
    SBE* fraction = Make(BreakdownDesc(0x100001B6));
    ASSERT_NE(fraction, nullptr);
    EXPECT_EQ(Tip(fraction).GetToken(), 0x0C06FAE0u);
    EXPECT_EQ(Variable(Tip(fraction), 0x0B6A7EC4), u"25.0");
    EXPECT_EQ(Variable(Tip(fraction), 0x0004A745), u"25.0");

    float extra = 0.0f;
    ElementDesc lines = BreakdownDesc(0x10000123);
    lines.elementId = 0xB41;
    SBE* modifierLines = Make(lines);
    ASSERT_NE(modifierLines, nullptr);
    scripts.answers[0x01000027] = {0.5f, 0.0f};
    // The stat picks the script: this id leads to 0x01000027 and its answer 0.5, which a float
    // holds exactly, so plain equality works. An id without a script gives 0 rather than an error.
    EXPECT_EQ(modifierLines->RatingToFraction(0x100021A6, 1.0f, extra), 0.5f);
    EXPECT_EQ(modifierLines->RatingToFraction(0x7C01, 1.0f, extra), 0.0f) << "other stats give 0";
    EXPECT_EQ(Tip(modifierLines).GetToken(), 0x0215AC70u);
}

TEST_F(StatBreakdowns, theModifierEntriesAddLinesAndAnUnknownFixedIdAddsNone)
{
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    SetFloat(player, kStat, 10.0f);
    struct Case {
        std::uint32_t classId;
        PropertyID entryStat;
        bool joined;
    };
    // Class 0x100001B9 adds a line only for stats it knows, so kOtherStat leaves its tooltip plain
    // while the two fixed ids join one. The other two classes accept kOtherStat as well.
    const Case cases[] = {{0x100001B9, kOtherStat, false},
                          {0x100001B9, 0x100030FC, true},
                          {0x100001B9, 0x10003198, true},
                          {0x100001BA, kOtherStat, true},
                          {0x10000123, kOtherStat, true}};
    // The elements are not deleted between rounds, so each gets an id of its own.
    UIElementID next = 0xB41;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.classId << " " << c.entryStat);
        ElementDesc desc = BreakdownDesc(c.classId);
        desc.elementId = next++;
        PropertyValue list(SBE::kModifierList);
        list.Append(Entry({EnumValue(SBE::kStat, c.entryStat), EnumValue(SBE::kModifier, kModifier),
                           EnumValue(SBE::kSecond, kSecond), LabelValue(u"Entry")}));
        desc.properties.Set(list);
        SBE* element = Make(desc);
        ASSERT_NE(element, nullptr);
        // The token each class shows without joined lines; any other token means that the entry
        // added something. The shown number stays 10, as entries affect only the tooltip.
        const std::uint32_t own = c.classId == 0x10000123 ? 0x0215AC70u : (c.classId == 0x100001B9 ? 0x0F5B1D02u : 0x056B11B2u);
        EXPECT_EQ(Tip(element).GetToken() != own, c.joined);
        EXPECT_EQ(Shown(element), u"10");
    }
}

} // namespace stat_breakdown_test
