/*
 * Pins the byte forms of the compact archive fields by writing fixed values against golden bytes;
 * all but the float vector are also read back. WriteCompactFields and ReadCompactFields wrap a
 * MemoryArchive, and each test passes a lambda calling one Serialize function, so the same
 * function serves both directions and the archive's mode decides which way the field moves. The
 * last test covers failing readers, which must leave the caller's variable alone.
 */
#include "engine/shared/property/CompactFields.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "support/Bytes.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

template <class F> Bytes WriteCompactFields(F&& write)
{
    MemoryArchive archive;
    archive.InitForWrite();
    write(archive);
    // A non-fatal check is needed here, because the ASSERT macros return without a value and this
    // function returns Bytes.
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice s = archive.GetWrittenSlice();
    return Bytes(s.GetData(), s.GetData() + s.GetLength());
}

template <class F> bool ReadCompactFields(const Bytes& bytes, F&& read)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    read(archive);
    // Leftover bytes count as failure too, so a reader that takes too few is caught even when its
    // value looks right.
    return !archive.IsInError() && archive.GetBytesLeft() == 0;
}

struct Case32 {
    std::uint32_t value;
    const char* bytes;
};

TEST(CompactFields, packedDIDsTakeOneToFiveBytes)
{
    // The top byte comes first, then the low 24 bits in a length-prefixed form. 0x12CD fits in 14
    // bits and becomes 0x80 | 0x12, then CD. 0xABCD does not fit, so C0 is followed by bits 16 to
    // 23 (00) and the low word in little-endian order.
    const Case32 cases[] = {
        {0x70000001, "70 01"}, {0x000012CD, "00 92 CD"}, {0x0000ABCD, "00 C0 00 CD AB"}, {0xFFFFFFFF, "FF C0 FF FF FF"}};
    for (const Case32& c : cases) {
        std::uint32_t did = c.value;
        EXPECT_BYTES_EQ(HexBytes(c.bytes), WriteCompactFields([&](Archive& a) { SerializePackedDID(a, did); }));
        std::uint32_t back = 0;
        EXPECT_TRUE(ReadCompactFields(HexBytes(c.bytes), [&](Archive& a) { SerializePackedDID(a, back); }));
        EXPECT_EQ(back, c.value);
    }
}

TEST(CompactFields, varUInt16TakesOneTwoOrFourBytes)
{
    const Case32 cases[] = {{0x05, "05"}, {0x3FFF, "BF FF"}, {0x4000, "C0 00 00 40"}, {0xFFFF, "C0 00 FF FF"}};
    for (const Case32& c : cases) {
        std::uint16_t v = static_cast<std::uint16_t>(c.value);
        EXPECT_BYTES_EQ(HexBytes(c.bytes), WriteCompactFields([&](Archive& a) { SerializeVarUInt16(a, v); }));
        std::uint16_t back = 0;
        EXPECT_TRUE(ReadCompactFields(HexBytes(c.bytes), [&](Archive& a) { SerializeVarUInt16(a, back); }));
        EXPECT_EQ(back, c.value);
    }
    // A first byte with 0x40 and 0x20 set is followed directly by the word.
    std::uint16_t direct = 0;
    EXPECT_TRUE(ReadCompactFields(HexBytes("E0 34 12"), [&](Archive& a) { SerializeVarUInt16(a, direct); }));
    EXPECT_EQ(direct, 0x1234);
}

TEST(CompactFields, compactPropertyIdsUseTwoBytesForCommonRanges)
{
    // The 0x10000000 range is folded into two big-endian bytes by setting 0x40: 0x1000012C gives
    // 0x012C | 0x4000, or 41 2C. Ids whose low part needs more than 14 bits, or that lie in
    // another range, get an 80 byte and the whole id in little-endian order.
    const Case32 cases[] = {{0x1000012C, "41 2C"},
                            {0x80, "00 80"},
                            {0x3FFF, "3F FF"},
                            {0x4000, "80 00 40 00 00"},
                            {0x10003FFF, "7F FF"},
                            {0x10004000, "80 00 40 00 10"},
                            {0x20000001, "80 01 00 00 20"}};
    for (const Case32& c : cases) {
        std::uint32_t id = c.value;
        EXPECT_BYTES_EQ(HexBytes(c.bytes), WriteCompactFields([&](Archive& a) { SerializeCompactPropertyID(a, id); }));
        std::uint32_t back = 0;
        EXPECT_TRUE(ReadCompactFields(HexBytes(c.bytes), [&](Archive& a) { SerializeCompactPropertyID(a, back); }));
        EXPECT_EQ(back, c.value);
    }
}

TEST(CompactFields, compactIntsGiveNegativesFiveBytes)
{
    // 0x1FFFFFFF is the last value that fits the 29 bits left beside C0. From 0x20000000 on, E0
    // precedes the full little-endian word, and negatives land there because their top bits are
    // set.
    const Case32 cases[] = {{0xFFFFFFFF, "E0 FF FF FF FF"}, {127, "7F"},          {128, "80 80"},
                            {0x3FFF, "BF FF"},              {0x4000, "C0 00 00 40"}, {0x1FFFFFFF, "DF FF FF FF"},
                            {0x20000000, "E0 00 00 00 20"}};
    for (const Case32& c : cases) {
        std::int32_t v = static_cast<std::int32_t>(c.value);
        EXPECT_BYTES_EQ(HexBytes(c.bytes), WriteCompactFields([&](Archive& a) { SerializeCompactInt(a, v); }));
        std::int32_t back = 0;
        EXPECT_TRUE(ReadCompactFields(HexBytes(c.bytes), [&](Archive& a) { SerializeCompactInt(a, back); }));
        EXPECT_EQ(static_cast<std::uint32_t>(back), c.value);
    }
}

TEST(CompactFields, floatVectorsAreSixteenBytes)
{
    float v[4] = {1.0f, -2.0f, 0.5f, 0.0f};
    EXPECT_BYTES_EQ(HexBytes("0000803F 000000C0 0000003F 00000000"), WriteCompactFields([&](Archive& a) { SerializeFloatVector4(a, v); }));
}

TEST(CompactFields, readersInErrorOrShortLeaveTheFieldUnchanged)
{
    const Bytes bytes = HexBytes("00 92");
    MemoryArchive archive(BufferSlice(bytes.data(), 2));
    archive.SetError(E_FAIL);
    std::uint32_t did = 7;
    SerializePackedDID(archive, did);
    EXPECT_EQ(did, 7u);
    std::int32_t value = 9;
    // E0 calls for four more bytes and only one follows.
    const Bytes shortInt = HexBytes("E0 FF");
    EXPECT_FALSE(ReadCompactFields(shortInt, [&](Archive& a) { SerializeCompactInt(a, value); }));
    EXPECT_EQ(value, 9);
    std::uint32_t id = 3;
    const Bytes shortId = HexBytes("80 01 02");
    EXPECT_FALSE(ReadCompactFields(shortId, [&](Archive& a) { SerializeCompactPropertyID(a, id); }));
    EXPECT_EQ(id, 3u);
}

} // namespace
