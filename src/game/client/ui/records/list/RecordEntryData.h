// RecordEntryData: one game data record as a record list holds it: the record's DataID, the
// blocking word (0: the record is available; else a value naming why it is not), the keyed
// table of the record's request parameters and its sets of excluded option values (by the
// DataID that names each set). Plain value; main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "core/container/HashMap.h"
#include "engine/shared/database/DataID.h"

// Kept apart from the crafting windows' record list rows, which share a name.
namespace recordpanels {

struct RecordEntryData {
    using ParameterTable = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;

    DID record = InvalidDID;
    std::uint32_t blocking = 0;
    ParameterTable parameters{23};
    std::unordered_map<std::uint32_t, std::unordered_set<std::uint32_t>> exclusions;

    bool IsAvailable() const { return blocking == 0; }
};

} // namespace recordpanels
