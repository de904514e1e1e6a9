/*
 * Checks the bit array's rules on its count: reads beyond it give the caller's default, writes
 * beyond it grow the array, and bits of the last word above the count stay clear. Operands mostly
 * come from FromText, where the first character is bit 0. Some checks read whole words, because a
 * stray bit above the count would not show through Get.
 */
#include <gtest/gtest.h>

#include "net/bitarray/BitArray.h"

namespace {

BitArray FromText(const char* text)
{
    BitArray bits;
    EXPECT_TRUE(bits.FromString(text));
    return bits;
}

TEST(BitArray, getShouldAnswerTheDefaultBeyondTheCount)
{
    BitArray bits;
    // 33 bits are one more than a 32-bit word holds, so bit 32 is the first bit of the second
    // word.
    ASSERT_TRUE(bits.Allocate(33));
    bits.Set(32, true);
    EXPECT_TRUE(bits.Get(40, true));
    EXPECT_FALSE(bits.Get(40, false));
    EXPECT_TRUE(bits.Get(32, false));
    EXPECT_FALSE(bits.Get(31, true));
}

TEST(BitArray, setBeyondTheCountShouldGrowWithClearBits)
{
    BitArray bits;
    // Writing a clear bit grows the array too: index 100 makes the count 101, which takes 4 words
    // (128 bits).
    bits.Set(100, false);
    EXPECT_EQ(bits.GetBitCount(), 101u);
    EXPECT_EQ(bits.GetUsedWords(), 4u);
    EXPECT_EQ(bits.GetCapacityWords(), 4u);
    for (std::uint32_t i = 0; i < 101; ++i) EXPECT_FALSE(bits.Get(i, true)) << i;
}

TEST(BitArray, resizeShouldFillNewBitsAndKeepTheTailClear)
{
    BitArray bits = FromText("101");
    ASSERT_TRUE(bits.Resize(40, true));
    EXPECT_EQ(bits.ToString(), RefString::FromCString("1011111111111111111111111111111111111111"));
    EXPECT_EQ(bits.GetWords()[1], 0xFFu); // bits 32-39 only
    // Shrinking to 2 bits keeps "10", so word 0 is 0x1: the ones from bit 2 up are cleared and the
    // fill value plays no part.
    ASSERT_TRUE(bits.Resize(2, true));
    EXPECT_EQ(bits.GetWords()[0], 0x1u);
    EXPECT_EQ(bits.GetUsedWords(), 1u);
}

TEST(BitArray, combiningShouldTakeTheLargerCount)
{
    BitArray small = FromText("10001");
    BitArray large;
    large.Set(69, true);
    BitArray orLarge = large;
    orLarge.OrWith(small);
    EXPECT_EQ(orLarge.GetBitCount(), 70u);
    EXPECT_TRUE(orLarge.Get(0, false));
    EXPECT_TRUE(orLarge.Get(4, false));
    EXPECT_TRUE(orLarge.Get(69, false));
    BitArray orSmall = small;
    orSmall.OrWith(large);
    EXPECT_EQ(orSmall.GetBitCount(), 70u);
    EXPECT_EQ(orSmall, orLarge);

    BitArray x = FromText("1100");
    x.XorWith(FromText("1010"));
    EXPECT_EQ(x.ToString(), RefString::FromCString("0110"));
    BitArray a = FromText("1101");
    // The shorter operand counts as zeros past its end: 1101 and 0110 give 0100, and the count
    // stays 4.
    a.AndWith(FromText("011"));
    EXPECT_EQ(a.ToString(), RefString::FromCString("0100"));
}

TEST(BitArray, clearBitsOfShouldLeaveBitsBeyondTheOtherCount)
{
    BitArray bits = FromText("11111");
    // Bits 0 and 2 are cleared; bits 3 and 4 lie beyond the other's three bits and keep their
    // ones.
    bits.ClearBitsOf(FromText("101"));
    EXPECT_EQ(bits.ToString(), RefString::FromCString("01011"));
}

TEST(BitArray, containsAndIntersectsShouldRespectCounts)
{
    const BitArray bits = FromText("1011");
    EXPECT_TRUE(bits.Contains(FromText("1001")));
    EXPECT_FALSE(bits.Contains(FromText("0100")));
    EXPECT_FALSE(bits.Contains(FromText("000001"))); // a bit beyond this count
    EXPECT_TRUE(bits.Contains(BitArray()));
    EXPECT_TRUE(bits.Intersects(FromText("0001")));
    EXPECT_FALSE(bits.Intersects(FromText("0100")));
}

TEST(BitArray, invertShouldSetExactlyTheValidBits)
{
    BitArray bits;
    ASSERT_TRUE(bits.Allocate(33));
    bits.Invert();
    EXPECT_EQ(bits.GetWords()[0], 0xFFFFFFFFu);
    EXPECT_EQ(bits.GetWords()[1], 0x1u);
}

TEST(BitArray, textFormsShouldListBitZeroFirst)
{
    EXPECT_EQ(BitArray().ToString(), RefString::FromCString("<no bits>"));
    BitArray bits;
    // The clear bit 3 is written first to make the count 4, which is why the text ends in a zero.
    bits.Set(3, false);
    bits.Set(0, true);
    bits.Set(2, true);
    EXPECT_EQ(bits.ToString(), RefString::FromCString("1010"));
    EXPECT_EQ(bits.ToWideString(), RefWString::FromCString(u"1010"));
}

TEST(BitArray, fromStringShouldStopAtTheFirstOtherCharacter)
{
    BitArray bits;
    bits.Set(3, true);
    // The characters before the x are applied although the call fails, and bits after it keep
    // their old values.
    EXPECT_FALSE(bits.FromString("10x1"));
    EXPECT_TRUE(bits.Get(0, false));
    EXPECT_FALSE(bits.Get(1, true));
    EXPECT_TRUE(bits.Get(3, false)); // untouched
    BitArray empty;
    EXPECT_TRUE(empty.FromString(""));
    EXPECT_EQ(empty.GetBitCount(), 0u);
}

TEST(BitArray, equalityShouldCompareCountsAndWords)
{
    EXPECT_EQ(BitArray(), BitArray());
    // Both hold the same word, 0x1, so the counts 2 and 3 alone tell them apart.
    EXPECT_FALSE(FromText("10") == FromText("100"));
    EXPECT_EQ(FromText("101"), FromText("101"));
}

} // namespace
