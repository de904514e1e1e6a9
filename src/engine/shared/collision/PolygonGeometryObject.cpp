/*
 * Loads, saves and answers spatial questions about a structure's polygons, and registers the type
 * cache that creates such objects. One Serialize routine serves both directions: reading first
 * clears the object, then checks the counts against the bytes left before resizing, and the first
 * error ends the run. The mesh and the point list are shared by reference count through their
 * setters, while the tree, records, shapes and properties are held by value. The queries then run
 * over the tree, the polygons or the mesh.
 */
#include "engine/shared/collision/PolygonGeometryObject.h"

#include <cfloat>

#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/collision/CollisionMesh.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/geometry/BoundingBox.h"

namespace polygongeometry_detail {

// Keeps points on or barely behind a plane on its positive side: a distance of -0.0001 still goes
// to the positive child, -0.0003 to the negative one.
constexpr float kInsideTolerance = 0.0002f;
// The smallest stored forms: a polygon is its 32-bit point count, a record adds its kind
// byte, a point is three floats.
constexpr std::uint32_t kMinPolygonBytes = 4;
constexpr std::uint32_t kMinRecordBytes = 5;
constexpr std::uint32_t kPointBytes = 12;

// A 32-bit count that the bytes left could hold at `minBytes` an element; E_FAIL otherwise.
bool SerializeCount(Archive& archive, std::uint32_t& count, std::uint32_t minBytes)
{
    if (archive.SerializeUInt32(count) == nullptr) return false;
    // Dividing the bytes left avoids the overflow that count * minBytes could hit. With 12 bytes
    // left and 5 per element, 12 / 5 gives 2, so a count of 3 is refused before the caller resizes
    // anything.
    if (archive.IsReading() && count > archive.GetBytesLeft() / minBytes) {
        archive.SetError(E_FAIL);
        return false;
    }
    return true;
}

} // namespace polygongeometry_detail

using namespace polygongeometry_detail;

// ---- CollisionPointList ----

CollisionPointList::~CollisionPointList()
{
    delete m_shape;
}

void CollisionPointList::Release()
{
    if (--m_refCount == 0) delete this;
}

PhysicsShape* CollisionPointList::GetConvexShape()
{
    // The shape is a snapshot: points changed directly after it is made do not reach it. Only a
    // read through Serialize drops it.
    if (m_shape == nullptr) m_shape = GetPhysicsShapeKit().CreateConvexShape(points);
    return m_shape;
}

void CollisionPointList::GetBoundingBox(BoundingBox& box) const
{
    box.Reset();
    for (const Vec3& p : points)
        box.AddPoint(p);
}

void CollisionPointList::Serialize(Archive& archive)
{
    std::uint32_t count = static_cast<std::uint32_t>(points.size());
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        points.clear();
        if (count > archive.GetBytesLeft() / kPointBytes) {
            archive.SetError(E_FAIL);
            return;
        }
        // The kept shape was built from the former points, so it must go with them; GetConvexShape
        // builds a new one on demand.
        delete m_shape;
        m_shape = nullptr;
        points.resize(count);
    }
    for (Vec3& p : points)
        p.Serialize(archive);
}

// ---- PolygonGeometryObject ----

void PolygonGeometryObject::Clear()
{
    // Setting null gives back the references held. The destructor relies on this, and a second
    // Clear finds nothing left to release.
    SetMeshObject(nullptr);
    SetPointList(nullptr);
    tree.root.reset();
    records.clear();
    shapes.clear();
    properties.Clear();
}

void PolygonGeometryObject::SetMeshObject(CollisionMeshObject* object)
{
    // The new reference is taken before the old one is dropped; otherwise setting the object
    // already held could destroy it in between.
    if (object != nullptr) object->AddRef();
    if (m_meshObject != nullptr) m_meshObject->Release();
    m_meshObject = object;
}

void PolygonGeometryObject::SetPointList(CollisionPointList* list)
{
    if (list != nullptr) list->AddRef();
    if (m_pointList != nullptr) m_pointList->Release();
    m_pointList = list;
}

