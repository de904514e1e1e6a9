/*
 * Works out where each component of a vertex lies from the bits of its format word, and keeps the
 * vertex bytes with a box and bone list derived from them. Create sets the layout and count and
 * obtains storage: owned heap bytes, bytes lent by a subclass or a device buffer. Passes that
 * change vertices bracket their work with Lock and Unlock, which a subclass may override. Changing
 * vertices does not refresh the box or bones; UpdateDerived does that on request. Serialize
 * normalizes vectors before writing and exchanges colour bytes after reading.
 */
#include "engine/client/geometry/VertexArray.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeBuffer.h"

using namespace vertexword;

namespace vertexarray_detail {

// Relaxed access is enough because the flag stands alone: no other data is published through it.
std::atomic<bool> g_swappedColours{false};

// Copies the bytes because a float in a vertex may be unaligned: three unpacked weights put three
// index bytes before the first weight.
float ReadFloat(const std::uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

Vec3 ReadVec3(const std::uint8_t* p)
{
    return {ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8)};
}

void WriteVec3(std::uint8_t* p, const Vec3& v)
{
    const float f[3] = {v.x, v.y, v.z};
    std::memcpy(p, f, sizeof f);
}

// One path for both directions: writing sends the bits out and gets the same value back, reading
// replaces them.
void SerializeFloat(Archive& archive, float& value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    archive.SerializeUInt32(bits);
    std::memcpy(&value, &bits, 4);
}

} // namespace vertexarray_detail

using namespace vertexarray_detail;

void SetSwappedVertexColours(bool swapped)
{
    g_swappedColours.store(swapped, std::memory_order_relaxed);
}

bool GetSwappedVertexColours()
{
    return g_swappedColours.load(std::memory_order_relaxed);
}

// Packed weights lie one byte apart and number at most four, so slot must stay below 4 there; a
// byte of 51 gives 0.2. Unpacked ones are floats four bytes apart.
float VertexLayout::Weight(const std::uint8_t* vertex, std::uint32_t slot) const
{
    if (PackedWeights()) return vertex[blendWeights + slot] / 255.0f;
    return ReadFloat(vertex + blendWeights + 4 * slot);
}

// Each offset is recorded before its size is added, so an absent component gets the offset of
// whatever follows it; test the bit with Has before using one. Word 0x152 gives position 0, normal
// 12, diffuse 24, first texture pair 28 and stride 36.
VertexLayout ComputeVertexLayout(std::uint32_t word)
{
    VertexLayout l;
    l.word = word;
    l.plain = true;
    std::uint32_t at = 0;
    l.position = at;
    // The full position wins when its bits and the compact bit are both set, and plain then stays
    // true.
    if ((word & kPositionMask) != 0) {
        at += 12;
    } else if ((word & kCompactPosition) != 0) {
        at += 4;
        l.plain = false;
    }
    l.normal = at;
    if ((word & kNormal) != 0) at += 12;
    l.pointSize = at;
    if ((word & kPointSize) != 0) at += 4;
    l.diffuse = at;
    if ((word & kDiffuse) != 0) at += 4;
    l.specular = at;
    if ((word & kSpecular) != 0) at += 4;
    const std::uint32_t pairs = word & kTexturePairMask;
    // Pair counts 1 to 8 are accepted; a field of 0x900 or more counts as no pairs.
    l.texturePairs = pairs >= 0x100 && pairs <= 0x800 ? pairs >> 8 : 0;
    for (std::uint32_t i = 0; i < 8; ++i) {
        l.texturePair[i] = at;
        if (i < l.texturePairs) at += 8;
    }
    l.tangent = at;
    if ((word & kTangent) != 0) {
        at += 12;
        l.plain = false;
    }
    l.binormal = at;
    if ((word & kBinormal) != 0) {
        at += 12;
        l.plain = false;
    }
    l.weightCount = (word & kWeightCountMask) >> 16;
    // Packed vertices take four index bytes and four weight bytes whatever the count, so a count
    // above 4 adds no room.
    const bool packed = l.weightCount > 0 && (word & kPackedWeights) != 0;
    l.boneIndices = at;
    at += packed ? 4 : l.weightCount;
    l.blendWeights = at;
    at += packed ? 4 : 4 * l.weightCount;
    if (l.weightCount > 0) l.plain = false;
    // This goes to the next step even from an exact multiple: 36 becomes 64, and 32 becomes 64
    // too. Strides of 256 or more are left as they are.
    if ((word & kPadded) != 0 && at < 256) at = (at / 32 + 1) * 32;
    l.stride = at;
    return l;
}

VertexArray::VertexArray()
{
    m_box.Reset();
}

VertexArray::~VertexArray()
{
    Release();
}

