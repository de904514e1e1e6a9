// Ranges and targets of AI moves.
//
// TargetDescriptor describes a party of a range computation (where it is, how big, which
// entity). MoveToParams is the band of acceptable distances around a target (with an offset,
// optionally in the target's own frame); it classifies a mover as in range (1), too far (2)
// or too near (3) and clips steps so a mover does not overshoot the band. MoveTargetTracker
// notices when a mover or its target has moved far enough to matter.
#pragma once

#include <cstdint>
#include <memory>

#include "core/math/Vec3.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"

class Archive;

struct TargetDescriptor {
    TargetDescriptor() = default;
    explicit TargetDescriptor(const Position& p) : position(p) {}

    void Serialize(Archive& archive);
    bool operator==(const TargetDescriptor& o) const;

    Position position;
    float radius = 0.0f;
    float height = 0.0f;
    Vec3 centre;
    InstanceID id = kInvalidEntityInstanceID;
};

// Distances between descriptors: centre mode measures between the bounds centres, surface
// mode subtracts both radii (never below 0). Descriptors in different spaces are far apart.
float SnapshotCentreDistance(const TargetDescriptor& from, const TargetDescriptor& to);
float SnapshotSurfaceDistance(const TargetDescriptor& from, const TargetDescriptor& to);

class MoveToParams {
public:
    static constexpr float kRangeSlack = 0.0002f;

    enum RangeCode : std::uint32_t { kInRange = 1, kTooFar = 2, kTooNear = 3 };

    MoveToParams() = default;
    MoveToParams(float minRange, float maxRange) : minRange(minRange), maxRange(maxRange) {}
    virtual ~MoveToParams() = default;

    virtual std::unique_ptr<MoveToParams> NewDefault() const { return std::make_unique<MoveToParams>(); }
    std::unique_ptr<MoveToParams> Clone() const;
    // MinRange, MaxRange, Offset, OffsetIsLocal, IsRelativeToTarget, Position, IsRandom.
    virtual void Serialize(Archive& archive);

    void ApplyOffset(Position& position) const;
    void GetCentre(Position& out, const Position& target) const;
    bool CheckRange(const TargetDescriptor& mover, const TargetDescriptor& target, std::uint32_t& code) const;
    void ClipStep(const TargetDescriptor& mover, const TargetDescriptor& target, bool stayInside, Vec3& step) const;
    RefString ToText() const;

    // Stands in for a move that carries no range of its own: [0, 0.1] around the target.
    static const MoveToParams& Default();

    Position position;
    float minRange = 0.0f;
    float maxRange = 0.1f;
    Vec3 offset;
    std::uint8_t isRelativeToTarget = 1;
    std::uint8_t offsetIsLocal = 0;
    std::uint8_t isRandom = 0;
};

class MoveTargetTracker {
public:
    static constexpr float kMoveThreshold = 1.0f;

    // True when the target changed identity or moved more than a unit since it was stored.
    bool UpdateTarget(InstanceID id, const Position& position);
    bool UpdateMover(const Position& position);
    bool Changed() const { return m_changed != 0; }
    void ClearChanged() { m_changed = 0; }

private:
    Position m_mover;
    bool m_hasMover = false;
    InstanceID m_target = kInvalidEntityInstanceID;
    Position m_targetPosition;
    std::uint8_t m_changed = 0;
    std::uint8_t m_hasValue = 0;
};

// The area a position lies in for moves that must keep to their area: the 32-bit value of
// property 395 from the region's property table when it is an enumeration or a name, else 0.
// Compared as a value, so it survives archiving.
std::uint32_t MoveRegionValueAt(const Position& position);
