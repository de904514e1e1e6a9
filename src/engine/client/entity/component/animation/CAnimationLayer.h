// CAnimationLayer: the animations one layer of an animation component plays. It turns play
// requests into handles, starts them at once when the data is resident or after a load (the
// time spent loading counts as played), computes their start and end times, runs their
// fades, schedules their ends on the script timer queue, and stops and removes them.
//
// The layer's counters (looping, transitions, finished) stay exact: every change to an
// instance subtracts its contributions first and adds them back afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/client/entity/component/animation/AnimationTypes.h"

struct AnimationListRecord {
    DID animation = InvalidDID;
    std::uint32_t layer = 0;
    float weight = 0.0f;
    float speed = 0.0f;
};

class CAnimationLayer final : public ScriptTimerOwner {
public:
    static constexpr std::uint32_t kExcessiveInstances = 1000;

    CAnimationLayer(std::uint32_t index, CAnimationComponent& owner);
    ~CAnimationLayer();
    CAnimationLayer(const CAnimationLayer&) = delete;
    CAnimationLayer& operator=(const CAnimationLayer&) = delete;

    std::uint32_t GetIndex() const noexcept { return m_index; }
    // A layer's name for reports: its animation layer enumeration name, "<Unknown>" without one.
    static RefString NameOf(std::uint32_t index);

    // (start, end) of a request on this layer at time t for an animation of duration D.
    void ComputeAnimationTimes(const AnimationPlayParams& params, float duration, double t, double& start, double& end);
    AnimationHandle RequestPlay(const AnimationPlayParams& params);
    bool StartAnimation(AnimationHandle handle, const AnimationPlayParams& params, AnimationMotionData* resource,
                        double requestTime);
    // The loader's completion: status 0 delivered the data.
    void OnAnimationLoaded(std::uint32_t request, std::uint32_t status, AnimationHandle handle);
    void StopWithFade(AnimationHandle handle);
    void StopNow(AnimationHandle handle);
    void OnScriptTimer(const ScriptTimerInfo& info) override; // the fade-out timer

    void SetWeight(AnimationHandle handle, float weight, bool defer);
    void SetSpeed(AnimationHandle handle, float speed);
    void SetNormalizedTime(AnimationHandle handle, float fraction);
    void SetMaskBlend(AnimationHandle handle, bool apply, float duration);
    void ApplyOverrides(bool keep);
    // True when something was removed.
    bool Purge();
    void DestroyAll();
    void List(std::vector<AnimationListRecord>& out) const;
    bool HasMotion() const;

    AnimationInstance* Find(AnimationHandle handle);
    const AnimationInstance* Find(AnimationHandle handle) const;
    bool IsPending(AnimationHandle handle) const { return m_pending.count(handle) != 0; }
    std::size_t InstanceCount() const noexcept { return m_instances.size(); }
    std::size_t PendingCount() const noexcept { return m_pending.size(); }
    const std::map<AnimationHandle, std::unique_ptr<AnimationInstance>>& Instances() const noexcept
    {
        return m_instances;
    }
    std::int32_t LoopingCount() const noexcept { return m_looping; }
    std::int32_t TransitionCount() const noexcept { return m_transitions; }
    std::int32_t FinishedCount() const noexcept { return m_finished; }
    double GetSyncBaseTime() const noexcept { return m_syncBase; }
    void SetPaused(bool paused) noexcept
    {
        m_paused = paused;
        m_animating = !paused;
    }

    // Counter bookkeeping around a change of the instance (the component's blend pass uses it).
    void Subtract(const AnimationInstance& instance) noexcept;
    void Add(const AnimationInstance& instance) noexcept;

private:
    struct PendingRequest {
        AnimationHandle handle = 0;
        std::uint32_t loaderRequest = 0;
        AnimationPlayParams params;
        double requestTime = 0.0;
    };
    void FinishPending(AnimationHandle handle, bool success, AnimationMotionData* resource);
    void InitialiseInstance(AnimationInstance& instance, AnimationHandle handle, const AnimationPlayParams& params,
                            double now, double start, double end, AnimationMotionData* resource);
    void PrepareMask(AnimationInstance& instance, bool apply);

    std::uint32_t m_index;
    CAnimationComponent* m_owner;
    std::map<AnimationHandle, std::unique_ptr<AnimationInstance>> m_instances;
    std::map<AnimationHandle, PendingRequest> m_pending;
    double m_syncBase;
    std::int32_t m_looping = 0;
    std::int32_t m_transitions = 0;
    std::int32_t m_finished = 0;
    std::uint32_t m_serial = 1;
    bool m_animating = false;
    bool m_paused = false;
};
