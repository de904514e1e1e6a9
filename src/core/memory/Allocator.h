// Allocator: the program-wide allocator behind the replacement operator new and delete.
//
// Each thread that allocates claims one of 59 slots and carves small requests (up to 1,408
// bytes) out of chunks of 160 equal blocks, one bin per size class; nothing on the
// allocation or local free path takes a lock. A block freed by another thread is pushed
// onto a lock-free stack of its owning slot, which the owner takes back on every 128th
// operation of its own. A thread's own frees may be filed into its caches a few frees late
// (AllocatorOptions::delayFiling), marked freed at once. When a thread ends its slot becomes
// free for the next thread, which inherits its chunks; a sweeper later takes back frees
// queued to slots nobody has claimed again. A 60th thread, and a thread that has already
// ended, use the system heap.
//
// Guarantees:
// - every user pointer is 16-byte aligned (more with the aligned forms) and is preceded by
//   a 4-byte BlockHeader {slot, class, index, tag 0xBB} directly in front of it;
// - Free ignores a pointer whose header fails the checks (counted in RejectedFreeCount,
//   and reported on stderr in debug builds); a second Free of a pooled block does nothing;
// - blocks above 1,408 bytes, over-aligned blocks and system-heap blocks are freed straight
//   to the ChunkSource by whichever thread frees them;
// - Allocate returns null only when the ChunkSource fails; the throwing operator new turns
//   that into ReportOutOfMemory, which never returns.
//
// The class is an ordinary object so tests can run their own instance with their own
// ChunkSource and one ThreadState per simulated thread; GlobalNew.cpp puts one process-wide
// instance behind operator new with a thread_local ThreadState.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where chunks, large blocks and system-heap blocks come from. Results must be 16-byte
// aligned; null means exhausted.
class ChunkSource {
public:
    virtual void* AllocateBytes(std::size_t bytes) noexcept = 0;
    virtual void FreeBytes(void* p, std::size_t bytes) noexcept = 0;

protected:
    ~ChunkSource() = default;
};

// The C library heap (malloc/free).
ChunkSource& SystemHeap() noexcept;

// Out of memory in a form that must not return null (the throwing operator new). The
// handler is installed by the crash reporter; the default writes a line to stderr. The
// process ends afterwards even if the handler returns.
using OutOfMemoryHandler = void (*)(std::size_t requestedBytes);
OutOfMemoryHandler SetOutOfMemoryHandler(OutOfMemoryHandler handler) noexcept;   // null: the default
[[noreturn]] void ReportOutOfMemory(std::size_t requestedBytes) noexcept;

class Allocator;

// The instance behind the program's operator new, or null while the system allocator
// serves the program (QORIN_SYSTEM_ALLOCATOR, or before the first allocation).
Allocator* ProgramAllocator() noexcept;
void InstallProgramAllocator(Allocator* allocator) noexcept;   // by the operator new layer only

// The 4 bytes directly in front of every user pointer.
struct BlockHeader {
    std::uint8_t slot;        // 1..59, or 60 for a system-heap block
    std::uint8_t sizeClass;   // 0..64, 254 over-aligned, 255 large or system heap
    std::uint8_t index;       // block index in its chunk, 0 when not pooled
    std::uint8_t tag;         // 0xBB
};
static_assert(sizeof(BlockHeader) == 4);

