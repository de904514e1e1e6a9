/*
 * Turns a landblock's heights, normals, split flags and layer lists into one vertex buffer plus
 * indexed batches, draws them, and answers cell and collision queries. Build is the main path: it
 * unpacks the split bits, settles the light map, fills the vertices, adds the batches and finally
 * bakes the light map into the vertices if that route was chosen. The order matters, because batch
 * indices read the split bits and the vertex format depends on how the light map is held. Vertices
 * are numbered z·33 + x, while stored samples and normals are numbered x·33 + z, so both formulas
 * appear side by side.
 */
#include "engine/client/render/landscape/LandscapeMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/landscape/LandscapeLayerMaterial.h"
#include "engine/client/render/landscape/LandscapeLightMap.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/client/render/landscape/LandscapeTrace.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/mesh/DebugShapeMesh.h"
#include "engine/shared/geometry/Polygon.h"
#include "engine/shared/region/LandBlockData.h"
#include "engine/shared/terrain/TerrainTypeTable.h"

namespace {

constexpr float kLandscapeCell = 5.0f;
constexpr float kLandscapeBlock = 160.0f;
// 136 bytes hold 1,088 bits, one per packed sample. The grid has 1,089 points, so only the far
// corner (32, 32), sample 1088, has no bit. No cell needs it: cells start at 31 at most, and 31·33
// + 31 is 1054.
constexpr std::uint32_t kSplitBytes = 136;
constexpr std::uint32_t kPackedSamples = 1088;
const float kLandscapeWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kLandscapeBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr std::uint32_t kSharedMaterialFirst = 357;
constexpr std::uint32_t kSharedMaterialSecond = 358;
// Both surface sets share one flag byte per sample; Build tests the bit of the set it is building.
constexpr std::uint8_t kPrimarySplitBit = 0x80;
constexpr std::uint8_t kSecondarySplitBit = 0x01;

// Not owned: nothing here releases it, so whoever registers a source has to keep it alive until
// another one, or null, is registered.
LandscapeCollisionSource* g_collisionSource = nullptr;

// The shared materials of the shared-material draw, kept for the process once found.
Material* SharedLandscapeMaterial(std::uint32_t key)
{
    // A load that returns null leaves its slot empty, so the next draw tries again. Every key
    // other than the first one lands in slot 1.
    static Material* materials[2] = {nullptr, nullptr};
    Material*& slot = materials[key == kSharedMaterialFirst ? 0 : 1];
    if (slot == nullptr) slot = GetLandscapeServices().LoadMappedMaterial(key);
    return slot;
}

// The highest terrain type of the table by order value (the last of equal ones wins).
const LandscapeTerrainTypeDesc* FindBaseTerrain(const TerrainTypeTable& table)
{
    // The scan keeps the record with the smallest m_depthIndex. With values 4, 2 and 2 under keys
    // 9, 3 and 7 it returns the record of key 7, whatever order the map is walked in. Null records
    // are skipped, and a table without records yields null, which fails Build.
    const LandscapeTerrainTypeDesc* best = nullptr;
    std::uint32_t bestKey = 0;
    for (const auto& node : table.GetMap()) {
        const LandscapeTerrainTypeDesc* record = node.value;
        if (record == nullptr) continue;
        // Buckets have no order of their own: equal order values go by key, the higher last.
        if (best == nullptr || record->m_depthIndex < best->m_depthIndex ||
            (record->m_depthIndex == best->m_depthIndex && node.key > bestKey)) {
            best = record;
            bestKey = node.key;
        }
    }
    return best;
}

// Offsets come from the buffer's own format, so the same writes work whichever optional attributes
// the vertex carries.
struct LandscapeVertexWriter {
    const VertexFormat& format;
    std::uint8_t* vertex;
    void Put(std::uint32_t offset, const float* values, std::size_t count)
    {
        std::memcpy(vertex + offset, values, count * sizeof(float));
    }
};

} // namespace

// The split flag picks the diagonal: a–c when set, b–d when clear. The wind flag keeps the
// diagonal but reverses each triangle's vertex order, which flips its facing. For corners 0, 1, 2,
// 3 with split set the result is 1 0 2, 2 0 3, and with wind also set 2 0 1, 3 0 2. The output
// needs room for six indices.
void CellSplitRule(bool split, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, bool wind,
                   std::uint16_t* out)
{
    std::uint16_t t[6];
    if (split) {
        if (wind) {
            const std::uint16_t r[6] = {c, a, b, d, a, c};
            std::memcpy(t, r, sizeof t);
        } else {
            const std::uint16_t r[6] = {b, a, c, c, a, d};
            std::memcpy(t, r, sizeof t);
        }
    } else if (wind) {
        const std::uint16_t r[6] = {d, a, b, b, c, d};
        std::memcpy(t, r, sizeof t);
    } else {
        const std::uint16_t r[6] = {b, a, d, d, c, b};
        std::memcpy(t, r, sizeof t);
    }
    std::memcpy(out, t, sizeof t);
}

