/*
 * Puts a Direct3D 9 buffer behind the vertex and index buffer classes and creates it on demand.
 * Lock, Unlock, Restore and GetDeviceBuffer all go through Enter, which turns them away while lost
 * contents cannot be restored and otherwise creates a missing buffer. Creation chooses usage and
 * pool, copies the kept source in where there is one, and sets contentsLost when the owner has to
 * fill the buffer itself. ReleaseDeviceBuffer undoes creation together with its memory accounting.
 */
#include "engine/client/render/d3d9/D3D9Buffers.h"

#include <algorithm>
#include <cstring>

#include "engine/client/render/core/GraphicsMemoryStats.h"
#include "engine/client/render/d3d9/RenderD3D.h"

using namespace platform::d9;

namespace d3d9buffers_detail {

// Both are negative as signed values, so a caller can tell them from the 0 that LockBuffer returns
// on success.
constexpr std::int32_t kInvalidArg = static_cast<std::int32_t>(0x80070057u);
constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);

IDirect3DDevice9* Device()
{
    RenderDeviceD3D9* device = GetCurrentD3D9Device();
    return device != nullptr ? device->GetDevice() : nullptr;
}

// False also when there is no current device, so the creation methods check Device() first and do
// not mistake that case for software processing.
bool HardwareVertexProcessing()
{
    RenderDeviceD3D9* device = GetCurrentD3D9Device();
    return device != nullptr && device->Features().hardwareVertexProcessing;
}

// Creation with the one retry after freeing video memory.
template <typename Create> HRESULT CreateWithRetry(std::uint32_t bytes, Create create)
{
    HRESULT hr = create();
    // The body runs at most once: a second out-of-video-memory result breaks out and any other
    // result ends the condition, so create is called twice at the most. Other errors return at
    // once without freeing anything.
    while (hr == D3DERR_OUTOFVIDEOMEMORY) {
        if (!FreeVideoMemory(bytes)) break;
        hr = create();
        if (hr == D3DERR_OUTOFVIDEOMEMORY) break;
    }
    return hr;
}

// The entry rule of Lock, Unlock and Restore: nothing while lost contents cannot be restored;
// otherwise stamp the use and create the Direct3D buffer when it is missing.
template <typename Create> bool EnterBuffer(GraphicsResource& resource, bool missing, Create create)
{
    if (resource.contentsLost && !resource.GraphicsResource::Restore(0)) return false;
    resource.Touch();
    // The outcome of create is not passed on: true can come with the buffer still null, so callers
    // test m_buffer themselves.
    if (missing) create();
    return true;
}

// Writes data only on success; the Lock methods null it beforehand. The lock type is checked
// first, so an unknown one gives kInvalidArg even when there is no buffer.
template <typename D3DBuffer>
std::int32_t LockBuffer(D3DBuffer* buffer, bool direct3dDynamic, std::uint32_t offset, std::uint32_t size,
                        std::uint32_t lockType, void*& data)
{
    std::uint32_t flags = 0;
    if (!D3D9LockFlags(lockType, direct3dDynamic, flags)) return kInvalidArg;
    if (buffer == nullptr) return kFail;
    void* bits = nullptr;
    if (buffer->Lock(offset, size, &bits, flags) != D3D_OK || bits == nullptr) return kFail;
    data = bits;
    return 0;
}

} // namespace d3d9buffers_detail

using namespace d3d9buffers_detail;

