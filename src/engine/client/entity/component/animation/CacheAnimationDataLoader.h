// The database loader of animation data: a layer's asynchronous load of an animation (data
// type 15) is one object request of the database cache, whose load group's completion becomes
// the layer's OnAnimationLoaded(request, status, cookie) on the main thread. The request id is
// the group's handle.
//
// Guarantees:
//   - the completion never runs inside Request: the cache hands finished groups to their
//     listener from its per-frame work, so the layer has recorded the request by then;
//   - a cancelled request (or one the layer let go by finishing it) is never completed;
//   - status 0 means the object loaded; any other status (a failed object or dependency) is
//     the load group's combined state, reported as a data error, and the layer starts nothing;
//   - without a database cache there is nothing to load from: Request answers 0 and the layer
//     loads at once.
// Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/entity/component/animation/AnimationTypes.h"
#include "engine/shared/database/DBCache.h"

class CacheAnimationDataLoader final : public AnimationDataLoader, private LoadGroupListener {
public:
    CacheAnimationDataLoader() = default;
    CacheAnimationDataLoader(const CacheAnimationDataLoader&) = delete;
    CacheAnimationDataLoader& operator=(const CacheAnimationDataLoader&) = delete;
    // Withdraws every open request.
    ~CacheAnimationDataLoader() override;

    std::uint32_t Request(DID animation, CAnimationLayer* layer, AnimationHandle cookie) override;
    void Cancel(std::uint32_t request) override;

    std::size_t OpenRequests() const noexcept { return m_open.size(); }

private:
    struct Target {
        CAnimationLayer* layer = nullptr;
        AnimationHandle cookie = 0;
        DID animation = InvalidDID;
    };

    void OnDone(GroupHandle handle, std::uint32_t combinedState, std::uintptr_t cookie) override;

    std::unordered_map<GroupHandle, Target> m_open;
    bool m_reportedFirst = false;
};

// The loader the client program installs at start-up (SetAnimationDataLoader).
CacheAnimationDataLoader& GetCacheAnimationDataLoader();
