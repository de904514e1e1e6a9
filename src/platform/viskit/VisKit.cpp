#include "platform/viskit/VisKit.h"

#include "platform/base/NumberConversion.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

namespace platform::viskit {

namespace {

std::int32_t g_liveObjects = 0;

struct LibraryState {
    bool initialized = false;
    std::int32_t matrixFormat = Library::RowMajor;
    std::int32_t configuration = Library::Software;
    LibraryDefs::Services* services = nullptr;
    std::uint32_t flags[2] = {0, 0};
    std::uint32_t stamp = 0;
    std::int32_t nextQueryIndex = 0;
    bool steadyResolve = true;
    std::uint32_t selectionClock = 0;
    std::uint32_t changeMark = 0;
    std::uint64_t objectTests = 0;
};
LibraryState g_library;

// Beyond these a resolution stops walking: portal graphs come from data.
constexpr std::uint32_t kMaxPortalDepth = 256;
constexpr std::uint32_t kMaxPortalVisits = 65536;
// How many candidates ahead a cell's walk asks the memory for: enough to cover its latency
// with the visits between.
constexpr std::size_t kAhead = 8;

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Matrix4x4 Multiply(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// The full inverse; a singular matrix gives the identity.
Matrix4x4 Invert(const Matrix4x4& in)
{
    const float* m = &in.m[0][0];
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    Matrix4x4 r;
    if (det == 0.0f || !std::isfinite(det)) return r;
    for (int i = 0; i < 16; ++i) (&r.m[0][0])[i] = inv[i] / det;
    return r;
}

Vector3 TransformPoint(const Matrix4x4& a, const Vector3& p)
{
    return {a.m[0][0] * p.x + a.m[0][1] * p.y + a.m[0][2] * p.z + a.m[0][3],
            a.m[1][0] * p.x + a.m[1][1] * p.y + a.m[1][2] * p.z + a.m[1][3],
            a.m[2][0] * p.x + a.m[2][1] * p.y + a.m[2][2] * p.z + a.m[2][3]};
}

Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Inside when a·x + b·y + c·z + d >= 0.
struct Plane {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    // The normal's absolute components, filled for the planes an object loop tests.
    float absA = 0.0f, absB = 0.0f, absC = 0.0f;
    float Distance(const Vector3& p) const { return a * p.x + b * p.y + c * p.z + d; }
};

// The plane in the space that `toCamera` maps into camera space.
Plane PlaneInSpace(const Plane& p, const Matrix4x4& toCamera)
{
    const float* q = &p.a;
    float r[4];
    for (int j = 0; j < 4; ++j)
        r[j] = q[0] * toCamera.m[0][j] + q[1] * toCamera.m[1][j] + q[2] * toCamera.m[2][j] + q[3] * toCamera.m[3][j];
    return {r[0], r[1], r[2], r[3], std::fabs(r[0]), std::fabs(r[1]), std::fabs(r[2])};
}

void FrustumPlanes(const Frustum& f, std::vector<Plane>& out)
{
    out.clear();
    out.push_back({0.0f, 0.0f, 1.0f, -f.zNear});
    out.push_back({0.0f, 0.0f, -1.0f, f.zFar});
    if (f.type == Frustum::Orthographic) {
        out.push_back({1.0f, 0.0f, 0.0f, -f.left});
        out.push_back({-1.0f, 0.0f, 0.0f, f.right});
        out.push_back({0.0f, -1.0f, 0.0f, f.top});
        out.push_back({0.0f, 1.0f, 0.0f, -f.bottom});
    } else {
        out.push_back({f.zNear, 0.0f, -f.left, 0.0f});
        out.push_back({-f.zNear, 0.0f, f.right, 0.0f});
        out.push_back({0.0f, -f.zNear, f.top, 0.0f});
        out.push_back({0.0f, f.zNear, -f.bottom, 0.0f});
    }
}

// Sutherland-Hodgman against one plane.
void ClipPolygon(const std::vector<Vector3>& in, const Plane& plane, std::vector<Vector3>& out)
{
    out.clear();
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3& a = in[i];
        const Vector3& b = in[(i + 1) % n];
        const float da = plane.Distance(a);
        const float db = plane.Distance(b);
        if (da >= 0.0f) out.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f)) {
            const float t = da / (da - db);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t});
        }
    }
}

} // namespace

// ---- reference counts and models ------------------------------------------------------------

void ReferenceCount::release()
{
    if (--m_references <= 0) delete this;
}

void Model::set(std::uint32_t property, bool value)
{
    if (property >= 32) return;
    if (value)
        m_properties |= 1u << property;
    else
        m_properties &= ~(1u << property);
}

void Model::SetBounds(const Vector3& minimum, const Vector3& maximum)
{
    m_min = minimum;
    m_max = maximum;
    m_centre = {(minimum.x + maximum.x) * 0.5f, (minimum.y + maximum.y) * 0.5f, (minimum.z + maximum.z) * 0.5f};
    m_half = {(maximum.x - minimum.x) * 0.5f, (maximum.y - minimum.y) * 0.5f, (maximum.z - minimum.z) * 0.5f};
}

bool Model::test(std::uint32_t property) const
{
    return property < 32 && ((m_properties >> property) & 1u) != 0;
}

MeshModel* MeshModel::create(const Vector3* vertices, const Vector3i* triangles, std::int32_t vertexCount,
                             std::int32_t triangleCount, bool backFaceCull)
{
    if (vertices == nullptr || triangles == nullptr || vertexCount <= 0 || triangleCount <= 0) return nullptr;
    for (std::int32_t i = 0; i < vertexCount; ++i)
        if (!Finite(vertices[i])) return nullptr;
    for (std::int32_t i = 0; i < triangleCount; ++i) {
        const Vector3i& t = triangles[i];
        if (t.i < 0 || t.j < 0 || t.k < 0 || t.i >= vertexCount || t.j >= vertexCount || t.k >= vertexCount)
            return nullptr;
    }
    auto* model = new (std::nothrow) MeshModel();
    if (model == nullptr) return nullptr;
    model->m_vertices.assign(vertices, vertices + vertexCount);
    model->m_triangles.assign(triangles, triangles + triangleCount);
    model->m_backFace = backFaceCull;
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : model->m_vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    model->SetBounds(lo, hi);
    return model;
}

