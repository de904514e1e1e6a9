// Encounter group members, filters and selections through their natives.
#include "game/client/scriptnatives/GameRecordNativeFixture.h"

#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/encounter/EncounterFilter.h"
#include "game/client/records/encounter/EncounterSelection.h"
#include "game/client/records/encounter/MemberData.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/scriptnatives/GameNativeConventions.h"
#include "game/client/scriptnatives/record/GameRecordAccessorNatives.h"

namespace {

using namespace game_record_test;

// Drives encounter records through native functions called by numeric id: a test writes through
// one native, then reads back through another or looks straight into the record's payload. The
// fixture replaces the encounter rules with three small functions whose results are easy to
// predict, then makes one empty member, filter, selection and info record for each test. The base
// set-up has to come before that, and tear-down puts default rules back because the rules are set
// through a free function, outside the fixture object. Values that cross as maps, texts or lists
// are changed on one side afterwards to show which side owns them. Calls with a wrong type, a
// missing argument or a bad handle must end in an error status.
constexpr std::uint32_t kMemberType = 439;
constexpr std::uint32_t kFilterType = 2715;
constexpr std::uint32_t kSelectionType = 2745;
constexpr std::uint32_t kInfoType = 2628;
constexpr std::uint64_t kPlayer = 0x0200000000000001ull;
// The one id for which FixedSizeOf gives a size other than 0.
constexpr std::uint32_t kFixedSizeEncounter = 0x70000010;

// Gives each attribute number its own map key, so tests can name keys directly: 0 becomes 101, 2
// becomes 103 and 3 becomes 104.
std::uint32_t KeyOf(int which) { return 101u + static_cast<std::uint32_t>(which); }
// The offset keeps the derived value apart from the size it comes from: size 6 gives 1006, so a
// mix-up of the two attributes shows at once.
std::uint32_t DerivedOf(std::uint32_t size) { return size + 1000; }
// An answer of 0 means that the encounter has no fixed size, and the size written by the script
// then counts.
std::uint32_t FixedSizeOf(std::uint32_t encounter) { return encounter == kFixedSizeEncounter ? 3 : 0; }

class EncounterRecordNatives : public GameRecordNativeFixture {
protected:
    // Supplies the type of each property id that these records use when they are written to or
    // read from a property collection.
    std::span<const PropertyRow> Properties() const override
    {
        // Static storage keeps the rows alive after the return, since the span handed out only
        // points at them.
        static const PropertyRow rows[] = {
            {0x10003752, PropertyType::UInt32}, {0x10003751, PropertyType::Int},   {0x10002ECA, PropertyType::Enum},
            {0x10002EC9, PropertyType::Enum},   {0x10003753, PropertyType::Bool},  {0x10003AD0, PropertyType::Enum},
            {0x1000422A, PropertyType::InstanceID}};
        return rows;
    }
    void RegisterNatives() override
    {
        // The base class registers its own natives first; the two groups added here must each
        // report 0.
        GameRecordNativeFixture::RegisterNatives();
        ASSERT_EQ(0u, RegisterGameRecordAccessorNatives());
        ASSERT_EQ(0u, RegisterGameConventionNatives());
    }
    void SetUp() override
    {
        GameRecordNativeFixture::SetUp();
        // The rules must be in place before a test writes an attribute, because the key under
        // which a value is stored comes from them.
        PrivateEncounterRules rules;
        rules.attributeKey = &KeyOf;
        rules.sizeDerivedValue = &DerivedOf;
        rules.fixedSize = &FixedSizeOf;
        SetPrivateEncounterRules(rules);
        member = NewEmpty(kMemberType);
        filter = NewEmpty(kFilterType);
        selection = NewEmpty(kSelectionType);
        info = NewEmpty(kInfoType);
    }
    void TearDown() override
    {
        // Default rules replace the test functions, so no later test inherits them. This also
        // undoes the rules that one test installs for itself.
        SetPrivateEncounterRules(PrivateEncounterRules());
        GameRecordNativeFixture::TearDown();
    }
    PrivateEncounterInfo& Info() { return Payload<PrivateEncounterInfo>(info); }
    // For natives that give no value back: the call must finish and leave zero result slots. The
    // ASSERT returns from this helper alone, so the calling test goes on after a failure here.
    void Run(NativeId id, const Slots& slots)
    {
        ASSERT_EQ(NativeStatus::Done, Call(id, slots)) << std::hex << id;
        EXPECT_EQ(0u, ResultSlots()) << std::hex << id;
    }

