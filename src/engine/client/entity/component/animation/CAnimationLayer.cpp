/*
 * Turns play requests into running animation instances on one layer and brings them to an end. A
 * request gets a handle and either starts at once or waits in the pending map until the loader
 * reports back; both routes meet in StartAnimation, which checks the bones, works out the times,
 * builds the instance and arms its end timer. Stopping only marks an instance as finished, and
 * Purge later unregisters and destroys it. Setters first look for a waiting request and change its
 * stored parameters, so a caller can steer a handle before its data arrives. Changes to speed,
 * fades, mask blends or the finished flag are wrapped in Subtract and Add.
 */
#include "engine/client/entity/component/animation/CAnimationLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/log/Diagnostic.h"
#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/desc/AnimationMotionData.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"

namespace {

// One threshold serves several tests: speeds at or below it count as standing still, locomotion
// components within it count as zero, and shorter fade-outs are skipped.
constexpr float kLayerEpsilon = CAnimationComponent::kSpeedEpsilon;

// Null means that no loader is installed, and RequestPlay then fetches missing data itself before
// it returns.
AnimationDataLoader* g_loader = nullptr;

const char* Plural(std::uint32_t count) noexcept
{
    return count == 1 ? "" : "s";
}

ScriptTimerQueue* Timers() noexcept
{
    return GetScriptTimerQueue();
}

// Resetting the slot through the reference makes a second release do nothing, so StopNow and the
// instance's destructor can both call this for the same timer.
void ReleaseTimer(std::uint32_t& slot)
{
    if (slot == kInvalidScriptTimerSlot) return;
    if (ScriptTimerQueue* queue = Timers()) queue->Release(slot);
    slot = kInvalidScriptTimerSlot;
}

// Schedules the slot (taken when the instance has none) at due; false without a queue.
bool ScheduleTimer(std::uint32_t& slot, ScriptTimerOwner* owner, double due, AnimationHandle handle)
{
    ScriptTimerQueue* queue = Timers();
    if (queue == nullptr) return false;
    if (slot == kInvalidScriptTimerSlot) {
        queue->AddTimer(slot, owner, due, handle);
        // The slot is passed to the queue as a variable, and one that is still invalid afterwards
        // means that no timer was obtained.
        return slot != kInvalidScriptTimerSlot;
    }
    queue->Reschedule(slot, owner, due, handle);
    return true;
}

} // namespace

void SetAnimationDataLoader(AnimationDataLoader* loader) noexcept
{
    g_loader = loader;
}

AnimationDataLoader* GetAnimationDataLoader() noexcept
{
    return g_loader;
}

// Data without an animation answers 0 bones, so StartAnimation rejects it for a setup that has
// bones.
std::uint32_t AnimationBoneCount(const AnimationMotionData& resource) noexcept
{
    return resource.animation != nullptr ? resource.animation->transformTracks : 0;
}

// The animation's own duration wins over the one stored in the data object. Negative values become
// 0, so callers can divide and subtract without an end falling before its start.
float AnimationDuration(const AnimationMotionData& resource) noexcept
{
    if (resource.animation != nullptr) return std::max(0.0f, resource.animation->duration);
    return std::max(0.0f, resource.duration);
}

// The timer goes first, so none stays scheduled for an instance that is gone. The control goes
// before the binding it was created with, and the resource reference, from whose data the control
// was made, is dropped last.
AnimationInstance::~AnimationInstance()
{
    ReleaseTimer(endTimer);
    control.reset();
    binding.reset();
    if (resource != nullptr) resource->Release();
}

float AnimationInstance::Duration() const noexcept
{
    return resource != nullptr ? AnimationDuration(*resource) : 0.0f;
}

// Length as the control reports it, unlike Duration, which reads the resource; SetNormalizedTime
// scales by this one.
float AnimationInstance::Length() const noexcept
{
    return control != nullptr ? control->GetPlayLength() : 0.0f;
}

// --- CAnimationLayer ------------------------------------------------------------------------

CAnimationLayer::CAnimationLayer(std::uint32_t index, CAnimationComponent& owner)
    : m_index(index), m_owner(&owner), m_syncBase(owner.GetTime())
{
}

// Listeners of waiting and running plays hear of the end from here, so the owner must still be
// usable while its layers are destroyed.
CAnimationLayer::~CAnimationLayer()
{
    DestroyAll();
}

