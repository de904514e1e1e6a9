/*
 * Byte-level tests for small records, along with the behaviour of the name overrides, the
 * description choices and the dated property entry. The usual path is to fill a record, compare
 * its saved bytes, read them back and compare again. Failing reads are followed by a look at the
 * target, because the records differ in what they keep: some stay unchanged, others hold the
 * fields read before the error.
 */
#include <gtest/gtest.h>

#include <bit>

#include "RecordArchive.h"
#include "core/util/DateTexts.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/records/plain/PlainScriptRecords.h"

namespace records_test {
namespace {

TEST(EntityTarget, writesKindThenTheIdLowHalfFirst)
{
    EntityTarget target(0x10000005, 0x0102030405060708ull);
    // Numbers are saved low byte first, so kind 0x10000005 becomes 05000010 and the id runs from
    // 08 down to 01.
    const Bytes expected = Hex("05000010 08070605 04030201");
    EXPECT_BYTES_EQ(expected, WriteRecord(target));
    EntityTarget back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_TRUE(back == target);
    EXPECT_FALSE(EntityTarget(1, 7) == EntityTarget(2, 7));
    EXPECT_TRUE(EntityTarget() == EntityTarget());
}

TEST(EntityTarget, aShortReadKeepsTheMissingFields)
{
    // The input has eight bytes: kind 1 and the low half 2. The high half is missing and keeps its
    // old AAAAAAAA, so the id ends up as a mix of new and old. A caller must not use the target
    // after a failed read as if it were unchanged.
    EntityTarget back(9, 0xAAAAAAAABBBBBBBBull);
    EXPECT_NE(S_OK, ReadRecord(Hex("01000000 02000000"), back));
    EXPECT_EQ(1u, back.GetKind());
    EXPECT_EQ(0xAAAAAAAA00000002ull, back.GetId());
}

TEST(GameRecord3346, writesAVersionWordTheWordsAndTheTimes)
{
    GameRecord3346 record;
    record.word1 = 2;
    // The leading 01000000 is the version word, which has no field in the record. Both times
    // default to -1.0, the bytes ending in F0BF.
    const Bytes expected = Hex("01000000 02000000 00000000 000000000000F0BF 000000000000F0BF");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    // The version word is not checked when reading.
    Bytes other = expected;
    other[0] = 7;
    GameRecord3346 back;
    // A value unlike the default, so -1.0 below must come from the bytes.
    back.time1 = 5.0;
    ASSERT_EQ(S_OK, ReadRecord(other, back));
    EXPECT_EQ(2u, back.word1);
    EXPECT_EQ(-1.0, back.time1);
}

TEST(EnumNameOverrides, writesTheNameMapInThePrimeIndexedForm)
{
    EnumNameOverrides record;
    record.SetName(3, RefWString(u"hi"));
    // Bucket size index 1, one entry, key 3, then the text as a length of 2 and two bytes for each
    // character.
    const Bytes expected = Hex("01 01 03000000 02 6800 6900");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));

    EnumNameOverrides back;
    // Key 9 must vanish on reading, which the count of 1 confirms.
    back.SetName(9, RefWString(u"old"));
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(1u, back.names.Count());
    EXPECT_EQ(u"hi", std::u16string(back.names.FindValue(3)->GetView()));

    // A copy shares the texts.
    EnumNameOverrides copy(record);
    // Compares the addresses of the characters, not their content: equal pointers mean that both
    // records use one text buffer.
    EXPECT_EQ(record.names.FindValue(3)->GetView().data(), copy.names.FindValue(3)->GetView().data());
    // The first byte is an index into the bucket sizes, not a size. 0x17 is 23, the size that
    // index 1 stands for, and is refused as an index.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("17 00"), back));
    // Index 1 is fine, but five entries are claimed with just four bytes left.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("01 05 03000000"), back));
}

TEST(NamedCounterTable, writesTheNameTheKeyThenTheCounts)
{
    NamedCounterTable record;
    record.key = 0x44;
    record.counts.Set(1, 2);
    const Bytes expected = Join({kEmptyText, "44000000 01 01 01000000 02000000"});
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    NamedCounterTable copy(record);
    // A copy takes over the number of buckets as well as the entries, so both tables save in the
    // same form.
    EXPECT_EQ(record.counts.BucketCount(), copy.counts.BucketCount());
    NamedCounterTable back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(expected, WriteRecord(back));
}

