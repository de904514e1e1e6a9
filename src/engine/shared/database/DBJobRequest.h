// Kind-3 requests: a piece of work (a DBJob) run through the database cache like a load, so
// that it is reported to a LoadGroup listener when done. The data-file cache runs the job on
// its worker thread; the plain cache runs it at once.
//
// The request owns its job and deletes it with itself; the job must not touch main-thread
// state when the cache runs it off the main thread.
#pragma once

#include <memory>

#include "engine/shared/database/DBCache.h"

class DBJobRequest final : public LoadRequest {
public:
    // Takes ownership of the job (which may be null: such a request fails).
    DBJobRequest(const DataID& id, std::unique_ptr<DBJob> ownedJob) noexcept
        : LoadRequest(kJob, id), m_job(std::move(ownedJob))
    {
        job = m_job.get();
    }

private:
    std::unique_ptr<DBJob> m_job;
};

// Starts a job request for the DataID it concerns (an invalid one fails the request) in a new
// group of the listener; the group's handle, NullGroupHandle when no group could be made (the
// job still runs).
GroupHandle RequestDBJob(DBCache& cache, const DataID& id, std::unique_ptr<DBJob> job, LoadGroupListener* listener,
                         std::uintptr_t cookie);
