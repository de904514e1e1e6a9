#include "core/file/Checksum.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "support/Bytes.h"

namespace {

TEST(Checksum, wordSumShouldAddLengthWordsAndTheHighBytesOfTheRest)
{
    struct Case {
        const char* hex;
        std::uint32_t sum;
    };
    const Case cases[] = {
        {"", 0x00000000u},
        {"01 02 03 04 05", 0x06070304u},
        {"01 02 03 04", 0x01060304u},
        {"AA", 0xAA010000u},
        {"AA BB", 0xAABB0000u + 0x00020000u},
        {"AA BB CC", 0xAABBCC00u + 0x00030000u},
        {"FF FF FF FF FF FF FF FF", 0xFFFFFFFEu + 0x00080000u}, // wraps
    };
    for (const Case& c : cases) {
        const testsupport::Bytes bytes = testsupport::HexBytes(c.hex);
        const std::uint8_t none = 0;
        EXPECT_EQ(WordSumChecksum(bytes.empty() ? &none : bytes.data(), static_cast<std::uint32_t>(bytes.size())),
                  c.sum)
            << c.hex;
    }
    EXPECT_EQ(WordSumChecksum(nullptr, 5), 0u);
}

// The plain word-by-word sum the faster loops must match.
std::uint32_t WordByWordSum(const std::uint8_t* p, std::uint32_t length)
{
    std::uint32_t sum = length << 16;
    std::uint32_t i = 0;
    for (; i + 4 <= length; i += 4)
        sum +=
            (std::uint32_t{p[i]} << 24) | (std::uint32_t{p[i + 1]} << 16) | (std::uint32_t{p[i + 2]} << 8) | p[i + 3];
    for (std::uint32_t shift = 24; i < length; ++i, shift -= 8)
        sum += std::uint32_t{p[i]} << shift;
    return sum;
}

// Longer buffers go sixteen, thirty-two or sixty-four bytes a step: every length and starting offset up to
// a few steps must give the word-by-word sum, including sums that wrap many times.
TEST(Checksum, wordSumOfLongBuffersShouldMatchTheWordByWordSum)
{
    std::vector<std::uint8_t> bytes(300);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(0xF7 - i * 13);
    for (std::uint32_t offset = 0; offset < 4; ++offset)
        for (std::uint32_t length = 0; length + offset <= bytes.size(); ++length)
            ASSERT_EQ(WordSumChecksum(bytes.data() + offset, length), WordByWordSum(bytes.data() + offset, length))
                << "offset " << offset << " length " << length;
}

// Partial sums are kept per byte position in narrow lanes and emptied every 4 KiB: buffers of
// all 0xFF bytes (the largest partial sums) around and past those points, and a datagram-sized
// buffer of mixed bytes, must still match.
TEST(Checksum, wordSumOfBuffersPastTheLaneLimitShouldMatchTheWordByWordSum)
{
    std::vector<std::uint8_t> full(70000, 0xFF);
    for (std::uint32_t length : {4095u, 4096u, 4097u, 4112u, 8191u, 8192u, 8209u, 8224u, 8255u, 8256u, 65536u, 69997u})
        for (std::uint32_t offset = 0; offset < 3; ++offset)
            ASSERT_EQ(WordSumChecksum(full.data() + offset, length), WordByWordSum(full.data() + offset, length))
                << "offset " << offset << " length " << length;
    std::vector<std::uint8_t> mixed(65404);
    for (std::size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    EXPECT_EQ(WordSumChecksum(mixed.data(), static_cast<std::uint32_t>(mixed.size())),
              WordByWordSum(mixed.data(), static_cast<std::uint32_t>(mixed.size())));
}

// Random bytes at every start offset within a 32-byte lane, at lengths around each step of the
// wide loop (16, 32, 64, 128 bytes) and the packet sizes, must give the word-by-word sum.
TEST(Checksum, wordSumOfRandomBytesShouldMatchTheWordByWordSumAtEveryAlignment)
{
    std::mt19937 random(156);
    std::vector<std::uint8_t> bytes(1600);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(random());
    const std::uint32_t lengths[] = {0,  1,  2,  3,  4,  5,  15,  16,  17,  31,  32,  33,  63,  64,  65,  127,
                                     128, 129, 159, 191, 192, 193, 255, 256, 370, 376, 399, 400, 401, 1400, 1567};
    for (std::uint32_t length : lengths)
        for (std::uint32_t offset = 0; offset < 32; ++offset)
            ASSERT_EQ(WordSumChecksum(bytes.data() + offset, length), WordByWordSum(bytes.data() + offset, length))
                << "offset " << offset << " length " << length;
}

// Buffers ending at every place of the last 40 bytes before a page the process may not read:
// the tail's words near a page's end are taken without reaching into the next page.
TEST(Checksum, wordSumOfBuffersEndingAtAPageEndShouldMatchTheWordByWordSum)
{
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* mapped = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* first = static_cast<std::uint8_t*>(mapped);
    ASSERT_EQ(::mprotect(first + page, page, PROT_NONE), 0);
    for (std::size_t i = 0; i < page; ++i)
        first[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 11);
    for (std::uint32_t gap = 0; gap < 40; ++gap)
        for (std::uint32_t length : {4u, 7u, 16u, 31u, 33u, 60u, 370u, 401u})
            ASSERT_EQ(WordSumChecksum(first + page - gap - length, length),
                      WordByWordSum(first + page - gap - length, length))
                << "gap " << gap << " length " << length;
    ::munmap(mapped, 2 * page);
}

TEST(Checksum, runningChecksumShouldFollowTheRegisterIn16Bits)
{
    // r = 0x1234, multiplier 0x8003, increment 0x0101, bytes 0x56 0xFF:
    //   d = 0x12 ^ 0x56 = 0x44, sum 0x44, r = (0x44 + 0x1234) * 0x8003 + 0x0101 = 0x1278 * 0x8003 + 0x101
    //     = 0x093C_3768 + 0x101 -> 0x3869
    //   d = 0x38 ^ 0xFF = 0xC7, sum 0x10B, r = (0xC7 + 0x3869) * 0x8003 + 0x101 = 0x3930 * 0x8003 + 0x101
    //     = 0x1C98_AB90 + 0x101 -> 0xAC91
    RunningChecksum16 checksum(0x1234, 0x8003, 0x0101);
    const std::uint8_t bytes[] = {0x56, 0xFF};
    checksum.Update(bytes, 1);
    EXPECT_EQ(checksum.GetSum(), 0x44u);
    EXPECT_EQ(checksum.GetRegister(), 0x3869u);
    checksum.Update(bytes + 1, 1);
    EXPECT_EQ(checksum.GetSum(), 0x10Bu);
    EXPECT_EQ(checksum.GetRegister(), 0xAC91u);

    RunningChecksum16 together(0x1234, 0x8003, 0x0101);
    together.Update(bytes, 2);
    EXPECT_EQ(together.GetSum(), checksum.GetSum());
    EXPECT_EQ(together.GetRegister(), checksum.GetRegister());
}

} // namespace
