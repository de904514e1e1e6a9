/*
 * Turns placed frill records into drawable sector geometry. FillSectorCell gathers the records,
 * Rebuild resolves each one to a source shared by id, groups them into batches and hands these to
 * BuildGeometry, which bakes placement, light and sway into one vertex and index list. Rebuild may
 * stop with SourcesLoading and has to be called again once PollSources reports that loading is
 * over. The builder holds one reference to each source in its map, while the records only raise
 * useCount, which CollectSources checks before letting a source go.
 */
#include "engine/client/render/frill/FrillSectorBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/log/Diagnostic.h"

namespace {

std::uint32_t FrillColourByte(float c)
{
    // Rounds to nearest: 0.5 gives 127.5 + 0.5 and so 128.
    return static_cast<std::uint32_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::uint32_t FrillNormalByte(float n)
{
    // Maps -1..1 onto 0..255 and truncates, so a zero component becomes 127.
    return static_cast<std::uint32_t>(std::clamp(n * 0.5f + 0.5f, 0.0f, 1.0f) * 255.0f);
}

} // namespace

std::uint32_t PackFrillColour(float r, float g, float b, float a)
{
    // Opaque red, (1, 0, 0, 1), packs to 0xFFFF0000.
    return FrillColourByte(a) << 24 | FrillColourByte(r) << 16 | FrillColourByte(g) << 8 | FrillColourByte(b);
}

FrillSectorBuilder::~FrillSectorBuilder()
{
    // Sectors must have cleared their records before this, because ClearRecords writes to the
    // sources that are released here.
    for (auto& [id, source] : m_sources) source->Release();
    m_sources.clear();
}

FrillSource* FrillSectorBuilder::FindSource(std::uint32_t dataId) const
{
    const auto it = m_sources.find(dataId);
    return it != m_sources.end() ? it->second : nullptr;
}

bool FrillSectorBuilder::FillSectorCell(FrillSector& sector, std::int32_t cellX, std::int32_t cellY)
{
    m_cell.clear();
    if (m_placement == nullptr || !m_placement->CellRecords(sector.location, cellX, cellY, m_cell)) return false;
    for (FrillRecord& record : m_cell) {
        const CellLocation& at = record.placement;
        // A record placed in another landblock is skipped, since its frame would be local to a
        // different origin than the sector's.
        if (at.region != sector.location.region || at.blockX != sector.location.blockX ||
            at.blockY != sector.location.blockY)
            continue;
        // A copied record has not raised any useCount, so a pointer left in it would make a later
        // ClearRecords or Rebuild lower a count it never took.
        record.source = nullptr;
        sector.records.push_back(record);
    }
    return true;
}

FrillSectorPort::RebuildResult FrillSectorBuilder::Rebuild(FrillSector& sector, std::int32_t generation, double now)
{
    // Read before ReleaseGeometry clears the flag; it decides at the end whether the sector fades
    // in.
    const bool hadGeometry = sector.HasRecords() && sector.hasGeometry;
    sector.ReleaseGeometry();
    sector.generation = generation;
    std::uint32_t indexTotal = 0, vertexTotal = 0, dropped = 0;
    // Walks from last to first, so each batch collects its record numbers in descending order.
    // BuildGeometry reads them backwards and thereby restores the placement order.
    for (std::size_t i = sector.records.size(); i-- > 0;) {
        FrillRecord& record = sector.records[i];
        // The use from an earlier rebuild is given back before a new one is taken, otherwise each
        // rebuild would count the record again.
        if (record.source != nullptr) --record.source->useCount;
        record.source = nullptr;
        FrillSource* source = FindSource(record.sourceId);
        if (source == nullptr) {
            source = new FrillSource(m_entities);
            // A source still loading is not yet used, but must not be collected as unused.
            source->lastUsed = now;
            m_sources.emplace(record.sourceId, source);
            source->Load(record.sourceId);
        }
        // A kind that failed to load is left out rather than holding the whole walk up.
        if (source->failed) continue;
        // Stopping here leaves partial batches and no geometry, which the next call discards.
        // Records not reached yet keep their earlier source and its count until then. Kinds
        // further down the walk are not requested before this one is done.
        if (!source->loaded || source->entity == nullptr) return SourcesLoading;
        if (source->mesh == nullptr || source->mesh->vertices.empty()) continue;
        const FrillMesh& mesh = *source->mesh;
        // The sector's indices are 16-bit: a record that would pass the limit is dropped
        // instead of wrapping onto other instances' vertices.
        if (vertexTotal + mesh.vertices.size() > kFrillMaxSectorVertices) {
            // With 65500 vertices gathered, a mesh of 40 is dropped, yet a later one of 30 still
            // fits, so the walk goes on.
            ++dropped;
            continue;
        }
        source->lastUsed = now;
        record.source = source;
        ++source->useCount;
        const bool materialFlag = (mesh.layerFlags & 0x100) != 0;
        // Records share a batch when texture and all three flags agree. Sway is not part of the
        // match; the batch keeps the largest value, while each vertex carries the sway of its own
        // source.
        auto batch = std::find_if(sector.batches.begin(), sector.batches.end(), [&](const FrillBatch& b) {
            return b.texture == mesh.texture && b.materialFlag == materialFlag && b.opaquePass == source->opaquePass &&
                   b.reducible == source->reducible;
        });
        if (batch == sector.batches.end()) {
            FrillBatch made;
            made.texture = mesh.texture;
            made.materialFlag = materialFlag;
            made.opaquePass = source->opaquePass;
            made.reducible = source->reducible;
            sector.batches.push_back(std::move(made));
            // Fetched again because push_back may have moved the batches and invalidated the
            // iterator.
            batch = sector.batches.end() - 1;
        }
        batch->records.push_back(static_cast<std::int32_t>(i));
        batch->sway = std::max(batch->sway, source->sway);
        indexTotal += static_cast<std::uint32_t>(mesh.indices.size());
        vertexTotal += static_cast<std::uint32_t>(mesh.vertices.size());
    }
    if (dropped != 0) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Frill sector (%d, %d) needs more than %u vertices; %u frill records were dropped.", sector.x,
                      sector.y, kFrillMaxSectorVertices, dropped);
        ReportDataError(text);
    }
    BuildGeometry(sector, indexTotal, vertexTotal, m_lighting);
    // A sector that already had geometry is replaced without a new fade. One that waited on
    // SourcesLoading lost its geometry in that call and does fade in.
    if (!hadGeometry) {
        sector.fadingIn = true;
        sector.fadeStart = now;
    }
    return Built;
}