    // The handles hold -1 until SetUp replaces them with new records.
    ScriptHandle member = -1;
    ScriptHandle filter = -1;
    ScriptHandle selection = -1;
    ScriptHandle info = -1;
};

TEST_F(EncounterRecordNatives, anEncounterKeepsItsAttributesUnderTheScriptsKeys)
{
    Run(0x0A440001, {Handle(info), Word(0x70000001)});
    EXPECT_EQ(0x70000001, Ask(0x0A440002, info)) << "the record id is the encounter";
    Run(0x0A440003, {Handle(info), Word(20)});
    Run(0x0A440005, {Handle(info), Word(2)});
    // Writing size 6 fills two attributes: the size itself and the derived value, 6 + 1000 = 1006,
    // found under key 104 below.
    Run(0x0A440007, {Handle(info), Word(6)});
    EXPECT_EQ(20, Ask(0x0A440004, info));
    EXPECT_EQ(2, Ask(0x0A440006, info));
    EXPECT_EQ(6, Ask(0x0A440026, info));
    EXPECT_EQ(1006u, *Info().attributes.FindValue(104));

    // Changing to the encounter with a fixed size makes the size read 3, although 6 was written
    // before.
    Run(0x0A440001, {Handle(info), Word(kFixedSizeEncounter)});
    EXPECT_EQ(3, Ask(0x0A440026, info));
    Run(0x0A440007, {Handle(info), Word(5)});
    EXPECT_EQ(3, Ask(0x0A440026, info)) << "a fixed size is not overridden";

    Run(0x0A440019, {Handle(info), Word(4)});
    EXPECT_EQ(4, Ask(0x0A44001A, info));
    // The 64-bit id follows the receiver's handle in the argument slots, which is why the slot
    // lists are joined with +.
    Run(0x0A44001B, Slots{Handle(info)} + Int64(0x0200000000000009));
    EXPECT_EQ(0x0200000000000009u, Ask64(0x0A44001C, info));
    Run(0x0A440025, {Handle(info), Word(8)});
    EXPECT_EQ(8, Ask(0x0A440024, info));

    // The reset native clears the attributes and the plain fields alike: the size reads 0 and the
    // team is 0 again.
    Run(0x0A440027, {Handle(info)});
    EXPECT_EQ(0, Ask(0x0A440026, info));
    EXPECT_EQ(0u, Info().team);
}

TEST_F(EncounterRecordNatives, mapsOfAttributesAndEffectsCrossAsCopies)
{
    const ScriptHandle effects = NewEmpty(97);
    Payload<InterpHashMap97>(effects).Set(kPlayer, 0x70000077u);
    Run(0x0A44001E, {Handle(info), Handle(effects)});
    // Changing the script's map after the call must not reach the record, so the lookup below
    // still finds 0x70000077 and not 1.
    Payload<InterpHashMap97>(effects).Set(kPlayer, 1u);
    ASSERT_EQ(NativeStatus::Done, Call(0x0A440023, Slots{Handle(info)} + Int64(static_cast<std::int64_t>(kPlayer))));
    EXPECT_EQ(0x70000077, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x0A440023, Slots{Handle(info)} + Int64(7)));
    EXPECT_EQ(0, Result().AsInt()) << "no effect for an unknown player";

    const ScriptHandle attributes = NewEmpty(11);
    Payload<InterpHashMap11>(attributes).Set(101, 30);
    // This native takes its map by reference: the argument names local slot 0, and that slot holds
    // the map's handle.
    Local(0) = Handle(attributes);
    Run(0x0A440009, Slots{Handle(info)} + Ref(0));
    EXPECT_EQ(30, Ask(0x0A440004, info));
    // The getter hands back a map record of its own; key 101 is the one that native 0x0A440004
    // reads.
    const ScriptHandle copy = Ask(0x0A44000A, info);
    ASSERT_NE(nullptr, Payload<InterpHashMap11>(copy).FindNode(101));
    EXPECT_EQ(30u, Payload<InterpHashMap11>(copy).FindNode(101)->value);

