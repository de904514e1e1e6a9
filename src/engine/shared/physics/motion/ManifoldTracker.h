// ManifoldTracker: turns one sweep of a movement proxy's world phantoms into movement.
//
// It keeps the proxy's current ContactManifold (one counted reference), merges the start and
// cast points of each sweep into it, builds one constraint plane per manifold point (plus a
// vertical plane for slopes too steep to walk, and a pull for points barely apart) and lets
// the surface-constraint solver slide the requested velocity along them. A cast that hits
// something ends the iteration at the hit, whatever the solver computed.
//
// SolveSurfaceConstraints is our own solver: it moves a point along the planes without ever
// entering one, stopping at the first new plane it reaches, projecting the velocity on the
// planes it rests against (one, the crease of two, the corner of three). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/physics/motion/ContactManifold.h"
#include "engine/shared/physics/motion/MoveStepRecords.h"

// The world a proxy phantom lives in, with the phantom's results of one cast.
struct WorldCastRecord {
    CellLocation worldLocation;
    Vec3 offset;
    platform::physkit::KitPhantom* phantom = nullptr;
    std::vector<platform::physkit::KitCdPoint> startPoints;
    std::vector<platform::physkit::KitCdPoint> castPoints;
    std::vector<platform::physkit::KitCdPoint> passPoints;

    // Header reset, collectors emptied (their storage kept).
    void Reset();
};

struct ManifoldParams {
    float angleSensitivity = 0.36f;
    float unused = 0.6f;
    float keepDistance = 0.0f;
    float staticFriction = 0.0f;
    float dynamicFriction = 1.0f;
    float extraUpStaticFriction = 0.0f;
    float extraDownStaticFriction = 0.0f;
    float maxSlopeCosine = 0.70710677f;
};

struct ConstraintPlane {
    float plane[4] = {};    // normal x, y, z and distance
    float velocity[4] = {}; // the surface's own velocity
    float staticFriction = 0.0f;
    float extraUpStaticFriction = 0.0f;
    float extraDownStaticFriction = 0.0f;
    float dynamicFriction = 0.0f;
    std::int32_t priority = 0;
};

struct SurfaceSolverInput {
    float velocity[4] = {};
    float maxSurfaceVelocity[4] = {1000.0f, 1000.0f, 1000.0f, 0.0f};
    float up[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    float time = 0.0f;
    float minTime = 0.0f;
    const ConstraintPlane* planes = nullptr;
    std::uint32_t planeCount = 0;
};

struct SurfaceSolverOutput {
    float displacement[4] = {};
    float velocity[4] = {};
    float timeUsed = 0.0f;
    // One per plane: the solver rested against it or ran into it.
    std::vector<std::uint8_t> touched;
};

void SolveSurfaceConstraints(const SurfaceSolverInput& input, SurfaceSolverOutput& output);

class ManifoldTracker {
public:
    ManifoldTracker();
    ~ManifoldTracker();
    ManifoldTracker(const ManifoldTracker&) = delete;
    ManifoldTracker& operator=(const ManifoldTracker&) = delete;

    ContactManifold* GetManifold() const noexcept { return m_manifold; }
    // Releases the current manifold and takes a counted reference to the given one.
    ContactManifold* SetManifold(ContactManifold* manifold);

    void UpdateManifold(const std::vector<WorldCastRecord>& records, float castLength);
    void MergePoints(std::vector<ContactPoint>& startPoints, std::vector<ContactPoint>& castPoints);
    void Solve(const std::vector<WorldCastRecord>& records, const float v[4], float time, bool ethereal,
               MoveIterationResult& out);

    float PointDistance(const ContactPoint& a, const ContactPoint& b) const;
    std::int32_t FindMatchingPoint(const ContactPoint& point) const;
    void PlaneFromPoint(const ContactPoint& point, ConstraintPlane& plane) const;

    // The kit's hits of every record, as contact points in the proxy's landblock coordinates.
    enum class Collector : std::uint8_t { Start, Cast, PassThrough };
    void CollectPoints(const std::vector<WorldCastRecord>& records, Collector which, float castLength,
                       std::vector<ContactPoint>& out) const;

    const ContactPoint& GetFirstCastHit() const noexcept { return m_firstCastHit; }
    bool HasCastHit() const noexcept { return m_hasCastHit; }
    ManifoldParams params;

private:
    ContactManifold* m_manifold;
    ContactPoint m_firstCastHit;
    bool m_hasCastHit = false;
    // Kept between iterations so a frame's solves reuse their storage.
    std::vector<ContactPoint> m_startPoints;
    std::vector<ContactPoint> m_castPoints;
    std::vector<ConstraintPlane> m_planes;
    std::vector<std::uint32_t> m_planePoints;
    SurfaceSolverOutput m_solverOutput;
};

// Whether a kit body belongs to a mobile entity (physics kind 3).
bool IsKitBodyOfMobileEntity(const platform::physkit::KitWorldObject* body);