bool VertexArray::Create(std::uint32_t count, std::uint32_t word, std::uint8_t firstCreationByte,
                         std::uint8_t secondCreationByte, bool swap)
{
    if (count == 0) return false;
    m_layout = ComputeVertexLayout(word);
    m_count = count;
    m_firstCreationByte = firstCreationByte;
    m_secondCreationByte = secondCreationByte;
    m_swap = swap;
    // Locking every vertex once tests that the subclass can supply the buffer; the count must be
    // set before this, since Lock checks the range against it.
    if (m_deviceBacked) {
        if (Lock(0, count) == nullptr) return false;
        Unlock(0, count);
        return true;
    }
    // Lent bytes stay in use; the lender must provide room for the new count and stride.
    if (!m_ownsBytes) return true;
    std::free(m_bytes);
    m_bytes = nullptr;
    const std::uint64_t size = std::uint64_t{count} * m_layout.stride;
    // A word that selects no components has stride 0, which succeeds with no storage.
    if (size == 0) return true;
    if (size > 0xFFFFFFFFu) return false;
    m_bytes = static_cast<std::uint8_t*>(std::calloc(1, static_cast<std::size_t>(size)));
    return m_bytes != nullptr;
}

// Forgets the pointer without freeing it, so owned bytes must be released first, as Clear does.
void VertexArray::Reset()
{
    m_layout = VertexLayout();
    m_count = 0;
    m_bytes = nullptr;
    m_firstCreationByte = 1;
    m_secondCreationByte = 0;
    m_dirty = m_changed = m_deviceBacked = m_swap = m_sprite = false;
    m_box.Reset();
    m_bones.Clear();
    m_ownsBytes = true;
}

// Frees heap bytes alone: device memory belongs to the subclass, and a lent pointer is kept as it
// was.
void VertexArray::Release()
{
    if (m_ownsBytes && !m_deviceBacked) std::free(m_bytes);
    if (m_ownsBytes) m_bytes = nullptr;
    m_bones.Clear();
}

void VertexArray::Clear()
{
    Release();
    Reset();
}

void VertexArray::UseExternalBytes(std::uint8_t* bytes)
{
    if (m_ownsBytes && !m_deviceBacked) std::free(m_bytes);
    m_bytes = bytes;
    m_ownsBytes = bytes == nullptr;
}

std::uint8_t* VertexArray::Lock(std::uint32_t first, std::uint32_t count)
{
    // The sum is taken in 64 bits because in 32 bits first 1 with count 0xFFFFFFFF would wrap to 0
    // and pass.
    if (m_bytes == nullptr || first >= m_count || std::uint64_t{first} + count > m_count) return nullptr;
    return m_bytes + std::size_t{first} * m_layout.stride;
}

void VertexArray::Unlock(std::uint32_t, std::uint32_t) {}

// The index is not compared with the count, so the caller must keep it in range.
std::uint8_t* VertexArray::GetVertex(std::uint32_t index)
{
    m_dirty = true;
    return m_bytes != nullptr ? m_bytes + std::size_t{index} * m_layout.stride : nullptr;
}

void VertexArray::ComputeBox(const std::uint8_t* bytes)
{
    m_box.Reset();
    // A compact position is not decoded here; such an array ends with the box just reset.
    if (bytes == nullptr || (m_layout.word & kPositionMask) == 0) return;
    const bool sprite = m_sprite && m_layout.texturePairs >= 2;
    for (std::uint32_t v = 0; v < m_count; ++v) {
        const std::uint8_t* vertex = bytes + std::size_t{v} * m_layout.stride;
        Vec3 p = ReadVec3(vertex + m_layout.position);
        // Exchanges y and z for the box alone; the stored vertex keeps its order.
        if (m_swap) std::swap(p.y, p.z);
        if (!sprite) {
            m_box.AddPoint(p);
            continue;
        }
        // A sprite's second texture pair holds its extents, and the larger one widens the box
        // along all three axes. Position (1, 2, 3) with extents 0.5 and 2 covers (-1, 0, 1) to (3,
        // 4, 5).
        const float e = std::max(ReadFloat(vertex + m_layout.texturePair[1]),
                                 ReadFloat(vertex + m_layout.texturePair[1] + 4));
        for (const Vec3& d : {Vec3(e, 0, 0), Vec3(0, e, 0), Vec3(0, 0, e)}) {
            m_box.AddPoint(p + d);
            m_box.AddPoint(p - d);
        }
    }
}

void VertexArray::ComputeBones(const std::uint8_t* bytes)
{
    m_bones.Clear();
    if (bytes == nullptr || m_layout.weightCount == 0) return;
    const std::uint32_t slots = m_layout.PackedWeights() ? std::min<std::uint32_t>(m_layout.weightCount, 4)
                                                         : m_layout.weightCount;
    // Runs from the last vertex to the first, which decides the order of the bone list and so of
    // the stored record. The smallest non-zero packed weight, 1/255 or about 0.0039, is above the
    // threshold.
    for (std::uint32_t v = m_count; v-- > 0;) {
        const std::uint8_t* vertex = bytes + std::size_t{v} * m_layout.stride;
        for (std::uint32_t s = 0; s < slots; ++s)
            if (m_layout.Weight(vertex, s) > 0.0002f) m_bones.AddUnique(vertex[m_layout.boneIndices + s]);
    }
}

