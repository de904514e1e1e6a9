// The free functions through which the program reaches database objects.
//
// All go through the installed DBCacheInterface and answer nothing (null, false,
// InvalidDID, 0) when no cache exists, so code running before the data-file cache is up or
// after it is gone carries on. Objects come back with one reference for the caller, who
// releases them.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "platform/base/Guid.h"

class DBTypeCache;

// Loaded and activated (mode 2), or null.
DBObject* GetDBObject(const DataID& id);
DBObject* GetDBObject(DID did, std::uint32_t dataType);
namespace dbaccess_detail {

// The installed cache's last sub-map of LookupMappedDID, valid while DBTypeCacheEpoch() keeps
// the value; the cache clears it when it is made, destroyed or given another master map. The
// memo is tested at the call site, so a lookup in the remembered map costs no call into the
// cache. Main thread only, as the cache is.
struct MappedDIDMemo {
    std::uint64_t epoch = 0;
    std::uint32_t selector = 0;
    const DIDMap* sub = nullptr;
};
extern MappedDIDMemo g_mappedMemo;

DID LookupMappedDIDThroughCache(DID& out, std::uint32_t key, std::uint32_t selector);

} // namespace dbaccess_detail

// The DID the key names in the map the selector names in the master DID map.
inline DID LookupMappedDID(DID& out, std::uint32_t key, std::uint32_t selector)
{
    const dbaccess_detail::MappedDIDMemo& memo = dbaccess_detail::g_mappedMemo;
    if (memo.sub != nullptr && memo.selector == selector && memo.epoch == DBTypeCacheEpoch()) {
        out = InvalidDID;
        memo.sub->Lookup(key, out);
        return out;
    }
    return dbaccess_detail::LookupMappedDIDThroughCache(out, key, selector);
}
// The entity code's lookups in map 25 of the master DID map.
inline DID LookupMappedDID25(std::uint32_t key)
{
    DID out = InvalidDID;
    return LookupMappedDID(out, key, 25);
}
DBObject* GetMappedDBObject(std::uint32_t key, std::uint32_t selector, std::uint32_t dataType);
// The sub-map the selector names in the master DID map, loaded (one reference for the
// caller); null without a master map, without that selector or when the sub-map is missing.
DIDMap* LoadSelectedDIDMap(std::uint32_t selector);
bool TryLookupMappedDID(std::uint32_t selector, std::uint32_t key, DID& out);
bool ReverseLookupMappedDID(std::uint32_t selector, DID did, std::uint32_t& outKey);
DBObject* FindCachedObject(DID did, std::uint32_t dataType);
void FlushIdleObjects(std::uint32_t dataType);
bool SetCachingEnabled(bool enable, std::uint32_t dataType);
bool GetCurrentRegion(std::uint32_t& out);
std::uint32_t GetCurrentLanguage();
bool GetCacheFlag1();
bool GetCacheFlag2();
bool CacheQuery(std::uint32_t a, std::uint32_t b);
bool ReloadDBObject(DID did, std::uint32_t dataType);
void ReportNewObjectDependencies(DBObject* object);
// Whether text-only dependencies are resolved with the objects that name them (off by default).
bool GetDBTextResolutionFlag();
void SetDBTextResolutionFlag(bool on);

// Typed convenience: the object cast to T (T's kDataType), or null.
template <class T> T* GetDBObjectAs(DID did)
{
    DBObject* object = GetDBObject(did, T::kDataType);
    if (object == nullptr) return nullptr;
    if (object->GetDataType() != T::kDataType) {
        object->Release();
        return nullptr;
    }
    return static_cast<T*>(object);
}

// Holds the property collection (data type 50) that a mapped key names, or nothing.
// Copies share the object and take a reference of their own.
class DBObjectRef {
public:
    static constexpr std::uint32_t kPropertyCollectionType = 50;
    DBObjectRef() noexcept : m_object(nullptr) {}
    DBObjectRef(std::uint32_t key, std::uint32_t selector)
        : m_object(GetMappedDBObject(key, selector, kPropertyCollectionType))
    {
    }
    ~DBObjectRef()
    {
        if (m_object != nullptr) m_object->Release();
    }
    DBObjectRef(const DBObjectRef& other) noexcept : m_object(other.m_object)
    {
        if (m_object != nullptr) m_object->AddRef();
    }
    DBObjectRef& operator=(const DBObjectRef& other) noexcept
    {
        if (other.m_object != nullptr) other.m_object->AddRef();
        Attach(other.m_object);
        return *this;
    }
    // Takes over a reference the caller owns; the old object is released.
    void Attach(DBObject* object) noexcept
    {
        DBObject* old = m_object;
        m_object = object;
        if (old != nullptr) old->Release();
    }
    void Reset() noexcept { Attach(nullptr); }
    DBObject* Get() const noexcept { return m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

private:
    DBObject* m_object;
};
