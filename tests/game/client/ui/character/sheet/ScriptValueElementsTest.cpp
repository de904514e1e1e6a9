/*
 * Checks two elements whose shown number comes from a script result: one selected by a mode, one a
 * product with an upper limit. The tests put answers under script ids in scripts.answers, then
 * build the element and change a property or send a notice to make it compute again. Changing an
 * answer alone refreshes nothing, and the tests use that to tell a heard notice from an ignored
 * one. Further tests destroy the elements first and then fire the same triggers, to show that no
 * listener stays behind.
 */
#include <gtest/gtest.h>

#include "CharacterUITestWorld.h"
#include "core/string/NameHash.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/character/sheet/CappedRateElement.h"
#include "game/client/ui/character/sheet/ModeValueElement.h"

namespace script_value_test {

using namespace characteruitest;

class ScriptValues : public CharacterUIWorld {
protected:
    void SetUp() override
    {
        CharacterUIWorld::SetUp();
        DefineProperty(ModeValueElement::kMode, PropertyType::Enum);
        DefineProperty(CappedRateElement::kFactor, PropertyType::Float);
        DefineProperty(CappedRateElement::kAmount, PropertyType::Float);
    }
    // Builds a layout for one mode. The stat is optional because it adds a property to watch: with
    // it, a change of kStat on the player refreshes the element.
    ElementDesc ModeDesc(std::uint32_t mode, bool withStat)
    {
        ElementDesc desc = Desc(0xB40, ModeValueElement::kClassId);
        DescEnum(desc, ModeValueElement::kMode, mode);
        if (withStat) DescEnum(desc, ModeValueElement::kStat, kStat);
        DescEnum(desc, ModeValueElement::kLinked, kLinkedId);
        return desc;
    }
    static void Notice(std::uint64_t id, std::uint32_t flags)
    {
        ECM_Game04::SendNotice_10000021(id, flags, 0, 0, 0, 0);
    }
};

TEST_F(ScriptValues, theModeMaskDecidesWhichNoticesShowAnObjectsValue)
{
    struct Case {
        std::uint32_t mode, mask;
    };
    // Modes 4 and 5 have mask 0, so no flag of a notice can match them.
    const Case cases[] = {{2, 0x10000}, {3, 0x40000}, {6, 0x20000}, {5, 0}, {4, 0}};
    for (const Case& c : cases) EXPECT_EQ(ModeValueElement::MaskOfMode(static_cast<std::int32_t>(c.mode)), c.mask);

    PlayerEnters(kCharacterPlayer);
    // Two scripts answer with different numbers, so the text tells which one was asked: 2.5 for
    // the element's normal value, 8.0 for the object named by a notice.
    scripts.answers[0x0100003F] = {2.5f, 0.0f};
    scripts.answers[0x01000040] = {8.0f, 0.0f};
    auto* element = dynamic_cast<ModeValueElement*>(BuildBeside(ModeDesc(3, false)));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(Shown(element), u"2.5");
    Notice(0x0200000000000001ull, 0x10000); // another mode's flag
    EXPECT_EQ(Shown(element), u"2.5");
    // Mode 3 has mask 0x40000. The flag 0x10000 above shares no bit with it and left 2.5 in place;
    // this one matches, so the object's value 8.0 is shown.
    Notice(0x0200000000000001ull, 0x40000);
    EXPECT_EQ(Shown(element), u"8.0");
    Notice(kInvalidEntityInstanceID, 0x40000);
    EXPECT_EQ(Shown(element), u"0.0") << "the invalid object shows 0";
    // Carries the same object and flag as the notice that showed 8.0, yet the text stays at 0.0,
    // so this notice must not be treated like that one.
    ECM_Game04::SendNotice_100001B8(0x0200000000000001ull, 0x40000, 0, 0, 0, 0);
    EXPECT_EQ(Shown(element), u"0.0");
    ECM_Game52::SendNotice_100003AA();
    EXPECT_EQ(Shown(element), u"2.5") << "the other notice refreshes";
}

TEST_F(ScriptValues, modeFiveHearsNoNoticeButItsPropertyAndItsTooltipSplitsTheValue)
{
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    // The second number is contained in the first: the tooltip splits 3.0 into 3.0 - 1.0 = 2.0 and
    // 1.0.
    scripts.answers[0x0100003F] = {3.0f, 1.0f};
    auto* element = dynamic_cast<ModeValueElement*>(BuildBeside(ModeDesc(5, true)));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetModeMask(), 0u);
    const StringInfo& tooltip = Tip(element);
    EXPECT_EQ(tooltip.GetToken(), ModeValueElement::kTooltipToken);
    EXPECT_EQ(Variable(tooltip, ModeValueElement::kFirstPartVariable), u"2.0");
    EXPECT_EQ(Variable(tooltip, ModeValueElement::kSecondPartVariable), u"1.0");
    EXPECT_EQ(Linked()->GetText().GetToken(), ModeValueElement::kTooltipToken);
    // The answer changes before the notice goes out, so a notice heard by mistake would replace
    // 3.0. Even with every flag set, the mask 0 leaves nothing to match.
    scripts.answers[0x0100003F] = {-4.0f, 0.0f};
    Notice(0x0200000000000001ull, 0xFFFFFFFFu);
    EXPECT_EQ(Shown(element), u"3.0") << "no notice reaches mode 5";
    SetFloat(player, kStat, 1.0f);
    EXPECT_EQ(Shown(element), u"0.0") << "the property refreshes; a negative value shows 0";
}

