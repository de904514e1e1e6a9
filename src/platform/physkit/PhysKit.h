// The physics kit: rigid bodies, phantoms, shapes and the worlds that step them.
//
// A small layer of our own over Bullet, shaped by what the physics worlds ask of a kit:
//   - worlds are created from settings (world box, solver iterations, tolerance, gravity) and
//     advanced by exactly the given time per Step call;
//   - every body and phantom carries 64-bit world-object properties set, read (absent reads
//     0) and removed by key, and a broadphase type (entity 1, phantom 2, border 3);
//   - one collision filter per world decides every pair the broadphase finds, and the same
//     decision guards queries; bodies whose box leaves the world box are reported once to
//     the world's border handler;
//   - all kit memory goes through the allocation functions given at start-up;
//   - kit objects are reference counted and destroyed at zero.
// Rotations inside the kit are (x, y, z, w); the program converts at its boundary.
//
// Two back ends: Bullet simulates; the null back end keeps membership, properties and
// queries but never moves anything, so world bookkeeping runs anywhere without simulation.
// Main thread only; the layer keeps no locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class btCollisionObject;
class btOptimizedBvh;
class btCollisionShape;
class btRigidBody;
class btPairCachingGhostObject;

namespace platform::physkit {

struct KitVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// (x, y, z, w), the kit's order.
struct KitQuaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

struct KitTransform {
    KitVector position;
    KitQuaternion rotation;
};

struct KitAabb {
    KitVector min;
    KitVector max;
};

// --- Memory, start-up and messages ---------------------------------------------------------

using KitAllocateFunction = void* (*)(std::size_t size, std::size_t alignment);
using KitFreeFunction = void (*)(void* block);

// Routes every kit allocation to the given functions. Must run before the first kit object
// exists; the routing stays for the rest of the process, since blocks already handed out
// can only go back the way they came.
void SetKitMemoryRouter(KitAllocateFunction allocate, KitFreeFunction free);
bool IsKitMemoryRouted();

// Message classes of the kit's error handler.
enum class KitMessageClass : std::int32_t { Report = 0, Warning = 1, Assert = 2, Error = 3 };

// The kit's messages about its own checks.
inline constexpr std::int32_t kKitMsgInvalidPhantomAabbCtor = 0x16B2D783;
inline constexpr std::int32_t kKitMsgInvalidPhantomAabbSet = 0x270CA8E7;
inline constexpr std::int32_t kKitMsgInvalidAabb = 0x4868F301;
// A body without a border handler left the world box (the kit's own border handling).
inline constexpr std::int32_t kKitMsgBodyLeftWorld = 0x2B0D3E51;

// The kit's default error handler: a set of disabled ids, a stack of section ids and a
// report function. The kit reports through the current handler (SetErrorHandler).
class KitDefaultError {
public:
    using ReportFunction = void (*)(const char* text, void* object);

    explicit KitDefaultError(ReportFunction report = nullptr, void* object = nullptr);
    virtual ~KitDefaultError();
    KitDefaultError(const KitDefaultError&) = delete;
    KitDefaultError& operator=(const KitDefaultError&) = delete;

    // Answers 0 unless the handler wants the kit to stop (it never does here).
    virtual int Message(KitMessageClass messageClass, std::int32_t id, const char* description, const char* file,
                        int line);
    void SetEnabled(std::int32_t id, bool enabled);
    // Id -1 stands for the innermost section's id (enabled when no section is open).
    bool IsEnabled(std::int32_t id) const;
    void EnableAll();
    void SectionBegin(std::int32_t id, const char* name);
    void SectionEnd();

    void AddReference() { ++m_references; }
    void RemoveReference();

protected:
    ReportFunction m_report;
    void* m_reportObject;

private:
    std::vector<std::int32_t> m_disabled;
    std::vector<std::int32_t> m_sections;
    int m_references = 1;
};

// Makes handler current (the kit takes a reference; the previous one loses the kit's). Null
// restores reporting to nothing.
void SetErrorHandler(KitDefaultError* handler);
KitDefaultError* GetErrorHandler();
// Reports through the current handler, when there is one and the id is enabled.
void ReportKitMessage(KitMessageClass messageClass, std::int32_t id, const char* description, const char* file,
                      int line);

// --- Reference counted kit objects -----------------------------------------------------------

class KitReferencedObject {
public:
    KitReferencedObject() = default;
    KitReferencedObject(const KitReferencedObject&) = delete;
    KitReferencedObject& operator=(const KitReferencedObject&) = delete;