OBBModel* OBBModel::create(const Vector3& minimum, const Vector3& maximum)
{
    if (!Finite(minimum) || !Finite(maximum)) return nullptr;
    auto* model = new (std::nothrow) OBBModel();
    if (model == nullptr) return nullptr;
    model->SetBounds({std::min(minimum.x, maximum.x), std::min(minimum.y, maximum.y), std::min(minimum.z, maximum.z)},
                     {std::max(minimum.x, maximum.x), std::max(minimum.y, maximum.y), std::max(minimum.z, maximum.z)});
    return model;
}

SphereModel* SphereModel::create(const Vector3& centre, float radius)
{
    if (!Finite(centre) || !std::isfinite(radius) || radius < 0.0f) return nullptr;
    auto* model = new (std::nothrow) SphereModel();
    if (model == nullptr) return nullptr;
    model->m_radius = radius;
    model->SetBounds({centre.x - radius, centre.y - radius, centre.z - radius},
                     {centre.x + radius, centre.y + radius, centre.z + radius});
    return model;
}

// ---- cells and objects ----------------------------------------------------------------------

Cell* Cell::create()
{
    return new (std::nothrow) Cell();
}

void Cell::NoteChanged(Object* object)
{
    ++m_changeCount;
    m_changed.push_back(object);
    // Past this, testing every object again costs less than finding the changed ones.
    if (m_changed.size() > std::max<std::size_t>(64, m_objects.size() / 2)) ForgetSelections();
}

void Cell::BeforeMembershipChange()
{
    if (m_walks != 0 && (m_listsBefore.empty() || m_listsBefore.back().first != m_membership))
        m_listsBefore.emplace_back(m_membership, m_objects);
    ++m_membership;
}

const std::vector<Object*>& Cell::ObjectsAsOf(std::uint32_t membership) const
{
    if (membership != m_membership)
        for (const auto& [at, objects] : m_listsBefore)
            if (at == membership) return objects;
    return m_objects;
}

void Cell::ForgetSelections()
{
    ++m_changeCount;
    m_changed.clear();
    for (Selection& selection : m_selections) {
        selection.valid = false;
        selection.changesRead = 0;
        selection.candidates.clear();
    }
}

Cell::~Cell()
{
    // Objects hold a reference on their cell, so none is left here.
    for (Object* object : m_objects)
        if (object != nullptr) object->m_cell = nullptr;
}

Object* Object::create(Model* testModel)
{
    if (testModel == nullptr) return nullptr;
    return new (std::nothrow) Object(Plain, testModel);
}

Object::Object(Kind kind, Model* testModel) : m_kind(kind), m_testModel(testModel)
{
    if (m_testModel != nullptr) m_testModel->addReference();
    ++g_liveObjects;
}

Object::~Object()
{
    setCell(nullptr);
    if (m_queryIndex >= 0 && g_library.services != nullptr) g_library.services->releaseQuery(m_queryIndex);
    if (m_testModel != nullptr) m_testModel->release();
    if (m_writeModel != nullptr) m_writeModel->release();
    if (m_parent != nullptr) m_parent->release();
    --g_liveObjects;
}

void Object::set(std::uint32_t property, bool value)
{
    if (property >= 32) return;
    if (property == 0 && test(0) != value && m_cell != nullptr) m_cell->NoteChanged(this);
    if (value)
        m_properties |= 1u << property;
    else
        m_properties &= ~(1u << property);
}

void Object::setCell(Cell* cell)
{
    if (cell == m_cell) return;
    const std::uint32_t oldIndex = m_cellIndex;
    if (cell != nullptr) {
        cell->addReference();
        m_cellIndex = static_cast<std::uint32_t>(cell->m_objects.size());
        cell->BeforeMembershipChange();
        cell->m_objects.push_back(this);
    }
    if (Cell* old = m_cell) {
        // Swap-remove keeps leaving a cell O(1).
        old->BeforeMembershipChange();
        Object* last = old->m_objects.back();
        old->m_objects[oldIndex] = last;
        if (last != this) last->m_cellIndex = oldIndex;
        old->m_objects.pop_back();
        // The swap moved another object: the kept selections' order no longer holds.
        old->ForgetSelections();
        old->release();
    }
    m_cell = cell;
    if (cell != nullptr) cell->NoteChanged(this);
}

void Object::setObjectToCellMatrix(const Matrix4x4& matrix)
{
    m_objectToCell = matrix;
    if (m_cell != nullptr) m_cell->NoteChanged(this);
    const auto& m = matrix.m;
    m_axisAligned = m[0][0] == 1.0f && m[1][1] == 1.0f && m[2][2] == 1.0f && m[0][1] == 0.0f && m[0][2] == 0.0f &&
                    m[1][0] == 0.0f && m[1][2] == 0.0f && m[2][0] == 0.0f && m[2][1] == 0.0f;
}

void Object::setCost(std::int32_t a, std::int32_t b, float c)
{
    m_cost[0] = a;
    m_cost[1] = b;
    m_costWeight = c;
}

void Object::setWriteModel(Model* model)
{
    if (model == m_writeModel) return;
    if (model != nullptr) model->addReference();
    if (m_writeModel != nullptr) m_writeModel->release();
    m_writeModel = model;
}

void Object::setVisibilityParent(Object* parent)
{
    if (parent == m_parent || parent == this) return;
    if (parent != nullptr) parent->addReference();
    if (m_parent != nullptr) m_parent->release();
    m_parent = parent;
    if (m_cell != nullptr) m_cell->NoteChanged(this);
}

