// VisibilityObject, VisibilityPortal and CullWriteModel: the wrappers that carry a cull
// proxy's shape, the portals between cells and the occluder write models into the occlusion
// library.
//
// A VisibilityObject owns the library objects of one proxy in one cell (a box with its write
// models, a sphere, a region of influence or a pair of virtual portals); a VisibilityPortal
// owns one physical portal placed in its cell and leading into its target cell. Positions go
// to the library in its axis order (x, z, y). Creation fails cleanly, with E_FAIL and a null
// wrapper, whenever the library refuses a model or object (bad geometry included).
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "engine/client/render/cull/VisibilityCell.h"

class CullProxy;

// The geometry of one write model of a mesh (the first part of a level of detail).
struct CullMeshGeometry {
    const std::uint8_t* vertices = nullptr; // the first three floats of each vertex: the position
    std::uint32_t vertexCount = 0;
    std::uint32_t vertexStride = 12;
    const void* indices = nullptr;
    std::uint32_t indexSize = 2; // 2 or 4 bytes
    std::uint32_t indexCount = 0;
};

// A render mesh as the write models see it.
class CullMeshSource {
public:
    virtual ~CullMeshSource() = default;
    // The number of write models the mesh gives (its levels of detail).
    virtual std::uint32_t GetWriteModelCount() const = 0;
    virtual bool GetWriteModelGeometry(std::uint32_t level, CullMeshGeometry& out) const = 0;
};

class CullWriteModel final : public CullCounted {
public:
    static HRESULT Create(const CullMeshSource& mesh, std::uint32_t level, CullWriteModel*& out);
    bool Build(const CullMeshSource& mesh, std::uint32_t level);
    viskit::MeshModel* GetModel() const { return m_model; }

private:
    CullWriteModel() = default;
    ~CullWriteModel() override;
    viskit::MeshModel* m_model = nullptr;
};

class VisibilityObject final : public CullCounted {
public:
    static HRESULT CreateRegionOfInfluence(const float (&box)[6], CullProxy* proxy, VisibilityObject*& out);
    static HRESULT CreateSphere(const Vec3& centre, float radius, CullProxy* proxy, VisibilityObject*& out);
    static HRESULT CreateBox(const float (&box)[6], const Buffer<CullWriteModel*>& writeModels, CullProxy* proxy,
                             VisibilityObject*& out);
    static HRESULT CreatePortalPair(const Buffer<Vec3>& polygon, bool backFace, CullProxy* proxy,
                                    VisibilityObject*& out);

    void ReleaseLibraryObjects();
    void SetProperty0(bool value) { SetCachedProperty(0, m_enabled, value); }
    void SetProperty8(bool value) { SetCachedProperty(8, m_property8, value); }
    void SetCell(VisibilityCell* cell);
    // Non-zero when the matrix changed and reached the library.
    int SetObjectToCell(const Matrix4& matrix);
    // Step 0 asks for the lines SetObjectToCell reads of this object, 1 its list of library
    // objects, 2 those objects' matrices (each step once the one before has arrived).
    void PrefetchMatrixTargets(std::uint32_t step) const;

    viskit::Object* GetMainObject() const { return m_main; }
    viskit::Object* GetTargetPortal() const { return m_target; }
    const Buffer<viskit::Object*>& GetLibraryObjects() const { return m_objects; }
    VisibilityCell* GetCell() const { return m_cell; }
    bool IsEnabled() const { return m_enabled; }
    bool Property8() const { return m_property8; }

private:
    VisibilityObject() = default;
    ~VisibilityObject() override;
    using Builder = bool (VisibilityObject::*)(const void* arguments, CullProxy* proxy);
    static HRESULT CreateWith(Builder build, const void* arguments, CullProxy* proxy, VisibilityObject*& out);
    bool BuildRegion(const void* arguments, CullProxy* proxy);
    bool BuildSphere(const void* arguments, CullProxy* proxy);
    bool BuildBox(const void* arguments, CullProxy* proxy);
    bool BuildPortalPair(const void* arguments, CullProxy* proxy);
    bool Append(viskit::Object* object);
    void SetCachedProperty(std::uint32_t property, bool& cached, bool value);

    viskit::Object* m_main = nullptr;
    viskit::Object* m_target = nullptr; // the excluded object of property changes
    Buffer<viskit::Object*> m_objects;
    VisibilityCell* m_cell = nullptr;
    Matrix4 m_objectToCell = DefaultCullMatrix();
    bool m_enabled = true;
    bool m_property8 = true;
};

class VisibilityPortal final : public VisibilityPortalPort {
public:
    // A physical portal leading into `target`; the polygon is in the portal's own frame.
    static HRESULT Create(const Buffer<Vec3>& polygon, bool backFace, VisibilityCell* target, VisibilityPortal*& out);

    void AddRef() { ++m_references; }
    void Release() override;
    void ReleaseAll();
    // Places the portal in its cell (a counted reference; null detaches).
    void SetCell(VisibilityCell* cell);
    void SetPortalToCell(const Matrix4& matrix);
    static void SetWarpMatrix(viskit::VirtualPortal* portal, const Matrix4& matrix);

    viskit::PhysicalPortal* GetLibraryPortal() const { return m_portal; }
    VisibilityCell* GetCell() const { return m_cell; }
    VisibilityCell* GetTargetCell() const { return m_target; }

private:
    VisibilityPortal() = default;
    ~VisibilityPortal() override;

    std::int32_t m_references = 1;
    viskit::PhysicalPortal* m_portal = nullptr;
    VisibilityCell* m_target = nullptr;
    VisibilityCell* m_cell = nullptr;
    Matrix4 m_portalToCell = DefaultCullMatrix();
};

// The library mesh of a polygon given as a fan: n vertices make n - 2 triangles
// (0, i - 1, i); null for fewer than three vertices or a coordinate that is not finite.
viskit::MeshModel* CreatePolygonModel(const Buffer<Vec3>& polygon, bool backFace);
// The frame of a portal pair from its first three vertices: rows (e, 0), (n, 0), (u, 0),
// (p, 1); a vector shorter than 1e-6 normalises to zero.
Matrix4 PortalFrame(const Vec3& p, const Vec3& q, const Vec3& r);
