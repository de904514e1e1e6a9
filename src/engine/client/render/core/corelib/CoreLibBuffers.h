// The vertex and index buffers of the device that forwards to a graphics-core library.
//
// Each buffer's device object is a library buffer, made on first use (a lock, a fill, a draw
// or a restore) and released on a loss or reset. A static buffer made from a kept source gets
// that source as its initial contents, so a lost device brings it back; a dynamic buffer never
// keeps its data and reports lost contents after a re-creation. Buffers the device wants
// CPU-writable are filled through a mapping (the base fill); the others through the library's
// update. GraphicsMemoryStats follows every object made and released. Render thread only.
#pragma once

#include <cstdint>

#include "engine/client/render/core/corelib/CoreDeviceInterface.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"

// The library buffer behind one vertex or index buffer, with the bytes it accounts.
class CoreLibBufferObject {
public:
    CoreLibBufferObject(CoreDeviceInterface* library, std::uint32_t bind, std::uint32_t systemCategory,
                        std::uint32_t videoCategory)
        : m_library(library), m_bind(bind), m_systemCategory(systemCategory), m_videoCategory(videoCategory)
    {
    }
    void* Handle() const { return m_handle; }
    CoreDeviceInterface* Library() const { return m_library; }
    // Made without initial data: what the buffer held before is gone.
    bool LostContents() const { return m_lostContents; }
    // Makes the object: usage class 8 system memory, 4 dynamic, 1 static with initial data,
    // else 2. Null on failure.
    void* Create(GraphicsResource& resource, std::uint32_t bytes, bool system, bool dynamic, bool immutable,
                 const void* initial);
    // Releases the object and its accounting; true when one was held.
    bool Release(GraphicsResource& resource);

private:
    CoreDeviceInterface* m_library;
    std::uint32_t m_bind;
    std::uint32_t m_systemCategory, m_videoCategory;
    void* m_handle = nullptr;
    std::uint32_t m_bytes = 0;
    bool m_system = false;
    bool m_lostContents = false;
};

// A buffer the scene code asks the library for directly (compute data): its description in
// the scene's terms, and the holder of the library buffer made from it.
struct LibraryBufferDescription {
    std::uint32_t size = 0;
    std::uint32_t usage = 2;     // bits 0-3: the library's usage classes
    std::uint32_t bind = 0;      // 1 constants, 2 shader input, 4 unordered access
    std::uint32_t cpuAccess = 0; // bit 0 write, bit 1 read
    std::uint32_t misc = 0;      // bit 0 kept for the library
};
CoreBufferDesc ToCoreBufferDesc(const LibraryBufferDescription& description);

class LibraryBuffer {
public:
    LibraryBuffer(CoreDeviceInterface* library, void* handle) : m_library(library), m_handle(handle) {}
    ~LibraryBuffer()
    {
        if (m_library != nullptr && m_handle != nullptr) m_library->ReleaseObject(m_handle);
    }
    LibraryBuffer(const LibraryBuffer&) = delete;
    LibraryBuffer& operator=(const LibraryBuffer&) = delete;
    void* Handle() const { return m_handle; }

private:
    CoreDeviceInterface* m_library;
    void* m_handle;
};

// What both buffer kinds share: the object, its release rules and the mapped locks.
template <class Base> class CoreLibBuffer : public Base {
public:
    bool HasDeviceObject() const override { return m_object.Handle() != nullptr; }
    bool IsCpuWritable() const override { return (this->m_usage & Base::kCpuWritable) != 0; }
    bool IsFilledStatic() const override { return (this->m_usage & Base::kStatic) != 0 && this->m_lockCount > 0; }
    bool Restore() override { return GetDeviceObject() != nullptr; }
    void Reset() override;
    // A system-memory buffer keeps its object unless forced.
    bool Release(bool force, bool keepData) override;
    std::int32_t Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t lockType, void*& data) override;
    void Unlock() override;
    // The library buffer, made when missing (after a loss, from the kept source); null when
    // the library refuses.
    void* GetDeviceObject();
    bool LostContents() const { return m_object.LostContents(); }

protected:
    CoreLibBuffer(CoreDeviceInterface* library, std::uint32_t bind, std::uint32_t systemCategory,
                  std::uint32_t videoCategory)
        : m_object(library, bind, systemCategory, videoCategory)
    {
    }
    ~CoreLibBuffer() override { m_object.Release(*this); }
    virtual std::uint64_t ObjectBytes() const = 0;
    // The kept source in the buffer's form, written into a zeroed block of ObjectBytes().
    virtual void WriteKeptSource(std::uint8_t* block) const = 0;

    CoreLibBufferObject m_object;
};

class CoreLibVertexBuffer final : public CoreLibBuffer<VertexBuffer> {
public:
    explicit CoreLibVertexBuffer(CoreDeviceInterface* library);
    bool Fill(const VertexFillRequest& request) override;

private:
    std::uint64_t ObjectBytes() const override { return std::uint64_t{m_capacity} * m_format.stride; }
    void WriteKeptSource(std::uint8_t* block) const override;
};

class CoreLibIndexBuffer final : public CoreLibBuffer<IndexBuffer> {
public:
    explicit CoreLibIndexBuffer(CoreDeviceInterface* library);
    bool Fill(std::uint32_t count, const void* source, bool keep, std::uint32_t* outStart) override;

private:
    std::uint64_t ObjectBytes() const override { return std::uint64_t{m_capacity} * m_indexSize; }
    void WriteKeptSource(std::uint8_t* block) const override;
};
