/*
 * Serves memory from numbered slots, one per claiming thread, whose bins hand out equal-sized
 * blocks cut from chunks; large, over-aligned and slotless requests go to the chunk source behind
 * a 32-byte prefix. The word in front of a block tells FreeSlow which path takes it back. A block
 * freed by another thread is pushed onto the owning slot's remoteFreeHead and filed later by
 * DrainSlot. Whoever swaps m_inUse from 0 to 1 has the slot's plain fields to itself, so the store
 * of 0 must be the last touch. After a thread ends, its slot is adopted by a new thread or swept
 * by the monitor.
 */
#include "core/memory/Allocator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

using namespace allocator_detail;

namespace {

// The default source. A failed malloc comes back as null, and the byte count is ignored because
// free needs none.
class MallocChunkSource final : public ChunkSource {
public:
    void* AllocateBytes(std::size_t bytes) noexcept override { return std::malloc(bytes); }
    void FreeBytes(void* p, std::size_t /*bytes*/) noexcept override { std::free(p); }
};

// constinit gives these objects their value before dynamic initialisation runs, so a global
// constructor that allocates already finds them ready.
constinit MallocChunkSource gAllocatorSystemHeap;
std::atomic<OutOfMemoryHandler> gOutOfMemoryHandler{nullptr};
std::atomic<Allocator*> gProgramAllocator{nullptr};

// Formats into a stack buffer, because the heap is what has just run out.
void WriteOutOfMemoryLine(std::size_t requestedBytes)
{
    char line[96];
    // The longest line is 15 + 20 + 17 = 52 characters, so the text is not cut and length stays
    // within the buffer.
    const int length = std::snprintf(line, sizeof line, "Out of memory: %zu bytes requested\n", requestedBytes);
    if (length > 0) {
        std::fwrite(line, 1, static_cast<std::size_t>(length), stderr);
        std::fflush(stderr);
    }
}

// Layout of the 32 bytes in front of a large, over-aligned or system-heap user pointer.
struct PrefixedBlock {
    // The size asked of the source, handed back unchanged to FreeBytes.
    std::uint64_t totalBytes;
    // The address the source returned. For an over-aligned block it cannot be worked out from the
    // user pointer.
    void* base;
    unsigned char unused[12];
    // Takes the four bytes directly in front of the user pointer, so FreeSlow can read the header
    // word before it knows which kind of block it holds.
    std::uint32_t header;
};
// PrefixOf steps back by kLargePrefix, so a struct of another size would shift the header away
// from the user pointer.
static_assert(sizeof(PrefixedBlock) == kLargePrefix);

PrefixedBlock* PrefixOf(void* user)
{
    return reinterpret_cast<PrefixedBlock*>(static_cast<unsigned char*>(user) - kLargePrefix);
}

} // namespace

// Null until an allocator is installed. The acquire load pairs with the release store below, so a
// thread that sees the pointer also sees the constructed object.
Allocator* ProgramAllocator() noexcept
{
    return gProgramAllocator.load(std::memory_order_acquire);
}

void InstallProgramAllocator(Allocator* allocator) noexcept
{
    gProgramAllocator.store(allocator, std::memory_order_release);
}

ChunkSource& SystemHeap() noexcept
{
    return gAllocatorSystemHeap;
}

// Returns the handler it replaces; passing null brings back the line on stderr.
OutOfMemoryHandler SetOutOfMemoryHandler(OutOfMemoryHandler handler) noexcept
{
    return gOutOfMemoryHandler.exchange(handler, std::memory_order_acq_rel);
}

void ReportOutOfMemory(std::size_t requestedBytes) noexcept
{
    const OutOfMemoryHandler handler = gOutOfMemoryHandler.load(std::memory_order_acquire);
    if (handler != nullptr) {
        handler(requestedBytes);
    } else {
        WriteOutOfMemoryLine(requestedBytes);
    }
    // Reached after a handler returns as well, so a handler cannot make the failed request
    // continue.
    std::abort();
}

