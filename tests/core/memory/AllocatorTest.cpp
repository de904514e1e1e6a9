#include "core/memory/Allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace allocator_test {

using namespace allocator_detail;

// Counts what the allocator takes from its source, and can be told to fail.
class CountingSource final : public ChunkSource {
public:
    void* AllocateBytes(std::size_t bytes) noexcept override
    {
        if (failing.load()) {
            return nullptr;
        }
        ++allocations;
        bytesOut += static_cast<long long>(bytes);
        return std::malloc(bytes);
    }
    void FreeBytes(void* p, std::size_t bytes) noexcept override
    {
        ++frees;
        bytesOut -= static_cast<long long>(bytes);
        std::free(p);
    }

    std::atomic<bool> failing{false};
    std::atomic<long> allocations{0};
    std::atomic<long> frees{0};
    std::atomic<long long> bytesOut{0};
};

BlockHeader HeaderOf(const void* p)
{
    BlockHeader header;
    std::memcpy(&header, Opaque(static_cast<const unsigned char*>(p)) - 4, 4);
    return header;
}

std::uint32_t FirstWord(const void* p)
{
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

class AllocatorFixture : public ::testing::Test {
protected:
    std::unique_ptr<Allocator> Make(AllocatorOptions options = {})
    {
        options.source = &source;
        return std::make_unique<Allocator>(options);
    }

    // An allocator with or without the per-thread caches and the delayed filing of frees.
    std::unique_ptr<Allocator> MakeCached(bool threadCache, bool delayFiling)
    {
        AllocatorOptions options;
        options.threadCache = threadCache;
        options.delayFiling = delayFiling;
        return Make(options);
    }

    CountingSource source;
    std::unique_ptr<Allocator> allocator = Make();
    Allocator::ThreadState a;
    Allocator::ThreadState b;
};

struct SizeCase {
    std::size_t request;
    std::uint32_t sizeClass;
    std::uint32_t blockSize;   // prefix included
};

// The class boundaries of the original table, each block rounded to the 16-byte grid
// with a 16-byte prefix.
const SizeCase kSizeCases[] = {
    {0, 0, 32},     {1, 1, 32},     {4, 1, 32},      {5, 2, 32},      {16, 4, 32},
    {17, 5, 48},    {128, 32, 144}, {129, 33, 160},  {144, 33, 160},  {145, 34, 176},
    {384, 48, 400}, {385, 49, 464}, {448, 49, 464},  {449, 50, 528},  {1408, 64, 1424},
};

TEST_F(AllocatorFixture, mapsRequestSizesToTheirClassesAndHeaders)
{
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(SizeClassOf(c.request), c.sizeClass);
        EXPECT_EQ(BlockSizeOfClass(c.sizeClass), c.blockSize);
        EXPECT_GE(c.blockSize - kPooledPrefix, c.request);

        void* p = allocator->Allocate(a, c.request);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
        const BlockHeader header = HeaderOf(p);
        EXPECT_EQ(header.slot, 1);
        EXPECT_EQ(header.sizeClass, c.sizeClass);
        EXPECT_EQ(header.index, 0);   // each class starts a fresh chunk
        EXPECT_EQ(header.tag, 0xBB);
        EXPECT_EQ(FirstWord(p), 0xFCFCFCFCu);
        allocator->Free(a, p);
    }
}

TEST(AllocatorSizeClasses, tableAgreesWithTheShiftFormulaForEveryPooledSize)
{
    for (std::size_t n = 0; n <= kLargestPooledRequest; ++n) {
        ASSERT_EQ(SizeClassOf(n), ComputeSizeClass(n)) << n;
        ASSERT_LE(n, BlockSizeOfClass(SizeClassOf(n)) - kPooledPrefix) << n;
    }
}

TEST_F(AllocatorFixture, servesRequestsAbove1408BytesAsLargeBlocksFromTheSource)
{
    const long before = source.allocations;
    void* p = allocator->Allocate(a, 1409);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(source.allocations, before + 1);
    const BlockHeader header = HeaderOf(p);
    EXPECT_EQ(header.slot, 1);
    EXPECT_EQ(header.sizeClass, 255);
    EXPECT_EQ(header.index, 0);
    EXPECT_EQ(header.tag, 0xBB);
    EXPECT_EQ(FirstWord(p), 0xFCFCFCFCu);
    std::uint64_t total;
    std::memcpy(&total, static_cast<unsigned char*>(p) - 32, sizeof total);
    EXPECT_EQ(total, 1409u + 32u);

    // Freed straight back, by any thread.
    allocator->Free(b, p);
    EXPECT_EQ(source.bytesOut, 0);
}

TEST_F(AllocatorFixture, zeroesTheHeaderOfAFreedBlockAndIgnoresASecondFree)
{
    void* p = allocator->Allocate(a, 24);
    void* keep = allocator->Allocate(a, 24);
    const std::uint32_t freeBefore = allocator->Slot(1).bins[SizeClassOf(24)].freeCount;
    allocator->Free(a, p);
    EXPECT_EQ(LoadHeaderWord(p), 0u);
    EXPECT_EQ(allocator->Slot(1).bins[SizeClassOf(24)].freeCount, freeBefore + 1);

    allocator->Free(a, p);
    EXPECT_EQ(allocator->Slot(1).bins[SizeClassOf(24)].freeCount, freeBefore + 1);
    EXPECT_EQ(allocator->RejectedFreeCount(), 1u);
    allocator->Free(a, keep);
}

// With the thread cache (the program's own instance) a local free parks the block in front
// of its chunk: the next allocation of the class gets it back as a fresh block, a second
// free is still refused, and the thread's end puts the parked blocks back into their chunks.
TEST_F(AllocatorFixture, threadCacheHandsFreedBlocksBackAndReturnsThemToTheChunksAtThreadEnd)
{
    AllocatorOptions options;
    options.threadCache = true;
    allocator = Make(options);
    constexpr std::size_t kRequest = 24;
    const std::uint32_t cls = SizeClassOf(kRequest);
    void* p = allocator->Allocate(a, kRequest);
    void* keep = allocator->Allocate(a, kRequest);
    const BlockHeader header = HeaderOf(p);
    const SizeClassBin& bin = allocator->Slot(1).bins[cls];
    const std::uint32_t freeBefore = bin.freeCount;

    allocator->Free(a, p);
    EXPECT_EQ(LoadHeaderWord(p), 0u);
    EXPECT_EQ(allocator->Slot(1).CachedBlockCount(cls), 1u);
    EXPECT_EQ(bin.freeCount, freeBefore) << "the chunk still counts the parked block as in use";
    allocator->Free(a, p);
    EXPECT_EQ(allocator->RejectedFreeCount(), 1u);
    EXPECT_EQ(allocator->Slot(1).CachedBlockCount(cls), 1u);

    void* again = allocator->Allocate(a, kRequest);
    EXPECT_EQ(again, p);
    EXPECT_EQ(HeaderOf(again).index, header.index);
    EXPECT_EQ(HeaderOf(again).tag, kHeaderTag);
    EXPECT_EQ(FirstWord(again), kFreshBlockFill);

    std::vector<void*> blocks{again, keep};
    for (std::uint32_t i = 0; i < kThreadCacheBlocks + 10; ++i) {
        blocks.push_back(allocator->Allocate(a, kRequest));
    }
    const std::uint32_t freeWithAll = bin.freeCount;
    for (void* block : blocks) {
        allocator->Free(a, block);
    }
    EXPECT_EQ(allocator->Slot(1).CachedBlockCount(cls), kThreadCacheBlocks) << "a full cache sends frees to the chunks";
    EXPECT_EQ(bin.freeCount, freeWithAll + (blocks.size() - kThreadCacheBlocks));
    // A block freed past the full cache went to its chunk: freed again, it is refused.
    const std::uint64_t rejectedBefore = allocator->RejectedFreeCount();
    allocator->Free(a, blocks.back());
    EXPECT_EQ(allocator->RejectedFreeCount(), rejectedBefore + 1);
    EXPECT_EQ(bin.freeCount, freeWithAll + (blocks.size() - kThreadCacheBlocks));

    allocator->OnThreadExit(a);
    EXPECT_EQ(allocator->Slot(1).CachedBlockCount(cls), 0u);
    EXPECT_EQ(allocator->Slot(1).CacheHead(cls), nullptr);
    EXPECT_EQ(bin.freeCount, freeWithAll + blocks.size());
}

