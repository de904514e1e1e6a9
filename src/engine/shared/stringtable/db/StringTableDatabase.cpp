#include "engine/shared/stringtable/db/StringTableDatabase.h"

#include "engine/shared/database/DBAccess.h"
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
    if (table != nullptr) static_cast<StringTableObject*>(table)->Release();
}

std::uint32_t DatabaseStringTableServices::LookupMappedDID(std::uint32_t key, std::uint32_t selector)
{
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
    DBObject* object = GetMappedDBObject(11, kStringTableMapSelector, kLanguageGrammarDataType);
    if (object == nullptr) return nullptr;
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

bool RegisterStringTableTypes()
{
    bool ok = true;
    if (GetTypeCacheOf(kStringTableDataType) == nullptr)
        ok = RegisterTypeCache(new DBTypeCache(&StringTableObject::Create, kStringTableDataType)) && ok;
    if (GetTypeCacheOf(kLanguageGrammarDataType) == nullptr)
        ok = RegisterTypeCache(new DBTypeCache(&LanguageGrammarObject::Create, kLanguageGrammarDataType)) && ok;
    return ok;
}

void InstallDatabaseStringTableServices()
{
    static DatabaseStringTableServices services;
    SetStringTableServices(&services);
}