// Leaves flags untouched when it returns false. D3DLOCK_NOSYSLOCK goes with each accepted type, so
// that a long lock does not hold up the rest of the system.
bool D3D9LockFlags(std::uint32_t lockType, bool direct3dDynamic, std::uint32_t& flags)
{
    switch (lockType) {
    case kLockReadOnly: flags = D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK; return true;
    case kLockWrite:
    case kLockReadWrite: flags = D3DLOCK_NOSYSLOCK; return true;
    // Direct3D accepts discard and no-overwrite only on buffers created with D3DUSAGE_DYNAMIC, so
    // other buffers fall back to a plain lock, which may wait for the GPU.
    case kLockDiscard: flags = direct3dDynamic ? D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK : D3DLOCK_NOSYSLOCK; return true;
    case kLockNoOverwrite:
        flags = direct3dDynamic ? D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK : D3DLOCK_NOSYSLOCK;
        return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- vertex buffer

D3D9VertexBuffer::~D3D9VertexBuffer()
{
    VertexBuffer::Reset();
    ReleaseDeviceBuffer();
}

bool D3D9VertexBuffer::Release(bool force, bool keepData)
{
    GraphicsResource::Release(force, keepData);
    // A system memory buffer survives a device reset and is kept unless forced; one in the default
    // pool must be gone before the device can be reset.
    if ((m_usage & kSystemMemory) == 0 || force) ReleaseDeviceBuffer();
    return m_buffer == nullptr;
}

void D3D9VertexBuffer::Reset()
{
    VertexBuffer::Reset();
    ReleaseDeviceBuffer();
}

bool D3D9VertexBuffer::Enter()
{
    return EnterBuffer(*this, m_buffer == nullptr, [this] { CreateDeviceBuffer(); });
}

IDirect3DVertexBuffer9* D3D9VertexBuffer::GetDeviceBuffer()
{
    if (!Enter()) return nullptr;
    return m_buffer;
}

// Tells whether a Direct3D buffer exists, not whether its contents are back: a dynamic buffer just
// created here gives true with contentsLost set.
bool D3D9VertexBuffer::Restore()
{
    Enter();
    return m_buffer != nullptr;
}

std::int32_t D3D9VertexBuffer::Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t lockType, void*& data)
{
    data = nullptr;
    if (!Enter()) return kFail;
    return LockBuffer(m_buffer, IsDirect3DDynamic(), offset, size, lockType, data);
}

void D3D9VertexBuffer::Unlock()
{
    if (!Enter()) return;
    if (m_buffer != nullptr) m_buffer->Unlock();
}

// A false return leaves m_buffer, the byte counts and the statistics as they were, but the usage
// bits may already have been extended.
bool D3D9VertexBuffer::CreateDeviceBuffer()
{
    IDirect3DDevice9* device = Device();
    if (device == nullptr || m_capacity == 0) return false;
    DWORD usage = IsDirect3DDynamic() ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY : D3DUSAGE_WRITEONLY;
    if (m_format.Has(vertexflags::kPointSize) || (m_usage & kPoints) != 0) {
        usage |= D3DUSAGE_POINTS;
        m_usage |= kPoints;
    }
    const bool hardware = HardwareVertexProcessing();
    if (!hardware) {
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
        // Recorded in m_usage because Release and ReleaseDeviceBuffer later read the bit to decide
        // what to keep and which counter to reduce.
        m_usage |= kSystemMemory;
    }
    const bool system = (m_usage & kSystemMemory) != 0;
    const D3DPOOL pool = system ? D3DPOOL_SYSTEMMEM : D3DPOOL_DEFAULT;
    const DWORD fvf = m_format.useFlagWord ? m_format.flags : 0;
    // Multiplied in 64 bits so that a size past 32 bits is refused: a stride of 32 with 134217728
    // vertices is exactly 2^32 and would otherwise wrap to 0.
    const std::uint64_t wide = static_cast<std::uint64_t>(m_format.stride) * m_capacity;
    if (wide > 0xFFFFFFFFu) return false;
    const std::uint32_t bytes = static_cast<std::uint32_t>(wide);
    IDirect3DVertexBuffer9* buffer = nullptr;
    const HRESULT hr =
        CreateWithRetry(bytes, [&] { return device->CreateVertexBuffer(bytes, usage, fvf, pool, &buffer, nullptr); });
    if (hr != D3D_OK || buffer == nullptr) return false;
    m_buffer = buffer;
    m_bytes = bytes;
    SetSystemBytes(system ? bytes : 0);
    SetVideoBytes(system ? 0 : bytes);
    contentsLost = false;
    ++m_wrapCount;
    m_position = 0;
    // Tests kDynamic alone, not IsDirect3DDynamic: a buffer with neither kDynamic nor kStatic is
    // created as Direct3D-dynamic and still gets its kept source back.
    if ((m_usage & kDynamic) != 0 || m_keptSource == nullptr) {
        contentsLost = true;
    } else {
        void* data = nullptr;
        if (m_buffer->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK) == D3D_OK && data != nullptr) {
            // The start shifts only the destination. With capacity 100, start 80 and 50 kept
            // vertices, 20 are converted; the check also keeps the subtraction from wrapping.
            if (m_keptStart < m_capacity) {
                const std::uint32_t count = std::min(m_keptCount, m_capacity - m_keptStart);
                ConvertVertices(m_keptSource, m_keptFormat,
                                static_cast<std::uint8_t*>(data) +
                                    static_cast<std::size_t>(m_keptStart) * m_format.stride,
                                m_format, count, !m_keptNoSwap);
            }
            m_buffer->Unlock();
            ++m_lockCount;
        } else {
            // Without the source, later creations report lost contents too. The index buffer keeps
            // its source in the same case.
            m_keptSource = nullptr;
            contentsLost = true;
        }
    }
    GraphicsMemoryStats::Add(
        system ? GraphicsMemoryStats::SystemVertexBuffers : GraphicsMemoryStats::VideoVertexBuffers, bytes);
    return true;
}

void D3D9VertexBuffer::ReleaseDeviceBuffer()
{
    if (m_buffer == nullptr) return;
    m_buffer->Release();
    m_buffer = nullptr;
    // The bit must be the same as when the bytes were added, or the wrong counter shrinks. m_bytes
    // is the size at creation, whatever the capacity is now.
    const bool system = (m_usage & kSystemMemory) != 0;
    GraphicsMemoryStats::Remove(
        system ? GraphicsMemoryStats::SystemVertexBuffers : GraphicsMemoryStats::VideoVertexBuffers, m_bytes);
    SetSystemBytes(0);
    SetVideoBytes(0);
    // The stream cache compares wrappers, not Direct3D buffers. A remembered entry would make
    // SetStreamSource skip binding the next buffer created behind this wrapper.
    if (RenderDeviceD3D9* device = GetCurrentD3D9Device()) device->ForgetStreamSource(this);
}

