// Following a queue of movement snapshots: the steering core of the AI path-following
// component, kept apart from the entity so it can run for many entities per frame.
//
// Each update turns towards the next waypoint of the newest snapshot (or its heading when it
// has no waypoints), limited to the turn rate and eased in by a damped turn factor, and sets
// a damped forward speed: 0 while a large turn is needed, half speed near a waypoint, full
// speed otherwise. Waypoints within the reach distance count as passed.
#pragma once

#include <cstdint>

#include "engine/shared/gametime/DampedValues.h"
#include "engine/shared/physics/aimove/PathSnapshotQueue.h"

// The steering part of a scripted move request.
struct PathFollowingParams {
    float reachDistance = 0.09f;
    float slowDownDistance = 1.0f;
    float speedSmoothingTime = 0.5f;
    float turnSmoothingTime = 0.5f;
    float turnRate = 3.14159265f;      // radians per second
    float largeTurnLimit = 1.5707963f; // radians
    float turnThreshold = 0.01f;       // radians
    bool move = true;
};

struct PathFollowingOutput {
    float heading = 0.0f; // radians, clockwise from +y
    float forwardSpeed = 0.0f;
    float sideSpeed = 0.0f;
};

class Archive;

class PathFollowing {
public:
    // Takes new parameters and forgets the queue; both damped values restart unset.
    void SetRequest(const PathFollowingParams& params);
    // Queued only while active.
    void AddSnapshot(const PathMovementSnapshot& snapshot);
    void SetActive(bool on) { m_active = on; }
    bool IsActive() const { return m_active; }

    // One step from the mover's position and heading (radians); false when inactive or
    // without a snapshot to follow (out untouched).
    bool Update(float dt, double time, const Position& at, float heading, PathFollowingOutput& out);

    const PathSnapshotQueue& Queue() const { return m_queue; }
    std::uint32_t WaypointIndex() const { return m_waypointIndex; }
    const PathFollowingParams& Params() const { return m_params; }
    // Whether this step's speed reaches the movement state (the AI may own it).
    void SetMoving(bool on) { m_params.move = on; }
    // New steering settings, keeping the queue and the damped values.
    void SetParams(const PathFollowingParams& params) { m_params = params; }
    // The damped speed and turn factor, in that order.
    void SerializeDamped(Archive& archive);
    // The current snapshot id, the waypoint index.
    void SerializeCursor(Archive& archive);
    PathSnapshotQueue& MutableQueue() { return m_queue; }

private:
    PathFollowingParams m_params;
    bool m_active = false;
    DampedFloat m_speed;
    DampedFloat m_turn;
    PathSnapshotQueue m_queue;
    std::uint32_t m_currentId = 0;
    std::uint32_t m_waypointIndex = 0;
};

// The heading (radians, clockwise from +y) of a horizontal vector; 0 when it is shorter than 1e-6.
float HeadingOfVector(float x, float y);
// a - b wrapped into (-π, π].
float HeadingDifference(float a, float b);
