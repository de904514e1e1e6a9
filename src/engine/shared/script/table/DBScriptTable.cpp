/*
 * Stores, loads, copies and searches script tables that extend each other through includes.
 * Serialize or CopyTo fills the table's own data, then Activate turns the include ids into held
 * table pointers, and Deactivate gives those back. The searches follow the resolved pointers, not
 * the ids, so before activation they see only the table's own scripts. Each public search starts
 * an empty path and hands it to a recursive partner, which uses it to stop at circles.
 */
#include "engine/shared/script/table/DBScriptTable.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/log/Diagnostic.h"
#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/VarUInt.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDList.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/desc/DescribedObject.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/table/MergedScriptTable.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

DBScriptTable::~DBScriptTable()
{
    // Deactivate walks the roots in data to release what they refer to, so it has to run before
    // ClearScripts empties that map.
    Deactivate();
    ClearScripts();
}

void DBScriptTable::Reset()
{
    Deactivate();
    ClearScripts();
    wordLists.Clear();
    rootKinds = 0;
    includedTables.clear();
}

bool DBScriptTable::CopyTo(DBObject& target) const
{
    auto* table = dynamic_cast<DBScriptTable*>(&target);
    // A copy onto itself is refused because the Reset below would empty the source before anything
    // was read from it.
    if (table == nullptr || table == this) return false;
    table->Reset();
    // Trees read back meanwhile know the table they are made for.
    ScriptTableReadScope beingMade(table->GetDID());
    table->tableId = table->GetDID();
    const bool copied =
        CopyByDescription(const_cast<DBScriptTable*>(this), static_cast<DBScriptTable*>(table), GetClassDescription());
    // References are resolved for the target's trees only; its includes stay ids until the target
    // is activated.
    if (copied) table->ResolveReferences();
    return copied;
}

