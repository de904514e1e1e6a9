// Sky descriptor and sky state: golden stored forms, seeded day and sky choices, group
// resolution, and the sky state's older versions.
#include <gtest/gtest.h>

#include "RegionTestSupport.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/region/SkyDesc.h"
#include "engine/shared/region/SkyState.h"

namespace {

using namespace regiontest;

// Day 1 (weight 1) follows into day 2 by an inline group and lists local name 7 through day
// group 40; day 2 (weight 3) names a follow group that does not exist. The Local default
// answers local name 8.
const char* const kSky = "01000000 0100003F"
                         "0000000000001440 0000000000002440 0000000000003E40 0000000000004440"
                         "0500001F"
                         "02000000"
                         "01000000 0000803F 00 00000000 01000000 02000000 0000803F"
                         "01000000 07000000 01 28000000"
                         "02000000 00004040 01 63000000 00000000"
                         "00"
                         "01 28000000 02000000 01000030 0000803F 02000030 0000803F"
                         "01000000 08000000 00 00000000 01000000 09000030 0000803F";

// Uses EXPECT because a fatal gtest assertion cannot stand in a function that returns a value. The
// caller owns the result and gives it back with Release.
SkyDesc* LoadSky()
{
    auto* sky = new SkyDesc();
    EXPECT_TRUE(Read(HexBytes(kSky), *sky));
    return sky;
}

TEST(SeededRandom, matchesTheHashWrittenOut)
{
    // (k2·1648573821 − seed·(seed·k1²·k2²·735283457 + 1799118609) − k1·1248134875) >> 16, / 65536
    EXPECT_FLOAT_EQ(SeededRandom(0, 999343139, 344378421), 0.0277252197265625f);
    // The hash keeps 16 bits, so each result is a multiple of 1/65536 and stays below 1. These
    // values decide the day and sky choices tested below.
    EXPECT_FLOAT_EQ(SeededRandom(1, 999343139, 344378421), 0.8577880859375f);
    EXPECT_FLOAT_EQ(SeededRandom(2, 685984967, 183750685), 0.3302154541015625f);
}

TEST(SkyDesc, readsAndWritesTheGoldenForm)
{
    SkyDesc* sky = LoadSky();
    EXPECT_EQ(sky->days.size(), 2u);
    EXPECT_FLOAT_EQ(sky->totalDayWeight, 4.0f);
    // The stored doubles are 5, 10, 30 and 40. The first range runs upwards, so 0.5 gives 7.5. The
    // second runs downwards, from 40 to 30, and values outside 0 to 1 are held at its ends.
    EXPECT_DOUBLE_EQ(sky->FirstRangeAt(0.5f), 7.5);
    EXPECT_DOUBLE_EQ(sky->SecondRangeAt(1.0f), 30.0);
    EXPECT_DOUBLE_EQ(sky->SecondRangeAt(2.0f), 30.0);
    EXPECT_DOUBLE_EQ(sky->SecondRangeAt(-1.0f), 40.0);
    // Group 99 is not in the record. The link stays null and the read still succeeds; group 40 is
    // found and linked although it is stored after the day that names it.
    EXPECT_EQ(sky->days[1].followGroup, nullptr);
    ASSERT_NE(sky->days[0].entries[0].dayGroup, nullptr);
    EXPECT_EQ(sky->days[0].entries[0].dayGroup->id, 40u);
    EXPECT_BYTES_EQ(HexBytes(kSky), Write(*sky));
    DataIDSet set;
    sky->CollectDependencies(set);
    for (DID did : {0x30000001u, 0x30000002u, 0x30000009u, 0x1F000005u})
        EXPECT_TRUE(set.Contains(DataID(did, 0)));
    sky->Release();
}

TEST(SkyDesc, nextDayFollowsTheGroupOrDrawsByTheDayNumber)
{
    SkyDesc* sky = LoadSky();
    // Day 1's follow group holds day 2 alone, so the day number makes no difference.
    for (std::uint32_t day : {0u, 1u, 10u})
        EXPECT_EQ(sky->PickNextDayOn(day, 1), 2u);
    // Day 2's follow group is missing: t = r(day) · 4 against the running sums 1 and 4.
    EXPECT_EQ(sky->PickNextDayOn(0, 2), 1u);
    // 0.858 · 4 = 3.43 lies between the running sums 1 and 4 and so picks day 2, while day number
    // 0 gives 0.028 · 4 = 0.11 and picks day 1.
    EXPECT_EQ(sky->PickNextDayOn(1, 2), 2u);
    // The pick depends on its arguments alone: asking twice for the same day number must not move
    // on to another result.
    EXPECT_EQ(sky->PickNextDayOn(1, 2), sky->PickNextDayOn(1, 2));
    for (SkyDay& day : sky->days)
        day.weight = 0.0f;
    // The total is a field of its own, summed up when the record is read, so it has to be cleared
    // along with the weights. Without any weight there is nothing to draw from and the answer is
    // 0.
    sky->totalDayWeight = 0.0f;
    EXPECT_EQ(sky->PickNextDayOn(1, 2), 0u);
    sky->Release();
}

TEST(SkyDesc, resolveFallsBackToTheLocalDefault)
{
    SkyDesc* sky = LoadSky();
    // The group for local name 7 has two skies of weight 1. With running sums 1 and 2, t = 1.78
    // picks the second and t = 0.66 the first.
    EXPECT_EQ(sky->ResolveSkyOn(0, 1, 7), 0x30000002u); // t = 0.892 · 2
    EXPECT_EQ(sky->ResolveSkyOn(2, 1, 7), 0x30000001u); // t = 0.330 · 2
    // Day 1 does not list local name 8, so the default's single sky answers.
    EXPECT_EQ(sky->ResolveSkyOn(0, 1, 8), 0x30000009u);
    // Day 2 lists no names and the default does not know 7. In the next line neither day 5 nor
    // name 9 exists.
    EXPECT_EQ(sky->ResolveSkyOn(0, 2, 7), InvalidDID);
    EXPECT_EQ(sky->ResolveSkyOn(0, 5, 9), InvalidDID);
    sky->Release();
}

TEST(SkyDesc, anUnknownVersionIsSkippedWithoutAnError)
{
    SkyDesc* sky = LoadSky();
    std::uint32_t left = 0;
    // The reader stops after the version word and leaves the 4-byte id unread. It reports success
    // and keeps the two days from the earlier load, so a caller has to look at the bytes left over
    // to notice the skip.
    EXPECT_TRUE(Read(HexBytes("02000000 0100003F"), *sky, {}, &left));
    EXPECT_EQ(left, 4u);
    EXPECT_EQ(sky->days.size(), 2u);
    sky->Release();
}

TEST(SkyDesc, damagedCountsAndFlagsAreRefused)
{
    // A valid beginning up to the day count; each tail then breaks one later part: the day count,
    // a day's flag, the presence byte after the days, and the number of skies in a day group.
    const std::string head = "01000000 0100003F 0000000000001440 0000000000002440 0000000000003E40 "
                             "0000000000004440 00000000 ";
    for (const std::string tail :
         {"FFFFFF0F", "01000000 01000000 0000803F 02", "00000000 7F", "00000000 00 01 28000000 FFFFFF0F"}) {
        auto* sky = new SkyDesc();
        EXPECT_FALSE(Read(HexBytes(head + tail), *sky)) << tail;
        // In the last case group 40 has been started before its count proves too large, and it
        // must not remain in the list.
        EXPECT_TRUE(sky->dayGroups.empty());
        sky->Release();
    }
}

// A version-2 state: no C3 (derived), C5 copied from C4, constant waveforms, no D, no C7.
const char* const kStateV1 = "0000803F 00000000 00401C46 00000000" // S0 S1 S2 S3
                             "FF102030"                            // C1
                             "0000803F 00000000 00000000"          // S6 S4 S5
                             "FF999999"                            // C2 (0.6 grey)
                             "00000040"                            // S7
                             "FF00FF00"                            // C4
                             "FFFFFFFF"                            // C6
                             "00000000"                            // no entries
                             "0000803F 00000040 00004040 00008040" // four constant waveforms
                             "00000000 0000803F 00000040 295C8F3D 9A99193F 00000000"
                             "07000000"; // S9..S14, S8

TEST(SkyState, olderVersionsDeriveWhatTheyLack)
{
    SkyState state;
    // Set to a value that the record does not hold, so that the comparison with c4 shows the copy
    // was really made.
    state.c5 = Color(0, 0, 0, 0);
    // The version is not part of the stored bytes. The caller passes it as a tag, and the reader
    // uses it to decide which fields to expect.
    ASSERT_TRUE(Read(HexBytes(kStateV1), state, {{SkyState::kVersionTag, 1}}));
    EXPECT_EQ(state.c3, Color(1, 1, 1, 1)); // 2 · 1.0 · 0.6 clamps to 1
    EXPECT_EQ(state.c5, state.c4);
    // An old record stores one float per waveform, here 1, 2, 3 and 4, which becomes the base of a
    // constant one.
    EXPECT_FLOAT_EQ(state.v[2].base, 3.0f);
    // s8 is the last word of the record, so a correct 7 also shows that the fields before it took
    // up the right number of bytes.
    EXPECT_EQ(state.s8, 7u);
    EXPECT_EQ(state.d, InvalidDID);
}

TEST(SkyState, aFullRecordRoundTripsAtVersion8)
{
    SkyState state;
    state.c3 = Color(0, 1, 0, 1);
    state.c7 = Color(1, 0, 0, 1);
    state.d = 0x1F000001;
    state.w = 3;
    state.v[1].Set(Waveform::Sine, 1.0f, 2.0f, 0.0f, 1.0f);
    state.entries.push_back({4, 0x1F000002, 5, 6, Color(1, 1, 1, 1), 0});
    // failed starts as true here and left as 1 below, so the checks pass only if Write and Read
    // really set them.
    bool failed = true;
    const Bytes bytes = Write(state, {{SkyState::kVersionTag, 8}}, &failed);
    ASSERT_FALSE(failed);
    SkyState back;
    std::uint32_t left = 1;
    ASSERT_TRUE(Read(bytes, back, {{SkyState::kVersionTag, 8}}, &left));
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(back.c7, state.c7);
    EXPECT_EQ(back.w, 3u);
    ASSERT_NE(back.FindEntry(4), nullptr);
    // The entry is found by its first member, 4, and p is the third, 5.
    EXPECT_EQ(back.FindEntry(4)->p, 5u);
    EXPECT_EQ(back.v[1].type, Waveform::Sine);
    DataIDSet set;
    back.CollectDependencies(set);
    EXPECT_TRUE(set.Contains(DataID(0x1F000002, 0)));
    SkyState copy;
    copy.CopyFrom(back);
    EXPECT_EQ(copy.entries.size(), 1u);
}

TEST(SkyState, writingBelowVersion8StoresNothing)
{
    SkyState state;
    bool failed = false;
    // Nothing is written at all, not even a partial record, and the failure is reported through
    // the flag. An empty result alone does not tell the caller why.
    EXPECT_TRUE(Write(state, {{SkyState::kVersionTag, 7}}, &failed).empty());
    EXPECT_TRUE(failed);
}

TEST(SkyState, anEntryCountBeyondTheBytesEmptiesTheList)
{
    SkyState state;
    // Two old entries are put in first, to show that a failed read also removes what the list held
    // before.
    state.entries.resize(2);
    Bytes bytes = HexBytes(kStateV1);
    // The fields before it take 16 + 4 + 12 + 4 + 4 + 4 + 4 = 48 bytes. 0xFF in the low byte asks
    // for 255 entries, but 44 bytes follow.
    bytes[48] = 0xFF; // the entry count
    EXPECT_FALSE(Read(bytes, state, {{SkyState::kVersionTag, 1}}));
    EXPECT_TRUE(state.entries.empty());
}

TEST(SkyState, aColour7OtherThanWhiteCannotBeKeptBelowVersion7)
{
    SkyState state;
    state.c7 = Color(1, 0, 0, 1);
    // The same bytes and version are accepted above with c7 untouched, so it is the red already in
    // the state that makes this read fail.
    EXPECT_FALSE(Read(HexBytes(kStateV1), state, {{SkyState::kVersionTag, 1}}));
}

} // namespace
