// D3D9VertexBuffer and D3D9IndexBuffer: the Direct3D 9 device's buffers. The base classes
// keep the fill discipline; these add the Direct3D buffer behind Lock and Unlock.
//
// The Direct3D buffer is made on first use with a usage and pool chosen from the buffer's
// usage bits and the device's vertex processing, and made again after a loss: static buffers
// with a kept source come back with their contents, all others report lost contents so that
// their owner refills them. Out of video memory gets exactly one retry after the resource
// manager freed memory. Memory is accounted in GraphicsMemoryStats. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "platform/d9/D3D9.h"

// Direct3D lock flags of a lock type for a buffer that is Direct3D-dynamic or not; false for
// an unknown lock type.
bool D3D9LockFlags(std::uint32_t lockType, bool direct3dDynamic, std::uint32_t& flags);

class D3D9VertexBuffer final : public VertexBuffer {
public:
    ~D3D9VertexBuffer() override;
    bool Release(bool force, bool keepData) override;
    void Reset() override;
    std::int32_t Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t lockType, void*& data) override;
    void Unlock() override;
    bool Restore() override;
    bool HasDeviceObject() const override { return m_buffer != nullptr; }
    bool IsCpuWritable() const override { return true; }

    // The Direct3D buffer after the restore check, made when missing; null on failure.
    platform::d9::IDirect3DVertexBuffer9* GetDeviceBuffer();
    bool IsDirect3DDynamic() const { return (m_usage & kDynamic) != 0 || (m_usage & kStatic) == 0; }

private:
    bool Enter();
    bool CreateDeviceBuffer();
    void ReleaseDeviceBuffer();
    platform::d9::IDirect3DVertexBuffer9* m_buffer = nullptr;
    std::uint32_t m_bytes = 0;
};

class D3D9IndexBuffer final : public IndexBuffer {
public:
    ~D3D9IndexBuffer() override;
    bool Release(bool force, bool keepData) override;
    void Reset() override;
    std::int32_t Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t lockType, void*& data) override;
    void Unlock() override;
    bool Restore() override;
    bool HasDeviceObject() const override { return m_buffer != nullptr; }

    platform::d9::IDirect3DIndexBuffer9* GetDeviceBuffer();
    bool IsDirect3DDynamic() const { return (m_usage & kDynamic) != 0 || (m_usage & kStatic) == 0; }

private:
    bool Enter();
    bool CreateDeviceBuffer();
    void ReleaseDeviceBuffer();
    platform::d9::IDirect3DIndexBuffer9* m_buffer = nullptr;
    std::uint32_t m_bytes = 0;
};
