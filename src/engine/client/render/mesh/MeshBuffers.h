// MeshVertexBuffer and MeshIndexBuffer: the geometry of a render mesh — vertices and 16-bit
// indices kept in processor memory with their archive forms, drawn through the render
// device.
//
// A vertex buffer is reference counted (plain count, main thread) and shared between meshes
// cloned from one another; an index buffer is owned by its mesh's list. Archive readers
// check every count against the bytes left before allocating. Indices are checked against
// the vertex count (IndicesWithin) before any path reads vertices through them. The draw
// operations hand the processor copy to the render device's vertex and index arrays on first
// use (the vertices converted into the array's layout) and draw the batch's range through
// them; the two cached words of a batch let the buffer know the upload is current (a dirty draw
// re-fills it). With a material, the batch is drawn once for each pass the material's lookup
// table names for the current pass kind, at most three, stopping at a transparent pass that
// is not marked to draw anyway. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/render/core/vertex/VertexFormat.h"

class Archive;
class DeviceVertexArray;
class IndexArray;
class IndexBuffer;
class Material;
class VertexBuffer;

// The values the scene hands through a material draw to the device, unchanged.
struct MeshDrawContext {
    const float* colour = nullptr;
    const float* secondColour = nullptr;
    std::uint32_t value = 0;
    double renderTime = 0.0;
    const void* extra = nullptr;
};

// The scene's pass kind of the material draws (the renderer's technique number, 0-66).
std::uint32_t& MeshDrawPassKind();

// What became of the material draws of mesh batches since start-up. A batch that finds no pass or no
// resolved material draws nothing, so the shutdown log shows these beside the draws carried out.
struct MeshBatchDrawCounts {
    std::uint64_t passesDrawn = 0;     // passes whose draw call the device took
    std::uint64_t withoutPass = 0;     // batches whose material has no pass for the draw's kind and mask
    std::uint64_t withoutMaterial = 0; // batches without a resolved material or run-time material
    std::uint64_t invisible = 0;       // draws whose colour (or pass-state colour) has zero alpha
    std::uint64_t passRefused = 0;     // passes the device would not apply
    std::uint64_t drawRefused = 0;     // applied passes whose draw call the device refused
};
MeshBatchDrawCounts& GetMeshBatchDrawCounts() noexcept;

class MeshIndexBuffer {
public:
    MeshIndexBuffer() = default;
    virtual ~MeshIndexBuffer();
    MeshIndexBuffer(const MeshIndexBuffer&) = delete;
    MeshIndexBuffer& operator=(const MeshIndexBuffer&) = delete;

    // count 16-bit indices (only index size 2 exists); false when memory runs out. The options
    // are the device index array's: a buffer of its own (else the core's shared one), kept
    // static, and indices rebased to their lowest one on upload.
    virtual bool Create(std::uint32_t count, std::uint32_t indexSize, std::uint32_t ownBuffer, std::uint32_t keep,
                        std::uint32_t autoRange);
    std::uint16_t* Lock() { return indices.empty() ? nullptr : indices.data(); }
    // Makes the vertex range current after the indices were written.
    void Unlock() { RefreshRange(); }
    void SetVertexRange(std::uint32_t first, std::uint32_t last);
    void RefreshRange();
    // Every index below vertexCount.
    bool IndicesWithin(std::uint32_t vertexCount) const;
    void Serialize(Archive& archive);
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(indices.size()); }
    // The device's index array for these indices (made on first use with the creation options,
    // given the indices again when asked), or null without a device or a graphics core.
    IndexArray* DeviceArray(bool refill);
    const IndexArray* GetDeviceArray() const { return m_array.get(); }
    bool OwnsDeviceBuffer() const { return m_ownBuffer; }
    bool KeepsDeviceBuffer() const { return m_keep; }
    bool IsAutoRange() const { return m_autoRange; }

    std::vector<std::uint16_t> indices;
    std::uint32_t lowest = 0;
    std::uint32_t highest = 0;
    // The device's status byte of the buffer (the mesh flags read it; the device clears it).
    std::uint8_t status = 1;

private:
    std::unique_ptr<IndexArray> m_array;
    bool m_ownBuffer = true;
    bool m_keep = true;
    bool m_autoRange = true;
};

class MeshVertexBuffer {
public:
    MeshVertexBuffer() = default;
    MeshVertexBuffer(const MeshVertexBuffer&) = delete;
    MeshVertexBuffer& operator=(const MeshVertexBuffer&) = delete;

    std::int32_t AddRef() { return ++m_references; }
    // Destroys the buffer at zero; answers the new count.
    std::int32_t Release();

