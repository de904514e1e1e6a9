#include "game/client/records/map/LocationStore.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/RecordArchive.h"

namespace {

using namespace proptest;

// The map point's nested property and its three members.
void AddLocationDefinitions()
{
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(nullptr, table);
    PropertyDefinition* nested = MakeDefinition(LocationPoint::kPropertyId, PropertyType::Struct);
    for (const PropertyID member :
         {LocationPoint::kPositionMember, LocationPoint::kValueMember, LocationPoint::kFlagMember})
        nested->memberList.Add(member);
    table->AddDefinition(nested);
    table->AddDefinition(MakeDefinition(LocationPoint::kPositionMember, PropertyType::Position));
    table->AddDefinition(MakeDefinition(LocationPoint::kValueMember, PropertyType::Float));
    table->AddDefinition(MakeDefinition(LocationPoint::kFlagMember, PropertyType::Bool));
}

LocationPoint Point(std::uint16_t cell, float x, float y, float value = 0.0f, bool flag = false)
{
    LocationPoint p;
    p.position.region = 1;
    p.position.blockX = 10;
    p.position.blockY = 20;
    p.position.cell = cell;
    p.position.frame.origin = Vec3{x, y, 0.0f};
    p.value = value;
    p.flag = flag;
    return p;
}

List<PropertyValue> Values(std::initializer_list<LocationPoint> points)
{
    List<PropertyValue> values;
    for (const LocationPoint& p : points)
        values.PushBack(p.ToPropertyValue());
    return values;
}

class LocationStoreTest : public ::testing::Test {
protected:
    void SetUp() override { AddLocationDefinitions(); }
    PropertyTestWorld world;
    LocationStore registry;
};

TEST_F(LocationStoreTest, aPointCrossesItsPropertyFormWhole)
{
    const LocationPoint original = Point(7, 3.5f, -2.0f, 12.25f, true);
    const PropertyValue value = original.ToPropertyValue();
    ASSERT_EQ(LocationPoint::kPropertyId, value.GetPropertyID());
    LocationPoint back;
    ASSERT_TRUE(back.ReadFrom(value));
    EXPECT_TRUE(back.position == original.position);
    EXPECT_EQ(12.25f, back.value);
    EXPECT_TRUE(back.flag);

    // A value of another property leaves the record as it was.
    LocationPoint kept = Point(1, 1.0f, 1.0f, 4.0f);
    EXPECT_FALSE(kept.ReadFrom(IntValue(kCount, 5)));
    EXPECT_EQ(4.0f, kept.value);
}

TEST_F(LocationStoreTest, mergeRefreshesTheFirstPointAtTheSamePlace)
{
    ASSERT_TRUE(registry.MergePoints(3, Values({Point(7, 0.0f, 0.0f), Point(7, 0.8f, 0.0f), Point(8, 0.0f, 0.0f)})));
    const LocationStore::PointList* list = registry.FindPoints(3);
    ASSERT_NE(nullptr, list);
    // The second point is near the first; the third stands in another cell.
    ASSERT_EQ(2u, list->Count());
    EXPECT_TRUE((*list)[0].refreshed);
    EXPECT_EQ(8u, (*list)[1].point.position.cell);

    LocationStore::PointList& stored = *registry.points.FindValue(3);
    stored[0].refreshed = false;
    stored[0].counter = 5;
    stored[1].counter = 5;
    // Near both stored points of cell 7 would be only the first; 1.5 away is a new place.
    ASSERT_TRUE(registry.MergePoints(3, Values({Point(7, 0.5f, 0.0f), Point(7, 1.5f, 0.0f)})));
    ASSERT_EQ(3u, list->Count());
    EXPECT_TRUE((*list)[0].refreshed);
    EXPECT_EQ(0u, (*list)[0].counter);
    EXPECT_EQ(5u, (*list)[1].counter);
    EXPECT_EQ(1.5f, (*list)[2].point.position.frame.origin.x);

    // Values of another property are skipped; the key's list is still created.
    ASSERT_TRUE(registry.MergePoints(4, [] {
        List<PropertyValue> v;
        v.PushBack(IntValue(kCount, 1));
        return v;
    }()));
    ASSERT_NE(nullptr, registry.FindPoints(4));
    EXPECT_EQ(0u, registry.FindPoints(4)->Count());
}

TEST_F(LocationStoreTest, mergeAgreesWithAScanInListOrder)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<float> coordinate(0.0f, 12.0f);
    std::uniform_int_distribution<int> cell(100, 102);
    std::vector<LocationPoint> expected;
    for (int batch = 0; batch < 20; ++batch) {
        List<PropertyValue> values;
        std::vector<LocationPoint> incoming;
        for (int i = 0; i < 40; ++i) {
            LocationPoint p = Point(static_cast<std::uint16_t>(cell(random)), coordinate(random), coordinate(random));
            p.position.frame.origin.z = coordinate(random) * 0.1f;
            incoming.push_back(p);
            values.PushBack(p.ToPropertyValue());
        }
        ASSERT_TRUE(registry.MergePoints(9, values));
        for (const LocationPoint& p : incoming) {
            bool found = false;
            for (const LocationPoint& s : expected)
                if (LocationStore::IsSamePlace(s, p)) {
                    found = true;
                    break;
                }
            if (!found) expected.push_back(p);
        }
    }
    const LocationStore::PointList* list = registry.FindPoints(9);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(expected.size(), list->Count());
    for (std::uint32_t i = 0; i < list->Count(); ++i)
        EXPECT_TRUE((*list)[i].point.position == expected[i].position) << i;
}

