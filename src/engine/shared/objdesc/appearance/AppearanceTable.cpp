/*
 * Answers key queries over a table and its ancestors. HasKey, GetThresholds and Apply each start a
 * chain at their own id and pass it by reference to a private recursive twin, so the loop check
 * covers the whole path from the first table. The twins visit parents through one shared walker
 * before they look at their own entries. Key values stay outside this walk and come from the named
 * table alone.
 */
#include "engine/shared/objdesc/appearance/AppearanceTable.h"

#include <algorithm>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeContainers.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"

namespace appearance_table_detail {

// Threshold and five counts.
constexpr std::uint32_t kMinVariantBytes = 24;
// The smallest value part of an entry: the count of an empty variant list. The map key is not
// included.
constexpr std::uint32_t kMinEntryBytes = 4;
constexpr std::uint32_t kKeyValueBytes = 4;

void SerializeParentId(Archive& archive, std::uint32_t& id)
{
    archive.SerializeUInt32(id);
}

void SerializeVariant(Archive& archive, AppearanceChangeSet& variant)
{
    variant.Serialize(archive);
}

} // namespace appearance_table_detail

using namespace appearance_table_detail;

// --- AppearanceEntry -----------------------------------------------------------------------------

const AppearanceChangeSet* AppearanceEntry::Select(float value, std::int32_t* index) const
{
    const AppearanceChangeSet* chosen = nullptr;
    std::int32_t chosenIndex = -1;
    std::int32_t position = 0;
    for (const AppearanceChangeSet& variant : variants) {
        // Stopping here relies on ascending thresholds. With 0.0, 0.5 and 1.0, a value of 0.7
        // passes the first two and stops at 1.0, giving the 0.5 variant and index 1; a value of
        // -0.5 stops at once, giving null and -1. A variant with the unset threshold -999 is
        // reached by ordinary values.
        if (variant.threshold > value) break;
        chosen = &variant;
        chosenIndex = position++;
    }
    if (index != nullptr) *index = chosenIndex;
    return chosen;
}

// --- AppearanceTable -----------------------------------------------------------------------------

template <class F> void AppearanceTable::ForEachParent(DescAncestorChain& chain, F&& visit) const
{
    for (std::uint32_t parentId : parents) {
        // Tested before the load, so a refused parent is never fetched.
        if (!chain.CanEnter(parentId)) continue;
        AppearanceTable* parent = GetDBObjectAs<AppearanceTable>(parentId);
        if (parent == nullptr) continue;
        // The id is on the chain only during its own visit. An ancestor shared by two parents is
        // therefore visited once for each path, while a loop on a single path is cut.
        chain.Enter(parentId);
        visit(*parent);
        chain.Leave();
        // Comes after the visit because the visitor works on the loaded object by reference.
        parent->Release();
    }
}

void AppearanceTable::Reset()
{
    parents.clear();
    entries.Clear();
}

void AppearanceTable::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    SerializeCountedList(archive, parents, 4, SerializeParentId);
    // After a damaged list the read position no longer marks the start of the next part, so the
    // maps are not attempted.
    if (archive.IsInError()) return;
    SerializeHashMapPrimeIndexed(
        archive, entries,
        [](Archive& a, EntryMap::NodeType& node) {
            SerializeCountedList(a, node.value.variants, kMinVariantBytes, SerializeVariant);
            return !a.IsInError();
        },
        kMinEntryBytes);
    if (archive.IsInError()) return;
    SerializeHashMapPrimeIndexed(
        archive, keyValues,
        [](Archive& a, KeyValueMap::NodeType& node) { return a.SerializeUInt32(node.value) != nullptr; },
        kKeyValueBytes);
}

void AppearanceTable::CollectDependencies(DataIDSet& set)
{
    for (std::uint32_t parentId : parents)
        if (parentId != 0) set.Add(DataID(parentId, 0), 0);
    for (const auto& entry : entries)
        for (const AppearanceChangeSet& variant : entry.value.variants)
            variant.CollectDependencies(set);
}

