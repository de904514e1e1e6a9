// Polygon geometry (data type 82): the collision and placement geometry of an indoor
// structure. It holds, in archive order, an optional embedded triangle mesh, the polygon
// tree that answers whether a point is inside, polygon records and polygon shapes, an
// optional point list for a convex kit shape, and a property collection.
//
// It is the cell structure an environment cell loads: its polygon records are the openings
// (record n is opening n, the polygon a portal passes through), its property collection the
// cells' default properties, and its embedded mesh the triangles the cell collides with. The
// client's type-82 class adds a render mesh after these parts.
//
// Guarantees:
//   - reading checks every count against the bytes left before anything is made (E_FAIL);
//   - the first failing step stops the read; the object is then left as far as it got and
//     the archive carries the error, so the cache discards it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/cell/BspTree.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/geometry/Polygon.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/region/EnvCell.h"

class Archive;
class BoundingBox;
class CollisionMeshObject;
class PhysicsShape;

inline constexpr std::uint32_t kPolygonGeometryDataType = 82;

// The tree kind of the polygon tree: planes only, no bounds or leaf data.
inline constexpr int kPolygonTreeKind = 1;

// A reference-counted list of points that keeps the convex kit shape made from them.
// (The geometry layer's PointList is the polygon loop; this one is a plain point cloud.)
class CollisionPointList {
public:
    std::vector<Vec3> points;

    CollisionPointList() = default;
    CollisionPointList(const CollisionPointList&) = delete;
    CollisionPointList& operator=(const CollisionPointList&) = delete;

    void AddRef() { ++m_refCount; }
    void Release();

    // The kit's convex-vertices shape of the points, made on first call (null with the
    // null kit) and kept until the list goes.
    PhysicsShape* GetConvexShape();
    // The axis-aligned box of the points (reset, that is invalid, when there are none).
    void GetBoundingBox(BoundingBox& box) const;
    // A variable-length count, then the points.
    void Serialize(Archive& archive);

private:
    ~CollisionPointList();
    PhysicsShape* m_shape = nullptr;
    std::int32_t m_refCount = 1;
};

class PolygonGeometryObject : public CellStructure {
public:
    PolygonGeometryObject() = default;

    void Serialize(Archive& archive) override;
    void Reset() override { Clear(); }
    std::uint32_t GetDataType() const override { return kPolygonGeometryDataType; }
    DBObject* CreateNew() const override { return new PolygonGeometryObject(); }

    void Clear();

    // What a cell asks of its structure.
    std::uint32_t GetOpeningCount() const override { return static_cast<std::uint32_t>(records.size()); }
    const PropertyCollection& GetDefaultProperties() const override { return properties; }
    // The embedded mesh's triangles, three corners each; false without a mesh.
    bool CopyTriangles(std::vector<Vec3>& out) const override;

    // Walks the polygon tree: behind a plane (below -0.0002) to the negative child, else to
    // the positive one; running out behind a plane means outside, in front inside. False
    // without a tree.
    bool IsPointInside(const Vec3& point) const;
    // The point of the nearest polygon (shapes first, then records); false when no polygon
    // gave one.
    bool NearestPoint(const Vec3& query, Vec3& point);
    // The average of the distinct vertices of the polygon shapes (of the records when there
    // are no shapes); false when there are none.
    bool Centroid(Vec3& point) const;
    // Forwards to the embedded mesh; true without one.
    bool CollectTrianglePolygons(std::vector<Polygon>& polygons) const;

    CollisionMeshObject* GetMeshObject() const { return m_meshObject; }
    // Takes a reference (null removes the mesh).
    void SetMeshObject(CollisionMeshObject* object);
    CollisionPointList* GetPointList() const { return m_pointList; }
    // Takes a reference (null removes the list).
    void SetPointList(CollisionPointList* list);

    BspTree tree{kPolygonTreeKind};
    std::vector<TaggedPolygon> records;
    std::vector<Polygon> shapes;
    PropertyCollection properties;

protected:
    ~PolygonGeometryObject() override { Clear(); }

private:
    CollisionMeshObject* m_meshObject = nullptr;
    CollisionPointList* m_pointList = nullptr;
};

// Registers the database type cache of polygon geometry (data type 82), in the ordered
// start-up list. True when registered now or before; false when refused.
bool RegisterPolygonGeometryType();
