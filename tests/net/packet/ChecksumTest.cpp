#include <gtest/gtest.h>

#include "net/packet/CodecState.h"
#include "net/packet/NetWire.h"
#include "net/packet/PacketHeader.h"
#include "support/Bytes.h"

using testsupport::Bytes;
using testsupport::HexBytes;

namespace {

struct ChecksumCase {
    const char* hex;
    std::uint32_t expected;
};

TEST(ComputeChecksum32, shouldMatchHandComputedVectors)
{
    const ChecksumCase cases[] = {
        {"", 0x00000000},
        {"01", 0x01010000},                   // 1 << 16, plus 0x01 << 24
        {"00 00 00 01", 0x00040001},
        {"01 02", 0x01020000 + 0x00020000},   // length 2, then 0x01 << 24 | 0x02 << 16
        {"01 02 03", 0x01020300 + 0x00030000},
        {"ff ff ff ff ff ff ff ff", 0xFFFFFFFE + 0x00080000}, // wraps modulo 2^32
        {"12 34 56 78 9a", 0x12345678 + 0x9A000000 + 0x00050000},
    };
    for (const ChecksumCase& c : cases) {
        const Bytes bytes = HexBytes(c.hex);
        EXPECT_EQ(ComputeChecksum32(bytes.data(), static_cast<std::uint32_t>(bytes.size())), c.expected) << c.hex;
    }
}

TEST(ComputeChecksum32, forNullBytesShouldBeZero)
{
    EXPECT_EQ(ComputeChecksum32(nullptr, 12), 0u);
}

TEST(PacketHeader, shouldStoreEveryFieldBigEndian)
{
    PacketHeader header;
    header.recipientId = 0x0102;
    header.payloadSize = 0x0304;
    header.flags = 0x05060708;
    header.sequence = 0x090A0B0C;
    header.checksum = 0x0D0E0F10;
    header.flowWord = 0x1112;
    header.instance = 0x1314;
    std::uint8_t wire[20];
    header.Store(wire);
    EXPECT_BYTES_EQ(HexBytes("01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14"),
                    Bytes(wire, wire + 20));
    const PacketHeader back = PacketHeader::Load(wire);
    EXPECT_EQ(back.flags, header.flags);
    EXPECT_EQ(back.instance, header.instance);
    EXPECT_EQ(back.checksum, header.checksum);
}

TEST(PacketHeader, headerChecksumShouldNotDependOnItsOwnField)
{
    Bytes wire = HexBytes("01 02 00 0b 00 00 40 06 00 00 00 01 00 00 00 00 00 05 00 09");
    const std::uint32_t first = PacketHeader::ComputeHeaderChecksum(wire.data());
    wire[12] = 0x12;
    wire[15] = 0x99;
    EXPECT_EQ(PacketHeader::ComputeHeaderChecksum(wire.data()), first);
    // The filler BA DD 70 DD stands in for the field.
    EXPECT_EQ(first, 0x0102000Bu + 0x00004006u + 1u + 0xBADD70DDu + 0x00050009u + (20u << 16));

    // Whatever the bytes, it is the piece checksum of the header with the filler in place.
    std::uint32_t state = 0x9E3779B9u;
    for (int round = 0; round < 200; ++round) {
        for (std::uint8_t& byte : wire) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(state >> 24);
        }
        Bytes filled = wire;
        netwire::StoreBE32(filled.data() + 12, kHeaderChecksumFiller);
        ASSERT_EQ(PacketHeader::ComputeHeaderChecksum(wire.data()), ComputeChecksum32(filled.data(), 20)) << round;
    }
}

TEST(SerialOrder, shouldCompareWithWrapAround)
{
    EXPECT_TRUE(netwire::IsAfter32(1, 0xFFFFFFFF));
    EXPECT_FALSE(netwire::IsAfter32(0xFFFFFFFF, 1));
    EXPECT_FALSE(netwire::IsAfter32(5, 5));
    EXPECT_TRUE(netwire::IsAfter16(2, 0xFFFE));
    EXPECT_FALSE(netwire::IsAfter16(0x8000, 0));
}

TEST(CodecState, receiverShouldRestoreWhatSenderKeyedForTheSameSequence)
{
    const CodecState send(0x1234ABCD, CodecState::Direction::Send);
    const CodecState receive(0x1234ABCD, CodecState::Direction::Receive);
    for (std::uint32_t sequence : {1u, 2u, 77u, 0xFFFFFFFFu}) {
        std::uint32_t word = 0xCAFEF00D;
        send.KeyedStep(sequence, word);
        EXPECT_NE(word, 0xCAFEF00Du);
        const std::uint32_t stamp = receive.Stamp(sequence);
        std::uint32_t restored = word;
        receive.KeyedStep(sequence, restored, &stamp);
        EXPECT_EQ(restored, 0xCAFEF00Du) << sequence;
    }
}

TEST(CodecState, shouldBeStatelessSoOrderAndLossDoNotMatter)
{
    const CodecState send(7, CodecState::Direction::Send);
    const CodecState receive(7, CodecState::Direction::Receive);
    std::uint32_t late = 100;
    std::uint32_t early = 200;
    send.KeyedStep(9, late);
    send.KeyedStep(3, early);
    // Received in the other order, with sequence 4 to 8 lost.
    receive.KeyedStep(3, early);
    receive.KeyedStep(9, late);
    EXPECT_EQ(early, 200u);
    EXPECT_EQ(late, 100u);
}

TEST(CodecState, anotherSeedShouldNotRestoreTheChecksum)
{
    const CodecState send(1, CodecState::Direction::Send);
    const CodecState wrong(2, CodecState::Direction::Receive);
    std::uint32_t word = 0x55;
    send.KeyedStep(10, word);
    wrong.KeyedStep(10, word);
    EXPECT_NE(word, 0x55u);
}

} // namespace
