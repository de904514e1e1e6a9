// SharedBuffer and BufferSlice: the byte blocks that payloads, message bodies and archive
// windows travel in.
//
// A SharedBuffer is a reference-counted block of bytes; a BufferSlice is a value-type view
// {offset, length, block} on one. Copying a slice shares the block (one atomic increment);
// the last slice to let go destroys the block, which frees its bytes only when it owns them.
// Guarantees:
//   - sizes, offsets and lengths are 32-bit; every growth computes its end in 64 bits and
//     fails (returns false, block unchanged) rather than wrapping;
//   - a block over outside memory never frees that memory; once it has to grow it copies the
//     bytes into memory of its own and from then on owns that;
//   - freed bytes of "marked" blocks below 2 MiB go to a small program-wide recycle cache
//     (8 entries, spin-locked) from which marked blocks grow again without the allocator.
// Block reference counts are atomic, so slices of one block may be copied and dropped on
// different threads; a slice itself belongs to one thread at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class Archive;

class SharedBuffer {
public:
    // Count 1, no data, size 0, owns its memory, growable, not marked.
    SharedBuffer() noexcept = default;
    // Wraps outside memory: not owned, not growable.
    SharedBuffer(std::uint8_t* outside, std::uint32_t size) noexcept;
    SharedBuffer(const SharedBuffer&) = delete;
    SharedBuffer& operator=(const SharedBuffer&) = delete;

    void AddRef() noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the block when the count falls to 0; returns the new count.
    std::int32_t Release() noexcept;
    std::int32_t GetRefCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

    std::uint8_t* GetData() const noexcept { return m_data; }
    std::uint32_t GetSize() const noexcept { return m_size; }
    bool OwnsMemory() const noexcept { return m_ownsMemory; }
    bool IsGrowable() const noexcept { return m_growable; }
    bool IsMarked() const noexcept { return m_marked; }
    void SetGrowable(bool growable) noexcept { m_growable = growable; }
    void SetMarked(bool marked) noexcept { m_marked = marked; }

    // Grows the data to at least n bytes (never shrinks), keeping the bytes held so far.
    // Marked blocks take a fitting entry of the recycle cache first. False when memory
    // cannot be had; the block is then unchanged.
    bool Resize(std::uint32_t n) noexcept;
    // Frees (or recycles) owned data; data null, size 0 afterwards.
    void FreeData() noexcept;
    // Hands the data to the caller, who frees it with FreeMemory.
    std::uint8_t* TakeData() noexcept;

    // The growth policy: 16 at least, doubling up to a few KiB, then steps of half a power
    // of two, then multiples of 256 KiB. Saturates at 0xFFFFFFFF instead of wrapping.
    static std::uint32_t NextCapacity(std::uint32_t n) noexcept;

    // The allocator of block data (null on failure, never throws) and its release.
    static std::uint8_t* AllocateMemory(std::uint32_t n) noexcept;
    static void FreeMemory(std::uint8_t* memory) noexcept;

protected:
    virtual ~SharedBuffer();

private:
    std::atomic<std::int32_t> m_refCount{1};
    std::uint8_t* m_data = nullptr;
    std::uint32_t m_size = 0;
    bool m_ownsMemory = true;
    bool m_growable = true;
    bool m_marked = false;
};

// The program-wide cache of freed byte blocks that marked SharedBuffers recycle.
namespace RecycleCache {

constexpr std::uint32_t kMaxEntries = 8;
constexpr std::uint32_t kMaxEntrySize = 0x200000; // blocks of 2 MiB and above are freed

// Sizes of the entries held, in slot order.
std::vector<std::uint32_t> GetEntrySizes();
// Frees every entry (tests, and the teardown at exit).
void Clear() noexcept;

} // namespace RecycleCache

class BufferSlice {
public:
    // Reserve flags.
    static constexpr std::uint32_t kReserveGrowByPolicy = 1; // grow the block by NextCapacity
    static constexpr std::uint32_t kReserveExactLength = 2;  // set the length even when shrinking
    static constexpr std::uint32_t kReserveFreeze = 4;       // clear the block's growable flag
    static constexpr std::uint32_t kReserveMark = 8;         // mark the block for the recycle cache

    BufferSlice() noexcept = default;
    // Offset 0, that length; a non-null pointer gets a new block wrapping the memory (not
    // owned, not growable). A null pointer is passed only with length 0.
    BufferSlice(const void* memory, std::uint32_t length);
    BufferSlice(const BufferSlice& other) noexcept;
    BufferSlice(BufferSlice&& other) noexcept;
    BufferSlice& operator=(const BufferSlice& other) noexcept;
    BufferSlice& operator=(BufferSlice&& other) noexcept;
    ~BufferSlice() { Release(); }

    // As the constructor (a block still held is released first).
    void Wrap(const void* memory, std::uint32_t length);
    // A fresh block over outside memory, or for null an empty slice without block.
    void Assign(const void* memory, std::uint32_t length);

    std::uint8_t* GetData() const noexcept { return m_block ? m_block->GetData() + m_offset : nullptr; }
    std::uint32_t GetLength() const noexcept { return m_length; }
    std::uint32_t GetOffset() const noexcept { return m_offset; }
    SharedBuffer* GetBlock() const noexcept { return m_block; }
    bool IsEmpty() const noexcept { return m_length == 0; }
    // The block's growable flag; true without a block (a new one would be).
    bool IsGrowable() const noexcept { return m_block == nullptr || m_block->IsGrowable(); }
    std::uint8_t* TakeData() noexcept;
    std::int32_t GetShareCount() const noexcept { return m_block ? m_block->GetRefCount() : 0; }

