// The script value types that are plain sequences scripts fill and drain: pair queues (arrays
// of fixed-size pairs their natives keep as binary heaps), value buffers of 32-bit words,
// 64-bit words or interpreter handles, and weighted bags (a pool and the drawn entries).
//
// Guarantees:
//   - a saved pair queue keeps its storage order (the heap order): pairs are written from the
//     last index down and each is read back into the index it was written from;
//   - reading never trusts a count or capacity: a pair queue whose capacity is below its
//     count, whose pairs cannot fit in the bytes left, or whose storage would pass 4 GiB,
//     and any buffer or bag array whose elements cannot fit in the bytes left, records E_FAIL
//     before anything is allocated and leaves the value empty;
//   - a queue whose storage cannot be allocated holds no pairs (count 0).
// The ordering of pairs belongs to the natives that use them; the tree over a bag's pool is
// kept by the bag's own operations.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>

#include "core/container/Buffer.h"
#include "core/serialize/Archive.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/random/Random.h"

namespace value_sequences_detail {

inline void SerializeWord(Archive& archive, std::uint32_t& value)
{
    archive.SerializeUInt32(value);
}
inline void SerializeWord(Archive& archive, std::int32_t& value)
{
    std::uint32_t word = static_cast<std::uint32_t>(value);
    archive.SerializeUInt32(word);
    value = static_cast<std::int32_t>(word);
}
// Low word first, as the archive writes every integer.
inline void SerializeWord(Archive& archive, std::uint64_t& value)
{
    std::uint32_t low = static_cast<std::uint32_t>(value);
    std::uint32_t high = static_cast<std::uint32_t>(value >> 32);
    if (archive.SerializeUInt32(low) == nullptr || archive.SerializeUInt32(high) == nullptr) return;
    if (archive.IsReading()) value = (std::uint64_t{high} << 32) | low;
}

// Reads or writes an element count and sizes the buffer to it exactly (new elements zero).
// False, with E_FAIL recorded and the buffer empty, when the elements cannot fit in the
// bytes left or the storage cannot grow.
template <class T> bool SerializeSequenceCount(Archive& archive, Buffer<T>& buffer, std::uint32_t elementBytes)
{
    std::uint32_t count = buffer.Count();
    const bool header = archive.SerializeUInt32(count) != nullptr;
    if (!header && archive.IsWriting()) return false;
    if (archive.IsReading()) {
        if (!header || std::uint64_t{count} * elementBytes > archive.GetBytesLeft() || !buffer.Resize(count, true)) {
            buffer.Resize(0);
            archive.SetError(E_FAIL);
            return false;
        }
    }
    return true;
}

} // namespace value_sequences_detail

