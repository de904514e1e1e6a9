/*
 * Turns a script-and-index reference into a node description, from the owner's list or a script
 * loaded from the database, and resolves whole lists that way once.
 */
#include "engine/shared/script/runtime/ScriptNodeLookup.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/database/DataTypeRegistry.h"

namespace {
ScriptNodeDefinition* NodeOf(const ScriptNodeListHolder* holder, std::uint32_t index)
{
    // Null also arrives here when the loaded object's cast to a node list fails.
    if (holder == nullptr || index >= holder->GetNodeCount()) return nullptr;
    return holder->GetNodeAt(index);
}
} // namespace

ScriptNodeDefinition* FindNodeDescription(const ScriptNodeRef& ref, const ScriptNodeListHolder* owner)
{
    // Without a script id, the index counts within the owner's own nodes.
    if (ref.script == InvalidDID) return NodeOf(owner, ref.index);
    const std::uint32_t type = DataTypeRegistry::GetTypeOfDID(ref.script);
    if (type != kScriptTableDataType && type != kScriptObjectDataType) return nullptr;
    DBObject* object = GetDBObject(ref.script, type);
    if (object == nullptr) return nullptr;
    ScriptNodeDefinition* found = NodeOf(dynamic_cast<const ScriptNodeListHolder*>(object), ref.index);
    object->Release();
    return found;
}

void ResolveNodeRefs(ScriptNodeRefList& list, const ScriptNodeListHolder* owner)
{
    // Leaving early keeps the pairs, so a later call can still resolve them.
    if (list.resolved.Count() < list.pairs.Count() && !list.resolved.Resize(list.pairs.Count(), true)) return;
    for (std::uint32_t i = 0; i < list.pairs.Count(); ++i)
        if (list.resolved[i] == nullptr) list.resolved[i] = FindNodeDescription(list.pairs[i], owner);
    // With no pairs left, another call changes nothing; references not found stay null.
    list.pairs.Clear();
}
