/*
 * Keeps byte blocks alive by reference count and grows them by moving their bytes into larger
 * memory. A slice works out its address from its block whenever it is asked, so a block may
 * replace its memory under the slices that share it, while raw pointers taken earlier go stale.
 * Growth runs from Reserve, GrowDoubling or the writer's Grow into SharedBuffer::Resize, which for
 * marked blocks asks the cache before the allocator; FreeData offers such memory back. The cache
 * is one global table behind a spin lock, started by the first Resize and shut by an atexit
 * handler.
 */
#include "core/serialize/SharedBuffer.h"

#include <sched.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace recycle_detail {

struct Entry {
    std::uint8_t* memory;
    std::uint32_t size;
};

// Constant-initialised so that it outlives every static destructor that may still free a
// marked block; `ready` is cleared by the teardown, after which blocks are simply freed.
struct Cache {
    std::atomic<int> lock;
    std::atomic<bool> ready;
    // Stays true after the teardown, so that a late growth does not open the cache again.
    std::atomic<bool> started;
    std::uint32_t count;
    Entry entries[RecycleCache::kMaxEntries];
};

constinit Cache g_cache{};

constexpr std::uint32_t kSpinsBeforeYield = 0x100000;

// Retries the exchange only after a plain load has seen the lock free, so waiting threads do not
// keep taking the cache line from one another. After 0x100000 such loads the thread yields, in
// case the holder is not running. Not recursive: code under the lock must not call Lock.
void Lock() noexcept
{
    while (g_cache.lock.exchange(1, std::memory_order_acquire) == 1) {
        std::uint32_t spins = 0;
        while (g_cache.lock.load(std::memory_order_relaxed) == 1) {
            if (++spins == kSpinsBeforeYield) {
                spins = 0;
                sched_yield();
            }
        }
    }
}

void Unlock() noexcept
{
    g_cache.lock.exchange(0, std::memory_order_release);
}

void Teardown() noexcept
{
    RecycleCache::Clear();
    g_cache.ready.store(false, std::memory_order_release);
}

// The first growth in the process sets the cache up and registers its teardown.
void EnsureStarted() noexcept
{
    // The unlocked test keeps later growths off the lock. Two threads may both pass it at the
    // first growth, so `started` is tested again under the lock and atexit runs once.
    if (g_cache.started.load(std::memory_order_acquire)) return;
    Lock();
    if (!g_cache.started.load(std::memory_order_relaxed)) {
        std::atexit(Teardown);
        g_cache.ready.store(true, std::memory_order_relaxed);
        g_cache.started.store(true, std::memory_order_release);
    }
    Unlock();
}

// Takes the last-searched entry of at least n bytes, or {null, 0}.
Entry TakeFitting(std::uint32_t n) noexcept
{
    Entry found{nullptr, 0};
    if (!g_cache.ready.load(std::memory_order_acquire)) return found;
    Lock();
    // The first fit from the end wins, not the best fit, and the last entry fills the gap so that
    // the used slots stay contiguous. With sizes {64, 4096, 128, 256} and n = 1000, slot 1 is
    // taken and {64, 256, 128} remains.
    for (std::uint32_t i = g_cache.count; i-- > 0;) {
        if (g_cache.entries[i].size >= n) {
            found = g_cache.entries[i];
            g_cache.entries[i] = g_cache.entries[g_cache.count - 1];
            g_cache.entries[g_cache.count - 1] = Entry{nullptr, 0};
            --g_cache.count;
            break;
        }
    }
    Unlock();
    return found;
}