// Every record listed in a batch must have a source with a mesh, as Rebuild ensures. The two
// counts only reserve space.
void FrillSectorBuilder::BuildGeometry(FrillSector& sector, std::uint32_t indexCount, std::uint32_t vertexCount,
                                       FrillLightingPort* lighting)
{
    sector.vertices.clear();
    sector.vertices.reserve(vertexCount);
    sector.indices.clear();
    sector.indices.reserve(indexCount);
    constexpr float kHuge = std::numeric_limits<float>::max();
    Vec3 lo{kHuge, kHuge, kHuge}, hi{-kHuge, -kHuge, -kHuge};
    for (FrillBatch& batch : sector.batches) {
        batch.startIndex = static_cast<std::uint32_t>(sector.indices.size());
        batch.baseVertex = static_cast<std::uint32_t>(sector.vertices.size());
        std::uint32_t perInstance = std::numeric_limits<std::uint32_t>::max();
        for (auto index = batch.records.rbegin(); index != batch.records.rend(); ++index) {
            const FrillRecord& record = sector.records[static_cast<std::size_t>(*index)];
            const FrillSource& source = *record.source;
            const FrillMesh& mesh = *source.mesh;
            float light[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            if (lighting != nullptr) {
                lighting->LightAt(record.placement, light);
                // Squaring darkens the midtones: 0.5 becomes 0.25, while 0 and 1 stay put. The
                // fourth component is not used, since the vertex alpha holds the sway.
                for (float& c : light) c *= c;
            }
            const float height = std::max(mesh.maxZ - mesh.minZ, 0.0002f);
            // Instances in a batch may come from different meshes, so the smallest index count
            // among them is kept.
            perInstance = std::min(perInstance, static_cast<std::uint32_t>(mesh.indices.size()));
            const auto first = static_cast<std::uint32_t>(sector.vertices.size());
            // Indices are rebased onto the sector's whole vertex list. The limit in Rebuild keeps
            // the sum within 16 bits.
            for (std::uint16_t i : mesh.indices) sector.indices.push_back(static_cast<std::uint16_t>(i + first));
            const Quaternion& rotation = record.placement.frame.rotation;
            const Vec3& origin = record.placement.frame.origin;
            for (const FrillMeshVertex& in : mesh.vertices) {
                const Vec3 scaled{in.position.x * record.scale.x, in.position.y * record.scale.y,
                                  in.position.z * record.scale.z};
                const Vec3 p = rotation.Rotate(scaled) + origin;
                // Bounds are kept in landblock axes, before the swap to render axes below.
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                const Vec3 n = rotation.Rotate(in.normal);
                float sway = 0.0f;
                // Sway grows with height in the unscaled mesh. With minZ 0, maxZ 2 and source sway
                // 0.5, a vertex at z 1 gets 0.25. Meshes no taller than 0.01 stay still.
                if (height > 0.01f) sway = std::max(0.0f, (in.position.z - mesh.minZ) / height * source.sway);
                FrillVertex out;
                out.x = p.x;
                // Render space has its second axis up, so y and z trade places here and in the
                // packed normal.
                out.y = p.z;
                out.z = p.y;
                out.diffuse = PackFrillColour(light[0], light[1], light[2], std::min(sway, 1.0f));
                out.specular = 0xFF000000u | FrillNormalByte(n.x) << 16 | FrillNormalByte(n.z) << 8 | FrillNormalByte(n.y);
                out.u = in.u;
                out.v = in.v;
                sector.vertices.push_back(out);
            }
        }
        batch.indexCount = static_cast<std::uint32_t>(sector.indices.size()) - batch.startIndex;
        batch.vertexCount = static_cast<std::uint32_t>(sector.vertices.size()) - batch.baseVertex;
        batch.perInstanceIndexCount = batch.records.empty() ? 0 : perInstance;
    }
    // Without vertices lo and hi still hold their inverted start values, so zero bounds are stored
    // instead.
    sector.boundsMin = sector.vertices.empty() ? Vec3{} : lo;
    sector.boundsMax = sector.vertices.empty() ? Vec3{} : hi;
    // Set even when no vertex was produced, so a sector whose kinds all failed counts as built.
    sector.hasGeometry = true;
}

FrillSectorPort::SourcesState FrillSectorBuilder::PollSources()
{
    for (const auto& [id, source] : m_sources) {
        if (!source->loaded) return Loading;
        // A failed source has no entity but is finished, so it must not keep the poll waiting.
        if (source->entity == nullptr && !source->failed) return Loading;
    }
    return AllLoaded;
}

void FrillSectorBuilder::CollectSources(double now)
{
    for (auto it = m_sources.begin(); it != m_sources.end();) {
        FrillSource* source = it->second;
        // The wait runs from the last rebuild that used the source, not from when its count fell
        // to 0. With lastUsed 100 it is kept at 340 and goes at 341.
        if (source->useCount == 0 && now - source->lastUsed > 240.0) {
            source->Release();
            it = m_sources.erase(it);
        } else {
            ++it;
        }
    }
}
