/*
 * Keeps counted pointers in a hash table created by the first Insert, each non-null entry owning
 * one reference. Replacing and removing update the table before they call Release, because the
 * last release can run a destructor that comes back here.
 */
#include "core/util/ObjectTable.h"

#include <new>

bool ObjectTable::Insert(std::uint32_t key, RefCounted* object)
{
    if (!m_table) {
        m_table.reset(new (std::nothrow) Table(23));
        if (!m_table) return false;
    }
    // Taken before the old reference is dropped, so storing the same object again cannot destroy
    // it.
    if (object != nullptr) object->AddRef();
    if (RefCounted** slot = m_table->FindValue(key)) {
        RefCounted* previous = *slot;
        *slot = object;
        if (previous != nullptr) previous->Release();
        return true;
    }
    if (!m_table->Insert(key, object)) {
        // Gives back the reference taken above, as no entry holds it.
        if (object != nullptr) object->Release();
        return false;
    }
    return true;
}

RefCounted* ObjectTable::Find(std::uint32_t key) const
{
    if (!m_table) return nullptr;
    RefCounted* const* slot = m_table->FindValue(key);
    // A stored null looks the same as a missing key.
    return slot != nullptr ? *slot : nullptr;
}

bool ObjectTable::Remove(std::uint32_t key)
{
    if (!m_table) return false;
    RefCounted** slot = m_table->FindValue(key);
    if (slot == nullptr) return false;
    RefCounted* object = *slot;
    m_table->RemoveAndDelete(key);
    if (object != nullptr) object->Release();
    return true;
}

void ObjectTable::Clear()
{
    // Detached first, so an object whose destructor reaches the table finds it empty.
    std::unique_ptr<Table> table = std::move(m_table);
    if (!table) return;
    for (auto it = table->Begin(); it != table->End(); ++it)
        if (it->value != nullptr) it->value->Release();
}