// Must see the instance exactly as it was when Add counted it, because the same conditions decide
// what is taken off. Calling it after a field such as speed or fading has changed would leave a
// counter wrong. The checks against 0 keep the counters from going negative.
void CAnimationLayer::Subtract(const AnimationInstance& instance) noexcept
{
    if (instance.cycleLimit == -1 && instance.speed > kLayerEpsilon && m_looping > 0) --m_looping;
    // An instance that fades and blends its mask at the same time counts as one transition, not
    // two.
    if ((instance.fading || instance.maskBlending) && m_transitions > 0) --m_transitions;
    if (instance.finished && m_finished > 0) --m_finished;
}

// The counterpart of Subtract, to be called once the change is complete. Only endless animations
// that really move count as looping, so one with speed 0 drops out of that count.
void CAnimationLayer::Add(const AnimationInstance& instance) noexcept
{
    if (instance.cycleLimit == -1 && instance.speed > kLayerEpsilon) {
        ++m_looping;
        m_animating = !m_paused;
    }
    if (instance.fading || instance.maskBlending) ++m_transitions;
    if (instance.finished) ++m_finished;
}

AnimationInstance* CAnimationLayer::Find(AnimationHandle handle)
{
    const auto found = m_instances.find(handle);
    return found != m_instances.end() ? found->second.get() : nullptr;
}

const AnimationInstance* CAnimationLayer::Find(AnimationHandle handle) const
{
    const auto found = m_instances.find(handle);
    return found != m_instances.end() ? found->second.get() : nullptr;
}

void CAnimationLayer::ComputeAnimationTimes(const AnimationPlayParams& params, float duration, double t, double& start,
                                            double& end)
{
    const bool offset = params.startFraction > 0.0f && params.speed > kLayerEpsilon;
    const double shifted = offset ? t - duration / params.speed * params.startFraction : t;
    if (params.looping && params.synchronisedStart) {
        // The first looping play sets the base time and later synchronised loops take it as their
        // start, whatever their own request time, so that they run in phase.
        if (m_looping == 0) m_syncBase = shifted;
        start = m_syncBase;
        end = -1.0;
        return;
    }
    start = shifted;
    end = -1.0;
    // Held, looping and nearly motionless plays have no natural end; the speed test also keeps the
    // divisions below away from 0.
    if (!params.looping && !params.hold && params.speed >= kLayerEpsilon) {
        end = start + static_cast<double>(duration) * params.cycles / params.speed;
        if (params.endFraction < 1.0f)
            end -= static_cast<double>(duration) * (1.0f - params.endFraction) / params.speed;
    }
}

AnimationHandle CAnimationLayer::RequestPlay(const AnimationPlayParams& params)
{
    // Testing for equality reports when a request finds exactly 1000 instances and stays quiet at
    // higher counts. The request itself goes ahead either way.
    if (m_instances.size() == kExcessiveInstances) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "Entity is playing over a thousand animations on layer \"%s\". That is excessive.",
                      NameOf(m_index).CStr());
        ReportDataError(text);
    }
    // The layer index fills the top 8 bits and the serial the lower 24: serial 5 on layer 2 gives
    // 0x02000005. The serial starts at 1, so the first handle of layer 0 differs from 0, the
    // answer for a failed play.
    const AnimationHandle handle = (m_serial & 0x00FFFFFFu) | (m_index << 24);
    ++m_serial;

    AnimationDataLoader* loader = GetAnimationDataLoader();
    DBObject* cached = FindCachedObject(params.animation, AnimationMotionData::kDataType);
    if (cached == nullptr && loader != nullptr) {
        if (m_pending.count(handle) != 0) return handle;
        // The entry exists before the loader is called, and it is looked up again afterwards
        // because the call may have removed it; the reference must not be used past that point.
        PendingRequest& pending = m_pending[handle];
        pending.handle = handle;
        pending.params = params;
        pending.requestTime = m_owner->GetTime();
        const std::uint32_t request = loader->Request(params.animation, this, handle);
        const auto found = m_pending.find(handle);
        if (request != 0) {
            if (found != m_pending.end()) found->second.loaderRequest = request;
            return handle;
        }
        // A loader that cannot take the request leaves the data to be loaded at once.
        if (found != m_pending.end()) m_pending.erase(found);
    }
    if (cached == nullptr) cached = GetDBObject(params.animation, AnimationMotionData::kDataType);
    // The cast gives null for a missing object as well as for one of another type, and
    // StartAnimation answers false to null.
    auto* resource = dynamic_cast<AnimationMotionData*>(cached);
    const bool success = StartAnimation(handle, params, resource, m_owner->GetTime());
    // A started instance holds its own reference, taken in InitialiseInstance, so the one from the
    // lookup can go.
    if (cached != nullptr) cached->Release();
    // For data that is already there the listener hears of success before the caller has received
    // the handle. A failure on this route shows only as the returned 0; a play that had to wait
    // reports it to the listener through FinishPending.
    if (success && params.listener.Get() != nullptr) params.listener.Get()->PlayResult(handle, true);
    const AnimationHandle result = success ? handle : 0;
    m_owner->OnPlayResolved(result, success);
    return result;
}

