/*
 * Wraps Bullet behind the kit's shapes, bodies, phantoms and worlds, which live by reference
 * counts. A shape owns its native shape and holds references to what that shape reads, such as
 * child shapes, a mesh or a height grid. A world object stores itself in its native object's user
 * pointer, which is how broadphase, ray and cast callbacks get back to the kit. A world keeps its
 * own lists beside Bullet's. Changes between steps mark it as changed and queue bodies moved by
 * hand; Step then runs Bullet or skips it, gathers the moved bodies and checks the border.
 */
#include "platform/physkit/PhysKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btAabbUtil2.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>

namespace platform::physkit {

// --- Memory ------------------------------------------------------------------------------------

namespace physkit_memory {

// Null until SetKitMemoryRouter succeeds, so it doubles as the flag for whether memory is routed.
KitAllocateFunction g_allocate = nullptr;
KitFreeFunction g_free = nullptr;

void* AllocateAligned(size_t size, int alignment)
{
    return g_allocate(size, static_cast<std::size_t>(alignment > 0 ? alignment : 16));
}
void* AllocatePlain(size_t size)
{
    return g_allocate(size, 16);
}
void FreeBlock(void* block)
{
    g_free(block);
}

} // namespace physkit_memory

// The first complete pair stays for good: with null in either place, or a router already set, the
// call changes nothing. Swapping later would hand blocks from one allocator to the other's free
// function. The same goes for blocks Bullet made before the call, so it belongs ahead of the first
// Bullet object.
void SetKitMemoryRouter(KitAllocateFunction allocate, KitFreeFunction free)
{
    if (allocate == nullptr || free == nullptr || physkit_memory::g_allocate != nullptr) return;
    physkit_memory::g_allocate = allocate;
    physkit_memory::g_free = free;
    btAlignedAllocSetCustom(&physkit_memory::AllocatePlain, &physkit_memory::FreeBlock);
    btAlignedAllocSetCustomAligned(&physkit_memory::AllocateAligned, &physkit_memory::FreeBlock);
}

bool IsKitMemoryRouted()
{
    return physkit_memory::g_allocate != nullptr;
}

// --- Error handler -------------------------------------------------------------------------------

namespace physkit_errors {
KitDefaultError* g_current = nullptr;
}

KitDefaultError::KitDefaultError(ReportFunction report, void* object) : m_report(report), m_reportObject(object) {}

KitDefaultError::~KitDefaultError() = default;

// Passes the description alone to the report function, and nothing when the id is disabled or no
// function was given. The result is 0 either way.
int KitDefaultError::Message(KitMessageClass, std::int32_t id, const char* description, const char*, int)
{
    if (IsEnabled(id) && m_report != nullptr) m_report(description, m_reportObject);
    return 0;
}

// Keeps m_disabled free of duplicates, so one enabling call undoes any number of disabling ones.
void KitDefaultError::SetEnabled(std::int32_t id, bool enabled)
{
    auto it = std::find(m_disabled.begin(), m_disabled.end(), id);
    if (enabled && it != m_disabled.end()) {
        m_disabled.erase(it);
    } else if (!enabled && it == m_disabled.end()) {
        m_disabled.push_back(id);
    }
}

bool KitDefaultError::IsEnabled(std::int32_t id) const
{
    // An id of -1 stands for the innermost open section. After SectionBegin(7) and SetEnabled(7,
    // false), a message with id -1 is dropped; once that section ends, with no other open, the
    // same message is reported.
    if (id == -1) {
        if (m_sections.empty()) return true;
        id = m_sections.back();
    }
    return std::find(m_disabled.begin(), m_disabled.end(), id) == m_disabled.end();
}

void KitDefaultError::EnableAll()
{
    m_disabled.clear();
}

void KitDefaultError::SectionBegin(std::int32_t id, const char*)
{
    m_sections.push_back(id);
}

void KitDefaultError::SectionEnd()
{
    if (!m_sections.empty()) m_sections.pop_back();
}

void KitDefaultError::RemoveReference()
{
    // At zero the handler deletes itself, so a caller must not touch it after giving up its
    // reference.
    if (--m_references == 0) delete this;
}

void SetErrorHandler(KitDefaultError* handler)
{
    if (handler == physkit_errors::g_current) return;
    // The new handler is referenced and installed before the old one is released. Releasing may
    // destroy the old handler, and by then the global no longer points at it. Null leaves the kit
    // without a handler, and messages are then dropped.
    if (handler != nullptr) handler->AddReference();
    KitDefaultError* previous = physkit_errors::g_current;
    physkit_errors::g_current = handler;
    if (previous != nullptr) previous->RemoveReference();
}

KitDefaultError* GetErrorHandler()
{
    return physkit_errors::g_current;
}

void ReportKitMessage(KitMessageClass messageClass, std::int32_t id, const char* description, const char* file,
                      int line)
{
    if (physkit_errors::g_current != nullptr)
        physkit_errors::g_current->Message(messageClass, id, description, file, line);
}

// --- Conversions -----------------------------------------------------------------------------------

namespace physkit_convert {

btVector3 ToBt(const KitVector& v)
{
    return btVector3(v.x, v.y, v.z);
}
btQuaternion ToBt(const KitQuaternion& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
KitVector FromBt(const btVector3& v)
{
    return KitVector{v.x(), v.y(), v.z()};
}
KitQuaternion FromBt(const btQuaternion& q)
{
    return KitQuaternion{q.x(), q.y(), q.z(), q.w()};
}
btTransform ToBt(const KitTransform& t)
{
    return btTransform(ToBt(t.rotation), ToBt(t.position));
}
bool IsFinite(const KitVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool AabbValid(const KitAabb& box)
{
    // A flat box, with minimum equal to maximum, still counts as valid; one with a NaN or an
    // infinity doesn't.
    return IsFinite(box.min) && IsFinite(box.max) && box.min.x <= box.max.x && box.min.y <= box.max.y &&
           box.min.z <= box.max.z;
}
bool AabbInside(const KitAabb& inner, const KitAabb& outer)
{
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.min.z >= outer.min.z &&
           inner.max.x <= outer.max.x && inner.max.y <= outer.max.y && inner.max.z <= outer.max.z;
}
bool AabbOverlap(const KitAabb& a, const KitAabb& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z &&
           b.min.z <= a.max.z;
}

} // namespace physkit_convert

using physkit_convert::FromBt;
using physkit_convert::ToBt;

// --- Shapes -----------------------------------------------------------------------------------------

KitShape* KitShape::CreateBox(const KitVector& halfExtents)
{
    return new KitShape(KitShapeType::Box, new btBoxShape(ToBt(halfExtents)));
}

KitShape* KitShape::CreateSphere(float radius)
{
    return new KitShape(KitShapeType::Sphere, new btSphereShape(radius));
}

KitShape* KitShape::CreateCapsule(const KitVector& a, const KitVector& b, float radius)
{
    const btVector3 from = ToBt(a);
    const btVector3 to = ToBt(b);
    const btVector3 axis = to - from;
    const btScalar length = axis.length();
    // Bullet's capsule stands centred on the origin along z, with a length measured between the
    // centres of its caps. A compound with one child carries the frame that puts it between a and
    // b. From (0, 0, 0) to (2, 0, 0) the length is 2, the child sits at (1, 0, 0), and z is turned
    // a quarter about y to point along x.
    auto* capsule = new btCapsuleShapeZ(radius, length);
    btTransform local;
    local.setIdentity();
    local.setOrigin((from + to) * 0.5f);
    if (length > SIMD_EPSILON) {
        const btVector3 z(0, 0, 1);
        const btVector3 dir = axis / length;
        // The axis of the turn is z cross dir and the angle is the arc cosine of their dot
        // product, clamped because rounding can push it just past 1. When the two are parallel the
        // cross product vanishes: pointing up needs no turn, and pointing down takes a half turn
        // about x.
        const btVector3 cross = z.cross(dir);
        if (cross.length2() > SIMD_EPSILON)
            local.setRotation(
                btQuaternion(cross.normalized(), btAcos(btClamped(z.dot(dir), btScalar(-1), btScalar(1)))));
        else if (dir.z() < 0)
            local.setRotation(btQuaternion(btVector3(1, 0, 0), SIMD_PI));
    }
    auto* compound = new btCompoundShape(false, 1);
    compound->addChildShape(local, capsule);
    auto* shape = new KitShape(KitShapeType::Capsule, compound);
    shape->m_capsuleA = a;
    shape->m_capsuleB = b;
    return shape;
}

KitShape* KitShape::CreateConvexVertices(const std::vector<KitVector>& points, const std::vector<KitPlane>& planes)
{
    KitShape* shape = CreateConvexVertices(points);
    if (shape != nullptr) shape->m_planes = planes;
    return shape;
}

namespace physkit_shapes {

// The type our own concave surfaces answer to. Bullet's contact and closest-point code takes a
// shape of its custom concave type for a signed distance field and reads it as one (nothing is
// found against it, or worse); this one no query or algorithm treats specially, so every pair
// test walks the shape's triangles.
constexpr int kOwnConcaveShapeType = FAST_CONCAVE_MESH_PROXYTYPE;

bool IsIdentity(const KitTransform& t)
{
    // Compared exactly: a transform that is off by rounding is kept, and so is the rotation with a
    // w of -1, though it turns nothing.
    return t.position.x == 0.0f && t.position.y == 0.0f && t.position.z == 0.0f && t.rotation.x == 0.0f &&
           t.rotation.y == 0.0f && t.rotation.z == 0.0f && t.rotation.w == 1.0f;
}

// A concave surface over a height grid, split per quad as the grid says. Bullet's own height
// field applies one diagonal rule to the whole grid, which the landblock grids do not follow.
class GridConcaveShape final : public btConcaveShape {
public:
    // Keeps a reference to the grid and reads its heights on each walk, while the bounds below are
    // taken once. The grid therefore has to outlive the shape, which CreateHeightField sees to by
    // retaining it, and its heights have to stay between the minimum and maximum it gave here.
    explicit GridConcaveShape(const KitHeightGrid& grid) : m_grid(grid)
    {
        m_shapeType = kOwnConcaveShapeType;
        // The resolution counts points, so there is one cell fewer: 9 points spaced 24 apart span
        // 192. A grid with no points gets an extent of 0 instead of a negative one.
        const float extent = static_cast<float>(std::max(grid.GetResolution() - 1, 0)) * grid.GetSpacing();
        m_min = btVector3(0, 0, grid.GetMinHeight());
        m_max = btVector3(extent, extent, grid.GetMaxHeight());
    }

    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override
    {
        btTransformAabb(m_min * m_scaling, m_max * m_scaling, getMargin(), t, aabbMin, aabbMax);
    }

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override
    {
        const int n = m_grid.GetResolution();
        // Fewer than two points across make no cell, and the clamp below would get an upper limit
        // under its lower one.
        if (n < 2) return;
        const float step = m_grid.GetSpacing();
        // The query box comes in scaled coordinates, and the cells are counted in the grid's own.
        // A negative scale swaps the corners, which is why the ranges below take the smaller and
        // the larger again.
        const btVector3 lo = aabbMin / m_scaling;
        const btVector3 hi = aabbMax / m_scaling;
        auto cellRange = [&](float a, float b, int& first, int& last) {
            // A box from 30 to 50 over cells of 24 gives floor(1.25) = 1 and floor(2.08) = 2, so
            // cells 1 and 2 are walked. Because of the clamp a box beside the grid still gets the
            // border cells, and height isn't looked at, so the callback has to do its own overlap
            // test.
            first = std::clamp(static_cast<int>(std::floor(a / step)), 0, n - 2);
            last = std::clamp(static_cast<int>(std::floor(b / step)), 0, n - 2);
        };
        int i0, i1, j0, j1;
        cellRange(std::min(lo.x(), hi.x()), std::max(lo.x(), hi.x()), i0, i1);
        cellRange(std::min(lo.y(), hi.y()), std::max(lo.y(), hi.y()), j0, j1);
        auto vertex = [&](int i, int j) {
            return btVector3(static_cast<float>(i) * step, static_cast<float>(j) * step, m_grid.GetHeight(i, j)) *
                   m_scaling;
        };
        for (int i = i0; i <= i1; ++i) {
            for (int j = j0; j <= j1; ++j) {
                const btVector3 v00 = vertex(i, j);
                const btVector3 v10 = vertex(i + 1, j);
                const btVector3 v01 = vertex(i, j + 1);
                const btVector3 v11 = vertex(i + 1, j + 1);
                // Two numbers per cell, whatever part of the grid the query covers: with 9 points
                // across, cell (1, 2) has triangles (1 * 8 + 2) * 2 = 20 and 21. The whole grid is
                // part 0.
                const int index = (i * (n - 1) + j) * 2;
                btVector3 tri[3];
                // Flipped cells are cut from v10 to v01, the others from v00 to v11. In both cases
                // the corners run counter-clockwise seen from above, so with a positive scale the
                // triangle normals point up.
                if (m_grid.IsSplitFlipped(i, j)) {
                    tri[0] = v00, tri[1] = v10, tri[2] = v01;
                    callback->processTriangle(tri, 0, index);
                    tri[0] = v10, tri[1] = v11, tri[2] = v01;
                    callback->processTriangle(tri, 0, index + 1);
                } else {
                    tri[0] = v00, tri[1] = v10, tri[2] = v11;
                    callback->processTriangle(tri, 0, index);
                    tri[0] = v00, tri[1] = v11, tri[2] = v01;
                    callback->processTriangle(tri, 0, index + 1);
                }
            }
        }
    }

    void calculateLocalInertia(btScalar, btVector3& inertia) const override { inertia.setValue(0, 0, 0); }
    void setLocalScaling(const btVector3& scaling) override { m_scaling = scaling; }
    const btVector3& getLocalScaling() const override { return m_scaling; }
    const char* getName() const override { return "HeightGrid"; }

private:
    const KitHeightGrid& m_grid;
    btVector3 m_min;
    btVector3 m_max;
    btVector3 m_scaling{1, 1, 1};
};

} // namespace physkit_shapes

KitShape* KitShape::CreateTransform(KitShape* child, const KitTransform& transform)
{
    if (child == nullptr) return nullptr;
    // The compound points at the child's native shape without owning it. The reference on the
    // child keeps that shape alive, and the destructor detaches it before the compound goes.
    auto* compound = new btCompoundShape(false, 1);
    compound->addChildShape(ToBt(transform), child->m_shape);
    auto* shape = new KitShape(KitShapeType::Transform, compound);
    child->AddReference();
    shape->m_children.push_back(child);
    shape->m_childTransform = transform;
    return shape;
}

KitShape* KitShape::CreateList(const std::vector<KitShape*>& children)
{
    // Null children are dropped, and a list with nothing left gives null. A child named twice is
    // placed twice and referenced twice, matching the one release per entry in the destructor.
    std::vector<KitShape*> kept;
    for (KitShape* child : children)
        if (child != nullptr) kept.push_back(child);
    if (kept.empty()) return nullptr;
    auto* compound = new btCompoundShape(true, static_cast<int>(kept.size()));
    btTransform identity;
    identity.setIdentity();
    for (KitShape* child : kept) {
        compound->addChildShape(identity, child->m_shape);
        child->AddReference();
    }
    auto* shape = new KitShape(KitShapeType::List, compound);
    shape->m_children = std::move(kept);
    return shape;
}

KitShape* KitShape::CreateHeightField(const KitHeightGrid& grid, float radius)
{
    auto* surface = new physkit_shapes::GridConcaveShape(grid);
    surface->setMargin(radius);
    auto* shape = new KitShape(KitShapeType::HeightField, surface);
    grid.RetainGrid();
    shape->m_grid = &grid;
    return shape;
}

// Takes over the caller's reference to the shape and gives back one on the result, so the argument
// must not be used afterwards unless it is the shape returned. Shapes that aren't transforms come
// back as they are, and so does a single transform that isn't the identity.
KitShape* KitShape::CollapseTransform(KitShape* shape)
{
    if (shape == nullptr || shape->m_type != KitShapeType::Transform) return shape;
    KitShape* child = shape->m_children.front();
    if (physkit_shapes::IsIdentity(shape->m_childTransform)) {
        // The child is referenced first, because releasing the wrapper may drop the last other
        // reference to it.
        child->AddReference();
        shape->RemoveReference();
        return child;
    }
    if (child->m_type != KitShapeType::Transform) return shape;
    // Outer times inner: a child moved by 2 along x inside a wrapper that moves by 1 ends up at 3
    // in a single transform.
    const btTransform combined = ToBt(shape->m_childTransform) * ToBt(child->m_childTransform);
    KitTransform merged;
    merged.position = FromBt(combined.getOrigin());
    merged.rotation = FromBt(combined.getRotation());
    // The new shape references the innermost child before the old wrapper lets go of it. The
    // result is collapsed again, since two moves can cancel out (2 and then -2) or the innermost
    // child may itself be a transform.
    KitShape* result = CreateTransform(child->m_children.front(), merged);
    shape->RemoveReference();
    return CollapseTransform(result);
}


// --- Meshes and their trees ------------------------------------------------------------------------

struct KitShape::MeshData {
    std::vector<KitMeshPart> parts;
    // The parts and the array point into vertex and index memory that belongs to someone else;
    // this handle can hold the owner for as long as the shape lives.
    std::shared_ptr<const void> keepAlive;
    btTriangleIndexVertexArray array;
};

namespace physkit_mesh {

// A mesh without a tree: Bullet's triangle mesh searched triangle by triangle. It answers as our
// own concave type so that queries never take it for a tree.
class PlainMeshShape final : public btTriangleMeshShape {
public:
    explicit PlainMeshShape(btStridingMeshInterface* mesh) : btTriangleMeshShape(mesh)
    {
        m_shapeType = physkit_shapes::kOwnConcaveShapeType;
    }
    const char* getName() const override { return "PlainMesh"; }
};

// Bullet's tree with the fields our stored code carries opened up, to write them out and to
// fill them from checked code.
class StoredTree final : public btOptimizedBvh {
public:
    struct Header {
        btVector3 min;
        btVector3 max;
        btVector3 quantization;
    };
    Header GetHeader() const { return Header{m_bvhAabbMin, m_bvhAabbMax, m_bvhQuantization}; }
    QuantizedNodeArray& Nodes() { return m_quantizedContiguousNodes; }
    int NodeCount() const { return m_curNodeIndex; }
    // The triangle count of every part of the mesh the tree was checked against: a mesh with
    // the same counts needs no second walk over the nodes.
    std::vector<std::uint32_t> checkedCounts;

    // Fills the fields a build would have set. The stackless walk goes through the node array from
    // the front up to m_curNodeIndex, so the count has to match the array. The subtree headers
    // belong to another way of walking and stay empty.
    void Load(const Header& header, const std::vector<btQuantizedBvhNode>& nodes)
    {
        m_bvhAabbMin = header.min;
        m_bvhAabbMax = header.max;
        m_bvhQuantization = header.quantization;
        m_useQuantization = true;
        m_traversalMode = TRAVERSAL_STACKLESS;
        m_quantizedContiguousNodes.resize(static_cast<int>(nodes.size()));
        for (std::size_t i = 0; i < nodes.size(); ++i)
            m_quantizedContiguousNodes[static_cast<int>(i)] = nodes[i];
        m_curNodeIndex = static_cast<int>(nodes.size());
        m_SubtreeHeaders.clear();
        m_subtreeHeaderCount = 0;
    }
};

// Our stored form of the tree: "QBVH", version 1, the box's lower and upper corners and the
// quantisation per axis (nine floats), the node count, then per node the quantised lower and
// upper corners (six 16-bit values) and the escape index or triangle key (32-bit signed).
// Little-endian throughout.
constexpr std::uint8_t kTreeMagic[4] = {'Q', 'B', 'V', 'H'};
// DecodeTree refuses bytes with another version, so a change to the layout needs a new number
// here.
constexpr std::uint32_t kTreeVersion = 1;
// Comes to 48 bytes, with the node count in the last four, from offset 44. A node takes 16, so a
// tree of three nodes is 96 bytes long.
constexpr std::size_t kTreeHeaderSize = 4 + 4 + 9 * 4 + 4;
constexpr std::size_t kTreeNodeSize = 6 * 2 + 4;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutFloat(std::vector<std::uint8_t>& out, float v)
{
    // The bits are copied as they are, so a value comes back exactly. memcpy avoids reading a
    // float through an integer pointer, which the language leaves undefined.
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutU32(out, bits);
}
std::uint32_t GetU32(const std::uint8_t* p)
{
    // The bytes are widened to unsigned before shifting; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
float GetFloat(const std::uint8_t* p)
{
    const std::uint32_t bits = GetU32(p);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

void PutNode(std::vector<std::uint8_t>& out, const btQuantizedBvhNode& node)
{
    // The lower corner is at offset 0, the upper at 6 and the key at 12. DecodeTree and
    // RemoveDegenerateTriangles count on these offsets.
    for (unsigned short v : node.m_quantizedAabbMin) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    for (unsigned short v : node.m_quantizedAabbMax) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    PutU32(out, static_cast<std::uint32_t>(node.m_escapeIndexOrTriangleIndex));
}

std::vector<std::uint8_t> EncodeTree(StoredTree& tree)
{
    std::vector<std::uint8_t> out(std::begin(kTreeMagic), std::end(kTreeMagic));
    PutU32(out, kTreeVersion);
    const StoredTree::Header header = tree.GetHeader();
    for (const btVector3* v : {&header.min, &header.max, &header.quantization})
        for (int axis = 0; axis < 3; ++axis)
            PutFloat(out, (*v)[axis]);
    PutU32(out, static_cast<std::uint32_t>(tree.NodeCount()));
    for (int i = 0; i < tree.NodeCount(); ++i)
        PutNode(out, tree.Nodes()[i]);
    return out;
}

// The tree in the bytes when every check against the mesh passes; null otherwise.
std::unique_ptr<StoredTree> DecodeTree(const std::vector<std::uint8_t>& bytes, const std::vector<KitMeshPart>& parts)
{
    // The length is checked before anything is read, so the header reads below stay within the
    // bytes.
    if (bytes.size() < kTreeHeaderSize || std::memcmp(bytes.data(), kTreeMagic, 4) != 0 ||
        GetU32(bytes.data() + 4) != kTreeVersion)
        return nullptr;
    float values[9];
    for (int i = 0; i < 9; ++i) {
        values[i] = GetFloat(bytes.data() + 8 + 4 * i);
        if (!std::isfinite(values[i])) return nullptr;
    }
    StoredTree::Header header{btVector3(values[0], values[1], values[2]), btVector3(values[3], values[4], values[5]),
                              btVector3(values[6], values[7], values[8])};
    // Quantised corners must fit 16 bits (with the one Bullet adds to upper corners).
    for (int axis = 0; axis < 3; ++axis) {
        // The tests are phrased as what must hold, so an extent that overflowed to infinity fails
        // them too.
        const float extent = header.max[axis] - header.min[axis];
        const float q = header.quantization[axis];
        if (!(extent >= 0.0f) || !(q > 0.0f) || !(extent * q <= 65534.0f)) return nullptr;
    }
    const std::uint32_t count = GetU32(bytes.data() + kTreeHeaderSize - 4);
    // Dividing the room by the node size first bounds the count without a product that could wrap.
    // The second test then refuses bytes left over: 96 bytes hold (96 - 48) / 16 = 3 nodes, and a
    // count of 2 is refused as well as one of 4.
    if (count == 0 || count > (bytes.size() - kTreeHeaderSize) / kTreeNodeSize ||
        bytes.size() != kTreeHeaderSize + std::size_t{count} * kTreeNodeSize)
        return nullptr;
    std::vector<btQuantizedBvhNode> nodes(count);
    const std::uint8_t* p = bytes.data() + kTreeHeaderSize;
    for (std::uint32_t i = 0; i < count; ++i, p += kTreeNodeSize) {
        btQuantizedBvhNode& node = nodes[i];
        for (int k = 0; k < 3; ++k) {
            node.m_quantizedAabbMin[k] = static_cast<unsigned short>(p[2 * k] | (p[2 * k + 1] << 8));
            node.m_quantizedAabbMax[k] = static_cast<unsigned short>(p[6 + 2 * k] | (p[6 + 2 * k + 1] << 8));
        }
        // A key of 0 or more marks a leaf and names a triangle, which must exist in the mesh. A
        // negative key is the number of nodes to skip when the walk misses an inner node; it may
        // reach the end of the array but not pass it. At node 2 of 5, keys from -3 to -1 are
        // accepted.
        const auto key = static_cast<std::int32_t>(GetU32(p + 12));
        node.m_escapeIndexOrTriangleIndex = key;
        if (key >= 0) {
            const std::uint32_t part = static_cast<std::uint32_t>(key) >> kKitMeshTriangleBits;
            const std::uint32_t triangle = static_cast<std::uint32_t>(key) & ((1u << kKitMeshTriangleBits) - 1);
            if (part >= parts.size() || triangle >= parts[part].triangleCount) return nullptr;
        } else if (key < -static_cast<std::int64_t>(count - i)) {
            return nullptr;
        }
    }
    auto tree = std::make_unique<StoredTree>();
    tree->Load(header, nodes);
    for (const KitMeshPart& part : parts)
        tree->checkedCounts.push_back(part.triangleCount);
    return tree;
}

btVector3 MeshVertex(const KitMeshPart& part, std::uint16_t index)
{
    // Copied as bytes, since a vertex base and stride chosen by the caller needn't be aligned for
    // floats.
    float xyz[3];
    std::memcpy(xyz, part.vertexBase + std::size_t{index} * part.vertexStride, sizeof(xyz));
    return btVector3(xyz[0], xyz[1], xyz[2]);
}

// Whether the triangle at the key exists, and its vertices.
bool MeshTriangle(const std::vector<KitMeshPart>& parts, std::int32_t key, btVector3 (&out)[3])
{
    // Negative keys are inner nodes. The key holds the triangle in its low kKitMeshTriangleBits
    // bits and the part above them. On false the output is left as it was.
    if (key < 0) return false;
    const std::uint32_t part = static_cast<std::uint32_t>(key) >> kKitMeshTriangleBits;
    const std::uint32_t triangle = static_cast<std::uint32_t>(key) & ((1u << kKitMeshTriangleBits) - 1);
    if (part >= parts.size() || triangle >= parts[part].triangleCount) return false;
    const KitMeshPart& p = parts[part];
    for (int k = 0; k < 3; ++k)
        out[k] = MeshVertex(p, p.indices[std::size_t{triangle} * 3 + static_cast<std::size_t>(k)]);
    return true;
}

// A triangle is degenerate when its area is negligible against its longest edge: collapsed
// corners and slivers both give the queries normals they cannot trust.
bool IsDegenerateTriangle(const btVector3 (&v)[3])
{
    // The cross product's length is twice the area, and it is compared with the square of the
    // longest edge, so size doesn't change the verdict. Legs of 1 and 1 give 1 against 0.00002 and
    // pass; a base of 1 with a height of 0.000001 gives 0.000001 against 0.00001 and counts as
    // degenerate. The first test catches triangles shrunk almost to a point, with a longest edge
    // of a millionth or less.
    const btScalar longest =
        std::max({(v[1] - v[0]).length2(), (v[2] - v[1]).length2(), (v[0] - v[2]).length2()});
    if (longest <= btScalar(1e-12)) return true;
    return (v[1] - v[0]).cross(v[2] - v[0]).length() <= btScalar(1e-5) * longest;
}

} // namespace physkit_mesh

KitTreeCode::~KitTreeCode()
{
    // The decoded tree belongs to the code, and mesh tree shapes borrow it. They hold a reference
    // on the code for that reason.
    delete m_tree;
}

// Checks once what later reads rely on. Indices must name existing vertices, a vertex needs room
// for three floats (12 bytes), 16-bit indices reach 0x10000 vertices at most, and a triangle
// number must fit its field in the shape key. If a part fails, null comes back before anything is
// allocated.
KitShape* KitShape::CreateMesh(const std::vector<KitMeshPart>& parts, float radius,
                               std::shared_ptr<const void> keepAlive)
{
    if (parts.empty() || parts.size() > kKitMeshMaxParts) return nullptr;
    for (const KitMeshPart& part : parts) {
        if (part.vertexBase == nullptr || part.indices == nullptr || part.vertexCount == 0 ||
            part.triangleCount == 0 || part.vertexStride < 12 ||
            part.triangleCount >= (1u << kKitMeshTriangleBits) || part.vertexCount > 0x10000u)
            return nullptr;
        const std::uint16_t* end = part.indices + std::size_t{part.triangleCount} * 3;
        if (std::any_of(part.indices, end, [&](std::uint16_t i) { return i >= part.vertexCount; })) return nullptr;
    }
    // Allocated on its own, because the native shape keeps a pointer to the array inside it and
    // the address must not change.
    auto* data = new MeshData{parts, std::move(keepAlive), {}};
    for (const KitMeshPart& part : parts) {
        btIndexedMesh indexed;
        indexed.m_numTriangles = static_cast<int>(part.triangleCount);
        indexed.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(part.indices);
        indexed.m_triangleIndexStride = 6;
        indexed.m_numVertices = static_cast<int>(part.vertexCount);
        indexed.m_vertexBase = part.vertexBase;
        indexed.m_vertexStride = static_cast<int>(part.vertexStride);
        indexed.m_vertexType = PHY_FLOAT;
        // The index type is passed here, since addIndexedMesh writes its own argument over the one
        // in the mesh record and defaults to 32-bit indices.
        data->array.addIndexedMesh(indexed, PHY_SHORT);
    }
    auto* native = new physkit_mesh::PlainMeshShape(&data->array);
    native->setMargin(radius);
    auto* shape = new KitShape(KitShapeType::Mesh, native);
    shape->m_meshData = data;
    return shape;
}

KitTreeCode* BuildMeshTreeCode(const KitShape& mesh)
{
    if (mesh.GetType() != KitShapeType::Mesh) return nullptr;
    auto& array = const_cast<btTriangleIndexVertexArray&>(mesh.m_meshData->array);
    btVector3 min, max;
    array.calculateAabbBruteForce(min, max);
    physkit_mesh::StoredTree tree;
    // The `true` asks for quantised nodes, the form EncodeTree writes. Only the bytes are kept:
    // the local tree goes at the end of the function, and CreateMeshTree decodes the bytes when
    // they are first used.
    tree.build(&array, true, min, max);
    auto* code = new KitTreeCode();
    code->bytes = physkit_mesh::EncodeTree(tree);
    const physkit_mesh::StoredTree::Header header = tree.GetHeader();
    code->info[0] = header.min.x();
    code->info[1] = header.min.y();
    code->info[2] = header.min.z();
    code->info[3] = 1.0f;
    return code;
}

KitShape* KitShape::CreateMeshTree(KitShape* mesh, KitTreeCode* code, const KitVector& scale)
{
    if (mesh == nullptr || code == nullptr || mesh->m_type != KitShapeType::Mesh) return nullptr;
    // A scale of zero would flatten the mesh and is refused, while a negative one mirrors it and
    // is let through.
    for (float s : {scale.x, scale.y, scale.z})
        if (!std::isfinite(s) || s == 0.0f) return nullptr;
    // The first shape made from the code decodes it, and later ones share that tree. On failure
    // the code keeps a null tree, so the next attempt decodes again.
    if (code->m_tree == nullptr) {
        code->m_tree = physkit_mesh::DecodeTree(code->bytes, mesh->m_meshData->parts).release();
        if (code->m_tree == nullptr) return nullptr;
    } else {
        // Code already read for a mesh with other parts must still fit this one.
        const auto& checked = static_cast<physkit_mesh::StoredTree*>(code->m_tree)->checkedCounts;
        const std::vector<KitMeshPart>& parts = mesh->m_meshData->parts;
        const bool same = checked.size() == parts.size() &&
                          std::equal(checked.begin(), checked.end(), parts.begin(),
                                     [](std::uint32_t n, const KitMeshPart& p) { return n == p.triangleCount; });
        // The second decoding is a check only; its tree is thrown away, and the one already held
        // goes on being used.
        if (!same && physkit_mesh::DecodeTree(code->bytes, parts) == nullptr) return nullptr;
    }
    // The last `false` stops Bullet from building a tree of its own. setOptimizedBvh borrows the
    // one handed in, and the shape won't delete it.
    auto* identity = new btBvhTriangleMeshShape(&mesh->m_meshData->array, true, false);
    identity->setOptimizedBvh(code->m_tree);
    identity->setMargin(mesh->m_shape->getMargin());
    const bool unit = scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f;
    btCollisionShape* native = identity;
    // Bullet's scaled shape wraps the unscaled one and doesn't own it. That is why the inner shape
    // is kept in m_identityTree, for the destructor to delete.
    if (!unit) native = new btScaledBvhTriangleMeshShape(identity, ToBt(scale));
    auto* shape = new KitShape(KitShapeType::MeshTree, native);
    if (!unit) shape->m_identityTree = identity;
    mesh->AddReference();
    code->AddReference();
    shape->m_mesh = mesh;
    shape->m_code = code;
    shape->m_treeScale = scale;
    return shape;
}

// Works on the tree and the bytes held by the code, so other shapes made from the same code lose
// these triangles too. What counts as degenerate is judged at this shape's scale. Inner nodes, and
// leaves turned off earlier, have a negative key and are passed over, so a second run on the same
// shape removes nothing.
std::int32_t RemoveDegenerateTriangles(KitShape& tree)
{
    if (tree.m_type != KitShapeType::MeshTree || tree.m_code->m_tree == nullptr) return 0;
    auto* stored = static_cast<physkit_mesh::StoredTree*>(tree.m_code->m_tree);
    const std::vector<KitMeshPart>& parts = tree.m_mesh->m_meshData->parts;
    const btVector3 scale = ToBt(tree.m_treeScale);
    std::int32_t removed = 0;
    for (int i = 0; i < stored->NodeCount(); ++i) {
        btQuantizedBvhNode& node = stored->Nodes()[i];
        btVector3 v[3];
        if (!physkit_mesh::MeshTriangle(parts, node.m_escapeIndexOrTriangleIndex, v)) continue;
        for (btVector3& p : v)
            p *= scale;
        if (!physkit_mesh::IsDegenerateTriangle(v)) continue;
        // A leaf turned into an empty inner node: every walk steps over it to the next node.
        node.m_escapeIndexOrTriangleIndex = -1;
        // The key stands 12 bytes into the node: for node 2 that is 48 + 2 * 16 + 12 = 92. Four
        // 0xFF bytes read back as -1, which DecodeTree accepts at any node, so decoding the bytes
        // again gives the same tree.
        const std::size_t at = physkit_mesh::kTreeHeaderSize + static_cast<std::size_t>(i) * physkit_mesh::kTreeNodeSize + 12;
        std::memset(tree.m_code->bytes.data() + at, 0xFF, 4);
        ++removed;
    }
    return removed;
}

bool GetMeshTriangle(const KitShape& shape, std::int32_t key, std::vector<KitVector>& polygon)
{
    // A tree shape answers from the mesh it was built on, with its own scale applied; for types
    // other than these two the answer is false. The polygon is cleared once the triangle has been
    // found, so on false it keeps its old contents.
    const KitShape* mesh = shape.m_type == KitShapeType::MeshTree ? shape.m_mesh
                           : shape.m_type == KitShapeType::Mesh   ? &shape
                                                                  : nullptr;
    btVector3 v[3];
    if (mesh == nullptr || !physkit_mesh::MeshTriangle(mesh->m_meshData->parts, key, v)) return false;
    const btVector3 scale = shape.m_type == KitShapeType::MeshTree ? ToBt(shape.m_treeScale) : btVector3(1, 1, 1);
    polygon.clear();
    for (const btVector3& p : v)
        polygon.push_back(FromBt(p * scale));
    return true;
}

void ComputeConvexHull(const std::vector<KitVector>& points, std::vector<KitVector>& vertices,
                       std::vector<KitPlane>& planes)
{
    vertices.clear();
    planes.clear();
    if (points.size() < 4) return;
    btConvexHullComputer hull;
    // The stride lets Bullet step from one point to the next whatever else a KitVector may hold.
    // The two zeros mean the hull isn't shrunk.
    hull.compute(&points.front().x, static_cast<int>(sizeof(KitVector)), static_cast<int>(points.size()), 0, 0);
    if (hull.faces.size() < 4) return;
    for (int i = 0; i < hull.vertices.size(); ++i)
        vertices.push_back(FromBt(hull.vertices[i]));
    for (int f = 0; f < hull.faces.size(); ++f) {
        // Three corners in a row fix the face's plane: the start of its first edge, then both ends
        // of the next. Points on the plane satisfy normal · p + offset = 0, so a normal of (1, 0,
        // 0) through x = 2 gets an offset of -2. A face whose three corners are nearly in line
        // gives no usable normal and gets no plane.
        const btConvexHullComputer::Edge* edge = &hull.edges[hull.faces[f]];
        const btVector3 a = hull.vertices[edge->getSourceVertex()];
        edge = edge->getNextEdgeOfFace();
        const btVector3 b = hull.vertices[edge->getSourceVertex()];
        const btVector3 c = hull.vertices[edge->getTargetVertex()];
        btVector3 normal = (b - a).cross(c - a);
        if (normal.length2() <= SIMD_EPSILON) continue;
        normal.normalize();
        planes.push_back(KitPlane{FromBt(normal), -normal.dot(a)});
    }
}

namespace physkit_ray {

std::int32_t KeyOfRayResult(const btCollisionWorld::LocalRayResult& result)
{
    return result.m_localShapeInfo != nullptr
               ? MakeMeshShapeKey(static_cast<std::uint32_t>(result.m_localShapeInfo->m_shapePart),
                                  static_cast<std::uint32_t>(result.m_localShapeInfo->m_triangleIndex))
               : -1;
}

// Casts the segment against the shape alone, as the world's ray test would.
void TestShapeRay(const KitShape& shape, const KitTransform& transform, const KitVector& from, const KitVector& to,
                  btCollisionWorld::RayResultCallback& callback)
{
    // A temporary object carries the shape, so the test needs no world and leaves no trace in one.
    btCollisionObject object;
    object.setCollisionShape(shape.Native());
    object.setWorldTransform(ToBt(transform));
    btTransform start;
    start.setIdentity();
    start.setOrigin(ToBt(from));
    btTransform end;
    end.setIdentity();
    end.setOrigin(ToBt(to));
    btCollisionWorld::rayTestSingle(start, end, &object, shape.Native(), object.getWorldTransform(), callback);
}

// Keeps every hit; answering the current closest fraction (still 1) never shortens the ray.
class AllHitsCollector final : public btCollisionWorld::RayResultCallback {
public:
    AllHitsCollector(const btVector3& from, const btVector3& to, std::vector<KitRayHit>& hits)
        : m_from(from), m_to(to), m_hits(hits)
    {
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        m_collisionObject = result.m_collisionObject;
        KitRayHit hit;
        hit.fraction = result.m_hitFraction;
        hit.point = FromBt(m_from.lerp(m_to, result.m_hitFraction));
        // Some of Bullet's tests give the normal in the object's frame; it is then turned by the
        // object's rotation.
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hit.normal = FromBt(normal);
        hit.shapeKey = KeyOfRayResult(result);
        m_hits.push_back(hit);
        ++added;
        return m_closestHitFraction;
    }
    std::size_t added = 0;

private:
    btVector3 m_from;
    btVector3 m_to;
    std::vector<KitRayHit>& m_hits;
};

// Gathers the keys of the triangles the query box's bounds reach that pass the exact test.
class BoxTriangleCollector final : public btTriangleCallback {
public:
    BoxTriangleCollector(const btTransform& toBox, const KitVector& halfExtents, std::vector<std::int32_t>& keys)
        : m_toBox(toBox), m_halfExtents(halfExtents), m_keys(keys)
    {
    }
    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override
    {
        // In its own frame the box is centred on the origin and lined up with the axes, as
        // TriangleOverlapsBox expects.
        const KitVector a = FromBt(m_toBox(triangle[0]));
        const KitVector b = FromBt(m_toBox(triangle[1]));
        const KitVector c = FromBt(m_toBox(triangle[2]));
        if (!TriangleOverlapsBox(a, b, c, m_halfExtents)) return;
        m_keys.push_back(MakeMeshShapeKey(static_cast<std::uint32_t>(partId), static_cast<std::uint32_t>(triangleIndex)));
        ++added;
    }
    std::size_t added = 0;

private:
    btTransform m_toBox;
    KitVector m_halfExtents;
    std::vector<std::int32_t>& m_keys;
};

// The separating test along one axis: the triangle's projection against the box's radius.
bool SeparatedAlong(const btVector3& axis, const btVector3 (&v)[3], const btVector3& h)
{
    // The box reaches r to either side of the origin along this axis: half extents (1, 2, 3)
    // against z give 3. Touching isn't separation. Parallel edges give a zero axis, where all
    // values are 0 and nothing is separated, so they need no special case.
    const btScalar p0 = axis.dot(v[0]), p1 = axis.dot(v[1]), p2 = axis.dot(v[2]);
    const btScalar r = h.x() * btFabs(axis.x()) + h.y() * btFabs(axis.y()) + h.z() * btFabs(axis.z());
    return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
}

} // namespace physkit_ray

bool RayCastShape(const KitShape& shape, const KitTransform& transform, const KitVector& from, const KitVector& to,
                  KitRayHit& hit)
{
    // The closest hit, with the triangle key that meshes report.
    struct KeyedClosest final : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        std::int32_t key = -1;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
        {
            // Bullet reports a hit only when it lies no farther than the closest so far, so the
            // key stored last belongs to the hit that is returned.
            key = physkit_ray::KeyOfRayResult(result);
            return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        }
    };
    KeyedClosest callback(ToBt(from), ToBt(to));
    physkit_ray::TestShapeRay(shape, transform, from, to, callback);
    if (!callback.hasHit()) return false;
    hit.shapeKey = callback.key;
    hit.fraction = callback.m_closestHitFraction;
    hit.point = FromBt(callback.m_hitPointWorld);
    hit.normal = FromBt(callback.m_hitNormalWorld);
    return true;
}

bool RayCastShapeAll(const KitShape& shape, const KitTransform& transform, const KitVector& from,
                     const KitVector& to, std::vector<KitRayHit>& hits)
{
    // Hits are added behind what the vector already holds, in the order Bullet finds them and not
    // by distance. The result tells whether this call added one.
    physkit_ray::AllHitsCollector collector(ToBt(from), ToBt(to), hits);
    physkit_ray::TestShapeRay(shape, transform, from, to, collector);
    return collector.added > 0;
}

// Two convex bodies are apart exactly when some axis separates them, and for a triangle and a box
// 13 candidates are enough: the three box faces, the triangle's normal, and the nine cross
// products of a box axis with an edge. If none separates them they overlap, and touching counts as
// overlap. The triangle must be given in the box's frame.
bool TriangleOverlapsBox(const KitVector& a, const KitVector& b, const KitVector& c, const KitVector& halfExtents)
{
    const btVector3 v[3] = {ToBt(a), ToBt(b), ToBt(c)};
    const btVector3 h = ToBt(halfExtents);
    // The box's own faces: the triangle's bounds against the box.
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar lo = std::min({v[0][axis], v[1][axis], v[2][axis]});
        const btScalar hi = std::max({v[0][axis], v[1][axis], v[2][axis]});
        if (lo > h[axis] || hi < -h[axis]) return false;
    }
    const btVector3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    if (physkit_ray::SeparatedAlong(edges[0].cross(edges[1]), v, h)) return false;
    const btVector3 boxAxes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    for (const btVector3& boxAxis : boxAxes)
        for (const btVector3& edge : edges)
            if (physkit_ray::SeparatedAlong(boxAxis.cross(edge), v, h)) return false;
    return true;
}

std::size_t QueryMeshTrianglesInBox(const KitShape& shape, const KitOrientedBox& box, float tolerance,
                                    std::vector<std::int32_t>& keys)
{
    if (shape.GetType() != KitShapeType::Mesh && shape.GetType() != KitShapeType::MeshTree) return 0;
    const KitVector grown{box.halfExtents.x + tolerance, box.halfExtents.y + tolerance,
                          box.halfExtents.z + tolerance};
    // A negative tolerance shrinks the box and may leave nothing of it. The test is written so
    // that NaN is refused as well.
    if (!(grown.x >= 0.0f && grown.y >= 0.0f && grown.z >= 0.0f)) return 0;
    btTransform boxFrame(ToBt(box.rotation), ToBt(box.centre));
    // The box's bounds in the shape's coordinates pick the candidates from the tree.
    btVector3 min, max;
    // The walk takes an upright box, so the turned one is enclosed first. This may bring in extra
    // triangles, which the collector's exact test drops.
    btTransformAabb(ToBt(grown), 0, boxFrame, min, max);
    physkit_ray::BoxTriangleCollector collector(boxFrame.inverse(), grown, keys);
    // The cast relies on the type check above: both mesh types hold a concave native shape, scaled
    // or not.
    static_cast<const btConcaveShape*>(shape.Native())->processAllTriangles(&collector, min, max);
    return collector.added;
}

KitVector KitShape::GetHalfExtents() const noexcept
{
    if (m_type != KitShapeType::Box) return KitVector{};
    // Bullet stores the extents with the margin taken off; adding it back gives the ones CreateBox
    // was given.
    return FromBt(static_cast<const btBoxShape*>(m_shape)->getHalfExtentsWithMargin());
}

KitShape* KitShape::CreateConvexVertices(const std::vector<KitVector>& points)
{
    if (points.size() < 4) return nullptr;
    auto* hull = new btConvexHullShape();
    for (const KitVector& p : points)
        hull->addPoint(ToBt(p), false);
    hull->recalcLocalAabb();
    return new KitShape(KitShapeType::ConvexVertices, hull);
}

KitShape::~KitShape()
{
    // The native mesh reads the array inside m_meshData, so it goes first.
    if (m_type == KitShapeType::Mesh) {
        delete m_shape;
        delete m_meshData;
        return;
    }
    if (m_type == KitShapeType::MeshTree) {
        // Taken down from the outside in: a scaled shape refers to the unscaled one, and that one
        // to the tree in the code and the array in the mesh. At scale 1, m_shape is the unscaled
        // shape itself and CreateMeshTree didn't set m_identityTree.
        delete m_shape;
        delete m_identityTree;
        m_code->RemoveReference();
        m_mesh->RemoveReference();
        return;
    }
    if (m_grid != nullptr) {
        // The surface refers to the grid, so the grid is let go after it.
        delete m_shape;
        m_grid->ReleaseGrid();
        return;
    }
    if (!m_children.empty()) {
        // The children's native shapes belong to the children.
        auto* compound = static_cast<btCompoundShape*>(m_shape);
        // From the last to the first, because removing by index moves the last child into the gap.
        for (int i = compound->getNumChildShapes() - 1; i >= 0; --i)
            compound->removeChildShapeByIndex(i);
        delete m_shape;
        for (KitShape* child : m_children)
            child->RemoveReference();
        return;
    }
    // A compound without kit children is a capsule from CreateCapsule, whose native child has no
    // other owner and is deleted here.
    if (auto* compound = dynamic_cast<btCompoundShape*>(m_shape)) {
        for (int i = compound->getNumChildShapes() - 1; i >= 0; --i) {
            btCollisionShape* child = compound->getChildShape(i);
            compound->removeChildShapeByIndex(i);
            delete child;
        }
    }
    delete m_shape;
}

float KitShape::GetRadius() const noexcept
{
    if (m_type == KitShapeType::Sphere) return static_cast<const btSphereShape*>(m_shape)->getRadius();
    // The capsule is child 0 of the compound that CreateCapsule made. Types without a radius of
    // their own answer with their margin.
    if (m_type == KitShapeType::Capsule) {
        const auto* compound = static_cast<const btCompoundShape*>(m_shape);
        return static_cast<const btCapsuleShape*>(compound->getChildShape(0))->getRadius();
    }
    return m_shape->getMargin();
}

KitAabb KitShape::GetAabb(const KitTransform& transform) const
{
    btVector3 min, max;
    m_shape->getAabb(ToBt(transform), min, max);
    return KitAabb{FromBt(min), FromBt(max)};
}

KitMassProperties KitShape::ComputeMassProperties(float mass) const
{
    KitMassProperties out;
    // Apart from a sphere's volume, all of this comes from the bounding box at the identity.
    // Inertia is that of a solid box, mass / 12 times the sum of the squares of the two other
    // sides: mass 12 and sides 1, 2, 3 give 13, 10 and 5.
    const KitAabb box = GetAabb(KitTransform{});
    const float ex = box.max.x - box.min.x;
    const float ey = box.max.y - box.min.y;
    const float ez = box.max.z - box.min.z;
    if (m_type == KitShapeType::Sphere) {
        const float r = GetRadius();
        out.volume = 4.0f / 3.0f * SIMD_PI * r * r * r;
    } else {
        out.volume = ex * ey * ez;
    }
    out.mass = mass;
    out.centerOfMass =
        KitVector{(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f, (box.min.z + box.max.z) * 0.5f};
    out.inertia = KitVector{mass / 12.0f * (ey * ey + ez * ez), mass / 12.0f * (ex * ex + ez * ez),
                            mass / 12.0f * (ex * ex + ey * ey)};
    return out;
}

// --- World objects -------------------------------------------------------------------------------------

KitWorldObject::KitWorldObject(KitBroadPhaseType type, KitShape* shape) : m_broadPhaseType(type), m_shape(shape)
{
    if (m_shape != nullptr) m_shape->AddReference();
}

// A world holds a reference on every object in it, so an object dies outside any world.
KitWorldObject::~KitWorldObject()
{
    // Listeners hear first, while the native object and the shape still exist. The native object
    // goes before the shape is released, since it points to it.
    NotifyRemoved();
    delete m_object;
    if (m_shape != nullptr) m_shape->RemoveReference();
}

void KitWorldObject::Attach(btCollisionObject* object)
{
    // Takes ownership of the native object. The user pointer set here is what FromNative reads,
    // and it must hold a KitWorldObject pointer, not one to a derived class, as it is cast back to
    // that type. Derived constructors call this, so there is no native object before then.
    m_object = object;
    m_object->setUserPointer(this);
    m_object->setUserIndex2(0); // the user slot
}

void KitWorldObject::AddRemovalListener(KitRemovalListener* listener)
{
    if (listener != nullptr && std::find(m_removalListeners.begin(), m_removalListeners.end(), listener) ==
                                   m_removalListeners.end())
        m_removalListeners.push_back(listener);
}

void KitWorldObject::RemoveRemovalListener(KitRemovalListener* listener)
{
    auto found = std::find(m_removalListeners.begin(), m_removalListeners.end(), listener);
    if (found != m_removalListeners.end()) m_removalListeners.erase(found);
}

void KitWorldObject::NotifyRemoved()
{
    // Listeners unregister themselves while they are told; each still registered hears it once.
    const std::vector<KitRemovalListener*> listeners = m_removalListeners;
    for (KitRemovalListener* listener : listeners)
        if (std::find(m_removalListeners.begin(), m_removalListeners.end(), listener) != m_removalListeners.end())
            listener->OnKitObjectRemoved(*this);
}

void KitWorldObject::SetUserSlot(std::uint32_t slot) noexcept
{
    m_object->setUserIndex2(static_cast<int>(slot));
}

std::uint32_t KitWorldObject::GetUserSlot() const noexcept
{
    return static_cast<std::uint32_t>(m_object->getUserIndex2());
}

KitWorldObject* KitWorldObject::FromNative(const btCollisionObject* object) noexcept
{
    // Native objects that Attach never saw, such as the temporary ones used for shape tests, have
    // a null user pointer and give null.
    return object != nullptr ? static_cast<KitWorldObject*>(object->getUserPointer()) : nullptr;
}

const KitWorldObject::Property* KitWorldObject::FindProperty(std::uint32_t key) const noexcept
{
    // The inline slots are searched first, then the heap list. The pointer is good until a
    // property is added or removed.
    for (std::size_t i = 0; i < m_inlineCount; ++i)
        if (m_inlineProperties[i].key == key) return &m_inlineProperties[i];
    for (const Property& p : m_moreProperties)
        if (p.key == key) return &p;
    return nullptr;
}

KitWorldObject::Property* KitWorldObject::FindProperty(std::uint32_t key) noexcept
{
    return const_cast<Property*>(static_cast<const KitWorldObject*>(this)->FindProperty(key));
}

void KitWorldObject::SetProperty(std::uint32_t key, std::uint64_t value)
{
    if (Property* p = FindProperty(key)) {
        p->value = value;
        return;
    }
    // The heap list takes a property only when the inline slots are full; RemoveProperty refills
    // them from it to keep that so.
    if (m_inlineCount < kInlineProperties)
        m_inlineProperties[m_inlineCount++] = Property{key, value};
    else
        m_moreProperties.push_back(Property{key, value});
}

std::uint64_t KitWorldObject::GetProperty(std::uint32_t key) const noexcept
{
    const Property* p = FindProperty(key);
    // A missing key also gives 0; HasProperty tells it from a stored 0.
    return p != nullptr ? p->value : 0;
}

bool KitWorldObject::HasProperty(std::uint32_t key) const noexcept
{
    return FindProperty(key) != nullptr;
}

void KitWorldObject::RemoveProperty(std::uint32_t key)
{
    for (auto it = m_moreProperties.begin(); it != m_moreProperties.end(); ++it) {
        if (it->key == key) {
            m_moreProperties.erase(it);
            return;
        }
    }
    for (std::size_t i = 0; i < m_inlineCount; ++i) {
        if (m_inlineProperties[i].key != key) continue;
        // The others keep their order; the first heap property, if any, moves in behind them.
        for (std::size_t j = i + 1; j < m_inlineCount; ++j)
            m_inlineProperties[j - 1] = m_inlineProperties[j];
        --m_inlineCount;
        // With A, B, C filling the inline slots and D on the heap, removing B leaves A, C, D
        // inline and the heap list empty.
        if (!m_moreProperties.empty()) {
            m_inlineProperties[m_inlineCount++] = m_moreProperties.front();
            m_moreProperties.erase(m_moreProperties.begin());
        }
        return;
    }
}

KitTransform KitWorldObject::GetTransform() const
{
    const btTransform& t = m_object->getWorldTransform();
    return KitTransform{FromBt(t.getOrigin()), FromBt(t.getRotation())};
}

KitAabb KitWorldObject::GetAabb() const
{
    btVector3 min, max;
    // Measured from the current pose, not read from the broadphase, whose box may be wider or
    // older.
    m_object->getCollisionShape()->getAabb(m_object->getWorldTransform(), min, max);
    return KitAabb{FromBt(min), FromBt(max)};
}

// --- Rigid bodies ----------------------------------------------------------------------------------------

KitRigidBody* KitRigidBody::Create(const KitRigidBodySettings& settings)
{
    if (settings.shape == nullptr) return nullptr;
    return new KitRigidBody(settings);
}

KitRigidBody::KitRigidBody(const KitRigidBodySettings& settings)
    : KitWorldObject(KitBroadPhaseType::Entity, settings.shape), m_motion(settings.motion), m_mass(settings.mass),
      m_inertia(settings.inertia)
{
    // The body starts massless; ApplyMotion gives it the mass, inertia and flags of its motion
    // type. No motion state is handed over, so the pose is read from the body itself.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, settings.shape->Native(), btVector3(0, 0, 0));
    info.m_startWorldTransform = btTransform(ToBt(settings.rotation), ToBt(settings.position));
    info.m_friction = settings.friction;
    info.m_restitution = settings.restitution;
    info.m_linearDamping = settings.linearDamping;
    info.m_angularDamping = settings.angularDamping;
    Attach(new btRigidBody(info));
    ApplyMotion();
}

btRigidBody* KitRigidBody::NativeBody() const noexcept
{
    return static_cast<btRigidBody*>(Native());
}

void KitRigidBody::ApplyMotion()
{
    btRigidBody* body = NativeBody();
    // The old type's flags are taken off first, or a body turned from keyframed to dynamic would
    // keep being treated as keyframed.
    int flags =
        body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    switch (m_motion) {
    case KitMotionType::Fixed:
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        body->setActivationState(ACTIVE_TAG);
        break;
    case KitMotionType::Keyframed:
        body->setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // A keyframed body is kept from falling asleep, so it stays among the awake bodies after
        // each step.
        body->setActivationState(DISABLE_DEACTIVATION);
        break;
    case KitMotionType::Dynamic:
    case KitMotionType::BoxInertia:
        body->setMassProps(m_mass, ToBt(m_inertia));
        // The plain setter doesn't replace DISABLE_DEACTIVATION, so a body that was keyframed
        // would stay awake for good; forcing the state overrides it.
        body->forceActivationState(ACTIVE_TAG);
        break;
    }
    // Set after the mass, because setMassProps marks a massless body as static by itself, and a
    // keyframed one must not be.
    body->setCollisionFlags(flags);
    body->updateInertiaTensor();
}

void KitRigidBody::SetMotionType(KitMotionType motion)
{
    m_motion = motion;
    KitWorld* world = GetWorld();
    if (world != nullptr) {
        // Bullet sorts bodies into static and dynamic sets when they enter the world.
        AddReference();
        // Leaving drops the world's reference, which could be the last one, so the body holds its
        // own across the gap. Since it truly leaves and joins again, its removal listeners are
        // told and it gets a new place in the joining order.
        world->RemoveEntity(this);
        ApplyMotion();
        world->AddEntity(this);
        RemoveReference();
    } else {
        ApplyMotion();
    }
    if (!NativeBody()->isStaticObject()) NativeBody()->activate(true);
}

void KitRigidBody::SetPosition(const KitVector& position)
{
    btTransform t = NativeBody()->getWorldTransform();
    t.setOrigin(ToBt(position));
    // Both poses are set, or Bullet's interpolation would start from the old place. The box is
    // refreshed at the end because the step measures only bodies that are awake, and queries
    // before that step would still find the body where it was.
    NativeBody()->setWorldTransform(t);
    NativeBody()->setInterpolationWorldTransform(t);
    NativeBody()->activate(true);
    if (KitWorld* world = GetWorld()) world->RefreshBroadphaseBox(*this);
}

void KitRigidBody::SetPositionAndRotation(const KitVector& position, const KitQuaternion& rotation)
{
    const btTransform t(ToBt(rotation), ToBt(position));
    NativeBody()->setWorldTransform(t);
    NativeBody()->setInterpolationWorldTransform(t);
    NativeBody()->activate(true);
    if (KitWorld* world = GetWorld()) world->RefreshBroadphaseBox(*this);
}

KitVector KitRigidBody::GetLinearVelocity() const
{
    return FromBt(NativeBody()->getLinearVelocity());
}

bool KitRigidBody::IsActive() const
{
    return NativeBody()->isActive();
}

// --- Phantoms ------------------------------------------------------------------------------------------------

KitPhantom* KitPhantom::Create(KitShape* shape, const KitTransform& transform)
{
    if (shape == nullptr) return nullptr;
    // The position is tested apart from the box, and a bad rotation shows up in the box. A refusal
    // is reported and gives null.
    if (!physkit_convert::IsFinite(transform.position) || !physkit_convert::AabbValid(shape->GetAabb(transform))) {
        ReportKitMessage(KitMessageClass::Assert, kKitMsgInvalidPhantomAabbCtor, "Invalid AABB for phantom ctor",
                         __FILE__, __LINE__);
        return nullptr;
    }
    return new KitPhantom(shape, transform);
}

// The native phantom: the broadphase's overlap notices go to the kit phantom, whose cache is
// the ghost's own pair list.
class KitPhantomNative final : public btPairCachingGhostObject {
public:
    // The dispatcher asks every pair whether both sides collide with each other (a flag each
    // body carries) before it computes contact points; a phantom answers no to everybody.
    explicit KitPhantomNative(KitPhantom& owner) : m_owner(owner) { m_checkCollideWith = 1; }

    // A phantom learns its overlaps from the broad phase and never takes a contact response, so
    // contact points between it and a body would be computed on every step for nobody: a
    // phantom over resting bodies kept the narrow phase solving their penetration while the
    // world idled. The kit's own phantom queries (casts, closest points) find their algorithms
    // themselves.
    bool checkCollideWithOverride(const btCollisionObject*) const override { return false; }

    // A kit object is noted in the phantom's own overlap list and not in the ghost's pair list;
    // that one is filled by CacheAdd, on request. An object the kit doesn't know takes Bullet's
    // usual way.
    void addOverlappingObjectInternal(btBroadphaseProxy* otherProxy, btBroadphaseProxy* thisProxy) override
    {
        KitWorldObject* other = KitWorldObject::FromNative(static_cast<btCollisionObject*>(otherProxy->m_clientObject));
        if (other == nullptr) {
            btPairCachingGhostObject::addOverlappingObjectInternal(otherProxy, thisProxy);
            return;
        }
        if (m_quiet) return;
        // Pairs found while the phantom joins a world come before its handle is set.
        if (thisProxy != nullptr) m_ownProxy = thisProxy;
        m_owner.BeginOverlap(*other);
    }
    void removeOverlappingObjectInternal(btBroadphaseProxy* otherProxy, btDispatcher* dispatcher,
                                         btBroadphaseProxy* thisProxy) override
    {
        KitWorldObject* other = KitWorldObject::FromNative(static_cast<btCollisionObject*>(otherProxy->m_clientObject));
        if (other == nullptr) {
            btPairCachingGhostObject::removeOverlappingObjectInternal(otherProxy, dispatcher, thisProxy);
            return;
        }
        if (m_quiet) return;
        if (thisProxy != nullptr) m_ownProxy = thisProxy;
        m_owner.EndOverlap(*other);
    }
    void CacheAdd(btBroadphaseProxy* otherProxy)
    {
        btPairCachingGhostObject::addOverlappingObjectInternal(otherProxy, OwnProxy());
    }
    btBroadphaseProxy* OwnProxy() { return getBroadphaseHandle() != nullptr ? getBroadphaseHandle() : m_ownProxy; }
    // The cache's pairs never get collision agents here, so no dispatcher has anything to free.
    void CacheRemove(btBroadphaseProxy* otherProxy)
    {
        btPairCachingGhostObject::removeOverlappingObjectInternal(otherProxy, nullptr, OwnProxy());
    }

    // While its world settles a refilter, the phantom hears nothing (it is told the outcome).
    bool m_quiet = false;

private:
    KitPhantom& m_owner;
    btBroadphaseProxy* m_ownProxy = nullptr;
};

KitPhantom::KitPhantom(KitShape* shape, const KitTransform& transform)
    : KitWorldObject(KitBroadPhaseType::Phantom, shape)
{
    auto* ghost = new KitPhantomNative(*this);
    ghost->setCollisionShape(shape->Native());
    ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    ghost->setWorldTransform(ToBt(transform));
    Attach(ghost);
}

namespace physkit_phantom {

// A phantom is only ever placed with a finite box; anything else is reported and ignored.
bool PhantomBoxAccepted(bool positionFinite, const KitAabb& box)
{
    if (positionFinite && physkit_convert::AabbValid(box)) return true;
    ReportKitMessage(KitMessageClass::Assert, kKitMsgInvalidPhantomAabbSet, "Invalid AABB for phantom set", __FILE__,
                     __LINE__);
    return false;
}

} // namespace physkit_phantom

void KitPhantom::SetTransform(const KitTransform& transform)
{
    if (!physkit_phantom::PhantomBoxAccepted(physkit_convert::IsFinite(transform.position),
                                             GetShape()->GetAabb(transform)))
        return;
    // RefilterObject drops the phantom's pairs and looks them up again at the new place, putting
    // each through the filter. A refused transform never gets here, so the phantom keeps its old
    // pose.
    Native()->setWorldTransform(ToBt(transform));
    if (KitWorld* world = GetWorld()) world->RefilterObject(this);
}

void KitPhantom::MoveTo(const KitTransform& transform)
{
    if (!physkit_phantom::PhantomBoxAccepted(physkit_convert::IsFinite(transform.position),
                                             GetShape()->GetAabb(transform)))
        return;
    // Unlike SetTransform, this keeps standing pairs: they are compared with the new box instead
    // of being dropped and put through the filter again.
    Native()->setWorldTransform(ToBt(transform));
    if (KitWorld* world = GetWorld()) world->UpdatePhantomBox(*this, GetShape()->GetAabb(transform));
}

// Moves the pose alone. The broadphase box and the overlaps aren't touched here; SetBroadphaseBox
// is the call that sets a box.
void KitPhantom::Reposition(const KitTransform& transform)
{
    if (!physkit_phantom::PhantomBoxAccepted(physkit_convert::IsFinite(transform.position),
                                             GetShape()->GetAabb(transform)))
        return;
    Native()->setWorldTransform(ToBt(transform));
}

void KitPhantom::SetBroadphaseBox(const KitAabb& box)
{
    if (!physkit_phantom::PhantomBoxAccepted(true, box)) return;
    // The box may differ from the shape's own bounds; the overlaps follow it while the pose stays.
    // Outside a world there is no broadphase to tell, and the call does nothing.
    if (KitWorld* world = GetWorld()) world->UpdatePhantomBox(*this, box);
}

void KitPhantom::BeginOverlap(KitWorldObject& other)
{
    // An object already listed is ignored, so a begin is told once however many ways the pair was
    // found. The list is updated before the hook runs, so the hook sees the new state.
    if (std::find(m_overlaps.begin(), m_overlaps.end(), &other) != m_overlaps.end()) return;
    m_overlaps.push_back(&other);
    OnOverlapBegin(other);
}

void KitPhantom::EndOverlap(KitWorldObject& other)
{
    auto found = std::find(m_overlaps.begin(), m_overlaps.end(), &other);
    if (found == m_overlaps.end()) return;
    *found = m_overlaps.back();
    // The last entry fills the gap, so the list has no fixed order. As with a begin, the hook runs
    // afterwards.
    m_overlaps.pop_back();
    OnOverlapEnd(other);
}

std::size_t KitPhantom::GetCachedOverlapCount() const
{
    // Counts the ghost's list, which AddCachedOverlap and RemoveCachedOverlap manage, not
    // m_overlaps.
    return static_cast<std::size_t>(static_cast<const btGhostObject*>(Native())->getNumOverlappingObjects());
}

KitWorldObject* KitPhantom::GetCachedOverlap(std::size_t index) const
{
    const auto* ghost = static_cast<const btGhostObject*>(Native());
    if (index >= static_cast<std::size_t>(ghost->getNumOverlappingObjects())) return nullptr;
    return FromNative(ghost->getOverlappingObject(static_cast<int>(index)));
}

bool KitPhantom::AddCachedOverlap(KitWorldObject& other)
{
    auto* ghost = static_cast<KitPhantomNative*>(Native());
    // Only an object the phantom currently overlaps can be cached, and both sides need a
    // broadphase proxy for the pair.
    if (std::find(m_overlaps.begin(), m_overlaps.end(), &other) == m_overlaps.end()) return false;
    if (ghost->OwnProxy() == nullptr || other.Native()->getBroadphaseHandle() == nullptr) return false;
    ghost->CacheAdd(other.Native()->getBroadphaseHandle());
    return true;
}

bool KitPhantom::RemoveCachedOverlap(KitWorldObject& other)
{
    auto* ghost = static_cast<KitPhantomNative*>(Native());
    const int before = ghost->getNumOverlappingObjects();
    if (ghost->OwnProxy() == nullptr || other.Native()->getBroadphaseHandle() == nullptr) return false;
    ghost->CacheRemove(other.Native()->getBroadphaseHandle());
    // The removal doesn't say whether it found the pair, so the count before and after does.
    return ghost->getNumOverlappingObjects() != before;
}

std::vector<KitWorldObject*> KitPhantom::GetOverlaps() const
{
    std::vector<KitWorldObject*> out;
    KitWorld* world = GetWorld();
    if (world == nullptr) return out;
    // In a Bullet world the answer is the ghost's cached list. Otherwise the world is searched
    // with the phantom's current box, leaving out the phantom itself and pairs the filter bars.
    if (world->GetBackEnd() == KitBackEnd::Bullet) {
        auto* ghost = static_cast<btPairCachingGhostObject*>(Native());
        for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i)
            if (KitWorldObject* object = FromNative(ghost->getOverlappingObject(i))) out.push_back(object);
        return out;
    }
    for (KitWorldObject* object : world->QueryAabb(GetAabb()))
        if (object != this && world->PairEnabled(*this, *object)) out.push_back(object);
    return out;
}

// --- Worlds ----------------------------------------------------------------------------------------------------

namespace physkit_world {

struct PairFilter final : btOverlapFilterCallback {
    const KitWorld* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const KitWorldObject* a = KitWorldObject::FromNative(static_cast<btCollisionObject*>(proxy0->m_clientObject));
        const KitWorldObject* b = KitWorldObject::FromNative(static_cast<btCollisionObject*>(proxy1->m_clientObject));
        if (a == nullptr || b == nullptr) return true;
        return world->PairEnabled(*a, *b);
    }
};

// Where a collision object keeps its activation state (the name is Bullet's, reachable from a
// class of ours derived from it).
struct ActivationFieldOf final : btCollisionObject {
    static constexpr int btCollisionObject::* kField = &ActivationFieldOf::m_activationState1;
};
constexpr int btCollisionObject::* kActivationField = ActivationFieldOf::kField;

// How far the shape's box reaches from the object's origin at any rotation: Bullet's boxes of
// a shape at a transform are its box at the identity moved and turned, so they lie within the
// sphere around that box. A little is added, so that rounding never makes a box that pokes
// out look inside.
float ShapeReach(const btCollisionObject& object)
{
    btVector3 centre;
    btScalar radius = 0;
    object.getCollisionShape()->getBoundingSphere(centre, radius);
    // A box with half extents 1, 2, 2 around the origin has a sphere of radius 3 and a reach of
    // 3.013. A reach that isn't finite becomes infinity, so IsWellInside always fails for it and
    // the real box is measured.
    const float reach = centre.length() + radius;
    return std::isfinite(reach) ? reach * 1.001f + 0.01f : std::numeric_limits<float>::infinity();
}

} // namespace physkit_world

namespace physkit_world {

// Bullet's step ends with a walk over its moving bodies that hands the awake ones to their
// motion states. This walk also keeps them, so that what follows a step visits the bodies it
// moved without a walk of its own over every body, most of them asleep in a settled world.
class AwakeGatheringWorld final : public btDiscreteDynamicsWorld {
public:
    AwakeGatheringWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                        btCollisionConfiguration* configuration, std::vector<KitMovedEntity>& awake)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), m_awake(awake)
    {
    }

