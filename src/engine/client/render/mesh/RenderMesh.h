// RenderMesh: the drawable geometry of the client — shared lists of material instances,
// vertex buffers and index buffers, and levels of detail (LODs) made of batches, each batch
// one draw call naming its material and buffers by index.
//
// The mesh derives its flag word (lighting model of its materials, skinning, single
// triangle, buffer forms) and static bounds from its materials and buffers, reports the three
// material-rule messages and the missing-material message on the data-error channel, and
// draws one detail level batch by batch with bone palettes and a per-batch draw cache.
// Archive readers check every material, buffer, LOD and batch count against the bytes left
// before allocating and refuse a batch whose indices are neither -1 nor inside their list
// (E_FAIL), so every batch index of a loaded mesh is valid. Meshes are database objects of
// type 56. Main thread only.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "core/math/Quaternion.h"
#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/Ray.h"

class Material;
class MaterialInstance;
class MaterialPropertySet;
class RenderMesh;

// Plain (main-thread) reference counting of the mesh's parts.
class MeshPart {
public:
    MeshPart() = default;
    MeshPart(const MeshPart&) = delete;
    MeshPart& operator=(const MeshPart&) = delete;
    std::int32_t AddRef() { return ++m_references; }
    std::int32_t Release()
    {
        const std::int32_t count = --m_references;
        if (count == 0) delete this;
        return count;
    }
    std::int32_t GetRefCount() const { return m_references; }

protected:
    virtual ~MeshPart() = default;

private:
    std::int32_t m_references = 1;
};

// Edge data and collision data of a LOD (MeshEdgeData.h, MeshCollisionData.h), read and
// written through their own archive forms.
class MeshEdgeData;
class MeshCollisionData;
// Makers of those records for reading (the two record classes unless replaced; null: a flag
// byte of 1 cannot be read and records E_FAIL).
struct MeshLodDataFactories {
    MeshEdgeData* (*createEdgeData)() = nullptr;
    MeshCollisionData* (*createCollisionData)() = nullptr;
};
MeshLodDataFactories& GetMeshLodDataFactories();

struct MeshMaterialEntry {
    DID id = InvalidDID;
    MaterialInstance* material = nullptr;
};

class MeshMaterialList : public MeshPart {
public:
    std::vector<MeshMaterialEntry> entries;

protected:
    ~MeshMaterialList() override;
};

class MeshVertexBufferList : public MeshPart {
public:
    std::vector<MeshVertexBuffer*> buffers;

protected:
    ~MeshVertexBufferList() override;
};

class MeshIndexBufferList : public MeshPart {
public:
    std::vector<MeshIndexBuffer*> buffers;

protected:
    ~MeshIndexBufferList() override;
};

class MeshBatch : public MeshPart {
public:
    std::int32_t primitiveType = INT_MAX;
    RenderMesh* mesh = nullptr;
    std::int32_t materialIndex = -1;
    std::int32_t vertexBufferIndex = -1;
    std::int32_t indexBufferIndex = -1;
    const void* lastInstance = nullptr;
    std::int32_t lastPass = 0;
    std::int32_t cachedA = -1;
    std::int32_t cachedB = -1;
    std::uint8_t hardwareSkinned = 0;

protected:
    ~MeshBatch() override { mesh = nullptr; }
};

class MeshLod : public MeshPart {
public:
    std::int32_t kind = 0;
    std::vector<MeshBatch*> batches;
    MeshEdgeData* edgeData = nullptr;
    MeshCollisionData* collisionData = nullptr;

protected:
    ~MeshLod() override;
};

// The drawn object's render record as the mesh reads it (may be absent).
struct InstanceRenderRecord {
    std::uint32_t boneCount = 0;
    const RenderMatrix* bones = nullptr;
};

// The device's render state manager as far as mesh drawing uses it. The defaults forward
// to the current render device's skin matrices.
class MeshRenderState {
public:
    static constexpr std::uint32_t kMaxPaletteEntries = 65;
    virtual ~MeshRenderState() = default;
    virtual void ResetSkinning() {}
    virtual bool SetSkinningEnabled(bool on)
    {
        (void)on;
        return true;
    }
    virtual void SetBonePalette(const RenderMatrix* matrices, std::uint32_t count);
    virtual void SetBonePaletteIdentity(std::uint32_t count);
    virtual void SetBonePaletteSubset(const RenderMatrix* matrices, std::uint32_t count,
                                      const std::vector<std::uint8_t>& bones);
};
MeshRenderState& GetMeshRenderState();
// The built-in state manager: the defaults.
MeshRenderState& GetBuiltInMeshRenderState();
// Installs the state manager (null restores the defaults). The caller keeps ownership.
void SetMeshRenderState(MeshRenderState* state);

// The text of a (DataID, data type) pair for the named archive form; empty when unknown.
using MeshDataIdNamer = RefString (*)(DID id, std::uint32_t dataType);
MeshDataIdNamer& GetMeshDataIdNamer();

