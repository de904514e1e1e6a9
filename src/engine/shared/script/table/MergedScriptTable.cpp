/*
 * Joins what several stored tables hold for one script id into a single reference-counted record.
 * A request looks in the record cache first; on a miss the table's own script is taken, then each
 * source table is walked depth first through the tables it includes. Records and own scripts hold
 * their own references to the roots, so the trees are shared and not duplicated. Build loads the
 * sources, and tables made from a single id can be shared through a map keyed by that id. Removing
 * an own script also drops the record cached for it.
 */
#include "engine/shared/script/table/MergedScriptTable.h"

#include <algorithm>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace {

// Only an integer value of exactly 1 stops the merge; an absent property, another number or a
// value that is not an integer lets it go on.
bool StopsMerge(const PropertyCollection& properties)
{
    const PropertyValue* stop = properties.Find(kPropertyScriptStopsMerge);
    std::int32_t value = 0;
    return stop != nullptr && stop->GetInt(value) && value == 1;
}

// Earlier tables win: a property already merged is kept.
void MergeProperties(PropertyCollection& into, const PropertyCollection& from)
{
    for (auto it = from.GetMap().Begin(); it != from.GetMap().End(); ++it)
        if (!into.Contains(it->key)) into.Insert(it->key, it->value);
}

// Takes one reference for each root added, so the receiving list has to release them later,
// through ReleaseAll for a record or through ScriptRootList for own scripts. Null roots are left
// out.
void Append(std::vector<ScriptTreeNode*>& into, const std::vector<ScriptTreeNode*>& roots)
{
    for (ScriptTreeNode* root : roots)
        if (root != nullptr) {
            root->AddRef();
            into.push_back(root);
        }
}

// One table's roots of a kind for the script, then (unless its properties stop the merge)
// its included tables' in order, depth first; each table once on a path.
void CollectRoots(const DBScriptTable& table, std::uint32_t scriptId, std::uint32_t kind,
                  std::vector<ScriptTreeNode*>& into, std::vector<const DBScriptTable*>& path)
{
    // The path holds just the chain of tables now being walked, so it breaks include cycles
    // without removing repeats between branches. If A includes B and C and both include D, D is
    // walked twice and its roots are appended twice; if D includes A, the walk turns back there.
    if (std::find(path.begin(), path.end(), &table) != path.end()) return;
    const auto entry = table.data.Find(scriptId);
    // A table that lacks the script or the kind adds nothing itself, but its included tables are
    // still searched. With rootKinds 2, a walk for kind 4 skips this table's roots and goes on to
    // the includes.
    if ((table.rootKinds & kind) != 0 && entry != table.data.End()) Append(into, entry->value.roots);
    const auto props = table.properties.Find(scriptId);
    // The stop applies even when this table added no roots of the kind. It cuts off the tables
    // included by this one; the caller's loop still goes on to the tables beside it.
    if (props != table.properties.End() && StopsMerge(props->value)) return;
    path.push_back(&table);
    for (const DBScriptTable* included : table.resolvedTables)
        if (included != nullptr) CollectRoots(*included, scriptId, kind, into, path);
    path.pop_back();
}

void CollectProperties(const DBScriptTable& table, std::uint32_t scriptId, PropertyCollection& into,
                       std::vector<const DBScriptTable*>& path)
{
    if (std::find(path.begin(), path.end(), &table) != path.end()) return;
    const auto props = table.properties.Find(scriptId);
    if (props != table.properties.End()) {
        // Merged before the includes are walked, so that the including table's values win over
        // those of the tables below it.
        MergeProperties(into, props->value);
        if (StopsMerge(props->value)) return;
    }
    path.push_back(&table);
    for (const DBScriptTable* included : table.resolvedTables)
        if (included != nullptr) CollectProperties(*included, scriptId, into, path);
    path.pop_back();
}

void ReleaseAll(std::vector<ScriptTreeNode*>& roots) noexcept
{
    for (ScriptTreeNode* root : roots)
        if (root != nullptr) root->Release();
    roots.clear();
}

} // namespace

MergedScriptRecord::~MergedScriptRecord()
{
    ReleaseAll(kind1);
    ReleaseAll(kind2);
    ReleaseAll(kind4);
}

namespace {

// Tables built from exactly one stored table, by its id; each entry is held by the objects
// that use it, not by the cache (a table leaves when it is destroyed).
std::map<DID, MergedScriptTable*>& SharedTables()
{
    static std::map<DID, MergedScriptTable*> tables;
    return tables;
}

} // namespace

