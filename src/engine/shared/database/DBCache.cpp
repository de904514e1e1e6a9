/*
 * Loads database objects together with their dependencies and tells listener groups about progress
 * and completion. A request becomes a record in m_records, StartLoad fetches its object at once,
 * and FinishRecord adds the dependencies as further records that notify their waiters. Nested
 * finishing work goes through EnterStep and LeaveStep, which queue it until the outer step ends. A
 * group whose last request completes is put in m_deferred, and its OnDone normally comes from a
 * later Update. Records, groups and objects are reference-counted, and userCount separately
 * decides how long a record stays in the map.
 */
#include "engine/shared/database/DBCache.h"

#include <vector>

#include "platform/kernel/Clock.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DIDSubstitutionTable.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/VersionContext.h"

namespace dbcache_detail {

DBCacheInterface* g_cache = nullptr;

// Orders the modes by how much they ask for, so that a record can be raised but not lowered. An
// unknown mode ranks above the known ones.
std::uint32_t ModeRank(std::uint32_t mode) noexcept
{
    switch (mode) {
    case kLoadModeObject: return 0;
    case kLoadModeCollect: return 1;
    case kLoadModeMarked: return 2;
    case kLoadModeFull: return 3;
    default: return 4;
    }
}

} // namespace dbcache_detail

using namespace dbcache_detail;

DBCacheInterface* GetDBCache() noexcept { return g_cache; }

std::uint64_t DBPerfCounter() noexcept { return static_cast<std::uint64_t>(platform::QueryPerformanceCounter()); }

// --- Requests and groups -------------------------------------------------------------------

LoadRequest::~LoadRequest()
{
    ReleaseRecordGroups();
    // The qualified call names the base version, which is also what a virtual call would reach
    // here, as the derived part is already gone. A LoadRecord has detached its object in its own
    // destructor by then.
    LoadRequest::DetachObject();
}

std::int32_t LoadRequest::Release() noexcept
{
    const std::int32_t count = --referenceCount;
    if (count == 0) delete this;
    return count;
}

void LoadRequest::DetachObject()
{
    if (object != nullptr) {
        // The member is cleared before the release, so code that runs during the release no longer
        // finds the object through the request.
        DBObject* o = object;
        object = nullptr;
        o->Release();
    }
}

bool LoadRequest::HasGroup(const LoadGroup* group) const noexcept
{
    for (std::uint32_t i = 0; i < groups.Count(); ++i)
        if (groups[i].group == group) return true;
    return false;
}

// Drops this request's entry for the group and the group reference that AddRecord took for it. The
// caller needs a reference of its own, as the one released here may be the last.
void LoadRequest::RemoveGroup(LoadGroup* group)
{
    for (std::uint32_t i = groups.Count(); i-- > 0;) {
        if (groups[i].group == group) {
            const std::uint32_t last = groups.Count() - 1;
            // The last entry fills the gap, so nothing is shifted but the order changes. Removing
            // index 1 of 4 moves entry 3 to index 1. FinishRequest walks the list from the end for
            // its own passes.
            if (i != last) groups[i] = groups[last];
            groups.RemoveAt(last);
            group->Release();
            return;
        }
    }
}

void LoadRequest::ReleaseRecordGroups()
{
    // The list is moved out first, so a group destroyed by its release cannot find or change the
    // entries being walked.
    Buffer<GroupEntry> list = std::move(groups);
    groups.Clear();
    for (std::uint32_t i = 0; i < list.Count(); ++i) list[i].group->Release();
}

LoadRecord::LoadRecord(const DataID& id, std::uint32_t mode) noexcept
    : LoadRequest(kObjectLoad, id), key(id), loadMode(mode), waiters(m_waiterSlots, 8),
      dependencies(m_dependencySlots, 8)
{
}

LoadRecord::~LoadRecord()
{
    // Waiters and dependencies each hold a counted reference, taken in AddDependencies, which is
    // given back here if the normal path has not done so.
    for (std::uint32_t i = 0; i < waiters.Count(); ++i) waiters[i]->Release();
    waiters.Clear();
    for (std::uint32_t i = 0; i < dependencies.Count(); ++i) dependencies[i]->Release();
    dependencies.Clear();
    // The object must be detached while the derived part exists: this version can hand it to the
    // type cache, whereas the base version only releases it.
    LoadRecord::DetachObject();
}

void LoadRecord::DetachObject()
{
    if (object == nullptr) return;
    DBObject* o = object;
    object = nullptr;
    if (o->GetOwner() == nullptr && typeCache != nullptr &&
        ((flags & kToTypeCache) != 0 || !o->IsCacheable() || o->ShouldCache())) {
        // Adopt has to come before Release, because the record's reference may be the last one. An
        // object that already has an owner is not offered again.
        typeCache->Adopt(o);
    }
    o->Release();
}

std::int32_t LoadGroup::Release() noexcept
{
    // The count is atomic, unlike that of LoadRequest. The acquire-release order makes the writes
    // of other holders visible to the one that deletes the group.
    const std::int32_t count = referenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
}

// Links both ways and counts both ways: the group holds the request and the request's entry holds
// the group. This cycle is broken by ReleaseRecordGroups when the request completes, or by
// ReleaseRecords when the group is given up.
void LoadGroup::AddRecord(LoadRequest* request)
{
    request->AddRef();
    records.Add(request);
    LoadRequest::GroupEntry entry;
    entry.group = this;
    request->groups.Add(entry);
    AddRef();
}

void LoadGroup::ReleaseRecords()
{
    Buffer<LoadRequest*> list = std::move(records);
    records.Clear();
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
        // The back link goes first, while the request is surely alive. RemoveGroup also drops a
        // reference to this group, so the caller must hold one across the whole call.
        list[i]->RemoveGroup(this);
        list[i]->Release();
    }
}

// --- DBCache ----------------------------------------------------------------------------------

DBCache::DBCache() = default;

DBCache::~DBCache()
{
    while (m_deferred.Count() != 0) m_deferred.TakeAt(0)->Release();
    while (m_pending.Count() != 0) {
        const WorkItem item = m_pending.TakeAt(0);
        // Queued record work carries the reference EnterStep took. A queued group release carries
        // only a handle, so there is nothing to give back.
        if (item.record != nullptr) item.record->Release();
    }
    if (m_substitutionTable != nullptr) m_substitutionTable->Release();
}

