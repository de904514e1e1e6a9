/*
 * Implements a pool as a single arena allocation: the pool header, then an array of nodes, then
 * the record slots. Take pops the free list or, when that is empty, carves the next untouched
 * slot; Release pushes the record's node back. The header in front of each record leads from its
 * address to its node and pool, so only addresses handed out by Take may be given to Release or
 * PoolOf.
 */
#include "engine/client/render/particle/core/RecordPool.h"

#include <cstring>
#include <new>

#include "engine/client/render/particle/core/CoreArena.h"

namespace {

constexpr std::size_t kPoolHeaderBytes = 32;
static_assert(sizeof(RecordPool) <= kPoolHeaderBytes);
static_assert(sizeof(RecordHeader) == 32);

// The distance from one slot to the next: the 32-byte record header plus the record size rounded
// up by the arena's rule.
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

// With 32-byte nodes, 100 records take 32 + 100 * (32 + stride) bytes. A capacity of zero or less
// counts as no records.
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
    // Only the pool's own header is written here: each record and its node are cleared when
    // first carved, so pages of records no world asks for are never touched.
    auto* pool = new (memory) RecordPool();
    pool->recordSize = recordSize;
    pool->capacity = capacity;
    out = pool;
    return 0;
}

void RecordPool::Destroy(RecordPool*& pool)
{
    if (pool == nullptr) return;
    // The records lie inside this one allocation, so they all go with it, taken or not, and no
    // record destructor runs.
    GetCoreArena().Free(pool);
    pool = nullptr;
}

void* RecordPool::Take(RecordPool* pool)
{
    if (pool == nullptr) return nullptr;
    RecordPoolNode* node = pool->freeHead;
    if (node != nullptr) {
        pool->freeHead = node->next;
    } else {
        // The records released so far are all in use again: carve the next one never taken,
        // which is the record the free list would have held next had it been built whole.
        if (pool->carved >= pool->capacity) return nullptr;
        const std::size_t index = static_cast<std::size_t>(pool->carved++);
        const std::size_t stride = StrideOf(pool->recordSize);
        // Slots begin right after the last node, so their place depends on capacity, which must
        // not change after Create.
        std::uint8_t* slot = reinterpret_cast<std::uint8_t*>(NodesOf(pool) + pool->capacity) + index * stride;
        // Only a first use is cleared. A record from the free list still holds its old contents,
        // so callers must set what they rely on.
        std::memset(slot, 0, stride);
        auto* header = new (slot) RecordHeader();
        node = new (NodesOf(pool) + index) RecordPoolNode();
        header->node = node;
        header->pool = pool;
        node->slot = reinterpret_cast<std::uint8_t*>(header + 1);
    }
    node->next = nullptr;
    node->previous = 0;
    ++pool->inUse;
    return node->slot;
}

std::int32_t RecordPool::TakeMany(void** out, RecordPool* pool, std::int32_t wanted)
{
    if (wanted <= 0 || pool == nullptr || out == nullptr) return 0;
    // Counts released and uncarved records alike: capacity 10 with 7 in use leaves 3, so asking
    // for 5 yields 3.
    const std::int32_t free = pool->capacity - pool->inUse;
    const std::int32_t count = wanted < free ? wanted : free;
    std::int32_t taken = 0;
    while (taken < count) {
        void* record = Take(pool);
        if (record == nullptr) break;
        out[taken++] = record;
    }
    return taken;
}

std::int32_t RecordPool::Release(void* record)
{
    if (record == nullptr) return 0;
    RecordHeader* header = HeaderOf(record);
    RecordPool* pool = header->pool;
    RecordPoolNode* node = header->node;
    // Release once per Take; a second release would link the same node into the list twice and
    // hand one record to two users.
    node->next = pool->freeHead;
    pool->freeHead = node;
    if (pool->inUse > 0) --pool->inUse;
    return 0;
}

RecordPool* RecordPool::PoolOf(const void* record)
{
    return record != nullptr ? HeaderOf(record)->pool : nullptr;
}
