// VisKit: the client's own occlusion library: cells joined by portals, objects with test
// models, cameras that resolve what they can see, and a commander that hears the result.
//
// A resolution starts in the camera's cell and walks its physical portals, narrowing the
// frustum to each portal's outline and the scissor rectangle to its screen extent, so a
// neighbouring cell is only entered through the part of a portal the camera sees. Objects
// are tested against the current frustum; everything the frustum and the portals let
// through is reported visible. Occlusion by other objects is found only through hardware
// occlusion queries, which are issued through the commander when the library runs in
// configuration 1 and the camera asks for occlusion culling; without them the result is
// conservative (more objects are reported than an exact occlusion test would keep).
//
// Matrices are column-vector 4x4 matrices (translation in the fourth column); the caller
// converts its own form. Model creation refuses non-finite or out-of-range input with a null
// result. Every object is reference counted: `release` once per reference held. Main thread
// only; the library keeps process-wide state between `Library::init` and `Library::exit`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform::viskit {

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Vector3i {
    std::int32_t i = 0, j = 0, k = 0;
};

// Column-vector form: p' = M · p, element m[row][column].
struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

struct Frustum {
    enum Type : std::int32_t { Perspective = 0, Orthographic = 1 };
    float left = -1.0f, right = 1.0f, top = 1.0f, bottom = -1.0f;
    float zNear = 1.0f, zFar = 1000.0f;
    std::int32_t type = Perspective;
};

class ReferenceCount {
public:
    ReferenceCount(const ReferenceCount&) = delete;
    ReferenceCount& operator=(const ReferenceCount&) = delete;

    void addReference() { ++m_references; }
    // Drops one reference; the object is destroyed at zero.
    void release();
    std::int32_t getReferenceCount() const { return m_references; }
    void setUserPointer(void* pointer) { m_user = pointer; }
    void* getUserPointer() const { return m_user; }

protected:
    ReferenceCount() = default;
    virtual ~ReferenceCount() = default;

private:
    std::int32_t m_references = 1;
    void* m_user = nullptr;
};

// A test or write shape in its object's space; its box bounds every kind.
class Model : public ReferenceCount {
public:
    enum Kind : std::uint32_t { Mesh, Box, Sphere };
    void set(std::uint32_t property, bool value);
    bool test(std::uint32_t property) const;
    Kind getKind() const { return m_kind; }
    const Vector3& getMinimum() const { return m_min; }
    const Vector3& getMaximum() const { return m_max; }
    // The bounding box's centre and half extents (a sphere's radius on every axis).
    const Vector3& getCentre() const { return m_centre; }
    const Vector3& getHalfExtents() const { return m_half; }

protected:
    explicit Model(Kind kind) : m_kind(kind) {}
    void SetBounds(const Vector3& minimum, const Vector3& maximum);
    Kind m_kind;
    std::uint32_t m_properties = 0;
    Vector3 m_min, m_max, m_centre, m_half;
};

class MeshModel final : public Model {
public:
    // Null when a count is not positive, a coordinate is not finite or an index is out of range.
    static MeshModel* create(const Vector3* vertices, const Vector3i* triangles, std::int32_t vertexCount,
                             std::int32_t triangleCount, bool backFaceCull);
    const std::vector<Vector3>& getVertices() const { return m_vertices; }
    const std::vector<Vector3i>& getTriangles() const { return m_triangles; }
    bool isBackFaceCulled() const { return m_backFace; }

private:
    MeshModel() : Model(Mesh) {}
    std::vector<Vector3> m_vertices;
    std::vector<Vector3i> m_triangles;
    bool m_backFace = false;
};

class OBBModel final : public Model {
public:
    // The corners may come in any order; null when one is not finite.
    static OBBModel* create(const Vector3& minimum, const Vector3& maximum);

private:
    OBBModel() : Model(Box) {}
};

class SphereModel final : public Model {
public:
    // Null for a non-finite centre or a negative or non-finite radius.
    static SphereModel* create(const Vector3& centre, float radius);
    float getRadius() const { return m_radius; }

private:
    SphereModel() : Model(Sphere) {}
    float m_radius = 0.0f;
};

class Object;