    // {offset + start, length} on the same block (an empty block is made for a slice
    // without one). The caller keeps start + length within what the block holds.
    BufferSlice SubSlice(std::uint32_t start, std::uint32_t length);
    BufferSlice Tail(std::uint32_t start) { return SubSlice(start, m_length - start); }
    // Becomes other.SubSlice(start, length); when this slice already shares other's block the
    // block's count stays as it is.
    void ViewPartOf(BufferSlice& other, std::uint32_t start, std::uint32_t length);
    // A private owned copy of exactly the viewed bytes.
    BufferSlice Clone() const;

    // Releases the block and takes a new empty one (owned, growable).
    void Reset();
    // Releases the block; all three words zero.
    void Release() noexcept;

    // Makes the view at least `length` bytes long (see the flags). False when the block
    // cannot grow (no memory, or offset + length beyond 32 bits); the slice is then unchanged.
    bool Reserve(std::uint32_t length, std::uint32_t flags);
    bool EnsureLength(std::uint32_t length)
    {
        // Growing within the block's bytes is the common case (an archive writing field by field).
        return ExtendInPlace(length) || Reserve(length, kReserveGrowByPolicy);
    }
    // EnsureLength for a view that keeps growing at its end (an archive being written, a
    // BufferSliceWriter): a block that must grow at least doubles, so n appended bytes cost
    // O(n) copying whatever the size.
    bool EnsureLengthAppending(std::uint32_t length) { return ExtendInPlace(length) || GrowDoubling(length); }
    // EnsureLength when the block already holds the bytes (no growth): the archive's writing
    // fast path. False when the block would have to grow.
    bool ExtendInPlace(std::uint32_t length) noexcept
    {
        if (m_block == nullptr || std::uint64_t{m_offset} + length > m_block->GetSize()) return false;
        if (length > m_length) m_length = length;
        return true;
    }

    // Same block, offset and length, or equal lengths and equal bytes.
    bool Equals(const BufferSlice& other) const noexcept;

    // A 32-bit length, then that many bytes; reading refuses a length beyond the bytes left.
    void Serialize(Archive& archive);

private:
    friend class BufferSliceWriter;
    void EnsureBlock();
    bool GrowDoubling(std::uint32_t length);

    std::uint32_t m_offset = 0;
    std::uint32_t m_length = 0;
    SharedBuffer* m_block = nullptr;
};

// Appends bytes at the end of a slice's view. The write position and the end of the block's
// bytes are kept in the writer, so a run of small writes touches neither the slice nor the
// block until the block has to grow (by doubling, as EnsureLengthAppending). The slice's
// length is brought up to date by Finish, by the destructor and at each growth; in between it
// may lag behind what was written. Refuses to grow a block that is not growable.
//
// Everything but growth is inline and growth works on a copy of the pointers: the writer's own
// address never leaves the caller, so the compiler may keep its pointers in registers. Once it
// escaped, every byte store (which may alias anything) reloaded the cursor from memory. Growth
// never sees the bytes either (they are copied inline after it), so a local the caller writes
// need not live in memory.
class BufferSliceWriter {
public:
    explicit BufferSliceWriter(BufferSlice& slice) noexcept : m_slice(slice)
    {
        if (SharedBuffer* block = slice.m_block) {
            m_base = block->GetData() + slice.m_offset;
            m_cursor = m_base + slice.m_length;
            m_end = block->GetData() + block->GetSize();
        }
    }
    ~BufferSliceWriter() { Finish(); }
    BufferSliceWriter(const BufferSliceWriter&) = delete;
    BufferSliceWriter& operator=(const BufferSliceWriter&) = delete;

    // False (nothing written) when the block cannot grow to take the bytes.
    bool Write(const void* bytes, std::uint32_t n) noexcept
    {
        if (static_cast<std::size_t>(m_end - m_cursor) < n) {
            Pointers pointers{m_base, m_cursor, m_end};
            const bool grown = Grow(m_slice, pointers, n);
            m_base = pointers.base;
            m_cursor = pointers.cursor;
            m_end = pointers.end;
            if (!grown) return false;
        }
        std::memcpy(m_cursor, bytes, n);
        m_cursor += n;
        return true;
    }
    // The view's length counting what was written so far.
    std::uint32_t GetLength() const noexcept { return static_cast<std::uint32_t>(m_cursor - m_base); }
    // Stores the length in the slice.
    void Finish() noexcept
    {
        if (m_base != nullptr) m_slice.m_length = GetLength();
    }

private:
    struct Pointers {
        std::uint8_t* base;
        std::uint8_t* cursor;
        std::uint8_t* end;
    };
    // Grows the block to take n more bytes after the cursor; false (pointers unchanged) when it
    // cannot.
    static bool Grow(BufferSlice& slice, Pointers& pointers, std::uint32_t n) noexcept;

    BufferSlice& m_slice;
    std::uint8_t* m_base = nullptr;
    std::uint8_t* m_cursor = nullptr;
    std::uint8_t* m_end = nullptr;
};
