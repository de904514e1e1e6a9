#include "core/memory/FixedSizePool.h"

#include <new>

namespace {

std::uint32_t PoolItemSize(std::uint32_t requested)
{
    constexpr std::uint32_t kPointer = sizeof(void*);
    const std::uint32_t size = requested < kPointer ? kPointer : requested;
    return (size + kPointer - 1) & ~(kPointer - 1);
}

} // namespace

FixedSizePool::FixedSizePool(std::uint32_t itemSize, std::uint32_t itemsPerBlock) noexcept
    : m_itemSize(PoolItemSize(itemSize)), m_itemsPerBlock(itemsPerBlock == 0 ? 1 : itemsPerBlock)
{
}

FixedSizePool::FixedSizePool(std::uint32_t /*ignored1*/, std::uint32_t /*ignored2*/, std::uint32_t itemSize,
                             std::uint32_t itemsPerBlock) noexcept
    : FixedSizePool(itemSize, itemsPerBlock)
{
}

FixedSizePool::~FixedSizePool()
{
    for (std::uint32_t i = 0; i < m_blockCount; ++i) {
        delete[] static_cast<unsigned char*>(m_blocks[i]);
    }
    delete[] m_blocks;
}

std::uint32_t FixedSizePool::GrowCapacity(std::uint32_t needed) noexcept
{
    constexpr std::uint32_t kDoublingLimit = 16384;
    if (needed <= 4) {
        return 4;
    }
    if (needed <= kDoublingLimit) {
        std::uint32_t capacity = 8;
        while (capacity < needed) {
            capacity <<= 1;
        }
        return capacity;
    }
    return (needed + kDoublingLimit - 1) / kDoublingLimit * kDoublingLimit;
}

void FixedSizePool::Grow()
{
    const std::size_t itemSize = m_itemSize;
    const std::size_t count = m_itemsPerBlock;
    auto* block = new unsigned char[itemSize * count];
    // Item i links to item i + 1; the last one to the items released earlier.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        void* next = block + (i + 1) * itemSize;
        std::memcpy(block + i * itemSize, &next, sizeof next);
    }
    std::memcpy(block + (count - 1) * itemSize, &m_freeHead, sizeof m_freeHead);
    m_freeHead = block;

    if (m_blockCount == m_blockCapacity) {
        const std::uint32_t capacity = GrowCapacity(m_blockCapacity + 1);
        auto** blocks = new (std::nothrow) void*[capacity];
        if (blocks == nullptr) {
            return;   // the items stay usable; the block is simply not freed with the pool
        }
        if (m_blockCount != 0) {
            std::memcpy(blocks, m_blocks, m_blockCount * sizeof(void*));
        }
        delete[] m_blocks;
        m_blocks = blocks;
        m_blockCapacity = capacity;
    }
    m_blocks[m_blockCount++] = block;
}