void DBCache::SetSubstitutionTable(DIDSubstitutionTable* table)
{
    // Taking the new reference first makes it harmless to set the table that is already installed.
    if (table != nullptr) table->AddRef();
    if (m_substitutionTable != nullptr) m_substitutionTable->Release();
    m_substitutionTable = table;
}

LoadGroup* DBCache::FindGroup(GroupHandle handle) const noexcept
{
    const auto* node = m_groups.FindNode(handle);
    return node != nullptr ? node->value : nullptr;
}

// Looks in three places in turn: the type cache, an existing load record, then the data file if
// the type allows loading on the spot. The object comes back with one reference for the caller and
// is activated unless mode is kLoadModeObject.
DBObject* DBCache::GetObject(std::uint32_t mode, const DataID& id)
{
    if (!id.IsValid()) return nullptr;
    DBTypeCache* typeCache = GetTypeCache(id);
    if (typeCache == nullptr) return nullptr;
    DBObject* object = FindLiveObject(id, typeCache);
    if (object == nullptr) {
        LoadRecord* record = m_records.FindNode(id);
        if (record != nullptr && record->object != nullptr) {
            if ((record->flags & LoadRecord::kToTypeCache) == 0 && record->object->ShouldCache())
                record->flags |= LoadRecord::kToTypeCache;
            // The record has an object that is not marked for sharing through the type cache, so
            // the caller gets nothing; no second copy is loaded beside it.
            if ((record->flags & LoadRecord::kToTypeCache) == 0) return nullptr;
            object = record->object;
            if (object->GetOwner() == nullptr) ReturnToTypeCache(object, typeCache);
            // The record keeps its own reference, so the caller's has to be added.
            object->AddRef();
        } else if (typeCache->AllowsSyncLoad()) {
            object = CreateObjectFor(id, typeCache);
        }
    }
    if (object == nullptr) return nullptr;
    if (object->IsActivated() || mode == kLoadModeObject) return object;
    if (object->Activate()) {
        object->SetActivated(true);
        return object;
    }
    // An object that cannot be activated is not handed out, and the reference obtained above is
    // returned.
    object->Release();
    return nullptr;
}

DBObject* DBCache::FindLiveObject(const DataID& id, DBTypeCache* typeCache)
{
    return typeCache != nullptr ? typeCache->FindLive(id.did, false) : nullptr;
}

DBObject* DBCache::CreateObject(const DataID& id, DBTypeCache* typeCache)
{
    if (typeCache == nullptr) return nullptr;
    DBObject* object = typeCache->CreateObject();
    if (object != nullptr) object->SetDID(id.did);
    return object;
}

DBObject* DBCache::CreateObjectFor(const DataID& id, DBTypeCache* typeCache)
{
    if (!id.IsValid()) return nullptr;
    DBObject* object = CreateObject(id, typeCache);
    if (object == nullptr) return nullptr;
    // A failed read and a refused adoption end the same way: the only reference known here is
    // dropped and the caller sees null.
    if (!LoadAndAdopt(object, id, typeCache)) {
        object->Release();
        return nullptr;
    }
    return object;
}

bool DBCache::LoadAndAdopt(DBObject* object, const DataID& id, DBTypeCache* typeCache)
{
    const std::uint64_t start = DBPerfCounter();
    bool ok = LoadObjectFromFile(object, id);
    // An object that already has an owner skips the adoption. Reload depends on this, since it
    // refills an object the type cache may still own.
    if (ok && object->ShouldCache() && object->GetOwner() == nullptr) ok = ReturnToTypeCache(object, typeCache);
    m_loadTimeMs += (DBPerfCounter() - start) / 1000000u;
    return ok;
}

bool DBCache::ReturnToTypeCache(DBObject* object, DBTypeCache* typeCache)
{
    return typeCache != nullptr && typeCache->Adopt(object);
}

bool DBCache::LoadObjectFromFile(DBObject* object, const DataID& id)
{
    if (!id.IsValid() || object == nullptr) return false;
    DBFileData data;
    if (!LoadObjectData(id, data, kDefaultDataFileId)) return false;
    // The requested DID is passed on even if LoadObjectData took the bytes of a substitute, so the
    // object keeps the identity it was asked for.
    return DeserializeObjectChecked(*object, data, id.did, m_substitutionTable);
}

bool DBCache::LoadObjectData(const DataID& id, DBFileData& out, std::uint64_t dataFileId)
{
    DBFileSource* source = GetDiskController(id, dataFileId);
    if (source == nullptr) return false;
    if (source->ReadFile(id.did, out)) return true;
    // A substitute is tried only after the DID's own file could not be read, and only one step
    // deep: the substitute is not looked up in the table again. ReadFile below does without this
    // fallback.
    if (DataTypeRegistry::AllowsSubstitute(id.dataType) && m_substitutionTable != nullptr) {
        const DID substitute = m_substitutionTable->Lookup(id.did);
        if (substitute != InvalidDID) {
            const DataID subId = DataID::Raw(substitute, id.dataType);
            DBFileSource* subSource = GetDiskController(subId, dataFileId);
            return subSource != nullptr && subSource->ReadFile(substitute, out);
        }
    }
    return false;
}

bool DBCache::ReadFile(const DataID& id, DBFileData& out, std::uint64_t dataFileId)
{
    DBFileSource* source = GetDiskController(id, dataFileId);
    return source != nullptr && source->ReadFile(id.did, out);
}

bool DBCache::QueryFile(const DataID& id, std::uint64_t dataFileId)
{
    DBFileSource* source = GetDiskController(id, dataFileId);
    return source != nullptr && source->HasFile(id.did);
}

void DBCache::SubmitRecord(LoadRecord* record)
{
    // Each submit adds one user, even for a record already in the map, and ReleaseRecord takes one
    // off. Skipping the count here would let the first release unlink a record that others still
    // use.
    ++record->userCount;
    if ((record->flags & LoadRecord::kInMap) != 0) return;
    if (m_records.FindNode(record->key) != nullptr) return;
    m_records.InsertNode(record);
    // The map is intrusive, with the record itself as its node, so the map's hold on it needs an
    // explicit reference.
    record->AddRef();
    record->flags |= LoadRecord::kInMap;
    if (!record->IsComplete()) {
        record->flags |= LoadRecord::kLoadStarted;
        // The running load counts as a user too. A first request thus raises the count by 2, and
        // FinishRecordNow takes 1 off again, leaving the requester's. This keeps the record in the
        // map if the requester leaves before the load is finished.
        ++record->userCount;
        StartLoad(record);
    }
}

