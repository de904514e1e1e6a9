/*
 * Merges, subtracts, applies and stores key-to-value maps; applying loads the table once, runs the
 * unsuppressed keys through it and then releases it.
 */
#include "engine/shared/objdesc/appearance/AppearanceInfo.h"

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/objdesc/appearance/AppearanceTable.h"

bool AppearanceInfo::MergeFrom(const AppearanceInfo& other)
{
    if (&other == this) return true;
    // Suppressed entries are copied like the rest, so -1.0 replaces a value already set here and
    // hides that key. A failed Set leaves the earlier entries merged.
    for (const auto& entry : other.values)
        if (!values.Set(entry.key, entry.value)) return false;
    return true;
}

bool AppearanceInfo::RemoveKeys(const AppearanceInfo& other)
{
    // Handled apart because the loop below would delete nodes from the map it is walking.
    if (&other == this) {
        values.Clear();
        return true;
    }
    for (const auto& entry : other.values)
        values.RemoveAndDelete(entry.key);
    return true;
}

bool AppearanceInfo::Apply(std::uint32_t tableId, AppearanceChangeSet& target, std::uint32_t mode) const
{
    if (tableId == 0) return false;
    AppearanceTable* table = GetDBObjectAs<AppearanceTable>(tableId);
    if (table == nullptr) return false;
    for (const auto& entry : values)
        if (entry.value != kSuppressed) table->Apply(entry.key, entry.value, target, mode);
    table->Release();
    return true;
}

void AppearanceInfo::Serialize(Archive& archive)
{
    SerializeHashMapPrimeIndexed(
        archive, values,
        [](Archive& a, Map::NodeType& node) {
            SerializeFloat32(a, node.value);
            return !a.IsInError();
        },
        4);
}