namespace allocator_detail {

constexpr std::uint32_t kClassCount = 65;
constexpr std::uint32_t kBlocksPerChunk = 160;
constexpr std::size_t kLargestPooledRequest = 1408;
constexpr std::uint32_t kDrainPeriod = 128;
constexpr std::uint32_t kThreadCacheBlocks = 64; // per class, with AllocatorOptions::threadCache
constexpr std::uint32_t kSlotCount = 60;        // slot numbers 1..59 are handed out
constexpr std::uint8_t kSystemHeapSlot = 60;
constexpr std::uint8_t kAlignedClass = 254;
constexpr std::uint8_t kLargeClass = 255;
constexpr std::uint8_t kHeaderTag = 0xBB;
constexpr std::uint32_t kFreshBlockFill = 0xFCFCFCFCu;
constexpr std::size_t kPooledPrefix = 16;       // in front of a pooled user pointer
// Where a cached block keeps its cache link and header word: in the prefix, in front of the
// header, so that caching a block writes only the line its header is on, which the free has
// just read. After the user pointer they straddled two lines for one block in four.
constexpr std::size_t kCachedLinkOffset = 16;   // before the user pointer
constexpr std::size_t kCachedHeaderOffset = 8;
constexpr std::size_t kLargePrefix = 32;        // in front of a large, aligned or system-heap one
constexpr std::size_t kChunkHeaderBytes = 48;
// How many blocks further down a slot's remote-free stack a queued block's hint points
// (AllocatorThreadState::remoteHints).
constexpr std::uint32_t kRemoteHintDistance = 4;
// A class's cache link (AllocatorSlot::cacheLinks): the number of cached blocks in the low
// byte, the head block's address above it. User-space addresses here stay below 2^56.
constexpr std::uint32_t kCacheLinkCountBits = 8;
constexpr std::uintptr_t kCacheLinkCountMask = (std::uintptr_t{1} << kCacheLinkCountBits) - 1;
// No head and a count no cache reaches: every free goes to the chunk. The link of a slot
// without caches.
constexpr std::uintptr_t kNoCacheLink = kCacheLinkCountMask;
// The local frees not yet filed into their class's cache or chunk (AllocatorSlot::unfiled):
// one entry per value of the slot's operation count modulo this.
constexpr std::uint32_t kUnfiledRing = 16;
static_assert((kUnfiledRing & (kUnfiledRing - 1)) == 0);
// A new drain period goes on with the ring's entries where the old one left them.
static_assert(kDrainPeriod % kUnfiledRing == 0);
// The class byte of a slot's unfiled sentinel (AllocatorSlot::UnfiledSentinel): one past the
// pooled classes, whose cache link (AllocatorSlot::cacheLinks) no allocation reads.
constexpr std::uint32_t kUnfiledSinkClass = kClassCount;
static_assert(kThreadCacheBlocks < kCacheLinkCountMask);
static_assert(sizeof(std::uintptr_t) == 8, "the cache link packs an address above an 8-bit count");

inline void* CacheLinkHead(std::uintptr_t link) noexcept
{
    return reinterpret_cast<void*>(link >> kCacheLinkCountBits);
}
constexpr bool CacheLinkHasRoom(std::uintptr_t link) noexcept
{
    return (link & kCacheLinkCountMask) < kThreadCacheBlocks;
}

// The request sizes of one class; every block adds the 16-byte prefix and is rounded to
// 16 bytes so that the next block stays aligned.
constexpr std::uint32_t LargestRequestOfClass(std::uint32_t c)
{
    if (c == 0) {
        return 4;
    }
    if (c <= 32) {
        return 4 * c;
    }
    if (c <= 48) {
        return 144 + 16 * (c - 33);
    }
    return 448 + 64 * (c - 49);
}

constexpr std::uint32_t BlockSizeOfClass(std::uint32_t c)
{
    return static_cast<std::uint32_t>(kPooledPrefix) + ((LargestRequestOfClass(c) + 15u) & ~15u);
}

// Request size to class by shifts; only for n <= kLargestPooledRequest.
constexpr std::uint32_t ComputeSizeClass(std::size_t n)
{
    if (n <= 128) {
        return static_cast<std::uint32_t>((n + 3) >> 2);
    }
    if (n <= 384) {
        return static_cast<std::uint32_t>(((n + 15) >> 4) + 24);
    }
    return static_cast<std::uint32_t>(((n + 63) >> 6) + 42);
}

// The same mapping as a table over every pooled size: a lookup costs no branch on the size,
// and indexed by the size itself no arithmetic before it (1,409 bytes, of which the small
// requests use the first lines).
struct SizeClassTable {
    std::uint8_t classOfSize[kLargestPooledRequest + 1];

