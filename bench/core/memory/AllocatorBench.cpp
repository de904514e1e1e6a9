// The program allocator (the replacement operator new/delete linked into this program)
// against the C library's malloc/free, side by side in one run:
//   - Churn: one thread keeps 4,096 blocks of mixed small sizes alive and replaces one at
//     random per step;
//   - Burst: one thread allocates 1,000 mixed blocks, then frees them all;
//   - BulkFree: one thread allocates 6,000 nodes of three sizes (a table read into three
//     hash maps), then frees them all, far past any per-thread cache;
//   - Pairs: one thread allocates a mixed-size block and frees it at once (the C library's
//     per-thread cache at its best);
//   - SmallChurn, SmallPairs: the same with small blocks only (8..128 bytes) over 8,192 live
//     blocks per thread, on one and on four threads;
//   - ProducerConsumer: four threads, two pairs; each producer allocates batches of mixed
//     blocks and hands each batch to its consumer, which frees it (every free crosses
//     threads); each side's heap calls alone are timed.
//   - SmallPairs/Floor: the pairs through a bare per-thread free list per size class, the
//     least a cached heap does (the floor of both sides of the pairs);
//   - SmallChurn/Floor: the small churn through the same free list: the floor of the churn,
//     whose frees each read the header of a block nothing has touched for thousands of steps.
//   - SmallPairs/FloorCalled, SmallChurn/FloorCalled: that free list behind calls out of line,
//     as operator new and delete are, over our size classes: a size-class lookup, one pop and
//     one push, the class read back from the block on free and nothing else (no header
//     written, checked or cleared, no count, no fill). The least any thread-cached heap that
//     replaces operator new does per pair, whatever it keeps beside its lists.
//   - SmallChurn/HeaderFloor, SmallPairs/HeaderFloor: the same free list with the work our
//     frees cannot skip: our size classes, each freed block's header word read and checked
//     (class and live mark) and marked freed. What is left between it and Ours is the
//     allocator's own bookkeeping. It files each freed block into its class's list at once,
//     so in the churn the next allocation waits for the freed header's line; ours files a
//     block some frees later (AllocatorSlot::unfiled) and can run below it there.
//   - SmallChurn/HeaderFloorCalled, …Counted, …Delayed, …Filled (and the same of SmallPairs):
//     the header floor out of line, then with the drain count, then with the delayed filing,
//     then with the header restored and the first word filled (StagedFloorHeap): what each
//     of those costs on its own; …FiledAtOnce: the count, restore and fill without the delay.
//   - SmallPairs/BumpFloor: the pairs with our header, checks, fill and count but no free
//     list at all, a bump pointer through a small arena: the least any allocator keeping our
//     bookkeeping does per pair, whatever structure it reuses freed blocks with.
// Compare the "Ours" and "Malloc" times of each pattern; their ratio is the figure that
// matters.
#include "core/memory/Allocator.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <thread>
#include <vector>

