/*
 * Exercises a collection of property values keyed by id: single entries, typed access, copying,
 * merging, bulk removal, queries by group and the ids it depends on. Tests build values with the
 * helpers and ids of the proptest namespace and rely on the definitions that PropertyTestWorld
 * puts in place. Some compare the result of Keys() for two collections, so iteration order is
 * checked along with content. The removal test edits definitions in the table from
 * MasterProperty::Get and expects the collection's answers to follow.
 */
#include "engine/shared/property/PropertyCollection.h"

#include <gtest/gtest.h>

#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/property/MasterProperty.h"
#include "support/PropertyTestWorld.h"

namespace {

using namespace proptest;

class PropertyCollectionTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so the world stands before the body runs and
    // outlives the collections declared in it.
    PropertyTestWorld world;
};

// Returns the keys unsorted, as the map yields them, so comparing two results also compares
// iteration order.
std::vector<PropertyID> Keys(const PropertyCollection& c)
{
    std::vector<PropertyID> keys;
    for (auto it = c.GetMap().Begin(); it != c.GetMap().End(); ++it) keys.push_back(it->key);
    return keys;
}

TEST_F(PropertyCollectionTest, singleEntriesSetGetInsertRemoveAndTake)
{
    PropertyCollection c;
    EXPECT_EQ(c.BucketCount(), 11u);
    // The bucket count already reads 11 although no bucket array exists yet.
    EXPECT_FALSE(c.GetMap().HasBucketArray());
    EXPECT_TRUE(c.Set(IntValue(kCount, 1)));
    EXPECT_TRUE(c.Set(IntValue(kCount, 2))); // replaces
    EXPECT_EQ(c.Count(), 1u);
    // Unlike Set, Insert refuses a key that is present; the 2 stored above must survive.
    EXPECT_FALSE(c.Insert(kCount, IntValue(kCount, 3)));
    PropertyValue out = IntValue(kCount, 99);
    ASSERT_TRUE(c.Get(kCount, out));
    EXPECT_TRUE(out.Equals(IntValue(kCount, 2)));
    // A failed Get leaves its output alone. The 99 differs from the stored 2, so a stray write
    // would show.
    PropertyValue untouched = IntValue(kCount, 99);
    EXPECT_FALSE(c.Get(kName, untouched));
    EXPECT_TRUE(untouched.Equals(IntValue(kCount, 99)));
    ASSERT_TRUE(c.GetByName(RefString("COUNT"), out));
    EXPECT_FALSE(c.GetByName(RefString("nothing"), out));
    // Take hands out the value and removes the entry, which is why the Remove below finds nothing.
    ASSERT_TRUE(c.Take(kCount, out));
    EXPECT_TRUE(out.Equals(IntValue(kCount, 2)));
    EXPECT_FALSE(c.Remove(kCount));
    EXPECT_TRUE(c.IsEmpty());
}

TEST_F(PropertyCollectionTest, typedShortcutsCheckTheType)
{
    PropertyCollection c;
    EXPECT_TRUE(c.SetBool(kVisible, true));
    EXPECT_FALSE(c.SetBool(kCount, true));       // another type
    EXPECT_FALSE(c.SetUInt(0x10009999, 1));      // not in the table
    EXPECT_TRUE(c.SetUInt(kFile, 0x70000001));
    EXPECT_TRUE(c.SetEnum(kMode, 2));
    EXPECT_TRUE(c.SetInstanceID(kOwner, 0x55));
    StringInfo text(0x42);
    EXPECT_TRUE(c.SetStringInfo(kLabel, text));
    bool b = false;
    std::uint32_t u = 0;
    std::uint64_t id = 0;
    StringInfo info;
    EXPECT_TRUE(c.GetBool(kVisible, b) && b);
    EXPECT_TRUE(c.GetUInt(kFile, u) && u == 0x70000001);
    EXPECT_TRUE(c.GetEnum(kMode, u) && u == 2);
    EXPECT_TRUE(c.GetInstanceID(kOwner, id) && id == 0x55);
    EXPECT_TRUE(c.GetStringInfo(kLabel, info) && info.GetToken() == 0x42);
    std::int32_t i = 0;
    // The entry exists but holds a Bool, so the refusal comes from the type and not from a missing
    // key.
    EXPECT_FALSE(c.GetInt(kVisible, i));
}