// Requires the mesh's split bits to be filled already. Cell (2, 1) reads split sample 2·33 + 1 =
// 67, uses vertices a = 35, b = 68, c = 69 and d = 36, and writes its six indices from position
// (1·32 + 2)·6 = 204.
void BuildFullBlockIndices(const LandscapeMesh& mesh, std::vector<std::uint16_t>& out)
{
    out.resize(LandscapeMesh::kFullBlockIndices);
    std::uint16_t* next = out.data();
    constexpr std::uint32_t e = LandscapeMesh::kGridEdge;
    for (std::uint32_t z = 0; z < 32; ++z)
        for (std::uint32_t x = 0; x < 32; ++x) {
            const auto at = [](std::uint32_t gx, std::uint32_t gz) { return static_cast<std::uint16_t>(gz * e + gx); };
            CellSplitRule(mesh.SplitBit(x * e + z), at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x + 1, z),
                          mesh.IsSecondary(), next);
            next += 6;
        }
}

// ---- LandscapeMesh ------------------------------------------------------------------------------

LandscapeMesh::~LandscapeMesh()
{
    // Reset still calls into m_mesh, so the mesh reference can only be dropped afterwards.
    Reset();
    m_mesh->Release();
}

// The returned reference points into the block data and is valid only as long as that data is
// held.
const CellAttributeLayer& LandscapeMesh::LayerList(const LandBlockData& data) const
{
    return m_secondary ? data.secondaryLayer : data.primaryLayer;
}

float LandscapeMesh::LowestHeight(const LandBlockData& data) const
{
    return m_secondary ? data.secondaryMinHeight : data.primaryMinHeight;
}

float LandscapeMesh::HighestHeight(const LandBlockData& data) const
{
    return m_secondary ? data.secondaryMaxHeight : data.primaryMaxHeight;
}

// Clearing the pointers keeps a second call from releasing twice. m_lightMapBaked is left alone,
// so each caller sets it itself.
void LandscapeMesh::ReleaseLightMap()
{
    if (m_lightMap != nullptr) m_lightMap->Release();
    if (m_lightMapSurface != nullptr) m_lightMapSurface->Release();
    m_lightMap = nullptr;
    m_lightMapSurface = nullptr;
}

void LandscapeMesh::SetLightMap(RenderTexture* texture, Surface* surface, bool bakedIntoVertices)
{
    // New references are taken before the old ones are dropped; otherwise passing the texture or
    // surface already held could destroy it in between.
    if (texture != nullptr) texture->AddRef();
    if (surface != nullptr) surface->AddRef();
    ReleaseLightMap();
    m_lightMap = texture;
    m_lightMapSurface = surface;
    // Without a texture the baked flag is forced to false, so the vertex format gains no colour
    // for a light map that does not exist.
    m_lightMapBaked = texture != nullptr && bakedIntoVertices;
}

// Returns the object to its freshly constructed state, apart from keeping the m_mesh object and
// the surface set. Build does not call this, yet it adds a vertex buffer and batches to m_mesh, so
// a rebuild needs a Reset first.
void LandscapeMesh::Reset()
{
    for (RenderTexture* mask : m_masks)
        if (mask != nullptr) mask->Release();
    m_masks.clear();
    ReleaseLightMap();
    m_splitBits.clear();
    m_mesh->Reset();
    m_extraPass = 0;
    m_gridWidth = m_gridHeight = 0;
    m_lightMapBaked = false;
    m_buildOption = 1;
}