MergedScriptTable::~MergedScriptTable()
{
    // Build clears the private flag for any number of ids, so the count and the stored pointer are
    // checked as well. ForTables with the same id twice gives a table with one source id that was
    // not put in the map; the pointer comparison keeps it from erasing the shared table's entry.
    if (!m_isPrivate && m_sourceIds.size() == 1)
        if (const auto it = SharedTables().find(m_sourceIds[0]); it != SharedTables().end() && it->second == this)
            SharedTables().erase(it);
    ReleaseSources();
    Reset();
}

void MergedScriptTable::ReleaseSources() noexcept
{
    for (DBScriptTable* table : m_sources)
        if (table != nullptr) table->Release();
    m_sources.clear();
}

void MergedScriptTable::ClearRecords() noexcept
{
    for (auto it = m_records.Begin(); it != m_records.End(); ++it)
        it->value->Release();
    m_records.Clear();
}

// Replaces the sources and drops the records merged from the old ones; the table's own scripts are
// left as they are. Order matters to the merge and is kept: ids 5, invalid, 5, 7 become 5, 7.
HRESULT MergedScriptTable::Build(const std::vector<DID>& ids)
{
    std::vector<DID> kept;
    for (DID id : ids)
        if (id != InvalidDID && std::find(kept.begin(), kept.end(), id) == kept.end()) kept.push_back(id);
    ReleaseSources();
    ClearRecords();
    m_sourceIds = kept;
    HRESULT result = S_OK;
    for (DID id : kept) {
        DBScriptTable* table = GetDBObjectAs<DBScriptTable>(id);
        if (table == nullptr) {
            // Loading goes on after a failure, so the table then holds the sources that did load
            // while m_sourceIds still lists all the kept ids.
            result = E_FAIL;
            continue;
        }
        m_sources.push_back(table);
    }
    m_isPrivate = false;
    return result;
}

MergedScriptTable* MergedScriptTable::GetShared(DID id)
{
    if (const auto it = SharedTables().find(id); it != SharedTables().end()) {
        it->second->AddRef();
        return it->second;
    }
    auto* table = new MergedScriptTable();
    if (FAILED(table->Build({id}))) {
        // The table was not entered in the shared map, and the private flag makes its destructor
        // leave that map alone.
        table->m_isPrivate = true;
        table->Release();
        return nullptr;
    }
    // The map takes no reference of its own; the one from creation goes to the caller.
    SharedTables()[id] = table;
    return table;
}

MergedScriptTable* MergedScriptTable::ForTables(const std::vector<DID>& ids)
{
    // The count is taken before repeats are dropped, so a list naming one id twice gets a table of
    // its own.
    if (ids.size() == 1) return GetShared(ids[0]);
    auto* table = new MergedScriptTable();
    if (FAILED(table->Build(ids))) {
        table->Release();
        return nullptr;
    }
    return table;
}

// The clone stays private because Build, which clears the flag, is not called for it. The cached
// records are not carried over: the clone builds its own as scripts are asked for, so later
// changes to its own scripts do not reach the records of the table it came from.
MergedScriptTable* MergedScriptTable::CloneForChange() const
{
    auto* clone = new MergedScriptTable();
    clone->m_sourceIds = m_sourceIds;
    for (DBScriptTable* source : m_sources) {
        if (source != nullptr) source->AddRef();
        clone->m_sources.push_back(source);
    }
    for (auto it = data.Begin(); it != data.End(); ++it)
        if (ScriptRootList* copy = clone->data.FindOrInsert(it->key)) Append(copy->roots, it->value.roots);
    for (auto it = properties.Begin(); it != properties.End(); ++it)
        clone->properties.Set(it->key, it->value);
    clone->RebuildDependencies();
    return clone;
}

