// DBCache and DBCacheInterface: the process-wide database object cache.
//
// Every subsystem obtains DBObjects by DataID through the one installed DBCacheInterface
// (the free functions of DBAccess.h wrap it). The cache keeps one LoadRecord per wanted
// DataID, loads objects with their dependencies (cycles cut), keeps loaded objects in their
// type's DBTypeCache, batches requests into LoadGroups whose listener is told once all are
// done, and calls listeners from RunDeferredWork within a per-frame budget. Records, groups
// and the maps belong to the main thread; steps that would re-enter the cache while it is
// processing are queued and run when the processing ends. Stored bytes come only through
// GetDiskController (a DBFileSource), which the data-file cache supplies.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/object/Interface.h"
#include "engine/shared/database/DBFileSource.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/database/DataIDSet.h"

class DBCache;
class DIDMap;
class DBTypeCache;
class DIDSubstitutionTable;
class LoadGroup;

using GroupHandle = std::uint32_t;
inline constexpr GroupHandle NullGroupHandle = 0;

// Load modes, weakest first: 1 the object alone, 3, 4 (dependencies flagged 0x10 but not
// 0x08), 2 the object and all its dependencies; other values rank above all four.
inline constexpr std::uint32_t kLoadModeObject = 1;
inline constexpr std::uint32_t kLoadModeFull = 2;
inline constexpr std::uint32_t kLoadModeCollect = 3;
inline constexpr std::uint32_t kLoadModeMarked = 4;

// A growable ring of fixed-size elements; Push appends, RemoveAt keeps the order.
template <class T> class RingQueue {
public:
    RingQueue(std::uint32_t capacity, std::uint32_t growth) : m_growth(growth == 0 ? 1 : growth)
    {
        m_storage = new T[capacity == 0 ? 1 : capacity]();
        m_capacity = capacity == 0 ? 1 : capacity;
    }
    RingQueue(const RingQueue&) = delete;
    RingQueue& operator=(const RingQueue&) = delete;
    ~RingQueue() { delete[] m_storage; }

    // The count before the push.
    std::uint32_t Push(const T& value)
    {
        if (m_count == m_capacity) {
            const std::uint32_t capacity = m_capacity + m_growth;
            T* storage = new T[capacity]();
            for (std::uint32_t i = 0; i < m_count; ++i) storage[i] = At(i);
            delete[] m_storage;
            m_storage = storage;
            m_capacity = capacity;
            m_head = 0;
        }
        m_storage[(m_head + m_count) % m_capacity] = value;
        return m_count++;
    }
    T& At(std::uint32_t position) noexcept { return m_storage[(m_head + position) % m_capacity]; }
    void RemoveAt(std::uint32_t position) noexcept
    {
        if (position >= m_count) return;
        if (position == 0) {
            m_head = (m_head + 1) % m_capacity;
        } else {
            for (std::uint32_t i = position; i + 1 < m_count; ++i) At(i) = At(i + 1);
        }
        --m_count;
        if (m_count == 0) m_head = 0;
    }
    T TakeAt(std::uint32_t position) noexcept
    {
        T value = At(position);
        RemoveAt(position);
        return value;
    }
    void Clear() noexcept { m_head = m_count = 0; }
    std::uint32_t Count() const noexcept { return m_count; }
    std::uint32_t Capacity() const noexcept { return m_capacity; }

private:
    T* m_storage = nullptr;
    std::uint32_t m_head = 0;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_growth;
};

class LoadRequest;

// Told about a group's requests as they finish, and once when all are done.
class LoadGroupListener {
public:
    virtual ~LoadGroupListener() = default;
    virtual void OnDone(GroupHandle handle, std::uint32_t combinedState, std::uintptr_t cookie) = 0;
    virtual void OnProgress(GroupHandle, std::uint32_t /*dataType*/, DID, std::uint32_t /*state*/,
                            std::uintptr_t /*cookie*/, std::uint32_t /*userCount*/, LoadRequest*)
    {
    }
    virtual void OnProgressObject(GroupHandle, std::uint32_t /*dataType*/, DID, std::uint32_t /*state*/,
                                  std::uintptr_t /*cookie*/, std::uint32_t /*userCount*/, LoadRequest*, DBObject*)
    {
    }
};

// The work of a kind-3 request.
class DBJob {
public:
    virtual ~DBJob() = default;
    virtual bool Run() = 0;
};

