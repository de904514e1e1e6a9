/*
 * Turns sets of distant sprites into static vertex batches and draws them with materials made for
 * their atlas textures. Init loads the base materials and settles whether point sprites may be
 * used, so it comes before any set is added. Each set is then sorted if asked, cut into batches
 * and written out as points or quads, with the batches kept in descending order of their distance
 * key. IsReady reports whether the materials can be used and also builds the quad index buffer
 * when there is no sprite limit, so it has to succeed before Render can draw quads in that mode.
 */
#include "engine/client/reziruza/worldrender/DistantSpritePainter.h"

#include <algorithm>
#include <cstring>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"

namespace {

// All four corners of a quad carry the same x, y, z; corner and height hold how far each one lies
// to the side and up. The layout has to match kQuadFormat, and its size is the stride used when
// locking the buffer.
struct QuadVertex {
    float x, y, z, u, v, corner, height;
    std::uint32_t colour;
};
static_assert(sizeof(QuadVertex) == 32);

// One vertex per sprite, matching kPointFormat. It has room for a single texture corner, so the
// mirroring is passed on as a sign as well.
struct PointVertex {
    float x, y, z, size, u, v;
    std::uint32_t colour;
    float middle, mirror;
};
static_assert(sizeof(PointVertex) == 36);

// Packs the two texture ids into one cache key, the first in the high half: ids 5 and 7 give 5 *
// 2^32 + 7. The order matters, and a missing texture counts as 0.
std::uint64_t PairKey(const DistantSpriteSet& set)
{
    const std::uint64_t a = set.first != nullptr ? set.first->id : 0;
    const std::uint64_t b = set.second != nullptr ? set.second->id : 0;
    return a << 32 | b;
}

// Tests x and z only; height plays no part. A batch spanning 0 to 160 on both axes is inside, one
// reaching x = 361 is not.
bool InsideNearBox(const Vec3& minimum, const Vec3& maximum)
{
    return minimum.x >= -160.0f && maximum.x <= 360.0f && minimum.z >= -160.0f && maximum.z <= 360.0f;
}

} // namespace

VertexBuffer* DistantSpriteResources::CreateVertexBuffer()
{
    RenderDevice* device = GetCurrentRenderDevice();
    // Without a device a plain buffer object is made instead, so batches can still be built.
    return device != nullptr ? device->CreateVertexBuffer() : new VertexBuffer();
}

IndexBuffer* DistantSpriteResources::CreateIndexBuffer()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr ? device->CreateIndexBuffer() : new IndexBuffer();
}

DistantSpritePainter::DistantSpritePainter(DistantSpriteResources& resources) : m_resources(resources) {}

// Materials go back through the resources object, which must therefore outlive the painter.
DistantSpritePainter::~DistantSpritePainter()
{
    Release();
}

bool DistantSpritePainter::Init(bool limit)
{
    Release();
    if (m_resources.GetHardwareClass() <= 2) return false;
    // Classes up to 2 have already been turned away, so point sprites are possible for class 3
    // alone.
    m_pointSprites = m_resources.SupportsPointSprites() && m_resources.GetHardwareClass() < 4;
    m_quadMaterial = m_resources.LoadBaseMaterial(DistantSpriteResources::kQuadMaterial);
    if (m_quadMaterial == nullptr) return false;
    m_singleMaterial = m_resources.LoadBaseMaterial(DistantSpriteResources::kSingleMaterial);
    if (m_singleMaterial == nullptr) return false;
    if (m_pointSprites) {
        m_pointMaterial = m_resources.LoadBaseMaterial(DistantSpriteResources::kPointMaterial);
        if (m_pointMaterial == nullptr) return false;
    }
    // With the limit no batch exceeds kLimit sprites, so one index buffer made here serves them
    // all. If any step of Init fails, the base materials loaded so far are held until the next
    // Release.
    if (limit && !EnsureIndexBuffer(kLimit)) return false;
    m_limit = limit;
    return true;
}