    constexpr SizeClassTable() : classOfSize()
    {
        for (std::size_t n = 0; n < sizeof classOfSize; ++n) {
            classOfSize[n] = static_cast<std::uint8_t>(ComputeSizeClass(n));
        }
    }
};
inline constexpr SizeClassTable kSizeClassTable;

constexpr std::uint32_t SizeClassOf(std::size_t n)
{
    return kSizeClassTable.classOfSize[n];
}

constexpr std::uint32_t MakeHeaderWord(std::uint32_t slot, std::uint32_t cls, std::uint32_t index)
{
    return slot | (cls << 8) | (index << 16) | (std::uint32_t{kHeaderTag} << 24);
}

// Counts one operation of a fast half (AllocatorSlot::operationsToDrain); true when it is the
// drain's. One decrement of the word in place, whose zero flag is the answer: the plain form
// kept the old count in a register to put it back, a load, a store and a test apart.
[[gnu::always_inline]] inline bool CountFastOperation(std::uint32_t& operationsToDrain) noexcept
{
#if defined(__x86_64__)
    bool drainDue;
    asm("subl $1, %0" : "+m"(operationsToDrain), "=@ccz"(drainDue));
    return drainDue;
#else
    return --operationsToDrain == 0;
#endif
}

// The same, keeping the count left in `left`: a load, a decrement and a store, one more
// instruction than the decrement in place, but a use of the count needs no second load that
// waits for the store. The count is stored only when no drain is due, after the test, which
// then joins the decrement; a caller seeing the drain due sets the count itself.
[[gnu::always_inline]] inline bool CountFastOperation(std::uint32_t& operationsToDrain, std::uint32_t& left) noexcept
{
#if defined(__x86_64__)
    std::uint32_t value = operationsToDrain;
    bool drainDue;
    asm("subl $1, %0" : "+r"(value), "=@ccz"(drainDue));
    left = value;
    if (!drainDue) [[likely]] {
        operationsToDrain = value;
    }
    return drainDue;
#else
    left = operationsToDrain - 1;
    if (left != 0) {
        operationsToDrain = left;
    }
    return left == 0;
#endif
}

// Headers and chunks lie outside the object the compiler knows a pointer to; hiding where
// the pointer came from keeps its bounds warnings out of code that inlines the hot paths.
template <class T>
inline T* Opaque(T* p) noexcept
{
    asm("" : "+r"(p));
    return p;
}

inline std::uint32_t LoadHeaderWord(const void* user) noexcept
{
    std::uint32_t word;
    std::memcpy(&word, Opaque(static_cast<const unsigned char*>(user)) - 4, 4);
    return word;
}

inline void StoreHeaderWord(void* user, std::uint32_t word) noexcept
{
    std::memcpy(Opaque(static_cast<unsigned char*>(user)) - 4, &word, 4);
}

// Marks a block freed by its own thread for a cache: its header word (zero-extended, in
// `marked`) kept in front of the header, the header cleared, and the first user word filled
// for the block's next allocation, in one 16-byte store; the 4 user bytes after the fill are
// the freed block's and get zero. Filled here, a cached block's allocation stores nothing
// but its header: on the churn, whose frees wait on headers nothing has read for long, each
// store less lets more steps run ahead of those misses.
#if defined(__SSE2__)
// The fill in the upper lane, the word's lane empty: one or with it from memory puts the fill
// beside the word. Built in registers each time, the pair took three more instructions.
alignas(16) inline constexpr std::uint64_t kFreedPrefixFill[2] = {0, kFreshBlockFill};
#endif
inline void MarkFreedForCache(unsigned char* user, std::uint64_t marked) noexcept
{
#if defined(__SSE2__)
    const __m128i fill = _mm_load_si128(reinterpret_cast<const __m128i*>(kFreedPrefixFill));
    const __m128i prefix = _mm_or_si128(_mm_cvtsi64_si128(static_cast<long long>(marked)), fill);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(user - kCachedHeaderOffset), prefix);
#else
    const std::uint32_t fill = kFreshBlockFill;
    std::memcpy(user - kCachedHeaderOffset, &marked, sizeof marked);
    std::memcpy(user, &fill, 4);
#endif
}

// The header checks of a free: tag, slot 1..60, class 0..64 or 254..255, index below 160.
constexpr bool HeaderPassesChecks(std::uint32_t word)
{
    const std::uint32_t slot = word & 0xFF;
    const std::uint32_t cls = (word >> 8) & 0xFF;
    const std::uint32_t index = (word >> 16) & 0xFF;
    return (word >> 24) == kHeaderTag && slot >= 1 && slot <= kSystemHeapSlot &&
           (cls < kClassCount || cls >= kAlignedClass) && index < kBlocksPerChunk;
}

} // namespace allocator_detail

// A run of 160 blocks of one class. Bit i of `use` set means block i is handed out; the
// 32 bits past block 159 stay set so a search never finds them.
struct BlockChunk {
    std::uint64_t use[3];
    BlockChunk* next;
    BlockChunk* prev;
    std::uint32_t freeCount;
    std::uint32_t reserved;

    unsigned char* Blocks() noexcept { return reinterpret_cast<unsigned char*>(this) + allocator_detail::kChunkHeaderBytes; }
};
static_assert(sizeof(BlockChunk) == allocator_detail::kChunkHeaderBytes);

struct SizeClassBin {
    BlockChunk* partialHead = nullptr;   // chunks with at least one free block
    BlockChunk* fullHead = nullptr;
    std::uint32_t headerBase = 0;        // the header of block 0: slot, class number, tag
    std::uint32_t blockSize = 0;         // prefix included
    std::uint32_t freeCount = 0;         // over all chunks of the bin

    std::uint32_t ClassNumber() const noexcept { return (headerBase >> 8) & 0xFF; }
};

