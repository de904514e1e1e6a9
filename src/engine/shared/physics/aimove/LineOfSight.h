// The line-of-sight checker of an AI move: whether the target can be seen from the owner,
// cast as a ray between the two raised by their eye and target heights through the physics
// query service with the request's filter. A clear answer is kept until either party moves
// more than a unit (or the target changes); a blocked one is checked again every 2 seconds.
// Its archive form is read back dirty, so the first question after loading casts again.
#pragma once

#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/physics/aimove/MoveRange.h"
#include "engine/shared/physics/world/ObjectFilter.h"

class Archive;
struct RaycastHit;

// The nearest hit of a ray from one position to another through the physics query service,
// with the filter; false when nothing is hit or no service answers.
bool CastNearestHit(const Position& from, const Position& to, ObjectFilter* filter, RaycastHit& nearest);

class LineOfSight {
public:
    static constexpr float kMoveThreshold = 1.0f;

    LineOfSight() = default;
    LineOfSight(InterfaceHolder<ObjectFilter> filter, float eyeHeight, float targetHeight)
        : m_filter(std::move(filter)), m_eyeHeight(eyeHeight), m_targetHeight(targetHeight)
    {
    }

    void SetOwner(const TargetDescriptor& owner);
    void SetTarget(InstanceID id, const TargetDescriptor& target);
    void Check(double now);
    bool IsClear(double now);
    const Position& GetResult() const { return m_result; }
    void SetSeeThroughMask(std::uint32_t mask) { m_seeThrough = mask; }
    // Owner, eye height, target, target height, target id, result, recheck interval, mask,
    // filter (by class id).
    void Serialize(Archive& archive);

private:
    double m_lastCheck = -1.0;
    InterfaceHolder<ObjectFilter> m_filter;
    TargetDescriptor m_owner;
    float m_eyeHeight = -1.0f;
    InstanceID m_targetId = kInvalidEntityInstanceID;
    TargetDescriptor m_target;
    Position m_result;
    float m_targetHeight = -1.0f;
    std::uint8_t m_dirty = 1;
    std::uint8_t m_clear = 1;
    float m_recheck = 2.0f;
    std::uint32_t m_seeThrough = 0;
};
