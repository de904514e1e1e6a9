#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "net/packet/BlobFragment.h"
#include "PacketTestUtil.h"
#include "support/Bytes.h"

using testsupport::Bytes;
using testsupport::HexBytes;

namespace {

Bytes HeaderOf(const BlobFragment& fragment)
{
    return Bytes(fragment.GetHeaderBytes(), fragment.GetHeaderBytes() + fragment.GetHeaderSize());
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

BlobFragment* ReadBytes(const Bytes& bytes, MemoryArchive& archive)
{
    archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    return BlobFragment::Read(archive, nullptr);
}

TEST(BlobFragment, singleFragmentShouldBeWrittenWithoutIndexAndCount)
{
    BlobFragment* fragment = new BlobFragment();
    fragment->kind = 1;
    fragment->totalSize = 3;
    const std::uint8_t data[] = {0x41, 0x42, 0x43};
    ASSERT_TRUE(fragment->SetData(BufferSlice(data, 3)));
    ASSERT_TRUE(fragment->Encode());
    // kind 1, flags 0x40 (default id, not sent), total size 3, data size 3: even, no padding.
    EXPECT_BYTES_EQ(HexBytes("01 40 03 03"), HeaderOf(*fragment));
    EXPECT_EQ(fragment->GetSize(), 7u);
    EXPECT_EQ(fragment->ComputeChecksum(), (4u << 16) + 0x01400303u + (3u << 16) + 0x41424300u);

    const Bytes wire = HexBytes("01 40 03 03 41 42 43");
    MemoryArchive archive;
    BlobFragment* read = ReadBytes(wire, archive);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->index, 0u);
    EXPECT_EQ(read->count, 1u);
    EXPECT_EQ(read->streamWord, 0xFFFF);
    EXPECT_EQ(read->GetDataSize(), 3u);
    EXPECT_BYTES_EQ(wire, Concat(HeaderOf(*read), Bytes(read->GetData().GetData(), read->GetData().GetData() + 3)));
    read->Release();
    fragment->Release();
}

TEST(BlobFragment, oddHeaderShouldBePaddedWithOneZeroByte)
{
    BlobFragment* fragment = new BlobFragment();
    fragment->kind = 3;
    fragment->streamWord = 0x90;  // two-byte var-uint
    fragment->channelWord = 0x0708;
    fragment->index = 1;
    fragment->count = 2;
    fragment->id = 0x1122334455667788ull;
    const std::uint8_t data[] = {0xEE};
    ASSERT_TRUE(fragment->SetData(BufferSlice(data, 1)));
    ASSERT_TRUE(fragment->Encode());
    // kind 3, flags 0x10, stream 80 90, channel 08 07, index 1, count 2, id, data size 1
    // (index 1: no total size) = 17 bytes, so one zero byte follows.
    EXPECT_BYTES_EQ(HexBytes("03 10 80 90 08 07 01 02 88 77 66 55 44 33 22 11 01 00"), HeaderOf(*fragment));

    MemoryArchive archive;
    const Bytes wire = Concat(HeaderOf(*fragment), Bytes{0xEE});
    BlobFragment* read = ReadBytes(wire, archive);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->streamWord, 0x90);
    EXPECT_EQ(read->channelWord, 0x0708);
    EXPECT_EQ(read->blobNumber, 0);
    EXPECT_EQ(read->id, 0x1122334455667788ull);
    read->Release();
    fragment->Release();
}

TEST(BlobFragment, timingBlockShouldFollowTheExtraWord)
{
    BlobFragment* fragment = new BlobFragment();
    fragment->kind = 2;
    fragment->blobNumber = 0x0A0B;
    fragment->extraWord = 1;
    fragment->timing.firstSendStamp = 0x0102030405060708ull;
    fragment->timing.latestSendClock = 1.0; // 3f f0 00.. little-endian
    fragment->timing.sourceId = 0xAABBCCDD;
    ASSERT_TRUE(fragment->Encode());
    EXPECT_BYTES_EQ(HexBytes("82 40 00 00 0b 0a 01 00 00 00"  // kind 2|0x80, channel, blob, extra, sizes 0 0
                             "08 07 06 05 04 03 02 01  00 00 00 00 00 00 f0 3f  00 00 00 00 00 00 00 00"
                             "dd cc bb aa"),
                    HeaderOf(*fragment));
    fragment->Release();
}

