/*
 * Checks badges that show an integer property of an entity: a positive value makes the badge
 * visible, a table turns the value into an element state, and a script words the tooltip. A badge
 * learns of its entity when the player enters, when it is built with the player already there, or
 * through Bind, and from then on follows property changes through listeners. Two kinds are
 * covered, which share the value property but have their own state tables and tooltip script. The
 * tests set the property on the player and read the result off the badge.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "EntityUITestWorld.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/entity/badges/EntityBadgeElement.h"
#include "game/client/ui/blocks/entity/badges/EntityIdBadgeElement.h"

namespace badge_test {

using namespace entityuitest;

// Both entities are set up alike, so the id is what tells them apart: the flagged one has bit 40
// set, the plain one does not. The badge picks its second table from that.
constexpr InstanceID kPlain = 0x0200000000000031ull, kFlagged = 0x0200010000000032ull;

class BadgeElements : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(EntityBadgeElement::kBadgeValue, PropertyType::Int);
        DefineProperty(EntityBadgeElement::kTooltipValue, PropertyType::Int);
        DefineProperty(EntityBadgeElement::kBindPlayer, PropertyType::Bool);
        for (PropertyID table : {EntityBadgeElement::kStateTable, EntityBadgeElement::kFlaggedStateTable,
                                 EntityIdBadgeElement::kIdStateTable, EntityIdBadgeElement::kIdFlaggedStateTable})
            DefineProperty(table, PropertyType::Array);
        DefineProperty(EntityBadgeElement::kKey, PropertyType::Int);
        DefineProperty(EntityBadgeElement::kState, PropertyType::Enum);
        // 0x7C10 is the struct type of a table row and 0x7C11 an unrelated property for the test
        // that a badge ignores foreign changes.
        DefineProperty(0x7C10, PropertyType::Struct);
        DefineProperty(0x7C11, PropertyType::Float);
    }

    // Builds a state table with one struct per row, each holding a key and a state, in the order
    // given.
    static PropertyValue Table(PropertyID id, std::initializer_list<std::pair<std::int32_t, std::uint32_t>> rows)
    {
        PropertyValue list(id);
        for (auto [key, state] : rows) {
            PropertyValue record(0x7C10);
            record.GetWritableSubCollection()->SetInt(EntityBadgeElement::kKey, key);
            record.GetWritableSubCollection()->SetEnum(EntityBadgeElement::kState, state);
            list.Append(record);
        }
        // Ends every table with a row that has a state but no key. It must match no value: if a
        // missing key were taken for a hit, a badge would show state 0x77.
        PropertyValue keyless(0x7C10);
        keyless.GetWritableSubCollection()->SetEnum(EntityBadgeElement::kState, 0x77);
        list.Append(keyless);
        return list;
    }

    template <class T> T* Badge(std::uint32_t classId, PropertyID plain, PropertyID flagged)
    {
        // The counter gives each badge of a test its own element id, starting at 0x301. The plain
        // table maps 1 to 0x41 and 2 to 0x42, the flagged one 1 to 0x51. State 0x77 is declared
        // too, so that a wrong match on the keyless row would really appear.
        ElementDesc desc = Desc(0x300 + (++m_made), classId);
        desc.properties.Set(Table(plain, {{1, 0x41}, {2, 0x42}}));
        desc.properties.Set(Table(flagged, {{1, 0x51}}));
        DescBool(desc, EntityBadgeElement::kBindPlayer, true);
        uitest::AddStates(desc, {0x41, 0x42, 0x51, 0x77});
        return Build<T>(desc);
    }

    gameuitest::ScriptAnswersById scripts;
    int m_made = 0;
};

TEST_F(BadgeElements, aBadgeShowsOnlyWhileItsValueIsPositiveWithTheStateOfItsTable)
{
    auto* badge = Badge<EntityBadgeElement>(EntityBadgeElement::kClassId, EntityBadgeElement::kStateTable,
                                            EntityBadgeElement::kFlaggedStateTable);
    ASSERT_NE(badge, nullptr);
    // The badge is built before there is a player, so it is the player's entering that binds it.
    WorldEntity* player = PlayerEnters(kPlain);
    EXPECT_EQ(badge->GetEntityId(), kPlain);
    EXPECT_FALSE(badge->IsVisible());
    // Visibility and state are decided separately. The value 3 is positive but has no row, so the
    // badge shows with state 0; the values 0 and -4 hide it and reset the state.
    struct Case {
        std::int32_t value;
        bool visible;
        StateID state;
    } cases[] = {{1, true, 0x41}, {2, true, 0x42}, {3, true, 0}, {0, false, 0}, {-4, false, 0}};
    for (const Case& c : cases) {
        scripts.called.clear();
        gameuitest::GameUIEntityWorld::SetInt(player, EntityBadgeElement::kBadgeValue, c.value);
        EXPECT_EQ(badge->IsVisible(), c.visible) << c.value;
        EXPECT_EQ(badge->GetState(), c.state) << c.value;
        EXPECT_EQ(scripts.called.size(), c.value > 0 ? 1u : 0u) << "only a positive value asks for a tooltip";
        if (!scripts.called.empty()) {
            EXPECT_EQ(scripts.called.front(), 0x010E0001u);
        }
    }
    PropertyValue wrong(EntityBadgeElement::kBadgeValue);
    gameuitest::GameUIEntityWorld::SetInt(player, EntityBadgeElement::kBadgeValue, 2);
    ASSERT_TRUE(badge->IsVisible());
    // The id of the last argument decides whether the badge reacts. The middle one carries the
    // badge's own id in both calls, yet the first call is ignored because the last argument is
    // property 0x7C11.
    badge->OnPropertyChanged(player, wrong, PropertyValue(0x7C11));
    EXPECT_EQ(badge->GetBadgeValue(), 2) << "another property is ignored";
    PropertyValue notInt(EntityBadgeElement::kBadgeValue);
    badge->OnPropertyChanged(player, wrong, notInt);
    EXPECT_EQ(badge->GetBadgeValue(), 0);
    EXPECT_FALSE(badge->IsVisible()) << "a value without an integer stores 0";
}

TEST_F(BadgeElements, aFlaggedEntityTakesTheSecondTableAndTheIdBadgeItsOwnTablesAndScript)
{
    auto* badge = Badge<EntityBadgeElement>(EntityBadgeElement::kClassId, EntityBadgeElement::kStateTable,
                                            EntityBadgeElement::kFlaggedStateTable);
    auto* idBadge = Badge<EntityIdBadgeElement>(EntityIdBadgeElement::kClassId, EntityIdBadgeElement::kIdStateTable,
                                                EntityIdBadgeElement::kIdFlaggedStateTable);
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(idBadge, nullptr);
    WorldEntity* player = PlayerEnters(kFlagged);
    scripts.called.clear();
    gameuitest::GameUIEntityWorld::SetInt(player, EntityBadgeElement::kBadgeValue, 1);
    // Value 1 gives 0x51 from the flagged table, where a plain entity would get 0x41.
    EXPECT_EQ(badge->GetState(), 0x51u);
    EXPECT_EQ(idBadge->GetState(), 0x51u);
    ASSERT_EQ(scripts.called.size(), 2u);
    // One change reaches both badges, but in no promised order, so the id badge's script may stand
    // in either place.
    EXPECT_EQ(scripts.called[0] == 0x010E000Au || scripts.called[1] == 0x010E000Au, true);
    gameuitest::GameUIEntityWorld::SetInt(player, EntityBadgeElement::kBadgeValue, 0);
    EXPECT_TRUE(idBadge->GetTooltipText().IsEmpty()) << "no text for a badge value of 0";
}

TEST_F(BadgeElements, theEntityLeavingUnbindsAndADestroyedBadgeHearsNoLaterChange)
{
    WorldEntity* player = PlayerEnters(kPlain);
    auto* badge = Badge<EntityBadgeElement>(EntityBadgeElement::kClassId, EntityBadgeElement::kStateTable,
                                            EntityBadgeElement::kFlaggedStateTable);
    ASSERT_NE(badge, nullptr);
    badge->Bind(player);
    gameuitest::GameUIEntityWorld::SetInt(player, EntityBadgeElement::kBadgeValue, 2);
    ASSERT_TRUE(badge->IsVisible());
    // Taken before the delete, because listeners are registered under the observer's address and
    // the checks below look for that address.
    PropertyObserver* observer = badge;
    delete badge;
    EXPECT_FALSE(EntityProperties::IsListening(player, observer, EntityBadgeElement::kBadgeValue));
    EXPECT_FALSE(EntityProperties::IsListening(player, observer, EntityBadgeElement::kTooltipValue));
    // Both watched properties change once more after the delete; a listener left on either would
    // now call into a destroyed badge.
    gameuitest::GameUIEntityWorld::SetInt(player, EntityBadgeElement::kBadgeValue, 3);
    gameuitest::GameUIEntityWorld::SetInt(player, EntityBadgeElement::kTooltipValue, 3);

    auto* second = Badge<EntityBadgeElement>(EntityBadgeElement::kClassId, EntityBadgeElement::kStateTable,
                                             EntityBadgeElement::kFlaggedStateTable);
    second->Bind(player);
    // The value is still 3 from before, so the second badge has to read it while binding, without
    // waiting for a change.
    ASSERT_TRUE(second->IsVisible());
    PlayerLeaves(player);
    EXPECT_EQ(second->GetEntityId(), kInvalidEntityInstanceID);
    EXPECT_FALSE(second->IsVisible());
}

// A badge built once the player exists (a window opened after log-on) has missed the session's
// notice: it binds the player as it is built, and the id badge words its tooltip with its own
// script; a badge not told to bind the player stays unbound.
TEST_F(BadgeElements, aBadgeBuiltOnceThePlayerExistsBindsItAtOnce)
{
    WorldEntity* player = PlayerEnters(kFlagged);
    auto* badge = Badge<EntityBadgeElement>(EntityBadgeElement::kClassId, EntityBadgeElement::kStateTable,
                                            EntityBadgeElement::kFlaggedStateTable);
    auto* idBadge = Badge<EntityIdBadgeElement>(EntityIdBadgeElement::kClassId, EntityIdBadgeElement::kIdStateTable,
                                                EntityIdBadgeElement::kIdFlaggedStateTable);
    // This badge gets an id well away from those the helper counts up, and no state tables, since
    // it should never look anything up.
    ElementDesc unbound = Desc(0x3F0, EntityBadgeElement::kClassId);
    DescBool(unbound, EntityBadgeElement::kBindPlayer, false);
    auto* plain = Build<EntityBadgeElement>(unbound);
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(idBadge, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(badge->GetEntityId(), kFlagged);
    EXPECT_EQ(idBadge->GetEntityId(), kFlagged);
    EXPECT_EQ(plain->GetEntityId(), kInvalidEntityInstanceID);
    scripts.called.clear();
    gameuitest::GameUIEntityWorld::SetInt(player, EntityBadgeElement::kBadgeValue, 1);
    EXPECT_TRUE(badge->IsVisible());
    EXPECT_TRUE(idBadge->IsVisible());
    EXPECT_EQ(plain->GetBadgeValue(), 0) << "a badge not bound hears no value";
    EXPECT_EQ(idBadge->GetState(), 0x51u);
    // Counted per script, since the two badges share one recorder: one change must bring one call
    // from each, which also shows that neither is bound twice.
    EXPECT_EQ(std::count(scripts.called.begin(), scripts.called.end(), 0x010E000Au), 1)
        << "the id badge words its tooltip with its own script";
    EXPECT_EQ(std::count(scripts.called.begin(), scripts.called.end(), 0x010E0001u), 1);
    // The session's notice coming again binds the same player once more, not twice.
    ECM_Session::SendNotice_LoginFinished();
    gameuitest::GameUIEntityWorld::SetInt(player, EntityBadgeElement::kBadgeValue, 2);
    EXPECT_EQ(badge->GetBadgeValue(), 2);
    PlayerLeaves(player);
    EXPECT_FALSE(badge->IsVisible());
    EXPECT_FALSE(idBadge->IsVisible());
}

} // namespace badge_test
