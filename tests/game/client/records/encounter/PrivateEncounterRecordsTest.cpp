/*
 * Checks the records of a private encounter: its info, the fuller data around it, a shorter
 * summary and the conversion of the info to and from properties. The info keeps level, tier, size
 * and a value derived from the size in one attribute table, and asks installed rules for the keys,
 * so the fixture installs test rules before each test and removes them afterwards. Byte offsets
 * are computed from the filled info, which has four attributes; adding one would shift them. The
 * closing tests use no fixture and set the records' fields directly.
 */
#include "game/client/records/encounter/PrivateEncounterRecords.h"

#include <gtest/gtest.h>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/RecordArchive.h"
#include "game/client/records/encounter/EncounterFilter.h"
#include "game/client/records/plain/ScriptDataRecords.h"

namespace records_test {
namespace {

constexpr std::uint32_t kFixedSizeEncounter = 0x70000010;

// Keys 101 to 104 for level, tier, size and the derived value; the derived value is the size
// times ten; one encounter fixes its size at 3.
std::uint32_t TestKey(int which) { return 101u + static_cast<std::uint32_t>(which); }
// The factor of ten makes the derived value easy to tell from the size: 6 gives 60.
std::uint32_t TestDerived(std::uint32_t size) { return size * 10; }
// Zero means that the encounter does not fix its size.
std::uint32_t TestFixedSize(std::uint32_t encounter) { return encounter == kFixedSizeEncounter ? 3 : 0; }

class PrivateEncounter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rules are global state shared by all info records, so TearDown puts back empty ones
        // to keep these test functions out of later tests.
        PrivateEncounterRules rules;
        rules.attributeKey = &TestKey;
        rules.sizeDerivedValue = &TestDerived;
        rules.fixedSize = &TestFixedSize;
        SetPrivateEncounterRules(rules);
    }
    void TearDown() override { SetPrivateEncounterRules(PrivateEncounterRules()); }

    static PrivateEncounterInfo FilledInfo()
    {
        PrivateEncounterInfo info;
        // The encounter is set before the size, because choosing an encounter can itself set the
        // size.
        info.SetEncounter(0x70000001);
        info.SetLevel(20);
        info.SetTier(2);
        info.SetSize(6);
        info.team = 4;
        info.preFellowship = 0x0200000000000009ull;
        info.playerEffects.Set(0x0200000000000001ull, 0x70000077u);
        info.extraWord = 5;
        return info;
    }
};

TEST_F(PrivateEncounter, anEncounterWithAFixedSizeKeepsIt)
{
    PrivateEncounterInfo info;
    info.SetEncounter(kFixedSizeEncounter);
    // Selecting the encounter is enough to set size 3 and derived value 30, without a call to
    // SetSize.
    EXPECT_EQ(3u, info.GetSize());
    EXPECT_EQ(30u, *info.attributes.FindValue(104));
    info.SetSize(5);
    // The requested 5 is ignored while the fixed size applies. After a switch to another
    // encounter, the same call gives size 5 and derived value 50.
    EXPECT_EQ(3u, info.GetSize());
    info.SetEncounter(0x70000001);
    info.SetSize(5);
    EXPECT_EQ(5u, info.GetSize());
    EXPECT_EQ(50u, *info.attributes.FindValue(104));
}

TEST_F(PrivateEncounter, withoutRulesEveryKeyIsZero)
{
    SetPrivateEncounterRules(PrivateEncounterRules());
    PrivateEncounterInfo info;
    info.SetLevel(7);
    info.SetTier(8);
    // Without a key rule both setters write to key 0, so the later 8 replaces the 7 and one
    // attribute remains.
    EXPECT_EQ(8u, info.GetLevel()) << "level and tier share key 0";
    EXPECT_EQ(1u, info.attributes.Count());
}

TEST_F(PrivateEncounter, equalityLooksAtEncounterAttributesAndFellowshipOnly)
{
    PrivateEncounterInfo a = FilledInfo();
    PrivateEncounterInfo b = FilledInfo();
    // Team, extra word and effects now differ, and the records must still compare equal.
    b.team = 9;
    b.extraWord = 0;
    b.playerEffects.Clear();
    EXPECT_TRUE(a.Equals(b));
    b.SetTier(3);
    EXPECT_FALSE(a.Equals(b));
    b = FilledInfo();
    b.preFellowship = 0;
    EXPECT_FALSE(a.Equals(b));
    a.Reset();
    EXPECT_EQ(0u, a.encounter);
    EXPECT_TRUE(a.attributes.IsEmpty());
    EXPECT_EQ(0u, a.GetPlayerEffect(0x0200000000000001ull));
}

