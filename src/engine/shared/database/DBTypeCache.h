// DBTypeCache: the live objects of one data type by DID, and the least-recently-used list
// of those nobody uses at the moment (idle objects), trimmed by the type's cache policy.
//
// The cache holds one reference on every registered object, so a registered object whose
// count is 1 is idle. Objects of the type are created through CreateObject, which recycles
// the oldest idle object when the policy allows; CreateObjectFresh only uses the factory and
// touches no main-thread state, for the data-file worker thread. Everything else belongs to
// the main thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/shared/database/DataTypeRegistry.h"

class DBObject;

using DBObjectFactory = DBObject* (*)();

class DBTypeCache {
public:
    DBTypeCache(DBObjectFactory factory, std::uint32_t dataType);
    DBTypeCache(const DBTypeCache&) = delete;
    DBTypeCache& operator=(const DBTypeCache&) = delete;
    virtual ~DBTypeCache();

    // The live object with one more reference (revived from the idle list), activated when
    // asked; null when absent or when activation fails.
    virtual DBObject* FindLive(DID did, bool activate);
    virtual DBObject* CreateObject();
    virtual std::uint32_t ReleaseByDID(DID did);
    // AddObject plus the cache's own reference.
    virtual bool Adopt(DBObject* object);
    virtual bool Drop(DID did);
    virtual bool AllowsAsyncLoad() { return true; }
    virtual bool AllowsSyncLoad() { return true; }
    virtual void EvictAllIdle();
    virtual bool Query(std::uint32_t, DBObject*) { return false; }
    virtual bool Reload(DID did);
    virtual void Notify() {}
    virtual bool AddObject(DBObject* object);
    virtual void RemoveObject(DBObject* object);
    virtual void OnIdle(DBObject* object);
    virtual void Evict(DBObject* object);
    virtual void AddToLRU(DBObject* object);
    virtual void RemoveFromLRU(DBObject* object);
    virtual DBObject* TakeOldest();

    // The factory alone: safe away from the main thread.
    DBObject* CreateObjectFresh() const { return m_factory != nullptr ? m_factory() : nullptr; }
    DBObject* AddRefByDID(DID did);
    void TrimBytes();
    void ApplyAgeRule();
    // Runs the age rule, and the byte trim when its interval has passed.
    void PeriodicTrim();
    // Switches caching; going off evicts every idle object.
    void SetCachingEnabled(bool enable);

    std::uint32_t GetDataType() const noexcept { return m_dataType; }
    std::uint32_t GetObjectCount() const noexcept { return m_objectCount; }
    std::uint32_t GetIdleCount() const noexcept { return m_lruCount; }
    std::uint64_t GetIdleBytes() const noexcept { return m_lruBytes; }
    DataTypeCachePolicy& Policy() noexcept { return m_policy; }
    DBObject* FindRegistered(DID did) const noexcept;
    // The registered object when someone besides the cache holds it and it is activated; null
    // otherwise. Taking and dropping a reference on such an object changes nothing, so readers
    // may use it in place (on the main thread) without the reference.
    DBObject* FindInUse(DID did) const noexcept;
    template <class F> void ForEachObject(F&& f)
    {
        for (auto it = m_objects.Begin(); it != m_objects.End(); ++it) f(it.GetNode()->value);
    }

    bool cachingAllowed = true;
    bool cachingEnabled = true;
    bool idleListEnabled = true;

private:
    using ObjectMap = HashTable<HashMapNode<DID, DBObject*>>;

    ObjectMap m_objects{128};
    std::uint32_t m_dataType;
    DataTypeCachePolicy m_policy;
    DBObject* m_lruOldest = nullptr;
    DBObject* m_lruNewest = nullptr;
    std::uint32_t m_lruCount = 0;
    std::uint64_t m_lruBytes = 0;
    std::uint32_t m_objectCount = 0;
    double m_lastTrimTime = 0.0;
    DBObjectFactory m_factory;
};

// Changes whenever a type cache registers, idles or drops an object, an object is reloaded,
// or a type cache is registered or removed: a reader that remembers objects it found through
// FindInUse may keep using them while the value stays the same.
namespace dbtypecache_detail {
extern std::atomic<std::uint64_t> g_epoch;
}
inline std::uint64_t DBTypeCacheEpoch() noexcept
{
    return dbtypecache_detail::g_epoch.load(std::memory_order_relaxed);
}
void AdvanceDBTypeCacheEpoch() noexcept;

// The process-wide registry of type caches by data type number.
bool RegisterTypeCache(DBTypeCache* cache);
DBTypeCache* GetTypeCacheOf(std::uint32_t dataType) noexcept;
// Unregisters without deleting; answers the cache (null when none).
DBTypeCache* UnregisterTypeCache(std::uint32_t dataType) noexcept;
// Files a plain cache for T (T::kDataType, default-constructed objects); true when one is
// already filed for that type (the first registration wins).
template <class T> bool RegisterDefaultTypeCache()
{
    if (GetTypeCacheOf(T::kDataType) != nullptr) return true;
    auto* cache = new DBTypeCache([]() -> DBObject* { return new T(); }, T::kDataType);
    if (!RegisterTypeCache(cache)) {
        delete cache;
        return false;
    }
    return true;
}
template <class F> void ForEachTypeCache(F&& f);
void ForEachTypeCacheCall(void (*fn)(DBTypeCache&, void*), void* context);
template <class F> void ForEachTypeCache(F&& f)
{
    ForEachTypeCacheCall([](DBTypeCache& c, void* ctx) { (*static_cast<F*>(ctx))(c); }, &f);
}
// Deletes every registered type cache.
void DeleteAllTypeCaches();