// Gives the slots their numbers; the bins are set up by BindSlot at a slot's first claim. Slot 0
// gets a number too, but ClaimSlot starts at 1.
Allocator::Allocator(const AllocatorOptions& options) noexcept
    : m_options(options), m_source(options.source != nullptr ? options.source : &SystemHeap())
{
    for (std::uint32_t number = 0; number < kSlotCount; ++number) {
        m_slots[number].allocator = this;
        m_slots[number].slotNumber = static_cast<std::uint8_t>(number);
    }
}

Allocator::~Allocator()
{
    {
        // The flag is set under the lock the monitor holds while it tests the flag and goes to
        // sleep. Without the lock the wake-up could fall between the two and join would hang.
        std::lock_guard<std::mutex> lock(m_pendingLock);
        m_stopMonitor = true;
    }
    m_monitorWake.notify_all();
    if (m_monitor.joinable()) {
        m_monitor.join();
    }
    // Runs after the join, because a sweep may still be working on these lists. Blocks cut from
    // the chunks die here; prefixed blocks are on no list and are not released.
    for (AllocatorSlot& slot : m_slots) {
        for (SizeClassBin& bin : slot.bins) {
            for (BlockChunk* head : {bin.partialHead, bin.fullHead}) {
                while (head != nullptr) {
                    // Read before FreeBytes, since the link lies inside the chunk.
                    BlockChunk* next = head->next;
                    m_source->FreeBytes(head, std::size_t{bin.blockSize} * kBlocksPerChunk + kChunkHeaderBytes);
                    head = next;
                }
            }
        }
    }
}

// --- Allocation ---------------------------------------------------------------------------

void* Allocator::AllocateSlow(ThreadState& ts, std::size_t n) noexcept
{
    bool claimedNow = false;
    if (ts.slot == nullptr) {
        // kSystemHeapSlot marks a thread that has ended or found no free slot. It is not offered a
        // slot again, so its requests go to the source from here on.
        if (ts.slotNumber == kSystemHeapSlot || !ClaimSlot(ts)) {
            return AllocatePrefixed(n, 16, MakeHeaderWord(kSystemHeapSlot, kLargeClass, 0), false);
        }
        claimedNow = true;
    }
    AllocatorSlot& slot = *ts.slot;
    if (slot.CountOperation()) {
        // ReleaseSlotIfEmpty refuses while this is set, so the drain cannot give away the slot
        // that the rest of this call uses.
        slot.ownerActive = true;
        DrainSlot(slot, ts);
        slot.ownerActive = false;
    }
    void* p;
    if (n > kLargestPooledRequest) {
        p = AllocatePrefixed(n, 16, MakeHeaderWord(slot.slotNumber, kLargeClass, 0), true);
    } else {
        // The fast half hands over every drain's allocation: taken from the chunk instead of
        // the cache, each left one more block cached, until pairs of one size overfilled
        // their cache and every free of it went to the chunk.
        const std::uint32_t cls = SizeClassOf(n);
        p = TakeCachedBlock(slot.cacheLinks[cls]);
        if (p == nullptr) {
            p = AllocateFromBin(slot, cls);
        }
    }
    // Checked at a claim and only from the second one on, so a program with one allocating thread
    // starts no monitor. Creating a thread may itself allocate; by now the slot is bound and p is
    // taken, so a nested call finds a settled slot and does not claim again.
    if (claimedNow && m_options.runMonitor && m_claimCount.load(std::memory_order_relaxed) >= 2) {
        StartMonitorOnce();
    }
    return p;
}

