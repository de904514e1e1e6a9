/*
 * Checks how a BlockFile hands out, frees and grows space for engine versions 111 and 112. The
 * fixture's Create opens a new file over the shared ArchiveHeader, and the tests read the free
 * list fields and the end offset from that header, because the file updates them there as it
 * works. Version 111 is tested with 1,024-byte blocks and a free chain, version 112 with free
 * ranges and content split over extents. Tests that read the file's bytes by path Flush or Close
 * it first.
 */
#include "engine/shared/datfile/BlockFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "RawArchive.h"
#include "support/TempHome.h"

class BlockFileTest : public ::testing::Test {
protected:
    std::unique_ptr<BlockFile> Create(std::int32_t version, std::uint32_t endOffset, std::uint32_t blockSize,
                                      std::uint32_t flags = 0)
    {
        header = ArchiveHeader();
        header.engineVersion = version;
        header.endOffset = endOffset;
        header.blockSize = blockSize;
        std::unique_ptr<BlockFile> file;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // After a failed open the test therefore still runs on with whatever file holds.
        EXPECT_EQ(OpenBlockFile(&header, path, path, DatFile::kFlagCreate | flags, file), 0);
        return file;
    }

    testsupport::TempHome home;
    // Initialized from home, so home must stay declared above it.
    std::string path = home.Path("b.dat");
    ArchiveHeader header;
};

TEST_F(BlockFileTest, aNewVersion111FileShouldHoldOneFreeBlock)
{
    auto file = Create(111, 0x100000, 1024);
    EXPECT_EQ(header.freeHead, 1024u);
    // The free block starts at 1024, so 0x100000 - 0x400 = 0xFFC00 bytes remain. freeBytes is 8
    // lower because a block spends 8 bytes on its own bookkeeping.
    EXPECT_EQ(header.freeHeadSize, 0xFFC00u);
    EXPECT_EQ(header.freeBytes, 0xFFC00u - 8);
    EXPECT_EQ(header.freeCount, 1u);
    EXPECT_EQ(file->CheckFreeSpace(), 0);
    // 100 bytes take the head, split to the block size; the rest is the new head.
    const std::vector<std::uint8_t> content(100, 7);
    BlockPointer pointer;
    ASSERT_EQ(file->AllocateAndWrite(content.data(), 100, pointer, 1), 0);
    EXPECT_EQ(pointer.offset, 1024u);
    EXPECT_EQ(pointer.size, 1024u);
    EXPECT_EQ(header.freeHead, 2048u);
    EXPECT_EQ(header.freeHeadSize, 0xFFC00u - 1024);
    EXPECT_EQ(file->CheckFreeSpace(), 0);
}

TEST_F(BlockFileTest, anAppendModeFileShouldFillTheHeadBlockCreateLaidDownFirst)
{
    auto file = Create(111, 0x100000, 1024, BlockFile::kFlagAppend);
    EXPECT_EQ(header.freeHead, 2048u);
    EXPECT_EQ(header.freeHeadSize, 0x100000u - 2048);
    const std::vector<std::uint8_t> content(100, 7);
    BlockPointer a, b;
    ASSERT_EQ(file->AllocateAndWrite(content.data(), 100, a, 1), 0);
    EXPECT_EQ(a.offset, 2048u);
    EXPECT_EQ(a.size, 1024u);
    EXPECT_EQ(header.freeCount, 0u);
    // The rest of the head ended the file: the end moved back to the block's end.
    EXPECT_EQ(header.endOffset, 3072u);
    // With no free block left, this write extends the file by one block: 3072 + 1024 = 4096.
    ASSERT_EQ(file->AllocateAndWrite(content.data(), 100, b, 1), 0);
    EXPECT_EQ(b.offset, 3072u);
    EXPECT_EQ(header.endOffset, 4096u);
    std::vector<std::uint8_t> back(100);
    ASSERT_EQ(file->Read(back.data(), 100, a, 100), 0);
    EXPECT_EQ(back, content);
}

