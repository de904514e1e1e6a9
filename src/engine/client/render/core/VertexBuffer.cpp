/*
 * Keeps vertices and 16-bit indices in CPU vectors and hands out append positions as a ring. Init
 * sets the limits and has to succeed before Append can; vertex storage is sized by the first
 * Append, index storage by Init. After a wrap, older data is overwritten in place.
 */
#include "engine/client/render/core/VertexBuffer.h"

#include <cstring>

bool VertexBuffer::Init(std::uint32_t capacity, std::uint32_t formatFlags, std::uint32_t usage)
{
    if (capacity == 0) return false;
    m_capacity = capacity;
    m_formatFlags = formatFlags;
    m_usage = usage;
    m_position = 0;
    // Append refuses a stride of 0, so the first accepted stride differs from this one and
    // allocates the storage.
    m_stride = 0;
    m_data.clear();
    contentsLost = false;
    return true;
}

void VertexBuffer::Reset()
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_capacity = 0;
    m_position = 0;
    SetSystemBytes(0);
}

bool VertexBuffer::Append(const void* vertices, std::uint32_t count, std::uint32_t stride, std::uint32_t& start)
{
    if (count == 0 || count > m_capacity || stride == 0) return false;
    if (stride != m_stride) {
        m_stride = stride;
        m_position = 0;
        m_data.assign(static_cast<std::size_t>(m_capacity) * stride, 0);
        SetSystemBytes(static_cast<std::uint32_t>(m_data.size()));
    }
    // With capacity 100 and position 90, 20 vertices would end at 110, so they start at 0 and the
    // position becomes 20.
    if (m_position + count > m_capacity) m_position = 0;
    start = m_position;
    std::memcpy(m_data.data() + static_cast<std::size_t>(m_position) * stride, vertices,
                static_cast<std::size_t>(count) * stride);
    m_position += count;
    m_appendedThisFrame += count;
    Touch();
    return true;
}

bool IndexBuffer::Init(std::uint32_t count, std::uint32_t usage)
{
    if (count == 0) return false;
    m_data.assign(count, 0);
    m_usage = usage;
    m_position = 0;
    SetSystemBytes(count * 2);
    return true;
}

void IndexBuffer::Reset()
{
    m_data.clear();
    m_position = 0;
    SetSystemBytes(0);
}

bool IndexBuffer::Append(const std::uint16_t* indices, std::uint32_t count, std::uint32_t& start)
{
    if (count == 0 || count > m_data.size()) return false;
    if (m_position + count > m_data.size()) m_position = 0;
    start = m_position;
    std::memcpy(m_data.data() + m_position, indices, static_cast<std::size_t>(count) * 2);
    m_position += count;
    Touch();
    return true;
}