class LoadRequest {
public:
    enum State : std::uint32_t { kPending = 0, kLoaded = 1, kDependencyFailed = 2, kFailed = 3 };
    enum Kind : std::uint32_t { kObjectLoad = 0, kFileCheck = 1, kFileRead = 2, kJob = 3, kNothing = 5 };

    struct GroupEntry {
        LoadGroup* group = nullptr;
        std::uint32_t userCount = 0;
    };

    explicit LoadRequest(std::uint32_t requestKind, const DataID& id) noexcept : kind(requestKind), dataId(id) {}
    LoadRequest(const LoadRequest&) = delete;
    LoadRequest& operator=(const LoadRequest&) = delete;
    virtual ~LoadRequest();

    virtual bool IsComplete() const { return true; }
    virtual bool IsIdle() const { return referenceCount == 2; }
    virtual void DetachObject();
    virtual RefString GetName() const { return RefString(); }

    std::int32_t AddRef() noexcept { return ++referenceCount; }
    std::int32_t Release() noexcept;

    // Removes the last entry of the group (the last entry takes its place) and releases it.
    void RemoveGroup(LoadGroup* group);
    bool HasGroup(const LoadGroup* group) const noexcept;
    // Releases every group and empties the list.
    void ReleaseRecordGroups();

    std::int32_t referenceCount = 1;
    std::uint32_t state = kPending;
    std::uint32_t kind;
    DataID dataId;
    Buffer<GroupEntry> groups;
    DBObject* object = nullptr;
    DBJob* job = nullptr;
};

class FileReadRequest : public LoadRequest {
public:
    explicit FileReadRequest(const DataID& id) noexcept : LoadRequest(kFileRead, id) {}
    std::uint32_t words[2] = {0, 0};
    DBFileData fileData;
    std::uint64_t dataFileId = kDefaultDataFileId;
};

class LoadRecord : public LoadRequest {
public:
    static constexpr std::uint32_t kInMap = 1;
    static constexpr std::uint32_t kLoadStarted = 2;
    static constexpr std::uint32_t kToTypeCache = 4;
    static constexpr std::uint32_t kDeferred = 8;

    LoadRecord(const DataID& id, std::uint32_t mode) noexcept;
    ~LoadRecord() override;

    bool IsComplete() const override { return pendingDependencies == 0 && (flags & kDeferred) == 0; }
    bool IsIdle() const override { return userCount == 0; }
    void DetachObject() override;

    // The record map's key and chain link.
    DataID key;
    LoadRecord* next = nullptr;
    std::uint32_t loadMode;
    Buffer<LoadRecord*> waiters;
    Buffer<LoadRecord*> dependencies;
    DBFileData fileData;
    std::uint32_t pendingDependencies = 1;
    DBTypeCache* typeCache = nullptr;
    std::uint32_t flags = 0;
    std::uint32_t userCount = 0;

private:
    LoadRecord* m_waiterSlots[8] = {};
    LoadRecord* m_dependencySlots[8] = {};
};

class LoadGroup {
public:
    LoadGroup(GroupHandle groupHandle, LoadGroupListener* groupListener, std::uintptr_t groupCookie,
              std::uint32_t pending) noexcept
        : pendingCount(pending), listener(groupListener), cookie(groupCookie), handle(groupHandle)
    {
    }
    LoadGroup(const LoadGroup&) = delete;
    LoadGroup& operator=(const LoadGroup&) = delete;

    std::int32_t AddRef() noexcept { return referenceCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::int32_t Release() noexcept;
    // One more reference on the request, appended here; the group joins the request's list.
    void AddRecord(LoadRequest* request);
    // Every request drops the group and is released.
    void ReleaseRecords();

    std::atomic<std::int32_t> referenceCount{1};
    std::uint32_t pendingCount;
    LoadGroupListener* listener;
    std::uint32_t combinedState = 0;
    std::uintptr_t cookie;
    Buffer<LoadRequest*> records;
    GroupHandle handle;
    bool queued = false;

private:
    ~LoadGroup() { ReleaseRecords(); }
};

struct DataIDKeyTraits {
    static std::uint32_t Hash(const DataID& id) noexcept { return id.did; }
    static bool Equal(const DataID& a, const DataID& b) noexcept { return a == b; }
};

class DBCache {
public:
    DBCache();
    DBCache(const DBCache&) = delete;
    DBCache& operator=(const DBCache&) = delete;
    virtual ~DBCache();

