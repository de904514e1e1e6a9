// The iterator values scripts walk maps, sets and lists with: a position inside one container
// object and the handle of that container (which keeps it alive while the iterator exists).
//
// Guarantees:
//   - an iterator copies its container's modification counter when it is placed; once the
//     container has erased, cleared, rehashed or reloaded since, the iterator reads as being
//     at the end and never touches the node it held;
//   - the saved form is the container handle and the position (the number of entries before
//     the current one in iteration order; the entry count at the end), 8 bytes in all;
//   - after an image is read, RemapReferences rewrites the handle and attaches the iterator
//     again only to a container of the type its iterator type belongs to, stepping forward
//     the saved position (stopping at the end); anything else leaves it detached (-1).
#pragma once

#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"

namespace interp_iterator_detail {

// Handle then position; a position beyond the archive window's whole length records E_FAIL.
inline void SerializeHandleAndPosition(Archive& archive, ScriptHandle& handle, std::uint32_t& position)
{
    std::uint32_t word = static_cast<std::uint32_t>(handle);
    if (archive.SerializeUInt32(word) == nullptr || archive.SerializeUInt32(position) == nullptr) return;
    if (archive.IsWriting()) return;
    handle = static_cast<ScriptHandle>(word);
    if (std::uint64_t{position} > std::uint64_t{archive.GetCursor()} + archive.GetBytesLeft()) archive.SetError(E_FAIL);
}

// The payload of the container a remapped handle names, when it is of the expected type.
template <class Container> Container* ResolveContainer(ScriptHandle handle, std::uint32_t containerType)
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(handle);
    if (object == nullptr || object->payload == nullptr || object->typeId != containerType) return nullptr;
    return static_cast<Container*>(object->payload);
}

} // namespace interp_iterator_detail

// An iterator over a hash map or set of value type kContainerType.
template <class Container, std::uint32_t kContainerType> class InterpHashIterator {
public:
    using Node = typename Container::Node;
    using CoreIterator = typename Container::Iterator;
    static constexpr std::uint32_t kContainerTypeId = kContainerType;

    InterpHashIterator() = default;
    InterpHashIterator(Container& container, const CoreIterator& at, ScriptHandle handle) noexcept
        : m_container(&container), m_at(at), m_handle(handle), m_stamp(container.Modifications())
    {
    }

    ScriptHandle ContainerHandle() const noexcept { return m_handle; }
    Container* GetContainer() const noexcept { return m_container; }
    // Whether the container changed under the iterator since it was placed.
    bool IsStale() const noexcept { return m_container != nullptr && m_stamp != m_container->Modifications(); }
    // The entry under the iterator; null at the end, when detached or when stale.
    Node* Current() const noexcept { return m_container == nullptr || IsStale() ? nullptr : m_at.GetNode(); }
    bool AtEnd() const noexcept { return Current() == nullptr; }
    void Advance() noexcept
    {
        if (Current() != nullptr) m_at.Next();
    }
    // Erases the entry under the iterator and moves to the one that follows; the iterator
    // stays valid, every other iterator of the container goes stale. False at the end.
    bool EraseCurrent()
    {
        if (Current() == nullptr || !m_container->EraseAt(m_at)) return false;
        m_stamp = m_container->Modifications();
        return true;
    }
    bool operator==(const InterpHashIterator& other) const noexcept { return Current() == other.Current(); }

    std::uint32_t SerializedSize() const { return 8; }
    void ForEachReference(ReferenceVisitor& visitor) const { visitor.Visit(m_handle); }

    void RemapReferences(const ReferenceHandleMap& map)
    {
        m_handle = map.Map(m_handle);
        m_container = interp_iterator_detail::ResolveContainer<Container>(m_handle, kContainerType);
        if (m_container == nullptr) {
            m_handle = kNullScriptHandle;
            m_position = 0;
            return;
        }
        m_at = m_container->Begin();
        for (; m_position > 0 && !m_at.IsEnd(); --m_position)
            m_at.Next();
        m_position = 0;
        m_stamp = m_container->Modifications();
    }

    void Serialize(Archive& archive)
    {
        if (archive.IsWriting()) m_position = Position();
        interp_iterator_detail::SerializeHandleAndPosition(archive, m_handle, m_position);
        if (archive.IsReading()) m_container = nullptr;
    }

private:
    std::uint32_t Position() const
    {
        if (m_container == nullptr || m_container->Count() == 0) return 0;
        const Node* current = Current();
        std::uint32_t steps = 0;
        for (CoreIterator it = m_container->Begin(); !it.IsEnd() && it.GetNode() != current; it.Next())
            ++steps;
        return steps;
    }

    Container* m_container = nullptr;
    CoreIterator m_at;
    ScriptHandle m_handle = kNullScriptHandle;
    std::uint32_t m_position = 0;
    std::uint32_t m_stamp = 0;
};

