// PhysicsLandingProbe: the aim markers' ground probe over the physics world. Each probe is one
// ray straight down through the physics query service (the ground snapper the movement code
// uses), from a point given as an offset in the launcher's block; the point is re-resolved to
// its own block and cell first, so an arc that crosses a block edge probes the right ground.
// Without a place (no launcher position yet) or a loaded world under the point, no ground is
// found. Main thread only.
#pragma once

#include "engine/shared/physics/query/GroundSnap.h"
#include "engine/shared/position/Position.h"
#include "game/client/ui/controlled/ProjectileAimMarkers.h"

class PhysicsLandingProbe final : public LandingProbe {
public:
    void SetPlace(const Position& launcher) override;
    bool GroundHeight(const Vec3& at, float searchRange, float& groundZ) override;

private:
    Position m_place; // invalid until a launcher's place is known
    PhysicsGroundSnapper m_snapper;
};
