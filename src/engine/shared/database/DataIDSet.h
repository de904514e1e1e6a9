// DataIDSet: the program's set of DataIDs, each entry carrying a word of flags.
//
// The currency of the database cache: objects report the ids they refer to into a set, and
// the cache requests whole sets. An entry is accepted only when its flags contain every bit
// of the required mask and none of the excluded mask; adding an id again merges its flags
// (bit 0x20 is replaced, every other bit accumulates). Nodes come from one process-wide
// pool (64 per block, never returned to the heap), so sets belong to one thread — the main
// thread. Buckets follow the program's prime table and bucket = DID mod count; iteration
// order is the HashMap's. At(i) keeps a cursor so that a walk 0, 1, ... count-1 is linear;
// every insertion resets it.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "engine/shared/database/DataID.h"

struct DataIDSetNode {
    std::uint32_t dataType = 0;
    DID did = InvalidDID;
    DataIDSetNode* next = nullptr;
    std::uint32_t flags = 0;

    DataID GetDataID() const noexcept { return DataID::Raw(did, dataType); }
};

class DataIDSet {
public:
    explicit DataIDSet(std::uint32_t bucketHint = 32) noexcept;
    DataIDSet(const DataIDSet& other);
    DataIDSet& operator=(const DataIDSet&) = delete;
    virtual ~DataIDSet();

    // True when the set changed.
    bool Add(const DataID& id, std::uint32_t flags = 0);
    // The type is taken from the installed registry.
    bool Add(DID did, std::uint32_t flags = 0) { return Add(DataID(did, 0), flags); }
    bool AddIds(const Buffer<std::uint32_t>& dids, std::uint32_t flags);
    bool AddSet(const DataIDSet& other);
    bool Contains(const DataID& id) const noexcept { return Find(id) != nullptr; }
    // Flags of an entry, 0 when absent.
    std::uint32_t GetFlags(const DataID& id) const noexcept;
    void Clear() noexcept;

    // The entry at a position of the iteration order; past the end, a shared empty entry.
    const DataIDSetNode& At(std::uint32_t position);

    std::uint32_t Count() const noexcept { return m_count; }
    std::uint32_t BucketCount() const noexcept { return m_bucketCount; }

    std::uint32_t requiredMask = 0;
    std::uint32_t excludedMask = 0;

    // Iteration in bucket order (buckets upward, each chain from its head).
    template <class F> void ForEach(F&& f) const
    {
        if (m_buckets == nullptr) return;
        for (std::uint32_t b = m_firstUsed; b < m_bucketCount; ++b)
            for (const DataIDSetNode* n = m_buckets[b]; n != nullptr; n = n->next) f(*n);
    }

    static const DataIDSetNode& EmptyEntry() noexcept;
    // Nodes the process-wide pool holds (allocated blocks × 64), for tests and statistics.
    static std::uint32_t PoolBlockCount() noexcept;

private:
    bool InsertNode(DataIDSetNode* node);
    DataIDSetNode* Find(const DataID& id) const noexcept;
    void Rehash(std::uint32_t bucketCount);
    void ResetCursor() noexcept { m_cursorBucket = m_bucketCount; m_cursorNode = nullptr; }
    bool StepCursor() noexcept;
    bool CursorBegin() noexcept;

    DataIDSetNode** m_buckets = nullptr;
    std::uint32_t m_firstUsed = 0;
    std::uint32_t m_bucketCount = 11;
    std::uint32_t m_count = 0;
    std::uint32_t m_cursorBucket = 0;
    DataIDSetNode* m_cursorNode = nullptr;
    std::int32_t m_cursorIndex = -1;
};

struct FlaggedDataIDSet {
    std::uint32_t mode = 0;
    DataIDSet set{32};

    FlaggedDataIDSet() = default;
    FlaggedDataIDSet(const FlaggedDataIDSet& other) : mode(other.mode), set(32) { set.AddSet(other.set); }
    FlaggedDataIDSet& operator=(const FlaggedDataIDSet& other)
    {
        if (this != &other) {
            mode = other.mode;
            set.Clear();
            set.AddSet(other.set);
        }
        return *this;
    }
};

// Several sets with their load modes, handed to the cache in one call.
class FlaggedDataIDSetList {
public:
    FlaggedDataIDSetList() = default;
    FlaggedDataIDSetList(const FlaggedDataIDSetList&) = delete;
    FlaggedDataIDSetList& operator=(const FlaggedDataIDSetList&) = delete;
    ~FlaggedDataIDSetList() { Clear(); }

    // Copies the item (its entries into a fresh set); false when storage cannot grow.
    bool Append(const FlaggedDataIDSet& item);
    bool SetCapacity(std::uint32_t n);
    void Clear() noexcept;
    std::uint32_t Count() const noexcept { return m_count; }
    std::uint32_t Capacity() const noexcept { return m_capacity; }
    const FlaggedDataIDSet& operator[](std::uint32_t i) const noexcept { return m_items[i]; }
    FlaggedDataIDSet& operator[](std::uint32_t i) noexcept { return m_items[i]; }

private:
    FlaggedDataIDSet* m_items = nullptr;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_count = 0;
};