// With filing delayed (the program's own instance) a local free marks its block freed at once
// and files it when a free comes to its entry again, in a run of frees kUnfiledRing frees
// later: into the cache while it has room, else into the chunk. Until then the block is in
// neither, and a second free is refused all the same.
TEST_F(AllocatorFixture, aDelayedLocalFreeMarksItsBlockAtOnceAndFilesItWhenAFreeComesToItsEntry)
{
    struct FilingCase {
        const char* what;
        bool cache;
        bool fullCache;   // the class's cache already holds kThreadCacheBlocks
        bool intoCache;   // where the block goes
    };
    const FilingCase cases[] = {
        {"cache with room", true, false, true},
        {"full cache", true, true, false},
        {"no cache", false, false, false},
    };
    constexpr std::size_t kRequest = 24;
    const std::uint32_t cls = SizeClassOf(kRequest);
    for (const FilingCase& c : cases) {
        SCOPED_TRACE(c.what);
        allocator = MakeCached(c.cache, true);
        Allocator::ThreadState owner;
        void* keep = allocator->Allocate(owner, kRequest);   // the chunk never becomes wholly free
        std::vector<void*> blocks;
        for (std::uint32_t i = 0; i <= kUnfiledRing; ++i) {
            blocks.push_back(allocator->Allocate(owner, kRequest));
        }
        std::vector<void*> parked;
        if (c.fullCache) {
            for (std::uint32_t i = 0; i < kThreadCacheBlocks + kUnfiledRing; ++i) {
                parked.push_back(allocator->Allocate(owner, kRequest));
            }
            for (void* q : parked) {
                allocator->Free(owner, q);
            }
            ASSERT_EQ(allocator->Slot(1).CachedBlockCount(cls), kThreadCacheBlocks);
        }
        const SizeClassBin& bin = allocator->Slot(1).bins[cls];
        const std::uint32_t freeBefore = bin.freeCount;
        const std::uint32_t cachedBefore = allocator->Slot(1).CachedBlockCount(cls);
        const std::uint32_t unfiledBefore = allocator->Slot(1).UnfiledBlockCount();
        const BlockHeader header = HeaderOf(blocks[0]);

        allocator->Free(owner, blocks[0]);
        EXPECT_EQ(LoadHeaderWord(blocks[0]), 0u) << "marked freed at once";
        allocator->Free(owner, blocks[0]);
        EXPECT_EQ(allocator->RejectedFreeCount(), 1u);
        for (std::uint32_t i = 1; i < kUnfiledRing; ++i) {
            allocator->Free(owner, blocks[i]);
        }
        // Only what was unfiled before is filed by now, into the full cache's chunk.
        EXPECT_EQ(allocator->Slot(1).CachedBlockCount(cls), cachedBefore);
        EXPECT_EQ(bin.freeCount, freeBefore + unfiledBefore) << "not filed yet: still in use in its chunk";
        EXPECT_EQ(allocator->Slot(1).UnfiledBlockCount(), kUnfiledRing);

        allocator->Free(owner, blocks[kUnfiledRing]);   // files blocks[0]
        EXPECT_EQ(allocator->Slot(1).UnfiledBlockCount(), kUnfiledRing);
        EXPECT_EQ(allocator->Slot(1).CachedBlockCount(cls), cachedBefore + (c.intoCache ? 1 : 0));
        EXPECT_EQ(bin.freeCount, freeBefore + unfiledBefore + (c.intoCache ? 0 : 1));
        EXPECT_EQ(allocator->RejectedFreeCount(), 1u);
        if (c.intoCache) {
            void* again = allocator->Allocate(owner, kRequest);
            EXPECT_EQ(again, blocks[0]);
            EXPECT_EQ(HeaderOf(again).index, header.index);
            EXPECT_EQ(HeaderOf(again).tag, kHeaderTag);
            EXPECT_EQ(FirstWord(again), kFreshBlockFill);
            allocator->Free(owner, again);
        }
        EXPECT_EQ(unfiledBefore, c.fullCache ? kUnfiledRing : 0u);
        allocator->Free(owner, keep);
    }
}

// A thread's end files its unfiled blocks and puts them back into their chunks with the cached
// ones, however many frees the ring has seen; the next holder of the slot starts with none.
TEST_F(AllocatorFixture, aThreadsEndPutsItsUnfiledBlocksBackIntoTheirChunks)
{
    const std::uint32_t frees[] = {0, 1, kUnfiledRing - 1, kUnfiledRing, kUnfiledRing + 1, kUnfiledRing + 3, 100};
    for (bool cache : {false, true}) {
        for (const std::uint32_t count : frees) {
            SCOPED_TRACE(::testing::Message() << "cache " << cache << ", frees " << count);
            allocator = MakeCached(cache, true);
            Allocator::ThreadState owner;
            Allocator::ThreadState next;
            void* keep = allocator->Allocate(owner, 40);
            std::vector<void*> blocks;
            for (std::uint32_t i = 0; i < count; ++i) {
                blocks.push_back(allocator->Allocate(owner, i % 2 == 0 ? 40 : 100));
            }
            const std::uint32_t free40 = allocator->Slot(1).bins[SizeClassOf(40)].freeCount;
            const std::uint32_t free100 = allocator->Slot(1).bins[SizeClassOf(100)].freeCount;
            for (void* p : blocks) {
                allocator->Free(owner, p);
            }
            EXPECT_EQ(allocator->Slot(1).UnfiledBlockCount(), std::min(count, kUnfiledRing));

            allocator->OnThreadExit(owner);
            EXPECT_EQ(allocator->Slot(1).UnfiledBlockCount(), 0u);
            EXPECT_EQ(allocator->Slot(1).CachedBlockCount(SizeClassOf(40)), 0u);
            EXPECT_EQ(allocator->Slot(1).CachedBlockCount(SizeClassOf(100)), 0u);
            EXPECT_EQ(allocator->Slot(1).bins[SizeClassOf(40)].freeCount, free40 + (count + 1) / 2);
            EXPECT_EQ(allocator->Slot(1).bins[SizeClassOf(100)].freeCount, free100 + count / 2);
            EXPECT_EQ(allocator->RejectedFreeCount(), 0u);

            // The next thread adopts the slot and its frees are filed as before.
            void* p = allocator->Allocate(next, 40);
            ASSERT_EQ(next.slotNumber, 1);
            allocator->Free(next, p);
            EXPECT_EQ(allocator->Slot(1).UnfiledBlockCount(), 1u);
            allocator->Free(next, keep);
            allocator->OnThreadExit(next);
            EXPECT_EQ(allocator->Slot(1).UnfiledBlockCount(), 0u);
            EXPECT_EQ(allocator->RejectedFreeCount(), 0u);
        }
    }
}

