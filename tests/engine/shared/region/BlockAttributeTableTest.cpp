/*
 * Reads a stored block attribute table from hex bytes, queries it and writes it back, then feeds
 * in damaged forms that must be refused.
 */
#include "engine/shared/region/BlockAttributeTable.h"

#include <gtest/gtest.h>

#include "RegionTestSupport.h"
#include "engine/shared/database/support/DatabaseWriters.h"

namespace {

using namespace regiontest;

// Block (1, 1, 2): attribute 5 -> 7, 9 -> 1, and attribute 0 stored with 3.
const char* const kBlockAttributeTable = "02011180 01 03 05000000 07 09000000 01 00000000 03";

TEST(BlockAttributeTable, readsTheGoldenFormAndNeverAnswersIndex0)
{
    dbtest::EnsureEngineRegistry();
    auto* table = new BlockAttributeTable();
    ASSERT_TRUE(Read(HexBytes(kBlockAttributeTable), *table));
    std::uint8_t value = 0;
    EXPECT_TRUE(table->GetAttribute(5, value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(table->GetAttribute(0, value));
    EXPECT_FALSE(table->GetAttribute(6, value));
    EXPECT_EQ(table->location.region, 1);
    EXPECT_EQ(table->location.blockX, 1);
    EXPECT_EQ(table->location.blockY, 2);
    // Only the size is compared, so the order of the written entries is left open; the entry for
    // attribute 0 still counts towards it.
    EXPECT_EQ(Write(*table).size(), HexBytes(kBlockAttributeTable).size());
    table->Release();
}

TEST(BlockAttributeTable, damagedTablesAreRefused)
{
    // The second form ends before its first entry is complete, and the third gives attribute 5
    // twice, with values 7 and 8.
    for (const char* hex : {"02011180 17 00", "02011180 01 7F 05000000", "02011180 01 02 05000000 07 05000000 08"}) {
        auto* table = new BlockAttributeTable();
        EXPECT_FALSE(Read(HexBytes(hex), *table)) << hex;
        // A refused read leaves the reference with the caller, who still has to release it.
        table->Release();
    }
}

} // namespace
