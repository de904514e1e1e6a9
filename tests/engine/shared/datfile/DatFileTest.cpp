/*
 * Checks how DatFile treats a journal left beside an archive, how it holds, merges and flushes
 * written pages, and how it opens sparse, shared and short files; a last test covers MappedFile.
 * The tests build archive and journal bytes with rawdat, write them under a temporary home, open
 * them through DatFile and compare the results with the bytes on disk. The journal id in the
 * archive header ties the two files together: it holds the checksum of the pending journal, or 0
 * when none is pending. Two tests keep the DatFile in an inner scope, so its destructor has run
 * before they look at the disk.
 */
#include "engine/shared/datfile/DatFile.h"

#include <gtest/gtest.h>

#include "RawArchive.h"
#include "support/TempHome.h"

using rawdat::Bytes;

class DatFileTest : public ::testing::Test {
protected:
    std::string Path() const { return home.Path("a.dat"); }
    std::string JournalPath() const { return Path() + ".jrnl"; }

    // A plain archive image of 8 KiB, and a journal that writes "HELLO" at 2000 and
    // grows the file to 12 KiB, with the header naming it as pending.
    void WritePendingJournal(bool matchingId)
    {
        // The image goes from 1024, the end of the header area, to 8192. The page at 2000
        // therefore lies inside the file, while the journal's size of 12288 lies beyond it, so a
        // replay has to both patch and grow.
        rawdat::RawImage image;
        image.TakeBlock(8192 - 1024);
        const Bytes journal = rawdat::MakeJournal(12288, {{2000, Bytes{'H', 'E', 'L', 'L', 'O'}}});
        // The header names a journal by its checksum. Adding 1 keeps the id non-zero, so a journal
        // still counts as pending, but the one on disk no longer matches it.
        image.journalId = matchingId ? rawdat::JournalSum(journal) : rawdat::JournalSum(journal) + 1;
        ASSERT_TRUE(rawdat::WriteFileBytes(Path(), image.Finish()));
        ASSERT_TRUE(rawdat::WriteFileBytes(JournalPath(), journal));
    }

    testsupport::TempHome home;
};

TEST_F(DatFileTest, aPendingJournalShouldBeReplayedOnWritableOpen)
{
    WritePendingJournal(true);
    DatFile file;
    ArchiveHeader header;
    // The header is handed back after the replay, which is why its journal id already reads 0 here
    // although the file held the checksum before the open.
    ASSERT_EQ(file.Open(Path(), Path(), &header, DatFile::kFlagJournal), 0);
    EXPECT_EQ(header.journalId, 0u);
    EXPECT_FALSE(DiskFile::Exists(JournalPath()));
    EXPECT_EQ(file.GetLogicalSize(), 12288u);
    char text[5];
    ASSERT_EQ(file.Read(text, 5, 2000), 0);
    EXPECT_EQ(std::string(text, 5), "HELLO");
    ASSERT_EQ(file.Close(), 0);
    const Bytes after = rawdat::ReadFileBytes(Path());
    // 364 is the journal id's place in the file: the archive header starts at 320 and the id lies
    // 44 bytes into it. Reading it from disk shows that the id was cleared there too, not just in
    // the returned header.
    EXPECT_EQ(rawdat::Get32(after, 364), 0u);
    EXPECT_EQ(std::string(after.begin() + 2000, after.begin() + 2005), "HELLO");
}

// A read-only open has to show the journal's content without replaying it to disk. The archive
// must stay identical byte for byte and the journal must remain, so that a later writable open can
// still apply it.
TEST_F(DatFileTest, aReadOnlyOpenShouldServeTheJournalWithoutWriting)
{
    WritePendingJournal(true);
    const Bytes before = rawdat::ReadFileBytes(Path());
    {
        DatFile file;
        ASSERT_EQ(file.Open(Path(), Path(), nullptr, DatFile::kFlagReadOnly | DatFile::kFlagJournal), 0);
        char text[5];
        ASSERT_EQ(file.Read(text, 5, 2000), 0);
        EXPECT_EQ(std::string(text, 5), "HELLO");
        EXPECT_EQ(file.Close(), 0);
    }
    EXPECT_EQ(rawdat::ReadFileBytes(Path()), before);
    EXPECT_TRUE(DiskFile::Exists(JournalPath()));
}

TEST_F(DatFileTest, aJournalWithAWrongChecksumShouldRefuseTheOpenAndLoseNothing)
{
    WritePendingJournal(false);
    const Bytes before = rawdat::ReadFileBytes(Path());
    DatFile file;
    // The refusal must come before any page is applied. Both files are compared afterwards because
    // the journal may be the sole copy of the interrupted writes.
    EXPECT_EQ(file.Open(Path(), Path(), nullptr, DatFile::kFlagJournal), PDISKERR_JOURNAL_PENDING);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(rawdat::ReadFileBytes(Path()), before);
    EXPECT_TRUE(DiskFile::Exists(JournalPath()));
}