// The ring's empty entries hold the slot's sentinel, which a free files as it files a block,
// into the link past the classes: an entry holds it once at most between two resets of the
// ring, so that link counts exactly the entries holding blocks and never fills (a full one
// would send the sentinel into a chunk). No allocation takes the sentinel, and each thread's
// end resets the ring.
TEST_F(AllocatorFixture, theUnfiledSentinelIsFiledOncePerEntryAndNeverHandedOut)
{
    const std::uint32_t frees[] = {1, kUnfiledRing - 1, kUnfiledRing, kUnfiledRing + 1, 5 * kUnfiledRing, 300};
    for (bool cache : {false, true}) {
        for (const std::uint32_t count : frees) {
            SCOPED_TRACE(::testing::Message() << "cache " << cache << ", frees " << count);
            allocator = MakeCached(cache, true);
            const AllocatorSlot& slot = allocator->Slot(1);
            const auto sinkCount = [&slot] {
                return static_cast<std::uint32_t>(slot.cacheLinks[kUnfiledSinkClass] & kCacheLinkCountMask);
            };
            Allocator::ThreadState holders[3];
            for (Allocator::ThreadState& ts : holders) {
                std::vector<void*> blocks;
                for (std::uint32_t i = 0; i < count; ++i) {
                    blocks.push_back(allocator->Allocate(ts, 16 + (i % 5) * 24));
                    ASSERT_NE(blocks.back(), slot.UnfiledSentinel());
                }
                ASSERT_EQ(ts.slotNumber, 1);
                for (std::uint32_t round = 0; round < 3; ++round) {
                    for (void*& p : blocks) {
                        allocator->Free(ts, p);
                        EXPECT_EQ(sinkCount(), slot.UnfiledBlockCount());
                        p = allocator->Allocate(ts, 16 + (count % 7) * 8);
                        ASSERT_NE(p, slot.UnfiledSentinel());
                    }
                }
                for (void* p : blocks) {
                    allocator->Free(ts, p);
                }
                EXPECT_EQ(sinkCount(), slot.UnfiledBlockCount());
                EXPECT_LE(sinkCount(), kUnfiledRing);
                EXPECT_GT(slot.UnfiledBlockCount(), 0u);
                allocator->OnThreadExit(ts);
                EXPECT_EQ(slot.UnfiledBlockCount(), 0u);
                EXPECT_EQ(sinkCount(), 0u);
                for (std::uint32_t cls = 0; cls < kClassCount; ++cls) {
                    EXPECT_EQ(slot.CachedBlockCount(cls), 0u) << "class " << cls;
                }
            }
            EXPECT_EQ(allocator->RejectedFreeCount(), 0u);
        }
    }
}

// When allocations and frees take turns, each free comes to the entry of the free before the
// last kUnfiledRing / 2 ones: a block is filed by the free kUnfiledRing / 2 frees after it.
TEST_F(AllocatorFixture, aDelayedFreeAmongAllocationsIsFiledHalfTheRingLater)
{
    allocator = MakeCached(true, true);
    Allocator::ThreadState owner;
    constexpr std::size_t kRequest = 24;
    const std::uint32_t cls = SizeClassOf(kRequest);
    std::vector<void*> blocks;
    for (std::uint32_t i = 0; i <= kUnfiledRing; ++i) {
        blocks.push_back(allocator->Allocate(owner, kRequest));
    }
    std::vector<void*> others;
    for (std::uint32_t i = 0; i <= kUnfiledRing; ++i) {
        SCOPED_TRACE(i);
        allocator->Free(owner, blocks[i]);
        EXPECT_EQ(allocator->Slot(1).CachedBlockCount(cls), i < kUnfiledRing / 2 ? 0u : i - kUnfiledRing / 2 + 1);
        EXPECT_EQ(allocator->Slot(1).UnfiledBlockCount(), std::min(i + 1, kUnfiledRing / 2));
        others.push_back(allocator->Allocate(owner, 300));   // another class: takes nothing filed
    }
    EXPECT_EQ(allocator->Slot(1).CacheHead(cls), blocks[kUnfiledRing / 2]);
    EXPECT_EQ(allocator->RejectedFreeCount(), 0u);
    for (void* p : others) {
        allocator->Free(owner, p);
    }
}

// The fast free passes classes 0..63 only; a thread's own free of the last class takes the
// slow half, and ends as any other local free: counted once, marked, cached.
TEST_F(AllocatorFixture, aLocalFreeOfTheLastClassCountsOnceAndIsCached)
{
    for (bool delayFiling : {false, true}) {
        SCOPED_TRACE(delayFiling ? "filing delayed" : "filed at once");
        allocator = MakeCached(true, delayFiling);
        Allocator::ThreadState owner;
        const std::uint32_t cls = SizeClassOf(kLargestPooledRequest);
        ASSERT_EQ(cls, kClassCount - 1);
        void* keep = allocator->Allocate(owner, kLargestPooledRequest);
        void* p = allocator->Allocate(owner, kLargestPooledRequest);
        ASSERT_EQ(HeaderOf(p).sizeClass, cls);
        const std::uint32_t operations = allocator->Slot(1).OperationCount();
        allocator->Free(owner, p);
        EXPECT_EQ(allocator->Slot(1).OperationCount(), operations + 1);
        EXPECT_EQ(LoadHeaderWord(p), 0u);
        EXPECT_EQ(allocator->Slot(1).CachedBlockCount(cls), 1u);
        allocator->Free(owner, p);
        EXPECT_EQ(allocator->RejectedFreeCount(), 1u);
        EXPECT_EQ(allocator->Slot(1).OperationCount(), operations + 1);
        EXPECT_EQ(allocator->Allocate(owner, 1400), p);
        EXPECT_EQ(HeaderOf(p).sizeClass, cls);
        allocator->Free(owner, p);
        allocator->Free(owner, keep);
    }
}