TEST(EnumNameOverrides, namesAValueByItsEntryElseByTheFixedText)
{
    EnumNameOverrides record;
    ASSERT_TRUE(record.SetName(3, RefWString(u"Smith")));
    RefWString text;
    record.GetName(3).GetLiteralText(text, false);
    EXPECT_EQ(RefWString(u"Smith"), text);
    // No enumeration is loaded here, so any unnamed value falls back to the fixed text (its
    // table is only kept where the string tables know it).
    for (std::uint32_t value : {0u, 4u})
        EXPECT_EQ(0x01AC5004u, record.GetName(value).GetToken()) << value;
}

TEST(EnumNameOverrides, dumpsEntriesBetweenBracesOrSaysEmpty)
{
    EnumNameOverrides names;
    EXPECT_EQ(u"Empty", std::u16string(names.Dump().GetView()));
    names.SetName(3, RefWString(u"three"));
    EXPECT_EQ(u"{[3: three]}", std::u16string(names.Dump().GetView()));
}

TEST(ScriptRecord379, writesItsFieldsWithOneByteFlags)
{
    ScriptRecord379 record;
    record.recordID = 1;
    record.word4 = 4;
    record.flag3 = true;
    // The byte after word4 is flag1, which is 01 by default: the test never sets it. Two zero
    // words and the two remaining flags follow, with flag3 last.
    const Bytes expected = Hex("01000000 00000000 00000000 00000000 04000000 01 00000000 00000000 00 01");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    Bytes bad = expected;
    // Five four-byte words come first, so byte 20 is flag1.
    bad[20] = 2; // flag1
    ScriptRecord379 back;
    EXPECT_EQ(E_FAIL, ReadRecord(bad, back));
}

TEST(ScriptRecord1942, writesIdsWordFlagPairsAndWord2AndComparesEveryField)
{
    ScriptRecord1942 record;
    record.idA = 1;
    record.pairs[3].value = 9;
    record.word2 = 2;
    // idA and two more words, the flag byte, four pairs of two words each, then word2. The value
    // of pairs[3] is the eighth pair word, right before word2.
    const Bytes expected = Hex("01000000 00000000 00000000 00"
                               " 00000000 00000000 00000000 00000000 00000000 00000000 00000000 09000000"
                               " 02000000");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    ScriptRecord1942 back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_TRUE(back == record);
    // Changes one field of an otherwise equal record, so a comparison that skips the flag would be
    // noticed.
    back.flag = true;
    EXPECT_FALSE(back == record);
    EXPECT_FALSE(record.HasIdB());
}

TEST(ScriptRecord1935, writesTheIdThreeTextsAndFourWords)
{
    ScriptRecord1935 record;
    record.recordID = 7;
    record.word4 = 4;
    const Bytes expected =
        Join({"07000000", kEmptyText, kEmptyText, kEmptyText, "00000000 00000000 00000000 04000000"});
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    record.Reset();
    EXPECT_EQ(0u, record.GetID());
}

TEST(ScriptRecord3911, writesTimedEntriesAndRefusesACountBeyondTheBytesLeft)
{
    ScriptRecord3911 record;
    record.Append(0x0000000200000001ull, 1.0f, 0.0f, -1.0);
    // A count, then 24 bytes for the entry: the id with its low half first, two four-byte floats
    // and the time as an eight-byte -1.0.
    const Bytes expected = Hex("01000000 01000000 02000000 0000803F 00000000 000000000000F0BF");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));

    // A count of 100 with 10 bytes left fails and leaves the list unchanged; a count of 3
    // passes that test, resizes to 3 and stops at the first short entry.
    const Bytes tooMany = Hex("64000000 00000000 00000000 0000");
    EXPECT_EQ(E_FAIL, ReadRecord(tooMany, record));
    EXPECT_EQ(1u, record.entries.Count());
    // The count is held against the number of bytes left, not against 24 bytes for each entry.
    // Three passes with 10 bytes left although three entries need 72, so the list is already
    // resized when the read fails.
    const Bytes three = Hex("03000000 00000000 00000000 0000");
    EXPECT_NE(S_OK, ReadRecord(three, record));
    EXPECT_EQ(3u, record.entries.Count());
    // The third entry was never reached and still has its default time.
    EXPECT_EQ(-1.0, record.entries[2].time);
}

TEST(GameRecord3710, writesItsTriplesAndBoundsTheCountByTwelveBytesEach)
{
    GameRecord3710 record;
    record.Append(WordTriple{1, 2, 3});
    record.Append(WordTriple{0xA, 0xB, 0xC});
    const Bytes expected = Hex("02000000 01000000 02000000 03000000 0A000000 0B000000 0C000000");
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    GameRecord3710 back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(record.entries[1], back.entries[1]);

    // Two triples need 24 bytes; 23 left is refused before the list changes.
    Bytes cut = expected;
    cut.pop_back();
    EXPECT_EQ(E_FAIL, ReadRecord(cut, back));
    // The two entries from the good read are still there, because the count was refused first.
    EXPECT_EQ(2u, back.entries.Count());
}

