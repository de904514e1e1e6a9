// The records of one move step of a mobile entity: the request handed to the movement proxy,
// the result it gives back, the per-iteration result, the surfaces touched in an iteration and
// the collision reports that leave the step. Plain values; lists are Buffers.
//
// A CollisionReport's archive form is part of what travels: both references, the normal, the
// contact Position, the velocity, and two flag bytes that must be 0 or 1 (anything else sets
// the archive's error).
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/position/Position.h"

class Archive;

struct MoveRequest {
    float duration = 0.1f;
    double timeStamp = -1.0;
    Position startPosition;
    std::uint32_t useStartPosition = 0;
    Vec3 displacement;
    Quaternion orientation;
    bool iterate = true;
    bool stepUp = false;
    bool checkLedges = false;
    std::uint8_t reportByte = 0;
    float stepHeight = 0.5f;
    float secondStepHeight = 0.0f;

    bool HasSecondStepHeight() const noexcept { return secondStepHeight > 0.0002f; }
};

struct CollisionReport {
    WorldObjectRef object;
    WorldObjectRef second;
    Vec3 normal;
    Position contact;
    Vec3 velocity;
    std::uint8_t passedThrough = 0;
    std::uint8_t reportByte = 0;

    void Serialize(Archive& archive);
};

struct MoveResult {
    std::uint32_t flags = 0;
    Position position;
    Position resulting;
    Vec3 velocity;
    Buffer<CollisionReport> reports;
    std::uint32_t reportMark = 0;

    // Flags, resulting position and velocity cleared; reports emptied (storage kept).
    void Reset();
    // The other's reports after ours (mark: the mark becomes our count first); its resulting
    // position; the flags ORed.
    void Append(const MoveResult& other, bool mark);
};

struct TouchedSurface {
    WorldObjectRef object;
    Position contact;
    Vec3 normal;
    std::uint32_t pointType = 0;
    std::uint8_t passedThrough = 0;
};

struct MoveIterationResult {
    MoveIterationResult() = default;
    // The list may point into the record's own room.
    MoveIterationResult(const MoveIterationResult&) = delete;
    MoveIterationResult& operator=(const MoveIterationResult&) = delete;

    float displacement[4] = {};
    float velocity[4] = {};
    float timeUsed = 0.0f;
    std::uint32_t hitFirstCast = 0;
    TouchedSurface room[4];
    // Room for four surfaces in the record itself before it allocates.
    Buffer<TouchedSurface> touched{room, 4};
};