TEST_F(DatFileTest, aShortJournalRecordShouldRefuseTheOpen)
{
    WritePendingJournal(true);
    Bytes journal = rawdat::ReadFileBytes(JournalPath());
    // Offset 8 is the length word of the first record, right after the journal's 8-byte file size.
    rawdat::Put32(journal, 8, 0x7FFFFFFF); // a record longer than the journal
    ASSERT_TRUE(rawdat::WriteFileBytes(JournalPath(), journal));
    Bytes image = rawdat::ReadFileBytes(Path());
    // The id is recomputed over the altered journal. Without this the open would already fail on
    // the checksum, and the record length would not be tested.
    rawdat::Put32(image, 364, rawdat::JournalSum(journal));
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), image));
    DatFile file;
    EXPECT_EQ(file.Open(Path(), Path(), nullptr, DatFile::kFlagJournal), PDISKERR_JOURNAL_PENDING);
}

TEST_F(DatFileTest, aStaleJournalShouldBeDeletedWhenNoneIsPending)
{
    rawdat::RawImage image;
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), image.Finish()));
    ASSERT_TRUE(rawdat::WriteFileBytes(JournalPath(), rawdat::MakeJournal(4096, {{2000, Bytes{1, 2}}})));
    DatFile file;
    ASSERT_EQ(file.Open(Path(), Path(), nullptr, DatFile::kFlagJournal), 0);
    EXPECT_FALSE(DiskFile::Exists(JournalPath()));
}

TEST_F(DatFileTest, anInterruptedBatchShouldBeCompleteAfterReopening)
{
    rawdat::RawImage image;
    image.TakeBlock(4096);
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), image.Finish()));
    {
        DatFile file;
        ASSERT_EQ(file.Open(Path(), Path(), nullptr, DatFile::kFlagJournal), 0);
        const Bytes first(100, 0xAA);
        const Bytes second(50, 0xBB);
        // The first write covers 2000 to 2099 and the second 2080 to 2129, so they share 20 bytes.
        // The merged page is 130 bytes long and the later write wins in the overlap: index 79
        // (offset 2079) is still 0xAA and index 80 (offset 2080) is 0xBB.
        ASSERT_EQ(file.Write(first.data(), 100, 2000), 0);
        ASSERT_EQ(file.Write(second.data(), 50, 2080), 0);
        EXPECT_EQ(file.GetPageCount(), 1u) << "overlapping pages merge";
        Bytes seen(130);
        ASSERT_EQ(file.Read(seen.data(), 130, 2000), 0);
        EXPECT_EQ(seen[79], 0xAA);
        EXPECT_EQ(seen[80], 0xBB);
        EXPECT_EQ(seen[129], 0xBB);
        std::uint32_t id = 0;
        ASSERT_EQ(file.WriteJournal(&id), 0);
        // The process dies here: the journal is written, nothing applied.
    }
    // Byte 2000 on disk is still 0, so neither WriteJournal nor the destructor put the pages into
    // the archive. The reopen below has just the journal to restore them from.
    EXPECT_EQ(rawdat::ReadFileBytes(Path())[2000], 0);
    EXPECT_TRUE(DiskFile::Exists(JournalPath()));
    DatFile file;
    ASSERT_EQ(file.Open(Path(), Path(), nullptr, DatFile::kFlagJournal), 0);
    EXPECT_FALSE(DiskFile::Exists(JournalPath()));
    const Bytes after = rawdat::ReadFileBytes(Path());
    EXPECT_EQ(after[2079], 0xAA);
    EXPECT_EQ(after[2080], 0xBB);
}

TEST_F(DatFileTest, flushShouldWriteTheJournalOnlyFromTenMebibytes)
{
    rawdat::RawImage image;
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), image.Finish()));
    DatFile file;
    ASSERT_EQ(file.Open(Path(), Path(), nullptr, DatFile::kFlagJournal), 0);
    const Bytes chunk(9 * 1024 * 1024, 0x11);
    // 9 MiB stays under the limit, so Flush(false) leaves the page in memory and the page count at
    // 1.
    ASSERT_EQ(file.Write(chunk.data(), static_cast<std::uint32_t>(chunk.size()), 4096), 0);
    ASSERT_EQ(file.Flush(false), 0);
    EXPECT_EQ(file.GetPageCount(), 1u);
    const Bytes more(1024 * 1024, 0x22);
    // The extra 4096 bytes leave a gap behind the first page, so the two do not touch. Together
    // they hold 9 + 1 = 10 MiB, exactly the limit, which shows that the limit itself already
    // triggers the write. Afterwards no page is held and the journal is gone.
    ASSERT_EQ(file.Write(more.data(), static_cast<std::uint32_t>(more.size()), 4096 + chunk.size() + 4096), 0);
    ASSERT_EQ(file.Flush(false), 0);
    EXPECT_EQ(file.GetPageCount(), 0u);
    EXPECT_FALSE(DiskFile::Exists(JournalPath()));
}

