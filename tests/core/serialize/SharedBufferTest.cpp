/*
 * Exercises reference-counted byte blocks, the slices that view them, a writer that appends
 * through a slice and the cache that recycles freed blocks. Slices are views with an offset and a
 * length; copies share one block, and the last one to let go releases it. Capacity comes from a
 * growth policy, an exact request or doubling, depending on the call used. Blocks marked for
 * recycling go to a program-wide cache on release, so the cache tests must clear it around
 * themselves.
 */
#include "core/serialize/SharedBuffer.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

struct CapacityCase {
    std::uint32_t request;
    std::uint32_t expected;
};

class NextCapacityTest : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(NextCapacityTest, followsTheGrowthPolicy)
{
    EXPECT_EQ(SharedBuffer::NextCapacity(GetParam().request), GetParam().expected);
}

// Small requests round up to a power of two, at least 16. The rows from 8192 to 0x40000 take the
// next size of the form 8192 * k + 3072 that holds them: 10000 fits 11264, but 12000 does not and
// gets 19456. Above 0x40000 the sizes are multiples of 0x40000, so 300000 becomes 524288.
INSTANTIATE_TEST_SUITE_P(SharedBuffer, NextCapacityTest,
                         ::testing::ValuesIn(std::vector<CapacityCase>{
                             {0, 16},
                             {1, 16},
                             {16, 16},
                             {17, 32},
                             {100, 128},
                             {6144, 8192},
                             {8192, 11264},
                             {10000, 11264},
                             {12000, 19456},
                             {16384, 19456},
                             {0x40000, 0x40000 + 3072},
                             {0x40001, 0x80000},
                             {300000, 524288},
                             // Near the top the rounding would wrap: it saturates instead.
                             {0xFFFC0000u, 0xFFFC0000u},
                             {0xFFFC0001u, 0xFFFFFFFFu},
                             {0xFFFFFFFFu, 0xFFFFFFFFu}}));

TEST(BufferSlice, writingFiveBytesIntoAFreshSliceGivesASixteenByteBlock)
{
    BufferSlice slice;
    EXPECT_TRUE(slice.IsGrowable());
    // The length is what was asked for, while the block is sized by the policy: a request of 5
    // gives 16 bytes.
    ASSERT_TRUE(slice.EnsureLength(5));
    EXPECT_EQ(slice.GetLength(), 5u);
    ASSERT_NE(slice.GetBlock(), nullptr);
    EXPECT_EQ(slice.GetBlock()->GetSize(), 16u);
}

TEST(BufferSlice, copiesShareTheBlockAndTheLastReleaseFreesIt)
{
    BufferSlice a;
    ASSERT_TRUE(a.EnsureLength(8));
    {
        BufferSlice b = a;
        EXPECT_EQ(a.GetShareCount(), 2);
        EXPECT_EQ(b.GetData(), a.GetData());
        BufferSlice c;
        c = b;
        EXPECT_EQ(a.GetShareCount(), 3);
        c = *&c; // self-assignment changes nothing
        EXPECT_EQ(a.GetShareCount(), 3);
    }
    // Both b and c ended with the scope, and each gave back its share.
    EXPECT_EQ(a.GetShareCount(), 1);
    a.Release();
    EXPECT_EQ(a.GetBlock(), nullptr);
    EXPECT_EQ(a.GetLength(), 0u);
    // A slice without a block reports a count of 0, so the count may be asked for at any time.
    EXPECT_EQ(a.GetShareCount(), 0);
}

TEST(BufferSlice, outsideMemoryIsNeitherFreedNorOverwrittenWhenTheSliceGrows)
{
    std::uint8_t outside[4] = {1, 2, 3, 4};
    BufferSlice slice(outside, 4);
    // Not growable here means that the memory cannot be extended in place. Reserve still succeeds
    // below by moving to owned memory, unlike on a frozen block, where growing fails.
    EXPECT_FALSE(slice.IsGrowable());
    EXPECT_EQ(slice.GetData(), outside);
    EXPECT_FALSE(slice.GetBlock()->OwnsMemory());

    // Growing copies the bytes into memory of the block's own.
    ASSERT_TRUE(slice.Reserve(100, 0));
    EXPECT_NE(slice.GetData(), outside);
    EXPECT_TRUE(slice.GetBlock()->OwnsMemory());
    EXPECT_EQ(std::memcmp(slice.GetData(), outside, 4), 0);
    slice.GetData()[0] = 9;
    EXPECT_EQ(outside[0], 1);
}