// One slot's pools. The owner fields are touched only by the thread holding the slot;
// the remote-free head sits on lines of its own because other threads write it.
struct alignas(128) AllocatorSlot {
    Allocator* allocator = nullptr;
    // The owner's allocations and local frees, as the operations left up to the next drain's
    // (1..128) and the drains' periods gone by. A fast half counts its operation with one
    // decrement and sees the drain's come in the same instruction; it puts the count back
    // when it hands over, so that the slow half counts the operation itself.
    std::uint32_t operationsToDrain = allocator_detail::kDrainPeriod;
    std::uint32_t drainPeriodsDone = 0;
    std::uint32_t nonEmptyBinCount = 0;
    std::uint8_t slotNumber = 0;
    bool ownerActive = false;             // an allocation is running its periodic drain
    bool initialized = false;
    std::thread::id ownerThread;
    // Per class, blocks the owner freed lately, still marked in use in their chunks: the next
    // allocations of the class take them back without touching a chunk. A link packs the
    // head block and the count of cached blocks (kCacheLinkCountBits); each cached block
    // holds in its prefix the link as it was before the block came in, and its header word
    // (kCachedLinkOffset); its own header is cleared and its first word already filled. With
    // the count inside the link a cached allocation is one load and one store of it; kept
    // apart from the bins, the link is found by the class number alone. The link past the
    // pooled classes takes the unfiled sentinel's filings (kUnfiledSinkClass); its count never
    // passes kUnfiledRing, since every entry holds the sentinel once at most between two
    // resets of the ring. First in the slot after the owner's counters, so a link's address
    // is the slot's plus the class's.
    std::uintptr_t cacheLinks[allocator_detail::kClassCount + 1] = {};
    // Blocks of the owner's recent local frees, checked and marked freed but not yet in their
    // class's cache or chunk (AllocatorOptions::delayFiling); UnfiledSentinel() where none is,
    // which a free files like a block, into the sink link, and so needs no test. A free puts
    // its block at the entry of its operation count (operationsToDrain modulo kUnfiledRing)
    // and files the block it finds there, freed kUnfiledRing operations before at the least:
    // 8 frees before when allocations and frees take turns, 16 in a run of frees.
    // Where a block goes depends on the class in its header, which the free has just begun to
    // load from a line nothing touched for long: filed at once, the store to the class's cache
    // link waited for that line with an address unknown, and every later load of a cache link,
    // the next allocation's first, waited behind it. A block filed some frees later has its
    // header long in the cache, and its class comes at once.
    void* unfiled[allocator_detail::kUnfiledRing] = {};
    // The sentinel's prefix: its link, then its header word with the sink class.
    unsigned char unfiledSentinelPrefix[allocator_detail::kCachedLinkOffset] = {};
    SizeClassBin bins[allocator_detail::kClassCount];

    std::uint32_t OperationCount() const noexcept
    {
        return drainPeriodsDone * allocator_detail::kDrainPeriod + (allocator_detail::kDrainPeriod - operationsToDrain);
    }
    // Counts one operation; true when it is a multiple of 128, the drain's.
    bool CountOperation() noexcept
    {
        if (--operationsToDrain != 0) {
            return false;
        }
        operationsToDrain = allocator_detail::kDrainPeriod;
        ++drainPeriodsDone;
        return true;
    }

    // A fast half's drain: with frees queued by other threads, hands the operation to the slow
    // half (true), which counts it and drains; with none, the drain has nothing to do, and the
    // next period starts here without leaving the fast half.
    [[gnu::always_inline]] bool DrainNeedsSlowHalf() noexcept
    {
        if (remoteFreeHead.load(std::memory_order_relaxed) != nullptr) {
            operationsToDrain = 1;
            return true;
        }
        operationsToDrain = allocator_detail::kDrainPeriod;
        ++drainPeriodsDone;
        return false;
    }

    void* CacheHead(std::uint32_t cls) const noexcept { return allocator_detail::CacheLinkHead(cacheLinks[cls]); }
    std::uint32_t CachedBlockCount(std::uint32_t cls) const noexcept
    {
        const std::uintptr_t link = cacheLinks[cls];
        return link == allocator_detail::kNoCacheLink ? 0 : static_cast<std::uint32_t>(link & allocator_detail::kCacheLinkCountMask);
    }
    std::uint32_t UnfiledBlockCount() const noexcept
    {
        std::uint32_t count = 0;
        for (const void* block : unfiled) {
            count += block != UnfiledSentinel() ? 1 : 0;
        }
        return count;
    }
    // A block of no class, put in the ring's empty entries: a free files it into the sink
    // link (kUnfiledSinkClass) as it files a block, and no test sees it apart.
    void* UnfiledSentinel() noexcept { return unfiledSentinelPrefix + sizeof unfiledSentinelPrefix; }
    const void* UnfiledSentinel() const noexcept { return unfiledSentinelPrefix + sizeof unfiledSentinelPrefix; }
    // Puts a block at the ring's entry of the operation count and returns what was there, a
    // block or the sentinel: one load and one store. Left to the compiler, the entry's address
    // took an instruction of its own, to keep its displacement short.
    [[gnu::always_inline]] void* ParkUnfiled(void* block, std::uint32_t operationsLeft) noexcept
    {
        const std::uintptr_t index = operationsLeft & (allocator_detail::kUnfiledRing - 1);
#if defined(__x86_64__)
        void* earlier;
        asm("movq %c[ring](%[slot],%[index],8), %[earlier]\n\t"
            "movq %[block], %c[ring](%[slot],%[index],8)"
            : [earlier] "=&r"(earlier), "+m"(unfiled)
            : [slot] "r"(this), [index] "r"(index), [block] "r"(block), [ring] "i"(offsetof(AllocatorSlot, unfiled)));
        return earlier;
#else
        void* const earlier = unfiled[index];
        unfiled[index] = block;
        return earlier;
#endif
    }
    // Every entry back to the sentinel, and the sink's count to none.
    void ResetUnfiledRing() noexcept
    {
        std::fill(std::begin(unfiled), std::end(unfiled), UnfiledSentinel());
        cacheLinks[allocator_detail::kUnfiledSinkClass] = 0;
        unfiledSentinelPrefix[kSentinelClassByte] = allocator_detail::kUnfiledSinkClass;
    }
    static constexpr std::size_t kSentinelClassByte = allocator_detail::kCachedLinkOffset - allocator_detail::kCachedHeaderOffset + 1;

