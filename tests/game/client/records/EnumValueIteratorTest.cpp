/*
 * Tests the iterator that walks the values of an enum mapper chosen by key. Init starts a walk,
 * Next advances it, and Steps counts the moves made. That count is also what gets saved: loading
 * repeats the steps from the start rather than storing the value itself.
 */
#include "game/client/records/EnumValueIterator.h"

#include <gtest/gtest.h>

#include <set>

#include "core/serialize/Archive.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

TEST(EnumIteratorTest, walksEveryNameOfTheMapperOnce)
{
    proptest::PropertyTestWorld world;
    EnumValueIterator it;
    EXPECT_TRUE(it.IsAtEnd());
    ASSERT_TRUE(it.Init(MasterProperty::kGroupNameMapperKey));
    std::set<std::uint32_t> seen;
    while (!it.IsAtEnd()) {
        // The insert reports false for a value already seen, so a repeat fails here.
        EXPECT_TRUE(seen.insert(it.Value()).second);
        it.Next();
    }
    EXPECT_EQ((std::set<std::uint32_t>{1, 2, 3}), seen);
    EXPECT_EQ(3u, it.Steps());
    // At the end nothing moves and the value reads 0.
    it.Next();
    EXPECT_EQ(3u, it.Steps());
    EXPECT_EQ(0u, it.Value());

    // A copy walks on its own; reloading starts over; an unknown key leaves an empty walk.
    ASSERT_TRUE(it.Init(MasterProperty::kGroupNameMapperKey));
    it.Next();
    EnumValueIterator copy = it;
    copy.Next();
    EXPECT_EQ(1u, it.Steps());
    EXPECT_EQ(2u, copy.Steps());
    // The failed Init also discards the walk in progress, one step in, while the copy made earlier
    // keeps its own place at step two.
    EXPECT_FALSE(it.Init(0x7777));
    EXPECT_TRUE(it.IsAtEnd());
    EXPECT_EQ(0u, it.Steps());
    EXPECT_FALSE(copy.IsAtEnd());
}

TEST(EnumIteratorTest, aSavedIteratorWalksBackToItsPosition)
{
    proptest::PropertyTestWorld world;
    EnumValueIterator it;
    ASSERT_TRUE(it.Init(MasterProperty::kGroupNameMapperKey));
    it.Next();
    it.Next();
    MemoryArchive out;
    out.InitForWrite();
    it.Serialize(out);
    // Four bytes of mapper key followed by four bytes of step count.
    ASSERT_EQ(8u, out.GetWrittenSlice().GetLength());
    MemoryArchive in;
    ASSERT_TRUE(in.InitForRead(out.GetWrittenSlice()));
    EnumValueIterator back;
    back.Serialize(in);
    EXPECT_EQ(2u, back.Steps());
    EXPECT_EQ(it.Value(), back.Value());

    // More steps than the mapper now has: the walk stops at its end.
    std::uint8_t far[8] = {};
    const std::uint32_t key = MasterProperty::kGroupNameMapperKey;
    for (int i = 0; i < 4; ++i)
        far[i] = static_cast<std::uint8_t>(key >> (8 * i));
    // Low byte of the step count: 50 steps are asked for, but the mapper has three values, so
    // Steps ends at 3.
    far[4] = 50;
    MemoryArchive farIn;
    ASSERT_TRUE(farIn.InitForRead(BufferSlice(far, 8)));
    back.Serialize(farIn);
    EXPECT_TRUE(back.IsAtEnd());
    EXPECT_EQ(3u, back.Steps());
}

TEST(EnumIteratorTest, bitMaskIsDefinedForEveryValue)
{
    // The masks follow 1 << ((value - 1) mod 32), with 0 giving no bit. For 33, 32 mod 32 is 0,
    // hence mask 1; for 0xFFFFFFFF, 0xFFFFFFFE mod 32 is 30, hence 0x40000000.
    const struct {
        std::uint32_t value, mask;
    } cases[] = {{0, 0},
                 {1, 1},
                 {3, 4},
                 {32, 0x80000000u},
                 {33, 1},
                 {0xFFFFFFFFu, 0x40000000u},
                 {0x80000000u, 0x80000000u},
                 {64, 0x80000000u}};
    for (const auto& k : cases)
        EXPECT_EQ(k.mask, EnumValueIterator::ValueAsMask(k.value)) << k.value;
}

} // namespace