void LandscapeMesh::MakeLightMap(const CellLocation& location, bool renderTargetLightMap)
{
    LandscapeServices& services = GetLandscapeServices();
    const LandscapeDeviceCaps caps = services.GetDeviceCaps();
    // The copy route keeps a processor-side surface next to the texture, to be baked into vertex
    // colours. It is taken on fixed-function devices below pixel shader level 3, and wherever the
    // light map format cannot be rendered to.
    const bool copyRoute = (caps.fixedFunction && caps.pixelShaderLevel < 3) || !caps.lightMapRenderable;
    ReleaseLightMap();
    m_lightMapBaked = false;
    RenderTexture* texture = nullptr;
    Surface* surface = nullptr;
    if (renderTargetLightMap) {
        const std::uint32_t size = services.GetOptions().bakedLightMapSize;
        texture = services.CreateLightMapTexture(size, !copyRoute);
        if (copyRoute && texture != nullptr) {
            // The processor copy the baked route reads; opaque black like the target.
            surface = new Surface();
            if (surface->Init(size, size, caps.lightMapFormat, 0)) FillLightMapBlack(*surface);
        }
    } else {
        // A block without a stored light map is no error: the texture stays null, the members stay
        // empty and the build goes on unlit by a map.
        const DID id = services.GetLightMapID(location, m_secondary);
        if (id != InvalidDID) {
            if (copyRoute) {
                texture = services.LoadTexture(id);
                // The surface is fetched only once the texture has loaded, so the mesh does not
                // end up with a surface and no texture.
                if (texture != nullptr) surface = services.LoadSurface(id);
            } else {
                texture = services.LoadDeviceTexture(id);
            }
        }
    }
    if (texture != nullptr) {
        texture->placement = false;
        // SetLightMap takes its own references, which is why the local ones are released right
        // after it.
        SetLightMap(texture, surface, copyRoute);
        texture->Release();
    }
    if (surface != nullptr) surface->Release();
}

bool LandscapeMesh::Build(const CellLocation& location, float worldX, float worldY, std::uint8_t optionByte,
                          bool staticShadows, bool renderTargetLightMap, bool allowDetail,
                          DistantLandscapeChunk* distantChunk)
{
    // Kept as a member because BuildBatches reads it: 0 makes every layer cover the whole block,
    // while other values use the layers' own index ranges and skip empty layers.
    m_buildOption = optionByte;
    LandscapeServices& services = GetLandscapeServices();
    LandBlockData* data = services.LoadLandBlockData(location);
    if (data == nullptr) return false;
    // Releases the block data, and later the terrain table, on every return path. The terrain
    // pointers collected below are taken from the table, so it must stay held until the batches
    // are built.
    struct Holder {
        DBObject* object;
        ~Holder()
        {
            if (object != nullptr) object->Release();
        }
    } dataHolder{data};
    if (!services.PrepareLandBlock(*data, m_secondary)) return false;
    // The loop below reads exactly 1,088 flag bytes, so shorter data fails here; anything beyond
    // them is ignored.
    if (data->vertexFlags.size() < kPackedSamples) return false;

    m_splitBits.assign(kSplitBytes, 0);
    const std::uint8_t splitBit = m_secondary ? kSecondarySplitBit : kPrimarySplitBit;
    // Packs one bit per sample, lowest bit first: sample 67 goes to byte 8, bit 3. SplitBit
    // unpacks it with the same arithmetic.
    for (std::uint32_t i = 0; i < kPackedSamples; ++i)
        if ((data->vertexFlags[i] & splitBit) != 0) m_splitBits[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));

    // Must come before the vertex buffer, which reserves a colour per vertex only when
    // m_lightMapBaked has been set here.
    MakeLightMap(location, renderTargetLightMap);
    if (!BuildVertexBuffer(*data, worldX, worldY, allowDetail)) return false;

    TerrainTypeTable* table = services.LoadTerrainTable(static_cast<std::uint32_t>(location.region));
    if (table == nullptr) return false;
    Holder tableHolder{table};
    const LandscapeTerrainTypeDesc* base = FindBaseTerrain(*table);
    if (base == nullptr) return false;
    std::vector<const LandscapeTerrainTypeDesc*> terrains;
    // One entry per layer batch, in the same order, because BuildBatches pairs the two lists by
    // index.
    for (const LayerBatch& entry : LayerList(*data).batches)
        terrains.push_back(table->Find(entry.attributeID));
    if (!BuildBatches(*data, terrains, base, staticShadows, renderTargetLightMap, allowDetail, distantChunk, location,
                      worldX, worldY))
        return false;
    // Boxes belong to the primary set alone, so building both sets of a block does not add them
    // twice; the scene tool switch leaves them out.
    if (!m_secondary && data->boxList != nullptr && !services.GetSceneToolSwitch() && !BuildBoxBatches(*data))
        return false;
    if (HasBatches()) m_mesh->RefreshDerivedState();
    // Needs the finished vertex buffer. It returns quietly when there is nothing to bake or the
    // surface format is not handled, so it cannot fail the build.
    BakeLightMapIntoVertices();
    NoteLandscapeBlockHeights(LowestHeight(*data), HighestHeight(*data));
    return true;
}

