// The Microsoft C runtime's rand() sequence, kept privately so that code whose results
// depend on it gets the same numbers without touching the C library's global generator.
#pragma once

#include <cstdint>

namespace platform {

class MsRand {
public:
    static constexpr int kRandMax = 0x7FFF;

    explicit MsRand(std::uint32_t seed = 1) : m_state(seed) {}
    void Seed(std::uint32_t seed) { m_state = seed; }
    // state = state * 214013 + 2531011; result = (state >> 16) & 0x7FFF
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t m_state;
};

} // namespace platform
