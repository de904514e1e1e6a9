/*
 * Feeds small hand-written records and files to a ShaderDataBlock and checks what it holds
 * afterwards. Read gives a block three old bytes before it parses a record, so a refused record
 * can be told from an accepted one by the length that remains. The same Serialize call reads or
 * writes depending on how the archive was set up.
 */
#include "engine/client/render/core/shader/ShaderDataBlock.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/serialize/Archive.h"
#include "support/Bytes.h"
#include "support/TempHome.h"

namespace {

using testsupport::Bytes;
using testsupport::HexBytes;

// Ends the unique_ptr's ownership through Release() instead of delete.
struct BlockReleaser {
    void operator()(ShaderDataBlock* block) const { block->Release(); }
};
using BlockPtr = std::unique_ptr<ShaderDataBlock, BlockReleaser>;

BlockPtr Read(const Bytes& record, bool& failed)
{
    BlockPtr block(new ShaderDataBlock());
    block->SetData(BufferSlice("old", 3).Clone());
    MemoryArchive archive(BufferSlice(record.data(), static_cast<std::uint32_t>(record.size())));
    block->Serialize(archive);
    failed = archive.IsInError();
    return block;
}

TEST(ShaderDataBlock, shouldReadItsIdTheLengthAndTheBytes)
{
    // Starts true, so the assertion passes only if Read stores a result.
    bool failed = true;
    // Id 0x2D000001, five bytes.
    const BlockPtr block = Read(HexBytes("0100002D 05000000 0102030405"), failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(block->GetDID(), 0x2D000001u);
    ASSERT_EQ(block->GetData().GetLength(), 5u);
    EXPECT_EQ(block->GetData().GetData()[4], 5);

    MemoryArchive out;
    // The block read above is written back and must reproduce the record byte for byte.
    out.InitForWrite();
    block->Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    const Bytes expected = HexBytes("0100002D 05000000 0102030405");
    ASSERT_EQ(written.GetLength(), expected.size());
    EXPECT_EQ(std::memcmp(written.GetData(), expected.data(), expected.size()), 0);
}

TEST(ShaderDataBlock, aLengthPastTheRecordShouldBeRefusedAndKeepTheOldBytes)
{
    // The length says 100 with three bytes behind it, then the length is cut short, then the id
    // itself.
    for (const char* record : {"0100002D 64000000 010203", "0100002D 0500", "0100"}) {
        bool failed = false;
        const BlockPtr block = Read(HexBytes(record), failed);
        EXPECT_TRUE(failed) << record;
        EXPECT_EQ(block->GetData().GetLength(), 3u) << record;
    }
}

TEST(ShaderDataBlock, shouldReadAWholeFileButNotAnEmptyOrMissingOne)
{
    testsupport::TempHome home;
    ASSERT_TRUE(home.WriteFile("block.bin", "compute bytes"));
    ASSERT_TRUE(home.WriteFile("empty.bin", ""));
    BlockPtr block(new ShaderDataBlock());
    ASSERT_TRUE(block->LoadFromFile(home.Path("block.bin").c_str()));
    EXPECT_EQ(block->GetData().GetLength(), 13u);
    EXPECT_FALSE(block->LoadFromFile(home.Path("empty.bin").c_str()));
    EXPECT_FALSE(block->LoadFromFile(home.Path("missing.bin").c_str()));
    // Both failed loads left the 13 bytes of the first file in place.
    EXPECT_EQ(block->GetData().GetLength(), 13u);
}

} // namespace