void DistantSpritePainter::Release()
{
    // Instances are released before the base materials they were made from.
    Clear();
    for (void** material : {&m_quadMaterial, &m_pointMaterial, &m_singleMaterial}) {
        if (*material != nullptr) m_resources.ReleaseMaterial(*material);
        *material = nullptr;
    }
    m_indices.reset();
    m_indexSprites = 0;
}

void DistantSpritePainter::Clear()
{
    m_origin = CellLocation();
    // Batches only borrow their material pointers from the caches, so they are dropped before the
    // instances are released. Base materials and the index buffer survive a Clear.
    m_batches.clear();
    for (auto* cache : {&m_quadMaterials, &m_pointMaterials}) {
        for (auto& [key, material] : *cache)
            m_resources.ReleaseMaterial(material);
        cache->clear();
    }
}

// Sorting happens inside the given sets, so the caller's sprites come back reordered and with new
// sort keys.
void DistantSpritePainter::SetSprites(const CellLocation& origin, std::vector<DistantSpriteSet>& sets)
{
    Clear();
    m_origin = origin;
    for (DistantSpriteSet& set : sets)
        AddSet(set, true);
}

// Keeps the sprites in the order given and sets no origin; the offset is then up to whoever calls
// Render.
bool DistantSpritePainter::SetSingleSet(DistantSpriteSet& set)
{
    Clear();
    return AddSet(set, false);
}

void* DistantSpritePainter::GetMaterial(const DistantSpriteSet& set, bool pointSprites)
{
    auto& cache = pointSprites ? m_pointMaterials : m_quadMaterials;
    const std::uint64_t key = PairKey(set);
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    // A set without a second texture uses the single material for points and quads alike. The two
    // kinds still have separate caches, so the same texture pair can have one instance in each.
    void* base = set.second != nullptr ? (pointSprites ? m_pointMaterial : m_quadMaterial) : m_singleMaterial;
    if (base == nullptr) return nullptr;
    void* instance = m_resources.CreateMaterialInstance(base, set.first, set.second);
    // Only successes are cached, so a failed instance is tried again for the next batch with the
    // same textures.
    if (instance != nullptr) cache.emplace(key, instance);
    return instance;
}

bool DistantSpritePainter::EnsureIndexBuffer(std::uint32_t count)
{
    // A buffer made for more sprites also serves fewer, because the indices of the first sprites
    // are the same.
    if (m_indices != nullptr && m_indexSprites >= count) return true;
    if (count > kMaxQuadSprites) return false;
    m_indices.reset(m_resources.CreateIndexBuffer());
    m_indexSprites = 0;
    if (m_indices == nullptr) return false;
    void* data = nullptr;
    // Six 16-bit indices per sprite make 12 bytes, so 100 sprites need 600 indices and 1200 bytes.
    if (!m_indices->Init(count * 6, IndexBuffer::kStatic) || m_indices->Lock(0, count * 12, kLockDiscard, data) != 0 ||
        data == nullptr) {
        m_indices.reset();
        return false;
    }
    auto* index = static_cast<std::uint16_t*>(data);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Sprite 2 starts at vertex 8 and gets 8, 9, 10 and 9, 11, 10: two triangles with the same
        // winding that share the edge between vertices 9 and 10.
        const auto b = static_cast<std::uint16_t>(4 * i);
        const std::uint16_t six[6] = {b,
                                      static_cast<std::uint16_t>(b + 1),
                                      static_cast<std::uint16_t>(b + 2),
                                      static_cast<std::uint16_t>(b + 1),
                                      static_cast<std::uint16_t>(b + 3),
                                      static_cast<std::uint16_t>(b + 2)};
        std::memcpy(index + 6 * i, six, sizeof six);
    }
    m_indices->Unlock();
    // Recorded only after the indices are written, so a failed attempt leaves 0 and Render skips
    // the quads.
    m_indexSprites = count;
    return true;
}