    void synchronizeMotionStates() override
    {
        // The list is rebuilt on each walk. It is BulletParts' vector, held by reference, so Step
        // and StepMayMove read the result from there.
        m_awake.clear();
        const int count = m_nonStaticRigidBodies.size();
        for (int i = 0; i < count; ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isActive()) continue;
            if (body->getMotionState() != nullptr) synchronizeSingleMotionState(body);
            // Every rigid body of the world is an entity of the kit (phantoms are not rigid
            // bodies): the object itself is not visited, only what Bullet keeps beside it.
            if (auto* entity = static_cast<KitRigidBody*>(static_cast<KitWorldObject*>(body->getUserPointer())))
                m_awake.push_back(KitMovedEntity{entity, static_cast<std::uint32_t>(body->getUserIndex2()),
                                                 static_cast<std::uint32_t>(body->getUserIndex3())});
        }
        m_synchronized = true;
    }

    // Whether the walk ran since the flag was last taken.
    bool TakeSynchronized() { return std::exchange(m_synchronized, false); }

    // Bullet walks every object of the world each step to find the keyframed ones; the kit
    // counts them as they enter and leave (a body changes its motion only outside the world),
    // and a world without any skips the walk.
    void addRigidBody(btRigidBody* body) override
    {
        btDiscreteDynamicsWorld::addRigidBody(body);
        if (body->isKinematicObject()) ++m_keyframed;
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override
    {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        if (body->isKinematicObject()) ++m_keyframed;
    }
    void removeRigidBody(btRigidBody* body) override
    {
        // Counted down only when the body really stands in this world's array, so a removal that
        // finds nothing can't bring the count below the truth. The index is read before the base
        // call, which resets it.
        const int at = body->getWorldArrayIndex();
        if (body->isKinematicObject() && at >= 0 && at < m_collisionObjects.size() && m_collisionObjects[at] == body)
            --m_keyframed;
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }
    void saveKinematicState(btScalar timeStep) override
    {
        if (m_keyframed > 0) btDiscreteDynamicsWorld::saveKinematicState(timeStep);
    }

private:
    std::vector<KitMovedEntity>& m_awake;
    bool m_synchronized = false;
    int m_keyframed = 0;
};

} // namespace physkit_world

