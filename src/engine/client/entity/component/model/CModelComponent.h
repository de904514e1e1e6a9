// CModelComponent: the client's model component (component type 8). It turns the entity's
// visual description into render meshes, one part per mesh of the visual, keeps them loaded,
// skinned, re-materialised and bounded, and hands them to the scene as the entity's model.
//
// The setup (data type 11) is the engine part's physics data: the skeleton's bones, bone
// map and holding locations. The parts are the meshes (data type 56) the resolved visual's
// parts name below the top part, in part id order; the top part names the setup. Appearance
// changes bring replacement meshes (by mesh type, 2 matching every part) and material
// changes, applied by the instance rebuild.
//
// Shared instances (creation types without an own instance) serve every entity with the
// same description key; they keep no entity. The pose listener is taken off the animation
// component on detach and at destruction (removal is idempotent), so the animation
// component never calls a model component that is gone. Parts whose bone weights name a
// bone the skeleton lacks stay in their bind pose. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/Buffer.h"
#include "engine/client/entity/component/animation/AnimationTypes.h"
#include "engine/client/entity/component/model/MeshCombining.h"
#include "engine/client/entity/component/model/ModelTextureCompositors.h"
#include "engine/client/render/cull/VisibilityObject.h"
#include "engine/client/render/scene/manager/MeshCombiningQueue.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/entity/component/model/ModelComponent.h"
#include "engine/shared/geometry/BoundingBox.h"

class CAnimationComponent;
class DataIDSet;
class EntityDesc;
class RenderMesh;
struct BoneMatrix;

// A SceneMeshPort over one render mesh (the instance of a part). The mesh's levels of detail
// are also its occluder write models: the first batch of each level.
class RenderMeshScenePort final : public SceneMeshPort, public CullMeshSource {
public:
    explicit RenderMeshScenePort(RenderMesh* mesh);
    ~RenderMeshScenePort() override;
    RenderMeshScenePort(const RenderMeshScenePort&) = delete;
    RenderMeshScenePort& operator=(const RenderMeshScenePort&) = delete;
    RenderMesh* Mesh() const noexcept { return m_mesh; }
    void SetMesh(RenderMesh* mesh) noexcept;

    std::uint32_t LevelCount() const override;
    float LevelThreshold(std::uint32_t level) const override;
    std::uint32_t ChooseLevel(float detail) const override;
    bool HasGeometry(std::uint32_t level) const override;
    void CountLevel(std::uint32_t level, std::uint32_t& vertices, std::uint32_t& triangles,
                    std::uint32_t& parts) const override;
    void Draw(const SceneMeshDraw& draw) override;
    void DrawForPass(std::uint32_t level, std::uint32_t pass) override;
    bool RayTest(const Ray& segment, float& fraction) const override;
    void CollectVerticesInBox(const OrientedBox& box, Buffer<float>& vertices) const override;
    // The level's edge data, built on first use, over its welded positions.
    const ShadowEdgeMeshView* ShadowEdges(std::uint32_t level) const override;
    const CullMeshSource* OccluderSource() const override { return this; }
    std::uint32_t GetWriteModelCount() const override;
    bool GetWriteModelGeometry(std::uint32_t level, CullMeshGeometry& out) const override;

    // Bones the next draw uploads (null: none).
    void SetBones(const BoneMatrix* bones, std::uint32_t count) noexcept
    {
        m_bones = bones;
        m_boneCount = count;
    }

private:
    // A level's view and the welded positions it points into, kept while the mesh is.
    struct ShadowEdgeLevel;
    RenderMesh* m_mesh;
    mutable std::vector<std::unique_ptr<ShadowEdgeLevel>> m_shadowEdges;
    const BoneMatrix* m_bones = nullptr;
    std::uint32_t m_boneCount = 0;
};

// One appearance change: the appearance table, the key chosen in it and its value.
struct AppearanceElement;

struct AppearanceChange {
    DID appearance = InvalidDID;
    std::uint32_t key = 0;
    float value = 0.0f;
};

struct ModelPart {
    RenderMesh* source = nullptr;   // the loaded mesh (one reference)
    RenderMesh* instance = nullptr; // what renders (one reference)
    DID setupMesh = InvalidDID;     // the mesh the visual names for this part
    std::unique_ptr<RenderMeshScenePort> port;
};

// One entry of the caller's skinning list.
struct SkinListEntry {
    RenderMesh* mesh = nullptr;
    std::int32_t firstLevel = 0;
    std::int32_t lastLevel = 0;
};

class RenderTexture;