TEST_F(LocationStoreTest, pointsOffTheLatticeAreKeptButNeverMatch)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(registry.MergePoints(1, Values({Point(7, nan, 0.0f), Point(7, nan, 0.0f), Point(7, 3.0e38f, 0.0f),
                                                Point(7, 3.0e38f, 0.0f), Point(7, -3.0e38f, 0.0f)})));
    EXPECT_EQ(4u, registry.FindPoints(1)->Count());
}

TEST_F(LocationStoreTest, entriesAndRecordsKeepTheirPropertyForm)
{
    List<PropertyValue> values;
    values.PushBack(IntValue(kCount, 4));
    values.PushBack(IntValue(kHealth, 7));
    ASSERT_TRUE(registry.StoreEntries(1, 2, values));
    const LocationStore::ValueArray* found = registry.FindEntries(1, 2);
    ASSERT_NE(nullptr, found);
    ASSERT_EQ(2u, found->Count());
    std::int32_t v = 0;
    EXPECT_TRUE((*found)[1].GetInt(v));
    EXPECT_EQ(7, v);
    EXPECT_EQ(nullptr, registry.FindEntries(1, 3));
    EXPECT_EQ(nullptr, registry.FindEntries(2, 2));

    PropertyValue nested(kRecord);
    ASSERT_NE(nullptr, nested.MakePayloadUnique());
    nested.GetSubCollection()->SetInt(kCount, 11);
    ASSERT_TRUE(registry.StoreRecords(5, nested));
    ASSERT_NE(nullptr, registry.FindRecords(5));
    EXPECT_EQ(1u, registry.FindRecords(5)->Count());
    EXPECT_FALSE(registry.StoreRecords(6, IntValue(kCount, 1)));
    EXPECT_EQ(nullptr, registry.FindRecords(6));
}