TEST_F(PrivateEncounter, infoRoundTripsAndTheCompatibleFormStopsAfterTheTeam)
{
    PrivateEncounterInfo info = FilledInfo();
    const Bytes written = WriteRecord(info);
    // encounter, attributes, format 1, presence 1, team.
    const std::size_t teamEnd = 4 + 2 + 4 * 8 + 1 + 4 + 4;
    EXPECT_BYTES_EQ(Hex("01 01000000 04000000"), Bytes(written.begin() + teamEnd - 9, written.begin() + teamEnd));
    // After the team come the eight-byte fellowship id, the effects table with its one player, and
    // the extra word.
    EXPECT_BYTES_EQ(Hex("09000000 00000002 01 01 01000000 00000002 77000070 05000000"),
                    Bytes(written.begin() + teamEnd, written.end()));
    PrivateEncounterInfo back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_TRUE(back.Equals(info));
    EXPECT_EQ(4u, back.team);
    EXPECT_EQ(0x70000077u, back.GetPlayerEffect(0x0200000000000001ull));
    EXPECT_BYTES_EQ(written, WriteRecord(back));

    MemoryArchive compatible;
    compatible.InitForWrite();
    // With this flag the writer stops right after the team, at byte 47.
    compatible.SetFlags(Archive::kFlag4000);
    info.Serialize(compatible);
    ASSERT_FALSE(compatible.IsInError());
    EXPECT_EQ(teamEnd, compatible.GetWrittenSlice().GetLength());
    MemoryArchive reader(compatible.GetWrittenSlice().Clone());
    // The reader needs the same flag, or it would go on to look for a fellowship id after the last
    // byte.
    reader.SetFlags(Archive::kFlag4000);
    PrivateEncounterInfo fresh;
    fresh.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    // The fields left out of the compatible form must come back with their defaults.
    EXPECT_EQ(kInvalidEntityInstanceID, fresh.preFellowship);
    EXPECT_TRUE(fresh.playerEffects.IsEmpty());
    EXPECT_EQ(0u, fresh.extraWord);
    EXPECT_EQ(4u, fresh.team);
}

TEST_F(PrivateEncounter, damagedInfoFormsAreRefused)
{
    PrivateEncounterInfo info = FilledInfo();
    const Bytes written = WriteRecord(info);
    // The format byte follows the encounter, the two table bytes and four pairs of eight, at
    // offset 38.
    const std::size_t formatAt = 4 + 2 + 4 * 8;
    Bytes badFormat = written;
    badFormat[formatAt] = 2;
    PrivateEncounterInfo back;
    EXPECT_EQ(E_FAIL, ReadRecord(badFormat, back));

    Bytes noTeam = Bytes(written.begin(), written.begin() + formatAt);
    noTeam.push_back(0); // format 0: no presence word, no team
    // Skips the format byte, the presence word and the team, nine bytes in all, so the record goes
    // on with the fellowship id.
    const Bytes tail(written.begin() + formatAt + 9, written.end());
    noTeam.insert(noTeam.end(), tail.begin(), tail.end());
    // The old team must be cleared by a record that carries none, so it starts as something other
    // than 0.
    back.team = 8;
    ASSERT_EQ(S_OK, ReadRecord(noTeam, back));
    EXPECT_EQ(0u, back.team);

    Bytes tooManyEffects = written;
    // Past the nine bytes of format, presence and team come eight of fellowship and one table
    // index, which puts the count at offset 56. 0x7F claims 127 effects.
    tooManyEffects[formatAt + 9 + 8 + 1] = 0x7F; // the effects count
    EXPECT_EQ(E_FAIL, ReadRecord(tooManyEffects, back));
}