class Cell final : public ReferenceCount {
public:
    static Cell* create();
    void setCellToWorldMatrix(const Matrix4x4& matrix) { m_cellToWorld = matrix; }
    const Matrix4x4& getCellToWorldMatrix() const { return m_cellToWorld; }
    std::uint32_t getObjectCount() const { return static_cast<std::uint32_t>(m_objects.size()); }

private:
    friend class Object;
    friend class ResolveWalker;
    // What one view of the cell let through last time: the objects that passed the planes
    // (plus portals and children, which are sorted out later), in the cell's order. Through
    // the same planes again, only the objects that changed since are tested again. Through
    // planes that moved a little (the same view a frame later), an object keeps its answer
    // while the planes cannot have moved across its box: each object's slack says how far
    // they may move from `reference` before its answer can change.
    struct Selection {
        // How far one object's answer stands from changing: the planes may move by less than
        // `slack` at its box (a plane's move at a box `reach` from `eye` is at most
        // turn · reach + move, see ResolveWalker::PlaneShift) and leave the answer as it is.
        struct Kept {
            float slack = 0.0f; // measured from the reference planes; NaN: test at the next move
            float reach = 0.0f; // from `eye` to the box's farthest point
            bool passed = false;
        };
        std::vector<float> planes; // a, b, c, d of each plane in cell space, as last used
        std::vector<float> reference; // the planes every slack is measured from
        Vector3 eye; // the camera in cell space when the reference was taken
        float farthest = 0.0f; // the largest reach of an object the planes test
        bool culling = true;
        bool valid = false;
        bool renew = false; // so many answers changed that the reference is taken again
        std::size_t changesRead = 0; // how much of m_changed is applied
        std::uint32_t lastUse = 0;
        std::vector<Object*> candidates;
        std::vector<Kept> kept; // by cell index
    };
    static constexpr int kSelections = 4;
    Cell() = default;
    ~Cell() override;
    void NoteChanged(Object* object);
    void ForgetSelections();
    Matrix4x4 m_cellToWorld;
    std::vector<Object*> m_objects; // non-owning: each object holds a reference on its cell
    Selection m_selections[kSelections];
    std::vector<Object*> m_changed; // objects whose test inputs changed, in order; may repeat
    std::uint32_t m_changeCount = 0;
    // A command a resolution sends while it walks the cell's objects may add or remove some;
    // the walk goes on over the list as it began. That list is kept at the first such change
    // during a walk, rather than copied at every visit of the cell.
    void BeforeMembershipChange();
    // The object list as it stood when the membership count read `membership` (during a walk).
    const std::vector<Object*>& ObjectsAsOf(std::uint32_t membership) const;
    std::uint32_t m_membership = 0; // moves at every change to m_objects
    std::uint32_t m_walks = 0; // resolutions walking m_objects now
    std::vector<std::pair<std::uint32_t, std::vector<Object*>>> m_listsBefore;
};

class Object : public ReferenceCount {
public:
    enum Kind : std::uint32_t { Plain, Region, Physical, Virtual };
    // Properties: 0 enabled, 3 and 4 report flags of portals, 6 hardware query, 8 caller's.
    static Object* create(Model* testModel);

    void set(std::uint32_t property, bool value);
    bool test(std::uint32_t property) const { return ((m_properties >> property) & 1u) != 0; }
    void setCell(Cell* cell);
    Cell* getCell() const { return m_cell; }
    void setObjectToCellMatrix(const Matrix4x4& matrix);
    const Matrix4x4& getObjectToCellMatrix() const { return m_objectToCell; }
    // Asks for the lines setObjectToCellMatrix writes, ahead of a call that is coming.
    void prefetchMatrix() const
    {
        __builtin_prefetch(&m_cell);
        __builtin_prefetch(&m_objectToCell, 1);
        __builtin_prefetch(reinterpret_cast<const char*>(&m_objectToCell) + sizeof m_objectToCell - 1, 1);
        __builtin_prefetch(&m_axisAligned, 1);
    }
    void setCost(std::int32_t a, std::int32_t b, float c);
    void setWriteModel(Model* model);
    Model* getWriteModel() const { return m_writeModel; }
    void setVisibilityParent(Object* parent);
    Object* getVisibilityParent() const { return m_parent; }
    Model* getTestModel() const { return m_testModel; }
    Kind getKind() const { return m_kind; }

protected:
    Object(Kind kind, Model* testModel);
    ~Object() override;

private:
    friend class Cell;
    friend class ResolveWalker;
    Kind m_kind;
    Model* m_testModel = nullptr;
    Model* m_writeModel = nullptr;
    Object* m_parent = nullptr;
    Cell* m_cell = nullptr;
    Matrix4x4 m_objectToCell;
    bool m_axisAligned = true; // the matrix only translates
    std::uint32_t m_properties = 1u; // enabled
    std::int32_t m_cost[2] = {0, 0};
    float m_costWeight = 0.0f;
    // Per-resolution bookkeeping.
    std::uint32_t m_cellIndex = 0;
    std::uint32_t m_reportedStamp = 0;
    std::uint32_t m_portalViewStamp = 0;
    std::uint32_t m_visibleStamp = 0;
    std::uint32_t m_changeMark = 0;
    std::int32_t m_queryIndex = -1;
};