// An iterator over a list of value type kContainerType.
template <class Container, std::uint32_t kContainerType> class InterpListIterator {
public:
    using Node = typename Container::Node;
    static constexpr std::uint32_t kContainerTypeId = kContainerType;

    InterpListIterator() = default;
    InterpListIterator(Container& list, Node* node, ScriptHandle handle) noexcept
        : m_list(&list), m_node(node), m_handle(handle), m_stamp(list.Modifications())
    {
    }

    ScriptHandle ContainerHandle() const noexcept { return m_handle; }
    Container* GetContainer() const noexcept { return m_list; }
    bool IsStale() const noexcept { return m_list != nullptr && m_stamp != m_list->Modifications(); }
    Node* Current() const noexcept { return m_list == nullptr || IsStale() ? nullptr : m_node; }
    bool AtEnd() const noexcept { return Current() == nullptr; }
    void Advance() noexcept
    {
        if (Current() != nullptr) m_node = m_node->next;
    }
    // Steps back; from the end to the tail.
    void Retreat() noexcept
    {
        if (m_list == nullptr || IsStale()) return;
        m_node = m_node == nullptr ? m_list->Tail() : m_node->previous;
    }
    // Erases the node under the iterator and moves to the next one (see the hash iterator).
    bool EraseCurrent() noexcept
    {
        Node* node = Current();
        if (node == nullptr) return false;
        m_node = node->next;
        m_list->EraseNode(node);
        m_stamp = m_list->Modifications();
        return true;
    }
    bool operator==(const InterpListIterator& other) const noexcept { return Current() == other.Current(); }

    std::uint32_t SerializedSize() const { return 8; }
    void ForEachReference(ReferenceVisitor& visitor) const { visitor.Visit(m_handle); }

    void RemapReferences(const ReferenceHandleMap& map)
    {
        m_handle = map.Map(m_handle);
        m_list = interp_iterator_detail::ResolveContainer<Container>(m_handle, kContainerType);
        if (m_list == nullptr) {
            m_handle = kNullScriptHandle;
            m_node = nullptr;
            m_position = 0;
            return;
        }
        m_node = m_list->Head();
        for (; m_position > 0 && m_node != nullptr; --m_position)
            m_node = m_node->next;
        m_position = 0;
        m_stamp = m_list->Modifications();
    }

    void Serialize(Archive& archive)
    {
        if (archive.IsWriting()) m_position = Position();
        interp_iterator_detail::SerializeHandleAndPosition(archive, m_handle, m_position);
        if (archive.IsReading()) {
            m_list = nullptr;
            m_node = nullptr;
        }
    }

private:
    std::uint32_t Position() const
    {
        if (m_list == nullptr) return 0;
        const Node* current = Current();
        std::uint32_t steps = 0;
        for (const Node* n = m_list->Head(); n != nullptr && n != current; n = n->next)
            ++steps;
        return steps;
    }

    Container* m_list = nullptr;
    Node* m_node = nullptr;
    ScriptHandle m_handle = kNullScriptHandle;
    std::uint32_t m_position = 0;
    std::uint32_t m_stamp = 0;
};

// The twenty-three iterator types: iterator id -> container id.
using InterpMapIterator12 = InterpHashIterator<InterpHashMap11, 11>;
using InterpMapIterator14 = InterpHashIterator<InterpHashMap13, 13>;
using InterpMapIterator24 = InterpHashIterator<InterpHashMap23, 23>;
using InterpMapIterator29 = InterpHashIterator<InterpHashMap28, 28>;
using InterpMapIterator36 = InterpHashIterator<InterpHashMap35, 35>;
using InterpMapIterator38 = InterpHashIterator<InterpHashMap37, 37>;
using InterpMapIterator98 = InterpHashIterator<InterpHashMap97, 97>;
using InterpMapIterator100 = InterpHashIterator<InterpHashMap99, 99>;
using InterpMapIterator110 = InterpHashIterator<InterpHashMap109, 109>;
using InterpMapIterator114 = InterpHashIterator<InterpHashMap113, 113>;
using InterpMapIterator118 = InterpHashIterator<InterpHashMap117, 117>;
using InterpMapIterator120 = InterpHashIterator<InterpHashMap119, 119>;
using InterpMapIterator3262 = InterpHashIterator<InterpHashMap3261, 3261>;
using InterpMapIterator132 = InterpHashIterator<InterpHashMap131, 131>;
using InterpMapIterator137 = InterpHashIterator<InterpHashMap136, 136>;
using InterpMapIterator139 = InterpHashIterator<InterpHashMap138, 138>;
using InterpMapIterator141 = InterpHashIterator<InterpHashMap140, 140>;
using InterpSetIterator19 = InterpHashIterator<InterpHashSet18, 18>;
using InterpSetIterator106 = InterpHashIterator<InterpHashSet105, 105>;
using InterpSetIterator135 = InterpHashIterator<InterpHashSet134, 134>;
using InterpListIterator26 = InterpListIterator<InterpWordList, 25>;
using InterpListIterator183 = InterpListIterator<InterpHandleList, 182>;
using InterpListIterator112 = InterpListIterator<InterpLongWordList, 111>;