// Pairs of (First, Second); when kHandleSecond the second member is an interpreter handle.
template <class First, class Second, bool kHandleSecond = false> class PairQueue {
public:
    struct Pair {
        First first;
        Second second;
    };
    static constexpr std::uint32_t kInitialCapacity = 64;
    static constexpr std::uint32_t kCopyGranule = 16;
    static constexpr std::uint32_t kPairBytes = sizeof(First) + sizeof(Second);

    PairQueue() { Allocate(kInitialCapacity); }
    // The copy has room for the source's pairs rounded up to 16 (16 when empty); the source's
    // own capacity is not copied.
    PairQueue(const PairQueue& other)
    {
        std::uint64_t capacity = (std::uint64_t{other.m_count} + kCopyGranule - 1) / kCopyGranule * kCopyGranule;
        if (capacity == 0) capacity = kCopyGranule;
        if (!Allocate(capacity)) return;
        for (std::uint32_t i = 0; i < other.m_count; ++i)
            m_pairs[i] = other.m_pairs[i];
        m_count = other.m_count;
    }
    PairQueue& operator=(const PairQueue&) = delete;
    ~PairQueue() { delete[] m_pairs; }

    std::uint32_t Count() const noexcept { return m_count; }
    std::uint32_t Capacity() const noexcept { return m_capacity; }
    Pair& operator[](std::uint32_t i) noexcept { return m_pairs[i]; }
    const Pair& operator[](std::uint32_t i) const noexcept { return m_pairs[i]; }

    // Appends at the end, doubling the storage when full; false when it cannot grow.
    bool Append(const Pair& pair)
    {
        if (m_count == m_storage) {
            const std::uint64_t wanted = m_storage < kCopyGranule ? kCopyGranule : std::uint64_t{m_storage} * 2;
            const std::uint32_t capacity = m_capacity;
            if (!Reallocate(wanted)) return false;
            if (capacity > m_capacity) m_capacity = capacity;
        }
        m_pairs[m_count++] = pair;
        return true;
    }
    // Drops the last pair (the natives move the one to remove there first).
    void RemoveLast() noexcept
    {
        if (m_count != 0) --m_count;
    }

    std::uint32_t SerializedSize() const { return m_count * kPairBytes + 4; }

    void ForEachReference(ReferenceVisitor& visitor) const requires kHandleSecond
    {
        for (std::uint32_t i = 0; i < m_count; ++i)
            visitor.Visit(m_pairs[i].second);
    }
    void RemapReferences(const ReferenceHandleMap& map) requires kHandleSecond
    {
        for (std::uint32_t i = 0; i < m_count; ++i)
            m_pairs[i].second = map.Map(m_pairs[i].second);
    }

    void Serialize(Archive& archive)
    {
        std::uint32_t count = m_count;
        std::uint32_t capacity = m_capacity;
        const bool header = archive.SerializeUInt32(count) != nullptr && archive.SerializeUInt32(capacity) != nullptr;
        if (archive.IsReading()) {
            // Storage is made for the pairs read; the saved capacity is kept as the queue's own
            // and written back, so a large capacity in an image costs nothing until it fills.
            if (!header || capacity < count || std::uint64_t{count} * kPairBytes > archive.GetBytesLeft() ||
                std::uint64_t{capacity} * sizeof(Pair) > 0xFFFFFFFFull || !Reallocate(count, false, count)) {
                m_count = 0;
                archive.SetError(E_FAIL);
                return;
            }
            m_capacity = capacity;
            m_count = count;
        } else if (!header) {
            return;
        }
        for (std::uint32_t i = count; i-- > 0 && !archive.IsInError();) {
            value_sequences_detail::SerializeWord(archive, m_pairs[i].first);
            value_sequences_detail::SerializeWord(archive, m_pairs[i].second);
        }
    }

private:
    static Pair* NewStorage(std::uint64_t capacity)
    {
        // Storage beyond 32-bit byte sizes is refused, as a request for the largest size would be.
        if (capacity * sizeof(Pair) > 0xFFFFFFFFull) return nullptr;
        return new (std::nothrow) Pair[capacity == 0 ? 1 : capacity];
    }
    bool Allocate(std::uint64_t capacity)
    {
        m_pairs = NewStorage(capacity);
        m_capacity = m_pairs != nullptr ? static_cast<std::uint32_t>(capacity) : 0;
        m_storage = m_capacity;
        return m_pairs != nullptr;
    }
    // New storage of the capacity; the first `cleared` pairs are zero unless kept from the
    // old storage (pairs past the count are written before they are read).
    bool Reallocate(std::uint64_t capacity, bool keep = true, std::uint32_t cleared = 0)
    {
        Pair* fresh = NewStorage(capacity);
        if (fresh == nullptr) return false;
        if (keep)
            for (std::uint32_t i = 0; i < m_count; ++i)
                fresh[i] = m_pairs[i];
        else
            for (std::uint32_t i = 0; i < cleared; ++i)
                fresh[i] = Pair{};
        delete[] m_pairs;
        m_pairs = fresh;
        m_capacity = static_cast<std::uint32_t>(capacity);
        m_storage = m_capacity;
        return true;
    }

    Pair* m_pairs = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0; // the queue's capacity as saved and copied
    std::uint32_t m_storage = 0;  // pairs allocated; below m_capacity only after a load
};

