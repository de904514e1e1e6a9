/*
 * Covers records of script and player state: a pad of counters with a deadline, calendar time, an
 * entry list, text entries, discovered map notes, mail, shortcuts and the options profile. Most
 * tests write a record, compare it with literal bytes, and read it into an object holding old data
 * to show that reading replaces it. Others shorten or damage the bytes, since counts, flags and
 * types in the data must be checked before they are used. The remaining ones cover behaviour in
 * memory, such as lookups, replacement and self-assignment.
 */
#include "game/client/records/plain/ScriptStateRecords.h"

#include <gtest/gtest.h>

#include <string>

#include "game/client/records/RecordArchive.h"
#include "game/client/records/text/TwoTextRecord.h"

namespace records_test {
namespace {

TEST(ScorePad, aNewPadHasItsFlagSetAndNoDeadline)
{
    ScorePad pad;
    EXPECT_TRUE(pad.flag);
    // -1 means that no deadline is set.
    EXPECT_EQ(-1.0, pad.deadline);
    EXPECT_TRUE(pad.counters.IsEmpty());
}

TEST(ScorePad, countersWrapAndAbsentKeysReadAsZeroUnlessAskedToTell)
{
    ScorePad pad;
    double deadline = 5.0;
    // Without a deadline the call returns false but still overwrites the output with -1.
    // TryGetCounter below behaves differently and leaves its output alone.
    EXPECT_FALSE(pad.GetDeadline(deadline));
    EXPECT_EQ(-1.0, deadline);
    EXPECT_TRUE(pad.AddToCounter(4, 0xFFFFFFFFu));
    EXPECT_EQ(0xFFFFFFFFu, pad.GetCounter(4));
    // 0xFFFFFFFF + 1 wraps to 0. The counter stays in the table, so only TryGetCounter and
    // HasCounter can tell it from an absent one, which GetCounter also reports as 0.
    EXPECT_TRUE(pad.AddToCounter(4, 1));
    EXPECT_EQ(0u, pad.GetCounter(4));
    EXPECT_EQ(0u, pad.GetCounter(5));
    std::uint32_t value = 77;
    EXPECT_FALSE(pad.TryGetCounter(5, value));
    EXPECT_EQ(77u, value);
    EXPECT_TRUE(pad.TryGetCounter(4, value));
    EXPECT_EQ(0u, value);
    EXPECT_TRUE(pad.RemoveCounter(4));
    EXPECT_FALSE(pad.HasCounter(4));

    pad.StartCountdown(30.0f);
    EXPECT_TRUE(pad.GetDeadline(deadline));
    // The deadline is a point in time, the clock's current value plus 30, so only a lower bound
    // can be checked.
    EXPECT_GE(deadline, 30.0);
    ScorePad copy;
    copy.Assign(pad);
    // Assigning the pad to itself must not empty its counters or lose the deadline.
    copy.Assign(copy);
    EXPECT_EQ(deadline, copy.deadline);
}

TEST(ScorePad, theFlagDeadlineAndCountersRoundTripAsStored)
{
    ScorePad pad;
    pad.deadline = 2.0;
    pad.counters.Set(3, 7);
    // The flag byte, the double 2.0 with its high byte 40 last, then the map: prime index 1, count
    // 1, key 3, value 7.
    const Bytes expected = Hex("01 0000000000000040 01 01 03000000 07000000");
    EXPECT_BYTES_EQ(expected, WriteRecord(pad));
    ScorePad back;
    back.flag = false;
    // Key 9 is not in the saved map, so it has to be gone after the read.
    back.counters.Set(9, 9);
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_TRUE(back.flag);
    EXPECT_EQ(2.0, back.deadline);
    EXPECT_FALSE(back.counters.Contains(9));
    EXPECT_BYTES_EQ(expected, WriteRecord(back));

    Bytes badFlag = expected;
    badFlag[0] = 2;
    EXPECT_EQ(E_FAIL, ReadRecord(badFlag, back));
}

TEST(ScriptStateRecords, wordFlagRecordAndLocalTimeSaveTheirFieldsInOrder)
{
    ScriptRecord459 words;
    words.word1 = 1;
    words.word2 = 2;
    words.word3 = 3;
    words.flag = true;
    words.word4 = 4;
    // The flag takes a single byte, so word4 starts at offset 13 with no padding before it.
    const Bytes wordBytes = Hex("01000000 02000000 03000000 01 04000000");
    EXPECT_BYTES_EQ(wordBytes, WriteRecord(words));
    ScriptRecord459 wordsBack;
    ASSERT_EQ(S_OK, ReadRecord(wordBytes, wordsBack));
    EXPECT_EQ(4u, wordsBack.word4);

    CalendarTime time;
    time.seconds = 1;
    time.month = 11;
    time.yearsSince1900 = 124;
    // The day of the year is signed: -1 is written as FFFFFFFF and must come back as -1.
    time.dayOfYear = -1;
    time.daylightSaving = true;
    const Bytes timeBytes =
        Hex("01000000 00000000 00000000 00000000 0B000000 7C000000 00000000 FFFFFFFF 01");
    EXPECT_BYTES_EQ(timeBytes, WriteRecord(time));
    CalendarTime timeBack;
    ASSERT_EQ(S_OK, ReadRecord(timeBytes, timeBack));
    EXPECT_EQ(-1, timeBack.dayOfYear);
    EXPECT_TRUE(timeBack.daylightSaving);
    // Removes just the flag byte, so every number can be read and the read still has to fail.
    const Bytes cut(timeBytes.begin(), timeBytes.end() - 1);
    EXPECT_NE(S_OK, ReadRecord(cut, timeBack));
}

TEST(RecordListHolder, savesItsEntriesAndRefusesACountBeyondTheBytesLeft)
{
    RecordListHolder holder;
    holder.word = 5;
    ScriptRecord1935 entry;
    entry.recordID = 0x70000001;
    EXPECT_TRUE(holder.AppendEntry(entry));
    const Bytes written = WriteRecord(holder);
    // Compares only the start of the data: the word, two empty texts, the count of 1 and the
    // entry's id.
    EXPECT_BYTES_EQ(Join({"05000000", kEmptyText, kEmptyText, "01000000 01000070"}),
                    Bytes(written.begin(), written.begin() + 4 + 15 + 15 + 8));
    RecordListHolder back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    ASSERT_EQ(1u, back.GetEntryCount());
    EXPECT_EQ(0x70000001u, back.entries[0].GetID());
    EXPECT_BYTES_EQ(written, WriteRecord(back));

    Bytes tooMany = written;
    // Offset 34 is the low byte of the entry count. It claims 64 entries where the data holds one.
    tooMany[4 + 15 + 15] = 0x40;
    RecordListHolder refused;
    EXPECT_EQ(E_FAIL, ReadRecord(tooMany, refused));
}

TEST(RecordListHolder, entriesAreFoundByIdAndIndicesOutsideTheListGiveNull)
{
    RecordListHolder holder;
    ScriptRecord1935 entry;
    for (std::uint32_t id : {7u, 8u, 7u}) {
        entry.recordID = id;
        // Mixes the id with the entry's position, giving 70, 81 and 72, so the two entries with id
        // 7 can be told apart.
        entry.word1 = id * 10 + holder.GetEntryCount();
        holder.AppendEntry(entry);
    }
    ASSERT_NE(nullptr, holder.FindEntry(7));
    EXPECT_EQ(70u, holder.FindEntry(7)->word1); // the first of two
    EXPECT_EQ(nullptr, holder.FindEntry(9));
    ASSERT_NE(nullptr, holder.EntryAt(2));
    EXPECT_EQ(72u, holder.EntryAt(2)->word1);
    EXPECT_EQ(nullptr, holder.EntryAt(3));
    EXPECT_EQ(nullptr, holder.EntryAt(0xFFFFFFFFu));

    RecordListHolder copy;
    copy.Assign(holder);
    // Assigning the holder to itself must keep its three entries.
    copy.Assign(copy);
    EXPECT_EQ(3u, copy.GetEntryCount());
    holder.title.SetRawLiteral(RefWString(u"t"));
    holder.word = 4;
    // Remembers where the entries are stored. Reset empties the list but keeps its memory, so the
    // next append has to use the same address.
    const ScriptRecord1935* storage = holder.entries.Data();
    holder.Reset();
    EXPECT_EQ(0u, holder.word);
    EXPECT_EQ(0u, holder.GetEntryCount());
    EXPECT_TRUE(holder.title == StringInfo());
    holder.AppendEntry(entry);
    EXPECT_EQ(storage, holder.entries.Data());
    holder.ClearEntries();
    EXPECT_EQ(0u, holder.GetEntryCount());
}

TEST(ScriptStateRecords, instancePropertyRecordsSaveTheIdCollectionAndValue)
{
    ItemSlotRecord record;
    record.owner = 0x0200000000000001ull;
    const Bytes written = WriteRecord(record);
    EXPECT_BYTES_EQ(Hex("01000000 00000002"), Bytes(written.begin(), written.begin() + 8));
    ItemSlotRecord back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_EQ(0x0200000000000001ull, back.owner);
    EXPECT_BYTES_EQ(written, WriteRecord(back));
    const Bytes cut(written.begin(), written.end() - 1);
    // The shortened bytes of an ItemSlotRecord are read as an AuctionListing here, and a missing
    // last byte must fail for this type too.
    AuctionListing listing;
    EXPECT_NE(S_OK, ReadRecord(cut, listing));
}

TEST(TwoTextRecord, savesBothTextsInOrder)
{
    TwoTextRecord record;
    record.second.SetRawLiteral(RefWString(u"b"));
    const Bytes written = WriteRecord(record);
    TwoTextRecord back;
    // Old text in the first field, which the empty text in the data has to replace.
    back.first.SetRawLiteral(RefWString(u"x"));
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_TRUE(back.first == record.first);
    EXPECT_TRUE(back.second == record.second);
    EXPECT_BYTES_EQ(written, WriteRecord(back));
}

} // namespace
} // namespace records_test

