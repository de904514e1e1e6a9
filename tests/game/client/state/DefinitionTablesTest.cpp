// Tables made from list properties: the first row of a key wins, rows of the wrong shape or
// type are skipped, and buffers keep one slot per element.
#include "game/client/state/data/DefinitionTables.h"

#include <gtest/gtest.h>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

using namespace proptest;

// Rows of kRecord with their members set by the caller.
class DefinitionTables : public ::testing::Test {
protected:
    PropertyTestWorld world;
    static PropertyValue Row(std::uint32_t mode, std::int32_t count)
    {
        PropertyValue row(kRecord);
        PropertyValueNested::SetObjectInt(row, kCount, count);
        PropertyValue key = InlineValue(kMode, mode);
        row.GetWritableSubCollection()->Set(key);
        return row;
    }
};

TEST_F(DefinitionTables, theFirstRowOfAKeyWinsAndWrongRowsAreSkipped)
{
    PropertyValue list(kList);
    list.Append(Row(1, 10));
    list.Append(Row(2, 20));
    list.Append(Row(1, 99));          // a later duplicate
    list.Append(IntValue(kCount, 5)); // not a row
    PropertyValue wrongValue(kRecord);
    PropertyValueNested::SetObjectText(wrongValue, kCount, RefWString(u"x"));
    list.Append(wrongValue);

    DefinitionIntTable table;
    table.Insert(77u, 7); // an old entry goes
    ASSERT_TRUE(ListToTableEnumInt(list, kMode, kCount, table));
    EXPECT_EQ(table.Count(), 2u);
    std::int32_t value = 0;
    EXPECT_TRUE(table.Get(1u, value));
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(table.Get(2u, value));
    EXPECT_EQ(value, 20);
    EXPECT_FALSE(table.Contains(77u));

    // Unsigned keys are not enumerations: nothing goes in and the answer is false.
    DefinitionIntTable unsignedKeys;
    EXPECT_FALSE(ListToTableUIntInt(list, kMode, kCount, unsignedKeys));
    EXPECT_EQ(unsignedKeys.Count(), 0u);
    EXPECT_FALSE(ListToTableEnumInt(IntValue(kCount, 1), kMode, kCount, table)) << "not a list";
    EXPECT_EQ(table.Count(), 2u) << "a value that is no list leaves the table";
}

TEST_F(DefinitionTables, buffersKeepOneSlotPerElement)
{
    PropertyValue list(kList);
    list.Append(InlineValue(kMode, 3));
    list.Append(IntValue(kCount, 4));
    list.Append(InlineValue(kTarget, 5));
    Buffer<std::uint32_t> values;
    values.Add(9);
    EXPECT_FALSE(ListToEnumBuffer(list, values)) << "the integer element";
    ASSERT_EQ(values.Count(), 3u);
    EXPECT_EQ(values[0], 3u);
    EXPECT_EQ(values[1], 0u);
    EXPECT_EQ(values[2], 5u);

    PropertyValue vectors(kList);
    PropertyValue offset(kOffset);
    offset.SetVector3(Vec3(1.0f, 2.0f, 3.0f));
    vectors.Append(offset);
    Buffer<Vec3> out;
    EXPECT_TRUE(ListToVectorBuffer(vectors, out));
    ASSERT_EQ(out.Count(), 1u);
    EXPECT_FLOAT_EQ(out[0].y, 2.0f);
    EXPECT_FALSE(ListToVectorBuffer(IntValue(kCount, 1), out));
}

} // namespace