// ---------------------------------------------------------------- index buffer

D3D9IndexBuffer::~D3D9IndexBuffer()
{
    IndexBuffer::Reset();
    ReleaseDeviceBuffer();
}

bool D3D9IndexBuffer::Release(bool force, bool keepData)
{
    GraphicsResource::Release(force, keepData);
    if ((m_usage & kSystemMemory) == 0 || force) ReleaseDeviceBuffer();
    return m_buffer == nullptr;
}

void D3D9IndexBuffer::Reset()
{
    IndexBuffer::Reset();
    ReleaseDeviceBuffer();
}

bool D3D9IndexBuffer::Enter()
{
    return EnterBuffer(*this, m_buffer == nullptr, [this] { CreateDeviceBuffer(); });
}

IDirect3DIndexBuffer9* D3D9IndexBuffer::GetDeviceBuffer()
{
    if (!Enter()) return nullptr;
    return m_buffer;
}

bool D3D9IndexBuffer::Restore()
{
    Enter();
    return m_buffer != nullptr;
}

std::int32_t D3D9IndexBuffer::Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t lockType, void*& data)
{
    data = nullptr;
    if (!Enter()) return kFail;
    return LockBuffer(m_buffer, IsDirect3DDynamic(), offset, size, lockType, data);
}

void D3D9IndexBuffer::Unlock()
{
    if (!Enter()) return;
    if (m_buffer != nullptr) m_buffer->Unlock();
}

bool D3D9IndexBuffer::CreateDeviceBuffer()
{
    IDirect3DDevice9* device = Device();
    if (device == nullptr || m_capacity == 0) return false;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // Direct3D 9 has only 16 and 32 bit index formats, so any other index size fails before a
    // buffer is requested.
    if (m_indexSize == 2)
        format = D3DFMT_INDEX16;
    else if (m_indexSize == 4)
        format = D3DFMT_INDEX32;
    else
        return false;
    DWORD usage = IsDirect3DDynamic() ? D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY : D3DUSAGE_WRITEONLY;
    if (!HardwareVertexProcessing()) {
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
        m_usage |= kSystemMemory;
    }
    const bool system = (m_usage & kSystemMemory) != 0;
    const D3DPOOL pool = system ? D3DPOOL_SYSTEMMEM : D3DPOOL_DEFAULT;
    const std::uint64_t wide = static_cast<std::uint64_t>(m_indexSize) * m_capacity;
    if (wide > 0xFFFFFFFFu) return false;
    const std::uint32_t bytes = static_cast<std::uint32_t>(wide);
    IDirect3DIndexBuffer9* buffer = nullptr;
    const HRESULT hr =
        CreateWithRetry(bytes, [&] { return device->CreateIndexBuffer(bytes, usage, format, pool, &buffer, nullptr); });
    if (hr != D3D_OK || buffer == nullptr) return false;
    m_buffer = buffer;
    m_bytes = bytes;
    SetSystemBytes(system ? bytes : 0);
    SetVideoBytes(system ? 0 : bytes);
    contentsLost = false;
    ++m_wrapCount;
    m_position = 0;
    void* data = nullptr;
    if ((m_usage & kDynamic) == 0 && m_keptSource != nullptr &&
        m_buffer->Lock(0, 0, &data, D3DLOCK_NOSYSLOCK) == D3D_OK && data != nullptr) {
        // Indices are copied raw from the start of the buffer: 300 kept ones of 2 bytes in a
        // capacity of 256 copy 512 bytes.
        std::memcpy(data, m_keptSource, static_cast<std::size_t>(std::min(m_keptCount, m_capacity)) * m_indexSize);
        m_buffer->Unlock();
        ++m_lockCount;
    } else {
        contentsLost = true;
    }
    GraphicsMemoryStats::Add(system ? GraphicsMemoryStats::SystemIndexBuffers : GraphicsMemoryStats::VideoIndexBuffers,
                             bytes);
    return true;
}

// Has no stream cache entry to drop, because DrawIndexedPrimitive binds the indices anew on each
// call.
void D3D9IndexBuffer::ReleaseDeviceBuffer()
{
    if (m_buffer == nullptr) return;
    m_buffer->Release();
    m_buffer = nullptr;
    const bool system = (m_usage & kSystemMemory) != 0;
    GraphicsMemoryStats::Remove(
        system ? GraphicsMemoryStats::SystemIndexBuffers : GraphicsMemoryStats::VideoIndexBuffers, m_bytes);
    SetSystemBytes(0);
    SetVideoBytes(0);
}
