#include "engine/client/render/mesh/MeshBuffers.h"

#include <algorithm>
#include <cstring>
#include <new>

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

bool MeshIndexBuffer::Create(std::uint32_t count, std::uint32_t indexSize, std::uint32_t optionA, std::uint32_t optionB,
                             std::uint32_t optionC)
{
    (void)optionA, (void)optionB, (void)optionC;
    if (indexSize != 2 || count > kMaxVertexBytes / 2) return false;
    try {
        indices.assign(count, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    lowest = highest = 0;
    return true;
}

void MeshIndexBuffer::SetVertexRange(std::uint32_t first, std::uint32_t last)
{
    lowest = first;
    highest = last;
}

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

bool MeshIndexBuffer::IndicesWithin(std::uint32_t vertexCount) const
{
    for (std::uint16_t index : indices)
        if (index >= vertexCount) return false;
    return true;
}

void MeshIndexBuffer::Serialize(Archive& archive)
{
    std::uint32_t count = GetCount();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        if (count > archive.GetBytesLeft() / 2 || !Create(count, 2, 1, 1, 1)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    std::uint8_t* bytes = archive.GetBytes(count * 2);
    if (bytes == nullptr) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (archive.IsWriting())
            serialize_detail::StoreLE16(bytes + i * 2, indices[i]);
        else
            indices[i] = serialize_detail::LoadLE16(bytes + i * 2);
    }
    if (archive.IsReading()) RefreshRange();
}

IndexBuffer* MeshIndexBuffer::DeviceBuffer(bool refill)
{
    if (!m_array) {
        if (GetCurrentRenderDevice() == nullptr || indices.empty()) return nullptr;
        m_array.reset(CreateIndexArray());
        // A buffer of its own, kept static; the draws give the vertex range, so the indices are
        // not rebased.
        if (!m_array || !m_array->Init(GetCount(), 2, false, true, true)) {
            m_array.reset();
            return nullptr;
        }
        refill = true;
    }
    IndexBuffer* buffer = m_array->GetIndexBuffer();
    if (buffer == nullptr) return nullptr;
    // An unchanged buffer is drawn as it was filled: the device buffers do not say whether they
    // still hold a static fill, so asking the array would upload the indices at every draw.
    if (!refill) return buffer;
    std::memcpy(m_array->Lock(), indices.data(), indices.size() * sizeof(std::uint16_t));
    m_array->Unlock();
    return m_array->PrepareIndices(*buffer) ? buffer : nullptr;
}

// ---- MeshVertexBuffer -----------------------------------------------------------------------

MeshVertexBuffer::~MeshVertexBuffer() = default;

std::int32_t MeshVertexBuffer::Release()
{
    const std::int32_t count = --m_references;
    if (count == 0) delete this;
    return count;
}

bool MeshVertexBuffer::Create(std::uint32_t count, std::uint32_t formatFlags, std::uint32_t optionA,
                              std::uint32_t optionB, std::uint32_t optionC, std::int32_t formatMask)
{
    (void)optionA, (void)optionB, (void)optionC, (void)formatMask;
    const VertexFormat built = BuildVertexFormat(formatFlags);
    if ((built.stride == 0 && count != 0) || std::uint64_t{count} * built.stride > kMaxVertexBytes) return false;
    try {
        data.assign(std::size_t{count} * built.stride, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    format = built;
    vertexCount = count;
    m_uploaded = false;
    return true;
}

std::uint8_t* MeshVertexBuffer::Lock(std::uint32_t first, std::uint32_t count)
{
    if (first > vertexCount || count > vertexCount - first || data.empty()) return nullptr;
    return data.data() + std::size_t{first} * format.stride;
}

void MeshVertexBuffer::Serialize(Archive& archive)
{
    std::uint32_t flags = format.flags;
    std::uint32_t count = vertexCount;
    if (archive.SerializeUInt32(flags) == nullptr || archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        const VertexFormat built = BuildVertexFormat(flags);
        if (std::uint64_t{count} * built.stride > archive.GetBytesLeft() || !Create(count, flags, 0, 0, 0, -1)) {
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
    if (m_array && (m_array->GetCount() != vertexCount || m_arrayFlags != format.flags || m_array->Data() != data.data()))
        m_array.reset();
    if (!m_array) {
        RenderDevice* device = GetCurrentRenderDevice();
        if (device == nullptr || vertexCount == 0) return nullptr;
        m_array.reset(device->CreateDeviceVertexArray());
        // A private buffer kept static: the mesh's vertices change only when it is written.
        if (!m_array || !m_array->InitOver(data.data(), format, vertexCount, true, true, true, 0xFFFFFFFF)) {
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
    IndexBuffer* deviceIndices = indices.DeviceBuffer(refill);
    if (device == nullptr || vertices == nullptr || deviceIndices == nullptr) return false;
    if (!vertices->DrawIndexedRange(*deviceIndices, type, startIndex, primitiveCount, lowestIndex, vertexRange))
        return false;
    cachedA = static_cast<std::int32_t>(startIndex);
    cachedB = static_cast<std::int32_t>(primitiveCount);
    return true;
}

template <class DrawOne>
bool MeshVertexBuffer::DrawPasses(const Material* material, const Material* runtimeMaterial,
                                  const MeshDrawContext& context, DrawOne&& drawOne)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    MeshBatchDrawCounts& counts = GetMeshBatchDrawCounts();
    if (material == nullptr || runtimeMaterial == nullptr) {
        ++counts.withoutMaterial;
        return false;
    }
    const std::uint32_t mask = runtimeMaterial->DrawConditionMask();
    const std::array<float, 4> tint =
        context.colour != nullptr
            ? std::array<float, 4>{context.colour[0], context.colour[1], context.colour[2], context.colour[3]}
            : std::array<float, 4>{1, 1, 1, 1};
    bool drew = false;
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint8_t index = material->LookupPass(k, MeshDrawPassKind(), mask);
        if (index == 0xFF || index >= runtimeMaterial->passes.size()) {
            if (k == 0) ++counts.withoutPass;
            break;
        }
        const MaterialPass* pass = runtimeMaterial->passes[index].get();
        if (pass == nullptr) continue;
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
    return DrawPasses(material, runtimeMaterial, context,
                      [&]() { return Draw(type, start, primitiveCount, cachedA, cachedB); });
}

bool MeshVertexBuffer::DrawIndexedWithMaterial(std::uint32_t type, std::uint32_t startIndex, std::uint32_t indexCount,
                                               std::uint32_t primitiveCount, std::uint32_t lowestIndex,
                                               std::uint32_t vertexRange, std::uint32_t baseVertex,
                                               MeshIndexBuffer& indices, const Material* material,
                                               const Material* runtimeMaterial, const MeshDrawContext& context,
                                               bool dirty, std::int32_t& cachedA, std::int32_t& cachedB,
                                               std::uint32_t instances)
{
    return DrawPasses(material, runtimeMaterial, context, [&]() {
        return DrawIndexed(type, startIndex, indexCount, primitiveCount, lowestIndex, vertexRange, baseVertex, indices,
                           dirty, cachedA, cachedB, instances);
    });
}

bool MeshVertexBuffer::DrawIndexedSkinnedWithMaterial(std::uint32_t type, std::uint32_t startIndex,
                                                      std::uint32_t indexCount, std::uint32_t primitiveCount,
                                                      std::uint32_t lowestIndex, std::uint32_t vertexRange,
                                                      std::uint32_t baseVertex, MeshIndexBuffer& indices,
                                                      const Material* material, const Material* runtimeMaterial,
                                                      const MeshDrawContext& context, bool dirty, std::int32_t& cachedA,
                                                      std::int32_t& cachedB, std::uint32_t instances)
{
    return DrawIndexedWithMaterial(type, startIndex, indexCount, primitiveCount, lowestIndex, vertexRange, baseVertex,
                                   indices, material, runtimeMaterial, context, dirty, cachedA, cachedB, instances);
}

MeshVertexBuffer* CreateMeshVertexBuffer()
{
    return new (std::nothrow) MeshVertexBuffer();
}

MeshIndexBuffer* CreateMeshIndexBuffer()
{
    return new (std::nothrow) MeshIndexBuffer();
}