bool LandscapeMesh::BuildVertexBuffer(const LandBlockData& data, float worldX, float worldY, bool allowDetail)
{
    m_gridWidth = m_gridHeight = kGridEdge;
    LandscapeServices& services = GetLandscapeServices();
    const LandscapeDeviceCaps caps = services.GetDeviceCaps();
    const LandscapeOptions options = services.GetOptions();
    const bool normalMapped = IsLandscapeNormalMapped() && allowDetail;
    const bool fifthSet = (options.staticObjectShadows != 0 && caps.pixelShaderLevel >= 3 && caps.shadowFormat) ||
                          !caps.fixedFunction || normalMapped;
    // Optional attributes are added to the base format only when needed: a colour for a baked
    // light map, a fifth texture set for shadows, shader devices or normal mapping, and tangents
    // for normal mapping.
    const std::uint32_t format = kBaseFormat | (m_lightMapBaked ? kDiffuseBit : 0u) | (fifthSet ? kFifthSetBit : 0u) |
                                 (normalMapped ? kTangentBits : 0u);
    MeshVertexBuffer* buffer = CreateMeshVertexBuffer();
    if (buffer == nullptr) return false;
    std::uint8_t* bytes = buffer->Create(kVertexCount, format, 1, 1, 1, -1) ? buffer->Lock(0, kVertexCount) : nullptr;
    const HeightGrid& grid = m_secondary ? data.secondaryHeights : data.primaryHeights;
    const std::vector<Vec3>& normals = m_secondary ? data.secondaryNormals : data.primaryNormals;
    // Checked together so that a single exit releases the buffer. The size tests also cover the
    // normals index below, and the width test keeps d - 1 from wrapping around.
    if (bytes == nullptr || grid.samples.size() != kVertexCount || normals.size() != kVertexCount || grid.width == 0) {
        buffer->Release();
        return false;
    }
    const VertexFormat& f = buffer->format;
    const std::uint32_t d = grid.width;
    for (std::uint32_t x = 0; x < kGridEdge; ++x)
        for (std::uint32_t z = 0; z < kGridEdge; ++z) {
            // Converts between the two numberings: with a width of 33, point (2, 1) reads sample
            // 67 but is written as vertex 35. Clamping repeats the last row or column if the
            // stored width is smaller than the grid.
            const std::uint32_t entry = std::min(x, d - 1) * d + std::min(z, d - 1);
            const float height = entry < grid.samples.size() ? HeightOfSample(grid.samples[entry]) : 0.0f;
            LandscapeVertexWriter out{f, bytes + std::size_t{z * kGridEdge + x} * f.stride};
            const float fx = kLandscapeCell * static_cast<float>(x), fz = kLandscapeCell * static_cast<float>(z);
            const float wx = fx + worldX, wz = fz + worldY;
            const Vec3& stored = normals[x * kGridEdge + z];
            const float position[3] = {fx, height, fz};
            // Stored normals have their second and third components swapped relative to the vertex
            // layout, where height is the second position component.
            const float normal[3] = {stored.x, stored.z, stored.y};
            // Set 0 maps world x and z, sets 1 and 2 pair one horizontal axis with the height, and
            // set 3 runs from 0 to 1 across the block. World offsets keep the first three
            // continuous between neighbouring blocks. A fifth set, if present, is not written
            // here.
            const float uv[4][2] = {{wx, wz}, {wx, height}, {wz, height},
                                    {static_cast<float>(x) / 32.0f, static_cast<float>(z) / 32.0f}};
            out.Put(f.positionOffset, position, 3);
            out.Put(f.normalOffset, normal, 3);
            for (std::uint32_t set = 0; set < 4; ++set)
                out.Put(f.texCoordOffset[set], uv[set], 2);
            if (normalMapped) {
                const Vec3 n(normal[0], normal[1], normal[2]);
                // Starts from a vector perpendicular to the normal. Flat ground with normal (0, 1,
                // 0) gives t0 = (0, 0, -1), tangent (1, 0, 0) and binormal (0, 0, 1). A normal
                // along x gives a length of zero, and the test below then yields zero vectors
                // instead of a division by zero.
                Vec3 t0(0.0f, n.z, -n.y);
                const float length = t0.Length();
                t0 = length > 1e-6f ? t0 * (1.0f / length) : Vec3(0.0f, 0.0f, 0.0f);
                const Vec3 tangent = t0.Cross(n);
                const Vec3 binormal = tangent.Cross(n);
                const float t[3] = {tangent.x, tangent.y, tangent.z}, b[3] = {binormal.x, binormal.y, binormal.z};
                out.Put(f.tangentOffset, t, 3);
                out.Put(f.binormalOffset, b, 3);
            }
        }
    buffer->Unlock();
    buffer->boundsMin = Vec3(0.0f, 0.0f, LowestHeight(data));
    buffer->boundsMax = Vec3(kLandscapeBlock, kLandscapeBlock, HighestHeight(data));
    // On success the buffer passes to the mesh and is not released here, unlike on the failure
    // path above.
    m_mesh->AddVertexBuffer(buffer);
    return true;
}