MergedScriptRecord* MergedScriptTable::GetScriptBuilding(std::uint32_t scriptId)
{
    // Answers null to a request for the same id made while its record is being put together, which
    // ends what would otherwise be an endless build.
    if (!m_building.empty() && m_building.count(scriptId) != 0) return nullptr;
    // The inline lookup in GetScript is skipped while any record is being built, so the cache is
    // searched here for requests made during another script's build.
    if (MergedScriptRecord* const* cached = m_records.FindValue(scriptId)) {
        if ((*cached)->IsEmpty()) return nullptr;
        (*cached)->AddRef();
        return *cached;
    }
    m_building.insert(scriptId);
    // The record is created with one reference, which ends up with the cache if it is kept there
    // and with the caller if not.
    auto* record = new MergedScriptRecord();
    // A record the table could not keep is built as without caching.
    const bool caching = IsScriptRecordCachingEnabled() && m_records.Set(scriptId, record);
    bool consultSources = true;
    // Own scripts count as kind 2 and go in first, so their roots precede the stored ones and
    // their properties are already present when the sources' properties are merged. If they stop
    // the merge, no source is consulted at all.
    if (const auto own = data.Find(scriptId); own != data.End()) {
        if (const auto props = properties.Find(scriptId); props != properties.End()) record->properties = props->value;
        Append(record->kind2, own->value.roots);
        consultSources = !StopsMerge(record->properties);
    }
    if (consultSources)
        for (const DBScriptTable* table : m_sources) {
            // The helpers pop what they push, so the path is empty again after each call and can
            // serve all four walks of this source.
            std::vector<const DBScriptTable*> path;
            CollectRoots(*table, scriptId, 2, record->kind2, path);
            CollectRoots(*table, scriptId, 4, record->kind4, path);
            CollectRoots(*table, scriptId, 1, record->kind1, path);
            CollectProperties(*table, scriptId, record->properties, path);
        }
    // Starting from true lets a script without the property record its state, provided it has at
    // least one kind-2 root.
    bool state = true;
    record->properties.GetBool(kPropertyScriptRecordsState, state);
    record->recordsState = !record->kind2.empty() && state;
    // Stays false when the own script stopped the merge, even if a stored table also holds the id,
    // because the roots then come from the own script alone.
    record->tableRecordsState = consultSources && IsStoredScript(scriptId);
    m_building.erase(scriptId);
    // A cached empty record stays and keeps answering null.
    if (record->IsEmpty()) {
        if (!caching) record->Release();
        return nullptr;
    }
    // The creation reference belongs to the cache here, so the caller needs a second one. Without
    // caching the creation reference is handed over as it is.
    if (caching) record->AddRef();
    return record;
}

// Asking for all kinds (1 + 2 + 4 = 7) goes through the merged record and so respects a stopped
// merge; narrower masks ask the own scripts and the sources directly, without building a record.
// An own script with no roots therefore answers true for mask 2, but for mask 7 only if the merge
// brings roots from elsewhere.
bool MergedScriptTable::HasScript(std::uint32_t scriptId, std::uint32_t kinds)
{
    if (kinds == 7) {
        MergedScriptRecord* record = GetScript(scriptId);
        if (record == nullptr) return false;
        record->Release();
        return true;
    }
    if ((kinds & 2) != 0 && data.Contains(scriptId)) return true;
    for (const DBScriptTable* table : m_sources)
        if (table->SuppliesScript(scriptId, kinds)) return true;
    return false;
}

void MergedScriptTable::SetOwnScript(std::uint32_t scriptId, std::vector<ScriptTreeNode*> roots,
                                     const PropertyCollection& props)
{
    RemoveScript(scriptId);
    if (ScriptRootList* entry = data.FindOrInsert(scriptId)) {
        entry->roots = std::move(roots);
    } else {
        // The caller has already given up its references, so they are dropped here when no entry
        // could be made to hold the roots.
        for (ScriptTreeNode* root : roots)
            if (root != nullptr) root->Release();
    }
    properties.Set(scriptId, props);
}

HRESULT MergedScriptTable::RemoveScript(std::uint32_t scriptId)
{
    if (!data.RemoveAndDelete(scriptId)) return E_INVALIDARG;
    properties.RemoveAndDelete(scriptId);
    // A record merged with the removed roots would keep answering with them.
    if (MergedScriptRecord* const* cached = m_records.FindValue(scriptId)) {
        (*cached)->Release();
        // The map stores a bare pointer, which is why the reference is released by hand. A run
        // that still holds the record keeps it, with the old roots, until it lets go.
        m_records.RemoveAndDelete(scriptId);
    }
    return S_OK;
}

// The sources stay loaded, so later requests build their records from them again.
void MergedScriptTable::Reset()
{
    ClearScripts();
    ClearRecords();
}

void MergedScriptTable::RebuildDependencies()
{
    // The base version empties the list before filling it, so it has to run before the ids found
    // with this table as context are added.
    ScriptTableBase::RebuildDependencies();
    const ScriptDataIdContext* context = this;
    ForEachOwnRoot([&](std::uint32_t, ScriptTreeNode& root) { root.CollectDataIdsUnscoped(context, dependencies); });
}

bool MergedScriptTable::FindScriptDataId(std::uint32_t scriptId, std::uint32_t& out) const
{
    // Building a record is the table's cache at work, not a change of the table.
    MergedScriptRecord* record = const_cast<MergedScriptTable*>(this)->GetScript(scriptId);
    if (record == nullptr) return false;
    // A script that does not carry the property counts as marking its runs. The record is released
    // only after the value has been read, since that may be the last reference.
    bool marks = true;
    record->properties.GetBool(kPropertyScriptMarksRuns, marks);
    record->Release();
    if (!marks) return false;
    for (const DBScriptTable* source : m_sources)
        if (source != nullptr && source->FindOwner(scriptId, out)) return true;
    return false;
}

