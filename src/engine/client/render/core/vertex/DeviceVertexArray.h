// DeviceVertexArray and IndexArray: geometry kept in CPU arrays and drawn through the device.
//
// A vertex array keeps its vertices in a source format and draws them either from a private
// vertex buffer, refilled range by range as they are marked dirty, or by appending them to the
// graphics core's shared buffer for the format. An index array keeps 16- or 32-bit indices and
// their range; uploads rebase them to the lowest index so that small vertex ranges of large
// arrays draw from the start of the buffer. Ray picking walks the triangles of an index array.
// DeviceVertexArray extends the processor-side VertexArray: a device format chosen for the
// active graphics core, an optional converted copy in that format, and the draws. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/geometry/VertexArray.h"
#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/core/vertex/VertexFormat.h"

class Archive;
class VertexBuffer;
class IndexBuffer;

// Vertices a draw of n primitives of a type reads.
std::uint32_t VerticesForPrimitives(std::uint32_t primitiveType, std::uint32_t primitives);

struct DirtyRange {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool operator==(const DirtyRange&) const = default;
};

// Adds a range of a vertex array of vertexCount vertices: ranges outside the array are
// ignored, a range already covered changes nothing, ranges it covers are dropped.
void AddDirtyRange(std::vector<DirtyRange>& ranges, std::uint32_t first, std::uint32_t count,
                   std::uint32_t vertexCount);

class IndexArray {
public:
    IndexArray() = default;
    IndexArray(const IndexArray&) = delete;
    IndexArray& operator=(const IndexArray&) = delete;
    ~IndexArray();

    // With a graphics core the array gets its own index buffer (static when kept) or uses the
    // core's shared one.
    bool Init(std::uint32_t count, std::uint32_t indexSize, bool autoRange = true, bool ownBuffer = false,
              bool keep = false);
    void Reset();
    // The index buffer the array feeds (null without a graphics core).
    IndexBuffer* GetIndexBuffer() const { return m_buffer; }
    void* Lock() { return m_data.data(); }
    void Unlock();
    void SetRange(std::uint32_t lowest, std::uint32_t highest);
    void ComputeRange();
    std::uint32_t GetLowest() const { return m_lowest; }
    std::uint32_t GetHighest() const { return m_highest; }
    std::uint32_t VertexCount() const { return m_highest - m_lowest + 1; }
    std::uint32_t GetCount() const { return m_count; }
    std::uint32_t GetIndexSize() const { return m_indexSize; }
    bool IsAutoRange() const { return m_autoRange; }
    bool OwnsBuffer() const { return m_ownBuffer; }
    bool Keeps() const { return m_keep; }
    std::uint32_t GetIndex(std::uint32_t i) const;
    // The stored record: the count, then the indices (read as 16-bit ones into an array made
    // with this array's buffer choices); a count beyond the record records E_FAIL.
    void Serialize(Archive& archive);
    // Writes the indices into the buffer, rebased to the lowest index when the range is automatic:
    // when they changed, when the buffer lost them, and always into the core's shared buffer.
    bool PrepareIndices(IndexBuffer& buffer, std::uint32_t* outStart = nullptr);

private:
    std::uint32_t m_count = 0;
    std::uint32_t m_indexSize = 2;
    std::vector<std::uint8_t> m_data;
    bool m_autoRange = true;
    bool m_ownBuffer = false;
    bool m_keep = false;
    IndexBuffer* m_buffer = nullptr;
    bool m_rangeDirty = true;
    bool m_needsUpload = true;
    std::uint32_t m_uploadStart = 0;
    std::uint32_t m_lowest = 0;
    std::uint32_t m_highest = 0;
};

// A new index array: the current device's when a graphics core is active, else a plain one (the
// two are the same object); for code that may run before the render engine starts. Null when
// memory runs out; the caller deletes it.
IndexArray* CreateIndexArray();

struct PickRay {
    std::array<float, 3> origin{};
    std::array<float, 3> direction{};
    float length = 1.0f;
};

struct VertexPickHit {
    std::array<float, 3> point{};
    std::array<float, 3> normal{};
    float distance = 0.0f; // fraction of the ray's length
};

// The nearest triangle of the index array that the ray segment hits (vertex positions are the
// first three floats of each vertex of the given stride); false when none is hit. The first
// form tests the box of the vertices first, the second the given box.
bool RayIntersectTriangles(const PickRay& ray, const std::uint8_t* vertices, std::uint32_t stride,
                           std::uint32_t vertexCount, const IndexArray& indices, bool twoSided, VertexPickHit& hit);
bool RayIntersectTriangles(const PickRay& ray, const BoundingBox& box, const std::uint8_t* vertices,
                           std::uint32_t stride, std::uint32_t vertexCount, const IndexArray& indices, bool twoSided,
                           VertexPickHit& hit);
// The same over 16-bit indices (null: consecutive vertex triples) without a box test, for
// callers that tested their own bounds.
bool RayIntersectTriangles(const PickRay& ray, const std::uint8_t* vertices, std::uint32_t stride,
                           std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount,
                           bool twoSided, VertexPickHit& hit);

