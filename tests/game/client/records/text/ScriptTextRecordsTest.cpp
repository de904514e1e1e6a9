/*
 * Checks the saved byte form of three text and event records together with the rules for using
 * them in memory. Most tests write a record, compare it with bytes spelled out in hex, and read
 * those bytes back. Damaged input is covered too: a count that the remaining bytes cannot hold
 * fails the read, while wrong sizes in a TextBuilder are corrected.
 */
#include "game/client/records/text/ScriptTextRecords.h"

#include <gtest/gtest.h>

#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

std::u16string U16Text(const RefWString& s) { return std::u16string(s.GetView()); }

TEST(MusicNoteBatch, anEmptyBatchSavesCountIdFlagsAndWord)
{
    MusicNoteBatch batch;
    EXPECT_BYTES_EQ(Hex("00000000 00000000 00000000 00 00 00000000"), WriteRecord(batch));
    batch.Append(MusicNoteEvent(1, 2.0, 3, 60));
    batch.flagB = true;
    // One event takes 20 bytes: the number 1, the double 2.0, then 3 and 60 (3C). The zero id
    // follows, and flagB is the second of the two flag bytes.
    const Bytes expected = Hex("01000000 01000000 0000000000000040 03000000 3C000000 00000000 00000000 00 01 00000000");
    EXPECT_BYTES_EQ(expected, WriteRecord(batch));
    MusicNoteBatch back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(batch.EventAt(0), back.EventAt(0));
    // Nine events are claimed with four bytes left. The read fails before it touches the event
    // that the batch already holds.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("09000000 01000000"), back));
    EXPECT_EQ(1u, back.events.Count());
}

TEST(TextBuilder, fillsChunksAndJoinsThem)
{
    TextBuilder builder(4);
    builder.Append(RefWString(u"abc"));
    // The first character fills the open chunk to "abcd" and the other four make "efgh". The saved
    // form puts the open chunk first, even when full, and the finished ones after it.
    builder.Append(RefWString(u"defgh"));
    EXPECT_EQ(u"abcdefgh", U16Text(builder.ToText()));
    EXPECT_EQ(8u, builder.GetTotalLength());
    const Bytes expected = Hex("08000000 04000000 04 6500 6600 6700 6800 01000000 04 6100 6200 6300 6400");
    EXPECT_BYTES_EQ(expected, WriteRecord(builder));
    TextBuilder back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(u"abcdefgh", U16Text(back.ToText()));
    back.Reset();
    EXPECT_EQ(u"", U16Text(back.ToText()));
}

TEST(TextBuilder, readingTrustsNeitherTheStoredTotalNorTheChunkSize)
{
    // Total 2 (less than the chunks hold), chunk size 0: total 8 and chunk size 256 after.
    TextBuilder back;
    // The total is counted again from the chunks, 4 + 4 = 8, so the stored 2 has no effect.
    ASSERT_EQ(S_OK, ReadRecord(Hex("02000000 00000000 04 6500 6600 6700 6800 01000000 04 6100 6200 6300 6400"), back));
    EXPECT_EQ(8u, back.GetTotalLength());
    EXPECT_EQ(256u, back.GetChunkSize());
    EXPECT_EQ(u"abcdefgh", U16Text(back.ToText()));
    // An 8 GB total and a chunk size past 64 Ki over one short chunk.
    ASSERT_EQ(S_OK, ReadRecord(Hex("FFFFFFFF 01000100 01 7A00 00000000"), back));
    EXPECT_EQ(1u, back.GetTotalLength());
    EXPECT_EQ(256u, back.GetChunkSize());
    EXPECT_EQ(u"z", U16Text(back.ToText()));
    ASSERT_EQ(S_OK, ReadRecord(Hex("00000000 00000100 00 00000000"), back));
    EXPECT_EQ(65536u, back.GetChunkSize()) << "64 Ki itself is kept";
    // More chunks than bytes left.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("00000000 04000000 00 FFFFFF7F"), back));
}

TEST(WebLinkParameters, buildsTheQueryInInsertionOrderAndIgnoresUnknownKeys)
{
    WebLinkParameters parameters;
    EXPECT_EQ(u"", U16Text(parameters.BuildQuery()));
    EXPECT_TRUE(parameters.AddParameter(3, RefWString(u"abc")));
    EXPECT_FALSE(parameters.AddParameter(0, RefWString(u"x")));
    // Keys run from 1 to 59; 0 and 60 lie just outside and add nothing to the query.
    EXPECT_FALSE(parameters.AddParameter(60, RefWString(u"x")));
    EXPECT_TRUE(parameters.AddParameter(8, RefWString(u"xyz")));
    // A repeated key is kept as a further parameter and does not replace the first.
    EXPECT_TRUE(parameters.AddParameter(8, RefWString(u"w")));
    EXPECT_EQ(u"?a.loginid=abc&f.character=xyz&f.character=w", U16Text(parameters.BuildQuery()));
    EXPECT_EQ(std::u16string(u"f.scope"), WebLinkParameters::KeyText(59));

    WebLinkParameters one;
    one.AddParameter(1, RefWString(u"g"));
    const Bytes expected = Hex("01000000 01000000 01 6700");
    EXPECT_BYTES_EQ(expected, WriteRecord(one));
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("05000000 01000000"), parameters));
    // Unlike the note batch, a failed read leaves this record empty: the three earlier parameters
    // are gone.
    EXPECT_EQ(0u, parameters.parameters.Count());
    ASSERT_EQ(S_OK, ReadRecord(expected, parameters));
    EXPECT_EQ(u"?game=g", U16Text(parameters.BuildQuery()));
}

} // namespace
} // namespace records_test
