/*
 * Forwards database requests from the rest of the program to the installed cache or to the type
 * caches, with a neutral answer when there is none. Mapped lookups take two steps: a selector
 * picks a sub-map in the master DID map, and a key picks an entry in that sub-map. The helpers
 * that load maps for a lookup release them before returning, while functions that return an object
 * pass its reference to the caller. The lookup memo and the text resolution flag are process-wide
 * state kept here.
 */
#include "engine/shared/database/DBAccess.h"

#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DataTypeRegistry.h"

DBObject* GetDBObject(const DataID& id)
{
    DBCacheInterface* cache = GetDBCache();
    return cache != nullptr ? cache->GetObject(kLoadModeFull, id) : nullptr;
}

DBObject* GetDBObject(DID did, std::uint32_t dataType) { return GetDBObject(DataID(did, dataType)); }

namespace dbaccess_detail {

MappedDIDMemo g_mappedMemo;

// The slow side of the inline LookupMappedDID, taken when the memo does not match. The result goes
// both into out and into the return value, and out is overwritten even without a cache.
DID LookupMappedDIDThroughCache(DID& out, std::uint32_t key, std::uint32_t selector)
{
    DBCacheInterface* cache = GetDBCache();
    out = cache != nullptr ? cache->LookupMappedDID(key, selector) : InvalidDID;
    return out;
}

} // namespace dbaccess_detail

DBObject* GetMappedDBObject(std::uint32_t key, std::uint32_t selector, std::uint32_t dataType)
{
    DBCacheInterface* cache = GetDBCache();
    if (cache == nullptr) return nullptr;
    // The key is resolved to a DID first; dataType is needed only to load the object, since the
    // map yields a bare DID.
    const DID did = cache->LookupMappedDID(key, selector);
    if (did == InvalidDID) return nullptr;
    return cache->GetObject(kLoadModeFull, DataID(did, dataType));
}

namespace dbaccess_detail {

// The selected sub-map, loaded (one reference); null when it cannot be had.
DIDMap* LoadSelectedMap(DBCacheInterface* cache, std::uint32_t selector)
{
    if (cache == nullptr || cache->GetMasterDIDMap() == InvalidDID) return nullptr;
    DBObject* master = cache->GetObject(kLoadModeFull, DataID::Raw(cache->GetMasterDIDMap(), DIDMap::kDataType));
    if (master == nullptr) return nullptr;
    DID subDID = InvalidDID;
    const bool found = static_cast<DIDMap*>(master)->Lookup(selector, subDID);
    // Only the DID copied into subDID is needed from here on, so the master map is released before
    // the result is tested and no exit path leaks it.
    master->Release();
    if (!found || subDID == InvalidDID) return nullptr;
    return static_cast<DIDMap*>(cache->GetObject(kLoadModeFull, DataID::Raw(subDID, DIDMap::kDataType)));
}

} // namespace dbaccess_detail

DIDMap* LoadSelectedDIDMap(std::uint32_t selector)
{
    return dbaccess_detail::LoadSelectedMap(GetDBCache(), selector);
}

// True means that the sub-map was loaded, not that the key was found. For an absent key, out holds
// whatever DIDMap::Lookup leaves there, so a caller who must tell the difference presets it.
bool TryLookupMappedDID(std::uint32_t selector, std::uint32_t key, DID& out)
{
    DIDMap* map = dbaccess_detail::LoadSelectedMap(GetDBCache(), selector);
    if (map == nullptr) return false;
    map->Lookup(key, out);
    map->Release();
    return true;
}

// As in TryLookupMappedDID, the result tells whether the map was available; whether did occurs in
// it is not reported.
bool ReverseLookupMappedDID(std::uint32_t selector, DID did, std::uint32_t& outKey)
{
    DIDMap* map = dbaccess_detail::LoadSelectedMap(GetDBCache(), selector);
    if (map == nullptr) return false;
    map->FindKeyOfDID(did, outKey);
    map->Release();
    return true;
}

DBObject* FindCachedObject(DID did, std::uint32_t dataType)
{
    if (did == InvalidDID) return nullptr;
    // Type 0 asks for the type to be worked out from the DID. The search covers only what the type
    // cache holds and never starts a load.
    if (dataType == 0) dataType = DataTypeRegistry::GetTypeOfDID(did);
    DBTypeCache* cache = GetTypeCacheOf(dataType);
    return cache != nullptr ? cache->FindLive(did, true) : nullptr;
}

void FlushIdleObjects(std::uint32_t dataType)
{
    // Type 0 stands for every type cache. A type without a cache is passed over silently.
    if (dataType != 0) {
        if (DBTypeCache* cache = GetTypeCacheOf(dataType)) cache->EvictAllIdle();
        return;
    }
    ForEachTypeCache([](DBTypeCache& cache) { cache.EvictAllIdle(); });
}

bool SetCachingEnabled(bool enable, std::uint32_t dataType)
{
    if (dataType != 0) {
        if (DBTypeCache* cache = GetTypeCacheOf(dataType)) cache->SetCachingEnabled(enable);
        // The answer is true even when the type has no cache.
        return true;
    }
    ForEachTypeCache([enable](DBTypeCache& cache) { cache.SetCachingEnabled(enable); });
    return true;
}

// Without a cache, out keeps its former value, so the return value must be tested first.
bool GetCurrentRegion(std::uint32_t& out)
{
    DBCacheInterface* cache = GetDBCache();
    if (cache == nullptr) return false;
    out = cache->GetCurrentRegion();
    return true;
}

std::uint32_t GetCurrentLanguage()
{
    DBCacheInterface* cache = GetDBCache();
    return cache != nullptr ? cache->GetCurrentLanguage() : 0;
}

bool GetCacheFlag1()
{
    DBCacheInterface* cache = GetDBCache();
    // Flags are numbered from 0 in the cache: this one is index 0 and GetCacheFlag2 reads index 1.
    return cache != nullptr && cache->GetFlag(0);
}

bool GetCacheFlag2()
{
    DBCacheInterface* cache = GetDBCache();
    return cache != nullptr && cache->GetFlag(1);
}

bool CacheQuery(std::uint32_t a, std::uint32_t b)
{
    DBCacheInterface* cache = GetDBCache();
    return cache != nullptr && cache->CacheQuery(a, b);
}

bool ReloadDBObject(DID did, std::uint32_t dataType)
{
    DBCacheInterface* cache = GetDBCache();
    return cache != nullptr && cache->Reload(did, dataType);
}

void ReportNewObjectDependencies(DBObject* object)
{
    DBCacheInterface* cache = GetDBCache();
    // Nothing is reported without a sink to receive it or for an object that has no DID yet.
    if (cache == nullptr || object == nullptr || object->GetDID() == InvalidDID || cache->GetDependencySink() == nullptr)
        return;
    const std::uint32_t type = object->GetDataType();
    // Region types and the listed types are left out before the object is asked, so their
    // ReportDependencies is not called from here.
    if (DataTypeRegistry::IsRegionDataType(type)) return;
    static constexpr std::uint32_t kSkipped[] = {19, 22, 23, 25, 28, 33, 37, 48, 49, 58, 62, 63, 65, 73, 74, 75, 77, 79};
    for (std::uint32_t skipped : kSkipped)
        if (type == skipped) return;
    object->ReportDependencies(*cache->GetDependencySink());
}

namespace dbaccess_detail {
bool g_textResolution = false;
} // namespace dbaccess_detail

bool GetDBTextResolutionFlag()
{
    return dbaccess_detail::g_textResolution;
}

void SetDBTextResolutionFlag(bool on)
{
    dbaccess_detail::g_textResolution = on;
}
