// Ray queries: a PhysicsQuery becomes one ray or a grid of rays between two boxes, the rays are
// cast in every landblock physics world they reach, and each object they cross that the query
// counts is reported to a RaycastHandler as a RaycastHit.
//
// Which objects count: the filter's type mask and Test; landscape and ceiling only outdoors,
// cell entities only indoors, monitors and entities only when they stand indoors exactly when
// the query does. Entity bodies are hit on their shapes; phantoms on their boxes, and a phantom
// hit always shortens the cast. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/physics/query/PhysicsQuery.h"
#include "engine/shared/physics/query/QueryCoverage.h"

namespace platform::physkit {
class KitWorld;
}

enum RaycastCode : std::uint32_t {
    kRaycastDone = 0,
    kRaycastNoWorld = 1,
    kRaycastSomeWorldsMissing = 2,
    kRaycastNoLandblocks = 3,
    kRaycastUnsupportedType = 4,
    kRaycastBadRequest = 6,
};

// The query's rays in the reference position's block coordinates; false when none can be built.
bool BuildQueryRays(const PhysicsQuery& query, const Position& reference, std::vector<Ray>& out);
bool QueryLandblocks(const PhysicsQuery& query, std::vector<BlockOrigin>& out);
std::uint32_t CastRaysInWorld(const PhysicsQuery& query, const platform::physkit::KitWorld& world,
                              const Position& position, RaycastHandler* handler);
std::uint32_t RaycastInWorld(const PhysicsQuery& query, const Position& position, RaycastHandler* handler);
std::uint32_t Raycast(const PhysicsQuery& query, RaycastHandler* handler);
