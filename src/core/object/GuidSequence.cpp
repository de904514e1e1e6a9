#include "core/object/GuidSequence.h"

#include <cstring>

#include "core/object/GuidText.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#include <wmmintrin.h>
#define QORIN_GUID_SEQUENCE_AES 1
#endif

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
// against chosen keys, cheaper than 2-4 and enough to keep the sequence unguessable. Used
// where the processor has no AES instructions.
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

#if defined(QORIN_GUID_SEQUENCE_AES)
namespace {

bool HasAesInstructions() noexcept
{
    // The processor model may not be read yet when a sequence is made before main.
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse2"));
    return has;
}

// AES on two blocks per instruction (256-bit registers), where the processor has it.
bool HasWideAesInstructions() noexcept
{
    // Not every compiler's feature test knows "vaes": its bit (leaf 7, ECX bit 9) read here.
    static const bool has = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        const bool vaes = __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ecx & (1u << 9)) != 0;
        return vaes && HasAesInstructions() && (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    }();
    return has;
}

template <int Rcon> __attribute__((target("aes,sse2"))) __m128i ExpandStep(__m128i key) noexcept
{
    __m128i assist = _mm_shuffle_epi32(_mm_aeskeygenassist_si128(key, Rcon), _MM_SHUFFLE(3, 3, 3, 3));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, assist);
}

// The AES-128 key schedule of the sequence's key.
__attribute__((target("aes,sse2"))) void ExpandAesKey(const std::uint64_t key[2], std::uint8_t out[176]) noexcept
{
    __m128i k[11];
    k[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    k[1] = ExpandStep<0x01>(k[0]);
    k[2] = ExpandStep<0x02>(k[1]);
    k[3] = ExpandStep<0x04>(k[2]);
    k[4] = ExpandStep<0x08>(k[3]);
    k[5] = ExpandStep<0x10>(k[4]);
    k[6] = ExpandStep<0x20>(k[5]);
    k[7] = ExpandStep<0x40>(k[6]);
    k[8] = ExpandStep<0x80>(k[7]);
    k[9] = ExpandStep<0x1B>(k[8]);
    k[10] = ExpandStep<0x36>(k[9]);
    std::memcpy(out, k, sizeof k);
}

__attribute__((target("aes,sse2"))) inline __m128i EncryptBlock(const __m128i k[11], __m128i block) noexcept
{
    block = _mm_xor_si128(block, k[0]);
    for (int r = 1; r < 10; ++r)
        block = _mm_aesenc_si128(block, k[r]);
    return _mm_aesenclast_si128(block, k[10]);
}

// AES-128 of the blocks first .. first + count - 1 (counter mode), two keyed words each. The
// blocks do not depend on each other, so their rounds overlap in the pipeline.
__attribute__((target("aes,sse2"))) void AesKeystream(const std::uint8_t roundKeys[176], std::uint64_t first,
                                                      std::uint64_t* out, std::uint32_t count) noexcept
{
    __m128i k[11];
    std::memcpy(k, roundKeys, sizeof k);
    for (std::uint32_t i = 0; i < count; ++i) {
        const __m128i block = _mm_set_epi64x(0, static_cast<long long>(first + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), EncryptBlock(k, block));
    }
}

// Blocks first .. first + 2 * N - 1, N registers of two, each round given to all of them
// before the next: the rounds of one register wait on each other, those of different
// registers do not.
template <int N>
__attribute__((target("vaes,avx2"))) inline void AesKeystreamGroup(const __m256i k[11], std::uint64_t first,
                                                                   std::uint64_t* out) noexcept
{
    __m256i b[N];
    for (int j = 0; j < N; ++j) {
        const auto n = static_cast<long long>(first + 2 * static_cast<std::uint64_t>(j));
        b[j] = _mm256_xor_si256(_mm256_set_epi64x(0, n + 1, 0, n), k[0]);
    }
    for (int r = 1; r < 10; ++r) {
        for (int j = 0; j < N; ++j) {
            b[j] = _mm256_aesenc_epi128(b[j], k[r]);
        }
    }
    for (int j = 0; j < N; ++j) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * j), _mm256_aesenclast_epi128(b[j], k[10]));
    }
}

// The same keystream two blocks at a time, eight blocks side by side: half the
// instructions of the form above, and enough of them in flight to keep the AES units busy.
// `count` is even.
__attribute__((target("vaes,avx2"))) void AesKeystreamWide(const std::uint8_t roundKeys[176], std::uint64_t first,
                                                           std::uint64_t* out, std::uint32_t count) noexcept
{
    __m256i k[11];
    for (int r = 0; r < 11; ++r) {
        k[r] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(roundKeys + 16 * r)));
    }
    std::uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        AesKeystreamGroup<4>(k, first + i, out + 2 * i);
    }
    for (; i < count; i += 2) {
        AesKeystreamGroup<1>(k, first + i, out + 2 * i);
    }
}

__attribute__((target("aes,sse2"))) void EncryptOne(const std::uint8_t roundKeys[176], const std::uint8_t in[16],
                                                    std::uint8_t out[16]) noexcept
{
    __m128i k[11];
    std::memcpy(k, roundKeys, sizeof k);
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), EncryptBlock(k, block));
}

} // namespace
#endif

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
    m_keyedFirst = m_counter + 1 + kBatch; // no batch made yet
#if defined(QORIN_GUID_SEQUENCE_AES)
    m_aes = HasAesInstructions();
    m_wideAes = HasWideAesInstructions();
    if (m_aes) ExpandAesKey(m_key, m_roundKeys);
#endif
}

bool guid_sequence_detail::EncryptAesBlock(const std::uint64_t key[2], const std::uint8_t in[16],
                                           std::uint8_t out[16]) noexcept
{
#if defined(QORIN_GUID_SEQUENCE_AES)
    if (!HasAesInstructions()) return false;
    alignas(16) std::uint8_t roundKeys[176];
    ExpandAesKey(key, roundKeys);
    EncryptOne(roundKeys, in, out);
    return true;
#else
    (void)key;
    (void)in;
    (void)out;
    return false;
#endif
}

bool guid_sequence_detail::WideAesKeystream(const std::uint64_t key[2], std::uint64_t first, std::uint64_t* out,
                                            std::uint32_t blocks) noexcept
{
#if defined(QORIN_GUID_SEQUENCE_AES)
    if (!HasWideAesInstructions() || blocks % 2 != 0) return false;
    alignas(16) std::uint8_t roundKeys[176];
    ExpandAesKey(key, roundKeys);
    AesKeystreamWide(roundKeys, first, out, blocks);
    return true;
#else
    (void)key;
    (void)first;
    (void)out;
    (void)blocks;
    return false;
#endif
}

void GuidSequence::Refill() noexcept
{
#if defined(QORIN_GUID_SEQUENCE_AES)
    if (m_aes) {
        static_assert(kBatch % 8 == 0);
        if (m_wideAes) {
            AesKeystreamWide(m_roundKeys, m_block, m_keyed, kBatch / 2);
        } else {
            AesKeystream(m_roundKeys, m_block, m_keyed, kBatch / 2);
        }
        m_block += kBatch / 2;
        m_keyedFirst = m_counter + 1;
        return;
    }
#endif
    for (std::uint32_t i = 0; i < kBatch; ++i) {
        m_keyed[i] = SipHashWord(m_key, m_counter + 1 + i);
    }
    m_keyedFirst = m_counter + 1;
}
