// The placement system: may an entity's collision shape stand at a position, and if not,
// where is the nearest spot where it may?
//
// CheckPlacement works on a PlacementRequest built by the caller; only the request's working
// `position` carries the outcome. Result codes:
//   0 acceptable (possibly after moving `position`), or no check was needed;
//   1 the ring search could not test any sample;
//   2 the world data for the check is not available (no block manager, landblock or physics);
//   3 more adjustment than allowed (over 20 passes, or any move without AllowAdjust);
//   4 the position is invalid or could not be moved to a valid one.
// An invalid position gives 4 before any service is touched. Resolution runs pass after pass:
// every move re-normalises the position and repeats every test at the new spot.
//
// The landblock data, cells, terrain and object test are reached through PlacementWorld, a
// narrow interface installed by the block manager's owner; without one every check that
// needs world data gives 2. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/position/Position.h"
#include "platform/physkit/PhysKit.h"

enum : std::uint32_t {
    kPlacementOk = 0,
    kPlacementNothingTested = 1,
    kPlacementNoWorldData = 2,
    kPlacementTooMuchAdjustment = 3,
    kPlacementInvalid = 4,
};

inline constexpr int kPlacementMaxPass = 20;

class PlacementObjectQueries;

struct PlacementRequest {
    // The request holds a kit reference on the shape and a reference on the owner.
    PlacementRequest(platform::physkit::KitShape* shape, bool skipObjects, IUnknown* owner,
                     const ResolvedPosition& requested);
    ~PlacementRequest();
    PlacementRequest(const PlacementRequest&) = delete;
    PlacementRequest& operator=(const PlacementRequest&) = delete;

    platform::physkit::KitShape* shape;
    bool skipObjects;
    InterfaceHolder<IUnknown> owner;
    ResolvedPosition requested;
    Position initialPosition;
    Position position;
};

// Places where a shape was found stuck during one check; later pushes avoid them.
struct BlockedSphere {
    CellLocation location;
    Vec3 centre;
    float radius = 0.0f;
};
using BlockedSphereList = std::vector<BlockedSphere>;
// Stores the sphere {c, r} (c in the position's block) at the position's location.
void AddBlockedSphere(BlockedSphereList& list, const Position& at, const Vec3& centre, float radius);
// Whether the sphere at the position overlaps any blocked sphere (across blocks).
bool IsInBlockedSphere(const BlockedSphereList& list, const Position& at, const Vec3& centre, float radius);

// An indoor cell's geometry, in the cell's local frame.
class PlacementCell {
public:
    virtual const Position& GetCellPosition() const = 0;
    // The BSP point test.
    virtual bool ContainsPoint(const Vec3& local) const = 0;
    virtual bool SphereOverlaps(const Vec3& centre, float radius) const = 0;
    virtual void GetBoundingSphere(Vec3& centre, float& radius) const = 0;
    // The nearest point of the cell's polygons to the sphere; false when none is near.
    virtual bool NearestPolygonPoint(const Vec3& centre, float radius, Vec3& out) const = 0;
    // A stable interior point used to choose among overlapping cells.
    virtual Vec3 GetReferencePoint() const = 0;
    virtual int GetPolygonCount() const = 0;
    virtual bool PolygonTouchesSphere(int index, const Vec3& centre, float radius) const = 0;
    // The polygon's plane: normal x, y, z and d.
    virtual void GetPolygonPlane(int index, Vec3& normal, float& d) const = 0;

protected:
    ~PlacementCell() = default;
};

// A landblock's physics world as the placement check asks it.
class PlacementPhysics {
public:
    // The landblock's location (cell 0, the landblock's instance).
    virtual const CellLocation& GetLandblockLocation() const = 0;
    virtual bool FindCellContainingPoint(const Vec3& point, std::uint16_t& cell) = 0;
    virtual bool CollectCellsInBox(const Vec3& minimum, const Vec3& maximum, std::vector<std::uint16_t>& cells) = 0;
    // The terrain plane {a, b, c, d} under a position of this landblock; false when none.
    virtual bool GetTerrainPlane(const Position& at, float plane[4]) = 0;
    // The ray and penetration queries of the object test; null skips the test.
    virtual PlacementObjectQueries* GetObjectQueries() { return nullptr; }

protected:
    ~PlacementPhysics() = default;
};

