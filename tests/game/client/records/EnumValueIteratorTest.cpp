#include "game/client/records/EnumValueIterator.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

TEST(EnumIteratorTest, walksEveryNameOfTheMapperOnce)
{
    proptest::PropertyTestWorld world;
    EnumValueIterator it;
    EXPECT_TRUE(it.AtEnd());
    ASSERT_TRUE(it.Load(MasterProperty::kGroupNameMapperKey));
    std::set<std::uint32_t> seen;
    while (!it.AtEnd()) {
        EXPECT_TRUE(seen.insert(it.Value()).second);
        it.Advance();
    }
    EXPECT_EQ((std::set<std::uint32_t>{1, 2, 3}), seen);
    EXPECT_EQ(3u, it.Steps());
    // At the end nothing moves and the value reads 0.
    it.Advance();
    EXPECT_EQ(3u, it.Steps());
    EXPECT_EQ(0u, it.Value());

    // A copy walks on its own; reloading starts over; an unknown key leaves an empty walk.
    ASSERT_TRUE(it.Load(MasterProperty::kGroupNameMapperKey));
    it.Advance();
    EnumValueIterator copy = it;
    copy.Advance();
    EXPECT_EQ(1u, it.Steps());
    EXPECT_EQ(2u, copy.Steps());
    EXPECT_FALSE(it.Load(0x7777));
    EXPECT_TRUE(it.AtEnd());
    EXPECT_EQ(0u, it.Steps());
    EXPECT_FALSE(copy.AtEnd());
}

TEST(EnumIteratorTest, bitMaskIsDefinedForEveryValue)
{
    const struct {
        std::uint32_t value, mask;
    } cases[] = {{0, 0}, {1, 1}, {3, 4}, {32, 0x80000000u}, {33, 0}, {0xFFFFFFFFu, 0}, {0x80000000u, 0}, {64, 0}};
    for (const auto& k : cases) EXPECT_EQ(k.mask, EnumValueIterator::BitMask(k.value)) << k.value;
}

} // namespace
