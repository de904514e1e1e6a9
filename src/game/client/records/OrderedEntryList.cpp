/*
 * Inserts entries by key and saves the list as a count followed by the entries, with separate
 * paths for writing and reading.
 */
#include "game/client/records/OrderedEntryList.h"

#include "core/serialize/Archive.h"
#include "game/client/records/ValueListForm.h"

void OrderedEntry::Serialize(Archive& archive)
{
    text.Serialize(archive);
    archive.SerializeUInt32(key);
    SerializeValueList(archive, values);
}

bool OrderedEntryList::InsertOrdered(const OrderedEntry& entry)
{
    // Finds the first entry with a greater key: a new 3 in 1, 3, 3, 5 goes before the 5. With no
    // greater key the node is null and the entry goes last.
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
    // Every entry takes more than a byte, so such a count cannot be genuine; it is refused before
    // anything is read.
    if (count > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    // One entry is refilled on each pass; the list stores its own copy.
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