class CModelComponent final : public ModelComponent,
                              public EntityModelPort,
                              public MeshCombineJob,
                              private AnimationNotifyListener {
public:
    // {85233F68-2B0B-4931-ACD3-7A81E3205B3A}
    static constexpr CLSID ClassId = MakeGuid(0x85233F68, 0x2B0B, 0x4931, 0xACD3, 0x7A81E3205B3Aull);
    // {05232B62-DB12-4D87-933D-D4A5DB2A1AAE}
    static constexpr IID InterfaceId = MakeGuid(0x05232B62, 0xDB12, 0x4D87, 0x933D, 0xD4A5DB2A1AAEull);
    // {D0634319-6A6D-48C7-B312-D22EF4E78639}
    static constexpr IID ModelInterfaceId = MakeGuid(0xD0634319, 0x6A6D, 0x48C7, 0xB312, 0xD22EF4E78639ull);
    static constexpr std::uint32_t kMeshSkinned = 0x200, kMeshSkinnedBounds = 0x800, kMeshFlag80 = 0x80,
                                   kMeshFlag8000 = 0x8000, kMeshProcessorSkinning = 0x80000, kMeshExcluded = 0x100000;
    static constexpr std::uint32_t kEveryMeshType = 2;
    static constexpr float kPickLimit = 10000.0f;
    static constexpr std::uint32_t kInvalidKey = 0xFFFFFFFFu;
    static constexpr std::uint32_t kEntityStateDestroying = 0x200;

    CModelComponent();

    // --- EntityComponent ------------------------------------------------------------------
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return EntityComponentBase::AddRef(); }
    std::uint32_t Release() override { return EntityComponentBase::Release(); }
    const GUID* GetClassID() override { return &ClassId; }
    std::uint32_t GetComponentType() override { return kComponentType; }
    void Serialize(Archive& archive) override;
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request) override;
    bool OnConstructionComplete() override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;

    // --- sharing ------------------------------------------------------------------------------
    void MakeShared(std::uint32_t key) noexcept;
    bool IsShared() const noexcept { return m_shared; }
    std::uint32_t GetUserCount() const noexcept { return m_users; }
    void AddUser() noexcept { ++m_users; }
    std::uint32_t GetKey() const noexcept { return m_key; }
    // The key the component was created for, as the handle the shared registry files it under.
    std::uint32_t GetKeyHandle() const noexcept { return m_key; }
    WorldEntity* GetOwningEntity() const noexcept { return m_owner; }

    // --- loading ------------------------------------------------------------------------------
    // Resolves the visual, builds the parts and applies the visual. Asynchronous loading has no
    // loader in this client: the build runs at once either way.
    HRESULT Refresh(bool async);
    HRESULT SetSetup(DID setup);
    void ClearParts();
    bool HasPendingRequests() const noexcept
    {
        return m_requestPending || m_stageOne != NullGroupHandle || m_stageTwo != NullGroupHandle;
    }
    // The two loads of an asynchronous refresh: the visual itself, then what it names.
    void OnRequestDone(GroupHandle handle);
    void OnObjectArrived(GroupHandle handle, DID id, std::uint32_t state);
    void Detach();
    bool IsDetached() const noexcept { return m_detached; }
    bool IsReadyFlag() const noexcept { return m_ready; }

    // --- parts, bounds, picking -----------------------------------------------------------------
    std::size_t GetPartCount() const noexcept { return m_parts.size(); }
    const ModelPart& GetPart(std::size_t index) const { return *m_parts[index]; }
    void UpdateBounds();
    bool GetSkinnedBounds(BoundingBox& out) const;
    const BoundingBox& GetVisibleBounds() const noexcept { return m_visibleBounds; }
    const BoundingBox& GetStaticBounds() const noexcept { return m_staticBounds; }
    const BoundingBox& GetSkinnedBoundsBox() const noexcept { return m_skinnedBounds; }
    bool IsSkinned() const noexcept { return m_skinned; }
    bool Pick(const Ray& ray, float& distance, std::int32_t& meshType) const;
    // The setup's shape records drawn as one mesh, built on the first request and kept until
    // ClearParts; null without shape records or when the build fails.
    RenderMesh* GetDebugShapeMesh();

    // --- appearance (the instance rebuild) -------------------------------------------------------
    // The changes enter the description's root slots (the callback runs once at their apply),
    // then the model refreshes at once; E_INVALIDARG for an empty list.
    HRESULT AddAppearanceChanges(const std::vector<AppearanceChange>& changes, ModelPartItem* callback);
    HRESULT RemoveAppearanceChanges(const std::vector<AppearanceChange>& changes, ModelPartItem* callback);
    bool LoadPartMesh(std::size_t part, DID mesh, bool materialMode, bool poseMode, bool warn);
    void RestoreParts(bool poseChanged, bool materialMode, bool poseMode);
    void ApplyMeshReplacement(std::int32_t meshType, DID mesh, bool materialMode, bool poseMode);
    HRESULT ApplyVisual(const VisualDesc& resolved);
    bool UpdateMaterials(bool force);
    void Rebuild();
    bool IsDirty() const noexcept { return m_dirty; }
    bool PartsDiffer() const noexcept { return m_partsDiffer; }
    bool MaterialApplied() const noexcept { return m_materialApplied; }
    bool LastMaterialMode() const noexcept { return m_lastMaterialMode; }
    // A request counted as pending (the cache's asynchronous loads); tests set it.
    void SetRequestPendingForTesting(bool pending) noexcept { m_requestPending = pending; }
    void SetRenderFrameNumber(std::int32_t frame) noexcept { m_renderFrame = frame; }

    // --- texture compositors and material edits -----------------------------------------------
    HRESULT AddTextureCompositor(std::uint32_t name, DID data, std::int32_t targetA, std::uint32_t targetB);
    void RemoveTextureCompositor(std::uint32_t name);
    TextureCompositorTable::Instance* MarkCompositorDirty(std::uint32_t name);
    void SetCompositorLayer(std::uint32_t name, std::uint32_t layer, std::uint32_t word, float value)
    {
        m_compositors.SetLayer(name, layer, word, value);
    }
    void SetCompositorColor(std::uint32_t name, std::uint32_t key, const TintColour& value)
    {
        m_compositors.SetColor(name, key, value);
    }
    void AddCompositorColorNode(const CompositorColorNode& node);
    void AddCompositorLayerNode(const CompositorLayerNode& node);
    void AddMaterialEditNode(const MaterialEditNode& node);
    // Take back the first equal change added (false when none is there).
    bool RemoveCompositorColorNode(const CompositorColorNode& node);
    bool RemoveCompositorLayerNode(const CompositorLayerNode& node);
    bool RemoveMaterialEditNode(const MaterialEditNode& node);
    void SetCompositingEnabled(bool on);
    bool IsCompositingEnabled() const noexcept { return m_compositing; }
    void SetDirty() noexcept { m_dirty = true; }
    std::size_t GetVisualTextureCount() const noexcept { return m_visualTextures.size(); }
    TextureCompositorTable& Compositors() noexcept { return m_compositors; }

    // --- data-id collection (prefetching an entity's visuals) --------------------------------------
    static constexpr std::uint32_t kCollectFlag = 0x10;
    // The visual's own dependencies, then its setup, the part meshes and the meshes and
    // materials its appearance names, each with the collection flag.
    static void CollectVisualDataIds(VisualDesc& visual, DataIDSet& set);
    // The setup, part meshes and appearance meshes and materials of an already resolved visual.
    static void CollectResolvedDataIds(const VisualDesc& resolved, DataIDSet& set);
    // Mode 0: the visual of the entity description, the description itself and, with mesh
    // combining on, the pose animation its property names; mode 1: the description id names a
    // visual (E_FAIL when it does not load); other modes add nothing. 1 when nothing failed.
    static HRESULT CollectEntityDataIds(const EntityDesc& desc, std::int32_t mode, DataIDSet& set);

    // The mesh of each part below the top part of a resolved visual, in part id order.
    static void CollectPartMeshes(const VisualDesc& resolved, std::vector<DID>& meshes);

    // --- a visual from an entity's appearance properties -------------------------------------------
    static constexpr std::uint32_t kAppearancePropertyId = 1731, kMoreAppearancePropertyId = 1359;
    // Which elements become appearance changes: a valid data id, a non-zero value and a weight.
    // When the element names a property (second extra member) that the entity holds as true,
    // the element's first extra data id stands in for its own.
    static std::vector<AppearanceChange> SelectAppearanceChanges(const std::vector<AppearanceElement>& elements,
                                                                 const EntityDesc* properties);
    // The base with the appearance changes of the entity's properties, resolved into out.
    // E_FAIL when the result does not resolve.
    static HRESULT BuildAppearanceVisual(const VisualDesc& base, const EntityDesc& properties, VisualDesc& out);

    // --- mesh combining -----------------------------------------------------------------------------
    static constexpr std::uint32_t kPosePropertyId = 1528;
    static constexpr std::uint32_t kCombinedMaterialKey = 379, kCombinedMaterialKeyFlag80 = 380,
                                   kCombinedMaterialSelector = 15;
    void RequestMeshCombining();
    void AllowMeshCombining(bool allow);
    // The combining queue's job: done stays false while it must run again.
    void RunCombineJob(bool& done) override;
    void ReleaseCombinedMesh();
    RenderMesh* GetCombinedMesh() const noexcept { return m_combined.mesh; }
    RenderTexture* GetCombinedTexture() const noexcept { return m_combinedTexture; }
    const std::vector<std::uint16_t>& GetCombinedVertexList() const noexcept { return m_combined.duplicated; }
    bool IsCombineQueued() const noexcept { return m_combineQueued; }
    bool IsCombineFailed() const noexcept { return m_combineFailed; }
    bool IsCombineMaterialMissing() const noexcept { return m_combineMaterialMissing; }
    bool IsCombinedReady() const noexcept { return m_combinedReady; }
    std::uint32_t GetCombinedReleaseTime() const noexcept { return m_combinedReleaseTime; }
    // Skins the parts in the pose of the animation data the entity property names (none: the
    // current pose), at their last levels when asked.
    void SkinWithPoseOverride(std::uint32_t poseProperty, bool useLastLevel);

    // --- skinning, poses, frames -------------------------------------------------------------------
    void ValidateBoneWeights();
    void RefreshPoseDirty();
    void SkinParts(RenderMesh* combined, bool combine, const std::vector<SkinListEntry>* list, bool force,
                   std::uint32_t* counterOut, std::int32_t passNumber);
    void CapturePose();
    bool HasCapturedPose() const noexcept { return m_poseBoneCount != 0; }
    bool GetHoldingLocationFrame(std::uint32_t location, SkeletonTransformA* record, float (*matrix)[16]) const;
    bool GetBoneFrame(std::uint32_t boneType, float (&matrix)[16]) const;
    std::uint32_t GetSkinningCounter() const noexcept { return m_skinningCounter; }
    bool PartStaysInBindPose(std::size_t part) const;
    // Per bone of the skeleton: non-zero when a part's mesh is weighted to it, so the bone
    // carries something drawn (filled with the weight check; empty before it).
    const std::vector<std::uint8_t>& GetBoneUsage() const noexcept { return m_boneUsed; }
    CAnimationComponent* FindAnimationComponent() const;

    // --- EntityModelPort ----------------------------------------------------------------------------
    const Buffer<EntityMeshSetPart>& Parts() const override { return m_scenePart; }
    void RefreshBounds() override { UpdateBounds(); }
    bool Update() override;
    using EntityComponent::Update;
    bool Animates() const override { return m_skinned; }
    bool IsReady() const override { return m_ready; }
    float DrawRadius() const override;
    bool SkinnedBounds(BoundingBox& out) const override;
    // The combined mesh while it is in use (built and skinned into).
    SceneMeshPort* CombinedMesh() const override;