namespace {

struct MallocHeap {
    static void* Allocate(std::size_t n) { return std::malloc(n); }
    static void Free(void* p) { std::free(p); }
};

struct ProgramHeap {
    static void* Allocate(std::size_t n) { return ::operator new(n); }
    static void Free(void* p) { ::operator delete(p); }
};

// A floor heap's per-thread lists: a head per class, each block's link kLinkBack bytes before
// the user pointer, and the blocks kPrefix bytes into what malloc gave, freed with the thread.
template <std::size_t kClasses, std::size_t kPrefix, std::size_t kLinkBack>
struct FloorLists {
    void* heads[kClasses] = {};
    std::uint64_t rejected = 0;
    ~FloorLists()
    {
        for (void*& head : heads)
            while (head != nullptr) {
                void* next;
                std::memcpy(&next, static_cast<unsigned char*>(head) - kLinkBack, sizeof next);
                std::free(static_cast<unsigned char*>(head) - kPrefix);
                head = next;
            }
    }
    static FloorLists& Mine()
    {
        static thread_local FloorLists lists;
        return lists;
    }
};

// The least any heap with a per-thread cache does for a block that is freed and soon taken
// again: the request's size class, a pop from that class's thread-local free list and the
// class written in front of the block; on free the class read back and a push. No checks,
// no chunks, nothing shared between threads. The pairs' and the small churn's floor: glibc's
// per-thread cache and ours both do this much and a little more.
struct FreeListFloorHeap {
    static constexpr std::size_t kPrefix = 16;
    using Lists = FloorLists<128, kPrefix, 0>;
    static Lists& Mine() { return Lists::Mine(); }
    static void* Allocate(std::size_t n)
    {
        const auto cls = static_cast<std::uint32_t>((n + 15) >> 4);
        Lists& lists = Mine();
        void* block = lists.heads[cls];
        if (block != nullptr) {
            std::memcpy(&lists.heads[cls], block, sizeof(void*));
        } else {
            block = static_cast<unsigned char*>(std::malloc(kPrefix + (std::size_t{cls} << 4))) + kPrefix;
        }
        std::memcpy(static_cast<unsigned char*>(block) - 4, &cls, 4);
        return block;
    }
    static void Free(void* p)
    {
        std::uint32_t cls;
        std::memcpy(&cls, static_cast<unsigned char*>(p) - 4, 4);
        Lists& lists = Mine();
        std::memcpy(p, &lists.heads[cls], sizeof(void*));
        lists.heads[cls] = p;
    }
};

// The free list above where a replaced operator new has it: behind calls that are not inlined
// into the caller, its state a trivially built thread_local reached through a register, as
// ours reaches its slot. A block's class is written once, when the block is first made, into
// the word in front of it, which the link (at the start of the prefix) never overwrites: a
// pair is the class lookup, a pop, the class read back and a push.
struct CalledFreeListFloorState {
    void* heads[allocator_detail::kClassCount] = {};
};
struct CalledFreeListFloorHeap {
    static constexpr std::size_t kPrefix = allocator_detail::kPooledPrefix;
    static constexpr std::size_t kLinkOffset = allocator_detail::kCachedLinkOffset;
    using State = CalledFreeListFloorState;
    static inline constinit thread_local State tState{};
    static State& Mine() { return *allocator_detail::Opaque(&tState); }
    [[gnu::noinline, gnu::cold]] static void* FreshBlock(std::uint32_t cls)
    {
        auto* block = static_cast<unsigned char*>(std::malloc(allocator_detail::BlockSizeOfClass(cls))) + kPrefix;
        std::memcpy(block - 4, &cls, 4);
        return block;
    }
    [[gnu::noinline]] static void* Allocate(std::size_t n)
    {
        const std::uint32_t cls = allocator_detail::SizeClassOf(n);
        State& state = Mine();
        auto* block = static_cast<unsigned char*>(state.heads[cls]);
        if (block == nullptr) [[unlikely]] {
            return FreshBlock(cls);
        }
        std::memcpy(&state.heads[cls], block - kLinkOffset, sizeof(void*));
        return block;
    }
    [[gnu::noinline]] static void Free(void* p)
    {
        auto* block = static_cast<unsigned char*>(p);
        std::uint32_t cls;
        std::memcpy(&cls, block - 4, 4);
        State& state = Mine();
        std::memcpy(block - kLinkOffset, &state.heads[cls], sizeof(void*));
        state.heads[cls] = block;
    }
};

// The free list above with the checks every free of ours has to make: the block's class from
// our size class table, its 4-byte header word (class and a live mark) directly in front of
// the user pointer, read back and checked on free and then set to zero, the freed mark, so a
// second free is caught; the list link in the 16-byte prefix, in front of the header, where
// ours keeps a cached block's. No slot, no chunk index, no cache cap, no drain.
struct HeaderFloorHeap {
    static constexpr std::size_t kPrefix = allocator_detail::kPooledPrefix;
    static constexpr std::size_t kLinkOffset = allocator_detail::kCachedLinkOffset;
    static constexpr std::uint32_t kLiveMark = std::uint32_t{allocator_detail::kHeaderTag} << 24;
    using Lists = FloorLists<allocator_detail::kClassCount, kPrefix, kLinkOffset>;
    static Lists& Mine() { return Lists::Mine(); }
    static void* Allocate(std::size_t n)
    {
        const std::uint32_t cls = allocator_detail::SizeClassOf(n);
        Lists& lists = Mine();
        auto* block = static_cast<unsigned char*>(lists.heads[cls]);
        if (block != nullptr) {
            std::memcpy(&lists.heads[cls], block - kLinkOffset, sizeof(void*));
        } else {
            block = static_cast<unsigned char*>(std::malloc(allocator_detail::BlockSizeOfClass(cls))) + kPrefix;
        }
        const std::uint32_t word = kLiveMark | cls << 8;
        std::memcpy(block - 4, &word, 4);
        return block;
    }
    static void Free(void* p)
    {
        auto* block = static_cast<unsigned char*>(p);
        std::uint32_t word;
        std::memcpy(&word, block - 4, 4);
        const std::uint32_t cls = (word >> 8) & 0xFF;
        Lists& lists = Mine();
        if ((word & 0xFF000000u) != kLiveMark || cls >= allocator_detail::kClassCount) [[unlikely]] {
            ++lists.rejected;
            return;
        }
        const std::uint32_t freed = 0;
        std::memcpy(block - 4, &freed, 4);
        std::memcpy(block - kLinkOffset, &lists.heads[cls], sizeof(void*));
        lists.heads[cls] = block;
    }
};

// The header floor in the stages our heap adds to it, each the work of one requirement, so
// that what each costs can be read off the pairs and the churn:
//   - Called: behind calls out of line, as operator new and delete are (no inlining into
//     the caller's loop);
//   - Counted: and both halves count the operation down to the next drain of the frees
//     other threads queued (every 128th), one decrement of a thread-local word each;
//   - Delayed: and a free parks its block in a ring of 16 at the count's entry, filing the
//     block it finds there, as ours does to keep the churn's allocation off the freed line;
//   - Filled: and an allocation restores the header the free kept in the prefix (a header
//     holds the block's index), and the first user word is filled for the next allocation
//     in the free's marking store, as ours does (allocator_detail::MarkFreedForCache);
//   - FiledAtOnce: Counted and Filled without the delay, which is a choice of ours, not a
//     requirement: every block filed at once. It runs slower than Filled on the pairs and
//     the churn alike (the free's filing waits for the class in the header it has just
//     loaded), so the delay is no work to take off the floor: Filled is the least a heap
//     with our header, count and fill does.
// No slot, no chunk index, no cache cap, no drain itself.
template <bool kCount, bool kDelay, bool kFilled = false>
struct StagedFloorHeap {
    static constexpr std::size_t kPrefix = allocator_detail::kPooledPrefix;
    static constexpr std::size_t kLinkOffset = allocator_detail::kCachedLinkOffset;
    static constexpr std::size_t kWordOffset = allocator_detail::kCachedHeaderOffset;
    static constexpr std::uint32_t kLiveMark = std::uint32_t{allocator_detail::kHeaderTag} << 24;
    static constexpr std::uint32_t kRing = allocator_detail::kUnfiledRing;
    // Trivially built and destroyed, as ours is: a thread_local with a constructor or a
    // destructor is reached through an initialisation check on every use, which ours does not
    // pay. So the blocks a thread leaves here stay with the process.
    struct State {
        void* heads[allocator_detail::kClassCount] = {};
        std::uint32_t toDrain = allocator_detail::kDrainPeriod;
        std::uint64_t drains = 0;
        std::uint64_t rejected = 0;
        void* ring[kRing] = {};   // null: an empty entry
    };
    static inline constinit thread_local State tState{};
    // Reached through a register, as ours reaches its slot: addressed through the thread
    // segment itself, the pairs ran at one of two speeds from run to run (3.4 or 4.6 ns), a
    // cost ours, whose fields are addressed from the slot, does not pay.
    static State& Mine() { return *allocator_detail::Opaque(&tState); }
    // Counted as ours counts (CountFastOperation): one decrement in place on allocation, a
    // decrement that keeps the count for the ring on free.
    static void Recount(State& state)
    {
        state.toDrain = allocator_detail::kDrainPeriod;
        ++state.drains;
    }
    // A block from the C library for an empty list, out of line: called from the list's
    // path, it made that path save and restore a register on every allocation.
    [[gnu::noinline, gnu::cold]] static void* FreshBlock(std::uint32_t cls)
    {
        auto* block = static_cast<unsigned char*>(std::malloc(allocator_detail::BlockSizeOfClass(cls))) + kPrefix;
        const std::uint32_t word = kLiveMark | cls << 8;
        std::memcpy(block - 4, &word, 4);
        if constexpr (kFilled) {
            const std::uint32_t fill = allocator_detail::kFreshBlockFill;
            std::memcpy(block, &fill, 4);
        }
        return block;
    }
    [[gnu::noinline]] static void* Allocate(std::size_t n)
    {
        const std::uint32_t cls = allocator_detail::SizeClassOf(n);
        State& state = Mine();
        if constexpr (kCount) {
            if (allocator_detail::CountFastOperation(state.toDrain)) [[unlikely]] {
                Recount(state);
            }
        }
        auto* block = static_cast<unsigned char*>(state.heads[cls]);
        if (block == nullptr) [[unlikely]] {
            return FreshBlock(cls);
        }
        std::memcpy(&state.heads[cls], block - kLinkOffset, sizeof(void*));
        std::uint32_t word = kLiveMark | cls << 8;
        if constexpr (kFilled) {
            // The header as the free left it in front of the cleared one: a header holds the
            // block's own index, which no constant gives.
            std::memcpy(&word, block - kWordOffset, 4);
        }
        std::memcpy(block - 4, &word, 4);
        return block;
    }
    [[gnu::noinline]] static void Free(void* p)
    {
        auto* block = static_cast<unsigned char*>(p);
        std::uint64_t word = 0;
        std::memcpy(&word, block - 4, 4);
        State& state = Mine();
        const std::uint32_t cls = (word >> 8) & 0xFF;
        if ((word & 0xFF000000u) != kLiveMark || cls >= allocator_detail::kClassCount) [[unlikely]] {
            ++state.rejected;
            return;
        }
        std::uint32_t left = 0;
        if constexpr (kCount && kDelay) {
            if (allocator_detail::CountFastOperation(state.toDrain, left)) [[unlikely]] {
                Recount(state);
            }
        } else if constexpr (kCount) {
            // Nothing reads the count here: decremented in place, as an allocation counts.
            if (allocator_detail::CountFastOperation(state.toDrain)) [[unlikely]] {
                Recount(state);
            }
        }
        // The freed mark: the word in front of the cleared header, in one store, with the
        // first word's fill when the stage fills.
        if constexpr (kFilled) {
            allocator_detail::MarkFreedForCache(block, word);
        } else {
            std::memcpy(block - kWordOffset, &word, sizeof word);
        }
        std::uint32_t fileClass = cls;
        if constexpr (kDelay) {
            void*& entry = state.ring[left & (kRing - 1)];
            void* const parked = entry;
            entry = block;
            if (parked == nullptr) [[unlikely]] {
                return;
            }
            block = static_cast<unsigned char*>(parked);
            fileClass = block[1 - static_cast<std::ptrdiff_t>(kWordOffset)];
        }
        std::memcpy(block - kLinkOffset, &state.heads[fileClass], sizeof(void*));
        state.heads[fileClass] = block;
    }
};

// The least a pair costs with our bookkeeping and no structure at all: an allocation bumps
// a pointer through an arena of the thread's (rewound at its end, out of line), writes the
// header word (slot, class, tag) in front of the block and fills its first word; a
// free reads the header back, checks it as ours does (slot, tag, class and index in one
// masked compare and one bound), marks it freed. Both halves count the operation toward the
// drain and sit behind calls, as operator new and delete do. No list, no reuse, no filing:
// what is left between it and Ours on the pairs is the price of keeping freed blocks for the
// next allocation, which any heap that reuses memory pays.
struct BumpFloorBlockSizes {
    std::uint32_t of[allocator_detail::kClassCount];
    constexpr BumpFloorBlockSizes() : of()
    {
        for (std::uint32_t c = 0; c < allocator_detail::kClassCount; ++c) of[c] = allocator_detail::BlockSizeOfClass(c);
    }
};
// Trivially built, as ours is; the arena stays with the process when the thread ends.
struct BumpFloorState {
    unsigned char* next = nullptr;
    unsigned char* end = nullptr;
    unsigned char* base = nullptr;
    std::uint32_t toDrain = allocator_detail::kDrainPeriod;
    std::uint64_t drains = 0;
    std::uint64_t rejected = 0;
};
struct BumpFloorHeap {
    static constexpr std::size_t kArenaBytes = std::size_t{256} << 10;
    static constexpr std::uint32_t kSlotNumber = 1;
    static constexpr std::uint32_t kLocalMatch = allocator_detail::MakeHeaderWord(kSlotNumber, 0, 0) & 0xFF0000FFu;
    static constexpr std::uint32_t kIndexLimitWord = std::uint32_t{allocator_detail::kHeaderTag} << 24 |
                                                     allocator_detail::kBlocksPerChunk << 16;
    using State = BumpFloorState;
    static constexpr BumpFloorBlockSizes kBlockSizes{};
    static inline constinit thread_local State tState{};
    static State& Mine() { return *allocator_detail::Opaque(&tState); }
    static void Recount(State& state)
    {
        state.toDrain = allocator_detail::kDrainPeriod;
        ++state.drains;
    }
    // The block at the arena's start, out of line, as a fresh block is taken: called from the
    // bump's path, it made that path save and restore registers on every allocation.
    [[gnu::noinline, gnu::cold]] static void* Rewound(State& state, std::uint32_t cls)
    {
        if (state.base == nullptr) {
            state.base = static_cast<unsigned char*>(std::malloc(kArenaBytes));
            state.end = state.base + kArenaBytes - allocator_detail::BlockSizeOfClass(allocator_detail::kClassCount - 1);
        }
        state.next = state.base;
        return Bump(state, cls);
    }
    // The header carries slot, class and tag; the block index a chunk writes there is left
    // out, so the floor does a little less than ours, never more.
    [[gnu::always_inline]] static void* Bump(State& state, std::uint32_t cls)
    {
        unsigned char* const user = state.next + allocator_detail::kPooledPrefix;
        state.next += kBlockSizes.of[cls];
        allocator_detail::StoreHeaderWord(user, allocator_detail::MakeHeaderWord(kSlotNumber, cls, 0));
        const std::uint32_t fill = allocator_detail::kFreshBlockFill;
        std::memcpy(user, &fill, 4);
        return user;
    }
    [[gnu::noinline]] static void* Allocate(std::size_t n)
    {
        const std::uint32_t cls = allocator_detail::SizeClassOf(n);
        State& state = Mine();
        if (allocator_detail::CountFastOperation(state.toDrain)) [[unlikely]] {
            Recount(state);
        }
        if (state.next >= state.end) [[unlikely]] {
            return Rewound(state, cls);
        }
        return Bump(state, cls);
    }
    [[gnu::noinline]] static void Free(void* p)
    {
        const std::uint32_t word = allocator_detail::LoadHeaderWord(p);
        State& state = Mine();
        if ((word & 0xFF00C0FFu) != kLocalMatch || word >= kIndexLimitWord) [[unlikely]] {
            ++state.rejected;
            return;
        }
        if (allocator_detail::CountFastOperation(state.toDrain)) [[unlikely]] {
            Recount(state);
        }
        allocator_detail::StoreHeaderWord(p, 0);
    }
};

// Mostly small blocks, as the client's strings, nodes and messages are.
std::vector<std::uint32_t> MixedSizes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> sizes(count);
    for (std::uint32_t& size : sizes) {
        const unsigned roll = random() % 100;
        if (roll < 70) {
            size = 8 + random() % 121;          // 8..128
        } else if (roll < 95) {
            size = 129 + random() % 384;        // 129..512
        } else {
            size = 513 + random() % 896;        // 513..1408
        }
    }
    return sizes;
}

