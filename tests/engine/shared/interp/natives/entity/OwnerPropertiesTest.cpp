// The world override table: stores and removals by owner, the reserved owner, elements
// without a usable owner member, and the natives that reach it (3760.4, 3760.5, 69.1, 69.2).
#include "EntityNativeFixture.h"

#include "engine/shared/property/PropertyCollection.h"

namespace entity_native_test {
namespace {

using namespace proptest;

constexpr std::uint32_t kOwnerA = 0x45000010;
constexpr std::uint32_t kOwnerB = 0x45000020;

// The table is one world property: an array whose elements are sub-collections, each with an owner
// word under kOverrideTargetDID and that owner's properties under kOverrideValues. The helpers
// read WorldStore themselves, so the tests check what was stored and do not rely on
// OwnerProperties to report it.
class OwnerPropertiesTest : public EntityNativeFixture {
protected:
    // Null means that the world property does not exist, which the removal tests tell apart from a
    // table that has elements left.
    static const PropertyValue* Table()
    {
        const auto it = WorldStore::values.find(kWorldOverrideTable);
        return it != WorldStore::values.end() ? &it->second : nullptr;
    }
    static std::uint32_t ElementCount()
    {
        std::uint32_t n = 0;
        return Table() != nullptr && Table()->GetArraySize(n) ? n : 0;
    }
    // The owner's override values (an empty collection when it has none).
    static PropertyCollection ValuesOf(std::uint32_t owner)
    {
        for (std::uint32_t i = 0; i < ElementCount(); ++i) {
            PropertyValue element;
            Table()->GetArrayElement(i, element);
            const PropertyCollection* members = element.GetSubCollection();
            std::uint32_t word = 0;
            PropertyValue values;
            // An element counts only if its owner member reads as an unsigned word, equals the
            // owner asked for, and comes with a collection of values. Others are skipped, and the
            // first match ends the search.
            if (members != nullptr && members->GetUInt(kOverrideTargetDID, word) && word == owner &&
                members->Get(kOverrideValues, values) && values.GetSubCollection() != nullptr)
                return *values.GetSubCollection();
        }
        return PropertyCollection();
    }
    static std::int32_t IntOf(std::uint32_t owner, PropertyID id)
    {
        // A missing property leaves -1, so tests store only nonnegative numbers.
        std::int32_t v = -1;
        ValuesOf(owner).GetInt(id, v);
        return v;
    }
};

TEST_F(OwnerPropertiesTest, theReservedOwnerChangesNothing)
{
    OwnerProperties::Set(kReservedOwnerWord, IntValue(kCount, 3));
    OwnerProperties::Remove(kReservedOwnerWord, kCount);
    EXPECT_EQ(nullptr, Table());
    EXPECT_EQ(0, WorldStore::sets);
    EXPECT_EQ(0, WorldStore::removes);
}

TEST_F(OwnerPropertiesTest, aNewOwnerGetsOneElementAndLaterValuesJoinIt)
{
    OwnerProperties::Set(kOwnerA, IntValue(kCount, 3));
    ASSERT_EQ(1u, ElementCount());
    EXPECT_EQ(3, IntOf(kOwnerA, kCount));

    // Owner A now gets a second property and then a new value for the first. Both must land in its
    // one element, which ends with two properties, count 4 and health 50, not three.
    OwnerProperties::Set(kOwnerA, IntValue(kHealth, 50));
    OwnerProperties::Set(kOwnerA, IntValue(kCount, 4));
    ASSERT_EQ(1u, ElementCount());
    EXPECT_EQ(2u, ValuesOf(kOwnerA).Count());
    EXPECT_EQ(4, IntOf(kOwnerA, kCount));
    EXPECT_EQ(50, IntOf(kOwnerA, kHealth));

    OwnerProperties::Set(kOwnerB, IntValue(kCount, 9));
    EXPECT_EQ(2u, ElementCount());
    EXPECT_EQ(9, IntOf(kOwnerB, kCount));
    EXPECT_EQ(4, IntOf(kOwnerA, kCount));
}

TEST_F(OwnerPropertiesTest, aStoredTableIsNotChangedInPlace)
{
    OwnerProperties::Set(kOwnerA, IntValue(kCount, 3));
    // This copy is taken before the second store. If that store changed the table in place, the
    // value read from the copy would be 5 and not 3.
    const PropertyValue before = *Table();
    OwnerProperties::Set(kOwnerA, IntValue(kCount, 5));
    PropertyValue element;
    ASSERT_TRUE(before.GetArrayElement(0, element));
    PropertyValue values;
    ASSERT_TRUE(element.GetSubCollection()->Get(kOverrideValues, values));
    std::int32_t old = 0;
    ASSERT_TRUE(values.GetSubCollection()->GetInt(kCount, old));
    EXPECT_EQ(3, old) << "copies share payloads until written";
}

TEST_F(OwnerPropertiesTest, removingTheLastValueOfTheOnlyOwnerRemovesTheWorldProperty)
{
    OwnerProperties::Set(kOwnerA, IntValue(kCount, 3));
    OwnerProperties::Set(kOwnerA, IntValue(kHealth, 1));
    // Another value remains, so the element stays and the table is written back. Only the next
    // removal empties the last element and takes the world property away, hence a single recorded
    // remove.
    OwnerProperties::Remove(kOwnerA, kCount);
    ASSERT_EQ(1u, ElementCount());
    EXPECT_EQ(1u, ValuesOf(kOwnerA).Count());
    OwnerProperties::Remove(kOwnerA, kHealth);
    EXPECT_EQ(nullptr, Table());
    EXPECT_EQ(1, WorldStore::removes);
}

TEST_F(OwnerPropertiesTest, removingAnOwnersLastValueDropsOnlyItsElement)
{
    OwnerProperties::Set(kOwnerA, IntValue(kCount, 3));
    OwnerProperties::Set(kOwnerB, IntValue(kCount, 4));
    OwnerProperties::Remove(kOwnerA, kCount);
    ASSERT_EQ(1u, ElementCount());
    EXPECT_EQ(4, IntOf(kOwnerB, kCount));
    EXPECT_EQ(0, WorldStore::removes);
}

TEST_F(OwnerPropertiesTest, removingAnAbsentIdOrOwnerLeavesTheTableAsItWas)
{
    OwnerProperties::Set(kOwnerA, IntValue(kCount, 3));
    // Read after the first store, so the comparisons below count only the writes caused by the
    // removals.
    const int sets = WorldStore::sets;
    // The owner is found but the id is not, and the table is still stored once more. An unknown
    // owner ends earlier, without a write.
    OwnerProperties::Remove(kOwnerA, kHealth);
    EXPECT_EQ(sets + 1, WorldStore::sets) << "written back unchanged";
    EXPECT_EQ(3, IntOf(kOwnerA, kCount));
    OwnerProperties::Remove(kOwnerB, kCount);
    EXPECT_EQ(sets + 1, WorldStore::sets) << "no such owner: nothing written";
    EXPECT_EQ(1u, ElementCount());
}

TEST_F(OwnerPropertiesTest, anElementWithoutAnUnsignedOwnerNeverMatches)
{
    // An element whose owner member is an integer of the owner's value.
    PropertyValue table(kWorldOverrideTable);
    PropertyValue element(kOverrideElement);
    // The bits equal the owner's, but the member is a signed integer, so the unsigned read fails
    // and the element is not taken for owner A's.
    element.GetWritableSubCollection()->Set(kOverrideTargetDID, IntValue(kCount, static_cast<std::int32_t>(kOwnerA)));
    ASSERT_TRUE(table.Append(element));
    // Placed in the store directly, because OwnerProperties would create a proper owner member.
    WorldStore::values[kWorldOverrideTable] = table;

    OwnerProperties::Set(kOwnerA, IntValue(kCount, 3));
    EXPECT_EQ(2u, ElementCount()) << "a new element for the owner";
    EXPECT_EQ(3, IntOf(kOwnerA, kCount));
}

TEST_F(OwnerPropertiesTest, theNativesStoreAndRemoveAndReadTheReservedWord)
{
    const ScriptHandle value = NewValue(interp_natives::kPropertyValueType, IntValue(kCount, 6));
    // 0x0EB0 is 3760, so this is 3760.4, the store; method 5 below removes the value again and, as
    // it was the only one, the whole table with it.
    ASSERT_EQ(NativeStatus::Done, Call(0x0EB00004, {Word(kOwnerA), Handle(value)}));
    EXPECT_EQ(0u, ResultSlots());
    EXPECT_EQ(6, IntOf(kOwnerA, kCount));
    ASSERT_EQ(NativeStatus::Done, Call(0x0EB00005, {Word(kOwnerA), Word(kCount)}));
    EXPECT_EQ(nullptr, Table());
    EXPECT_EQ(NativeStatus::Error, Call(0x0EB00004, {Word(kOwnerA), Handle(-1)}));

    ASSERT_EQ(NativeStatus::Done, Call(0x00450001, {Handle(value)}));
    EXPECT_EQ(kReservedOwnerWord, Result().value);
    EXPECT_EQ(NativeStatus::Error, Call(0x00450002, {Handle(-1)}));
}

} // namespace
} // namespace entity_native_test
