// The move-to node: how the object a script runs on is to move towards a target or a position
// and turn to face it (distances, time-out, path planning, line of sight, avoidance, failure
// rules). The authority moves the object; on this client the node only acknowledges its
// activation and leaves no instance. Its kind-17 ports select children by movement state.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/script/node/ScriptNode.h"

class MoveToScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 51;
    // Entities whose description carries this flag are not moved by scripts here.
    static constexpr std::uint32_t kScriptMoveExemptFlag = 0x40;

    MoveToScriptNode();
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    // E_INVALIDARG without the entity, 1 for an exempt entity, else S_OK; never an instance.
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    bool RunsLocally() const override { return false; }
    // "[P] " or "[L] ", a blank, then "MoveTo", " + ", "TurnTo" as they apply, or "None".
    void GetDisplayText(RefString& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    // Kind 17 makes a movement-state port; other kinds are plain ports.
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;

    // Object order.
    float speedMultiplier = 1.0f;
    float failureDistance = 100.0f;
    float minDistance = 0.0f;
    float maxDistance = 1.0f;
    bool isMoveVirtual = false;
    bool subscribeToDynamicAvoidance = false;
    bool noHardDestination = false;
    bool faceTargetAtEndOfMove = true;
    bool allowWaterMovement = false;
    bool failWhenMovementFrozen = true;
    bool stayInZone = false;
    bool matchTargetVelocity = false;
    float distanceLostBeforeFailure = 10.0f;
    Vec3 offset;
    float timeOut = -1.0f;
    float turnSuccess = 15.0f;
    float turnOffset = 0.0f;
    std::uint32_t losEtherealToTypes = 0;
    Position moveToPosition;
    bool usePathplanning = true;
    bool findLineOfSight = false;
    bool persistent = false;
    bool updatePosition = true;
    bool move = true;
    bool turn = true;
    bool alignToTargetHeading = false;
    bool restrictToForwardMovement = false;
    bool moveRandomly = true;
    bool goStraightIfPathPlanningFails = false;
};

// What the move-to nodes did in this process.
struct MoveToNodeCounts {
    std::uint32_t acknowledged = 0;
    // Activations on entities scripts do not move here, and in runs without their object.
    std::uint32_t exempt = 0;
    std::uint32_t withoutObject = 0;
};
MoveToNodeCounts& GetMoveToNodeCounts();
