/*
 * Keeps a set of data ids with flag bits in a chained hash table, and walks it by position through
 * a cursor. Add filters and merges, then hands new nodes to InsertNode, which links them and grows
 * the table through Rehash. Nodes come from one process-wide pool, while each set owns its bucket
 * array. Changes to the contents reset the cursor, because it points straight at a node.
 * FlaggedDataIDSetList is a growable array of such sets, each with a mode.
 */
#include "engine/shared/database/DataIDSet.h"

#include <cstring>
#include <new>

#include "core/memory/FixedSizePool.h"

namespace dataidset_detail {

FixedSizePool& NodePool()
{
    // One process-wide pool, never shrunk: sets are built and dropped many times a frame.
    static FixedSizePool* pool = new FixedSizePool(sizeof(DataIDSetNode), 64);
    // The pool is never deleted, so sets destroyed during program exit can still release their
    // nodes.
    return *pool;
}

DataIDSetNode* NewNode()
{
    void* memory = NodePool().Allocate();
    return memory != nullptr ? new (memory) DataIDSetNode() : nullptr;
}

void FreeNode(DataIDSetNode* node) noexcept { NodePool().Release(node); }

const DataIDSetNode g_emptyEntry{};

} // namespace dataidset_detail

using namespace dataidset_detail;

// No bucket array is allocated here; InsertNode creates it with the first node, using the count
// chosen now.
DataIDSet::DataIDSet(std::uint32_t bucketHint) noexcept
{
    m_bucketCount = PrimeBucketCountFor(bucketHint);
    ResetCursor();
}

DataIDSet::DataIDSet(const DataIDSet& other) : DataIDSet(other.m_bucketCount)
{
    // The masks come first because AddSet goes through Add, which filters by them.
    requiredMask = other.requiredMask;
    excludedMask = other.excludedMask;
    AddSet(other);
}

DataIDSet::~DataIDSet()
{
    Clear();
    delete[] m_buckets;
    m_buckets = nullptr;
    m_count = 0;
}

const DataIDSetNode& DataIDSet::EmptyEntry() noexcept { return g_emptyEntry; }

std::uint32_t DataIDSet::PoolBlockCount() noexcept { return NodePool().BlockCount(); }

DataIDSetNode* DataIDSet::Find(const DataID& id) const noexcept
{
    // An empty set may have no bucket array yet, so this test also guards the null pointer.
    if (m_count == 0) return nullptr;
    for (DataIDSetNode* n = m_buckets[id.did % m_bucketCount]; n != nullptr; n = n->next)
        if (n->did == id.did && n->dataType == id.dataType) return n;
    return nullptr;
}

std::uint32_t DataIDSet::GetFlags(const DataID& id) const noexcept
{
    const DataIDSetNode* n = Find(id);
    return n != nullptr ? n->flags : 0;
}

// Answers whether the set changed, so a known id whose flags bring nothing new gives false, as
// does a refused id or a failed allocation. The flags must contain each bit of requiredMask and no
// bit of excludedMask.
bool DataIDSet::Add(const DataID& id, std::uint32_t flags)
{
    if (id.did == InvalidDID) return false;
    if ((flags & requiredMask) != requiredMask || (flags & excludedMask) != 0) return false;
    if (DataIDSetNode* existing = Find(id)) {
        // Bits accumulate except 0x20, which survives only if the new flags carry it too: 0x28
        // merged with 0x02 gives 0x0A.
        const std::uint32_t merged = (existing->flags & ~0x20u) | flags;
        const bool changed = merged != existing->flags;
        existing->flags = merged;
        if (changed) ResetCursor();
        return changed;
    }
    DataIDSetNode* node = NewNode();
    if (node == nullptr) return false;
    node->dataType = id.dataType;
    node->did = id.did;
    node->next = nullptr;
    node->flags = flags;
    return InsertNode(node);
}

// Takes ownership of a pool node: a new id is linked, while a duplicate or InvalidDID sends the
// node back to the pool. The caller must not touch it afterwards, as true can also mean that just
// the flags of an existing node changed.
bool DataIDSet::InsertNode(DataIDSetNode* node)
{
    const DataID id = node->GetDataID();
    DataIDSetNode* existing = node->did != InvalidDID ? Find(id) : nullptr;
    if (node->did != InvalidDID && existing == nullptr) {
        if (m_buckets == nullptr) {
            m_buckets = new DataIDSetNode*[m_bucketCount]();
            m_firstUsed = m_bucketCount;
        }
        // Grows once the average chain would pass two nodes: with 11 buckets the 23rd id triggers
        // it. At the largest prime the table stays and the chains lengthen.
        if (2 * std::uint64_t{m_bucketCount} < std::uint64_t{m_count} + 1) {
            const std::uint32_t index = PrimeTableIndexFor(m_bucketCount);
            if (index + 1 < kPrimeTableSize) Rehash(PrimeTable[index + 1]);
        }
        // Taken after the possible rehash, since the modulus may have changed.
        const std::uint32_t bucket = node->did % m_bucketCount;
        node->next = m_buckets[bucket];
        m_buckets[bucket] = node;
        ++m_count;
        if (bucket < m_firstUsed) m_firstUsed = bucket;
        ResetCursor();
        return true;
    }
    bool changed = false;
    if (existing != nullptr) {
        const std::uint32_t merged = (existing->flags & ~0x20u) | node->flags;
        changed = merged != existing->flags;
        existing->flags = merged;
    }
    FreeNode(node);
    if (changed) ResetCursor();
    return changed;
}