TEST_F(AllocatorFixture, ignoresPointersWhoseHeaderIsNotOurs)
{
    struct Foreign {
        const char* what;
        std::uint32_t header;
    };
    const Foreign cases[] = {
        {"zero", 0},
        {"no tag", MakeHeaderWord(1, 3, 0) & 0x00FFFFFF},
        {"slot 0", MakeHeaderWord(0, 3, 0)},
        {"slot 61", MakeHeaderWord(61, 3, 0)},
        {"class 65", MakeHeaderWord(1, 65, 0)},
        {"class 253", MakeHeaderWord(1, 253, 0)},
        {"index 160", MakeHeaderWord(1, 3, 160)},
        {"pooled class on slot 60", MakeHeaderWord(60, 3, 0)},
    };
    for (bool delayFiling : {false, true}) {
        SCOPED_TRACE(delayFiling ? "filing delayed" : "filed at once");
        allocator = MakeCached(delayFiling, delayFiling);
        Allocator::ThreadState a;   // of this instance
        allocator->Free(a, allocator->Allocate(a, 8));   // a holds slot 1
        const std::uint32_t unfiled = allocator->Slot(1).UnfiledBlockCount();
        std::uint64_t rejected = 0;
        for (const Foreign& c : cases) {
            SCOPED_TRACE(c.what);
            alignas(16) unsigned char buffer[64] = {};
            void* p = buffer + 32;
            StoreHeaderWord(p, c.header);
            allocator->Free(a, p);
            EXPECT_EQ(allocator->RejectedFreeCount(), ++rejected);
            EXPECT_EQ(allocator->Slot(1).remoteFreeHead.load(), nullptr);
            EXPECT_EQ(allocator->Slot(1).UnfiledBlockCount(), unfiled);
        }
    }
}

TEST_F(AllocatorFixture, keepsOneWhollyFreeChunkWhenAllBlocksOfTwoChunksAreFreed)
{
    constexpr std::size_t kRequest = 40;
    const std::uint32_t cls = SizeClassOf(kRequest);
    const std::size_t chunkBytes = std::size_t{BlockSizeOfClass(cls)} * kBlocksPerChunk + kChunkHeaderBytes;

    for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(order);
        std::vector<void*> blocks;
        for (std::uint32_t i = 0; i < kBlocksPerChunk; ++i) {
            blocks.push_back(allocator->Allocate(a, kRequest));
        }
        const SizeClassBin& bin = allocator->Slot(1).bins[cls];
        EXPECT_EQ(bin.partialHead, nullptr);
        ASSERT_NE(bin.fullHead, nullptr);
        EXPECT_EQ(bin.fullHead->freeCount, 0u);

        blocks.push_back(allocator->Allocate(a, kRequest));
        ASSERT_NE(bin.partialHead, nullptr);
        EXPECT_EQ(HeaderOf(blocks.back()).index, 0);
        EXPECT_EQ(bin.freeCount, kBlocksPerChunk - 1);

        if (order == 1) {
            std::reverse(blocks.begin(), blocks.end());
        } else if (order == 2) {
            std::shuffle(blocks.begin(), blocks.end(), std::mt19937(7));
        }
        const long long outBefore = source.bytesOut;
        for (void* p : blocks) {
            allocator->Free(a, p);
        }
        EXPECT_EQ(source.bytesOut, outBefore - static_cast<long long>(chunkBytes));
        EXPECT_EQ(bin.fullHead, nullptr);
        ASSERT_NE(bin.partialHead, nullptr);
        EXPECT_EQ(bin.partialHead->next, nullptr);
        EXPECT_EQ(bin.partialHead->freeCount, kBlocksPerChunk);
        EXPECT_EQ(bin.freeCount, kBlocksPerChunk);
    }
}

TEST_F(AllocatorFixture, returnsAnotherThreadsFreeOnTheOwnersNext128thOperation)
{
    void* p = allocator->Allocate(a, 64);
    allocator->Free(b, p);   // b has no slot: queued to slot 1
    EXPECT_EQ(allocator->Slot(1).remoteFreeHead.load(), p);
    EXPECT_EQ(HeaderOf(p).tag, 0xBB);   // not freed yet

    std::vector<void*> taken;
    while ((allocator->Slot(1).OperationCount() + 1) % kDrainPeriod != 0) {
        void* q = allocator->Allocate(a, 64);
        ASSERT_NE(q, p);
        taken.push_back(q);
    }
    // The 128th operation drains first, and the lowest free block is p again.
    EXPECT_EQ(allocator->Allocate(a, 64), p);
    EXPECT_EQ(allocator->Slot(1).remoteFreeHead.load(), nullptr);
    for (void* q : taken) {
        allocator->Free(a, q);
    }
    allocator->Free(a, p);
}

TEST_F(AllocatorFixture, drainsQueuedFreesOnALocalFreeThatIsThe128thOperation)
{
    void* p = allocator->Allocate(a, 64);
    allocator->Free(b, p);
    std::vector<void*> taken;
    while ((allocator->Slot(1).OperationCount() + 2) % kDrainPeriod != 0) {
        taken.push_back(allocator->Allocate(a, 100));
    }
    void* q = allocator->Allocate(a, 100);
    EXPECT_EQ(HeaderOf(p).tag, 0xBB);
    allocator->Free(a, q);   // the 128th operation
    EXPECT_EQ(LoadHeaderWord(p), 0u);
    for (void* t : taken) {
        allocator->Free(a, t);
    }
}

// With the thread cache on, the local free that is the 128th operation both drains and parks
// its block in the cache, as any other local free with room does.
TEST_F(AllocatorFixture, theDrainingLocalFreeStillParksItsBlockInTheCache)
{
    AllocatorOptions options;
    options.threadCache = true;
    allocator = Make(options);
    void* p = allocator->Allocate(a, 64);
    allocator->Free(b, p);
    std::vector<void*> taken;
    while ((allocator->Slot(1).OperationCount() + 2) % kDrainPeriod != 0) {
        taken.push_back(allocator->Allocate(a, 100));
    }
    void* q = allocator->Allocate(a, 100);
    const std::uint32_t cls = SizeClassOf(100);
    const SizeClassBin& bin = allocator->Slot(1).bins[cls];
    const std::uint32_t cachedBefore = allocator->Slot(1).CachedBlockCount(cls);
    const std::uint32_t freeBefore = bin.freeCount;
    allocator->Free(a, q); // the 128th operation
    EXPECT_EQ(LoadHeaderWord(p), 0u) << "the queued free was drained";
    EXPECT_EQ(allocator->Slot(1).CachedBlockCount(cls), cachedBefore + 1);
    EXPECT_EQ(bin.freeCount, freeBefore);
    EXPECT_EQ(allocator->Allocate(a, 100), q) << "the parked block comes back first";
    allocator->Free(a, q);
    for (void* t : taken) {
        allocator->Free(a, t);
    }
}

