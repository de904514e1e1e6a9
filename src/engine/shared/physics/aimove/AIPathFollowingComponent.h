// AIPathFollowingComponent: entity component type 33, which carries out a scripted move by
// handing it to the AI movement component and following what the AI wants frame by frame.
//
// Each fixed step it samples the AI's target and facing into a movement snapshot (a queue of
// at most 8), turns the entity towards the next waypoint of the newest snapshot with smoothed
// turning and sets a damped forward speed. The AI's callbacks reach the request's own
// callback through a relay that also ends the scripted move when the AI move ends. Its
// archive reads the snapshot queue and the waypoint lists against the bytes left. Main
// thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/component/listener/ListenerComponent.h"
#include "core/math/Heading.h"
#include "engine/shared/physics/aimove/AIMoveRequest.h"
#include "engine/shared/physics/aimove/AIMovementComponent.h"
#include "engine/shared/physics/aimove/PathFollowing.h"
#include "engine/shared/physics/aimove/ScriptMoveRequests.h"
#include "engine/shared/physics/world/PhysicsClock.h"


// A path the component can follow: its id, how two paths are compared (mode bit 0: by their
// points, bit 1: by their headings), its heading and its points.
struct MovementPath {
    static constexpr std::uint16_t kComparePoints = 0x1;
    static constexpr std::uint16_t kCompareHeading = 0x2;

    std::uint32_t id = 0;
    std::uint16_t mode = 0;
    Heading heading;
    std::vector<Position> points;
};

// Same mode; with bit 1 the headings within 0.0002 radians; with bit 0 as many points and
// each pair within 0.1 horizontally.
bool PathMatches(const MovementPath& path, const MovementPath& other);

// Where the steering goes: the entity's movement state (the client installs it).
class PathFollowingStateSink {
public:
    virtual void ApplyPathFollowing(WorldEntity* entity, const PathFollowingOutput& state) = 0;

protected:
    ~PathFollowingStateSink() = default;
};
void SetPathFollowingStateSink(PathFollowingStateSink* sink) noexcept;
PathFollowingStateSink* GetPathFollowingStateSink() noexcept;

class AIPathFollowingComponent : public EntityComponentBase,
                                 public PathFollowingControl,
                                 public EntityNoticeListener,
                                 public PhysicsClockClient {
public:
    // {E0BAD543-1BB0-46C9-B08B-C5F89E4AA128}
    static constexpr CLSID ClassId = MakeGuid(0xE0BAD543, 0x1BB0, 0x46C9, 0xB08B, 0xC5F89E4AA128ull);
    static constexpr PropertyID kBlockedProperty = 1676;

    AIPathFollowingComponent() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return EntityComponentBase::AddRef(); }
    std::uint32_t Release() override { return EntityComponentBase::Release(); }
    const GUID* GetClassID() override { return &ClassId; }
    std::uint32_t GetComponentType() override { return kComponentPathFollowing; }
    bool ShouldSerialize(Archive&) override { return true; }
    void Serialize(Archive& archive) override;
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;

    bool StartScriptedMove(const AIMoveRequestEx& request, std::uint32_t& moveId);
    void StopScriptedMove(std::uint32_t status);
    // One step: false when nothing was steered (inactive, or no snapshot yet).
    bool UpdatePathFollowing(float dt, std::uint32_t mode, double time, PathFollowingOutput& state);
    void AddSnapshot(const PathMovementSnapshot& snapshot);
    void SetRequest(const AIMoveRequestEx& request, bool usesAI);
    void SetActive(bool on);
    void SampleAIMovement(float dt, std::uint32_t mode, double time);

    bool IsActive() const { return m_active != 0; }
    const AIMoveRequestEx& GetRequest() const { return m_request; }
    const PathFollowing& GetFollowing() const { return m_follow; }

    // The paths the component knows by id; filing one under a taken id replaces it.
    void AddPath(const MovementPath& path) { m_paths[path.id] = path; }
    const MovementPath* FindPath(std::uint32_t id) const;
    // Null forgets the current path but keeps the point index; another path starts again at
    // its first point, the current one keeps its place.
    void SelectPath(const MovementPath* path);
    std::uint32_t GetCurrentPathId() const noexcept { return m_currentPath; }
    std::uint32_t GetPathPoint() const noexcept { return m_pathPoint; }
    // Takes the drawings of the path off the screen (the second, then the first); the further
    // markers stay.
    void ClearPathMarkers();
    void SetPathMarkers(std::unique_ptr<MoveDebugMarkers> markers);
    const MoveDebugMarkers* GetPathMarkers() const noexcept { return m_markers.get(); }
    // The entity let go of the component: an active move ends with status 3. True.
    bool OnDetachNotice(bool kept);

    // PathFollowingControl
    bool IsPathActive() override { return IsActive(); }
    std::uint32_t GetPathId() override { return m_aiMoveId; }
    void StopPath(std::uint32_t status) override { StopScriptedMove(status); }
    bool StartPath(const AIMoveRequestEx& request, std::uint32_t) override;

    // PhysicsClockClient: one fixed step at the entity's time.
    std::uint32_t GetType() const override { return kComponentPathFollowing; }
    void FixedUpdate(float dt) override;

protected:
    ~AIPathFollowingComponent() override;

private:
    AIMovementComponent* AI() const;
    void Unschedule();
    void Schedule();

    std::uint8_t m_active = 0;
    std::uint8_t m_usesAI = 0;
    AIMoveRequestEx m_request;
    std::uint32_t m_aiMoveId = 0;
    PathFollowing m_follow;
    bool m_scheduled = false;
    std::map<std::uint32_t, MovementPath> m_paths;
    std::uint32_t m_currentPath = 0;
    std::uint32_t m_pathPoint = 0;
    std::unique_ptr<MoveDebugMarkers> m_markers;
};

// The callback the AI hears for a scripted move: passes every status on and ends the
// scripted move with the AI's.
class PathRelayCallback final : public MoveCallback {
public:
    // {5F0C1E0A-47B3-4C5E-9E15-2B7A4C0D0034}: our own id.
    static constexpr CLSID ClassId = MakeGuid(0x5F0C1E0A, 0x47B3, 0x4C5E, 0x9E15, 0x2B7A4C0D0034ull);
    static constexpr std::uint32_t kNotPersistent = 0x4;

    PathRelayCallback() = default;
    PathRelayCallback(InterfaceHolder<MoveCallback> inner, std::uint32_t flags) : inner(std::move(inner)), flags(flags) {}

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    // The relay flags, then the inner callback by class id.
    void Serialize(Archive& archive) override;
    bool CanSerialize(Archive&) override { return true; }
    bool OnMoveFinished(WorldEntity* entity, const MoveStatusReport& status) override;

    InterfaceHolder<MoveCallback> inner;
    std::uint32_t flags = 0;

private:
    ~PathRelayCallback() override = default;
    std::uint32_t m_refCount = 1;
};

AIPathFollowingComponent* GetPathFollowingComponent(WorldEntity* entity) noexcept;
// Files the component's and the relay's class factories (start-up list).
void RegisterPathFollowingComponentClass();
