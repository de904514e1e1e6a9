// Distant terrain render objects: DistantChunkRenderer draws one surface set of a distant
// landscape chunk from level vertex buffers (built lazily, one per level of detail) and two
// index streams that the world manager rebuilds whenever the blocks' levels or stitch edges
// change; DistantChunkRenderObject puts it behind the render-object face; and
// DistantLandscapeWaterChunk draws one water level of a chunk as flat quads.
//
// Per-block triangle ranges and every index are checked against the chunk's vertex records
// before use: a chunk whose data does not fit fails the build and keeps nothing half-built.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/render/landscape/LandscapeRenderObject.h"
#include "engine/client/render/mesh/RenderMesh.h"

class ChunkGeometry;
class DistantLandscapeChunk;
class MaterialInstance;

// The world manager's per-frame state of one block of a chunk (entry a + 3·b).
struct DistantBlockState {
    std::uint8_t visible = 0;
    std::uint8_t stream = 0;
    std::uint8_t secondaryVisible = 0;
    std::uint8_t level = 0;
    std::array<std::uint8_t, 4> stitch{};
    std::array<std::uint8_t, 4> neighbourLevel{};
};
using DistantBlockStates = std::array<DistantBlockState, 9>;

class DistantChunkRenderer {
public:
    explicit DistantChunkRenderer(bool secondary) : m_secondary(secondary) {}
    ~DistantChunkRenderer();
    DistantChunkRenderer(const DistantChunkRenderer&) = delete;
    DistantChunkRenderer& operator=(const DistantChunkRenderer&) = delete;

    // False without a chunk. Stream 0 draws with the instance, stream 1 with a clone of it
    // bound to the given material when there is one.
    bool Init(DistantLandscapeChunk* chunk, MaterialInstance* instance, DistantLandscapeChunk* secondChunk,
              Material* material);
    void Clear();
    bool BuildLodVertexBuffer(std::uint32_t level);
    bool BuildChunkIndices(const DistantBlockStates& states);
    bool Draw(const LandscapeDrawArgs& args);
    bool PlainDraw();
    bool TexturesReady(std::uint32_t passKind, Material* material, Material* runtimeMaterial);

    bool IsSecondary() const { return m_secondary; }
    ChunkGeometry* GetGeometry() const;
    DistantLandscapeChunk* GetChunk() const { return m_chunk; }
    RenderMesh& GetMesh() { return *m_mesh; }
    std::int32_t StreamBatch(std::uint32_t stream) const { return m_streamBatch[stream & 1]; }

private:
    bool m_secondary;
    DistantLandscapeChunk* m_chunk = nullptr;
    RenderMesh* m_mesh = new RenderMesh();
    DistantLandscapeChunk* m_secondChunk = nullptr;
    std::array<std::int32_t, 2> m_streamBatch{-1, -1};
};

class DistantChunkRenderObject final : public LandscapeRenderObject {
public:
    explicit DistantChunkRenderObject(bool secondary) : m_renderer(secondary) {}

    RenderMesh* GetRenderMesh() override { return &m_renderer.GetMesh(); }
    bool Draw(const LandscapeDrawArgs& args) override;
    bool TexturesReady(std::uint32_t passKind, Material* material, Material* runtimeMaterial) override
    {
        return m_renderer.TexturesReady(passKind, material, runtimeMaterial);
    }
    bool PlainDraw() override { return m_renderer.PlainDraw(); }
    bool IsDistantLandscape() const override { return true; }
    DistantChunkRenderer* GetChunkRenderer() override { return &m_renderer; }

private:
    DistantChunkRenderer m_renderer;
};

// Null when memory runs out.
DistantChunkRenderObject* CreateDistantChunkRenderObject(bool secondary);

class DistantLandscapeWaterChunk final : public LandscapeRenderObject {
public:
    DistantLandscapeWaterChunk() = default;
    ~DistantLandscapeWaterChunk() override { m_mesh->Release(); }

    // The water of level index waterLevel of the chunk; false when no block has it.
    bool Build(std::uint32_t region, DistantLandscapeChunk& chunk, std::uint32_t waterLevel);
    RenderMesh* GetRenderMesh() override { return m_mesh; }
    bool Draw(const LandscapeDrawArgs& args) override;
    bool TexturesReady(std::uint32_t passKind, Material* material, Material* runtimeMaterial) override;
    bool PlainDraw() override { return true; }
    bool IsWater() const override { return true; }

private:
    RenderMesh* m_mesh = new RenderMesh();
};