#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/records/social/MailMessage.h"

namespace records_test {
namespace {

TEST(ScriptTextEntry, savesItsIdAndValueAroundTheTwoTexts)
{
    ScriptTextEntry record;
    record.id = 1;
    record.value = 2;
    // The id comes before the two texts and the value after them, so a text read with the wrong
    // length would spoil the value.
    const Bytes expected = Join({"01000000", kEmptyText, kEmptyText, "02000000"});
    EXPECT_BYTES_EQ(expected, WriteRecord(record));
    ScriptTextEntry back;
    ASSERT_EQ(S_OK, ReadRecord(expected, back));
    EXPECT_EQ(1u, back.id);
    EXPECT_EQ(2u, back.value);
}

TEST(ScriptTextEntry, theOneTextSetEmptiesTheSecondTextAndTheTextsRoundTrip)
{
    StringInfo first;
    first.SetRawLiteral(RefWString(u"first"));
    StringInfo second;
    second.SetRawLiteral(RefWString(u"second"));
    ScriptTextEntry entry;
    entry.Set(7, first, second, 9);
    EXPECT_EQ(u"second", std::u16string(entry.secondText.GetRawLiteral().GetView()));

    ScriptTextEntry back;
    ASSERT_EQ(S_OK, ReadRecord(WriteRecord(entry), back));
    EXPECT_EQ(7u, back.id);
    EXPECT_EQ(u"first", std::u16string(back.text.GetRawLiteral().GetView()));
    EXPECT_EQ(u"second", std::u16string(back.secondText.GetRawLiteral().GetView()));
    EXPECT_EQ(9u, back.value);

    // The overload with one text must also clear the second, or "second" from the earlier Set
    // would stay in the entry.
    entry.Set(8, second, 10);
    EXPECT_EQ(8u, entry.id);
    EXPECT_EQ(u"second", std::u16string(entry.text.GetRawLiteral().GetView()));
    EXPECT_FALSE(entry.secondText.IsLiteral());
    // The second text is as empty as a new entry's.
    ScriptTextEntry fresh;
    // Built field by field with the second text never touched. Equal bytes show that clearing
    // leaves nothing behind that a save would pick up.
    fresh.id = 8;
    fresh.text = second;
    fresh.value = 10;
    EXPECT_BYTES_EQ(WriteRecord(fresh), WriteRecord(entry));
}

TEST(ScriptTextEntry, anArchiveHoldingOnlyTheIdLeavesTheValueAndKeepsTheError)
{
    ScriptTextEntry back;
    back.value = 77;
    // The data ends after the id, so the id is set, the texts fail, and the value keeps its 77.
    // The error from the texts must still reach the caller.
    EXPECT_TRUE(FAILED(ReadRecord(Join({"05000000"}), back)));
    EXPECT_EQ(5u, back.id);
    EXPECT_EQ(77u, back.value);
}

// The set has 2048 bits, indices 0 to 2047. Index 0 can be marked and queried like the others, but
// the debug text leaves it out.
TEST(DiscoveredMapNotes, indicesBeyondTheSetAreRefusedAndIndexZeroIsNeverListed)
{
    DiscoveredMapNotes notes;
    const std::u16string header = u"***** Discovered Map Notes *****\n\n";
    EXPECT_EQ(header, std::u16string(notes.GetDebugText().GetView()));
    EXPECT_TRUE(notes.MarkDiscovered(2047));
    EXPECT_FALSE(notes.MarkDiscovered(2048));
    EXPECT_FALSE(notes.IsDiscovered(2048));
    // The largest index must be refused outright; using it to address a bit would go far outside
    // the set.
    EXPECT_FALSE(notes.SetDiscovered(0xFFFFFFFFu, true));
    notes.Clear();
    EXPECT_TRUE(notes.MarkDiscovered(0));
    EXPECT_TRUE(notes.IsDiscovered(0));
    notes.MarkDiscovered(7);
    notes.MarkDiscovered(8);
    // Clearing bit 7 must leave its neighbour 8 set.
    EXPECT_TRUE(notes.SetDiscovered(7, false));
    EXPECT_FALSE(notes.IsDiscovered(7));
    EXPECT_TRUE(notes.IsDiscovered(8));
    // No enumeration loaded: the name is empty.
    EXPECT_EQ(header + u"8: \n", std::u16string(notes.GetDebugText().GetView()));
}

TEST(DiscoveredMapNotes, roundTripsItsBitsPackedAndRefusesOversizedBlocks)
{
    DiscoveredMapNotes notes;
    notes.MarkDiscovered(0);
    notes.MarkDiscovered(2047);
    const Bytes written = WriteRecord(notes);
    // A 32-bit length, then the block: tag 0 and the unpacked size 256.
    ASSERT_GT(written.size(), 12u);
    // Joins only the two low bytes of the length, which is enough for a block below 65536 bytes.
    // The length does not count its own four bytes.
    EXPECT_EQ(written.size() - 4, written[0] | (written[1] << 8));
    // 00010000 is 0x100, or 256 bytes, which is 2048 bits.
    EXPECT_BYTES_EQ(Hex("00000000 00010000"), Bytes(written.begin() + 4, written.begin() + 12));
    DiscoveredMapNotes back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_TRUE(back.IsDiscovered(0));
    EXPECT_TRUE(back.IsDiscovered(2047));
    EXPECT_FALSE(back.IsDiscovered(1));

    // A block declaring more than the set holds is not unpacked: the set is empty.
    Bytes oversized = written;
    // Offset 8 is the low byte of the unpacked size, so 0x100 becomes 0x101, one byte more than
    // the set can hold.
    oversized[8] = 0x01; // 256 -> 257
    DiscoveredMapNotes big;
    big.MarkDiscovered(5);
    // The read itself succeeds, because the outer length is still right and the block can be
    // stepped over. Bit 5, set before, must be gone all the same.
    ASSERT_EQ(S_OK, ReadRecord(oversized, big));
    EXPECT_FALSE(big.IsDiscovered(5));
    EXPECT_FALSE(big.IsDiscovered(0));
    // A damaged stream leaves the set empty too; a length beyond the bytes left fails.
    Bytes damaged = written;
    // Offset 14 lies behind the 12 header bytes, in the packed data itself.
    damaged[14] ^= 0xFF;
    ASSERT_EQ(S_OK, ReadRecord(damaged, big));
    EXPECT_FALSE(big.IsDiscovered(0));
    // Claims 255 bytes with one left. Unlike a damaged block, this cannot be stepped over, so the
    // read fails.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("FF000000 00"), big));
}

TEST(MailMessage, savesItsFlagsThenItsProperties)
{
    MailMessage mail;
    mail.flags = MailMessage::kFlagSpam | MailMessage::kFlagFaux;
    const Bytes written = WriteRecord(mail);
    // The two flags together are 0x24, stored low byte first ahead of the properties.
    EXPECT_BYTES_EQ(Hex("24000000"), Bytes(written.begin(), written.begin() + 4));
    MailMessage back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_TRUE(back.HasFlag(MailMessage::kFlagSpam));
    EXPECT_FALSE(back.HasFlag(MailMessage::kFlagKinship));
}

TEST(Shortcut, savesTheFieldsItsTypeUsesAndRefusesUnknownTypes)
{
    struct Case {
        std::uint32_t type;
        const char* bytes;
    };
    // Type 2 saves the id and data id, type 3 the text as a length byte and 16-bit characters,
    // type 5 the data id and type 7 the word. Type 0 saves nothing after the type.
    const Case cases[] = {
        {0, "00000000"},
        {2, "02000000 0100000000000002 07000070"},
        {3, "03000000 01 4100"},
        {5, "05000000 07000070"},
        {7, "07000000 09000000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        Shortcut slot;
        slot.type = k.type;
        // Every field is filled whatever the type, so the expected bytes also show that fields the
        // type does not use are left out.
        slot.id = 0x0200000000000001ull;
        slot.dataId = 0x70000007;
        slot.text = RefWString(u"A");
        slot.word = 9;
        EXPECT_BYTES_EQ(Hex(k.bytes), WriteRecord(slot));
        Shortcut back;
        ASSERT_EQ(S_OK, ReadRecord(Hex(k.bytes), back));
        EXPECT_EQ(k.type, back.type);
    }
    Shortcut bad;
    // The type decides which fields follow, so nothing more can be read once it is unknown.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("08000000 00000000"), bad));
    EXPECT_EQ(8u, bad.type); // the type read stays
}

TEST(Shortcut, describesItsContentByType)
{
    struct Case {
        std::uint32_t type;
        const char16_t* text;
    };
    // Type 7 shows the slot's word, 9, while the unknown type 8 shows the type number itself.
    const Case cases[] = {
        {0, u"Empty"},
        {2, u"Item: [[IID: 0x0200000000000001]][]"},
        {3, u"Friend: [Alia]"},
        {4, u"Alias: [Alia]"},
        {5, u"Emote: []"},
        {12, u"CosmeticPetTrick: []"},
        {7, u"Pet: [<Unknown value> [0x00000009]]"},
        {8, u"Unknown: [<Unknown value> [0x00000008]]"},
    };
    for (const Case& k : cases) {
        Shortcut slot;
        slot.type = k.type;
        slot.id = 0x0200000000000001ull;
        slot.dataId = 0x70000007;
        slot.text = RefWString(u"Alia");
        slot.word = 9;
        EXPECT_EQ(std::u16string(k.text), std::u16string(slot.Describe().GetView())) << k.type;
    }
    Shortcut item;
    item.type = 2;
    // An item whose id and data id were never set prints markers for both instead of numbers.
    EXPECT_EQ(u"Item: [<INVALID>][<INVALID_DID>]", std::u16string(item.Describe().GetView()));

    Shortcut a, b;
    b.text = RefWString(u"x");
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    // Equality includes the text, so setting it back to empty makes the two slots equal again.
    b.text = RefWString();
    EXPECT_TRUE(a == b);
}

TEST(GameplayOptionsProfile, savesOnlyTheSectionsItHolds)
{
    GameplayOptionsProfile empty;
    EXPECT_BYTES_EQ(Hex("00000000 00000000"), WriteRecord(empty));

    GameplayOptionsProfile profile;
    profile.AddAlias(RefWString(u"/h"), RefWString(u"/hello"));
    profile.ResetBars(2);
    profile.bars[1][0].type = 7;
    profile.bars[1][0].word = 3;
    profile.chatFonts.Set(4, 12);
    const Bytes written = WriteRecord(profile);
    // The mask is 0x181, three bits for the three sections filled above: aliases, bars and chat
    // fonts. An empty profile writes two zero words and nothing else.
    EXPECT_BYTES_EQ(Hex("81010000 00000000"), Bytes(written.begin(), written.begin() + 8));

    GameplayOptionsProfile back;
    // No colour section is in the data, so nothing would overwrite this entry if the read did not
    // reset the profile first.
    back.chatColors.Set(1, 1); // reading resets first
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_EQ(0u, back.chatColors.Count());
    ASSERT_EQ(6u, back.bars.Count());
    EXPECT_EQ(2u, back.bars[1].Count());
    EXPECT_EQ(3u, back.bars[1][0].word);
    EXPECT_EQ(12u, *back.chatFonts.FindValue(4));
    EXPECT_NE(nullptr, back.aliases.FindValue(RefWString(u"/h")));
    EXPECT_BYTES_EQ(written, WriteRecord(back));
}

TEST(GameplayOptionsProfile, aliasesAreSetRemovedAndDumped)
{
    GameplayOptionsProfile profile;
    EXPECT_TRUE(profile.DumpAliases().GetView().empty());
    EXPECT_TRUE(profile.SetAlias(RefWString(u"/h"), RefWString(u"/hello")));
    EXPECT_TRUE(profile.SetAlias(RefWString(u"/h"), RefWString(u"/hi"))) << "an existing alias is replaced";
    EXPECT_EQ(u"alias [/h] == [/hi]\n", std::u16string(profile.DumpAliases().GetView()));
    EXPECT_TRUE(profile.RemoveAlias(RefWString(u"/h")));
    // Returns false because the first removal already took the alias out.
    EXPECT_FALSE(profile.RemoveAlias(RefWString(u"/h")));
    EXPECT_EQ(0u, profile.aliases.Count());
}

TEST(GameplayOptionsProfile, barsAreInitialisedAndShortcutsReplacedByDataID)
{
    GameplayOptionsProfile profile;
    EXPECT_EQ(0u, profile.SlotsPerBar());
    ASSERT_TRUE(profile.ResetBars(2));
    // Each ResetBars call adds six bars behind those already there, so two calls give 12. InitBars
    // below drops them all and starts again with six.
    ASSERT_TRUE(profile.ResetBars(3));
    EXPECT_EQ(12u, profile.bars.Count()) << "resetting keeps the old bars, emptied";
    ASSERT_TRUE(profile.InitBars(3));
    EXPECT_EQ(6u, profile.bars.Count()) << "initialising leaves exactly six";
    EXPECT_EQ(3u, profile.SlotsPerBar());

    // Puts the same data id in two slots of bar 1 and one of bar 4, to separate what is replaced
    // from what is reported.
    profile.bars[1][0].dataId = 0x70000001;
    profile.bars[1][2].dataId = 0x70000001;
    profile.bars[4][1].dataId = 0x70000001;
    Shortcut with;
    with.type = 5;
    with.dataId = 0x70000002;
    Buffer<std::uint32_t> replaced;
    EXPECT_FALSE(profile.ReplaceShortcutsByDataID(0x70000009, with, 1, replaced));
    EXPECT_EQ(0u, replaced.Count());
    // All three slots are replaced, in bar 4 too, but the list receives only the slot indices of
    // bar 1, the bar passed in: 0 and 2.
    ASSERT_TRUE(profile.ReplaceShortcutsByDataID(0x70000001, with, 1, replaced));
    ASSERT_EQ(2u, replaced.Count()) << "only the listed bar's slots are listed";
    EXPECT_EQ(0u, replaced[0]);
    EXPECT_EQ(2u, replaced[1]);
    EXPECT_EQ(with, profile.bars[4][1]);
    EXPECT_EQ(with, profile.bars[1][2]);
}

TEST(GameplayOptionsProfile, readsTheOlderSingleBarAndNarrowFlagMaps)
{
    // Mask 0x2 | 0x10: one bar of one emote slot, then a 32-bit colour map {5: 6}.
    const Bytes older = Hex("12000000 00000000  01000000 07000000 2A000000  01 01 05000000 06000000");
    GameplayOptionsProfile profile;
    ASSERT_EQ(S_OK, ReadRecord(older, profile));
    ASSERT_EQ(6u, profile.bars.Count());
    ASSERT_EQ(1u, profile.bars[0].Count());
    EXPECT_EQ(42u, profile.bars[0][0].word);
    // The older data fills only bar 0. The read still yields six bars, and the others get the
    // standard number of slots.
    EXPECT_EQ(GameplayOptionsProfile::kSavedBarSlots, profile.bars[1].Count());
    EXPECT_EQ(6u, *profile.chatColors.FindValue(5));

    // A bar count beyond the bytes left fails.
    EXPECT_EQ(E_FAIL, ReadRecord(Hex("00010000 00000000 FFFFFF00"), profile));
}

} // namespace
} // namespace records_test