struct KitWorld::BulletParts {
    // The awake entities of the last step, filled by the world's last walk.
    std::vector<KitMovedEntity> awake;
    // Bullet's default pools hold 4,096 contact manifolds and 4,096 pair algorithms, all written
    // once when made: 4.4 MB resident in every world, and the client keeps a world per landblock
    // it holds (nine and more) whose pairs number in the tens. Past the pools Bullet takes a
    // manifold or an algorithm from the heap, so a crowded world still works.
    static btDefaultCollisionConstructionInfo PoolSizes()
    {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btGhostPairCallback ghostCallback;
    physkit_world::PairFilter filter;
    // Declared last, so it is built after the parts it points to and destroyed before them.
    physkit_world::AwakeGatheringWorld world{&dispatcher, &broadphase, &solver, &configuration, awake};
};

KitWorld::KitWorld(const KitWorldSettings& settings, KitBackEnd backEnd) : m_settings(settings), m_backEnd(backEnd)
{
    if (m_backEnd != KitBackEnd::Bullet) return;
    m_bullet = new BulletParts();
    // The filter needs its world before the first pair turns up, since it asks PairEnabled.
    m_bullet->filter.world = this;
    m_bullet->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&m_bullet->filter);
    // Without this callback the pair cache wouldn't tell ghost objects about their pairs, and
    // phantoms would hear of no overlap.
    m_bullet->broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&m_bullet->ghostCallback);
    btContactSolverInfo& info = m_bullet->world.getSolverInfo();
    info.m_numIterations = settings.solverIterations;
    info.m_tau = settings.solverTau;
    info.m_damping = settings.solverDamp;
    // A body asleep through a step keeps its box, and whatever moves one by hand refreshes its
    // box at once: the step measures only the bodies awake.
    m_bullet->world.setForceUpdateAllAabbs(false);
    m_bullet->world.setGravity(ToBt(settings.gravity));
}

