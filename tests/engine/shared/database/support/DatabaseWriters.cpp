/*
 * Builds database objects in memory from plain test content and returns their serialized bytes. A
 * writer allocates the object, gives it its DID, fills it, passes it to WriteObject and then
 * releases it; the returned vector is independent of the object. The environment writer alone
 * passes a data version on; the others take WriteObject's default of 0 and so write without a
 * version context.
 */
#include "DatabaseWriters.h"

#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DIDSubstitutionTable.h"

namespace dbtest {

Bytes WriteDIDMap(DID did, const DIDMapContent& content)
{
    DIDMap* map = new DIDMap();
    map->SetDID(did);
    for (const auto& [key, value] : content.dids1) map->DIDs1().Set(key, value);
    for (const auto& [key, value] : content.dids2) map->DIDs2().Set(key, value);
    // The text is passed as a C string, so an embedded zero character would end it early.
    for (const auto& [key, text] : content.texts1) map->Texts1().Set(key, RefString(text.c_str()));
    for (const auto& [key, text] : content.texts2) map->Texts2().Set(key, RefString(text.c_str()));
    Bytes bytes = WriteObject(*map);
    // Release has to follow the write, because WriteObject works on the object by reference. The
    // object is given up through Release and not with delete.
    map->Release();
    return bytes;
}

Bytes WriteSubstitutionTable(DID did, const std::vector<std::pair<DID, DID>>& pairs)
{
    auto* table = new DIDSubstitutionTable();
    table->SetDID(did);
    for (const auto& [from, to] : pairs) table->Set(from, to);
    Bytes bytes = WriteObject(*table);
    table->Release();
    return bytes;
}

} // namespace dbtest

#include "engine/shared/emp/map/EnumMapper.h"

namespace dbtest {

Bytes WriteEnumMapper(DID did, const EnumMapperContent& content)
{
    auto* mapper = new EnumMapper(did);
    mapper->SetBaseDID(content.baseDID);
    for (const auto& [value, name] : content.names) mapper->SetName(value, RefString(name.c_str()));
    for (const auto& [value, text] : content.texts) {
        StringInfo info;
        info.SetLiteral(RefWString(text.c_str()), false);
        mapper->SetText(value, info);
    }
    Bytes bytes = WriteObject(*mapper);
    mapper->Release();
    return bytes;
}

} // namespace dbtest

namespace dbtest {

Bytes WriteDIDSelectionTable(DID did, std::uint32_t wordA, std::uint32_t wordB,
                             const std::vector<DIDSelectionEntry>& entries)
{
    auto* table = new DIDSelectionTable();
    table->SetDID(did);
    table->wordA = wordA;
    table->wordB = wordB;
    table->entries = entries;
    Bytes bytes = WriteObject(*table);
    table->Release();
    return bytes;
}

Bytes WriteEnvironmentTable(DID did, std::uint32_t firstWord, std::uint32_t secondWord,
                            const std::vector<EnvironmentRecord>& records, const EnvironmentRecord* defaultRecord,
                            std::uint32_t dataVersion)
{
    auto* table = new EnvironmentTable();
    table->SetDID(did);
    table->firstWord = firstWord;
    table->secondWord = secondWord;
    // A null defaultRecord leaves the table's default as its constructor set it. Otherwise the
    // table gets its own copy, as it does for the records below, so the caller keeps ownership of
    // what it passed.
    if (defaultRecord != nullptr) table->defaultRecord = std::make_unique<EnvironmentRecord>(*defaultRecord);
    for (const EnvironmentRecord& record : records) table->records.push_back(std::make_unique<EnvironmentRecord>(record));
    Bytes bytes = WriteObject(*table, dataVersion);
    table->Release();
    return bytes;
}

} // namespace dbtest