// Takes a block from the front chunk of the partial list and fetches a new chunk when that list is
// empty. Null means that the source had no memory.
void* Allocator::AllocateFromBin(AllocatorSlot& slot, std::uint32_t cls) noexcept
{
    SizeClassBin& bin = slot.bins[cls];
    for (;;) {
        BlockChunk* chunk = bin.partialHead;
        if (chunk == nullptr) {
            // The destructor and OnChunkBecameFree compute this size again for FreeBytes, so the
            // three expressions have to stay equal.
            const std::size_t chunkBytes = std::size_t{bin.blockSize} * kBlocksPerChunk + kChunkHeaderBytes;
            void* memory = m_source->AllocateBytes(chunkBytes);
            if (memory == nullptr) {
                return nullptr;
            }
            // Looks at the chunk's last byte, the highest address in it: a cache link keeps its
            // top kCacheLinkCountBits bits for something other than the address.
            if ((reinterpret_cast<std::uintptr_t>(memory) + chunkBytes - 1) >> (64 - kCacheLinkCountBits) != 0) [[unlikely]] {
                // Its blocks would not fit a cache link. Putting the cached blocks back may
                // change this bin's lists too.
                DisableThreadCaches(slot);
            }
            // Tested before the new chunk is linked, so the bin is counted once, at its first
            // chunk.
            if (bin.partialHead == nullptr && bin.fullHead == nullptr) {
                ++slot.nonEmptyBinCount;
            }
            chunk = static_cast<BlockChunk*>(memory);
            chunk->use[0] = 0;
            chunk->use[1] = 0;
            // The three words hold 192 bits, more than there are blocks. With n blocks, bits 0 to
            // n - 129 of this word stay clear and the rest are set for good, so no index past the
            // last block can be handed out. n must lie between 128 and 191 for the shift to be
            // valid.
            chunk->use[2] = ~std::uint64_t{0} << (kBlocksPerChunk - 128);
            chunk->next = bin.partialHead;
            chunk->prev = nullptr;
            chunk->freeCount = kBlocksPerChunk;
            chunk->reserved = 0;
            // The list was empty when the loop looked, but DisableThreadCaches may have moved a
            // full chunk onto it since.
            if (bin.partialHead != nullptr) {
                bin.partialHead->prev = chunk;
            }
            bin.partialHead = chunk;
            // bin.freeCount is the sum over the chunks, so it moves together with
            // chunk->freeCount.
            bin.freeCount += kBlocksPerChunk;
        }
        if (void* p = TakeFromChunk(bin, *chunk)) {
            return p;
        }
        // Counts and bits disagree: the chunk has no free block after all.
        bin.freeCount -= chunk->freeCount;
        // Cleared after the bin's total has been reduced by it. Moving the chunk off the partial
        // list then makes the next pass look at a different one, so the loop cannot spin on it.
        chunk->freeCount = 0;
        MoveToFull(bin, *chunk);
    }
}

// Asks the source for n bytes plus room for the prefix and for rounding the address up. The
// alignment must be a power of two; 16 or less adds no padding and relies on the source's own
// alignment.
void* Allocator::AllocatePrefixed(std::size_t n, std::size_t alignment, std::uint32_t headerWord, bool fill) noexcept
{
    const std::size_t extra = kLargePrefix + (alignment > 16 ? alignment : 0);
    // Without this test a huge n would wrap round to a small total, and the caller would get a
    // block far shorter than asked for.
    if (n > SIZE_MAX - extra) {
        return nullptr;
    }
    const std::size_t total = n + extra;
    auto* base = static_cast<unsigned char*>(m_source->AllocateBytes(total));
    if (base == nullptr) {
        return nullptr;
    }
    std::uintptr_t address = reinterpret_cast<std::uintptr_t>(base) + kLargePrefix;
    if (alignment > 16) {
        // With alignment 64 and base 0x1010, the address 0x1030 rounds up to 0x1040. The prefix
        // then starts at 0x1020, still behind base, and n bytes from 0x1040 end before base + n +
        // 96.
        address = (address + alignment - 1) & ~(static_cast<std::uintptr_t>(alignment) - 1);
    }
    auto* user = reinterpret_cast<unsigned char*>(address);
    PrefixedBlock* prefix = PrefixOf(user);
    prefix->totalBytes = total;
    prefix->base = base;
    std::memset(prefix->unused, 0, sizeof prefix->unused);
    prefix->header = headerWord;
    // Marks the first four bytes alone, and leaves a request too short to hold them untouched.
    if (fill && n >= 4) {
        const std::uint32_t pattern = kFreshBlockFill;
        std::memcpy(user, &pattern, 4);
    }
    return user;
}

