/*
 * Checks the saved bytes of several small script records, in which the stored order often differs
 * from the order of the field names. Each test fills a record with distinct values, compares the
 * written bytes with a literal form, and reads them into a record that may hold old data. Others
 * alter a flag, a count or a map header and expect the read to fail. Fields that are not saved
 * must keep their value through a read.
 */
#include "game/client/records/plain/ScriptDataRecords.h"

#include <gtest/gtest.h>

#include "game/client/records/RecordArchive.h"

namespace records_test {
namespace {

TEST(ScriptRecord455, writesEveryFieldInOrderAndReadsItBack)
{
    ScriptRecord455 record;
    EXPECT_FALSE(record.flag1 || record.flag2 || record.flag3);
    record.dataId1 = 0x11;
    record.dataId4 = 0x44;
    record.word = 5;
    record.flag2 = true;
    record.object = 0x0200000000000001ull;
    record.words[3] = 9;
    // Numbers are stored low byte first, so the 64-bit object id shows its low half, 01000000,
    // before 00000002. An empty text is a fixed run of 15 bytes, which the offsets below count on.
    const Bytes expected = Join({"11000000", kEmptyText, kEmptyText, "00000000 00000000 44000000 05000000", "00 01 00",
                                 "01000000 00000002", "00000000 00000000 00000000 09000000"});
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    ScriptRecord455 back;
    std::uint32_t left = 1;
    ASSERT_EQ(S_OK, ReadRecord(expected, back, &left));
    EXPECT_EQ(0u, left);
    EXPECT_TRUE(back.flag2);
    EXPECT_EQ(9u, back.words[3]);
    EXPECT_BYTES_EQ(expected, WriteRecord(back));

    Bytes badFlag = expected;
    // Skips dataId1, two texts, three data ids and the word, 50 bytes in all, to reach the first
    // flag. 2 is neither false nor true, so the read fails.
    badFlag[4 + 15 + 15 + 16] = 2;
    EXPECT_EQ(E_FAIL, ReadRecord(badFlag, back));
}

} // namespace
} // namespace records_test

namespace records_test {
namespace {

TEST(DualIdRecord, savesItsThreeWords)
{
    DualIdRecord record;
    EXPECT_BYTES_EQ(Hex("00000000 00000000 00000000"), WriteRecord(record));
    record.firstID = 0x70000001;
    record.number = 2;
    record.secondID = 0x70000003;
    const Bytes written = Hex("01000070 02000000 03000070");
    EXPECT_BYTES_EQ(written, WriteRecord(record));
    DualIdRecord back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_EQ(0x70000001u, back.GetID());
    EXPECT_EQ(0x70000003u, back.secondID);
}

TEST(IdWordsRecord, savesItsPersistedFieldsInTheirOwnOrderAndKeepsTheOthersOnRead)
{
    IdWordsRecord record;
    record.id1 = 1;
    record.id2 = 2;
    record.id3 = 3;
    record.word1 = 0x11;
    record.word2 = 0x12;
    record.word3 = 0x13;
    record.word4 = 0x14;
    record.word5 = 0x15;
    record.word6 = 0x16;
    record.flag = true;
    record.word7 = 0x17;
    // The stored order is id1, word2, word1, word3, word5, flag, word7, id3: 29 bytes. id2, word4
    // and word6 have no place in it.
    const Bytes expected = Hex("01000000 12000000 11000000 13000000 15000000 01 17000000 03000000");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    IdWordsRecord back;
    // These three are set beforehand because a read must leave unsaved fields alone; on a fresh
    // record their defaults would hide a stray write.
    back.id2 = 0x77;
    back.word4 = 0x78;
    back.word6 = 0x79;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(0x12u, back.word2);
    EXPECT_EQ(3u, back.id3);
    EXPECT_EQ(0x77u, back.id2);
    EXPECT_EQ(0x78u, back.word4);
    EXPECT_EQ(0x79u, back.word6);
}

TEST(DualIdSetRecord, savesWord5BeforeWord4AndFlagCBeforeFlagB)
{
    DualIdSetRecord record;
    record.word0 = 1;
    record.word1 = 2;
    record.word2 = 3;
    record.setA.InsertKey(0x70000001);
    record.number = 1.0f;
    record.word3 = 4;
    record.word4 = 5;
    record.word5 = 6;
    record.flagB = true;
    // Each set starts with four bytes, the count first and the prime index last, so the empty setB
    // is still written as 00000001. After the sets come word5, word4, the number 1.0f as 0000803F,
    // and word3.
    const Bytes expected = Join({"01000000", kEmptyText, "02000000 03000000", "01000001 01000070", "00000001",
                                 "06000000 05000000 0000803F 04000000", "00 00 01"});
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    DualIdSetRecord back;
    // The saved setB is empty, so this key has to disappear on reading.
    back.setB.InsertKey(9);
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_TRUE(back.setA.Contains(0x70000001));
    EXPECT_TRUE(back.setB.IsEmpty());
    EXPECT_TRUE(back.flagB);
    EXPECT_FALSE(back.flagC);
    EXPECT_BYTES_EQ(expected, WriteRecord(back));

    Bytes tooMany = expected;
    // Offset 27 is the first byte of setA's header. 255 keys would take 1020 bytes, and only 27
    // follow the header.
    tooMany[4 + 15 + 8] = 0xFF; // setA's count
    EXPECT_EQ(E_FAIL, ReadRecord(tooMany, back));
    // Whatever the failed read left behind, Reset brings the record back to its defaults.
    back.Reset();
    EXPECT_EQ(0u, back.word0);
    EXPECT_TRUE(back.setA.IsEmpty());
}

} // namespace
} // namespace records_test