TEST_F(LocationStoreTest, aSavedRegistryReadsBackWhole)
{
    ASSERT_TRUE(registry.MergePoints(4, Values({Point(0x0101, 1.0f, 2.0f, 0.5f, true), Point(0x0102, 8.0f, 8.0f)})));
    ASSERT_TRUE(registry.MergePoints(4, Values({Point(0x0101, 1.2f, 2.0f)})));
    ASSERT_TRUE(registry.AddIndexed(0, 7, 70));
    ASSERT_TRUE(registry.AddIndexed(6, 7, 71));
    ASSERT_TRUE(registry.AddIndexed(6, 7, 72));
    List<PropertyValue> values;
    values.PushBack(IntValue(kCount, 4));
    ASSERT_TRUE(registry.StoreEntries(1, 2, values));
    PropertyValue nested(kRecord);
    ASSERT_NE(nullptr, nested.MakePayloadUnique());
    nested.GetSubCollection()->SetInt(kCount, 11);
    ASSERT_TRUE(registry.StoreRecords(5, nested));

    const records_test::Bytes written = records_test::WriteRecord(registry);
    LocationStore back;
    ASSERT_EQ(S_OK, records_test::ReadRecord(written, back));
    const LocationStore::PointList* points = back.FindPoints(4);
    ASSERT_NE(nullptr, points);
    ASSERT_EQ(2u, points->Count());
    EXPECT_TRUE((*points)[0].refreshed);
    EXPECT_EQ(0.5f, (*points)[0].point.value);
    EXPECT_TRUE((*points)[0].point.flag);
    ASSERT_NE(nullptr, back.FindIndexed(6, 7));
    EXPECT_EQ(2u, back.FindIndexed(6, 7)->Count());
    ASSERT_NE(nullptr, back.FindEntries(1, 2));
    std::int32_t v = 0;
    EXPECT_TRUE((*back.FindEntries(1, 2))[0].GetInt(v));
    EXPECT_EQ(4, v);
    ASSERT_NE(nullptr, back.FindRecords(5));
    EXPECT_BYTES_EQ(written, records_test::WriteRecord(back));
}

TEST_F(LocationStoreTest, aCutOrDamagedSaveIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(registry.MergePoints(4, Values({Point(0x0101, 1.0f, 2.0f)})));
    ASSERT_TRUE(registry.AddIndexed(3, 7, 70));
    List<PropertyValue> values;
    values.PushBack(IntValue(kCount, 4));
    ASSERT_TRUE(registry.StoreEntries(1, 2, values));
    const records_test::Bytes written = records_test::WriteRecord(registry);

    LocationStore target;
    ASSERT_TRUE(target.AddIndexed(0, 1, 2));
    const records_test::Bytes kept = records_test::WriteRecord(target);
    for (std::size_t length = 0; length < written.size(); ++length) {
        const records_test::Bytes cut(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(S_OK, records_test::ReadRecord(cut, target)) << length;
        EXPECT_BYTES_EQ(kept, records_test::WriteRecord(target)) << length;
    }

    // More indexed tables than the registry has.
    LocationStore empty;
    records_test::Bytes tooMany = records_test::WriteRecord(empty);
    ASSERT_EQ(24u, tooMany.size()); // points map, table count, seven tables, records, entries
    tooMany[2] = LocationStore::kIndexedTables + 1;
    EXPECT_EQ(E_FAIL, records_test::ReadRecord(tooMany, target));
    EXPECT_BYTES_EQ(kept, records_test::WriteRecord(target));
}

TEST_F(LocationStoreTest, compactDropsLongPointListsAndShrinksEveryMap)
{
    List<PropertyValue> many, hundred;
    for (std::uint32_t i = 0; i <= LocationStore::kMaxCompactedPoints; ++i) {
        const PropertyValue v = Point(7, 2.0f * static_cast<float>(i), 0.0f).ToPropertyValue();
        many.PushBack(v);
        if (i < LocationStore::kMaxCompactedPoints) hundred.PushBack(v);
    }
    ASSERT_TRUE(registry.MergePoints(1, many));
    ASSERT_EQ(LocationStore::kMaxCompactedPoints + 1, registry.FindPoints(1)->Count());
    ASSERT_TRUE(registry.MergePoints(2, hundred));
    for (std::uint32_t key = 0; key < 200; ++key) registry.AddIndexed(3, key, key);
    for (std::uint32_t key = 0; key < 150; ++key) registry.indexed[3].RemoveAndDelete(key);
    const std::uint32_t grown = registry.indexed[3].BucketCount();

    registry.Compact();
    EXPECT_EQ(nullptr, registry.FindPoints(1));
    ASSERT_NE(nullptr, registry.FindPoints(2));
    EXPECT_EQ(LocationStore::kMaxCompactedPoints, registry.FindPoints(2)->Count());
    EXPECT_LT(registry.indexed[3].BucketCount(), grown);
    EXPECT_EQ(PrimeBucketCountFor(50), registry.indexed[3].BucketCount());
    EXPECT_EQ(50u, registry.indexed[3].Count());
}

} // namespace
