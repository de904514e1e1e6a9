/*
 * Checks a text element that follows one vital of the player and turns it into a tooltip comparing
 * the vital's maximum with a property value. Points reach the element from a cache when it binds,
 * or later through a notice or a direct call. Changes to two watched properties make it build the
 * tooltip again, while a change to the compared property alone does not. The fixture defines the
 * properties, builds the element beside a mirror and owns the cache. Several tests depend on
 * whether the player enters before or after the element is made.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "../entity/EntityUITestWorld.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/state/entities/EntityPointCache.h"
#include "game/client/ui/blocks/controls/listeners/VitalRegenText.h"

namespace vital_regen_text_test {

using namespace entityuitest;

constexpr InstanceID kPlayerId = 0x02000000000000E1ull;
// The same id goes into the text's mirror property and onto the plain element beside it, which is
// how the text finds the mirror.
constexpr UIElementID kMirrorId = 0xE41;

// Builds a point the way the element reads it: the two floats are stored bit for bit in integer
// words, so 1.0f becomes 0x3F800000 and not 1. The key says which vital the point belongs to and
// is matched against the element's mode.
ScriptEntityPoint Point(InstanceID id, std::uint32_t key, float current, float maximum)
{
    ScriptEntityPoint point;
    point.words[0] = std::bit_cast<std::uint32_t>(current);
    point.words[1] = std::bit_cast<std::uint32_t>(maximum);
    point.id = id;
    point.last = key;
    return point;
}

class VitalRegen : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(VitalRegenText::kMode, PropertyType::Enum);
        DefineProperty(VitalRegenText::kMirror, PropertyType::Enum);
        DefineProperty(VitalRegenText::kScale, PropertyType::Float);
        DefineProperty(VitalRegenText::kLabel, PropertyType::StringInfo);
        // Modes 1 to 4 are the ones with properties. All three of each mode are defined before any
        // test sets a value on the player.
        for (std::uint32_t mode = 1; mode <= 4; ++mode) {
            DefineProperty(VitalRegenText::GetWatchedProperty(mode), PropertyType::Float);
            DefineProperty(VitalRegenText::GetSecondProperty(mode), PropertyType::Float);
            DefineProperty(VitalRegenText::GetComparedProperty(mode), PropertyType::Float);
        }
    }
    // A text of mode 2 with a label, the scale and a mirror beside it under one parent.
    VitalRegenText* Make(std::uint32_t mode, bool withLabel, float scale)
    {
        ElementDesc desc = Desc(0xE42, VitalRegenText::kClassId);
        // Mode 0 leaves the property out of the layout altogether, so the element is built with no
        // mode given.
        if (mode != 0) DescEnum(desc, VitalRegenText::kMode, mode);
        DescEnum(desc, VitalRegenText::kMirror, kMirrorId);
        PropertyValue scaleValue(VitalRegenText::kScale);
        scaleValue.SetFloat(scale);
        desc.properties.Set(scaleValue);
        if (withLabel) {
            PropertyValue label(VitalRegenText::kLabel);
            label.SetStringInfo(EntityText(u"Stamina"));
            desc.properties.Set(label);
        }
        UIElement* parent = ui->Plain(0xE40, 0, 0, 300, 40);
        // Built before the text and under the same parent, so the text can already find it while
        // binding.
        mirror = ui->Plain(kMirrorId, 0, 20, 100, 20, parent);
        return Build<VitalRegenText>(desc, parent);
    }
    static std::u16string Variable(const StringInfo& text, std::uint32_t hash)
    {
        const StringInfoVariable* v = text.FindVariable(hash);
        // A marker for a missing variable, so that it can't be mistaken for one that formats to an
        // empty text.
        return v != nullptr ? std::u16string(v->Format(0, 0).GetView()) : u"<none>";
    }
    EntityPointCache cache;
    UIElement* mirror = nullptr;
};

// Needs no fixture because the lookups are static. Modes 0 and 5 lie just outside the valid range
// on either side and must give 0 and not another mode's ids.
TEST(VitalRegenModes, eachModeNamesItsThreePropertiesAndOtherModesNone)
{
    struct Row {
        std::uint32_t mode;
        PropertyID watched, second, compared;
    };
    const Row rows[] = {{0, 0, 0, 0},
                        {1, 0x10000078, 0x10000D2C, 0x100008BB},
                        {2, 0x10000158, 0x1000033F, 0x10000520},
                        {3, 0x1000494E, 0x1000494F, 0x10004935},
                        {4, 0x10004945, 0x1000494A, 0x10004937},
                        {5, 0, 0, 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(VitalRegenText::GetWatchedProperty(row.mode), row.watched) << row.mode;
        EXPECT_EQ(VitalRegenText::GetSecondProperty(row.mode), row.second) << row.mode;
        EXPECT_EQ(VitalRegenText::GetComparedProperty(row.mode), row.compared) << row.mode;
    }
}

TEST_F(VitalRegen, theScaleReadsNegativeAsZeroAndIsOneWithoutTheProperty)
{
    // A scale of -2.5 is read as 0, so a negative setting can't turn a regeneration rate around.
    VitalRegenText* text = Make(2, true, -2.5f);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetMode(), 2u);
    EXPECT_FLOAT_EQ(text->GetScale(), 0.0f);
    // Carries no properties at all, which shows the defaults: a scale of 1 leaves the rates
    // unchanged.
    ElementDesc bare = Desc(0xE43, VitalRegenText::kClassId);
    auto* plain = Build<VitalRegenText>(bare);
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->GetScale(), 1.0f);
    EXPECT_EQ(plain->GetMode(), 0u) << "no mode in the layout";
}

TEST_F(VitalRegen, atLoginTheCachedVitalFillsTheTooltipWithTheComparisonAndTheScaledRates)
{
    VitalRegenText* text = Make(2, true, 2.0f);
    ASSERT_NE(text, nullptr);
    ScriptEntityPoint cached = Point(kPlayerId, 2, 30.0f, 50.0f);
    // The notice passes the point's address under another pointer type and the cache reads it back
    // as a point, so the object must be a real ScriptEntityPoint and stay alive during the call.
    // It goes in before the player enters, so the element can only get it from the cache.
    cache.RecvNotice_10000242(reinterpret_cast<NoticeObject*>(&cached));
    WorldEntity* player = PlayerEnters(kPlayerId);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(cache.WatchCount(kPlayerId), 1) << "the text watches the player's points";
    // No compared value yet: the maximum is above 0.
    EXPECT_EQ(text->UIElement::GetText().GetToken(), VitalRegenText::kAboveToken);
    // The missing compared value counts as 0, so the difference is 50 - 0 = 50. It is taken from
    // the maximum of 50 and not from the current 30.
    EXPECT_EQ(Variable(text->UIElement::GetText(), VitalRegenText::kDifferenceVariable), u"50");

    // The compared property is not watched, so the tooltip takes in the 60 only when the next line
    // changes a watched one.
    ASSERT_TRUE(SetFloat(player, 0x10000520, 60.0f));
    ASSERT_TRUE(SetFloat(player, 0x10000158, 1.5f));  // a watched property: the text refreshes
    // The qualified call reads the tooltip held by the base class and not the element's own
    // displayed text. The maximum of 50 is now below 60.
    const StringInfo below = text->UIElement::GetText();
    EXPECT_EQ(below.GetToken(), VitalRegenText::kBelowToken);
    // This variable shows the compared value, 60, and neither the point's current 30 nor its
    // maximum 50.
    EXPECT_EQ(Variable(below, VitalRegenText::kCurrentVariable), u"60");
    EXPECT_EQ(Variable(below, VitalRegenText::kDifferenceVariable), u"10");
    // The watched rate times the scale: 1.5 * 2.0 = 3. The second rate has not been set and reads
    // 0.
    EXPECT_EQ(Variable(below, VitalRegenText::CombatRegenVariable()), u"3");
    EXPECT_EQ(Variable(below, VitalRegenText::NonCombatRegenVariable()), u"0");
    EXPECT_EQ(Variable(below, VitalRegenText::kLabelVariable), u"Stamina");
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->GetText().GetToken(), VitalRegenText::kBelowToken) << "the mirror gets the tooltip too";

    // Scaled without the limit, -4 * 2.0 would show as -8.
    ASSERT_TRUE(SetFloat(player, 0x1000033F, -4.0f));  // the second watched property; negative reads 0
    EXPECT_EQ(Variable(text->UIElement::GetText(), VitalRegenText::NonCombatRegenVariable()), u"0");
    // The maximum of 60 matches the compared 60, so the tooltip changes to the equal form, which
    // has no difference to show.
    ScriptEntityPoint equal = Point(kPlayerId, 2, 60.0f, 60.0f);
    text->RecvNotice_100000FA(nullptr, reinterpret_cast<NoticeObject*>(&equal));
    EXPECT_EQ(text->UIElement::GetText().GetToken(), VitalRegenText::kEqualToken);
    EXPECT_EQ(text->UIElement::GetText().FindVariable(VitalRegenText::kDifferenceVariable), nullptr);
}

TEST_F(VitalRegen, madeOnceThePlayerIsInTheWorldItTakesTheCachedVitalWithoutALoginAndWatchesOnce)
{
    ScriptEntityPoint cached = Point(kPlayerId, 2, 30.0f, 50.0f);
    cache.RecvNotice_10000242(reinterpret_cast<NoticeObject*>(&cached));
    WorldEntity* player = PlayerEnters(kPlayerId);
    ASSERT_NE(player, nullptr);
    // Built after the player entered, so no login notice will follow and the element has to bind
    // during its own child update.
    VitalRegenText* text = Make(2, true, 1.0f);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetPoint().last, 2u) << "a window opened in the world shows the vital at once";
    EXPECT_EQ(text->UIElement::GetText().GetToken(), VitalRegenText::kAboveToken);
    EXPECT_TRUE(EntityProperties::IsListening(player, text, 0x10000158));
    // Child updates can run repeatedly, so binding must happen once: a second watch would leave
    // the count at 2.
    text->UpdateChildren();
    EXPECT_EQ(cache.WatchCount(kPlayerId), 1) << "a later child update binds nothing again";
    ScriptEntityPoint passed = Point(kPlayerId, 2, 40.0f, 50.0f);
    // Hands the point over directly, without a notice or the cache, and the element keeps it as
    // its current one.
    text->OnVitalPoint(passed);
    EXPECT_EQ(text->GetPoint().words[0], std::bit_cast<std::uint32_t>(40.0f));
}

TEST_F(VitalRegen, pointsOfAnotherVitalOrEntityAndUnwatchedPropertiesChangeNothing)
{
    VitalRegenText* text = Make(2, true, 1.0f);
    ASSERT_NE(text, nullptr);
    WorldEntity* player = PlayerEnters(kPlayerId);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(text->GetPoint().last, 0u) << "nothing cached yet";
    // The right player but key 3, while the element's mode is 2.
    ScriptEntityPoint other = Point(kPlayerId, 3, 1.0f, 2.0f);
    text->RecvNotice_100000FA(nullptr, reinterpret_cast<NoticeObject*>(&other));
    // The right key but the id next to the player's, so both the entity and the vital have to
    // match.
    ScriptEntityPoint stranger = Point(kPlayerId + 1, 2, 1.0f, 2.0f);
    text->RecvNotice_100000FA(nullptr, reinterpret_cast<NoticeObject*>(&stranger));
    EXPECT_EQ(text->GetPoint().last, 0u);
    // Token 0 means that no tooltip has been set so far.
    EXPECT_EQ(text->UIElement::GetText().GetToken(), 0u);

    ScriptEntityPoint mine = Point(kPlayerId, 2, 5.0f, 8.0f);
    text->RecvNotice_100000FA(nullptr, reinterpret_cast<NoticeObject*>(&mine));
    EXPECT_EQ(text->UIElement::GetText().GetToken(), VitalRegenText::kAboveToken);
    // The compared property is not watched: changing it leaves the tooltip as it was.
    ASSERT_TRUE(SetFloat(player, 0x10000520, 9.0f));
    EXPECT_EQ(text->UIElement::GetText().GetToken(), VitalRegenText::kAboveToken);
}

TEST_F(VitalRegen, withoutALabelOnlyTheTextChangesAndDestructionDropsListenersAndTheWatch)
{
    VitalRegenText* text = Make(2, false, 1.0f);
    ASSERT_NE(text, nullptr);
    ScriptEntityPoint cached = Point(kPlayerId, 2, 5.0f, 8.0f);
    cache.RecvNotice_10000242(reinterpret_cast<NoticeObject*>(&cached));
    WorldEntity* player = PlayerEnters(kPlayerId);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(text->GetPoint().last, 2u) << "the cached vital was taken";
    // The point is still stored and the properties are still watched; the missing label holds back
    // only the tooltip.
    EXPECT_EQ(text->UIElement::GetText().GetToken(), 0u) << "no label, no tooltip";
    EXPECT_TRUE(EntityProperties::IsListening(player, text, 0x10000158));
    EXPECT_TRUE(EntityProperties::IsListening(player, text, 0x1000033F));
    EXPECT_EQ(cache.WatchCount(kPlayerId), 1);
    // Taken while the element is alive, because converting a deleted pointer to its base is not
    // allowed. Afterwards it serves only as an address to look up among the listeners.
    PropertyObserver* observer = text;
    // The destructor has to remove both property listeners and the cache's watch, or a later
    // change to the player would call into freed memory.
    delete text;
    EXPECT_FALSE(EntityProperties::IsListening(player, observer, 0x10000158));
    EXPECT_EQ(cache.WatchCount(kPlayerId), 0);
}

} // namespace vital_regen_text_test
