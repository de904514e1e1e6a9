/*
 * Checks damage entries and the event that collects them, mostly by writing them to a memory
 * archive and reading them back. An entry stores a flag word that says which optional fields
 * follow; an event stores its own flags, then its list of entries ordered by key. The tests pin
 * the order of that list, the cases in which fields are left out, and the refusal of an impossible
 * entry count.
 */
#include "engine/shared/entity/component/damage/DamageEvent.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"

namespace damage_event_test {

template <class T> std::vector<std::uint8_t> Write(T& value)
{
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    value.Serialize(out);
    EXPECT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    return {written.GetData(), written.GetData() + written.GetLength()};
}

template <class T> HRESULT Read(const std::vector<std::uint8_t>& bytes, T& value)
{
    MemoryArchive in(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    value.Serialize(in);
    return in.GetError();
}

// Reduces the list to its entry words in iteration order, so that a whole ordering can be compared
// at once.
std::vector<std::uint32_t> ListedWords(const DamageEvent& event)
{
    std::vector<std::uint32_t> words;
    for (const auto& [key, entry] : event.GetEntries()) words.push_back(entry.entryWord);
    return words;
}

TEST(DamageEntry, ADefaultEntryTakesEightBytes)
{
    DamageEntry entry;
    entry.entryWord = 0x11223344;
    // Four zero bytes for the flag word, then entryWord with its lowest byte first.
    EXPECT_EQ(Write(entry), (std::vector<std::uint8_t>{0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11}));
}

TEST(DamageEntry, EveryOptionalFieldRoundTrips)
{
    DamageEntry entry;
    entry.entryWord = 1;
    entry.SetInstanceA(0x0102030405060708ull);
    entry.SetInstanceB(0x1112131415161718ull);
    entry.auxWord = 3;
    entry.orderKey = 4;
    entry.extraWord = 5;
    entry.dataId = 0x70000001;
    entry.scriptKey = 6;
    entry.reportA.SetDamage(1, 0x1, 2.0f);
    entry.reportB.SetDamage(2, 0x2, -3.0f);
    entry.SetExtraValue(0.5f);
    // 0x7FE0 is bits 5 to 14, ten in all, one for each of the ten optional fields set above.
    // entryWord has no bit because it is stored every time.
    EXPECT_EQ(entry.StoredFlags(), 0x7FE0u);

    DamageEntry back;
    back.auxWord = 99;
    ASSERT_EQ(Read(Write(entry), back), S_OK);
    EXPECT_EQ(back.GetInstanceA(), entry.instanceA);
    EXPECT_EQ(back.instanceB, entry.instanceB);
    EXPECT_EQ(back.auxWord, 3u);
    EXPECT_EQ(back.orderKey, 4u);
    EXPECT_EQ(back.extraWord, 5u);
    EXPECT_EQ(back.GetDataID(), 0x70000001u);
    EXPECT_TRUE(back.HasScriptKey());
    EXPECT_FLOAT_EQ(back.GetReportA().GetDamage(1, 0x1), 2.0f);
    EXPECT_FLOAT_EQ(back.GetReportB().GetDamage(2, 0x2), -3.0f);
    EXPECT_FLOAT_EQ(back.extraValue, 0.5f);

    DamageEntry plain;
    DamageEntry reset;
    // The old 7 must not survive: the stored form says nothing about auxWord, so the reader has to
    // reset it to 0 by itself.
    reset.auxWord = 7;
    ASSERT_EQ(Read(Write(plain), reset), S_OK);
    EXPECT_EQ(reset.auxWord, 0u) << "reading starts from the defaults";
}

TEST(DamageEvent, EntriesAreListedByKeyWithTheNewestOfEqualKeysFirst)
{
    DamageEvent event;
    const std::uint32_t keys[] = {5, 2, 5, 9};
    for (std::uint32_t i = 0; i < 4; ++i) {
        DamageEntry entry;
        entry.orderKey = keys[i];
        entry.entryWord = i + 1;
        event.AddEntry(entry);
    }
    // Keys 5, 2, 5, 9 carry words 1 to 4. Sorted by key that gives word 2, then both entries of
    // key 5 with the later word 3 ahead of 1, then 4. FindEntry(5) returns the front one of the
    // pair.
    EXPECT_EQ(ListedWords(event), (std::vector<std::uint32_t>{2, 3, 1, 4}));
    ASSERT_NE(event.FindEntry(5), nullptr);
    EXPECT_EQ(event.FindEntry(5)->entryWord, 3u);
    EXPECT_EQ(event.FindEntry(6), nullptr);

    DamageEvent back;
    // Reading must keep the stored order. Adding 3 and then 1 again under the newest-first rule
    // would turn the two around.
    ASSERT_EQ(Read(Write(event), back), S_OK);
    EXPECT_EQ(ListedWords(back), ListedWords(event)) << "a round trip keeps the list";

    DamageEvent copy = event;
    copy = *&copy;
    EXPECT_EQ(ListedWords(copy), ListedWords(event));
}

TEST(DamageEvent, RunParamsAreStoredOnlyWithARunWord)
{
    DamageEvent event;
    event.runParams.flags = 0x55;
    event.flagB = true;
    event.instance = 0x42;
    const std::vector<std::uint8_t> bytes = Write(event);
    // Four bytes of flags, eight of instance and four of entry count make 16. The first 0x42 is
    // the flag word and the second is the instance id; they are equal by chance. The run
    // parameters are missing since runWord is 0.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x42, 0, 0, 0, 0x42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    DamageEvent back;
    ASSERT_EQ(Read(bytes, back), S_OK);
    // The 0x55 was not stored, so the reader ends up with the default flags.
    EXPECT_EQ(back.GetRunParams().flags, ScriptRunParams{}.flags);
    EXPECT_TRUE(back.flagB);
    EXPECT_FALSE(back.flagA);
    EXPECT_TRUE(back.IsRunWordZero());

    event.runWord = 3;
    ASSERT_EQ(Read(Write(event), back), S_OK);
    EXPECT_EQ(back.runWord, 3u);
    EXPECT_EQ(back.GetRunParams().flags, 0x55u);
}

TEST(DamageEvent, FirstAuxWordSkipsZeroes)
{
    DamageEvent event;
    EXPECT_EQ(event.FindFirstAuxWord(), 0u);
    DamageEntry a;
    a.orderKey = 1;
    DamageEntry b;
    b.orderKey = 2;
    b.auxWord = 8;
    // Added in reverse, but the list puts key 1 first. The search therefore meets the zero of a
    // before it finds the 8 of b. An empty event gives 0 as well, so 0 stands for none.
    event.AddEntry(b);
    event.AddEntry(a);
    EXPECT_EQ(event.FindFirstAuxWord(), 8u);
}

TEST(DamageEvent, AnEntryCountBeyondTheBytesLeftIsRefused)
{
    DamageEvent event;
    // An empty flag word followed by a count of 0x0FFFFFFF with no bytes behind it. The count has
    // to be checked against what is left before entries are made for it.
    EXPECT_EQ(Read(std::vector<std::uint8_t>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x0F}, event), E_FAIL);
    EXPECT_TRUE(event.GetEntries().empty());
}

TEST(DamageEvent, SequenceStampsStartAtOne)
{
    // The counter is shared by the whole process, so it is reset first; otherwise the numbers
    // would depend on which tests ran earlier.
    ResetDamageEventSequence();
    EXPECT_EQ(NextDamageEventSequence(), 1u);
    EXPECT_EQ(NextDamageEventSequence(), 2u);
}

} // namespace damage_event_test