void* Allocator::AllocateAligned(ThreadState& ts, std::size_t n, std::size_t alignment) noexcept
{
    if (alignment <= 16) {
        return Allocate(ts, n);
    }
    // Does not claim a slot for a thread without one. The number is just recorded: such a block
    // goes back to the source whichever thread frees it.
    const std::uint32_t slot = ts.slot != nullptr ? ts.slotNumber : kSystemHeapSlot;
    return AllocatePrefixed(n, alignment, MakeHeaderWord(slot, kAlignedClass, 0), false);
}

// --- Freeing ------------------------------------------------------------------------------

void Allocator::FreeSlow(ThreadState& ts, void* p) noexcept
{
    if (p == nullptr) {
        return;
    }
    const std::uint32_t headerWord = LoadHeaderWord(p);
    const std::uint32_t slotNumber = headerWord & 0xFF;
    const std::uint32_t cls = (headerWord >> 8) & 0xFF;
    // The word holds the slot number in byte 0, the size class in byte 1 and the block index in
    // byte 2. A pooled class together with kSystemHeapSlot is refused, because slotless blocks are
    // made with kLargeClass or kAlignedClass. A refused pointer is counted and left alone.
    if (!HeaderPassesChecks(headerWord) || (cls < kClassCount && slotNumber == kSystemHeapSlot)) {
        m_rejectedFrees.fetch_add(1, std::memory_order_relaxed);
#ifndef NDEBUG
        std::fprintf(stderr, "operator delete: ignored %p, which is not a live block of ours\n", p);
#endif
        return;
    }
    if (cls >= kAlignedClass) {
        // Large, over-aligned and system-heap blocks go straight back, from any thread.
        PrefixedBlock* prefix = PrefixOf(p);
        // Base and size come from the prefix, since an over-aligned user pointer can lie further
        // than kLargePrefix behind base.
        void* base = prefix->base;
        const std::size_t total = prefix->totalBytes;
        prefix->header = 0;
        m_source->FreeBytes(base, total);
        return;
    }
    // The null test matters because a thread without a slot still carries a slotNumber.
    if (slotNumber == ts.slotNumber && ts.slot != nullptr) {
        // A local free the fast half handed over (a drain due) or bypassed:
        // drain when due, then cache the block while there is room, as the fast half does.
        AllocatorSlot& slot = *ts.slot;
        if (slot.CountOperation()) {
            // No ownerActive is needed here: p has not been given back yet, so its chunk stays and
            // the slot cannot count as empty.
            DrainSlot(slot, ts);
        }
        const std::uint32_t index = (headerWord >> 16) & 0xFF;
        if (index < kBlocksPerChunk && CacheLinkHasRoom(slot.cacheLinks[cls])) {
            CacheBlock(slot.cacheLinks[cls], Opaque(static_cast<unsigned char*>(p)), headerWord);
            return;
        }
        // The cache is full or switched off, so the block goes back to its chunk.
        FreeIntoSlot(slot, p, cls, index);
        return;
    }
    // Another thread's block: queue it to the owning slot, with its hint for the drain.
    if (ts.remoteHintSlot != slotNumber) {
        // The remembered blocks belong to the previous target slot and would be useless hints in
        // this one's stack.
        ts.remoteHintSlot = static_cast<std::uint8_t>(slotNumber);
        std::fill(std::begin(ts.remoteHints), std::end(ts.remoteHints), nullptr);
    }
    // A ring of the blocks this thread last queued to the slot. Each block stores the one queued
    // kRemoteHintDistance earlier; the stack is walked newest first, so that block comes up about
    // as many steps later. If the distance were 4, the tenth block would name the sixth, reached
    // after 9, 8 and 7.
    void*& hint = ts.remoteHints[ts.remoteHintNext++ % kRemoteHintDistance];
    // The link takes the first pointer of the freed block and the hint the second, so a pooled
    // block must have room for two pointers.
    std::memcpy(static_cast<unsigned char*>(p) + sizeof(void*), &hint, sizeof hint);
    hint = p;
    std::atomic<void*>& head = m_slots[slotNumber].remoteFreeHead;
    void* old = head.load(std::memory_order_relaxed);
    do {
        // The link must be in the block before the exchange publishes it. A failed exchange
        // reloads old, so the link is written again. The release order makes link and hint visible
        // to the drain, and since the drain takes the whole stack at once, no single-block pop can
        // meet a reused head.
        std::memcpy(p, &old, sizeof old);
    } while (!head.compare_exchange_weak(old, p, std::memory_order_release, std::memory_order_relaxed));
}