    // The options are the device vertex array's: a private vertex buffer (else the core's shared
    // one for the format), kept static, vertices not swapped, and the mask of the device format.
    virtual bool Create(std::uint32_t count, std::uint32_t formatFlags, std::uint32_t privateBuffer,
                        std::uint32_t keepData, std::uint32_t noSwap, std::int32_t formatMask);
    // Takes the source's vertices, bounds, word list and creation choices; the separate-device-copy
    // byte only when keepDeviceCopy. False when memory runs out (this buffer is left as it was).
    bool CopyFrom(const MeshVertexBuffer& source, bool keepDeviceCopy);
    // Copies source's vertices [first, first + count) to first + offset here, converted into this
    // buffer's layout; only those vertices go to the device again. False when a range is outside.
    bool CopyVertices(const MeshVertexBuffer& source, std::uint32_t first, std::uint32_t count, std::uint32_t offset);
    // Vertices first..first+count, or null when the range is outside the buffer.
    std::uint8_t* Lock(std::uint32_t first, std::uint32_t count);
    void Unlock() { m_uploaded = false; }
    void Serialize(Archive& archive);
    void SetStaticForm(bool on) { staticForm = on ? 1 : 0; }

    virtual bool Draw(std::uint32_t type, std::uint32_t start, std::uint32_t primitiveCount, std::int32_t& cachedA,
                      std::int32_t& cachedB);
    virtual bool DrawIndexed(std::uint32_t type, std::uint32_t startIndex, std::uint32_t indexCount,
                             std::uint32_t primitiveCount, std::uint32_t lowestIndex, std::uint32_t vertexRange,
                             std::uint32_t baseVertex, MeshIndexBuffer& indices, bool dirty, std::int32_t& cachedA,
                             std::int32_t& cachedB, std::uint32_t instances);
    virtual bool DrawWithMaterial(std::uint32_t type, std::uint32_t start, std::uint32_t primitiveCount,
                                  const Material* material, const Material* runtimeMaterial,
                                  const MeshDrawContext& context, std::int32_t& cachedA, std::int32_t& cachedB);
    virtual bool DrawIndexedWithMaterial(std::uint32_t type, std::uint32_t startIndex, std::uint32_t indexCount,
                                         std::uint32_t primitiveCount, std::uint32_t lowestIndex,
                                         std::uint32_t vertexRange, std::uint32_t baseVertex, MeshIndexBuffer& indices,
                                         const Material* material, const Material* runtimeMaterial,
                                         const MeshDrawContext& context, bool dirty, std::int32_t& cachedA,
                                         std::int32_t& cachedB, std::uint32_t instances);
    virtual bool DrawIndexedSkinnedWithMaterial(std::uint32_t type, std::uint32_t startIndex, std::uint32_t indexCount,
                                                std::uint32_t primitiveCount, std::uint32_t lowestIndex,
                                                std::uint32_t vertexRange, std::uint32_t baseVertex,
                                                MeshIndexBuffer& indices, const Material* material,
                                                const Material* runtimeMaterial, const MeshDrawContext& context,
                                                bool dirty, std::int32_t& cachedA, std::int32_t& cachedB,
                                                std::uint32_t instances);

    std::uint32_t GetCount() const { return vertexCount; }
    // The device's vertex array for these vertices (made or refilled when needed), or null
    // without a device.
    DeviceVertexArray* DeviceArray(bool refill);
    const DeviceVertexArray* GetDeviceArray() const { return m_array.get(); }
    bool IsPrivate() const { return m_private; }
    bool KeepsData() const { return m_keepData; }
    bool IsNoSwap() const { return m_noSwap; }
    std::uint32_t GetFormatMask() const { return m_formatMask; }

    Vec3 boundsMin, boundsMax;
    Vec3 secondMin, secondMax;
    std::uint8_t secondValid = 0;
    VertexFormat format;
    std::uint32_t vertexCount = 0;
    std::vector<std::uint8_t> data;
    std::uint8_t staticForm = 1;
    std::uint8_t separateDeviceCopy = 0;
    std::vector<std::uint32_t> extra; // the trailing word list of the archive form

protected:
    virtual ~MeshVertexBuffer();

private:
    // Draws once per pass of the lookup (at most three); drawOne issues one draw. Nothing is
    // drawn when the draw's colour has zero alpha, nor (withPassState) when its second colour has.
    template <class DrawOne>
    bool DrawPasses(const Material* material, const Material* runtimeMaterial, const MeshDrawContext& context,
                    bool withPassState, DrawOne&& drawOne);

    std::int32_t m_references = 1;
    bool m_private = true;
    bool m_keepData = true;
    bool m_noSwap = true;
    std::uint32_t m_formatMask = 0xFFFFFFFF;
    std::unique_ptr<DeviceVertexArray> m_array;
    std::uint32_t m_arrayFlags = 0;
    bool m_uploaded = false;
};

// A processor vertex buffer; its device copy is the render device's vertex array, made at the first draw.
MeshVertexBuffer* CreateMeshVertexBuffer();
MeshIndexBuffer* CreateMeshIndexBuffer();