// Whichever path serves the owner's 128th operation, that operation drains the queued frees
// first; and every operation, on whichever path, counts once.
TEST_F(AllocatorFixture, drainsOnEvery128thOperationWhicheverPathServesIt)
{
    using Operation = void (*)(Allocator&, Allocator::ThreadState&, std::vector<void*>&, int round);
    struct DrainCase {
        const char* what;
        bool cache;
        Operation operation;   // round 0 at an ordinary time, round 1 as the drain's
        bool delayFiling = false;
    };
    const Operation allocateSmall = [](Allocator& heap, Allocator::ThreadState& ts, std::vector<void*>& keep, int) {
        keep.push_back(heap.Allocate(ts, 24));
    };
    const Operation freeLast = [](Allocator& heap, Allocator::ThreadState& ts, std::vector<void*>& keep, int) {
        heap.Free(ts, keep.back());
        keep.pop_back();
    };
    const DrainCase cases[] = {
        {"allocation from the cache", true, allocateSmall},
        {"allocation from a chunk", false, allocateSmall},
        {"allocation that needs a new chunk", true,
         [](Allocator& heap, Allocator::ThreadState& ts, std::vector<void*>& keep, int round) {
             keep.push_back(heap.Allocate(ts, 1000 + 100 * static_cast<std::size_t>(round)));   // a class not used yet
         }},
        {"large allocation", true,
         [](Allocator& heap, Allocator::ThreadState& ts, std::vector<void*>& keep, int) {
             keep.push_back(heap.Allocate(ts, 5000));
         }},
        {"local free into the cache", true, freeLast},
        {"local free into a chunk", false, freeLast},
        {"allocation from the cache, frees filed later", true, allocateSmall, true},
        {"local free filed later into the cache", true, freeLast, true},
        {"local free filed later into a chunk", false, freeLast, true},
    };
    for (const DrainCase& c : cases) {
        SCOPED_TRACE(c.what);
        allocator = MakeCached(c.cache, c.delayFiling);
        Allocator::ThreadState owner;
        Allocator::ThreadState other;
        std::vector<void*> keep;
        // Something in the cache to allocate from, and blocks to free.
        for (int i = 0; i < 4; ++i) {
            keep.push_back(allocator->Allocate(owner, 24));
        }
        allocator->Free(owner, keep.back());
        keep.pop_back();
        void* queued = allocator->Allocate(owner, 64);
        allocator->Free(other, queued);
        ASSERT_EQ(allocator->Slot(1).remoteFreeHead.load(), queued);

        std::uint32_t before = allocator->Slot(1).OperationCount();
        c.operation(*allocator, owner, keep, 0);
        EXPECT_EQ(allocator->Slot(1).OperationCount(), before + 1) << "an ordinary operation counts once";
        // Up to one operation before the drain's.
        std::vector<void*> small;
        while ((allocator->Slot(1).OperationCount() + 1) % kDrainPeriod != 0) {
            before = allocator->Slot(1).OperationCount();
            if (small.empty() || before % 2 == 0) {
                small.push_back(allocator->Allocate(owner, 24));
            } else {
                allocator->Free(owner, small.back());
                small.pop_back();
            }
            ASSERT_EQ(allocator->Slot(1).OperationCount(), before + 1);
            ASSERT_EQ(allocator->Slot(1).remoteFreeHead.load(), queued) << "drained early";
        }
        before = allocator->Slot(1).OperationCount();
        c.operation(*allocator, owner, keep, 1);
        EXPECT_EQ(allocator->Slot(1).OperationCount(), before + 1);
        EXPECT_EQ(allocator->Slot(1).remoteFreeHead.load(), nullptr);
        EXPECT_EQ(LoadHeaderWord(queued), 0u) << "the queued block went back to its chunk";
        // The next operation is an ordinary one again.
        keep.push_back(allocator->Allocate(owner, 24));
        EXPECT_EQ(allocator->Slot(1).OperationCount(), before + 2);
        for (void* p : keep) {
            allocator->Free(owner, p);
        }
        for (void* p : small) {
            allocator->Free(owner, p);
        }
    }
}

// With nothing queued, the drain's operation is served as any other and counts once, period
// after period; a free queued afterwards waits for the next period's drain, and no longer.
TEST_F(AllocatorFixture, aDrainWithNothingQueuedIsAnOrdinaryOperationAndKeepsThePeriod)
{
    struct EmptyDrainCase {
        const char* what;
        bool delayFiling;
        bool drainFrees;   // the drain's operation is a free, else an allocation
    };
    const EmptyDrainCase cases[] = {
        {"allocation from the cache", false, false},
        {"allocation from the cache, frees filed later", true, false},
        {"local free into the cache", false, true},
        {"local free filed later", true, true},
    };
    const std::uint32_t cls = SizeClassOf(24);
    for (const EmptyDrainCase& c : cases) {
        SCOPED_TRACE(c.what);
        allocator = MakeCached(true, c.delayFiling);
        Allocator::ThreadState owner;
        Allocator::ThreadState other;
        const AllocatorSlot& slot = allocator->Slot(1);
        std::vector<void*> keep;
        for (int i = 0; i < 4; ++i) {
            keep.push_back(allocator->Allocate(owner, 24));
        }
        std::vector<void*> others;   // blocks of another class, live at a drain
        // A cached 24-byte block for the drain's allocation: freed, then filed by a run of
        // frees that comes to every entry of the ring.
        const auto cacheOne = [&] {
            std::vector<void*> run;
            for (std::uint32_t i = 0; i <= kUnfiledRing; ++i) {
                run.push_back(allocator->Allocate(owner, 200));
            }
            allocator->Free(owner, keep.back());
            keep.pop_back();
            for (void* p : run) {
                allocator->Free(owner, p);
            }
            ASSERT_GT(slot.CachedBlockCount(cls), 0u);
        };
        // Up to the drain's operation on blocks of another class.
        const auto runToDrain = [&] {
            void* pending = nullptr;
            while ((slot.OperationCount() + 1) % kDrainPeriod != 0) {
                if (pending == nullptr) {
                    pending = allocator->Allocate(owner, 200);
                } else {
                    allocator->Free(owner, pending);
                    pending = nullptr;
                }
            }
            if (pending != nullptr) {
                others.push_back(pending);
            }
        };
        for (int period = 0; period < 3; ++period) {
            SCOPED_TRACE(::testing::Message() << "period " << period);
            if (!c.drainFrees) {
                cacheOne();
            }
            runToDrain();
            ASSERT_EQ(slot.remoteFreeHead.load(), nullptr);
            const std::uint32_t before = slot.OperationCount();
            if (c.drainFrees) {
                void* p = keep.back();
                keep.pop_back();
                const std::uint32_t chunkFreeBefore = slot.bins[cls].freeCount;
                allocator->Free(owner, p);
                EXPECT_EQ(LoadHeaderWord(p), 0u) << "marked freed";
                EXPECT_EQ(slot.bins[cls].freeCount, chunkFreeBefore) << "kept for the cache, not sent to its chunk";
                if (!c.delayFiling) {
                    EXPECT_EQ(slot.CacheHead(cls), p);
                }
                keep.push_back(allocator->Allocate(owner, 24));
                EXPECT_EQ(slot.OperationCount(), before + 2);
            } else {
                void* const cached = slot.CacheHead(cls);
                void* p = allocator->Allocate(owner, 24);
                EXPECT_EQ(p, cached) << "taken from the cache";
                EXPECT_EQ(HeaderOf(p).sizeClass, cls);
                keep.push_back(p);
                EXPECT_EQ(slot.OperationCount(), before + 1);
            }
            EXPECT_EQ((before + 1) % kDrainPeriod, 0u);
        }
        // A free queued now waits for the next period's drain.
        void* queued = allocator->Allocate(owner, 64);
        allocator->Free(other, queued);
        void* pending = nullptr;
        while ((slot.OperationCount() + 1) % kDrainPeriod != 0) {
            ASSERT_EQ(slot.remoteFreeHead.load(), queued) << "drained early";
            if (pending == nullptr) {
                pending = allocator->Allocate(owner, 200);
            } else {
                allocator->Free(owner, pending);
                pending = nullptr;
            }
        }
        ASSERT_EQ(slot.remoteFreeHead.load(), queued);
        if (pending != nullptr) {
            allocator->Free(owner, pending);
        } else {
            others.push_back(allocator->Allocate(owner, 200));
        }
        EXPECT_EQ(slot.remoteFreeHead.load(), nullptr) << "taken back on the drain's operation";
        EXPECT_EQ(LoadHeaderWord(queued), 0u);
        for (void* p : keep) {
            allocator->Free(owner, p);
        }
        for (void* p : others) {
            allocator->Free(owner, p);
        }
        EXPECT_EQ(allocator->RejectedFreeCount(), 0u);
    }
}

