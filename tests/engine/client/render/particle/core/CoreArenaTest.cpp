// The core arena (first fit, whole use, skipping and splitting, guarded frees) and the record
// pools carved from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/client/render/particle/core/CoreArena.h"
#include "engine/client/render/particle/core/RecordPool.h"

namespace {

// Points the global arena at a 4096-byte buffer owned by the fixture. The buffer is made of 64-bit
// words, so its start is aligned for them, and the arena must forget it before the vector is
// destroyed.
class CoreArenaTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(GetCoreArena().Reset(memory.data(), memory.size() * 8)); }
    void TearDown() override { GetCoreArena().Forget(); }
    // A free block of exactly body bytes, the rest of the arena in use behind it.
    void LayOutFreeBlock(std::size_t body)
    {
        // body must be at least the prefix plus the guard, or the unsigned subtraction wraps. The
        // arena must be freshly reset, so that the first allocation lies at the front.
        CoreArena& arena = GetCoreArena();
        // the first block becomes one allocation of the wanted body, the rest is filled
        void* hole = arena.Alloc(body - CoreArena::kPrefixBytes - CoreArena::kGuardBytes);
        ASSERT_NE(nullptr, hole);
        // a tail too small to split is taken whole by a slightly larger allocation
        for (std::size_t len : {0u, 8u, 16u, 24u})
            while (arena.Alloc(len) != nullptr) {
            }
        // Bytes too few for any allocation stay free behind the hole. Cases add them back when
        // they compare FreeBytes.
        tail = arena.FreeBytes();
        ASSERT_LT(tail, CoreArena::BodyFor(0)) << "what is left takes no allocation";
        // Freed last, because the filling loop would otherwise have taken it. It is now the one
        // block that can serve a request.
        arena.Free(hole);
    }
    std::vector<std::uint64_t> memory = std::vector<std::uint64_t>(4096 / 8);
    std::size_t tail = 0;
};

TEST_F(CoreArenaTest, aBlockThatFitsExactlyIsUsedWholeASlightlyLargerOneSkippedALargerOneSplit)
{
    CoreArena& arena = GetCoreArena();
    const std::size_t len = 64;
    // The body a 64-byte request takes up, with the arena's own overhead included.
    const std::size_t need = CoreArena::BodyFor(len);
    struct Case {
        const char* name;
        std::size_t freeBody;
        bool fits;
        std::size_t blocksAfter;
    };
    // An exact body is used whole and adds no block. With 8 or 16 bytes over, the block is neither
    // used whole nor split, and as nothing else fits, Alloc gives null. With 24 over, the rest
    // becomes a block of its own, so the count grows by one.
    for (const Case& c : {Case{"exact", need, true, 0}, Case{"larger by 8", need + 8, false, 0},
                          Case{"larger by 16", need + 16, false, 0}, Case{"larger by 24", need + 24, true, 1}}) {
        // Each row starts from an empty arena, because the previous one left it full.
        ASSERT_TRUE(arena.Reset(memory.data(), memory.size() * 8));
        LayOutFreeBlock(c.freeBody);
        const std::size_t blocks = arena.BlockCount();
        EXPECT_EQ(c.freeBody + tail, arena.FreeBytes()) << c.name;
        void* p = arena.Alloc(len);
        EXPECT_EQ(c.fits, p != nullptr) << c.name;
        EXPECT_EQ(blocks + c.blocksAfter, arena.BlockCount()) << c.name;
        if (p != nullptr) {
            EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(p) % CoreArena::kAlignment) << c.name;
        }
    }
}

