/*
 * Turns the stored records of a distant chunk into meshes and draws them, terrain as 3 by 3 blocks
 * and water as flat quads. For terrain, Init binds chunk and materials, then BuildChunkIndices
 * reads the state of the nine blocks, has BuildLodVertexBuffer make the vertex buffers it needs
 * and fills up to two index streams. m_streamBatch links building to drawing: it holds the mesh
 * level of each stream, or -1 for an empty one. Vertex buffers outlive an index rebuild, but Clear
 * replaces the whole mesh, so Init and BuildChunkIndices must run again before terrain is drawn.
 */
#include "engine/client/render/landscape/DistantChunkRenderer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/MeshBuffers.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/region/LandBlockData.h"

namespace {

constexpr std::uint32_t kChunkVertexFormat = 0x112; // position, normal, one coordinate set
// 32 cells need 33 vertices a side; neighbouring blocks each hold their own copy of the shared
// border, so a block has 1089 records.
constexpr std::uint32_t kChunkGridEdge = 33;
constexpr std::uint32_t kChunkGridSize = kChunkGridEdge * kChunkGridEdge;
// Must stay 32 times kCellUnits, or neighbouring blocks would gap or overlap.
constexpr float kBlockUnits = 160.0f;
constexpr float kCellUnits = 5.0f;
constexpr std::uint32_t kWaterTextureProperty = 3075;
const float kChunkBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Written straight into locked vertex buffers, so field order and size must match
// kChunkVertexFormat.
struct ChunkVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(ChunkVertex) == 32, "format 0x112 is 32 bytes");

// Takes the pointer by reference and nulls it, so a second call on the same field does nothing.
void ReleaseChunk(DistantLandscapeChunk*& chunk)
{
    if (chunk != nullptr) chunk->Release();
    chunk = nullptr;
}

} // namespace

LandscapeRenderObject::~LandscapeRenderObject()
{
    if (m_physicsVisualMesh != nullptr) m_physicsVisualMesh->Release();
}

void LandscapeRenderObject::SetLocation(const Position& position)
{
    if (position == m_location) return;
    m_location.CopyLocation(position);
    m_location.frame = position.frame;
    if (m_sceneNode != nullptr) m_sceneNode->MarkDirty();
}

// ---- DistantChunkRenderer -------------------------------------------------------------------

bool DistantChunkRenderer::Init(DistantLandscapeChunk* chunk, MaterialInstance* instance,
                                DistantLandscapeChunk* secondChunk, Material* material)
{
    if (chunk == nullptr) return false;
    // The new reference is taken before the old one is dropped, so calling Init again with the
    // chunk already held cannot destroy it in between. The second chunk follows the same order.
    chunk->AddRef();
    ReleaseChunk(m_chunk);
    m_chunk = chunk;
    if (secondChunk != nullptr) secondChunk->AddRef();
    ReleaseChunk(m_secondChunk);
    m_secondChunk = secondChunk;
    if (instance != nullptr) {
        instance->AddRef();
        // The instance goes in first and the clone second: BuildChunkIndices gives stream 0
        // material index 0 and stream 1 index 1.
        m_mesh->AddMaterial(InvalidDID, instance);
        if (material != nullptr) {
            // Cloning keeps SetMaterial from changing the caller's instance.
            auto* clone = new MaterialInstance();
            instance->CopyTo(*clone);
            clone->SetMaterial(material);
            m_mesh->AddMaterial(InvalidDID, clone);
        }
    }
    return true;
}

DistantChunkRenderer::~DistantChunkRenderer()
{
    Clear();
    // Clear leaves a fresh empty mesh behind, and this releases that replacement.
    m_mesh->Release();
}

void DistantChunkRenderer::Clear()
{
    ReleaseChunk(m_chunk);
    if (m_mesh != nullptr) {
        m_mesh->Release();
        // Swapped for an empty mesh rather than nulled, because the other methods use m_mesh
        // without a null test.
        m_mesh = new RenderMesh();
    }
    ReleaseChunk(m_secondChunk);
    m_streamBatch = {-1, -1};
}