// Must be called with the chunk on the full list. The front of the partial list is where
// AllocateFromBin looks, so this chunk serves the next request that reaches the bin.
void Allocator::OnChunkBecameUsable(SizeClassBin& bin, BlockChunk& chunk) noexcept
{
    // The chunk was full: from the full list to the front of the partial list.
    if (chunk.prev != nullptr) {
        chunk.prev->next = chunk.next;
    } else {
        bin.fullHead = chunk.next;
    }
    if (chunk.next != nullptr) {
        chunk.next->prev = chunk.prev;
    }
    // Overwritten only after both old neighbours have been joined, since the unlinking reads these
    // fields.
    chunk.prev = nullptr;
    chunk.next = bin.partialHead;
    if (bin.partialHead != nullptr) {
        bin.partialHead->prev = &chunk;
    }
    bin.partialHead = &chunk;
}

void Allocator::OnChunkBecameFree(AllocatorSlot& slot, SizeClassBin& bin, BlockChunk& chunk) noexcept
{
    // A bin keeps one wholly free chunk so that churn around a chunk boundary does not
    // go to the source every time.
    if (bin.partialHead == &chunk && chunk.next == nullptr) {
        // The test is whether the chunk stands alone on the partial list. With another partial
        // chunk beside it, a wholly free chunk goes back to the source.
        return;
    }
    if (chunk.prev != nullptr) {
        chunk.prev->next = chunk.next;
    } else {
        bin.partialHead = chunk.next;
    }
    if (chunk.next != nullptr) {
        chunk.next->prev = chunk.prev;
    }
    // The blocks leave the bin's total, and the links above were read, before the memory is handed
    // away.
    bin.freeCount -= kBlocksPerChunk;
    m_source->FreeBytes(&chunk, std::size_t{bin.blockSize} * kBlocksPerChunk + kChunkHeaderBytes);
    if (bin.partialHead == nullptr && bin.fullHead == nullptr) {
        --slot.nonEmptyBinCount;
    }
}

void Allocator::FileUnfiledBlocks(AllocatorSlot& slot) noexcept
{
    for (void* entry : slot.unfiled) {
        if (entry != slot.UnfiledSentinel()) {
            auto* user = Opaque(static_cast<unsigned char*>(entry));
            // Byte 1 of the header copy kept in a waiting block is its size class.
            FileFreedBlock(slot, user, user[1 - static_cast<std::ptrdiff_t>(kCachedHeaderOffset)]);
        }
    }
    // Emptying the ring afterwards keeps a block from being filed a second time.
    slot.ResetUnfiledRing();
}

// Puts the slot's cached blocks back into their chunks. The ring is filed first, because the loop
// follows the cache links and would miss blocks still waiting there.
void Allocator::FlushThreadCaches(AllocatorSlot& slot) noexcept
{
    FileUnfiledBlocks(slot);
    for (std::uint32_t cls = 0; cls < kClassCount; ++cls) {
        std::uintptr_t& cacheLink = slot.cacheLinks[cls];
        while (void* head = CacheLinkHead(cacheLink)) {
            auto* user = Opaque(static_cast<unsigned char*>(head));
            std::uint32_t header;
            // The block holds the complete earlier link word, so copying it back pops the block.
            // Link and header are read before FreeIntoSlot, which may hand the chunk's memory to
            // the source.
            std::memcpy(&cacheLink, user - kCachedLinkOffset, sizeof cacheLink);
            std::memcpy(&header, user - kCachedHeaderOffset, 4);
            FreeIntoSlot(slot, user, cls, (header >> 16) & 0xFF);
        }
    }
}

