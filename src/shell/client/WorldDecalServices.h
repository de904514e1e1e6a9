// WorldDecalServices: the scene render frame's decal steps served by the world effects'
// decal manager. Decal groups find their materials (material instances of data type 54, or
// plain materials) through WorldDecalMaterials and draw their triangle lists through the
// current render device with WorldDecalDevice; blob shadows under characters become
// single-frame decals of the blob material, and so do the pools of light under small point
// lights. The services also answer the scene render's questions about the world: whether a
// world manager runs, the local player's render object, a landblock's attribute bytes and the
// master property table's ids. Installed with the world effects and removed before they stop.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ports/PortRegistry.h"
#include "engine/client/render/decal/DecalManager.h"
#include "engine/shared/database/DBCache.h"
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

// Where decal materials load in the background (the database cache unless a caller gives
// another): a request names the listener told when it is done, with the cookie given.
class WorldDecalMaterialLoads {
public:
    virtual ~WorldDecalMaterialLoads() = default;
    // The load's handle; the null handle when it could not start.
    virtual GroupHandle Request(std::uint32_t dataId, LoadGroupListener& listener, std::uintptr_t cookie);
    virtual void Release(GroupHandle handle);
};

// Binds each decal material once and keeps it until Clear: decals of one material come and
// go every frame, so rebinding per group would reload it constantly. A material already in
// memory is bound at once; any other is loaded in the background and its group told when
// it is there. A material that cannot be found is not retried until Clear, and groups of it
// stay undrawn.
class WorldDecalMaterials final : public DecalMaterialSourcePort, private LoadGroupListener {
public:
    // Binds a material that is in memory by data id, or null; the default binds the
    // database object the cache holds.
    using Loader = BoundMaterial* (*)(std::uint32_t dataId);
    explicit WorldDecalMaterials(Loader loader = nullptr, WorldDecalMaterialLoads* loads = nullptr);
    ~WorldDecalMaterials() override;

    DecalMaterialPort* Find(std::uint32_t dataId) override;
    std::uint32_t RequestLoad(std::uint32_t dataId, DecalGroup* group) override;
    void CancelLoad(std::uint32_t handle) override;
    // Forgets every material and stops the loads still running.
    void Clear();
    std::size_t Count() const { return m_materials.size(); }
    std::size_t PendingCount() const { return m_pending.size(); }

private:
    struct PendingLoad {
        std::uint32_t dataId = 0;
        DecalGroup* group = nullptr;
        GroupHandle handle = NullGroupHandle;
    };
    void OnDone(GroupHandle handle, std::uint32_t combinedState, std::uintptr_t cookie) override;
    WorldDecalMaterial* Keep(std::uint32_t dataId, BoundMaterial* bound);

    Loader m_loader;
    WorldDecalMaterialLoads m_databaseLoads;
    WorldDecalMaterialLoads* m_loads;
    std::unordered_map<std::uint32_t, std::unique_ptr<WorldDecalMaterial>> m_materials;
    // By the handle the group holds (never 0).
    std::unordered_map<std::uint32_t, PendingLoad> m_pending;
    std::uint32_t m_nextRequest = 1;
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
    bool HasBlobShadowTexture() const override { return BlobMaterial() != 0; }
    void SubmitBlobShadow(const BlobShadowDecal& decal) override;
    // The landscape's baked light changed: so does the light baked into the frills.
    void RefreshBakedLandscapeLighting() override;
    // The imposter manager's captures: prepared once a frame, drawn in the opaque pass.
    void UpdateImposters() override;
    void DrawQueuedImposters(std::uint32_t pass, const Vec3& camera) override;
    // The world manager's shadow set, for the camera of the frame.
    SceneShadowSet* ShadowSetToRefresh(Position& camera, bool& force, bool& withSun, Vec3& sunDirection) override;
    // The plane of the resident landscape triangle under a position, in its block's frame.
    bool GetGroundPlane(const Position& position, std::array<float, 4>& plane) override;
    // A single-frame decal of the pool material projected straight down onto the landscape.
    void AddGroundDecal(const Position& at, float r, const std::array<float, 4>& colour) override;
    // The local player's scene object while it is in a scene.
    SceneObject* GetLocalPlayerRenderObject() override;
    // The byte the block's attribute table holds under the key.
    bool GetLandblockByte(const Position& position, std::uint32_t key, std::uint8_t& value) override;
    std::uint32_t FindPropertyId(const RefString& name) override;
    bool HasWorldManager() const override;

    // Takes the blob shadow material from the text of the "BlobShadowMaterial" setting: a
    // data id (decimal, or hexadecimal after "0x"); "0" turns blob shadows off; no text,
    // or text that is not a data id, leaves the default decal material of the data-id map.
    void ConfigureBlobMaterial(const std::string& setting);
    // The shared blob shadow material, looked up in the data-id map on first need when no
    // setting names one; 0 keeps blob shadows off.
    std::uint32_t BlobMaterial() const;
    // The light pools' material: the one tests set, else (once the world effects start) the
    // default decal material of the data-id map; 0 places no pools.
    std::uint32_t PoolMaterial() const;

    WorldDecalDevice device;
    // The material the setting named (tests set it); 0 with blobFromDataMap off: none.
    std::uint32_t blobMaterial = 0;
    bool blobFromDataMap = false;
    std::uint32_t poolMaterial = 0;
    bool poolFromDataMap = false;
    WorldDecalScene frameScene;
    // The scene the single-frame decals (blob shadows, light pools) gather their triangles
    // from; without one they find nothing.
    DecalScenePort* blobScene = &frameScene;

private:
    DecalManager* Manager() const;
    DecalManager* (*m_manager)();
    std::uint32_t MappedDecalMaterial() const;
    // The default decal material once the data-id map has named one.
    mutable std::uint32_t m_mappedDecalMaterial = 0;
};

// The single-frame decal of a blob shadow at a position (render space relative to the
// render origin, third axis up).
// Where the blob shadow material setting lives in the settings store (per user, then
// system-wide), and the data-id map entry of the default decal material it falls back to.
inline constexpr const char* kBlobShadowMaterialValue = "BlobShadowMaterial";
inline constexpr std::uint32_t kDefaultDecalMaterialKey = 41;
inline constexpr std::uint32_t kDefaultDecalMaterialMap = 15;
// The setting's text as the store holds it; empty when absent.
std::string ReadBlobShadowMaterialSetting();
// A data id in decimal or "0x" hexadecimal that fits 32 bits; false for anything else.
bool ParseBlobShadowMaterial(const std::string& text, std::uint32_t& id);

bool MakeBlobShadowDecal(const BlobShadowDecal& blob, const CellLocation& renderOrigin, std::uint32_t material,
                         Position& position, DecalParams& params);

// The scene render services' methods at their stand-in, read from what is installed.
PortMethods SceneRenderServicesMethods();