// Copies the indices, so the caller may reuse its array afterwards. The vertex count must be at
// least 1, because the range set at the end is inclusive: first 35 with count 10 covers 35 to 44.
bool LandscapeMesh::AddLayerBatch(std::uint32_t level, MaterialInstance* material, std::uint32_t indexCount,
                                  std::uint32_t firstVertex, std::uint32_t vertexCount, const std::uint16_t* indices)
{
    MeshIndexBuffer* indexBuffer = nullptr;
    if (!m_mesh->AddIndexedBatch(level, material, 4, 0, 0, 0, 1, 0, 1, -1, indexCount, 1, 1, nullptr, &indexBuffer))
        return false;
    std::uint16_t* out = indexBuffer->Lock();
    if (out == nullptr) return false;
    std::memcpy(out, indices, std::size_t{indexCount} * 2);
    indexBuffer->Unlock();
    indexBuffer->SetVertexRange(firstVertex, firstVertex + vertexCount - 1);
    return true;
}

bool LandscapeMesh::BuildBatches(const LandBlockData& data, const std::vector<const LandscapeTerrainTypeDesc*>& terrains,
                                 const LandscapeTerrainTypeDesc* baseTerrain, bool staticShadows,
                                 bool renderTargetLightMap, bool allowDetail, DistantLandscapeChunk* distantChunk,
                                 const CellLocation& location, float worldX, float worldY)
{
    // The vector is static to reuse its memory between builds, but its content depends on this
    // mesh's split bits. It is therefore cleared on every call and filled at most once, when a
    // whole-block batch first asks for it.
    static std::vector<std::uint16_t> fullBlock;
    fullBlock.clear();
    const auto fullList = [&]() -> const std::vector<std::uint16_t>& {
        if (fullBlock.empty()) BuildFullBlockIndices(*this, fullBlock);
        return fullBlock;
    };
    const CellAttributeLayer& list = LayerList(data);
    // A set without a layer list is one terrain: the region's base terrain over the block.
    const bool replaced = list.batches.empty();
    const std::size_t count = replaced ? 1 : list.batches.size();
    const bool lightMapAsTexture = m_lightMap != nullptr && !m_lightMapBaked;
    bool first = true;
    for (std::size_t i = 0; i < count; ++i) {
        const LayerBatch* entry = replaced ? nullptr : &list.batches[i];
        const LandscapeTerrainTypeDesc* terrain = replaced ? baseTerrain : terrains[i];
        // Tested before the skip below, so an unresolved terrain fails the build even for a layer
        // that has no triangles.
        if (terrain == nullptr) return false;
        if (entry != nullptr && m_buildOption != 0 && !entry->keepWhenEmpty && entry->triangleCount == 0) continue;
        const bool whole = replaced || entry->keepWhenEmpty || m_buildOption == 0;
        const std::uint16_t* indices = nullptr;
        std::uint32_t indexCount = 0, firstVertex = 0, vertexCount = kVertexCount;
        if (whole) {
            indices = fullList().data();
            indexCount = kFullBlockIndices;
        } else {
            indexCount = std::uint32_t{entry->triangleCount} * 3;
            firstVertex = entry->minVertex;
            vertexCount = entry->vertexCount;
            // The range and every index it names must lie inside the block before use.
            if (std::size_t{entry->firstIndex} + indexCount > list.indices.size() || vertexCount == 0 ||
                firstVertex + vertexCount > kVertexCount)
                return false;
            indices = list.indices.data() + entry->firstIndex;
            // Layer indices are numbered over the whole block, not relative to minVertex, so each
            // one is checked against the full vertex count.
            for (std::uint32_t k = 0; k < indexCount; ++k)
                if (indices[k] >= kVertexCount) return false;
        }
        LandscapeLayerFlags flags;
        flags.mask = entry != nullptr ? entry->dataID : InvalidDID;
        flags.first = first;
        // The first batch actually added is drawn opaque as the ground for the rest. Later ones
        // blend if they have a mask, or in any case under build option 0. Skipped layers do not
        // count, since the flag is cleared only after a batch was added.
        flags.blend = !first && (m_buildOption == 0 || flags.mask != InvalidDID);
        flags.staticShadows = staticShadows;
        flags.lightMapAsTexture = lightMapAsTexture;
        flags.renderTargetLightMap = renderTargetLightMap;
        flags.allowDetail = allowDetail;
        MaterialInstance* material = nullptr;
        if (!BuildLayerMaterial(*this, *terrain, flags, material)) return false;
        const bool added = AddLayerBatch(0, material, indexCount, firstVertex, vertexCount, indices);
        // The local reference is dropped before the result is tested, so a failed add does not
        // leak the material.
        material->Release();
        if (!added) return false;
        first = false;
    }
    // The overlay is optional: neither a missing material nor a failed add fails the build.
    if (distantChunk != nullptr && IsLandscapeNormalMapped()) {
        if (MaterialInstance* overlay = BuildDistantOverlayMaterial(location, *distantChunk, worldX, worldY)) {
            AddLayerBatch(0, overlay, kFullBlockIndices, 0, kVertexCount, fullList().data());
            overlay->Release();
        }
    }
    // Adds detail level 1, the base terrain alone over the full block, but only if level 0
    // received at least one layer batch.
    if (!first && (GetLandscapeServices().GetSceneToolSwitch() || renderTargetLightMap)) {
        LandscapeLayerFlags flags;
        flags.first = true;
        flags.staticShadows = staticShadows;
        flags.lightMapAsTexture = lightMapAsTexture;
        flags.renderTargetLightMap = renderTargetLightMap;
        flags.allowDetail = allowDetail;
        MaterialInstance* material = nullptr;
        if (!BuildLayerMaterial(*this, *baseTerrain, flags, material)) return false;
        const bool added = AddLayerBatch(1, material, kFullBlockIndices, 0, kVertexCount, fullList().data());
        material->Release();
        if (!added) return false;
        // Set only after the batch exists. While it is 0, a draw that asks for the extra level
        // falls back to level 0.
        m_extraPass = 1;
    }
    return true;
}

