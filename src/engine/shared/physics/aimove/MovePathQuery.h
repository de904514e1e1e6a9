// Computing a path for a move request through the path-finding world, on the main thread.
//
// A path query is polled a bounded number of times: one that is still running when the
// budget is spent is abandoned and counts as no path, so a query that never finishes cannot
// hang the client. The path-finding world (the navigation layer) is reached through the
// narrow interfaces below and installed by its owner; without one no path is found.
#pragma once

#include <cstdint>
#include <memory>

#include "core/math/Vec3.h"
#include "engine/shared/physics/aimove/AIMoveRequest.h"
#include "engine/shared/position/Position.h"

class PathQuery {
public:
    enum State : std::uint32_t { kIdle = 0, kFailed = 1, kRunning = 2, kFound = 3 };

    virtual ~PathQuery() = default;
    virtual void Setup(const Position& destination, const Vec3& start) = 0;
    virtual void Start(const MoveToParams& shape, const Position& destination, float arc, bool lineOfSight) = 0;
    // One step of work; the state afterwards. The path found so far goes to out.
    virtual std::uint32_t Poll(void* out) = 0;
};

class PathfindingWorld {
public:
    // Whether paths to the destination can be served (its area is loaded); a true answer
    // holds the destination until ReleaseDestination.
    virtual bool AcceptDestination(const Position& destination) = 0;
    virtual void ReleaseDestination(const Position& destination) = 0;
    virtual std::unique_ptr<PathQuery> CreateQuery() = 0;

protected:
    ~PathfindingWorld() = default;
};
void SetPathfindingWorld(PathfindingWorld* world) noexcept;
PathfindingWorld* GetPathfindingWorld() noexcept;

// Polls a path query at most this many times.
inline constexpr std::uint32_t kPathQueryPollBudget = 4096;

// True when a path from start to the request's destination was found within the budget.
bool FindPathForMoveRequest(const Vec3& start, const AIMoveRequest& request, void* out);