// Takes one user off a record and, once it is idle, unlinks it and releases its dependencies in
// the same way. A non-null waiter is a record that no longer depends on this one and is struck
// from its waiter list first.
void DBCache::ReleaseRecord(LoadRecord* record, LoadRecord* waiter)
{
    if (waiter != nullptr &&
        ((record->flags & LoadRecord::kLoadStarted) != 0 || record->pendingDependencies != 0 ||
         (record->flags & LoadRecord::kDeferred) != 0)) {
        for (std::uint32_t i = record->waiters.Count(); i-- > 0;) {
            if (record->waiters[i] == waiter) {
                const std::uint32_t last = record->waiters.Count() - 1;
                if (i != last) record->waiters[i] = record->waiters[last];
                record->waiters.RemoveAt(last);
                // Gives back the reference that AddDependencies took when it put the waiter on the
                // list.
                waiter->Release();
                break;
            }
        }
    }
    if ((record->flags & LoadRecord::kInMap) == 0) return;
    if (record->userCount > 0) --record->userCount;
    if (!record->IsIdle()) return;
    // Guards the record while its dependencies and the map let go of it, since the flags and the
    // key are still used below.
    record->AddRef();
    while (record->dependencies.Count() != 0) {
        const std::uint32_t last = record->dependencies.Count() - 1;
        LoadRecord* dependency = record->dependencies[last];
        // The entry is taken off before the recursive call, so the list is already consistent if
        // that call comes back to this record.
        record->dependencies.RemoveAt(last);
        ReleaseRecord(dependency, record);
        // This is the list's reference; the user count was handled by ReleaseRecord just above.
        dependency->Release();
    }
    record->pendingDependencies = 0;
    record->flags &= ~LoadRecord::kInMap;
    m_records.Remove(record->key);
    record->Release(); // the map's reference
    record->Release();
}

void DBCache::ReleaseAll()
{
    // The handles are copied because ReleaseGroup removes entries from m_groups, which must not
    // happen under a running iterator.
    std::vector<GroupHandle> handles;
    for (auto it = m_groups.Begin(); it != m_groups.End(); ++it) handles.push_back(it->key);
    for (GroupHandle handle : handles) ReleaseGroup(handle);
    // Groups still waiting for their listener are dropped with the rest.
    while (m_deferred.Count() != 0) m_deferred.TakeAt(0)->Release();
    std::vector<LoadRecord*> records;
    for (auto it = m_records.Begin(); it != m_records.End(); ++it) records.push_back(it.GetNode());
    m_records.UnlinkAll();
    for (LoadRecord* record : records) {
        // The flag and the link are cleared on the whole list before the first release. Destroying
        // one record can release others, and none of them may still appear to be in the map.
        record->flags &= ~LoadRecord::kInMap;
        record->next = nullptr;
    }
    for (LoadRecord* record : records) record->Release();
}

// Does the work inside the call and sets the state before passing the request on. For callers this
// means that a request may already be finished, and progress reported, when StartLoad returns.
void DBCache::StartLoad(LoadRequest* request)
{
    if (!request->dataId.IsValid()) {
        request->state = LoadRequest::kFailed;
    } else {
        switch (request->kind) {
        case LoadRequest::kObjectLoad: {
            auto* record = static_cast<LoadRecord*>(request);
            DBObject* object = GetObject(record->loadMode, record->dataId);
            record->DetachObject();
            // The reference from GetObject passes to the record. The former object is detached
            // only after the new one was fetched, so an object that is the same one stays alive.
            record->object = object;
            if (object != nullptr) {
                record->state = LoadRequest::kLoaded;
                // The object came through the type cache path, so DetachObject may later offer it
                // back there.
                record->flags |= LoadRecord::kToTypeCache;
            } else {
                record->state = LoadRequest::kFailed;
            }
            break;
        }
        case LoadRequest::kFileCheck:
            request->state = QueryFileDefault(request->dataId) ? LoadRequest::kLoaded : LoadRequest::kFailed;
            break;
        case LoadRequest::kFileRead: {
            auto* read = static_cast<FileReadRequest*>(request);
            read->state = ReadFileDefault(read->dataId, read->fileData) ? LoadRequest::kLoaded : LoadRequest::kFailed;
            break;
        }
        case LoadRequest::kJob:
            request->state = request->job != nullptr && request->job->Run() ? LoadRequest::kLoaded : LoadRequest::kFailed;
            break;
        case LoadRequest::kNothing: request->state = LoadRequest::kLoaded; break;
        default: break;
        }
    }
    DispatchFinished(request);
}

void DBCache::DispatchFinished(LoadRequest* request)
{
    switch (request->kind) {
    case LoadRequest::kObjectLoad: FinishRecord(static_cast<LoadRecord*>(request)); break;
    case LoadRequest::kFileCheck:
    case LoadRequest::kJob:
    case LoadRequest::kNothing: FinishRequest(request); break;
    case LoadRequest::kFileRead: FinishFileRead(static_cast<FileReadRequest*>(request)); break;
    default: break;
    }
}

void DBCache::FinishFileRead(FileReadRequest* request)
{
    LoadRecord* record = m_records.FindNode(request->dataId);
    // The bytes are handed over only to an object record with the same DataID that is still
    // waiting for its load; a finished record is left alone.
    if (record != nullptr && (record->flags & LoadRecord::kLoadStarted) != 0 && record->state == LoadRequest::kPending) {
        record->state = request->state;
        if (request->state == LoadRequest::kLoaded) {
            if (request->fileData.data.GetLength() == 0)
                LoadObjectData(request->dataId, request->fileData, request->dataFileId);
            record->fileData = request->fileData;
        }
        FinishRecord(record);
    }
    FinishRequest(request);
}

// Decides whether work runs now or waits. At depth 0 it runs; inside another step it is queued and
// false tells the caller to stop. If completing A makes its waiter B complete, B is queued at
// depth 1 and handled after A is done, so lists are not changed under the loop that walks them and
// long chains do not nest calls.
bool DBCache::EnterStep(const WorkItem& item)
{
    if (m_stepDepth == 0 || item.kind == kWorkRun) {
        ++m_stepDepth;
        return true;
    }
    // A queued record needs a reference of its own, because the caller may drop its last one
    // before the queue is drained. LeaveStep releases it.
    if (item.kind == kWorkFinishRecord || item.kind == kWorkCompleteRecord) item.record->AddRef();
    // The flag tells ReleaseRecord that waiters may still be listed although the load is over.
    if (item.kind == kWorkCompleteRecord) item.record->flags |= LoadRecord::kDeferred;
    m_pending.Push(item);
    return false;
}

