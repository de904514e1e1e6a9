/*
 * Checks the order in which a random word source hands out its generator's results, the
 * generator's output for a zero seed, and the masking of byte buffers. The ordering test runs a
 * separate generator with the same seed beside the source and compares words by position.
 */
#include "core/crypto/IsaacSource.h"

#include <gtest/gtest.h>

#include "support/Bytes.h"

using testsupport::HexBytes;

TEST(IsaacSource, handsOutTheLastResultWordFirstAndGeneratesAfterWordZero)
{
    IsaacGenerator reference;
    reference.Seed(7, 7, 7);
    const std::uint32_t word255 = reference.GetResults()[255];
    const std::uint32_t word254 = reference.GetResults()[254];
    const std::uint32_t word0 = reference.GetResults()[0];
    // Generate replaces the results, so the words of the first batch were copied out beforehand.
    reference.Generate();
    const std::uint32_t nextBatch255 = reference.GetResults()[255];

    IsaacSource source(7);
    EXPECT_EQ(1u, source.GetWordsTaken());
    EXPECT_EQ(word255, source.NextWord());
    EXPECT_EQ(word254, source.NextWord());
    // Two words are already out, so 253 more leave only word 0 of the 256. The call after that
    // starts the next batch, making 257 calls on top of the one counted at construction.
    for (int i = 0; i < 253; ++i)
        source.NextWord();
    EXPECT_EQ(word0, source.NextWord());
    EXPECT_EQ(nextBatch255, source.NextWord());
    EXPECT_EQ(1u + 257u, source.GetWordsTaken());
}

// With a, b and c at 0 and an all-zero seed block the generator is the published ISAAC
// reference set-up, whose second and third batches are its published test vector.
TEST(IsaacGenerator, matchesThePublishedReferenceVectorForAZeroSeed)
{
    IsaacGenerator generator;
    generator.Seed(0, 0, 0);
    // Seed already produces the first batch, so one call reaches the second.
    generator.Generate();
    EXPECT_EQ(0xf650e4c8u, generator.GetResults()[0]);
    EXPECT_EQ(0xe448e96du, generator.GetResults()[1]);
    EXPECT_EQ(0x98db2fb4u, generator.GetResults()[2]);
    EXPECT_EQ(0xf5fad54fu, generator.GetResults()[3]);
}

TEST(IsaacSource, masksWholeWordsOnlyAndLeavesTheTail)
{
    IsaacSource source(1);
    std::uint8_t data[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xFF};
    // Ten bytes hold two whole words and a tail of two. The zeros turn into the mask itself, low
    // byte first, and both words get the same mask.
    const std::uint32_t mask = source.XorMaskWords(data, sizeof(data), nullptr);
    const std::uint8_t expected[4] = {static_cast<std::uint8_t>(mask), static_cast<std::uint8_t>(mask >> 8),
                                      static_cast<std::uint8_t>(mask >> 16), static_cast<std::uint8_t>(mask >> 24)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i % 4], data[i]) << i;
    EXPECT_EQ(0xEE, data[8]);
    EXPECT_EQ(0xFF, data[9]);
}

TEST(IsaacSource, masksWithTheGivenWordWithoutTakingOne)
{
    IsaacSource source(1);
    std::uint8_t data[4] = {0x01, 0x02, 0x03, 0x04};
    const std::uint32_t word = 0x11223344;
    EXPECT_EQ(word, source.XorMaskWords(data, sizeof(data), &word));
    // The word is applied low byte first: 01 ^ 44 = 45, 02 ^ 33 = 31, 03 ^ 22 = 21 and 04 ^ 11 =
    // 15.
    EXPECT_BYTES_EQ(HexBytes("45 31 21 15"), std::span<const std::uint8_t>(data));
    EXPECT_EQ(1u, source.GetWordsTaken());
}
