// The last step of a placement pass: may the shape stand among the world's objects at the
// test position, and if not, where should it go?
//
// Three stages: a ray straight down finds the floor under the shape; a floor that is a mesh
// tree pushes the shape out of its triangles; without a floor, up to eight penetration
// queries push the shape along the deepest contact (or raise it, doubling the step, while it
// touches terrain or a ceiling). Every spot found stuck goes into the check's blocked
// spheres, and later pushes of the same check travel through them rather than back into one.
//
// The queries are reached through PlacementObjectQueries; KitPlacementQueries answers them
// from a landblock's PhysicsWorld. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/object/SerializableObject.h"
#include "engine/shared/physics/placement/PlacementSystem.h"

class PhysicsWorld;

// One result of a ray or penetration query, in the test landblock's coordinates.
struct PlacementQueryResult {
    // Bit 0 terrain, bit 1 ceiling: rays ignore them, contacts with them raise the shape.
    std::uint8_t flags = 0;
    // Bit 0: a triangle of this object counts only where the point in front of it is indoors.
    std::uint8_t flags2 = 0;
    const platform::physkit::KitShape* shape = nullptr;
    std::int32_t shapeKey = -1;
    Position objectPosition;
    // 0 when the ray meets the hit triangle's front face, 1 otherwise (or without a triangle).
    std::uint8_t entry = 1;
    // What the hit is (the kit object); exits and entries of one object pair up by it.
    const void* identity = nullptr;
    // Contacts: the way out of the obstacle, as long as the penetration is deep.
    Vec3 contact;
};

// Keeps the hits of the downward ray that may be floors, in the order they arrive.
class RayHitCollector {
public:
    RayHitCollector(const Position& reference, const Vec3& direction) : m_reference(reference), m_direction(direction)
    {
    }
    void AddResult(const PlacementQueryResult& result);
    const std::vector<PlacementQueryResult>& GetResults() const noexcept { return m_results; }

private:
    Position m_reference;
    Vec3 m_direction;
    std::vector<PlacementQueryResult> m_results;
};

// The ray hit collector as an object of its own, made by its class factory for a caller that
// holds it by reference (the placement test itself keeps one on its stack).
class RegisteredRayHitCollector final : public SerializableObject {
public:
    // {4B8D400A-3283-4A92-824D-2FB6A4A088D3}
    static constexpr IID InterfaceId = MakeGuid(0x4B8D400A, 0x3283, 0x4A92, 0x824D, 0x2FB6A4A088D3ull);
    // {903D70ED-FD81-40CB-871B-192CC06A8DA5}
    static constexpr CLSID ClassId = MakeGuid(0x903D70ED, 0xFD81, 0x40CB, 0x871B, 0x192CC06A8DA5ull);

    RegisteredRayHitCollector() : m_collector(Position(), Vec3(0.0f, 0.0f, -1.0f)) {}
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_refCount.fetch_add(1) + 1; }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    bool CanSerialize(Archive&) override { return true; }

    void AddResult(const PlacementQueryResult& result) { m_collector.AddResult(result); }
    const std::vector<PlacementQueryResult>& GetResults() const noexcept { return m_collector.GetResults(); }

private:
    ~RegisteredRayHitCollector() override = default;
    RayHitCollector m_collector;
    std::atomic<std::uint32_t> m_refCount{1};
};

// Files the factory of the ray hit collector under its class id.
void RegisterRayHitCollectorClass();

// Keeps the contacts of one penetration query and the deepest of them.
class PenetrationCollector {
public:
    void Reset();
    void AddResult(const PlacementQueryResult& result);

    std::vector<PlacementQueryResult> contacts;
    std::int32_t count = 0;
    std::int32_t raiseIndex = -1;
    std::int32_t deepestIndex = -1;
    bool raise = false;
    Vec3 direction;
    float length = 0.0f;
};

// The collision queries of one landblock the object test issues.
class PlacementObjectQueries {
public:
    // The ray from start along the unit direction (at most 1000 long) into the collector;
    // 0 or 2 when results may be read.
    virtual std::uint32_t RayQuery(IUnknown* subject, const Position& start, const Vec3& direction, float length,
                                   RayHitCollector& collector) = 0;
    // Every object the shape at the position penetrates, one contact each.
    virtual void PenetrationQuery(IUnknown* subject, const platform::physkit::KitShape& shape, const Position& at,
                                  PenetrationCollector& collector) = 0;
    // The cell body nearest to the sphere (centre in the landblock), as a result record.
    virtual bool FindNearestCellBody(const Vec3& centre, float radius, PlacementQueryResult& out) = 0;

protected:
    ~PlacementObjectQueries() = default;
};

inline constexpr int kPlacementPenetrationTries = 8;
inline constexpr int kPlacementMeshTries = 20;

// 2 when testPosition was moved, 0 when not, 1 when a stage found nothing to stand on.
std::uint32_t TestPlacementAgainstObjects(PlacementObjectQueries& queries, PlacementPhysics& physics,
                                          Position& testPosition, PlacementRequest& request, BlockedSphereList& blocked);

// The floor under the shape: 1 (floor copied out), 2 nothing below, 0 no usable floor.
std::uint32_t FindPlacementFloor(PlacementObjectQueries& queries, const PlacementShapeMeasures& measures,
                                 const Position& testPosition, IUnknown* subject, PlacementQueryResult& floor);
// Out of a mesh-tree floor: 2 moved (testPosition changed), 1 not a mesh tree or no triangle.
std::uint32_t PushOutOfMeshFloor(PlacementPhysics& physics, const PlacementShapeMeasures& measures,
                                 Position& testPosition, const PlacementQueryResult& floor, BlockedSphereList& blocked);
// How far to move from start along the unit direction to leave every blocked sphere.
Vec3 PushClearOfBlockedSpheres(const BlockedSphereList& blocked, const Position& start, const Vec3& direction);
// How far the shape at the position reaches from its origin along the direction.
float PlacementShapeExtent(const PlacementShapeMeasures& measures, const Position& at, const Vec3& direction);

// The queries answered from a landblock's physics world. Objects whose owner is the subject
// are never hit.
class KitPlacementQueries final : public PlacementObjectQueries {
public:
    explicit KitPlacementQueries(PhysicsWorld& world) : m_world(&world) {}
    void Bind(PhysicsWorld& world) noexcept { m_world = &world; }
    std::uint32_t RayQuery(IUnknown* subject, const Position& start, const Vec3& direction, float length,
                           RayHitCollector& collector) override;
    void PenetrationQuery(IUnknown* subject, const platform::physkit::KitShape& shape, const Position& at,
                          PenetrationCollector& collector) override;
    bool FindNearestCellBody(const Vec3& centre, float radius, PlacementQueryResult& out) override;

private:
    PhysicsWorld* m_world;
};