KitWorld::~KitWorld()
{
    // Each removal takes an object off m_objects, so the loop ends. It runs while Bullet's parts
    // still exist, as the removals go through them, and removal listeners are told here as well.
    while (!m_objects.empty()) {
        KitWorldObject* object = m_objects.back();
        if (object->GetBroadPhaseType() == KitBroadPhaseType::Phantom)
            RemovePhantom(static_cast<KitPhantom*>(object));
        else
            RemoveEntity(static_cast<KitRigidBody*>(object));
    }
    delete m_bullet;
}

void KitWorld::SetCollisionFilter(const KitCollisionFilter* filter)
{
    m_changed = true;
    m_filter = filter;
    // The new filter is in place first, because refiltering asks it about each pair. The loop runs
    // over a copy, since refiltering raises overlap notices and a hook may change m_objects.
    for (KitWorldObject* object : std::vector<KitWorldObject*>(m_objects))
        RefilterObject(object);
}

bool KitWorld::PairEnabled(const KitWorldObject& a, const KitWorldObject& b) const
{
    return m_filter == nullptr || m_filter->IsCollisionEnabled(a, b);
}

std::size_t KitWorld::GetContactManifoldCount() const noexcept
{
    return m_bullet != nullptr ? static_cast<std::size_t>(m_bullet->dispatcher.getNumManifolds()) : 0;
}

