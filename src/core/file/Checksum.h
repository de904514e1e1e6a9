// The two checksums of packets and data-archive blocks. Both are stored and sent, so their
// arithmetic is fixed: wrapping 32-bit (WordSumChecksum) and 16-bit (RunningChecksum16).
#pragma once

#include <cstddef>
#include <cstdint>

// (length << 16) + every complete 4-byte group as a big-endian word + the 1 to 3 bytes left
// as the high bytes of one more big-endian word. 0 for a null pointer.
std::uint32_t WordSumChecksum(const void* bytes, std::uint32_t length);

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