// A handle stopped during the load has no entry any more, and its completion is ignored. Passing
// the original request time keeps the play on schedule: requested at 10 and loaded at 10.5, with
// speed 1 and no start offset, it begins at local time 0.5.
void CAnimationLayer::OnAnimationLoaded(std::uint32_t /*request*/, std::uint32_t status, AnimationHandle handle)
{
    const auto found = m_pending.find(handle);
    if (found == m_pending.end()) return;
    DBObject* object =
        status == 0 ? GetDBObject(found->second.params.animation, AnimationMotionData::kDataType) : nullptr;
    auto* resource = dynamic_cast<AnimationMotionData*>(object);
    const bool success = StartAnimation(handle, found->second.params, resource, found->second.requestTime);
    if (object != nullptr) object->Release();
    FinishPending(handle, success, resource);
}

// Closes a waiting request, whether it was loaded, failed or stopped. Listener and loader id are
// copied out and the entry is erased before anything is called, so a nested call for the same
// handle finds nothing and returns. On failure the listener gets PlayResult with false and then
// Ended.
void CAnimationLayer::FinishPending(AnimationHandle handle, bool success, AnimationMotionData* /*resource*/)
{
    const auto found = m_pending.find(handle);
    if (found == m_pending.end()) return;
    AnimationListenerRef listener = found->second.params.listener;
    const std::uint32_t request = found->second.loaderRequest;
    m_pending.erase(found);
    if (AnimationDataLoader* loader = GetAnimationDataLoader(); loader != nullptr && request != 0)
        loader->Cancel(request);
    if (AnimationListener* target = listener.Get()) {
        target->PlayResult(handle, success);
        if (!success) target->Ended(handle);
    }
    m_owner->OnPlayResolved(handle, success);
}

// Shared by immediate and loaded plays; requestTime is when the play was asked for, which may lie
// well before the current time. A false result leaves no instance and no timer behind.
bool CAnimationLayer::StartAnimation(AnimationHandle handle, const AnimationPlayParams& params,
                                     AnimationMotionData* resource, double requestTime)
{
    if (resource == nullptr) return false;
    const std::uint32_t bones = AnimationBoneCount(*resource);
    const std::uint32_t setupBones = m_owner->GetBoneCount();
    if (bones != setupBones) {
        char text[512];
        const SkeletonDesc* setup = m_owner->GetSetup();
        std::snprintf(text, sizeof text,
                      "The animation has %d bone%s while the setup \"%s\" (0x%08X) has %d bone%s. The number of bones "
                      "in the animation must be the same as the setup.",
                      static_cast<int>(bones), Plural(bones), "", setup != nullptr ? setup->GetDID() : InvalidDID,
                      static_cast<int>(setupBones), Plural(setupBones));
        ReportDataError(text);
        return false;
    }
    const float duration = AnimationDuration(*resource);
    double start = 0.0, end = -1.0;
    ComputeAnimationTimes(params, duration, requestTime, start, end);
    const double now = m_owner->GetTime();
    // A play that would already be over is not started. A one-second animation requested at 10
    // ends at 11, so data arriving at 11.5 comes too late.
    if (end != -1.0 && now > end) return false;

    AnimationPlayParams copy = params;
    // A held animation stands still on its pose, and speed 0 also keeps it out of the looping
    // count.
    if (copy.hold) copy.speed = 0.0f;
    const float scale = m_owner->GetEntityScale();
    copy.locomotion = Vec3{copy.locomotion.x * scale, copy.locomotion.y * scale, copy.locomotion.z * scale};

    auto instance = std::make_unique<AnimationInstance>();
    InitialiseInstance(*instance, handle, copy, now, start, end, resource);
    // The reference stays valid after the move, because the map takes over the pointer while the
    // object stays where it is.
    AnimationInstance& placed = *instance;
    m_instances[handle] = std::move(instance);
    m_owner->Register(placed);
    if (params.startFraction > 0.0f) placed.lastLocalTime = duration * params.startFraction;
    if (end != -1.0) {
        // With a fade-out the timer fires early and the layer starts the fade: an end at 15 and a
        // fade of 0.5 give a timer at 14.5, and OnScriptTimer then sets the final stop for 15.
        // With endThroughStop, or without a fade, the component's stop callback receives the timer
        // directly.
        ScriptTimerOwner* callback = placed.fadeOutTime > 0.0f && !params.endThroughStop
                                         ? static_cast<ScriptTimerOwner*>(this)
                                         : m_owner->GetStopCallback();
        ScheduleTimer(placed.endTimer, callback, end - placed.fadeOutTime, handle);
    }
    // Counted only now, because Add reads the cycle limit, speed and fade flags that
    // InitialiseInstance has set.
    Add(placed);
    CAnimationComponent::CountStarted();
    return true;
}