TEST(BlobFragment, shouldRefuseMalformedFragments)
{
    const struct {
        const char* name;
        const char* hex;
    } cases[] = {
        {"index not below count", "01 50 00 00 03 03 00 01 41 00"},
        {"data size 465", "01 40 00 81 d1 00"},
        {"data beyond the datagram", "01 40 05 05 41 42"},
        {"kind 0", "00 40 00 00"},
        {"kind 5", "05 40 00 00"},
        {"header cut short", "04 40 01"},
        {"count var-uint cut short", "01 50 00 00 00 c0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryArchive archive;
        EXPECT_EQ(ReadBytes(HexBytes(c.hex), archive), nullptr);
        EXPECT_TRUE(archive.IsInError());
    }
}

TEST(BlobFragment, dataSize464ShouldBeAccepted)
{
    Bytes wire = HexBytes("01 40 00 81 d0 00"); // total 0, data size 464 (81 d0), padding
    wire.resize(wire.size() + 464, 0x5A);
    MemoryArchive archive;
    BlobFragment* read = ReadBytes(wire, archive);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDataSize(), 464u);
    read->Release();
    BlobFragment* big = new BlobFragment();
    Bytes data(465, 0);
    EXPECT_FALSE(big->SetData(BufferSlice(data.data(), 465)));
    big->Release();
}

// The fragment checksum is the sum of the header bytes it shows plus the sum of its data,
// after every way its header bytes are written: encoding, encoding again with other fields, a
// refused encoding, stamping before a send, and reading.
TEST(BlobFragment, checksumShouldFollowTheHeaderBytesAsLastWritten)
{
    const auto expected = [](const BlobFragment& fragment) {
        const std::uint8_t* data = fragment.GetData().GetData();
        return packettest::Sum32(HeaderOf(fragment)) +
               (fragment.GetDataSize() == 0 ? 0u : packettest::Sum32(Bytes(data, data + fragment.GetDataSize())));
    };
    const Bytes abc = HexBytes("41 42 43");
    BlobFragment* fragment = new BlobFragment();
    EXPECT_EQ(fragment->ComputeChecksum(), 0u);
    fragment->totalSize = 3;
    ASSERT_TRUE(fragment->SetData(BufferSlice(abc.data(), 3)));
    ASSERT_TRUE(fragment->Encode());
    EXPECT_BYTES_EQ(HexBytes("01 40 03 03"), HeaderOf(*fragment));
    EXPECT_EQ(fragment->ComputeChecksum(), expected(*fragment));

    // Other fields, a longer header.
    fragment->kind = 3;
    fragment->streamWord = 0x1234;
    fragment->channelWord = 0x0506;
    fragment->id = 0x1122334455667788ull;
    ASSERT_TRUE(fragment->Encode());
    EXPECT_GT(fragment->GetHeaderSize(), 4u);
    EXPECT_EQ(fragment->ComputeChecksum(), expected(*fragment));

    // Refused (no sizes with data): what the header bytes show is still what is summed.
    fragment->flags |= kFragmentFlagNoSizes;
    EXPECT_FALSE(fragment->Encode());
    EXPECT_EQ(fragment->ComputeChecksum(), expected(*fragment));
    fragment->flags = static_cast<std::uint8_t>(fragment->flags & ~kFragmentFlagNoSizes);

    // Stamped before a send: the timing block changes the header bytes.
    fragment->extraWord = 1;
    ASSERT_TRUE(fragment->Encode());
    const std::uint32_t beforeStamp = fragment->ComputeChecksum();
    EXPECT_EQ(beforeStamp, expected(*fragment));
    EXPECT_TRUE(fragment->StampForSend(nullptr));
    EXPECT_EQ(fragment->ComputeChecksum(), expected(*fragment));
    EXPECT_NE(fragment->ComputeChecksum(), beforeStamp);

    // Read back through an archive, and read into again from shorter bytes.
    Bytes wire = Concat(HeaderOf(*fragment), abc);
    MemoryArchive archive;
    BlobFragment* read = ReadBytes(wire, archive);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ComputeChecksum(), fragment->ComputeChecksum());
    const Bytes shorter = HexBytes("01 40 03 03 41 42 43");
    archive.InitForRead(BufferSlice(shorter.data(), static_cast<std::uint32_t>(shorter.size())));
    ASSERT_TRUE(read->ReadFrom(archive, nullptr, false));
    EXPECT_EQ(read->ComputeChecksum(), packettest::Sum32(HexBytes("01 40 03 03")) + packettest::Sum32(abc));
    // A refused read leaves nothing to sum.
    const Bytes refused = HexBytes("01 50 00 00 03 03");
    archive.InitForRead(BufferSlice(refused.data(), static_cast<std::uint32_t>(refused.size())));
    EXPECT_FALSE(read->ReadFrom(archive, nullptr, false));
    EXPECT_EQ(read->GetHeaderSize(), 0u);
    EXPECT_EQ(read->ComputeChecksum(), 0u);
    read->Release();
    fragment->Release();
}

} // namespace
