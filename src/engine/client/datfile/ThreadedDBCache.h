// ThreadedDBCache: the database cache with the reading and writing of data files moved to
// one worker thread.
//
// Requests that need the data files go onto the request ring; the worker takes them, does
// their file work and puts them onto the done ring; each frame the main thread takes
// finished requests off the done ring within a time budget (3 ms times a process-wide
// factor) and completes them (object creation, groups and listeners) as the plain cache
// does. Requests keep one extra reference while they travel.
//
// What the worker produces (state, file bytes, an object built on the worker) travels in a
// ticket beside the request and is applied on the main thread, so the worker never writes a
// field the main thread may be reading. Objects built on the worker come from their type's
// factory only, never from the idle list, which belongs to the main thread. The worker
// reaches archives only through the virtual file operations, which the data-file cache
// guards with its archive lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/thread/SyncEvent.h"
#include "core/thread/Thread.h"
#include "engine/client/datfile/RequestRing.h"
#include "engine/shared/database/DBCache.h"

class DiskController;

// Kinds of the requests that pass through the worker beside those of the plain cache.
inline constexpr std::uint32_t kRequestRemoveFile = 1;
inline constexpr std::uint32_t kRequestWriteFile = 2;
inline constexpr std::uint32_t kRequestFileList = 4;
inline constexpr std::uint32_t kRequestRelease = 5;

// A kind-1 request that removes the DataID's file from its archive. A plain kind-1 request
// (DBCache::RequestFileCheck) only asks whether the file exists: removing the file there
// would lose data the caller only wanted to look at.
class FileRemoveRequest : public LoadRequest {
public:
    explicit FileRemoveRequest(const DataID& id) noexcept : LoadRequest(kRequestRemoveFile, id) {}
    std::uint64_t fileSetKey = 0;
};

// A kind-2 request of the data-file cache: the bytes to store as the DataID's file.
class FileWriteRequest : public FileReadRequest {
public:
    explicit FileWriteRequest(const DataID& id) noexcept : FileReadRequest(id) {}
    // The archive written to, or null to look it up by DataID and the file-set key.
    DiskController* archive = nullptr;
    std::uint64_t fileSetKey = 0;
    std::uint32_t blockValue = 0;
    std::uint32_t iteration = 0;
    std::uint32_t writeFlags = 1;
};

class ThreadedDBCache : public DBCacheInterface {
public:
    static constexpr std::uint32_t kWorkerStackSize = 256 * 1024;
    static constexpr double kFrameBudgetMs = 3.0;

    ThreadedDBCache();
    // Stops and joins the worker; requests still travelling are released.
    ~ThreadedDBCache() override;

    // Starts the worker (once); false when it could not be started.
    bool StartWorker();
    // Asks the worker to stop and waits for it; requests still waiting are not taken.
    void StopWorker();
    bool IsWorkerRunning() const { return m_worker.IsRunning(); }

    void StartLoad(LoadRequest* request) override;
    void Update(const std::uint64_t* start, std::uint64_t budget) override;
    void DispatchFinished(LoadRequest* request) override;

    // The process-wide factor on the per-frame budget (1.0 unless changed).
    static void SetBudgetFactor(double factor);
    static double GetBudgetFactor();

    // Requests handed to the worker and not yet completed.
    std::uint32_t InFlight() const noexcept { return m_inFlight; }

protected:
    // With the worker stopped: drops every request still travelling (their references and
    // any object built for them). Owners call it before their type caches go away.
    void DropInFlight();

    // What the worker hands back for one request.
    struct Ticket {
        LoadRequest* request = nullptr;
        std::uint32_t state = LoadRequest::kFailed;
        DBFileData data;
        DBObject* object = nullptr; // built on the worker (one reference)
        bool objectBuilt = false;
    };

    // Worker thread: the work of one request; the answer is true on success.
    virtual bool DispatchWork(Ticket& ticket);
    virtual bool WorkRemoveFile(LoadRequest& request);
    virtual bool WorkWriteFile(FileWriteRequest& request);
    virtual bool WorkFileList(LoadRequest&) { return false; }
    // Main thread: completion of the kinds the data-file cache adds.
    virtual void FinishFileList(LoadRequest&) {}
    virtual void FinishRelease(LoadRequest&) {}
    // Worker thread: the archive for a kind-1 or kind-2 request; the data-file cache answers.
    virtual DiskController* FindArchiveForWork(const DataID&, std::uint64_t) { return nullptr; }

private:
    class Worker final : public Thread {
    public:
        explicit Worker(ThreadedDBCache& owner) : Thread(kWorkerStackSize), m_owner(owner) {}

    protected:
        std::uint32_t Run() override { return m_owner.RunWorker(); }
        void Wake() override { m_owner.m_wake.Set(); }

    private:
        ThreadedDBCache& m_owner;
    };

    std::uint32_t RunWorker();
    void Submit(LoadRequest* request);
    void StartObjectLoad(LoadRecord* record);
    void Complete(Ticket* ticket);
    bool WorkObjectLoad(Ticket& ticket, LoadRecord& record);

    RequestRing<Ticket> m_requests;
    RequestRing<Ticket> m_done;
    SyncEvent m_wake{false, false};
    Worker m_worker{*this};
    bool m_workerStarted = false;
    std::uint32_t m_inFlight = 0;
};