    void AddReference() noexcept { ++m_references; }
    void RemoveReference() noexcept
    {
        if (--m_references == 0) delete this;
    }
    int GetReferenceCount() const noexcept { return m_references; }

protected:
    virtual ~KitReferencedObject() = default;

private:
    int m_references = 1;
};

class KitShape;

// The stored code of a mesh's bounding-volume tree: its code information (offset x, y, z and a
// fourth component), the code bytes in our own format and the build type.
// The code is built by BuildMeshTreeCode (info: the tree box's lower corner and 1); once a
// tree shape has been made over it the bytes must not be changed except through
// RemoveDegenerateTriangles, which rewrites them together with the trees that share them.
class KitTreeCode : public KitReferencedObject {
public:
    float info[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<std::uint8_t> bytes;
    std::uint8_t buildType = 1;

    KitTreeCode() = default;
    ~KitTreeCode() override;

private:
    friend class KitShape;
    friend std::int32_t RemoveDegenerateTriangles(KitShape& tree);
    // The tree read from the bytes, shared by every tree shape over this code.
    btOptimizedBvh* m_tree = nullptr;
};

// --- Shapes -----------------------------------------------------------------------------------

enum class KitShapeType : std::uint8_t {
    Box,
    Sphere,
    Capsule,
    ConvexVertices,
    Transform,
    List,
    HeightField,
    Mesh,
    MeshTree
};

// One triangles part of a mesh: vertexCount records of vertexStride bytes, each starting with
// the position's three floats, and three 16-bit indices per triangle. The memory belongs to
// whoever the mesh keeps alive.
struct KitMeshPart {
    const std::uint8_t* vertexBase = nullptr;
    std::uint32_t vertexCount = 0;
    std::uint32_t vertexStride = 12;
    const std::uint16_t* indices = nullptr;
    std::uint32_t triangleCount = 0;
};

// Shape keys of mesh triangles: the part in the high bits, the triangle number in the low ones.
inline constexpr int kKitMeshTriangleBits = 21;
inline constexpr std::uint32_t kKitMeshMaxParts = 1024;
inline constexpr std::int32_t MakeMeshShapeKey(std::uint32_t part, std::uint32_t triangle) noexcept
{
    return static_cast<std::int32_t>((part << kKitMeshTriangleBits) | triangle);
}

// A plane n·p + d = 0 of a convex hull.
struct KitPlane {
    KitVector normal;
    float distance = 0.0f;
};

// A height grid the kit reads on demand: heights at (i, j) for 0 <= i, j < resolution, spaced
// by the grid's step along x and y, and whether the quad at (i, j) is split along the other
// diagonal (from (i + 1, j) to (i, j + 1) instead of from (i, j) to (i + 1, j + 1)). A shape
// over the grid retains it from creation to destruction.
class KitHeightGrid {
public:
    // A shape over the grid keeps it alive through these (nothing by default).
    virtual void RetainGrid() const {}
    virtual void ReleaseGrid() const {}
    virtual int GetResolution() const = 0;
    virtual float GetSpacing() const = 0;
    virtual float GetHeight(int i, int j) const = 0;
    virtual bool IsSplitFlipped(int i, int j) const = 0;
    virtual float GetMinHeight() const = 0;
    virtual float GetMaxHeight() const = 0;

protected:
    ~KitHeightGrid() = default;
};

// Mass properties of a solid: its volume, mass, centre of mass and a diagonal inertia.
struct KitMassProperties {
    float volume = 0.0f;
    float mass = 0.0f;
    KitVector centerOfMass;
    KitVector inertia;
};

class KitShape : public KitReferencedObject {
public:
    static KitShape* CreateBox(const KitVector& halfExtents);
    static KitShape* CreateSphere(float radius);
    // A capsule along the segment a-b.
    static KitShape* CreateCapsule(const KitVector& a, const KitVector& b, float radius);
    // The convex hull of the points; null for fewer than four.
    static KitShape* CreateConvexVertices(const std::vector<KitVector>& points);
    // The hull of points whose planes are already known (planes kept for the caller's queries).
    static KitShape* CreateConvexVertices(const std::vector<KitVector>& points, const std::vector<KitPlane>& planes);
    // The child at a transform; the wrapper holds a reference on the child. Null without one.
    static KitShape* CreateTransform(KitShape* child, const KitTransform& transform);
    // The children side by side; the list holds a reference on each. Null when empty.
    static KitShape* CreateList(const std::vector<KitShape*>& children);
    // A surface over the grid with its x along the grid's first index and y along the second.
    static KitShape* CreateHeightField(const KitHeightGrid& grid, float radius);
    // A triangle mesh over the parts, searched triangle by triangle. keepAlive is held until
    // the shape (and every tree over it) is gone. Null when there are no parts, more than
    // kKitMeshMaxParts, a part without vertex or index data, a stride below 12 bytes, a
    // triangle count beyond the key's bits, or an index not below its part's vertex count.
    static KitShape* CreateMesh(const std::vector<KitMeshPart>& parts, float radius,
                                std::shared_ptr<const void> keepAlive);
    // A bounding-volume tree over mesh (a Mesh shape) from code, at the scale: the identity
    // scale reads the code, any other wraps an identity tree so the code is shared, never
    // copied. Holds references on mesh and code. Null when the code fails its checks against
    // the mesh (wrong form, a node escaping the tree, a triangle the mesh does not have) or
    // a scale component is zero or not finite.
    static KitShape* CreateMeshTree(KitShape* mesh, KitTreeCode* code, const KitVector& scale);
    // The transform-collapse step: an identity transform gives its child, a transform of a
    // transform one transform of the grandchild; anything else comes back as it is. Takes the
    // caller's reference on shape and returns one on the result.
    static KitShape* CollapseTransform(KitShape* shape);

