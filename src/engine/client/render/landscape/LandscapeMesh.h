// LandscapeMesh: the drawable terrain of one surface set of one landblock — 33 × 33 vertices
// (5-unit cells) in one vertex buffer, one batch per terrain layer with its layer material,
// an optional full-block extra pass (detail level 1), auxiliary box batches and the block's
// light map (sampled as a texture or baked into the vertex colours).
//
// LandscapeBlockObject puts one mesh behind the scene's render-object face; its draw follows
// the scene pass's surface switches. The physics visual mesh (the block's collision
// triangles coloured by slope) is built on first request and kept until the object goes.
//
// Builds check the landblock data before use: height and normal grids of any size but 1,089
// fail the build, light maps in formats other than 24-bit RGB, ARGB and ABGR leave the vertex
// colours untouched. A failed build leaves what was made so far; the world manager discards
// the block. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/render/landscape/LandscapeRenderObject.h"
#include "engine/client/render/mesh/RenderMesh.h"

class DistantLandscapeChunk;
class LandscapeTerrainTypeDesc;
class MaterialInstance;
class RenderTexture;
class Surface;
struct CellAttributeLayer;

// The vertex of a built block in the query format 0x512 (64 bytes).
struct LandscapeQueryVertex {
    float position[3];
    float normal[3];
    float uv[5][2];
};
static_assert(sizeof(LandscapeQueryVertex) == 64, "the query format is 64 bytes");

class LandscapeMesh {
public:
    static constexpr std::uint32_t kGridEdge = 33;
    static constexpr std::uint32_t kVertexCount = kGridEdge * kGridEdge;
    static constexpr std::uint32_t kFullBlockIndices = 32 * 32 * 6;
    static constexpr std::uint32_t kBaseFormat = 0x412;
    static constexpr std::uint32_t kDiffuseBit = 0x40;
    static constexpr std::uint32_t kFifthSetBit = 0x100;
    static constexpr std::uint32_t kTangentBits = 0x30000000;
    static constexpr std::uint32_t kQueryFormat = 0x512;

    explicit LandscapeMesh(bool secondary) : m_secondary(secondary) {}
    ~LandscapeMesh();
    LandscapeMesh(const LandscapeMesh&) = delete;
    LandscapeMesh& operator=(const LandscapeMesh&) = delete;

    bool Build(const CellLocation& location, float worldX, float worldY, std::uint8_t optionByte, bool staticShadows,
               bool renderTargetLightMap, bool allowDetail, DistantLandscapeChunk* distantChunk);
    bool Draw(const LandscapeDrawArgs& args);
    void Reset();
    // The four corners of cell (x, z) in the query format (A, B, C, D of the split rule) and
    // the six local indices of its two triangles; either output may be null.
    bool GetCell(std::uint32_t x, std::uint32_t z, LandscapeQueryVertex* vertices, std::uint16_t* triangles) const;
    void SetVertexHeight(std::uint32_t x, std::uint32_t z, float height);
    void BakeLightMapIntoVertices();
    bool AddLayerBatch(std::uint32_t level, MaterialInstance* material, std::uint32_t indexCount,
                       std::uint32_t firstVertex, std::uint32_t vertexCount, const std::uint16_t* indices);

    // ---- the surface set
    bool IsSecondary() const { return m_secondary; }
    const CellAttributeLayer& LayerList(const LandBlockData& data) const;
    float LowestHeight(const LandBlockData& data) const;
    float HighestHeight(const LandBlockData& data) const;
    bool HasBatches() const { return !m_mesh->detailLevels.empty(); }

    // The split flag of sample i = x·33 + z.
    bool SplitBit(std::uint32_t sample) const
    {
        return sample < m_splitBits.size() * 8 && (m_splitBits[sample / 8] & (1u << (sample % 8))) != 0;
    }
    // Makes the block's light map, replacing the current one; the surface (may be null) is the
    // processor copy the light map is baked and cleared from.
    void SetLightMap(RenderTexture* texture, Surface* surface, bool bakedIntoVertices);