TEST_F(BlockFileTest, anEmptyFreeChainShouldRefuseUntilGrownAndMergeWithTheHead)
{
    // An end offset of 2048 leaves room for one block at 1024, so the first write empties the
    // chain.
    auto file = Create(111, 2048, 1024);
    const std::vector<std::uint8_t> content(100, 7);
    BlockPointer a, b;
    ASSERT_EQ(file->AllocateAndWrite(content.data(), 100, a, 1), 0);
    EXPECT_EQ(header.freeCount, 0u);
    EXPECT_EQ(file->AllocateAndWrite(content.data(), 100, b, 1), PDISKERR_NO_SPACE);
    // Grow adds its 1,024 bytes at the old end, which is why b lands at 2048.
    ASSERT_EQ(file->Grow(1024), 0);
    ASSERT_EQ(file->AllocateAndWrite(content.data(), 100, b, 1), 0);
    EXPECT_EQ(b.offset, 2048u);
    // The order matters: a becomes the head at 1024 and ends at 2048, exactly where b begins, so
    // freeing b can extend the head to 2,048 bytes.
    ASSERT_EQ(file->Free(a), 0);
    ASSERT_EQ(file->Free(b), 0); // right after the head: the head grows
    EXPECT_EQ(header.freeCount, 1u);
    EXPECT_EQ(header.freeHeadSize, 2048u);
    EXPECT_EQ(file->CheckFreeSpace(), 0);
}

TEST_F(BlockFileTest, aVersion112FileShouldGrowByWhatIsMissingAndMergeRanges)
{
    // The end offset is also where the data starts, so nothing is free and the write has to extend
    // the file.
    auto file = Create(112, 1024, 0);
    // The cast relies on version 112 giving an ExtentBlockFile; do not reuse it with 111.
    auto* extent = static_cast<ExtentBlockFile*>(file.get());
    const std::vector<std::uint8_t> content(100, 7);
    BlockPointer pointer;
    ASSERT_EQ(file->AllocateAndWrite(content.data(), 100, pointer, 0), 0);
    EXPECT_EQ(header.endOffset, 1024u + BlockSizeFor(100, 0));
    // AddRange takes the size first, then the offset. The range at 2100 goes in before the one at
    // 2000, so the merge must also work for a range placed in front of its neighbour: 2000 to 2100
    // and 2100 to 2200 become offset 2000, size 200.
    extent->AddRange(100, 2100);
    extent->AddRange(100, 2000);
    std::vector<BlockPointer> ranges;
    std::uint64_t total = 0;
    ASSERT_EQ(file->ListFree(ranges, total), 0);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].offset, 2000u);
    EXPECT_EQ(ranges[0].size, 200u);
}

TEST_F(BlockFileTest, extentListsShouldCarryTheirTableInTheFirstExtent)
{
    auto file = Create(112, 1024, 0);
    // Four blocks of 1,024 bytes; freeing the first and third leaves two separate ranges.
    const std::vector<std::uint8_t> filler(1016, 1);
    BlockPointer blocks[4];
    // 1,016 bytes of content and 8 of bookkeeping fill 1,024 exactly. The second block stays in
    // use and keeps the two freed ones from merging.
    for (BlockPointer& block : blocks) ASSERT_EQ(file->AllocateAndWrite(filler.data(), 1016, block, 1), 0);
    ASSERT_EQ(file->Free(blocks[0]), 0);
    ASSERT_EQ(file->Free(blocks[2]), 0);
    const std::uint32_t end = header.endOffset;
    const std::vector<std::uint8_t> content = rawdat::Pattern(1500, 3);
    BlockPointer pointer;
    // 1,500 bytes are too many for one 1,024-byte range but fit in the two together, so the
    // content must be split.
    ASSERT_EQ(file->AllocateAndWrite(content.data(), 1500, pointer, 0), 0);
    EXPECT_EQ(header.endOffset, end) << "the free ranges were enough";
    EXPECT_EQ(pointer.kind, 1u);
    EXPECT_EQ(pointer.count, 2u);
    // e = 1 in the first extent's header, and its table at the extent's very end.
    const rawdat::Bytes image = rawdat::ReadFileBytes(path);
    std::vector<std::uint8_t> back(1500);
    ASSERT_EQ(file->Read(back.data(), 1500, pointer, 1500), 0);
    EXPECT_EQ(back, content);
    std::vector<BlockPointer> extents;
    ASSERT_EQ(file->ReadExtents(pointer, extents, 1500), 0);
    ASSERT_EQ(extents.size(), 2u);
    // The image is read by path and not through the BlockFile, so pending writes have to reach the
    // disk first.
    ASSERT_EQ(file->Flush(true), 0);
    const rawdat::Bytes flushed = rawdat::ReadFileBytes(path);
    EXPECT_EQ(rawdat::Get32(flushed, pointer.offset), 1u);
    // The leading 1 counts the extents after the first. A table entry takes 8 bytes, the size and
    // then the offset, so the single entry begins 8 bytes before the extent's end.
    EXPECT_EQ(rawdat::Get32(flushed, pointer.offset + pointer.size - 8), extents[1].size);
    EXPECT_EQ(rawdat::Get32(flushed, pointer.offset + pointer.size - 4), extents[1].offset);
    (void)image;
}

