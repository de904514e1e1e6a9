// The player's data-id lists and single values of data objects.
#include "game/client/ui/shared/entity/PlayerDataLists.h"

#include <gtest/gtest.h>

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "support/gameui/GameUITestKit.h"

namespace player_data_lists_test {

using gameuitest::GameUIEntityWorld;

// An element {0x100001AB = did, 0x10002B55 = active when given}.
PropertyValue Entry(std::uint32_t did, int active = -1)
{
    // The default of -1 leaves the flag out altogether, so an entry can be unflagged, inactive (0)
    // or active (1). The first and last of these must be treated alike by the active-only filter.
    PropertyValue element(0x10000F0D);
    PropertyValue id(0x100001AB);
    id.SetUInt(did);
    element.MakePayloadUnique()->SetMember(0x100001AB, id);
    if (active >= 0) {
        PropertyValue flag(0x10002B55);
        flag.SetBool(active != 0);
        element.MakePayloadUnique()->SetMember(0x10002B55, flag);
    }
    return element;
}

class DataLists : public ::testing::Test {
protected:
    DataLists()
    {
        player = world.Make(0x0300000000000001ull);
        world.SetLocalPlayer(player);
    }
    // The whole array is written as one value, so calling this again for the same id replaces the
    // earlier list.
    void SetList(PropertyID id, std::initializer_list<PropertyValue> entries)
    {
        PropertyValue list(id);
        for (const PropertyValue& e : entries) list.Append(e);
        EntityProperties::Set(player, list);
    }
    GameUIEntityWorld world;
    WorldEntity* player = nullptr;
};

TEST_F(DataLists, onlyActiveKeepsElementsWithoutTheFlagAndDropsInactiveOnes)
{
    // Four entries cover the cases: no flag, inactive, active, and a null id without a flag.
    // Asking for all drops only the null id; asking for active ones also drops 0x0A000002.
    SetList(0x10000E6B, {Entry(0x0A000001), Entry(0x0A000002, 0), Entry(0x0A000003, 1), Entry(0)});
    std::vector<DID> all, active;
    CollectPlayerDataIds(all, 0x10000E6B, false);
    CollectPlayerDataIds(active, 0x10000E6B, true);
    EXPECT_EQ(all, (std::vector<DID>{0x0A000001, 0x0A000002, 0x0A000003})) << "the null id is never appended";
    EXPECT_EQ(active, (std::vector<DID>{0x0A000001, 0x0A000003}));
}

TEST_F(DataLists, thePreferredIdReplacesTheFirstList)
{
    SetList(0x10000E6B, {Entry(0x0A000001)});
    SetList(0x10000291, {Entry(0x0A000002)});
    std::vector<DID> ab, preferred;
    CollectPlayerDataIdsAB(ab, false);
    // The ids of 0x10000E6B come before those of 0x10000291.
    EXPECT_EQ(ab, (std::vector<DID>{0x0A000001, 0x0A000002}));
    PropertyValue id(0x10000B92);
    id.SetUInt(0x0A000009);
    EntityProperties::Set(player, id);
    CollectPlayerDataIdsPreferred(preferred, false);
    EXPECT_EQ(preferred, (std::vector<DID>{0x0A000009, 0x0A000002})) << "0x10000E6B is never read";
}

TEST_F(DataLists, withoutAPlayerOrAListNothingIsAppended)
{
    std::vector<DID> out;
    // At this point the player exists but holds no list.
    CollectPlayerDataIds(out, 0x10000E6B, false);
    world.SetLocalPlayer(nullptr);
    // The list is written to the entity, which still exists but is no longer the local player. The
    // collectors find nothing because they start from the local player, not because the data is
    // missing.
    SetList(0x10000E6B, {Entry(0x0A000001)});
    CollectPlayerDataIdsAB(out, false);
    CollectPlayerDataIdsPreferred(out, false);
    EXPECT_TRUE(out.empty());
}

TEST_F(DataLists, linkedObjectsNeedAnIdOfDataType69)
{
    DBObjectRef holder;
    // The id is not null, so it is refused for what it names and not for being empty.
    EXPECT_FALSE(GetLinkedDBObject(0x0A000001, holder));
    EXPECT_FALSE(GetLinkedDataBool(0x0A000001));
    EXPECT_FALSE(GetDataObjectBool(InvalidDID));
    EXPECT_FALSE(HasLinkedDataFlag(PropertyValue()));
}

TEST_F(DataLists, theDisplayValueComesFromTheFirstSourceThatHasIt)
{
    // The sources are tried in a fixed order. A true 0x1000616D gives 0 at once; next comes the
    // player's int named by 0x10004874; then the collection's own int 0x1000047A; and 0 if none is
    // there. The test adds them from the weakest to the strongest, so the answer goes 0, 7, 7, 42,
    // 0.
    PropertyCollection values;
    EXPECT_EQ(GetCollectionDisplayValue(values), 0);
    PropertyValue fallback(0x1000047A);
    fallback.SetInt(7);
    values.Set(fallback);
    EXPECT_EQ(GetCollectionDisplayValue(values), 7);
    PropertyValue named(0x10004874);
    named.SetEnum(0x10001011);
    values.Set(named);
    EXPECT_EQ(GetCollectionDisplayValue(values), 7) << "the player does not hold the named int";
    GameUIEntityWorld::SetInt(player, 0x10001011, 42);
    EXPECT_EQ(GetCollectionDisplayValue(values), 42);
    PropertyValue off(0x1000616D);
    off.SetBool(true);
    values.Set(off);
    EXPECT_EQ(GetCollectionDisplayValue(values), 0);
}

} // namespace player_data_lists_test
