// Helpers of the serialization tests: byte streams built field by field, and the bytes of
// a slice or of what an archive wrote.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "core/serialize/Archive.h"
#include "support/Bytes.h"

namespace serialize_test {

using testsupport::Bytes;

// Appends little-endian fields to a byte vector.
class StreamBuilder {
public:
    StreamBuilder& U8(std::uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    StreamBuilder& U16(std::uint16_t v)
    {
        return U8(static_cast<std::uint8_t>(v)).U8(static_cast<std::uint8_t>(v >> 8));
    }
    StreamBuilder& U32(std::uint32_t v)
    {
        return U16(static_cast<std::uint16_t>(v)).U16(static_cast<std::uint16_t>(v >> 16));
    }
    // The compact unsigned integer, encoded here independently of WriteVarUInt.
    StreamBuilder& Var(std::uint32_t v)
    {
        if (v < 0x80) return U8(static_cast<std::uint8_t>(v));
        if (v < 0x4000) return U8(static_cast<std::uint8_t>(0x80 | (v >> 8))).U8(static_cast<std::uint8_t>(v));
        return U8(static_cast<std::uint8_t>(0xC0 | (v >> 24)))
            .U8(static_cast<std::uint8_t>(v >> 16))
            .U16(static_cast<std::uint16_t>(v));
    }
    StreamBuilder& Raw(std::span<const std::uint8_t> bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    StreamBuilder& Fill(std::uint32_t count, std::uint8_t value)
    {
        m_bytes.insert(m_bytes.end(), count, value);
        return *this;
    }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    const Bytes& Get() const { return m_bytes; }
    // A private copy of the bytes as an owned slice.
    BufferSlice Slice() const { return BufferSlice(m_bytes.data(), Size()).Clone(); }

private:
    Bytes m_bytes;
};

inline Bytes SliceBytes(const BufferSlice& slice)
{
    const std::uint8_t* p = slice.GetData();
    return p != nullptr ? Bytes(p, p + slice.GetLength()) : Bytes();
}

inline Bytes WrittenBytes(const Archive& archive)
{
    return SliceBytes(archive.GetWrittenSlice());
}

inline BufferSlice SliceOf(const Bytes& bytes)
{
    return BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
}

} // namespace serialize_test