// Expects a fresh instance that is not yet counted and a resource that is not null. The end timer
// slot is overwritten without being released, so an instance with a scheduled timer must not be
// passed in.
void CAnimationLayer::InitialiseInstance(AnimationInstance& instance, AnimationHandle handle,
                                         const AnimationPlayParams& params, double now, double start, double end,
                                         AnimationMotionData* resource)
{
    instance.handle = handle;
    // The weight rises from 0 to the requested one, and the instance counts as a transition while
    // it does so.
    if (params.fadeIn > 0.0f) {
        instance.weight = 0.0f;
        instance.fading = true;
        instance.fadeFrom = 0.0f;
        instance.fadeTo = params.weight;
        instance.fadeStart = now;
        instance.fadeEnd = now + params.fadeIn;
    } else {
        instance.weight = params.weight;
        instance.fading = false;
    }
    instance.maskBlend = params.applyMask ? 0.0f : 1.0f;
    instance.maskBlending = false;
    instance.cyclesPassed = 0;
    instance.lastLocalTime = 0.0f;
    instance.speed = params.speed;
    instance.startTime = start;
    instance.endTime = end;
    instance.fadeOutTime = params.fadeOut;
    instance.listener = params.listener;
    // The new reference is taken before the old one is dropped, so a resource that is set again to
    // itself cannot be destroyed in between.
    resource->AddRef();
    if (instance.resource != nullptr) instance.resource->Release();
    instance.resource = resource;
    const Vec3& v = params.locomotion;
    // The vector is split into length and unit direction: (3, 0, 4) becomes 5 and (0.6, 0, 0.8). A
    // vector near zero skips the division and gets length 0.
    if (std::fabs(v.x) > kLayerEpsilon || std::fabs(v.y) > kLayerEpsilon || std::fabs(v.z) > kLayerEpsilon) {
        instance.locomotionLength = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        instance.locomotionDirection =
            Vec3{v.x / instance.locomotionLength, v.y / instance.locomotionLength, v.z / instance.locomotionLength};
    } else {
        instance.locomotionLength = 0.0f;
        instance.locomotionDirection = Vec3{};
    }
    instance.fadingOut = instance.finished = instance.overrideActive = false;
    instance.overrideWeight = params.weight;
    instance.counted = params.counted;
    instance.endThroughStop = params.endThroughStop;
    instance.endTimer = kInvalidScriptTimerSlot;
    instance.synchronised = params.looping;
    // The limit of -1 stands for endless play, and Subtract and Add recognise a looping instance
    // by it.
    instance.cycleLimit = params.looping ? -1 : params.cycles;
    instance.control = m_owner->CreateAnimationControl(*resource, instance.cycleLimit, instance.binding);
    PrepareMask(instance, params.applyMask);
    instance.control->SetPlaybackSpeed(instance.speed);
    instance.largestTrackWeight = 0.0f;
    instance.control->SetMasterWeight(0.0f);
    instance.control->SetLocalTime(static_cast<float>(now - start));
    instance.priority = static_cast<std::int32_t>(m_index);
    instance.dirty = true;
}

// A maskBlend of 0 means that the mask applies in full and 1 that it has no effect. An animation
// without track weights ends up at 1 even when a mask was asked for.
void CAnimationLayer::PrepareMask(AnimationInstance& instance, bool apply)
{
    const AnimationMotionData* resource = instance.resource;
    if (apply && resource != nullptr && !resource->trackWeights.empty()) {
        instance.maskWeights = resource->trackWeights;
        instance.maskBlend = 0.0f;
    } else {
        instance.maskBlend = 1.0f;
    }
    instance.maskBlending = false;
    instance.dirty = true;
}