TEST_F(PrivateEncounter, dataSavesItsDescribedFieldsThenActiveWordAndInfo)
{
    PrivateEncounterData data;
    EXPECT_TRUE(data.active);
    EXPECT_EQ(-1.0, data.time);
    data.instanceID = 0x0300000000000001ull;
    data.code = 7;
    data.time = 1.5;
    MemberData member;
    member.player = 0x0200000000000001ull;
    data.members.PushBack(member);
    data.scorePad.counters.Set(1, 2);
    // Active is true by default, so only false can show that the flag was really read back.
    data.active = false;
    data.word = 9;
    data.info = FilledInfo();
    const Bytes written = WriteRecord(data);
    // The first 24 bytes are the eight-byte instance id, the code, 1.5 as a double with its low
    // byte first, and the member count of 1.
    EXPECT_BYTES_EQ(Hex("01000000 00000003 07000000 000000000000F83F 01000000"), Bytes(written.begin(), written.begin() + 24));
    PrivateEncounterData back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_FALSE(back.active);
    EXPECT_EQ(9u, back.word);
    ASSERT_EQ(1u, back.members.Count());
    EXPECT_EQ(2u, *back.scorePad.counters.FindValue(1));
    EXPECT_TRUE(back.info.Equals(data.info));
    EXPECT_BYTES_EQ(written, WriteRecord(back));
    const Bytes cut(written.begin(), written.end() - 1);
    EXPECT_NE(S_OK, ReadRecord(cut, back));
}

class PrivateEncounterProperties : public PrivateEncounter {
protected:
    void SetUp() override
    {
        // The encounter rules come first, then the property table; TearDown undoes them in
        // reverse.
        PrivateEncounter::SetUp();
        auto* table = new MasterProperty();
        const std::pair<PropertyID, PropertyType> rows[] = {
            {0x10003752, PropertyType::UInt32},     {0x10003751, PropertyType::Int},
            {0x10002ECA, PropertyType::Enum},       {0x10002EC9, PropertyType::Enum},
            {0x10003753, PropertyType::Bool},       {0x1000480D, PropertyType::Array},
            {0x1000480C, PropertyType::Struct},     {0x10004232, PropertyType::InstanceID},
            {0x1000418F, PropertyType::UInt32},     {0x10003AD0, PropertyType::Enum},
            {0x1000422A, PropertyType::InstanceID}};
        // Each id used by the conversion needs a definition with its type here, so a property
        // added to the record needs a row as well.
        for (const auto& [id, type] : rows) table->AddDefinition(proptest::MakeDefinition(id, type));
        MasterProperty::Install(table);
        // Gives up the fixture's own reference; from here on the installed table serves the tests
        // until TearDown resets it.
        table->Release();
    }
    void TearDown() override
    {
        MasterProperty::ResetGlobal();
        PrivateEncounter::TearDown();
    }
};

TEST_F(PrivateEncounterProperties, aDefaultRecordWritesOnlyItsFiveBasicProperties)
{
    PrivateEncounterInfo info;
    PropertyCollection out;
    info.ToProperties(out);
    Buffer<std::uint32_t> ids;
    ASSERT_TRUE(out.GetPropertyIDs(ids));
    EXPECT_EQ(5u, ids.Count());
    // The effects array and two further ids are left out when the record has nothing to put in
    // them.
    for (PropertyID absent : {0x1000480Du, 0x10003AD0u, 0x1000422Au}) EXPECT_FALSE(out.Contains(absent)) << std::hex << absent;
}

TEST_F(PrivateEncounterProperties, propertiesRestoreEverythingButEffectsPositionAndExtraWord)
{
    PrivateEncounterInfo info = FilledInfo();
    info.isPublic = true;
    PropertyCollection out;
    info.ToProperties(out);
    PropertyCollection again;
    info.ToProperties(again); // arrays are built on their own payloads, not the shared default
    for (const PropertyCollection* written : {&out, &again}) {
        PropertyValue effects;
        ASSERT_TRUE(written->Get(0x1000480D, effects));
        std::uint32_t count = 0;
        ASSERT_TRUE(effects.GetArraySize(count));
        EXPECT_EQ(1u, count);
    }
    // A new value of the same array property must still be empty. Had the conversion appended to
    // the shared default, it would already hold the effects written above.
    PropertyValue fresh(0x1000480D);
    std::uint32_t freshCount = 9;
    ASSERT_TRUE(fresh.GetArraySize(freshCount));
    EXPECT_EQ(0u, freshCount);

    PrivateEncounterInfo back;
    back.FromProperties(out);
    // Equals ignores the public flag and the team, so both are checked separately.
    EXPECT_TRUE(back.Equals(info));
    EXPECT_TRUE(back.isPublic);
    EXPECT_EQ(4u, back.team);
    // The effects were written, as the array size of 1 showed, but reading the properties does not
    // bring them back.
    EXPECT_TRUE(back.playerEffects.IsEmpty());
    EXPECT_EQ(0u, back.extraWord);
}