// The services one check reaches: the block manager, the physics system's worlds and the
// test against world objects.
class PlacementWorld {
public:
    // Whether the block manager exists (false: every check that needs it gives 2).
    virtual bool HasBlockManager() = 0;
    // The landblock of the position exists; physics is its physics world (null until loaded).
    virtual bool GetLandblock(const Position& at, PlacementPhysics*& physics) = 0;
    virtual PlacementCell* GetCell(const CellLocation& cell) = 0;
    // The registered physics world of a landblock location, or null.
    virtual PlacementPhysics* GetPhysicsWorld(const CellLocation& landblock) = 0;
    // The object test at testPosition (moved in place): 2 moved, 0 not, 1 nothing to stand on.
    // By default the test runs over the physics world's object queries (0 without them).
    virtual std::uint32_t TestAgainstObjects(PlacementPhysics& physics, Position& testPosition,
                                             PlacementRequest& request, BlockedSphereList& blocked);

protected:
    ~PlacementWorld() = default;
};

void SetPlacementWorld(PlacementWorld* world) noexcept;
PlacementWorld* GetPlacementWorld() noexcept;

// The shape's measures for the placement steps.
struct PlacementShapeMeasures {
    Vec3 boxMin;
    Vec3 boxMax;
    Vec3 sphereCentre;
    float sphereRadius = 0.0f;
    float horizontalRadius = 0.0f;
};
PlacementShapeMeasures MeasurePlacementShape(const platform::physkit::KitShape& shape);
// The shape's box turned by the position's frame and moved to its origin.
void PlacementWorldBox(const PlacementShapeMeasures& measures, const Position& at, Vec3& minimum, Vec3& maximum);

// Lifts a test position standing on or in the terrain: the allowance for the slope is
// r / c - r for a plane with c above 0.05; true when the position was raised.
bool SnapAboveTerrain(PlacementPhysics& physics, const PlacementShapeMeasures& measures, Position& testPosition);
// The cell nearest to the sphere (centre in the landblock), within 8 doublings of its radius.
bool FindNearestCellId(PlacementWorld& world, PlacementPhysics& physics, const Vec3& centre, float radius,
                       std::uint16_t& cell);

class PlacementSystem final : public IUnknown {
public:
    // {7E7FE134-7BAE-4AEA-B9E1-DB5F978000E6}
    static constexpr IID InterfaceId = MakeGuid(0x7E7FE134, 0x7BAE, 0x4AEA, 0xB9E1, 0xDB5F978000E6ull);
    // {473F70BA-8B2B-462F-8DFB-8403A6F38366}
    static constexpr CLSID ClassId = MakeGuid(0x473F70BA, 0x8B2B, 0x462F, 0x8DFB, 0x8403A6F38366ull);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;

    std::uint32_t CheckPlacement(PlacementRequest& request);

private:
    ~PlacementSystem() override = default;
    std::uint32_t m_refCount = 1;
};

// One resolution pass (and the passes it starts) at the request's working position.
std::uint32_t ResolvePlacement(PlacementRequest& request, BlockedSphereList& blocked, int pass);

// Registers the placement system in the ServiceRegistry under its class id.
void RegisterPlacementSystemService();

// The physics components' placement service over the registered placement system: the query's
// kit shape is checked at its target (objects skipped for an entity without physics), and on 0
// the query takes the working position. Every other code passes through: 2, the world data is
// not loaded yet, holds the placement pending. Null while no placement system is registered.
class PlacementService;
PlacementService* GetRegisteredPlacementService();
// How the registered placement system answered the physics components' placements.
struct ComponentPlacementCounts {
    std::uint32_t asked = 0;
    std::uint32_t placed = 0;
    std::uint32_t moved = 0;
    std::uint32_t pending = 0;
    std::uint32_t refused = 0;
};
ComponentPlacementCounts GetComponentPlacementCounts();
