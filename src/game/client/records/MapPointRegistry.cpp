/*
 * Adds words to keyed lists in a fixed set of tables, creating a list when its key is first used,
 * and looks those lists up.
 */
#include "game/client/records/MapPointRegistry.h"

bool MapPointRegistry::AddIndexed(std::uint32_t index, std::uint32_t key, std::uint32_t value)
{
    if (index >= kIndexedTables) return false;
    WordListTable& table = indexed[index];
    List<std::uint32_t>* list = table.FindValue(key);
    if (list == nullptr) {
        if (!table.Set(key, List<std::uint32_t>())) return false;
        // The value must go into the list inside the table, hence the second lookup.
        list = table.FindValue(key);
        if (list == nullptr) return false;
    }
    // A value already listed counts as success.
    for (auto* n = list->Head(); n != nullptr; n = n->next)
        if (n->value == value) return true;
    return list->PushBack(value);
}

const List<std::uint32_t>* MapPointRegistry::FindIndexed(std::uint32_t index, std::uint32_t key) const
{
    return index < kIndexedTables ? indexed[index].FindValue(key) : nullptr;
}
