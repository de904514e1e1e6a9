/*
 * Keeps a mesh's vertices and indices in main memory, moves them to and from archives, and draws
 * them through device arrays made on demand. The memory copy leads: a new Create or a changed
 * count drops the device array, and a later draw builds and fills a fresh one. Material draws go
 * through DrawPasses, which sets up to three passes and calls back into Draw or DrawIndexed for
 * each. The current render device, the pass kind and the draw counters are shared by the buffers.
 */
#include "engine/client/render/mesh/MeshBuffers.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/vertex/DeviceVertexArray.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/material/Material.h"

namespace meshbuffers_detail {

// Vertex data above this many bytes is refused (no mesh of the archives comes near it).
constexpr std::uint64_t kMaxVertexBytes = 0x10000000;

bool SerializePoint(Archive& archive, Vec3& point)
{
    return SerializeFloatField(archive, point.x) && SerializeFloatField(archive, point.y) &&
           SerializeFloatField(archive, point.z);
}

} // namespace meshbuffers_detail

using namespace meshbuffers_detail;

// DrawPasses reads this at each pass lookup. A value stays until it is written again, so a caller
// that changes it for some draws has to put the old one back.
std::uint32_t& MeshDrawPassKind()
{
    static std::uint32_t kind = 0;
    return kind;
}

MeshBatchDrawCounts& GetMeshBatchDrawCounts() noexcept
{
    static MeshBatchDrawCounts counts;
    return counts;
}

// ---- MeshIndexBuffer ------------------------------------------------------------------------

MeshIndexBuffer::~MeshIndexBuffer() = default;