// A free list longer than one read piece (more than 8,192 ranges) comes back whole, and a header
// that claims a free list far larger than the file is refused without reading it all.
TEST_F(BlockFileTest, aLongFreeListShouldComeBackWholeAndAClaimedHugeOneShouldBeRefused)
{
    // Freeing every second of 16,800 blocks leaves 8,400 ranges kept apart by blocks in use, just
    // above the 8,192 of one read piece.
    constexpr int kBlocks = 2 * 8400;
    {
        auto file = Create(112, 1024, 0);
        const std::uint8_t byte = 5;
        std::vector<BlockPointer> blocks(kBlocks);
        for (BlockPointer& block : blocks) ASSERT_EQ(file->AllocateAndWrite(&byte, 1, block, 1), 0);
        for (int i = 0; i < kBlocks; i += 2) ASSERT_EQ(file->Free(blocks[static_cast<std::size_t>(i)]), 0);
        ASSERT_EQ(file->Close(), 0);
    }
    std::vector<BlockPointer> ranges;
    std::uint64_t total = 0;
    {
        ArchiveHeader reopened;
        std::unique_ptr<BlockFile> file;
        ASSERT_EQ(OpenBlockFile(&reopened, path, path, 0, file), 0);
        ASSERT_EQ(file->ListFree(ranges, total), 0);
        EXPECT_GE(ranges.size(), static_cast<std::size_t>(kBlocks / 2)) << "ranges lost after the first read piece";
        EXPECT_EQ(file->CheckFreeSpace(), 0);
        ASSERT_EQ(file->Close(), 0);
    }
    // The same file with its free list's size raised to almost 4 GB: the list is read up to the
    // entry that ends it or refused, never taken into memory whole.
    rawdat::Bytes image = rawdat::ReadFileBytes(path);
    // Load and Store below work on raw pointers into the image, so it must reach past the header.
    ASSERT_GT(image.size(), kArchiveHeaderOffset + kArchiveHeaderSize);
    ArchiveHeader loaded;
    loaded.Load(image.data() + kArchiveHeaderOffset);
    ASSERT_NE(loaded.freeHead, 0u);
    loaded.endOffset = 0xFFFFFFF0u;
    // Head plus size comes to exactly the claimed end offset, so the two fields agree and their
    // sum does not wrap in 32 bits.
    loaded.freeHeadSize = 0xFFFFFFF0u - loaded.freeHead;
    loaded.Store(image.data() + kArchiveHeaderOffset);
    rawdat::WriteFileBytes(path, image);
    ArchiveHeader damaged;
    std::unique_ptr<BlockFile> file;
    if (OpenBlockFile(&damaged, path, path, 0, file) == 0) {
        std::vector<BlockPointer> after;
        file->ListFree(after, total); // refused or read to its end
        file->Close();
    }
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
    // ru_maxrss is the peak of the whole process, so memory used by tests run earlier in it counts
    // too. The limit, 1536 * 1024 KiB, is 1.5 GiB, far below the size claimed.
    EXPECT_LT(usage.ru_maxrss, 1536L * 1024) << "the claimed free list was taken into memory whole (KiB at peak)";
}
