// Region property tables: blended and unblended values over landblock attribute tables, and
// the stored form's damaged cases.
#include "engine/shared/region/RegionPropertyTable.h"

#include <gtest/gtest.h>

#include "RegionTestSupport.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/region/BlockAttributeTable.h"

namespace {

using namespace regiontest;

// Looks up property values at positions through a RegionPropertyTable: the position's block leads
// to an attribute table in the in-memory store, whose byte picks an element of the property's
// value list. Blended entries combine the elements of four neighbouring blocks, unblended ones
// take the block's own. The fixture stores the four attribute tables and builds one table with an
// entry for each case, so the tests differ mainly in property and position. A last test writes
// that table out, reads it back and feeds in damaged bytes.
constexpr std::uint32_t kFloatAttribute = 3, kIntAttribute = 4;

class RegionPropertyTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dbtest::EnsureEngineRegistry();
        // Lets the lookups turn stored bytes back into attribute tables, so it must be registered
        // before a test asks for a value.
        RegisterTypeCache(new DBTypeCache(&BlockAttributeTable::Create, BlockAttributeTable::kDataType));
        // Blocks (5, 5), (6, 5), (5, 6), (6, 6) of region 1 pick elements 0 to 3 of the float
        // entry, and 0, 1, 1, 1 of the integer entry.
        const std::uint8_t corners[4][2] = {{5, 5}, {6, 5}, {5, 6}, {6, 6}};
        for (std::uint8_t i = 0; i < 4; ++i) {
            auto* table = new BlockAttributeTable();
            // The ID carries the block in its low two bytes: block (5, 5) becomes 0x80110505.
            table->SetDID(0x80110000u | (corners[i][0] << 8) | corners[i][1]);
            table->attributes.Insert(kFloatAttribute, i);
            table->attributes.Insert(kIntAttribute, static_cast<std::uint8_t>(i == 0 ? 0 : 1));
            // The lookups see the stored bytes, not this object, so it can be released straight
            // after writing.
            world.store.Put(table->GetDID(), dbtest::WriteObject(*table));
            table->Release();
        }
        table = new RegionPropertyTable();
        Add(proptest::kSpeed, kFloatAttribute, false, {Float(0), Float(10), Float(20), Float(30)});
        Add(proptest::kCount, kIntAttribute, false,
            {proptest::IntValue(proptest::kCount, 1), proptest::IntValue(proptest::kCount, 2)});
        // One value, though the attribute bytes go up to 3: blocks whose byte is not 0 have no
        // element to take.
        Add(proptest::kHealth, kFloatAttribute, true, {proptest::IntValue(proptest::kHealth, 7)});
        Add(proptest::kVisible, kFloatAttribute, false, {});
    }
    void TearDown() override { table->Release(); }

    static PropertyValue Float(float f)
    {
        PropertyValue v = proptest::Value(proptest::kSpeed);
        v.SetFloat(f);
        return v;
    }
    // The entry is filed under its own property ID and the table takes ownership of it. An empty
    // value list is allowed.
    void Add(PropertyID id, std::uint32_t attribute, bool unblended, std::vector<PropertyValue> values)
    {
        auto entry = std::make_unique<RegionPropertyEntry>();
        entry->propertyId = id;
        entry->attributeIndex = attribute;
        entry->unblended = unblended;
        entry->values = std::move(values);
        table->entries.Insert(id, std::move(entry));
    }
    // Coordinates are relative to block (5, 5), which spans 0 to 160 on both axes.
    static Position At(float x, float y)
    {
        Position p;
        p.SetOutside(1, 5, 5, 0);
        p.frame.origin = Vec3(x, y, 0);
        return p;
    }

    proptest::PropertyTestWorld world;
    RegionPropertyTable* table = nullptr;
};

