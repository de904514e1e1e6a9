/*
 * Moves object loads, file operations and jobs to a worker thread and finishes them in Update.
 * Submit wraps a request in a Ticket and pushes it on m_requests; RunWorker does the work, records
 * the outcome in the ticket and pushes it on m_done, from which Update passes it to Complete. The
 * rings allow one producer and one consumer, so Submit must not run on two threads at once, nor
 * may Update. A request holds an extra reference for as long as its ticket exists.
 */
#include "engine/client/datfile/ThreadedDBCache.h"

#include <vector>

#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/VersionContext.h"
#include "engine/shared/datfile/DiskController.h"
#include "platform/kernel/Clock.h"

namespace threadedcache_detail {

// One factor shared by all caches; being atomic, it can be set and read from different threads
// without a lock.
std::atomic<double> g_budgetFactor{1.0};

} // namespace threadedcache_detail

void ThreadedDBCache::SetBudgetFactor(double factor) { threadedcache_detail::g_budgetFactor.store(factor); }
double ThreadedDBCache::GetBudgetFactor() { return threadedcache_detail::g_budgetFactor.load(); }

ThreadedDBCache::ThreadedDBCache() { m_worker.SetName("DBCacheWorker"); }

ThreadedDBCache::~ThreadedDBCache()
{
    // The worker has to end first, because DropInFlight returns without draining anything while it
    // runs.
    StopWorker();
    DropInFlight();
}

void ThreadedDBCache::DropInFlight()
{
    if (m_worker.IsRunning()) return;
    Ticket* ticket = nullptr;
    // Popping m_requests is normally the worker's side of that ring, which is why the worker must
    // not be running here.
    while (m_requests.Pop(ticket) || m_done.Pop(ticket)) {
        // An object still in the ticket has not been handed to a record, so its reference ends
        // here, as does the request reference taken in Submit.
        if (ticket->object != nullptr) ticket->object->Release();
        ticket->request->Release();
        delete ticket;
        if (m_inFlight > 0) --m_inFlight;
    }
}

bool ThreadedDBCache::StartWorker()
{
    // StopWorker leaves this flag set, so a later call returns false instead of starting the
    // worker again.
    if (m_workerStarted) return false;
    m_workerStarted = true;
    return m_worker.Start();
}

void ThreadedDBCache::StopWorker()
{
    if (!m_workerStarted || m_worker.IsStopRequested()) return;
    m_worker.RequestStop(true);
    m_worker.Join();
}

std::uint32_t ThreadedDBCache::RunWorker()
{
    while (!m_worker.IsStopRequested()) {
        Ticket* ticket = nullptr;
        // The stop flag is tested before each pop: a stop lets the current request finish and
        // leaves the others queued for DropInFlight.
        while (!m_worker.IsStopRequested() && m_requests.Pop(ticket)) {
            // Failure is assumed until the work succeeds. The outcome goes into the ticket, and
            // Complete copies it to the request later.
            ticket->state = LoadRequest::kFailed;
            if (DispatchWork(*ticket)) ticket->state = LoadRequest::kLoaded;
            // After this push the consumer may delete the ticket at any moment, so the worker must
            // not use it again.
            m_done.Push(ticket);
        }
        if (m_worker.IsStopRequested()) break;
        // A push made while the worker was busy has set the event, so this wait returns
        // at once and the request is found on the next pass.
        m_wake.Wait(kInfinite);
    }
    return 0;
}

void ThreadedDBCache::Submit(LoadRequest* request)
{
    // Keeps the request alive while it is in flight; Complete or DropInFlight gives the reference
    // back.
    request->AddRef();
    ++m_inFlight;
    auto* ticket = new Ticket;
    ticket->request = request;
    m_requests.Push(ticket);
    // Must follow the push: signalled earlier, the worker could wake, find nothing and wait again
    // with the ticket queued.
    m_wake.Set();
}