bool KitWorld::Contains(const KitWorldObject* object) const noexcept
{
    return object != nullptr && object->m_world == this;
}

KitRigidBody* KitWorld::AddEntity(KitRigidBody* body, bool activate)
{
    // A body belongs to one world at a time; null, or a body that is already in a world, gives
    // null and changes nothing.
    if (body == nullptr || body->m_world != nullptr) return nullptr;
    m_changed = true;
    body->AddReference();
    // Set before Bullet takes the body in, because that can already report overlaps to phantoms,
    // whose hooks may ask the body for its world.
    body->m_world = this;
    body->m_joined = m_nextJoin++;
    m_objects.push_back(body);
    // The native object's third user index holds the body's slot in m_borderWatch, so a moved
    // body's watch is found without a search. RemoveEntity has to keep it true when slots move.
    body->Native()->setUserIndex3(static_cast<int>(m_borderWatch.size()));
    m_borderWatch.push_back(BorderWatch{body->Native(), body, physkit_world::ShapeReach(*body->Native())});
    body->m_inPending = true;
    // Queued so that the next step lists the body as moved and checks it against the border, even
    // if it joins asleep.
    m_pending.push_back(body);
    if (m_bullet != nullptr) {
        m_bullet->world.addRigidBody(body->NativeBody());
        // A fixed body stays asleep as Bullet leaves it: awake, it would keep every pair with a
        // sleeping body in the narrow phase on every step, though nothing there moves.
        if (activate && !body->NativeBody()->isStaticObject()) body->NativeBody()->activate(true);
    }
    return body;
}