void PolygonGeometryObject::Serialize(Archive& archive)
{
    const bool reading = archive.IsReading();
    if (reading) Clear();

    SerializeHeader(archive);
    if (archive.IsInError()) return;

    bool hasMesh = m_meshObject != nullptr;
    archive.SerializeBool(hasMesh);
    if (archive.IsInError()) return;
    if (hasMesh) {
        if (reading) {
            CollisionMeshObject* mesh = new CollisionMeshObject();
            SetMeshObject(mesh);
            mesh->Release();
        }
        m_meshObject->Serialize(archive);
        if (archive.IsInError()) return;
    }

    tree.Serialize(archive);
    if (archive.IsInError()) return;

    std::uint32_t count = static_cast<std::uint32_t>(records.size());
    if (!SerializeCount(archive, count, kMinRecordBytes)) return;
    if (reading) records.resize(count);
    for (TaggedPolygon& record : records) {
        record.Serialize(archive);
        if (archive.IsInError()) return;
    }

    count = static_cast<std::uint32_t>(shapes.size());
    if (!SerializeCount(archive, count, kMinPolygonBytes)) return;
    if (reading) shapes.resize(count);
    for (Polygon& shape : shapes) {
        shape.Serialize(archive);
        if (archive.IsInError()) return;
    }

    if (reading) {
        CollisionPointList* list = new CollisionPointList();
        SetPointList(list);
        // The list starts with one reference and SetPointList adds a second, so dropping the
        // creator's leaves 1, held by this object.
        list->Release();
    }
    if (m_pointList != nullptr) {
        m_pointList->Serialize(archive);
    } else {
        // The count is part of the stored form even without a list. A null list therefore reads
        // back as an empty one.
        std::uint32_t noPoints = 0;
        WriteVarUInt(noPoints, archive);
    }
    if (archive.IsInError()) return;

    properties.Serialize(archive);
}

bool PolygonGeometryObject::IsPointInside(const Vec3& point) const
{
    const BspNode* node = tree.root.get();
    if (node == nullptr) return false;
    // Each pass goes one level down, so the loop ends at the first missing child on the point's
    // side.
    for (;;) {
        if (node->plane.Distance(point) < -kInsideTolerance) {
            if (node->negative == nullptr) return false;
            node = node->negative.get();
        } else {
            if (node->positive == nullptr) return true;
            node = node->positive.get();
        }
    }
}

bool PolygonGeometryObject::NearestPoint(const Vec3& query, Vec3& point)
{
    float best = FLT_MAX;
    bool found = false;
    auto consider = [&](Polygon& polygon) {
        int code = 0;
        Vec3 candidate;
        if (!polygon.ClosestPoint(query, code, candidate)) return;
        const float distance = (candidate - query).LengthSquared();
        // Squared lengths order the same way as lengths and need no root. The strict comparison
        // keeps the earlier polygon on a tie, and point stays untouched when no polygon answers.
        if (distance < best) {
            best = distance;
            point = candidate;
            found = true;
        }
    };
    for (Polygon& shape : shapes)
        consider(shape);
    for (TaggedPolygon& record : records)
        consider(record.polygon);
    return found;
}

bool PolygonGeometryObject::Centroid(Vec3& point) const
{
    // Neighbouring polygons repeat shared corners, which would pull the average towards them. Two
    // squares with a common edge list 8 corners but count as 6 here.
    PointList distinct;
    if (!shapes.empty()) {
        for (const Polygon& shape : shapes)
            for (const Vec3& v : shape.Points())
                distinct.AppendUnique(v);
    } else {
        for (const TaggedPolygon& record : records)
            for (const Vec3& v : record.polygon.Points())
                distinct.AppendUnique(v);
    }
    if (distinct.Empty()) return false;
    Vec3 sum;
    for (const Vec3& v : distinct.Points())
        sum += v;
    point = sum / static_cast<float>(distinct.Count());
    return true;
}

bool PolygonGeometryObject::CollectTrianglePolygons(std::vector<Polygon>& polygons) const
{
    return m_meshObject == nullptr || m_meshObject->CollectTrianglePolygons(polygons);
}

bool RegisterPolygonGeometryType()
{
    if (GetTypeCacheOf(kPolygonGeometryDataType) != nullptr) return true;
    DBTypeCache* cache =
        new DBTypeCache([]() -> DBObject* { return new PolygonGeometryObject(); }, kPolygonGeometryDataType);
    // A refused cache has not changed hands, so it is deleted here.
    if (!RegisterTypeCache(cache)) {
        delete cache;
        return false;
    }
    return true;
}

bool PolygonGeometryObject::CopyTriangles(std::vector<Vec3>& out) const
{
    const CollisionMesh* mesh = m_meshObject != nullptr ? m_meshObject->GetMesh() : nullptr;
    if (mesh == nullptr) return false;
    // Triangles are appended after what out already holds. The count is widened first, because
    // three times a 32-bit count can exceed 32 bits.
    out.reserve(out.size() + std::size_t{mesh->GetTriangleCount()} * 3);
    for (std::uint32_t i = 0; i < mesh->GetTriangleCount(); ++i) {
        const MeshTriangle* triangle = mesh->GetTriangle(i);
        for (const std::uint16_t corner : triangle->index)
            out.push_back(mesh->GetVertex(corner));
    }
    return true;
}