bool LandscapeMesh::BuildBoxBatches(const LandBlockData& data)
{
    // Corner numbers are bit sums: 1 selects the high x, 2 the high z and 4 the high y. Corner 5
    // is thus high x, low z, high y. The order of the corners array below must match this table.
    static const std::uint16_t kBoxIndices[36] = {0, 1, 2, 1, 3, 2, 0, 6, 4, 0, 2, 6, 1, 7, 3, 1, 5, 7,
                                                  2, 7, 6, 2, 3, 7, 0, 4, 5, 0, 5, 1, 6, 5, 4, 6, 7, 5};
    // Advances once per box, so each box gets an auxiliary level of its own.
    std::uint32_t level = 0;
    for (const TerrainBox& box : *data.boxList) {
        MeshVertexBuffer* vertices = nullptr;
        MeshIndexBuffer* indices = nullptr;
        if (!m_mesh->AddAuxiliaryBatch(level, -1, 8, 1, 1, 1, -1, 36, 1, 1, &vertices, &indices)) return false;
        auto* out = reinterpret_cast<float*>(vertices->Lock(0, 8));
        std::uint16_t* outIndices = indices->Lock();
        if (out == nullptr || outIndices == nullptr) return false;
        const Vec3& lo = box.low;
        const Vec3& hi = box.high;
        const float corners[8][3] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                                     {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}};
        // The stride is converted from bytes to floats because the output pointer is a float
        // pointer.
        const std::uint32_t stride = vertices->format.stride / sizeof(float);
        for (std::uint32_t v = 0; v < 8; ++v)
            std::memcpy(out + v * stride, corners[v], sizeof corners[v]);
        vertices->Unlock();
        std::memcpy(outIndices, kBoxIndices, sizeof kBoxIndices);
        indices->Unlock();
        indices->SetVertexRange(0, 7);
        ++level;
    }
    return true;
}

bool LandscapeMesh::Draw(const LandscapeDrawArgs& args)
{
    if (!HasBatches()) return false;
    const double time = GetLandscapeServices().GetRenderTime();
    // The extra level is used only if the build made one; otherwise m_extraPass is 0 and the
    // normal layers are drawn.
    const std::uint32_t level = args.useExtraLevel ? m_extraPass : 0;
    if (!args.sharedMaterialMode)
        return m_mesh->DrawLevelWithMaterials(level, args.colour, kLandscapeBlack, 0, time, args.extra,
                                              args.materialOverride, args.runtimeOverride, args.copyTexture, nullptr,
                                              0);
    // Shared mode draws twice: level 0 in white with the first material, then the chosen level in
    // the caller's colour with the second. The caller's own overrides are not used, and only the
    // second draw decides the return value.
    Material* first = SharedLandscapeMaterial(kSharedMaterialFirst);
    Material* second = SharedLandscapeMaterial(kSharedMaterialSecond);
    m_mesh->DrawLevelWithMaterials(0, kLandscapeWhite, kLandscapeBlack, 0, time, nullptr, first, first, false, nullptr,
                                   0);
    return m_mesh->DrawLevelWithMaterials(level, args.colour, kLandscapeBlack, 0, time, nullptr, second, second,
                                          args.copyTexture, nullptr, 0);
}