    alignas(128) std::atomic<void*> remoteFreeHead{nullptr};
    unsigned char remotePadding[120] = {};
};

// What a thread knows about its slot. Trivially destructible, so the global layer can keep
// it in a plain thread_local.
struct AllocatorThreadState {
    AllocatorSlot* slot = nullptr;
    // One past the largest request the fast half serves while the thread holds a slot, and 0
    // while it holds none: the fast half's two guards (a slot, a pooled size) in one compare.
    std::size_t fastRequestLimit = 0;
    // MakeHeaderWord(slot, 0, 0) masked like a header: lets Free recognise its own pooled
    // blocks with one compare. 0xFFFFFFFF never matches.
    std::uint32_t localHeaderMatch = 0xFFFFFFFFu;
    std::uint8_t slotNumber = 0;   // 0 none yet, 1..59 private, 60 system heap for good
    bool ended = false;
    // The blocks this thread queued last to one other slot's remote-free stack, the newest at
    // remoteHintNext - 1. A block queued there carries, after its link, the one this thread
    // queued kRemoteHintDistance blocks before it, most often as many blocks further down the
    // stack: the owner's drain, which otherwise waits for one block's line after the other,
    // fetches that one ahead. Only a hint: the block may have been drained and reused since,
    // and the drain only prefetches it.
    std::uint8_t remoteHintSlot = 0;
    std::uint32_t remoteHintNext = 0;
    void* remoteHints[allocator_detail::kRemoteHintDistance] = {};
};

struct AllocatorOptions {
    ChunkSource* source = nullptr;                  // null: SystemHeap()
    // Called once a thread has claimed a slot (the global layer arms its exit notice).
    void (*onSlotClaimed)(AllocatorThreadState&) = nullptr;
    // Sweep slots of ended threads from a thread of our own, started at the second claim.
    bool runMonitor = false;
    std::chrono::milliseconds sweepInterval{30000};
    // Per-class caches of locally freed blocks in front of the chunks (SizeClassBin); a
    // thread's caches go back to its chunks when it ends. Off keeps every free in its chunk
    // at once (what the chunk-level tests look at).
    bool threadCache = false;
    // A local free files its block into the cache or chunk some frees later
    // (AllocatorSlot::unfiled); the block is marked freed at once either way. A caller of
    // FreeFast passes the same choice as its template argument.
    bool delayFiling = false;
};

class Allocator {
public:
    using ThreadState = AllocatorThreadState;

    explicit Allocator(const AllocatorOptions& options = {}) noexcept;
    // Stops the monitor and returns every chunk to the source. Blocks still handed out
    // become invalid; large and system-heap blocks still handed out are not tracked.
    ~Allocator();
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;

    // n bytes, 16-byte aligned; null only when the source is exhausted.
    void* Allocate(ThreadState& ts, std::size_t n) noexcept
    {
        void* p = AllocateFast(ts, n);
        return p != nullptr ? p : AllocateSlow(ts, n);
    }
    // Alignment above 16 (a power of two) comes from the source with its own prefix.
    void* AllocateAligned(ThreadState& ts, std::size_t n, std::size_t alignment) noexcept;
    void Free(ThreadState& ts, void* p) noexcept
    {
        if (!(m_options.delayFiling ? FreeFast<true>(ts, p) : FreeFast<false>(ts, p))) {
            FreeSlow(ts, p);
        }
    }

    // The two halves of Allocate and Free. The fast halves need no instance: a thread
    // holding a slot reaches its allocator through the slot. They change nothing when
    // they hand over to the slow half (null, false).
    static void* AllocateFast(ThreadState& ts, std::size_t n) noexcept;
    void* AllocateSlow(ThreadState& ts, std::size_t n) noexcept;
    // kDelayFiling: AllocatorOptions::delayFiling of the instance; both halves need no branch on it.
    template <bool kDelayFiling>
    static bool FreeFast(ThreadState& ts, void* p) noexcept;
    void FreeSlow(ThreadState& ts, void* p) noexcept;