// Points into the held chunk, so the result is good only while that chunk stays bound; null before
// Init and after Clear.
ChunkGeometry* DistantChunkRenderer::GetGeometry() const
{
    if (m_chunk == nullptr) return nullptr;
    return m_secondary ? &m_chunk->secondary : &m_chunk->primary;
}

// Makes the vertex buffer of one level by sampling each block's 33 by 33 records at a stride of
// 2^level. A buffer already present is kept and the call succeeds. At a stride of 4 the samples 0,
// 4 and so on to 32 give 9 by 9 vertices a block, 729 in all.
bool DistantChunkRenderer::BuildLodVertexBuffer(std::uint32_t level)
{
    if (level >= kChunkLevels) return false;
    if (m_mesh->VertexBufferAt(static_cast<std::int32_t>(level)) != nullptr) return true;
    const ChunkGeometry* geometry = GetGeometry();
    if (geometry == nullptr) return false;
    const std::uint32_t edge = ChunkLevelEdge(level);
    const std::uint32_t step = 1u << level;
    // Every block's grid must lie inside the vertex records before anything is read.
    for (const ChunkBlockRecord& block : geometry->blocks)
        if (std::uint64_t{block.firstVertex} + kChunkGridSize > geometry->vertices.size()) return false;
    MeshVertexBuffer* buffer = CreateMeshVertexBuffer();
    if (buffer == nullptr) return false;
    if (!buffer->Create(9 * edge * edge, kChunkVertexFormat, 1, 1, 1, -1)) {
        buffer->Release();
        return false;
    }
    auto* out = reinterpret_cast<ChunkVertex*>(buffer->Lock(0, buffer->GetCount()));
    for (std::uint32_t a = 0; a < 3; ++a)
        for (std::uint32_t b = 0; b < 3; ++b) {
            // Records are indexed a + 3b, but the output runs with a outermost, so block (a, b)
            // starts at (3a + b) * edge * edge. For a = 1, b = 0 that is record 1 yet the fourth
            // place in the buffer. BuildChunkIndices computes its base the same way; the two must
            // change together.
            const ChunkBlockRecord& block = geometry->blocks[a + 3 * b];
            for (std::uint32_t z = 0; z < kChunkGridEdge; z += step)
                for (std::uint32_t x = 0; x < kChunkGridEdge; x += step) {
                    const ChunkVertexRecord& record = geometry->vertices[block.firstVertex + x + kChunkGridEdge * z];
                    ChunkVertex& v = *out++;
                    // Components 0 and 2 lie on the ground and 1 is the height. Block a = 1 at x =
                    // 16 lands at 160 + 80 = 240.
                    v.position[0] = kBlockUnits * static_cast<float>(a) + kCellUnits * static_cast<float>(x);
                    v.position[1] = HeightOfSample(record.height);
                    v.position[2] = kBlockUnits * static_cast<float>(b) + kCellUnits * static_cast<float>(z);
                    // Maps a stored byte from 0..255 to -1..1: 0 gives -1, 255 gives 1 and 128
                    // about 0.004.
                    for (int i = 0; i < 3; ++i)
                        v.normal[i] = static_cast<float>(record.normal[i]) * 2.0f / 255.0f - 1.0f;
                    // The range 0..1 spans the whole chunk: a = 1, x = 16 gives u = (0.5 + 1) / 3
                    // = 0.5. The second coordinate runs backwards, so b = 2, z = 32 gives 0.
                    v.uv[0] = (static_cast<float>(x) / 32.0f + static_cast<float>(a)) / 3.0f;
                    v.uv[1] = 1.0f - (static_cast<float>(z) / 32.0f + static_cast<float>(b)) / 3.0f;
                }
        }
    buffer->Unlock();
    buffer->boundsMin = geometry->boundsMin;
    buffer->boundsMax = geometry->boundsMax;
    m_mesh->SetVertexBuffer(level, buffer);
    return true;
}