    virtual DBObject* GetObject(std::uint32_t mode, const DataID& id);
    virtual bool QueryFileDefault(const DataID& id) { return QueryFile(id, kDefaultDataFileId); }
    virtual bool ReadFileDefault(const DataID& id, DBFileData& out) { return ReadFile(id, out, kDefaultDataFileId); }
    virtual GroupHandle CreateGroup(LoadGroupListener* listener, std::uintptr_t cookie);
    virtual GroupHandle RequestSet(std::uint32_t mode, const DataIDSet& set, LoadGroupListener* listener,
                                   std::uintptr_t cookie);
    virtual GroupHandle RequestObject(std::uint32_t mode, const DataID& id, LoadGroupListener* listener,
                                      std::uintptr_t cookie);
    virtual GroupHandle RequestSetNow(std::uint32_t mode, const DataIDSet& set, LoadGroupListener* listener,
                                      std::uintptr_t cookie);
    virtual GroupHandle RequestReserved() { return NullGroupHandle; }
    virtual GroupHandle CreateGroupForSet(const DataIDSet& set, LoadGroupListener* listener, std::uintptr_t cookie);
    virtual GroupHandle RequestFileCheck(const DataID& id, LoadGroupListener* listener, std::uintptr_t cookie);
    virtual GroupHandle RequestFileRead(const DataID& id, const DBFileData& data, std::uint32_t word1,
                                        std::uint32_t word2, LoadGroupListener* listener, std::uintptr_t cookie);
    virtual bool AddDependencies(std::uint32_t mode, const DataIDSet& set, LoadRequest* request);
    virtual bool RequestFlaggedSets(GroupHandle handle, const FlaggedDataIDSetList& list);
    virtual bool AddSetToGroup(GroupHandle handle, std::uint32_t mode, const DataIDSet& set);
    virtual void ReleaseGroup(GroupHandle handle);
    virtual DBTypeCache* GetTypeCache(const DataID& id) = 0;
    virtual bool IsAvailable(const DataID& id);
    virtual bool AreAllAvailable(const DataIDSet& set);
    virtual bool HookImpl(std::uint32_t, std::uint32_t) { return false; }
    bool CallHook(std::uint32_t a, std::uint32_t b) { return HookImpl(a, b); }
    // Runs deferred listener calls; start null means until the queue is empty.
    virtual void Update(const std::uint64_t* start, std::uint64_t budget);
    virtual void Idle() {}
    virtual void SubmitRecord(LoadRecord* record);
    virtual void StartLoad(LoadRequest* request);
    virtual void ReleaseRecord(LoadRecord* record, LoadRecord* waiter);
    virtual void ReleaseAll();
    virtual void DispatchFinished(LoadRequest* request);
    virtual void FinishRecord(LoadRecord* record);
    virtual void FinishFileRead(FileReadRequest* request);
    virtual void FinishRequest(LoadRequest* request);
    virtual void CompleteRecord(LoadRecord* record);
    virtual void RunDeferredWork(const std::uint64_t* start, std::uint64_t budget);
    virtual DBObject* CreateObjectFor(const DataID& id, DBTypeCache* typeCache);
    virtual bool LoadObjectFromFile(DBObject* object, const DataID& id);
    virtual DBObject* FindLiveObject(const DataID& id, DBTypeCache* typeCache);
    virtual DBObject* CreateObject(const DataID& id, DBTypeCache* typeCache);
    virtual bool LoadSynchronously(const DataID&, DBTypeCache*) { return false; }
    virtual LoadRecord* FailRecord(const DataID& id);
    virtual bool ReturnToTypeCache(DBObject* object, DBTypeCache* typeCache);
    virtual DBFileSource* GetDiskController(const DataID& id, std::uint64_t dataFileId) = 0;
    virtual bool LoadObjectData(const DataID& id, DBFileData& out, std::uint64_t dataFileId);
    virtual bool ReadFile(const DataID& id, DBFileData& out, std::uint64_t dataFileId);
    virtual bool QueryFile(const DataID& id, std::uint64_t dataFileId);

    bool LoadAndAdopt(DBObject* object, const DataID& id, DBTypeCache* typeCache);

    // The substitution table consulted for types that allow substitutes (one reference held).
    void SetSubstitutionTable(DIDSubstitutionTable* table);
    DIDSubstitutionTable* GetSubstitutionTable() const noexcept { return m_substitutionTable; }
    std::uint64_t GetLoadTime() const noexcept { return m_loadTimeMs; }

