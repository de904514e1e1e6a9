/*
 * Resolves a move request's target to a position and polls a path query for it in one blocking
 * call. The world pointer set by SetPathfindingWorld is shared between requests and not owned
 * here, so its owner must clear it before destroying the world.
 */
#include "engine/shared/physics/aimove/MovePathQuery.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"

namespace {
PathfindingWorld* g_pathfindingWorld = nullptr;
} // namespace

void SetPathfindingWorld(PathfindingWorld* world) noexcept
{
    g_pathfindingWorld = world;
}

PathfindingWorld* GetPathfindingWorld() noexcept
{
    return g_pathfindingWorld;
}

bool FindPathForMoveRequest(const Vec3& start, const AIMoveRequest& request, void* out)
{
    Position destination;
    switch (request.targetKind) {
    case kMoveTargetObject: {
        WorldEntity* target = GetEntityByInstanceID(request.targetId);
        if (target == nullptr) return false;
        destination = GetEntityPosition(target);
        break;
    }
    case kMoveTargetPosition:
        destination = request.targetPosition;
        break;
    // Segment targets never reach the path-finding world.
    case kMoveTargetSegments:
        return false;
    default:
        break;
    }
    PathfindingWorld* world = g_pathfindingWorld;
    if (world == nullptr || !world->AcceptDestination(destination)) return false;
    std::unique_ptr<PathQuery> query = world->CreateQuery();
    std::uint32_t state = PathQuery::kFailed;
    if (query != nullptr) {
        query->Setup(destination, start);
        query->Start(request.PositionParams(), destination, request.arc, request.Has(move_flags::kLineOfSight));
        state = PathQuery::kRunning;
        for (std::uint32_t polls = 0; polls < kPathQueryPollBudget && state == PathQuery::kRunning; ++polls)
            state = query->Poll(out);
    }
    // A null query leaves state at kFailed and still comes through here, because an accepted
    // destination stays held until it is released.
    world->ReleaseDestination(destination);
    return state == PathQuery::kFound;
}
