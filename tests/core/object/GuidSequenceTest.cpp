#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "core/object/GuidSequence.h"

namespace {

TEST(GuidSequence, idsAreDistinctWithinAndAcrossSequences)
{
    GuidSequence first;
    GuidSequence second;
    std::set<GUID> seen;
    for (int i = 0; i < 20000; ++i) {
        EXPECT_TRUE(seen.insert(first.Next()).second);
        EXPECT_TRUE(seen.insert(second.Next()).second);
    }
}

// The counter behind an id comes back from the id alone, one up for each later id; another
// sequence reads other counters from the same ids.
TEST(GuidSequence, theCounterOfAnIdCountsUpFromOneIdToTheNext)
{
    GuidSequence ids;
    GuidSequence other;
    const GUID first = ids.Next();
    const std::uint64_t start = ids.CounterOf(first);
    EXPECT_NE(other.CounterOf(first), start);
    for (std::uint64_t n = 1; n <= 100; ++n) {
        EXPECT_EQ(ids.CounterOf(ids.Next()), start + n);
    }
}

TEST(GuidSequence, theRandomHalfChangesInEveryByteOverAFewIds)
{
    // The keyed half must not follow the counter: every one of its bytes takes several values.
    GuidSequence ids;
    std::set<std::uint8_t> values[8];
    for (int i = 0; i < 64; ++i) {
        const GUID g = ids.Next();
        for (int b = 0; b < 8; ++b) {
            values[b].insert(g.Data4[b]);
        }
    }
    for (int b = 0; b < 8; ++b) {
        EXPECT_GT(values[b].size(), 16u) << "byte " << b;
    }
}

// The key schedule and rounds behind the keyed half, against the published AES-128 example
// (key 00 01 .. 0f, plaintext 00 11 .. ff).
TEST(GuidSequence, theBlockCipherGivesThePublishedAes128Answer)
{
    std::uint64_t key[2];
    std::uint8_t keyBytes[16], in[16], out[16];
    for (int i = 0; i < 16; ++i) {
        keyBytes[i] = static_cast<std::uint8_t>(i);
        in[i] = static_cast<std::uint8_t>(i * 0x11);
    }
    std::memcpy(key, keyBytes, sizeof key);
    if (!guid_sequence_detail::EncryptAesBlock(key, in, out)) {
        GTEST_SKIP() << "no AES instructions: the sequence uses its other keyed function";
    }
    const std::uint8_t expected[16] = {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                                       0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
    EXPECT_EQ(0, std::memcmp(out, expected, sizeof expected));
}

// The keystream made two blocks at a time is block for block the cipher of the counter, also
// where the counter's low word carries into the next.
TEST(GuidSequence, theWideKeystreamIsTheCipherOfEachCounterBlock)
{
    const std::uint64_t keys[][2] = {{0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull}, {~0ull, 0x123456789abcdefull}};
    const std::uint64_t firsts[] = {0, 1, 0xfffffffffffffffdull, 0x00000000ffffffffull};
    for (const auto& key : keys) {
        for (const std::uint64_t first : firsts) {
            constexpr std::uint32_t kBlocks = 10; // a group of eight side by side, then two
            std::uint64_t wide[2 * kBlocks] = {};
            if (!guid_sequence_detail::WideAesKeystream(key, first, wide, kBlocks)) {
                GTEST_SKIP() << "no wide AES instructions: the sequence uses the narrow form";
            }
            for (std::uint32_t i = 0; i < kBlocks; ++i) {
                std::uint8_t in[16] = {};
                const std::uint64_t counter = first + i;
                std::memcpy(in, &counter, sizeof counter);
                std::uint8_t out[16];
                ASSERT_TRUE(guid_sequence_detail::EncryptAesBlock(key, in, out));
                EXPECT_EQ(0, std::memcmp(out, wide + 2 * i, sizeof out)) << "block " << i << " from " << first;
            }
        }
    }
}

// Ids keep coming distinct across many batches of keyed halves, and two sequences share
// none of their keyed halves.
TEST(GuidSequence, keyedHalvesStayDistinctAcrossBatches)
{
    GuidSequence first;
    GuidSequence second;
    std::set<std::uint64_t> halves;
    for (int i = 0; i < 5000; ++i) {
        for (GuidSequence* ids : {&first, &second}) {
            const GUID g = ids->Next();
            std::uint64_t half;
            std::memcpy(&half, g.Data4, sizeof half);
            EXPECT_TRUE(halves.insert(half).second);
        }
    }
}

// A new sequence has no keyed half made; each batch then serves the same number of ids, and
// a sequence asked past a batch makes the next one first.
TEST(GuidSequence, everyBatchOfKeyedHalvesServesTheSameNumberOfIds)
{
    GuidSequence ids;
    EXPECT_FALSE(ids.HasKeyedWord());
    std::vector<int> served;
    int run = 0;
    for (int i = 0; i < 5000; ++i) {
        ids.Next();
        ++run;
        if (!ids.HasKeyedWord()) {
            served.push_back(run);
            run = 0;
        }
    }
    ASSERT_GE(served.size(), 3u);
    for (const int n : served) {
        EXPECT_EQ(n, served.front());
    }
    EXPECT_GT(served.front(), 1);
}

} // namespace
