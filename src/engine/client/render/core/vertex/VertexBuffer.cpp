/*
 * Keeps vertices and indices in fixed-capacity buffers, filled through a virtual Lock and Unlock
 * pair that in these classes hands out a CPU block. Init sets the capacity and usage, and the
 * first lock allocates the bytes. Fill first gives a static buffer without a device object the
 * chance to create one through Restore, and otherwise picks a position and lock type, locks,
 * writes and unlocks. Dynamic fills advance a ring position. The wrap count moves whenever the
 * ring restarts, so a start position remembered with an older count is stale.
 */
#include "engine/client/render/core/vertex/VertexBuffer.h"

#include <cstring>

#include "engine/client/render/core/RenderDevice.h"

namespace vertexbuffer_detail {

// Both Init methods use this to add kCpuWritable for buffers not in system memory. Without a
// current device the answer is false. A dynamic buffer needs only the device's preference, while a
// static one also needs dynamicBuffersInVideoMemory to be off.
bool DerivedCpuWritable(bool dynamic)
{
    const RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    const RenderFeatureFlags& f = device->Features();
    return f.preferCpuWritableBuffers && (dynamic || !f.dynamicBuffersInVideoMemory);
}

// The CPU block of a plain buffer, made on first lock; size 0 locks to the end.
std::int32_t LockCpuBlock(GraphicsResource& resource, std::vector<std::uint8_t>& block, std::size_t bytes,
                          std::uint32_t offset, std::uint32_t size, void*& data)
{
    // A size change discards the old contents and zeroes the new block. For example, 100 indices
    // going from 2 to 4 bytes each turn 200 bytes into 400 at the next lock.
    if (block.size() != bytes) {
        block.assign(bytes, 0);
        resource.SetSystemBytes(static_cast<std::uint32_t>(bytes));
    }
    // An offset past the end leaves size at 0, and the range test below then rejects it.
    if (size == 0) size = offset <= bytes ? static_cast<std::uint32_t>(bytes - offset) : 0;
    // Widening the offset before adding keeps a large offset plus size from wrapping in 32 bits
    // and passing the test.
    if (static_cast<std::size_t>(offset) + size > bytes) {
        data = nullptr;
        return static_cast<std::int32_t>(0x80070057u);
    }
    data = block.data() + offset;
    resource.Touch();
    return 0;
}

} // namespace vertexbuffer_detail

// ---------------------------------------------------------------- VertexBuffer

void VertexBuffer::Describe(RefString& text) const
{
    text = RefString::FromFormat("%i verts, %i bytes each", static_cast<int>(m_capacity),
                                 static_cast<int>(m_format.stride));
}

// Allocates nothing: clearing the CPU block makes the next lock build a zeroed one of the new
// size. The capacity counts vertices, not bytes, and zero is refused.
bool VertexBuffer::Init(std::uint32_t count, std::uint32_t vertexFlags, std::uint32_t usage)
{
    if (count == 0) return false;
    m_capacity = count;
    m_format = BuildVertexFormat(vertexFlags);
    m_usage = usage;
    if ((usage & kSystemMemory) != 0 || vertexbuffer_detail::DerivedCpuWritable((usage & kDynamic) != 0))
        m_usage |= kCpuWritable;
    placement = (usage & kSystemMemory) == 0;
    m_wrapCount = 0;
    m_position = 0;
    m_appended = 0;
    m_cpu.clear();
    return true;
}

// Frees the contents but keeps capacity, format and usage, so the buffer can be locked again. The
// ring is restarted rather than zeroed, because the wrap count has to differ from the one callers
// may have remembered.
void VertexBuffer::Reset()
{
    contentsLost = false;
    m_keptSource = nullptr;
    m_cpu.clear();
    m_cpu.shrink_to_fit();
    SetSystemBytes(0);
    RestartRing();
}

void VertexBuffer::RestartRing()
{
    ++m_wrapCount;
    m_position = 0;
    m_appended = 0;
}

std::int32_t VertexBuffer::Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t, void*& data)
{
    return vertexbuffer_detail::LockCpuBlock(*this, m_cpu, static_cast<std::size_t>(m_capacity) * m_format.stride,
                                             offset, size, data);
}

// Stores only the pointer, not the vertices, so a source filled with keep set must stay alive and
// in place for as long as it is kept.
void VertexBuffer::KeepSource(const VertexFillRequest& request)
{
    m_keptSource = request.source;
    m_keptFormat = request.sourceFormat;
    m_keptNoSwap = !request.swap;
    m_keptStart = request.start;
    m_keptCount = request.count;
}

