// The move report block in its wire form, written and read, and what a damaged one does.
#include "game/client/eventmsg/PlayerMoveReport.h"

#include <gtest/gtest.h>

#include "EventMessageTestSupport.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "game/client/eventmsg/ClientNetService.h"

namespace {

std::vector<std::uint8_t> WriteReportBlock(PlayerMoveReportBlock& block)
{
    MemoryArchive archive;
    archive.InitForWrite();
    block.Serialize(archive);
    const BufferSlice written = archive.GetWrittenSlice();
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

bool ReadReportBlock(const std::vector<std::uint8_t>& bytes, PlayerMoveReportBlock& out)
{
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    out.Serialize(archive);
    return !archive.IsInError();
}

TEST(PlayerMoveReportBlock, travelsInItsOwnFormAndReadsBackTheSame)
{
    PlayerMoveReportBlock block;
    block.moves[3].sequence = 7;
    block.moves[3].directionCode = 248;
    block.moves[3].flags = 0x2;
    block.moves[3].heading = Heading(90.0f);
    block.moves[3].scriptEntries = {13, 14};
    block.time = 2.5;
    block.physicsMode = 3;
    block.word = 0x11223344;
    const std::vector<std::uint8_t> bytes = WriteReportBlock(block);
    // Four moves of 28 bytes each, the last with two entry keys, then 8 + 1 + 4 bytes.
    ASSERT_EQ(bytes.size(), 4u * 28u + 8u + 13u);
    const std::vector<std::uint8_t> newest(bytes.begin() + 84, bytes.begin() + 84 + 12);
    EXPECT_EQ(newest, (std::vector<std::uint8_t>{7, 0, 0, 0, 248, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(bytes.back(), 0x11);
    PlayerMoveReportBlock read;
    ASSERT_TRUE(ReadReportBlock(bytes, read));
    EXPECT_EQ(read.moves[3].sequence, 7u);
    EXPECT_EQ(read.moves[3].directionCode, 248u);
    EXPECT_FLOAT_EQ(read.moves[3].heading.GetDegrees(), 90.0f);
    EXPECT_EQ(read.moves[3].scriptEntries, (std::vector<std::uint32_t>{13, 14}));
    EXPECT_EQ(read.moves[0].sequence, 0u);
    EXPECT_EQ(read.time, 2.5);
    EXPECT_EQ(read.physicsMode, 3u);
    EXPECT_EQ(read.word, 0x11223344u);
}

// A count of script entries beyond the bytes there, or beyond the limit, and a block cut
// short, are errors of the archive; nothing is allocated for them.
TEST(PlayerMoveReportBlock, refusesCountsBeyondTheBytesAndShortBlocks)
{
    PlayerMoveReportBlock block;
    std::vector<std::uint8_t> bytes = WriteReportBlock(block);
    PlayerMoveReportBlock read;
    for (std::uint32_t count : {1000000u, PlayerMoveReportBlock::kMaxScriptEntries + 1}) {
        std::vector<std::uint8_t> damaged = bytes;
        for (int i = 0; i < 4; ++i)
            damaged[24 + i] = static_cast<std::uint8_t>(count >> (8 * i));
        damaged.resize(damaged.size() + 4 * (PlayerMoveReportBlock::kMaxScriptEntries + 1));
        EXPECT_FALSE(ReadReportBlock(damaged, read)) << count;
        EXPECT_TRUE(read.moves[0].scriptEntries.empty()) << count;
    }
    bytes.pop_back();
    EXPECT_FALSE(ReadReportBlock(bytes, read));
}

// The sender hands each report on as a movement snapshot message to the server, in the
// block's form after the header byte, the script component's word with it; without a game connection it wants none.
TEST(MoveReportSender, sendsTheReportAsAMovementSnapshotToTheServer)
{
    eventmsgtest::SinkScope scope;
    MoveReportSender sender;
    std::array<PlayerMove, 4> moves{};
    moves[3].sequence = 9;
    moves[3].directionCode = 233;
    sender.Send(moves, 1.5, 2, 7);
    EXPECT_EQ(sender.GetFailed(), 1u) << "no network object";
    ClientNetService service(false);
    EXPECT_FALSE(sender.ShouldSend()) << "no game connection";
    sender.Send(moves, 1.5, 2, 7);
    ASSERT_EQ(sender.GetSent(), 1u);
    ASSERT_EQ(scope.sink->sent.size(), 1u);
    const eventmsgtest::CapturingDispatcher::Sent& sent = scope.sink->sent[0];
    EXPECT_EQ(sent.typeId, 0x24u);
    EXPECT_EQ(sent.destination, kServerRecipient400);
    PlayerMoveReportBlock read;
    ASSERT_TRUE(ReadReportBlock(std::vector<std::uint8_t>(sent.body.begin() + 1, sent.body.end()), read));
    EXPECT_EQ(read.moves[3].sequence, 9u);
    EXPECT_EQ(read.moves[3].directionCode, 233u);
    EXPECT_EQ(read.time, 1.5);
    EXPECT_EQ(read.physicsMode, 2u);
    EXPECT_EQ(read.word, 7u) << "the script component's word";
}

} // namespace
