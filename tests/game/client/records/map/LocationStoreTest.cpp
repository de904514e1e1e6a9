/*
 * Drives a LocationStore through its four groups of data: points by key, values in numbered
 * categories, tagged locations by key, and entry lists under two keys. Property values go in
 * through the Add methods and come out through the Get methods, which append to the caller's list
 * and return false for an unknown key. Some tests reach into the store's maps directly to set up
 * or inspect what those methods do not expose. The last two tests save the whole store and read it
 * back, intact and then damaged, where a failed read has to leave the target as it was.
 */
#include "game/client/records/map/LocationStore.h"

#include <gtest/gtest.h>

#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/RecordArchive.h"
#include "game/client/records/map/LocationTestDefinitions.h"

namespace {

using namespace proptest;
using location_test::AddLocationDefinitions;
using location_test::Point;

// Turns points into the property values that AddPoints takes, keeping their order and any
// duplicates, so that the store does the merging.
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
    LocationStore store;
};

// Points are merged by place, not by exact content. An equal point changes nothing, while a
// different one at the same place alters the stored point.
TEST_F(LocationStoreTest, addPointsKeepsOnePointPerPlace)
{
    const LocationPoint a = Point(0x0107, 1.0f, 2.0f, 3.0f);
    ASSERT_TRUE(store.AddPoints(3, Values({a, a, Point(0x0108, 1.0f, 2.0f)})));
    const LocationStore::PointList* list = store.FindPoints(3);
    ASSERT_NE(nullptr, list);
    // Of the three values given, the second a equals the first and is ignored, and cell 0x0108 is
    // a place of its own, which leaves two.
    ASSERT_EQ(2u, list->Count());
    EXPECT_FALSE((*list)[0].flag);
    EXPECT_EQ(3.0f, (*list)[0].value);

    // A different point in the same cell marks the stored one and adds nothing.
    ASSERT_TRUE(store.AddPoints(3, Values({Point(0x0107, 50.0f, 60.0f, 9.0f)})));
    ASSERT_EQ(2u, list->Count());
    // The clash sets the flag and resets the value to 0, while the origin stays that of the first
    // point: x is still 1, not 50.
    EXPECT_TRUE((*list)[0].flag);
    EXPECT_EQ(0.0f, (*list)[0].value);
    EXPECT_EQ(1.0f, (*list)[0].position.frame.origin.x);

    // A value of another property is a default point, kept like any other.
    List<PropertyValue> other;
    other.PushBack(IntValue(kCount, 1));
    other.PushBack(IntValue(kCount, 2));
    ASSERT_TRUE(store.AddPoints(4, other));
    ASSERT_NE(nullptr, store.FindPoints(4));
    // Both integers turn into the same default point, so the second counts as a duplicate of the
    // first and one point remains.
    EXPECT_EQ(1u, store.FindPoints(4)->Count());
    EXPECT_TRUE(store.HasPointKey(4));
    EXPECT_FALSE(store.HasPointKey(5));
}

TEST_F(LocationStoreTest, getPointsAppendsAfterWhatTheListHeld)
{
    ASSERT_TRUE(store.AddPoints(1, Values({Point(0x0101, 1.0f, 1.0f, 2.5f, true)})));
    List<PropertyValue> out;
    // An unrelated value is already in the list, so a GetPoints that cleared its output would give
    // a count of 1 instead of 2.
    out.PushBack(IntValue(kCount, 9));
    ASSERT_TRUE(store.GetPoints(1, out));
    ASSERT_EQ(2u, out.Count());
    LocationPoint back;
    ASSERT_TRUE(back.FromProperty(out.Tail()->value));
    EXPECT_EQ(2.5f, back.value);
    EXPECT_TRUE(back.flag);
    // An unknown key returns false and leaves the output as it was, still with two values.
    EXPECT_FALSE(store.GetPoints(2, out));
    EXPECT_EQ(2u, out.Count());
}