TEST_F(PropertyCollectionTest, copiesKeepBucketCountAndOrder)
{
    PropertyCollection source;
    // 24 entries push the table past its first 11 buckets. The copy must take over the grown count
    // too, because iteration order depends on it.
    for (PropertyID id : {kName, kCount, kSpeed, kFlags, kMode, kTarget, kVisible, kState, kOwner, kBig, kFile, kTint,
                          kWhere, kOffset, kStamp, kList, kRecord, kLabel, kMask64, kBits, kTag, kWave, kHealth, kMotto})
        source.Set(PropertyValue(id));
    ASSERT_GT(source.BucketCount(), 11u);
    PropertyCollection copy(source);
    EXPECT_EQ(copy.BucketCount(), source.BucketCount());
    EXPECT_EQ(Keys(copy), Keys(source));
    EXPECT_TRUE(copy.Equals(source));
    // Values share their payloads.
    EXPECT_EQ(copy.Find(kName)->GetPayload(), source.Find(kName)->GetPayload());

    PropertyCollection empty;
    // Assign also adopts the bucket count of its source, so the grown copy drops back to 11.
    copy.Assign(empty);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(copy.BucketCount(), 11u);
    // Self-assignment must not clear the entries before copying them.
    source.Assign(source);
    EXPECT_EQ(source.Count(), 24u);
}

TEST_F(PropertyCollectionTest, equalityNeedsDefinitionsOnBothSides)
{
    PropertyCollection a, b;
    EXPECT_TRUE(a.Equals(b));
    a.Set(IntValue(kCount, 1));
    // Keys and counts match here, so only the unbound value can make the two sides differ.
    b.Set(kCount, PropertyValue()); // same key, no definition
    EXPECT_FALSE(a.Equals(b));
    b.Set(kCount, IntValue(kCount, 1));
    EXPECT_TRUE(a.Equals(b));
    b.Set(IntValue(kSmall, 1));
    EXPECT_FALSE(a.Equals(b));
}

TEST_F(PropertyCollectionTest, copyValuesFromAddsOnlyWhenAsked)
{
    PropertyCollection target, source;
    source.Set(IntValue(kCount, 4));
    // Without the flag only keys already in the target are eligible. Copying nothing still counts
    // as success.
    EXPECT_TRUE(target.CopyValuesFrom(source, false));
    EXPECT_TRUE(target.IsEmpty());
    EXPECT_TRUE(target.CopyValuesFrom(source, true));
    EXPECT_TRUE(target.Contains(kCount));
    target.Set(IntValue(kCount, 1));
    source.Set(IntValue(kSmall, 9));
    EXPECT_TRUE(target.AddMissingFrom(source));
    std::int32_t v = 0;
    EXPECT_TRUE(target.GetInt(kCount, v));
    EXPECT_EQ(v, 1); // present entries stay
    EXPECT_TRUE(target.Contains(kSmall));
}

TEST_F(PropertyCollectionTest, retainCommonKeepsSharedEntries)
{
    PropertyCollection c, other;
    c.Set(IntValue(kCount, 1));
    c.Set(IntValue(kSmall, 2));
    c.Set(TextProperty(kName, "x"));
    other.Set(IntValue(kCount, 1));
    other.Set(IntValue(kSmall, 3));
    // Both sides share kCount and kSmall. The loose form matches by key and keeps two entries; the
    // strict form also compares values, so kSmall goes (2 against 3) and kCount stays (1 against
    // 1).
    PropertyCollection loose(c);
    loose.RetainCommon(other, false);
    EXPECT_EQ(loose.Count(), 2u);
    c.RetainCommon(other, true);
    EXPECT_EQ(Keys(c), std::vector<PropertyID>{kCount});
    c.RetainCommon(PropertyCollection(), true);
    EXPECT_TRUE(c.IsEmpty());
}

TEST_F(PropertyCollectionTest, removalsByTraitFlagAndOtherCollection)
{
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    // The changes are made on the shared definitions, not on values, so they apply to each
    // collection that holds these ids.
    table->FindDefinition(kName)->trait2 = 1;
    table->FindDefinition(kCount)->flags |= PropertyDefinition::kFlag8;
    PropertyCollection c;
    c.Set(TextProperty(kName, "a"));
    c.Set(IntValue(kCount, 1));
    c.Set(IntValue(kSmall, 1));
    // Copied before the removals, so d still has three entries for the second half of the test.
    PropertyCollection d(c);
    c.RemoveTrait2One();
    EXPECT_FALSE(c.Contains(kName));
    EXPECT_EQ(c.Count(), 2u);
    c.RemoveUnflagged();
    EXPECT_EQ(Keys(c), std::vector<PropertyID>{kCount});
    PropertyCollection drop;
    // The stored value is 1 and this one is 0: RemoveAll goes by key alone.
    drop.Set(IntValue(kCount, 0));
    EXPECT_TRUE(d.RemoveAll(drop));
    EXPECT_EQ(d.Count(), 2u);
    EXPECT_FALSE(d.HasTrait1Zero());
    // d is not touched between the two calls, so the changed answer shows that the trait is read
    // from the definition at call time.
    table->FindDefinition(kSmall)->trait1 = 0;
    EXPECT_TRUE(d.HasTrait1Zero());
}

