// DeviceVertexArray and IndexArray: geometry kept in CPU arrays and drawn through the device.
//
// A vertex array keeps its vertices in a source format and draws them either from a private
// vertex buffer, refilled range by range as they are marked dirty, or by appending them to the
// graphics core's shared buffer for the format. An index array keeps 16- or 32-bit indices and
// their range; uploads rebase them to the lowest index so that small vertex ranges of large
// arrays draw from the start of the buffer. Ray picking walks the triangles of an index array.
// This is the part of the device arrays the draw path needs; the CPU vertex array of the
// vertex-format unit becomes their base when it lands. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/render/core/VertexFormat.h"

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
    bool Init(std::uint32_t count, std::uint32_t indexSize, bool autoRange = true);
    void* Lock() { return m_data.data(); }
    void Unlock();
    void SetRange(std::uint32_t lowest, std::uint32_t highest);
    void ComputeRange();
    std::uint32_t GetLowest() const { return m_lowest; }
    std::uint32_t GetHighest() const { return m_highest; }
    std::uint32_t VertexCount() const { return m_highest - m_lowest + 1; }
    std::uint32_t GetCount() const { return m_count; }
    std::uint32_t GetIndexSize() const { return m_indexSize; }
    std::uint32_t GetIndex(std::uint32_t i) const;
    // Writes the indices into the buffer, rebased to the lowest index when the range is automatic.
    bool PrepareIndices(IndexBuffer& buffer, std::uint32_t* outStart = nullptr);

private:
    std::uint32_t m_count = 0;
    std::uint32_t m_indexSize = 2;
    std::vector<std::uint8_t> m_data;
    bool m_autoRange = true;
    bool m_rangeDirty = true;
    bool m_needsUpload = true;
    std::uint32_t m_lowest = 0;
    std::uint32_t m_highest = 0;
};

struct PickRay {
    std::array<float, 3> origin{};
    std::array<float, 3> direction{};
    float length = 1.0f;
};

struct PickHit {
    std::array<float, 3> point{};
    std::array<float, 3> normal{};
    float distance = 0.0f; // fraction of the ray's length
};

// The nearest triangle of the index array that the ray segment hits (vertex positions are the
// first three floats of each vertex of the given stride); false when none is hit.
bool RayIntersectTriangles(const PickRay& ray, const std::uint8_t* vertices, std::uint32_t stride,
                           std::uint32_t vertexCount, const IndexArray& indices, bool twoSided, PickHit& hit);
