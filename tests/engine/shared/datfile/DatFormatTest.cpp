/*
 * Pins the on-disk formats and the small rules around them: file header, directory entry and node,
 * journal checksum, stamp text, compressed data, block sizes and data file ids. Structures are
 * filled with known values, stored, and compared with literal bytes or with what the separate
 * writer in rawdat produces. Agreement between those two matters because the other archive tests
 * feed rawdat images to the engine. The rules are tested at their limits, with one value on either
 * side where that is possible.
 */
#include "engine/shared/datfile/DatFormat.h"
#include "engine/shared/datfile/DataFileId.h"
#include "engine/shared/datfile/DirectoryTree.h"

#include <gtest/gtest.h>

#include "RawArchive.h"
#include "support/Bytes.h"

using testsupport::HexBytes;

namespace {

// The values describe a consistent archive as well as being easy to tell apart. One free block
// runs from 0x400 to the end at 0x100000, which makes its size 0xFFC00; less the 8-byte link that
// is 0xFFBF8 free bytes. With a single block, head and tail are the same.
ArchiveHeader SampleHeader()
{
    ArchiveHeader h;
    h.blockSize = 1024;
    h.endOffset = 0x100000;
    h.dataFileIdHigh = 0x01030000;
    h.freeHead = 0x400;
    h.freeTail = 0x400;
    h.freeCount = 1;
    h.engineVersion = 111;
    h.gameVersion = -1;
    h.stamp = {0x11223344, 0x5566, 0x7788, 0x0102030405060708ull};
    h.stampWord = 7;
    h.headerSize = 104;
    h.entrySize = 32;
    h.linkSize = 8;
    h.freeBytes = 0xFFBF8;
    h.freeHeadSize = 0xFFC00;
    return h;
}

} // namespace

TEST(FileHeader, shouldMatchTheFormatByteForByte)
{
    std::uint8_t bytes[kFileHeaderSize];
    BuildFileHeader(SampleHeader(), true, bytes);
    const auto text = HexBytes("0a 46 69 6c 65 20 48 65 61 64 65 72 20 53 74 72 75 63 74 75 72 65 20 44 65 66 61 75"
                               "6c 74 20 43 6f 6e 73 74 72 75 63 74 6f 72 20 76 31 2e 33 0a 00");
    EXPECT_BYTES_EQ(text, std::span<const std::uint8_t>(bytes, 49));
    // The gaps between the known parts are checked too, so stray bytes in the padding fail the
    // test.
    for (std::size_t i = 49; i < 255; ++i) ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[255], 0x1A);
    // The second argument of BuildFileHeader was true, which puts the close marker at 257 and 258,
    // the same two bytes RawImage::Finish sets.
    EXPECT_BYTES_EQ(HexBytes("00 50 4c 00 00"), std::span<const std::uint8_t>(bytes + 256, 5));
    for (std::size_t i = 261; i < 320; ++i) ASSERT_EQ(bytes[i], 0) << i;
    // Words are little-endian, so the end offset 0x100000 appears as 00 00 10 00 and the game
    // version -1 as ff ff ff ff. The 104 bytes from 320 end at 424, the full header size.
    const auto archiveHeader = HexBytes(
        "42 54 00 00  00 04 00 00  00 00 10 00  00 00 03 01  00 00 00 00  00 04 00 00  00 04 00 00  01 00 00 00"
        "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  6f 00 00 00  ff ff ff ff"
        "44 33 22 11 66 55 88 77 08 07 06 05 04 03 02 01  07 00 00 00  68 00 00 00  20 00 00 00  08 00 00 00"
        "f8 fb 0f 00  00 fc 0f 00  00 00 00 00");
    EXPECT_BYTES_EQ(archiveHeader, std::span<const std::uint8_t>(bytes + 320, 104));
    ArchiveHeader back;
    // Loading the same bytes must give back the sample, which catches a field that Store and Load
    // place differently.
    back.Load(bytes + 320);
    EXPECT_EQ(back, SampleHeader());
}

TEST(FileEntry, shouldMatchTheFormatByteForByte)
{
    FileEntry e;
    e.flags = 1;
    e.version = 3;
    e.fileId = 0x12345678;
    e.dataOffset = 0x2000;
    e.size = 100;
    e.time = 0x65000000;
    e.iteration = 9;
    e.dataSize = 112;
    std::uint8_t bytes[32];
    e.Store(bytes);
    EXPECT_BYTES_EQ(HexBytes("01 00 03 00 78 56 34 12 00 20 00 00 64 00 00 00 00 00 00 65 09 00 00 00 70 00 00 00 "
                             "00 00 00 00"),
                    std::span<const std::uint8_t>(bytes, 32));
    // The word joins the two 16-bit fields as they lie in the file: flags 1 in the low half,
    // version 3 in the high half.
    EXPECT_EQ(e.HeaderWord(), 0x00030001u);
}

