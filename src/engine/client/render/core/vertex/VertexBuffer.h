// VertexBuffer and IndexBuffer: the core-independent buffers. They own the fill discipline
// every device shares; the devices' subclasses add the device object behind Lock and Unlock.
//
// Dynamic buffers are rings: a fill appends behind the last one and locks without overwrite,
// and only a fill that does not fit restarts the ring at 0 with a discard. Static buffers are
// written where the caller says (a whole-buffer write from 0 discards). A static buffer
// without its device object keeps the source and lets Restore create the object with it, so
// a lost device can bring the contents back. The plain classes (used where no graphics core
// runs) keep a CPU block behind Lock. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/vertex/VertexFormat.h"

// Lock types.
enum LockType : std::uint32_t {
    kLockReadOnly = 1,
    kLockWrite = 2,
    kLockReadWrite = 4,
    kLockDiscard = 8,
    kLockNoOverwrite = 16
};

struct VertexFillRequest {
    std::uint32_t start = 0;
    std::uint32_t count = 0;
    const void* source = nullptr;
    VertexFormat sourceFormat;
    bool swap = false;
    bool keep = false;
    std::uint32_t* outStart = nullptr;
};

class VertexBuffer : public GraphicsResource {
public:
    enum Usage : std::uint32_t { kDynamic = 1, kPoints = 2, kSystemMemory = 4, kStatic = 8, kCpuWritable = 0x10 };

    ~VertexBuffer() override = default;
    std::uint32_t GetKind() const override { return GraphicsResource::VertexBuffer; }
    void Describe(RefString& text) const override;
    using GraphicsResource::Restore;

    virtual bool Init(std::uint32_t count, std::uint32_t vertexFlags, std::uint32_t usage);
    virtual void Reset();
    // result receives 0 or an error; the pointer is the locked bytes (the base: CPU block).
    virtual std::int32_t Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t lockType, void*& data);
    virtual void Unlock() {}
    // Creates the device object from the kept source (the base has none).
    virtual bool Restore() { return true; }
    virtual bool IsFilledStatic() const { return false; }
    virtual bool Fill(const VertexFillRequest& request);
    virtual bool HasDeviceObject() const { return false; }
    virtual bool IsCpuWritable() const { return true; }

    // Appends vertices already in the buffer's format (stride must match).
    bool Append(const void* vertices, std::uint32_t count, std::uint32_t stride, std::uint32_t& start);
    void RestartRing();
    // The graphics core's per-frame restart of its shared buffers.
    void NewFrame() { RestartRing(); }

    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetFormatFlags() const { return m_format.flags; }
    const VertexFormat& GetFormat() const { return m_format; }
    std::uint32_t GetUsage() const { return m_usage; }
    std::uint32_t GetAppendedThisFrame() const { return m_appended; }
    std::uint32_t GetPosition() const { return m_position; }
    std::uint32_t GetWrapCount() const { return m_wrapCount; }
    std::uint32_t GetFrame() const { return m_wrapCount; }
    std::uint32_t GetLockCount() const { return m_lockCount; }
    bool HasKeptSource() const { return m_keptSource != nullptr; }
    const std::uint8_t* Data() const { return m_cpu.data(); }

protected:
    void KeepSource(const VertexFillRequest& request);
    void ForgetSource() { m_keptSource = nullptr; }

    std::uint32_t m_capacity = 0;
    VertexFormat m_format;
    std::uint32_t m_usage = 0;
    std::uint32_t m_position = 0;
    std::uint32_t m_appended = 0;
    std::uint32_t m_wrapCount = 0;
    std::uint32_t m_lockCount = 0;
    const void* m_keptSource = nullptr;
    VertexFormat m_keptFormat;
    bool m_keptNoSwap = true;
    // Where the kept vertices go and how many there are: a kept source is never read past
    // the vertices its fill named.
    std::uint32_t m_keptStart = 0;
    std::uint32_t m_keptCount = 0;
    std::vector<std::uint8_t> m_cpu;
};

class IndexBuffer : public GraphicsResource {
public:
    enum Usage : std::uint32_t { kDynamic = 1, kSystemMemory = 2, kStatic = 4, kCpuWritable = 8 };

    ~IndexBuffer() override = default;
    std::uint32_t GetKind() const override { return GraphicsResource::IndexBuffer; }
    void Describe(RefString& text) const override;
    using GraphicsResource::Restore;

    virtual bool Init(std::uint32_t count, std::uint32_t usage);
    virtual void Reset();
    virtual bool Restore() { return true; }
    virtual std::int32_t Lock(std::uint32_t offset, std::uint32_t size, std::uint32_t lockType, void*& data);
    virtual void Unlock() {}
    virtual bool Fill(std::uint32_t count, const void* source, bool keep, std::uint32_t* outStart);
    virtual bool IsFilledStatic() const { return false; }
    virtual bool IsCpuWritable() const { return true; }
    virtual bool HasDeviceObject() const { return false; }

    bool Append(const std::uint16_t* indices, std::uint32_t count, std::uint32_t& start);
    void RestartRing();
    void NewFrame() { RestartRing(); }
    void SetIndexSize(std::uint32_t size) { m_indexSize = size; }

    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetIndexSize() const { return m_indexSize; }
    std::uint32_t GetUsage() const { return m_usage; }
    std::uint32_t GetPosition() const { return m_position; }
    std::uint32_t GetWrapCount() const { return m_wrapCount; }
    std::uint32_t GetFrame() const { return m_wrapCount; }
    std::uint32_t GetLockCount() const { return m_lockCount; }
    bool HasKeptSource() const { return m_keptSource != nullptr; }

protected:
    std::uint32_t m_usage = 0;
    std::uint32_t m_indexSize = 2;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_wrapCount = 0;
    std::uint32_t m_position = 0;
    std::uint32_t m_lockCount = 0;
    const void* m_keptSource = nullptr;
    std::uint32_t m_keptIndexSize = 2;
    std::uint32_t m_keptCount = 0;
    std::vector<std::uint8_t> m_cpu;
};
