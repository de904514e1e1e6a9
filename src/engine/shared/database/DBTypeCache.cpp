/*
 * Keeps the objects of one data type by DID and decides how long unused ones stay in memory. The
 * cache holds one reference to each registered object, so a count of 1 means idle and anything
 * higher means in use. When the last outside reference goes, the object is deactivated and then
 * either joins the idle list, ordered oldest to newest, or is evicted. A later lookup takes it off
 * the list and activates it again. Count, byte and age limits shorten the list from its oldest
 * end. A registry shared by the process maps each data type to its cache.
 */
#include "engine/shared/database/DBTypeCache.h"

#include <atomic>

#include <vector>

#include "core/time/Clock.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DBObject.h"

namespace dbtypecache_detail {

using Registry = HashTable<HashMapNode<std::uint32_t, DBTypeCache*>>;

Registry& TypeCacheRegistry()
{
    // Allocated on first use and not destroyed at exit, so code running in static destructors can
    // still reach it.
    static Registry* registry = new Registry(128);
    return *registry;
}

double NowSeconds() { return GetCurrentTimeSeconds(); }
// Trim intervals use this clock and idle ages use NowSeconds; don't subtract one from the other. A
// counter value of 2500000000 gives 2.5 seconds.
double CounterSeconds() { return static_cast<double>(DBPerfCounter()) / 1e9; }

} // namespace dbtypecache_detail

using namespace dbtypecache_detail;

namespace dbtypecache_detail {
std::atomic<std::uint64_t> g_epoch{1};
} // namespace dbtypecache_detail

// Called when caches are registered or unregistered and when objects are added, removed or go
// idle, so an epoch remembered earlier stops matching. Relaxed order makes the increment atomic
// but does not publish the cache changes to other threads.
void AdvanceDBTypeCacheEpoch() noexcept
{
    g_epoch.fetch_add(1, std::memory_order_relaxed);
}

bool RegisterTypeCache(DBTypeCache* cache)
{
    if (cache == nullptr) return false;
    AdvanceDBTypeCacheEpoch();
    return TypeCacheRegistry().Insert(cache->GetDataType(), cache);
}

DBTypeCache* GetTypeCacheOf(std::uint32_t dataType) noexcept
{
    DBTypeCache* const* found = TypeCacheRegistry().Find(dataType) != TypeCacheRegistry().End()
                                    ? &TypeCacheRegistry().Find(dataType)->value
                                    : nullptr;
    return found != nullptr ? *found : nullptr;
}

DBTypeCache* UnregisterTypeCache(std::uint32_t dataType) noexcept
{
    AdvanceDBTypeCacheEpoch();
    auto* node = TypeCacheRegistry().Remove(dataType);
    if (node == nullptr) return nullptr;
    DBTypeCache* cache = node->value;
    delete node;
    return cache;
}

// The callback must not unregister caches, since the walk still needs the current node to move on.
void ForEachTypeCacheCall(void (*fn)(DBTypeCache&, void*), void* context)
{
    auto& registry = TypeCacheRegistry();
    for (auto it = registry.Begin(); it != registry.End(); ++it) fn(*it->value, context);
}

void DeleteAllTypeCaches()
{
    AdvanceDBTypeCacheEpoch();
    auto& registry = TypeCacheRegistry();
    for (auto it = registry.Begin(); it != registry.End();) {
        // Erase moves the iterator on and unlinks the node first, so lookups made while the cache
        // is being destroyed no longer find it.
        auto* node = registry.Erase(it);
        delete node->value;
        delete node;
    }
}

DBTypeCache::DBTypeCache(DBObjectFactory factory, std::uint32_t dataType)
    : m_dataType(dataType), m_policy(DataTypeRegistry::GetCachePolicy(dataType)),
      m_lastTrimTime(CounterSeconds()), m_factory(factory)
{
}

DBTypeCache::~DBTypeCache()
{
    // Unregister everything first: releasing one object may release others (a mapper its
    // base), which must then take the standalone path instead of reaching into this cache.
    std::vector<DBObject*> objects;
    objects.reserve(m_objectCount);
    for (auto it = m_objects.Begin(); it != m_objects.End(); ++it) objects.push_back(it->value);
    for (DBObject* object : objects) {
        RemoveFromLRU(object);
        RemoveObject(object);
    }
    // This drops only the cache's own reference; an object still held elsewhere lives on as a
    // standalone one.
    for (DBObject* object : objects) object->Release();
}