bool DistantSpritePainter::AddSet(DistantSpriteSet& set, bool sort)
{
    if (set.sprites.empty()) return false;
    for (DistantSprite& s : set.sprites)
        s.sortKey =
            (s.position[0] + 80.0f) * (s.position[0] + 80.0f) + (s.position[2] + 80.0f) * (s.position[2] + 80.0f);
    // Larger keys come first, and sprites with equal keys keep their order.
    if (sort)
        std::stable_sort(set.sprites.begin(), set.sprites.end(),
                         [](const DistantSprite& a, const DistantSprite& b) { return a.sortKey > b.sortKey; });
    const auto total = static_cast<std::uint32_t>(set.sprites.size());
    // With the limit a set becomes one batch, and sprites past kLimit in the current order are
    // left out.
    if (m_limit) return AddBatch(set, 0, std::min(total, kLimit));
    // Without the limit a quad batch stays within 16-bit indices: larger sets are split.
    bool added = true;
    for (std::uint32_t first = 0; first < total; first += kMaxQuadSprites)
        added = AddBatch(set, first, std::min(kMaxQuadSprites, total - first)) && added;
    return added;
}

bool DistantSpritePainter::AddBatch(DistantSpriteSet& set, std::uint32_t first, std::uint32_t count)
{
    auto batch = std::make_unique<Batch>();
    Vec3 minimum{1e30f, 1e30f, 1e30f}, maximum{-1e30f, -1e30f, -1e30f};
    float largest = 0.0f;
    for (std::uint32_t i = first; i < first + count; ++i) {
        const DistantSprite& s = set.sprites[i];
        const Vec3 p{s.position[0] + s.offset[0], s.position[1] + s.offset[1], s.position[2] + s.offset[2]};
        minimum = {std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z)};
        maximum = {std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z)};
        largest = std::max(largest, s.size);
    }
    // Decided before the material is fetched, since points and quads use different ones. The box
    // tested here is that of the bare sprite positions, not yet widened.
    batch->pointSprites = m_pointSprites && set.allowPointSprites && !InsideNearBox(minimum, maximum);
    batch->material = GetMaterial(set, batch->pointSprites);
    batch->cellWidth = set.cellWidth;
    batch->cellHeight = set.cellHeight;
    // Widens the box by half the largest sprite on every side: positions from x = 10 to 50 with a
    // largest size of 8 give 6 to 54.
    const Vec3 half{largest / 2, largest / 2, largest / 2};
    batch->minimum = minimum - half;
    batch->maximum = maximum + half;
    const float cx = (batch->minimum.x + batch->maximum.x) / 2 - 80.0f;
    const float cy = (batch->minimum.y + batch->maximum.y) / 2 - 80.0f;
    batch->distanceKey = cx * cx + cy * cy;
    batch->count = count;
    // The plain pointer stays valid after the move below, because only the owning pointer changes
    // hands.
    Batch* stored = batch.get();
    // Keeps the list in descending key order: with keys 900, 400 and 100, a new 400 goes between
    // 900 and the older 400.
    const auto at = std::find_if(m_batches.begin(), m_batches.end(), [&](const std::unique_ptr<Batch>& b) {
        return b->distanceKey <= stored->distanceKey;
    });
    m_batches.insert(at, std::move(batch));

    const std::uint32_t vertices = stored->pointSprites ? count : count * 4;
    std::unique_ptr<VertexBuffer> buffer(m_resources.CreateVertexBuffer());
    // The batch is already in the list, so a failure from here on leaves it without vertices, and
    // Render passes over it.
    if (buffer == nullptr ||
        !buffer->Init(vertices, stored->pointSprites ? kPointFormat : kQuadFormat, VertexBuffer::kStatic))
        return false;
    void* data = nullptr;
    const std::uint32_t stride = stored->pointSprites ? sizeof(PointVertex) : sizeof(QuadVertex);
    if (buffer->Lock(0, vertices * stride, kLockDiscard, data) != 0 || data == nullptr) return false;
    const bool flip = set.first != nullptr && set.first->upsideDown && m_resources.FlipsUpsideDownAtlases();
    for (std::uint32_t i = 0; i < count; ++i) {
        const DistantSprite& s = set.sprites[first + i];
        const float x = s.position[0] + s.offset[0], y = s.position[1] + s.offset[1], z = s.position[2] + s.offset[2];
        // With cells 64 wide and a gap of 2, column 3 runs from 198 to 262. Mirrored, the ends
        // swap and shift by one, running from 261 to 197.
        float ua = (set.cellWidth + set.gapX) * static_cast<float>(s.column), ub = ua + set.cellWidth;
        if (s.mirror != 0) {
            ub = ua - 1.0f;
            ua = ua + set.cellWidth - 1.0f;
        }
        float va = (set.cellHeight + set.gapY) * static_cast<float>(s.row), vb = va + set.cellHeight;
        if (flip) {
            vb = va - 1.0f;
            va = va + set.cellHeight - 1.0f;
        }
        if (stored->pointSprites) {
            static_cast<PointVertex*>(data)[i] = {
                x, y, z, s.size, ua, va, s.colour, s.baseHeight + s.size / 2, s.mirror != 0 ? -1.0f : 1.0f};
        } else {
            QuadVertex* q = static_cast<QuadVertex*>(data) + 4 * i;
            const float h = s.size / 2;
            // The order is top and bottom of one side, then top and bottom of the other, as the
            // index pattern expects. Size 6 and base height 2 give corners at -3 and 3 and heights
            // of 8 and 2; a point sprite would store the middle, 5.
            q[0] = {x, y, z, ua, va, -h, s.baseHeight + s.size, s.colour};
            q[1] = {x, y, z, ua, vb, -h, s.baseHeight, s.colour};
            q[2] = {x, y, z, ub, va, h, s.baseHeight + s.size, s.colour};
            q[3] = {x, y, z, ub, vb, h, s.baseHeight, s.colour};
        }
    }
    buffer->Unlock();
    stored->vertices = std::move(buffer);
    return true;
}

