// The game UI's readers of data objects: id sets, the enumeration sets without 0, and the two
// single-property queries, over objects missing the values or holding them with other types;
// the two local-player flags behind the gate flag.
#include "game/client/ui/blocks/services/GameUIDataQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "support/gameui/GameUITestKit.h"

namespace game_ui_data_queries_test {

// Each test gets a fresh property world, one empty data object behind holder, and definitions for
// the ids it uses. Values are written through object and read back by the queries through holder.
class DataQueries : public ::testing::Test {
protected:
    DataQueries()
    {
        MasterProperty* table = MasterProperty::Get();
        const struct {
            PropertyID id;
            PropertyType type;
        } entries[] = {
            {0x10000C62, PropertyType::Array},  {0x10001127, PropertyType::Array}, {0x10003734, PropertyType::Array},
            {0x10004F68, PropertyType::Array},  {0x10004F67, PropertyType::Array}, {0x10001120, PropertyType::Int},
            {0x100059B6, PropertyType::Bool},   {0x10000F0B, PropertyType::UInt32}, {0x100005E6, PropertyType::Enum},
            {0x10000426, PropertyType::Int},
        };
        // The helpers below build a value from an id alone and then set it with a typed setter, so
        // each id and its type are registered before any test body runs.
        for (const auto& e : entries) table->AddDefinition(proptest::MakeDefinition(e.id, e.type));
        // The plain pointer and the holder refer to the same object, so whatever a test sets
        // through object is what the queries see.
        holder.Adopt(object = new DBProperties());
    }
    PropertyValue List(PropertyID id, std::initializer_list<PropertyValue> elements)
    {
        PropertyValue list(id);
        for (const PropertyValue& e : elements) list.Append(e);
        return list;
    }
    static PropertyValue UInt(std::uint32_t v)
    {
        PropertyValue value(0x10000F0B);
        value.SetUInt(v);
        return value;
    }
    static PropertyValue Enum(std::uint32_t v)
    {
        PropertyValue value(0x100005E6);
        value.SetEnum(v);
        return value;
    }
    static PropertyValue Int(std::int32_t v)
    {
        PropertyValue value(0x10000426);
        value.SetInt(v);
        return value;
    }
    // Sorting lets the tests compare against a plain vector without depending on the order in
    // which the set walks its nodes.
    static std::vector<std::uint32_t> Sorted(const GameUIKeySet& keys)
    {
        std::vector<std::uint32_t> out;
        for (const auto& node : keys) out.push_back(node.key);
        std::sort(out.begin(), out.end());
        return out;
    }

    proptest::PropertyTestWorld world;
    DBPropertiesRef holder;
    DBProperties* object = nullptr;
};

TEST_F(DataQueries, idSetsTakeTheUnsignedElementsOfTheThreeListsOnce)
{
    // From this list 7 and 3 are taken, and the Int 9 is dropped for its type. The second list
    // repeats 3, which stays single, and adds 11. The 1 inserted beforehand survives, since
    // collecting adds to the caller's set.
    object->Set(List(0x10000C62, {UInt(7), Int(9), UInt(3)}));
    object->Set(List(0x10003734, {UInt(3), UInt(11)}));
    object->Set(UInt(5)); // not one of the lists
    GameUIKeySet keys;
    keys.InsertKey(1);
    CollectDataIdSets(holder, keys);
    EXPECT_EQ(Sorted(keys), (std::vector<std::uint32_t>{1, 3, 7, 11}));
}

TEST_F(DataQueries, enumSetsNeverKeepZeroEvenWhenItWasThereBefore)
{
    // Of these elements only 4 is kept: 0 is refused as a value and 8 is unsigned, not an
    // enumeration. The next list repeats 4 and adds 2.
    object->Set(List(0x10004F68, {Enum(0), Enum(4), UInt(8)}));
    object->Set(List(0x10004F67, {Enum(4), Enum(2)}));
    GameUIKeySet keys;
    // The caller's own 0 is gone afterwards, so unlike the id sets, this collector can also remove
    // an entry that was there before the call.
    keys.InsertKey(0);
    CollectEnumSets(holder, keys);
    EXPECT_EQ(Sorted(keys), (std::vector<std::uint32_t>{2, 4}));
}

TEST_F(DataQueries, anEmptyHolderOrMissingValuesAnswerFalseAndLeaveTheSetsAlone)
{
    // A default-constructed holder has no object behind it, while the fixture's holder has one
    // without values. Both must answer false.
    DBPropertiesRef empty;
    GameUIKeySet keys;
    keys.InsertKey(6);
    CollectDataIdSets(empty, keys);
    CollectEnumSets(empty, keys);
    EXPECT_EQ(Sorted(keys), (std::vector<std::uint32_t>{6}));
    EXPECT_FALSE(HasDataProperty1120(empty));
    EXPECT_FALSE(GetDataFlag59B6(empty));
    EXPECT_FALSE(HasDataProperty1120(holder));
    EXPECT_FALSE(GetDataFlag59B6(holder));

    // The stored number is 0 and the query still answers true, so it reports that the property is
    // present, not what it holds.
    PropertyValue present(0x10001120);
    present.SetInt(0);
    object->Set(present);
    PropertyValue flag(0x100059B6);
    flag.SetBool(true);
    object->Set(flag);
    EXPECT_TRUE(HasDataProperty1120(holder));
    EXPECT_TRUE(GetDataFlag59B6(holder));
}

} // namespace game_ui_data_queries_test

namespace game_ui_player_flag_test {

using gameuitest::GameUIEntityWorld;

TEST(LocalPlayerFlags, readOnlyWhileTheGateFlagIsOnAndFalseWithoutThePlayerOrTheValue)
{
    GameUIEntityWorld world;
    MasterProperty* table = MasterProperty::Get();
    for (PropertyID id : {0x10002B8Fu, 0x10002B8Eu}) table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Bool));
    EXPECT_FALSE(IsLocalPlayerFlagA()) << "no local player";
    WorldEntity* player = world.Make(0x0200000000000001ull, 1);
    world.SetLocalPlayer(player);
    // The flag is written before the gate, so the false below can only come from the gate.
    // ASSERT_TRUE stops the test if a write is refused, because a missing value would also read as
    // false.
    ASSERT_TRUE(GameUIEntityWorld::SetBool(player, 0x10002B8F, true));
    EXPECT_FALSE(IsLocalPlayerFlagA()) << "the gate flag is off";
    ASSERT_TRUE(GameUIEntityWorld::SetBool(player, 0x10002A3B, true));
    EXPECT_TRUE(IsLocalPlayerFlagA());
    // The gate is on by now, so this false comes from the absent value 0x10002B8E alone.
    EXPECT_FALSE(IsLocalPlayerFlagB()) << "missing";
    ASSERT_TRUE(GameUIEntityWorld::SetBool(player, 0x10002B8E, true));
    EXPECT_TRUE(IsLocalPlayerFlagB());
    // The flag queries take no argument and find the player through shared state, so the pointer
    // is cleared before world and its entities go away.
    world.SetLocalPlayer(nullptr);
}

} // namespace game_ui_player_flag_test
