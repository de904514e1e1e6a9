/*
 * Connects the layers' animation requests to the load groups of the database cache. Request
 * records which layer and play wait for a group, OnDone turns the group's state into a status for
 * that layer, and Cancel ends the wait. The map of open requests decides everything: a handle that
 * is no longer in it is ignored, so each group held through it is released once.
 */
#include "engine/client/entity/component/animation/CacheAnimationDataLoader.h"

#include <cstdio>

#include "core/log/Diagnostic.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/component/animation/CAnimationLayer.h"
#include "engine/shared/entity/desc/AnimationMotionData.h"

// Groups are released directly, without a completion, so layers that still wait are not called.
CacheAnimationDataLoader::~CacheAnimationDataLoader()
{
    DBCacheInterface* cache = GetDBCache();
    if (cache != nullptr)
        for (const auto& [handle, target] : m_open)
            cache->ReleaseGroup(handle);
    m_open.clear();
}

std::uint32_t CacheAnimationDataLoader::Request(DID animation, CAnimationLayer* layer, AnimationHandle cookie)
{
    DBCacheInterface* cache = GetDBCache();
    if (cache == nullptr || layer == nullptr) return 0;
    const GroupHandle handle =
        cache->RequestObject(kLoadModeFull, DataID(animation, AnimationMotionData::kDataType), this, 0);
    if (handle == NullGroupHandle) return 0;
    m_open[handle] = Target{layer, cookie, animation};
    return handle;
}

void CacheAnimationDataLoader::Cancel(std::uint32_t request)
{
    const auto found = m_open.find(request);
    if (found == m_open.end()) return;
    // The entry goes before the group is released, so a completion for this handle would find
    // nothing to deliver.
    m_open.erase(found);
    if (DBCacheInterface* cache = GetDBCache()) cache->ReleaseGroup(request);
}

void CacheAnimationDataLoader::OnDone(GroupHandle handle, std::uint32_t combinedState, std::uintptr_t)
{
    const auto found = m_open.find(handle);
    if (found == m_open.end()) return;
    // A copy, because the layer's completion calls Cancel, which erases the map entry while the
    // target is still in use.
    const Target target = found->second;
    // The layer reads 0 as success, so a combined state of 0 must not pass through unchanged and
    // becomes kFailed.
    const std::uint32_t status = combinedState == LoadRequest::kLoaded ? 0
                                 : combinedState != 0                  ? combinedState
                                                                       : LoadRequest::kFailed;
    if (status != 0) {
        char text[128];
        std::snprintf(text, sizeof text, "The animation 0x%08X could not be loaded.",
                      static_cast<unsigned>(target.animation));
        ReportDataError(text);
    } else if (!m_reportedFirst) {
        m_reportedFirst = true;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "CacheAnimationDataLoader: the first animation loaded through the database cache while its "
                         "layer waited (0x%08X)\n",
                         static_cast<unsigned>(target.animation));
    }
    // The layer's completion cancels the request, which releases the group; a layer that no
    // longer waits for it leaves that to us.
    target.layer->OnAnimationLoaded(handle, status, target.cookie);
    Cancel(handle);
}

// Built on the first call and shared by all callers from then on.
CacheAnimationDataLoader& GetCacheAnimationDataLoader()
{
    static CacheAnimationDataLoader loader;
    return loader;
}
