// ObjectTable: reference-counted objects by 32-bit key.
//
// The table holds one reference to each object it stores and releases it when the object
// is replaced, removed or cleared. Its hash table is made on the first insert (23 buckets).
// Not thread-safe.
#pragma once

#include <cstdint>
#include <memory>

#include "core/container/HashMap.h"
#include "core/object/RefCounted.h"

class ObjectTable {
public:
    ObjectTable() = default;
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;
    ~ObjectTable() { Clear(); }

    // Stores the object under key with a reference of its own. An existing key keeps its
    // entry and takes the new object; the reference to the object it held is released.
    // False when memory runs out.
    bool Insert(std::uint32_t key, RefCounted* object);
    // The object (no reference added), or null.
    RefCounted* Find(std::uint32_t key) const;
    // Releases the object of key and forgets it; false when there is none.
    bool Remove(std::uint32_t key);
    // Releases every object and deletes the hash table.
    void Clear();

    std::uint32_t Count() const { return m_table ? m_table->Count() : 0; }

private:
    using Table = HashTable<HashMapNode<std::uint32_t, RefCounted*>>;
    std::unique_ptr<Table> m_table;
};
