#include "core/object/GuidSequence.h"

#include <cstring>

#include "core/object/GuidText.h"

namespace {

std::uint64_t Rotl(std::uint64_t x, int b) noexcept
{
    return (x << b) | (x >> (64 - b));
}

void SipRound(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) noexcept
{
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
}

// SipHash-1-3 of one 64-bit word (an eight-byte message): the keyed hash hash tables use
// against chosen keys, cheaper than 2-4 and enough to keep the sequence unguessable.
std::uint64_t SipHashWord(const std::uint64_t key[2], std::uint64_t m) noexcept
{
    std::uint64_t v0 = key[0] ^ 0x736f6d6570736575ull;
    std::uint64_t v1 = key[1] ^ 0x646f72616e646f6dull;
    std::uint64_t v2 = key[0] ^ 0x6c7967656e657261ull;
    std::uint64_t v3 = key[1] ^ 0x7465646279746573ull;
    v3 ^= m;
    SipRound(v0, v1, v2, v3);
    v0 ^= m;
    const std::uint64_t last = std::uint64_t{8} << 56;
    v3 ^= last;
    SipRound(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xFF;
    for (int i = 0; i < 3; ++i) {
        SipRound(v0, v1, v2, v3);
    }
    return v0 ^ v1 ^ v2 ^ v3;
}

} // namespace

GuidSequence::GuidSequence()
{
    // Two draws: a 128-bit key and the mask. A failed draw still leaves whatever bytes the
    // system gave; uniqueness never depends on them.
    GUID a{};
    GUID b{};
    CreateGuid(&a);
    CreateGuid(&b);
    std::memcpy(m_key, &a, sizeof m_key);
    std::memcpy(&m_mask, &b, sizeof m_mask);
    std::memcpy(&m_counter, reinterpret_cast<const std::uint8_t*>(&b) + 8, sizeof m_counter);
}

GUID GuidSequence::Next() noexcept
{
    const std::uint64_t n = ++m_counter;
    const std::uint64_t words[2] = {n ^ m_mask, SipHashWord(m_key, n)};
    GUID out;
    static_assert(sizeof out == sizeof words);
    std::memcpy(&out, words, sizeof out);
    return out;
}