TEST(BufferSlice, reserveFlagsShrinkFreezeAndMark)
{
    BufferSlice slice;
    ASSERT_TRUE(slice.Reserve(40, 0));
    EXPECT_EQ(slice.GetBlock()->GetSize(), 40u); // without the policy flag: exact
    ASSERT_TRUE(slice.Reserve(10, 0));
    EXPECT_EQ(slice.GetLength(), 40u); // never shrinks by itself
    ASSERT_TRUE(slice.Reserve(10, BufferSlice::kReserveExactLength));
    EXPECT_EQ(slice.GetLength(), 10u);
    // The two flags take effect even though the length does not change, so Reserve also serves to
    // change the state of an existing block.
    ASSERT_TRUE(slice.Reserve(10, BufferSlice::kReserveFreeze | BufferSlice::kReserveMark));
    EXPECT_FALSE(slice.IsGrowable());
    EXPECT_TRUE(slice.GetBlock()->IsMarked());
}

TEST(BufferSlice, reserveRefusesAnEndBeyondThirtyTwoBits)
{
    BufferSlice whole;
    ASSERT_TRUE(whole.EnsureLength(32));
    BufferSlice tail = whole.SubSlice(16, 0);
    // The view starts at 16, and 16 + 0xFFFFFFF8 is 0x100000008. Cut to 32 bits that would be 8,
    // which seems to fit the 32-byte block, so the sum must be checked before it wraps. A refusal
    // leaves view and block as they were.
    EXPECT_FALSE(tail.Reserve(0xFFFFFFF8u, 0));
    EXPECT_EQ(tail.GetLength(), 0u);
    EXPECT_EQ(whole.GetBlock()->GetSize(), 32u);
}

TEST(BufferSlice, subSliceTailCloneAndEquals)
{
    const std::uint8_t bytes[] = {10, 11, 12, 13, 14, 15};
    // The first slice only refers to the constant array. Clone copies the bytes into an owned
    // block, which is why the result can grow.
    BufferSlice whole = BufferSlice(bytes, 6).Clone();
    ASSERT_EQ(whole.GetLength(), 6u);
    EXPECT_TRUE(whole.IsGrowable());

    // Takes an offset and a length: bytes 2 to 4, which are 12, 13 and 14. No bytes are copied, so
    // the block now has two sharers.
    BufferSlice middle = whole.SubSlice(2, 3);
    EXPECT_EQ(middle.GetOffset(), 2u);
    EXPECT_EQ(middle.GetData()[0], 12);
    EXPECT_EQ(middle.GetShareCount(), 2);

    // Takes an offset, not a length: from 4 to the end of 6 bytes leaves two.
    BufferSlice tail = whole.Tail(4);
    EXPECT_EQ(tail.GetLength(), 2u);
    EXPECT_EQ(tail.GetData()[1], 15);

    const std::uint8_t other[] = {12, 13, 14};
    // Equality is about length and content; the two slices lie on different blocks.
    EXPECT_TRUE(middle.Equals(BufferSlice(other, 3)));
    EXPECT_FALSE(middle.Equals(tail));
    EXPECT_TRUE(middle.Equals(middle));

    BufferSlice copy = middle.Clone();
    EXPECT_NE(copy.GetBlock(), middle.GetBlock());
    EXPECT_TRUE(copy.Equals(middle));
    // Cloning a slice without a block yields another one without a block, whereas taking a part of
    // one, as below, yields a slice that has a block.
    EXPECT_EQ(BufferSlice().Clone().GetBlock(), nullptr);

    BufferSlice none;
    BufferSlice empty = none.SubSlice(0, 0);
    EXPECT_NE(empty.GetBlock(), nullptr);
}