bool DistantSpritePainter::IsReady()
{
    std::uint32_t largest = 0;
    for (const auto& batch : m_batches) {
        if (batch->material == nullptr || !m_resources.IsMaterialReady(batch->material)) return false;
        if (!batch->pointSprites) largest = std::max(largest, batch->count);
    }
    // Point batches need no indices. Without the limit the buffer grows here to fit the largest
    // quad batch; with no batches at all the answer is true.
    return m_limit || largest == 0 || EnsureIndexBuffer(largest);
}

void DistantSpritePainter::DrawAt(const CellLocation& camera, DistantSpriteCuller* culler)
{
    if (m_batches.empty() || !m_origin.IsLocationValid()) return;
    Render(camera.BlockDisplacement(m_origin), culler);
}

void DistantSpritePainter::Render(const Vec3& originOffset, DistantSpriteCuller* culler)
{
    m_resources.SetWorldOffset(originOffset);
    const float fov = m_resources.GetVerticalFieldOfView();
    // Screen height over field of view is pixels per radian: 1080 lines and 1.134 radians give
    // about 952.
    const float scale = fov > 0.0f ? m_resources.GetScreenHeight() / fov : 0.0f;
    for (const auto& batch : m_batches) {
        if (batch->vertices == nullptr || batch->material == nullptr) continue;
        // The box is moved by the same offset as the world matrix, so the culler sees the batch
        // where it is drawn.
        if (culler != nullptr && !culler->IsVisible(batch->minimum + originOffset, batch->maximum + originOffset))
            continue;
        // Cell sizes differ between batches, so the constants are set again before each draw.
        m_resources.SetSpriteConstants(scale, sizeFactor, batch->cellWidth, batch->cellHeight);
        if (batch->pointSprites)
            m_resources.DrawPoints(*batch->vertices, batch->count, batch->material);
        else if (m_indices != nullptr && m_indexSprites >= batch->count)
            m_resources.DrawQuads(*batch->vertices, *m_indices, batch->count, batch->material);
    }
}