void DBCache::LeaveStep()
{
    if (m_stepDepth > 0) --m_stepDepth;
    // Only the outermost step drains the queue. Queued work enters and leaves steps itself, and
    // m_drainingSteps stops those inner calls from starting a second drain; the loop below picks
    // up what they add.
    if (m_stepDepth != 0 || m_drainingSteps) return;
    m_drainingSteps = true;
    while (m_pending.Count() != 0) {
        const WorkItem item = m_pending.TakeAt(0);
        switch (item.kind) {
        case kWorkFinishRecord:
            FinishRecord(item.record);
            item.record->Release();
            break;
        case kWorkCompleteRecord:
            // The flag is cleared before the work runs, as from then on the record is no longer
            // queued.
            item.record->flags &= ~LoadRecord::kDeferred;
            CompleteRecord(item.record);
            item.record->Release();
            break;
        case kWorkReleaseGroup: ReleaseGroup(item.handle); break;
        default: break;
        }
    }
    m_drainingSteps = false;
}

void DBCache::FinishRecord(LoadRecord* record)
{
    WorkItem item;
    item.kind = kWorkFinishRecord;
    item.record = record;
    if (!EnterStep(item)) return;
    FinishRecordNow(record);
    LeaveStep();
}

void DBCache::CollectInto(DBObject* object, std::uint32_t mode, DataIDSet& set)
{
    // Marked mode narrows the collection through the two masks; for the other modes the set keeps
    // the masks it was built with.
    if (mode == kLoadModeMarked) {
        set.requiredMask = 0x10;
        set.excludedMask = 0x08;
    }
    object->CollectDependencies(set);
}

// Turns the outcome of a load into an object, adds its dependencies and completes the record when
// nothing is outstanding. It works only while kLoadStarted is set, so a second call for the same
// load has no effect.
void DBCache::FinishRecordNow(LoadRecord* record)
{
    if ((record->flags & LoadRecord::kLoadStarted) == 0) return;
    record->AddRef();
    // Takes off the user that SubmitRecord counted for the load. This can unlink the record, hence
    // the reference taken just before.
    ReleaseRecord(record, nullptr);
    record->flags &= ~LoadRecord::kLoadStarted;
    // Nobody wants the result any more: the record is out of the map and neither a group nor a
    // waiter refers to it, so no object is built and no dependency loaded.
    if ((record->flags & LoadRecord::kInMap) == 0 && record->groups.Count() == 0 && record->waiters.Count() == 0) {
        record->Release();
        return;
    }
    if (record->state == LoadRequest::kLoaded) {
        bool ok = true;
        // An object already live under this DataID wins over the record's own, so that all users
        // share one instance. Its reference from FindLive goes to the record.
        if (DBObject* live = FindLiveObject(record->dataId, record->typeCache)) {
            if (record->object != nullptr) {
                DBObject* old = record->object;
                record->object = nullptr;
                old->Release();
            }
            record->object = live;
            record->flags |= LoadRecord::kToTypeCache;
        } else if (record->object == nullptr) {
            // Reached when the bytes came from a file read request and no object exists yet. The
            // object is built from them and is not marked for the type cache.
            DBObject* object = CreateObject(record->dataId, record->typeCache);
            record->flags &= ~LoadRecord::kToTypeCache;
            ok = object != nullptr &&
                 DeserializeObjectChecked(*object, record->fileData, record->dataId.did, m_substitutionTable);
            if (!ok && object != nullptr) object->Release();
            else record->object = object;
        }
        // The raw bytes have served their purpose in both branches, so the buffer is not kept for
        // as long as the record lives.
        record->fileData.data = BufferSlice();
        if (!ok) {
            record->DetachObject();
            record->state = LoadRequest::kFailed;
        } else if (record->loadMode != kLoadModeObject && record->object != nullptr) {
            // Dependencies are known only once the object has been read, which is why they are
            // added here and not when the request is made.
            DataIDSet set(32);
            CollectInto(record->object, record->loadMode, set);
            AddDependencies(record->loadMode, set, record);
        }
    }
    if (record->pendingDependencies > 0) --record->pendingDependencies;
    if (record->IsComplete()) CompleteRecord(record);
    record->Release();
}

void DBCache::CompleteRecord(LoadRecord* record)
{
    WorkItem item;
    item.kind = kWorkCompleteRecord;
    item.record = record;
    if (!EnterStep(item)) return;
    CompleteRecordNow(record);
    LeaveStep();
}

void DBCache::CompleteRecordNow(LoadRecord* record)
{
    // Tested again because the call may have waited in the queue, and the record can have gained
    // dependencies meanwhile, for instance through a higher load mode.
    if (!record->IsComplete()) return;
    record->AddRef();
    if (record->state == LoadRequest::kLoaded && record->object == nullptr) record->state = LoadRequest::kFailed;
    const bool failed = record->state == LoadRequest::kDependencyFailed || record->state == LoadRequest::kFailed;
    while (record->waiters.Count() != 0) {
        const std::uint32_t last = record->waiters.Count() - 1;
        LoadRecord* waiter = record->waiters[last];
        // Each waiter is taken off before it is told, so it is counted down once. A waiter with 2
        // outstanding goes to 1 and stays; the next dependency brings it to 0 and it can complete
        // in turn.
        record->waiters.RemoveAt(last);
        if (waiter->pendingDependencies > 0) --waiter->pendingDependencies;
        // A failure travels upwards: the waiter gets kDependencyFailed, and its own completion
        // passes the failure on to those that wait for it.
        if (failed) waiter->state = LoadRequest::kDependencyFailed;
        if (waiter->IsComplete()) CompleteRecord(waiter);
        waiter->Release();
    }
    FinishRequest(record);
    record->Release();
}

