// The timer node runs a time line: each of its ports carries a time in seconds, and when the
// timer reaches it the port's children start. One pass lasts the node's Duration (or up to
// the last port when that is later), scaled by Speed x SpeedMultiplier; the pass repeats
// LoopCount times or forever. The events come from the process-wide script timer queue.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

class Archive;
class TimerScriptInstance;

// Node types that play something along a time line (an animation) are timer nodes with an
// instance of their own and a duration of their own.
class TimerScriptNode : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 65;
    static constexpr PropertyID kAutonomousProperty = 1335;
    static constexpr PropertyID kLoopForeverProperty = 1487;
    static constexpr PropertyID kLoopCountProperty = 921;
    static constexpr PropertyID kDurationProperty = 1100;
    static constexpr PropertyID kSpeedProperty = 787;
    static constexpr PropertyID kSpeedMultiplierProperty = 1787;
    static constexpr PropertyID kAnimationOverrideProperty = 1709;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return kRunUntilStopped; }
    bool IsKindThreeNode() const override { return false; }
    bool IsAutonomous() const override { return autonomous; }
    bool RunsLocally() const override { return autonomous; }
    bool IsPersistent() const override { return loopForever; }
    void GetDisplayText(RefString& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;

    float GetSpeed() const { return speed * speedMultiplier; }
    // One pass before the speed: the Duration field.
    virtual float GetTimerDuration() { return duration; }
    // The instance a run plays on (null when memory runs out).
    virtual TimerScriptInstance* CreateTimerInstance(const ScriptRunContext::Holder& run,
                                                     const ScriptNodeContext& context);
    // The time ports of the tree node by time, computed once per definition.
    const std::vector<const ScriptTreeNode::ChildPort*>& GetSortedPorts(const ScriptTreeNode& node);
    // One pass at the current speed; the time of a port record at that speed.
    double GetPassLength(const ScriptTreeNode& node);
    static double GetPortTime(const ScriptTreeNode::ChildPort& port);

    // Description order differs (LoopForever, Duration, LoopCount, Autonomous, Speed,
    // SpeedMultiplier, AnimationOverride); these follow the object's.
    bool autonomous = true;
    bool loopForever = false;
    std::int32_t loopCount = 1;
    float duration = 0.0f;
    float speed = 1.0f;
    float speedMultiplier = 1.0f;
    DID animationOverride = InvalidDID;

private:
    bool m_portsCacheValid = false;
    std::vector<const ScriptTreeNode::ChildPort*> m_sortedPorts;
};

// The running time line. The index is the port reached last (-1: before the first).
class TimerScriptInstance : public ScriptParentInstance, public ScriptTimerOwner {
public:
    static constexpr std::int32_t kEndOfPass = -1;
    // The run flag of runs on the shared timeline: their saved times are relative to now.
    static constexpr std::uint32_t kRelativeTimesRunFlag = 0x20;

    TimerScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node);
    ~TimerScriptInstance() override;

    // Start time from the instance's clock, then the first event.
    HRESULT Start();
    // Moves the time line to x: whole passes behind it are counted, ports before it passed.
    void Resynchronise(double x);
    void OnScriptTimer(const ScriptTimerInfo& info) override;
    void OnDefinitionChanged() override;
    void Resume() override;
    void OnTreeEntryBound() override { Resume(); }
    void OnSpeedChange();
    // The saved form adds the start time, the pass's base time, the index and the pass count.
    void Serialize(Archive& archive) override;

    double GetStartTime() const { return m_start; }
    double GetBaseTime() const { return m_base; }
    std::int32_t GetIndex() const { return m_index; }
    std::uint32_t GetPasses() const { return m_passes; }
    bool IsArmed() const;
    // The time and index of the armed event; false when none is armed.
    bool GetArmedEvent(double& time, std::int32_t& index) const;

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;
    // What the kind starts with the time line (after its start time is taken); a failure
    // ends the activation.
    virtual HRESULT OnTimeLineStarted() { return S_OK; }
    TimerScriptNode* Node() const;
    const ScriptTreeNode* Tree() const;

private:
    bool CanSchedule() const;
    void ScheduleNext();
    void CancelEvent();

    double m_start = 0.0;
    double m_base = 0.0;
    std::int32_t m_index = kEndOfPass;
    std::uint32_t m_passes = 0;
    std::uint32_t m_slot = kInvalidScriptTimerSlot;
};

// What the timers of the process did: instances started, ports reached, passes ended.
struct ScriptTimerNodeCounts {
    std::uint32_t started = 0;
    std::uint32_t portsReached = 0;
    std::uint32_t passesEnded = 0;
};
const ScriptTimerNodeCounts& GetScriptTimerNodeCounts();
void ResetScriptTimerNodeCounts();