TEST_F(LocationStoreTest, categoriesHoldDistinctValuesUnderSevenIndices)
{
    EXPECT_TRUE(store.AddToCategory(6, 1, 10));
    // Adding a value that is already present also returns true; false is for an index outside 0 to
    // 6. The return value therefore does not tell whether the set grew.
    EXPECT_TRUE(store.AddToCategory(6, 1, 10));
    EXPECT_TRUE(store.AddToCategory(6, 1, 11));
    ASSERT_NE(nullptr, store.FindCategory(6, 1));
    EXPECT_EQ(2u, store.FindCategory(6, 1)->Count());
    EXPECT_EQ(nullptr, store.FindCategory(5, 1));
    EXPECT_FALSE(store.AddToCategory(7, 1, 10));
    EXPECT_EQ(nullptr, store.FindCategory(7, 1));
}

TEST_F(LocationStoreTest, taggedLocationsComeFromTheirInputForm)
{
    PropertyValue object(location_test::kInputObject);
    PropertyValue tags(TaggedLocation::kInputTagsMember);
    // Zero tags and repeats are dropped on the way in, so 4, 0, 4, 6 becomes 4, 6 in order of
    // first appearance.
    for (const std::uint32_t tag : {4u, 0u, 4u, 6u}) {
        PropertyValue t(location_test::kInputTag);
        t.SetEnum(tag);
        tags.Append(t);
    }
    tags.Append(IntValue(kCount, 8)); // not an enumeration: ignored
    ASSERT_NE(nullptr, object.MakePayloadUnique());
    object.GetWritableSubCollection()->Set(tags);
    PropertyValueNested::SetObjectPosition(object, TaggedLocation::kInputPositionMember, Point(0x0102, 1, 1).position);
    PropertyValue array(kList);
    array.Append(object);
    array.Append(IntValue(kCount, 1)); // not an object: a default record

    // The last argument becomes the flag of records read from an object with a position. The same
    // array is added twice, once with each flag, giving two records per call.
    ASSERT_TRUE(store.AddTaggedLocations(2, array, true));
    ASSERT_TRUE(store.AddTaggedLocations(2, array, false));
    const LocationStore::TaggedBuffer* buffer = store.taggedMap.FindValue(2);
    ASSERT_NE(nullptr, buffer);
    ASSERT_EQ(4u, buffer->Count()); // no duplicate test
    const TaggedLocation& first = (*buffer)[0];
    ASSERT_EQ(2u, first.tags.Count());
    EXPECT_EQ(4u, first.tags[0]);
    EXPECT_EQ(6u, first.tags[1]);
    EXPECT_TRUE(first.flag);
    EXPECT_EQ(0x0102, first.position.cell);
    // This record came from the integer in the first call, so its flag stays false although that
    // call passed true.
    EXPECT_FALSE((*buffer)[1].flag); // no position member: the defaults stay
    EXPECT_EQ(0u, (*buffer)[1].tags.Count());
    // The first record of the second call, which passed false.
    EXPECT_FALSE((*buffer)[2].flag);

    List<PropertyValue> out;
    ASSERT_TRUE(store.GetTaggedLocations(2, out));
    ASSERT_EQ(4u, out.Count());
    const PropertyValue& form = out.Head()->value;
    // Stored records come out as location point values with a tags member, a different shape from
    // the input object they were read from.
    EXPECT_EQ(LocationPoint::kPropertyId, form.GetPropertyID());
    PropertyValue tagForm;
    ASSERT_TRUE(form.GetSubCollection()->Get(TaggedLocation::kTagsMember, tagForm));
    std::uint32_t size = 0;
    ASSERT_TRUE(tagForm.GetArraySize(size));
    EXPECT_EQ(2u, size);
    EXPECT_TRUE(store.HasTaggedKey(2));
    EXPECT_FALSE(store.GetTaggedLocations(3, out));
}