class RegionOfInfluence final : public Object {
public:
    static RegionOfInfluence* create(Model* model);

private:
    explicit RegionOfInfluence(Model* model) : Object(Region, model) {}
};

// A portal placed in one cell (Object::setCell) that leads into its target cell.
class PhysicalPortal final : public Object {
public:
    static PhysicalPortal* create(Model* model, Cell* target);
    Cell* getTargetCell() const { return m_target; }

private:
    PhysicalPortal(Model* model, Cell* target);
    ~PhysicalPortal() override;
    Cell* m_target = nullptr;
};

// A view into the cell of another portal (mirrors and the like).
class VirtualPortal final : public Object {
public:
    static VirtualPortal* create(Model* model, VirtualPortal* target);
    void setTargetPortal(VirtualPortal* target);
    VirtualPortal* getTargetPortal() const { return m_targetPortal; }
    void setWarpMatrix(const Matrix4x4& matrix) { m_warp = matrix; }
    const Matrix4x4& getWarpMatrix() const { return m_warp; }

private:
    VirtualPortal(Model* model, VirtualPortal* target);
    ~VirtualPortal() override;
    VirtualPortal* m_targetPortal = nullptr;
    Matrix4x4 m_warp;
};

namespace LibraryDefs {
// The program's side of the library: memory and hardware occlusion queries.
class Services {
public:
    Services() = default;
    virtual ~Services() = default;
    virtual void hook(void* argument) { (void)argument; }
    virtual void* allocateMemory(std::size_t size);
    virtual void releaseMemory(void* pointer);
    virtual bool createQuery(std::int32_t index)
    {
        (void)index;
        return false;
    }
    virtual void releaseQuery(std::int32_t index) { (void)index; }
    // Seconds of a monotonic clock.
    virtual double getTime();
    virtual void beginHook() {}
    virtual void endHook() {}
};
} // namespace LibraryDefs

class Library {
public:
    enum MatrixFormat : std::int32_t { ColumnMajor = 0, RowMajor = 1 };
    enum Configuration : std::int32_t { Software = 0, HardwareQueries = 1 };
    // False when the library already runs.
    static bool init(std::int32_t matrixFormat, std::int32_t configuration, LibraryDefs::Services* services);
    static void exit();
    static bool isInitialized();
    static std::int32_t getConfiguration();
    static LibraryDefs::Services* getServices();
    // Debug flag groups 0 and 1.
    static void setFlags(std::int32_t group, std::uint32_t bits);
    static void clearFlags(std::int32_t group, std::uint32_t bits);
    static std::uint32_t getFlags(std::int32_t group);
    // On (the default), a cell seen through the same planes as before tests again only the
    // objects that changed, and through planes that moved a little only those the move may
    // have carried across a plane; off, every resolution tests every object.
    static void setSteadyResolve(bool on);
    // Test support: how many objects resolutions have tested against planes so far.
    static std::uint64_t getObjectTestCount();
};

class Commander;