// Fills the same node twice, once as raw entries and children and once as a DirectoryNode, and
// compares the stored bytes. Three entries come with four children, one more child than entries,
// as in a B-tree node.
TEST(DirectoryNode, shouldMatchTheRawWritersNode)
{
    std::vector<rawdat::RawEntry> entries;
    std::vector<rawdat::RawChild> children;
    DirectoryNode node;
    for (std::uint32_t i = 0; i < 3; ++i) {
        rawdat::RawEntry e;
        e.fileId = 10 + i;
        e.dataOffset = 4096 + 64 * i;
        e.size = 20 + i;
        e.time = 5;
        e.iteration = i;
        e.dataSize = 32;
        entries.push_back(e);
        FileEntry& f = node.entries[i];
        f.version = 1;
        f.fileId = e.fileId;
        f.dataOffset = e.dataOffset;
        f.size = e.size;
        f.time = 5;
        f.iteration = i;
        f.dataSize = 32;
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        // A child's size is 2460, the 2452 bytes of node content plus the 8-byte link of its
        // block.
        children.push_back({2460, 0x10000u + 0x1000u * i});
        node.childSize[i] = 2460;
        node.childOffset[i] = 0x10000u + 0x1000u * i;
    }
    node.count = 3;
    std::vector<std::uint8_t> bytes(kNodeContentSize);
    node.Store(bytes.data());
    EXPECT_BYTES_EQ(rawdat::NodeBytes(entries, children), bytes);
    // The count word sits at 496, the first entry at 500.
    EXPECT_BYTES_EQ(HexBytes("03 00 00 00 00 00 01 00 0a 00 00 00"), std::span<const std::uint8_t>(bytes.data() + 496, 12));
}

TEST(JournalChecksum, shouldRunTheType1EncryptionStep)
{
    const std::uint8_t data[] = {1, 2, 3, 'a', 'b', 'c'};
    JournalChecksum sum;
    sum.Update(data, sizeof(data));
    // Worked through JournalSum, the six bytes give 216, 5, 77, 205, 37 and 237, which add up to
    // 777, or 0x309. The first is 55665 >> 8 = 217, xor 1 = 216.
    EXPECT_EQ(sum.Sum(), 0x309u);
    EXPECT_EQ(sum.JournalId(), rawdat::JournalSum(rawdat::Bytes(data, data + sizeof(data))));
    // 0 in the header means that no journal is pending, so a sum of 0 cannot serve as an id.
    EXPECT_EQ(JournalChecksum().JournalId(), 1u) << "an empty sum is reported as 1";
}

TEST(JournalChecksum, shouldGiveTheSameSumsOverEveryByteValueWithoutOverflowing)
{
    // Every byte value after every register state the earlier bytes lead to: the product in
    // the encryption step exceeds an int for most of them (caught by the sanitizer build).
    rawdat::Bytes bytes;
    // Even rounds count up and odd rounds count down, 1024 bytes in total. The largest product is
    // (255 + 65535) * 52845, about 3.48 billion: too big for a signed 32-bit int but within an
    // unsigned one.
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.push_back(static_cast<std::uint8_t>(round % 2 == 0 ? b : 255 - b));
    JournalChecksum sum;
    sum.Update(bytes.data(), bytes.size());
    EXPECT_EQ(sum.JournalId(), rawdat::JournalSum(bytes));
}

TEST(DatStamp, shouldFormatAsGuidTextAndWord)
{
    const DatStamp stamp{0x11223344, 0x5566, 0x7788, 0x0102030405060708ull};
    // The first three fields print as numbers, while the 64-bit word prints byte by byte from its
    // low end. That is why 0x0102030405060708 reads 0807-060504030201.
    EXPECT_EQ(FormatStamp(stamp, 42), "11223344-5566-7788-0807-060504030201 : 42");
    EXPECT_EQ(DatStamp::FromGuid(stamp.ToGuid()), stamp);
}

// One input to the rule: the plain length, the length of the deflate stream without its 4-byte
// length prefix, and the expected choice.
struct CompressCase {
    std::uint32_t length;
    std::uint32_t stream;
    bool compressed;
};

class CompressionRule : public ::testing::TestWithParam<CompressCase> {};

TEST_P(CompressionRule, shouldCompressOnlyWhenWorthwhile)
{
    EXPECT_EQ(ShouldStoreCompressed(GetParam().length, GetParam().stream), GetParam().compressed);
}