    KitShapeType GetType() const noexcept { return m_type; }
    float GetRadius() const noexcept;
    // Children of list and transform shapes (one for a transform), and a transform's frame.
    const std::vector<KitShape*>& GetChildren() const noexcept { return m_children; }
    const KitTransform& GetChildTransform() const noexcept { return m_childTransform; }
    // Convex hulls: the stored planes (empty unless given at creation).
    const std::vector<KitPlane>& GetPlanes() const noexcept { return m_planes; }
    // The capsule's end points (zero for other shapes).
    KitVector GetCapsuleA() const noexcept { return m_capsuleA; }
    KitVector GetCapsuleB() const noexcept { return m_capsuleB; }
    // The box's half extents (zero for other shapes).
    KitVector GetHalfExtents() const noexcept;
    // Height fields: the grid they read.
    const KitHeightGrid* GetHeightGrid() const noexcept { return m_grid; }
    // Mesh trees: the mesh and the code they read, and the scale they stand at.
    KitShape* GetTreeMesh() const noexcept { return m_mesh; }
    KitTreeCode* GetTreeCode() const noexcept { return m_code; }
    KitVector GetTreeScale() const noexcept { return m_treeScale; }
    KitAabb GetAabb(const KitTransform& transform) const;
    // Mass properties for a solid of this shape and the given mass (volume of the bounding
    // box for shapes without an exact formula, box inertia).
    KitMassProperties ComputeMassProperties(float mass) const;

    btCollisionShape* Native() const noexcept { return m_shape; }

private:
    KitShape(KitShapeType type, btCollisionShape* shape) : m_type(type), m_shape(shape) {}
    ~KitShape() override;

    KitShapeType m_type;
    btCollisionShape* m_shape;
    std::vector<KitShape*> m_children;
    KitTransform m_childTransform;
    std::vector<KitPlane> m_planes;
    KitVector m_capsuleA;
    KitVector m_capsuleB;
    const KitHeightGrid* m_grid = nullptr;
    // Meshes: their parts and what keeps the data alive (the native mesh interface with them).
    struct MeshData;
    MeshData* m_meshData = nullptr;
    // Mesh trees.
    KitShape* m_mesh = nullptr;
    KitTreeCode* m_code = nullptr;
    KitVector m_treeScale{1.0f, 1.0f, 1.0f};
    btCollisionShape* m_identityTree = nullptr;

