/*
 * Builds and owns the occlusion library's counterparts of scene things: write models from meshes,
 * test objects from regions, spheres and boxes, and portals from polygons. The static creators run
 * a build step on a fresh wrapper and hand it out only if that step succeeds; otherwise releasing
 * the wrapper frees whatever was already attached. Geometry and matrices are converted to library
 * axes on the way in. After creation, the setters forward cell, matrix and property changes to the
 * library objects, and skip values equal to the cached ones.
 */
#include "engine/client/render/cull/VisibilityObject.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/client/render/cull/CullProxy.h"
#include "engine/client/render/cull/CullSystem.h"

namespace visibilityobject_detail {

constexpr std::int32_t kCost = 10000;
constexpr float kCostWeight = 10000.0f;

// Without a cull system the answer is no, so objects can also be built before the system exists.
bool HardwareQueries()
{
    const CullSystem* system = CullSystem::Get();
    return system != nullptr && system->hardwareQueries;
}

// The box corners in library order, re-sorted so the first is the minimum on every axis;
// false for a coordinate that is not finite.
bool LibraryBox(const float (&box)[6], viskit::Vector3& lo, viskit::Vector3& hi)
{
    // This test has to come first: fmin and fmax return the other operand when one is NaN, so a
    // bad coordinate would vanish unnoticed below.
    for (float value : box)
        if (!std::isfinite(value)) return false;
    const viskit::Vector3 a = ToLibraryVector(box[0], box[1], box[2]);
    const viskit::Vector3 b = ToLibraryVector(box[3], box[4], box[5]);
    // The corners may arrive in any order. A box of (0, 0, 5) and (1, 2, 3) becomes a = (0, 5, 0)
    // and b = (1, 3, 2), giving lo = (0, 3, 0) and hi = (1, 5, 2).
    lo = {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    hi = {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    return true;
}

Vec3 NormalizeOrZero(const Vec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negated comparison so that a NaN length also gives the zero vector, as do
    // lengths under 1e-6.
    if (!(length >= 1e-6f)) return {0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}

struct SphereArguments {
    Vec3 centre;
    float radius;
};
// Holds pointers to the caller's data, which is enough because the build finishes before the
// creator returns.
struct BoxArguments {
    const float (*box)[6];
    const Buffer<CullWriteModel*>* writeModels;
};
struct PolygonArguments {
    const Buffer<Vec3>* polygon;
    bool backFace;
};

} // namespace visibilityobject_detail

using namespace visibilityobject_detail;

// Cuts the polygon into a fan around vertex 0, which covers it correctly only if it is convex.
// Four vertices give the triangles (0, 1, 2) and (0, 2, 3). Fewer than three give null; otherwise
// the caller owns the returned model and must release it.
viskit::MeshModel* CreatePolygonModel(const Buffer<Vec3>& polygon, bool backFace)
{
    const std::uint32_t n = polygon.Count();
    if (n < 3) return nullptr;
    std::vector<viskit::Vector3> vertices;
    vertices.reserve(n);
    for (const Vec3& v : polygon) vertices.push_back(ToLibraryVector(v.x, v.y, v.z));
    std::vector<viskit::Vector3i> triangles;
    triangles.reserve(n - 2);
    for (std::uint32_t i = 2; i < n; ++i)
        triangles.push_back({0, static_cast<std::int32_t>(i - 1), static_cast<std::int32_t>(i)});
    return viskit::MeshModel::create(vertices.data(), triangles.data(), static_cast<std::int32_t>(n),
                                     static_cast<std::int32_t>(n - 2), backFace);
}

// Builds a frame at p whose rows are the first edge, the polygon's normal, the in-plane direction
// square to that edge, and the origin. For p = (0, 0, 0), q = (2, 0, 0), r = (0, 0, 3) the rows
// begin (1, 0, 0), (0, -1, 0), (0, 0, 1). The points must not lie on one line, because the normal
// and the third row would then be zero.
Matrix4 PortalFrame(const Vec3& p, const Vec3& q, const Vec3& r)
{
    const Vec3 e = NormalizeOrZero({q.x - p.x, q.y - p.y, q.z - p.z});
    const Vec3 f = NormalizeOrZero({r.x - p.x, r.y - p.y, r.z - p.z});
    const Vec3 n = NormalizeOrZero(e.Cross(f));
    const Vec3 u = NormalizeOrZero(n.Cross(e));
    Matrix4 frame;
    frame.SetRow(0, e, 0.0f);
    frame.SetRow(1, n, 0.0f);
    frame.SetRow(2, u, 0.0f);
    frame.SetRow(3, p, 1.0f);
    return frame;
}

// ---- CullWriteModel -------------------------------------------------------------------------

HRESULT CullWriteModel::Create(const CullMeshSource& mesh, std::uint32_t level, CullWriteModel*& out)
{
    return FinishCreation(
        new (std::nothrow) CullWriteModel(), [&](CullWriteModel& model) { return model.Build(mesh, level); }, out);
}

bool CullWriteModel::Build(const CullMeshSource& mesh, std::uint32_t level)
{
    CullMeshGeometry geometry;
    // A stride below 12 bytes cannot hold the three position floats that are read from the start
    // of each vertex.
    if (!mesh.GetWriteModelGeometry(level, geometry) || geometry.vertices == nullptr || geometry.indices == nullptr ||
        geometry.vertexStride < 12)
        return false;
    std::vector<viskit::Vector3> vertices(geometry.vertexCount);
    for (std::uint32_t i = 0; i < geometry.vertexCount; ++i) {
        float position[3];
        // Copied bytewise because the stride need not keep positions aligned for float access.
        std::memcpy(position, geometry.vertices + static_cast<std::size_t>(i) * geometry.vertexStride, sizeof(position));
        vertices[i] = ToLibraryVector(position[0], position[1], position[2]);
    }
    std::vector<std::int32_t> indices(geometry.indexCount);
    for (std::uint32_t i = 0; i < geometry.indexCount; ++i) {
        // An index size of 2 is read as 16-bit; any other value is treated as 32-bit.
        if (geometry.indexSize == 2) {
            std::uint16_t index;
            std::memcpy(&index, static_cast<const std::uint8_t*>(geometry.indices) + i * 2u, sizeof(index));
            indices[i] = index;
        } else {
            std::uint32_t index;
            std::memcpy(&index, static_cast<const std::uint8_t*>(geometry.indices) + i * 4u, sizeof(index));
            indices[i] = static_cast<std::int32_t>(index);
        }
    }
    // The index array read as triangles; an incomplete last triangle is left out.
    std::vector<viskit::Vector3i> triangles(geometry.indexCount / 3);
    for (std::size_t t = 0; t < triangles.size(); ++t)
        triangles[t] = {indices[t * 3], indices[t * 3 + 1], indices[t * 3 + 2]};
    // The final argument is the one CreatePolygonModel passes as backFace; write models always set
    // it.
    viskit::MeshModel* model =
        viskit::MeshModel::create(vertices.data(), triangles.data(), static_cast<std::int32_t>(vertices.size()),
                                  static_cast<std::int32_t>(triangles.size()), true);
    // The old model is released only once the new one exists, so a failed rebuild leaves the
    // previous model in place.
    if (model == nullptr) return false;
    model->set(1, true);
    model->set(2, true);
    if (m_model != nullptr) m_model->release();
    m_model = model;
    return true;
}

CullWriteModel::~CullWriteModel()
{
    if (m_model != nullptr) m_model->release();
    m_model = nullptr;
}

// ---- VisibilityObject -----------------------------------------------------------------------

HRESULT VisibilityObject::CreateWith(Builder build, const void* arguments, CullProxy* proxy, VisibilityObject*& out)
{
    // The one path all four creators share. Each build function casts the untyped arguments back
    // without a check, so the builder and the structure passed with it must be changed together.
    return FinishCreation(
        new (std::nothrow) VisibilityObject(),
        [&](VisibilityObject& object) { return (object.*build)(arguments, proxy); }, out);
}

HRESULT VisibilityObject::CreateRegionOfInfluence(const float (&box)[6], CullProxy* proxy, VisibilityObject*& out)
{
    return CreateWith(&VisibilityObject::BuildRegion, &box, proxy, out);
}

HRESULT VisibilityObject::CreateSphere(const Vec3& centre, float radius, CullProxy* proxy, VisibilityObject*& out)
{
    const SphereArguments arguments{centre, radius};
    return CreateWith(&VisibilityObject::BuildSphere, &arguments, proxy, out);
}

HRESULT VisibilityObject::CreateBox(const float (&box)[6], const Buffer<CullWriteModel*>& writeModels,
                                    CullProxy* proxy, VisibilityObject*& out)
{
    const BoxArguments arguments{&box, &writeModels};
    return CreateWith(&VisibilityObject::BuildBox, &arguments, proxy, out);
}

HRESULT VisibilityObject::CreatePortalPair(const Buffer<Vec3>& polygon, bool backFace, CullProxy* proxy,
                                           VisibilityObject*& out)
{
    const PolygonArguments arguments{&polygon, backFace};
    return CreateWith(&VisibilityObject::BuildPortalPair, &arguments, proxy, out);
}

// Takes over the caller's reference in every case: a stored object is released with the wrapper,
// and one that could not be stored is released here. Build functions therefore never release an
// object after passing it in, and a null from a failed library creation simply yields false.
bool VisibilityObject::Append(viskit::Object* object)
{
    if (object == nullptr) return false;
    if (!m_objects.Add(object)) {
        object->release();
        return false;
    }
    object->setCost(kCost, kCost, kCostWeight);
    return true;
}

bool VisibilityObject::BuildRegion(const void* arguments, CullProxy* proxy)
{
    const auto& box = *static_cast<const float(*)[6]>(arguments);
    viskit::Vector3 lo, hi;
    if (!LibraryBox(box, lo, hi)) return false;
    viskit::OBBModel* model = viskit::OBBModel::create(lo, hi);
    if (model == nullptr) return false;
    viskit::RegionOfInfluence* region = viskit::RegionOfInfluence::create(model);
    // The region holds the model from here on, so the creation reference is dropped whether or not
    // the region was made.
    model->release();
    if (!Append(region)) return false;
    m_main = region;
    region->setUserPointer(proxy);
    return true;
}

bool VisibilityObject::BuildSphere(const void* arguments, CullProxy* proxy)
{
    const auto& sphere = *static_cast<const SphereArguments*>(arguments);
    // Exchanging two axes keeps lengths, so the radius goes in unconverted.
    viskit::SphereModel* model =
        viskit::SphereModel::create(ToLibraryVector(sphere.centre.x, sphere.centre.y, sphere.centre.z), sphere.radius);
    if (model == nullptr) return false;
    viskit::Object* object = viskit::Object::create(model);
    model->release();
    if (!Append(object)) return false;
    m_main = object;
    object->setUserPointer(proxy);
    object->set(6, HardwareQueries());
    return true;
}

bool VisibilityObject::BuildBox(const void* arguments, CullProxy* proxy)
{
    const auto& box = *static_cast<const BoxArguments*>(arguments);
    viskit::Vector3 lo, hi;
    if (!LibraryBox(*box.box, lo, hi)) return false;
    viskit::OBBModel* model = viskit::OBBModel::create(lo, hi);
    if (model == nullptr) return false;
    viskit::Object* main = viskit::Object::create(model);
    bool built = Append(main);
    if (built) {
        m_main = main;
        main->set(6, HardwareQueries());
        main->setUserPointer(proxy);
        const Buffer<CullWriteModel*>& writeModels = *box.writeModels;
        // A single write model goes on the main object. With several, each gets an object of its
        // own: three write models make four library objects, and the main one carries none.
        if (writeModels.Count() == 1) {
            main->setWriteModel(writeModels[0] != nullptr ? writeModels[0]->GetModel() : nullptr);
        } else if (writeModels.Count() > 1) {
            for (CullWriteModel* writeModel : writeModels) {
                // Extra objects share the main object's box and proxy, so a visibility report for
                // any of them stamps the same proxy.
                viskit::Object* extra = viskit::Object::create(model);
                if (!Append(extra)) {
                    // Leaves the loop instead of returning, so that the model is still released
                    // below. The objects already appended go with the wrapper.
                    built = false;
                    break;
                }
                extra->setUserPointer(proxy);
                extra->setWriteModel(writeModel != nullptr ? writeModel->GetModel() : nullptr);
                extra->setVisibilityParent(main);
            }
        }
    }
    model->release();
    return built;
}

bool VisibilityObject::BuildPortalPair(const void* arguments, CullProxy* proxy)
{
    const auto& polygon = *static_cast<const PolygonArguments*>(arguments);
    viskit::MeshModel* model = CreatePolygonModel(*polygon.polygon, polygon.backFace);
    if (model == nullptr) return false;
    model->set(1, true);
    const bool hardware = HardwareQueries();
    // Both portals start without a target because neither can name the other until both exist; the
    // first is linked to the second further down.
    viskit::VirtualPortal* first = viskit::VirtualPortal::create(model, nullptr);
    bool built = Append(first);
    viskit::VirtualPortal* second = nullptr;
    if (built) {
        m_main = first;
        first->set(6, hardware);
        second = viskit::VirtualPortal::create(model, nullptr);
        built = Append(second);
    }
    if (built) {
        second->set(6, hardware);
        first->setUserPointer(proxy);
        first->setTargetPortal(second);
        first->set(3, true);
        first->set(4, true);
        if (!hardware) first->set(0, false);
        // With no proxy, reports about the second portal stamp nothing and do not move the
        // commander's portal depth.
        second->setUserPointer(nullptr);
        second->set(0, false);
        // Remembered so that SetCachedProperty can leave this portal out.
        m_target = second;
        const Buffer<Vec3>& points = *polygon.polygon;
        // Three points are certain to exist here, since CreatePolygonModel returns null for fewer
        // and the build has then already ended.
        const Matrix4 frame = PortalFrame(points[0], points[1], points[2]);
        VisibilityPortal::SetWarpMatrix(first, frame);
        // The second frame is the first reflected in the polygon's plane: only the normal row
        // changes sign, so (0, -1, 0) becomes (0, 1, 0) while both in-plane axes and the origin
        // stay.
        Matrix4 mirrored = frame;
        for (int c = 0; c < 4; ++c) mirrored.m[1][c] = -mirrored.m[1][c];
        VisibilityPortal::SetWarpMatrix(second, mirrored);
    }
    model->release();
    return built;
}

void VisibilityObject::ReleaseLibraryObjects()
{
    for (viskit::Object*& object : m_objects) {
        if (object != nullptr) object->release();
        object = nullptr;
    }
    m_objects.Clear();
    // These two point into the list and hold no reference of their own, so they are cleared
    // without a release.
    m_main = nullptr;
    m_target = nullptr;
}

VisibilityObject::~VisibilityObject()
{
    // The library objects go first, while the wrapper's reference still keeps the cell they were
    // placed in alive.
    ReleaseLibraryObjects();
    if (m_cell != nullptr) m_cell->Release();
    m_cell = nullptr;
}

// The caller keeps one cached flag per property, and it must start out equal to what the library
// objects hold, or the first real change is skipped. The second portal of a pair is excluded and
// keeps the properties its build gave it.
void VisibilityObject::SetCachedProperty(std::uint32_t property, bool& cached, bool value)
{
    if (cached == value) return;
    for (viskit::Object* object : m_objects)
        if (object != nullptr && object != m_target) object->set(property, value);
    cached = value;
}

void VisibilityObject::SetCell(VisibilityCell* cell)
{
    if (cell == m_cell) return;
    ExchangeCellReference(m_cell, cell);
    viskit::Cell* library = cell != nullptr ? cell->GetLibraryCell() : nullptr;
    // Unlike properties, the cell goes to every library object, including a pair's second portal;
    // a null cell is passed on as null.
    for (viskit::Object* object : m_objects)
        if (object != nullptr) object->setCell(library);
}

// Returns 1 when the matrix reached the library and 0 when it was unchanged. It is converted once
// for all objects, and a single cache suffices because they all receive the same matrices.
int VisibilityObject::SetObjectToCell(const Matrix4& matrix)
{
    if (SameMatrixBytes(matrix, m_objectToCell)) return 0;
    const viskit::Matrix4x4 library = ToLibraryMatrix(matrix);
    for (viskit::Object* object : m_objects)
        if (object != nullptr) object->setObjectToCellMatrix(library);
    m_objectToCell = matrix;
    return 1;
}

// Warms the cache for SetObjectToCell in stages, each reading memory the previous one asked for,
// so a caller should leave other work between steps. No state changes, so a skipped step costs
// only time.
void VisibilityObject::PrefetchMatrixTargets(std::uint32_t step) const
{
    switch (step) {
    case 0:
        __builtin_prefetch(&m_objects);
        __builtin_prefetch(&m_cell);
        __builtin_prefetch(&m_objectToCell);
        // The last byte is fetched too, as the matrix may straddle two cache lines.
        __builtin_prefetch(reinterpret_cast<const char*>(&m_objectToCell) + sizeof m_objectToCell - 1);
        break;
    case 1:
        if (m_objects.Count() != 0) __builtin_prefetch(m_objects.Data());
        break;
    default:
        // Limited to two objects, which covers a portal pair; a box with more write models has
        // only its first two warmed.
        for (std::uint32_t i = 0; i < m_objects.Count() && i < 2; ++i)
            if (const viskit::Object* object = m_objects[i]) object->prefetchMatrix();
        break;
    }
}

// ---- VisibilityPortal -----------------------------------------------------------------------

HRESULT VisibilityPortal::Create(const Buffer<Vec3>& polygon, bool backFace, VisibilityCell* target,
                                 VisibilityPortal*& out)
{
    out = nullptr;
    auto* portal = new (std::nothrow) VisibilityPortal();
    if (portal == nullptr) return E_FAIL;
    // A missing target, an unusable polygon and a failed library call all leave m_portal null, so
    // the one test below handles the three cases.
    viskit::MeshModel* model = target != nullptr ? CreatePolygonModel(polygon, backFace) : nullptr;
    if (model != nullptr) {
        model->set(1, true);
        portal->m_portal = viskit::PhysicalPortal::create(model, target->GetLibraryCell());
        model->release();
    }
    if (portal->m_portal == nullptr) {
        portal->Release();
        return E_FAIL;
    }
    // The reference on the target is taken only after the library portal exists. The wrapper then
    // keeps the destination cell alive for as long as the portal leads to it.
    ExchangeCellReference(portal->m_target, target);
    portal->m_portal->setUserPointer(nullptr);
    out = portal;
    return S_OK;
}

void VisibilityPortal::Release()
{
    if (--m_references <= 0) delete this;
}

// Each pointer is null afterwards, so the destructor can run this again after an explicit call,
// and the setters still work without a library portal.
void VisibilityPortal::ReleaseAll()
{
    ExchangeCellReference(m_cell, nullptr);
    ExchangeCellReference(m_target, nullptr);
    if (m_portal != nullptr) m_portal->release();
    m_portal = nullptr;
}

VisibilityPortal::~VisibilityPortal()
{
    ReleaseAll();
}

// Sets the cell the portal lies in; the cell it leads to was fixed at creation and is held
// separately in m_target.
void VisibilityPortal::SetCell(VisibilityCell* cell)
{
    if (cell == m_cell) return;
    ExchangeCellReference(m_cell, cell);
    if (m_portal != nullptr) m_portal->setCell(cell != nullptr ? cell->GetLibraryCell() : nullptr);
}

void VisibilityPortal::SetPortalToCell(const Matrix4& matrix)
{
    if (SameMatrixBytes(matrix, m_portalToCell)) return;
    if (m_portal != nullptr) m_portal->setObjectToCellMatrix(ToLibraryMatrix(matrix));
    // The cache is updated even when there is no library portal to receive the matrix.
    m_portalToCell = matrix;
}

// Used for both halves of a pair, with no cache, so each call reaches the library.
void VisibilityPortal::SetWarpMatrix(viskit::VirtualPortal* portal, const Matrix4& matrix)
{
    if (portal != nullptr) portal->setWarpMatrix(ToLibraryMatrix(matrix));
}
