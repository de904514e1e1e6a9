// AIMovementComponent: entity component type 31, which steers a non-player entity towards the
// target of a move request and tells the requester how the move goes.
//
// Each frame ComputeMovement refreshes the target, classifies the range state, judges progress
// over the last 20 distance samples, turns that into a move status and produces the velocity
// and facing the entity's movement code should use. A move ends through a terminal status;
// the requester's callback learns the final status (5, 8, 11 and 18 are reported as 18).
//
// Guarantees:
//   - callbacks never run while one of the component's operations is on the stack: they are
//     queued and served when the outermost operation returns, at most five nested passes deep;
//   - a refused MoveTo answers 1 and calls back with status 17;
//   - the area of a move that must keep to it is the 32-bit area value, so it survives the
//     archive; the archive reads the tracker, the request and the debug record without ever
//     trusting a count, and records E_FAIL for anything it cannot rebuild.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Heading.h"
#include "core/math/Vec3.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "engine/shared/physics/aimove/AIMoveRequest.h"
#include "engine/shared/physics/aimove/LineOfSight.h"
#include "engine/shared/physics/aimove/MoveCallbackQueue.h"
#include "engine/shared/physics/aimove/MoveProgressCheck.h"
#include "engine/shared/physics/aimove/MoveRange.h"
#include "engine/shared/physics/aimove/PathPlan.h"
#include "engine/shared/property/PropertyValue.h"

inline constexpr std::uint32_t kComponentAIMovement = 31;

class AIMovementComponent;

// Told when the component starts and stops moving its owner.
class AIMovementListener {
public:
    virtual void OnMovementActivated(AIMovementComponent* component) = 0;
    virtual void OnMovementDeactivated(AIMovementComponent* component) = 0;

protected:
    ~AIMovementListener() = default;
};

// Where moves are drawn while debug drawing is on (the client's debug renderer installs it).
// Handles are 16-byte keys; the null GUID means nothing was drawn.
class MoveDebugDrawer {
public:
    virtual GUID DrawLine(const Position& from, const Position& to, const float colour[4], float duration) = 0;
    virtual GUID DrawSphere(const Position& centre, float radius, const float colour[4], float duration) = 0;
    virtual void Remove(const GUID& handle) = 0;

protected:
    ~MoveDebugDrawer() = default;
};
void SetMoveDebugDrawer(MoveDebugDrawer* drawer) noexcept;
MoveDebugDrawer* GetMoveDebugDrawer() noexcept;

// The debug text sink of the component's traces ("AI Movement 0x...: ...").
using AIMovementTraceHook = void (*)(const char* text);
void SetAIMovementTraceHook(AIMovementTraceHook hook) noexcept;

// The display names of move statuses and range states (their enumerations), or the number
// when the enumeration has no name for it.
RefString MoveStatusName(std::uint32_t status);
RefString RangeStateName(std::uint32_t state);

// What the owner's movement code should do this frame.
struct AIMovementOutput {
    Vec3 velocity;
    Heading facing;
};

// The debug drawings of a move: when they were made, their handles and which move they show.
struct MoveDebugMarkers {
    double lastDrawTime = -1.0;
    GUID first{};
    GUID second{};
    std::vector<GUID> further;
    std::uint32_t moveId = 0;

    void Serialize(Archive& archive);
};

namespace aimove_properties {
inline constexpr PropertyID kActive = 1672;
inline constexpr PropertyID kSpeedFactor = 1751;
inline constexpr PropertyID kFreezeMoving = 1674;
inline constexpr PropertyID kFreezeTurning = 888;
inline constexpr PropertyID kDebugInterval = 510;
inline constexpr PropertyID kMoveSpeed = 1595;
inline constexpr PropertyID kRadiusOverride = 1682;
} // namespace aimove_properties