// A view moving to another part of the block it shares keeps the count; one on another block
// lets go of its old block and shares the new one; a slice without a block is given one.
TEST(BufferSlice, viewPartOfMovesWithinASharedBlockWithoutCounting)
{
    const std::uint8_t bytes[] = {10, 11, 12, 13, 14, 15};
    BufferSlice whole = BufferSlice(bytes, 6).Clone();
    BufferSlice view;
    view.ViewPartOf(whole, 1, 2);
    EXPECT_EQ(view.GetBlock(), whole.GetBlock());
    EXPECT_EQ(whole.GetShareCount(), 2);
    EXPECT_EQ(view.GetData()[0], 11);
    // The offset counts from the start of the slice passed in, not from the view's former
    // position, so offset 3 starts at byte 13 and the third byte is 15.
    view.ViewPartOf(whole, 3, 3);
    EXPECT_EQ(whole.GetShareCount(), 2);
    EXPECT_EQ(view.GetOffset(), 3u);
    EXPECT_EQ(view.GetLength(), 3u);
    EXPECT_EQ(view.GetData()[2], 15);

    BufferSlice other = BufferSlice(bytes, 6).Clone();
    view.ViewPartOf(other, 0, 1);
    EXPECT_EQ(whole.GetShareCount(), 1);
    EXPECT_EQ(other.GetShareCount(), 2);
    EXPECT_EQ(view.GetData()[0], 10);

    BufferSlice none;
    // The source is changed as well: it receives the new block, and the view then shares it.
    view.ViewPartOf(none, 0, 0);
    ASSERT_NE(none.GetBlock(), nullptr);
    EXPECT_EQ(view.GetBlock(), none.GetBlock());
    EXPECT_EQ(other.GetShareCount(), 1);
}

TEST(BufferSlice, takeDataHandsTheMemoryToTheCaller)
{
    BufferSlice slice;
    ASSERT_TRUE(slice.EnsureLength(4));
    // Ownership passes to the caller, who must return the memory through SharedBuffer::FreeMemory.
    // The slice can still be released afterwards but can no longer grow.
    std::uint8_t* data = slice.TakeData();
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(slice.IsGrowable());
    slice.Release(); // must not free the data
    data[0] = 1;
    SharedBuffer::FreeMemory(data);
}

TEST(BufferSlice, assignAndResetReplaceTheBlock)
{
    std::uint8_t outside[3] = {};
    BufferSlice slice;
    slice.Assign(outside, 3);
    EXPECT_EQ(slice.GetData(), outside);
    // Assigning null leaves no block at all, while Reset leaves an empty slice with a fresh block
    // that can grow.
    slice.Assign(nullptr, 0);
    EXPECT_EQ(slice.GetBlock(), nullptr);
    slice.Reset();
    ASSERT_NE(slice.GetBlock(), nullptr);
    EXPECT_TRUE(slice.IsGrowable());
    EXPECT_EQ(slice.GetLength(), 0u);
}

TEST(BufferSliceWriter, appendsAfterTheViewAndDoublesTheBlock)
{
    BufferSlice slice;
    slice.Reserve(3, 0);
    std::memcpy(slice.GetData(), "abc", 3);
    std::uint32_t sizes[4] = {};
    {
        BufferSliceWriter writer(slice);
        for (std::uint32_t i = 0; i < 4; ++i) {
            // Multiplying by i fills all eight bytes with the value i, so any single byte tells
            // which write it came from.
            const std::uint64_t field = 0x0101010101010101ull * i;
            ASSERT_TRUE(writer.Write(&field, sizeof field));
            // The lengths needed are 11, 19, 27 and 35. The third still fits in 32 bytes, so the
            // block grows on three of the four writes.
            sizes[i] = slice.GetBlock()->GetSize();
        }
        EXPECT_EQ(writer.GetLength(), 35u);
    }
    // Finish is not called here; once the writer has gone out of scope the slice must cover the 3
    // old bytes and the 32 new ones.
    ASSERT_EQ(slice.GetLength(), 35u);
    EXPECT_EQ(std::memcmp(slice.GetData(), "abc", 3), 0);
    EXPECT_EQ(slice.GetData()[3 + 8 * 3], 3);
    // 3 exact, then at least doubling: 16, 32, 64.
    EXPECT_EQ(sizes[0], 16u);
    EXPECT_EQ(sizes[1], 32u);
    EXPECT_EQ(sizes[2], 32u);
    EXPECT_EQ(sizes[3], 64u);
}

TEST(BufferSliceWriter, refusesToGrowAFrozenBlockAndKeepsTheView)
{
    BufferSlice slice;
    // Allocates exactly four bytes and freezes them in one call, so the 8-byte write, which would
    // need 12, has no room and may not get more.
    slice.Reserve(4, BufferSlice::kReserveFreeze);
    BufferSliceWriter writer(slice);
    const std::uint64_t field = 7;
    EXPECT_FALSE(writer.Write(&field, sizeof field));
    writer.Finish();
    EXPECT_EQ(slice.GetLength(), 4u);
    EXPECT_EQ(slice.GetBlock()->GetSize(), 4u);
}