// Flushes first, because overwriting the links would lose the blocks hanging from them. The
// setting survives a change of owner: BindSlot resets the links only for an uninitialised slot.
void Allocator::DisableThreadCaches(AllocatorSlot& slot) noexcept
{
    FlushThreadCaches(slot);
    for (std::uint32_t cls = 0; cls < kClassCount; ++cls) {
        slot.cacheLinks[cls] = kNoCacheLink;
    }
}

void Allocator::DrainRemoteFrees(ThreadState& ts) noexcept
{
    if (ts.slot != nullptr) {
        DrainSlot(*ts.slot, ts);
    }
}

void Allocator::DrainSlot(AllocatorSlot& slot, ThreadState& holder) noexcept
{
    // A cheap look that avoids the exchange when nothing is queued. A block pushed just after it
    // waits for the next drain.
    if (slot.remoteFreeHead.load(std::memory_order_relaxed) == nullptr) {
        return;
    }
    // Takes the whole stack in one step; the acquire order pairs with the release push in
    // FreeSlow, so links and hints can be read.
    void* p = slot.remoteFreeHead.exchange(nullptr, std::memory_order_acquire);
    while (p != nullptr) {
        const std::uint32_t word = LoadHeaderWord(p);
        const std::uint32_t cls = (word >> 8) & 0xFF;
        // A block that does not belong here ends the walk; the rest of the stack stays
        // unfreed rather than being freed into the wrong place.
        if (!HeaderPassesChecks(word) || (word & 0xFF) != slot.slotNumber || cls >= kClassCount) {
            m_rejectedFrees.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        void* next;
        void* ahead;
        // Read before the block is freed, as freeing may overwrite it or give its chunk away.
        std::memcpy(&next, p, sizeof next);
        std::memcpy(&ahead, static_cast<unsigned char*>(p) + sizeof next, sizeof ahead);
        // Its header and link; a prefetch never faults, even where nothing is mapped any more.
        if (ahead != nullptr) {
            __builtin_prefetch(static_cast<unsigned char*>(ahead) - 4);
            __builtin_prefetch(static_cast<unsigned char*>(ahead) + sizeof next);
        }
        FreeIntoSlot(slot, p, cls, (word >> 16) & 0xFF);
        // After a release another thread may hold the slot, so the walk must not touch it again.
        if (ReleaseSlotIfEmpty(slot, holder)) {
            return;
        }
        p = next;
    }
}

// --- Slots --------------------------------------------------------------------------------

bool Allocator::ReleaseSlotIfEmpty(AllocatorSlot& slot, ThreadState& holder) noexcept
{
    if (slot.nonEmptyBinCount != 0 || slot.ownerActive) {
        return false;
    }
    // Makes the next BindSlot set the bins and caches up afresh.
    slot.initialized = false;
    const std::uint32_t number = slot.slotNumber;
    if (holder.slot == &slot) {
        UnbindSlot(holder);
    }
    // Comes after the last use of the slot and its fields, because a claiming thread may take it
    // at once. The release order pairs with the exchange in ClaimSlot.
    m_inUse[number].store(0, std::memory_order_release);
    return true;
}

// Takes the lowest free slot, which favours slots left by ended threads, with their chunks, over
// higher ones.
bool Allocator::ClaimSlot(ThreadState& ts) noexcept
{
    for (std::uint32_t number = 1; number < kSlotCount; ++number) {
        // The plain load skips busy slots without writing to them; the exchange decides between
        // two threads that both saw 0.
        if (m_inUse[number].load(std::memory_order_relaxed) == 0 &&
            m_inUse[number].exchange(1, std::memory_order_acq_rel) == 0) {
            BindSlot(ts, number);
            m_claimCount.fetch_add(1, std::memory_order_relaxed);
            if (m_options.onSlotClaimed != nullptr) {
                // Runs once ts is bound, so the callback sees the new slot.
                m_options.onSlotClaimed(ts);
            }
            return true;
        }
    }
    ts.slotNumber = kSystemHeapSlot;   // for the rest of this thread's life
    return false;
}

// The caller must already hold m_inUse[number], since the fields written here are not atomic.
void Allocator::BindSlot(ThreadState& ts, std::uint32_t number) noexcept
{
    AllocatorSlot& slot = m_slots[number];
    if (!slot.initialized) {
        slot.operationsToDrain = kDrainPeriod;
        slot.drainPeriodsDone = 0;
        slot.nonEmptyBinCount = 0;
        slot.ownerActive = false;
        for (std::uint32_t cls = 0; cls < kClassCount; ++cls) {
            SizeClassBin& bin = slot.bins[cls];
            bin.partialHead = nullptr;
            bin.fullHead = nullptr;
            bin.headerBase = MakeHeaderWord(number, cls, 0);
            bin.blockSize = BlockSizeOfClass(cls);
            bin.freeCount = 0;
        }
        for (std::uintptr_t& cacheLink : slot.cacheLinks) {
            cacheLink = m_options.threadCache ? 0 : kNoCacheLink;
        }
        slot.ResetUnfiledRing();
        slot.initialized = true;
    }
    // Otherwise the slot of an ended thread: its chunks and blocks carry over.
    slot.ownerThread = std::this_thread::get_id();
    ts.slot = &slot;
    ts.slotNumber = static_cast<std::uint8_t>(number);
    // Keeps the slot byte and the top byte and clears class and index, so one comparison with an
    // equally masked header tells whether a block is local.
    ts.localHeaderMatch = MakeHeaderWord(number, 0, 0) & 0xFF0000FFu;
    // An exclusive limit: n < limit holds for the pooled sizes, and for no size, not even 0, once
    // UnbindSlot has set it to 0.
    ts.fastRequestLimit = kLargestPooledRequest + 1;
}

void Allocator::UnbindSlot(ThreadState& ts) noexcept
{
    ts.slot = nullptr;
    ts.fastRequestLimit = 0;
    // An ended thread must not claim again, while a live one that lost an empty slot may, so the
    // two get different numbers.
    ts.slotNumber = ts.ended ? kSystemHeapSlot : 0;
    // Its middle bytes are set, so it equals no header masked as in BindSlot.
    ts.localHeaderMatch = 0xFFFFFFFFu;
}

void Allocator::OnThreadExit(ThreadState& ts) noexcept
{
    if (ts.ended) {
        return;
    }
    // Set before UnbindSlot, which reads it to choose the slot number. Later allocations on this
    // thread, for instance from other thread-local destructors, then go to the source.
    ts.ended = true;
    AllocatorSlot* slot = ts.slot;
    UnbindSlot(ts);
    if (slot == nullptr) {
        return;
    }
    // The next holder of the slot starts with the blocks back in their chunks.
    FlushThreadCaches(*slot);
    // Read while the slot is still held; after the store below it may have a new owner.
    const std::uint32_t number = slot->slotNumber;
    // From here another thread may claim the slot and adopt its chunks.
    m_inUse[number].store(0, std::memory_order_release);
    // Comes after the release, because a sweep that finds the slot still in use drops its entry.
    // Frees queued by other threads are not drained here but left to the sweep or the next owner.
    NotifyAllocatorMonitor(number);
}

// Queues a slot number for the sweep, once at most. With the list full the number is dropped, and
// the slot can still be claimed.
void Allocator::NotifyAllocatorMonitor(std::uint32_t number) noexcept
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    for (std::uint32_t i = 0; i < m_pendingCount; ++i) {
        if (m_pending[i] == number) {
            return;
        }
    }
    if (m_pendingCount < m_pending.size()) {
        // The time is taken for the first entry alone, so later exits do not push the sweep back.
        if (m_pendingCount == 0) {
            m_pendingSince = std::chrono::steady_clock::now();
        }
        m_pending[m_pendingCount++] = static_cast<std::uint8_t>(number);
        m_monitorWake.notify_one();
    }
}