class AIMovementComponent : public EntityComponentBase,
                            public AIMovementControl,
                            public EntityNoticeListener,
                            public PropertyObserver {
public:
    // {FBAAE8C8-000B-4B08-9AB2-A377E0FD5E1C}
    static constexpr CLSID ClassId = MakeGuid(0xFBAAE8C8, 0x000B, 0x4B08, 0x9AB2, 0xA377E0FD5E1Cull);
    static constexpr std::uint32_t kEntityScript = 13;

    enum RangeState : std::uint32_t {
        kRangeNone = 0,
        kRangeIn = 1,
        kRangeBlocked = 2,
        kRangeTooNear = 3,
        kRangeNear = 4,
        kRangeApproaching = 5,
        kRangeNoEndPoint = 6,
    };

    AIMovementComponent() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return EntityComponentBase::AddRef(); }
    std::uint32_t Release() override { return EntityComponentBase::Release(); }

    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool ShouldSerialize(Archive& archive) override;
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    std::uint32_t GetComponentType() override { return kComponentAIMovement; }

    void AddMovementListener(AIMovementListener* listener);
    void RemoveMovementListener(AIMovementListener* listener);

    // 0 when the move began, 1 when it was refused (the callback then hears status 17).
    std::uint32_t MoveTo(const AIMoveRequest& request, InterfaceHolder<MoveCallback> callback);
    // Ends the active move with status 3; false when none is active.
    bool StopMove() override;
    bool StopMoveById(std::uint32_t moveId) override;
    // The report for the stored status.
    void FillStatus(MoveStatusReport& out) override { out = FillCallbackRecord(m_status); }
    // Tells the move's requester the status when the id is the current move's; false otherwise.
    bool ForwardIfCurrent(std::uint32_t moveId, std::uint32_t status);
    // With flag 1 the requester hears an empty report (status 0); any other flag does nothing.
    void ReportIfFinished(std::uint32_t flag);
    // The control side's flag query: always true for this component.
    bool SetFlagOne() { return true; }
    void StopIfAsked(std::uint32_t always) override;
    bool IsMoving() override { return m_active != 0; }

    // Once per time value: update the move and write the velocity (for this time step) and
    // facing. False when nothing was computed (inactive, or the time was already seen).
    bool ComputeMovement(float dt, double time, AIMovementOutput& out);
    void SetDebugDrawing(bool on);
    RefString Describe() const;
    // The report the requester gets for a status.
    MoveStatusReport FillCallbackRecord(std::uint32_t status) const;
    // A target that was being waited for (status 11) is known now.
    void HandleTargetAcquired(InstanceID id, const TargetDescriptor& descriptor);
    // The move's status changes (only while active; an equal status changes nothing): terminal
    // statuses end the move, the moving ones and arrival tell the callback as the rules say.
    void SetStatus(std::uint32_t status);
    // The velocity hint of moves that scale speed by distance, and its base speed.
    void SetSpeedHint(const Vec3& hint, float baseSpeed);

    // Up to count waypoints of the path plan from the current one on; none without a plan or
    // with an external target.
    void GetUpcomingWaypoints(std::uint32_t count, std::vector<Position>& out);
    const PathPlan* GetPathPlan() const { return m_pathPlan.get(); }
    // Whether the navigation layer may steer the owner (off until someone turns it on).
    bool IsNavigationEnabled() const { return m_navigationEnabled; }
    void SetNavigationEnabled(bool on) { m_navigationEnabled = on; }
    // The owner's displacement over dt at the velocity of the last update; false when no
    // move is active.
    bool GetMotion(float dt, Vec3& displacement) const;
    // Where the move is heading now (the position parameters' centre around the target).
    Position GetTargetPosition() const { return TargetPosition(); }
    // What the owner should face: the target itself rather than the centre of the band
    // around it (an external target's own position for a subclass that steers to one).
    Position TargetFacingPosition() const;
    // Which 0: the position parameters (with the facing arc: code 3 while the owner stands
    // outside the arc in front of the target); 1: the secondary range (code 1 without one);
    // anything else: code 2. True for code 1.
    bool CheckArrival(std::uint32_t which, std::uint32_t& code);
    // The heading the owner should turn to now (its own while turning is frozen or off).
    Heading DesiredHeading();
    double GetLastUpdateTime() const { return m_lastUpdateTime; }
    std::uint32_t GetMoveId() const { return m_moveId; }
    std::uint32_t GetStatus() const { return m_status; }
    std::uint32_t GetRangeState() const { return m_rangeState; }
    double GetDeadline() const { return m_progress.Deadline(); }
    const AIMoveRequest& GetRequest() const { return m_request; }
    const TargetDescriptor& GetTarget() const { return m_target; }
    std::uint32_t GetAreaValue() const { return m_areaValue; }
    const ProgressEstimator& GetTracker() const { return const_cast<MoveProgressCheck&>(m_progress).Tracker(); }
    const MoveDebugMarkers* GetDebugMarkers() const { return m_debug.get(); }
    const LineOfSight* GetLineOfSight() const { return m_lineOfSight.get(); }
    bool IsInWorld() const { return m_inWorld != 0; }
    std::int32_t GetCallbackDepth() const { return m_callbacks.Depth(); }

    // EntityNoticeListener: placement is entering the world, its removal leaving it.
    bool OnPlacementNotice(std::uint32_t) override;
    bool OnPositionSet(std::uint32_t reason) override;

    // PropertyObserver: the freezes and the debug drawing interval.
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

