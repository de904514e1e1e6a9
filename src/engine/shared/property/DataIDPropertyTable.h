// DataIDPropertyTable: the process-wide property values kept per data id (data id ->
// property id -> value), which scripts read under the default data id or under the data id
// that map 7 gives for a key. The table exists only once installed; lookups without it, or
// under a data id or property it does not hold, answer false and leave the output alone.
// Main thread only.
#pragma once

#include <memory>
#include <unordered_map>

#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyCollection.h"

class DataIDPropertyTable {
public:
    static constexpr DID kDefaultDataID = InvalidDID;

    // The installed table, or null.
    static DataIDPropertyTable* Get() noexcept;
    // Replaces the installed table (null removes it).
    static void Install(std::unique_ptr<DataIDPropertyTable> table);

    // Stores the value under the data id and the value's property id.
    bool Set(DID did, const PropertyValue& value);
    // Assigns the stored value to out; false when either level misses.
    bool Lookup(DID did, PropertyID id, PropertyValue& out) const;

private:
    std::unordered_map<DID, PropertyCollection> m_values;
};
