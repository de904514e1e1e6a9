#include "game/client/records/OrderedEntryList.h"

#include "core/serialize/Archive.h"

void SerializeWordList(Archive& archive, List<std::uint32_t>& list)
{
    std::uint32_t count = list.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (std::uint32_t& value : list) {
            if (archive.SerializeUInt32(value) == nullptr) return;
        }
        return;
    }
    list.Clear();
    if (std::uint64_t{count} * 4 > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t value = 0;
        if (archive.SerializeUInt32(value) == nullptr) return;
        if (!list.PushBack(value)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
}

void OrderedEntry::Serialize(Archive& archive)
{
    text.Serialize(archive);
    archive.SerializeUInt32(key);
    SerializeWordList(archive, values);
}

bool OrderedEntryList::InsertOrdered(const OrderedEntry& entry)
{
    List<OrderedEntry>::Node* node = m_entries.Head();
    while (node != nullptr && entry.key >= node->value.key) node = node->next;
    return m_entries.InsertBefore(node, entry) != nullptr;
}

void OrderedEntryList::Serialize(Archive& archive)
{
    if (archive.IsInError()) return;
    std::uint32_t count = m_entries.Count();
    if (archive.IsWriting()) {
        if (archive.SerializeUInt32(count) == nullptr) return;
        for (OrderedEntry& entry : m_entries) {
            entry.Serialize(archive);
            if (archive.IsInError()) return;
        }
        return;
    }
    m_entries.Clear();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (count > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    OrderedEntry entry;
    for (std::uint32_t i = 0; i < count; ++i) {
        entry.Serialize(archive);
        if (archive.IsInError()) return;
        if (!m_entries.PushBack(entry)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
}