DBObject* DBTypeCache::FindRegistered(DID did) const noexcept
{
    const auto* node = m_objects.FindNode(did);
    return node != nullptr ? node->value : nullptr;
}

DBObject* DBTypeCache::FindInUse(DID did) const noexcept
{
    DBObject* object = FindRegistered(did);
    return object != nullptr && object->m_refCount > 1 && object->m_activated ? object : nullptr;
}

// Adds no reference: the one the caller holds becomes the cache's. Fails for a null object, an
// invalid DID or a DID already taken.
bool DBTypeCache::AddObject(DBObject* object)
{
    if (object == nullptr || object->GetDID() == InvalidDID || m_objects.Contains(object->GetDID())) return false;
    if (!m_objects.Insert(object->GetDID(), object)) return false;
    AdvanceDBTypeCacheEpoch();
    object->m_owner = this;
    ++m_objectCount;
    ReportNewObjectDependencies(object);
    return true;
}

// Unregisters without releasing, so the cache's reference passes to the caller. The object must
// still carry the DID it was added under, or its entry stays behind.
void DBTypeCache::RemoveObject(DBObject* object)
{
    AdvanceDBTypeCacheEpoch();
    if (auto* node = m_objects.Remove(object->GetDID())) {
        if (node->value == object) {
            delete node;
            --m_objectCount;
        } else {
            m_objects.InsertNode(node); // another object holds the DID: leave it
        }
    }
    object->m_owner = nullptr;
}

DBObject* DBTypeCache::FindLive(DID did, bool activate)
{
    DBObject* object = FindRegistered(did);
    if (object == nullptr) return nullptr;
    // A count of 1 means the object may be on the idle list; it has to leave before it is handed
    // out, or a trim could evict it while in use.
    if (object->m_refCount <= 1) RemoveFromLRU(object);
    ++object->m_refCount;
    if (!object->m_activated && activate) {
        if (object->Activate()) {
            object->m_activated = true;
        } else {
            // Undoes the new reference through ReleaseByDID, which makes the object idle again if
            // nobody else holds it.
            object->Release();
            return nullptr;
        }
    }
    return object;
}

DBObject* DBTypeCache::CreateObject()
{
    // Reuses the oldest idle object only when more than keptCount are idle: with keptCount 10, the
    // eleventh makes one available. It leaves with the cache's single reference, now the caller's.
    if (m_policy.recycle != 0 && m_lruCount > m_policy.keptCount) {
        if (DBObject* object = TakeOldest()) {
            RemoveObject(object);
            object->Reset();
            object->m_activated = false;
            object->m_cacheable = true;
            return object;
        }
    }
    return CreateObjectFresh();
}

std::uint32_t DBTypeCache::ReleaseByDID(DID did)
{
    DBObject* object = FindRegistered(did);
    if (object == nullptr || object->m_refCount <= 1) return 0;
    // The count is copied first because OnIdle may delete the object. Going from 2 to 1 leaves
    // only the cache's reference.
    const std::int32_t count = --object->m_refCount;
    if (count <= 1) OnIdle(object);
    return static_cast<std::uint32_t>(count < 0 ? 0 : count);
}

DBObject* DBTypeCache::AddRefByDID(DID did)
{
    DBObject* object = FindRegistered(did);
    // Idle objects are refused because a bare increment would leave them on the idle list;
    // FindLive is the way to revive them.
    if (object == nullptr || object->m_refCount <= 1) return nullptr;
    ++object->m_refCount;
    return object;
}

bool DBTypeCache::Adopt(DBObject* object)
{
    if (!AddObject(object)) return false;
    // The caller keeps its own reference beside the cache's, so a new object goes from 1 to 2.
    ++object->m_refCount;
    return true;
}

bool DBTypeCache::Drop(DID did)
{
    DBObject* object = FindRegistered(did);
    if (object == nullptr) return false;
    RemoveFromLRU(object);
    RemoveObject(object);
    object->Release();
    return true;
}

void DBTypeCache::EvictAllIdle()
{
    while (m_lruCount != 0) Evict(TakeOldest());
}