TEST_F(CoreArenaTest, aSecondFreeAndAFreeWithAnOverwrittenGuardChangeNothing)
{
    CoreArena& arena = GetCoreArena();
    const std::size_t before = arena.FreeBytes();
    auto* p = static_cast<std::uint8_t*>(arena.Alloc(40));
    ASSERT_NE(nullptr, p);
    const std::size_t used = arena.FreeBytes();
    EXPECT_LT(used, before);
    arena.Free(p);
    const std::size_t freed = arena.FreeBytes();
    EXPECT_GT(freed, used);
    // The block is already free, so it must not be counted a second time.
    arena.Free(p);
    EXPECT_EQ(freed, arena.FreeBytes()) << "a second free";

    auto* q = static_cast<std::uint8_t*>(arena.Alloc(40));
    ASSERT_NE(nullptr, q);
    const std::size_t held = arena.FreeBytes();
    // Index 40 is the first byte after the 40 requested. Free finds the guard changed and leaves
    // the block in use, so FreeBytes does not rise.
    q[40] = 0xAB; // the guard right after the user bytes
    arena.Free(q);
    EXPECT_EQ(held, arena.FreeBytes()) << "an overrun guard";
    int outside = 0;
    arena.Free(&outside);
    arena.Free(nullptr);
    EXPECT_EQ(held, arena.FreeBytes()) << "pointers the arena never gave";
}

TEST_F(CoreArenaTest, aFullArenaAnswersNullAndATooSmallBlockIsRefused)
{
    CoreArena& arena = GetCoreArena();
    EXPECT_EQ(nullptr, arena.Alloc(memory.size() * 8));
    // The whole size cannot be served, as the arena's bookkeeping needs room too; 128 bytes less
    // leaves enough for it.
    EXPECT_NE(nullptr, arena.Alloc(memory.size() * 8 - 128));
    std::uint64_t tiny[2];
    // Sixteen bytes are refused, and after that even a one-byte request gets null.
    EXPECT_FALSE(arena.Reset(tiny, sizeof tiny));
    EXPECT_EQ(nullptr, arena.Alloc(1));
}

TEST_F(CoreArenaTest, aPoolHandsOutItsCapacityThenNullAndTakesTheLastReleasedFirst)
{
    RecordPool* pool = nullptr;
    ASSERT_EQ(0, RecordPool::Create(pool, "test", 3, 20));
    ASSERT_NE(nullptr, pool);
    void* a = RecordPool::Take(pool);
    void* b = RecordPool::Take(pool);
    void* c = RecordPool::Take(pool);
    EXPECT_NE(nullptr, c);
    EXPECT_EQ(nullptr, RecordPool::Take(pool));
    EXPECT_EQ(3, pool->inUse);
    // A record leads back to its pool, which is why Release needs no pool argument.
    EXPECT_EQ(pool, RecordPool::PoolOf(b));
    RecordPool::Release(b);
    EXPECT_EQ(2, pool->inUse);
    EXPECT_EQ(b, RecordPool::Take(pool));
    RecordPool::Release(a);
    RecordPool::Release(c);
    // Last in, first out: c was released after a, so it comes back first.
    EXPECT_EQ(c, RecordPool::Take(pool));
    RecordPool::Destroy(pool);
    // Destroy takes the pointer by reference and clears it.
    EXPECT_EQ(nullptr, pool);
}

TEST_F(CoreArenaTest, takeManyTakesWhatIsFreeInListOrder)
{
    RecordPool* pool = nullptr;
    ASSERT_EQ(0, RecordPool::Create(pool, "test", 6, 8));
    RecordPool::Take(pool);
    RecordPool::Take(pool);
    void* records[10] = {};
    EXPECT_EQ(0, RecordPool::TakeMany(records, pool, 0));
    EXPECT_EQ(0, RecordPool::TakeMany(records, nullptr, 3));
    // Two of six are taken, so a request for ten gets the four that are left, and a short count is
    // not an error.
    EXPECT_EQ(4, RecordPool::TakeMany(records, pool, 10));
    EXPECT_EQ(nullptr, pool->freeHead);
    EXPECT_EQ(6, pool->inUse);
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(records[i], records[i - 1]) << "the free list runs in slot order";
    EXPECT_EQ(0, RecordPool::TakeMany(records, pool, 1));
    RecordPool::Destroy(pool);
}