protected:
    ~AIMovementComponent() override;

    // Hooks of a subclass that steers towards a position of its own.
    virtual bool HasExternalTarget() { return false; }
    virtual Position GetExternalTargetPosition();
    virtual bool SteerExternally(float, double, AIMovementOutput&) { return false; }
    virtual void BeforeRangeCheck() {}
    // Called when the move starts waiting for its path to be planned (status 8).
    virtual void OnWaitingForPath() {}
    // A new move once MoveTo accepted it; the engine's start (BeginMove) unless a subclass
    // resolves the target first.
    virtual void StartMove(const AIMoveRequest& request, InterfaceHolder<MoveCallback> callback)
    {
        BeginMove(request, std::move(callback));
    }
    // Each update after the engine refreshed the move's target from its request.
    virtual void OnTargetRefreshed() {}
    // The engine's start: takes the request and activates the move (status 0).
    void BeginMove(const AIMoveRequest& request, InterfaceHolder<MoveCallback> callback);
    // Where the move heads now, as a subclass refreshes it.
    void SetTargetPosition(const Position& position) { m_target.position = position; }

private:
    class Bracket;

    void SetUpMove(const AIMoveRequest& request);
    void SetActive(bool on);
    void EndMove(std::uint32_t status);
    void Notify(std::uint32_t status);
    using EntityComponent::Notify;
    void UpdateMove(double now);
    void CheckRange();
    std::uint32_t ComputeRangeState();
    bool IsAtTarget();
    // False only when the owner left the space of the waypoint it walks to.
    bool CheckPath();
    bool WaypointPassed(double distance);
    void CheckProgress(double now);
    void RefreshOwnerSnapshot();
    void RefreshTarget();
    Position TargetPosition() const;
    bool IsFrozen() const;
    void DrawDebug(double now);
    void ClearDebugDrawings();
    void Trace(const char* format, ...) const;
    void ApplyProperty(const PropertyValue& value);

    TargetDescriptor m_ownerSnapshot;
    std::uint32_t m_moveId = 0;
    std::uint8_t m_inWorld = 0;
    std::uint8_t m_active = 0;
    AIMoveRequest m_request;
    TargetDescriptor m_target;
    std::uint32_t m_rangeState = kRangeNone;
    std::uint32_t m_status = 0;
    std::uint8_t m_freezeMoving = 0;
    std::uint8_t m_freezeTurning = 0;
    std::uint32_t m_areaValue = 0;
    GUID m_attachmentKey{};
    float m_debugInterval = 1.0f;
    Vec3 m_speedHint;
    float m_baseSpeed = 1.0f;
    double m_lastUpdateTime = -1.0;
    double m_now = -1.0;
    MoveCallbackQueue m_callbacks;
    std::vector<AIMovementListener*> m_listeners;
    MoveProgressCheck m_progress;
    std::unique_ptr<MoveDebugMarkers> m_debug;
    std::unique_ptr<LineOfSight> m_lineOfSight;
    std::unique_ptr<PathPlan> m_pathPlan;
    bool m_navigationEnabled = false;
    Vec3 m_lastVelocity;
    float m_lastStep = 0.0f;
};

// The AI movement component of an entity, or null.
AIMovementComponent* GetAIMovementComponent(WorldEntity* entity) noexcept;
// Files the component's class factory and enters it in the component allow-list.
void RegisterAIMovementComponentClass();
