// The raycast node: a physics ray from a source object (the run's object, or the kind-21
// port's first object) to a target; the children of the kind-18 ports run while the ray reaches
// the target, those of the kind-29 ports while it is blocked, each with property 916 holding
// where the ray ended. A persistent node casts again at most once every three game seconds.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

class ScriptEntityListFilter;

// One cast as the node asks it: between the two objects' positions and boxes, with the grid
// and the filter (the source in its first list, the target in its second).
struct ScriptRayRequest {
    Position from;
    AxisBox fromBox;
    Position to;
    AxisBox toBox;
    std::int32_t gridPoints = 1;
    ScriptEntityListFilter* filter = nullptr;
};
struct ScriptRayHit {
    InstanceID object = kInvalidEntityInstanceID;
    Position position;
};

// Casts rays for the node; the collision query service {D5A50D49-…} serves it unless another
// is installed.
class ScriptRaycaster {
public:
    // The hits in the service's order; false when nothing could be cast.
    virtual bool Cast(const ScriptRayRequest& request, std::vector<ScriptRayHit>& hits) = 0;

protected:
    ~ScriptRaycaster() = default;
};
// The hits walked in order: true when one is the target; otherwise the end point becomes the
// first hit's position (when there is one) and stays as given without hits.
bool WalkScriptRayHits(const std::vector<ScriptRayHit>& hits, InstanceID target, Position& end);

// Null puts the collision query service back.
void SetScriptRaycaster(ScriptRaycaster* raycaster);
ScriptRaycaster& GetScriptRaycaster();
// The built-in raycaster through the collision query service.
ScriptRaycaster& GetBuiltInScriptRaycaster();

class RaycastScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 23;
    static constexpr PropertyID kPersistentProperty = 388;
    static constexpr PropertyID kSynchronizedProperty = 1160;
    static constexpr PropertyID kCheckDynamicProperty = 57;
    static constexpr PropertyID kGridPointsProperty = 1478;
    static constexpr PropertyID kTopLevelProperty = 693;
    static constexpr PropertyID kEtherealProperty = 529;
    // What the children read: where the ray ended.
    static constexpr PropertyID kEndPointProperty = 916;
    static constexpr std::uint32_t kReachedPort = 18;
    static constexpr std::uint32_t kBlockedPort = 29;
    static constexpr double kCastInterval = 3.0;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    bool IsPersistent() const override { return persistent; }
    bool IsSynchronized() const override { return synchronized; }
    bool RunsLocally() const override { return false; }
    std::int32_t GetRunMode() const override { return persistent ? kRunUntilStopped : kRunCompletesWithChildren; }
    void GetDisplayText(RefString& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override;
    void SetPersistent(bool on);
    void SetSynchronized(bool on);

    bool persistent = false;
    bool synchronized = false;
    bool checkDynamicEntities = false;
    std::int32_t gridPoints = 1;
    bool betweenTopLevel = false;
    std::uint32_t etherealTypes = 0;
};

class RaycastScriptInstance final : public ScriptParentInstance, public ScriptTimerOwner {
public:
    RaycastScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node);
    ~RaycastScriptInstance() override;

    HRESULT Start();
    // Casts unless one was made within the last three seconds.
    void Check(double now);
    void OnScriptTimer(const ScriptTimerInfo& info) override;
    // Source, target and the time of the last cast after the base state, then the running
    // ports' groups by index; a time that is no finite number is refused. A restored ray takes
    // its children back into those groups.
    void Serialize(Archive& archive) override;
    // A restored persistent cast ticks again from its last cast.
    void OnTreeEntryBound() override;

    bool IsReached() const { return m_reached; }
    const Position& GetEndPoint() const { return m_end; }
    std::uint32_t GetCasts() const { return m_casts; }
    InstanceID GetSource() const { return m_source; }
    std::vector<std::int32_t> RunningPorts() const;

    bool checkDynamicEntities = false;
    std::uint32_t etherealTypes = 0;
    std::int32_t gridPoints = 1;

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    void Cast(double now);
    void RunPorts();
    void ArmTicker();

    InstanceID m_source = kInvalidEntityInstanceID;
    InstanceID m_target = kInvalidEntityInstanceID;
    double m_lastCast = -1.0;
    bool m_reached = false;
    Position m_end;
    std::map<std::int32_t, ScriptNodeGroup> m_running;
    std::uint32_t m_slot = kInvalidScriptTimerSlot;
    std::uint32_t m_casts = 0;
};
