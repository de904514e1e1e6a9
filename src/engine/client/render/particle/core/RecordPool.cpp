#include "engine/client/render/particle/core/RecordPool.h"

#include <cstring>
#include <new>

#include "engine/client/render/particle/core/CoreArena.h"

namespace {

constexpr std::size_t kPoolHeaderBytes = 32;
static_assert(sizeof(RecordPool) <= kPoolHeaderBytes);
static_assert(sizeof(RecordHeader) == 32);

std::size_t StrideOf(std::uint32_t recordSize)
{
    return sizeof(RecordHeader) + CoreArena::RoundUp(recordSize);
}

RecordPoolNode* NodesOf(RecordPool* pool)
{
    return reinterpret_cast<RecordPoolNode*>(reinterpret_cast<std::uint8_t*>(pool) + kPoolHeaderBytes);
}

RecordHeader* HeaderOf(const void* record)
{
    return reinterpret_cast<RecordHeader*>(const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(record)) -
                                           sizeof(RecordHeader));
}

} // namespace

std::size_t RecordPool::BytesFor(std::int32_t capacity, std::uint32_t recordSize)
{
    const std::size_t n = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
    return kPoolHeaderBytes + n * (sizeof(RecordPoolNode) + StrideOf(recordSize));
}

std::int32_t RecordPool::Create(RecordPool*& out, const char*, std::int32_t capacity, std::uint32_t recordSize)
{
    out = nullptr;
    if (capacity < 0) return -1;
    const std::size_t bytes = BytesFor(capacity, recordSize);
    void* memory = GetCoreArena().Alloc(bytes);
    if (memory == nullptr) return -1;
    std::memset(memory, 0, bytes);
    auto* pool = new (memory) RecordPool();
    pool->recordSize = recordSize;
    pool->capacity = capacity;
    RecordPoolNode* nodes = NodesOf(pool);
    std::uint8_t* slots = reinterpret_cast<std::uint8_t*>(nodes + capacity);
    const std::size_t stride = StrideOf(recordSize);
    for (std::int32_t i = capacity; i-- > 0;) {
        auto* header = new (slots + static_cast<std::size_t>(i) * stride) RecordHeader();
        RecordPoolNode* node = new (nodes + i) RecordPoolNode();
        header->node = node;
        header->pool = pool;
        node->slot = reinterpret_cast<std::uint8_t*>(header + 1);
        node->next = pool->freeHead;
        pool->freeHead = node;
    }
    out = pool;
    return 0;
}

void RecordPool::Destroy(RecordPool*& pool)
{
    if (pool == nullptr) return;
    GetCoreArena().Free(pool);
    pool = nullptr;
}

void* RecordPool::Take(RecordPool* pool)
{
    if (pool == nullptr || pool->freeHead == nullptr) return nullptr;
    RecordPoolNode* node = pool->freeHead;
    pool->freeHead = node->next;
    node->next = nullptr;
    node->previous = 0;
    ++pool->inUse;
    return node->slot;
}

std::int32_t RecordPool::TakeMany(void** out, RecordPool* pool, std::int32_t wanted)
{
    if (wanted <= 0 || pool == nullptr || pool->freeHead == nullptr || out == nullptr) return 0;
    const std::int32_t free = pool->capacity - pool->inUse;
    const std::int32_t count = wanted < free ? wanted : free;
    std::int32_t taken = 0;
    while (taken < count && pool->freeHead != nullptr)
        out[taken++] = Take(pool);
    return taken;
}

std::int32_t RecordPool::Release(void* record)
{
    if (record == nullptr) return 0;
    RecordHeader* header = HeaderOf(record);
    RecordPool* pool = header->pool;
    RecordPoolNode* node = header->node;
    node->next = pool->freeHead;
    pool->freeHead = node;
    if (pool->inUse > 0) --pool->inUse;
    return 0;
}

RecordPool* RecordPool::PoolOf(const void* record)
{
    return record != nullptr ? HeaderOf(record)->pool : nullptr;
}