// Asks the sources directly and not through GetScript: GetScriptBuilding calls this while the id
// is still marked as being built, when GetScript would answer null.
bool MergedScriptTable::IsStoredScript(std::uint32_t scriptId) const
{
    DID owner = InvalidDID;
    for (const DBScriptTable* source : m_sources)
        if (source != nullptr && source->FindOwner(scriptId, owner)) return true;
    return false;
}

namespace {

bool g_recordCaching = true;

} // namespace

// Decides whether records built from now on are kept. Records a table already holds are still
// found, because the lookup does not consult this switch.
void SetScriptRecordCaching(bool enabled) noexcept
{
    g_recordCaching = enabled;
}

bool IsScriptRecordCachingEnabled() noexcept
{
    return g_recordCaching;
}

// An entry points to its table without holding a reference, so it can be used only while that
// table lives.
std::vector<ScriptTableChange>& PendingScriptTableChanges()
{
    static std::vector<ScriptTableChange> changes;
    return changes;
}

namespace {

constexpr PropertyID kDeliveredListMember = 126;
constexpr PropertyID kDeliveredScriptIdMember = 603;
constexpr PropertyID kDeliveredRootsMember = 683;
constexpr PropertyID kDeliveredPropertiesMember = 2807;

// The returned collection belongs to the value's payload, so the value has to outlive the pointer.
const PropertyCollection* StructMembers(const PropertyValue& value)
{
    if (value.GetType() != PropertyType::Struct || value.GetPayload() == nullptr) return nullptr;
    return value.GetPayload()->GetMap();
}

bool IsIdValue(const PropertyValue& value)
{
    return value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName ||
           value.GetType() == PropertyType::Int;
}

} // namespace

HRESULT MergedScriptTable::ApplyScriptsProperty(const PropertyValue& value)
{
    const PropertyCollection* members = StructMembers(value);
    const PropertyValue* list = members != nullptr ? members->Find(kDeliveredListMember) : nullptr;
    if (list == nullptr || list->GetType() != PropertyType::Array) return E_FAIL;
    // Noted once the value's shape is accepted, and before any script is replaced, even if the
    // list turns out empty.
    if (m_isPrivate) PendingScriptTableChanges().push_back({ScriptTableChange::kScriptsDelivered, this});
    std::uint32_t count = 0;
    list->GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Declared outside the condition because script, and the values found in it, point into
        // this element for the rest of the loop body.
        PropertyValue element;
        const PropertyCollection* script = list->GetArrayElement(i, element) ? StructMembers(element) : nullptr;
        const PropertyValue* id = script != nullptr ? script->Find(kDeliveredScriptIdMember) : nullptr;
        // One unusable element is passed over; the others are still applied and the result stays
        // S_OK.
        if (id == nullptr || !IsIdValue(*id)) continue;
        // Stays empty when the element has no root list, and the script is then still replaced, by
        // one without roots.
        std::vector<ScriptTreeNode*> roots;
        if (const PropertyValue* rootList = script->Find(kDeliveredRootsMember);
            rootList != nullptr && rootList->GetType() == PropertyType::Array) {
            std::uint32_t rootCount = 0;
            rootList->GetArraySize(rootCount);
            for (std::uint32_t r = 0; r < rootCount; ++r) {
                PropertyValue rootValue;
                ScriptTreeNode* root = nullptr;
                if (rootList->GetArrayElement(r, rootValue) &&
                    SUCCEEDED(ScriptTreeNode::BuildFromProperty(rootValue, root)))
                    roots.push_back(root);
            }
        }
        PropertyCollection properties;
        if (const PropertyValue* props = script->Find(kDeliveredPropertiesMember))
            if (const PropertyCollection* values = StructMembers(*props)) properties = *values;
        const std::uint32_t scriptId = id->GetWord32();
        RemoveScript(scriptId);
        // The roots' references move into the table. If two elements carry the same id, the later
        // one remains.
        SetOwnScript(scriptId, std::move(roots), properties);
    }
    return S_OK;
}

bool MergedScriptTable::CheckErrors(Buffer<RefString>& out) const
{
    bool any = false;
    // The collecting call is made for each table whatever the earlier ones found, so the report is
    // complete.
    if (CollectErrors(out, RefString("<local>"))) any = true;
    for (const DBScriptTable* source : m_sources)
        if (source != nullptr && source->CollectErrors(out, RefString::FromFormat("0x%08x", source->GetDID())))
            any = true;
    return any;
}