    // The same local now refers to a map of class 97, while the native accepts class 11.
    Local(0) = Handle(effects);
    EXPECT_EQ(NativeStatus::Error, Call(0x0A440009, Slots{Handle(info)} + Ref(0))) << "not a word map";
}

TEST_F(EncounterRecordNatives, equalityPropertiesAndTheFilterSeeTheSameEncounter)
{
    Run(0x0A440001, {Handle(info), Word(0x70000001)});
    Run(0x0A440007, {Handle(info), Word(6)});
    Run(0x0A440019, {Handle(info), Word(4)});
    const ScriptHandle properties = NewEmpty(166);
    // Writes the encounter into a collection, from which a second, empty record is then filled.
    // The two must compare equal.
    Run(0x0A44000E, {Handle(info), Handle(properties)});
    const ScriptHandle other = NewEmpty(kInfoType);
    Run(0x0A44000D, {Handle(other), Handle(properties)});
    EXPECT_EQ(4u, Payload<PrivateEncounterInfo>(other).team);
    ASSERT_EQ(NativeStatus::Done, Call(0x0A440010, {Handle(info), Handle(other)}));
    EXPECT_EQ(1, Result().AsInt());
    // One differing attribute is enough to end the equality.
    Run(0x0A440005, {Handle(other), Word(9)});
    ASSERT_EQ(NativeStatus::Done, Call(0x0A440010, {Handle(info), Handle(other)}));
    EXPECT_EQ(0, Result().AsInt());

    // Key 103 holds the size under the test rules, so a filter for value 6 fits the size written
    // above. The derived 1006 sits under 104 and plays no part.
    Run(0x0A9B0002, {Handle(filter), Word(0x70000001), Word(103), Word(6)});
    ASSERT_EQ(NativeStatus::Done, Call(0x0A9B0001, {Handle(filter), Handle(info)}));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ(NativeStatus::Error, Call(0x0A9B0001, {Handle(filter), Handle(selection)}));
}

TEST_F(EncounterRecordNatives, aSummaryMovesItsMembersThroughScriptLists)
{
    const ScriptHandle summary = NewEmpty(2617);
    // The member with the higher order is added first, so that insertion order and sorted order
    // differ.
    MemberData first;
    first.player = kPlayer;
    first.order = 2;
    MemberData second;
    second.player = kPlayer + 1;
    second.order = 1;
    ASSERT_EQ(NativeStatus::Done, Call(0x0A39000C, {Handle(summary), Handle(NewValue(kMemberType, first))}));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x0A39000C, {Handle(summary), Handle(NewValue(kMemberType, second))}));
    // This reference is kept for the whole test and shows what the later calls do to the record.
    const PrivateEncounterSummary& s = Payload<PrivateEncounterSummary>(summary);
    // Order 1 comes before order 2, so the second member added is now at the head.
    EXPECT_EQ(kPlayer + 1, s.members.Head()->value.player);

    const ScriptHandle list = NewEmpty(182);
    // The native fills the list with handles to member records, in the summary's order; the player
    // with order 2 is therefore at the tail.
    ASSERT_EQ(NativeStatus::Done, Call(0x0A39000B, {Handle(summary), Handle(list)}));
    EXPECT_EQ(1, Result().AsInt());
    const InterpHandleList& handles = Payload<InterpHandleList>(list);
    ASSERT_EQ(2u, handles.Count());
    EXPECT_EQ(kPlayer, Payload<MemberData>(handles.Tail()->value).player);

    const ScriptHandle out = NewEmpty(kMemberType);
    // Looks a member up by its player id and copies it into the record passed as the last
    // argument.
    ASSERT_EQ(NativeStatus::Done,
              Call(0x0A39000E, Slots{Handle(summary)} + Int64(static_cast<std::int64_t>(kPlayer)) + Slots{Handle(out)}));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ(2u, Payload<MemberData>(out).order);

    ScriptHandle dropped = kNullScriptHandle;
    // Takes the tail off, the member with order 2, which leaves one handle in the list.
    Payload<InterpHandleList>(list).PopBack(dropped);
    // The list replaces the summary's members instead of adding to them, so the count falls from 2
    // to 1.
    Run(0x0A39000A, {Handle(summary), Handle(list)});
    EXPECT_EQ(1u, s.members.Count());
    // The member to remove is a new record holding the same values, so it is found by content and
    // not by handle.
    ASSERT_EQ(NativeStatus::Done, Call(0x0A39000D, {Handle(summary), Handle(NewValue(kMemberType, second))}));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_TRUE(s.members.IsEmpty());

    Run(0x0A390016, Slots{Handle(summary)} + Double(2.5));
    ASSERT_EQ(NativeStatus::Done, Call(0x0A390017, {Handle(summary)}));
    EXPECT_EQ(2.5, BitsToDouble(Result64()));
    // An encounter info is accepted here; a member record in the same place is refused.
    Run(0x0A390010, {Handle(summary), Handle(info)});
    EXPECT_EQ(NativeStatus::Error, Call(0x0A390010, {Handle(summary), Handle(member)}));
}