TEST_F(LocationStoreTest, entryListsAreFiledUnderTwoKeys)
{
    LocationEntryList list;
    LocationEntry entry;
    entry.textA = RefString("gate");
    list.entries.PushBack(entry);
    List<PropertyValue> arrays;
    arrays.PushBack(list.ToPropertyValue());
    // A list without entries is still filed, so two lists come back below and index 1 is valid.
    arrays.PushBack(LocationEntryList().ToPropertyValue());
    ASSERT_TRUE(store.AddEntryLists(1, 2, arrays));
    EXPECT_TRUE(store.HasEntryKey(1));
    // HasEntryKey looks at the first key only; 2 is in use here, but as the second key.
    EXPECT_FALSE(store.HasEntryKey(2));

    List<PropertyValue> out;
    ASSERT_TRUE(store.GetEntryLists(1, 2, out));
    EXPECT_EQ(2u, out.Count());
    EXPECT_FALSE(store.GetEntryLists(1, 3, out));

    PropertyValue one;
    ASSERT_TRUE(store.GetEntryList(1, 2, 0, one));
    LocationEntryList back;
    back.AppendFromProperty(one);
    ASSERT_EQ(1u, back.entries.Count());
    EXPECT_STREQ("gate", back.entries.Head()->value.textA.CStr());
    PropertyValue kept = IntValue(kCount, 3);
    // Two lists are filed, so index 2 is one past the end. Like a negative index or an unknown
    // key, it returns false and leaves kept holding its integer.
    EXPECT_FALSE(store.GetEntryList(1, 2, 2, kept));
    EXPECT_FALSE(store.GetEntryList(1, 2, -1, kept));
    EXPECT_FALSE(store.GetEntryList(2, 2, 0, kept));
    EXPECT_EQ(kCount, kept.GetPropertyID());
}

TEST_F(LocationStoreTest, pruneDropsLongPointListsAndFitsEveryMap)
{
    List<PropertyValue> many, hundred;
    // The loop runs one step past the limit: many gets kMaxPrunedPoints + 1 points and hundred
    // exactly kMaxPrunedPoints. Each point has its own cell, since points sharing one would be
    // merged and the lists would come out short.
    for (std::uint32_t i = 0; i <= LocationStore::kMaxPrunedPoints; ++i) {
        const PropertyValue v = Point(static_cast<std::uint16_t>(0x0100 + i), 1.0f, 0.0f).ToPropertyValue();
        many.PushBack(v);
        if (i < LocationStore::kMaxPrunedPoints) hundred.PushBack(v);
    }
    ASSERT_TRUE(store.AddPoints(1, many));
    ASSERT_EQ(LocationStore::kMaxPrunedPoints + 1, store.FindPoints(1)->Count());
    ASSERT_TRUE(store.AddPoints(2, hundred));
    for (std::uint32_t key = 0; key < 30; ++key)
        store.AddToCategory(3, key, key);

    store.Prune();
    // A list over the limit is removed along with its key, not shortened. One exactly at the limit
    // stays whole.
    EXPECT_FALSE(store.HasPointKey(1));
    ASSERT_TRUE(store.HasPointKey(2));
    EXPECT_EQ(LocationStore::kMaxPrunedPoints, store.FindPoints(2)->Count());
    // Prune also resizes the tables to their contents: an empty category ends with 11 buckets and
    // one with 30 keys has 47, without losing an entry.
    EXPECT_EQ(11u, store.categories[0].BucketCount());
    EXPECT_EQ(47u, store.categories[3].BucketCount());
    EXPECT_EQ(30u, store.categories[3].Count());
}