RegionOfInfluence* RegionOfInfluence::create(Model* model)
{
    if (model == nullptr) return nullptr;
    return new (std::nothrow) RegionOfInfluence(model);
}

PhysicalPortal* PhysicalPortal::create(Model* model, Cell* target)
{
    if (model == nullptr || target == nullptr || model->getKind() != Model::Mesh) return nullptr;
    return new (std::nothrow) PhysicalPortal(model, target);
}

PhysicalPortal::PhysicalPortal(Model* model, Cell* target) : Object(Physical, model), m_target(target)
{
    m_target->addReference();
}

PhysicalPortal::~PhysicalPortal()
{
    if (m_target != nullptr) m_target->release();
}

VirtualPortal* VirtualPortal::create(Model* model, VirtualPortal* target)
{
    if (model == nullptr || model->getKind() != Model::Mesh) return nullptr;
    return new (std::nothrow) VirtualPortal(model, target);
}

VirtualPortal::VirtualPortal(Model* model, VirtualPortal* target) : Object(Virtual, model)
{
    setTargetPortal(target);
}

VirtualPortal::~VirtualPortal()
{
    if (m_targetPortal != nullptr) m_targetPortal->release();
}

void VirtualPortal::setTargetPortal(VirtualPortal* target)
{
    if (target == m_targetPortal || target == this) return;
    if (target != nullptr) target->addReference();
    if (m_targetPortal != nullptr) m_targetPortal->release();
    m_targetPortal = target;
}

std::int32_t LiveObjectCount()
{
    return g_liveObjects;
}

// ---- library and services -------------------------------------------------------------------

void* LibraryDefs::Services::allocateMemory(std::size_t size)
{
    return std::malloc(size);
}

void LibraryDefs::Services::releaseMemory(void* pointer)
{
    std::free(pointer);
}

double LibraryDefs::Services::getTime()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool Library::init(std::int32_t matrixFormat, std::int32_t configuration, LibraryDefs::Services* services)
{
    if (g_library.initialized) return false;
    g_library = LibraryState{};
    g_library.initialized = true;
    g_library.matrixFormat = matrixFormat;
    g_library.configuration = configuration == HardwareQueries ? HardwareQueries : Software;
    g_library.services = services;
    return true;
}

void Library::exit()
{
    g_library.initialized = false;
    g_library.services = nullptr;
    g_library.flags[0] = g_library.flags[1] = 0;
}

bool Library::isInitialized()
{
    return g_library.initialized;
}

std::int32_t Library::getConfiguration()
{
    return g_library.configuration;
}

LibraryDefs::Services* Library::getServices()
{
    return g_library.services;
}

void Library::setFlags(std::int32_t group, std::uint32_t bits)
{
    if (group == 0 || group == 1) g_library.flags[group] |= bits;
}

void Library::clearFlags(std::int32_t group, std::uint32_t bits)
{
    if (group == 0 || group == 1) g_library.flags[group] &= ~bits;
}

std::uint32_t Library::getFlags(std::int32_t group)
{
    return group == 0 || group == 1 ? g_library.flags[group] : 0u;
}

void Library::setSteadyResolve(bool on)
{
    g_library.steadyResolve = on;
}

std::uint64_t Library::getObjectTestCount()
{
    return g_library.objectTests;
}

// ---- cameras --------------------------------------------------------------------------------

Camera* Camera::create()
{
    return new (std::nothrow) Camera();
}

Camera::~Camera()
{
    if (m_cell != nullptr) m_cell->release();
}

void Camera::setParameters(std::int32_t width, std::int32_t height, std::uint32_t flags, float scaleX, float scaleY)
{
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    m_flags = flags;
    m_scale[0] = scaleX;
    m_scale[1] = scaleY;
}

void Camera::setCell(Cell* cell)
{
    if (cell == m_cell) return;
    if (cell != nullptr) cell->addReference();
    if (m_cell != nullptr) m_cell->release();
    m_cell = cell;
}

namespace resolve_detail {

// A vector one visit of a resolution works in, taken from a pool and given back with its
// storage: every frame resolves its views, and each visit of a cell would otherwise allocate
// and free its planes and lists anew. Nested visits (portals, a command that resolves another
// view) each take their own. Giving back never allocates: past the pool's room the storage
// is freed.
template <typename T>
class Scratch {
public:
    Scratch()
    {
        std::vector<std::vector<T>>& pool = Pool();
        if (!pool.empty()) {
            m_items.swap(pool.back());
            pool.pop_back();
        }
    }
    ~Scratch()
    {
        std::vector<std::vector<T>>& pool = Pool();
        m_items.clear();
        if (pool.size() < pool.capacity()) pool.push_back(std::move(m_items));
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::vector<T>& operator*() { return m_items; }

private:
    static std::vector<std::vector<T>>& Pool()
    {
        static std::vector<std::vector<T>> pool = [] {
            std::vector<std::vector<T>> made;
            made.reserve(64);
            return made;
        }();
        return pool;
    }
    std::vector<T> m_items;
};

} // namespace resolve_detail

using resolve_detail::Scratch;

// ---- resolution -----------------------------------------------------------------------------

// One resolution: the walk over cells and portals and the commands it sends.
class ResolveWalker {
public:
    ResolveWalker(Camera& camera, Commander& commander, std::int32_t recursionDepth)
        : m_camera(camera), m_commander(commander), m_recursion(recursionDepth)
    {
        m_stamp = ++g_library.stamp;
        if (m_stamp == 0) m_stamp = ++g_library.stamp;
        m_culling = (camera.m_flags & Camera::ViewFrustumCulling) != 0;
        m_occlusion = (camera.m_flags & Camera::OcclusionCulling) != 0;
        m_queries = m_occlusion && g_library.configuration == Library::HardwareQueries;
    }