// Reports progress to the groups of an object record and, once the request is complete, counts it
// off in each of its groups. Other kinds of request skip the progress part.
void DBCache::FinishRequest(LoadRequest* request)
{
    WorkItem item;
    item.kind = kWorkRun;
    // kWorkRun is never queued. Entering a step makes a ReleaseGroup called from a listener wait
    // until both loops over the group list are done.
    EnterStep(item);
    request->AddRef();
    if (request->kind == LoadRequest::kObjectLoad) {
        for (std::uint32_t i = request->groups.Count(); i-- > 0;) {
            LoadRequest::GroupEntry& entry = request->groups[i];
            LoadGroup* group = entry.group;
            // A group that has been released is no longer found under its handle and gets no
            // further progress.
            if (FindGroup(group->handle) != group) continue;
            ++entry.userCount;
            if (group->listener != nullptr) {
                group->listener->OnProgress(group->handle, request->dataId.dataType, request->dataId.did,
                                            request->state, group->cookie, entry.userCount, request);
                group->listener->OnProgressObject(group->handle, request->dataId.dataType, request->dataId.did,
                                                  request->state, group->cookie, entry.userCount, request,
                                                  request->object);
            }
        }
    }
    if (request->IsComplete()) {
        for (std::uint32_t i = request->groups.Count(); i-- > 0;) {
            LoadGroup* group = request->groups[i].group;
            if (group->pendingCount > 0) --group->pendingCount;
            const bool failed = request->state == LoadRequest::kDependencyFailed || request->state == LoadRequest::kFailed;
            // The first finished request sets the combined state. A failure after state 1, or
            // state 1 after state 3, changes it to 2, and nothing below moves it away from 2.
            if (group->combinedState == 0)
                group->combinedState = request->state;
            else if ((group->combinedState == 1 && failed) || (group->combinedState == 3 && request->state == 1))
                group->combinedState = 2;
            // The group is queued once, with a reference for the queue. OnDone is not called here,
            // so that a listener does not get it before the request function has returned the
            // handle.
            if (group->pendingCount == 0 && !group->queued && FindGroup(group->handle) == group) {
                group->AddRef();
                group->queued = true;
                m_deferred.Push(group);
            }
        }
        // With the entries gone, finishing this request again cannot count the same group down
        // twice.
        request->ReleaseRecordGroups();
    }
    request->Release();
    LeaveStep();
}

LoadRecord* DBCache::FailRecord(const DataID& id)
{
    LoadRecord* record = m_records.FindNode(id);
    if (record == nullptr) return nullptr;
    record->state = LoadRequest::kFailed;
    // FinishRecord acts only on a load in progress; for a record whose load is over, just the
    // state changes.
    FinishRecord(record);
    return record;
}

void DBCache::RunDeferredWork(const std::uint64_t* start, std::uint64_t budget)
{
    // A listener may call Update from OnDone. The inner call returns here and the outer loop
    // handles whatever was added.
    if (m_drainingDeferred || m_deferred.Count() == 0) return;
    m_drainingDeferred = true;
    while (m_deferred.Count() != 0) {
        LoadGroup* group = m_deferred.TakeAt(0);
        // ReleaseGroupNow clears the listener, so a group given up while queued is dropped in
        // silence. The queued flag stays set after the call, which is how AddSetToGroup recognises
        // a group that has had its OnDone.
        if (group->listener != nullptr && group->handle != NullGroupHandle)
            group->listener->OnDone(group->handle, group->combinedState, group->cookie);
        group->Release();
        // The time is tested after each group, so at least one is served per call however small
        // the budget. With a budget of 2000 and a first listener that takes 2500, one group is
        // handled and the rest wait. A null start drains the whole queue.
        if (start != nullptr && DBPerfCounter() - *start >= budget) break;
    }
    m_drainingDeferred = false;
}

void DBCache::Update(const std::uint64_t* start, std::uint64_t budget) { RunDeferredWork(start, budget); }

bool DBCache::IsAvailable(const DataID& id)
{
    DBTypeCache* typeCache = GetTypeCache(id);
    if (typeCache != nullptr && typeCache->FindRegistered(id.did) != nullptr) return true;
    const LoadRecord* record = m_records.FindNode(id);
    // A record with its load behind it and not failed counts as available without a look at the
    // disk.
    if (record != nullptr && (record->flags & LoadRecord::kLoadStarted) == 0 && record->state != LoadRequest::kFailed)
        return true;
    return QueryFileDefault(id);
}

bool DBCache::AreAllAvailable(const DataIDSet& set)
{
    bool all = true;
    set.ForEach([&](const DataIDSetNode& node) {
        // After the first missing entry the others are passed over without a query. An empty set
        // gives true.
        if (all && !IsAvailable(node.GetDataID())) all = false;
    });
    return all;
}

// --- Requests (the request side) -----------------------------------------------------------

LoadGroup* DBCache::NewGroup(LoadGroupListener* listener, std::uintptr_t cookie, std::uint32_t pending)
{
    // A request without a listener gets no group. The callers still load the data and return
    // NullGroupHandle.
    if (listener == nullptr) return nullptr;
    // Handle 0 is skipped when the counter wraps, and the search below passes over handles still
    // in use.
    GroupHandle handle = m_nextHandle == 0 ? 1 : m_nextHandle;
    while (FindGroup(handle) != nullptr) handle = handle + 1 == 0 ? 1 : handle + 1; // never reuse a live handle
    m_nextHandle = handle + 1;
    auto* group = new LoadGroup(handle, listener, cookie, pending);
    m_groups.Insert(handle, group);
    // Two references are now out: one for m_groups, dropped in ReleaseGroupNow, and one for the
    // caller, who must release it.
    group->AddRef();
    return group;
}

LoadRecord* DBCache::GetOrCreateRecord(std::uint32_t mode, const DataID& id)
{
    if (LoadRecord* record = m_records.FindNode(id)) {
        // A stronger request raises the mode of a shared record. Going from kLoadModeObject, rank
        // 0, to kLoadModeFull, rank 3, adds the dependencies right away if the object is there;
        // during a load, FinishRecordNow sees the new mode and adds them. A weaker request changes
        // nothing.
        if (ModeRank(mode) > ModeRank(record->loadMode)) {
            record->loadMode = mode;
            if ((record->flags & LoadRecord::kLoadStarted) == 0 && record->state != LoadRequest::kFailed &&
                record->object != nullptr) {
                DataIDSet set(32);
                CollectInto(record->object, mode, set);
                AddDependencies(mode, set, record);
            }
        }
        record->AddRef();
        return record;
    }
    // The new record is not in the map yet; SubmitRecord puts it there. Either way the caller
    // receives one reference.
    auto* record = new LoadRecord(id, mode);
    record->typeCache = GetTypeCache(id);
    return record;
}