// The prefix counts against the saving: 17 bytes with a stream of 12 store as 16 and are
// compressed, while a stream of 13 stores as 17 and gains nothing. A stream of 85 percent is
// accepted for 4,000,000 bytes but refused for 100,000, so the ratio alone does not decide.
INSTANTIATE_TEST_SUITE_P(Lengths, CompressionRule,
                         ::testing::Values(CompressCase{16, 1, false}, CompressCase{17, 12, true},
                                           CompressCase{17, 13, false}, CompressCase{4000000, 3400000, true},
                                           CompressCase{100000, 85000, false}, CompressCase{100000, 80000, true},
                                           CompressCase{1000, 996, false}));

TEST(CompressedForm, shouldRefuseDeclaredLengthsBelowTheStoredLengthOrAboveTheCap)
{
    rawdat::Bytes stored = rawdat::Compressed(rawdat::Bytes(1000, 'x'));
    std::vector<std::uint8_t> plain;
    ASSERT_TRUE(InflateStored(stored.data(), static_cast<std::uint32_t>(stored.size()), plain));
    EXPECT_EQ(plain, rawdat::Bytes(1000, 'x'));
    // A declared length below the stored length would mean that compression made the data longer,
    // and such data is refused.
    rawdat::Put32(stored, 0, static_cast<std::uint32_t>(stored.size() - 1));
    EXPECT_FALSE(InflateStored(stored.data(), static_cast<std::uint32_t>(stored.size()), plain));
    rawdat::Put32(stored, 0, 0xF0000000u);
    EXPECT_FALSE(InflateStored(stored.data(), static_cast<std::uint32_t>(stored.size()), plain));
    rawdat::Put32(stored, 0, 999); // declared length disagrees with the stream
    EXPECT_FALSE(InflateStored(stored.data(), static_cast<std::uint32_t>(stored.size()), plain));
}

TEST(CompressedForm, shouldRefuseDeclaredLengthsTheStoredStreamCannotGive)
{
    rawdat::Bytes stored = rawdat::Compressed(rawdat::Bytes(64, 'x'));
    const auto stream = static_cast<std::uint32_t>(stored.size() - 4);
    std::uint32_t declared = 0;
    ASSERT_TRUE(CheckCompressedForm(stored.data(), static_cast<std::uint32_t>(stored.size()), &declared));
    EXPECT_EQ(declared, 64u);
    // deflate gives at most 1,032 bytes per stored byte: a longer declaration is refused
    // before anything is allocated for it.
    rawdat::Put32(stored, 0, stream * 1032);
    EXPECT_TRUE(CheckCompressedForm(stored.data(), static_cast<std::uint32_t>(stored.size()), nullptr));
    rawdat::Put32(stored, 0, stream * 1032 + 1);
    EXPECT_FALSE(CheckCompressedForm(stored.data(), static_cast<std::uint32_t>(stored.size()), nullptr));
    rawdat::Put32(stored, 0, kMaxUncompressedLength);
    // Starts non-empty to show that a refusal clears the output and leaves no earlier content for
    // a caller to mistake for the result.
    std::vector<std::uint8_t> plain{1, 2, 3};
    EXPECT_FALSE(InflateStored(stored.data(), static_cast<std::uint32_t>(stored.size()), plain));
    EXPECT_TRUE(plain.empty());
}

TEST(BlockSizeFor, shouldAddTheLinkRoundUpAndRespectTheBlockSize)
{
    // The link takes 8 bytes and the sum is rounded up to a multiple of 4: 100 + 8 = 108 fits as
    // it is, 101 + 8 = 109 becomes 112. With a block size of 1024, the 108 bytes take a full
    // block.
    EXPECT_EQ(BlockSizeFor(100, 0), 108u);
    EXPECT_EQ(BlockSizeFor(101, 0), 112u);
    EXPECT_EQ(BlockSizeFor(100, 1024), 1024u);
}

TEST(DataFileId, shouldConvertOlderIdsAndFindTheirKind)
{
    // An id already in the current form comes back unchanged.
    EXPECT_EQ(DataFileId::Canonical(5, 0x01030000), (DataFileId{5, 0x01030000}));
    // Older form, low half 1: low word dropped, high word rebuilt from high and the low byte.
    EXPECT_EQ(DataFileId::Canonical(0x03, 0x0001), (DataFileId{0, 0x01030000}));
    // The low half here is 0x0302 and not 1, so the low part is not dropped: the 7 survives.
    EXPECT_EQ(DataFileId::Canonical(0x00020007, 0x0302), (DataFileId{0x0007, 0x02020000}));
    EXPECT_EQ(FindDataFileKind(DataFileId::Make(1, 3, 0, 0)), 0);
    EXPECT_EQ(FindDataFileKind(DataFileId::Make(2, 13, 0, 4)), 10);
    // An id that fits no known kind gives -1, so a result must be checked before it is used as an
    // index.
    EXPECT_EQ(FindDataFileKind(DataFileId::Make(1, 99, 0, 0)), -1);
    EXPECT_STREQ(DataFileKindTable[4].name, "highres");
}
