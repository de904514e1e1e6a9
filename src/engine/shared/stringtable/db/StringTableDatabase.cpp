/*
 * Connects the text code to the object cache by wrapping string tables and grammar records as
 * reference-counted database objects and answering StringTableServices requests from the cache. An
 * Acquire call hands out a pointer to the text-side base, and the matching Release call casts it
 * back to the database object to drop the reference. The types get their caches from
 * RegisterStringTableTypes, and the text code reaches the service once
 * InstallDatabaseStringTableServices has run.
 */
#include "engine/shared/stringtable/db/StringTableDatabase.h"

#include <cstdio>
#include <string>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/VersionContext.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/stringtable/db/DataIDSetSink.h"

void StringTableObject::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    StringTable::Serialize(archive);
}

void StringTableObject::CollectDependencies(DataIDSet& set)
{
    // The sink keeps a reference to set and ends with this call, so nothing may hold on to it.
    DataIDSetSink sink(set);
    StringTable::GatherDependencies(sink);
}

void LanguageGrammarObject::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    LanguageGrammar::Serialize(archive);
}

void LanguageGrammarObject::CollectDependencies(DataIDSet& set)
{
    DataIDSetSink sink(set);
    LanguageGrammar::GatherDependencies(sink);
}

StringTable* DatabaseStringTableServices::AcquireStringTable(std::uint32_t did)
{
    StringTableObject* object = GetDBObjectAs<StringTableObject>(did);
    return object;
}

void DatabaseStringTableServices::ReleaseStringTable(StringTable* table)
{
    // The downcast holds only for tables that AcquireStringTable handed out. StringTable is the
    // second of two bases, so the cast may shift the pointer back to the start of the object.
    if (table != nullptr) static_cast<StringTableObject*>(table)->Release();
}

std::uint32_t DatabaseStringTableServices::LookupMappedDID(std::uint32_t key, std::uint32_t selector)
{
    // The preset gives a defined result if the lookup writes nothing. The leading :: below picks
    // the free function, which this method's own name hides.
    DID out = InvalidDID;
    ::LookupMappedDID(out, key, selector);
    return out;
}

std::uint32_t DatabaseStringTableServices::GetTypeOfDID(std::uint32_t did)
{
    return DataTypeRegistry::GetTypeOfDID(did);
}

bool DatabaseStringTableServices::LookupEnumStringInfo(std::uint32_t enumMapperDID, std::uint32_t value,
                                                       StringInfo& out)
{
    return EnumMapper::LookupStringInfoByDID(enumMapperDID, value, out);
}

LanguageGrammar* DatabaseStringTableServices::AcquireLanguageGrammar()
{
    DBObject* object = GetMappedDBObject(kLanguageGrammarMapKey, kStringTableMapSelector, kLanguageGrammarDataType);
    if (object == nullptr) return nullptr;
    // This check must come before the static_cast, which verifies nothing at run time. On a
    // mismatch the reference just obtained is given back.
    if (object->GetDataType() != kLanguageGrammarDataType) {
        object->Release();
        return nullptr;
    }
    return static_cast<LanguageGrammarObject*>(object);
}

void DatabaseStringTableServices::ReleaseLanguageGrammar(LanguageGrammar* record)
{
    if (record != nullptr) static_cast<LanguageGrammarObject*>(record)->Release();
}

// Walks through the load by hand and words the first step that fails. It is meant for use after a
// failed load, since its last return blames the cache when every step succeeds.
std::string DescribeLanguageGrammarFailure()
{
    DBCacheInterface* cache = GetDBCache();
    if (cache == nullptr) return "no data files are open";
    const DID did = cache->LookupMappedDID(kLanguageGrammarMapKey, kStringTableMapSelector);
    if (did == InvalidDID)
        return "the text data map names no language grammar record (map " + std::to_string(kStringTableMapSelector) +
               ", key " + std::to_string(kLanguageGrammarMapKey) + ")";
    char name[32];
    std::snprintf(name, sizeof name, "record 0x%08X", did);
    DBFileData data;
    if (!cache->ReadFileDefault(DataID(did, kLanguageGrammarDataType), data))
        return std::string(name) + " is not in the data files";
    DBObject* probe = LanguageGrammarObject::Create();
    const bool read = DeserializeObject(*probe, data);
    // Copied out before Release, which may destroy the probe.
    const DID stored = probe->GetDID();
    probe->Release();
    const std::string size = std::to_string(data.data.GetLength()) + " bytes, data version " +
                             std::to_string(data.dataVersion);
    if (!read)
        return std::string(name) + " is damaged: its " + size +
               " cannot be read as a language grammar (a field runs past the end or holds a value out of range)";
    if (stored != did) {
        char other[16];
        std::snprintf(other, sizeof other, "0x%08X", stored);
        return std::string(name) + " is damaged: it holds record " + other + " (" + size + ")";
    }
    return std::string(name) + " (" + size + ") reads, but the cache did not keep it";
}

bool RegisterStringTableTypes()
{
    bool ok = true;
    // A type that already has a cache is skipped and counts as success. The registration call
    // stands left of && so the second type is still tried after the first fails.
    if (GetTypeCacheOf(kStringTableDataType) == nullptr)
        ok = RegisterTypeCache(new DBTypeCache(&StringTableObject::Create, kStringTableDataType)) && ok;
    if (GetTypeCacheOf(kLanguageGrammarDataType) == nullptr)
        ok = RegisterTypeCache(new DBTypeCache(&LanguageGrammarObject::Create, kLanguageGrammarDataType)) && ok;
    return ok;
}

void InstallDatabaseStringTableServices()
{
    // The local static lives until program exit, so the installed pointer stays valid, and
    // repeated calls install the same object.
    static DatabaseStringTableServices services;
    SetStringTableServices(&services);
}
