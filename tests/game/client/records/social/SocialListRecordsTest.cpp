/*
 * Checks how list entries turn into player property records, which depends on the master table
 * that the fixture installs: a value whose property is defined there with another type is left
 * out. Each test fills a record, converts it with ToPlayerProperties and reads the result back by
 * property id. The table is global state, so it is installed before each test and reset after it.
 */
#include "game/client/records/social/SocialListRecords.h"

#include <gtest/gtest.h>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

class SocialListRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* table = new MasterProperty();
        const std::pair<PropertyID, PropertyType> rows[] = {
            {0x354, PropertyType::StringInfo},      {0x1000058E, PropertyType::StringInfo},
            {0x10000928, PropertyType::Array},      {0x100003A7, PropertyType::Enum},
            {0x10001089, PropertyType::Enum},       {0x100000FC, PropertyType::Enum},
            {0x10000AD8, PropertyType::Int},        {0x100002B2, PropertyType::Int},
            {0x1000272B, PropertyType::StringInfo}, {0x92, PropertyType::UInt32},
            {0x10001E4A, PropertyType::StringInfo}}; // not a number: left out
        for (const auto& [id, type] : rows) table->AddDefinition(proptest::MakeDefinition(id, type));
        MasterProperty::Install(table);
        // Drops the reference held since new; the installed table stays in use until ResetGlobal.
        table->Release();
    }
    void TearDown() override { MasterProperty::ResetGlobal(); }
};

TEST_F(SocialListRecords, aNewPlayerEntryGivesEmptyTextsAndZeroNumbersButNoThirdText)
{
    const PlayerListEntry entry;
    const PlayerPropertyRecord properties = entry.ToPlayerProperties();
    for (PropertyID id : {0x354u, 0x1000058Eu, 0x10001089u, 0x100000FCu, 0x92u})
        EXPECT_TRUE(properties.Contains(id)) << std::hex << id;
    EXPECT_FALSE(properties.Contains(0x1000272B)) << "an empty text does not resolve";
    EXPECT_FALSE(properties.Contains(0x10001E4A)) << "a property of another type is left out";
    // Starts at 7 so that the zero checked below can only have come from GetEnum.
    std::uint32_t word = 7;
    ASSERT_TRUE(properties.GetEnum(0x10001089, word));
    EXPECT_EQ(0u, word);
}

TEST_F(SocialListRecords, aListingGivesItsValuesAsAnArrayInListOrder)
{
    FellowshipListing listing;
    EXPECT_TRUE(listing.ToPlayerProperties().Contains(0x10000928)) << "an empty list still gives its array";
    listing.values.PushBack(5);
    listing.values.PushBack(3);
    listing.numberB = -2;
    listing.text.SetRawLiteral(RefWString(u"come along"));
    FellowshipListing copy = listing;
    // Emptying the source after the copy shows that the copy holds its own values: the array read
    // below still has both 5 and 3.
    listing.values.Clear();
    const PlayerPropertyRecord properties = copy.ToPlayerProperties();
    PropertyValue array;
    ASSERT_TRUE(properties.Get(0x10000928, array));
    std::uint32_t count = 0;
    ASSERT_TRUE(array.GetArraySize(count));
    ASSERT_EQ(2u, count);
    PropertyValue element;
    // Index 1 is the second value pushed, 3. Sorted or reversed values would give 5 here.
    ASSERT_TRUE(array.GetArrayElement(1, element));
    std::uint32_t value = 0;
    ASSERT_TRUE(element.GetEnum(value));
    EXPECT_EQ(3u, value);
    std::int32_t number = 0;
    ASSERT_TRUE(properties.GetInt(0x100002B2, number));
    EXPECT_EQ(-2, number);
    EXPECT_TRUE(properties.Contains(0x1000272B));
}

} // namespace