bool AppearanceTable::CopyTo(DBObject& target) const
{
    if (target.GetDataType() != kDataType) return false;
    auto& table = static_cast<AppearanceTable&>(target);
    // Has to come before Reset, which would empty the source lists when both are the same object.
    if (&table == this) return true;
    table.Reset();
    table.parents = parents;
    return table.entries.Assign(entries);
}

bool AppearanceTable::HasKey(std::uint32_t key) const
{
    DescAncestorChain chain(GetDID());
    return HasKeyIn(key, chain);
}

bool AppearanceTable::HasKeyIn(std::uint32_t key, DescAncestorChain& chain) const
{
    bool found = false;
    // Once found is true the recursion is skipped, but the remaining parents are still loaded and
    // released.
    ForEachParent(chain, [&](const AppearanceTable& parent) { found = found || parent.HasKeyIn(key, chain); });
    return found || entries.Contains(key);
}

bool AppearanceTable::GetThresholds(std::uint32_t key, std::vector<float>& thresholds) const
{
    DescAncestorChain chain(GetDID());
    // Adds to what the vector already holds, which must be in ascending order for the binary
    // search. The answer is true even if no table has the key.
    ThresholdsIn(key, thresholds, chain);
    return true;
}

void AppearanceTable::ThresholdsIn(std::uint32_t key, std::vector<float>& thresholds, DescAncestorChain& chain) const
{
    ForEachParent(chain, [&](const AppearanceTable& parent) { parent.ThresholdsIn(key, thresholds, chain); });
    const AppearanceEntry* entry = entries.FindValue(key);
    if (entry == nullptr) return;
    // Equal thresholds are kept, not merged: parent values 0.0 and 0.5 with own values 0.25 and
    // 0.5 give 0.0, 0.25, 0.5, 0.5.
    for (const AppearanceChangeSet& variant : entry->variants)
        thresholds.insert(std::upper_bound(thresholds.begin(), thresholds.end(), variant.threshold),
                          variant.threshold);
}

bool AppearanceTable::Apply(std::uint32_t key, float value, AppearanceChangeSet& target, std::uint32_t mode) const
{
    DescAncestorChain chain(GetDID());
    return ApplyIn(key, value, target, mode, chain);
}

bool AppearanceTable::ApplyIn(std::uint32_t key, float value, AppearanceChangeSet& target, std::uint32_t mode,
                              DescAncestorChain& chain) const
{
    // Each ancestor selects by its own thresholds, and its result is dropped, so a failure there
    // does not stop this table's variant from being applied on top.
    ForEachParent(chain, [&](const AppearanceTable& parent) { parent.ApplyIn(key, value, target, mode, chain); });
    const AppearanceEntry* entry = entries.FindValue(key);
    // Lacking the key, or having no variant low enough, counts as success with nothing added.
    if (entry == nullptr) return true;
    const AppearanceChangeSet* variant = entry->Select(value);
    if (variant == nullptr) return true;
    return variant->ApplyTo(target, mode, value);
}

// --- AppearanceTableAdaptor ----------------------------------------------------------------------

namespace AppearanceTableAdaptor {

bool HasKey(std::uint32_t tableId, std::uint32_t key)
{
    AppearanceTable* table = GetDBObjectAs<AppearanceTable>(tableId);
    if (table == nullptr) return false;
    const bool has = table->HasKey(key);
    table->Release();
    return has;
}

bool GetThresholds(std::uint32_t tableId, std::uint32_t key, std::vector<float>& out)
{
    AppearanceTable* table = GetDBObjectAs<AppearanceTable>(tableId);
    if (table == nullptr) return false;
    // Cleared only once the table is loaded, so a failed load leaves the caller's vector as it
    // was.
    out.clear();
    const bool ok = table->GetThresholds(key, out);
    table->Release();
    return ok;
}

bool GetKeyValue(std::uint32_t tableId, std::uint32_t key, std::uint32_t& out)
{
    AppearanceTable* table = GetDBObjectAs<AppearanceTable>(tableId);
    if (table == nullptr) return false;
    const bool found = table->keyValues.Get(key, out);
    table->Release();
    return found;
}

} // namespace AppearanceTableAdaptor

bool RegisterAppearanceTableType()
{
    return RegisterDefaultTypeCache<AppearanceTable>();
}
