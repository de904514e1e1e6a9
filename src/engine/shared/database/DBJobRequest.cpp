/*
 * Wraps a job in a load request and starts it under a new listener group.
 */
#include "engine/shared/database/DBJobRequest.h"

GroupHandle RequestDBJob(DBCache& cache, const DataID& id, std::unique_ptr<DBJob> job, LoadGroupListener* listener,
                         std::uintptr_t cookie)
{
    auto* request = new DBJobRequest(id, std::move(job));
    const GroupHandle handle = cache.CreateGroup(listener, cookie);
    // The group is filled before StartLoad because a plain cache finishes the job inside that
    // call.
    if (LoadGroup* group = cache.FindGroup(handle)) {
        group->pendingCount = 1;
        group->AddRecord(request);
    }
    cache.StartLoad(request);
    request->Release();
    return handle;
}
