/*
 * Reads a script module object into a dictionary record and releases the object before returning;
 * key lookups go to the global mapping function.
 */
#include "engine/client/datfile/DataFileDictionarySource.h"

#include "engine/client/datfile/CLCacheTypes.h"
#include "engine/shared/database/DBAccess.h"

bool DataFileDictionarySource::GetDictionary(std::uint32_t dataId, DictionaryData& data, std::uint32_t& redirect)
{
    if (dataId == InvalidDID) return false;
    ScriptModuleData* object = GetDBObjectAs<ScriptModuleData>(dataId);
    if (object == nullptr) return false;
    data.formatId = object->firstHeader.ToGuid();
    data.dictionaryId = object->secondHeader.ToGuid();
    data.version = object->formatValue;
    data.nodeData = object->moduleData;
    redirect = object->linkDID;
    object->Release();
    return true;
}

std::uint32_t DataFileDictionarySource::LookupMappedDID(std::uint32_t key, std::uint32_t map)
{
    DID found = InvalidDID;
    // The leading :: selects the free function; without it the name would resolve to this member.
    return ::LookupMappedDID(found, key, map);
}