// The drain's allocation, which the slow half serves, still takes the class's cached block:
// taken from the chunk instead, it would leave one block more cached each period, until pairs
// of one size filled their cache and every later free of it went to the chunk.
TEST_F(AllocatorFixture, theDrainsAllocationTakesTheCachedBlockFirst)
{
    for (const bool delayFiling : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "filing delayed " << delayFiling);
        allocator = MakeCached(true, delayFiling);
        Allocator::ThreadState owner;
        const std::uint32_t cls = SizeClassOf(200);
        allocator->Free(owner, allocator->Allocate(owner, 200));
        // Every other operation on a block of another class, until the next is the drain's.
        void* other = nullptr;
        while ((allocator->Slot(1).OperationCount() + 1) % kDrainPeriod != 0 ||
               (delayFiling && allocator->Slot(1).CachedBlockCount(cls) == 0)) {
            if (other == nullptr) {
                other = allocator->Allocate(owner, 24);
            } else {
                allocator->Free(owner, other);
                other = nullptr;
            }
        }
        ASSERT_EQ(allocator->Slot(1).CachedBlockCount(cls), 1u);
        void* const cached = allocator->Slot(1).CacheHead(cls);
        void* const p = allocator->Allocate(owner, 200);
        EXPECT_EQ(allocator->Slot(1).OperationCount() % kDrainPeriod, 0u) << "the drain's operation";
        EXPECT_EQ(p, cached);
        EXPECT_EQ(allocator->Slot(1).CachedBlockCount(cls), 0u);
        EXPECT_EQ(HeaderOf(p).sizeClass, cls);
        EXPECT_EQ(FirstWord(p), kFreshBlockFill);
        allocator->Free(owner, p);
        allocator->Free(owner, other);
    }
}

// A block taken back from a cache reads the fill however its last user left it: the free
// that cached it wrote the fill, by the fast half (filed at once or some frees later) and by
// the slow half (the free that falls on the drain's operation).
TEST_F(AllocatorFixture, aCachedBlockComesBackFilledOverWhatItsLastUserWrote)
{
    for (const bool delayFiling : {false, true}) {
        for (const bool onTheDrain : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "filing delayed " << delayFiling << ", freed on the drain's operation " << onTheDrain);
            allocator = MakeCached(true, delayFiling);
            Allocator::ThreadState owner;
            const std::uint32_t cls = SizeClassOf(24);
            void* const p = allocator->Allocate(owner, 24);
            void* const keep = allocator->Allocate(owner, 24);   // the chunk never becomes wholly free
            std::vector<void*> others;
            for (std::uint32_t i = 0; i < kUnfiledRing; ++i) {
                others.push_back(allocator->Allocate(owner, 200));
            }
            const BlockHeader header = HeaderOf(p);
            std::memset(p, 0x5A, 24);
            while (onTheDrain && (allocator->Slot(1).OperationCount() + 1) % kDrainPeriod != 0) {
                others.push_back(allocator->Allocate(owner, 200));
            }
            allocator->Free(owner, p);
            EXPECT_EQ(allocator->Slot(1).OperationCount() % kDrainPeriod == 0, onTheDrain);
            for (void* q : others) {   // a run of frees files every block still unfiled
                allocator->Free(owner, q);
            }
            ASSERT_EQ(allocator->Slot(1).CacheHead(cls), p);

            void* const again = allocator->Allocate(owner, 24);
            EXPECT_EQ(again, p);
            EXPECT_EQ(FirstWord(again), kFreshBlockFill);
            EXPECT_EQ(HeaderOf(again).index, header.index);
            EXPECT_EQ(HeaderOf(again).tag, kHeaderTag);
            allocator->Free(owner, again);
            allocator->Free(owner, keep);
        }
    }
}

// Large and over-aligned blocks freed by their own thread go straight back to the source,
// cache or no cache, and count as no operation of the slot.
TEST_F(AllocatorFixture, aThreadFreesItsOwnLargeAndOverAlignedBlocksStraightToTheSource)
{
    for (int mode = 0; mode < 4; ++mode) {
        const bool cache = (mode & 1) != 0;
        const bool delayFiling = (mode & 2) != 0;
        SCOPED_TRACE(::testing::Message() << "cache " << cache << ", filing delayed " << delayFiling);
        allocator = MakeCached(cache, delayFiling);
        Allocator::ThreadState a;   // of this instance
        allocator->Free(a, allocator->Allocate(a, 16));   // a holds slot 1
        const std::uint32_t unfiled = allocator->Slot(1).UnfiledBlockCount();
        const long long out = source.bytesOut;
        void* large = allocator->Allocate(a, 3000);
        void* aligned = allocator->AllocateAligned(a, 100, 64);
        ASSERT_EQ(HeaderOf(large).slot, 1);
        ASSERT_EQ(HeaderOf(aligned).sizeClass, kAlignedClass);
        const std::uint32_t operations = allocator->Slot(1).OperationCount();
        std::vector<std::uint32_t> cached;
        for (std::uint32_t cls = 0; cls < kClassCount; ++cls) {
            cached.push_back(allocator->Slot(1).CachedBlockCount(cls));
        }
        allocator->Free(a, large);
        allocator->Free(a, aligned);
        EXPECT_EQ(source.bytesOut, out);
        EXPECT_EQ(allocator->Slot(1).OperationCount(), operations);
        EXPECT_EQ(allocator->RejectedFreeCount(), 0u);
        for (std::uint32_t cls = 0; cls < kClassCount; ++cls) {
            EXPECT_EQ(allocator->Slot(1).CachedBlockCount(cls), cached[cls]) << cls;
        }
        EXPECT_EQ(allocator->Slot(1).UnfiledBlockCount(), unfiled);
    }
}