bool DBTypeCache::Reload(DID did)
{
    DBCacheInterface* cache = GetDBCache();
    return cache != nullptr && cache->Reload(did, m_dataType);
}

void DBTypeCache::OnIdle(DBObject* object)
{
    AdvanceDBTypeCacheEpoch();
    object->Deactivate();
    object->m_activated = false;
    if (cachingEnabled && object->m_cacheable) {
        // With the idle list off, the object stays registered at count 1 and no limit evicts it.
        if (idleListEnabled) AddToLRU(object);
    } else {
        Evict(object);
    }
}

// The object must already be off the idle list, as its links are not repaired here.
void DBTypeCache::Evict(DBObject* object)
{
    if (object == nullptr) return;
    if (FindRegistered(object->GetDID()) == object) RemoveObject(object);
    if (object->m_owner == this) object->m_owner = nullptr;
    object->Release(); // owner cleared: a plain decrement, deleting at 0
}

void DBTypeCache::AddToLRU(DBObject* object)
{
    object->m_idleSince = NowSeconds();
    if (!object->m_cacheable || !cachingEnabled) return;
    object->m_prevIdle = m_lruNewest;
    object->m_nextIdle = nullptr;
    if (m_lruNewest != nullptr)
        m_lruNewest->m_nextIdle = object;
    else
        m_lruOldest = object;
    m_lruNewest = object;
    ++m_lruCount;
    m_lruBytes += object->m_size;
    // The limit applies after adding, so with maxIdleCount 0 the object just added is itself
    // evicted.
    if (m_lruCount > m_policy.maxIdleCount) Evict(TakeOldest());
}

void DBTypeCache::RemoveFromLRU(DBObject* object)
{
    // No older neighbour and not the oldest means it isn't listed, so callers may pass any object
    // of this cache.
    if (object->m_prevIdle == nullptr && m_lruOldest != object) return;
    if (object->m_prevIdle != nullptr)
        object->m_prevIdle->m_nextIdle = object->m_nextIdle;
    else
        m_lruOldest = object->m_nextIdle;
    if (object->m_nextIdle != nullptr)
        object->m_nextIdle->m_prevIdle = object->m_prevIdle;
    else
        m_lruNewest = object->m_prevIdle;
    object->m_nextIdle = object->m_prevIdle = nullptr;
    --m_lruCount;
    // The size must not change while the object is listed, or the byte total drifts.
    m_lruBytes -= object->m_size;
}

DBObject* DBTypeCache::TakeOldest()
{
    DBObject* object = m_lruOldest;
    if (object != nullptr) RemoveFromLRU(object);
    return object;
}

// With a limit of 1000 and idle sizes 400, 500 and 300 from the oldest, evicting the 400 leaves
// 800 and stops.
void DBTypeCache::TrimBytes()
{
    while (m_lruBytes > m_policy.maxIdleBytes && m_lruCount != 0) Evict(TakeOldest());
}

void DBTypeCache::ApplyAgeRule()
{
    if (m_lruOldest == nullptr) return;
    const double age = NowSeconds() - m_lruOldest->m_idleSince;
    // Evicts at most one object per call, and -1.0 turns a rule off. With keptCount 10, idleAge 30
    // and maxIdleAge 600, an oldest object idle for 40 seconds goes if 11 are idle, but with 10 it
    // stays until past 600.
    if ((m_policy.maxIdleAge != -1.0 && age > m_policy.maxIdleAge) ||
        (m_policy.idleAge != -1.0 && m_lruCount > m_policy.keptCount && age > m_policy.idleAge)) {
        Evict(TakeOldest());
    }
}

void DBTypeCache::PeriodicTrim()
{
    if (m_lruCount == 0) return;
    ApplyAgeRule();
    if (m_policy.trimInterval != -1.0) {
        const double now = CounterSeconds();
        if (now - m_lastTrimTime >= m_policy.trimInterval) {
            m_lastTrimTime = now;
            TrimBytes();
        }
    }
}

void DBTypeCache::SetCachingEnabled(bool enable)
{
    if (!cachingAllowed) return;
    const bool was = cachingEnabled;
    cachingEnabled = enable;
    // Objects in use are untouched now; OnIdle evicts them once their last outside reference goes.
    if (was && !enable) EvictAllIdle();
}
