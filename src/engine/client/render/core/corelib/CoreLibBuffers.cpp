/*
 * Backs vertex and index buffers with objects of a graphics-core library, made on first use. Fill
 * converts or passes on the caller's data and uploads it, while Lock maps the object directly;
 * both reach it through GetDeviceObject. A non-dynamic buffer can remember its source pointer,
 * from which GetDeviceObject fills a replacement object. Dynamic buffers are used as a ring whose
 * position returns to 0 on a wrap or when a new object is made.
 */
#include "engine/client/render/core/corelib/CoreLibBuffers.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/client/render/core/GraphicsMemoryStats.h"
#include "engine/client/render/core/RenderDevice.h"

namespace corelibbuffers_detail {

constexpr std::int32_t kInvalidArg = static_cast<std::int32_t>(0x80070057u);
// The signed cast turns the set top bit into a negative value, which is what callers test as
// failure.
constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);

bool ValidLockType(std::uint32_t lockType)
{
    return lockType == kLockReadOnly || lockType == kLockWrite || lockType == kLockReadWrite ||
           lockType == kLockDiscard || lockType == kLockNoOverwrite;
}

} // namespace corelibbuffers_detail

using namespace corelibbuffers_detail;

// ---------------------------------------------------------------- library object

CoreBufferDesc ToCoreBufferDesc(const LibraryBufferDescription& d)
{
    // Each bind bit is moved to the library's numbering, so a bind of 5 (bits 1 and 4) becomes 4 |
    // 0x80 = 0x84. Bits outside the masks are dropped.
    CoreBufferDesc desc;
    desc.size = d.size;
    desc.usage = d.usage & 0xF;
    desc.bind = ((d.bind & 1) != 0 ? 4u : 0u) | ((d.bind & 2) != 0 ? 8u : 0u) | ((d.bind & 4) != 0 ? 0x80u : 0u);
    desc.cpuAccess = d.cpuAccess & 3;
    desc.reserved[0] = d.misc & 1;
    return desc;
}

void* CoreLibBufferObject::Create(GraphicsResource& resource, std::uint32_t bytes, bool system, bool dynamic,
                                  bool immutable, const void* initial)
{
    // An existing object is returned as it is, whatever size or usage is asked for now; Release
    // has to come first to get a different one.
    if (m_handle != nullptr || m_library == nullptr) return m_handle;
    CoreBufferDesc desc;
    desc.size = bytes;
    // The first match wins: system memory makes a staging buffer even if dynamic or immutable is
    // also set, and dynamic beats immutable.
    desc.usage = system ? 8 : dynamic ? 4 : immutable ? 1 : 2;
    const RenderDevice* device = GetCurrentRenderDevice();
    const bool videoDynamic = device == nullptr || device->Features().dynamicBuffersInVideoMemory;
    // Staging gets access 3, dynamic 1 and immutable 0. A default buffer gets 1 only when a device
    // exists and does not keep dynamic buffers in video memory.
    desc.cpuAccess = desc.usage == 2 ? (videoDynamic ? 0 : 1) : desc.usage == 4 ? 1 : desc.usage == 8 ? 3 : 0;
    desc.bind = m_bind;
    void* handle = nullptr;
    if (m_library->CreateBuffer(desc, initial, &handle) < 0 || handle == nullptr) return nullptr;
    m_handle = handle;
    m_bytes = bytes;
    m_system = system;
    resource.SetSystemBytes(system ? bytes : 0);
    resource.SetVideoBytes(system ? 0 : bytes);
    resource.contentsLost = false;
    m_lostContents = initial == nullptr;
    GraphicsMemoryStats::Add(system ? m_systemCategory : m_videoCategory, bytes);
    return m_handle;
}

bool CoreLibBufferObject::Release(GraphicsResource& resource)
{
    if (m_handle == nullptr) return false;
    m_library->ReleaseObject(m_handle);
    m_handle = nullptr;
    // The size and category recorded at creation are taken back, so the statistics balance the
    // matching Add. A second Release stops at the null handle and removes nothing.
    GraphicsMemoryStats::Remove(m_system ? m_systemCategory : m_videoCategory, m_bytes);
    resource.SetSystemBytes(0);
    resource.SetVideoBytes(0);
    return true;
}