    RenderMesh& GetRenderMesh() { return *m_mesh; }
    const RenderMesh& GetRenderMesh() const { return *m_mesh; }
    MeshVertexBuffer* GetVertexBuffer() const { return m_mesh->VertexBufferAt(0); }
    std::uint32_t ExtraPass() const { return m_extraPass; }
    std::uint32_t GridWidth() const { return m_gridWidth; }
    std::uint32_t GridHeight() const { return m_gridHeight; }
    std::uint8_t BuildOption() const { return m_buildOption; }
    RenderTexture* GetLightMap() const { return m_lightMap; }
    Surface* GetLightMapSurface() const { return m_lightMapSurface; }
    bool IsLightMapBaked() const { return m_lightMapBaked; }
    std::vector<RenderTexture*>& MaskSurfaces() { return m_masks; }

private:
    bool BuildVertexBuffer(const LandBlockData& data, float worldX, float worldY, bool allowDetail);
    bool BuildBatches(const LandBlockData& data, const std::vector<const LandscapeTerrainTypeDesc*>& terrains,
                      const LandscapeTerrainTypeDesc* baseTerrain, bool staticShadows, bool renderTargetLightMap,
                      bool allowDetail, DistantLandscapeChunk* distantChunk, const CellLocation& location,
                      float worldX, float worldY);
    bool BuildBoxBatches(const LandBlockData& data);
    void MakeLightMap(const CellLocation& location, bool renderTargetLightMap);
    void ReleaseLightMap();

    bool m_secondary;
    RenderMesh* m_mesh = new RenderMesh();
    std::uint32_t m_extraPass = 0;
    std::uint32_t m_gridWidth = 0;
    std::uint32_t m_gridHeight = 0;
    std::uint8_t m_buildOption = 1;
    std::vector<std::uint8_t> m_splitBits;
    std::vector<RenderTexture*> m_masks;
    RenderTexture* m_lightMap = nullptr;
    Surface* m_lightMapSurface = nullptr;
    bool m_lightMapBaked = false;
};

// The cell split rule: the six indices of the two triangles of a cell from its corners.
void CellSplitRule(bool split, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, bool wind,
                   std::uint16_t* out);
// The 6,144 indices of a whole block in cell order (z outer, x inner).
void BuildFullBlockIndices(const LandscapeMesh& mesh, std::vector<std::uint16_t>& out);

class LandscapeBlockObject final : public LandscapeRenderObject {
public:
    explicit LandscapeBlockObject(bool secondary) : m_mesh(secondary) {}

    RenderMesh* GetRenderMesh() override { return &m_mesh.GetRenderMesh(); }
    RenderMesh* GetPhysicsVisualMesh() override;
    bool Draw(const LandscapeDrawArgs& args) override;
    bool TexturesReady(std::uint32_t passKind, Material* material, Material* runtimeMaterial) override;
    bool PlainDraw() override;
    bool IsLandscapeBlock() const override { return true; }
    LandscapeMesh* GetLandscapeMesh() override { return &m_mesh; }
    bool GetCollisionShapes(const LandBlockData& data, std::vector<LandscapeCollisionShape>& out) override;
    // Releases the cached physics visual mesh (after a rebuild).
    void ReleasePhysicsVisualMesh();

private:
    LandscapeMesh m_mesh;
};

// ---- the landblock service's collision shapes -------------------------------------------------

// What the physics visual mesh reads of the world's landblock service: the loaded block data
// of a position and its collision shape lists.
class LandscapeCollisionSource {
public:
    virtual ~LandscapeCollisionSource() = default;
    // The loaded landblock's data of the position (no new reference), or null.
    virtual const LandBlockData* FindLoadedBlockData(const Position& position) = 0;
    // The shapes of a surface set; false when the landblock keeps no such list.
    virtual bool GetCollisionShapes(const LandBlockData& data, bool secondary,
                                    std::vector<LandscapeCollisionShape>& out) = 0;
};
void SetLandscapeCollisionSource(LandscapeCollisionSource* source);
LandscapeCollisionSource* GetLandscapeCollisionSource();

// The block's collision triangles as polygons; true with an empty list when the block is not
// loaded or keeps no shapes.
class Polygon;
bool GatherCollisionTriangles(LandscapeRenderObject& object, std::vector<Polygon>& out);