// A waiting play is cancelled, a running one fades out, and one that has no fade-out or was
// already told to stop ends at once, so a second stop cuts the fade short.
void CAnimationLayer::StopWithFade(AnimationHandle handle)
{
    if (m_pending.count(handle) != 0) {
        FinishPending(handle, false, nullptr);
        return;
    }
    AnimationInstance* instance = Find(handle);
    if (instance == nullptr) return;
    if (instance->fadeOutTime < kLayerEpsilon || instance->fadingOut) {
        StopNow(handle);
        return;
    }
    const double now = m_owner->GetTime();
    Subtract(*instance);
    // The fade starts from the present weight, which avoids a jump when a fade-in is still under
    // way: 0.8 at time 20 with a fade-out of 0.5 reaches 0 at 20.5.
    instance->fadeFrom = instance->weight;
    instance->fadeTo = 0.0f;
    instance->fadeStart = now;
    instance->fadeEnd = now + instance->fadeOutTime;
    instance->fading = true;
    instance->fadingOut = true;
    Add(*instance);
    const double due = (Timers() != nullptr ? Timers()->CurrentTime() : now) + instance->fadeOutTime;
    // Using the instance's own slot again replaces the timer of its natural end, so the two cannot
    // both fire.
    ScheduleTimer(instance->endTimer, m_owner->GetStopCallback(), due, handle);
    instance->endTime = due;
    if (AnimationListener* listener = instance->listener.Get()) {
        AnimationListenerRef held(listener);
        // The field is cleared before the call, so a later or nested stop finds no listener and
        // Ended is reported once.
        instance->listener.Reset();
        listener->Ended(handle);
    }
}

// The instance stays in the map as finished until Purge runs, so pointers to it survive this call.
// Speed 0 takes it out of the looping count, and stopping it again leaves the counters as they
// were.
void CAnimationLayer::StopNow(AnimationHandle handle)
{
    if (m_pending.count(handle) != 0) {
        FinishPending(handle, false, nullptr);
        return;
    }
    AnimationInstance* instance = Find(handle);
    if (instance == nullptr) return;
    Subtract(*instance);
    ReleaseTimer(instance->endTimer);
    instance->finished = true;
    instance->speed = 0.0f;
    Add(*instance);
    if (AnimationListener* listener = instance->listener.Get()) {
        AnimationListenerRef held(listener);
        instance->listener.Reset();
        listener->Ended(handle);
    }
}

// Starts the fade of a natural end. It counts from the timer's due time instead of the current
// time, so a timer that is served late does not push the end back. The same slot is then set for
// the final stop.
void CAnimationLayer::OnScriptTimer(const ScriptTimerInfo& info)
{
    AnimationInstance* instance = Find(info.ownerWord);
    if (instance == nullptr) return;
    Subtract(*instance);
    instance->fadeFrom = instance->weight;
    instance->fadeTo = 0.0f;
    instance->fadeStart = info.dueTime;
    instance->fadeEnd = info.dueTime + instance->fadeOutTime;
    instance->fading = true;
    Add(*instance);
    ScheduleTimer(instance->endTimer, m_owner->GetStopCallback(), info.dueTime + instance->fadeOutTime, info.ownerWord);
}

// Setting a weight ends a running fade, which would otherwise overwrite it.
void CAnimationLayer::SetWeight(AnimationHandle handle, float weight, bool defer)
{
    if (const auto pending = m_pending.find(handle); pending != m_pending.end()) {
        pending->second.params.weight = weight;
        return;
    }
    AnimationInstance* instance = Find(handle);
    if (instance == nullptr) return;
    Subtract(*instance);
    // Only the first deferred change saves the old weight. Going from 1.0 to 0.3 and then to 0.5,
    // both deferred, keeps 1.0 in overrideWeight.
    if (defer && !instance->overrideActive) {
        instance->overrideWeight = instance->weight;
        instance->overrideActive = true;
    } else if (!defer) {
        instance->overrideActive = false;
    }
    instance->weight = weight;
    instance->fading = false;
    Add(*instance);
}

void CAnimationLayer::SetSpeed(AnimationHandle handle, float speed)
{
    if (const auto pending = m_pending.find(handle); pending != m_pending.end()) {
        pending->second.params.speed = speed;
        return;
    }
    AnimationInstance* instance = Find(handle);
    if (instance == nullptr) return;
    Subtract(*instance);
    instance->speed = speed;
    // While the component is paused the control is left alone and only the instance remembers the
    // new speed.
    if (!m_owner->IsPaused()) instance->control->SetPlaybackSpeed(speed);
    Add(*instance);
}

