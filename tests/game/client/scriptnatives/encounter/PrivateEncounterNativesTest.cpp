// The private encounter info and encounter filter natives through a prepared call. No script
// function answers here, so every attribute key is 0.
#include <array>
#include <string>

#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/battle/MedalRecords.h"
#include "game/client/records/encounter/EncounterFilter.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/scriptnatives/GameNativeConventions.h"
#include "game/client/scriptnatives/GameRecordNativeFixture.h"

namespace {

using namespace game_native_test;

// Calls the natives of encounter infos, filters, summaries and medal records with prepared
// arguments and checks results, payloads and printed text. Because the attributes share one key, a
// later attribute write replaces an earlier one, and tests that need separate keys put them into
// the payload or pass a map. Round trips write a record to a property collection and fill a
// second, empty record from it. The fixture's property table must give a type for each property
// used on the way.
std::uint32_t AttributeOf(const PrivateEncounterInfo& e, std::uint32_t key)
{
    // Zero stands for a key that is not found, so the result cannot tell a missing attribute from
    // a stored 0.
    std::uint32_t value = 0;
    e.attributes.Get(key, value);
    return value;
}

constexpr std::uint32_t kEncounterType = 2628;
constexpr std::uint32_t kPrivateFilterType = 2715;
constexpr std::uint32_t kCollectionType = 166;

// Adds the property types, natives and id types these tests need to the shared record fixture.
class PrivateEncounterNatives : public game_record_test::GameRecordNativeFixture {
public:
    std::span<const PropertyRow> Properties() const override
    {
        // The size is part of the array's type: when a row is added, 13 must grow with it. Too
        // small a number does not compile, and too large a one leaves zero-filled rows at the end.
        static const std::array<PropertyRow, 13> rows = {{
            {0x10003756, PropertyType::InstanceID},
            {0x10003757, PropertyType::Enum},
            {0x100037A4, PropertyType::TimeStamp},
            {BigBattleMedalRecord::kQuestProperty, PropertyType::UInt32},
            {BigBattleMedalRecord::kMedalProperty, PropertyType::Enum},
            {BigBattleMedalRecord::kCountProperty, PropertyType::Int},
            {0x10003752, PropertyType::UInt32},
            {0x10003751, PropertyType::Int},
            {0x10002ECA, PropertyType::Enum},
            {0x10002EC9, PropertyType::Enum},
            {0x10003753, PropertyType::Bool},
            {0x10003AD0, PropertyType::Enum},
            {0x1000422A, PropertyType::InstanceID},
        }};
        return rows;
    }
    void RegisterNatives() override
    {
        GameRecordNativeFixture::RegisterNatives();
        ASSERT_EQ(0u, RegisterGameConventionNatives());
        RegisterBuiltInGameRecordIdTypes();
    }
    // Returns the text that the info's describe native produces. It checks with EXPECT because a
    // Google Test ASSERT cannot be used in a function that returns a value, and it copies the text
    // out of the result record.
    std::u16string Describe(ScriptHandle e)
    {
        EXPECT_EQ(NativeStatus::Done, Call(0x0A44000F, {Handle(e)}));
        return std::u16string(Payload<InterpString>(Result().AsInt()).text.GetView());
    }
};

TEST_F(PrivateEncounterNatives, attributeKeysCollapseWithoutScripts)
{
    const ScriptHandle e = NewEmpty(kEncounterType);
    Run(0x0A440003, {Handle(e), Int(12)});
    // This getter belongs to another attribute than the setter above, yet it reads the 12, since
    // both use key 0.
    EXPECT_EQ(12, RunInt(0x0A440006, {Handle(e)}));
    Run(0x0A440007, {Handle(e), Int(4)});
    EXPECT_EQ(0, RunInt(0x0A440026, {Handle(e)})); // the derived size takes the same key last
    // The encounter id is a field of its own and not an attribute, so the shared key does not
    // affect it.
    Run(0x0A440001, {Handle(e), Int(0x70000001)});
    EXPECT_EQ(0x70000001, RunInt(0x0A440002, {Handle(e)}));
}

TEST_F(PrivateEncounterNatives, writtenEncounterReadsBackIntoAResetRecord)
{
    const ScriptHandle e = NewEmpty(kEncounterType);
    Run(0x0A440001, {Handle(e), Int(0x70000001)});
    Run(0x0A440003, {Handle(e), Int(12)});
    Run(0x0A440019, {Handle(e), Int(2)});
    Run(0x0A44001B, Slots{Handle(e)} + Id(0x99));
    // The public flag and the player effects are put straight into the payload, so that the round
    // trip can show which of them the collection carries.
    Payload<PrivateEncounterInfo>(e).isPublic = true;
    Payload<PrivateEncounterInfo>(e).playerEffects.Set(5ull, 6u);
    const ScriptHandle collection = NewValue(kCollectionType, PropertyCollection());
    Run(0x0A44000E, {Handle(e), Handle(collection)});

    const ScriptHandle back = NewEmpty(kEncounterType);
    Run(0x0A44000D, {Handle(back), Handle(collection)});
    const PrivateEncounterInfo& r = Payload<PrivateEncounterInfo>(back);
    EXPECT_EQ(0x70000001u, r.encounter);
    // Every key is 0 here, so the derived size (0 without scripts) is the attribute read last.
    EXPECT_EQ(0u, AttributeOf(r, 0));
    EXPECT_EQ(2u, r.team);
    // The id and the public flag come back from the collection, while the player effects do not
    // and stay empty.
    EXPECT_EQ(0x99u, r.preFellowship);
    EXPECT_TRUE(r.isPublic);
    EXPECT_EQ(0u, r.playerEffects.Count());
    // Only the effects differ: still equal.
    Payload<PrivateEncounterInfo>(back) = Payload<PrivateEncounterInfo>(e);
    Payload<PrivateEncounterInfo>(back).playerEffects.Clear();
    EXPECT_EQ(1, RunInt(0x0A440010, {Handle(e), Handle(back)}));
    // The fellowship id does count for equality: 0x98 against 0x99 makes the records differ.
    Run(0x0A44001B, Slots{Handle(back)} + Id(0x98));
    EXPECT_EQ(0, RunInt(0x0A440010, {Handle(e), Handle(back)}));

    const std::u16string text = Describe(e);
    // Team 2 has no name here, so the text shows the fallback with the value in hex.
    EXPECT_NE(std::u16string::npos, text.find(u"[Team Number: <Unknown value> [0x00000002]]"));
    // A 64-bit id prints as four groups of four hex digits: 0x99 ends in 0099.
    EXPECT_NE(std::u16string::npos, text.find(u"[PreFellowship: 0000:0000:0000:0099]"));
    EXPECT_NE(std::u16string::npos, text.find(u"\nPlayer->PE Effect Hash:\n  0000:0000:0000:0005: \n"));
    // After the reset, the team and fellowship lines are left out altogether, whereas the
    // encounter line remains and prints the invalid id.
    Run(0x0A440027, {Handle(e)});
    const std::u16string reset = Describe(e);
    EXPECT_EQ(std::u16string::npos, reset.find(u"[Team Number"));
    EXPECT_EQ(std::u16string::npos, reset.find(u"[PreFellowship"));
    EXPECT_NE(std::u16string::npos, reset.find(u"<INVALID_DID>"));
}

TEST_F(PrivateEncounterNatives, attributeMapsCrossAsCopies)
{
    const ScriptHandle e = NewEmpty(kEncounterType);
    const ScriptHandle map = NewEmpty(11);
    ASSERT_TRUE(Payload<InterpHashMap11>(map).Set(3u, 4u));
    Local(0) = Handle(map);
    Run(0x0A440009, Slots{Handle(e)} + Ref(0));
    // The source map now says 5, but the encounter has to keep the 4 it was given.
    ASSERT_TRUE(Payload<InterpHashMap11>(map).Set(3u, 5u));
    EXPECT_EQ(4u, AttributeOf(Payload<PrivateEncounterInfo>(e), 3));
    ASSERT_EQ(NativeStatus::Done, Call(0x0A44000A, {Handle(e)}));
    EXPECT_EQ(1u, Payload<InterpHashMap11>(Result().AsInt()).Count());
    const ScriptHandle effects = NewEmpty(97);
    ASSERT_TRUE(Payload<InterpHashMap97>(effects).Set(7ull, 8u));
    Run(0x0A44001E, {Handle(e), Handle(effects)});
    EXPECT_EQ(8, RunInt(0x0A440023, Slots{Handle(e)} + Id(7)));
    // A player without an effect reads 0 and is no error.
    EXPECT_EQ(0, RunInt(0x0A440023, Slots{Handle(e)} + Id(8)));
    // The reference to local 1 is itself valid; it is the handle stored there that refers to
    // nothing. The call must fail and leave the frame as it was.
    Local(1) = Handle(-1);
    EXPECT_EQ(NativeStatus::Error, Call(0x0A440009, Slots{Handle(e)} + Ref(1)));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(PrivateEncounterNatives, filterMatchesListedIdsKeysAndValues)
{
    const ScriptHandle f = NewEmpty(kPrivateFilterType);
    const ScriptHandle e = NewEmpty(kEncounterType);
    Run(0x0A440001, {Handle(e), Int(50)});
    // An empty filter matches no encounter.
    EXPECT_EQ(0, RunInt(0x0A9B0001, {Handle(f), Handle(e)}));
    Run(0x0A9B0003, {Handle(f), Int(50)});
    EXPECT_EQ(1, RunInt(0x0A9B0001, {Handle(f), Handle(e)})); // listed, even without attributes
    // The id is taken off the list again; otherwise it would go on matching and hide the key and
    // value checks below.
    Run(0x0A9B0006, {Handle(f), Int(50)});

    // Set in the payload because the attribute natives would store it under key 0, and the filter
    // needs a key it can name.
    Payload<PrivateEncounterInfo>(e).attributes.Set(7, 9);
    // The encounter has 9 under key 7, so a filter that lists 8 does not match.
    Run(0x0A9B0002, {Handle(f), Int(50), Int(7), Int(8)});
    EXPECT_EQ(0, RunInt(0x0A9B0001, {Handle(f), Handle(e)}));
    // Now 8 and 9 are both listed for key 7, and one fitting value is enough.
    Run(0x0A9B0002, {Handle(f), Int(50), Int(7), Int(9)});
    EXPECT_EQ(1, RunInt(0x0A9B0001, {Handle(f), Handle(e)}));
    Run(0x0A9B0005, {Handle(f), Int(50), Int(7), Int(9)});
    Run(0x0A9B0005, {Handle(f), Int(50), Int(7), Int(8)});
    EXPECT_EQ(0u, Payload<EncounterFilter>(f).attributeValues.Count()); // last value, key and id gone

    // A key without a value matches as soon as the encounter has that attribute, whatever it
    // holds.
    Run(0x0A9B0004, {Handle(f), Int(50), Int(7)});
    EXPECT_EQ(1, RunInt(0x0A9B0001, {Handle(f), Handle(e)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x0A9B0008, {Handle(f)}));
    EXPECT_EQ(u"\n\n  \n\n", std::u16string(Payload<InterpString>(Result().AsInt()).text.GetView()));
    Run(0x0A9B0007, {Handle(f), Int(50), Int(7)});
    EXPECT_EQ(0u, Payload<EncounterFilter>(f).attributeKeys.Count());
    // A filter in place of the encounter is refused.
    EXPECT_EQ(NativeStatus::Error, Call(0x0A9B0001, {Handle(f), Handle(f)}));
}

TEST_F(PrivateEncounterNatives, medalSummaryListsQuestsThenAwards)
{
    const ScriptHandle m = NewEmpty(3885);
    ASSERT_EQ(NativeStatus::Done, Call(0x0F2D0004, {Handle(m)}));
    // Both headings appear even when the record holds no entries.
    EXPECT_EQ(u"\n    Medals Earned for Quests: \n\n    Medal Awards Granted: \n",
              std::u16string(Payload<InterpString>(Result().AsInt()).text.GetView()));
    Run(0x0F2D0001, {Handle(m), Int(0), Int(3)});
    Run(0x0F2D0001, {Handle(m), Int(0), Int(4)}); // overwrites
    // The last argument is a flag given as a number: 2 prints as True, as the text below shows.
    Run(0x0F2D0002, {Handle(m), Int(4), Int(2)});
    ASSERT_EQ(NativeStatus::Done, Call(0x0F2D0004, {Handle(m)}));
    // Quest 0 prints as the invalid id, and the medal is 4 because the second write for the quest
    // replaced 3.
    EXPECT_EQ(u"\n    Medals Earned for Quests: \n      Quest <INVALID_DID> : Medal <Unknown value> [0x00000004]\n"
              u"\n    Medal Awards Granted: \n      Medal <Unknown value> [0x00000004] : Cashed out? - True\n",
              std::u16string(Payload<InterpString>(Result().AsInt()).text.GetView()));
}

TEST_F(PrivateEncounterNatives, medalTableRefusesIncompleteAndRepeatedRows)
{
    const ScriptHandle t = NewEmpty(3785);
    const ScriptHandle source = NewEmpty(3785);
    // Builds one table row as a property collection. With withCount false the count property is
    // left out entirely, which is not the same as a count of 0.
    const auto row = [](std::uint32_t quest, std::uint32_t medal, std::int32_t count, bool withCount = true) {
        PropertyCollection p;
        p.SetUInt(BigBattleMedalRecord::kQuestProperty, quest);
        p.SetEnum(BigBattleMedalRecord::kMedalProperty, medal);
        if (withCount) p.SetInt(BigBattleMedalRecord::kCountProperty, count);
        return NewValue(kCollectionType, p);
    };
    Run(0x0EC90002, Slots{Handle(t), Handle(source)} + Id(1) + Slots{Handle(row(40, 2, 1))});
    Run(0x0EC90002, Slots{Handle(t), Handle(source)} + Id(2) + Slots{Handle(row(40, 5, 0))});
    Run(0x0EC90002, Slots{Handle(t), Handle(source)} + Id(3) + Slots{Handle(row(40, 2, 9))}); // repeated pair
    // A row without a count is not taken, so quest 41 never enters the table.
    Run(0x0EC90002, Slots{Handle(t), Handle(source)} + Id(4) + Slots{Handle(row(41, 3, 1, false))});
    // Quest 0 is not taken either, which leaves quest 40 as the single entry.
    Run(0x0EC90002, Slots{Handle(t), Handle(source)} + Id(5) + Slots{Handle(row(0, 3, 1))});
    const BigBattleMedalRecord& r = Payload<BigBattleMedalRecord>(t);
    ASSERT_EQ(1u, r.medalsByQuest.Count());
    // The first row for a quest and medal wins: the count stays 1, although a later row for the
    // same pair said 9.
    EXPECT_EQ(1u, *r.medalsByQuest.FindValue(40)->FindValue(2));
    // Medal 5 has no count above 0: the best is 2.
    EXPECT_EQ(2, RunInt(0x0EC90004, {Handle(t), Int(40)}));
    // A quest that the table does not know has 0 as its best medal.
    EXPECT_EQ(0, RunInt(0x0EC90004, {Handle(t), Int(41)}));
    const ScriptHandle map = NewEmpty(11);
    // Gives medal 5 a count above 0, so the best medal for quest 40 rises from 2 to 5.
    ASSERT_TRUE(Payload<InterpHashMap11>(map).Set(5u, 3u));
    ASSERT_TRUE(Payload<InterpHashMap11>(map).Set(2u, 4u));
    Run(0x0EC90005, {Handle(t), Int(40), Handle(map)});
    EXPECT_EQ(5, RunInt(0x0EC90004, {Handle(t), Int(40)}));
    // The map's counts add to the row's: medal 2 had 1 and now has 5 (they once replaced it).
    EXPECT_EQ(5u, *r.medalsByQuest.FindValue(40)->FindValue(2));
    EXPECT_EQ(3u, *r.medalsByQuest.FindValue(40)->FindValue(5));
    ASSERT_EQ(NativeStatus::Done, Call(0x0EC90001, {Handle(t)}));
    EXPECT_FALSE(std::u16string(Payload<InterpString>(Result().AsInt()).text.GetView()).empty());
    // The second argument must be a valid record too; a handle of -1 fails the call.
    EXPECT_EQ(NativeStatus::Error, Call(0x0EC90002, Slots{Handle(t), Handle(-1)} + Id(1) + Slots{Handle(row(40, 2, 1))}));
}

TEST_F(PrivateEncounterNatives, summaryCarriesItsEncounterThroughACollection)
{
    const ScriptHandle g = NewEmpty(2617);
    const ScriptHandle e = NewEmpty(kEncounterType);
    Run(0x0A440001, {Handle(e), Int(0x70000002)});
    Run(0x0A390010, {Handle(g), Handle(e)});
    Run(0x0A390016, Slots{Handle(g)} + Double(12.5));
    // Instance and code are written to the payload directly, and then travel through the
    // collection with the encounter and the time.
    Payload<PrivateEncounterSummary>(g).instance = 0x44;
    Payload<PrivateEncounterSummary>(g).code = 3;
    const ScriptHandle collection = NewValue(kCollectionType, PropertyCollection());
    Run(0x0A39001B, {Handle(g), Handle(collection)});

    // Starts empty, so whatever it holds afterwards was read from the collection.
    const ScriptHandle back = NewEmpty(2617);
    Run(0x0A39001A, {Handle(back), Handle(collection)});
    const PrivateEncounterSummary& r = Payload<PrivateEncounterSummary>(back);
    EXPECT_EQ(0x44u, r.instance);
    EXPECT_EQ(3u, r.code);
    EXPECT_EQ(0x70000002u, r.info.encounter);
    ASSERT_EQ(NativeStatus::Done, Call(0x0A390017, {Handle(back)}));
    // The time comes back as 64 raw result bits and is turned into a double for the comparison.
    EXPECT_EQ(12.5, BitsToDouble(Result64()));
    ASSERT_EQ(NativeStatus::Done, Call(0x0A39000F, {Handle(back)}));
    EXPECT_EQ(0x70000002u, Payload<PrivateEncounterInfo>(Result().AsInt()).encounter);
    // The summary is no encounter info, so passing it as its own encounter is refused.
    EXPECT_EQ(NativeStatus::Error, Call(0x0A390010, {Handle(g), Handle(g)}));
}

} // namespace
