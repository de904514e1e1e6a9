// The two checksums of packets and data-archive blocks. Both are stored and sent, so their
// arithmetic is fixed: wrapping 32-bit (WordSumChecksum) and 16-bit (RunningChecksum16).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace checksum_detail {

inline std::uint32_t LoadBigEndian32(const std::uint8_t* p) noexcept
{
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
    return word;
}

// The words and bytes from `from` to the end, big-endian whatever the machine. The 1 to 3
// bytes after the last word are, when the piece has four bytes, the low bytes of its last
// four shifted up: no loop over them.
inline std::uint32_t SumTail(const std::uint8_t* p, std::uint32_t from, std::uint32_t length) noexcept
{
    std::uint32_t sum = 0;
    std::uint32_t i = from;
    for (; length - i >= 4; i += 4)
        sum += LoadBigEndian32(p + i);
    const std::uint32_t bytes = length - i;
    if (bytes == 0) return sum;
    if (length >= 4) return sum + (LoadBigEndian32(p + length - 4) << (32 - 8 * bytes));
    std::uint32_t shift = 24;
    for (; i < length; ++i, shift -= 8)
        sum += static_cast<std::uint32_t>(p[i]) << shift;
    return sum;
}

// Lengths of 16 bytes and more, a block at a time.
std::uint32_t WordSumChecksumLong(const std::uint8_t* bytes, std::uint32_t length);

} // namespace checksum_detail

// (length << 16) + every complete 4-byte group as a big-endian word + the 1 to 3 bytes left
// as the high bytes of one more big-endian word. 0 for a null pointer. Short pieces (most
// packet headers) are summed inline.
inline std::uint32_t WordSumChecksum(const void* bytes, std::uint32_t length)
{
    if (bytes == nullptr) return 0;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    if (length >= 16) return checksum_detail::WordSumChecksumLong(p, length);
    return (length << 16) + checksum_detail::SumTail(p, 0, length);
}

// A running checksum over a 16-bit register: for each byte b, d = (register >> 8) ^ b,
// sum += d, register = (d + register) * multiplier + increment (16-bit arithmetic). The
// users choose the register's start value, the multiplier and the increment.
class RunningChecksum16 {
public:
    RunningChecksum16(std::uint16_t start, std::uint16_t multiplier, std::uint16_t increment)
        : m_register(start), m_multiplier(multiplier), m_increment(increment)
    {
    }

    void Update(const void* bytes, std::size_t length);

    std::uint16_t GetRegister() const { return m_register; }
    std::uint32_t GetSum() const { return m_sum; }

private:
    std::uint16_t m_register;
    std::uint16_t m_multiplier;
    std::uint16_t m_increment;
    std::uint32_t m_sum = 0;
};