TEST_F(DatFileTest, sparseZeroWritesShouldNotGrowTheFile)
{
    rawdat::RawImage image;
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), image.Finish()));
    DatFile file;
    ASSERT_EQ(file.Open(Path(), Path(), nullptr, DatFile::kFlagCreate | DatFile::kFlagSparse), 0);
    const std::uint64_t size = file.GetPhysicalSize();
    const Bytes zeros(4096, 0);
    // The zeros lie wholly past the 1024-byte file. A sparse file may skip storing them, yet
    // reading them back must still succeed.
    ASSERT_EQ(file.Write(zeros.data(), 4096, 8192), 0);
    EXPECT_EQ(file.GetPhysicalSize(), size);
    // Filled with 7 so that a read which left the buffer untouched would not pass as zeros.
    Bytes back(4096, 7);
    ASSERT_EQ(file.Read(back.data(), 4096, 8192), 0);
    EXPECT_EQ(back, zeros);
}

TEST_F(DatFileTest, aSecondWriterShouldBeRefused)
{
    rawdat::RawImage image;
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), image.Finish()));
    DatFile first;
    ASSERT_EQ(first.Open(Path(), Path(), nullptr, 0), 0);
    DatFile second;
    EXPECT_EQ(second.Open(Path(), Path(), nullptr, 0), PDISKERR_OPEN);
    // The writer's hold is exclusive: even a reader is turned away while the first file is open.
    EXPECT_EQ(second.Open(Path(), Path(), nullptr, DatFile::kFlagReadOnly), PDISKERR_OPEN);
}

TEST_F(DatFileTest, readsPastTheLogicalEndShouldFail)
{
    rawdat::RawImage image;
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), image.Finish()));
    DatFile file;
    ASSERT_EQ(file.Open(Path(), Path(), nullptr, DatFile::kFlagReadOnly), 0);
    std::uint8_t byte = 0;
    // An image with no blocks ends at 1024, so offset 1024 is the first one past the end and a
    // single byte there is enough to fail.
    EXPECT_EQ(file.Read(&byte, 1, 1024), PDISKERR_READ);
    EXPECT_EQ(file.Close(), 0);
}

TEST_F(DatFileTest, aShortFileExtendedToItsClaimedEndShouldCountOnlyWrittenBytesAsData)
{
    rawdat::RawImage image;
    image.TakeBlock(4096 - 1024);
    Bytes bytes = image.Finish();
    // 328 is the end offset in the header, 8 bytes into the archive header at 320.
    rawdat::Put32(bytes, 328, 1u << 20); // the header claims 1 MiB, the file holds 4 KiB
    ASSERT_TRUE(rawdat::WriteFileBytes(Path(), bytes));
    DatFile file;
    ASSERT_EQ(file.Open(Path(), Path(), nullptr, DatFile::kFlagExtendShort), 0);
    EXPECT_EQ(file.GetPhysicalSize(), 1u << 20);
    EXPECT_EQ(file.GetDataEnd(), 4096u) << "the zeros the open added hold no data";
    const Bytes hello{'H', 'E', 'L', 'L', 'O'};
    ASSERT_EQ(file.Write(hello.data(), 5, 500000), 0);
    // The data end follows the last written byte, 500000 + 5, and not the physical size of 1 MiB.
    EXPECT_EQ(file.GetDataEnd(), 500005u);
}

TEST(MappedFile, shouldMapAWholeFileAndAnEmptyOne)
{
    testsupport::TempHome home;
    ASSERT_TRUE(home.WriteFile("m.bin", "abc"));
    ASSERT_TRUE(home.WriteFile("e.bin", ""));
    // One object is opened three times in a row, so each open must replace what the one before it
    // mapped. An empty file opens successfully with length 0, and after the failed open GetData
    // must be null and not point at an old mapping.
    MappedFile mapped;
    ASSERT_EQ(mapped.Open(home.Path("m.bin")), 0);
    ASSERT_EQ(mapped.GetLength(), 3u);
    EXPECT_EQ(mapped.GetData()[2], 'c');
    EXPECT_EQ(mapped.Open(home.Path("e.bin")), 0);
    EXPECT_EQ(mapped.GetLength(), 0u);
    EXPECT_NE(mapped.Open(home.Path("missing.bin")), 0);
    EXPECT_EQ(mapped.GetData(), nullptr);
}