TEST_F(ScriptValues, withoutAModeItWaitsAndItLetsGoOfThePlayerOnDestruction)
{
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    ElementDesc desc = Desc(0xB40, ModeValueElement::kClassId);
    auto* bare = dynamic_cast<ModeValueElement*>(BuildBeside(desc));
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->IsAttached());
    // Deleting the parent takes the element with it, and frees the place for the next build, which
    // uses the same element id.
    delete bare->GetParent();
    auto* element = dynamic_cast<ModeValueElement*>(BuildBeside(ModeDesc(2, true)));
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->IsAttached());
    delete element->GetParent();
    SetFloat(player, kStat, 2.0f); // a listener left behind would reach freed memory
    Notice(0x0200000000000001ull, 0x10000);
    // There is no value to compare: the test passes if the property write and the notice come
    // through without touching the destroyed element.
    SUCCEED();
}

TEST_F(ScriptValues, theCappedRateShowsTheProductUpToTheLimitWithAMissingFactorOfOne)
{
    struct Case {
        float amount, factor;
        bool withFactor;
        const char16_t* shown;
    };
    // With the limit at 10: 5 * 2 = 10 just reaches it, 6 * 2 = 12 is cut to 10, and 4 * 2 = 8
    // stays. In the last case the factor is never written to the player, so it counts as 1 and 7
    // is shown; the 0 in the table is unused.
    const Case cases[] = {{5, 2, true, u"10.0"}, {6, 2, true, u"10.0"}, {4, 2, true, u"8.0"}, {7, 0, false, u"7.0"}};
    scripts.answers[0x0BD60013] = {10.0f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // Each case needs a player of its own, since a factor left from an earlier case would
        // spoil the one that tests a missing factor.
        WorldEntity* player = PlayerEnters(kCharacterPlayer);
        if (c.withFactor) SetFloat(player, CappedRateElement::kFactor, c.factor);
        SetFloat(player, CappedRateElement::kAmount, c.amount);
        auto* element = dynamic_cast<CappedRateElement*>(BuildBeside(Desc(0xB40, CappedRateElement::kClassId)));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetWatchedEntity(), player);
        EXPECT_EQ(Shown(element), c.shown);
        delete element->GetParent();
        PlayerLeaves(player);
    }
}

TEST_F(ScriptValues, theCappedRateFollowsItsPropertiesUntilThePlayerGoesAndLeavesNoListenerWhenDestroyed)
{
    // A limit of 100 keeps the cap out of the way, so the shown numbers are the plain products 3 *
    // 1 and 3 * 2.
    scripts.answers[0x0BD60013] = {100.0f, 0.0f};
    WorldEntity* player = PlayerEnters(kCharacterPlayer);
    auto* element = dynamic_cast<CappedRateElement*>(BuildBeside(Desc(0xB40, CappedRateElement::kClassId)));
    ASSERT_NE(element, nullptr);
    SetFloat(player, CappedRateElement::kAmount, 3.0f);
    EXPECT_EQ(Shown(element), u"3.0");
    SetFloat(player, CappedRateElement::kFactor, 2.0f);
    EXPECT_EQ(Shown(element), u"6.0");
    delete element->GetParent();
    // Both properties are written once the element is gone, then the player itself goes, so a
    // listener left on either would be called here.
    for (PropertyID id : {CappedRateElement::kAmount, CappedRateElement::kFactor}) SetFloat(player, id, 4.0f);
    PlayerGoes(player);
    entities->Destroy(player);
    SUCCEED();
}

} // namespace script_value_test