    void Run()
    {
        Cell* start = m_camera.m_cell;
        Matrix4x4 cellToWorld = start != nullptr ? start->m_cellToWorld : Matrix4x4{};
        m_cameraToWorld = Multiply(cellToWorld, m_camera.m_cameraToCell);
        m_worldToCamera = Invert(m_cameraToWorld);
        m_commander.m_viewer.cameraToWorld = m_cameraToWorld;
        Send(Commander::QueryBegin, nullptr);
        Scratch<Plane> planeScratch;
        std::vector<Plane>& planes = *planeScratch;
        FrustumPlanes(m_camera.m_frustum, planes);
        const std::int32_t full[4] = {0, 0, m_camera.m_width, m_camera.m_height};
        if (start != nullptr) {
            m_path.push_back(start);
            VisitCell(*start, planes, full, 0);
            m_path.pop_back();
        } else {
            SetView(m_worldToCamera, full);
        }
        // The flush draws the occluders in the commander's occluder state: the batch end that
        // follows puts the device back to normal drawing before the scene draws.
        if (m_occludersReported) Send(Commander::Flush, nullptr);
        if (m_queriesIssued || m_occludersReported) Send(Commander::QueryBatchEnd, nullptr);
        Send(Commander::QueryEnd, nullptr);
    }

private:
    // A walk of a cell's objects: while one is on, the cell keeps its list as the walk began
    // at the first change, and gives the kept lists up when the last walk ends.
    struct CellWalk {
        // Held while walked: a command may drop what else holds the cell.
        explicit CellWalk(Cell& walked) : cell(walked), membership(walked.m_membership)
        {
            cell.addReference();
            ++cell.m_walks;
        }
        ~CellWalk()
        {
            if (--cell.m_walks == 0) cell.m_listsBefore.clear();
            cell.release();
        }
        CellWalk(const CellWalk&) = delete;
        CellWalk& operator=(const CellWalk&) = delete;
        Cell& cell;
        const std::uint32_t membership;
    };

    void Send(Commander::Command code, Object* object)
    {
        m_commander.m_instance.object = object;
        m_commander.command(code);
    }

    void SetView(const Matrix4x4& cellToCamera, const std::int32_t (&scissor)[4])
    {
        Commander::Viewer& viewer = m_commander.m_viewer;
        viewer.cellToCamera = cellToCamera;
        for (int i = 0; i < 4; ++i) viewer.scissor[i] = scissor[i];
        Send(Commander::ViewParameters, nullptr);
    }

    bool PassesPlanes(const Object* object, const std::vector<Plane>& cellPlanes) const
    {
        if (object == nullptr || !object->test(0)) return false;
        if (object->m_kind == Object::Physical || object->m_parent != nullptr) return true;
        return !m_culling || InsidePlanes(*object, cellPlanes);
    }