// Nothing that the counters depend on changes here, so Subtract and Add are not needed. A fraction
// of 0.25 on a length of 8 gives local time 2.
void CAnimationLayer::SetNormalizedTime(AnimationHandle handle, float fraction)
{
    if (const auto pending = m_pending.find(handle); pending != m_pending.end()) {
        pending->second.params.startFraction = fraction;
        return;
    }
    AnimationInstance* instance = Find(handle);
    if (instance == nullptr) return;
    // A zero play length leaves local time 0 (SetLocalTime clamps to the length).
    const float length = instance->Length();
    instance->control->SetLocalTime(length > 0.0f ? fraction * length : 0.0f);
    instance->dirty = true;
}

void CAnimationLayer::SetMaskBlend(AnimationHandle handle, bool apply, float duration)
{
    if (const auto pending = m_pending.find(handle); pending != m_pending.end()) {
        pending->second.params.applyMask = apply;
        return;
    }
    AnimationInstance* instance = Find(handle);
    if (instance == nullptr) return;
    Subtract(*instance);
    // Weights are fetched only on first need. Without any, either because the mask is not wanted
    // or because the animation has none, no blend is started.
    if (instance->maskWeights.empty()) PrepareMask(*instance, apply);
    if (!instance->maskWeights.empty()) {
        const double now = m_owner->GetTime();
        instance->maskFrom = instance->maskBlend;
        instance->maskTo = apply ? 0.0f : 1.0f;
        instance->maskStart = now;
        instance->maskEnd = now + duration;
        instance->maskBlending = true;
    }
    Add(*instance);
}

// With keep, instances without an override save their present weight, while those that have one
// retain the value saved earlier. Without keep, all overrides are switched off.
void CAnimationLayer::ApplyOverrides(bool keep)
{
    for (auto& [handle, instance] : m_instances) {
        (void)handle;
        if (!keep) {
            instance->overrideActive = false;
        } else if (!instance->overrideActive) {
            instance->overrideWeight = instance->weight;
            instance->overrideActive = true;
        }
    }
}

bool CAnimationLayer::Purge()
{
    // The counter spares a walk through the map when nothing has finished, which relies on its
    // being exact.
    if (m_finished <= 0) return false;
    bool removed = false;
    for (auto it = m_instances.begin(); it != m_instances.end();) {
        AnimationInstance& instance = *it->second;
        if (!instance.finished) {
            ++it;
            continue;
        }
        Subtract(instance);
        // The component must let go of the instance before erase destroys it.
        m_owner->Unregister(instance);
        it = m_instances.erase(it);
        removed = true;
    }
    return removed;
}

// Waiting requests are taken from the front until none is left, because each FinishPending changes
// the map and may run listener code.
void CAnimationLayer::DestroyAll()
{
    while (!m_pending.empty())
        FinishPending(m_pending.begin()->first, false, nullptr);
    // The handles are copied because StopNow calls listeners, which could alter the map during a
    // walk; StopNow ignores a handle that no longer exists.
    std::vector<AnimationHandle> handles;
    for (const auto& entry : m_instances)
        handles.push_back(entry.first);
    for (AnimationHandle handle : handles)
        StopNow(handle);
    Purge();
}

void CAnimationLayer::List(std::vector<AnimationListRecord>& out) const
{
    for (const auto& [handle, instance] : m_instances) {
        (void)handle;
        out.push_back({instance->resource != nullptr ? instance->resource->GetDID() : InvalidDID, m_index,
                       instance->EffectiveWeight(), instance->speed});
    }
}

bool CAnimationLayer::HasMotion() const
{
    for (const auto& entry : m_instances) {
        const AnimationInstance& instance = *entry.second;
        // An animation that fades after StopWithFade no longer counts as motion, although it still
        // has weight.
        if (instance.resource != nullptr && instance.resource->HasMotion() && !instance.fadingOut) return true;
    }
    return false;
}

RefString CAnimationLayer::NameOf(std::uint32_t index)
{
    constexpr std::uint32_t kAnimationLayerNames = 73;
    RefString name;
    if (EnumMapper::LookupName(kAnimationLayerNames, index, name) && !name.IsEmpty()) return name;
    return RefString("<Unknown>");
}
