// WireReader: a small bounds-checked cursor over the bytes of a received datagram.
//
// The receive path reads the optional headers and blob fragments of every packet straight
// from the datagram through it, instead of starting a generic archive (context, version
// frames, attached objects) for each one. Every read checks the bytes left first; a read that
// does not fit fails and leaves the cursor where it was, so a malformed packet is refused at
// the first field that is missing. Fields are little-endian unless the name says BE.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/serialize/Archive.h"
#include "net/packet/NetWire.h"

class WireReader {
public:
    WireReader(const std::uint8_t* bytes, std::uint32_t available) noexcept
        : m_start(bytes), m_at(bytes), m_left(available)
    {
    }

    // Every read is always inline: one call left out of line takes the reader's address and
    // keeps its cursor in memory for the whole parse (the compiler did so with Word64).
    [[gnu::always_inline]] bool Byte(std::uint8_t& value) noexcept
    {
        return Take<1>(value, [](const std::uint8_t* at) { return *at; });
    }
    [[gnu::always_inline]] bool Word16(std::uint16_t& value) noexcept
    {
        return Take<2>(value, serialize_detail::LoadLE16);
    }
    [[gnu::always_inline]] bool Word32(std::uint32_t& value) noexcept
    {
        return Take<4>(value, serialize_detail::LoadLE32);
    }
    [[gnu::always_inline]] bool Word64(std::uint64_t& value) noexcept
    {
        return Take<8>(value, [](const std::uint8_t* at) {
            return serialize_detail::LoadLE32(at) | (std::uint64_t{serialize_detail::LoadLE32(at + 4)} << 32);
        });
    }
    [[gnu::always_inline]] bool WordBE32(std::uint32_t& value) noexcept { return Take<4>(value, netwire::LoadBE32); }

    // The 1-, 2- or 4-byte form of WriteVarUInt.
    [[gnu::always_inline]] bool Var(std::uint32_t& value) noexcept
    {
        if (m_left < 1) return false;
        const std::uint32_t first = m_at[0];
        if (first < 0x80) {
            value = first;
            Advance(1);
            return true;
        }
        if ((first & 0x40) == 0) {
            if (m_left < 2) return false;
            value = ((first & 0x3F) << 8) | m_at[1];
            Advance(2);
            return true;
        }
        if (m_left < 4) return false;
        value = ((((first & 0x3F) << 8) | m_at[1]) << 16) | serialize_detail::LoadLE16(m_at + 2);
        Advance(4);
        return true;
    }
    // n bytes at the cursor (the cursor advances), or null when fewer are left.
    [[gnu::always_inline]] const std::uint8_t* Take(std::uint32_t n) noexcept
    {
        if (m_left < n) return nullptr;
        const std::uint8_t* p = m_at;
        Advance(n);
        return p;
    }

    const std::uint8_t* Start() const noexcept { return m_start; }
    const std::uint8_t* Cursor() const noexcept { return m_at; }
    std::uint32_t Used() const noexcept { return static_cast<std::uint32_t>(m_at - m_start); }
    std::uint32_t Left() const noexcept { return m_left; }
    // Moves the cursor n bytes on; the caller knows they are there (a fallback reader took them).
    [[gnu::always_inline]] void Skip(std::uint32_t n) noexcept { Advance(n <= m_left ? n : m_left); }

private:
    // A fixed-width value when enough bytes are left: loaded, and the cursor past it.
    template <std::uint32_t N, typename T, typename Load>
    [[gnu::always_inline]] bool Take(T& value, Load load) noexcept
    {
        if (m_left < N) return false;
        value = static_cast<T>(load(m_at));
        Advance(N);
        return true;
    }

    [[gnu::always_inline]] void Advance(std::uint32_t n) noexcept
    {
        m_at += n;
        m_left -= n;
    }

    const std::uint8_t* m_start;
    const std::uint8_t* m_at;
    std::uint32_t m_left;
};

// The short pieces a packet keeps of its datagram (header payloads, fragment headers) are a
// few bytes each: when the datagram has 16 bytes from `from`, a fixed 16-byte copy spares the
// call with a variable length (what follows the piece lands in `to` past its length, which
// must have room for 16).
inline constexpr std::uint32_t kShortWireCopy = 16;
[[gnu::always_inline]] inline void CopyWirePiece(std::uint8_t* to, const std::uint8_t* from, std::uint32_t length,
                                                 std::uint32_t readable) noexcept
{
    if (length <= kShortWireCopy && readable >= kShortWireCopy)
        std::memcpy(to, from, kShortWireCopy);
    else
        std::memcpy(to, from, length);
}
