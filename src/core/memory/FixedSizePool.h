// FixedSizePool: memory for many small objects of one size, one allocation per block of
// items instead of one per object.
//
// Blocks come from the array form of operator new and are never given back before the
// pool is destroyed; released items go onto a free list threaded through their first
// word. Allocate hands out the most recently released item first (last in, first out),
// and the items of a new block in ascending address order. Destroying the pool frees every
// block at once, whether or not its items were released.
//
// Items are at least pointer-sized and rounded up to pointer alignment, so the free-list
// link and the objects placed there are aligned. No locking: a pool belongs to one thread
// or to its owner's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class FixedSizePool {
public:
    FixedSizePool(std::uint32_t itemSize, std::uint32_t itemsPerBlock) noexcept;
    // The older form; the two leading arguments are ignored.
    FixedSizePool(std::uint32_t ignored1, std::uint32_t ignored2, std::uint32_t itemSize,
                  std::uint32_t itemsPerBlock) noexcept;
    ~FixedSizePool();
    FixedSizePool(const FixedSizePool&) = delete;
    FixedSizePool& operator=(const FixedSizePool&) = delete;

    void* Allocate()
    {
        if (m_freeHead == nullptr) {
            Grow();
        }
        void* item = m_freeHead;
        std::memcpy(&m_freeHead, item, sizeof(void*));
        return item;
    }

    void Release(void* item) noexcept
    {
        std::memcpy(item, &m_freeHead, sizeof(void*));
        m_freeHead = item;
    }

    // Adds one block of items in front of the free list.
    void Grow();

    std::uint32_t ItemSize() const noexcept { return m_itemSize; }
    std::uint32_t ItemsPerBlock() const noexcept { return m_itemsPerBlock; }
    std::uint32_t BlockCount() const noexcept { return m_blockCount; }
    std::uint32_t BlockListCapacity() const noexcept { return m_blockCapacity; }

    // The block list's growth rule: at least 4, then the next power of two up to 16,384,
    // then the next multiple of 16,384.
    static std::uint32_t GrowCapacity(std::uint32_t needed) noexcept;

private:
    std::uint32_t m_itemSize;
    std::uint32_t m_itemsPerBlock;
    void** m_blocks = nullptr;
    std::uint32_t m_blockCapacity = 0;
    std::uint32_t m_blockCount = 0;
    void* m_freeHead = nullptr;
};
