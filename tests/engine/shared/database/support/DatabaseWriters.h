// Writers of stored database objects for fixtures: each builds the object in memory and
// returns its stored form (the bytes a data archive holds for it).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "MemoryFileStore.h"

namespace dbtest {

struct DIDMapContent {
    std::vector<std::pair<std::uint32_t, DID>> dids1;
    std::vector<std::pair<std::uint32_t, std::string>> texts1;
    std::vector<std::pair<std::uint32_t, DID>> dids2;
    std::vector<std::pair<std::uint32_t, std::string>> texts2;
};

Bytes WriteDIDMap(DID did, const DIDMapContent& content);
Bytes WriteSubstitutionTable(DID did, const std::vector<std::pair<DID, DID>>& pairs);

} // namespace dbtest

#include "engine/shared/stringtable/StringInfo.h"

namespace dbtest {

struct EnumMapperContent {
    DID baseDID = InvalidDID;
    std::vector<std::pair<std::uint32_t, std::string>> names;
    // Display texts as literal StringInfos.
    std::vector<std::pair<std::uint32_t, std::u16string>> texts;
};

Bytes WriteEnumMapper(DID did, const EnumMapperContent& content);

} // namespace dbtest

#include "engine/shared/database/DIDSelectionTable.h"
#include "engine/shared/environment/EnvironmentTable.h"

namespace dbtest {

Bytes WriteDIDSelectionTable(DID did, std::uint32_t wordA, std::uint32_t wordB,
                             const std::vector<DIDSelectionEntry>& entries);
// Records are written with the light block of the given data version's "FLVT" (4 and up
// from data version 30).
Bytes WriteEnvironmentTable(DID did, std::uint32_t firstWord, std::uint32_t secondWord,
                            const std::vector<EnvironmentRecord>& records, const EnvironmentRecord* defaultRecord,
                            std::uint32_t dataVersion = 38);

} // namespace dbtest