// A queued block carries a hint to a block its thread queued earlier. When those blocks have
// been drained and handed out again, the hints are stale: the drain must still take back
// exactly the queued blocks and nothing else.
TEST_F(AllocatorFixture, drainsCorrectlyWhateverTheHintsOfQueuedBlocksPointAt)
{
    struct HintCase {
        const char* what;
        int firstRound;    // blocks queued, then drained and allocated again
        int secondRound;   // blocks queued after that, to be drained
        bool twoFreers;    // the second round queued from two threads in turn
    };
    const HintCase cases[] = {
        {"no earlier blocks", 0, 9, false},
        {"fewer than the hint distance", 2, 3, false},
        {"stale hints into reused blocks", 9, 9, false},
        {"two freeing threads interleaved", 5, 12, true},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.what);
        allocator = Make();
        Allocator::ThreadState owner;
        Allocator::ThreadState freers[2];
        std::vector<void*> live;
        auto queueRound = [&](int count, bool two) {
            std::vector<void*> queued;
            for (int i = 0; i < count; ++i) {
                void* p = allocator->Allocate(owner, 48);
                std::memset(p, 0xA5, 48);
                allocator->Free(freers[two ? i % 2 : 0], p);
                queued.push_back(p);
            }
            return queued;
        };
        live.push_back(allocator->Allocate(owner, 48));   // the bin holds a chunk throughout
        std::memset(live.back(), 0x5A, 48);
        queueRound(c.firstRound, false);
        allocator->DrainRemoteFrees(owner);
        // The drained blocks come back with user data over their links and hints.
        for (int i = 0; i < c.firstRound; ++i) {
            void* p = allocator->Allocate(owner, 48);
            std::memset(p, 0x5A, 48);
            live.push_back(p);
        }
        const std::uint32_t cls = SizeClassOf(48);
        const std::uint32_t freeBefore = allocator->Slot(1).bins[cls].freeCount;
        const std::vector<void*> queued = queueRound(c.secondRound, c.twoFreers);
        allocator->DrainRemoteFrees(owner);
        EXPECT_EQ(allocator->Slot(1).remoteFreeHead.load(), nullptr);
        EXPECT_EQ(allocator->RejectedFreeCount(), 0u);
        EXPECT_EQ(allocator->Slot(1).bins[cls].freeCount, freeBefore);
        for (void* p : queued) {
            EXPECT_EQ(LoadHeaderWord(p), 0u);
        }
        for (void* p : live) {
            EXPECT_EQ(HeaderOf(p).tag, kHeaderTag) << "a live block stays live";
            EXPECT_EQ(FirstWord(p), 0x5A5A5A5Au);
        }
        for (void* p : live) {
            allocator->Free(owner, p);
        }
    }
}

TEST_F(AllocatorFixture, letsANewThreadAdoptTheSlotOfAnEndedThreadAndFreeItsBlocksLocally)
{
    void* p = allocator->Allocate(a, 200);
    void* q = allocator->Allocate(a, 200);
    allocator->OnThreadExit(a);
    EXPECT_FALSE(allocator->SlotInUse(1));
    EXPECT_EQ(allocator->PendingSlotCount(), 1u);

    void* r = allocator->Allocate(b, 200);
    EXPECT_EQ(b.slotNumber, 1);
    EXPECT_EQ(HeaderOf(r).index, 2);   // continues in the inherited chunk
    allocator->Free(b, p);             // local: no queueing
    EXPECT_EQ(LoadHeaderWord(p), 0u);
    EXPECT_EQ(allocator->Slot(1).remoteFreeHead.load(), nullptr);
    allocator->Free(b, q);
    allocator->Free(b, r);

    // The ended thread's state goes to the system heap from now on.
    void* late = allocator->Allocate(a, 16);
    EXPECT_EQ(HeaderOf(late).slot, 60);
    allocator->Free(a, late);
}

TEST_F(AllocatorFixture, sendsThe60thThreadToTheSystemHeapForGood)
{
    std::vector<Allocator::ThreadState> states(60);
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < 59; ++i) {
        blocks.push_back(allocator->Allocate(states[i], 32));
        ASSERT_EQ(states[i].slotNumber, i + 1);
    }
    const long before = source.allocations;
    void* p = allocator->Allocate(states[59], 32);
    EXPECT_EQ(source.allocations, before + 1);
    const BlockHeader header = HeaderOf(p);
    EXPECT_EQ(header.slot, 60);
    EXPECT_EQ(header.sizeClass, 255);
    EXPECT_EQ(header.index, 0);
    EXPECT_EQ(header.tag, 0xBB);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);

    const long long out = source.bytesOut;
    allocator->Free(states[0], p);   // any thread frees it straight to the source
    EXPECT_LT(source.bytesOut, out);

    allocator->OnThreadExit(states[0]);   // a slot frees up, but 60 stays on the heap
    EXPECT_EQ(HeaderOf(blocks[59 - 1]).slot, 59);
    void* again = allocator->Allocate(states[59], 32);
    EXPECT_EQ(HeaderOf(again).slot, 60);
    allocator->Free(states[59], again);
    for (std::size_t i = 0; i < 59; ++i) {
        allocator->Free(states[i], blocks[i]);
    }
}

TEST_F(AllocatorFixture, alignsEveryBlockTo16BytesOrTheAskedAlignment)
{
    std::vector<void*> blocks;
    for (std::size_t n = 0; n <= 3000; n += 7) {
        void* p = allocator->Allocate(a, n);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << n;
        blocks.push_back(p);
    }
    for (std::size_t alignment : {1, 8, 16, 32, 64, 256, 4096}) {
        for (std::size_t n : {0, 1, 100, 2000}) {
            void* p = allocator->AllocateAligned(a, n, alignment);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % std::max<std::size_t>(alignment, 16), 0u)
                << alignment << " " << n;
            std::memset(p, 0x5A, n);
            if (alignment > 16) {
                EXPECT_EQ(HeaderOf(p).sizeClass, 254);
            }
            blocks.push_back(p);
        }
    }
    std::shuffle(blocks.begin(), blocks.end(), std::mt19937(3));
    for (void* p : blocks) {
        allocator->Free(a, p);
    }
    allocator.reset();
    EXPECT_EQ(source.bytesOut, 0);
    EXPECT_EQ(source.allocations, source.frees);
}