void Allocator::ReclaimDeadSlots() noexcept
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    // Goes downwards because a dropped entry is replaced by the last one, which has then been
    // visited: of three entries, dropping index 1 moves entry 2 there, and the loop goes on to 0.
    for (std::uint32_t i = m_pendingCount; i-- > 0;) {
        const std::uint32_t number = m_pending[i];
        bool dropEntry = true;
        // A 1 coming back means that a thread has claimed the slot and drains it itself, so the
        // entry can go.
        if (m_inUse[number].exchange(1, std::memory_order_acq_rel) == 0) {
            // Adopt the slot as a claiming thread would, take back its queued frees, and
            // either release it (it holds nothing) or give it back for the next sweep.
            ThreadState sweeper;
            BindSlot(sweeper, number);
            AllocatorSlot& slot = m_slots[number];
            DrainSlot(slot, sweeper);
            // DrainSlot may have released the slot already, which shows as a null sweeper.slot;
            // releasing it again could take it from a new owner.
            if (sweeper.slot != nullptr && !ReleaseSlotIfEmpty(slot, sweeper)) {
                m_inUse[number].store(0, std::memory_order_release);
                dropEntry = false;
            }
        }
        if (dropEntry) {
            m_pending[i] = m_pending[--m_pendingCount];
        }
    }
    // Entries that were kept wait a full interval before the next try.
    m_pendingSince = std::chrono::steady_clock::now();
}