TEST(DescriptionChoiceList, writesEachChoiceAsIdDataIdAndCompanion)
{
    DescriptionChoiceList list;
    list.Append(5, DataIDPair(0x41000001, 2));
    // The count, the id 5, the data id 0x41000001 and its companion 2, as four words.
    const Bytes expected = Hex("01000000 05000000 01000041 02000000");
    EXPECT_BYTES_EQ(expected, WriteRecord(list));
    DescriptionChoiceList back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(0x41000001u, back.entries[0].choice.did);
    back.Clear();
    EXPECT_EQ(0u, back.entries.Count());
}

// Each choice becomes a value of the root part's slot of its table, the later of two for one key
// winning; a choice without a table changes nothing and the others still apply.
TEST(DescriptionChoiceList, appliesEachChoiceToTheRootPartOfADescription)
{
    DescriptionChoiceList list;
    // The companion word carries the bits of a float. bit_cast keeps those bits, where a
    // conversion would turn 0.25 into 0.
    list.Append(0x3D000001, DataIDPair(0x1F000001, std::bit_cast<std::uint32_t>(0.25f)));
    // Table id 0 means that there is no table. It stands between valid choices to show that
    // applying goes on after it.
    list.Append(0, DataIDPair(0x1F000002, std::bit_cast<std::uint32_t>(1.0f)));
    list.Append(0x3D000002, DataIDPair(0x1F000003, std::bit_cast<std::uint32_t>(2.0f)));
    list.Append(0x3D000002, DataIDPair(0x1F000003, std::bit_cast<std::uint32_t>(3.0f)));
    VisualDesc visual;
    list.ApplyTo(visual);
    // The description started out empty, so applying the choices must have created the root part.
    const VisualPart* root = visual.FindPart(VisualPart::kRootPartID);
    ASSERT_NE(root, nullptr);
    float value = 0.0f;
    ASSERT_TRUE(root->GetSlotValue(0x3D000001, 0x1F000001, value));
    EXPECT_EQ(value, 0.25f);
    ASSERT_TRUE(root->GetSlotValue(0x3D000002, 0x1F000003, value));
    EXPECT_EQ(value, 3.0f);
    EXPECT_FALSE(root->GetSlotValue(0, 0x1F000002, value));
    // Four choices leave two slots, one for each table that is not 0: the skipped choice adds
    // none, and the last two share theirs.
    EXPECT_EQ(root->slots.size(), 2u);
}

TEST(PropertyDataEntry, writesKindAndTimeBeforeTheValue)
{
    PropertyDataEntry entry;
    entry.kind = 3;
    entry.time = 4;
    const Bytes written = WriteRecord(entry);
    ASSERT_GE(written.size(), 8u);
    // Just the first two words are compared; the value follows them in its own form.
    EXPECT_EQ(Hex("03000000 04000000"), Bytes(written.begin(), written.begin() + 8));
}

TEST(PropertyDataEntry, describesDateKindAndValueAndLeavesOutADateThatCannotBeConverted)
{
    PropertyDataEntry entry;
    // One year of seconds after the start of 1970, 31536000. That is far enough from 0 that no
    // time zone shift can push the date before 1970.
    entry.time = 86400 * 365;
    RefString value;
    // The expected text is built from the entry's own value text, so the test does not fix how a
    // default value is printed.
    entry.value.GetValueText(value, false);
    const std::u16string tail = u" :  Data " + std::u16string(RefWString::FromAnsi(value.CStr()).GetView());
    // No string tables here: the date falls back to its numeric form; no mapper names the kind.
    RefWString date;
    // Formats the same time with the function under the description, so the expected date follows
    // the time zone of the machine.
    ASSERT_TRUE(FormatLocalTime(86400 * 365, date));
    EXPECT_EQ(std::u16string(date.GetView()) + tail, std::u16string(entry.Describe().GetView()));
    // Taken as a signed 32-bit number this is -1, one second before 1970. The date is left out and
    // the tail stays the same.
    entry.time = 0xFFFFFFFFu;
    EXPECT_EQ(tail, std::u16string(entry.Describe().GetView())) << "a time before 1970 has no date";
}

} // namespace
} // namespace records_test