    // How far planes moved from `from` to `to`: a point `reach` from `eye` (or any point of a
    // box within `reach` of it) changes its distance to any one plane by at most
    // turn · reach + move. Widened by the rounding the distances carry, so an answer a kept
    // slack vouches for is the answer the test computes; infinite when a plane is not finite.
    struct PlaneShift {
        float turn = 0.0f, move = 0.0f;
        float normal = 0.0f; // the largest normal's length, of either set
        float Bound(float reach) const { return turn * reach + move; }
    };
    static PlaneShift ShiftBetween(const std::vector<float>& from, const std::vector<Plane>& to, const Vector3& eye)
    {
        // Each distance is a handful of float operations on terms no larger than
        // normal · (|eye| + reach) + |d|: this covers their rounding many times over.
        constexpr float kRounding = 1e-5f;
        PlaneShift shift;
        float offset = 0.0f;
        bool finite = std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z);
        for (std::size_t i = 0; i < to.size(); ++i) {
            const float* f = &from[i * 4];
            const Plane& p = to[i];
            const float da = p.a - f[0], db = p.b - f[1], dc = p.c - f[2], dd = p.d - f[3];
            const float turn = std::sqrt(da * da + db * db + dc * dc);
            const float move = std::fabs(da * eye.x + db * eye.y + dc * eye.z + dd);
            const float normal = std::max(std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]),
                                          std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c));
            finite = finite && std::isfinite(turn) && std::isfinite(move) && std::isfinite(normal) &&
                     std::isfinite(f[3]) && std::isfinite(p.d);
            shift.turn = std::max(shift.turn, turn);
            shift.move = std::max(shift.move, move);
            shift.normal = std::max(shift.normal, normal);
            offset = std::max({offset, std::fabs(f[3]), std::fabs(p.d)});
        }
        if (!finite) {
            constexpr float kInfinity = std::numeric_limits<float>::infinity();
            return {kInfinity, kInfinity, kInfinity};
        }
        const float eyeLength = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
        shift.turn = shift.turn * (1.0f + kRounding) + 2.0f * kRounding * shift.normal;
        shift.move = shift.move * (1.0f + kRounding) + kRounding * (shift.normal * eyeLength + offset);
        return shift;
    }

    static void KeepPlanes(std::vector<float>& out, const std::vector<Plane>& cellPlanes)
    {
        out.clear();
        for (const Plane& p : cellPlanes) out.insert(out.end(), {p.a, p.b, p.c, p.d});
    }

    // How a resolution uses the selection SelectionFor found.
    enum class Reuse { Fresh, Same, Moved };

    // The cell's kept selection for these planes: the one last used through them, else the
    // one of the same view a little earlier (its planes moved least, and by little), else a new
    // one (not valid yet) in a free slot or the least recently used.
    Cell::Selection* SelectionFor(Cell& cell, const std::vector<Plane>& cellPlanes, Reuse& reuse,
                                  PlaneShift& shift) const
    {
        // Planes that moved by more than this share of the farthest object's reach belong to
        // another view, or to one that turned or jumped so far that most answers change.
        constexpr float kSameView = 0.25f;
        const std::uint32_t now = ++g_library.selectionClock;
        Cell::Selection* spare = nullptr;
        Cell::Selection* nearest = nullptr;
        float nearestBound = 0.0f;
        for (Cell::Selection& selection : cell.m_selections) {
            if (!selection.valid) {
                if (spare == nullptr || spare->valid) spare = &selection;
                continue;
            }
            if (spare == nullptr || (spare->valid && selection.lastUse < spare->lastUse)) spare = &selection;
            if (selection.culling != m_culling || selection.planes.size() != cellPlanes.size() * 4) continue;
            if (SamePlanes(selection.planes, cellPlanes)) {
                selection.lastUse = now;
                reuse = Reuse::Same;
                return &selection;
            }
            const PlaneShift sinceLast = ShiftBetween(selection.planes, cellPlanes, selection.eye);
            const float bound = sinceLast.Bound(selection.farthest);
            if (!(bound <= kSameView * sinceLast.normal * selection.farthest) && selection.farthest > 0.0f) continue;
            if (nearest == nullptr || bound < nearestBound) {
                nearest = &selection;
                nearestBound = bound;
            }
        }
        Cell::Selection* chosen = spare;
        reuse = Reuse::Fresh;
        if (nearest != nullptr) {
            chosen = nearest;
            shift = ShiftBetween(nearest->reference, cellPlanes, nearest->eye);
            const float bound = shift.Bound(nearest->farthest);
            if (!nearest->renew && (bound <= kSameView * shift.normal * nearest->farthest || nearest->farthest == 0.0f))
                reuse = Reuse::Moved;
        }
        chosen->lastUse = now;
        if (reuse == Reuse::Fresh) {
            chosen->valid = false;
            chosen->culling = m_culling;
        }
        KeepPlanes(chosen->planes, cellPlanes);
        return chosen;
    }

    static bool SamePlanes(const std::vector<float>& kept, const std::vector<Plane>& cellPlanes)
    {
        if (kept.size() != cellPlanes.size() * 4) return false;
        for (std::size_t i = 0; i < cellPlanes.size(); ++i) {
            const Plane& p = cellPlanes[i];
            if (kept[i * 4] != p.a || kept[i * 4 + 1] != p.b || kept[i * 4 + 2] != p.c || kept[i * 4 + 3] != p.d)
                return false;
        }
        return true;
    }

    // Tests the object as PassesPlanes does and says how far from changing the answer is,
    // measured from the planes `shift` away from the reference.
    Cell::Selection::Kept Judge(const Object* object, const std::vector<Plane>& cellPlanes, const Vector3& eye,
                                const PlaneShift& shift) const
    {
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        // Answers the planes do not decide never change with them.
        if (object == nullptr || !object->test(0)) return {kInfinity, 0.0f, false};
        if (object->m_kind == Object::Physical || object->m_parent != nullptr || !m_culling)
            return {kInfinity, 0.0f, true};
        const Model* model = object->m_testModel;
        if (model == nullptr) return {kInfinity, 0.0f, false};
        ++g_library.objectTests;
        const Matrix4x4& o = object->m_objectToCell;
        const float halves[3] = {model->getHalfExtents().x, model->getHalfExtents().y, model->getHalfExtents().z};
        const Vector3 c = TransformPoint(o, model->getCentre());
        // A plane's extent term moves by at most its normal's move times this.
        float radius;
        if (object->m_axisAligned) {
            radius = std::sqrt(halves[0] * halves[0] + halves[1] * halves[1] + halves[2] * halves[2]);
        } else {
            radius = 0.0f;
            for (int axis = 0; axis < 3; ++axis)
                radius += std::sqrt(o.m[0][axis] * o.m[0][axis] + o.m[1][axis] * o.m[1][axis] +
                                    o.m[2][axis] * o.m[2][axis]) *
                          halves[axis];
        }
        const Vector3 away{c.x - eye.x, c.y - eye.y, c.z - eye.z};
        const float reach = std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z) + radius;
        float least = kInfinity;
        for (const Plane& p : cellPlanes) {
            float r;
            if (object->m_axisAligned) {
                r = p.absA * halves[0] + p.absB * halves[1] + p.absC * halves[2];
            } else {
                r = 0.0f;
                for (int axis = 0; axis < 3; ++axis)
                    r += std::fabs(p.a * o.m[0][axis] + p.b * o.m[1][axis] + p.c * o.m[2][axis]) * halves[axis];
            }
            const float distance = p.Distance(c) + r;
            // Outside one plane: the answer holds while this plane keeps it outside.
            if (distance < 0.0f) return {Slack(-distance, shift, reach), reach, false};
            // A NaN distance passes, as InsidePlanes has it, and its NaN slack tests it again.
            least = std::isnan(distance) ? distance : std::min(least, distance);
        }
        return {Slack(least, shift, reach), reach, true};
    }

    // Bounds past float's range say nothing: such an object is tested every time.
    static float Slack(float margin, const PlaneShift& shift, float reach)
    {
        const float slack = margin - shift.Bound(reach);
        return std::fabs(slack) < std::numeric_limits<float>::infinity() ? slack
                                                                          : std::numeric_limits<float>::quiet_NaN();
    }

    static void NoteReach(Cell::Selection& selection, const Cell::Selection::Kept& answer)
    {
        if (std::isfinite(answer.reach)) selection.farthest = std::max(selection.farthest, answer.reach);
    }

    // Brings the selection up to the cell's objects as they are now.
    void Refresh(Cell& cell, Cell::Selection& selection, const std::vector<Plane>& cellPlanes,
                 const Matrix4x4& cellToCamera, Reuse reuse, const PlaneShift& shift) const
    {
        constexpr float kTestAgain = std::numeric_limits<float>::quiet_NaN();
        std::vector<Object*>& kept = selection.candidates;
        std::vector<Cell::Selection::Kept>& answers = selection.kept;
        const std::size_t count = cell.m_objects.size();
        // A walk of the cell that reads the kept candidates as it sends commands stops
        // reading them at a change: a resolution from one of its commands may refresh them.
        ++cell.m_changeCount;
        if (!selection.valid || reuse == Reuse::Fresh) {
            // A new reference: these planes, seen from the camera.
            const Matrix4x4 cameraToCell = Invert(cellToCamera);
            selection.eye = {cameraToCell.m[0][3], cameraToCell.m[1][3], cameraToCell.m[2][3]};
            KeepPlanes(selection.reference, cellPlanes);
            const PlaneShift none = ShiftBetween(selection.reference, cellPlanes, selection.eye);
            selection.farthest = 0.0f;
            selection.renew = false;
            answers.resize(count);
            kept.clear();
            for (std::size_t i = 0; i < count; ++i) {
                Cell::Selection::Kept& answer = answers[i];
                answer = Judge(cell.m_objects[i], cellPlanes, selection.eye, none);
                NoteReach(selection, answer);
                if (answer.passed) kept.push_back(cell.m_objects[i]);
            }
            selection.valid = true;
            selection.culling = m_culling;
        } else if (reuse == Reuse::Moved) {
            // Every object's kept answer holds unless the planes may have crossed its box;
            // the objects that changed, and those new to the cell, are tested again.
            answers.resize(count, {kTestAgain, 0.0f, false});
            for (std::size_t i = selection.changesRead; i < cell.m_changed.size(); ++i) {
                const Object* object = cell.m_changed[i];
                if (object->m_cellIndex < count && cell.m_objects[object->m_cellIndex] == object)
                    answers[object->m_cellIndex].slack = kTestAgain;
            }
            kept.clear();
            std::size_t tested = 0;
            for (std::size_t i = 0; i < count; ++i) {
                Cell::Selection::Kept& answer = answers[i];
                if (!(shift.Bound(answer.reach) < answer.slack)) {
                    answer = Judge(cell.m_objects[i], cellPlanes, selection.eye, shift);
                    NoteReach(selection, answer);
                    ++tested;
                }
                if (answer.passed) kept.push_back(cell.m_objects[i]);
            }
            // Past this share a full test from a new reference costs less than keeping on.
            selection.renew = tested * 4 > count;
        } else if (selection.changesRead < cell.m_changed.size()) {
            answers.resize(count, {kTestAgain, 0.0f, false});
            std::uint32_t mark = ++g_library.changeMark;
            if (mark == 0) mark = ++g_library.changeMark;
            Scratch<Object*> againScratch;
            std::vector<Object*>& again = *againScratch;
            for (std::size_t i = selection.changesRead; i < cell.m_changed.size(); ++i) {
                Object* object = cell.m_changed[i];
                if (object->m_changeMark == mark) continue;
                object->m_changeMark = mark;
                again.push_back(object);
            }
            kept.erase(std::remove_if(kept.begin(), kept.end(),
                                      [mark](const Object* object) { return object->m_changeMark == mark; }),
                       kept.end());
            const std::size_t before = kept.size();
            for (Object* object : again) {
                if (PassesPlanes(object, cellPlanes)) kept.push_back(object);
                // Through the same planes the slack is not needed yet: a move measures it.
                if (object->m_cellIndex < count && cell.m_objects[object->m_cellIndex] == object)
                    answers[object->m_cellIndex].slack = kTestAgain;
            }
            const auto byIndex = [](const Object* a, const Object* b) { return a->m_cellIndex < b->m_cellIndex; };
            std::sort(kept.begin() + static_cast<std::ptrdiff_t>(before), kept.end(), byIndex);
            std::inplace_merge(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(before), kept.end(), byIndex);
        }
        selection.changesRead = cell.m_changed.size();
        // Once every kept selection has read the changes, they need not be kept.
        for (const Cell::Selection& other : cell.m_selections)
            if (other.valid && other.changesRead < cell.m_changed.size()) return;
        cell.m_changed.clear();
        for (Cell::Selection& other : cell.m_selections) other.changesRead = 0;
    }

    // Whether the object's test model can lie inside the planes (given in cell space).
    static bool InsidePlanes(const Object& object, const std::vector<Plane>& cellPlanes)
    {
        const Model* model = object.m_testModel;
        if (model == nullptr) return false;
        ++g_library.objectTests;
        const Matrix4x4& o = object.m_objectToCell;
        const Vector3& centre = model->getCentre();
        const float halves[3] = {model->getHalfExtents().x, model->getHalfExtents().y, model->getHalfExtents().z};
        const Vector3 c = TransformPoint(o, centre);
        const bool axisAligned = object.m_axisAligned;
        if (axisAligned) {
            // Placed without rotation or scale: the extent along each normal needs no matrix.
            for (const Plane& p : cellPlanes) {
                const float r = p.absA * halves[0] + p.absB * halves[1] + p.absC * halves[2];
                if (p.Distance(c) + r < 0.0f) return false;
            }
            return true;
        }
        for (const Plane& p : cellPlanes) {
            // The box's extent along the plane normal, through the object's axes.
            float r = 0.0f;
            for (int axis = 0; axis < 3; ++axis)
                r += std::fabs(p.a * o.m[0][axis] + p.b * o.m[1][axis] + p.c * o.m[2][axis]) * halves[axis];
            if (p.Distance(c) + r < 0.0f) return false;
        }
        return true;
    }

    // Hardware test of a candidate the frustum kept; true when it may be seen.
    bool QueryVisible(Object& object, const Matrix4x4& cellToWorld)
    {
        LibraryDefs::Services* services = g_library.services;
        if (services == nullptr || !object.test(6)) return true;
        if (object.m_queryIndex < 0) {
            const std::int32_t index = g_library.nextQueryIndex;
            if (!services->createQuery(index)) return true;
            ++g_library.nextQueryIndex;
            object.m_queryIndex = index;
        }
        Commander::OcclusionQuery& query = m_commander.m_query;
        query.index = object.m_queryIndex;
        query.wait = true;
        query.resultAvailable = false;
        query.pixels = 0;
        query.vertices.clear();
        query.triangles.clear();
        const Vector3& lo = object.m_testModel->getMinimum();
        const Vector3& hi = object.m_testModel->getMaximum();
        const Matrix4x4 toWorld = Multiply(cellToWorld, object.m_objectToCell);
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
            Vector3 w = TransformPoint(toWorld, corner);
            if (g_library.matrixFormat == Library::RowMajor) std::swap(w.y, w.z);
            query.vertices.push_back(w);
        }
        static const Vector3i kBoxTriangles[12] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                                   {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
        query.triangles.assign(std::begin(kBoxTriangles), std::end(kBoxTriangles));
        if (!m_queriesIssued) Send(Commander::QueryBatchBegin, &object);
        m_queriesIssued = true;
        Send(Commander::OcclusionQueryBegin, &object);
        Send(Commander::OcclusionQueryDraw, &object);
        Send(Commander::OcclusionQueryEnd, &object);
        Send(Commander::OcclusionQueryResult, &object);
        return !query.resultAvailable || query.pixels > 0;
    }

    void Report(Object& object, bool portalView)
    {
        if (portalView) {
            if (object.m_portalViewStamp == m_stamp) return;
            object.m_portalViewStamp = m_stamp;
        } else {
            if (object.m_reportedStamp == m_stamp) return;
            object.m_reportedStamp = m_stamp;
        }
        object.m_visibleStamp = m_stamp;
        Send(Commander::InstanceVisible, &object);
        if (object.test(3)) Send(Commander::InstanceReport, &object);
        if (m_occlusion && object.m_writeModel != nullptr) {
            Send(Commander::OccluderVisible, &object);
            m_occludersReported = true;
        }
    }

    void VisitCell(Cell& cell, const std::vector<Plane>& planes, const std::int32_t (&scissor)[4], std::uint32_t depth)
    {
        const Matrix4x4 cellToCamera = Multiply(m_worldToCamera, cell.m_cellToWorld);
        SetView(cellToCamera, scissor);
        Scratch<Plane> cellPlaneScratch;
        std::vector<Plane>& cellPlanes = *cellPlaneScratch;
        cellPlanes.reserve(planes.size());
        for (const Plane& p : planes) cellPlanes.push_back(PlaneInSpace(p, cellToCamera));

        // Commands may change the cell's list: the walk goes over the list as it begins here
        // (ObjectsAsOf), which the cell keeps at the first change.
        const CellWalk walk(cell);
        Scratch<Object*> childScratch, portalScratch;
        std::vector<Object*>& children = *childScratch;
        std::vector<Object*>& portals = *portalScratch;
        // `passed`: the object is known to be enabled and through the planes (or a portal or
        // a child), as a kept selection says.
        auto visit = [&](Object* object, bool passed) {
            if (!passed && !PassesPlanes(object, cellPlanes)) return;
            if (object->m_kind == Object::Physical) {
                portals.push_back(object);
                return;
            }
            if (object->m_parent != nullptr) {
                children.push_back(object);
                return;
            }
            if (object->m_kind == Object::Virtual) {
                VisitVirtualPortal(*object);
                return;
            }
            if (m_queries && !QueryVisible(*object, cell.m_cellToWorld)) return;
            Report(*object, false);
        };
        Reuse reuse = Reuse::Fresh;
        PlaneShift shift;
        Cell::Selection* selection = g_library.steadyResolve ? SelectionFor(cell, cellPlanes, reuse, shift) : nullptr;
        if (selection == nullptr) {
            for (std::size_t j = 0; j < cell.ObjectsAsOf(walk.membership).size(); ++j)
                visit(cell.ObjectsAsOf(walk.membership)[j], false);
        } else {
            Refresh(cell, *selection, cellPlanes, cellToCamera, reuse, shift);
            // Read in place while no command changed the cell (a change is counted before
            // anything rewrites the kept candidates), so neither is copied first. An object's
            // place is read before its visit: until a change none has moved.
            const std::uint32_t changes = cell.m_changeCount;
            const std::vector<Object*>& candidates = selection->candidates;
            const std::size_t n = candidates.size();
            for (std::size_t i = 0; i < n; ++i) {
                // The candidates lie apart in memory, and a report reads what each one's user
                // pointer names: both are asked for ahead, the object first.
                if (i + 2 * kAhead < n) __builtin_prefetch(candidates[i + 2 * kAhead]);
                if (i + kAhead < n) __builtin_prefetch(candidates[i + kAhead]->getUserPointer());
                Object* object = candidates[i];
                const std::uint32_t position = object->m_cellIndex;
                visit(object, true);
                if (cell.m_changeCount == changes) continue;
                // A command changed an object of this cell: what the selection says about the
                // rest no longer holds, so the rest is tested as it is now.
                for (std::size_t j = position + 1; j < cell.ObjectsAsOf(walk.membership).size(); ++j)
                    visit(cell.ObjectsAsOf(walk.membership)[j], false);
                break;
            }
        }
        // An object with a visibility parent is seen exactly when its parent is.
        for (Object* object : children)
            if (object->m_parent->m_visibleStamp == m_stamp) Report(*object, false);

        for (Object* portal : portals) {
            Cell* target = static_cast<PhysicalPortal*>(portal)->getTargetCell();
            if (target == nullptr || depth + 1 >= kMaxPortalDepth || m_visits >= kMaxPortalVisits) continue;
            if (std::find(m_path.begin(), m_path.end(), target) != m_path.end()) continue;
            Scratch<Plane> narrowedScratch;
            std::vector<Plane>& narrowed = *narrowedScratch;
            std::int32_t rect[4] = {scissor[0], scissor[1], scissor[2], scissor[3]};
            if (m_culling && !NarrowThroughPortal(*portal, cellToCamera, planes, narrowed, rect)) continue;
            ++m_visits;
            Send(Commander::PortalEnter, portal);
            m_path.push_back(target);
            VisitCell(*target, m_culling ? narrowed : planes, rect, depth + 1);
            m_path.pop_back();
            Send(Commander::PortalExit, portal);
            SetView(cellToCamera, scissor);
        }
    }

    // The portal's outline clipped by the current planes; false when nothing of it is seen.
    // Otherwise the planes through the eye and the clipped outline's edges, and the scissor
    // rectangle narrowed to its screen extent.
    bool NarrowThroughPortal(const Object& portal, const Matrix4x4& cellToCamera, const std::vector<Plane>& planes,
                             std::vector<Plane>& narrowed, std::int32_t (&rect)[4])
    {
        const auto* model = static_cast<const MeshModel*>(portal.m_testModel);
        const Matrix4x4 toCamera = Multiply(cellToCamera, portal.m_objectToCell);
        std::vector<Vector3> polygon;
        polygon.reserve(model->getVertices().size());
        for (const Vector3& v : model->getVertices()) polygon.push_back(TransformPoint(toCamera, v));
        std::vector<Vector3> clipped;
        for (const Plane& plane : planes) {
            ClipPolygon(polygon, plane, clipped);
            polygon.swap(clipped);
            if (polygon.empty()) return false;
        }
        const Frustum& f = m_camera.m_frustum;
        const bool ortho = f.type == Frustum::Orthographic;
        const float w = f.right - f.left;
        const float h = f.top - f.bottom;
        if (w > 0.0f && h > 0.0f) {
            float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
            for (const Vector3& p : polygon) {
                const float scale = (ortho || p.z <= 1e-6f) ? 1.0f : f.zNear / p.z;
                const float sx = (p.x * scale - f.left) / w * static_cast<float>(m_camera.m_width);
                const float sy = (f.top - p.y * scale) / h * static_cast<float>(m_camera.m_height);
                minX = std::min(minX, sx), maxX = std::max(maxX, sx);
                minY = std::min(minY, sy), maxY = std::max(maxY, sy);
            }
            // A far-off or NaN outline (a degenerate portal, a camera inside its plane) gives
            // extents of any size on either side.
            rect[0] = std::max(rect[0], ClampToInteger<std::int32_t>(std::floor(minX), rect[0]));
            rect[1] = std::max(rect[1], ClampToInteger<std::int32_t>(std::floor(minY), rect[1]));
            rect[2] = std::min(rect[2], ClampToInteger<std::int32_t>(std::ceil(maxX), rect[2]));
            rect[3] = std::min(rect[3], ClampToInteger<std::int32_t>(std::ceil(maxY), rect[3]));
            if (rect[0] >= rect[2] || rect[1] >= rect[3]) return false;
        }
        // Near and far stay; the sides come from the outline. A degenerate outline (the eye in
        // the portal's plane) keeps the planes it came through.
        narrowed.assign(planes.begin(), planes.begin() + std::min<std::size_t>(2, planes.size()));
        Vector3 centroid;
        for (const Vector3& p : polygon) centroid = {centroid.x + p.x, centroid.y + p.y, centroid.z + p.z};
        const float inv = 1.0f / static_cast<float>(polygon.size());
        centroid = {centroid.x * inv, centroid.y * inv, centroid.z * inv};
        std::size_t sides = 0;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Vector3& a = polygon[i];
            const Vector3& b = polygon[(i + 1) % polygon.size()];
            Plane plane;
            if (ortho) {
                const Vector3 n = Cross({b.x - a.x, b.y - a.y, b.z - a.z}, {0.0f, 0.0f, 1.0f});
                plane = {n.x, n.y, n.z, -(n.x * a.x + n.y * a.y + n.z * a.z)};
            } else {
                const Vector3 n = Cross(a, b);
                plane = {n.x, n.y, n.z, 0.0f};
            }
            const float length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
            if (!(length > 1e-6f)) continue;
            plane = {plane.a / length, plane.b / length, plane.c / length, plane.d / length};
            if (plane.Distance(centroid) < 0.0f) plane = {-plane.a, -plane.b, -plane.c, -plane.d};
            narrowed.push_back(plane);
            ++sides;
        }
        if (sides < 3) narrowed = planes;
        return true;
    }

    // A view through a virtual portal: everything enabled in the target's cell counts as seen
    // (conservative: the warped view is not narrowed).
    void VisitVirtualPortal(Object& portal)
    {
        auto& first = static_cast<VirtualPortal&>(portal);
        VirtualPortal* target = first.getTargetPortal();
        if (target == nullptr || target->m_cell == nullptr || m_recursion <= 0) return;
        --m_recursion;
        Send(Commander::PortalEnter, &portal);
        Send(Commander::RecursionBegin, &portal);
        Cell& cell = *target->m_cell;
        const CellWalk walk(cell);
        for (std::size_t j = 0; j < cell.ObjectsAsOf(walk.membership).size(); ++j) {
            Object* object = cell.ObjectsAsOf(walk.membership)[j];
            if (object == nullptr || !object->test(0) || object->m_kind == Object::Physical ||
                object->m_kind == Object::Virtual)
                continue;
            Report(*object, true);
        }
        Send(Commander::RecursionEnd, &portal);
        Send(Commander::PortalExit, &portal);
        ++m_recursion;
    }

    Camera& m_camera;
    Commander& m_commander;
    std::int32_t m_recursion;
    std::uint32_t m_stamp = 0;
    bool m_culling = true;
    bool m_occlusion = false;
    bool m_queries = false;
    bool m_queriesIssued = false;
    bool m_occludersReported = false;
    std::uint32_t m_visits = 0;
    Matrix4x4 m_cameraToWorld;
    Matrix4x4 m_worldToCamera;
    Scratch<Cell*> m_pathScratch;
    std::vector<Cell*>& m_path = *m_pathScratch;
};

void Camera::resolveVisibility(Commander* commander, std::int32_t recursionDepth, float importanceThreshold)
{
    (void)importanceThreshold;
    if (commander == nullptr) return;
    ResolveWalker walker(*this, *commander, recursionDepth);
    walker.Run();
}

} // namespace platform::viskit