bool KitWorld::RemoveEntity(KitRigidBody* body)
{
    if (body == nullptr || body->m_world != this) return false;
    m_changed = true;
    // Out of Bullet first, while the kit's lists are still whole: phantoms that overlapped the
    // body hear of the end from here.
    if (m_bullet != nullptr) m_bullet->world.removeRigidBody(body->NativeBody());
    m_objects.erase(std::find(m_objects.begin(), m_objects.end(), body));
    // The last watch moves into the gap and its body learns the new slot. With A, B, C watched,
    // taking out A puts C in slot 0. The check on the object guards against an index that doesn't
    // name this body's watch.
    const auto slot = static_cast<std::uint32_t>(body->Native()->getUserIndex3());
    if (slot < m_borderWatch.size() && m_borderWatch[slot].object == body) {
        m_borderWatch[slot] = m_borderWatch.back();
        m_borderWatch[slot].native->setUserIndex3(static_cast<int>(slot));
        m_borderWatch.pop_back();
    }
    if (body->m_inPending) Forget(m_pending, body);
    body->m_inPending = false;
    Forget(m_moved, body);
    if (m_bullet != nullptr) Forget(m_bullet->awake, body);
    // The world is cleared before listeners are told, so they see the body as already out. The
    // reference goes last, since it may be the one that keeps the body alive.
    body->m_world = nullptr;
    body->NotifyRemoved();
    body->RemoveReference();
    return true;
}

KitPhantom* KitWorld::AddPhantom(KitPhantom* phantom)
{
    if (phantom == nullptr || phantom->m_world != nullptr) return nullptr;
    m_changed = true;
    phantom->AddReference();
    phantom->m_world = this;
    phantom->m_joined = m_nextJoin++;
    m_objects.push_back(phantom);
    m_phantoms.push_back(phantom);
    // The group and mask don't decide the phantom's pairs: with an overlap filter callback set,
    // Bullet asks that instead.
    if (m_bullet != nullptr)
        m_bullet->world.addCollisionObject(phantom->Native(), btBroadphaseProxy::SensorTrigger,
                                           btBroadphaseProxy::AllFilter);
    return phantom;
}

bool KitWorld::RemovePhantom(KitPhantom* phantom)
{
    if (phantom == nullptr || phantom->m_world != this) return false;
    m_changed = true;
    if (m_bullet != nullptr) m_bullet->world.removeCollisionObject(phantom->Native());
    m_objects.erase(std::find(m_objects.begin(), m_objects.end(), phantom));
    m_phantoms.erase(std::find(m_phantoms.begin(), m_phantoms.end(), phantom));
    phantom->m_world = nullptr;
    phantom->NotifyRemoved();
    phantom->RemoveReference();
    return true;
}

// Works in three parts: note the phantoms involved and hush them, drop all pairs of the object and
// find them again under the current filter and box, then compare and tell each phantom the
// difference.
void KitWorld::RefilterObject(KitWorldObject* object)
{
    if (m_bullet == nullptr || object == nullptr || object->m_world != this) return;
    m_changed = true;
    btCollisionObject* native = object->Native();
    btBroadphaseProxy* proxy = native->getBroadphaseHandle();
    if (proxy == nullptr) return;
    btOverlappingPairCache* cache = m_bullet->broadphase.getOverlappingPairCache();

    // The phantoms among the object's pairs (and the object itself) hear only what changed,
    // once the pairs are settled: an overlap that survives the refilter neither ends nor begins.
    std::vector<KitPhantom*> phantoms;
    // Adds a phantom once and silences it. Objects that aren't phantoms keep no overlap list and
    // are ignored.
    auto noteLater = [&phantoms](KitWorldObject* o) {
        if (o == nullptr || o->GetBroadPhaseType() != KitBroadPhaseType::Phantom) return;
        auto* phantom = static_cast<KitPhantom*>(o);
        if (std::find(phantoms.begin(), phantoms.end(), phantom) != phantoms.end()) return;
        phantoms.push_back(phantom);
        static_cast<KitPhantomNative*>(phantom->Native())->m_quiet = true;
    };
    auto otherOf = [proxy](const btBroadphasePair& pair) -> btBroadphaseProxy* {
        if (pair.m_pProxy0 == proxy) return pair.m_pProxy1;
        if (pair.m_pProxy1 == proxy) return pair.m_pProxy0;
        return nullptr;
    };
    noteLater(object);
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        if (btBroadphaseProxy* other = otherOf(pairs[i]))
            noteLater(KitWorldObject::FromNative(static_cast<btCollisionObject*>(other->m_clientObject)));
    std::vector<std::vector<KitWorldObject*>> before;
    for (KitPhantom* phantom : phantoms)
        before.push_back(phantom->m_overlaps);

    cache->removeOverlappingPairsContainingProxy(proxy, &m_bullet->dispatcher);
    // The proxy's box has to be current, as the neighbour search below uses it.
    m_bullet->world.updateSingleAabb(native);
    // The tree looks for pairs only around boxes that moved: ask it for this box's neighbours,
    // and let every pair pass the filter again.
    struct Neighbours final : btBroadphaseAabbCallback {
        std::vector<btBroadphaseProxy*> found;
        bool process(const btBroadphaseProxy* p) override
        {
            found.push_back(const_cast<btBroadphaseProxy*>(p));
            return true;
        }
    } neighbours;
    m_bullet->broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, neighbours);
    // addOverlappingPair asks the filter and adds nothing when it refuses. A phantom that had no
    // pair with the object until now isn't hushed and hears of a new one at once.
    for (btBroadphaseProxy* other : neighbours.found)
        if (other != proxy) cache->addOverlappingPair(proxy, other);

    // If a phantom overlapped A and B and now has pairs with A and C, B is ended and C begun;
    // BeginOverlap already knows A and ignores it.
    for (std::size_t k = 0; k < phantoms.size(); ++k) {
        KitPhantom& phantom = *phantoms[k];
        // Hearing is switched on again before the hooks run, so that changes they cause are not
        // lost.
        static_cast<KitPhantomNative*>(phantom.Native())->m_quiet = false;
        btBroadphaseProxy* own = phantom.Native()->getBroadphaseHandle();
        std::vector<KitWorldObject*> after;
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphaseProxy* other = pairs[i].m_pProxy0 == own   ? pairs[i].m_pProxy1
                                       : pairs[i].m_pProxy1 == own ? pairs[i].m_pProxy0
                                                                   : nullptr;
            if (other == nullptr) continue;
            if (KitWorldObject* o = KitWorldObject::FromNative(static_cast<btCollisionObject*>(other->m_clientObject)))
                after.push_back(o);
        }
        for (KitWorldObject* o : before[k])
            if (std::find(after.begin(), after.end(), o) == after.end()) phantom.EndOverlap(*o);
        for (KitWorldObject* o : after)
            phantom.BeginOverlap(*o);
    }
}