// ---------------------------------------------------------------- both kinds

template <class Base> void CoreLibBuffer<Base>::Reset()
{
    Base::Reset();
    if (m_object.Release(*this)) this->m_lockCount = 0;
}

template <class Base> bool CoreLibBuffer<Base>::Release(bool force, bool keepData)
{
    GraphicsResource::Release(force, keepData);
    // A system-memory buffer keeps its object unless forced. The result tells whether no object
    // remains, so it is also true when there was none to begin with.
    if (((this->m_usage & Base::kSystemMemory) == 0 || force) && m_object.Release(*this)) this->m_lockCount = 0;
    return !HasDeviceObject();
}

template <class Base> void* CoreLibBuffer<Base>::GetDeviceObject()
{
    this->Touch();
    if (m_object.Handle() != nullptr) return m_object.Handle();
    const std::uint64_t size = ObjectBytes();
    // The library takes a 32-bit size, so the 64-bit product is checked before it is narrowed; an
    // empty buffer gets no object either.
    if (size > 0xFFFFFFFFu || size == 0) return nullptr;
    const bool dynamic = (this->m_usage & Base::kDynamic) != 0;
    const bool kept = this->m_keptSource != nullptr;
    std::vector<std::uint8_t> initial;
    // A static buffer is made with what it was filled with, so a loss can bring it back;
    // dynamic buffers never keep their data.
    if (kept && !dynamic) {
        // Zeroed first because the kept source may cover only part of the buffer.
        initial.assign(static_cast<std::size_t>(size), 0);
        WriteKeptSource(initial.data());
        ++this->m_lockCount;
    }
    // Immutable is asked for only with a kept source, since such an object cannot be filled after
    // it is made.
    if (m_object.Create(*this, static_cast<std::uint32_t>(size), (this->m_usage & Base::kSystemMemory) != 0, dynamic,
                        (this->m_usage & Base::kStatic) != 0 && kept,
                        initial.empty() ? nullptr : initial.data()) == nullptr)
        return nullptr;
    ++this->m_wrapCount;
    // Nothing has been written to the new object yet, so the ring starts over, and the wrap count
    // records that earlier positions no longer hold data.
    this->m_position = 0;
    return m_object.Handle();
}

template <class Base>
std::int32_t CoreLibBuffer<Base>::Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t lockType, void*& data)
{
    // Cleared before the checks, so an early failure leaves the caller with null. Every successful
    // Lock needs an Unlock to end the mapping.
    data = nullptr;
    if (!ValidLockType(lockType)) return kInvalidArg;
    // A lost buffer is restored first; the lock fails when that cannot be done.
    if (this->contentsLost && !GraphicsResource::Restore(0)) return kFail;
    void* handle = GetDeviceObject();
    if (handle == nullptr) return kFail;
    return m_object.Library()->MapBuffer(handle, offset, size, lockType, &data);
}

template <class Base> void CoreLibBuffer<Base>::Unlock()
{
    if (m_object.Handle() != nullptr) m_object.Library()->UnmapBuffer(m_object.Handle());
}

// The template bodies are visible only here, so both versions have to be instantiated for code
// elsewhere to link.
template class CoreLibBuffer<VertexBuffer>;
template class CoreLibBuffer<IndexBuffer>;

// ---------------------------------------------------------------- vertex buffer

CoreLibVertexBuffer::CoreLibVertexBuffer(CoreDeviceInterface* library)
    : CoreLibBuffer(library, 1, GraphicsMemoryStats::SystemVertexBuffers, GraphicsMemoryStats::VideoVertexBuffers)
{
}

void CoreLibVertexBuffer::WriteKeptSource(std::uint8_t* block) const
{
    const std::uint32_t start = std::min(m_keptStart, m_capacity);
    // Start and count are clamped to the capacity: with capacity 100, start 90 and count 20, only
    // 10 vertices are converted, and the block is not overrun.
    const std::uint32_t count = std::min(m_keptCount, m_capacity - start);
    ConvertVertices(m_keptSource, m_keptFormat, block + static_cast<std::size_t>(start) * m_format.stride, m_format,
                    count, !m_keptNoSwap);
}

