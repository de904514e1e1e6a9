// CullProxy: one scene object on the visibility side: its shape (box, sphere, region of
// influence or polygon list), its bounds, the cells it lies in and one VisibilityObject per
// cell. Property and transform changes reach every visibility object of the proxy, unchanged
// values stopping at the proxy's cached flags and the objects' cached matrices.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "engine/client/render/cull/VisibilityObject.h"
#include "engine/client/render/scene/SceneObject.h"

class CullProxy final : public CullProxyPort {
public:
    enum Shape : std::uint32_t { None = 0, Box = 1, Sphere = 2, RegionBox = 3, Polygons = 4 };

    static HRESULT CreateBox(const float (&bounds)[6], SceneObject* owner, CullProxy*& out);
    static HRESULT CreateOccluderBox(const float (&bounds)[6], const Buffer<const CullMeshSource*>& models,
                                     SceneObject* owner, CullProxy*& out);
    static HRESULT CreateSphere(const Vec3& centre, float radius, SceneObject* owner, CullProxy*& out);
    static HRESULT CreateRegion(const float (&bounds)[6], SceneObject* owner, CullProxy*& out);
    static HRESULT CreatePolygons(const Buffer<Vec3>& polygon, SceneObject* owner, CullProxy*& out);

    bool InitBox(const float (&bounds)[6]);
    bool InitOccluderBox(const float (&bounds)[6], const Buffer<const CullMeshSource*>& models);
    bool InitAsPortal(const Buffer<Vec3>& polygon);
    VisibilityObject* CreateVisibilityObject();

    // CullProxyPort
    void AddRef() override { ++m_references; }
    void Release() override;
    void SetProperty(std::uint32_t index, std::uint32_t value) override;
    void SetWorldMatrix(const Matrix4& world) override { SetTransform(world); }
    void PrefetchMatrixTargets(std::uint32_t step) const override;
    bool SetCells(Scene& scene, const std::uint64_t* keys, std::uint32_t count) override;
    bool CellsValid() const override { return m_cellsValid; }
    const Buffer<std::uint64_t>& CellKeys() const override { return m_cellKeys; }
    std::uint32_t VisibleStamp() const override { return lastVisibleStamp; }
    void MarkVisible(std::uint32_t stamp) override
    {
        if (lastVisibleStamp == stamp) return;
        lastVisibleStamp = stamp;
        GetSceneVisibleReports().Note(m_owner, stamp);
    }

    void SetProperty0(bool value);
    void SetProperty8(bool value);
    void SetTransform(const Matrix4& objectToWorld);
    void ReleaseCells(bool keepStorage);
    bool IsInCell(const Scene& scene, std::uint64_t key) const;

    SceneObject* GetOwner() const { return m_owner; }
    std::uint32_t GetShape() const { return m_shape; }
    const Buffer<VisibilityObject*>& GetVisibilityObjects() const { return m_objects; }
    const Buffer<CullWriteModel*>& GetWriteModels() const { return m_writeModels; }
    // Whether this is an occluder box made over exactly these meshes, in this order.
    bool IsOccluderOf(const Buffer<const CullMeshSource*>& models) const;
    void SetBounds(const float (&bounds)[6]);

    bool enabled = true;
    bool lightFlag = false;
    std::uint32_t lastVisibleStamp = 0xFFFFFFFFu;
    // The proxies not yet destroyed: with none, no stamp of an earlier culling survives.
    static std::uint64_t LiveCount() { return s_live; }

private:
    explicit CullProxy(SceneObject* owner) : m_owner(owner)
    {
        property8 = true;
        ++s_live;
    }
    ~CullProxy() override;
    using Initializer = bool (*)(CullProxy& proxy, const void* arguments);
    static HRESULT CreateWith(Initializer init, const void* arguments, SceneObject* owner, CullProxy*& out);
    void ResetCachedState();

    static inline std::uint64_t s_live = 0;
    std::int32_t m_references = 1;
    std::uint32_t m_shape = None;
    float m_bounds[6] = {0, 0, 0, 0, 0, 0};
    Vec3 m_centre;
    float m_radius = 0.0f;
    Buffer<Vec3> m_polygon;
    Buffer<CullWriteModel*> m_writeModels;
    Buffer<const CullMeshSource*> m_occluderSources;
    Buffer<VisibilityCell*> m_cells; // the cell set
    Buffer<std::uint64_t> m_cellKeys;
    Buffer<VisibilityObject*> m_objects;
    bool m_cellsValid = false;
    SceneObject* m_owner = nullptr;
};
