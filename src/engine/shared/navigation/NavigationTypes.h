// What the navigation code needs of the entities it drives and of the world around them,
// each behind one narrow interface:
//   - NavigationEntity: the driven entity's place, size, facing, motion and navigation class
//     (the world entity's adapter implements it where AI movement is built);
//   - NavigationWorldServices: line of sight through the collision query service and the
//     ground snap (the default goes to the physics query service; tests install doubles);
// and the records a goal search is made of: the mover or target (MoveTarget) and what "near
// the target" means (MoveGoalRequest). Main thread only.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"

inline constexpr InstanceID kNoInstanceID = 0;
inline constexpr std::uint32_t kNavClassProperty = 1569;

// Global coordinates: block x * 160 + offset x, block y * 160 + offset y, offset z.
Vec3 GlobalVector(const CellLocation& position);
// The global vector as a Position in base's region and cell (see GoalPointSearch).
Position MakePosition(const Position& base, const Vec3& global);
// Region non-zero, blocks not 255, cell not invalid and a finite frame.
bool IsUsablePosition(const Position& position);

class NavigationEntity {
public:
    virtual Position GetPosition() const = 0;
    // The physics shape's radius and height times the entity's scale.
    virtual float GetRadius() const = 0;
    virtual float GetHeight() const = 0;
    // The radius scale of property 1682 (0 when unset).
    virtual float GetRadiusScale() const { return 0.0f; }
    virtual Vec3 GetFacing() const = 0;
    // False when the entity has no motion source; else its displacement over dt.
    virtual bool GetMotion(float dt, Vec3& displacement) const = 0;
    // The unsigned property 1569 (0 when unset).
    virtual std::uint32_t GetNavClass() const = 0;
    virtual InstanceID GetInstanceID() const = 0;
    // The AI movement component's navigation flag (false without the component).
    virtual bool IsNavigationEnabled() const = 0;

protected:
    ~NavigationEntity() = default;
};

class NavigationWorldServices {
public:
    // True when nothing solid lies between the two points.
    virtual bool LineOfSight(const Position& from, const Position& to) = 0;
    // Settles the position on the ground below it (reach clamped to 0..50); the outcome is
    // not reported.
    virtual void SnapToGround(Position& position, float reach) = 0;

protected:
    ~NavigationWorldServices() = default;
};

// The installed services, never null: the default asks the physics query service registered
// under {D5A50D49-3E4A-4B99-96D4-A26B099D7BD5} and snaps through entity physics' ground snapper.
NavigationWorldServices& GetNavigationWorldServices();
// Null restores the default.
void SetNavigationWorldServices(NavigationWorldServices* services);
// The default, over the physics query service and the ground snapper.
NavigationWorldServices& GetPhysicsNavigationServices();

struct MoveTarget {
    Position position;
    float radius = 0.0f;
    float height = 0.0f;
    Vec3 extents;
    InstanceID id = kNoInstanceID;

    static MoveTarget FromPosition(const Position& position);
    // radius + 0.05 (or the radius scaled by the entity's radius scale when that is above
    // 0.0002), height + 0.1, the entity's id.
    static MoveTarget FromEntity(const NavigationEntity& entity);
};

// What "near the target" means for a goal search.
class MoveGoalRequest {
public:
    MoveGoalRequest() = default;
    MoveGoalRequest(float min, float max) : minDistance(min), maxDistance(max) {}
    virtual ~MoveGoalRequest() = default;
    MoveGoalRequest(const MoveGoalRequest&) = default;
    MoveGoalRequest& operator=(const MoveGoalRequest&) = default;

    // The anchor the candidates are laid around: the target's Position.
    virtual Position ComputeAnchor(const MoveTarget& target) const { return target.position; }
    // A local offset turned into a world offset relative to the target (its orientation).
    virtual Vec3 TransformOffset(const MoveTarget& target, const Vec3& local) const;

    float minDistance = 0.0f;
    float maxDistance = 0.1f;
    std::uint8_t flags[3] = {1, 0, 0};
    bool Randomize() const { return flags[2] != 0; }
    void SetRandomize(bool on) { flags[2] = on ? 1 : 0; }
};

// Used when a caller gives none: min 0, max 0.1, flags 1, 0, 0.
const MoveGoalRequest& DefaultMoveGoalRequest();
