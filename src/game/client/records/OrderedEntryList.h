// OrderedEntryList: a list of keyed entries kept in ascending key order (script value type
// 428). Each entry holds a key, a text and a list of words.
//
// InsertOrdered places an entry after every entry whose key is not greater, so entries of one
// key keep their insertion order; PushBack appends regardless of the key. Copies are deep.
//
// Saved form: the entry count (32-bit), then per entry its text, its key and its word list (a
// 32-bit count and the words). Reading empties the list first; a count larger than the bytes
// left records E_FAIL and reads nothing; the entries read before an error stay.
#pragma once

#include <cstdint>

#include "core/container/List.h"
#include "engine/shared/stringtable/StringInfo.h"

class Archive;

struct OrderedEntry {
    std::uint32_t key = 0;
    StringInfo text;
    List<std::uint32_t> values;

    // The entry assignment: key, text and words copied.
    void Serialize(Archive& archive);
};

class OrderedEntryList {
public:
    OrderedEntryList() = default;
    OrderedEntryList(const OrderedEntryList&) = default;
    OrderedEntryList& operator=(const OrderedEntryList&) = default;
    virtual ~OrderedEntryList() = default;

    // False when the node cannot be allocated.
    bool InsertOrdered(const OrderedEntry& entry);
    bool PushBack(const OrderedEntry& entry) { return m_entries.PushBack(entry); }
    // The head entry moved out; false on an empty list.
    bool PopFront(OrderedEntry& out) { return m_entries.PopFront(out); }

    std::uint32_t Count() const noexcept { return m_entries.Count(); }
    const List<OrderedEntry>& GetEntries() const noexcept { return m_entries; }

    virtual void Serialize(Archive& archive);

private:
    List<OrderedEntry> m_entries;
};