// Takes over the caller's record reference. The group is attached before the submit, because the
// load can finish inside SubmitRecord and would otherwise not be counted for it.
void DBCache::CommonEnding(LoadRecord* record, LoadGroup* group)
{
    if (group != nullptr) group->AddRecord(record);
    SubmitRecord(record);
    // Covers a record that had completed earlier, for which no load starts. If the submit has just
    // completed it, its group entries are already gone and the call finds none to count.
    if (record->IsComplete()) FinishRequest(record);
    record->Release();
}

GroupHandle DBCache::CreateGroup(LoadGroupListener* listener, std::uintptr_t cookie)
{
    // The group starts with nothing pending; AddSetToGroup and RequestFlaggedSets raise the count
    // when they attach records.
    LoadGroup* group = NewGroup(listener, cookie, 0);
    if (group == nullptr) return NullGroupHandle;
    const GroupHandle handle = group->handle;
    group->Release();
    return handle;
}

GroupHandle DBCache::CreateGroupForSet(const DataIDSet& set, LoadGroupListener* listener, std::uintptr_t cookie)
{
    LoadGroup* group = NewGroup(listener, cookie, set.Count());
    if (group == nullptr) return NullGroupHandle;
    const GroupHandle handle = group->handle;
    group->Release();
    return handle;
}

GroupHandle DBCache::RequestObject(std::uint32_t mode, const DataID& id, LoadGroupListener* listener,
                                   std::uintptr_t cookie)
{
    LoadRecord* record = GetOrCreateRecord(mode, id);
    LoadGroup* group = NewGroup(listener, cookie, 1);
    // The handle is saved before the submit, since listeners run inside it and may release the
    // group.
    const GroupHandle handle = group != nullptr ? group->handle : NullGroupHandle;
    CommonEnding(record, group);
    if (group != nullptr) group->Release();
    return handle;
}

GroupHandle DBCache::RequestSet(std::uint32_t mode, const DataIDSet& set, LoadGroupListener* listener,
                                std::uintptr_t cookie)
{
    if (set.Count() == 0) return NullGroupHandle;
    LoadGroup* group = NewGroup(listener, cookie, set.Count());
    const GroupHandle handle = group != nullptr ? group->handle : NullGroupHandle;
    std::vector<DataID> ids;
    ids.reserve(set.Count());
    // The ids are copied so that the set is not being walked while loads and listener calls run.
    set.ForEach([&](const DataIDSetNode& node) { ids.push_back(node.GetDataID()); });
    for (const DataID& id : ids) CommonEnding(GetOrCreateRecord(mode, id), group);
    if (group != nullptr) group->Release();
    return handle;
}

GroupHandle DBCache::RequestSetNow(std::uint32_t mode, const DataIDSet& set, LoadGroupListener* listener,
                                   std::uintptr_t cookie)
{
    // Queue entries are added at the back, so one made by this request lies at or after this
    // index. With 3 entries before and 4 now, only index 3 is examined.
    const std::uint32_t before = m_deferred.Count();
    const GroupHandle handle = RequestSet(mode, set, listener, cookie);
    LoadGroup* group = FindGroup(handle);
    // If the group is not finished, or a drain is under way, OnDone is left to a later pass of the
    // queue.
    if (group == nullptr || !group->queued || m_drainingDeferred) return handle;
    for (std::uint32_t i = m_deferred.Count(); i-- > before;) {
        if (m_deferred.At(i) == group) {
            // The entry is removed before the listener is called, so RunDeferredWork cannot
            // deliver the same completion again.
            m_deferred.RemoveAt(i);
            if (group->listener != nullptr && group->handle != NullGroupHandle)
                group->listener->OnDone(group->handle, group->combinedState, group->cookie);
            group->Release();
            break;
        }
    }
    return handle;
}

GroupHandle DBCache::RequestFileCheck(const DataID& id, LoadGroupListener* listener, std::uintptr_t cookie)
{
    auto* request = new LoadRequest(LoadRequest::kFileCheck, id);
    LoadGroup* group = NewGroup(listener, cookie, 1);
    const GroupHandle handle = group != nullptr ? group->handle : NullGroupHandle;
    // The group has to be attached first, because StartLoad finishes the check before it returns.
    // The request lives outside m_records and is kept only by references.
    if (group != nullptr) group->AddRecord(request);
    StartLoad(request);
    request->Release();
    if (group != nullptr) group->Release();
    return handle;
}

GroupHandle DBCache::RequestFileRead(const DataID& id, const DBFileData& data, std::uint32_t word1,
                                     std::uint32_t word2, LoadGroupListener* listener, std::uintptr_t cookie)
{
    auto* request = new FileReadRequest(id);
    request->fileData = data;
    request->words[0] = word1;
    request->words[1] = word2;
    LoadGroup* group = NewGroup(listener, cookie, 1);
    const GroupHandle handle = group != nullptr ? group->handle : NullGroupHandle;
    if (group != nullptr) group->AddRecord(request);
    StartLoad(request);
    request->Release();
    if (group != nullptr) group->Release();
    return handle;
}

// Adds more objects to an existing group. A completion that is queued but not delivered is
// withdrawn, so the listener gets one OnDone for the old and the new objects together.
bool DBCache::AddSetToGroup(GroupHandle handle, std::uint32_t mode, const DataIDSet& set)
{
    LoadGroup* group = FindGroup(handle);
    if (group == nullptr) return false;
    bool wasQueued = false;
    if (group->queued) {
        bool found = false;
        for (std::uint32_t i = m_deferred.Count(); i-- > 0;) {
            if (m_deferred.At(i) == group) {
                m_deferred.RemoveAt(i);
                found = true;
                break;
            }
        }
        // The group is marked as queued but is not in the queue, so its OnDone has been taken out
        // for delivery and nothing can be added.
        if (!found) return false;
        group->queued = false;
        wasQueued = true; // the queue's reference is ours now, kept while we work on the group
    }
    // The full count goes on before the first load, or an early finish could bring it to 0 and
    // queue the group too soon. For a set of 3 with one record already attached, it rises by 3 and
    // falls by 1.
    group->pendingCount += set.Count();
    bool attached = false;
    std::vector<DataID> ids;
    set.ForEach([&](const DataIDSetNode& node) { ids.push_back(node.GetDataID()); });
    for (const DataID& id : ids) {
        LoadRecord* record = GetOrCreateRecord(mode, id);
        if (record->HasGroup(group)) {
            if (group->pendingCount > 0) --group->pendingCount;
            record->Release();
        } else {
            attached = true;
            CommonEnding(record, group);
        }
        // A listener called during the load may have released the group, in which case the
        // remaining ids are not requested.
        if (FindGroup(handle) != group) break;
    }
    if (wasQueued) {
        // Nothing new was attached, as with an empty set, so no later finish would queue the group
        // and the withdrawn completion is put back.
        if (!attached && FindGroup(handle) == group && !group->queued) {
            group->AddRef();
            group->queued = true;
            m_deferred.Push(group);
        }
        group->Release();
    }
    return true;
}