namespace records_test {
namespace {

TEST(NamedWordsRecord, savesItsMembersInOrderAndEmptiesTheMapBeforeReading)
{
    NamedWordsRecord record;
    record.word1 = 1;
    record.wordAfterName = 4;
    record.word8 = 8;
    record.word11 = 0xB;
    record.texts.Set(7, StringInfo());
    // The map is written as a prime index byte, a count byte, then each key with its text. It sits
    // between word8 and the last three words.
    const Bytes expected = Join({"01000000 00000000 00000000", kEmptyText, "04000000", kEmptyText,
                                 "00000000 00000000 00000000", kEmptyText, "08000000",
                                 "01 01 07000000", kEmptyText, "00000000 00000000 0B000000"});
    EXPECT_BYTES_EQ(expected, WriteRecord(record));

    NamedWordsRecord back;
    back.texts.Set(99, StringInfo());
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(nullptr, back.texts.FindValue(99));
    EXPECT_NE(nullptr, back.texts.FindValue(7));
    EXPECT_EQ(0xBu, back.word11);

    NamedWordsRecord copy(record);
    copy = *&copy; // assigned to itself, the map stays
    EXPECT_EQ(1u, copy.texts.Count());
    EXPECT_BYTES_EQ(expected, WriteRecord(copy));
}

TEST(NamedWordsRecord, theMapsPrimeIndexAndKeysAreCheckedOnReading)
{
    // Builds a record that is empty but for the given map bytes, so that each case differs only in
    // the map.
    const auto recordWithMap = [](const char* map) {
        return Join({"00000000 00000000 00000000", kEmptyText, "00000000", kEmptyText, "00000000 00000000 00000000",
                     kEmptyText, "00000000", map, "00000000 00000000 00000000"});
    };
    // An empty map still writes its prime index byte and a count of 0.
    NamedWordsRecord empty;
    EXPECT_BYTES_EQ(recordWithMap("01 00"), WriteRecord(empty));
    const std::string once = std::string("01 01 07000000 ") + kEmptyText;
    const std::string twice = std::string("01 02 07000000 ") + kEmptyText + " 07000000 " + kEmptyText;
    struct Case {
        std::string map;
        HRESULT expected;
    } const cases[] = {
        {once, S_OK},
        {twice, E_FAIL},  // the same key twice
        {"16 00", S_OK},  // index 22 (some 50 million buckets) reads into a bounded table
        {"17 00", E_FAIL},  // index 23: past the prime table
    };
    for (const auto& c : cases) {
        NamedWordsRecord back;
        EXPECT_EQ(c.expected, ReadRecord(recordWithMap(c.map.c_str()), back)) << c.map;
        // Holds for the refused cases too: the index in the data must not decide how much memory
        // the table takes.
        EXPECT_LE(back.texts.BucketCount(), 49139u) << c.map;
    }
}

TEST(NamedWordsRecord, aMapCountBeyondTheBytesLeftFails)
{
    NamedWordsRecord record;
    Bytes bytes = WriteRecord(record);
    // The map's header sits before the last three words: claim 100 entries.
    bytes[bytes.size() - 13] = 100;
    EXPECT_EQ(E_FAIL, ReadRecord(bytes, record));
}

} // namespace
} // namespace records_test
