// WorldDecalServices: the scene render frame's decal steps served by the world effects'
// decal manager. Decal groups find their materials (database objects of type 81) through
// WorldDecalMaterials and draw their triangle lists through the current render device with
// WorldDecalDevice; blob shadows under characters become single-frame decals of the blob
// material. Every other hook of the scene render services keeps its default. Installed with
// the world effects and removed before they stop. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/client/render/decal/DecalManager.h"
#include "engine/client/render/scenerender/SceneRender.h"

class BoundMaterial;
class LandBlockData;
class Scene;
class SceneObject;

// A decal material bound for drawing; it cannot draw while nothing is bound.
class WorldDecalMaterial final : public DecalMaterialPort {
public:
    WorldDecalMaterial(std::uint32_t dataId, std::unique_ptr<BoundMaterial> bound);
    ~WorldDecalMaterial() override;
    std::uint32_t DataId() const override { return m_dataId; }
    bool CanDraw() const override { return m_bound != nullptr; }
    BoundMaterial* Bound() const { return m_bound.get(); }

private:
    std::uint32_t m_dataId;
    std::unique_ptr<BoundMaterial> m_bound;
};

// Binds each decal material once and keeps it until Clear: decals of one material come and
// go every frame, so rebinding per group would reload it constantly. A material that cannot
// be found is not retried until Clear, and groups of it stay undrawn.
class WorldDecalMaterials final : public DecalMaterialSourcePort {
public:
    // Binds a material by data id, or null; the default reads the database.
    using Loader = BoundMaterial* (*)(std::uint32_t dataId);
    explicit WorldDecalMaterials(Loader loader = nullptr);
    ~WorldDecalMaterials() override;

    DecalMaterialPort* Find(std::uint32_t dataId) override;
    void Clear();
    std::size_t Count() const { return m_materials.size(); }

private:
    Loader m_loader;
    std::unordered_map<std::uint32_t, std::unique_ptr<WorldDecalMaterial>> m_materials;
};

// Draws a decal group's vertices as one triangle list through the current render device.
class WorldDecalDevice final : public DecalDevicePort {
public:
    void SetDepthBiasLevel(std::uint32_t level) override;
    void DrawTriangles(const DecalMaterialPort& material, const void* effect, const void* layers, bool link,
                       std::uint32_t triangleCount, const DecalDrawVertex* vertices) override;

    // Triangles handed to the device since start-up (the frame statistics read it).
    std::uint64_t trianglesDrawn = 0;
};

// The scene of the frame being drawn as decals see it: the triangles of its entities and
// cells whose bounds overlap a decal's box, found through the scene's spatial database; the
// landscape of the viewer's region, built from the landblock data (the last few blocks kept);
// and the landblocks' water planes.
class WorldDecalScene final : public DecalScenePort {
public:
    // The scene asked; the default is the scene of the current scene frame.
    explicit WorldDecalScene(Scene* (*scene)() = nullptr);
    ~WorldDecalScene() override;
    void GatherObjectTriangles(const Position& position, const Vec3& boxMin, const Vec3& boxMax,
                               const DecalParams& params, Buffer<DecalCandidateVertex>& out) override;
    bool HasLandscape() const override;
    bool LandscapeMesh(std::int32_t blockX, std::int32_t blockY, DecalLandscapeMesh& out) override;
    bool WaterLevel(const Position& position, float& level) override;

    // The landscape's anchor (the default is the camera); false when there is none.
    bool (*anchor)(CellLocation& out) = nullptr;
    // A landblock's data with a reference for the caller, or null; the default reads the
    // database.
    LandBlockData* (*landBlocks)(const CellLocation& block) = nullptr;
    std::uint32_t blockBuilds = 0;

private:
    struct BlockMesh {
        CellLocation location;
        bool present = false;
        // Stored as (x, height, y), normals in the same order; split bit x * 33 + y.
        std::vector<Vec3> positions;
        std::vector<Vec3> normals;
        std::vector<std::uint32_t> splitBits;
    };
    bool Anchor(CellLocation& out) const;
    LandBlockData* LoadBlock(const CellLocation& block) const;
    Scene* (*m_scene)();
    Buffer<SceneObject*> m_objects;
    Buffer<float> m_records;
    // Most recently used last.
    std::vector<std::unique_ptr<BlockMesh>> m_blocks;
};

class WorldDecalServices final : public SceneRenderServices {
public:
    // The manager is the world effects' one unless a caller gives another.
    explicit WorldDecalServices(DecalManager* (*manager)() = nullptr);

    bool HasDecalManager() const override { return Manager() != nullptr; }
    void UpdateDecalManager() override;
    void DrawDecals(std::uint32_t pass) override;
    bool HasDecals(std::uint32_t pass) const override;
    bool HasBlobShadowTexture() const override { return blobMaterial != 0; }
    void SubmitBlobShadow(const BlobShadowDecal& decal) override;
    // The landscape's baked light changed: so does the light baked into the frills.
    void RefreshBakedLandscapeLighting() override;

    WorldDecalDevice device;
    // The shared blob shadow material; 0 keeps blob shadows off.
    std::uint32_t blobMaterial = 0;
    WorldDecalScene frameScene;
    // The scene blob shadows gather their triangles from; without one they find nothing.
    DecalScenePort* blobScene = &frameScene;

private:
    DecalManager* Manager() const;
    DecalManager* (*m_manager)();
};

// The single-frame decal of a blob shadow at a position (render space relative to the
// render origin, third axis up).
bool MakeBlobShadowDecal(const BlobShadowDecal& blob, const CellLocation& renderOrigin, std::uint32_t material,
                         Position& position, DecalParams& params);
