// GroundTilt: draws an entity tilted to the ground under it. A small ring of downward casts
// under the entity's physics box finds the ground; their normals and distances are averaged,
// smoothed over time and turned into pitch and roll on the drawn frame, scaled by the
// entity's properties 892 (pitch) and 1218 (roll). Probing is rationed: a jump or a new cell
// probes at once, small moves every second or sixth frame, and standing still one slot a frame
// until every slot is fresh. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/gametime/DampedValues.h"
#include "engine/shared/position/Position.h"

class WorldEntity;

struct GroundHit {
    Position point;
    float distance = 0.0f;
    Vec3 normal{0.0f, 0.0f, 1.0f};
    std::uint32_t slot = 0;
};

// One downward cast from a point: whether it hit, how far along, the ground's normal and
// where.
class GroundCaster {
public:
    virtual ~GroundCaster() = default;
    virtual bool CastDown(WorldEntity* entity, const Position& from, float length, GroundHit& out) = 0;
};
// The caster tilts use (by default the physics query service's ray cast); null restores it.
void SetGroundCaster(GroundCaster* caster);
GroundCaster& GetGroundCaster();
GroundCaster& GetBuiltInGroundCaster();

class GroundTilt {
public:
    static constexpr float kProbeStepMin = 0.2f, kProbeStepMax = 1.5f;
    static constexpr float kMotionMode3Lowering = 0.05f;

    explicit GroundTilt(double now);

    // The entity's physics box; kind-2 entities follow slopes up to 45° instead of 70°.
    void Bind(WorldEntity* entity);
    void SetBox(const Vec3& min, const Vec3& max)
    {
        boxMin = min;
        boxMax = max;
    }
    // The horizontal offset of a probe slot in half box extents.
    static Vec3 ProbeOffset(std::uint32_t ringSize, std::uint32_t slot);
    void ProbeGround(WorldEntity* entity, const Position& position, std::uint32_t frameNumber);
    Vec3 AverageNormal() const;
    float AverageHitDistance() const;
    const std::vector<GroundHit>& Hits() const noexcept { return m_hits; }

    std::uint32_t ringSize = 2;
    float minNormalZ;
    Vec3 boxMin{-0.5f, -0.5f, 0.0f}, boxMax{0.5f, 0.5f, 1.0f};
    DampedVector3 smoothedNormal;
    DampedFloat smoothedHeight;
    std::uint32_t probesCast = 0;

private:
    void Probe(WorldEntity* entity, const Position& position, std::uint32_t slot);
    Position m_lastProbe;
    std::vector<GroundHit> m_hits;
    std::uint32_t m_cursor = 0;
    std::uint32_t m_freshSlot = 0;
};

// Tilts the frame with the entity's tilt object (none: only the motion-mode lowering) at the
// given time and frame number. pitch and roll are properties 892 and 1218 (NaN and values not
// above 0 count as 0, values above 1 as 1); motionMode is the physics component's.
void ApplyGroundTilt(WorldEntity* entity, GroundTilt* tilt, Position& frame, double now, std::uint32_t frameNumber,
                     float pitch, float roll, std::uint32_t motionMode);