TEST_F(CoreArenaTest, aPoolWritesOnlyTheRecordsItHandsOutAndEachFreshRecordIsClear)
{
    // Arena memory left dirty by an earlier pool: a record comes out zeroed all the same,
    // while records never asked for keep the old bytes, so their pages stay untouched.
    std::fill(memory.begin(), memory.end(), 0xABABABABABABABABull);
    ASSERT_TRUE(GetCoreArena().Reset(memory.data(), memory.size() * 8));
    constexpr std::int32_t kCapacity = 8;
    constexpr std::uint32_t kRecordBytes = 24;
    RecordPool* pool = nullptr;
    ASSERT_EQ(0, RecordPool::Create(pool, "lazy", kCapacity, kRecordBytes));
    // Counts the records cut from fresh memory so far. Create cuts none; they are cut as they are
    // first taken.
    EXPECT_EQ(0, pool->carved);
    auto* first = static_cast<std::uint8_t*>(RecordPool::Take(pool));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(std::vector<std::uint8_t>(kRecordBytes, 0), std::vector<std::uint8_t>(first, first + kRecordBytes));
    const auto* poolBytes = reinterpret_cast<const std::uint8_t*>(pool);
    const std::size_t poolSpan = RecordPool::BytesFor(kCapacity, kRecordBytes);
    const std::uint8_t* afterFirst = first + kRecordBytes;
    const auto untouched = static_cast<std::size_t>(std::count(afterFirst, poolBytes + poolSpan, std::uint8_t{0xAB}));
    // Seven records of 24 bytes, 168 in all, were not handed out. The bound of 6 * 24 = 144 leaves
    // one record of slack for bytes the pool may write itself.
    EXPECT_GT(untouched, (kCapacity - 2) * std::size_t{kRecordBytes}) << "the other records were not written";
    RecordPool::Destroy(pool);
}

TEST_F(CoreArenaTest, aPoolTakesInTheOrderOfAListBuiltWholeAndStopsAtItsCapacity)
{
    // The order a free list of every record would give: released records last-in first-out,
    // then the records never taken in address order; a full pool answers null and counts.
    RecordPool* pool = nullptr;
    ASSERT_EQ(0, RecordPool::Create(pool, "order", 5, 16));
    void* a = RecordPool::Take(pool);
    void* b = RecordPool::Take(pool);
    void* c = RecordPool::Take(pool);
    RecordPool::Release(a);
    RecordPool::Release(c);
    // Released records are served before fresh ones, latest first: c, then a. Only then does d
    // come from memory not yet cut, and one fresh record remains.
    EXPECT_EQ(c, RecordPool::Take(pool));
    EXPECT_EQ(a, RecordPool::Take(pool));
    void* d = RecordPool::Take(pool);
    EXPECT_GT(d, c) << "the next record never taken";
    void* rest[4] = {};
    EXPECT_EQ(1, RecordPool::TakeMany(rest, pool, 4)) << "one record left of five";
    EXPECT_GT(rest[0], d);
    EXPECT_EQ(nullptr, RecordPool::Take(pool));
    EXPECT_EQ(5, pool->inUse);
    // Reusing a released record does not raise this count, so it stops at the capacity.
    EXPECT_EQ(5, pool->carved);
    RecordPool::Release(b);
    EXPECT_EQ(b, RecordPool::Take(pool)) << "a full pool serves what is released again";
    EXPECT_EQ(nullptr, RecordPool::Take(pool));
    RecordPool::Destroy(pool);
}

TEST_F(CoreArenaTest, aPoolTooLargeForTheArenaIsRefused)
{
    // Starts non-null so that the clearing on failure is visible. The pool would need at least
    // 1000 * 100 = 100000 bytes, far more than the arena has.
    RecordPool* pool = reinterpret_cast<RecordPool*>(&memory);
    EXPECT_EQ(-1, RecordPool::Create(pool, "big", 1000, 100));
    EXPECT_EQ(nullptr, pool);
    EXPECT_EQ(-1, RecordPool::Create(pool, "negative", -1, 8));
}

} // namespace
