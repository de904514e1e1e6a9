/*
 * Produces the ISAAC word stream and XORs it over packet bytes. Reseed loads the accumulators and
 * puts the seed block into the result array; Initialize stirs that array into the 256-word state
 * and runs the first batch, and each Generate then rewrites state and results together.
 * XorMaskWords draws a word from the stream when its caller gives none, so the position in the
 * stream depends on how many calls came without one.
 */
#include "core/crypto/IsaacSource.h"

#include <cstring>

namespace isaac_detail {

// clang-format off
struct MixWords {
    std::uint32_t a, b, c, d, e, f, g, h;

    void Mix() noexcept
    {
        a ^= b << 11; d += a; b += c;
        b ^= c >> 2;  e += b; c += d;
        c ^= d << 8;  f += c; d += e;
        d ^= e >> 16; g += d; e += f;
        e ^= f << 10; h += e; f += g;
        f ^= g >> 4;  a += f; g += h;
        g ^= h << 8;  b += g; h += a;
        h ^= a >> 9;  c += h; a += b;
    }
    void Add(const std::uint32_t* w) noexcept
    {
        a += w[0]; b += w[1]; c += w[2]; d += w[3]; e += w[4]; f += w[5]; g += w[6]; h += w[7];
    }
    void Store(std::uint32_t* w) const noexcept
    {
        w[0] = a; w[1] = b; w[2] = c; w[3] = d; w[4] = e; w[5] = f; w[6] = g; w[7] = h;
    }
};
// clang-format on

} // namespace isaac_detail

void IsaacGenerator::Initialize(bool withSeed)
{
    using isaac_detail::MixWords;
    // With a seed the accumulators keep what Reseed stored, and the Generate at the end starts
    // from them.
    if (!withSeed) m_a = m_b = m_c = 0;
    constexpr std::uint32_t kGoldenRatio = 0x9e3779b9u;
    MixWords m{kGoldenRatio, kGoldenRatio, kGoldenRatio, kGoldenRatio,
               kGoldenRatio, kGoldenRatio, kGoldenRatio, kGoldenRatio};
    for (int i = 0; i < 4; ++i)
        m.Mix();
    if (withSeed) {
        for (std::uint32_t i = 0; i < kWords; i += 8) {
            // The seed is read from m_results, so it must be in place before this loop; Generate
            // overwrites it afterwards.
            m.Add(m_results + i);
            m.Mix();
            m.Store(m_memory + i);
        }
        // The second pass feeds the state back through the mixer, so that the last seed words also
        // influence the first state words.
        for (std::uint32_t i = 0; i < kWords; i += 8) {
            m.Add(m_memory + i);
            m.Mix();
            m.Store(m_memory + i);
        }
    } else {
        for (std::uint32_t i = 0; i < kWords; i += 8) {
            m.Mix();
            m.Store(m_memory + i);
        }
    }
    Generate();
    m_remaining = kWords;
}

void IsaacGenerator::Seed(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    Reseed(a, b, c, nullptr);
}

void IsaacGenerator::Reseed(std::uint32_t a, std::uint32_t b, std::uint32_t c, const std::uint32_t* seedBlock)
{
    m_a = a;
    m_b = b;
    m_c = c;
    if (seedBlock != nullptr)
        std::memcpy(m_results, seedBlock, sizeof(m_results));
    else
        std::memset(m_results, 0, sizeof(m_results));
    Initialize(true);
}

void IsaacGenerator::Generate()
{
    std::uint32_t a = m_a;
    // m_c goes up by one per batch before it is added, so it acts as a batch counter on top of its
    // seeded value.
    std::uint32_t b = m_b + (++m_c);
    std::uint32_t* mm = m_memory;
    for (std::uint32_t i = 0; i < kWords; ++i) {
        const std::uint32_t x = mm[i];
        switch (i & 3) {
        case 0: a ^= a << 13; break;
        case 1: a ^= a >> 6; break;
        case 2: a ^= a << 2; break;
        default: a ^= a >> 16; break;
        }
        // The partner word lies half the table away, wrapping at 256: i = 200 gives 328 & 0xFF =
        // 72, a word this batch has already rewritten.
        a += mm[(i + 128) & 0xFF];
        const std::uint32_t y = mm[(x >> 2) & 0xFF] + a + b;
        // Stored before the next lookup, because that lookup may land on index i itself and must
        // then see the new word.
        mm[i] = y;
        b = mm[(y >> 10) & 0xFF] + x;
        m_results[i] = b;
    }
    m_a = a;
    m_b = b;
}

IsaacSource::IsaacSource(std::uint32_t seed) : m_seed(seed), m_generator(std::make_unique<IsaacGenerator>())
{
    m_generator->Seed(seed, seed, seed);
}

std::uint32_t IsaacSource::XorMaskWords(std::uint8_t* data, std::uint32_t length, const std::uint32_t* word)
{
    const std::uint32_t mask = word != nullptr ? *word : NextWord();
    // The mask applies to the words as they lie in memory (little-endian on the wire).
    std::uint8_t maskBytes[4] = {static_cast<std::uint8_t>(mask), static_cast<std::uint8_t>(mask >> 8),
                                 static_cast<std::uint8_t>(mask >> 16), static_cast<std::uint8_t>(mask >> 24)};
    // A length of 10 gives 8, so the last two bytes stay unmasked; below 4 nothing is masked, yet
    // a word has still been drawn if none was given.
    const std::uint32_t whole = length & ~3u;
    for (std::uint32_t i = 0; i < whole; i += 4) {
        data[i] ^= maskBytes[0];
        data[i + 1] ^= maskBytes[1];
        data[i + 2] ^= maskBytes[2];
        data[i + 3] ^= maskBytes[3];
    }
    return mask;
}