// Both flags are cleared even when neither result is asked for, so a caller that passes false
// twice just acknowledges the changes.
void VertexArray::UpdateDerived(bool bounds, bool bones)
{
    m_dirty = false;
    m_changed = false;
    if (!bounds && !bones) return;
    // Reading needs no lock of the array's own bytes (a lock would mark them for upload).
    const std::uint8_t* bytes = !m_deviceBacked ? m_bytes : m_count != 0 ? Lock(0, m_count) : nullptr;
    if (bounds) ComputeBox(bytes);
    if (bones) ComputeBones(bytes);
    if (m_deviceBacked && bytes != nullptr) Unlock(0, m_count);
}

void VertexArray::NormalizeVectors()
{
    const std::uint32_t parts[3][2] = {
        {kNormal, m_layout.normal}, {kTangent, m_layout.tangent}, {kBinormal, m_layout.binormal}};
    // Has is true when at least one of the bits is set, so the loop below tests each component
    // again.
    if (m_count == 0 || !m_layout.Has(kNormal | kTangent | kBinormal)) return;
    std::uint8_t* bytes = Lock(0, m_count);
    if (bytes == nullptr) return;
    for (std::uint32_t v = 0; v < m_count; ++v)
        for (const auto& [bit, offset] : parts) {
            if (!m_layout.Has(bit)) continue;
            std::uint8_t* at = bytes + std::size_t{v} * m_layout.stride + offset;
            const Vec3 n = ReadVec3(at);
            const float squared = n.x * n.x + n.y * n.y + n.z * n.z;
            // The tolerance applies to the squared length, so a length of 1.00005 is left
            // untouched and needs no square root.
            if (std::fabs(squared - 1.0f) <= 0.0002f) continue;
            const float length = std::sqrt(squared);
            // Lengths up to 0.000001 would blow up in the division, so they become a default Vec3;
            // a NaN length fails the comparison and ends the same way.
            WriteVec3(at, length > 0.000001f ? Vec3(n.x / length, n.y / length, n.z / length) : Vec3());
        }
    Unlock(0, m_count);
}

// A second run undoes the first, so it must run once for each load of raw bytes.
void VertexArray::SwapColourBytes()
{
    if (!GetSwappedVertexColours() || !m_layout.Has(kDiffuse | kSpecular) || m_count == 0) return;
    std::uint8_t* bytes = Lock(0, m_count);
    if (bytes == nullptr) return;
    for (std::uint32_t v = 0; v < m_count; ++v) {
        std::uint8_t* vertex = bytes + std::size_t{v} * m_layout.stride;
        if (m_layout.Has(kDiffuse)) std::swap(vertex[m_layout.diffuse], vertex[m_layout.diffuse + 2]);
        if (m_layout.Has(kSpecular)) std::swap(vertex[m_layout.specular], vertex[m_layout.specular + 2]);
    }
    Unlock(0, m_count);
}

// On reading, the word and count come first because they give the size of the bytes that follow. A
// stored count of 0 is refused, since Create rejects it.
void VertexArray::Serialize(Archive& archive)
{
    if (archive.IsWriting()) NormalizeVectors();
    std::uint32_t word = m_layout.word;
    std::uint32_t count = m_count;
    archive.SerializeUInt32(word);
    archive.SerializeUInt32(count);
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        const std::uint32_t size = m_count * m_layout.stride;
        std::uint8_t* out = archive.GetBytes(size);
        const std::uint8_t* bytes = size != 0 ? Lock(0, m_count) : nullptr;
        if (out != nullptr && bytes != nullptr) std::memcpy(out, bytes, size);
        if (bytes != nullptr) Unlock(0, m_count);
    } else {
        const VertexLayout layout = ComputeVertexLayout(word);
        const std::uint64_t size = std::uint64_t{count} * layout.stride;
        // The vertices must be in the record before storage is made for them.
        const std::uint8_t creation = layout.weightCount == 0 ? 1 : 0;
        if (size > archive.GetBytesLeft() || !Create(count, word, creation, creation, false)) {
            archive.SetError(E_FAIL);
            return;
        }
        // This is null for a layout of stride 0, where Create succeeds without storage.
        std::uint8_t* bytes = Lock(0, count);
        if (bytes == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        const std::uint8_t* in = archive.GetBytes(static_cast<std::uint32_t>(size));
        if (in != nullptr) std::memcpy(bytes, in, static_cast<std::size_t>(size));
        Unlock(0, count);
        SwapColourBytes();
        // Tested after Unlock so that the lock is released on this path too.
        if (in == nullptr) return;
    }
    for (float* f : {&m_box.min.x, &m_box.min.y, &m_box.min.z, &m_box.max.x, &m_box.max.y, &m_box.max.z})
        SerializeFloat(archive, *f);
    SerializeBuffer(archive, m_bones);
}
