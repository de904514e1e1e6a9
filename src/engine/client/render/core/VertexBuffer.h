// The plain, core-independent vertex and index buffers that the graphics core's shared
// dynamic buffers start as: CPU storage with a per-frame append position.
//
// Appending writes at the current position; when the vertices do not fit behind it the
// buffer starts again at 0 (the discard of a dynamic buffer), and more vertices than the
// capacity fail. The count appended this frame keeps growing so that the end of the frame
// can see how large the buffer should have been. Device-backed buffers derive from these.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/render/core/GraphicsResource.h"

class VertexBuffer : public GraphicsResource {
public:
    std::uint32_t GetKind() const override { return GraphicsResource::VertexBuffer; }

    virtual bool Init(std::uint32_t capacity, std::uint32_t formatFlags, std::uint32_t usage);
    // Frees the storage (and the device object of a device buffer).
    virtual void Reset();
    // Copies count vertices of stride bytes; start receives the first vertex's position.
    virtual bool Append(const void* vertices, std::uint32_t count, std::uint32_t stride, std::uint32_t& start);
    void NewFrame()
    {
        ++m_frame;
        m_appendedThisFrame = 0;
    }

    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetFormatFlags() const { return m_formatFlags; }
    std::uint32_t GetUsage() const { return m_usage; }
    std::uint32_t GetAppendedThisFrame() const { return m_appendedThisFrame; }
    std::uint32_t GetFrame() const { return m_frame; }
    const std::uint8_t* Data() const { return m_data.data(); }

protected:
    std::uint32_t m_capacity = 0;
    std::uint32_t m_formatFlags = 0;
    std::uint32_t m_usage = 0;
    std::uint32_t m_stride = 0;
    std::uint32_t m_position = 0;
    std::uint32_t m_appendedThisFrame = 0;
    std::uint32_t m_frame = 0;
    std::vector<std::uint8_t> m_data;
};

class IndexBuffer : public GraphicsResource {
public:
    std::uint32_t GetKind() const override { return GraphicsResource::IndexBuffer; }

    virtual bool Init(std::uint32_t count, std::uint32_t usage);
    virtual void Reset();
    virtual bool Append(const std::uint16_t* indices, std::uint32_t count, std::uint32_t& start);
    void NewFrame()
    {
        ++m_frame;
        m_position = 0;
    }
    std::uint32_t GetCapacity() const { return static_cast<std::uint32_t>(m_data.size()); }
    std::uint32_t GetFrame() const { return m_frame; }

protected:
    std::vector<std::uint16_t> m_data;
    std::uint32_t m_usage = 0;
    std::uint32_t m_position = 0;
    std::uint32_t m_frame = 0;
};
