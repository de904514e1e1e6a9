/*
 * Keeps vertex and index data in memory, brings it into device buffers when a draw needs it, and
 * answers ray picks and skinning on the same vertex bytes. Writes only leave marks (dirty ranges,
 * a stale converted copy, a refill flag); the next draw converts, uploads and clears them. A draw
 * prepares vertices first, then indices, and then adds up the base vertex from where both landed.
 * Buffers are either owned by the array or borrowed from the active graphics core, and only owned
 * ones are deleted here.
 */
#include "engine/client/render/core/vertex/DeviceVertexArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>
#include <cfloat>

#include "core/serialize/Archive.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/kernel/SkinVertices.h"

namespace devicearray_detail {

using Vec = std::array<float, 3>;

Vec Sub(const Vec& a, const Vec& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
// Operand order sets the sign: x cross y gives (0, 0, 1), and y cross x gives (0, 0, -1). The
// picks rely on this to tell a triangle's front from its back.
Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const Vec& a, const Vec& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The position is taken from the first twelve bytes of a vertex, whatever else its format holds.
// The bytes are copied out because a stride need not leave them aligned for a float.
Vec Position(const std::uint8_t* vertices, std::uint32_t stride, std::uint32_t index)
{
    Vec v;
    std::memcpy(v.data(), vertices + static_cast<std::size_t>(index) * stride, sizeof(v));
    return v;
}

// Segment against the box of the vertices (slab test).
bool HitsBox(const PickRay& ray, const Vec& low, const Vec& high)
{
    // t0 and t1 bound the part of the segment still inside every slab seen so far. From x = -5
    // along +x with length 10 against a box from -1 to 1, the x slab gives 4 and 6, so 4 to 6
    // remains.
    float t0 = 0.0f, t1 = ray.length;
    for (int a = 0; a < 3; ++a) {
        const auto i = static_cast<std::size_t>(a);
        // A ray parallel to a slab would divide by almost zero. It can only pass when its origin
        // already lies between the two planes, and then it does not narrow the interval.
        if (std::fabs(ray.direction[i]) < 1e-12f) {
            if (ray.origin[i] < low[i] || ray.origin[i] > high[i]) return false;
            continue;
        }
        float ta = (low[i] - ray.origin[i]) / ray.direction[i];
        float tb = (high[i] - ray.origin[i]) / ray.direction[i];
        // A negative direction meets the high plane first, so the two crossings are put in order
        // before they narrow the interval.
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

} // namespace devicearray_detail

using namespace devicearray_detail;

// Vertices that n primitives of a type take up. Type 4 uses three of its own per primitive, so 4
// primitives need 12; types 5 and 6 need two to begin with and one more each, so 4 need 6. An
// unknown type gives 0, which DrawPrimitives refuses.
std::uint32_t VerticesForPrimitives(std::uint32_t type, std::uint32_t n)
{
    switch (type) {
    case 1: return n;
    case 2: return 2 * n;
    case 3: return n + 1;
    case 4: return 3 * n;
    case 5:
    case 6: return n + 2;
    default: return 0;
    }
}

// Adds a written range while keeping the list free of ranges that lie wholly inside another. With
// {10, 5} listed, adding {11, 2} changes nothing, while adding {8, 10} replaces it. Ranges that
// only overlap in part are both kept, so some vertices may be uploaded twice. A range that runs
// past the array is ignored.
void AddDirtyRange(std::vector<DirtyRange>& ranges, std::uint32_t first, std::uint32_t count, std::uint32_t vertexCount)
{
    if (first >= vertexCount || static_cast<std::uint64_t>(first) + count > vertexCount) return;
    const std::uint64_t end = static_cast<std::uint64_t>(first) + count;
    for (std::size_t i = 0; i < ranges.size();) {
        const DirtyRange& r = ranges[i];
        const std::uint64_t rEnd = static_cast<std::uint64_t>(r.first) + r.count;
        if (r.first <= first && rEnd >= end) return;
        if (r.first >= first && rEnd <= end) {
            // The index is not advanced after this, because the range moved here has not been
            // tested yet.
            ranges[i] = ranges.back(); // the last range moves into the freed place
            ranges.pop_back();
            continue;
        }
        ++i;
    }
    ranges.push_back({first, count});
}

IndexArray::~IndexArray()
{
    Reset();
}

// Sets up count zeroed indices of 2 or 4 bytes. A wrong size is refused before Reset, so the old
// contents survive that failure. Without an active graphics core the array still works as plain
// memory and has no buffer.
bool IndexArray::Init(std::uint32_t count, std::uint32_t indexSize, bool autoRange, bool ownBuffer, bool keep)
{
    if (indexSize != 2 && indexSize != 4) return false;
    Reset();
    m_count = count;
    m_indexSize = indexSize;
    m_data.assign(static_cast<std::size_t>(count) * indexSize, 0);
    m_autoRange = autoRange;
    m_ownBuffer = ownBuffer;
    m_keep = keep;
    m_rangeDirty = true;
    m_needsUpload = true;
    if (GraphicsCore* core = GetActiveGraphicsCore()) {
        if (ownBuffer) {
            RenderDevice* device = GetCurrentRenderDevice();
            IndexBuffer* buffer = device != nullptr ? device->CreateIndexBuffer() : new (std::nothrow) IndexBuffer();
            if (buffer == nullptr) return false;
            if (!buffer->Init(count, keep ? std::uint32_t{IndexBuffer::kStatic} : 0u)) {
                delete buffer;
                return false;
            }
            m_buffer = buffer;
        } else {
            // The shared buffer stays the core's property; m_ownBuffer is false here, so Reset
            // will not delete it.
            m_buffer = core->GetSharedIndexBuffer();
        }
    }
    return true;
}

// The count comes first, then the raw index bytes. Reading rebuilds the array with 2-byte indices
// and keeps its range and buffer settings.
void IndexArray::Serialize(Archive& archive)
{
    std::uint32_t count = m_count;
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        const bool ownBuffer = m_ownBuffer, keep = m_keep, autoRange = m_autoRange;
        // The count is checked against the bytes left before anything is allocated: 100 indices
        // need 200 bytes. The product is taken in 64 bits so that a huge count cannot wrap round
        // and pass.
        if (std::uint64_t{count} * 2 > archive.GetBytesLeft() || !Init(count, 2, autoRange, ownBuffer, keep)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    const std::uint32_t size = static_cast<std::uint32_t>(m_data.size());
    std::uint8_t* bytes = size != 0 ? archive.GetBytes(size) : nullptr;
    if (bytes != nullptr) {
        if (archive.IsWriting())
            std::memcpy(bytes, m_data.data(), size);
        else
            std::memcpy(m_data.data(), bytes, size);
    }
    m_needsUpload = true;
    m_rangeDirty = true;
}

void IndexArray::Reset()
{
    // Must run before m_ownBuffer is cleared below, as that flag alone tells an owned buffer from
    // the core's shared one.
    if (m_ownBuffer) delete m_buffer;
    m_buffer = nullptr;
    m_ownBuffer = false;
    m_keep = false;
    m_data.clear();
    m_count = 0;
    m_indexSize = 2;
    m_autoRange = true;
    m_rangeDirty = true;
    m_needsUpload = true;
    m_lowest = m_highest = 0;
}

// Any index may have changed while locked, so both the upload and the computed range are out of
// date.
void IndexArray::Unlock()
{
    m_needsUpload = true;
    m_rangeDirty = true;
}

// Gives the range by hand. This turns automatic ranging off, so ComputeRange leaves the values
// alone and PrepareIndices uploads the indices without rebasing them.
void IndexArray::SetRange(std::uint32_t lowest, std::uint32_t highest)
{
    m_lowest = lowest;
    m_highest = highest;
    m_rangeDirty = false;
    m_autoRange = false;
    m_needsUpload = true;
}

// Does no bounds check: i must be below the count. Copying the bytes widens both index sizes to 32
// bits without an aligned read.
std::uint32_t IndexArray::GetIndex(std::uint32_t i) const
{
    if (m_indexSize == 2) {
        std::uint16_t v;
        std::memcpy(&v, m_data.data() + i * 2u, 2);
        return v;
    }
    std::uint32_t v;
    std::memcpy(&v, m_data.data() + i * 4u, 4);
    return v;
}

// Finds the lowest and highest index once after a change; later calls return at once. Indices 7,
// 5, 9 give 5 and 9. Callers must run it before they read an automatic range.
void IndexArray::ComputeRange()
{
    if (!m_autoRange || !m_rangeDirty) return;
    m_lowest = UINT32_MAX;
    m_highest = 0;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const std::uint32_t v = GetIndex(i);
        m_lowest = std::min(m_lowest, v);
        m_highest = std::max(m_highest, v);
    }
    // The scan of an empty array leaves the starting maximum in m_lowest, which would otherwise be
    // used as a rebase offset.
    if (m_count == 0) m_lowest = 0;
    m_rangeDirty = false;
}

// Uploads the indices if needed and reports where they start in the buffer. An automatic range is
// rebased to its lowest index, so 5, 7, 9 go up as 0, 2, 4 and the draw has to add the 5 back
// through its base vertex.
bool IndexArray::PrepareIndices(IndexBuffer& buffer, std::uint32_t* outStart)
{
    ComputeRange();
    const std::uint32_t base = m_autoRange ? m_lowest : 0;
    // A buffer of the array's own keeps its fill until the indices change or the device loses
    // it; the core's shared buffer is a ring restarted every frame, so it takes them each draw.
    const bool lost = buffer.contentsLost || (!buffer.IsCpuWritable() && !buffer.HasDeviceObject());
    if (!m_needsUpload && !lost && m_ownBuffer && &buffer == m_buffer) {
        if (outStart != nullptr) *outStart = m_uploadStart;
        return true;
    }
    std::vector<std::uint8_t> rebased;
    const void* source = m_data.data();
    if (base != 0) {
        rebased.resize(m_data.size());
        for (std::uint32_t i = 0; i < m_count; ++i) {
            const std::uint32_t v = GetIndex(i) - base;
            if (m_indexSize == 2) {
                // Subtracting the lowest index only makes a value smaller, so a 16-bit index still
                // fits in 16 bits.
                const auto s = static_cast<std::uint16_t>(v);
                std::memcpy(rebased.data() + i * 2u, &s, 2);
            } else {
                std::memcpy(rebased.data() + i * 4u, &v, 4);
            }
        }
        source = rebased.data();
    }
    buffer.SetIndexSize(m_indexSize);
    // A rebased copy is temporary: the buffer must not keep it as its source.
    std::uint32_t start = 0;
    if (!buffer.Fill(m_count, source, base == 0, &start)) return false;
    if (outStart != nullptr) *outStart = start;
    // Remembered for later draws that skip the upload. The flags are cleared only after a
    // successful fill, so a failed one is tried again at the next draw.
    m_uploadStart = start;
    buffer.contentsLost = false;
    m_needsUpload = false;
    return true;
}

// For callers without a ready box: scans every vertex to build one, then goes on to the overload
// that takes a box. The scan costs a full pass over the vertices on each call.
bool RayIntersectTriangles(const PickRay& ray, const std::uint8_t* vertices, std::uint32_t stride,
                           std::uint32_t vertexCount, const IndexArray& indices, bool twoSided, VertexPickHit& hit)
{
    // A stride under 12 cannot hold a three-float position. On this and every other miss, hit is
    // left as it was.
    if (vertices == nullptr || vertexCount == 0 || stride < 12) return false;
    Vec low = Position(vertices, stride, 0), high = low;
    for (std::uint32_t i = 1; i < vertexCount; ++i) {
        const Vec p = Position(vertices, stride, i);
        for (std::size_t a = 0; a < 3; ++a)
            low[a] = std::min(low[a], p[a]), high[a] = std::max(high[a], p[a]);
    }
    const BoundingBox box(Vec3(low[0], low[1], low[2]), Vec3(high[0], high[1], high[2]));
    return RayIntersectTriangles(ray, box, vertices, stride, vertexCount, indices, twoSided, hit);
}

namespace devicearray_detail {

// The plane and side tests of a triangle that passed the barycentric ones: out of line, as few
// triangles get this far. False when the triangle is degenerate or faces the wrong way.
__attribute__((noinline)) bool FacesTheSegment(const Vec& origin, const Vec& end, const Vec& A, const Vec& e1,
                                               const Vec& e2, bool twoSided, Vec& normal)
{
    // The winding decides the front: with B - A along x and C - A along y the normal points along
    // +z, so an origin at positive z is in front.
    Vec n = Cross(e1, e2);
    const float nl = std::sqrt(Dot(n, n));
    // Written as a negated comparison so that a NaN length is rejected along with a degenerate
    // triangle.
    if (!(nl > 1e-6f)) return false;
    n = {n[0] / nl, n[1] / nl, n[2] / nl};
    // Signed distances of the segment's two ends from the plane. Within 0.0002 an end counts as
    // lying on the plane (side 0), so rounding does not lose a segment that starts or stops at the
    // surface.
    const float s0 = Dot(n, Sub(origin, A));
    const float s1 = Dot(n, Sub(end, A));
    const int side0 = s0 > 0.0002f ? 1 : s0 < -0.0002f ? -1 : 0;
    const int side1 = s1 > 0.0002f ? 1 : s1 < -0.0002f ? -1 : 0;
    if (!twoSided) {
        // One-sided: the segment must not start behind the triangle, and one that starts in front
        // must not also end in front. Distances 2 and -3 pass; 2 and 1 do not reach the plane; -2
        // and 3 come from behind.
        if (side0 < 0 || (side0 != 0 && side1 > 0)) return false;
    } else if (side0 * side1 > 0) {
        return false;
    }
    normal = n;
    return true;
}

// The nearest triangle the segment hits; indexAt(k) gives the vertex of corner k. The cheap
// barycentric rejections come first (every test must pass, so the order does not change the
// triangle hit; most triangles of a mesh fail them). The ray and the best hit are held in
// locals, and each coordinate is read on its own: stores to the hit would otherwise make every
// iteration reload the ray, and a three-float copy read back as wider words stalls each vertex.
template <class IndexAt>
bool NearestTriangle(const PickRay& ray, const std::uint8_t* vertices, std::uint32_t stride, std::uint32_t vertexCount,
                     std::uint32_t corners, IndexAt&& indexAt, bool twoSided, VertexPickHit& hit)
{
    const Vec origin = ray.origin, direction = ray.direction;
    const float length = ray.length;
    const Vec end{origin[0] + direction[0] * length, origin[1] + direction[1] * length,
                  origin[2] + direction[2] * length};
    const auto at = [vertices, stride](std::uint32_t index) {
        const std::uint8_t* p = vertices + std::size_t{index} * stride;
        float x, y, z;
        std::memcpy(&x, p, 4);
        std::memcpy(&y, p + 4, 4);
        std::memcpy(&z, p + 8, 4);
        return Vec{x, y, z};
    };
    // Distances are measured in lengths of the direction vector. Starting here means that a
    // triangle at 10000 or beyond is not reported, however long the ray is.
    float best = 10000.0f;
    bool found = false;
    Vec bestPoint{}, bestNormal{};
    // Corners left over after the last full triangle are ignored: 7 corners make 2 triangles.
    for (std::uint32_t t = 0; t + 2 < corners; t += 3) {
        const std::uint32_t ia = indexAt(t), ib = indexAt(t + 1), ic = indexAt(t + 2);
        // An index outside the vertices drops its triangle before any vertex is read; the rest are
        // still tested.
        if (ia >= vertexCount || ib >= vertexCount || ic >= vertexCount) continue;
        const Vec A = at(ia), B = at(ib), C = at(ic);
        const Vec e1 = Sub(B, A), e2 = Sub(C, A);
        const Vec p = Cross(direction, e2);
        const float det = Dot(e1, p);
        // Near zero, the ray runs parallel to the triangle's plane and 1 / det would blow up. Both
        // signs go on, since FacesTheSegment decides about back faces.
        if (std::fabs(det) <= 2e-7f) continue;
        const float inv = 1.0f / det;
        const Vec s = Sub(origin, A);
        const float u = Dot(s, p) * inv;
        // u and v are the weights of the edges A to B and A to C. The point is inside the triangle
        // when neither is negative and their sum is at most 1; u = 0.25, v = 0.5 passes, u = 0.7,
        // v = 0.5 does not.
        if (u < 0.0f || u > 1.0f) continue;
        const Vec q = Cross(s, e1);
        const float v = Dot(direction, q) * inv;
        if (v < 0.0f || u + v > 1.0f) continue;
        const float dist = Dot(e2, q) * inv;
        // Neither zero nor the ray's length is compared here: the side tests that follow hold the
        // hit to the segment, within their tolerance. Of two triangles at an equal distance the
        // earlier one stays.
        if (!(dist < best)) continue;
        Vec n;
        if (!FacesTheSegment(origin, end, A, e1, e2, twoSided, n)) continue;
        best = dist;
        found = true;
        bestPoint = {A[0] + e1[0] * u + e2[0] * v, A[1] + e1[1] * u + e2[1] * v, A[2] + e1[2] * u + e2[2] * v};
        bestNormal = n;
    }
    if (found) {
        hit.point = bestPoint;
        hit.normal = bestNormal;
        // Stored as a fraction of the segment: a hit 5 along a ray of length 20 gives 0.25. The
        // search does not look at an earlier value in hit, so a caller that picks through several
        // meshes must compare the results itself.
        hit.distance = best / length;
    }
    return found;
}

} // namespace devicearray_detail

// The box must enclose every vertex in use and be in the same space as the ray, since a ray that
// misses it is turned away before any triangle is tested.
bool RayIntersectTriangles(const PickRay& ray, const BoundingBox& box, const std::uint8_t* vertices,
                           std::uint32_t stride, std::uint32_t vertexCount, const IndexArray& indices, bool twoSided,
                           VertexPickHit& hit)
{
    if (vertices == nullptr || vertexCount == 0 || stride < 12) return false;
    if (!HitsBox(ray, {box.min.x, box.min.y, box.min.z}, {box.max.x, box.max.y, box.max.z})) return false;
    return NearestTriangle(
        ray, vertices, stride, vertexCount, indices.GetCount(), [&](std::uint32_t k) { return indices.GetIndex(k); },
        twoSided, hit);
}

// Picks over raw 16-bit indices, without a box test. With no index pointer the vertices are taken
// in order, three to a triangle, and indexCount is ignored.
bool RayIntersectTriangles(const PickRay& ray, const std::uint8_t* vertices, std::uint32_t stride,
                           std::uint32_t vertexCount, const std::uint16_t* indices, std::uint32_t indexCount,
                           bool twoSided, VertexPickHit& hit)
{
    if (vertices == nullptr || vertexCount == 0 || stride < 12) return false;
    if (indices == nullptr)
        return NearestTriangle(ray, vertices, stride, vertexCount, vertexCount, [](std::uint32_t k) { return k; },
                               twoSided, hit);
    return NearestTriangle(
        ray, vertices, stride, vertexCount, indexCount, [indices](std::uint32_t k) { return std::uint32_t{indices[k]}; },
        twoSided, hit);
}

// ---------------------------------------------------------------- device vertex arrays

VertexFormat VertexFormatOfLayout(const VertexLayout& l)
{
    VertexFormat f;
    f.flags = l.word;
    f.stride = l.stride;
    f.texCoordCount = l.texturePairs;
    f.blendWeightCount = l.weightCount;
    f.positionOffset = l.position;
    f.normalOffset = l.normal;
    f.pointSizeOffset = l.pointSize;
    f.diffuseOffset = l.diffuse;
    f.specularOffset = l.specular;
    std::copy(std::begin(l.texturePair), std::end(l.texturePair), std::begin(f.texCoordOffset));
    f.tangentOffset = l.tangent;
    f.binormalOffset = l.binormal;
    f.blendIndicesOffset = l.boneIndices;
    f.blendWeightsOffset = l.blendWeights;
    // The layout does not carry this setting, so it is taken from the format built for the same
    // flag word.
    f.useFlagWord = BuildVertexFormat(l.word).useFlagWord;
    return f;
}

DeviceVertexArray* RenderDevice::CreateDeviceVertexArray()
{
    return new (std::nothrow) DeviceVertexArray();
}

IndexArray* RenderDevice::CreateIndexArray()
{
    return new (std::nothrow) IndexArray();
}

// Goes through the render device only while a graphics core is active, and otherwise makes a plain
// array. The caller owns the result, which is null when memory runs out.
IndexArray* CreateIndexArray()
{
    RenderDevice* device = GetActiveGraphicsCore() != nullptr ? GetCurrentRenderDevice() : nullptr;
    return device != nullptr ? device->CreateIndexArray() : new (std::nothrow) IndexArray();
}

DeviceVertexArray::~DeviceVertexArray()
{
    DropBuffers(false);
    delete m_savedPrivate;
}

// Lets go of the current buffer. An owned one is deleted or, on request, set aside in
// m_savedPrivate for CreateDeviceBuffer to pick up again; if that place is taken it is deleted
// after all. A shared buffer is only forgotten.
void DeviceVertexArray::DropBuffers(bool savePrivate)
{
    if (m_buffer != nullptr && m_ownsBuffer) {
        if (savePrivate && m_savedPrivate == nullptr)
            m_savedPrivate = m_buffer;
        else
            delete m_buffer;
    }
    m_buffer = nullptr;
    m_ownsBuffer = false;
}

// Creates the vertex storage, works out which format the device gets, and decides whether a
// converted copy is needed. It also succeeds without a graphics core, but then there is no device
// buffer and PrepareForDraw will refuse to draw.
bool DeviceVertexArray::Init(std::uint32_t count, std::uint32_t flags, bool privateBuffer, bool keepData,
                             bool noSwap, std::uint32_t mask)
{
    if (!Create(count, flags, privateBuffer ? 1 : 0, keepData ? 1 : 0, !noSwap)) return false;
    m_mask = mask;
    GraphicsCore* core = GetActiveGraphicsCore();
    const int type = core != nullptr ? core->GetType() : 0;
    std::uint32_t device = flags & 0xF2;
    // The device format keeps only the flag bits that the core type takes, and the caller's mask
    // cuts it further. With flags 0x10112 and a full mask, type 2 gives 0x112, while type 3 keeps
    // 0x10000 and adds 0x8000, giving 0x18112.
    if (core == nullptr || type > 1) device = flags & 0x700000F2;
    device |= flags & 0xF00;
    if (core == nullptr || ((flags & 0xFF0000) != 0 && type > 2)) device |= (flags & 0xFF0000) | 0x8000;
    device &= mask;
    m_sourceFormat = m_hasExternalFormat ? m_externalFormat : VertexFormatOfLayout(GetLayout());
    m_deviceFormat = BuildVertexFormat(device);
    // Only arrays on the shared buffer get a converted copy, and only when the formats differ or
    // swapping is allowed. Private arrays hand their source format to the buffer's fill instead.
    const bool needsCopy = !privateBuffer && !(flags == device && noSwap);
    m_converted.clear();
    if (needsCopy) {
        const std::uint64_t bytes = std::uint64_t{count} * m_deviceFormat.stride;
        // The product is taken in 64 bits and limited to what 32 can hold: 134217728 vertices of
        // 32 bytes are one byte too many.
        if (bytes > 0xFFFFFFFFu) return false;
        m_converted.assign(static_cast<std::size_t>(bytes), 0);
    }
    m_dirty = true;
    m_convertedBox.Reset();
    m_convertedBoxValid = false;
    return core == nullptr || CreateDeviceBuffer();
}

// Builds the array over the caller's vertices and layout. Reset has to come first, because it
// clears m_hasExternalFormat, which Init reads to use the given layout as the source format.
bool DeviceVertexArray::InitOver(std::uint8_t* vertices, const VertexFormat& layout, std::uint32_t count,
                                 bool privateBuffer, bool keepData, bool noSwap, std::uint32_t mask)
{
    Reset();
    UseExternalBytes(vertices);
    m_externalFormat = layout;
    m_hasExternalFormat = true;
    return Init(count, layout.flags, privateBuffer, keepData, noSwap, mask);
}

// Gets the buffer that draws will use. A private array takes back its saved buffer or makes a new
// one, and marks the whole array for upload; a shared array asks the core for a buffer of its
// device format and does not own it.
bool DeviceVertexArray::CreateDeviceBuffer()
{
    DropBuffers(false);
    m_dirtyRanges.clear();
    if (IsPrivate()) {
        VertexBuffer* buffer = m_savedPrivate;
        m_savedPrivate = nullptr;
        if (buffer == nullptr) {
            RenderDevice* device = GetCurrentRenderDevice();
            buffer = device != nullptr ? device->CreateVertexBuffer() : new (std::nothrow) VertexBuffer();
            if (buffer == nullptr) return false;
            if (!buffer->Init(GetCount(), m_deviceFormat.flags, KeepsData() ? std::uint32_t{VertexBuffer::kStatic} : 0u)) {
                delete buffer;
                return false;
            }
        }
        m_buffer = buffer;
        m_ownsBuffer = true;
        m_dirtyRanges.push_back({0, GetCount()});
        return true;
    }
    GraphicsCore* core = GetActiveGraphicsCore();
    m_buffer = core != nullptr ? core->GetSharedVertexBuffer(m_deviceFormat.flags, GetCount()) : nullptr;
    return m_buffer != nullptr;
}

void DeviceVertexArray::Reset()
{
    DropBuffers(false);
    delete m_savedPrivate;
    m_savedPrivate = nullptr;
    Clear();
    m_converted.clear();
    m_dirty = true;
    m_convertedBox.Reset();
    m_convertedBoxValid = false;
    m_dirtyRanges.clear();
    m_refill = false;
    m_hasExternalFormat = false;
}

// Records what the write will make stale: a range for a private buffer, the converted copy if
// there is one, or else the shared upload. The marks are set here and not in Unlock, so the
// writing must be finished before the next draw consumes them.
std::uint8_t* DeviceVertexArray::Lock(std::uint32_t first, std::uint32_t count)
{
    std::uint8_t* bytes = VertexArray::Lock(first, count);
    if (bytes == nullptr) return nullptr;
    if (IsPrivate()) {
        AddDirtyRange(m_dirtyRanges, first, count, GetCount());
        m_refill = true;
    } else if (!m_converted.empty()) {
        m_dirty = true;
    } else {
        m_refill = true;
    }
    return bytes;
}

void DeviceVertexArray::Unlock(std::uint32_t first, std::uint32_t count)
{
    VertexArray::Unlock(first, count);
}

// Copies the settings and the vertices, or shares the other array's bytes. A private array that
// keeps its data is shared even when the caller did not ask for it, and other must then keep those
// bytes alive for this one.
bool DeviceVertexArray::CopyFrom(DeviceVertexArray& other, bool shareData)
{
    const bool share = shareData || (other.IsPrivate() && other.KeepsData());
    Reset();
    if (share) UseExternalBytes(other.MutableData());
    if (!Init(other.GetCount(), other.GetLayout().word, other.IsPrivate(), other.KeepsData(), other.IsNoSwap(),
              0xFFFFFFFF))
        return false;
    if (!share) {
        std::uint8_t* to = Lock(0, GetCount());
        const std::uint8_t* from = other.Data();
        if (to == nullptr || from == nullptr) return false;
        std::memcpy(to, from, std::size_t{GetCount()} * GetLayout().stride);
        Unlock(0, GetCount());
    }
    // Box and bones are set last because Init resets the converted box.
    Box() = other.GetBox();
    m_convertedBox = other.m_convertedBox;
    m_convertedBoxValid = true;
    Bones() = other.GetBones();
    return true;
}

// Switches between a private and a shared buffer. The private one is set aside rather than
// deleted, so that switching back can reuse it.
void DeviceVertexArray::SetPrivate(bool privateBuffer)
{
    if (privateBuffer == IsPrivate()) return;
    DropBuffers(true);
    SetCreationBytes(privateBuffer ? 1 : 0, 0);
    if (GetActiveGraphicsCore() != nullptr) CreateDeviceBuffer();
}

// Copies vertices of the other array to the same position plus offset, converting their format.
// With first 4, count 3 and offset 10, vertices 4 to 6 land at 14 to 16, so this array needs at
// least 17. Anything out of range fails before a byte is written.
bool DeviceVertexArray::CopyVerticesFrom(const DeviceVertexArray& other, std::uint32_t first, std::uint32_t count,
                                         std::uint32_t offset)
{
    const std::uint64_t destinationEnd = std::uint64_t{first} + offset + count;
    if (std::uint64_t{first} + count > other.GetCount() || destinationEnd > GetCount() || other.Data() == nullptr)
        return false;
    const std::uint8_t* from = other.Data() + std::size_t{first} * other.GetLayout().stride;
    if (!m_converted.empty()) {
        // With a converted copy, the vertices go straight into it in the device format, and
        // m_refill keeps the next draw from reusing an earlier upload.
        ConvertVertices(from, other.m_sourceFormat, m_converted.data() + std::size_t{first + offset} * m_deviceFormat.stride,
                        m_deviceFormat, count, false);
        m_convertedBox = GetBox();
        m_convertedBoxValid = true;
        if (IsPrivate()) AddDirtyRange(m_dirtyRanges, first + offset, count, GetCount());
        m_refill = true;
        return true;
    }
    std::uint8_t* to = Lock(first + offset, count);
    if (to == nullptr) return false;
    ConvertVertices(from, other.m_sourceFormat, to, m_sourceFormat, count, false);
    Unlock(first + offset, count);
    return true;
}

// Rebuilds the converted copy from the source vertices after a Lock. The box is taken at the same
// moment, so that picks test the converted vertices against the box that belongs to them.
void DeviceVertexArray::RefreshConverted()
{
    if (m_converted.empty() || !m_dirty || Data() == nullptr) return;
    ConvertVertices(Data(), m_sourceFormat, m_converted.data(), m_deviceFormat, GetCount(), IsSwapped());
    m_convertedBox = GetBox();
    m_convertedBoxValid = true;
    m_dirty = false;
}

// Uploads to m_buffer, which must be set, from the converted copy if there is one.
// RefreshConverted has to run first, or stale vertices go up. A private buffer ignores first and
// count and takes its dirty ranges; a shared one takes just the range asked for.
bool DeviceVertexArray::FillDeviceBuffer(std::uint32_t first, std::uint32_t count, std::uint32_t* outStart)
{
    VertexBuffer& buffer = *m_buffer;
    const bool converted = !m_converted.empty();
    auto request = [&](std::uint32_t from, std::uint32_t n) {
        VertexFillRequest r;
        r.start = from;
        r.count = n;
        r.source = converted ? m_converted.data() + std::size_t{from} * m_deviceFormat.stride
                             : Data() + std::size_t{from} * m_sourceFormat.stride;
        r.sourceFormat = converted ? m_deviceFormat : m_sourceFormat;
        // The converted copy was already swapped when it was built, so only source bytes may still
        // ask for it.
        r.swap = !converted && IsSwapped();
        return r;
    };
    if (IsPrivate()) {
        // A buffer that lost its contents takes the whole array; otherwise the ranges written
        // since the last fill go, even into a static buffer that was filled before.
        if (!buffer.HasDeviceObject() && !KeepsData()) m_dirtyRanges.assign(1, {0, GetCount()});
        if (m_refill || !buffer.IsFilledStatic())
            for (const DirtyRange& range : m_dirtyRanges) {
                VertexFillRequest r = request(range.first, range.count);
                // The buffer may keep the source only when this one fill covers the whole array.
                r.keep = KeepsData() && range.first == 0 && range.count == GetCount();
                if (!buffer.Fill(r)) return false;
            }
        // Reached only when every fill worked; after a failure the ranges stay listed and the next
        // draw tries them again.
        m_dirtyRanges.clear();
        m_refill = false;
        if (outStart != nullptr) *outStart = 0;
    } else {
        VertexFillRequest r = request(first, count);
        r.outStart = outStart;
        if (!buffer.Fill(r)) return false;
    }
    buffer.contentsLost = false;
    return true;
}

// Makes the vertices ready and binds their buffer, leaving in outStart, which must not be null,
// where they begin. The optional key and value let a later draw skip the upload. They do not
// record the vertex range, so a caller needs a separate pair for each range it draws.
bool DeviceVertexArray::PrepareForDraw(const IndexArray* indices, std::uint32_t* cacheKey, std::uint32_t* cacheValue,
                                       std::uint32_t* outStart)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (m_buffer == nullptr || device == nullptr || Data() == nullptr) {
        if (device != nullptr) device->SetDrawFailed(true);
        return false;
    }
    const bool shared = !IsPrivate();
    const bool convertedCurrent = m_converted.empty() || !m_dirty;
    // The earlier upload is still usable if nothing was written since and the shared buffer's wrap
    // count has not moved. After a wrap its place may hold other vertices, so it is filled again.
    if (shared && convertedCurrent && !m_refill && cacheKey != nullptr && cacheValue != nullptr &&
        *cacheKey == m_buffer->GetWrapCount()) {
        *outStart = *cacheValue;
    } else {
        RefreshConverted();
        std::uint32_t first = 0, count = GetCount();
        if (indices != nullptr) {
            // The range is worked out lazily, so it must be brought up to date before the lowest
            // index is read. The cast is for that update alone; the indices do not change.
            const_cast<IndexArray*>(indices)->ComputeRange();
            first = indices->GetLowest();
            count = indices->VertexCount();
        }
        std::uint32_t start = 0;
        if (!FillDeviceBuffer(first, count, &start)) {
            device->SetDrawFailed(true);
            return false;
        }
        if (shared) m_refill = false;
        // A shared fill places the range's first vertex at start; a private buffer holds the
        // whole array from 0.
        *outStart = shared ? start : 0;
        if (shared && cacheKey != nullptr && cacheValue != nullptr) {
            *cacheKey = m_buffer->GetWrapCount();
            *cacheValue = *outStart;
        }
    }
    device->SetVertexBuffer(*m_buffer);
    return true;
}

// Draws without indices. Type 4 with first 6 and 2 primitives needs vertices 6 to 11, so an array
// of fewer than 12 is refused. The whole array is uploaded, and first is added to the place where
// it begins.
bool DeviceVertexArray::DrawPrimitives(std::uint32_t type, std::uint32_t first, std::uint32_t primitives,
                                       std::uint32_t* cacheKey, std::uint32_t* cacheValue)
{
    const std::uint32_t vertices = VerticesForPrimitives(type, primitives);
    if (vertices == 0 || std::uint64_t{first} + vertices > GetCount()) return false;
    std::uint32_t start = 0;
    if (!PrepareForDraw(nullptr, cacheKey, cacheValue, &start)) return false;
    return GetCurrentRenderDevice()->DrawPrimitive(type, *m_buffer, start + first, primitives);
}

// Draws through an index array. Vertices go first, since PrepareForDraw also settles the index
// range; it also checks that there is a render device, which the last call relies on.
bool DeviceVertexArray::DrawIndexed(IndexArray& indices, std::uint32_t type, std::uint32_t primitives,
                                    std::uint32_t* cacheKey, std::uint32_t* cacheValue)
{
    IndexBuffer* indexBuffer = indices.GetIndexBuffer();
    if (indexBuffer == nullptr || indices.GetCount() == 0) return false;
    std::uint32_t start = 0;
    if (!PrepareForDraw(&indices, cacheKey, cacheValue, &start)) return false;
    std::uint32_t startIndex = 0;
    if (!indices.PrepareIndices(*indexBuffer, &startIndex)) return false;
    // Indices arrive rebased to the lowest one when the range is automatic; a shared fill
    // starts at the lowest vertex, a private buffer holds the whole array.
    std::uint32_t base = start;
    // Take lowest 5 and index 7. Automatic: the index goes up as 2, so a shared fill at 100 needs
    // base 100 (vertex at 102) and a private buffer base 5 (vertex 7). Given by hand: the index
    // stays 7, so the shared base is 95 and the private base 0.
    if (IsPrivate() && indices.IsAutoRange()) base += indices.GetLowest();
    if (!IsPrivate() && !indices.IsAutoRange()) base -= indices.GetLowest();
    return GetCurrentRenderDevice()->DrawIndexedPrimitive(type, *m_buffer, base, indices.VertexCount(), *indexBuffer,
                                                          startIndex, primitives);
}

// Draws from an index buffer the caller filled, whose indices must count from lowest. With the
// array at 100 and lowest 20 the base is 120, so index 3 means vertex 23. The whole array is
// uploaded, not just the range.
bool DeviceVertexArray::DrawIndexedRange(IndexBuffer& indices, std::uint32_t type, std::uint32_t startIndex,
                                         std::uint32_t primitives, std::uint32_t lowest, std::uint32_t vertexRange,
                                         std::uint32_t* cacheKey, std::uint32_t* cacheValue)
{
    if (vertexRange == 0 || std::uint64_t{lowest} + vertexRange > GetCount()) return false;
    std::uint32_t start = 0;
    if (!PrepareForDraw(nullptr, cacheKey, cacheValue, &start)) return false;
    return GetCurrentRenderDevice()->DrawIndexedPrimitive(type, *m_buffer, start + lowest, vertexRange, indices,
                                                          startIndex, primitives);
}

// Picks against the converted copy when there is one, with its own stride, and otherwise against
// the source vertices. The converted box is used only once it has been set; until then the array's
// own box serves.
bool DeviceVertexArray::RayIntersect(const PickRay& ray, const IndexArray& indices, bool twoSided, VertexPickHit& hit) const
{
    const bool converted = m_convertedBoxValid && !m_converted.empty();
    const std::uint8_t* vertices = !m_converted.empty() ? m_converted.data() : Data();
    const std::uint32_t stride = !m_converted.empty() ? m_deviceFormat.stride : m_sourceFormat.stride;
    return RayIntersectTriangles(ray, converted ? m_convertedBox : GetBox(), vertices, stride, GetCount(), indices,
                                 twoSided, hit);
}

namespace {

// The values are matched by position, so their order must follow the members of SkinStreamLayout.
SkinStreamLayout CoreSkinLayoutOf(const VertexFormat& f)
{
    return {static_cast<std::int32_t>(f.blendWeightsOffset), static_cast<std::int32_t>(f.blendIndicesOffset),
            static_cast<std::int32_t>(f.normalOffset),       static_cast<std::int32_t>(f.tangentOffset),
            static_cast<std::int32_t>(f.binormalOffset),     f.blendWeightCount,
            static_cast<std::int32_t>(f.stride)};
}

} // namespace

// Transforms vertices by a bone palette into the output format. The box is six floats, lowest
// corner then highest, read and written only when accumulateBounds is set; it must hold starting
// values, as the bounds begin from them. With no vertices nothing is touched.
void SkinVertices(const std::uint8_t* input, const VertexFormat& inputFormat, std::uint8_t* output,
                      const VertexFormat& outputFormat, std::uint32_t count, const RenderMatrix* palette,
                      std::uint32_t paletteCount, std::uint8_t singleInfluence, bool transformNormals,
                      bool transformTangentFrame, bool accumulateBounds, bool swapYZ, float* box)
{
    if (count == 0) return;
    // At most 256 matrices are copied, into the matrix type that the kernel takes; later palette
    // entries are ignored.
    std::vector<SkinMatrix> aligned(std::min<std::uint32_t>(paletteCount, 256));
    for (std::size_t i = 0; i < aligned.size(); ++i) std::copy(palette[i].begin(), palette[i].end(), aligned[i].m);
    const SkinStreamLayout in = CoreSkinLayoutOf(inputFormat), out = CoreSkinLayoutOf(outputFormat);
    // A vector either format lacks has offset 0, where the position is: it is not transformed.
    transformNormals = transformNormals && inputFormat.Has(vertexflags::kNormal) && outputFormat.Has(vertexflags::kNormal);
    const std::uint32_t frame = vertexflags::kTangent | vertexflags::kBinormal;
    // The tangent frame is transformed only when both formats have the tangent and the binormal;
    // if either vector is absent on either side, both are left out.
    transformTangentFrame = transformTangentFrame && (inputFormat.flags & frame) == frame &&
                            (outputFormat.flags & frame) == frame;
    float bounds[8] = {};
    if (accumulateBounds) {
        // The kernel's bounds are two groups of four floats, so the box's highest corner starts at
        // element 4 and not 3. The fourth float of each group is filler and is not copied back.
        bounds[0] = box[0], bounds[1] = box[1], bounds[2] = box[2], bounds[3] = FLT_MAX;
        bounds[4] = box[3], bounds[5] = box[4], bounds[6] = box[5], bounds[7] = -FLT_MAX;
    }
    if (inputFormat.HasBlend() && inputFormat.Has(vertexflags::kPackedWeights)) {
        // The kernel reads weights as floats; packed ones (a byte each, 255 = 1) are unpacked a
        // run at a time into a copy with float weights, which the kernel then reads.
        const VertexFormat unpacked = BuildVertexFormat(inputFormat.flags & ~vertexflags::kPackedWeights);
        const SkinStreamLayout unpackedLayout = CoreSkinLayoutOf(unpacked);
        constexpr std::uint32_t kRun = 256;
        // The kernel may read 16 bytes at a vertex's position: room for the fourth float.
        std::vector<std::uint8_t> run(std::size_t(std::min(count, kRun)) * unpacked.stride + 16);
        // 600 vertices go in runs of 256, 256 and 88. Each run reuses the same scratch space while
        // the output moves on, and bounds carries over, so the final box covers every run.
        for (std::uint32_t first = 0; first < count; first += kRun) {
            const std::uint32_t n = std::min(count - first, kRun);
            ConvertVertices(input + std::size_t(first) * inputFormat.stride, inputFormat, run.data(), unpacked, n,
                            false);
            SkinVerticesSse(transformNormals, transformTangentFrame, accumulateBounds, swapYZ, aligned.data(),
                            singleInfluence, run.data(), &unpackedLayout, output + std::size_t(first) * outputFormat.stride,
                            &out, static_cast<std::int32_t>(n), bounds);
        }
    } else {
        SkinVerticesSse(transformNormals, transformTangentFrame, accumulateBounds, swapYZ, aligned.data(),
                        singleInfluence, input, &in, output, &out,
                        static_cast<std::int32_t>(std::min<std::uint32_t>(count, INT32_MAX)), bounds);
    }
    if (accumulateBounds) {
        box[0] = bounds[0], box[1] = bounds[1], box[2] = bounds[2];
        box[3] = bounds[4], box[4] = bounds[5], box[5] = bounds[6];
    }
}