class Camera final : public ReferenceCount {
public:
    enum Parameter : std::uint32_t { ViewFrustumCulling = 0x1, OcclusionCulling = 0x2, Periodic = 0x40 };
    static Camera* create();
    void setPixelCenter(float x, float y)
    {
        m_pixelCentre[0] = x;
        m_pixelCentre[1] = y;
    }
    void setFrustum(const Frustum& frustum) { m_frustum = frustum; }
    const Frustum& getFrustum() const { return m_frustum; }
    void setParameters(std::int32_t width, std::int32_t height, std::uint32_t flags, float scaleX, float scaleY);
    std::int32_t getWidth() const { return m_width; }
    std::int32_t getHeight() const { return m_height; }
    std::uint32_t getParameterFlags() const { return m_flags; }
    void setCell(Cell* cell);
    Cell* getCell() const { return m_cell; }
    void setCameraToCellMatrix(const Matrix4x4& matrix) { m_cameraToCell = matrix; }
    const Matrix4x4& getCameraToCellMatrix() const { return m_cameraToCell; }
    // Reports every command of the resolution to the commander before it returns.
    // recursionDepth: how many virtual portals deep views are followed.
    void resolveVisibility(Commander* commander, std::int32_t recursionDepth, float importanceThreshold);

private:
    Camera() = default;
    ~Camera() override;
    friend class ResolveWalker;
    Frustum m_frustum;
    Matrix4x4 m_cameraToCell;
    Cell* m_cell = nullptr;
    std::int32_t m_width = 1, m_height = 1;
    std::uint32_t m_flags = ViewFrustumCulling;
    float m_scale[2] = {1.0f, 1.0f};
    float m_pixelCentre[2] = {0.5f, 0.5f};
};

class Commander {
public:
    enum Command : std::int32_t {
        QueryBegin = 0,
        QueryEnd = 1,
        PortalEnter = 16,
        PortalExit = 17,
        ViewParameters = 32,
        InstanceVisible = 48,
        InstanceReport = 50,
        RecursionBegin = 64,
        RecursionEnd = 65,
        OcclusionQueryBegin = 128,
        OcclusionQueryEnd = 129,
        OcclusionQueryResult = 130,
        OcclusionQueryDraw = 131,
        OccluderVisible = 144,
        Flush = 145,
        QueryBatchBegin = 160,
        QueryBatchEnd = 161,
    };

    class Viewer {
    public:
        void getCellToCameraMatrix(Matrix4x4& out) const { out = cellToCamera; }
        void getCameraToWorldMatrix(Matrix4x4& out) const { out = cameraToWorld; }
        void getScissor(std::int32_t& left, std::int32_t& top, std::int32_t& right, std::int32_t& bottom) const
        {
            left = scissor[0], top = scissor[1], right = scissor[2], bottom = scissor[3];
        }
        Matrix4x4 cellToCamera;
        Matrix4x4 cameraToWorld;
        std::int32_t scissor[4] = {0, 0, 0, 0};
    };
    class Instance {
    public:
        Object* getObject() const { return object; }
        void* getUserPointer() const { return object != nullptr ? object->getUserPointer() : nullptr; }
        Object* object = nullptr;
    };
    class OcclusionQuery {
    public:
        std::int32_t getIndex() const { return index; }
        bool getWaitForResult() const { return wait; }
        const Vector3* getVertices() const { return vertices.data(); }
        std::int32_t getVertexCount() const { return static_cast<std::int32_t>(vertices.size()); }
        const Vector3i* getTriangles() const { return triangles.data(); }
        std::int32_t getTriangleCount() const { return static_cast<std::int32_t>(triangles.size()); }
        void setResult(bool available, std::int32_t pixelCount)
        {
            resultAvailable = available;
            pixels = pixelCount;
        }
        std::int32_t index = -1;
        bool wait = true;
        std::vector<Vector3> vertices; // world space, in the caller's axis order
        std::vector<Vector3i> triangles;
        bool resultAvailable = false;
        std::int32_t pixels = 0;
    };

    Commander(const Commander&) = delete;
    Commander& operator=(const Commander&) = delete;
    virtual ~Commander() = default;

    virtual void command(Command code) = 0;
    const Viewer* getViewer() const { return &m_viewer; }
    const Instance* getInstance() const { return &m_instance; }
    OcclusionQuery* getOcclusionQuery() { return &m_query; }

protected:
    Commander() = default;

private:
    friend class ResolveWalker;
    Viewer m_viewer;
    Instance m_instance;
    OcclusionQuery m_query;
};

// Test support: the number of objects of every kind alive now.
std::int32_t LiveObjectCount();

} // namespace platform::viskit