bool MeshIndexBuffer::Create(std::uint32_t count, std::uint32_t indexSize, std::uint32_t ownBuffer, std::uint32_t keep,
                             std::uint32_t autoRange)
{
    // Indices are 16 bits wide, and at most 134,217,728 of them fit the byte limit. A refusal here
    // leaves the buffer unchanged.
    if (indexSize != 2 || count > kMaxVertexBytes / 2) return false;
    try {
        indices.assign(count, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    lowest = highest = 0;
    m_ownBuffer = ownBuffer != 0;
    m_keep = keep != 0;
    m_autoRange = autoRange != 0;
    // The device array is made again, with these choices, at the next draw.
    m_array.reset();
    return true;
}

// The range is taken as given, and the next RefreshRange or Create replaces it.
void MeshIndexBuffer::SetVertexRange(std::uint32_t first, std::uint32_t last)
{
    lowest = first;
    highest = last;
}

// Indices 5, 3, 9 give the range 3 to 9. An empty buffer is handled first, because minmax_element
// would return end iterators that must not be read.
void MeshIndexBuffer::RefreshRange()
{
    if (indices.empty()) {
        lowest = highest = 0;
        return;
    }
    const auto [low, high] = std::minmax_element(indices.begin(), indices.end());
    lowest = *low;
    highest = *high;
}

// With 4 vertices the largest index accepted is 3. An empty buffer passes even for 0 vertices.
bool MeshIndexBuffer::IndicesWithin(std::uint32_t vertexCount) const
{
    for (std::uint16_t index : indices)
        if (index >= vertexCount) return false;
    return true;
}

void MeshIndexBuffer::Serialize(Archive& archive)
{
    // The record is the index array's: one reader and writer of the count and the indices.
    IndexArray record;
    if (archive.IsWriting()) {
        if (!record.Init(GetCount(), 2)) {
            archive.SetError(E_FAIL);
            return;
        }
        if (!indices.empty()) std::memcpy(record.Lock(), indices.data(), indices.size() * sizeof(std::uint16_t));
        record.Serialize(archive);
        return;
    }
    record.Serialize(archive);
    if (archive.GetError() != S_OK) return;
    // Create sizes the array and resets the range to 0, so the copy and RefreshRange must come
    // after it, in that order. A loaded buffer has its own device buffer, keep and auto range
    // switched on.
    if (!Create(record.GetCount(), 2, 1, 1, 1)) {
        archive.SetError(E_FAIL);
        return;
    }
    if (!indices.empty()) std::memcpy(indices.data(), record.Lock(), indices.size() * sizeof(std::uint16_t));
    RefreshRange();
}

// Returns null if an array has to be made but there is no device or no index, or if its setup
// fails. The array stays owned by this buffer, so the pointer must not be kept across a Create.
IndexArray* MeshIndexBuffer::DeviceArray(bool refill)
{
    if (m_array && m_array->GetCount() != GetCount()) m_array.reset();
    if (!m_array) {
        if (GetCurrentRenderDevice() == nullptr || indices.empty()) return nullptr;
        m_array.reset(CreateIndexArray());
        if (!m_array || !m_array->Init(GetCount(), 2, m_autoRange, m_ownBuffer, m_keep) ||
            m_array->GetIndexBuffer() == nullptr) {
            m_array.reset();
            return nullptr;
        }
        // A new array does not hold the indices yet, whatever the caller passed.
        refill = true;
    }
    // The indices are handed over when the caller says they may have changed; the array itself
    // refills a buffer the device lost at the next draw.
    if (refill) {
        std::memcpy(m_array->Lock(), indices.data(), indices.size() * sizeof(std::uint16_t));
        m_array->Unlock();
    }
    return m_array.get();
}

// ---- MeshVertexBuffer -----------------------------------------------------------------------

MeshVertexBuffer::~MeshVertexBuffer() = default;

std::int32_t MeshVertexBuffer::Release()
{
    // The count is held in a local because the object is gone after the delete; a caller that gets
    // 0 must not touch the buffer again.
    const std::int32_t count = --m_references;
    if (count == 0) delete this;
    return count;
}

bool MeshVertexBuffer::Create(std::uint32_t count, std::uint32_t formatFlags, std::uint32_t privateBuffer,
                              std::uint32_t keepData, std::uint32_t noSwap, std::int32_t formatMask)
{
    const VertexFormat built = BuildVertexFormat(formatFlags);
    // A format without a stride is accepted only for zero vertices. The product is taken in 64
    // bits so that it cannot wrap; at 24 bytes a vertex the limit is 11,184,810 vertices.
    if ((built.stride == 0 && count != 0) || std::uint64_t{count} * built.stride > kMaxVertexBytes) return false;
    try {
        data.assign(std::size_t{count} * built.stride, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    format = built;
    vertexCount = count;
    m_private = privateBuffer != 0;
    m_keepData = keepData != 0;
    m_noSwap = noSwap != 0;
    m_formatMask = static_cast<std::uint32_t>(formatMask);
    // The device array reads straight from data, which the assign may have moved, so it has to go.
    // The bounds and the extra words keep their old values.
    m_array.reset();
    m_uploaded = false;
    return true;
}

bool MeshVertexBuffer::CopyFrom(const MeshVertexBuffer& source, bool keepDeviceCopy)
{
    if (&source == this) return true;
    try {
        // Both copies are made before either member changes, and the moves allocate nothing, so
        // running out of memory leaves this buffer as it was.
        std::vector<std::uint8_t> bytes = source.data;
        std::vector<std::uint32_t> words = source.extra;
        data = std::move(bytes);
        extra = std::move(words);
    } catch (const std::bad_alloc&) {
        return false;
    }
    format = source.format;
    vertexCount = source.vertexCount;
    boundsMin = source.boundsMin;
    boundsMax = source.boundsMax;
    secondMin = source.secondMin;
    secondMax = source.secondMax;
    secondValid = source.secondValid;
    staticForm = source.staticForm;
    separateDeviceCopy = keepDeviceCopy ? source.separateDeviceCopy : 0;
    m_private = source.m_private;
    m_keepData = source.m_keepData;
    m_noSwap = source.m_noSwap;
    m_formatMask = source.m_formatMask;
    m_array.reset();
    m_uploaded = false;
    return true;
}

// Takes vertices from first onwards in the source and writes them offset places further on here,
// converting between the two formats. With first 10, count 5 and offset 100, vertices 10 to 14
// land at 110 to 114. A count of zero succeeds even when the range is out of bounds.
bool MeshVertexBuffer::CopyVertices(const MeshVertexBuffer& source, std::uint32_t first, std::uint32_t count,
                                    std::uint32_t offset)
{
    if (std::uint64_t{first} + count > source.vertexCount || std::uint64_t{first} + offset + count > vertexCount ||
        source.data.size() < std::size_t{source.vertexCount} * source.format.stride ||
        data.size() < std::size_t{vertexCount} * format.stride || count == 0)
        return count == 0;
    std::uint8_t* to = data.data() + std::size_t{first + offset} * format.stride;
    ConvertVertices(source.data.data() + std::size_t{first} * source.format.stride, source.format, to, format, count,
                    false);
    // An array already filled takes just these vertices at its next draw.
    if (m_array && m_uploaded && m_array->Lock(first + offset, count) != nullptr)
        m_array->Unlock(first + offset, count);
    else
        m_uploaded = false;
    return true;
}

// With 10 vertices, first 4 allows a count of up to 6; subtracting instead of adding keeps the
// check from overflowing. Lock leaves m_uploaded alone, so vertices rewritten after a draw need
// DeviceArray(true) to be handed over. The pointer must not be used after the next Create or
// CopyFrom.
std::uint8_t* MeshVertexBuffer::Lock(std::uint32_t first, std::uint32_t count)
{
    if (first > vertexCount || count > vertexCount - first || data.empty()) return nullptr;
    return data.data() + std::size_t{first} * format.stride;
}

// The record holds the format flags, the vertex count, the raw vertex bytes, the two bounds
// points, a word count and the extra words. The stride is not stored but rebuilt from the flags.
// An error part of the way through leaves what was already read in place.
void MeshVertexBuffer::Serialize(Archive& archive)
{
    std::uint32_t flags = format.flags;
    std::uint32_t count = vertexCount;
    if (archive.SerializeUInt32(flags) == nullptr || archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        const VertexFormat built = BuildVertexFormat(flags);
        // The size is compared with the bytes left before Create allocates, so a damaged count
        // cannot ask for more memory than the archive could fill.
        if (std::uint64_t{count} * built.stride > archive.GetBytesLeft() || !Create(count, flags, 1, 1, 1, -1)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    const std::uint32_t bytes = static_cast<std::uint32_t>(data.size());
    std::uint8_t* block = archive.GetBytes(bytes);
    if (block == nullptr && bytes != 0) return;
    if (bytes != 0) {
        if (archive.IsWriting())
            std::memcpy(block, data.data(), bytes);
        else
            std::memcpy(data.data(), block, bytes);
    }
    if (!SerializePoint(archive, boundsMin) || !SerializePoint(archive, boundsMax)) return;
    std::uint32_t words = static_cast<std::uint32_t>(extra.size());
    if (archive.SerializeUInt32(words) == nullptr) return;
    if (archive.IsReading()) {
        // Dividing the bytes left by the word size avoids a product that could overflow.
        if (words > archive.GetBytesLeft() / 4) {
            archive.SetError(E_FAIL);
            return;
        }
        extra.assign(words, 0);
    }
    for (std::uint32_t& word : extra)
        if (archive.SerializeUInt32(word) == nullptr) return;
}

DeviceVertexArray* MeshVertexBuffer::DeviceArray(bool refill)
{
    // The array was set up over this exact memory, count and format. If one of them changed, for
    // instance because data grew and moved, the array would read the wrong bytes, so it is dropped
    // and made again below.
    if (m_array && (m_array->GetCount() != vertexCount || m_arrayFlags != format.flags || m_array->Data() != data.data()))
        m_array.reset();
    if (!m_array) {
        RenderDevice* device = GetCurrentRenderDevice();
        if (device == nullptr || vertexCount == 0) return nullptr;
        m_array.reset(device->CreateDeviceVertexArray());
        if (!m_array ||
            !m_array->InitOver(data.data(), format, vertexCount, m_private, m_keepData, m_noSwap, m_formatMask)) {
            m_array.reset();
            return nullptr;
        }
        m_arrayFlags = format.flags;
        m_uploaded = false;
    }
    if (refill || !m_uploaded) {
        // The array reads the vertices where the readers wrote them, in the mesh's layout; the
        // lock marks them for the next fill.
        if (m_array->Lock(0, vertexCount) == nullptr) return nullptr;
        m_array->Unlock(0, vertexCount);
        m_uploaded = true;
    }
    return m_array.get();
}

// The cached values change on success alone. DrawIndexed takes a negative cachedA to mean that the
// batch has not been drawn yet.
bool MeshVertexBuffer::Draw(std::uint32_t type, std::uint32_t start, std::uint32_t primitiveCount,
                            std::int32_t& cachedA, std::int32_t& cachedB)
{
    RenderDevice* device = GetCurrentRenderDevice();
    DeviceVertexArray* vertices = DeviceArray(false);
    if (device == nullptr || vertices == nullptr) return false;
    if (!vertices->DrawPrimitives(type, start, primitiveCount)) return false;
    cachedA = static_cast<std::int32_t>(start);
    cachedB = static_cast<std::int32_t>(primitiveCount);
    return true;
}

// Brings both device arrays up to date before drawing. The first successful pass stores startIndex
// in cachedA, so the later passes of the same material draw skip the index refill unless dirty is
// set. A failed draw leaves the cached values alone, and a negative one asks for the refill again.
bool MeshVertexBuffer::DrawIndexed(std::uint32_t type, std::uint32_t startIndex, std::uint32_t indexCount,
                                   std::uint32_t primitiveCount, std::uint32_t lowestIndex, std::uint32_t vertexRange,
                                   std::uint32_t baseVertex, MeshIndexBuffer& indices, bool dirty,
                                   std::int32_t& cachedA, std::int32_t& cachedB, std::uint32_t instances)
{
    (void)indexCount, (void)baseVertex, (void)instances;
    RenderDevice* device = GetCurrentRenderDevice();
    // A cached draw of the same instance and pass keeps the uploaded indices.
    const bool refill = dirty || cachedA < 0;
    DeviceVertexArray* vertices = DeviceArray(false);
    IndexArray* deviceIndices = indices.DeviceArray(refill);
    if (device == nullptr || vertices == nullptr || deviceIndices == nullptr) return false;
    if (startIndex == 0) {
        // The whole index array from its start: it uploads (and rebases) its indices itself.
        if (!vertices->DrawIndexed(*deviceIndices, type, primitiveCount)) return false;
    } else {
        // A later part of the indices: drawn as the array uploaded them, so rebased ones reach
        // their vertices from the array's lowest index on.
        IndexBuffer* buffer = deviceIndices->GetIndexBuffer();
        std::uint32_t uploadStart = 0;
        if (buffer == nullptr || !deviceIndices->PrepareIndices(*buffer, &uploadStart)) return false;
        // With auto range the uploaded indices count from the lowest one, so an array whose lowest
        // index is 100 draws from base 100 over vertexRange vertices. Without it the base is 0 and
        // the range has to reach the last vertex: lowest index 40 with a range of 20 gives 60.
        const std::uint32_t base = deviceIndices->IsAutoRange() ? deviceIndices->GetLowest() : 0;
        const std::uint32_t range = deviceIndices->IsAutoRange() ? vertexRange : lowestIndex + vertexRange;
        // The array's indices begin at uploadStart in the device buffer, so startIndex is counted
        // from there.
        if (!vertices->DrawIndexedRange(*buffer, type, uploadStart + startIndex, primitiveCount, base, range))
            return false;
    }
    cachedA = static_cast<std::int32_t>(startIndex);
    cachedB = static_cast<std::int32_t>(primitiveCount);
    return true;
}

static bool MeshPassIsDrawn(const MaterialPass& pass)
{
    return pass.diffuseColor.a != 0.0f || (pass.flagsA & MaterialPass::kReadyWhenTransparent) != 0;
}

// An alpha of exactly 0 makes the draw invisible; a missing colour does not. The second colour
// matters only when withPassState is set.
static bool MeshDrawIsVisible(const MeshDrawContext& context, bool withPassState)
{
    if (context.colour != nullptr && context.colour[3] == 0.0f) return false;
    return !withPassState || context.secondColour == nullptr || context.secondColour[3] != 0.0f;
}

// Calls drawOne for each pass the device accepts and returns true if at least one of them drew.
// The counters tell why the others did not. The pass index is looked up in material but used in
// runtimeMaterial, so the two must hold their passes in the same order. A refused pass or draw
// does not end the loop.
template <class DrawOne>
bool MeshVertexBuffer::DrawPasses(const Material* material, const Material* runtimeMaterial,
                                  const MeshDrawContext& context, bool withPassState, DrawOne&& drawOne)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    MeshBatchDrawCounts& counts = GetMeshBatchDrawCounts();
    if (material == nullptr || runtimeMaterial == nullptr) {
        ++counts.withoutMaterial;
        return false;
    }
    // A draw of no strength shows nothing: no pass is set up for it.
    if (!MeshDrawIsVisible(context, withPassState)) {
        ++counts.invisible;
        return false;
    }
    const std::uint32_t mask = runtimeMaterial->DrawConditionMask(true);
    const std::array<float, 4> tint =
        context.colour != nullptr
            ? std::array<float, 4>{context.colour[0], context.colour[1], context.colour[2], context.colour[3]}
            : std::array<float, 4>{1, 1, 1, 1};
    bool drew = false;
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint8_t index = material->LookupPass(k, MeshDrawPassKind(), mask);
        if (index == 0xFF || index >= runtimeMaterial->passes.size()) {
            // A miss at the first lookup means there is no pass to draw at all; a later miss just
            // ends the sequence and is not counted.
            if (k == 0) ++counts.withoutPass;
            break;
        }
        // The passes end at a missing one, and at a transparent one not marked to draw anyway:
        // the passes after it build on what it would have drawn.
        const MaterialPass* pass = runtimeMaterial->passes[index].get();
        if (pass == nullptr || !MeshPassIsDrawn(*pass)) break;
        MaterialLayer layer;
        pass->ToDeviceLayer(layer);
        if (!device->ApplyMaterialPass(nullptr, layer, tint, {0, 0, 0}, false, context.renderTime)) {
            ++counts.passRefused;
        } else if (!drawOne()) {
            ++counts.drawRefused;
        } else {
            ++counts.passesDrawn;
            drew = true;
        }
    }
    return drew;
}

bool MeshVertexBuffer::DrawWithMaterial(std::uint32_t type, std::uint32_t start, std::uint32_t primitiveCount,
                                        const Material* material, const Material* runtimeMaterial,
                                        const MeshDrawContext& context, std::int32_t& cachedA, std::int32_t& cachedB)
{
    return DrawPasses(material, runtimeMaterial, context, true,
                      [&]() { return Draw(type, start, primitiveCount, cachedA, cachedB); });
}

// A second colour with zero alpha does not hide this draw, unlike in the two other material draws.
bool MeshVertexBuffer::DrawIndexedWithMaterial(std::uint32_t type, std::uint32_t startIndex, std::uint32_t indexCount,
                                               std::uint32_t primitiveCount, std::uint32_t lowestIndex,
                                               std::uint32_t vertexRange, std::uint32_t baseVertex,
                                               MeshIndexBuffer& indices, const Material* material,
                                               const Material* runtimeMaterial, const MeshDrawContext& context,
                                               bool dirty, std::int32_t& cachedA, std::int32_t& cachedB,
                                               std::uint32_t instances)
{
    return DrawPasses(material, runtimeMaterial, context, false, [&]() {
        return DrawIndexed(type, startIndex, indexCount, primitiveCount, lowestIndex, vertexRange, baseVertex, indices,
                           dirty, cachedA, cachedB, instances);
    });
}

// Differs from DrawIndexedWithMaterial in the visibility test alone: here a second colour with
// zero alpha hides the draw.
bool MeshVertexBuffer::DrawIndexedSkinnedWithMaterial(std::uint32_t type, std::uint32_t startIndex,
                                                      std::uint32_t indexCount, std::uint32_t primitiveCount,
                                                      std::uint32_t lowestIndex, std::uint32_t vertexRange,
                                                      std::uint32_t baseVertex, MeshIndexBuffer& indices,
                                                      const Material* material, const Material* runtimeMaterial,
                                                      const MeshDrawContext& context, bool dirty, std::int32_t& cachedA,
                                                      std::int32_t& cachedB, std::uint32_t instances)
{
    return DrawPasses(material, runtimeMaterial, context, true, [&]() {
        return DrawIndexed(type, startIndex, indexCount, primitiveCount, lowestIndex, vertexRange, baseVertex, indices,
                           dirty, cachedA, cachedB, instances);
    });
}

// Returns null when memory runs out. The buffer has no vertices to draw until Create, CopyFrom or
// Serialize fills it, and it is given back through Release.
MeshVertexBuffer* CreateMeshVertexBuffer()
{
    return new (std::nothrow) MeshVertexBuffer();
}

// Returns null when memory runs out; Create or Serialize must fill the buffer before it can be
// drawn.
MeshIndexBuffer* CreateMeshIndexBuffer()
{
    return new (std::nothrow) MeshIndexBuffer();
}