void ThreadedDBCache::StartLoad(LoadRequest* request)
{
    if (request->kind == LoadRequest::kObjectLoad) {
        StartObjectLoad(static_cast<LoadRecord*>(request));
        return;
    }
    Submit(request);
}

void ThreadedDBCache::StartObjectLoad(LoadRecord* record)
{
    // An object that is already live needs no read, so the record is finished here without a
    // ticket.
    if (DBObject* live = FindLiveObject(record->dataId, record->typeCache)) {
        record->DetachObject();
        record->object = live;
        record->flags |= LoadRecord::kToTypeCache;
        record->state = LoadRequest::kLoaded;
        FinishRecord(record);
        return;
    }
    record->flags &= ~LoadRecord::kToTypeCache;
    if (record->dataId.IsValid() && record->typeCache != nullptr && record->typeCache->AllowsAsyncLoad()) {
        Submit(record);
        return;
    }
    record->state = LoadRequest::kFailed;
    DispatchFinished(record);
}

bool ThreadedDBCache::DispatchWork(Ticket& ticket)
{
    LoadRequest& request = *ticket.request;
    switch (request.kind) {
    case LoadRequest::kObjectLoad: return WorkObjectLoad(ticket, static_cast<LoadRecord&>(request));
    case kRequestRemoveFile:
        // Two request types share this kind, so the dynamic type decides: a FileRemoveRequest
        // removes the file, anything else is only a query.
        if (dynamic_cast<FileRemoveRequest*>(&request) != nullptr) return WorkRemoveFile(request);
        return request.dataId.IsValid() && QueryFileDefault(request.dataId);
    case kRequestWriteFile:
        if (auto* write = dynamic_cast<FileWriteRequest*>(&request)) return WorkWriteFile(*write);
        // A plain kind-2 request (DBCache::RequestFileRead) reads; the bytes travel back in the ticket.
        return request.dataId.IsValid() && ReadFileDefault(request.dataId, ticket.data);
    case LoadRequest::kJob: return request.job != nullptr && request.job->Run();
    case kRequestFileList: return WorkFileList(request);
    default: return false;
    }
}

bool ThreadedDBCache::WorkObjectLoad(Ticket& ticket, LoadRecord& record)
{
    if (!LoadObjectData(record.dataId, ticket.data, kDefaultDataFileId)) return false;
    // Types not built on read succeed with the raw data alone, and Complete then passes just that
    // data to the record.
    if (!DataTypeRegistry::BuildsOnRead(record.dataId.dataType)) return true;
    DBObject* object = record.typeCache != nullptr ? record.typeCache->CreateObjectFresh() : nullptr;
    if (object == nullptr) return false;
    object->SetDID(record.dataId.did);
    if (!DeserializeObjectChecked(*object, ticket.data, record.dataId.did, GetSubstitutionTable())) {
        object->Release();
        return false;
    }
    // The ticket holds the object's reference until Complete moves it to the record or releases
    // it.
    ticket.object = object;
    ticket.objectBuilt = true;
    return true;
}

bool ThreadedDBCache::WorkRemoveFile(LoadRequest& request)
{
    // DispatchWork has already checked the type with dynamic_cast, which this static_cast relies
    // on.
    const auto& remove = static_cast<FileRemoveRequest&>(request);
    DiskController* archive = FindArchiveForWork(request.dataId, remove.fileSetKey);
    return archive != nullptr && archive->RemoveFile(request.dataId.did, 0);
}