// Offers memory to the cache; returns what the caller must free instead (the memory itself
// when the cache keeps nothing, a displaced smaller entry, or null).
std::uint8_t* Offer(std::uint8_t* memory, std::uint32_t size) noexcept
{
    if (!g_cache.ready.load(std::memory_order_acquire)) return memory;
    Lock();
    Entry* slot = nullptr;
    if (g_cache.count < RecycleCache::kMaxEntries) {
        slot = &g_cache.entries[g_cache.count++];
        *slot = Entry{nullptr, 0};
    } else {
        // The first entry, then the eighth down to the second; only a strictly smaller
        // candidate replaces the current one.
        Entry* smallest = &g_cache.entries[0];
        for (std::uint32_t i = RecycleCache::kMaxEntries - 1; i >= 1; --i) {
            if (g_cache.entries[i].size < smallest->size) smallest = &g_cache.entries[i];
        }
        // With the table full and 64 its smallest size, an offer of 128 takes that slot and the
        // 64-byte block is returned; an offer of 64 is itself returned.
        if (smallest->size < size) slot = smallest;
    }
    std::uint8_t* toFree = memory;
    if (slot != nullptr) {
        toFree = slot->memory;
        *slot = Entry{memory, size};
    }
    Unlock();
    return toFree;
}

} // namespace recycle_detail

namespace RecycleCache {

std::vector<std::uint32_t> GetEntrySizes()
{
    std::vector<std::uint32_t> sizes;
    recycle_detail::Lock();
    for (std::uint32_t i = 0; i < recycle_detail::g_cache.count; ++i)
        sizes.push_back(recycle_detail::g_cache.entries[i].size);
    recycle_detail::Unlock();
    return sizes;
}

void Clear() noexcept
{
    recycle_detail::Lock();
    for (std::uint32_t i = 0; i < recycle_detail::g_cache.count; ++i) {
        SharedBuffer::FreeMemory(recycle_detail::g_cache.entries[i].memory);
        recycle_detail::g_cache.entries[i] = recycle_detail::Entry{nullptr, 0};
    }
    recycle_detail::g_cache.count = 0;
    recycle_detail::Unlock();
}

} // namespace RecycleCache

// --- SharedBuffer ----------------------------------------------------------------------

SharedBuffer::SharedBuffer(std::uint8_t* outside, std::uint32_t size) noexcept
    : m_data(outside), m_size(size), m_ownsMemory(false), m_growable(false)
{
}

SharedBuffer::~SharedBuffer()
{
    FreeData();
}

std::int32_t SharedBuffer::Release() noexcept
{
    // Release ordering passes on this thread's writes to the block, and acquire lets the deleting
    // thread see those of the others. The count is kept in a local because the object may be gone
    // by the return.
    const std::int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
}

std::uint8_t* SharedBuffer::AllocateMemory(std::uint32_t n) noexcept
{
    return static_cast<std::uint8_t*>(::operator new(n == 0 ? 1 : n, std::nothrow));
}

void SharedBuffer::FreeMemory(std::uint8_t* memory) noexcept
{
    if (memory != nullptr) ::operator delete(memory);
}

// Sample results: 5 gives 16; 100 gives 128 (p = 64 is too small, so p is added again); 9000 gives
// 8192 + 3072 = 11264; 12000 gives 11264 + 8192 = 19456; 300000 gives two steps of 0x40000,
// 524288.
std::uint32_t SharedBuffer::NextCapacity(std::uint32_t n) noexcept
{
    constexpr std::uint64_t kLargeStep = 0x40000;
    if (n > kLargeStep) {
        const std::uint64_t rounded = (std::uint64_t{n} + kLargeStep - 1) / kLargeStep * kLargeStep;
        return rounded > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(rounded);
    }
    if (n < 16) return 16;
    std::uint32_t p = 1;
    while (p <= n / 2)
        p <<= 1;
    const std::uint32_t c = p <= 6144 ? p : p + 3072;
    return c >= n ? c : c + p;
}

bool SharedBuffer::Resize(std::uint32_t n) noexcept
{
    recycle_detail::EnsureStarted();
    if (m_size >= n) return true;
    std::uint8_t* fresh = nullptr;
    std::uint32_t freshSize = n;
    if (m_marked) {
        const recycle_detail::Entry entry = recycle_detail::TakeFitting(n);
        fresh = entry.memory;
        // A recycled entry may be larger than asked. Its full size is recorded, so the surplus
        // serves later growth and the memory can return to the cache at its true size.
        if (fresh != nullptr) freshSize = entry.size;
    }
    if (fresh == nullptr) {
        fresh = AllocateMemory(n);
        if (fresh == nullptr) return false;
    }
    // Copies the whole block, not one slice's view, since other slices may look at other parts of
    // it. FreeData must come after the copy and before m_ownsMemory changes: it needs the old flag
    // to leave outside memory alone.
    if (m_size != 0 && m_data != nullptr) std::memcpy(fresh, m_data, m_size);
    FreeData();
    m_data = fresh;
    m_size = freshSize;
    // The new bytes are ours whatever the block wrapped before, so they are freed with it.
    m_ownsMemory = true;
    return true;
}