TEST_F(AllocatorFixture, returnsNullWhenTheSourceIsExhausted)
{
    void* warm = allocator->Allocate(a, 8);   // slot 1 has a chunk of class 2 now
    source.failing = true;
    EXPECT_EQ(allocator->Allocate(a, 100), nullptr);     // needs a new chunk
    EXPECT_EQ(allocator->Allocate(a, 5000), nullptr);    // large
    EXPECT_EQ(allocator->AllocateAligned(a, 10, 64), nullptr);
    EXPECT_EQ(allocator->Allocate(b, 8), nullptr);       // first allocation of a thread
    EXPECT_EQ(b.slotNumber, 2);
    void* fromChunk = allocator->Allocate(a, 8);         // the existing chunk still serves
    EXPECT_NE(fromChunk, nullptr);
    source.failing = false;
    EXPECT_EQ(allocator->Allocate(a, SIZE_MAX - 8), nullptr);   // the size itself overflows
    allocator->Free(a, fromChunk);
    allocator->Free(a, warm);
}

TEST(AllocatorOutOfMemory, endsTheProcessAfterTheReport)
{
    EXPECT_DEATH(ReportOutOfMemory(12345), "Out of memory: 12345 bytes requested");
}

TEST(AllocatorOutOfMemory, callsTheInstalledHandlerBeforeEnding)
{
    EXPECT_DEATH(
        {
            SetOutOfMemoryHandler([](std::size_t n) { std::fprintf(stderr, "handler saw %zu\n", n); });
            ReportOutOfMemory(77);
        },
        "handler saw 77");
}

TEST_F(AllocatorFixture, sweepTakesBackFreesQueuedToADeadSlot)
{
    void* p = allocator->Allocate(a, 64);
    void* q = allocator->Allocate(a, 64);
    allocator->Free(b, p);   // queued to slot 1
    allocator->OnThreadExit(a);
    ASSERT_EQ(allocator->PendingSlotCount(), 1u);

    allocator->ReclaimDeadSlots();
    EXPECT_EQ(LoadHeaderWord(p), 0u);
    EXPECT_EQ(allocator->Slot(1).remoteFreeHead.load(), nullptr);
    EXPECT_FALSE(allocator->SlotInUse(1));            // given back for the next thread
    EXPECT_EQ(allocator->PendingSlotCount(), 1u);     // it still holds q's chunk

    void* r = allocator->Allocate(b, 64);             // b adopts slot 1
    EXPECT_EQ(b.slotNumber, 1);
    allocator->ReclaimDeadSlots();
    EXPECT_EQ(allocator->PendingSlotCount(), 0u);     // claimed: dropped from the list
    allocator->Free(b, q);
    allocator->Free(b, r);
}

TEST_F(AllocatorFixture, sweepReleasesADeadSlotThatHoldsNothing)
{
    void* big = allocator->Allocate(a, 4000);   // large blocks are not held by the slot
    allocator->OnThreadExit(a);
    allocator->ReclaimDeadSlots();
    EXPECT_EQ(allocator->PendingSlotCount(), 0u);
    EXPECT_FALSE(allocator->SlotInUse(1));
    EXPECT_FALSE(allocator->Slot(1).initialized);
    allocator->Free(b, big);
}

TEST_F(AllocatorFixture, monitorSweepsOnItsOwnAfterTheInterval)
{
    AllocatorOptions options;
    options.runMonitor = true;
    options.sweepInterval = std::chrono::milliseconds(5);
    allocator = Make(options);

    void* p = allocator->Allocate(a, 64);
    void* q = allocator->Allocate(a, 64);
    EXPECT_FALSE(allocator->MonitorRunning());   // started by the second claim
    allocator->Free(b, p);                        // b claims nothing by freeing
    allocator->Free(b, allocator->Allocate(b, 16));
    EXPECT_TRUE(allocator->MonitorRunning());
    allocator->OnThreadExit(a);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (allocator->Slot(1).remoteFreeHead.load() != nullptr && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    allocator->PendingSlotCount();   // waits for a sweep still running
    EXPECT_EQ(LoadHeaderWord(p), 0u);
    allocator->Free(b, q);   // queued to the dead slot; the destructor stops the monitor
}

// Real threads: producers allocate, consumers free, threads end and new ones adopt
// their slots. Everything must come back to the source.
TEST_F(AllocatorFixture, survivesProducersAndConsumersOnRealThreads)
{
    std::mutex lock;
    std::vector<void*> queue;
    std::atomic<int> producersLeft{4};
    auto producer = [&](unsigned seed) {
        Allocator::ThreadState state;
        std::mt19937 random(seed);
        std::vector<void*> own;
        for (int i = 0; i < 20000; ++i) {
            const std::size_t n = random() % 3 == 0 ? random() % 2000 : random() % 200;
            auto* p = static_cast<unsigned char*>(allocator->Allocate(state, n));
            if (p == nullptr) {
                ADD_FAILURE() << "allocation failed";
                break;
            }
            std::memset(p, 0x11, n);
            if (random() % 4 == 0) {
                own.push_back(p);
            } else {
                std::lock_guard<std::mutex> guard(lock);
                queue.push_back(p);
            }
            if (own.size() > 50) {
                allocator->Free(state, own.front());
                own.erase(own.begin());
            }
        }
        for (void* p : own) {
            allocator->Free(state, p);
        }
        allocator->OnThreadExit(state);
        --producersLeft;
    };
    auto consumer = [&] {
        Allocator::ThreadState state;
        for (;;) {
            std::vector<void*> batch;
            {
                std::lock_guard<std::mutex> guard(lock);
                batch.swap(queue);
            }
            for (void* p : batch) {
                allocator->Free(state, p);
            }
            if (batch.empty()) {
                if (producersLeft == 0) {
                    std::lock_guard<std::mutex> guard(lock);
                    if (queue.empty()) {
                        break;
                    }
                }
                std::this_thread::yield();
            }
        }
        allocator->OnThreadExit(state);
    };
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < 4; ++i) {
        threads.emplace_back(producer, i + 1);
    }
    threads.emplace_back(consumer);
    threads.emplace_back(consumer);
    for (std::thread& t : threads) {
        t.join();
    }
    allocator->ReclaimDeadSlots();
    for (std::uint32_t number = 1; number < kSlotCount; ++number) {
        EXPECT_EQ(allocator->Slot(number).remoteFreeHead.load(), nullptr) << number;
        for (const SizeClassBin& bin : allocator->Slot(number).bins) {
            EXPECT_EQ(bin.fullHead, nullptr);
            if (bin.partialHead != nullptr) {
                EXPECT_EQ(bin.partialHead->freeCount, kBlocksPerChunk);
            }
        }
    }
    allocator.reset();
    EXPECT_EQ(source.bytesOut, 0);
}

} // namespace allocator_test