// There are 32 cells but 33 vertices along each edge, so x and z stop at 31. Cell (2, 1) returns
// vertices 35, 68, 69 and 36, in that order. The triangle indices are local, 0 to 3, and refer to
// this order.
bool LandscapeMesh::GetCell(std::uint32_t x, std::uint32_t z, LandscapeQueryVertex* vertices,
                            std::uint16_t* triangles) const
{
    const MeshVertexBuffer* buffer = GetVertexBuffer();
    if (buffer == nullptr || x >= 32 || z >= 32 || buffer->GetCount() < kVertexCount) return false;
    const std::uint32_t corners[4] = {z * kGridEdge + x, (z + 1) * kGridEdge + x, (z + 1) * kGridEdge + x + 1,
                                      z * kGridEdge + x + 1};
    if (vertices != nullptr) {
        // Cleared first so that attributes the built format lacks, such as the fifth texture set,
        // do not hold leftover memory.
        std::memset(vertices, 0, sizeof(LandscapeQueryVertex) * 4);
        const VertexFormat query = BuildVertexFormat(kQueryFormat);
        for (std::uint32_t i = 0; i < 4; ++i)
            ConvertVertices(buffer->data.data() + std::size_t{corners[i]} * buffer->format.stride, buffer->format,
                            &vertices[i], query, 1, false);
    }
    if (triangles != nullptr) CellSplitRule(SplitBit(x * kGridEdge + z), 0, 1, 2, 3, m_secondary, triangles);
    return true;
}

// Overwrites only the second position float of one vertex. Normals, the texture sets that contain
// the height and the buffer bounds keep their built values. Out-of-range points are ignored.
void LandscapeMesh::SetVertexHeight(std::uint32_t x, std::uint32_t z, float height)
{
    MeshVertexBuffer* buffer = GetVertexBuffer();
    if (buffer == nullptr || x >= kGridEdge || z >= kGridEdge) return;
    std::uint8_t* vertex = buffer->Lock(z * kGridEdge + x, 1);
    if (vertex == nullptr) return;
    std::memcpy(vertex + buffer->format.positionOffset + sizeof(float), &height, sizeof height);
    buffer->Unlock();
}

// Gives each vertex the colour of one light map texel, without filtering. It needs the processor
// copy and a buffer built with the colour attribute, so it does nothing for a light map that is
// sampled as a texture.
void LandscapeMesh::BakeLightMapIntoVertices()
{
    if (m_lightMap == nullptr || !m_lightMapBaked || m_lightMapSurface == nullptr) return;
    MeshVertexBuffer* buffer = GetVertexBuffer();
    if (buffer == nullptr || buffer->GetCount() != kVertexCount || !buffer->format.Has(kDiffuseBit)) return;
    Surface& surface = *m_lightMapSurface;
    const std::uint32_t format = surface.GetFormat();
    if (format != 20 && format != 21 && format != 32) return;
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    if (!surface.Lock(nullptr, Surface::kLockReadOnly, &pitch, &bits)) return;
    const std::uint32_t width = surface.GetWidth(), height = surface.GetHeight();
    const std::uint32_t texelBytes = format == 20 ? 3 : 4;
    // Dividing by 33 spreads the vertices over the map: at 66 texels the step is 2, so vertex 0
    // reads texel 0 and vertex 32 reads texel 64.
    const float stepX = static_cast<float>(width) / 33.0f, stepZ = static_cast<float>(height) / 33.0f;
    std::uint8_t* vertices = buffer->Lock(0, kVertexCount);
    float fz = 0.0f;
    for (std::uint32_t z = 0; z < kGridEdge; ++z, fz += stepZ) {
        float fx = 0.0f;
        for (std::uint32_t x = 0; x < kGridEdge; ++x, fx += stepX) {
            // The coordinates are running float sums; the clamp keeps rounding from reaching past
            // the last texel.
            const std::uint32_t tx = std::min(static_cast<std::uint32_t>(fx), width - 1);
            const std::uint32_t tz = std::min(static_cast<std::uint32_t>(fz), height - 1);
            const std::uint8_t* s = bits + static_cast<std::ptrdiff_t>(tz) * pitch + tx * texelBytes;
            std::uint8_t* dst = vertices + std::size_t{z * kGridEdge + x} * buffer->format.stride +
                                buffer->format.diffuseOffset;
            std::uint8_t colour[4];
            if (format == 20) {
                colour[0] = 0xFF, colour[1] = s[0], colour[2] = s[1], colour[3] = s[2];
            } else if (format == 21) {
                std::memcpy(colour, s, 4);
            } else {
                colour[0] = s[0], colour[1] = s[3], colour[2] = s[2], colour[3] = s[1];
            }
            std::memcpy(dst, colour, 4);
        }
    }
    buffer->Unlock();
    surface.Unlock();
}

