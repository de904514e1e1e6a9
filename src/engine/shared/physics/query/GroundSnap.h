// Snapping a position down onto the ground below it. One ray query straight down through
// the physics query service; the last answer is cached, because callers (AI placement,
// path points, spawned objects) tend to ask again for nearly the same spot.
#pragma once

#include <cstdint>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/position/Position.h"

enum GroundSnapAnswer : std::uint8_t {
    kGroundNotSnapped = 0,
    kGroundSnapped = 1,
    kGroundQueryFailed = 255,
};

class PhysicsGroundSnapper final : public GroundSnapper {
public:
    // Offsets beyond this squared length are not positions anyone stands at.
    static constexpr float kMaxOffsetSquared = 7593750.0f;
    // A request this close to the cached one, in its cell, takes the cached height.
    static constexpr float kCacheReach = 0.1f;
    // The ray starts this far above the position, so ground just above it is still found.
    static constexpr float kRayLift = 0.8f;
    // Outdoors x and y stay this far from the block edges, inside one landblock world.
    static constexpr float kEdgeMargin = 0.05f;

    // flags bit 0: only ground flat enough to walk on (normal z above cos 45 degrees).
    std::uint8_t SnapToGround(Position& position, float depth, std::uint32_t flags) override;
    void ForgetCache() { m_cached = Position(); }

private:
    Position m_cached; // invalid until the first hit
    float m_cachedHeight = 0.0f;
};

// The process-wide snapper of entity physics.
PhysicsGroundSnapper& GetPhysicsGroundSnapper();