TEST_F(EncounterRecordNatives, theInstalledRulesAskTheGameForKeysAndFixedSizes)
{
    // Takes the place of the rules from SetUp for the rest of this test.
    InstallPrivateEncounterRules();
    // No script defines the key functions and no property object backs the encounter: every
    // key is 0 and no size is fixed.
    Run(0x0A440003, {Handle(info), Word(20)});
    // This id has a fixed size of 3 under the test rules but none under the installed ones, so the
    // 20 stored under key 0 stays.
    Run(0x0A440001, {Handle(info), Word(kFixedSizeEncounter)});
    EXPECT_EQ(20, Ask(0x0A440004, info));
    ASSERT_EQ(1u, Info().attributes.Count());
    EXPECT_TRUE(Info().attributes.Contains(0));
}

TEST_F(EncounterRecordNatives, aMemberIsFilledAndReadFieldByField)
{
    // Pairs a getter with its setter and the value sent through them.
    struct Number {
        NativeId get, set;
        std::uint32_t value;
    };
    // value1, value5, value3 (16 bits: the low half is kept), value4.
    const Number numbers[] = {{0x01B70006, 0x01B70007, 0x80000001u},
                              {0x01B70016, 0x01B70017, 7},
                              {0x01B70018, 0x01B70019, 0x12345},
                              {0x01B7001C, 0x01B7001D, 9}};
    for (const Number& n : numbers) {
        Run(n.set, {Handle(member), Word(n.value)});
        // 0x12345 comes back as 0x2345 from the 16-bit field; the other values return whole.
        const std::uint32_t expected = n.get == 0x01B70018 ? (n.value & 0xFFFFu) : n.value;
        // Results are read as signed words, so 0x80000001 has to be compared as a negative number.
        EXPECT_EQ(static_cast<std::int32_t>(expected), Ask(n.get, member)) << std::hex << n.get;
    }

    Run(0x01B70003, Slots{Handle(member)} + Int64(static_cast<std::int64_t>(kPlayer)));
    EXPECT_EQ(kPlayer, Ask64(0x01B70002, member));

    // The bits above the lowest 16 are set on purpose: of 0x0000000700010005 just the 5 may
    // remain.
    Run(0x01B7000F, Slots{Handle(member)} + Int64(0x0000000700010005));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B7000E, {Handle(member)}));
    EXPECT_EQ(2u, ResultSlots()) << "the order crosses as a 64-bit value";
    EXPECT_EQ(5u, Result64());

    Run(0x01B70010, {Handle(member), Int(1)});
    EXPECT_EQ(1, Ask(0x01B70011, member));

    Run(0x01B70005, {Handle(member), Handle(NewText(u"Ann"))});
    const ScriptHandle name = Ask(0x01B70004, member);
    EXPECT_EQ(u"Ann", LiteralOf(name));
    // Writes to the returned text record; the member must still hold Ann.
    Payload<StringInfo>(name).SetLiteral(RefWString(u"Bob"), false);
    EXPECT_EQ(u"Ann", std::u16string(Payload<MemberData>(member).name.GetRawLiteral().GetView()))
        << "the returned name is a copy";

    const ScriptHandle text = Ask(0x01B70001, member);
    EXPECT_NE(std::u16string::npos, StringOf(text).find(u"PlayerID: 0x0200000000000001"));
}

