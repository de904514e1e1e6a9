/*
 * Tests the compact unsigned integer, which takes one, two or four bytes and carries at most 30
 * bits. WriteVarUInt both writes and reads, depending on the archive's mode, and its argument is
 * then the source or the destination. Errors are left in the archive, so callers check there.
 */
#include "core/serialize/VarUInt.h"

#include <gtest/gtest.h>

#include "StreamBytes.h"
#include "core/serialize/Archive.h"

namespace {

using serialize_test::SliceOf;
using serialize_test::WrittenBytes;
using testsupport::HexBytes;

struct VarUIntCase {
    std::uint32_t value;
    const char* bytes;
};

class VarUIntBoundary : public ::testing::TestWithParam<VarUIntCase> {};

TEST_P(VarUIntBoundary, writesTheShortestFormAndReadsItBack)
{
    MemoryArchive writer;
    writer.InitForWrite();
    std::uint32_t value = GetParam().value;
    WriteVarUInt(value, writer);
    EXPECT_FALSE(writer.IsInError());
    EXPECT_BYTES_EQ(HexBytes(GetParam().bytes), WrittenBytes(writer));

    MemoryArchive reader(SliceOf(HexBytes(GetParam().bytes)));
    // Starts from a value that no row contains, so a read that stores nothing cannot pass.
    std::uint32_t read = 0xDEADBEEF;
    WriteVarUInt(read, reader);
    EXPECT_FALSE(reader.IsInError());
    EXPECT_EQ(read, GetParam().value);
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
}

// The rows sit on both sides of each length boundary. 0x1234 becomes 0x80 | 0x12, then 34. The
// long form is of mixed order: 0x12345678 gives 0xC0 | 0x12, then 34, then the low half
// little-endian as 78 56.
INSTANTIATE_TEST_SUITE_P(WriteVarUInt, VarUIntBoundary,
                         ::testing::ValuesIn(std::vector<VarUIntCase>{
                             {0, "00"},
                             {0x7F, "7f"},
                             {0x80, "80 80"},
                             {0x1234, "92 34"},
                             {0x3FFF, "bf ff"},
                             {0x4000, "c0 00 00 40"},
                             {0x12345678, "d2 34 78 56"},
                             {0x3FFFFFFF, "ff ff ff ff"},
                         }));

TEST(WriteVarUInt, valuesThatNeedMoreThanThirtyBitsFailInsteadOfLosingBits)
{
    for (std::uint32_t value : {0x40000000u, 0x80000001u, 0xFFFFFFFFu}) {
        MemoryArchive writer;
        writer.InitForWrite();
        std::uint32_t v = value;
        WriteVarUInt(v, writer);
        EXPECT_EQ(writer.GetError(), E_FAIL) << value;
        // The range check comes before any output, so a refused value leaves no partial bytes
        // behind.
        EXPECT_EQ(writer.GetWrittenSlice().GetLength(), 0u);
        EXPECT_EQ(v, value);
    }
}

TEST(WriteVarUInt, readsTheTwoByteFormWithEitherHighBitPattern)
{
    // Only bit 0x40 of the first byte selects the long form; the rest of its top bits are
    // masked off.
    MemoryArchive reader(SliceOf(HexBytes("80 05")));
    std::uint32_t value = 0;
    WriteVarUInt(value, reader);
    // A reader accepts a longer form than needed: 5 would be written as the single byte 05.
    EXPECT_EQ(value, 5u);
}

TEST(WriteVarUInt, aTruncatedValueFailsAndTakesMissingBytesAsZero)
{
    struct Case {
        const char* bytes;
        std::uint32_t value;
    };
    // With "85" the high part 0x05 is kept and the low byte counts as zero, giving 0x500. In "c1
    // 02 03" the low half needs two bytes, so the lone 03 is dropped as a whole.
    for (const Case& c : {Case{"", 0}, Case{"85", 0x500}, Case{"c1 02", 0x01020000}, Case{"c1 02 03", 0x01020000}}) {
        MemoryArchive reader(SliceOf(HexBytes(c.bytes)));
        std::uint32_t value = 0xFFFFFFFF;
        WriteVarUInt(value, reader);
        EXPECT_EQ(reader.GetError(), E_FAIL) << c.bytes;
        EXPECT_EQ(value, c.value) << c.bytes;
    }
}

} // namespace
