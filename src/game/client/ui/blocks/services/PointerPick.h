// The world position under the mouse pointer: the ray of the current camera through the
// pointer (800 long for a perspective camera, min(far - near, 2000) for an orthographic one,
// the query itself limiting it to 1000), cast into the collision world; the hit nearest the
// camera, optionally turned the way an entity faces. The camera, the pointer and the collision
// world are reached through PointerRaySource, which the world manager's owner installs;
// without it nothing is picked. Main thread only.
#pragma once

#include <vector>

#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/position/Position.h"

class WorldEntity;

struct PointerCamera {
    Position position;
    // The camera frame's viewing axis (the second of its three axes).
    Vec3 viewingAxis;
    bool valid = false;
};

class PointerRaySource {
public:
    virtual ~PointerRaySource() = default;
    // False without the input manager.
    virtual bool GetPointer(std::int32_t& x, std::int32_t& y) = 0;
    // False without the world manager.
    virtual bool GetCamera(PointerCamera& out) = 0;
    virtual void ScreenToViewport(std::int32_t x, std::int32_t y, float& u, float& v) = 0;
    // The world direction of a view vector through the inverse projection and view.
    virtual Vec3 ViewToWorldDirection(const Vec3& view) = 0;
    // The world offset of a viewport point on the view plane (orthographic cameras).
    virtual Vec3 ViewPlaneOffset(float u, float v) = 0;
    // True for an orthographic projection, with its near and far distances.
    virtual bool IsOrthographic(float& nearDistance, float& farDistance) = 0;
    // Runs the query with a filter of the two masks; false when it fails (results other than 0
    // and 2). The hit positions in the order the collision world reports them.
    virtual bool CastRay(const PhysicsQuery& query, std::uint32_t mask, std::uint32_t secondMask,
                         std::vector<Position>& hits) = 0;
    // The rotation of the entity's position; false when it has none.
    virtual bool GetFacing(WorldEntity* entity, Quaternion& out) = 0;
};
void SetPointerRaySource(PointerRaySource* source);
PointerRaySource* GetPointerRaySource();

inline constexpr float kPointerRayLength = 800.0f;
inline constexpr float kPointerOrthoRange = 2000.0f;
// Ground targeting places its marker only this far from the camera: past it the spot is no hit.
inline constexpr float kGroundTargetPickDistance = 50.0f;
inline constexpr std::uint32_t kPickFilterMask = 0x10009;
inline constexpr std::uint32_t kPickFilterSecondMask = 0x100000;

// True when the query was filled; false (query unchanged) without input, world manager or a
// valid camera.
// A perspective ray reaches `distanceLimit` from the camera; an orthographic one keeps the view's
// depth, as its start stands behind the view plane.
bool SetupPointerRayQuery(PhysicsQuery& query, float distanceLimit = kPointerRayLength);
// True when out holds a valid position afterwards; out keeps the caller's value otherwise.
bool PickPositionUnderCursor(Position& out, WorldEntity* facing, float distanceLimit = kPointerRayLength);
