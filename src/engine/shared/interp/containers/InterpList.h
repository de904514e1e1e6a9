// The doubly linked lists scripts keep as values: 32-bit words (type 25), interpreter handles
// whose objects the list keeps alive (type 182) and 64-bit values (type 111).
//
// A core List plus a modification counter that moves whenever a node may have been freed
// (removal, clearing, assignment, reading); list iterators copy it and read as being at the
// end once it differs. Saved form: the 32-bit node count, then every value from head to tail
// (4 or 8 bytes, little-endian). Reading refuses a count above the bytes left before reading
// any value (nodes are made one by one, so nothing is reserved for it); an archive error in
// the middle keeps the values read so far.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/container/List.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"

template <class T, bool kHandles = false> class InterpList {
public:
    using Node = typename List<T>::Node;
    static constexpr std::uint32_t kValueBytes = sizeof(T);

    InterpList() = default;
    InterpList(const InterpList& other) : m_list(other.m_list) {}
    InterpList& operator=(const InterpList& other)
    {
        Assign(other);
        return *this;
    }

    std::uint32_t Count() const noexcept { return m_list.Count(); }
    Node* Head() const noexcept { return m_list.Head(); }
    Node* Tail() const noexcept { return m_list.Tail(); }
    std::uint32_t Modifications() const noexcept { return m_modifications; }
    const List<T>& Items() const noexcept { return m_list; }

    bool PushBack(const T& value) { return m_list.PushBack(value); }
    bool PushFront(const T& value) { return m_list.PushFront(value); }

    bool PopFront(T& out)
    {
        if (m_list.Head() == nullptr) return false;
        out = m_list.Head()->value;
        EraseNode(m_list.Head());
        return true;
    }
    bool PopBack(T& out)
    {
        if (m_list.Tail() == nullptr) return false;
        out = m_list.Tail()->value;
        EraseNode(m_list.Tail());
        return true;
    }
    // A new node before the node at index, or at the tail when index is the count; false
    // (nothing made) past the count or when the node cannot be allocated.
    bool InsertAt(std::uint32_t index, const T& value)
    {
        if (index > m_list.Count()) return false;
        return m_list.InsertBefore(m_list.NodeAt(index), value) != nullptr;
    }
    // A new node before position (at the tail without one); null when it cannot be allocated.
    Node* InsertBefore(Node* position, const T& value) { return m_list.InsertBefore(position, value); }
    std::int32_t IndexOf(const T& value) const { return m_list.IndexOf(value); }

    // Lists kept in order: a new value goes before the first node whose value is greater by
    // `greater(node value, new value)`, so after the values equal to it (at the tail when none).
    template <class Greater> bool InsertSortedBy(const T& value, Greater greater)
    {
        Node* at = m_list.Head();
        while (at != nullptr && !greater(at->value, value))
            at = at->next;
        return m_list.InsertBefore(at, value) != nullptr;
    }
    // 64-bit lists kept in order: the values read as doubles (a NaN goes to the tail) or as
    // signed integers.
    bool InsertSortedDouble(std::uint64_t value) requires(sizeof(T) == 8)
    {
        if (std::isnan(AsDouble(value))) return m_list.PushBack(value);
        return InsertSortedBy(value, [](std::uint64_t a, std::uint64_t b) { return AsDouble(a) > AsDouble(b); });
    }
    bool InsertSortedInt64(std::uint64_t value) requires(sizeof(T) == 8)
    {
        return InsertSortedBy(value, [](std::uint64_t a, std::uint64_t b) {
            return static_cast<std::int64_t>(a) > static_cast<std::int64_t>(b);
        });
    }
    // Moves every node of other to the tail (no allocation); other is left empty and its
    // iterators read as being at the end. Nothing happens for an empty other or this list.
    void SpliceBack(InterpList& other) noexcept
    {
        if (&other == this || other.Count() == 0) return;
        m_list.SpliceBack(other.m_list);
        ++other.m_modifications;
    }

    // Unlinks and frees one node of this list.
    void EraseNode(Node* node) noexcept
    {
        m_list.EraseNode(node);
        ++m_modifications;
    }
    void Clear() noexcept
    {
        m_list.Clear();
        ++m_modifications;
    }
    // Clears, then appends every value of other from head to tail (self-assignment does nothing).
    void Assign(const InterpList& other)
    {
        if (this == &other) return;
        m_list.Clear();
        for (Node* n = other.m_list.Head(); n != nullptr; n = n->next)
            m_list.PushBack(n->value);
        ++m_modifications;
    }

    std::uint32_t SerializedSize() const { return Count() * kValueBytes + 4; }

    void ForEachReference(ReferenceVisitor& visitor) const requires kHandles
    {
        for (Node* n = m_list.Head(); n != nullptr; n = n->next)
            visitor.Visit(n->value);
    }
    void RemapReferences(const ReferenceHandleMap& map) requires kHandles
    {
        for (Node* n = m_list.Head(); n != nullptr; n = n->next)
            n->value = map.Map(n->value);
    }

    void Serialize(Archive& archive)
    {
        if (archive.IsWriting()) {
            std::uint32_t count = Count();
            if (archive.SerializeUInt32(count) == nullptr) return;
            for (Node* n = m_list.Head(); n != nullptr && !archive.IsInError(); n = n->next) {
                T value = n->value;
                SerializeValue(archive, value);
            }
            return;
        }
        if (archive.IsInError()) return;
        Clear();
        std::uint32_t count = 0;
        if (archive.SerializeUInt32(count) == nullptr) return;
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            T value{};
            if (!SerializeValue(archive, value) || !m_list.PushBack(value)) {
                if (!archive.IsInError()) archive.SetError(E_FAIL);
                return;
            }
        }
    }

private:
    static double AsDouble(std::uint64_t bits) noexcept
    {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    static bool SerializeValue(Archive& archive, T& value)
    {
        if constexpr (sizeof(T) == 8) {
            std::uint64_t word = value;
            if (!SerializeUInt64Field(archive, word)) return false;
            value = word;
        } else {
            std::uint32_t word = static_cast<std::uint32_t>(value);
            if (archive.SerializeUInt32(word) == nullptr) return false;
            value = static_cast<T>(word);
        }
        return true;
    }

    List<T> m_list;
    std::uint32_t m_modifications = 0;
};

using InterpWordList = InterpList<std::uint32_t>;        // type 25
using InterpHandleList = InterpList<ScriptHandle, true>; // type 182
using InterpLongWordList = InterpList<std::uint64_t>;    // type 111