protected:
    ~CModelComponent() override;

private:
    void OnAnimationNotify() override { CapturePose(); }
    HRESULT BuildParts();
    void ReleasePartMeshes(ModelPart& part);
    void RebuildScenePorts();
    void ReleaseVisualLists();
    void RemovePoseListener();
    void LeaveSharedRegistry();
    void Skin(std::uint32_t bones, const BoneMatrix* matrices, const std::vector<SkinListEntry>* list, bool keep,
              RenderMesh* combined = nullptr, bool forceCombined = false);
    bool SkinIntoCombined(std::uint32_t bones, const BoneMatrix* matrices, RenderMesh& combined);
    void QueueDecision();
    void TakeOutOfQueue();
    std::vector<RenderMesh*> CombinableInstances() const;
    HRESULT CombineJobSteps();

    struct MeshEntry {
        DID id = InvalidDID;
        RenderMesh* mesh = nullptr;
        std::int32_t meshType = 0;
    };
    struct MaterialEntry {
        DID modifier = InvalidDID;
        DID material = InvalidDID;
        std::int32_t meshSelector = 0;
        std::uint32_t batchSelector = 0;
    };

    TextureCompositorTable m_compositors;
    std::vector<CompositorColorNode> m_colorNodes;
    std::vector<CompositorLayerNode> m_layerNodes;
    std::vector<MaterialEditNode> m_materialEdits;
    bool m_compositing = false;
    bool m_shared = false;
    bool m_removed = false;
    std::uint32_t m_users = 1;
    std::uint32_t m_key = kInvalidKey;
    WorldEntity* m_owner = nullptr;
    bool m_partsDiffer = false;
    bool m_materialApplied = false;
    bool m_skinned = false;
    bool m_flag8000 = false;
    bool m_flag80 = false;
    bool m_poseDirty = false;
    bool m_needsSkinning = false;
    std::vector<std::unique_ptr<ModelPart>> m_parts;
    Buffer<EntityMeshSetPart> m_scenePart;
    BoundingBox m_visibleBounds;
    BoundingBox m_staticBounds;
    BoundingBox m_skinnedBounds;
    std::int32_t m_lastSkinningPass = -1;
    std::uint32_t m_skinningCounter = 0;
    std::int32_t m_poseQueryFrame = -1;
    std::vector<std::uint8_t> m_boneUsed;
    std::vector<bool> m_badWeights; // per part: weighted to a bone the skeleton lacks
    std::vector<MeshEntry> m_visualMeshes;
    std::vector<MaterialEntry> m_materialChanges;
    class RequestListener final : public LoadGroupListener {
    public:
        explicit RequestListener(CModelComponent& owner) : m_owner(owner) {}
        void OnDone(GroupHandle handle, std::uint32_t, std::uintptr_t) override { m_owner.OnRequestDone(handle); }
        void OnProgress(GroupHandle handle, std::uint32_t, DID id, std::uint32_t state, std::uintptr_t, std::uint32_t,
                        LoadRequest*) override
        {
            m_owner.OnObjectArrived(handle, id, state);
        }

    private:
        CModelComponent& m_owner;
    };
    RequestListener m_requestListener{*this};
    GroupHandle m_stageOne = NullGroupHandle;
    GroupHandle m_stageTwo = NullGroupHandle;
    void CancelRequests();
    HRESULT ResolveWithSetup(VisualDesc& resolved);
    HRESULT BuildAfterVisualLoaded();
    void FinishAfterLoads();
    DID MainVisualId() const;
    // The textures the modifiers name, held so they stay loaded while the changes apply.
    std::vector<RenderTexture*> m_visualTextures;
    bool m_dirty = false;
    bool m_requestPending = false;
    bool m_partsBuilt = false;
    bool m_ready = false;
    bool m_constructed = false;
    bool m_detached = false;
    bool m_poseListenerAdded = false;
    CAnimationComponent* m_poseListenerTarget = nullptr; // one reference while the listener is on it
    std::vector<BoneMatrix> m_pose;
    std::uint32_t m_poseBoneCount = 0;
    std::uint32_t m_currentBoneCount = 0;
    const BoneMatrix* m_currentBones = nullptr;
    bool m_poseChanged = false;
    bool m_lastMaterialMode = false;
    bool m_lastPoseMode = false;
    std::int32_t m_lastUpdateFrame = -1;
    std::int32_t m_renderFrame = 0;
    DID m_descriptionId = InvalidDID;
    bool m_combineAllowed = false;
    bool m_combineRequested = false;
    bool m_combineFailed = false;
    // The data has no combined material: a job can build no mesh, so until the model is rebuilt
    // a request would only repeat the job's whole work on every frame for nothing.
    bool m_combineMaterialMissing = false;
    bool m_combineQueued = false;
    bool m_combinedReady = false;
    CombinedMeshBuild m_combined;
    mutable std::unique_ptr<RenderMeshScenePort> m_combinedPort;
    RenderMesh* m_debugShapeMesh = nullptr;     // one reference
    RenderTexture* m_combinedTexture = nullptr; // one reference
    std::uint32_t m_combinedReleaseTime = 0;
};

// What the model components of this process have done: components made, part meshes loaded.
struct ModelComponentCounts {
    std::uint64_t made = 0;
    std::uint64_t partsLoaded = 0;
    // Poses the parts' meshes were skinned to (a pass that changed at least one mesh).
    std::uint64_t posesSkinned = 0;
};
ModelComponentCounts GetModelComponentCounts() noexcept;

// The component type 8 creator of the client's component sequence.
HRESULT CreateClientModelComponent(EntityConstructionRequest& request, EntityComponent** out);
// Files the class factory under {85233F68-...}.
void RegisterModelComponentClass();
// Installs this unit's creators (types 8 and 2) in the client's component sequence and files
// both class factories (start-up list).
// Every entity's model component lets go of its combined mesh (mesh combining turned off).
// Answers how many models had one.
std::uint32_t ReleaseAllCombinedMeshes();

void RegisterClientModelAndAnimationComponents();