    // The thread owning `ts` ends: its slot may be claimed at once by another thread, and
    // is listed for the sweep. Later requests through `ts` use the system heap.
    void OnThreadExit(ThreadState& ts) noexcept;

    // Takes back the frees queued to slots of ended threads that nobody claimed again,
    // releasing a slot that holds nothing. The monitor calls it every sweep interval.
    void ReclaimDeadSlots() noexcept;

    // AllocatorSlot::DrainRemoteFrees for the slot held through `ts`.
    void DrainRemoteFrees(ThreadState& ts) noexcept;

    // fork() support for the process-wide instance: the sweep's lock is held across the
    // fork, and the child, which has no monitor thread, starts one again when needed.
    void PrepareFork() noexcept;
    void AfterForkInParent() noexcept;
    void AfterForkInChild() noexcept;

    // Introspection for tests and diagnostics.
    const AllocatorSlot& Slot(std::uint32_t number) const noexcept { return m_slots[number]; }
    bool SlotInUse(std::uint32_t number) const noexcept { return m_inUse[number].load(std::memory_order_acquire) != 0; }
    std::uint32_t PendingSlotCount() const noexcept;
    std::uint64_t RejectedFreeCount() const noexcept { return m_rejectedFrees.load(std::memory_order_relaxed); }
    bool MonitorRunning() const noexcept { return m_monitorStarted.load(std::memory_order_acquire); }

private:
    void* AllocateFromBin(AllocatorSlot& slot, std::uint32_t cls) noexcept;
    void* AllocatePrefixed(std::size_t n, std::size_t alignment, std::uint32_t headerWord, bool fill) noexcept;
    static void FreeIntoSlot(AllocatorSlot& slot, void* p, std::uint32_t cls, std::uint32_t index) noexcept;
    // The head block of a class's cache with its header restored, or null; its first word was
    // filled when it was freed (MarkFreedForCache).
    static void* TakeCachedBlock(std::uintptr_t& cacheLink) noexcept;
    // Puts a block freed by its own thread at the head of its class's cache (`word`: its
    // header; `user` made opaque by the caller).
    static void CacheBlock(std::uintptr_t& cacheLink, unsigned char* user, std::uint32_t word) noexcept;
    // Files a block a local free has checked and marked (its header word in front of the
    // cleared header, where a cached block keeps it) into its class's cache or chunk.
    static void FileFreedBlock(AllocatorSlot& slot, unsigned char* user, std::uintptr_t cls) noexcept;
    static void FileUnfiledBlocks(AllocatorSlot& slot) noexcept;
    // Past a full cache (a container freeing thousands of nodes at once) a filed block goes
    // back to its chunk here, with no header checks again as through the slow half. Out of
    // line: inlined, the chunk's code kept a copy of the class in the filing's hot path.
    static void FileIntoChunk(std::uintptr_t cls, unsigned char* user, AllocatorSlot& slot) noexcept;
    static void OnChunkBecameUsable(SizeClassBin& bin, BlockChunk& chunk) noexcept;
    void OnChunkBecameFree(AllocatorSlot& slot, SizeClassBin& bin, BlockChunk& chunk) noexcept;
    void DrainSlot(AllocatorSlot& slot, ThreadState& holder) noexcept;
    void FlushThreadCaches(AllocatorSlot& slot) noexcept;
    void DisableThreadCaches(AllocatorSlot& slot) noexcept;
    bool ReleaseSlotIfEmpty(AllocatorSlot& slot, ThreadState& holder) noexcept;
    bool ClaimSlot(ThreadState& ts) noexcept;
    void BindSlot(ThreadState& ts, std::uint32_t number) noexcept;
    void UnbindSlot(ThreadState& ts) noexcept;
    void StartMonitorOnce() noexcept;
    void AllocatorMonitorThread() noexcept;
    // Lists the slot of an ended thread for the sweep and wakes the monitor.
    void NotifyAllocatorMonitor(std::uint32_t number) noexcept;
    static void MoveToFull(SizeClassBin& bin, BlockChunk& chunk) noexcept;
    static void* TakeFromChunk(SizeClassBin& bin, BlockChunk& chunk) noexcept;

    AllocatorOptions m_options;
    ChunkSource* m_source;
    AllocatorSlot m_slots[allocator_detail::kSlotCount];
    std::atomic<std::uint32_t> m_inUse[allocator_detail::kSlotCount] = {};
    std::atomic<std::uint32_t> m_claimCount{0};
    std::atomic<std::uint64_t> m_rejectedFrees{0};