TEST_F(LocationStoreTest, aSavedStoreReadsBackWhole)
{
    ASSERT_TRUE(store.AddPoints(4, Values({Point(0x0101, 1.0f, 2.0f, 0.5f, true), Point(0x0102, 8.0f, 8.0f)})));
    ASSERT_TRUE(store.AddToCategory(0, 7, 70));
    ASSERT_TRUE(store.AddToCategory(6, 7, 71));
    TaggedLocation tagged;
    tagged.tags.Add(9);
    tagged.value = -2.0f;
    ASSERT_TRUE(store.taggedMap.Set(3, LocationStore::TaggedBuffer()));
    // The tag is added through the pointer FindValue returns, so it lands in the stored buffer and
    // not in the temporary passed to Set.
    store.taggedMap.FindValue(3)->Add(tagged);
    LocationEntryList list;
    LocationEntry entry;
    entry.id = 5;
    entry.textB = RefString("east");
    LocationAttributes attributes;
    attributes.attributes[2] = 12;
    entry.attributes.Add(attributes);
    list.entries.PushBack(entry);
    LocationStore::EntryListBuffer lists;
    lists.Add(list);
    // The list goes straight into the map because the id is checked after reading, and an id does
    // not come back from a list's property form.
    store.entryMap.FindOrInsert(1)->Set(2, lists);
    for (std::uint32_t key = 0; key < 30; ++key)
        store.AddToCategory(2, key, key);

    const records_test::Bytes written = records_test::WriteRecord(store);
    LocationStore back;
    ASSERT_EQ(S_OK, records_test::ReadRecord(written, back));
    ASSERT_NE(nullptr, back.FindPoints(4));
    ASSERT_EQ(2u, back.FindPoints(4)->Count());
    EXPECT_TRUE((*back.FindPoints(4))[0].flag);
    ASSERT_NE(nullptr, back.FindCategory(6, 7));
    // The 30 keys enlarge this category's table, and its bucket count must survive the save along
    // with the entries.
    EXPECT_EQ(store.categories[2].BucketCount(), back.categories[2].BucketCount());
    ASSERT_NE(nullptr, back.taggedMap.FindValue(3));
    EXPECT_EQ(-2.0f, (*back.taggedMap.FindValue(3))[0].value);
    const LocationStore::EntryListBuffer* readLists = back.FindEntryLists(1, 2);
    ASSERT_NE(nullptr, readLists);
    const LocationEntry& readEntry = (*readLists)[0].entries.Head()->value;
    EXPECT_EQ(5u, readEntry.id);
    EXPECT_STREQ("east", readEntry.textB.CStr());
    ASSERT_EQ(1u, readEntry.attributes.Count());
    EXPECT_TRUE(readEntry.attributes[0] == attributes);
    // Writing the restored store again must give identical bytes, which also covers contents not
    // checked one by one above.
    EXPECT_BYTES_EQ(written, records_test::WriteRecord(back));
}

TEST_F(LocationStoreTest, aCutOrDamagedSaveIsRefusedAndChangesNothing)
{
    ASSERT_TRUE(store.AddPoints(4, Values({Point(0x0101, 1.0f, 2.0f)})));
    ASSERT_TRUE(store.AddToCategory(3, 7, 70));
    List<PropertyValue> arrays;
    arrays.PushBack(LocationEntryList().ToPropertyValue());
    ASSERT_TRUE(store.AddEntryLists(1, 2, arrays));
    const records_test::Bytes written = records_test::WriteRecord(store);

    LocationStore target;
    // The target starts with data of its own, so a read that cleared or partly filled it before
    // failing would change the bytes compared below.
    ASSERT_TRUE(target.AddToCategory(0, 1, 2));
    const records_test::Bytes kept = records_test::WriteRecord(target);
    // Each proper prefix of the save is tried, from no bytes up to one byte short, so the cut
    // falls at every position inside each section.
    for (std::size_t length = 0; length < written.size(); ++length) {
        const records_test::Bytes cut(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(S_OK, records_test::ReadRecord(cut, target)) << length;
        EXPECT_BYTES_EQ(kept, records_test::WriteRecord(target)) << length;
    }

    // Any category count but seven is refused.
    LocationStore empty;
    records_test::Bytes form = records_test::WriteRecord(empty);
    ASSERT_EQ(24u, form.size()); // point map, category count, seven categories, tagged, entries
    for (const std::uint8_t count : {6, 8}) {
        // An empty map takes two bytes, so the category count starts at offset 2: 2 + 4 + 7 * 2 +
        // 2 + 2 = 24. Changing its low byte to 6 or 8 leaves the rest of the save as it was.
        form[2] = count;
        EXPECT_EQ(E_FAIL, records_test::ReadRecord(form, target));
        EXPECT_BYTES_EQ(kept, records_test::WriteRecord(target));
    }
}

} // namespace