    friend std::int32_t RemoveDegenerateTriangles(KitShape& tree);
    friend KitTreeCode* BuildMeshTreeCode(const KitShape& mesh);
    friend bool GetMeshTriangle(const KitShape& shape, std::int32_t key, std::vector<KitVector>& polygon);
};

// The tree code of a mesh built on the spot (one reference for the caller); null for a shape
// that is not a Mesh or a mesh too large for the tree's keys.
KitTreeCode* BuildMeshTreeCode(const KitShape& mesh);

// Takes the triangles whose area vanishes at the tree's scale out of its code, in place (every
// tree sharing the code loses them too), and answers how many were taken out.
std::int32_t RemoveDegenerateTriangles(KitShape& tree);

// The triangle of a mesh or mesh tree under the shape key, at the shape's scale: the polygon
// is cleared and gets its three vertices in order. Key -1, another kind of shape or a key the
// mesh does not have answer false and leave the polygon untouched.
bool GetMeshTriangle(const KitShape& shape, std::int32_t key, std::vector<KitVector>& polygon);

// What the physics debug view draws of a shape: one triangle list per convex piece, mesh or
// height field, in the shape's own coordinates moved by the geometry's transform.
struct KitDisplayGeometry {
    KitTransform transform;
    std::vector<KitVector> vertices;
    // Three vertex indices per triangle.
    std::vector<std::uint32_t> indices;
};
// Appends the display geometries of the shape (children of lists and transforms in turn,
// each with its frame) that have any triangles, and answers how many were appended.
std::size_t BuildShapeDisplay(const KitShape& shape, std::vector<KitDisplayGeometry>& out);

// The kit's convex geometry utility: the hull of a point cloud as its vertices and its face
// planes (outward normals, n·p + d = 0). Both empty when the points span no volume.
void ComputeConvexHull(const std::vector<KitVector>& points, std::vector<KitVector>& vertices,
                       std::vector<KitPlane>& planes);

struct KitRayHit {
    float fraction = 1.0f;
    KitVector point;
    KitVector normal;
    // The triangle's key on meshes (MakeMeshShapeKey), -1 elsewhere.
    std::int32_t shapeKey = -1;
};
// The nearest hit of the segment from-to on the shape at the transform; false when none.
bool RayCastShape(const KitShape& shape, const KitTransform& transform, const KitVector& from, const KitVector& to,
                  KitRayHit& hit);
// Every hit of the segment from-to on the shape at the transform, appended in the order the
// shape reports them (not sorted by fraction); false when none was added. Meshes and mesh
// trees report one hit per triangle crossed, each with its key.
bool RayCastShapeAll(const KitShape& shape, const KitTransform& transform, const KitVector& from,
                     const KitVector& to, std::vector<KitRayHit>& hits);

// An oriented box: its centre, rotation and half extents.
struct KitOrientedBox {
    KitVector centre;
    KitQuaternion rotation;
    KitVector halfExtents;
};
// Appends the keys of the triangles of a mesh or mesh tree (at the tree's scale, in the
// shape's own coordinates) that overlap the box grown by tolerance on every side, and answers
// how many were added. Other shapes add nothing.
std::size_t QueryMeshTrianglesInBox(const KitShape& shape, const KitOrientedBox& box, float tolerance,
                                    std::vector<std::int32_t>& keys);
// Whether the triangle a, b, c (in the box's frame: centred, axis aligned) overlaps the box of
// the given half extents; a separating-axis test over the box's faces, the triangle's plane
// and the nine edge-pair axes.
bool TriangleOverlapsBox(const KitVector& a, const KitVector& b, const KitVector& c, const KitVector& halfExtents);

// --- World objects ------------------------------------------------------------------------------

enum class KitBroadPhaseType : std::uint8_t { Entity = 1, Phantom = 2, Border = 3 };

class KitWorld;
class KitWorldObject;

// Hears that an object left its world or is being destroyed, so that whoever keeps plain
// pointers to it (a contact manifold) can drop them. A listener may unregister itself from
// inside the call.
class KitRemovalListener {
public:
    virtual void OnKitObjectRemoved(KitWorldObject& object) = 0;

protected:
    ~KitRemovalListener() = default;
};

// One collision-detection point between a phantom and a body of its world.
struct KitCdPoint {
    // The touched body; the phantom's own root collidable is the cast object.
    KitWorldObject* object = nullptr;
    // On the touched body, in world coordinates.
    KitVector position;
    // From the touched body towards the phantom.
    KitVector normal;
    // Closest points: the separation (negative when penetrating). Casts: the hit fraction.
    float distance = 0.0f;
    // The triangle's key on meshes (MakeMeshShapeKey), -1 elsewhere.
    std::int32_t shapeKey = -1;
};

enum class KitCastMode : std::uint8_t {
    // Hits on the bodies the world's filter lets the phantom collide with.
    Solid = 0,
    // Hits on every entity body, whatever the filter: what an ethereal phantom passes through.
    PassThrough = 1,
};

class KitWorldObject : public KitReferencedObject {
public:
    void SetProperty(std::uint32_t key, std::uint64_t value);
    // 0 when absent.
    std::uint64_t GetProperty(std::uint32_t key) const noexcept;
    bool HasProperty(std::uint32_t key) const noexcept;
    void RemoveProperty(std::uint32_t key);