bool ThreadedDBCache::WorkWriteFile(FileWriteRequest& request)
{
    // An archive named by the request takes precedence over the lookup by id and file set key.
    DiskController* archive =
        request.archive != nullptr ? request.archive : FindArchiveForWork(request.dataId, request.fileSetKey);
    if (archive == nullptr) return false;
    // The header's first word is the block value shifted left by 16: the flags half is 0
    // and the version half carries the block value.
    FileEntry entry;
    entry.flags = 0;
    // Only the low 16 bits survive: 0x12345 is stored as 0x2345.
    entry.version = static_cast<std::uint16_t>(request.blockValue & 0xFFFF);
    entry.fileId = request.dataId.did;
    entry.iteration = request.iteration;
    DatContent content;
    const BufferSlice& slice = request.fileData.data;
    if (slice.GetLength() != 0) content.bytes.assign(slice.GetData(), slice.GetData() + slice.GetLength());
    DiskFileOptions options;
    options.flags = request.writeFlags;
    return archive->SaveFile(entry, content, options);
}

void ThreadedDBCache::Complete(Ticket* ticket)
{
    LoadRequest* request = ticket->request;
    request->state = ticket->state;
    if (request->kind == LoadRequest::kObjectLoad) {
        auto* record = static_cast<LoadRecord*>(request);
        if (ticket->state == LoadRequest::kLoaded) {
            record->fileData = ticket->data;
            if (ticket->objectBuilt) {
                record->DetachObject();
                record->object = ticket->object;
                // Ownership has passed to the record; without this the release below would drop
                // the record's reference.
                ticket->object = nullptr;
                record->flags &= ~LoadRecord::kToTypeCache;
            }
        }
    }
    // Writes share this kind but are not FileReadRequests, so they must be excluded before the
    // cast.
    if (request->kind == kRequestWriteFile && ticket->state == LoadRequest::kLoaded &&
        dynamic_cast<FileWriteRequest*>(request) == nullptr)
        static_cast<FileReadRequest*>(request)->fileData = ticket->data;
    if (ticket->object != nullptr) ticket->object->Release();
    delete ticket;

    if (request->kind == LoadRequest::kObjectLoad && request->state == LoadRequest::kFailed) {
        auto* record = static_cast<LoadRecord*>(request);
        // A load that failed on the worker gets a synchronous attempt if its type cache allows
        // one. On success the record goes back to pending and is not dispatched here.
        if (record->typeCache != nullptr && record->typeCache->AllowsSyncLoad() &&
            LoadSynchronously(record->dataId, record->typeCache)) {
            record->state = LoadRequest::kPending;
            --m_inFlight;
            request->Release();
            return;
        }
    }
    DispatchFinished(request);
    --m_inFlight;
    // Dropped last, because dispatching still needs the request and this may be its final
    // reference.
    request->Release();
}

void ThreadedDBCache::Update(const std::uint64_t* start, std::uint64_t budget)
{
    std::uint64_t startTicks = 0;
    if (start == nullptr) {
        startTicks = DBPerfCounter();
        const double ms = kFrameBudgetMs * GetBudgetFactor();
        const auto frequency = static_cast<double>(platform::QueryPerformanceFrequency());
        // Converts milliseconds to ticks, rounding to nearest: 2 ms at 10,000,000 ticks per second
        // gives (20,000,000 + 500) / 1000 = 20,000.5, cut to 20,000.
        budget = static_cast<std::uint64_t>((ms * frequency + 500.0) / 1000.0);
        start = &startTicks;
    }
    Ticket* ticket = nullptr;
    while (m_done.Pop(ticket)) {
        Complete(ticket);
        // Tested after the completion, so even a spent budget finishes one waiting ticket per
        // call; the rest stay queued.
        if (DBPerfCounter() - *start >= budget) break;
    }
    // The base class gets the same start, so time spent on tickets counts against its budget too.
    DBCacheInterface::Update(start, budget);
}

void ThreadedDBCache::DispatchFinished(LoadRequest* request)
{
    switch (request->kind) {
    case kRequestFileList: FinishFileList(*request); break;
    case kRequestRelease: FinishRelease(*request); break;
    case kRequestRemoveFile: FinishRequest(request); break;
    default: DBCacheInterface::DispatchFinished(request); break;
    }
}