    // Slots of ended threads waiting for the sweep, guarded by m_pendingLock (cold paths only).
    mutable std::mutex m_pendingLock;
    std::condition_variable m_monitorWake;
    std::array<std::uint8_t, allocator_detail::kSlotCount - 1> m_pending{};
    std::uint32_t m_pendingCount = 0;
    std::chrono::steady_clock::time_point m_pendingSince{};
    bool m_stopMonitor = false;
    std::atomic<bool> m_monitorStarted{false};
    std::thread m_monitor;
};

// --- Hot paths ------------------------------------------------------------------------

[[gnu::always_inline]] inline void Allocator::MoveToFull(SizeClassBin& bin, BlockChunk& chunk) noexcept
{
    // Only ever called for the head of the partial list.
    bin.partialHead = chunk.next;
    if (chunk.next != nullptr) {
        chunk.next->prev = nullptr;
    }
    chunk.prev = nullptr;
    chunk.next = bin.fullHead;
    if (bin.fullHead != nullptr) {
        bin.fullHead->prev = &chunk;
    }
    bin.fullHead = &chunk;
}

[[gnu::always_inline]] inline void* Allocator::TakeFromChunk(SizeClassBin& bin, BlockChunk& chunk) noexcept
{
    std::uint32_t word;
    std::uint64_t bits = chunk.use[0];
    if (bits != ~std::uint64_t{0}) {
        word = 0;
    } else if ((bits = chunk.use[1]) != ~std::uint64_t{0}) {
        word = 1;
    } else if ((bits = chunk.use[2]) != ~std::uint64_t{0}) {
        word = 2;
    } else {
        return nullptr;
    }
    const std::uint32_t bit = static_cast<std::uint32_t>(__builtin_ctzll(~bits));
    chunk.use[word] = bits | (std::uint64_t{1} << bit);
    const std::uint32_t index = word * 64 + bit;
    --bin.freeCount;
    if (--chunk.freeCount == 0) {
        MoveToFull(bin, chunk);
    }
    unsigned char* user = chunk.Blocks() + index * bin.blockSize + allocator_detail::kPooledPrefix;
    allocator_detail::StoreHeaderWord(user, bin.headerBase | (index << 16));
    const std::uint32_t fill = allocator_detail::kFreshBlockFill;
    std::memcpy(user, &fill, 4);
    return user;
}

[[gnu::always_inline]] inline void* Allocator::TakeCachedBlock(std::uintptr_t& cacheLink) noexcept
{
    void* head = allocator_detail::CacheLinkHead(cacheLink);
    if (head == nullptr) {
        return nullptr;
    }
    auto* user = allocator_detail::Opaque(static_cast<unsigned char*>(head));
    std::uint32_t header;
    std::memcpy(&cacheLink, user - allocator_detail::kCachedLinkOffset, sizeof cacheLink);
    std::memcpy(&header, user - allocator_detail::kCachedHeaderOffset, 4);
    std::memcpy(user - 4, &header, 4);
    return user;
}

[[gnu::always_inline]] inline void* Allocator::AllocateFast(ThreadState& ts, std::size_t n) noexcept
{
    if (n >= ts.fastRequestLimit) [[unlikely]] {
        return nullptr;
    }
    AllocatorSlot* slot = ts.slot;
    if (allocator_detail::CountFastOperation(slot->operationsToDrain)) [[unlikely]] {
        if (slot->DrainNeedsSlowHalf()) {
            return nullptr;
        }
    }
    const std::size_t cls = allocator_detail::SizeClassOf(n);
    if (void* cached = TakeCachedBlock(slot->cacheLinks[cls])) [[likely]] {
        return cached;
    }
    SizeClassBin& bin = slot->bins[cls];
    BlockChunk* chunk = bin.partialHead;
    void* p = chunk != nullptr ? TakeFromChunk(bin, *chunk) : nullptr;
    if (p == nullptr) [[unlikely]] {
        ++slot->operationsToDrain;   // the slow half counts it
    }
    return p;
}