    KitBroadPhaseType GetBroadPhaseType() const noexcept { return m_broadPhaseType; }
    KitShape* GetShape() const noexcept { return m_shape; }
    KitWorld* GetWorld() const noexcept { return m_world; }
    KitTransform GetTransform() const;
    KitAabb GetAabb() const;

    // A number the object's user keeps to find its own record of the object without a search
    // (0 until set). It sits beside what Bullet's step reads of a body, so the walks after a
    // step find it without visiting the object itself.
    void SetUserSlot(std::uint32_t slot) noexcept;
    std::uint32_t GetUserSlot() const noexcept;

    btCollisionObject* Native() const noexcept { return m_object; }
    // The kit object behind a native collision object (null for objects the layer did not make).
    static KitWorldObject* FromNative(const btCollisionObject* object) noexcept;

    // Registered listeners hear every removal from a world and the object's destruction.
    void AddRemovalListener(KitRemovalListener* listener);
    void RemoveRemovalListener(KitRemovalListener* listener);
    std::size_t GetRemovalListenerCount() const noexcept { return m_removalListeners.size(); }

protected:
    KitWorldObject(KitBroadPhaseType type, KitShape* shape);
    ~KitWorldObject() override;
    void Attach(btCollisionObject* object);

private:
    friend class KitWorld;
    struct Property {
        std::uint32_t key;
        std::uint64_t value;
    };
    KitBroadPhaseType m_broadPhaseType;
    KitShape* m_shape;
    btCollisionObject* m_object = nullptr;
    KitWorld* m_world = nullptr;
    // The first few properties live in the object itself (a body carries three: its type,
    // owner and world), so reading them, as the world's pair filter does for every pair, costs
    // no visit elsewhere; any more go to the heap after them.
    static constexpr std::size_t kInlineProperties = 4;
    Property m_inlineProperties[kInlineProperties] = {};
    std::size_t m_inlineCount = 0;
    std::vector<Property> m_moreProperties;
    Property* FindProperty(std::uint32_t key) noexcept;
    const Property* FindProperty(std::uint32_t key) const noexcept;
    std::vector<KitRemovalListener*> m_removalListeners;
    std::uint64_t m_joined = 0;
    // On its world's pending list, which holds each entity once however often it is moved.
    bool m_inPending = false;
    void NotifyRemoved();
};

enum class KitMotionType : std::uint8_t { Dynamic, BoxInertia, Keyframed, Fixed };

struct KitRigidBodySettings {
    KitShape* shape = nullptr;
    KitVector position;
    KitQuaternion rotation;
    KitMotionType motion = KitMotionType::Dynamic;
    float mass = 1.0f;
    KitVector centerOfMass;
    KitVector inertia{1.0f, 1.0f, 1.0f};
    float friction = 0.5f;
    float restitution = 0.4f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxLinearVelocity = 200.0f;
    float maxAngularVelocity = 200.0f;
};

class KitRigidBody : public KitWorldObject {
public:
    // Null without a shape. Fixed bodies get mass 0; keyframed ones are kinematic.
    static KitRigidBody* Create(const KitRigidBodySettings& settings);