// ---- LandscapeBlockObject -----------------------------------------------------------------------

bool LandscapeBlockObject::Draw(const LandscapeDrawArgs& args)
{
    const LandscapePassSwitches pass = GetLandscapeServices().GetPassSwitches();
    // The special pass suppresses the block altogether; otherwise only the switch of this mesh's
    // own surface set counts.
    if (pass.special || !(m_mesh.IsSecondary() ? pass.secondary : pass.primary)) return false;
    return m_mesh.Draw(args);
}

bool LandscapeBlockObject::TexturesReady(std::uint32_t passKind, Material* material, Material* runtimeMaterial)
{
    (void)passKind;
    // Prepares level 0 only, whatever kind of pass asks.
    return m_mesh.GetRenderMesh().PrepareLevelMaterials(0, 0, material, runtimeMaterial);
}

bool LandscapeBlockObject::PlainDraw()
{
    // Unlike Draw, this ignores the primary and secondary switches. It draws the extra level if
    // one was built, else level 0.
    if (GetLandscapeServices().GetPassSwitches().special || !m_mesh.HasBatches()) return false;
    return m_mesh.GetRenderMesh().DrawLevel(m_mesh.ExtraPass(), nullptr, 0);
}

bool LandscapeBlockObject::GetCollisionShapes(const LandBlockData& data, std::vector<LandscapeCollisionShape>& out)
{
    LandscapeCollisionSource* source = GetLandscapeCollisionSource();
    // With no source registered the answer is false, the same as for a block without shapes.
    return source != nullptr && source->GetCollisionShapes(data, m_mesh.IsSecondary(), out);
}

// ---- physics visual mesh ------------------------------------------------------------------------

void SetLandscapeCollisionSource(LandscapeCollisionSource* source)
{
    g_collisionSource = source;
}

LandscapeCollisionSource* GetLandscapeCollisionSource()
{
    return g_collisionSource;
}

// Any earlier content of the output is discarded. The source lends the block data without a
// reference, so the pointer is used only during this call.
bool GatherCollisionTriangles(LandscapeRenderObject& object, std::vector<Polygon>& out)
{
    out.clear();
    LandscapeCollisionSource* source = GetLandscapeCollisionSource();
    const LandBlockData* data = source != nullptr ? source->FindLoadedBlockData(object.GetLocation()) : nullptr;
    if (data == nullptr) return true;
    std::vector<LandscapeCollisionShape> shapes;
    if (!object.GetCollisionShapes(*data, shapes)) return true;
    for (const LandscapeCollisionShape& shape : shapes) {
        Polygon polygon;
        // Vertices are a flat list of x, y, z values. The bound drops an incomplete tail: 10
        // floats give three points and the last value is ignored.
        for (std::size_t i = 0; i + 2 < shape.vertices.size(); i += 3)
            polygon.Append(Vec3(shape.vertices[i], shape.vertices[i + 1], shape.vertices[i + 2]));
        polygon.ComputePlane();
        out.push_back(polygon);
    }
    return true;
}

RenderMesh* LandscapeBlockObject::GetPhysicsVisualMesh()
{
    // Only a successful build is cached. After a failure the pointer stays null, so each later
    // request gathers the triangles and writes the trace again.
    if (m_physicsVisualMesh != nullptr) return m_physicsVisualMesh;
    static const std::array<Color, 6> kSlopeColours = {Color{1.0f, 1.0f, 0.0f, 1.0f}, Color{0.7f, 0.7f, 0.3f, 1.0f},
                                                       Color{0.7f, 0.3f, 0.7f, 1.0f}, Color{1.0f, 0.0f, 1.0f, 1.0f},
                                                       Color{0.0f, 0.0f, 1.0f, 1.0f}, Color{1.0f, 0.0f, 0.0f, 1.0f}};
    std::vector<Polygon> gathered;
    if (GatherCollisionTriangles(*this, gathered)) m_physicsVisualMesh = BuildTerrainSlopeMesh(gathered, kSlopeColours);
    if (m_physicsVisualMesh == nullptr) LandscapeTrace("Could not create Physics Visual Mesh for landscape.\n");
    return m_physicsVisualMesh;
}

// Clearing the pointer makes the next request build the mesh anew from the current collision
// shapes.
void LandscapeBlockObject::ReleasePhysicsVisualMesh()
{
    if (m_physicsVisualMesh != nullptr) m_physicsVisualMesh->Release();
    m_physicsVisualMesh = nullptr;
}