void KitWorld::UpdatePhantomBox(KitPhantom& phantom, const KitAabb& box)
{
    if (m_bullet == nullptr) return;
    m_changed = true;
    btCollisionObject* native = phantom.Native();
    btBroadphaseProxy* proxy = native->getBroadphaseHandle();
    if (proxy == nullptr) return;
    // setAabb moves the box in the tree, and calculateOverlappingPairs has new pairs reported
    // right now instead of at the next step.
    m_bullet->broadphase.setAabb(proxy, ToBt(box.min), ToBt(box.max), &m_bullet->dispatcher);
    m_bullet->broadphase.calculateOverlappingPairs(&m_bullet->dispatcher);
    btOverlappingPairCache* cache = m_bullet->broadphase.getOverlappingPairCache();
    // The tree looks for new pairs only when a box leaves the room it keeps around it, so a box
    // that shrank and grew again inside that room would never find again what it dropped: ask
    // the tree for the box's neighbours (an existing pair is kept as it is).
    struct Neighbours final : btBroadphaseAabbCallback {
        std::vector<btBroadphaseProxy*> found;
        bool process(const btBroadphaseProxy* p) override
        {
            found.push_back(const_cast<btBroadphaseProxy*>(p));
            return true;
        }
    } neighbours;
    m_bullet->broadphase.aabbTest(ToBt(box.min), ToBt(box.max), neighbours);
    for (btBroadphaseProxy* other : neighbours.found) {
        if (other == proxy) continue;
        const KitWorldObject* object =
            KitWorldObject::FromNative(static_cast<btCollisionObject*>(other->m_clientObject));
        // The tree keeps its boxes widened, so a neighbour is paired only when its real box meets
        // the new one.
        if (object != nullptr && physkit_convert::AabbOverlap(object->GetAabb(), box))
            cache->addOverlappingPair(proxy, other);
    }
    // The tree drops pairs that came apart only now and then: end them here, so the phantom's
    // overlaps are exactly those of its new box.
    const std::vector<KitWorldObject*> overlaps = phantom.GetBroadphaseOverlaps();
    // The loop runs over a copy, as ending an overlap edits the phantom's list. Removing a pair
    // from the cache tells the phantom through the ghost callback; where the cache holds no such
    // pair, the phantom is told directly.
    for (KitWorldObject* other : overlaps) {
        btBroadphaseProxy* otherProxy = other->Native()->getBroadphaseHandle();
        if (otherProxy == nullptr || physkit_convert::AabbOverlap(other->GetAabb(), box)) continue;
        if (cache->findPair(proxy, otherProxy) != nullptr)
            cache->removeOverlappingPair(proxy, otherProxy, &m_bullet->dispatcher);
        else
            phantom.EndOverlap(*other);
    }
}

void KitWorld::Forget(std::vector<KitRigidBody*>& list, const KitRigidBody* body)
{
    list.erase(std::remove(list.begin(), list.end(), body), list.end());
}

void KitWorld::Forget(std::vector<KitMovedEntity>& list, const KitRigidBody* body)
{
    list.erase(std::remove_if(list.begin(), list.end(), [body](const KitMovedEntity& m) { return m.body == body; }),
               list.end());
}

KitMovedEntity KitWorld::MovedEntityOf(KitRigidBody& body)
{
    const btCollisionObject* native = body.Native();
    return KitMovedEntity{&body, static_cast<std::uint32_t>(native->getUserIndex2()),
                          static_cast<std::uint32_t>(native->getUserIndex3())};
}

void KitWorld::Step(float dt)
{
    bool gathered = false;
    // Time that isn't positive skips Bullet, yet the lists below are still brought up to date.
    if (m_bullet != nullptr && dt > 0.0f) {
        if (StepMayMove()) {
            // With 0 as the number of substeps Bullet takes dt as a single step instead of cutting
            // it into fixed ones. The flag then tells whether its last walk filled the awake list.
            m_bullet->world.stepSimulation(dt, 0);
            gathered = m_bullet->world.TakeSynchronized();
        } else {
            // A world asleep stays as it is: Bullet's step would only walk its bodies to find
            // them all asleep again.
            m_bullet->awake.clear();
            gathered = true;
        }
    }
    // Cleared before the border check, so changes made by a border handler count for the next
    // step. The pending list is emptied before it for the same reason.
    m_changed = false;
    m_moved.clear();
    // Bodies added or moved by hand come first and the awake ones after them. A body that is both
    // stands in the list twice.
    for (KitRigidBody* body : m_pending) {
        body->m_inPending = false;
        m_moved.push_back(MovedEntityOf(*body));
    }
    m_pending.clear();
    if (gathered)
        m_moved.insert(m_moved.end(), m_bullet->awake.begin(), m_bullet->awake.end());
    else
        GatherAwakeWithoutBullet();
    CheckBorder();
}

bool KitWorld::StepMayMove() const
{
    if (m_changed || !m_pending.empty() || !m_bullet->awake.empty()) return true;
    // Anything that wakes a body between steps (an impulse, a velocity, a neighbour's code
    // reaching Bullet directly) shows in its activation: look at each, fetched a few bodies
    // ahead. A fixed body woken by hand stays awake in Bullet's eyes but never moves.
    constexpr std::size_t kAhead = 16;
    const std::size_t count = m_borderWatch.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(&(m_borderWatch[i + kAhead].native->*physkit_world::kActivationField));
        const btCollisionObject* native = m_borderWatch[i].native;
        if (native->isActive() && !native->isStaticObject()) return true;
    }
    return false;
}

void KitWorld::GatherAwakeWithoutBullet()
{
    // For a world without Bullet, or a step that took no time: the awake bodies are found from the
    // watch list.
    for (const BorderWatch& watch : m_borderWatch)
        if (watch.native->isActive()) m_moved.push_back(MovedEntityOf(*static_cast<KitRigidBody*>(watch.object)));
}

bool KitWorld::IsWellInside(const BorderWatch& watch) const noexcept
{
    const KitAabb& box = m_settings.broadPhaseWorldAabb;
    const btVector3& at = watch.native->getWorldTransform().getOrigin();
    const float reach = watch.reach;
    // A quick test that measures no shape: the origin must lie further than the reach from all six
    // faces. In a world from 0 to 192 with a reach of 3, x = 100 passes, while 189.5 + 3 goes past
    // 192 and fails. A failure means near the border, not necessarily outside.
    return at.x() - reach > box.min.x && at.y() - reach > box.min.y && at.z() - reach > box.min.z &&
           at.x() + reach < box.max.x && at.y() + reach < box.max.y && at.z() + reach < box.max.z;
}

void KitWorld::CheckWatch(BorderWatch& watch)
{
    const bool outside =
        !IsWellInside(watch) && !physkit_convert::AabbInside(watch.object->GetAabb(), m_settings.broadPhaseWorldAabb);
    // The flag makes it one notice per departure: a body that stays outside isn't listed again
    // until it has been found inside.
    if (outside && !watch.outside) {
        watch.outside = true;
        m_leftWorld.push_back(watch.object);
    } else if (!outside) {
        watch.outside = false;
    }
}

void KitWorld::CheckBorder()
{
    // A body asleep through the step has not moved (whatever moves one by hand wakes it or
    // puts it on the pending list), so only the step's moved entities are measured, and only
    // those near the border by their box. The walk only marks; the bodies that left are told
    // afterwards, in the order they joined, as a border handler may take bodies out of the
    // world.
    std::vector<KitWorldObject*>& left = m_leftWorld;
    left.clear();
    // The slots were read in this same step and no body has left since, so they still index the
    // right watches.
    for (const KitMovedEntity& moved : m_moved)
        CheckWatch(m_borderWatch[moved.watchSlot]);
    std::sort(left.begin(), left.end(),
              [](const KitWorldObject* a, const KitWorldObject* b) { return a->m_joined < b->m_joined; });
    if (left.empty()) return;
    // Copied, because a handler that steps the world again would refill m_leftWorld.
    const std::vector<KitWorldObject*> notices(left);
    for (KitWorldObject* object : notices) {
        if (object->m_world != this) continue;
        if (m_border) {
            m_border(*object);
        } else {
            ReportKitMessage(KitMessageClass::Warning, kKitMsgBodyLeftWorld, "Body left the broadphase", __FILE__,
                             __LINE__);
        }
    }
}

std::vector<KitWorldObject*> KitWorld::QueryAabb(const KitAabb& box) const
{
    std::vector<KitWorldObject*> out;
    // Without a tree each object's box is compared. m_objects is in joining order, and the sort at
    // the end gives the Bullet path the same order.
    if (m_bullet == nullptr) {
        for (KitWorldObject* object : m_objects)
            if (physkit_convert::AabbOverlap(object->GetAabb(), box)) out.push_back(object);
        return out;
    }
    // A body's broadphase box holds its shape's box (a step or a move puts it there, widened
    // by the contact margin), so the tree's answer holds every body that overlaps; each is
    // then tested on its own box as before.
    struct Near final : btBroadphaseAabbCallback {
        const KitAabb* box = nullptr;
        std::vector<KitWorldObject*>* out = nullptr;
        bool process(const btBroadphaseProxy* proxy) override
        {
            KitWorldObject* object =
                KitWorldObject::FromNative(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            // Phantoms are left out of the tree's answer, because SetBroadphaseBox can give one a
            // broadphase box that isn't its shape's. They are tested from m_phantoms on their real
            // box instead.
            if (object != nullptr && object->GetBroadPhaseType() != KitBroadPhaseType::Phantom &&
                physkit_convert::AabbOverlap(object->GetAabb(), *box))
                out->push_back(object);
            return true;
        }
    } near;
    near.box = &box;
    near.out = &out;
    m_bullet->broadphase.aabbTest(ToBt(box.min), ToBt(box.max), near);
    for (KitWorldObject* phantom : m_phantoms)
        if (physkit_convert::AabbOverlap(phantom->GetAabb(), box)) out.push_back(phantom);
    std::sort(out.begin(), out.end(),
              [](const KitWorldObject* a, const KitWorldObject* b) { return a->m_joined < b->m_joined; });
    return out;
}

void KitWorld::RefreshBroadphaseBox(KitWorldObject& object)
{
    if (object.m_world != this) return;
    m_changed = true;
    if (m_bullet != nullptr) m_bullet->world.updateSingleAabb(object.Native());
    // Moved by hand: the next step's border check and copy-back see it, asleep or not.
    if (object.GetBroadPhaseType() == KitBroadPhaseType::Entity && !object.m_inPending) {
        object.m_inPending = true;
        m_pending.push_back(static_cast<KitRigidBody*>(&object));
    }
}

// --- Phantom casts and closest points ---------------------------------------------------------------------

namespace physkit_cast {

std::int32_t KeyOf(int part, int index)
{
    return index >= 0 && part >= 0 ? MakeMeshShapeKey(static_cast<std::uint32_t>(part), static_cast<std::uint32_t>(index))
                                   : -1;
}

// Keeps every hit of the sweep: the fraction it answers never shortens the cast.
struct AllConvexHits final : btCollisionWorld::ConvexResultCallback {
    const KitWorld* world = nullptr;
    const KitWorldObject* self = nullptr;
    KitCastMode mode = KitCastMode::Solid;
    std::vector<KitCdPoint>* out = nullptr;
    btVector3 direction{0, 0, 0};
    const KitWorld::BodyFilter* accept = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const KitWorldObject* other = KitWorldObject::FromNative(static_cast<btCollisionObject*>(proxy->m_clientObject));
        // The sweep looks for bodies, not for other phantoms or itself. The caller's own filter
        // applies in both modes; PassThrough leaves out just the world's collision filter.
        if (other == nullptr || other == self || other->GetBroadPhaseType() != KitBroadPhaseType::Entity) return false;
        if (accept != nullptr && !(*accept)(*other)) return false;
        return mode == KitCastMode::PassThrough || world->PairEnabled(*self, *other);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        KitCdPoint point;
        point.object = KitWorldObject::FromNative(result.m_hitCollisionObject);
        btVector3 normal = result.m_hitNormalLocal;
        if (!normalInWorldSpace) normal = result.m_hitCollisionObject->getWorldTransform().getBasis() * normal;
        // A surface the sweep runs along or leaves does not stop it. Along is within a
        // thousandth of the sweep's length: a velocity slid along a surface comes out off its
        // plane by rounding, and a shape resting on a slope would otherwise hit it at once.
        constexpr btScalar kAlongTolerance = btScalar(1e-3);
        // A sweep of (0, 0, -10) against ground with normal (0, 0, 1) gives -10, below -0.01, and
        // is kept. Along a wall with normal (1, 0, 0) it gives 0 and is dropped.
        if (normal.dot(direction) >= -kAlongTolerance * direction.length()) return m_closestHitFraction;
        point.normal = FromBt(normal);
        point.position = FromBt(result.m_hitPointLocal);
        // For cast hits `distance` is the fraction of the sweep, 0 to 1, and not a length.
        point.distance = result.m_hitFraction;
        if (result.m_localShapeInfo != nullptr)
            point.shapeKey = KeyOf(result.m_localShapeInfo->m_shapePart, result.m_localShapeInfo->m_triangleIndex);
        if (point.object != nullptr) out->push_back(point);
        return m_closestHitFraction;
    }
};

struct ClosestPoints final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    const KitWorldObject* other = nullptr;
    float limit = 0.0f;
    std::vector<KitCdPoint>* out = nullptr;

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                             const btCollisionObjectWrapper*, int partB, int indexB) override
    {
        if (cp.getDistance() > limit) return 0;
        KitCdPoint point;
        point.object = const_cast<KitWorldObject*>(other);
        point.distance = cp.getDistance();
        // Bullet may hand the two objects over in either order. In both branches the point lies on
        // the other object's surface, the normal points from it towards `self`, and the key names
        // the other object's triangle. `distance` is a length here, negative when the two overlap.
        if (a->getCollisionObject() == self) {
            point.normal = FromBt(cp.m_normalWorldOnB);
            point.position = FromBt(cp.getPositionWorldOnB());
            point.shapeKey = KeyOf(partB, indexB);
        } else {
            point.normal = FromBt(-cp.m_normalWorldOnB);
            point.position = FromBt(cp.getPositionWorldOnA());
            point.shapeKey = KeyOf(partA, indexA);
        }
        out->push_back(point);
        return 0;
    }
};

} // namespace physkit_cast

namespace physkit_cast {

// The convex shape a phantom sweeps: offset shapes (capsules along a segment) are a compound
// of one convex child, whose frame goes with it. Null when the shape is not convex.
const btConvexShape* SweptShape(const KitShape* shape, btTransform& childFrame)
{
    childFrame.setIdentity();
    if (shape == nullptr) return nullptr;
    const btCollisionShape* native = shape->Native();
    if (native->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(native);
        // Lists of several shapes can't be swept as one. Just one level is opened, so a compound
        // inside a compound isn't convex and gives null.
        if (compound->getNumChildShapes() != 1) return nullptr;
        childFrame = compound->getChildTransform(0);
        native = compound->getChildShape(0);
    }
    return native->isConvex() ? static_cast<const btConvexShape*>(native) : nullptr;
}

} // namespace physkit_cast