// Works in two passes: the first checks the states, counts triangles and finds the finest level
// each stream touches; the second allocates exactly that many indices and writes them. Both must
// pick the same blocks and stitches, or the writes would not fit the buffer. Having no visible
// block is a success with nothing to draw.
bool DistantChunkRenderer::BuildChunkIndices(const DistantBlockStates& states)
{
    m_mesh->ClearLods();
    // The stream index buffers are made anew for every build; the mesh's level release keeps
    // its buffer lists, so without this the list would grow with every rebuild.
    if (m_mesh->indexBuffers != nullptr) {
        m_mesh->indexBuffers->Release();
        m_mesh->indexBuffers = nullptr;
    }
    // Reset ahead of the return for missing geometry, so no stream goes on naming a level that
    // ClearLods removed.
    m_streamBatch = {-1, -1};
    const ChunkGeometry* geometry = GetGeometry();
    if (geometry == nullptr) return false;
    const bool winding = m_secondary;
    // Geometry read from the binary form has no indices and uses the shared generated list; the
    // secondary surface takes the opposite winding.
    const std::vector<std::uint16_t>& source =
        geometry->indices.empty() ? ChunkLevelIndexList(winding) : geometry->indices;

    bool forceRemap = false;
    std::array<std::uint64_t, 2> triangles{0, 0};
    std::array<std::uint32_t, 2> minLevel{kChunkLevels - 1, kChunkLevels - 1};
    // The flag is inverted: a block whose stream field is zero belongs to stream 1, any other
    // value to stream 0. The counting pass below derives the same number as 1 minus the flag.
    const auto inStream = [&](const DistantBlockState& state, std::uint32_t stream) {
        return state.visible != 0 && (m_secondary ? state.secondaryVisible != 0 : true) &&
               (state.stream != 0) == (stream == 0);
    };
    for (std::uint32_t r = 0; r < 9; ++r) {
        const DistantBlockState& state = states[r];
        if (m_secondary && state.secondaryVisible == 0) {
            // One hidden secondary block turns off the plain copy for the whole build, so every
            // index then goes through the remap table.
            forceRemap = true;
            continue;
        }
        if (state.visible == 0) continue;
        if (state.level >= kChunkLevels) return false;
        const ChunkLevelRange& range = geometry->blocks[r].levels[state.level];
        // 64-bit arithmetic keeps a damaged range from wrapping past this test: a triangle count
        // of 0x60000000 times 3 does not fit in 32 bits.
        if (std::uint64_t{range.firstIndex} + std::uint64_t{range.triangleCount} * 3 > source.size()) return false;
        const std::uint32_t stream = 1 - (state.stream != 0 ? 1 : 0);
        triangles[stream] += range.triangleCount;
        minLevel[stream] = std::min<std::uint32_t>(minLevel[stream], state.level);
        for (std::uint32_t e = 0; e < 4; ++e) {
            if (state.stitch[e] == 0) continue;
            if (state.neighbourLevel[e] >= kChunkLevels) return false;
            triangles[stream] += ChunkStitch(winding, state.level, state.neighbourLevel[e], e).size() / 3;
            // A stitch uses edge vertices of the finer of the two levels, so the neighbour counts
            // too: a level 2 block stitched to a level 1 block needs the level 1 buffer.
            minLevel[stream] = std::min<std::uint32_t>(minLevel[stream], state.neighbourLevel[e]);
        }
    }

    std::uint32_t added = 0;
    for (std::uint32_t stream = 0; stream < 2; ++stream) {
        const std::uint64_t count = triangles[stream] * 3;
        // An empty stream gets no level and keeps -1. If only stream 1 has triangles it becomes
        // mesh level 0, so stream numbers and mesh levels are not interchangeable.
        if (count == 0) continue;
        if (count > 0xFFFFFFu) return false;
        const std::uint32_t m = minLevel[stream];
        // Has to come before the batch, which refers to the vertex buffer by its level number m.
        if (!BuildLodVertexBuffer(m)) return false;
        MeshIndexBuffer* indexBuffer = nullptr;
        if (!m_mesh->AddIndexedBatch(added, nullptr, 4, static_cast<std::int32_t>(m), 0, 0, 1, 1, 1, -1,
                                     static_cast<std::uint32_t>(count), 1, 1, nullptr, &indexBuffer))
            return false;
        m_streamBatch[stream] = static_cast<std::int32_t>(added);
        MeshLod* lod = m_mesh->DetailLod(added);
        if (lod != nullptr && !lod->batches.empty()) lod->batches.back()->materialIndex = 0;
        ++added;

        const std::uint32_t perBlock = ChunkLevelEdge(m) * ChunkLevelEdge(m);
        const std::vector<std::uint16_t>& remap = ChunkRemapTable(m);
        std::uint16_t* out = indexBuffer->Lock();
        std::uint16_t* const end = out + count;
        for (std::uint32_t a = 0; a < 3; ++a)
            for (std::uint32_t b = 0; b < 3; ++b) {
                const std::uint32_t r = a + 3 * b;
                const DistantBlockState& state = states[r];
                if (!inStream(state, stream)) continue;
                const ChunkBlockRecord& block = geometry->blocks[r];
                const ChunkLevelRange& range = block.levels[state.level];
                // Start of this block in the level m buffer, following the write order of
                // BuildLodVertexBuffer and not r.
                const std::uint32_t base = (3 * a + b) * perBlock;
                const std::uint16_t* first = source.data() + range.firstIndex;
                const std::uint32_t n = range.triangleCount * 3;
                // The finest grid keeps every record, so indices can be copied as they are,
                // provided the source already numbers block (a, b) from (3a + b) * 1089. The loop
                // tests only the upper limit of 9801.
                if (m == 0 && !forceRemap) {
                    for (std::uint32_t i = 0; i < n; ++i)
                        if (first[i] >= 9 * kChunkGridSize) return false;
                    std::memcpy(out, first, std::size_t{n} * 2);
                    out += n;
                } else {
                    for (std::uint32_t i = 0; i < n; ++i) {
                        // Turns a record index into a position within the block, then into the
                        // grid of level m. With m = 1, local 70 (x = 4, z = 2) becomes 2 + 17 * 1
                        // = 19, while an odd x or z has no entry and fails the build. The
                        // subtraction wraps for an index below firstVertex, hence the separate
                        // comparison.
                        const std::uint32_t local = first[i] - block.firstVertex;
                        if (first[i] < block.firstVertex || local >= kChunkGridSize || remap[local] == kNoRemap)
                            return false;
                        *out++ = static_cast<std::uint16_t>(base + remap[local]);
                    }
                }
                // Stitch indices are relative to the block, so they need the remap and the base
                // even where the block itself was copied.
                for (std::uint32_t e = 0; e < 4; ++e) {
                    if (state.stitch[e] == 0) continue;
                    for (std::uint16_t i : ChunkStitch(winding, state.level, state.neighbourLevel[e], e)) {
                        if (remap[i] == kNoRemap) return false;
                        *out++ = static_cast<std::uint16_t>(base + remap[i]);
                    }
                }
            }
        (void)end;
        const MeshVertexBuffer* vertices = m_mesh->VertexBufferAt(static_cast<std::int32_t>(m));
        indexBuffer->SetVertexRange(0, vertices->GetCount() - 1);
    }
    if (added != 0) {
        m_mesh->RefreshDerivedState();
        const std::int32_t second = m_streamBatch[1];
        // Stream 1 moves to the clone only if there is one; with a single material it stays on
        // index 0.
        if (second >= 0 && m_mesh->materials != nullptr && m_mesh->materials->entries.size() > 1) {
            MeshLod* lod = m_mesh->DetailLod(static_cast<std::uint32_t>(second));
            if (lod != nullptr && !lod->batches.empty()) lod->batches.back()->materialIndex = 1;
        }
    }
    return true;
}