void SharedBuffer::FreeData() noexcept
{
    if (m_ownsMemory) {
        std::uint8_t* toFree = m_data;
        if (m_marked && m_size > 0 && m_size < RecycleCache::kMaxEntrySize && m_data != nullptr)
            toFree = recycle_detail::Offer(m_data, m_size);
        FreeMemory(toFree);
    }
    m_data = nullptr;
    m_size = 0;
}

// Leaves m_data and m_size in place, so slices can go on reading as long as the new owner keeps
// the memory. With m_ownsMemory cleared, neither the destructor nor a later Resize frees it.
std::uint8_t* SharedBuffer::TakeData() noexcept
{
    m_ownsMemory = false;
    m_growable = false;
    return m_data;
}

// --- BufferSlice -----------------------------------------------------------------------

BufferSlice::BufferSlice(const void* memory, std::uint32_t length)
{
    Wrap(memory, length);
}

BufferSlice::BufferSlice(const BufferSlice& other) noexcept
    : m_offset(other.m_offset), m_length(other.m_length), m_block(other.m_block)
{
    if (m_block != nullptr) m_block->AddRef();
}

BufferSlice::BufferSlice(BufferSlice&& other) noexcept
    : m_offset(other.m_offset), m_length(other.m_length), m_block(other.m_block)
{
    other.m_offset = 0;
    other.m_length = 0;
    other.m_block = nullptr;
}

BufferSlice& BufferSlice::operator=(const BufferSlice& other) noexcept
{
    if (this != &other) {
        if (other.m_block != nullptr) other.m_block->AddRef();
        Release();
        m_offset = other.m_offset;
        m_length = other.m_length;
        m_block = other.m_block;
    }
    return *this;
}

BufferSlice& BufferSlice::operator=(BufferSlice&& other) noexcept
{
    if (this != &other) {
        Release();
        m_offset = std::exchange(other.m_offset, 0);
        m_length = std::exchange(other.m_length, 0);
        m_block = std::exchange(other.m_block, nullptr);
    }
    return *this;
}

void BufferSlice::Wrap(const void* memory, std::uint32_t length)
{
    // Meant for slices without a block; one that still holds a block lets it go rather than
    // leak it.
    Release();
    m_offset = 0;
    m_length = length;
    m_block =
        memory != nullptr ? new SharedBuffer(static_cast<std::uint8_t*>(const_cast<void*>(memory)), length) : nullptr;
}

void BufferSlice::Assign(const void* memory, std::uint32_t length)
{
    Release();
    if (memory != nullptr) Wrap(memory, length);
}

// Gives the start of the block, not of the view: m_offset is not added, as FreeMemory needs the
// address that was allocated.
std::uint8_t* BufferSlice::TakeData() noexcept
{
    return m_block ? m_block->TakeData() : nullptr;
}

void BufferSlice::EnsureBlock()
{
    if (m_block == nullptr) m_block = new SharedBuffer();
}

BufferSlice BufferSlice::SubSlice(std::uint32_t start, std::uint32_t length)
{
    EnsureBlock();
    BufferSlice sub;
    sub.m_offset = m_offset + start;
    sub.m_length = length;
    sub.m_block = m_block;
    m_block->AddRef();
    return sub;
}

void BufferSlice::ViewPartOf(BufferSlice& other, std::uint32_t start, std::uint32_t length)
{
    if (m_block == nullptr || m_block != other.m_block) {
        *this = other.SubSlice(start, length);
        return;
    }
    m_offset = other.m_offset + start;
    m_length = length;
}