TEST_F(PrivateEncounter, aFilterMatchesAnEncountersInfo)
{
    EncounterFilter filter;
    // Key 103 is the one the test rules use for size, so the filter works directly on the info's
    // attribute table.
    filter.AddAttributeValue(0x70000001, 103, 6); // size 6
    const PrivateEncounterInfo info = FilledInfo();
    EXPECT_TRUE(filter.Matches(info.encounter, info.attributes));
    filter.RemoveAttributeValue(0x70000001, 103, 6);
    EXPECT_FALSE(filter.Matches(info.encounter, info.attributes));
}

} // namespace
} // namespace records_test

namespace records_test {
namespace {

MemberData Member(InstanceID player, std::uint16_t order, std::uint32_t value1)
{
    MemberData member;
    member.player = player;
    member.order = order;
    member.value1 = value1;
    return member;
}

TEST(PrivateEncounterSummary, membersStayInOrderAndEqualOrdersKeepTheirArrival)
{
    PrivateEncounterSummary summary;
    EXPECT_EQ(-1.0, summary.time);
    EXPECT_TRUE(summary.members.IsEmpty());
    summary.InsertMember(Member(1, 2, 10));
    summary.InsertMember(Member(2, 1, 20));
    summary.InsertMember(Member(3, 2, 30));
    std::uint32_t values[3] = {};
    int i = 0;
    // The orders arrive as 2, 1, 2. The member with order 1 moves to the front, and the two with
    // order 2 keep their arrival, giving 20, 10, 30.
    for (const MemberData& m : summary.members) values[i++] = m.value1;
    EXPECT_EQ(20u, values[0]);
    EXPECT_EQ(10u, values[1]);
    EXPECT_EQ(30u, values[2]);

    // A second member for player 1 is accepted, and its order of 5 puts it at the end.
    summary.InsertMember(Member(1, 5, 40));
    // The argument shares only the player with the stored members, since order and value are not
    // compared. The entry with value 40 goes and the one with 10 stays.
    EXPECT_TRUE(summary.RemoveMember(Member(1, 0, 0)));
    MemberData found;
    ASSERT_TRUE(summary.FindMember(1, found));
    EXPECT_EQ(10u, found.value1) << "the last member of the player went first";
    EXPECT_FALSE(summary.RemoveMember(Member(9, 0, 0)));
    EXPECT_FALSE(summary.FindMember(9, found));
    // A failed search must leave the result of the earlier one in place.
    EXPECT_EQ(10u, found.value1);
}

TEST(PrivateEncounterSummary, savesInstanceCodeInfoMembersAndTime)
{
    PrivateEncounterSummary summary;
    summary.instance = 0x0300000000000001ull;
    summary.code = 2;
    summary.info.encounter = 0x70000001;
    summary.InsertMember(Member(1, 1, 1));
    summary.time = 4.0;
    const Bytes written = WriteRecord(summary);
    // The info follows the instance id and the code, so its encounter fills bytes 12 to 15.
    EXPECT_BYTES_EQ(Hex("01000000 00000003 02000000 01000070"), Bytes(written.begin(), written.begin() + 16));
    // The time closes the record: 4.0 as a double is 0x4010000000000000, stored low byte first.
    EXPECT_BYTES_EQ(Hex("0000000000001040"), Bytes(written.end() - 8, written.end()));
    PrivateEncounterSummary back;
    ASSERT_EQ(S_OK, ReadRecord(written, back));
    EXPECT_EQ(4.0, back.time);
    EXPECT_EQ(1u, back.members.Count());
    EXPECT_BYTES_EQ(written, WriteRecord(back));
}

TEST(ScriptRecord290, savesItsIdThenItsText)
{
    ScriptRecord290 record;
    record.dataId = 0x70000001;
    const Bytes written = WriteRecord(record);
    EXPECT_BYTES_EQ(Join({"01000070", kEmptyText}), written);
    // A different record type reads these bytes, which works because both save an id followed by a
    // text.
    ScriptRecord2283 other;
    ASSERT_EQ(S_OK, ReadRecord(written, other));
    EXPECT_EQ(0x70000001u, other.GetID());
}

} // namespace
} // namespace records_test