    // Inspection for tests and tools.
    LoadRecord* FindRecord(const DataID& id) const noexcept { return m_records.FindNode(id); }
    std::uint32_t RecordCount() const noexcept { return m_records.Count(); }
    std::uint32_t GroupCount() const noexcept { return m_groups.Count(); }
    LoadGroup* FindGroup(GroupHandle handle) const noexcept;
    std::uint32_t DeferredCount() const noexcept { return m_deferred.Count(); }

protected:
    enum WorkKind : std::uint32_t { kWorkRun = 0, kWorkFinishRecord = 1, kWorkCompleteRecord = 2, kWorkReleaseGroup = 3 };
    struct WorkItem {
        std::uint32_t kind = 0;
        LoadRecord* record = nullptr;
        GroupHandle handle = 0;
    };

    // True when the step may run now; otherwise it was queued.
    bool EnterStep(const WorkItem& item);
    void LeaveStep();

    LoadRecord* GetOrCreateRecord(std::uint32_t mode, const DataID& id);
    LoadGroup* NewGroup(LoadGroupListener* listener, std::uintptr_t cookie, std::uint32_t pending);
    bool DependsOn(LoadRecord* start, LoadRecord* target);
    void CommonEnding(LoadRecord* record, LoadGroup* group);
    void CollectInto(DBObject* object, std::uint32_t mode, DataIDSet& set);
    void FinishRecordNow(LoadRecord* record);
    void CompleteRecordNow(LoadRecord* record);
    void ReleaseGroupNow(GroupHandle handle);

    using RecordMap = HashMap<LoadRecord, DataIDKeyTraits>;
    using GroupMap = HashTable<HashMapNode<std::uint32_t, LoadGroup*>>;

    RingQueue<LoadGroup*> m_deferred{4096, 256};
    RingQueue<WorkItem> m_pending{16, 32};
    RecordMap m_records{2048};
    GroupMap m_groups{0};
    GroupHandle m_nextHandle = 1;
    std::uint32_t m_stepDepth = 0;
    bool m_drainingSteps = false;
    bool m_drainingDeferred = false;
    DIDSubstitutionTable* m_substitutionTable = nullptr;
    std::uint64_t m_loadTimeMs = 0;
};

class DBCacheInterface : public IUnknown, public DBCache {
public:
    // Installs itself as the process cache, deleting an installed one first.
    DBCacheInterface();
    ~DBCacheInterface() override;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    virtual DBObject* GetMappedObject(std::uint32_t key, std::uint32_t selector, std::uint32_t dataType);
    virtual DID LookupMappedDID(std::uint32_t key, std::uint32_t selector);
    virtual bool Reload(DID did, std::uint32_t dataType);
    virtual std::uint32_t SuspendCaching(bool suspend);
    virtual bool SetCurrentRegion(std::uint32_t region);
    virtual bool FlushRegionData();
    virtual void NotifyTypeCaches();
    virtual void ReleaseTypeCaches();
    virtual bool CacheQuery(std::uint32_t, std::uint32_t) { return false; }
    // InvalidDID selects the first DID of data type 73; answers the previous DID.
    virtual DID SetMasterDIDMap(DID did);

    DBTypeCache* GetTypeCache(const DataID& id) override;
    void Update(const std::uint64_t* start, std::uint64_t budget) override;

    DID GetMasterDIDMap() const noexcept { return m_masterDIDMap; }
    std::uint32_t GetCurrentRegion() const noexcept { return m_currentRegion; }
    std::uint32_t GetCurrentLanguage() const noexcept { return m_currentLanguage; }
    void SetCurrentLanguage(std::uint32_t language) noexcept { m_currentLanguage = language; }
    bool GetFlag(std::uint32_t i) const noexcept { return i < 3 && m_flags[i] != 0; }
    void SetFlag(std::uint32_t i, bool on) noexcept { if (i < 3) m_flags[i] = on ? 1 : 0; }
    DBDependencyVisitor* GetDependencySink() const noexcept { return m_dependencySink; }
    void SetDependencySink(DBDependencyVisitor* sink) noexcept { m_dependencySink = sink; }

private:
    std::atomic<std::int32_t> m_refCount{1};
    DID m_masterDIDMap = InvalidDID;
    std::uint32_t m_currentRegion = 0;
    std::uint32_t m_currentLanguage = 0;
    std::uint8_t m_flags[3] = {1, 0, 0};
    DBDependencyVisitor* m_dependencySink = nullptr;
};

// The installed cache; null before one is constructed and after it is destroyed.
DBCacheInterface* GetDBCache() noexcept;
// The performance counter the per-frame budgets are measured with (nanoseconds).
std::uint64_t DBPerfCounter() noexcept;
