#include "core/file/Checksum.h"

#include <bit>
#include <cstring>

std::uint32_t WordSumChecksum(const void* bytes, std::uint32_t length)
{
    if (bytes == nullptr) return 0;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::uint32_t sum = length << 16;
    std::uint32_t i = 0;
    // Words are big-endian whatever the machine. Sixteen bytes a step as two byte-swapped 64-bit
    // words whose halves go to two 64-bit sums: the sum is taken modulo 2^32 in the end, so
    // adding the halves in wider registers gives the same result with half the dependent adds.
    // (The plain four-byte loop is only vectorised at -O3; the program is built at -O2.)
    std::uint64_t even = 0, odd = 0;
    for (; length - i >= 16; i += 16) {
        std::uint64_t a, b;
        std::memcpy(&a, p + i, 8);
        std::memcpy(&b, p + i + 8, 8);
        if constexpr (std::endian::native == std::endian::little) {
            a = __builtin_bswap64(a);
            b = __builtin_bswap64(b);
        }
        even += (a >> 32) + (a & 0xFFFFFFFFu);
        odd += (b >> 32) + (b & 0xFFFFFFFFu);
    }
    sum += static_cast<std::uint32_t>(even + odd);
    for (; length - i >= 4; i += 4) {
        std::uint32_t word;
        std::memcpy(&word, p + i, 4);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
        sum += word;
    }
    std::uint32_t shift = 24;
    for (; i < length; ++i, shift -= 8)
        sum += static_cast<std::uint32_t>(p[i]) << shift;
    return sum;
}

void RunningChecksum16::Update(const void* bytes, std::size_t length)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    std::uint16_t r = m_register;
    std::uint32_t sum = m_sum;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint16_t d = static_cast<std::uint16_t>((r >> 8) ^ p[i]);
        sum += d;
        // In unsigned 32 bits: the 16-bit values promote to int, whose product could overflow.
        const std::uint32_t mixed = static_cast<std::uint16_t>(d + r);
        r = static_cast<std::uint16_t>(mixed * m_multiplier + m_increment);
    }
    m_register = r;
    m_sum = sum;
}
