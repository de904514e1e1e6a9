#include "core/serialize/Compression.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include "StreamBytes.h"

namespace {

using serialize_test::Bytes;
using serialize_test::SliceBytes;
using serialize_test::SliceOf;
using serialize_test::StreamBuilder;
using testsupport::HexBytes;

Bytes TestData(std::size_t size)
{
    Bytes data(size);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        data[i] = static_cast<std::uint8_t>((state >> 16) % 16 + 'a'); // compressible, not trivial
    }
    return data;
}

TEST(CompressBlock, emptyDataWithATagIsTheBareHeader)
{
    BufferSlice block;
    ASSERT_TRUE(CompressBlock(BufferSlice(), block, 9, 7));
    EXPECT_BYTES_EQ(HexBytes("07 00 00 00 00 00 00 00"), SliceBytes(block));

    BufferSlice data = SliceOf(HexBytes("01 02"));
    std::uint32_t tag = 0;
    ASSERT_TRUE(DecompressBlock(block, data, &tag));
    EXPECT_EQ(tag, 7u);
    EXPECT_EQ(data.GetLength(), 0u);
}

TEST(CompressBlock, emptyDataWithTagZeroIsAnEmptyBlock)
{
    BufferSlice block = SliceOf(HexBytes("ff"));
    ASSERT_TRUE(CompressBlock(BufferSlice(), block, 9, 0));
    EXPECT_EQ(block.GetLength(), 0u);

    BufferSlice data;
    std::uint32_t tag = 99;
    EXPECT_TRUE(DecompressBlock(block, data, &tag));
    EXPECT_EQ(tag, 0u);
    EXPECT_EQ(data.GetLength(), 0u);
}

TEST(DecompressBlock, aSourceShorterThanTheHeaderGivesEmptyDataAndFalse)
{
    for (std::uint32_t length = 1; length < 8; ++length) {
        BufferSlice data = SliceOf(HexBytes("01"));
        std::uint32_t tag = 99;
        EXPECT_FALSE(DecompressBlock(SliceOf(Bytes(length, 0x07)), data, &tag)) << length;
        EXPECT_EQ(tag, 0u);
        EXPECT_EQ(data.GetLength(), 0u);
    }
}

TEST(DecompressBlock, readsABlockWrittenByHand)
{
    const Bytes text = HexBytes("68 65 6c 6c 6f 20 68 65 6c 6c 6f"); // "hello hello"
    Bytes stream(compressBound(text.size()));
    uLongf streamLength = stream.size();
    ASSERT_EQ(compress2(stream.data(), &streamLength, text.data(), text.size(), 6), Z_OK);
    stream.resize(streamLength);
    const Bytes block = StreamBuilder().U32(0xA1B2C3D4).U32(11).Raw(stream).Get();

    BufferSlice data;
    std::uint32_t tag = 0;
    ASSERT_TRUE(DecompressBlock(SliceOf(block), data, &tag));
    EXPECT_EQ(tag, 0xA1B2C3D4u);
    EXPECT_BYTES_EQ(text, SliceBytes(data));
}

TEST(CompressBlock, roundTripsOneHundredThousandBytesAtLevelNine)
{
    const Bytes data = TestData(100000);
    BufferSlice block = CompressToSlice(SliceOf(data), 9, 0x1234);
    ASSERT_GT(block.GetLength(), 8u);
    EXPECT_LT(block.GetLength(), data.size());
    // The header: tag, then the uncompressed size, then the zlib stream (0x78 header byte).
    EXPECT_BYTES_EQ(HexBytes("34 12 00 00 a0 86 01 00 78"), Bytes(block.GetData(), block.GetData() + 9));

    std::uint32_t tag = 0;
    BufferSlice restored = DecompressToSlice(block, &tag);
    EXPECT_EQ(tag, 0x1234u);
    EXPECT_BYTES_EQ(data, SliceBytes(restored));
}

TEST(DecompressBlock, aDamagedStreamAnswersFalse)
{
    BufferSlice block = CompressToSlice(SliceOf(TestData(1000)), 6, 1);
    Bytes bytes = SliceBytes(block);
    bytes[bytes.size() / 2] ^= 0x55;
    bytes[bytes.size() - 1] ^= 0x01; // the Adler-32 trailer as well
    BufferSlice data;
    EXPECT_FALSE(DecompressBlock(SliceOf(bytes), data, nullptr));
    EXPECT_EQ(DecompressToSlice(SliceOf(bytes), nullptr).GetLength(), 0u);

    // A stream that produces more than the declared size is refused as well.
    Bytes shortDeclared = SliceBytes(block);
    shortDeclared[4] = 10;
    shortDeclared[5] = 0;
    EXPECT_FALSE(DecompressBlock(SliceOf(shortDeclared), data, nullptr));
}

TEST(DecompressBlock, aDeclaredSizeAboveTheMaximumIsRefusedBeforeAllocating)
{
    const Bytes block = StreamBuilder().U32(1).U32(0xFFFFFFFF).U32(0).Get();
    BufferSlice data;
    EXPECT_FALSE(DecompressBlock(SliceOf(block), data, nullptr));
    EXPECT_EQ(data.GetBlock(), nullptr);

    const std::uint32_t saved = GetMaxUncompressedSize();
    EXPECT_EQ(saved, kDefaultMaxUncompressedSize);
    BufferSlice small = CompressToSlice(SliceOf(TestData(5000)), 1, 1);
    SetMaxUncompressedSize(4999);
    EXPECT_FALSE(DecompressBlock(small, data, nullptr));
    SetMaxUncompressedSize(5000);
    EXPECT_TRUE(DecompressBlock(small, data, nullptr));
    SetMaxUncompressedSize(saved);
    EXPECT_EQ(data.GetLength(), 5000u);
}

TEST(CompressBlock, outsideDestinationsBoundTheRoom)
{
    const Bytes data = TestData(4000);
    std::uint8_t tiny[6] = {};
    BufferSlice tooSmallForAHeader(tiny, sizeof tiny);
    EXPECT_FALSE(CompressBlock(SliceOf(data), tooSmallForAHeader, 6, 1));
    EXPECT_FALSE(CompressBlock(BufferSlice(), tooSmallForAHeader, 6, 1));

    std::uint8_t room[40] = {};
    BufferSlice tooSmall(room, sizeof room);
    EXPECT_FALSE(CompressBlock(SliceOf(data), tooSmall, 6, 1));
    EXPECT_EQ(tooSmall.GetLength(), sizeof room);

    Bytes large(8000);
    BufferSlice enough(large.data(), static_cast<std::uint32_t>(large.size()));
    ASSERT_TRUE(CompressBlock(SliceOf(data), enough, 6, 3));
    EXPECT_EQ(enough.GetData(), large.data()); // written in place
    EXPECT_LT(enough.GetLength(), large.size());

    // Decompressing into outside memory: too small fails, large enough is used in place.
    std::uint8_t out[100] = {};
    BufferSlice outSmall(out, sizeof out);
    EXPECT_FALSE(DecompressBlock(enough, outSmall, nullptr));
    Bytes outLarge(5000);
    BufferSlice outEnough(outLarge.data(), 5000);
    ASSERT_TRUE(DecompressBlock(enough, outEnough, nullptr));
    EXPECT_EQ(outEnough.GetLength(), 4000u);
    EXPECT_EQ(outEnough.GetData(), outLarge.data());
    EXPECT_EQ(Bytes(outLarge.begin(), outLarge.begin() + 4000), data);
}

} // namespace