    KitMotionType GetMotionType() const noexcept { return m_motion; }
    float GetMass() const noexcept { return m_mass; }
    // The inertia tensor's diagonal as set at creation.
    const KitVector& GetInertia() const noexcept { return m_inertia; }
    // Motion changes activate the body; a body in a world has its pairs filtered again.
    void SetMotionType(KitMotionType motion);
    void SetPosition(const KitVector& position);
    void SetPositionAndRotation(const KitVector& position, const KitQuaternion& rotation);
    KitVector GetLinearVelocity() const;
    bool IsActive() const;

    btRigidBody* NativeBody() const noexcept;

protected:
    explicit KitRigidBody(const KitRigidBodySettings& settings);

private:
    void ApplyMotion();
    KitMotionType m_motion;
    float m_mass;
    KitVector m_inertia;
};

// A shape phantom: sees every object its shape overlaps, touches nothing.
//
// The phantom caches its overlaps: the broadphase tells it when an overlap with a kit object
// begins and ends (OnOverlapBegin and OnOverlapEnd, also when the other object leaves the
// world or the phantom does), and the phantom keeps the overlaps it chooses in its cache, the
// list its casts run against. By default every overlap is cached.
class KitPhantom : public KitWorldObject {
public:
    // Null for an invalid box (reported as kKitMsgInvalidPhantomAabbCtor).
    static KitPhantom* Create(KitShape* shape, const KitTransform& transform);
    // Places the phantom and has its world check every pair again.
    void SetTransform(const KitTransform& transform);
    // Places the phantom and updates its overlaps by what began and ended.
    void MoveTo(const KitTransform& transform);
    // Places the phantom and leaves its broadphase box alone: for a caller that gives it a box
    // of its own (SetBroadphaseBox) right after, so the overlaps are brought up once.
    void Reposition(const KitTransform& transform);
    // Gives the broadphase a box of the phantom's own (until the next move or world step):
    // overlaps begin and end by that box.
    void SetBroadphaseBox(const KitAabb& box);
    // The kit objects the phantom overlaps after the last step or move (its cache).
    std::vector<KitWorldObject*> GetOverlaps() const;

    // The cache: the overlaps the phantom keeps, in the order they were added (the last one
    // takes the place of a removed one).
    std::size_t GetCachedOverlapCount() const;
    KitWorldObject* GetCachedOverlap(std::size_t index) const;
    // Adding twice keeps one entry; false when the other is not an overlap of the phantom.
    bool AddCachedOverlap(KitWorldObject& other);
    // False when the other was not cached.
    bool RemoveCachedOverlap(KitWorldObject& other);
    // Every overlap that began and has not ended, cached or not.
    const std::vector<KitWorldObject*>& GetBroadphaseOverlaps() const noexcept { return m_overlaps; }

protected:
    KitPhantom(KitShape* shape, const KitTransform& transform);
    virtual void OnOverlapBegin(KitWorldObject& other) { AddCachedOverlap(other); }
    virtual void OnOverlapEnd(KitWorldObject& other) { RemoveCachedOverlap(other); }

private:
    friend class KitPhantomNative;
    friend class KitWorld;
    void BeginOverlap(KitWorldObject& other);
    void EndOverlap(KitWorldObject& other);
    std::vector<KitWorldObject*> m_overlaps;
};

// --- Worlds ----------------------------------------------------------------------------------

enum class KitBackEnd : std::uint8_t { Bullet, Null };

// An entity a step may have moved, with what the walks after the step read of it.
struct KitMovedEntity {
    KitRigidBody* body = nullptr;
    std::uint32_t userSlot = 0;  // the body's GetUserSlot
    std::uint32_t watchSlot = 0; // the world's own place for the body
};

struct KitWorldSettings {
    KitAabb broadPhaseWorldAabb{{-1000.0f, -1000.0f, -1000.0f}, {1000.0f, 1000.0f, 1000.0f}};
    int solverIterations = 4;
    float solverTau = 0.6f;
    float solverDamp = 1.0f;
    float collisionTolerance = 0.1f;
    KitVector gravity{0.0f, 0.0f, -9.8f};
};

// Decides whether two kit objects may collide.
class KitCollisionFilter {
public:
    virtual ~KitCollisionFilter() = default;
    virtual bool IsCollisionEnabled(const KitWorldObject& a, const KitWorldObject& b) const = 0;
};

class KitWorld {
public:
    using BorderHandler = std::function<void(KitWorldObject& object)>;

