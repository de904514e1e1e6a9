/*
 * Keeps one process-wide table of property collections by data id; Install puts it in place and
 * Lookup searches by data id, then by property id.
 */
#include "engine/shared/property/DataIDPropertyTable.h"

namespace {

std::unique_ptr<DataIDPropertyTable>& InstalledDataIDPropertyTable()
{
    static std::unique_ptr<DataIDPropertyTable> table;
    return table;
}

} // namespace

DataIDPropertyTable* DataIDPropertyTable::Get() noexcept { return InstalledDataIDPropertyTable().get(); }

// The previous table is destroyed here, so pointers from an earlier Get become invalid.
void DataIDPropertyTable::Install(std::unique_ptr<DataIDPropertyTable> table) { InstalledDataIDPropertyTable() = std::move(table); }

// operator[] creates an empty collection for a new data id.
bool DataIDPropertyTable::Set(DID did, const PropertyValue& value) { return m_values[did].Set(value); }

bool DataIDPropertyTable::Lookup(DID did, PropertyID id, PropertyValue& out) const
{
    const auto it = m_values.find(did);
    if (it == m_values.end()) return false;
    const PropertyValue* found = it->second.Find(id);
    if (found == nullptr) return false;
    out.Assign(*found);
    return true;
}