// Stream 1 is drawn first, and only when the special switch is on; stream 0 follows regardless.
// Both use one reading of the render time, and the result tells whether either of them drew.
bool DistantChunkRenderer::Draw(const LandscapeDrawArgs& args)
{
    LandscapeServices& services = GetLandscapeServices();
    const double time = services.GetRenderTime();
    bool drew = false;
    const auto drawLevel = [&](std::int32_t level) {
        if (level < 0) return;
        drew |= m_mesh->DrawLevelWithMaterials(static_cast<std::uint32_t>(level), args.colour, kChunkBlack, 0, time,
                                               args.extra, args.materialOverride, args.runtimeOverride,
                                               args.copyTexture, nullptr, 0);
    };
    if (services.GetPassSwitches().special) drawLevel(m_streamBatch[1]);
    drawLevel(m_streamBatch[0]);
    return drew;
}

bool DistantChunkRenderer::PlainDraw()
{
    bool drew = false;
    if (GetLandscapeServices().GetPassSwitches().special && m_streamBatch[1] >= 0)
        drew |= m_mesh->DrawLevel(static_cast<std::uint32_t>(m_streamBatch[1]), nullptr, 0);
    if (m_streamBatch[0] >= 0) drew |= m_mesh->DrawLevel(static_cast<std::uint32_t>(m_streamBatch[0]), nullptr, 0);
    return drew;
}