std::uint32_t Allocator::PendingSlotCount() const noexcept
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    return m_pendingCount;
}

// --- Monitor ------------------------------------------------------------------------------

void Allocator::StartMonitorOnce() noexcept
{
    bool expected = false;
    // One caller wins the exchange and creates the thread; the others return at once. Resetting
    // the flag after a failure lets a later claim try again.
    if (!m_monitorStarted.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
        return;
    }
    try {
        m_monitor = std::thread([this] { AllocatorMonitorThread(); });
    } catch (...) {
        // No sweeper: slots of ended threads are still reused, only their queued frees
        // wait for the next owner.
        m_monitorStarted.store(false, std::memory_order_release);
    }
}

void Allocator::AllocatorMonitorThread() noexcept
{
    std::unique_lock<std::mutex> lock(m_pendingLock);
    while (!m_stopMonitor) {
        if (m_pendingCount == 0) {
            // With nothing pending there is no deadline, so the thread sleeps until notified. The
            // loop then tests the stop flag and the count again, which also covers spurious
            // wake-ups.
            m_monitorWake.wait(lock);
            continue;
        }
        const auto due = m_pendingSince + m_options.sweepInterval;
        if (std::chrono::steady_clock::now() >= due) {
            // ReclaimDeadSlots locks m_pendingLock itself, and a std::mutex must not be locked
            // twice by one thread.
            lock.unlock();
            ReclaimDeadSlots();
            lock.lock();
            continue;
        }
        // A notification before the deadline just leads to another look at the flag and the time.
        m_monitorWake.wait_until(lock, due);
    }
}

// Holding the lock across the fork keeps the child from inheriting it locked by a thread it does
// not have, or with the pending list half changed.
void Allocator::PrepareFork() noexcept
{
    m_pendingLock.lock();
}

void Allocator::AfterForkInParent() noexcept
{
    m_pendingLock.unlock();
}

void Allocator::AfterForkInChild() noexcept
{
    // The forking thread took the lock in PrepareFork and lives on in the child, so it may unlock
    // it.
    m_pendingLock.unlock();
    // The monitor did not come along: forget its handle and any wait it had begun, without
    // touching either. The next slot claim starts a monitor of the child's own.
    new (&m_monitor) std::thread();
    // Built in place, since assigning to a joinable std::thread would terminate the process, and
    // destroying a condition variable that still counts a waiter could hang.
    new (&m_monitorWake) std::condition_variable();
    m_monitorStarted.store(false, std::memory_order_release);
}