class RenderMesh : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 56;
    // Flag word bits.
    static constexpr std::uint32_t kLit = 0x1, kShaderLit = 0x2, kMultiPass = 0x4, kSingleTriangle = 0x100,
                                   kBoneIndices = 0x200, kNotStatic = 0x1000, kIndexStatus = 0x2000,
                                   kHardwareSkinning = 0x80000;
    static constexpr const char* kMissingMaterialText =
        "Mesh is missing a material. Most likely, an error was encountered while adding this material to the data "
        "files or loading it from disk.";

    RenderMesh() = default;
    ~RenderMesh() override;

    // ---- database object
    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    // OnLoad, then Resolve.
    bool Activate() override;
    bool Deactivate() override { return Unload(); }
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new RenderMesh(); }

    bool OnLoad();
    bool Resolve();
    bool Unload();
    bool OnDependencyChanged();

    // ---- building
    std::int32_t AddMaterial(DID id, MaterialInstance* material);
    std::int32_t AddVertexBuffer(MeshVertexBuffer* buffer);
    std::int32_t AddIndexBuffer(MeshIndexBuffer* buffer);
    void SetVertexBuffer(std::uint32_t index, MeshVertexBuffer* buffer);
    bool AddBatch(std::uint32_t level, MaterialInstance* material, std::int32_t primitiveType,
                  std::int32_t vertexBufferIndex, std::uint32_t vertexCount, std::uint32_t vertexFormat,
                  std::uint32_t optionA, std::uint32_t optionB, MeshVertexBuffer** outVertexBuffer);
    bool AddIndexedBatch(std::uint32_t level, MaterialInstance* material, std::int32_t primitiveType,
                         std::int32_t vertexBufferIndex, std::uint32_t vertexCount, std::uint32_t vertexFormat,
                         std::uint32_t optionA, std::uint32_t optionB, std::uint32_t optionC,
                         std::int32_t indexBufferIndex, std::uint32_t indexCount, std::uint32_t optionD,
                         std::uint32_t optionE, MeshVertexBuffer** outVertexBuffer, MeshIndexBuffer** outIndexBuffer);
    bool AddAuxiliaryBatch(std::uint32_t level, std::int32_t vertexBufferIndex, std::uint32_t vertexCount,
                           std::uint32_t optionA, std::uint32_t optionB, std::uint32_t optionC,
                           std::int32_t indexBufferIndex, std::uint32_t indexCount, std::uint32_t optionD,
                           std::uint32_t optionE, MeshVertexBuffer** outVertexBuffer, MeshIndexBuffer** outIndexBuffer);
    // A new mesh of one level holding one indexed triangle-list batch of the material (which
    // gains a reference) over new buffers of the counts, handed back locked-ready through the
    // two outputs; null when a buffer cannot be made.
    static RenderMesh* CreateSingleBatch(MaterialInstance* material, std::uint32_t vertexCount,
                                         std::uint32_t vertexFormat, std::uint32_t indexCount,
                                         MeshVertexBuffer** outVertexBuffer, MeshIndexBuffer** outIndexBuffer);
    bool AddBatchToLevel(std::uint32_t level, MeshBatch* batch);
    bool AddBatchToAuxiliaryLevel(std::uint32_t level, MeshBatch* batch);
    void BuildLevelTables();
    void ClearLods();

    // ---- materials and derived state
    bool ResolveMaterials();
    bool RebuildMaterials();
    void ComputeMaterialFlags();
    void ComputeBatchFlags();
    void ComputeStaticBounds();
    void RefreshDerivedState();
    bool OverrideMaterials(std::int32_t meshCategory, std::uint32_t materialCategory, Material* material,
                           MaterialPropertySet* propertySet);
    bool PrepareLevelMaterials(std::uint32_t level, std::uint32_t passKind, Material* material,
                               Material* runtimeMaterial);

    // ---- drawing
    bool DrawLevel(std::uint32_t level, const InstanceRenderRecord* instance, std::int32_t pass);
    bool DrawLevelWithMaterials(std::uint32_t level, const float* colour, const float* secondColour,
                                std::uint32_t value, double renderTime, const void* extra, Material* materialOverride,
                                Material* runtimeOverride, bool copyTexture, const InstanceRenderRecord* instance,
                                std::int32_t pass);
    bool UploadBonePalette(const InstanceRenderRecord* instance, std::uint32_t level);
    void SetBones(std::uint32_t level, const RenderMatrix* matrices, std::uint32_t boneCount);
    // (level, second level) of a detail value; the mesh has at least one detail level.
    std::pair<std::uint32_t, std::uint32_t> LevelForDetail(float detail, bool forceCoarsest) const;
    float DetailForLevel(std::uint32_t level) const;

    // ---- skinning and clones
    RenderMesh* Clone(std::uint32_t copyBits, const RenderMatrix* boneMatrices, std::uint32_t boneCount);
    void MakeVertexBuffersOwn();
    bool UpdateSkinning(RenderMesh& source, bool allLevels, std::int32_t levelA, std::int32_t levelB,
                        std::int32_t forcedLevel, bool transformNormals, bool force, std::uint32_t boneCount,
                        const RenderMatrix* boneMatrices, bool merged, bool hardwareAllowed, std::uint32_t vertexOffset);
    void BuildBonePalettes();
    void ComputeSkinnedBounds(std::uint32_t level, const RenderMatrix* boneMatrices, std::uint32_t boneCount);

    // ---- shadow edges and picking
    void BuildShadowEdgeData();
    void BuildShadowEdgeData(MeshLod& lod);
    bool RayHitsBounds(const Ray& ray, float& fraction) const;
    bool RayCast(const Ray& ray, bool twoSided, Vec3& hitPoint, Vec3& normal, float& fraction);
    bool RayCastPosed(const Ray& ray, bool twoSided, Vec3& hitPoint, Vec3& normal, float& fraction,
                      std::uint32_t boneCount, const RenderMatrix* boneMatrices);
    bool RayCastLevel(const Ray& ray, bool twoSided, std::int32_t level, Vec3& hitPoint, Vec3& normal,
                      float& fraction);
    // The triangle test over a gathering buffer of six-float vertex records {position, normal}.
    static bool RayTriangles(const Ray& ray, bool twoSided, const std::vector<std::array<float, 6>>& triangles,
                             Vec3& hitPoint, Vec3& normal, float& fraction);
    // Creates the LOD's collision record and its tree shape at the scale; false when no shape
    // can be built (ray casts then take the buffer path).
    bool BuildCollisionShape(MeshLod& lod, float scale);
    void BuildCollisionShapes();
    // Appends the three {position, normal} records of every triangle of the LOD's collision
    // shape that the segment start-end crosses (nothing without a shape).
    void CollectRayTriangles(const MeshLod& lod, const Vec3& start, const Vec3& end,
                             std::vector<std::array<float, 6>>& triangles) const;
    // Appends the triangles of the level's collision shape (built when missing) that overlap the
    // oriented box, leaving out batches whose runtime material cuts every texel by alpha.
    void CollectLevelTrianglesInBox(std::int32_t level, const Vec3& centre, const Quaternion& orientation,
                                    const Vec3& halfExtents, std::vector<std::array<float, 6>>& triangles);

    // ---- lookups
    MeshLod* DetailLod(std::uint32_t level) const;
    MeshVertexBuffer* VertexBufferAt(std::int32_t index) const;
    MeshIndexBuffer* IndexBufferAt(std::int32_t index) const;
    MaterialInstance* MaterialAt(std::int32_t index) const;
    // Elements a batch draws (index count, or vertex count when not indexed).
    std::uint32_t ElementCount(const MeshBatch& batch) const;
    // Whether the batch's indices stay inside its vertex buffer (processor paths check this
    // before reading vertices through them).
    bool BatchIndicesValid(const MeshBatch& batch) const;
    static std::uint32_t PrimitiveCount(std::int32_t type, std::uint32_t elements);

    std::uint32_t ownershipBits = 7;
    std::int32_t category = 0;
    MeshMaterialList* materials = nullptr;
    MeshVertexBufferList* vertexBuffers = nullptr;
    MeshIndexBufferList* indexBuffers = nullptr;
    std::vector<MeshLod*> lods;
    std::vector<std::uint32_t> detailLevels;
    std::vector<std::uint32_t> auxiliaryLevels;
    std::vector<std::vector<std::uint8_t>> bonePalettes;
    std::int32_t specialLod = -1;
    std::int32_t skinnedLevelA = -1;
    std::int32_t skinnedLevelB = -1;
    BoundingBox staticBounds = BoundingBox::Zero;
    std::vector<std::vector<std::array<float, 7>>> boneBoxes;
    BoundingBox skinnedBounds = BoundingBox::Zero;
    std::uint32_t flags = 0;

private:
    struct IndexedBatchRequest {
        std::uint32_t level;
        MaterialInstance* material;
        std::int32_t primitiveType;
        std::int32_t vertexBufferIndex;
        std::uint32_t vertexCount;
        std::uint32_t vertexFormat;
        std::uint32_t vertexOptions[3];
        std::int32_t indexBufferIndex;
        std::uint32_t indexCount;
        std::uint32_t indexOptions[2];
    };
    bool AddIndexedBatchTo(bool auxiliary, const IndexedBatchRequest& request, MeshVertexBuffer** outVertexBuffer,
                           MeshIndexBuffer** outIndexBuffer);
    MeshBatch* NewBatch();
    bool DrawBatch(MeshBatch& batch, const MeshDrawContext& context, Material* materialOverride,
                   Material* runtimeOverride, bool copyTexture, const InstanceRenderRecord* instance,
                   std::int32_t pass);
    void ReportRule(const char* text) const;
    template <class F> void ForEachDetailBatch(F&& f) const;
};
