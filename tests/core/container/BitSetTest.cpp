/*
 * Exercises a growable bit set built on 32-bit words, covering sizing, growth, shrinking, parsing
 * from text, subset tests and copying. The recurring rule is that bits outside the current count
 * must be zero in storage, because a later growth exposes them again.
 */
#include "core/container/BitSet.h"

#include <gtest/gtest.h>

namespace {

// Words are the bits divided by 32, rounded up, and capacity is the next power of two: 65 bits
// need 3 words and get 4.
struct SizeCase {
    std::uint32_t bits;
    std::uint32_t words;
    std::uint32_t capacity;
};

class BitSetSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BitSetSize, usesWholeWordsInAPowerOfTwoCapacity)
{
    BitSet set(GetParam().bits);
    EXPECT_EQ(set.BitCount(), GetParam().bits);
    EXPECT_EQ(set.WordsInUse(), GetParam().words);
    EXPECT_EQ(set.CapacityWords(), GetParam().capacity);
    EXPECT_EQ(set.Words() == nullptr, GetParam().bits == 0);
}

INSTANTIATE_TEST_SUITE_P(Table, BitSetSize,
                         ::testing::ValuesIn(std::initializer_list<SizeCase>{
                             {0, 0, 0}, {1, 1, 1}, {32, 1, 1}, {33, 2, 2}, {65, 3, 4}, {129, 5, 8}}));

TEST(BitSet, aFreshSetHasEveryBitClear)
{
    // Freed memory is reused by the next allocation of the same size: fill some first.
    for (int round = 0; round < 4; ++round) {
        BitSet dirty(1000);
        for (std::uint32_t i = 0; i < 1000; ++i) {
            dirty.SetBit(i, true);
        }
    }
    BitSet set(1000);
    for (std::uint32_t i = 0; i < 1000; ++i) {
        ASSERT_FALSE(set.Test(i)) << i;
    }
}

TEST(BitSet, testBeyondTheCountGivesTheDefault)
{
    BitSet set(10);
    set.SetBit(3, true);
    EXPECT_TRUE(set.Test(3));
    // Bit 4 is inside the count, so its own clear state wins over the default. Index 10 is the
    // first one outside.
    EXPECT_FALSE(set.Test(4, true));
    EXPECT_TRUE(set.Test(10, true));
    EXPECT_FALSE(set.Test(10, false));
}

TEST(BitSet, setBitGrowsTheSetWithZeroedWords)
{
    BitSet set;
    // Writing index 100 raises the count to 101, which takes 4 words.
    EXPECT_TRUE(set.SetBit(100, true));
    EXPECT_EQ(set.BitCount(), 101u);
    EXPECT_EQ(set.WordsInUse(), 4u);
    EXPECT_EQ(set.CapacityWords(), 4u);
    for (std::uint32_t i = 0; i < 100; ++i) {
        ASSERT_FALSE(set.Test(i)) << i;
    }
    EXPECT_TRUE(set.Test(100));
    // Clearing the last bit leaves the count at 101, so the following PushBit lands at index 101.
    EXPECT_TRUE(set.SetBit(100, false));
    EXPECT_FALSE(set.Test(100));
    EXPECT_TRUE(set.PushBit(true));
    EXPECT_EQ(set.BitCount(), 102u);
    EXPECT_TRUE(set.Test(101));
}

TEST(BitSet, shrinkingClearsTheDroppedBitsSoRegrowingSeesZeros)
{
    BitSet set(64);
    for (std::uint32_t i = 0; i < 64; ++i) {
        set.SetBit(i, true);
    }
    set.Resize(5);
    EXPECT_EQ(set.WordsInUse(), 1u);
    // Only the low five bits survive in the shared word; dropping whole words alone would leave
    // bits 5 to 31 set.
    EXPECT_EQ(set.Words()[0], 0x1Fu);
    set.Resize(64);
    for (std::uint32_t i = 5; i < 64; ++i) {
        ASSERT_FALSE(set.Test(i)) << i;
    }
}

TEST(BitSet, fromBitStringSetsBitsByPositionAndStopsAtOtherCharacters)
{
    BitSet set;
    EXPECT_TRUE(set.FromBitString(""));
    EXPECT_EQ(set.BitCount(), 0u);
    EXPECT_TRUE(set.FromBitString("1011"));
    EXPECT_TRUE(set.Test(0));
    EXPECT_FALSE(set.Test(1));
    EXPECT_TRUE(set.Test(3));
    // The first two characters overwrite bits 0 and 1 before the x stops parsing, so bit 3 still
    // comes from "1011".
    EXPECT_FALSE(set.FromBitString("01x1"));
    EXPECT_FALSE(set.Test(0)); // changed before the bad character
    EXPECT_TRUE(set.Test(1));
    EXPECT_TRUE(set.Test(3)); // not reached
}

TEST(BitSet, isSubsetOfTreatsBitsBeyondTheOtherSetAsAbsent)
{
    BitSet a, b;
    a.FromBitString("101");
    b.FromBitString("111");
    EXPECT_TRUE(BitSet::IsSubsetOf(a, b));
    EXPECT_FALSE(BitSet::IsSubsetOf(b, a));
    a.SetBit(40, true);
    EXPECT_FALSE(BitSet::IsSubsetOf(a, b));
    // The set still counts 41 bits against 3, yet only bits that are set matter.
    a.SetBit(40, false);
    EXPECT_TRUE(BitSet::IsSubsetOf(a, b));
    EXPECT_TRUE(BitSet::IsSubsetOf(BitSet(), b));
}

TEST(BitSet, copiesAreIndependent)
{
    BitSet a;
    a.FromBitString("0110");
    BitSet b(a);
    b.SetBit(0, true);
    EXPECT_FALSE(a.Test(0));
    EXPECT_TRUE(b.Test(2));
    BitSet c(200);
    c.SetBit(150, true);
    c = a;
    EXPECT_EQ(c.BitCount(), 4u);
    // Growing again after the assignment checks that the old bit 150 did not linger beyond the
    // four copied bits.
    c.Resize(200);
    EXPECT_FALSE(c.Test(150));
}

} // namespace
