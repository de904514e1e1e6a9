// RecordPool: a named pool of fixed-size records carved from one allocation of the core arena.
// Every record sits behind a small header that names its node and its pool, so a record is
// released knowing only its own address. Take and release are pushes and pops on the free
// list: the last record released is the next one taken, its contents as they were left.
// Records never taken are carved in address order when the free list runs dry, so a pool
// sized for the worst case costs resident memory only for the records a world has used.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct RecordPoolNode {
    std::uint8_t* slot = nullptr;
    RecordPoolNode* next = nullptr;
    // Always 0; kept so a node has the list shape the rest of the core walks.
    std::uint64_t previous = 0;
    std::uint64_t spare = 0;
};

struct RecordPool;

struct RecordHeader {
    RecordPoolNode* node = nullptr;
    RecordPool* pool = nullptr;
    std::uint64_t spare[2] = {0, 0};
};

struct RecordPool {
    std::uint32_t recordSize = 0;
    std::int32_t capacity = 0;
    std::int32_t inUse = 0;
    // Records carved so far; the rest of the pool has not been written since Create.
    std::int32_t carved = 0;
    RecordPoolNode* freeHead = nullptr;

    // The bytes of arena a pool takes (its own allocation, without the arena's framing).
    static std::size_t BytesFor(std::int32_t capacity, std::uint32_t recordSize);
    // 0, or -1 when the arena has no room (out is null then). The name labels the pool for
    // its creator only.
    static std::int32_t Create(RecordPool*& out, const char* name, std::int32_t capacity, std::uint32_t recordSize);
    static void Destroy(RecordPool*& pool);
    // Null when every record is in use.
    static void* Take(RecordPool* pool);
    // The records taken, at most what is free, in free-list order.
    static std::int32_t TakeMany(void** out, RecordPool* pool, std::int32_t wanted);
    // 0; a null record is ignored.
    static std::int32_t Release(void* record);
    // The pool a record of one came from.
    static RecordPool* PoolOf(const void* record);
};