bool DBCache::RequestFlaggedSets(GroupHandle handle, const FlaggedDataIDSetList& list)
{
    LoadGroup* group = FindGroup(handle);
    if (group == nullptr) return false;
    // All sets are counted before any is requested: sets of 2 and 3 raise the count by 5, so the
    // group cannot complete between them.
    for (std::uint32_t i = 0; i < list.Count(); ++i) group->pendingCount += list[i].set.Count();
    group->AddRef();
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
        std::vector<DataID> ids;
        list[i].set.ForEach([&](const DataIDSetNode& node) { ids.push_back(node.GetDataID()); });
        for (const DataID& id : ids) CommonEnding(GetOrCreateRecord(list[i].mode, id), group);
    }
    group->Release();
    return true;
}

// Tells whether target can be reached from start. AddDependencies uses it to refuse links that
// would close a circle, in which the records would wait for each other forever.
bool DBCache::DependsOn(LoadRecord* start, LoadRecord* target)
{
    // Depth-first over the dependency lists, each DataID walked once.
    DataIDSet visited(23);
    std::vector<LoadRecord*> stack{start};
    while (!stack.empty()) {
        LoadRecord* record = stack.back();
        stack.pop_back();
        for (std::uint32_t i = 0; i < record->dependencies.Count(); ++i) {
            LoadRecord* dependency = record->dependencies[i];
            // The DataID is compared as well as the pointer, so another record for the same object
            // also counts as a hit.
            if (dependency == target || dependency->dataId == target->dataId) return true;
            if (visited.Add(dependency->dataId, 0)) stack.push_back(dependency);
        }
    }
    return false;
}

bool DBCache::AddDependencies(std::uint32_t mode, const DataIDSet& set, LoadRequest* request)
{
    if (request == nullptr || request->kind != LoadRequest::kObjectLoad) return false;
    auto* record = static_cast<LoadRecord*>(request);
    record->AddRef();
    // Counts the whole set in advance and takes off what needs no waiting. For 3 ids, of which one
    // is the record itself and one is already complete, the count goes up by 3 and down by 2,
    // leaving 1 with a waiter entry.
    record->pendingDependencies += set.Count();
    std::vector<DataID> ids;
    set.ForEach([&](const DataIDSetNode& node) { ids.push_back(node.GetDataID()); });
    for (const DataID& id : ids) {
        if (id == record->dataId) {
            --record->pendingDependencies;
            continue;
        }
        LoadRecord* dependency = GetOrCreateRecord(mode, id);
        if (dependency == record || DependsOn(dependency, record)) {
            dependency->Release();
            --record->pendingDependencies;
            continue;
        }
        // The reference from GetOrCreateRecord moves into the list. ReleaseRecord later returns it
        // together with the user that SubmitRecord adds next.
        record->dependencies.Add(dependency);
        SubmitRecord(dependency);
        if (dependency->IsComplete()) {
            --record->pendingDependencies;
            if (dependency->state != LoadRequest::kLoaded) record->state = LoadRequest::kDependencyFailed;
        } else {
            record->AddRef();
            // The waiter entry holds a counted reference to the record, dropped by
            // CompleteRecordNow or ReleaseRecord.
            dependency->waiters.Add(record);
        }
    }
    if (record->IsComplete()) CompleteRecord(record);
    record->Release();
    return true;
}

void DBCache::ReleaseGroup(GroupHandle handle)
{
    WorkItem item;
    item.kind = kWorkReleaseGroup;
    item.handle = handle;
    // Inside a step only the handle is queued, without a reference. If the group is gone by the
    // time it runs, ReleaseGroupNow finds no entry and returns.
    if (!EnterStep(item)) return;
    ReleaseGroupNow(handle);
    LeaveStep();
}

void DBCache::ReleaseGroupNow(GroupHandle handle)
{
    // Taking the entry out first makes FindGroup fail from here on, so no progress is reported to
    // the group while it is taken apart. The group reference of the map is dropped at the very
    // end.
    auto* node = m_groups.Remove(handle);
    if (node == nullptr) return;
    LoadGroup* group = node->value;
    delete node;
    // A completion still queued for the group must not reach a listener that let it go.
    group->listener = nullptr;
    std::vector<LoadRecord*> records;
    for (std::uint32_t i = 0; i < group->records.Count(); ++i) {
        LoadRequest* request = group->records[i];
        if (request->kind == LoadRequest::kObjectLoad) records.push_back(static_cast<LoadRecord*>(request));
    }
    for (LoadRecord* record : records) {
        record->RemoveGroup(group);
        // Undoes the user that CommonEnding added through SubmitRecord. The group's record list
        // still holds references, so the pointers stay valid through the loop.
        ReleaseRecord(record, nullptr);
    }
    group->ReleaseRecords();
    group->Release();
}

// --- DBCacheInterface -------------------------------------------------------------------------

DBCacheInterface::DBCacheInterface()
{
    // One cache is installed at a time. The former one is deleted before g_cache is set, so its
    // destructor clears its own entry and not the new one.
    if (g_cache != nullptr) delete g_cache;
    g_cache = this;
    dbaccess_detail::g_mappedMemo = {};
}

DBCacheInterface::~DBCacheInterface()
{
    DestroyDataTypeRegistry();
    // Only the installed cache resets the shared pointer and the memo, whose sub-map it provided.
    if (g_cache == this) {
        g_cache = nullptr;
        dbaccess_detail::g_mappedMemo = {};
    }
}

HRESULT DBCacheInterface::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // By the COM rules the caller owns a reference on the pointer returned and has to release it.
    AddRef();
    *out = static_cast<IUnknown*>(this);
    return S_OK;
}