bool CoreLibVertexBuffer::Fill(const VertexFillRequest& r)
{
    if (IsCpuWritable()) return VertexBuffer::Fill(r);
    const bool dynamic = (m_usage & kDynamic) != 0;
    if (!dynamic && !HasDeviceObject()) {
        // The source is kept just long enough for GetDeviceObject to build the object with it,
        // which spares a separate upload. Without keep it is forgotten at once, as the pointer may
        // not outlive the call.
        KeepSource(r);
        GetDeviceObject();
        if (!r.keep) ForgetSource();
        if (r.outStart != nullptr) *r.outStart = r.start;
        return HasDeviceObject();
    }
    if (dynamic) {
        // Counted before the capacity check, so a refused request still shows how much room was
        // wanted.
        m_appended += r.count;
        if (r.count > m_capacity) return false;
        if (m_position + r.count > m_capacity) {
            ++m_wrapCount;
            m_position = 0;
        }
    } else {
        m_position = r.start;
    }
    // The sum is taken in 64 bits so that a large start given for a non-dynamic buffer cannot wrap
    // round and pass.
    if (static_cast<std::uint64_t>(m_position) + r.count > m_capacity) return false;
    ++m_lockCount;
    std::vector<std::uint8_t> converted;
    const void* data = r.source;
    // Data already in this format and needing no swap is uploaded straight from the caller's
    // memory.
    if (r.sourceFormat.flags != m_format.flags || r.swap) {
        converted.assign(static_cast<std::size_t>(r.count) * m_format.stride, 0);
        ConvertVertices(r.source, r.sourceFormat, converted.data(), m_format, r.count, r.swap);
        data = converted.data();
    }
    // A fresh object restarts the ring; the position is taken after it.
    void* handle = GetDeviceObject();
    if (handle == nullptr) return false;
    m_object.Library()->UpdateBuffer(handle, data, m_position * m_format.stride, r.count * m_format.stride);
    if (r.keep) KeepSource(r);
    if (r.outStart != nullptr) *r.outStart = m_position;
    // Only the ring moves on; a non-dynamic fill sets its position from the request each time.
    if (dynamic) m_position += r.count;
    return true;
}

// ---------------------------------------------------------------- index buffer

CoreLibIndexBuffer::CoreLibIndexBuffer(CoreDeviceInterface* library)
    : CoreLibBuffer(library, 2, GraphicsMemoryStats::SystemIndexBuffers, GraphicsMemoryStats::VideoIndexBuffers)
{
}

void CoreLibIndexBuffer::WriteKeptSource(std::uint8_t* block) const
{
    // The kept indices fill the front; a source of another index size is not read as this one.
    if (m_keptIndexSize == m_indexSize)
        std::memcpy(block, m_keptSource, static_cast<std::size_t>(std::min(m_keptCount, m_capacity)) * m_indexSize);
}

bool CoreLibIndexBuffer::Fill(std::uint32_t count, const void* source, bool keep, std::uint32_t* outStart)
{
    if (IsCpuWritable()) return IndexBuffer::Fill(count, source, keep, outStart);
    const bool dynamic = (m_usage & kDynamic) != 0;
    if (!dynamic && !HasDeviceObject()) {
        // Only the pointer is stored. With keep, the caller's indices have to stay valid for as
        // long as the object may be rebuilt from them.
        m_keptSource = source;
        m_keptIndexSize = m_indexSize;
        m_keptCount = count;
        GetDeviceObject();
        if (!keep) m_keptSource = nullptr;
        if (outStart != nullptr) *outStart = 0;
        return HasDeviceObject();
    }
    if (dynamic) {
        if (count > m_capacity) return false;
        if (m_position + count > m_capacity) {
            ++m_wrapCount;
            m_position = 0;
        }
    } else {
        m_position = 0;
    }
    if (static_cast<std::uint64_t>(m_position) + count > m_capacity) return false;
    // Fetched before the position is used, because making a new object sets the position to 0.
    void* handle = GetDeviceObject();
    if (handle == nullptr) return false;
    ++m_lockCount;
    m_object.Library()->UpdateBuffer(handle, source, m_position * m_indexSize, count * m_indexSize);
    if (keep) {
        m_keptSource = source;
        m_keptIndexSize = m_indexSize;
        m_keptCount = count;
    }
    if (outStart != nullptr) *outStart = m_position;
    if (dynamic) m_position += count;
    return true;
}