// Start positions are in vertices. A static buffer writes at the requested start, a dynamic one
// ignores it and chooses its own, reported through outStart. outStart is written only on success.
bool VertexBuffer::Fill(const VertexFillRequest& r)
{
    const bool dynamic = (m_usage & kDynamic) != 0;
    if (!dynamic && !HasDeviceObject()) {
        // Restore takes no arguments and reads the kept members, so the source is recorded first
        // even when the caller doesn't want it kept, and dropped again right after.
        KeepSource(r);
        Restore();
        if (!r.keep) ForgetSource();
        // The object's presence decides, not Restore's result: the base Restore returns true
        // without creating anything.
        if (HasDeviceObject()) {
            if (r.outStart != nullptr) *r.outStart = r.start;
            return true;
        }
        // Buffers without a separate device object (the plain class) are written through
        // their lock below.
        if (!IsCpuWritable() || dynamic) return false;
    }
    std::uint32_t lockType = kLockNoOverwrite;
    if (!dynamic) {
        m_position = r.start;
        if (r.start == 0 && r.count == m_capacity) lockType = kLockDiscard;
    } else {
        m_appended += r.count;
        if (r.count > m_capacity) return false;
        // With capacity 100 and position 80, a fill of 30 would end at 110, so the ring restarts:
        // the vertices go to 0 with a discard and the next fill starts at 30.
        if (m_position + r.count > m_capacity) {
            ++m_wrapCount;
            m_position = 0;
        }
        if (m_position == 0) lockType = kLockDiscard;
    }
    // Guards static fills, whose start comes from the caller: start 90 with 20 vertices in a
    // buffer of 100 is refused. The 64-bit sum can't wrap.
    if (static_cast<std::uint64_t>(m_position) + r.count > m_capacity) return false;
    const std::uint32_t stride = m_format.stride;
    const bool whole = m_position == 0 && r.count == m_capacity;
    void* data = nullptr;
    // A size of 0 asks for everything up to the end, which for a whole-buffer write is the full
    // buffer.
    if (Lock(m_position * stride, whole ? 0 : r.count * stride, lockType, data) != 0 || data == nullptr) return false;
    ++m_lockCount;
    if (r.keep) KeepSource(r);
    ConvertVertices(r.source, r.sourceFormat, data, m_format, r.count, r.swap);
    Unlock();
    if (r.outStart != nullptr) *r.outStart = m_position;
    // Moves only after the write, so a failed lock leaves the position where it was.
    if (dynamic) m_position += r.count;
    return true;
}

// Because the source format is the buffer's own and swap stays off, ConvertVertices reduces to one
// block copy. The source isn't kept, and start is left alone on failure.
bool VertexBuffer::Append(const void* vertices, std::uint32_t count, std::uint32_t stride, std::uint32_t& start)
{
    if (count == 0 || stride != m_format.stride) return false;
    VertexFillRequest request;
    request.count = count;
    request.source = vertices;
    request.sourceFormat = m_format;
    request.outStart = &start;
    return Fill(request);
}

// ---------------------------------------------------------------- IndexBuffer

void IndexBuffer::Describe(RefString& text) const
{
    text =
        RefString::FromFormat("%i indices (%i tris)", static_cast<int>(m_capacity), static_cast<int>(m_capacity / 3u));
}

// The usage bits are numbered differently from VertexBuffer's: 4 is kStatic here but kSystemMemory
// there, so usage values can't be shared between the two.
bool IndexBuffer::Init(std::uint32_t count, std::uint32_t usage)
{
    if (count == 0) return false;
    m_capacity = count;
    m_usage = usage;
    if ((usage & kSystemMemory) != 0 || vertexbuffer_detail::DerivedCpuWritable((usage & kDynamic) != 0))
        m_usage |= kCpuWritable;
    placement = (usage & kSystemMemory) == 0;
    m_wrapCount = 0;
    m_position = 0;
    m_cpu.clear();
    return true;
}

// Also returns the index size to 2, so a user of 32-bit indices must call SetIndexSize again
// before the next fill.
void IndexBuffer::Reset()
{
    contentsLost = false;
    m_keptSource = nullptr;
    m_indexSize = 2;
    m_cpu.clear();
    m_cpu.shrink_to_fit();
    SetSystemBytes(0);
    RestartRing();
}

void IndexBuffer::RestartRing()
{
    ++m_wrapCount;
    m_position = 0;
}

std::int32_t IndexBuffer::Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t, void*& data)
{
    return vertexbuffer_detail::LockCpuBlock(*this, m_cpu, static_cast<std::size_t>(m_capacity) * m_indexSize, offset,
                                             size, data);
}

// Follows VertexBuffer::Fill, but copies the indices unchanged, so the source must hold count
// indices of the current index size. Static fills have no start parameter and go to 0.
bool IndexBuffer::Fill(std::uint32_t count, const void* source, bool keep, std::uint32_t* outStart)
{
    const bool dynamic = (m_usage & kDynamic) != 0;
    if (!dynamic && !HasDeviceObject()) {
        m_keptSource = source;
        // The index size is recorded with the source because SetIndexSize may change the buffer's
        // own later.
        m_keptIndexSize = m_indexSize;
        m_keptCount = count;
        Restore();
        if (!keep) m_keptSource = nullptr;
        if (HasDeviceObject()) {
            if (outStart != nullptr) *outStart = 0;
            return true;
        }
        if (!IsCpuWritable()) return false;
    }
    std::uint32_t lockType = kLockNoOverwrite;
    if (!dynamic) {
        m_position = 0;
        if (count == m_capacity) lockType = kLockDiscard;
    } else {
        if (count > m_capacity) return false;
        if (m_position + count > m_capacity) {
            ++m_wrapCount;
            m_position = 0;
        }
        if (m_position == 0) lockType = kLockDiscard;
    }
    if (static_cast<std::uint64_t>(m_position) + count > m_capacity) return false;
    const bool whole = m_position == 0 && count == m_capacity;
    void* data = nullptr;
    // Positions and counts are in indices and become bytes only here: position 30 with 2-byte
    // indices locks from byte 60.
    if (Lock(m_position * m_indexSize, whole ? 0 : count * m_indexSize, lockType, data) != 0 || data == nullptr)
        return false;
    ++m_lockCount;
    if (keep) {
        m_keptSource = source;
        m_keptIndexSize = m_indexSize;
        m_keptCount = count;
    }
    std::memcpy(data, source, static_cast<std::size_t>(count) * m_indexSize);
    Unlock();
    if (outStart != nullptr) *outStart = m_position;
    if (dynamic) m_position += count;
    return true;
}

// Takes 16-bit indices only, so a buffer set to another index size refuses them instead of
// misreading their width.
bool IndexBuffer::Append(const std::uint16_t* indices, std::uint32_t count, std::uint32_t& start)
{
    if (count == 0 || m_indexSize != 2) return false;
    return Fill(count, indices, false, &start);
}
