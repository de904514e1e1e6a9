#include "core/file/Checksum.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QORIN_CHECKSUM_AVX2 1
#endif

namespace {

#if defined(__SSE2__)
// Sixteen bytes a step, never reordered. The big-endian word sum modulo 2^32 is
// (sum of every word's byte 0) << 24 + (byte 1s) << 16 + (byte 2s) << 8 + (byte 3s), so it is
// enough to sum each byte position. Masking the little-endian words with 0x00FF00FF puts
// bytes 0 and 2 in the two 16-bit halves of a 32-bit lane, and shifting each 16-bit half
// right by 8 puts bytes 1 and 3 there. A half holds 257 bytes of 0xFF: two blocks are added
// per step, and the halves are folded into 32-bit sums every 128 steps.
std::uint32_t SumWholeBlocks(const std::uint8_t* p, std::uint32_t blocks)
{
    const __m128i mask = _mm_set1_epi32(0x00FF00FF);
    const auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    __m128i total = _mm_setzero_si128();
    while (blocks != 0) {
        std::uint32_t pairs = blocks / 2 < 128 ? blocks / 2 : 128;
        blocks -= 2 * pairs;
        __m128i even = _mm_setzero_si128(), odd = _mm_setzero_si128();
        for (; pairs != 0; --pairs, p += 32) {
            const __m128i a = load(p), b = load(p + 16);
            even = _mm_add_epi32(even, _mm_add_epi32(_mm_and_si128(a, mask), _mm_and_si128(b, mask)));
            odd = _mm_add_epi32(odd, _mm_add_epi32(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8)));
        }
        if (blocks == 1) {
            const __m128i a = load(p);
            even = _mm_add_epi32(even, _mm_and_si128(a, mask));
            odd = _mm_add_epi32(odd, _mm_srli_epi16(a, 8));
            blocks = 0;
        }
        // Per lane: byte 0s << 24, byte 2s << 8, byte 1s << 16 and byte 3s, modulo 2^32.
        total =
            _mm_add_epi32(total, _mm_add_epi32(_mm_slli_epi32(even, 24), _mm_slli_epi32(_mm_srli_epi32(even, 16), 8)));
        total = _mm_add_epi32(total, _mm_add_epi32(_mm_slli_epi32(odd, 16), _mm_srli_epi32(odd, 16)));
    }
    total = _mm_add_epi32(total, _mm_shuffle_epi32(total, _MM_SHUFFLE(1, 0, 3, 2)));
    total = _mm_add_epi32(total, _mm_shuffle_epi32(total, _MM_SHUFFLE(2, 3, 0, 1)));
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(total));
}
#else
// Sixteen bytes a step as two byte-swapped 64-bit words whose halves go to two 64-bit sums:
// the sum is taken modulo 2^32 in the end, so adding the halves in wider registers gives the
// same result with half the dependent adds.
std::uint32_t SumWholeBlocks(const std::uint8_t* p, std::uint32_t blocks)
{
    std::uint64_t even = 0, odd = 0;
    for (; blocks != 0; --blocks, p += 16) {
        std::uint64_t a, b;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + 8, 8);
        if constexpr (std::endian::native == std::endian::little) {
            a = __builtin_bswap64(a);
            b = __builtin_bswap64(b);
        }
        even += (a >> 32) + (a & 0xFFFFFFFFu);
        odd += (b >> 32) + (b & 0xFFFFFFFFu);
    }
    return static_cast<std::uint32_t>(even + odd);
}
#endif

#if defined(QORIN_CHECKSUM_AVX2)
bool HasAvx2() noexcept
{
    // The processor model may not be read yet when a checksum is taken before main.
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}

// With byte shuffles each 32-bit lane can be turned big-endian in place, and the sum modulo
// 2^32 is then plain wrapping lane adds: one shuffle and one add per 32 bytes, four independent
// sums so the adds do not wait on each other. The 0 to 7 whole words after the last 32 bytes
// come in one masked load (but near a page's end), and the 1 to 3 bytes after them from the last four bytes shifted
// up, so a packet's data (summed when it is built and again when it arrives) costs one call
// with no loop over its end. Needs at least 4 bytes.
__attribute__((target("avx2"))) std::uint32_t SumWordsAvx2(const std::uint8_t* p, std::uint32_t length)
{
    const __m256i swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, //
                                          3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    const auto words = [&](const std::uint8_t* from) __attribute__((target("avx2"))) {
        return _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), swap);
    };
    __m256i s0 = _mm256_setzero_si256(), s1 = _mm256_setzero_si256();
    __m256i s2 = _mm256_setzero_si256(), s3 = _mm256_setzero_si256();
    const std::uint8_t* at = p;
    const std::uint8_t* const end = p + length;
    for (; end - at >= 128; at += 128) {
        s0 = _mm256_add_epi32(s0, words(at));
        s1 = _mm256_add_epi32(s1, words(at + 32));
        s2 = _mm256_add_epi32(s2, words(at + 64));
        s3 = _mm256_add_epi32(s3, words(at + 96));
    }
    if (end - at >= 64) {
        s0 = _mm256_add_epi32(s0, words(at));
        s1 = _mm256_add_epi32(s1, words(at + 32));
        at += 64;
    }
    if (end - at >= 32) {
        s2 = _mm256_add_epi32(s2, words(at));
        at += 32;
    }
    const auto left = static_cast<std::uint32_t>(end - at);
    // A masked-off lane on a page the others do not reach costs the processor a microcode
    // assist when that page is not yet mapped in (a few hundred cycles, at every call while
    // it stays so): a window crossing into the next page takes its words one at a time.
    constexpr std::uintptr_t kPage = 4096;
    if (left >= 4 && (reinterpret_cast<std::uintptr_t>(at) & (kPage - 1)) > kPage - 32) {
        std::uint32_t words = 0;
        for (std::uint32_t i = 0; i + 4 <= left; i += 4) words += checksum_detail::LoadBigEndian32(at + i);
        s3 = _mm256_add_epi32(s3, _mm256_setr_epi32(static_cast<int>(words), 0, 0, 0, 0, 0, 0, 0));
    } else if (left >= 4) {
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(left / 4)), lanes);
        const __m256i rest = _mm256_maskload_epi32(reinterpret_cast<const int*>(at), mask);
        s3 = _mm256_add_epi32(s3, _mm256_shuffle_epi8(rest, swap));
    }
    const __m256i all = _mm256_add_epi32(_mm256_add_epi32(s0, s1), _mm256_add_epi32(s2, s3));
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(all), _mm256_extracti128_si256(all, 1));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    auto total = static_cast<std::uint32_t>(_mm_cvtsi128_si32(sum));
    if (const std::uint32_t bytes = length & 3; bytes != 0)
        total += checksum_detail::LoadBigEndian32(end - 4) << (32 - 8 * bytes);
    return total;
}
#endif

} // namespace

std::uint32_t checksum_detail::WordSumChecksumLong(const std::uint8_t* p, std::uint32_t length)
{
    const std::uint32_t sum = length << 16;
#if defined(QORIN_CHECKSUM_AVX2)
    if (HasAvx2()) return sum + SumWordsAvx2(p, length); // length >= 16
#endif
    return sum + SumWholeBlocks(p, length / 16) + SumTail(p, length & ~15u, length);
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
