// The definition objects: holders made from DataID lists, group tables whose first row wins,
// the holders' values read on demand, and the getters' fallbacks and limits.
#include "game/client/state/data/DefinitionObjects.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

using namespace proptest;

// These four ids are registered by the fixture itself; kList, kRecord and kMode, used further
// down, come from proptest.
constexpr PropertyID kHolderValues = 0x10003087;
constexpr PropertyID kDidList = 0x10005C40;
constexpr PropertyID kGroupKey = 0x10005C42;
constexpr PropertyID kDid = 0x10009010;
constexpr DID kHolderA = 0x78000010;
constexpr DID kHolderB = 0x78000011;
constexpr DID kHolderEmpty = 0x78000012;

// Fixture whose store holds three holders under fixed DIDs: kHolderA with values 1 and 2, kHolderB
// with 3, and kHolderEmpty with an empty list. Tests refer to holders by DID and leave the values
// to be looked up.
class DefinitionObjects : public ::testing::Test {
protected:
    PropertyTestWorld world;

    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        // The definitions go in before the first PutHolder call, which already builds a
        // kHolderValues list.
        table->AddDefinition(MakeDefinition(kHolderValues, PropertyType::Array));
        table->AddDefinition(MakeDefinition(kDidList, PropertyType::Array));
        table->AddDefinition(MakeDefinition(kGroupKey, PropertyType::Enum));
        table->AddDefinition(MakeDefinition(kDid, PropertyType::UInt32));
        PutHolder(kHolderA, {1, 2});
        PutHolder(kHolderB, {3});
        PutHolder(kHolderEmpty, {});
    }
    // Builds one kHolderValues array of kMode elements, wraps it in a collection and stores the
    // serialized form under did. An empty initializer still stores a list, so kHolderEmpty is a
    // present holder without values rather than an absent one.
    void PutHolder(DID did, std::initializer_list<std::uint32_t> values)
    {
        PropertyValue list(kHolderValues);
        for (std::uint32_t v : values)
            list.Append(InlineValue(kMode, v));
        PropertyCollection collection;
        collection.Set(list);
        world.store.Put(did, WriteDBProperties(did, collection));
    }
    static PropertyValue DidList(std::initializer_list<std::uint32_t> dids)
    {
        PropertyValue list(kDidList);
        for (std::uint32_t d : dids)
            list.Append(InlineValue(kDid, d));
        return list;
    }
    // A row carries its key and its DID list as two members of one record. The list keeps the id
    // kDidList from DidList, and that is the member id the group test asks ListToGroupTable to
    // read.
    static PropertyValue GroupRow(std::uint32_t key, const PropertyValue& dids)
    {
        PropertyValue row(kRecord);
        row.GetWritableSubCollection()->Set(InlineValue(kGroupKey, key));
        row.GetWritableSubCollection()->Set(dids);
        return row;
    }
};

TEST_F(DefinitionObjects, anInvalidDataIdFailsTheHoldersButKeepsItsSlot)
{
    std::vector<DefinitionListHolder> holders;
    EXPECT_FALSE(ListToHolders(DidList({kHolderA, InvalidDID, kHolderB}), holders));
    // The false result doesn't shorten the output: three elements give three slots, so index 1
    // still stands for the bad element and kHolderB stays at index 2.
    ASSERT_EQ(holders.size(), 3u);
    EXPECT_EQ(holders[0].GetDataID(), kHolderA);
    EXPECT_EQ(holders[1].GetDataID(), InvalidDID);
    EXPECT_FALSE(static_cast<bool>(holders[1]));
    // The vector still has three entries from the call above, so a size of 1 afterwards shows that
    // the output is replaced and not appended to.
    EXPECT_TRUE(ListToHolders(DidList({kHolderA}), holders));
    EXPECT_EQ(holders.size(), 1u);
    EXPECT_FALSE(ListToHolders(InlineValue(kDid, kHolderA), holders)) << "not a list";
}