TEST_F(PropertyCollectionTest, idsAndValuesComeInIterationOrder)
{
    PropertyCollection c;
    Buffer<std::uint32_t> ids;
    // A leftover id must be gone afterwards, even when the collection is empty.
    ids.Add(7);
    EXPECT_TRUE(c.GetPropertyIDs(ids));
    EXPECT_EQ(ids.Count(), 0u);
    c.Set(IntValue(kCount, 1));
    c.Set(IntValue(kSmall, 2));
    ASSERT_TRUE(c.GetPropertyIDs(ids));
    EXPECT_EQ(std::vector<PropertyID>(ids.begin(), ids.end()), Keys(c));
    Buffer<PropertyValue> values;
    ASSERT_TRUE(c.GetValues(values));
    EXPECT_EQ(values.Count(), 2u);
    // One entry with key 0 makes the whole call fail.
    c.Set(0, PropertyValue());
    EXPECT_FALSE(c.GetPropertyIDs(ids)); // an id of 0
}

TEST_F(PropertyCollectionTest, groupsAreUniqueAndSortByName)
{
    PropertyCollection c;
    c.Set(TextProperty(kName, "a")); // group 1 "beta"
    c.Set(IntValue(kCount, 1));   // group 1
    c.Set(InlineValue(kFlags, 1)); // group 2 "Alpha"
    Buffer<std::uint32_t> groups;
    // The buffer starts with a 2 that must not appear twice in the result. Sorting by name puts
    // "Alpha" (2) before "beta" (1), where sorting by number would give 1, 2.
    groups.Add(2);
    ASSERT_TRUE(c.GetGroups(groups, true));
    EXPECT_EQ(std::vector<std::uint32_t>(groups.begin(), groups.end()), (std::vector<std::uint32_t>{2, 1}));
    // Names that differ only in case are not less in either direction, so a sort treats them as
    // equal.
    EXPECT_FALSE(MasterProperty::CompareGroupNames(2, 3)); // "Alpha" and "ALPHA"
    EXPECT_FALSE(MasterProperty::CompareGroupNames(3, 2));
    EXPECT_TRUE(MasterProperty::CompareGroupNames(2, 1));
}

TEST_F(PropertyCollectionTest, findAllSortsByNameIgnoringCase)
{
    PropertyCollection c;
    c.Set(TextProperty(kName, "a"));   // "Name", group 1
    c.Set(IntValue(kCount, 1));     // "Count", group 1
    c.Set(IntValue(kHealth, 5));    // "Health", group 1
    c.Set(IntValue(kSmall, 1));     // group 0
    Buffer<PropertyValue> found;
    // kSmall belongs to group 0 and is left out; the other three come back as Count, Health, Name,
    // not in the order they were set.
    ASSERT_TRUE(c.FindAll(1, found, true));
    ASSERT_EQ(found.Count(), 3u);
    EXPECT_EQ(found[0].GetPropertyID(), kCount);
    EXPECT_EQ(found[1].GetPropertyID(), kHealth);
    EXPECT_EQ(found[2].GetPropertyID(), kName);
}

TEST_F(PropertyCollectionTest, dependenciesNameTablesAndFiles)
{
    PropertyCollection c;
    c.Set(InlineValue(kFile, 0x23000099));
    c.Set(InlineValue(kMode, 1));
    DataIDSet set;
    c.CollectDependencies(set);
    EXPECT_TRUE(set.Contains(DataID(0x23000099, 0)));
    EXPECT_FALSE(set.Contains(DataID(kModeMapperDID, 0))); // Enum values add nothing of their own
    // The master table is a dependency although no entry refers to it.
    EXPECT_TRUE(set.Contains(DataID(kMasterTableDID, 0)));
}

TEST_F(PropertyCollectionTest, storeInterfaceForwardsToTheCollection)
{
    PropertyStoreCollection c;
    // From here on the calls go through the base interface, so they test the forwarding and not
    // the collection's own methods.
    PropertyStore& store = c;
    store.Set(IntValue(kCount, 8));
    ASSERT_NE(store.FindValue(kCount), nullptr);
    PropertyValue out;
    EXPECT_TRUE(store.Get(kCount, out));
    EXPECT_TRUE(store.Remove(kCount));
    EXPECT_EQ(store.FindValue(kCount), nullptr);
}

} // namespace
