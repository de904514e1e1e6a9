/*
 * Fills, copies and empties a scriptlet. The keyed lists own the trees, and roots is a flat view
 * of borrowed pointers into them, so any change to the lists has to be followed by GatherRoots
 * before the roots are used. Reading and copying both start from Reset and end by rebuilding that
 * view.
 */
#include "engine/shared/script/table/DBScriptlet.h"

#include <optional>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

DBScriptlet::~DBScriptlet()
{
    Reset();
}

void DBScriptlet::Reset()
{
    // Deactivate walks roots, so it comes before roots is emptied; the lists go last because they
    // hold the references that keep those pointers valid.
    Deactivate();
    roots.clear();
    lists.Clear();
}

void DBScriptlet::GatherRoots()
{
    roots.clear();
    for (auto it = lists.Begin(); it != lists.End(); ++it)
        for (ScriptTreeNode* root : it->value.roots)
            if (root != nullptr) roots.push_back(root);
}

void DBScriptlet::Serialize(Archive& archive)
{
    const bool reading = archive.IsReading();
    if (reading) Reset();
    std::optional<ScriptTableReadScope> beingRead;
    if (reading) beingRead.emplace(GetDID());
    SerializeScriptRootLists(archive, lists);
    if (!reading) return;
    if (archive.IsInError()) {
        // Reset already emptied roots and GatherRoots has not run yet, so clearing the lists is
        // enough to leave nothing behind.
        lists.Clear();
        return;
    }
    for (auto it = lists.Begin(); it != lists.End(); ++it)
        for (ScriptTreeNode* root : it->value.roots)
            if (root != nullptr) root->SetSourceTable(GetDID());
    GatherRoots();
}

void DBScriptlet::CollectDependencies(DataIDSet& set)
{
    for (ScriptTreeNode* root : roots)
        root->CollectDataIds(set);
}

bool DBScriptlet::Deactivate()
{
    for (ScriptTreeNode* root : roots)
        root->ReleaseReferences();
    return true;
}

bool DBScriptlet::CopyTo(DBObject& target) const
{
    auto* scriptlet = dynamic_cast<DBScriptlet*>(&target);
    // Copying onto itself is refused because the Reset below would empty the source first.
    if (scriptlet == nullptr || scriptlet == this) return false;
    scriptlet->Reset();
    const ScriptTableReadScope beingMade(scriptlet->GetDID());
    const bool copied = CopyScriptRootLists(lists, scriptlet->lists, scriptlet->GetDID());
    // Runs after a failed copy too, so that roots matches whatever the target's lists received.
    scriptlet->GatherRoots();
    return copied;
}

ScriptNodeDefinition* DBScriptlet::GetNodeAt(std::uint32_t index) const
{
    // GatherRoots leaves out null entries, so the index counts real roots only: for a list of A,
    // null, B, index 1 is B.
    return index < roots.size() ? roots[index]->GetDefinition() : nullptr;
}

bool RegisterScriptletType()
{
    DBTypeCache* cache = new DBTypeCache(&DBScriptlet::Create, DBScriptlet::kDataType);
    if (RegisterTypeCache(cache)) return true;
    // A refused cache still belongs to this function.
    delete cache;
    return false;
}