TEST_F(DefinitionObjects, groupsKeepTheirFirstRowAndAnswerByTheHoldersValues)
{
    PropertyValue rows(kList);
    // The empty holder comes first, so a search in group 5 has to go past a holder without values
    // before it reaches 1 in kHolderA or 3 in kHolderB.
    rows.Append(GroupRow(5, DidList({kHolderEmpty, kHolderA, kHolderB})));
    rows.Append(GroupRow(5, DidList({kHolderB})));             // a later duplicate
    rows.Append(GroupRow(6, DidList({kHolderB, InvalidDID}))); // fails its holders: skipped
    rows.Append(GroupRow(7, DidList({kHolderB})));

    DefinitionGroups groups;
    ASSERT_TRUE(ListToGroupTable(rows, kGroupKey, kDidList, groups.groups));
    // Four rows leave two groups, 5 and 7. The duplicate and the failed row don't turn the overall
    // result false.
    EXPECT_EQ(groups.groups.Count(), 2u);
    EXPECT_EQ(groups.FindHolderWithValue(5, 3), kHolderB);
    EXPECT_EQ(groups.FindHolderWithValue(5, 1), kHolderA);
    EXPECT_EQ(groups.FindHolderWithValue(5, 9), InvalidDID);
    // Value 3 is in kHolderB, which row 6 does list, yet the answer is invalid because the whole
    // row was dropped for its other DID.
    EXPECT_EQ(groups.FindHolderWithValue(6, 3), InvalidDID);
    // The set joins the values of the group's holders: nothing, then 1 and 2, then 3.
    EXPECT_EQ(groups.GetValueSet(5), (DefinitionValueSet{1, 2, 3}));
    EXPECT_TRUE(groups.GetValueSet(8).empty());

    groups.BuildReverseIndex();
    const std::uint32_t* groupOfB = groups.groupOfHolder.FindValue(kHolderB);
    ASSERT_NE(groupOfB, nullptr);
    // kHolderB is listed by both remaining groups, and the test accepts either as its owner.
    EXPECT_TRUE(*groupOfB == 5u || *groupOfB == 7u);
    EXPECT_EQ(groups.groupOfHolder.Count(), 3u) << "each holder once";
}

TEST(DefinitionGetters, theEffectiveLimitStaysBetweenTheFloorAndTheBase)
{
    struct Case {
        std::int32_t base;
        bool hasBonus;
        std::int32_t bonus;
        std::int32_t floor;
        std::int32_t limit;
    };
    // Worked cases: 10 - 4 gives 6; 10 + 5 is cut back to the base 10; 10 - 40 = -30 is raised to
    // the floor 2. Without hasBonus the 99 is ignored. INT_MAX plus INT_MAX doesn't fit in 32
    // bits, and the result must still be the base.
    const Case cases[] = {
        {10, false, 99, 0, 10}, {10, true, 5, 0, 10},    {10, true, -4, 0, 6},
        {10, true, -40, 2, 2},  {10, true, -40, -1, -1}, {INT_MAX, true, INT_MAX, 0, INT_MAX},
        {-1, true, 0, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeEffectiveLimit(c.base, c.hasBonus, c.bonus, c.floor), c.limit) << c.base << " " << c.bonus;
}

TEST_F(DefinitionObjects, anEmptyHolderAnswersEveryFallback)
{
    const DBPropertiesRef holder;
    for (std::uint32_t type : {0u, 2u, 4u, 7u, 8u})
        EXPECT_EQ(GetTypeFactor(holder, type), 1.0f) << type;
    EXPECT_EQ(GetTypeValueForEntity(holder, nullptr, 5), 1.0f);
    EXPECT_EQ(GetBaseLimit(holder), -1);
    EXPECT_EQ(GetEffectiveLimit(holder, nullptr), -1);
    EXPECT_EQ(GetKindValue(holder), 0u);
    EXPECT_EQ(GetSpan(holder), 0.0f);
    EXPECT_EQ(GetIntC(holder), 0);
    EXPECT_EQ(GetEntryForWorldLevel(holder), InvalidDID);
    // The sevens are markers: after the failing call they show that the outputs were not written.
    Vec3 low{7, 7, 7}, high{7, 7, 7};
    EXPECT_FALSE(GetFootprint(holder, nullptr, low, high));
    EXPECT_EQ(low.x, 7.0f) << "unchanged without a position";
    const Vec3 at{10, 20, 30};
    ASSERT_TRUE(GetFootprint(holder, &at, low, high));
    EXPECT_EQ(high.z, 31.0f);

    const PropertyValue entries = DidList({kHolderA, kHolderB});
    // Levels count from 1, so level 2 is the second entry; 0, -1 and 3 fall outside a list of two.
    EXPECT_EQ(EntryForLevel(entries, 2), kHolderB);
    EXPECT_EQ(EntryForLevel(entries, 1), kHolderA);
    for (std::int32_t level : {0, -1, 3})
        EXPECT_EQ(EntryForLevel(entries, level), InvalidDID) << level;
}

TEST_F(DefinitionObjects, thePlainHolderTakesTheDefinitionTheScriptNamesForTheValue)
{
    EXPECT_EQ(PlainDefinitionHolder().GetDataID(), InvalidDID);
    EXPECT_EQ(PlainDefinitionHolder(5).GetDataID(), InvalidDID) << "no call installed";
    SetDefinitionForValueCall([](std::int32_t value) -> DID { return value == 5 ? kHolderB : InvalidDID; });
    const PlainDefinitionHolder named(5);
    EXPECT_EQ(named.GetDataID(), kHolderB);
    EXPECT_NE(named.Get(), nullptr);
    EXPECT_EQ(PlainDefinitionHolder(6).GetDataID(), InvalidDID) << "the script names none";
    // The installed call outlives the local objects of this test, so it is removed here; the check
    // for no installed call above depends on starting without one.
    SetDefinitionForValueCall(nullptr);
}

} // namespace