bool KitWorld::CastPhantom(KitPhantom& phantom, const KitVector& from, const KitVector& to, float startTolerance,
                           KitCastMode mode, std::vector<KitCdPoint>& castHits, std::vector<KitCdPoint>* startHits,
                           const BodyFilter* accept)
{
    if (phantom.m_world != this || phantom.GetShape() == nullptr) return false;
    btTransform childFrame;
    const btConvexShape* native = physkit_cast::SweptShape(phantom.GetShape(), childFrame);
    if (native == nullptr) return false;
    if (!physkit_convert::IsFinite(from) || !physkit_convert::IsFinite(to)) return false;
    btTransform start;
    start.setIdentity();
    start.setOrigin(ToBt(from));
    // The phantom is moved to the start with no rotation and stays there after the cast. This
    // comes before GetClosestPoints, which measures from the phantom's current pose and box.
    phantom.Native()->setWorldTransform(start);
    if (m_bullet == nullptr) return true;
    m_bullet->world.updateSingleAabb(phantom.Native());
    if (startHits != nullptr) GetClosestPoints(phantom, startTolerance, *startHits, accept);
    const btVector3 delta = ToBt(to) - ToBt(from);
    // A sweep of no length finds nothing the closest points did not.
    if (delta.length2() <= SIMD_EPSILON * SIMD_EPSILON) return true;
    btTransform end;
    end.setIdentity();
    end.setOrigin(ToBt(to));
    physkit_cast::AllConvexHits callback;
    callback.world = this;
    callback.self = &phantom;
    callback.mode = mode;
    callback.out = &castHits;
    callback.direction = delta;
    // An empty function is taken as no filter, so needsCollision doesn't call it.
    callback.accept = accept != nullptr && *accept ? accept : nullptr;
    // The frame of the convex child goes into both ends, so that an offset capsule sweeps where it
    // stands on the phantom. Hits reach castHits through the callback, and none of them cuts the
    // sweep short.
    m_bullet->world.convexSweepTest(native, start * childFrame, end * childFrame, callback, 0.0f);
    return true;
}

bool KitWorld::CastAgainst(const KitPhantom& phantom, const KitVector& from, const KitVector& to,
                           KitWorldObject& other, const KitTransform& otherAt, float startTolerance,
                           std::vector<KitCdPoint>& castHits, std::vector<KitCdPoint>* startHits) const
{
    // Casts against one object as if it stood at otherAt. Neither the world's filter nor a
    // caller's is asked, because a query for a single object doesn't go through needsCollision.
    btTransform childFrame;
    const btConvexShape* native = physkit_cast::SweptShape(phantom.GetShape(), childFrame);
    if (native == nullptr || other.GetShape() == nullptr) return false;
    if (!physkit_convert::IsFinite(from) || !physkit_convert::IsFinite(to) ||
        !physkit_convert::IsFinite(otherAt.position))
        return false;
    if (m_bullet == nullptr) return true;
    if (startHits != nullptr) {
        // Stand-ins outside the world, so neither the phantom's pose nor the other's is touched.
        btCollisionObject self;
        self.setCollisionShape(phantom.GetShape()->Native());
        btTransform at;
        at.setIdentity();
        at.setOrigin(ToBt(from));
        self.setWorldTransform(at);
        btCollisionObject stand;
        stand.setCollisionShape(other.GetShape()->Native());
        stand.setWorldTransform(ToBt(otherAt));
        physkit_cast::ClosestPoints callback;
        callback.self = &self;
        callback.other = &other;
        callback.limit = startTolerance;
        callback.out = startHits;
        // Bullet looks for points up to this distance, so near misses are found and not just
        // contact.
        callback.m_closestDistanceThreshold = startTolerance;
        m_bullet->world.contactPairTest(&self, &stand, callback);
    }
    const btVector3 delta = ToBt(to) - ToBt(from);
    if (delta.length2() <= SIMD_EPSILON * SIMD_EPSILON) return true;
    btTransform start;
    start.setIdentity();
    start.setOrigin(ToBt(from));
    btTransform end;
    end.setIdentity();
    end.setOrigin(ToBt(to));
    physkit_cast::AllConvexHits callback;
    callback.world = this;
    callback.self = &phantom;
    callback.out = &castHits;
    callback.direction = delta;
    btCollisionWorld::objectQuerySingle(native, start * childFrame, end * childFrame, other.Native(),
                                        other.GetShape()->Native(), ToBt(otherAt), callback, 0.0f);
    return true;
}

void KitWorld::GetClosestPoints(const KitPhantom& phantom, float maxDistance, std::vector<KitCdPoint>& out,
                                const BodyFilter* accept) const
{
    if (m_bullet == nullptr || phantom.m_world != this) return;
    // Grown by the search distance, or the tree would leave out bodies that are near but don't
    // touch.
    KitAabb box = phantom.GetAabb();
    box.min = KitVector{box.min.x - maxDistance, box.min.y - maxDistance, box.min.z - maxDistance};
    box.max = KitVector{box.max.x + maxDistance, box.max.y + maxDistance, box.max.z + maxDistance};
    physkit_cast::ClosestPoints callback;
    callback.self = phantom.Native();
    callback.limit = maxDistance;
    callback.out = &out;
    callback.m_closestDistanceThreshold = maxDistance;
    // The broadphase's tree finds the candidates; the pair test gives their closest points.
    struct Candidates final : btBroadphaseAabbCallback {
        std::vector<KitWorldObject*> found;
        bool process(const btBroadphaseProxy* proxy) override
        {
            if (KitWorldObject* object = KitWorldObject::FromNative(static_cast<btCollisionObject*>(proxy->m_clientObject)))
                found.push_back(object);
            return true;
        }
    } candidates;
    m_bullet->broadphase.aabbTest(ToBt(box.min), ToBt(box.max), candidates);
    // `other` is set before each test, since the callback puts it into its points. Results are
    // added behind what `out` already holds, in no order of distance.
    for (KitWorldObject* other : candidates.found) {
        if (other == &phantom || other->GetBroadPhaseType() != KitBroadPhaseType::Entity) continue;
        if (!PairEnabled(phantom, *other)) continue;
        if (accept != nullptr && *accept && !(*accept)(*other)) continue;
        callback.other = other;
        m_bullet->world.contactPairTest(phantom.Native(), other->Native(), callback);
    }
}

bool KitWorld::ClosestPointOfShapes(const KitShape& a, const KitTransform& ta, const KitShape& b,
                                    const KitTransform& tb, float maxDistance, KitCdPoint& out) const
{
    // Needs the Bullet back end even though no world object takes part, as the pair test runs
    // through the Bullet world.
    if (m_bullet == nullptr || a.Native() == nullptr || b.Native() == nullptr) return false;
    // Stand-ins outside the world, so neither the world nor the candidate's pose is touched.
    btCollisionObject first;
    first.setCollisionShape(a.Native());
    first.setWorldTransform(ToBt(ta));
    btCollisionObject second;
    second.setCollisionShape(b.Native());
    second.setWorldTransform(ToBt(tb));
    std::vector<KitCdPoint> points;
    physkit_cast::ClosestPoints callback;
    callback.self = &first;
    callback.limit = maxDistance;
    callback.out = &points;
    callback.m_closestDistanceThreshold = maxDistance;
    m_bullet->world.contactPairTest(&first, &second, callback);
    if (points.empty()) return false;
    // Bullet can give several points for a pair; the smallest distance wins, which for overlapping
    // shapes is the deepest. The point lies on b, with the normal towards a. `out` is left alone
    // when there is none.
    out = points.front();
    for (const KitCdPoint& point : points)
        if (point.distance < out.distance) out = point;
    out.object = nullptr;
    return true;
}

namespace physkit_cast {

// The fraction at which the segment enters the box (0 when it starts inside); false on a miss.
bool SegmentEntersBox(const btVector3& from, const btVector3& to, const KitAabb& box, float& fraction)
{
    const btVector3 lo = ToBt(box.min);
    const btVector3 hi = ToBt(box.max);
    // The part of the segment inside all axis ranges so far. From x = 0 to 10 against 2 to 4 it
    // shrinks from 0..1 to 0.2..0.4, and the box is missed once enter passes leave. Starting enter
    // at 0 is what gives a start inside the box the fraction 0.
    float enter = 0.0f;
    float leave = 1.0f;
    const btVector3 d = to - from;
    for (int axis = 0; axis < 3; ++axis) {
        // With hardly any movement on this axis the start must already lie between the faces, and
        // a division by nearly zero is avoided.
        if (std::fabs(d[axis]) < SIMD_EPSILON) {
            if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - from[axis]) / d[axis];
        float t1 = (hi[axis] - from[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    fraction = enter;
    return true;
}

} // namespace physkit_cast

// The visitor answers how far along the segment it still cares: returning the hit's own distance
// narrows towards the nearest, returning 1 keeps going, and 0 ends the visits. Hits come as
// Bullet's tree finds them, not sorted by distance.
void KitWorld::RayCastObjects(const KitVector& from, const KitVector& to, const RayVisitor& visit) const
{
    if (m_bullet == nullptr || !visit || !physkit_convert::IsFinite(from) || !physkit_convert::IsFinite(to)) return;
    struct Visiting final : btCollisionWorld::RayResultCallback {
        const RayVisitor* visit = nullptr;
        btVector3 from;
        btVector3 to;
        mutable float limit = 1.0f;
        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            KitWorldObject* object = KitWorldObject::FromNative(static_cast<btCollisionObject*>(proxy->m_clientObject));
            if (object == nullptr || limit <= 0.0f) return false;
            if (object->GetBroadPhaseType() == KitBroadPhaseType::Entity) return true;
            if (object->GetBroadPhaseType() != KitBroadPhaseType::Phantom) return false;
            // Phantoms are visited right here, by their box and not their shape, and the false at
            // the end keeps Bullet from casting against them. A box entered at or beyond the limit
            // isn't visited. The normal is a fixed up vector, as no surface was hit.
            float fraction = 1.0f;
            if (!physkit_cast::SegmentEntersBox(from, to, object->GetAabb(), fraction) || fraction >= limit)
                return false;
            KitCdPoint hit;
            hit.object = object;
            hit.distance = fraction;
            hit.position = FromBt(from.lerp(to, fraction));
            hit.normal = KitVector{0.0f, 0.0f, 1.0f};
            limit = std::min(limit, (*visit)(hit));
            return false;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
        {
            KitCdPoint hit;
            hit.object = KitWorldObject::FromNative(result.m_collisionObject);
            hit.distance = result.m_hitFraction;
            hit.position = FromBt(from.lerp(to, result.m_hitFraction));
            btVector3 normal = result.m_hitNormalLocal;
            if (!normalInWorldSpace) normal = result.m_collisionObject->getWorldTransform().getBasis() * normal;
            hit.normal = FromBt(normal);
            if (result.m_localShapeInfo != nullptr)
                hit.shapeKey =
                    physkit_cast::KeyOf(result.m_localShapeInfo->m_shapePart, result.m_localShapeInfo->m_triangleIndex);
            if (hit.object != nullptr) limit = std::min(limit, (*visit)(hit));
            m_closestHitFraction = limit;
            return limit;
        }
    };
    Visiting callback;
    callback.visit = &visit;
    callback.from = ToBt(from);
    callback.to = ToBt(to);
    m_bullet->world.rayTest(callback.from, callback.to, callback);
}

} // namespace platform::physkit

namespace platform::physkit {

namespace physkit_display {

KitTransform FromBtTransform(const btTransform& t)
{
    KitTransform out;
    out.position = FromBt(t.getOrigin());
    const btQuaternion q = t.getRotation();
    out.rotation = KitQuaternion{q.x(), q.y(), q.z(), q.w()};
    return out;
}

// The triangles a concave shape has inside its own box.
struct TriangleSink final : btTriangleCallback {
    KitDisplayGeometry* geometry = nullptr;
    void processTriangle(btVector3* triangle, int, int) override
    {
        // Corners aren't shared between triangles: each brings three vertices, numbered by the
        // count so far, so the second triangle has 3, 4 and 5.
        for (int k = 0; k < 3; ++k) {
            geometry->indices.push_back(static_cast<std::uint32_t>(geometry->vertices.size()));
            geometry->vertices.push_back(FromBt(triangle[k]));
        }
    }
};

void Build(const btCollisionShape* shape, const btTransform& frame, std::vector<KitDisplayGeometry>& out)
{
    // Compounds are opened down to their simple shapes, and the frames multiply on the way, so
    // each piece carries its place within the whole.
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            Build(compound->getChildShape(i), frame * compound->getChildTransform(i), out);
        return;
    }
    KitDisplayGeometry geometry;
    geometry.transform = FromBtTransform(frame);
    if (shape->isConvex()) {
        // The hull builder reads the shape through its support points only: any convex kind.
        btShapeHull hull(static_cast<const btConvexShape*>(shape));
        if (!hull.buildHull(shape->getMargin())) return;
        for (int i = 0; i < hull.numVertices(); ++i)
            geometry.vertices.push_back(FromBt(hull.getVertexPointer()[i]));
        for (int i = 0; i < hull.numTriangles() * 3; ++i)
            geometry.indices.push_back(hull.getIndexPointer()[i]);
    } else if (shape->isConcave()) {
        btTransform identity;
        identity.setIdentity();
        btVector3 lo;
        btVector3 hi;
        // The concave walk needs a box; the shape's own bounds at the identity take in all of its
        // triangles.
        shape->getAabb(identity, lo, hi);
        TriangleSink sink;
        sink.geometry = &geometry;
        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&sink, lo, hi);
    }
    // Pieces without triangles aren't passed on, so the count BuildShapeDisplay returns is of
    // pieces that can be drawn.
    if (!geometry.indices.empty()) out.push_back(std::move(geometry));
}

} // namespace physkit_display

std::size_t BuildShapeDisplay(const KitShape& shape, std::vector<KitDisplayGeometry>& out)
{
    if (shape.Native() == nullptr) return 0;
    const std::size_t before = out.size();
    btTransform identity;
    identity.setIdentity();
    physkit_display::Build(shape.Native(), identity, out);
    return out.size() - before;
}

} // namespace platform::physkit
