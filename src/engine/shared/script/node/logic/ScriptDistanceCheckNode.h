// The distance check: it measures the distance between the run's object and a target object
// and keeps running the children of every range port (DistanceCheckScriptPort) whose range
// holds it; the port of kind 30 runs while none does, and also whenever the distance cannot be
// had (no target, positions in different or invalid cells). A persistent check measures again
// at most once a game second, on a ticker the process timer queue calls.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

class DistanceCheckScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 15;
    static constexpr PropertyID kPersistentProperty = 222;
    static constexpr PropertyID kSynchronizedProperty = 221;
    static constexpr PropertyID kUsePhysicsProperty = 918;
    static constexpr std::uint32_t kNoMatchPort = 30;
    // Measurements are at least this far apart (game seconds).
    static constexpr double kMeasureInterval = 1.0;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    bool IsPersistent() const override { return persistent; }
    bool IsSynchronized() const override { return synchronized; }
    bool RunsLocally() const override { return false; }
    std::int32_t GetRunMode() const override { return persistent ? kRunUntilStopped : kRunCompletesWithChildren; }
    // "[P] " when persistent, the type's text, " [Synchronized]" when synchronized.
    void GetDisplayText(RefString& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override;

    // Of two true values the last one set wins.
    void SetPersistent(bool on);
    void SetSynchronized(bool on);

    bool persistent = true;
    bool synchronized = false;
    bool usePhysics = true;
};

// Whether a distance lies in a range port's range (a negative Max has no upper bound).
bool DistanceInRange(float distance, float minimum, float maximum);

class DistanceCheckScriptInstance final : public ScriptParentInstance, public ScriptTimerOwner {
public:
    DistanceCheckScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node);
    ~DistanceCheckScriptInstance() override;

    // The target from the kind-25 port (E_FAIL without one, or when it names nobody), the
    // first measurement and, for a persistent check, its ticker.
    HRESULT Start();
    // One tick: measures when none was made yet or more than a second has passed.
    void Tick(double now);
    // Runs the ports for a measurement (invalid: only port 30 can run).
    void EvaluatePorts(float distance, bool valid);

    void OnScriptTimer(const ScriptTimerInfo& info) override;
    // The pending flag, the target, the time of the last check.
    void Serialize(Archive& archive) override;
    // A restored check picks its ticker up again.
    void OnTreeEntryBound() override;

    InstanceID GetTarget() const { return m_target; }
    double GetLastCheck() const { return m_lastCheck; }
    std::uint32_t GetMeasurements() const { return m_measurements; }
    bool IsTicking() const;
    // The indexes of the ports whose children run (port 30 not counted) and whether port 30 runs.
    std::vector<std::int32_t> RunningPorts() const;
    bool NoMatchRuns() const;

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    void Measure(double now);
    void ArmTicker(double due);

    bool m_pending = false;
    InstanceID m_target = kInvalidEntityInstanceID;
    double m_lastCheck = -1.0;
    std::map<std::int32_t, ScriptNodeGroup> m_running;
    ScriptNodeGroup m_noMatch;
    std::uint32_t m_slot = kInvalidScriptTimerSlot;
    std::uint32_t m_measurements = 0;
};