TEST(BufferSlice, appendingGrowthDoublesWhereThePolicyStepsByHalves)
{
    BufferSlice slice;
    ASSERT_TRUE(slice.EnsureLengthAppending(8 * 1024));
    const std::uint32_t first = slice.GetBlock()->GetSize();
    // One byte past the block forces growth. From 11264 bytes, for example, the plain policy would
    // step to 19456, while appending must give 22528. Doubling keeps the number of copies low when
    // many small pieces are appended.
    ASSERT_TRUE(slice.EnsureLengthAppending(first + 1));
    EXPECT_EQ(slice.GetBlock()->GetSize(), 2 * first);
    EXPECT_EQ(slice.GetLength(), first + 1);
}

// The recycle cache is program-wide; each test starts and ends with it empty.
class RecycleCacheTest : public ::testing::Test {
protected:
    void SetUp() override { RecycleCache::Clear(); }
    void TearDown() override { RecycleCache::Clear(); }

    // Marked blocks of exactly these sizes, all freed (in this order) once all exist. Each
    // is allocated before it is marked, so making it does not take from the cache.
    static void FreeMarkedBlocks(std::initializer_list<std::uint32_t> sizes)
    {
        std::vector<BufferSlice> slices;
        for (std::uint32_t size : sizes) {
            BufferSlice slice;
            ASSERT_TRUE(slice.Reserve(size, 0));
            ASSERT_TRUE(slice.Reserve(size, BufferSlice::kReserveMark));
            // The vector's copy keeps the block alive after the local slice ends, so the blocks
            // are released only by the clear below.
            slices.push_back(slice);
        }
        slices.clear();
    }
    static std::vector<std::uint32_t> SortedSizes()
    {
        std::vector<std::uint32_t> sizes = RecycleCache::GetEntrySizes();
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    }
};

TEST_F(RecycleCacheTest, unmarkedBlocksAreNotCached)
{
    BufferSlice slice;
    ASSERT_TRUE(slice.EnsureLength(100));
    slice.Release();
    EXPECT_TRUE(RecycleCache::GetEntrySizes().empty());
}

TEST_F(RecycleCacheTest, aLargerBlockReplacesTheSmallestOfEightEntries)
{
    FreeMarkedBlocks({300, 100, 800, 200, 700, 400, 600, 500});
    ASSERT_EQ(SortedSizes(), (std::vector<std::uint32_t>{100, 200, 300, 400, 500, 600, 700, 800}));

    // The cache holds eight entries and is full, so the 1 MiB block pushes out the smallest, 100.
    FreeMarkedBlocks({1024 * 1024});
    EXPECT_EQ(SortedSizes(), (std::vector<std::uint32_t>{200, 300, 400, 500, 600, 700, 800, 1024 * 1024}));

    // A smaller block than every entry is freed, not cached.
    FreeMarkedBlocks({50});
    EXPECT_EQ(SortedSizes().front(), 200u);
}

TEST_F(RecycleCacheTest, blocksOfTwoMebibytesAreFreedNotCached)
{
    // The limit is exclusive: a block of exactly this size is freed, one a byte smaller is kept.
    FreeMarkedBlocks({RecycleCache::kMaxEntrySize});
    EXPECT_TRUE(RecycleCache::GetEntrySizes().empty());
    FreeMarkedBlocks({RecycleCache::kMaxEntrySize - 1});
    EXPECT_EQ(RecycleCache::GetEntrySizes().size(), 1u);
}

TEST_F(RecycleCacheTest, aMarkedBlockGrowsIntoAFittingEntry)
{
    FreeMarkedBlocks({64, 4096, 256});

    BufferSlice slice;
    // The mark is given together with the first request, so the cache is searched before anything
    // is allocated. The slice gets the whole entry of 256 bytes, not 200.
    ASSERT_TRUE(slice.Reserve(200, BufferSlice::kReserveMark));
    // The search runs from the last entry to the first and takes the first that fits.
    EXPECT_EQ(slice.GetBlock()->GetSize(), 256u);
    EXPECT_EQ(SortedSizes(), (std::vector<std::uint32_t>{64, 4096}));

    // An unmarked block allocates instead.
    BufferSlice plain;
    // The 64-byte entry would hold 60 bytes, so a size of exactly 60 shows that the cache was not
    // used.
    ASSERT_TRUE(plain.Reserve(60, 0));
    EXPECT_EQ(plain.GetBlock()->GetSize(), 60u);
    EXPECT_EQ(RecycleCache::GetEntrySizes().size(), 2u);
}

} // namespace