std::uint32_t DBCacheInterface::AddRef()
{
    return static_cast<std::uint32_t>(m_refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

std::uint32_t DBCacheInterface::Release()
{
    const std::int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return static_cast<std::uint32_t>(count);
}

DBTypeCache* DBCacheInterface::GetTypeCache(const DataID& id) { return GetTypeCacheOf(id.dataType); }

void DBCacheInterface::Update(const std::uint64_t* start, std::uint64_t budget)
{
    DBCache::Update(start, budget);
    // Trimming follows the completions, so objects that listeners let go of in OnDone can be
    // considered in the same call.
    ForEachTypeCache([](DBTypeCache& cache) { cache.PeriodicTrim(); });
}

DBObject* DBCacheInterface::GetMappedObject(std::uint32_t key, std::uint32_t selector, std::uint32_t dataType)
{
    const DID did = LookupMappedDID(key, selector);
    if (did == InvalidDID) return nullptr;
    return GetObject(kLoadModeFull, DataID(did, dataType));
}

DID DBCacheInterface::LookupMappedDID(std::uint32_t key, std::uint32_t selector)
{
    if (m_masterDIDMap == InvalidDID) return InvalidDID;
    DBCacheInterface* cache = GetDBCache();
    // Maps in use elsewhere are read in place: a reference taken and dropped on them would
    // change nothing. The sub-map of the last selector is remembered until any type cache
    // changes what it holds. An idle or missing map takes the full path (revived, activated,
    // back to the idle list, or loaded).
    if (cache != nullptr) {
        // The epoch is read before the maps are searched, so the memo is tagged with the state it
        // was found in; any later change makes it stale.
        const std::uint64_t epoch = DBTypeCacheEpoch();
        dbaccess_detail::MappedDIDMemo& memo = dbaccess_detail::g_mappedMemo;
        if (cache == this && memo.sub != nullptr && memo.epoch == epoch && memo.selector == selector) {
            DID result = InvalidDID;
            memo.sub->Lookup(key, result);
            return result;
        }
        if (const DBTypeCache* maps = GetTypeCacheOf(DIDMap::kDataType)) {
            if (const auto* master = static_cast<const DIDMap*>(maps->FindInUse(m_masterDIDMap))) {
                DID subDID = InvalidDID;
                master->Lookup(selector, subDID);
                const auto* sub =
                    subDID != InvalidDID ? static_cast<const DIDMap*>(maps->FindInUse(subDID)) : nullptr;
                if (sub != nullptr) {
                    // The memo keeps a bare pointer without a reference. It is used only while the
                    // epoch is unchanged, and only the installed cache writes it.
                    if (cache == this) memo = {epoch, selector, sub};
                    DID result = InvalidDID;
                    sub->Lookup(key, result);
                    return result;
                }
            }
        }
    }
    // The full path holds a reference on both maps until the key has been read. A non-null master
    // also proves that cache is not null for the second load.
    DBObject* master = cache != nullptr ? cache->GetObject(kLoadModeFull, DataID::Raw(m_masterDIDMap, DIDMap::kDataType)) : nullptr;
    if (master == nullptr) {
        DataErrorRecord error(m_masterDIDMap, __FILE__, __LINE__);
        return InvalidDID;
    }
    DID subDID = InvalidDID;
    static_cast<DIDMap*>(master)->Lookup(selector, subDID);
    DBObject* sub = subDID != InvalidDID ? cache->GetObject(kLoadModeFull, DataID::Raw(subDID, DIDMap::kDataType)) : nullptr;
    if (sub == nullptr) {
        DataErrorRecord error(subDID, __FILE__, __LINE__);
        master->Release();
        return InvalidDID;
    }
    DID result = InvalidDID;
    static_cast<DIDMap*>(sub)->Lookup(key, result);
    sub->Release();
    master->Release();
    return result;
}

// Reads an object anew in place, so pointers held elsewhere stay valid and see the new content. An
// object that is not live is not loaded, and the answer is false.
bool DBCacheInterface::Reload(DID did, std::uint32_t dataType)
{
    const DataID id = DataID::Raw(did, dataType);
    DBTypeCache* typeCache = GetTypeCacheOf(dataType);
    DBObject* object = FindLiveObject(id, typeCache);
    if (object == nullptr) return false;
    const bool wasActivated = object->IsActivated();
    if (wasActivated) {
        // Deactivation comes before Reset, while the data the object was activated with is still
        // there.
        object->Deactivate();
        object->SetActivated(false);
    }
    // Must precede Reset: if the object is a DID map that the lookup memo points to, the new epoch
    // disables the memo before the content goes.
    AdvanceDBTypeCacheEpoch();
    object->Reset();
    bool ok = LoadAndAdopt(object, id, typeCache);
    if (ok && wasActivated) {
        ok = object->Activate();
        if (ok) object->SetActivated(true);
    }
    // An object that could not be refilled leaves the type cache, so a later request does not find
    // it there. Present holders keep their references.
    if (!ok) typeCache->Drop(did);
    object->Release();
    return ok;
}

std::uint32_t DBCacheInterface::SuspendCaching(bool suspend)
{
    ForEachTypeCache([suspend](DBTypeCache& cache) { cache.SetCachingEnabled(!suspend); });
    return 0;
}

bool DBCacheInterface::SetCurrentRegion(std::uint32_t region)
{
    m_currentRegion = region;
    return true;
}

// Empties the caches of region types of their idle objects. True means none of these caches has an
// object left; one that still holds any makes the result false, but the others are flushed all the
// same.
bool DBCacheInterface::FlushRegionData()
{
    bool none = true;
    ForEachTypeCache([&none](DBTypeCache& cache) {
        if (!DataTypeRegistry::IsRegionDataType(cache.GetDataType())) return;
        cache.EvictAllIdle();
        if (cache.GetObjectCount() != 0) none = false;
    });
    return none;
}

void DBCacheInterface::NotifyTypeCaches()
{
    ForEachTypeCache([](DBTypeCache& cache) { cache.Notify(); });
}

void DBCacheInterface::ReleaseTypeCaches()
{
    SuspendCaching(true);
    DeleteAllTypeCaches();
}

DID DBCacheInterface::SetMasterDIDMap(DID did)
{
    const DID previous = m_masterDIDMap;
    m_masterDIDMap = did == InvalidDID ? 0x28000000u : did;
    // The remembered sub-map was chosen through the former master map, so it must not answer for
    // the new one.
    if (g_cache == this) dbaccess_detail::g_mappedMemo = {};
    return previous;
}