// When memory for the bytes runs out the result is an empty slice without a block, so a caller can
// detect the failure by comparing lengths.
BufferSlice BufferSlice::Clone() const
{
    BufferSlice copy;
    if (m_block == nullptr) return copy;
    copy.m_block = new SharedBuffer();
    if (m_length != 0) {
        if (!copy.m_block->Resize(m_length)) {
            copy.Release();
            return copy;
        }
        std::memcpy(copy.m_block->GetData(), GetData(), m_length);
    }
    copy.m_length = m_length;
    return copy;
}

void BufferSlice::Reset()
{
    Release();
    m_block = new SharedBuffer();
}

void BufferSlice::Release() noexcept
{
    if (m_block != nullptr) m_block->Release();
    m_block = nullptr;
    m_offset = 0;
    m_length = 0;
}

bool BufferSlice::Reserve(std::uint32_t length, std::uint32_t flags)
{
    if ((flags & kReserveMark) != 0) {
        EnsureBlock();
        m_block->SetMarked(true);
    }
    if (m_length < length) {
        EnsureBlock();
        const std::uint64_t end = std::uint64_t{m_offset} + length;
        if (end > 0xFFFFFFFFu) return false;
        const std::uint32_t needed = static_cast<std::uint32_t>(end);
        if ((flags & kReserveGrowByPolicy) != 0) {
            // The size is tested first because NextCapacity can exceed a size that already
            // suffices: a 100-byte block asked for 100 would move to 128.
            if (m_block->GetSize() < needed && !m_block->Resize(SharedBuffer::NextCapacity(needed))) return false;
        } else if (!m_block->Resize(needed)) {
            return false;
        }
        m_length = length;
    }
    if ((flags & kReserveFreeze) != 0 && m_block != nullptr) m_block->SetGrowable(false);
    if ((flags & kReserveExactLength) != 0) m_length = length;
    return true;
}

bool BufferSlice::GrowDoubling(std::uint32_t length)
{
    if (length <= m_length) return true;
    EnsureBlock();
    const std::uint64_t end = std::uint64_t{m_offset} + length;
    if (end > 0xFFFFFFFFu) return false;
    if (m_block->GetSize() < end) {
        // A 100-byte block grows to 200 for end = 101 and to 500 for end = 500; an empty one
        // starts at 16. The cap cannot cut below end, which was checked above.
        std::uint64_t capacity = std::uint64_t{m_block->GetSize()} * 2;
        if (capacity < 16) capacity = 16;
        if (capacity < end) capacity = end;
        if (capacity > 0xFFFFFFFFu) capacity = 0xFFFFFFFFu;
        if (!m_block->Resize(static_cast<std::uint32_t>(capacity))) return false;
    }
    m_length = length;
    return true;
}

bool BufferSliceWriter::Grow(BufferSlice& slice, Pointers& pointers, std::uint32_t n) noexcept
{
    const std::uint32_t length =
        pointers.base != nullptr ? static_cast<std::uint32_t>(pointers.cursor - pointers.base) : slice.m_length;
    const std::uint64_t wanted = std::uint64_t{length} + n;
    if (wanted > 0xFFFFFFFFu || !slice.IsGrowable()) return false;
    if (pointers.base != nullptr) slice.m_length = length;
    bool grown = false;
    // GrowDoubling may create a SharedBuffer with a throwing new, and an exception leaving this
    // noexcept function would end the process.
    try {
        grown = slice.GrowDoubling(static_cast<std::uint32_t>(wanted));
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    if (!grown) return false;
    SharedBuffer* block = slice.m_block;
    // The block's memory has been replaced, so the pointers are rebuilt. The length goes back to
    // what is written so far, since GrowDoubling already counted the n bytes that Write copies
    // after this returns.
    pointers.base = block->GetData() + slice.m_offset;
    pointers.cursor = pointers.base + length;
    pointers.end = block->GetData() + block->GetSize();
    slice.m_length = length;
    return true;
}

bool BufferSlice::Equals(const BufferSlice& other) const noexcept
{
    if (m_block == other.m_block && m_offset == other.m_offset && m_length == other.m_length) return true;
    if (m_length != other.m_length) return false;
    return m_length == 0 || std::memcmp(GetData(), other.GetData(), m_length) == 0;
}
