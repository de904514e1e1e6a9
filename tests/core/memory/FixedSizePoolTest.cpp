/*
 * Exercises a pool that carves equal-sized items out of blocks, checking placement by pointer
 * arithmetic and growth through the block count. Each test builds its own pool, so the expected
 * addresses and counts start from an empty pool and depend on the exact order of allocating,
 * releasing and growing within that test.
 */
#include "core/memory/FixedSizePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace fixed_size_pool_test {

unsigned char* Bytes(void* p)
{
    return static_cast<unsigned char*>(p);
}

TEST(FixedSizePool, takesOneBlockForTheFirstItemsPerBlockAllocations)
{
    // 72 is already a multiple of the pointer size, so the stride is 72 itself and the sixteenth
    // item lies at first + 15 * 72 = first + 1080.
    FixedSizePool pool(72, 16);
    EXPECT_EQ(pool.BlockCount(), 0u);
    void* first = pool.Allocate();
    EXPECT_EQ(pool.BlockCount(), 1u);
    for (std::uint32_t i = 1; i < 16; ++i) {
        // Ascending addresses inside the block.
        EXPECT_EQ(pool.Allocate(), Bytes(first) + i * 72);
    }
    EXPECT_EQ(pool.BlockCount(), 1u);
    pool.Allocate();
    EXPECT_EQ(pool.BlockCount(), 2u);
}

TEST(FixedSizePool, handsOutTheLastReleasedItemFirst)
{
    FixedSizePool pool(40, 8);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    pool.Release(a);
    pool.Release(b);
    EXPECT_EQ(pool.Allocate(), b);
    EXPECT_EQ(pool.Allocate(), a);
    EXPECT_EQ(pool.BlockCount(), 1u);
}

TEST(FixedSizePool, usesANewBlockBeforeItemsReleasedEarlier)
{
    FixedSizePool pool(16, 4);
    void* old = pool.Allocate();
    pool.Release(old);
    // The first block still has four free items here, so the block added by hand has to be served
    // in full before old comes back.
    pool.Grow();
    void* fresh = pool.Allocate();
    EXPECT_NE(fresh, old);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(pool.Allocate(), Bytes(fresh) + i * 16);
    }
    // The old block's chain follows, starting at the released item.
    EXPECT_EQ(pool.Allocate(), old);
}

TEST(FixedSizePool, roundsItemsUpToPointerSizeAndAlignment)
{
    struct Case {
        std::uint32_t requested;
        std::uint32_t itemSize;
    };
    // The expected sizes assume 8-byte pointers: 38 rounds up to 40 and 60 to 64, while 38976 = 8
    // * 4872 stays as it is.
    for (const Case& c : {Case{1, 8}, Case{8, 8}, Case{38, 40}, Case{60, 64}, Case{38976, 38976}}) {
        FixedSizePool pool(c.requested, 3);
        EXPECT_EQ(pool.ItemSize(), c.itemSize) << c.requested;
        void* a = pool.Allocate();
        void* b = pool.Allocate();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % alignof(void*), 0u);
        EXPECT_EQ(Bytes(b) - Bytes(a), static_cast<std::ptrdiff_t>(c.itemSize));
    }
}

TEST(FixedSizePool, ignoresTheTwoLeadingArgumentsOfTheOlderForm)
{
    FixedSizePool pool(1234, 5678, 24, 32);
    EXPECT_EQ(pool.ItemSize(), 24u);
    EXPECT_EQ(pool.ItemsPerBlock(), 32u);
}

TEST(FixedSizePool, growsItsBlockListByTheBufferRule)
{
    struct Case {
        std::uint32_t needed;
        std::uint32_t capacity;
    };
    // Capacity doubles from 4 up to 16384 and then grows in steps of 16384, so 32769 gives 49152
    // and not 65536.
    for (const Case& c : {Case{1, 4}, Case{4, 4}, Case{5, 8}, Case{9, 16}, Case{16384, 16384},
                          Case{16385, 32768}, Case{32769, 49152}}) {
        EXPECT_EQ(FixedSizePool::GrowCapacity(c.needed), c.capacity) << c.needed;
    }
    // With one item per block and nothing released, each allocation adds a block; the fifth takes
    // the list past its first capacity of 4.
    FixedSizePool pool(8, 1);
    for (int i = 0; i < 5; ++i) {
        pool.Allocate();
    }
    EXPECT_EQ(pool.BlockCount(), 5u);
    EXPECT_EQ(pool.BlockListCapacity(), 8u);
}

TEST(FixedSizePool, freesEveryBlockWhenDestroyedWhateverWasReleased)
{
    // The sanitizer pass reports a leak if any block survives.
    auto* pool = new FixedSizePool(328, 4);
    std::vector<void*> items;
    // Ten items at four per block need three blocks. Nine items are still out at the delete, so
    // the destructor cannot depend on items having been returned.
    for (int i = 0; i < 10; ++i) {
        items.push_back(pool->Allocate());
    }
    pool->Release(items[3]);
    EXPECT_EQ(pool->BlockCount(), 3u);
    delete pool;
}

} // namespace fixed_size_pool_test