void DataIDSet::Rehash(std::uint32_t bucketCount)
{
    DataIDSetNode** old = m_buckets;
    const std::uint32_t oldCount = m_bucketCount;
    m_buckets = new DataIDSetNode*[bucketCount]();
    m_bucketCount = bucketCount;
    m_firstUsed = bucketCount;
    // Relink walking the old buckets downward and each chain reversed, so that chains keep
    // their relative order after head insertion.
    if (old != nullptr) {
        for (std::uint32_t b = oldCount; b-- > 0;) {
            DataIDSetNode* reversed = nullptr;
            for (DataIDSetNode* n = old[b]; n != nullptr;) {
                DataIDSetNode* next = n->next;
                n->next = reversed;
                reversed = n;
                n = next;
            }
            while (reversed != nullptr) {
                DataIDSetNode* next = reversed->next;
                const std::uint32_t bucket = reversed->did % m_bucketCount;
                reversed->next = m_buckets[bucket];
                m_buckets[bucket] = reversed;
                if (bucket < m_firstUsed) m_firstUsed = bucket;
                reversed = next;
            }
        }
    }
    delete[] old;
    ResetCursor();
}

bool DataIDSet::AddIds(const Buffer<std::uint32_t>& dids, std::uint32_t flags)
{
    if ((flags & requiredMask) != requiredMask || (flags & excludedMask) != 0) return false;
    bool changed = false;
    for (std::uint32_t i = 0; i < dids.Count(); ++i) changed |= Add(DataID(dids[i], 0), flags);
    return changed;
}

bool DataIDSet::AddSet(const DataIDSet& other)
{
    if (&other == this) return false;
    bool changed = false;
    other.ForEach([&](const DataIDSetNode& n) { changed |= Add(n.GetDataID(), n.flags); });
    return changed;
}

void DataIDSet::Clear() noexcept
{
    if (m_buckets != nullptr) {
        // Buckets below m_firstUsed are empty, so the sweep starts there. The array itself stays
        // for reuse.
        for (std::uint32_t b = m_firstUsed; b < m_bucketCount; ++b) {
            for (DataIDSetNode* n = m_buckets[b]; n != nullptr;) {
                DataIDSetNode* next = n->next;
                FreeNode(n);
                n = next;
            }
            m_buckets[b] = nullptr;
        }
        m_firstUsed = m_bucketCount;
    }
    m_count = 0;
    ResetCursor();
    m_cursorIndex = -1;
}

bool DataIDSet::CursorBegin() noexcept
{
    m_cursorNode = nullptr;
    m_cursorBucket = m_bucketCount;
    if (m_buckets == nullptr || m_count == 0) return false;
    for (std::uint32_t b = m_firstUsed; b < m_bucketCount; ++b) {
        if (m_buckets[b] != nullptr) {
            m_cursorBucket = b;
            m_cursorNode = m_buckets[b];
            return true;
        }
    }
    return false;
}

bool DataIDSet::StepCursor() noexcept
{
    if (m_cursorNode == nullptr) return false;
    if (m_cursorNode->next != nullptr) {
        m_cursorNode = m_cursorNode->next;
        return true;
    }
    for (std::uint32_t b = m_cursorBucket + 1; b < m_bucketCount; ++b) {
        if (m_buckets[b] != nullptr) {
            m_cursorBucket = b;
            m_cursorNode = m_buckets[b];
            return true;
        }
    }
    m_cursorBucket = m_bucketCount;
    m_cursorNode = nullptr;
    return false;
}

// Walking positions upward costs one step each, because the cursor remembers the last index. After
// At(2), At(3) steps once, but At(5) goes back to the first node and steps five times. Past the
// end the shared empty entry comes back.
const DataIDSetNode& DataIDSet::At(std::uint32_t position)
{
    const auto index = static_cast<std::int32_t>(position);
    if (position == 0) {
        CursorBegin();
    } else if (m_cursorNode != nullptr && index == m_cursorIndex) {
        // stays
    } else if (m_cursorNode != nullptr && index == m_cursorIndex + 1) {
        StepCursor();
    } else {
        CursorBegin();
        for (std::uint32_t i = 0; i < position && m_cursorNode != nullptr; ++i) StepCursor();
    }
    if (m_cursorNode == nullptr) return g_emptyEntry;
    m_cursorIndex = index;
    return *m_cursorNode;
}

bool FlaggedDataIDSetList::SetCapacity(std::uint32_t n)
{
    if (n == 0) {
        delete[] m_items;
        m_items = nullptr;
        m_capacity = m_count = 0;
        return true;
    }
    if (n < m_count) return false;
    auto* items = new (std::nothrow) FlaggedDataIDSet[n];
    if (items == nullptr) return false;
    for (std::uint32_t i = 0; i < m_count; ++i) items[i] = m_items[i];
    // The old array goes only after the new one is filled, so a failed allocation leaves the list
    // as it was.
    delete[] m_items;
    m_items = items;
    m_capacity = n;
    return true;
}

bool FlaggedDataIDSetList::Append(const FlaggedDataIDSet& item)
{
    if (m_count == m_capacity) {
        // Capacity runs 4, 8, 16 and so on; the next line covers a doubling that wraps around.
        std::uint32_t capacity = m_capacity < 4 ? 4 : m_capacity * 2;
        if (capacity < m_count + 1) capacity = m_count + 1;
        if (!SetCapacity(capacity)) return false;
    }
    FlaggedDataIDSet& slot = m_items[m_count];
    slot.mode = item.mode;
    // AddSet merges, so whatever the slot held must go first.
    slot.set.Clear();
    slot.set.AddSet(item.set);
    ++m_count;
    return true;
}

void FlaggedDataIDSetList::Clear() noexcept
{
    delete[] m_items;
    m_items = nullptr;
    m_capacity = m_count = 0;
}