// Vertices in a source format, drawn from a private vertex buffer (refilled by dirty ranges)
// or appended to the graphics core's shared buffer for the device format.
// Skins count vertices of the source format into the destination format with the SIMD
// kernel: both stream layouts come from the formats, the palette is copied into 16-byte-aligned
// entries first (at most 256), and a normal or tangent frame that either format lacks is left
// alone. Packed source weights (a byte each) are unpacked to floats before the kernel reads
// them. box, read and written only when accumulating bounds, is the 6-float {min x, y, z,
// max x, y, z}. Callers make sure every bone index of the source names a palette entry.
void SkinVertices(const std::uint8_t* input, const VertexFormat& inputFormat, std::uint8_t* output,
                  const VertexFormat& outputFormat, std::uint32_t count, const RenderMatrix* palette,
                  std::uint32_t paletteCount, std::uint8_t singleInfluence, bool transformNormals,
                  bool transformTangentFrame, bool accumulateBounds, bool swapYZ, float* box);

class DeviceVertexArray : public VertexArray {
public:
    DeviceVertexArray() = default;
    ~DeviceVertexArray() override;

    // The processor array (private buffer and keep-data as its creation bytes, swap = not
    // noSwap), then the device format and, with a graphics core, the device buffer.
    virtual bool Init(std::uint32_t count, std::uint32_t flags, bool privateBuffer, bool keepData, bool noSwap,
                      std::uint32_t mask);
    // The same over vertices its creator keeps (UseExternalBytes) in a layout of its own: the
    // array reads them in that layout rather than the one its flags give.
    bool InitOver(std::uint8_t* vertices, const VertexFormat& layout, std::uint32_t count, bool privateBuffer,
                  bool keepData, bool noSwap, std::uint32_t mask);
    virtual void Reset();
    std::uint8_t* Lock(std::uint32_t first, std::uint32_t count) override;
    void Unlock(std::uint32_t first, std::uint32_t count) override;
    virtual bool CopyFrom(DeviceVertexArray& other, bool shareData);
    void SetPrivate(bool privateBuffer);
    // Copies other's vertices [first, first + count) to first + offset here (into the converted
    // copy when there is one).
    bool CopyVerticesFrom(const DeviceVertexArray& other, std::uint32_t first, std::uint32_t count,
                          std::uint32_t offset);
    bool RayIntersect(const PickRay& ray, const IndexArray& indices, bool twoSided, VertexPickHit& hit) const;

    // Draws primitives of a type from vertex first on; the cache pair (shared buffer's wrap
    // count, start vertex) lets an unchanged array reuse its last fill of the shared buffer.
    virtual bool DrawPrimitives(std::uint32_t type, std::uint32_t first, std::uint32_t primitives,
                                std::uint32_t* cacheKey = nullptr, std::uint32_t* cacheValue = nullptr);
    virtual bool DrawIndexed(IndexArray& indices, std::uint32_t type, std::uint32_t primitives,
                             std::uint32_t* cacheKey = nullptr, std::uint32_t* cacheValue = nullptr);
    // Draws primitives from startIndex on of an index buffer several draws share, reaching
    // vertices [lowest, lowest + vertexRange) of this array; the indices are drawn as written.
    bool DrawIndexedRange(IndexBuffer& indices, std::uint32_t type, std::uint32_t startIndex, std::uint32_t primitives,
                          std::uint32_t lowest, std::uint32_t vertexRange, std::uint32_t* cacheKey = nullptr,
                          std::uint32_t* cacheValue = nullptr);

    const VertexFormat& GetSourceFormat() const { return m_sourceFormat; }
    const VertexFormat& GetDeviceFormat() const { return m_deviceFormat; }
    bool HasConvertedCopy() const { return !m_converted.empty(); }
    const std::uint8_t* ConvertedData() const { return m_converted.empty() ? nullptr : m_converted.data(); }
    bool IsConvertedDirty() const { return m_dirty; }
    const BoundingBox& GetConvertedBox() const { return m_convertedBox; }
    const std::vector<DirtyRange>& GetDirtyRanges() const { return m_dirtyRanges; }
    VertexBuffer* GetBufferInUse() const { return m_buffer; }
    bool IsPrivate() const { return GetFirstCreationByte() != 0; }
    bool KeepsData() const { return GetSecondCreationByte() != 0; }
    bool IsNoSwap() const { return !IsSwapped(); }

private:
    bool CreateDeviceBuffer();
    void DropBuffers(bool savePrivate);
    bool FillDeviceBuffer(std::uint32_t first, std::uint32_t count, std::uint32_t* outStart);
    bool PrepareForDraw(const IndexArray* indices, std::uint32_t* cacheKey, std::uint32_t* cacheValue,
                        std::uint32_t* outStart);
    void RefreshConverted();

    std::uint32_t m_mask = 0xFFFFFFFF;
    VertexFormat m_sourceFormat;
    VertexFormat m_externalFormat;
    bool m_hasExternalFormat = false;
    VertexFormat m_deviceFormat;
    std::vector<std::uint8_t> m_converted;
    bool m_dirty = true;
    BoundingBox m_convertedBox;
    bool m_convertedBoxValid = false;
    std::vector<DirtyRange> m_dirtyRanges;
    VertexBuffer* m_buffer = nullptr;
    bool m_ownsBuffer = false;
    bool m_refill = false;
    VertexBuffer* m_savedPrivate = nullptr;
};

// The source VertexFormat of a processor array's layout (its offsets, stride and counts).
VertexFormat VertexFormatOfLayout(const VertexLayout& layout);