    KitWorld(const KitWorldSettings& settings, KitBackEnd backEnd);
    ~KitWorld();
    KitWorld(const KitWorld&) = delete;
    KitWorld& operator=(const KitWorld&) = delete;

    const KitWorldSettings& GetSettings() const noexcept { return m_settings; }
    KitBackEnd GetBackEnd() const noexcept { return m_backEnd; }

    // The filter is not owned. Installing it re-checks every existing pair.
    void SetCollisionFilter(const KitCollisionFilter* filter);
    const KitCollisionFilter* GetCollisionFilter() const noexcept { return m_filter; }
    // Called after a step for a body whose box left the world box (once until it returns).
    // Without a handler the kit reports kKitMsgBodyLeftWorld and leaves the body in place.
    void SetBorderHandler(BorderHandler handler) { m_border = std::move(handler); }

    // The body (the world takes a reference), or null when it is already in a world.
    KitRigidBody* AddEntity(KitRigidBody* body, bool activate = true);
    bool RemoveEntity(KitRigidBody* body);
    KitPhantom* AddPhantom(KitPhantom* phantom);
    bool RemovePhantom(KitPhantom* phantom);
    // Takes the object out and puts it back so its pairs pass the filter again.
    void RefilterObject(KitWorldObject* object);

    // Advances the world by exactly dt seconds.
    void Step(float dt);
    // The entities the last step may have moved: those that joined or were moved by hand
    // before it, then those awake after it (one may come twice). A body asleep through a step
    // stood still, so whatever follows a body's moves walks this list, not every body.
    const std::vector<KitMovedEntity>& GetMovedEntities() const noexcept { return m_moved; }

    // The objects whose boxes overlap the box, with their broadphase types, in the order they
    // joined the world. The broadphase tree finds the bodies near the box, so a query costs
    // what lies near it rather than the whole world; phantoms (whose broadphase boxes are their
    // owners' to set) are looked at one by one.
    std::vector<KitWorldObject*> QueryAabb(const KitAabb& box) const;
    // Brings the broadphase box of a body that was moved outside a step up to its place.
    void RefreshBroadphaseBox(KitWorldObject& object);

