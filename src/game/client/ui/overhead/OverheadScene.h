// What the overhead display asks of the world, the camera and the collision queries: entity
// boxes in the entity's own block coordinates, the projection to the screen, distances, and the
// segment test between two eye points. The program's form sits on the entity service, the
// render camera and the physics query service; tests give their own.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/entity/InstanceID.h"

struct OverheadViewport {
    float left = 0.0f, top = 0.0f, width = 1024.0f, height = 768.0f;
    // Width over height.
    float aspect = 4.0f / 3.0f;
};

// Where the viewer stands, for the distance fade: valid, outdoors, and a place to compare.
struct OverheadViewerSpot {
    bool valid = false;
    bool outdoors = false;
    std::uint32_t cell = 0;
    Vec3 point;
    bool operator==(const OverheadViewerSpot&) const = default;
};

enum class OverheadSightResult {
    kInvalidPositions, // a position without region, block or cell
    kTooClose,         // the eye points lie closer than 0.0002
    kClear,
    kBlocked,
};

class OverheadScene {
public:
    virtual ~OverheadScene() = default;
    // False when the entity has no usable position (no region, a block of 255, the invalid cell).
    virtual bool HasValidPosition(InstanceID) { return false; }
    // The entity's visual box (or physics box without one) or its head box, in its own block
    // coordinates; false without one.
    virtual bool EntityBox(InstanceID, bool /*headBox*/, Vec3& /*min*/, Vec3& /*max*/) { return false; }
    // The point in the entity's coordinates to normalised screen coordinates with the margin;
    // false behind the camera or outside [-1 - margin, 1 + margin].
    virtual bool Project(InstanceID, const Vec3& /*point*/, float /*margin*/, float& /*x*/, float& /*y*/,
                         float& /*depth*/)
    {
        return false;
    }
    virtual OverheadViewport Viewport() { return {}; }
    // The element manager's overhead label scale; false without a manager.
    virtual bool OverheadLabelScale(float&) { return false; }
    // From the camera to the entity's frame origin.
    virtual float CameraDistance(InstanceID) { return 0.0f; }
    // The viewer's horizontal offset to the entity, in the viewer's frame; false without positions.
    virtual bool ViewerOffset(const OverheadViewerSpot&, InstanceID, Vec3&) { return false; }
    // The segment between the eye points (the camera's when fromCamera), ignoring the local
    // player and the target.
    virtual OverheadSightResult CastSight(InstanceID /*viewer*/, InstanceID /*target*/, bool /*fromCamera*/)
    {
        return OverheadSightResult::kInvalidPositions;
    }
};
