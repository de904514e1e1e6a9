// What a requester asks of the AI movement component: where to go (an object, a position
// with a band of acceptable end points, or a list of path segments), how (move, turn, keep
// trying), for how long, and whom to tell.
//
// The request owns its three MoveToParams; copies clone them (each keeps its own class).
// Its archive form always reads the parameters back as the base class, refuses a missing
// parameter object and a segment count beyond the bytes left with E_FAIL, and reads the
// line-of-sight filter and the callback only from their allow-lists.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/physics/aimove/MoveCallbackQueue.h"
#include "engine/shared/physics/aimove/MoveProgressCheck.h"
#include "engine/shared/physics/aimove/MoveRange.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/position/Position.h"

class Archive;

namespace move_flags {
inline constexpr std::uint32_t kScriptRead = 0x8;
inline constexpr std::uint32_t kLineOfSight = 0x40;
inline constexpr std::uint32_t kFollowTarget = 0x80;
inline constexpr std::uint32_t kKeepToArea = 0x400;
inline constexpr std::uint32_t kEndOnApproach = 0x800;
inline constexpr std::uint32_t kPathPlanning = 0x4000;
inline constexpr std::uint32_t kScaleSpeed = 0x8000;
inline constexpr std::uint32_t kDefault = 0xF00A3;
inline constexpr std::uint32_t kMask = 0xFFFFF;
} // namespace move_flags

enum MoveTargetKind : std::uint32_t {
    kMoveTargetNone = 0,
    kMoveTargetObject = 1,
    kMoveTargetPosition = 2,
    kMoveTargetSegments = 3,
};

struct AIMoveRequest {
    AIMoveRequest() = default;
    AIMoveRequest(const AIMoveRequest& other);
    AIMoveRequest& operator=(const AIMoveRequest& other);
    AIMoveRequest(AIMoveRequest&&) noexcept = default;
    AIMoveRequest& operator=(AIMoveRequest&&) noexcept = default;
    virtual ~AIMoveRequest() = default;

    virtual void Serialize(Archive& archive);
    // " moveto destination: ...\n        moveto type: ...\n".
    RefString Describe() const;
    // The override parameters, else the default ones, else the built-in default.
    const MoveToParams& PositionParams() const;
    // Replaces the flag bits of the low 20, keeping the upper 12 as they were.
    void SetFlags(std::uint32_t flags) { this->flags = (this->flags & ~move_flags::kMask) | (flags & move_flags::kMask); }
    bool Has(std::uint32_t flag) const { return (flags & flag) != 0; }

    float speedFactor = 1.0f;
    float reachDistance = 0.09f;
    float word2 = 0.0f;
    float word3 = 0.0f;
    float word4 = 1.0f;
    float timeLimit = -1.0f;
    InstanceID targetId = kInvalidEntityInstanceID;
    Position targetPosition;
    InterfaceHolder<MoveCallback> callback;
    InterfaceHolder<ObjectFilter> filter;
    float eyeHeight = -1.0f;
    float targetHeight = -1.0f;
    float float1 = 0.0f;
    float float2 = 0.0f;
    float arc = 2.0943952f;
    std::unique_ptr<MoveToParams> defaultParams;
    std::unique_ptr<MoveToParams> overrideParams;
    std::unique_ptr<MoveToParams> rangeParams;
    std::vector<std::uint64_t> segments;
    std::uint32_t targetKind = kMoveTargetNone;
    std::uint32_t flags = move_flags::kDefault;
};

// The request of the path-following component: steering settings after the request.
struct AIMoveRequestEx : AIMoveRequest {
    void Serialize(Archive& archive) override;

    float slowDownDistance = 1.0f;
    float speedSmoothingTime = 0.5f;
    float turnSmoothingTime = 0.5f;
    float turnRate = 3.14159265f;
    float largeTurnLimit = 1.5707963f;
    float turnThreshold = 0.01f;
    std::uint32_t waypointCount = 0;
    std::uint8_t relayFlag1 = 0;
    std::uint8_t relayFlag2 = 0;
    std::uint8_t checkBlocked = 0;
    std::uint8_t skipCheck = 0;
};