ReflectedClass* DBScriptTable::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "DBScriptTable");
        // ScriptTableBase is the second base, so its part need not start at the table's own
        // address; the offset lets the base's fields be found from a DBScriptTable pointer.
        builder.AddBase(&ScriptTableBase::GetClassDescription, ReflectBaseOffset<DBScriptTable, ScriptTableBase>());
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &DBScriptTable::includedTables);
            SetIncludeIdVectorFieldAccessors(*f);
            builder.EndField();
        }
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kUInt)) {
            BindMemberAddress(*f, &DBScriptTable::rootKinds);
            f->SetAccessors(&TransferFieldInt32, &SerializeElement32);
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

void DBScriptTable::Serialize(Archive& archive)
{
    // The stored order is header, kind word, include list, root lists, properties, word lists.
    // Reading and writing share these calls, so moving one changes the format for both.
    const bool reading = archive.IsReading();
    if (reading) Reset();
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    // Held in an optional so that the scope exists only when reading, yet lasts until the function
    // returns and covers the root lists read below.
    std::optional<ScriptTableReadScope> beingRead;
    if (reading) {
        tableId = GetDID();
        beingRead.emplace(GetDID());
    }
    archive.SerializeUInt32(rootKinds);

    if (!SerializeDIDList(archive, includedTables)) return;

    // A client process writes a table of server roots without its scripts (and reads it
    // without them, below); any other process keeps them, as they are its own.
    ScriptMap noScripts{23};
    PropertyMap noProperties{23};
    const bool dropScripts = !reading && rootKinds == kServerRootsOnly && DropsServerRootsWhenWriting();
    SerializeScriptRootLists(archive, dropScripts ? noScripts : data);
    if (!archive.IsInError()) SerializeScriptPropertyMap(archive, dropScripts ? noProperties : properties);
    if (!archive.IsInError()) SerializeScriptWordLists(archive, wordLists);

    if (reading) {
        // A broken read must not leave half a table behind, so scripts, word lists and includes
        // are all emptied; the kind word keeps what was read.
        if (archive.IsInError()) {
            ClearScripts();
            wordLists.Clear();
            includedTables.clear();
            return;
        }
        // Tables that supply only kind-4 roots carry the server's part of a script: the client
        // reads them past and keeps none of their scripts (their includes stay).
        if (rootKinds == kServerRootsOnly) {
            ClearScripts();
            return;
        }
        for (auto it = data.Begin(); it != data.End(); ++it)
            for (ScriptTreeNode* root : it->value.roots)
                root->SetSourceTable(GetDID());
    }
}

bool DBScriptTable::DropsServerRootsWhenWriting() noexcept
{
    // The second client-side mode keeps the client's stored forms too.
    constexpr std::uint32_t kOtherClientMode = 0x80000001u;
    const std::uint32_t mode = GetProcessModeWord();
    // The whole mode word is compared, so a word with further bits set counts as neither mode.
    return mode == kClientProcessMode || mode == kOtherClientMode;
}

bool CopyScriptRootLists(const ScriptTableBase::ScriptMap& from, ScriptTableBase::ScriptMap& to, DID holder)
{
    // The two maps must be different objects, since the loop adds to one while walking the other.
    // Roots are appended, so lists already in the target keep theirs.
    for (auto it = from.Begin(); it != from.End(); ++it) {
        ScriptRootList* roots = to.FindOrInsert(it->key);
        if (roots == nullptr) return false;
        for (const ScriptTreeNode* root : it->value.roots) {
            if (root == nullptr) continue;
            auto* copy = new ScriptTreeNode();
            // The copy enters the list before it is filled, so after a failed CopyInto the target
            // still holds it and the node is not lost.
            roots->roots.push_back(copy);
            if (!root->CopyInto(*copy, ScriptTreeNode::kCopyChildren)) return false;
            copy->SetSourceTable(holder);
        }
    }
    return true;
}

void DBScriptTable::CollectDependencies(DataIDSet& set)
{
    // The sizes differ only while includes are listed but not yet resolved. An include that could
    // not be loaded still has its null place, so after Activate the flag is 0 for it too.
    const std::uint32_t flags = resolvedTables.size() == includedTables.size() ? 0 : 0x10;
    for (DID id : includedTables)
        set.Add(id, flags);
    CollectTreeDependencies(set);
}

// The path holds just the tables between the start of the walk and this one, not every table seen.
// If A includes B and C and both include D, D is no circle and is entered once under each.
bool DBScriptTable::OnPathCycle(std::vector<const DBScriptTable*>& path) const
{
    for (const DBScriptTable* t : path)
        if (t == this) return true;
    return false;
}

bool DBScriptTable::Activate()
{
    // A filled list means the lookup was done. A table without includes never fills it, so each
    // call resolves its trees again.
    if (!resolvedTables.empty()) return true;
    // An invalid id names no table and a repeated one adds nothing: both leave the list (the
    // last id fills the place, so the order of the rest may change).
    for (std::size_t i = 0; i < includedTables.size();) {
        // The index stays put after a removal because the id moved in from the end is still
        // untested. With 5, 5, 9 the second 5 is replaced by 9, which is then checked at the same
        // place.
        const DID id = includedTables[i];
        const bool repeated = std::find(includedTables.begin(), includedTables.begin() + static_cast<std::ptrdiff_t>(i),
                                        id) != includedTables.begin() + static_cast<std::ptrdiff_t>(i);
        if (id != InvalidDID && !repeated) {
            ++i;
            continue;
        }
        includedTables[i] = includedTables.back();
        includedTables.pop_back();
    }
    bool ok = true;
    // Sized after the clean-up, so entry i here belongs to id i there; a missing include leaves
    // its entry null, which is why every walk tests for null.
    resolvedTables.assign(includedTables.size(), nullptr);
    for (std::size_t i = 0; i < includedTables.size(); ++i) {
        DBObject* object = GetDBObject(includedTables[i], kDataType);
        // The type is checked before the static_cast below; an object of another type gives its
        // reference back and counts as missing.
        if (object != nullptr && object->GetDataType() != kDataType) {
            object->Release();
            object = nullptr;
        }
        if (object == nullptr) {
            ok = false;
            continue;
        }
        resolvedTables[i] = static_cast<DBScriptTable*>(object);
    }
    // The pointers are stored before the includes are activated. When a circle leads back here,
    // the early return above sees a filled list and ends the recursion.
    for (DBScriptTable* included : resolvedTables)
        if (included != nullptr && !included->Activate()) ok = false;
    if (!ResolveReferences()) ok = false;

    // Tables are data and may include each other in a circle. The circle is reported once,
    // and the include that closes it is not held: tables holding each other would never be
    // freed. The table stays usable with the rest of its includes.
    bool circle = false;
    for (DBScriptTable*& included : resolvedTables) {
        // If A includes B and B includes A, activating A first activates B, where A already
        // reaches B: B drops A and reports itself. Back in A, B no longer leads anywhere, so
        // nothing is dropped or reported a second time.
        if (included == nullptr || !included->Reaches(this)) continue;
        circle = true;
        included->Release();
        included = nullptr;
    }
    if (circle) {
        char text[96];
        std::snprintf(text, sizeof text, "Script table 0x%08x includes itself", GetDID());
        ReportDataError(text);
    }
    return ok;
}

// Works from a list of pending tables instead of recursion. The seen list makes it end even when
// the includes contain a circle that does not pass through the target.
bool DBScriptTable::Reaches(const DBScriptTable* target) const
{
    std::vector<const DBScriptTable*> pending{this};
    std::vector<const DBScriptTable*> seen;
    while (!pending.empty()) {
        const DBScriptTable* t = pending.back();
        pending.pop_back();
        if (t == nullptr) continue;
        if (t == target) return true;
        if (std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
        seen.push_back(t);
        pending.insert(pending.end(), t->resolvedTables.begin(), t->resolvedTables.end());
    }
    return false;
}

bool DBScriptTable::Deactivate()
{
    for (DBScriptTable*& included : resolvedTables) {
        if (included != nullptr) included->Release();
        included = nullptr;
    }
    // The emptied list is what lets a later Activate do its lookup again.
    resolvedTables.clear();
    for (auto it = data.Begin(); it != data.End(); ++it)
        for (ScriptTreeNode* root : it->value.roots)
            if (root != nullptr) root->ReleaseReferences();
    return true;
}

bool DBScriptTable::CollectPropertyIds(PropertyIDSet& out) const
{
    ForEachRoot([&](std::uint32_t, ScriptTreeNode& root) { root.CollectPropertyIds(out); });
    // The answer is true even when no id was added.
    return true;
}

bool DBScriptTable::FindOwnerOnPath(std::uint32_t scriptId, DID& out, std::vector<const DBScriptTable*>& path) const
{
    if (OnPathCycle(path)) return false;
    // The table's own scripts win, then the first include's whole subtree, then the next include.
    // If A includes B and C, B includes D, and both C and D hold the script, the answer is D.
    if (data.Contains(scriptId)) {
        out = GetDID();
        return true;
    }
    path.push_back(this);
    bool found = false;
    for (const DBScriptTable* included : resolvedTables)
        if (included != nullptr && included->FindOwnerOnPath(scriptId, out, path)) {
            // Leaves the loop rather than the function, so the pop below also runs on a hit and
            // the caller gets its path back unchanged.
            found = true;
            break;
        }
    path.pop_back();
    return found;
}

bool DBScriptTable::FindOwner(std::uint32_t scriptId, DID& out) const
{
    std::vector<const DBScriptTable*> path;
    out = InvalidDID;
    if (FindOwnerOnPath(scriptId, out, path)) return true;
    out = InvalidDID;
    return false;
}

bool DBScriptTable::SuppliesOnPath(std::uint32_t scriptId, std::uint32_t kinds,
                                   std::vector<const DBScriptTable*>& path) const
{
    if (OnPathCycle(path)) return false;
    // Any shared bit is enough. A table that has the script under another kind does not end the
    // search: kind word 2 against a request for 4 gives 0, and the includes are asked. An empty
    // root list counts as supplied here, whereas CollectEntriesOnPath wants at least one root.
    if ((rootKinds & kinds) != 0 && data.Contains(scriptId)) return true;
    path.push_back(this);
    bool found = false;
    for (const DBScriptTable* included : resolvedTables)
        if (included != nullptr && included->SuppliesOnPath(scriptId, kinds, path)) {
            found = true;
            break;
        }
    path.pop_back();
    return found;
}

bool DBScriptTable::CollectEntriesOnPath(std::uint32_t scriptId, std::uint32_t kindMask,
                                         std::vector<ScriptTreeNode*>& list,
                                         std::vector<const DBScriptTable*>& path) const
{
    if (OnPathCycle(path)) return false;
    bool found = false;
    const auto entry = data.Find(scriptId);
    if ((rootKinds & kindMask) != 0 && entry != data.End() && !entry->value.roots.empty()) {
        // Each root is compared with the whole list, including what the caller had in it, so a
        // table reached along two branches adds its roots once.
        for (ScriptTreeNode* root : entry->value.roots)
            if (root != nullptr && std::find(list.begin(), list.end(), root) == list.end()) list.push_back(root);
        // A script that says it is complete here keeps the included tables' entries out.
        if (const auto props = properties.Find(scriptId); props != properties.End()) {
            // An enumeration or a data id as the entry lists give it; the merged table reads
            // the same property as a number.
            std::uint32_t word = 0;
            std::int32_t number = 0;
            // The property is only looked at when this table had roots of a wanted kind. A value
            // readable as an enumeration or id is decided by that reading alone: 1 stops, 2 goes
            // on without trying the signed number. Stopping cuts off this table's includes, not
            // its siblings: if A includes B and C and B stops, C is still asked.
            const PropertyValue* stop = props->value.Find(kPropertyScriptStopsMerge);
            if (stop != nullptr &&
                ((stop->GetEnum(word) || stop->GetUInt(word)) ? word == 1 : stop->GetInt(number) && number == 1))
                return true;
        }
        found = true;
    }
    path.push_back(this);
    for (const DBScriptTable* included : resolvedTables)
        if (included != nullptr && included != this && included->CollectEntriesOnPath(scriptId, kindMask, list, path))
            found = true;
    path.pop_back();
    return found;
}

// The listed roots are plain pointers without a reference for the list, so they must not be used
// after their table clears its scripts.
bool DBScriptTable::CollectEntries(std::uint32_t scriptId, std::uint32_t kindMask,
                                   std::vector<ScriptTreeNode*>& list) const
{
    std::vector<const DBScriptTable*> path;
    return CollectEntriesOnPath(scriptId, kindMask, list, path);
}

bool DBScriptTable::SuppliesScript(std::uint32_t scriptId, std::uint32_t kinds) const
{
    std::vector<const DBScriptTable*> path;
    return SuppliesOnPath(scriptId, kinds, path);
}

bool RegisterScriptTableType()
{
    DBTypeCache* cache = new DBTypeCache(&DBScriptTable::Create, DBScriptTable::kDataType);
    // Once accepted, the cache belongs to the registry; a refused one is still owned here and
    // deleted.
    if (RegisterTypeCache(cache)) return true;
    delete cache;
    return false;
}

bool ScriptTableHandlesKey(DID table, std::uint32_t key)
{
    DBScriptTable* object = GetDBObjectAs<DBScriptTable>(table);
    if (object == nullptr) return false;
    DID owner = InvalidDID;
    // The answer is taken before Release, since the table may be gone afterwards. Included tables
    // count only if the object has been activated.
    const bool found = object->FindOwner(key, owner);
    object->Release();
    return found;
}

bool DBScriptTable::CheckScripts(Buffer<RefString>& out) const
{
    std::vector<const DBScriptTable*> path;
    return CheckScriptsOnPath(out, path);
}

bool DBScriptTable::CheckScriptsOnPath(Buffer<RefString>& out, std::vector<const DBScriptTable*>& path) const
{
    if (OnPathCycle(path)) return false;
    // Unlike the searches, this walk does not stop at the first result: every include is checked
    // so that all texts are gathered, and the flag just remembers whether one of them reported
    // something.
    bool any = CollectErrors(out, RefString());
    path.push_back(this);
    for (const DBScriptTable* included : resolvedTables)
        if (included != nullptr && included->CheckScriptsOnPath(out, path)) any = true;
    path.pop_back();
    return any;
}