TEST_F(EncounterRecordNatives, aFilterGainsAndLosesEncountersKeysAndValues)
{
    const EncounterFilter& f = Payload<EncounterFilter>(filter);
    // A filter can hold an encounter in three ways: with a key and a value, by its id alone, or
    // with a key alone. Each way has a container of its own.
    Run(0x0A9B0002, {Handle(filter), Word(0x70000001), Word(3), Word(5)});
    Run(0x0A9B0003, {Handle(filter), Word(0x70000002)});
    Run(0x0A9B0004, {Handle(filter), Word(0x70000003), Word(4)});
    ASSERT_NE(nullptr, f.attributeValues.FindValue(0x70000001));
    EXPECT_TRUE(f.attributeValues.FindValue(0x70000001)->FindValue(3)->Contains(5));
    EXPECT_TRUE(f.encounters.Contains(0x70000002));
    EXPECT_TRUE(f.attributeKeys.FindValue(0x70000003)->Contains(4));
    // Value 5 is the sole number printed; ids and keys add no text here, which leaves blank lines
    // and indents.
    EXPECT_EQ(u"\n\n\n  \n\n\n  \n    5\n", StringOf(Ask(0x0A9B0008, filter)));

    // Removing the last value also drops its key and its encounter. Otherwise the outer map would
    // keep an empty entry and IsEmpty would fail.
    Run(0x0A9B0005, {Handle(filter), Word(0x70000001), Word(3), Word(5)});
    Run(0x0A9B0006, {Handle(filter), Word(0x70000002)});
    Run(0x0A9B0007, {Handle(filter), Word(0x70000003), Word(4)});
    EXPECT_TRUE(f.attributeValues.IsEmpty());
    EXPECT_TRUE(f.encounters.IsEmpty());
    EXPECT_TRUE(f.attributeKeys.IsEmpty());
}

TEST_F(EncounterRecordNatives, aSelectionTakesItsFiltersValuesAndCountsPlayersOnce)
{
    const EncounterSelection& s = Payload<EncounterSelection>(selection);
    Run(0x0AB90002, {Handle(selection), Word(0x70000001)});
    EXPECT_EQ(0x70000001, Ask(0x0AB90001, selection));
    EXPECT_EQ(1, Ask(0x0AB90003, selection));
    // Native 0x0AB90002 turned the flag read by 0x0AB90003 on; writing through 0x0AB90005 turns it
    // off again.
    Run(0x0AB90005, {Handle(selection), Word(2)});
    EXPECT_EQ(0, Ask(0x0AB90003, selection));
    EXPECT_EQ(2, Ask(0x0AB90006, selection));
    Run(0x0AB90009, {Handle(selection), Word(6)});
    Run(0x0AB9000A, {Handle(selection)});
    EXPECT_EQ(6u, s.count);
    EXPECT_TRUE(s.ready);

    Run(0x0A9B0002, {Handle(filter), Word(0x70000001), Word(3), Word(5)});
    // The filter nests values by encounter, then key; the selection keeps them by key directly, so
    // key 3 is looked up without an encounter id.
    Run(0x0AB90007, {Handle(selection), Handle(filter)});
    ASSERT_NE(nullptr, s.attributeValues.FindValue(3));
    EXPECT_TRUE(s.attributeValues.FindValue(3)->Contains(5));

    const Slots player = Slots{Handle(selection)} + Int64(static_cast<std::int64_t>(kPlayer));
    ASSERT_EQ(NativeStatus::Done, Call(0x0AB9000B, player));
    EXPECT_EQ(1, Result().AsInt());
    // The same player again returns 0, which tells the script that nothing was added.
    ASSERT_EQ(NativeStatus::Done, Call(0x0AB9000B, player));
    EXPECT_EQ(0, Result().AsInt());
}

TEST_F(EncounterRecordNatives, aReceiverOrArgumentOfAnotherTypeIsRefused)
{
    // The four calls fail for different reasons: an argument of the wrong class, a receiver of the
    // wrong class, one argument too few, and a handle that refers to no record.
    EXPECT_EQ(NativeStatus::Error, Call(0x0AB90007, {Handle(selection), Handle(member)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x01B70002, {Handle(filter)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x0A9B0002, {Handle(filter), Word(1), Word(2)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x01B70005, {Handle(member), Handle(-1)}));
}

} // namespace
