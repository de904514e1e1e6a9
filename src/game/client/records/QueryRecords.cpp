/*
 * Keeps a list of ids that AddId extends without duplicates, and supplies entry insertion and a
 * list copy for the query records.
 */
#include "game/client/records/QueryRecords.h"

List<InstanceID>::Node* InstanceIDList::FindId(InstanceID id) const
{
    for (List<InstanceID>::Node* node = m_ids.Head(); node != nullptr; node = node->next)
        if (node->value == id) return node;
    return nullptr;
}

void InstanceIDList::AddId(InstanceID id)
{
    if (FindId(id) == nullptr) m_ids.PushBack(id);
}

// Searches from the tail and returns right after the erase, since the erased node must not be
// followed any further.
bool InstanceIDList::RemoveId(InstanceID id)
{
    for (List<InstanceID>::Node* node = m_ids.Tail(); node != nullptr; node = node->previous) {
        if (node->value == id) {
            m_ids.EraseNode(node);
            return true;
        }
    }
    return false;
}

bool ScriptQueryResult::AddEntry(InstanceID id, const NamedLocation& location)
{
    return entries.Insert(id, location);
}

// The list is a separate copy in the iteration order of chosen, so later changes to chosen do not
// reach it.
List<InstanceID> ScriptQuerySelection::ChosenAsList() const
{
    List<InstanceID> list;
    for (auto it = chosen.Begin(); it != chosen.End(); ++it) list.PushBack(it.GetNode()->key);
    return list;
}