// The &= does not short-circuit, so both streams prepare their materials even when the first is
// not ready. With no stream built the answer is true.
bool DistantChunkRenderer::TexturesReady(std::uint32_t passKind, Material* material, Material* runtimeMaterial)
{
    bool ready = true;
    if (GetLandscapeServices().GetPassSwitches().special && m_streamBatch[1] >= 0)
        ready &= m_mesh->PrepareLevelMaterials(static_cast<std::uint32_t>(m_streamBatch[1]), passKind, material,
                                               runtimeMaterial);
    if (m_streamBatch[0] >= 0)
        ready &= m_mesh->PrepareLevelMaterials(static_cast<std::uint32_t>(m_streamBatch[0]), passKind, material,
                                               runtimeMaterial);
    return ready;
}

// Each surface set has its own pass switch; a set that is switched off reports that nothing was
// drawn.
bool DistantChunkRenderObject::Draw(const LandscapeDrawArgs& args)
{
    const LandscapePassSwitches pass = GetLandscapeServices().GetPassSwitches();
    if (!(m_renderer.IsSecondary() ? pass.secondary : pass.primary)) return false;
    return m_renderer.Draw(args);
}

DistantChunkRenderObject* CreateDistantChunkRenderObject(bool secondary)
{
    return new (std::nothrow) DistantChunkRenderObject(secondary);
}

// ---- DistantLandscapeWaterChunk -------------------------------------------------------------

namespace {

// The water's material: the region's water material for the level's type (with the chunk's
// water texture when it names one), else the scene's default material.
MaterialInstance* MakeWaterMaterial(std::uint32_t region, DistantLandscapeChunk& chunk, const ChunkWaterLevel& level)
{
    // The caller owns one reference to whatever is returned and must release it. If the texture
    // fails to load, the loaded material is given up too and the default is used.
    LandscapeServices& services = GetLandscapeServices();
    DID instanceId = InvalidDID;
    if (services.GetWaterMaterialID(region, level.type, instanceId) && instanceId != InvalidDID) {
        if (MaterialInstance* loaded = services.LoadMaterialInstance(instanceId)) {
            const DID textureId = chunk.TextureSetId(3);
            if (textureId == InvalidDID) return loaded;
            RenderTexture* texture = services.LoadTexture(textureId);
            if (texture != nullptr) {
                // The texture goes on a copy, so the loaded instance itself stays unchanged.
                auto* instance = new MaterialInstance();
                loaded->CopyTo(*instance);
                instance->SetTextureProperty(kWaterTextureProperty, texture);
                instance->Rebuild();
                texture->Release();
                loaded->Release();
                return instance;
            }
            loaded->Release();
        }
    }
    auto* instance = new MaterialInstance();
    instance->SetMaterial(services.GetDefaultMaterial());
    return instance;
}

} // namespace