template <bool kDelayFiling>
[[gnu::always_inline]] inline bool Allocator::FreeFast(ThreadState& ts, void* p) noexcept
{
    if (p == nullptr) {
        return true;
    }
    // The pointer as it came: an opaque copy of it cost a register move.
    auto* user = static_cast<unsigned char*>(p);
#if defined(__x86_64__)
    // The word zero-extended by its load: the marking store below takes the register as it is.
    // Left to the compiler, it extended a copy in an instruction of its own.
    using AliasedWord [[gnu::may_alias]] = std::uint32_t;
    std::uint64_t marked;
    asm("movl %1, %k0" : "=r"(marked) : "m"(*reinterpret_cast<const AliasedWord*>(user - 4)));
    std::uint32_t word = static_cast<std::uint32_t>(marked);
#else
    std::uint32_t word;
    std::memcpy(&word, user - 4, 4);
    const std::uint64_t marked = word;
#endif
    // Once slot and tag have matched, the index is below 160 exactly when the whole word is
    // below this: the test needs no index of its own, which only a free into the chunk uses.
    constexpr std::uint32_t kIndexLimitWord = std::uint32_t{allocator_detail::kHeaderTag} << 24 |
                                              allocator_detail::kBlocksPerChunk << 16;
    // The two top bits of the class byte join the slot and tag test: classes 0..63 pass, and
    // the slow half takes the rest, large and over-aligned blocks (of which it counts no
    // operation), the few of class 64 and any class byte that names no class.
    static_assert(allocator_detail::kClassCount - 1 == 64);
    if ((word & 0xFF00C0FFu) != ts.localHeaderMatch || word >= kIndexLimitWord) [[unlikely]] {
        return false;
    }
    // A drain with frees to take back is the slow half's. Its ring entry below is the count's
    // left, 0, which a full period leaves where it was.
    AllocatorSlot& slot = *ts.slot;
    std::uint32_t left;
    if (allocator_detail::CountFastOperation(slot.operationsToDrain, left)) [[unlikely]] {
        if (slot.DrainNeedsSlowHalf()) {
            return false;
        }
    }
    // Marked freed now, so that a second free is refused however late the block is filed:
    // the header cleared, its word in front of it and the first word filled, in one store.
    // No store below has an address that waits for the header's line. A block filed past a
    // full cache goes to its chunk, whose allocation fills it again.
    allocator_detail::MarkFreedForCache(user, marked);
    if constexpr (kDelayFiling) {
        user = allocator_detail::Opaque(static_cast<unsigned char*>(slot.ParkUnfiled(user, left)));
        // The class byte alone: a free into the chunk reads the index itself.
        word = user[1 - static_cast<std::ptrdiff_t>(allocator_detail::kCachedHeaderOffset)];
        FileFreedBlock(slot, user, word);
    } else {
        FileFreedBlock(slot, user, (word >> 8) & 0xFF);
    }
    return true;
}

[[gnu::always_inline]] inline void Allocator::FileFreedBlock(AllocatorSlot& slot, unsigned char* user, std::uintptr_t cls) noexcept
{
    std::uintptr_t& cacheLink = slot.cacheLinks[cls];
    const std::uintptr_t link = cacheLink;
    if (allocator_detail::CacheLinkHasRoom(link)) [[likely]] {
        std::memcpy(user - allocator_detail::kCachedLinkOffset, &link, sizeof link);
        cacheLink = (reinterpret_cast<std::uintptr_t>(user) << allocator_detail::kCacheLinkCountBits) +
                    (link & allocator_detail::kCacheLinkCountMask) + 1;
        return;
    }
    FileIntoChunk(cls, user, slot);
}

[[gnu::noinline]] inline void Allocator::FileIntoChunk(std::uintptr_t cls, unsigned char* user, AllocatorSlot& slot) noexcept
{
    FreeIntoSlot(slot, user, static_cast<std::uint32_t>(cls), user[2 - static_cast<std::ptrdiff_t>(allocator_detail::kCachedHeaderOffset)]);
}

[[gnu::always_inline]] inline void Allocator::CacheBlock(std::uintptr_t& cacheLink, unsigned char* user, std::uint32_t word) noexcept
{
    const std::uintptr_t link = cacheLink;
    std::memcpy(user - allocator_detail::kCachedLinkOffset, &link, sizeof link);
    allocator_detail::MarkFreedForCache(user, word);
    cacheLink = (reinterpret_cast<std::uintptr_t>(user) << allocator_detail::kCacheLinkCountBits) +
                (link & allocator_detail::kCacheLinkCountMask) + 1;
}

[[gnu::always_inline]] inline void Allocator::FreeIntoSlot(AllocatorSlot& slot, void* p, std::uint32_t cls, std::uint32_t index) noexcept
{
    SizeClassBin& bin = slot.bins[cls];
    unsigned char* block = allocator_detail::Opaque(static_cast<unsigned char*>(p)) - allocator_detail::kPooledPrefix;
    auto* chunk = reinterpret_cast<BlockChunk*>(block - index * bin.blockSize - allocator_detail::kChunkHeaderBytes);
    const std::uint64_t mask = std::uint64_t{1} << (index & 63);
    std::uint64_t& bits = chunk->use[index >> 6];
    if ((bits & mask) == 0) [[unlikely]] {
        return;
    }
    bits &= ~mask;
    allocator_detail::StoreHeaderWord(p, 0);
    ++bin.freeCount;
    const std::uint32_t freeCount = ++chunk->freeCount;
    if (freeCount == 1) [[unlikely]] {
        OnChunkBecameUsable(bin, *chunk);
    } else if (freeCount == allocator_detail::kBlocksPerChunk) [[unlikely]] {
        slot.allocator->OnChunkBecameFree(slot, bin, *chunk);
    }
}
