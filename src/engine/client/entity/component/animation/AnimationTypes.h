// What callers of the animation component hand it and get back: play requests, handles,
// the listener of one animation, the listeners of the component, the loader of animation
// data, and the started animation itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"
#include "core/object/Interface.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"
#include "platform/animkit/AnimatedSkeleton.h"

class AnimationMotionData;
class CAnimationComponent;
class CAnimationLayer;

// Layer index in bits 24-31, the layer's serial in bits 0-23; 0 = not played.
using AnimationHandle = std::uint32_t;

inline constexpr std::uint32_t AnimationHandleLayer(AnimationHandle handle) noexcept
{
    return handle >> 24;
}

// The listener of one play request (reference counted).
class AnimationListener : public IUnknown {
public:
    virtual void PlayResult(AnimationHandle handle, bool success) = 0;
    virtual void Ended(AnimationHandle handle) = 0;

protected:
    ~AnimationListener() = default;
};

// A reference to a listener (empty or one reference).
class AnimationListenerRef {
public:
    AnimationListenerRef() = default;
    explicit AnimationListenerRef(AnimationListener* listener) : m_listener(listener)
    {
        if (m_listener != nullptr) m_listener->AddRef();
    }
    AnimationListenerRef(const AnimationListenerRef& other) : AnimationListenerRef(other.m_listener) {}
    AnimationListenerRef& operator=(const AnimationListenerRef& other)
    {
        if (this != &other) {
            AnimationListenerRef copy(other);
            std::swap(m_listener, copy.m_listener);
        }
        return *this;
    }
    ~AnimationListenerRef() { Reset(); }
    void Reset()
    {
        if (m_listener != nullptr) std::exchange(m_listener, nullptr)->Release();
    }
    // Takes the listener out (the caller gets the reference).
    AnimationListener* Detach() noexcept { return std::exchange(m_listener, nullptr); }
    AnimationListener* Get() const noexcept { return m_listener; }

private:
    AnimationListener* m_listener = nullptr;
};

struct AnimationPlayParams {
    DID animation = InvalidDID;
    std::uint32_t layer = 0; // 0-255, also the blending priority
    float weight = 1.0f;
    float speed = 1.0f;
    Vec3 locomotion; // displacement of one cycle
    AnimationListenerRef listener;
    std::int32_t cycles = 1; // when not looping
    float startFraction = 0.0f;
    float endFraction = 1.0f;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    bool looping = false;
    bool hold = false; // speed 0, never ends
    bool applyMask = false;
    bool synchronisedStart = false;
    bool unread = false;
    bool endThroughStop = false;
    bool counted = false; // raises the entity's animation count while it plays
};

// Told through their one operation: pose-override listeners on every change of the table,
// update listeners at the start of an update that notifies.
class AnimationNotifyListener {
public:
    virtual void OnAnimationNotify() = 0;

protected:
    ~AnimationNotifyListener() = default;
};

// Told when the first animation carrying extracted motion starts and the last one stops.
class AnimationMotionListener {
public:
    virtual void OnMotionStarted(CAnimationComponent* component) = 0;
    virtual void OnMotionStopped(CAnimationComponent* component) = 0;

protected:
    ~AnimationMotionListener() = default;
};

// The asynchronous loader of animation data (data type 15). Without one, data that is not
// resident is loaded at once.
class AnimationDataLoader {
public:
    // A request id; the loader later (never inside this call) calls
    // layer->OnAnimationLoaded(id, status, cookie), status 0 when the data loaded. 0 when it
    // cannot take the request: the layer then loads the data at once.
    virtual std::uint32_t Request(DID animation, CAnimationLayer* layer, AnimationHandle cookie) = 0;
    virtual void Cancel(std::uint32_t request) = 0;

protected:
    ~AnimationDataLoader() = default;
};
void SetAnimationDataLoader(AnimationDataLoader* loader) noexcept;
AnimationDataLoader* GetAnimationDataLoader() noexcept;

// A started animation.
struct AnimationInstance {
    AnimationInstance() = default;
    AnimationInstance(const AnimationInstance&) = delete;
    AnimationInstance& operator=(const AnimationInstance&) = delete;
    ~AnimationInstance();

    float EffectiveWeight() const noexcept { return overrideActive ? overrideWeight : weight; }
    float Duration() const noexcept;
    // Duration minus the crops.
    float Length() const noexcept;

    AnimationHandle handle = 0;
    AnimationListenerRef listener;
    double fadeStart = 0.0, fadeEnd = 0.0;
    float fadeFrom = 0.0f, fadeTo = 0.0f;
    float weight = 0.0f;
    bool fading = false;
    double maskStart = 0.0, maskEnd = 0.0;
    float maskFrom = 0.0f, maskTo = 0.0f;
    float maskBlend = 1.0f; // 0: mask fully applied, 1: no mask
    bool maskBlending = false;
    float overrideWeight = 0.0f;
    float speed = 0.0f;
    AnimationMotionData* resource = nullptr; // one reference
    float lastLocalTime = 0.0f;
    std::int32_t cyclesPassed = 0;
    Vec3 locomotionDirection;
    float locomotionLength = 0.0f;
    std::uint32_t endTimer = kInvalidScriptTimerSlot;
    double startTime = 0.0, endTime = -1.0;
    float fadeOutTime = 0.0f;
    bool fadingOut = false;
    bool finished = false;
    bool overrideActive = false;
    bool endThroughStop = false;
    bool counted = false;
    std::unique_ptr<animkit::AnimationBinding> binding;
    std::unique_ptr<animkit::DefaultAnimationControl> control;
    std::vector<float> maskWeights;
    std::int32_t cycleLimit = -1;
    std::int32_t priority = 0;
    bool synchronised = false;
    float largestTrackWeight = 0.0f;
    bool dirty = true;
};

// The bone count of an animation resource (its transform tracks), its duration and whether it
// carries extracted motion.
std::uint32_t AnimationBoneCount(const AnimationMotionData& resource) noexcept;
float AnimationDuration(const AnimationMotionData& resource) noexcept;