// Makes one quad for each primary block whose water uses this entry of the chunk's level list.
// Blocks are counted first because the batch is created at its exact size: 4 vertices and 6
// indices each, so at most 36 and 54.
bool DistantLandscapeWaterChunk::Build(std::uint32_t region, DistantLandscapeChunk& chunk, std::uint32_t waterLevel)
{
    if (waterLevel >= chunk.waterLevels.size()) return false;
    const ChunkWaterLevel& level = chunk.waterLevels[waterLevel];
    const auto hasLevel = [&](const ChunkBlockRecord& block) {
        return block.hasWater && block.waterLevel == waterLevel;
    };
    const std::uint32_t blocks =
        static_cast<std::uint32_t>(std::count_if(chunk.primary.blocks.begin(), chunk.primary.blocks.end(), hasLevel));
    // Returns before the mesh is touched, so an earlier build stays in place.
    if (blocks == 0) return false;
    MaterialInstance* material = MakeWaterMaterial(region, chunk, level);
    m_mesh->Reset();
    MeshVertexBuffer* vertexBuffer = nullptr;
    MeshIndexBuffer* indexBuffer = nullptr;
    const bool added = m_mesh->AddIndexedBatch(0, material, 4, -1, 4 * blocks, kChunkVertexFormat, 1, 1, 1, -1,
                                               6 * blocks, 1, 1, &vertexBuffer, &indexBuffer);
    material->Release();
    if (!added) return false;
    auto* vertices = reinterpret_cast<ChunkVertex*>(vertexBuffer->Lock(0, vertexBuffer->GetCount()));
    std::uint16_t* indices = indexBuffer->Lock();
    if (vertices == nullptr || indices == nullptr) {
        indexBuffer->Unlock();
        return false;
    }
    BoundingBox bounds;
    bounds.Reset();
    std::uint16_t v = 0;
    for (std::uint32_t a = 0; a < 3; ++a)
        for (std::uint32_t c = 0; c < 3; ++c) {
            if (!hasLevel(chunk.primary.blocks[a + 3 * c])) continue;
            const float x0 = kBlockUnits * static_cast<float>(a), z0 = kBlockUnits * static_cast<float>(c);
            const float h = level.height;
            // The bounds take height as their third component, the vertices below as their second.
            // Two opposite corners are enough for a flat, axis-aligned quad.
            bounds.AddPoint(Vec3(x0, z0, h));
            bounds.AddPoint(Vec3(x0 + kBlockUnits, z0 + kBlockUnits, h));
            // Corner order is v at (x0, z0), v + 1 at the far x, v + 2 at the far z and v + 3 at
            // both; the index pattern below depends on it.
            for (std::uint32_t l = 0; l < 2; ++l)
                for (std::uint32_t m = 0; m < 2; ++m) {
                    ChunkVertex& out = *vertices++;
                    out = ChunkVertex{{x0 + kBlockUnits * static_cast<float>(m), h,
                                       z0 + kBlockUnits * static_cast<float>(l)},
                                      {0.0f, 1.0f, 0.0f},
                                      {static_cast<float>(a + m) / 3.0f, 1.0f - static_cast<float>(c + l) / 3.0f}};
                }
            // Two triangles share the diagonal from v to v + 3 and turn the same way as the
            // terrain list built with winding false. The first quad gives 2, 0, 3 and 3, 0, 1.
            const std::uint16_t quad[6] = {static_cast<std::uint16_t>(v + 2), v, static_cast<std::uint16_t>(v + 3),
                                           static_cast<std::uint16_t>(v + 3), v, static_cast<std::uint16_t>(v + 1)};
            std::memcpy(indices, quad, sizeof quad);
            indices += 6;
            v = static_cast<std::uint16_t>(v + 4);
        }
    vertexBuffer->Unlock();
    indexBuffer->Unlock();
    vertexBuffer->boundsMin = bounds.min;
    vertexBuffer->boundsMax = bounds.max;
    indexBuffer->SetVertexRange(0, m_mesh->VertexBufferAt(0)->GetCount() - 1);
    m_mesh->RefreshDerivedState();
    return true;
}

// Level 0 is the only one Build fills, and no pass switch is consulted here.
bool DistantLandscapeWaterChunk::Draw(const LandscapeDrawArgs& args)
{
    return m_mesh->DrawLevelWithMaterials(0, args.colour, kChunkBlack, 0, GetLandscapeServices().GetRenderTime(),
                                          args.extra, args.materialOverride, args.runtimeOverride, args.copyTexture,
                                          nullptr, 0);
}

// The pass kind is ignored and 0 handed on, so it has no effect on what is prepared.
bool DistantLandscapeWaterChunk::TexturesReady(std::uint32_t passKind, Material* material, Material* runtimeMaterial)
{
    (void)passKind;
    return m_mesh->PrepareLevelMaterials(0, 0, material, runtimeMaterial);
}