// Replaces one of `liveCount` live blocks at random per step.
template <class Heap>
void ChurnOver(benchmark::State& state, std::size_t liveCount, const std::vector<std::uint32_t>& sizes, unsigned seed)
{
    const std::size_t steps = sizes.size(); // a power of two
    std::vector<std::uint32_t> victims(steps);
    std::mt19937 random(seed);
    for (std::uint32_t& v : victims) {
        v = static_cast<std::uint32_t>(random() % liveCount);
    }
    std::vector<void*> live(liveCount);
    for (std::size_t i = 0; i < liveCount; ++i) {
        live[i] = Heap::Allocate(sizes[i]);
    }
    std::size_t step = 0;
    for (auto _ : state) {
        void*& slot = live[victims[step]];
        Heap::Free(slot);
        slot = Heap::Allocate(sizes[step]);
        benchmark::DoNotOptimize(slot);
        step = (step + 1) & (steps - 1);
    }
    for (void* p : live) {
        Heap::Free(p);
    }
    state.SetItemsProcessed(state.iterations());
}

// One block allocated and freed at once per step.
template <class Heap>
void PairsOf(benchmark::State& state, const std::vector<std::uint32_t>& sizes)
{
    std::size_t next = 0;
    for (auto _ : state) {
        void* p = Heap::Allocate(sizes[next]);
        benchmark::DoNotOptimize(p);
        Heap::Free(p);
        next = (next + 1) & (sizes.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

template <class Heap>
void Churn(benchmark::State& state)
{
    ChurnOver<Heap>(state, 4096, MixedSizes(1 << 16, 1), 2);
}

template <class Heap>
void Burst(benchmark::State& state)
{
    constexpr std::size_t kBurst = 1000;
    const std::vector<std::uint32_t> sizes = MixedSizes(kBurst, 3);
    std::vector<void*> blocks(kBurst);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kBurst; ++i) {
            blocks[i] = Heap::Allocate(sizes[i]);
        }
        benchmark::DoNotOptimize(blocks.data());
        for (std::size_t i = 0; i < kBurst; ++i) {
            Heap::Free(blocks[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}

template <class Heap>
void BulkFree(benchmark::State& state)
{
    constexpr std::size_t kNodes = 6000;
    constexpr std::uint32_t kNodeSizes[] = {16, 24, 24};
    std::vector<void*> blocks(kNodes);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kNodes; ++i) {
            blocks[i] = Heap::Allocate(kNodeSizes[i % 3]);
        }
        benchmark::DoNotOptimize(blocks.data());
        for (std::size_t i = 0; i < kNodes; ++i) {
            Heap::Free(blocks[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}

template <class Heap>
void Pairs(benchmark::State& state)
{
    PairsOf<Heap>(state, MixedSizes(4096, 4));
}

// Small blocks only (8..128 bytes), as strings, nodes and small messages are.
std::vector<std::uint32_t> SmallSizes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> sizes(count);
    for (std::uint32_t& size : sizes) {
        size = 8 + random() % 121;
    }
    return sizes;
}

// Random replacement among 8,192 live small blocks, and pairs; each benchmark thread with
// blocks of its own.
template <class Heap>
void SmallChurn(benchmark::State& state)
{
    ChurnOver<Heap>(state, 8192, SmallSizes(1 << 16, 5 + state.thread_index()), 6 + state.thread_index());
}

template <class Heap>
void SmallPairs(benchmark::State& state)
{
    PairsOf<Heap>(state, SmallSizes(4096, 7 + state.thread_index()));
}

// Whole batches of blocks pass from each producer to its consumer through a ring of batch
// buffers, so a hand-over costs one release store, not one per block.
struct alignas(64) BatchRing {
    static constexpr std::size_t kBatch = 1024;
    static constexpr std::size_t kSlots = 16;
    alignas(64) std::atomic<std::size_t> head{0}; // written by the consumer
    alignas(64) std::atomic<std::size_t> tail{0}; // written by the producer
    alignas(64) void* blocks[kSlots][kBatch];

    // The buffer the producer fills next, once the consumer has emptied it.
    void** NextToFill()
    {
        const std::size_t t = tail.load(std::memory_order_relaxed);
        while (t - head.load(std::memory_order_acquire) == kSlots) {
            std::this_thread::yield();
        }
        return blocks[t % kSlots];
    }
    void Filled() { tail.store(tail.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    void** NextToEmpty()
    {
        const std::size_t h = head.load(std::memory_order_relaxed);
        while (tail.load(std::memory_order_acquire) == h) {
            std::this_thread::yield();
        }
        return blocks[h % kSlots];
    }
    void Emptied() { head.store(head.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
};

BatchRing gRings[2];

// The CPU time this thread has run, which stops while the thread waits or is preempted.
double ThreadSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Keeps the calling thread on one processor of those it may use (the n-th, counting round),
// and gives it back its former set at the end. Each producer and its consumer then always
// run on two different processors, so every hand-over moves the blocks between caches the
// same way from run to run.
class PinnedThread {
public:
    explicit PinnedThread(int n)
    {
        m_pinned = ::pthread_getaffinity_np(::pthread_self(), sizeof m_former, &m_former) == 0;
        const int count = CPU_COUNT(&m_former);
        if (!m_pinned || count < 2) {
            m_pinned = false;
            return;
        }
        int wanted = n % count;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &m_former) && wanted-- == 0) {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                m_pinned = ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one) == 0;
                return;
            }
        }
    }
    ~PinnedThread()
    {
        if (m_pinned) {
            ::pthread_setaffinity_np(::pthread_self(), sizeof m_former, &m_former);
        }
    }
    PinnedThread(const PinnedThread&) = delete;
    PinnedThread& operator=(const PinnedThread&) = delete;

private:
    cpu_set_t m_former{};
    bool m_pinned = false;
};

// Each side times only its own heap calls, in the CPU time of its thread (manual time): a
// producer's allocations of one batch, a consumer's frees of one. Waiting for the other side
// and time other programs take the core are left out, so the figure is the allocator's cost
// of blocks freed by another thread, not how the scheduler interleaved the two.
template <class Heap>
void ProducerConsumer(benchmark::State& state)
{
    constexpr std::size_t kBatch = BatchRing::kBatch;
    BatchRing& ring = gRings[state.thread_index() / 2];
    const PinnedThread pinned(state.thread_index());
    const bool producer = state.thread_index() % 2 == 0;
    const std::vector<std::uint32_t> sizes = MixedSizes(4096, 10 + state.thread_index());
    std::size_t next = 0;
    for (auto _ : state) {
        void** batch = producer ? ring.NextToFill() : ring.NextToEmpty();
        const double start = ThreadSeconds();
        if (producer) {
            for (std::size_t i = 0; i < kBatch; ++i) {
                void* p = Heap::Allocate(sizes[next]);
                static_cast<unsigned char*>(p)[0] = 1;
                batch[i] = p;
                next = (next + 1) & 4095;
            }
        } else {
            for (std::size_t i = 0; i < kBatch; ++i) {
                Heap::Free(batch[i]);
            }
        }
        state.SetIterationTime(ThreadSeconds() - start);
        if (producer) {
            ring.Filled();
        } else {
            ring.Emptied();
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

} // namespace

BENCHMARK_TEMPLATE(Churn, ProgramHeap)->Name("Churn/Ours");
BENCHMARK_TEMPLATE(Churn, MallocHeap)->Name("Churn/Malloc");
BENCHMARK_TEMPLATE(Burst, ProgramHeap)->Name("Burst/Ours");
BENCHMARK_TEMPLATE(Burst, MallocHeap)->Name("Burst/Malloc");
BENCHMARK_TEMPLATE(BulkFree, ProgramHeap)->Name("BulkFree/Ours");
BENCHMARK_TEMPLATE(BulkFree, MallocHeap)->Name("BulkFree/Malloc");
BENCHMARK_TEMPLATE(Pairs, ProgramHeap)->Name("Pairs/Ours");
BENCHMARK_TEMPLATE(Pairs, MallocHeap)->Name("Pairs/Malloc");
BENCHMARK_TEMPLATE(ProducerConsumer, ProgramHeap)->Name("ProducerConsumer/Ours")->Threads(4)->UseManualTime();
BENCHMARK_TEMPLATE(ProducerConsumer, MallocHeap)->Name("ProducerConsumer/Malloc")->Threads(4)->UseManualTime();
BENCHMARK_TEMPLATE(SmallChurn, ProgramHeap)->Name("SmallChurn/Ours")->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(SmallChurn, MallocHeap)->Name("SmallChurn/Malloc")->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(SmallPairs, ProgramHeap)->Name("SmallPairs/Ours")->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(SmallPairs, MallocHeap)->Name("SmallPairs/Malloc")->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(SmallChurn, FreeListFloorHeap)->Name("SmallChurn/Floor")->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(SmallPairs, FreeListFloorHeap)->Name("SmallPairs/Floor")->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(SmallChurn, CalledFreeListFloorHeap)->Name("SmallChurn/FloorCalled")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(SmallPairs, CalledFreeListFloorHeap)->Name("SmallPairs/FloorCalled")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(SmallChurn, HeaderFloorHeap)->Name("SmallChurn/HeaderFloor")->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(SmallPairs, HeaderFloorHeap)->Name("SmallPairs/HeaderFloor")->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(SmallChurn, StagedFloorHeap<false, false>)->Name("SmallChurn/HeaderFloorCalled")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(SmallPairs, StagedFloorHeap<false, false>)->Name("SmallPairs/HeaderFloorCalled")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(SmallChurn, StagedFloorHeap<true, false>)->Name("SmallChurn/HeaderFloorCounted")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(SmallPairs, StagedFloorHeap<true, false>)->Name("SmallPairs/HeaderFloorCounted")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(SmallChurn, StagedFloorHeap<true, true>)->Name("SmallChurn/HeaderFloorDelayed")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(SmallPairs, StagedFloorHeap<true, true>)->Name("SmallPairs/HeaderFloorDelayed")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(SmallChurn, StagedFloorHeap<true, true, true>)->Name("SmallChurn/HeaderFloorFilled")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(SmallPairs, StagedFloorHeap<true, true, true>)->Name("SmallPairs/HeaderFloorFilled")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(SmallChurn, StagedFloorHeap<true, false, true>)->Name("SmallChurn/HeaderFloorFiledAtOnce")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(SmallPairs, StagedFloorHeap<true, false, true>)->Name("SmallPairs/HeaderFloorFiledAtOnce")->Threads(1)->UseRealTime();
BENCHMARK_TEMPLATE(SmallPairs, BumpFloorHeap)->Name("SmallPairs/BumpFloor")->Threads(1)->UseRealTime();