// A growable array of 32-bit words, 64-bit words or interpreter handles (kHandles).
template <class T, bool kHandles = false> class ValueBuffer {
public:
    Buffer<T> values;

    std::uint32_t SerializedSize() const { return values.Count() * static_cast<std::uint32_t>(sizeof(T)) + 4; }

    void ForEachReference(ReferenceVisitor& visitor) const requires kHandles
    {
        for (const T& handle : values)
            visitor.Visit(handle);
    }
    void RemapReferences(const ReferenceHandleMap& map) requires kHandles
    {
        for (T& handle : values)
            handle = map.Map(handle);
    }

    void Serialize(Archive& archive)
    {
        if (!value_sequences_detail::SerializeSequenceCount(archive, values, sizeof(T))) return;
        for (std::uint32_t i = 0; i < values.Count() && !archive.IsInError(); ++i)
            value_sequences_detail::SerializeWord(archive, values[i]);
    }
};

// A pool of weighted entries and the entries drawn from it. The pool is an implicit binary
// tree (the children of entry i are 2i + 1 and 2i + 2) whose subtree sums let a draw pick an
// entry with probability proportional to its weight.
//
// Weights are signed script ints: Add counts a negative weight as 0, a draw fails while the
// total is 0 or less, and the walk of a draw never leaves the pool, so sums brought out of
// step by a saved image can bias a draw but never reach outside the pool.
template <class V> class WeightedBag {
public:
    struct Entry {
        V value;
        std::int32_t weight;
        std::int32_t subtreeSum;
    };
    static constexpr std::uint32_t kEntryBytes = sizeof(V) + 8;

    Buffer<Entry> pool;
    Buffer<Entry> drawn;

    // Appends to the pool and adds the weight to every ancestor's sum; false when the pool
    // cannot grow.
    bool Add(V value, std::int32_t weight)
    {
        if (weight < 0) weight = 0;
        if (!pool.Add(Entry{value, weight, weight})) return false;
        AddToAncestors(pool.Count() - 1, weight);
        return true;
    }

    // Appends to the pool without touching any sum (its own sum is 0), for a pool filled
    // first and summed once by RecomputeSums; false when the pool cannot grow.
    bool Append(V value, std::int32_t weight)
    {
        if (weight < 0) weight = 0;
        return pool.Add(Entry{value, weight, 0});
    }

    // Every subtree sum again, from the last entry up to the root.
    void RecomputeSums()
    {
        const std::uint32_t count = pool.Count();
        for (std::uint32_t i = count; i-- > 0;) {
            std::int64_t sum = pool[i].weight;
            const std::uint64_t left = 2 * std::uint64_t{i} + 1;
            if (left < count) sum += pool[static_cast<std::uint32_t>(left)].subtreeSum;
            if (left + 1 < count) sum += pool[static_cast<std::uint32_t>(left + 1)].subtreeSum;
            pool[i].subtreeSum = Wrap(sum);
        }
    }

    // The root's sum; 0 for an empty pool.
    std::int32_t Total() const { return pool.Count() == 0 ? 0 : pool[0].subtreeSum; }

    // The index a draw takes: false when the pool is empty or its total is 0 or less.
    bool PickIndex(std::uint32_t& index) const
    {
        const std::uint32_t count = pool.Count();
        if (count == 0 || pool[0].subtreeSum <= 0) return false;
        const std::int64_t r = RandomIntInRange(1, pool[0].subtreeSum);
        std::uint32_t c = 0;
        std::int64_t a = pool[0].weight;
        while (a < r) {
            const std::uint64_t left = 2 * std::uint64_t{c} + 1;
            if (left >= count) break;
            if (a + pool[static_cast<std::uint32_t>(left)].subtreeSum < r) {
                if (left + 1 >= count) break;
                a += std::int64_t{pool[static_cast<std::uint32_t>(left)].subtreeSum} +
                     pool[static_cast<std::uint32_t>(left + 1)].weight;
                c = static_cast<std::uint32_t>(left + 1);
            } else {
                a += pool[static_cast<std::uint32_t>(left)].weight;
                c = static_cast<std::uint32_t>(left);
            }
        }
        index = c;
        return true;
    }

    // Moves the pool entry at index to the drawn list; the last pool entry takes its slot.
    // False when the index is outside the pool.
    bool RemoveAt(std::uint32_t index)
    {
        const std::uint32_t count = pool.Count();
        if (index >= count) return false;
        drawn.Add(pool[index]);
        const std::uint32_t last = count - 1;
        const std::int32_t lastWeight = pool[last].weight;
        const std::int32_t oldWeight = pool[index].weight;
        AddToAncestors(last, Negate(lastWeight));
        pool[index].value = pool[last].value;
        pool[index].weight = lastWeight;
        const std::int32_t change = Wrap(std::int64_t{lastWeight} - oldWeight);
        pool[index].subtreeSum = Wrap(std::int64_t{pool[index].subtreeSum} + change);
        AddToAncestors(index, change);
        pool.Resize(last);
        return true;
    }

    // Draws one entry: its value, and the entry moves to the drawn list.
    bool Draw(V& value)
    {
        std::uint32_t index = 0;
        if (!PickIndex(index)) return false;
        value = pool[index].value;
        return RemoveAt(index);
    }

    // Every drawn entry goes back into the pool.
    void PutBackAll()
    {
        for (std::uint32_t i = 0; i < drawn.Count(); ++i)
            Add(drawn[i].value, drawn[i].weight);
        drawn.Resize(0);
    }

    void Clear()
    {
        drawn.Resize(0);
        pool.Resize(0);
    }

    void Serialize(Archive& archive)
    {
        if (SerializeEntries(archive, pool)) SerializeEntries(archive, drawn);
    }

private:
    // Sums wrap as the 32-bit words they are saved as (no signed overflow).
    static std::int32_t Wrap(std::int64_t v) noexcept { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
    static std::int32_t Negate(std::int32_t v) noexcept { return Wrap(-std::int64_t{v}); }
    void AddToAncestors(std::uint32_t index, std::int32_t weight)
    {
        while (index > 0) {
            index = (index - 1) / 2;
            pool[index].subtreeSum = Wrap(std::int64_t{pool[index].subtreeSum} + weight);
        }
    }

    static bool SerializeEntries(Archive& archive, Buffer<Entry>& entries)
    {
        if (!value_sequences_detail::SerializeSequenceCount(archive, entries, kEntryBytes)) return false;
        for (std::uint32_t i = 0; i < entries.Count() && !archive.IsInError(); ++i) {
            value_sequences_detail::SerializeWord(archive, entries[i].value);
            value_sequences_detail::SerializeWord(archive, entries[i].weight);
            value_sequences_detail::SerializeWord(archive, entries[i].subtreeSum);
        }
        return !archive.IsInError();
    }
};

using PairQueue1974 = PairQueue<std::uint32_t, std::uint32_t>;
using PairQueue2238 = PairQueue<std::uint32_t, ScriptHandle, true>;
using PairQueue3891 = PairQueue<std::uint32_t, ScriptHandle, true>;
using PairQueue1975 = PairQueue<std::uint32_t, std::uint64_t>;
using PairQueue1971 = PairQueue<std::uint64_t, std::uint32_t>;
using PairQueue3309 = PairQueue<std::uint64_t, ScriptHandle, true>;
using PairQueue1972 = PairQueue<std::uint64_t, std::uint64_t>;
using WordBuffer = ValueBuffer<std::uint32_t>;        // type 17
using HandleBuffer = ValueBuffer<ScriptHandle, true>; // type 176
using LongWordBuffer = ValueBuffer<std::uint64_t>;    // type 104
using WeightedBag32 = WeightedBag<std::uint32_t>;     // type 175
using WeightedBag64 = WeightedBag<std::uint64_t>;     // type 2432

// Sorts 64-bit values in ascending order of their unsigned value (not stable).
inline void SortUInt64Values(Buffer<std::uint64_t>& values)
{
    std::sort(values.begin(), values.end());
}

// Contributes the twelve descriptors to the engine's value-type table (start-up list).
void RegisterSequenceValueDescriptors();