    // Moves the phantom to from (identity rotation) and sweeps its convex shape to to. Every
    // hit goes to castHits (distance = hit fraction); with startHits, the bodies within
    // startTolerance of the shape at from go there as closest points. False (nothing added)
    // for a phantom of another world or a shape that is not convex. The null back end finds
    // nothing.
    // With accept, only the bodies it takes are seen (the phantom owner's own filter).
    using BodyFilter = std::function<bool(const KitWorldObject&)>;
    bool CastPhantom(KitPhantom& phantom, const KitVector& from, const KitVector& to, float startTolerance,
                     KitCastMode mode, std::vector<KitCdPoint>& castHits, std::vector<KitCdPoint>* startHits,
                     const BodyFilter* accept = nullptr);
    // Calls sink for each closest point between the phantom at its transform and the bodies
    // its filter lets it collide with, up to maxDistance apart.
    template <typename Sink>
    void CollectClosestPoints(const KitPhantom& phantom, float maxDistance, Sink&& sink,
                              const BodyFilter* accept = nullptr) const
    {
        std::vector<KitCdPoint> points;
        GetClosestPoints(phantom, maxDistance, points, accept);
        for (const KitCdPoint& point : points)
            sink(point);
    }
    void GetClosestPoints(const KitPhantom& phantom, float maxDistance, std::vector<KitCdPoint>& out,
                          const BodyFilter* accept = nullptr) const;
    // Sweeps the phantom's convex shape from `from` (identity rotation) to `to` against one
    // object standing at `otherAt` (a copy of it: the object itself does not move), whatever
    // the filter says. Hits go to castHits (object = other, distance = hit fraction); with
    // startHits, every closest point within startTolerance at `from` goes there, as
    // GetClosestPoints finds them. False for a shape that is not convex or a point that is not
    // finite; the null back end finds nothing.
    bool CastAgainst(const KitPhantom& phantom, const KitVector& from, const KitVector& to, KitWorldObject& other,
                     const KitTransform& otherAt, float startTolerance, std::vector<KitCdPoint>& castHits,
                     std::vector<KitCdPoint>* startHits) const;
    // Every entity body the segment hits (on its shape) and every phantom whose box it
    // crosses (a segment starting inside the box hits at 0; normal +z); distance = fraction.
    // The visitor answers the fraction beyond which nothing more is wanted (1 to go on).
    // The deepest closest point of two shapes at their transforms, up to maxDistance apart:
    // normal from b towards a, distance negative when they overlap, object left null. False
    // when they are farther apart (or on the null back end).
    bool ClosestPointOfShapes(const KitShape& a, const KitTransform& ta, const KitShape& b, const KitTransform& tb,
                              float maxDistance, KitCdPoint& out) const;
    using RayVisitor = std::function<float(const KitCdPoint& hit)>;
    void RayCastObjects(const KitVector& from, const KitVector& to, const RayVisitor& visit) const;
    std::size_t GetObjectCount() const noexcept { return m_objects.size(); }
    bool Contains(const KitWorldObject* object) const noexcept;
    // The contact sets the narrow phase keeps between bodies near each other (0 on the null
    // back end).
    std::size_t GetContactManifoldCount() const noexcept;
    float GetCollisionTolerance() const noexcept { return m_settings.collisionTolerance; }

    // The pair decision the world applies (enabled without a filter).
    bool PairEnabled(const KitWorldObject& a, const KitWorldObject& b) const;

private:
    friend class KitPhantom;
    struct BulletParts;
    // What the border check keeps of one entity in the world, side by side with the others so
    // that its walk over bodies asleep touches nothing but this array and their activation.
    struct BorderWatch {
        btCollisionObject* native = nullptr;
        KitWorldObject* object = nullptr;
        // Bounds the shape's box around the object's origin whatever its rotation: a body that
        // far inside the world box on every side is inside without measuring its box.
        float reach = 0.0f;
        bool outside = false;
    };
    void CheckBorder();
    void CheckWatch(BorderWatch& watch);
    bool IsWellInside(const BorderWatch& watch) const noexcept;
    // The entities awake after Bullet's step, as the step's last walk over its bodies found them.
    void GatherAwakeWithoutBullet();
    // Whether a step could move anything: false when the last step left every body asleep
    // and nothing has changed the world since.
    bool StepMayMove() const;
    static void Forget(std::vector<KitRigidBody*>& list, const KitRigidBody* body);
    static void Forget(std::vector<KitMovedEntity>& list, const KitRigidBody* body);
    static KitMovedEntity MovedEntityOf(KitRigidBody& body);
    void UpdatePhantomBox(KitPhantom& phantom, const KitAabb& box);

    KitWorldSettings m_settings;
    KitBackEnd m_backEnd;
    BulletParts* m_bullet = nullptr;
    const KitCollisionFilter* m_filter = nullptr;
    BorderHandler m_border;
    std::vector<KitWorldObject*> m_objects;
    // One for each entity; an entity knows its place (the last one takes the place of one
    // that goes).
    std::vector<BorderWatch> m_borderWatch;
    // The entities that joined or were moved by hand since the last step.
    std::vector<KitRigidBody*> m_pending;
    // What GetMovedEntities answers: the last step's pending entities, then its awake ones.
    std::vector<KitMovedEntity> m_moved;
    // Set by whatever changes the world outside a step (objects coming, going, moved by hand,
    // refiltered); cleared by the step.
    bool m_changed = true;
    std::vector<KitWorldObject*> m_leftWorld; // the border check's marks, kept for its storage
    std::vector<KitWorldObject*> m_phantoms;
    // The number the next object to join takes (the order QueryAabb answers in).
    std::uint64_t m_nextJoin = 0;
};

} // namespace platform::physkit