TEST_F(RegionPropertyTableTest, blendedFloatsFollowTheFourCorners)
{
    // Each block's element applies at its own corner and the weights follow x / 160 and y / 160.
    // The centre gives (0 + 10 + 20 + 30) / 4 = 15, (160, 0) is all block (6, 5), giving 10, and
    // 400 is held at 160, giving 30.
    const struct {
        float x, y, expected;
    } cases[] = {{80, 80, 15}, {0, 0, 0}, {160, 160, 30}, {400, 400, 30}, {160, 0, 10}, {0, 160, 20}};
    for (const auto& c : cases) {
        PropertyValue out;
        ASSERT_TRUE(table->GetValueAt(proptest::kSpeed, At(c.x, c.y), out)) << c.x;
        float f = -1;
        ASSERT_TRUE(out.GetFloat(f));
        EXPECT_FLOAT_EQ(f, c.expected) << c.x << " " << c.y;
    }
}

TEST_F(RegionPropertyTableTest, blendedIntegersAreFloored)
{
    PropertyValue out;
    // Halfway between block (5, 5) with 1 and block (5, 6) with 2 the blend is 1.5, stored as 1.
    ASSERT_TRUE(table->GetValueAt(proptest::kCount, At(0, 80), out));
    std::int32_t i = 0;
    ASSERT_TRUE(out.GetInt(i));
    EXPECT_EQ(i, 1);
}

TEST_F(RegionPropertyTableTest, unblendedTakesTheOwnBlocksElementWhenThereIsOne)
{
    PropertyValue out;
    // Block (5, 5) has attribute byte 0, which picks the entry's single element.
    ASSERT_TRUE(table->GetValueAt(proptest::kHealth, At(10, 10), out));
    std::int32_t i = 0;
    EXPECT_TRUE(out.GetInt(i));
    EXPECT_EQ(i, 7);
    Position other;
    other.SetOutside(1, 6, 5, 0); // attribute byte 1, one value
    EXPECT_FALSE(table->GetValueAt(proptest::kHealth, other, out));
}

TEST_F(RegionPropertyTableTest, otherTypesAreBoundWithoutAValueAndMissingBlocksFail)
{
    PropertyValue out;
    // The entry has no values, so success here means that the property is known; the result
    // carries the ID alone.
    ASSERT_TRUE(table->GetValueAt(proptest::kVisible, At(10, 10), out));
    EXPECT_EQ(out.GetPropertyID(), proptest::kVisible);
    Position edge;
    edge.SetOutside(1, 6, 6, 0); // (7, 7) has no attribute table
    // Blending needs all four corners, so the lookup fails although block (6, 6) itself has a
    // table.
    EXPECT_FALSE(table->GetValueAt(proptest::kSpeed, edge, out));
    // No entry was added for this property.
    EXPECT_FALSE(table->GetValueAt(proptest::kName, At(1, 1), out));
    PropertyCollection all;
    // A property that cannot be evaluated is left out without failing the whole call.
    EXPECT_TRUE(table->GetAllValuesAt(edge, all));
    EXPECT_TRUE(all.Contains(proptest::kVisible));
    EXPECT_FALSE(all.Contains(proptest::kSpeed));
}

TEST_F(RegionPropertyTableTest, theStoredFormRoundTripsAndRefusesDamage)
{
    table->SetDID(0x21000001);
    const Bytes bytes = dbtest::WriteObject(*table);
    auto* back = new RegionPropertyTable();
    ASSERT_TRUE(Read(bytes, *back));
    EXPECT_EQ(back->entries.Count(), 4u);
    PropertyValue out;
    EXPECT_TRUE(back->GetValueAt(proptest::kSpeed, At(80, 80), out));
    back->Release();
    // Header, word, one entry: key, id, attribute, then a bool byte of 2; then a value count
    // far beyond the bytes.
    for (const char* hex : {"01000021 00000000 01 01 05000000 05000000 03000000 02 00000000",
                            "01000021 00000000 01 01 05000000 05000000 03000000 00 FFFFFF7F 00"}) {
        auto* damaged = new RegionPropertyTable();
        EXPECT_FALSE(Read(HexBytes(hex), *damaged)) << hex;
        // A refused read must not leave a half-read entry behind.
        EXPECT_EQ(damaged->entries.Count(), 0u);
        damaged->Release();
    }
}

} // namespace
