// The range checks: the distance check measures the distance between the run's object and a
// target object, the heading check the bearing of a target as seen from a source object's
// facing. Each keeps running the children of every range port whose range holds the
// measurement; the port of kind 30 runs while none does, and also whenever nothing can be
// measured (no target, positions in different or invalid cells). A persistent check measures
// again at most once a game second, on a ticker the process timer queue calls.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"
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

class HeadingCheckScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 26;
    static constexpr PropertyID kPersistentProperty = 917;
    static constexpr PropertyID kSynchronizedProperty = 308;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    bool IsPersistent() const override { return persistent; }
    bool IsSynchronized() const override { return synchronized; }
    std::int32_t GetRunMode() const override { return persistent ? kRunUntilStopped : kRunCompletesWithChildren; }
    void GetDisplayText(RefString& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override;
    void SetPersistent(bool on);
    void SetSynchronized(bool on);

    bool persistent = true;
    bool synchronized = false;
};

// Whether a distance lies in a range port's range (a negative Max has no upper bound).
bool DistanceInRange(float distance, float minimum, float maximum);
// Whether a bearing in (-180, 180] lies in a heading range, directly or one turn on.
bool HeadingInRange(float heading, float minimum, float maximum);
// The bearing of b from a's facing in (-180, 180]; false unless both lie in one valid space.
bool MeasureScriptHeading(const Position& a, const Position& b, float& out);

// The running check shared by both kinds.
class RangeCheckScriptInstance : public ScriptParentInstance, public ScriptTimerOwner {
public:
    RangeCheckScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node);
    ~RangeCheckScriptInstance() override;

    // The target from the kind-25 port (E_FAIL without one, or when it names nobody), the
    // source (the heading check's kind-21 port), the first measurement and, for a persistent
    // check, its ticker.
    HRESULT Start();
    // One tick: measures when none was made yet or more than a second has passed.
    void Tick(double now);
    // Runs the ports for a measurement (invalid: only port 30 can run).
    void EvaluatePorts(float distance, bool valid);

    void OnScriptTimer(const ScriptTimerInfo& info) override;
    // The pending flag, the target, the time of the last check (relative to now), the running ports' groups by
    // index (the keyed map form) and port 30's group.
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
    // The kinds' own parts: the source, the measurement at a time (-1: now) and the port test.
    virtual HRESULT ResolveSource() { return S_OK; }
    virtual bool MeasureValue(double when, float& out) = 0;
    virtual bool PortMatches(const ScriptPort& port, float value) const = 0;

    InstanceID m_source = kInvalidEntityInstanceID;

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

class DistanceCheckScriptInstance final : public RangeCheckScriptInstance {
public:
    using RangeCheckScriptInstance::RangeCheckScriptInstance;

protected:
    bool MeasureValue(double when, float& out) override;
    bool PortMatches(const ScriptPort& port, float value) const override;
};

class HeadingCheckScriptInstance final : public RangeCheckScriptInstance {
public:
    using RangeCheckScriptInstance::RangeCheckScriptInstance;
    InstanceID GetSource() const { return m_source; }
    // The range check's state, then the source.
    void Serialize(Archive& archive) override;

protected:
    HRESULT ResolveSource() override;
    bool MeasureValue(double when, float& out) override;
    bool PortMatches(const ScriptPort& port, float value) const override;
};
