// The math, process-mode, world-object and named record natives through a prepared call.
#include "game/client/scriptnatives/GameNativeConventions.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

#include <algorithm>
#include <cmath>

#include "core/math/Vec3.h"
#include "core/util/DateTexts.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/random/Random.h"
#include "game/client/records/PanelListRecords.h"
#include "game/client/records/map/PlacementGrid.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/scriptnatives/GameNativeFixture.h"

namespace {

using namespace game_native_test;
using namespace game_record_natives;

// Calls script natives by numeric id with prepared argument slots, then checks the returned
// status, the result slots and the payloads of the objects involved. Script objects come from
// NewEmpty or NewValue, travel as handles and are read back through Payload, so an effect is seen
// in the record itself and not just in an answer. A refused call must return Error, and
// FrameUntouched then confirms that it left the frame alone. The process mode word and the entity
// property service live outside the script objects, so the tests that change them put them back.
constexpr std::uint32_t kStringInfoType = interp_natives::kStringInfoType;

// Builds both the arguments and the expected values of the name tests, so equality compares two
// infos made in the same way.
StringInfo Literal(const char16_t* text)
{
    StringInfo info;
    info.SetRawLiteral(RefWString(text));
    return info;
}

class GameRecordNatives : public GameNativeFixture {
public:
    // The record id get and set natives are the shared convention handlers.
    void RegisterNatives() override
    {
        // Both registrations must report 0. The second one is needed because several tests below
        // store and read record fields through the shared handlers.
        ASSERT_EQ(0u, RegisterGameRecordNatives());
        ASSERT_EQ(0u, RegisterGameConventionNatives());
    }

    ScriptHandle NewInfo(const char16_t* text) { return NewValue(kStringInfoType, Literal(text)); }
    // The result slot carries a handle as an integer, so this is valid only after a native that
    // returned a StringInfo object.
    StringInfo& ResultInfo() const { return Payload<StringInfo>(Result().AsInt()); }
    // Runs a native that pushes nothing and expects it to succeed.
    void Run(NativeId id, const Slots& slots)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so later checks in
        // the test still run. The id is streamed in hex to show which call failed.
        ASSERT_EQ(NativeStatus::Done, Call(id, slots)) << std::hex << id;
        EXPECT_EQ(0u, ResultSlots()) << std::hex << id;
    }
    // Uses EXPECT because ASSERT cannot return from a function with a value. After a failed call
    // the result is still read, so the caller's comparison may report a second failure.
    std::int32_t RunInt(NativeId id, const Slots& slots)
    {
        EXPECT_EQ(NativeStatus::Done, Call(id, slots)) << std::hex << id;
        return Result().AsInt();
    }
};

TEST_F(GameRecordNatives, clampsTestTheirBoundsInTheirOwnOrder)
{
    // Values are kept as raw 32-bit words so one table serves the signed and the unsigned clamp.
    // Rows with low above high reveal which bound is tested first, since ordinary bounds give the
    // same answer in either order.
    const struct {
        NativeId id;
        std::uint32_t value, low, high, expected;
    } cases[] = {
        {0x0A0E0002, 5, 10, 0, 0},                             // value above high: high, even below low
        {0x0A0E0002, static_cast<std::uint32_t>(-5), 0, 10, 0}, // signed: -5 is below 0
        {0x0A0E0002, 7, 0, 10, 7},
        {0x0A0E0003, 0xFFFFFFFF, 0, 10, 10},                    // unsigned: -1 is above 10
        {0x0A0E0003, 3, 5, 10, 5},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(static_cast<std::int32_t>(k.expected), RunInt(k.id, {Word(k.value), Word(k.low), Word(k.high)}))
            << std::hex << k.id << " " << k.value;
    }
    // With low 10 and high 0, min(5, 0) gives 0 and max(0, 10) then gives 10. The integer clamp
    // above answers 0 for the same numbers.
    ASSERT_EQ(NativeStatus::Done, Call(0x0A0E0004, {Float(5.0f), Float(10.0f), Float(0.0f)}));
    EXPECT_EQ(10.0f, Result().AsFloat()); // the float clamp takes the minimum first: low wins
    ASSERT_EQ(NativeStatus::Done, Call(0x0A0E0004, {Float(-2.0f), Float(0.0f), Float(1.0f)}));
    EXPECT_EQ(0.0f, Result().AsFloat());
    // The double clamp follows the integer order again: 5 is above the high bound 0, so the answer
    // is 0 although low is 10. A double takes two slots, hence the 64-bit result.
    ASSERT_EQ(NativeStatus::Done, Call(0x0A0E0005, Double(5.0) + Double(10.0) + Double(0.0)));
    EXPECT_EQ(2u, ResultSlots());
    EXPECT_EQ(0.0, BitsToDouble(Result64()));
    ASSERT_EQ(NativeStatus::Done, Call(0x0A0E0005, Double(-1.5) + Double(-1.0) + Double(3.0)));
    EXPECT_EQ(-1.0, BitsToDouble(Result64()));
    // Too few slots: status 3, frame untouched.
    EXPECT_EQ(NativeStatus::Error, Call(0x0A0E0005, Double(1.0) + Double(2.0)));
    // Two doubles fill four of the six slots that the clamp needs.
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(GameRecordNatives, rotationTurnsAboutZAndKeepsZ)
{
    // A turn of 90 degrees takes (1, 0, 5) to (0, 1, 5), and a second one takes that to (-1, 0,
    // 5), so positive angles turn x towards y.
    const ScriptHandle v = NewValue(interp_natives::kVec3Type, Vec3{1.0f, 0.0f, 5.0f});
    const ScriptHandle out = NewValue(interp_natives::kVec3Type, Vec3{});
    Run(0x0A0E0001, {Handle(v), Float(90.0f), Handle(out)});
    const Vec3& r = Payload<Vec3>(out);
    // x and y go through sine and cosine and need a tolerance. z is compared exactly because it
    // must pass through unchanged.
    EXPECT_NEAR(0.0f, r.x, 1e-6f);
    EXPECT_NEAR(1.0f, r.y, 1e-6f);
    EXPECT_EQ(5.0f, r.z);
    // In place: the input is read before the output is written.
    Run(0x0A0E0001, {Handle(out), Float(90.0f), Handle(out)});
    EXPECT_NEAR(-1.0f, Payload<Vec3>(out).x, 1e-6f);
    EXPECT_NEAR(0.0f, Payload<Vec3>(out).y, 1e-6f);
    // The output handle -1 names no object, so the call fails even though the input vector is
    // valid.
    EXPECT_EQ(NativeStatus::Error, Call(0x0A0E0001, {Handle(v), Float(1.0f), Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
}

// Sets the process mode word for one scope and restores the earlier word at its end, also when a
// failed ASSERT returns early. The word is global, so a leftover value would change what later
// code in the process reads.
class ProcessModeScope {
public:
    // The old word is saved in the initializer list, which runs before the body overwrites it.
    explicit ProcessModeScope(std::uint32_t word) : m_old(GetProcessModeWord()) { SetProcessModeWord(word); }
    ~ProcessModeScope() { SetProcessModeWord(m_old); }

private:
    std::uint32_t m_old;
};

TEST_F(GameRecordNatives, processModeTestsReadTheWord)
{
    const NativeId ids[] = {0x0CBA0001, 0x0CBA0002, 0x0CBA0003, 0x0CBA0004, 0x0CBA0005, 0x0CBA0006,
                            0x0CBA0007, 0x0CBA000A, 0x0CBA000B, 0x0CBA000C, 0x0CBA000D};
    // Each row lists the natives that must answer 1 for its word, and all other ids must answer 0.
    // For example, 0x0CBA0001 is true for 0x40000001 and 0x80000011, which share bit 0, while
    // 0x0CBA000D is true for the two words with the top bit set.
    const struct {
        std::uint32_t word;
        std::vector<NativeId> trueOnes;
    } cases[] = {
        {0, {}},
        {0x40000001, {0x0CBA0001, 0x0CBA0003, 0x0CBA000C}},
        {0x80000102, {0x0CBA0002, 0x0CBA000A, 0x0CBA000B, 0x0CBA000D}},
        {0x80000011, {0x0CBA0001, 0x0CBA0007, 0x0CBA000D}},
    };
    for (const auto& k : cases) {
        // Created inside the loop, so the old word is back before the next row sets its own.
        ProcessModeScope mode(k.word);
        for (NativeId id : ids) {
            const bool expected = std::find(k.trueOnes.begin(), k.trueOnes.end(), id) != k.trueOnes.end();
            EXPECT_EQ(expected ? 1 : 0, RunInt(id, {})) << std::hex << k.word << " " << id;
        }
    }
}

// One object with two properties: an integer under the first looked-up id and a float under the
// second (values of the synthetic property table, served under the ids the natives ask for).
class FakeObjectProperties final : public EntityPropertyService {
public:
    // Answers for the one object whose address equals owner and translates the two ids the natives
    // ask for into ids of the test table. Other objects and other ids count as missing.
    bool Inq(void* object, PropertyID id, PropertyValue& out) override
    {
        if (object != owner) return false;
        if (id == kObjectIntProperty1) return values.Get(proptest::kCount, out);
        if (id == kObjectIntProperty2) return values.Get(proptest::kSpeed, out);
        return false;
    }
    bool Set(void*, const PropertyValue&, std::uint32_t) override { return false; }
    // Compared by address and never dereferenced. Setting it to null makes every lookup for a real
    // object miss.
    void* owner = nullptr;
    PropertyCollection values;
};

TEST_F(GameRecordNatives, objectIntegersDefaultToOne)
{
    proptest::PropertyTestWorld world;
    FakeObjectProperties properties;
    const ScriptHandle object = NewEntityStandIn(&properties);
    properties.owner = &properties;
    properties.values.Set(proptest::IntValue(proptest::kCount, 42));
    PropertyValue speed(proptest::kSpeed);
    speed.SetFloat(2.0f);
    properties.values.Set(speed);
    // The service is installed as a plain pointer to a local object, so it has to be cleared again
    // before the test ends. The same reset below also gives the case with no service at all.
    SetEntityPropertyService(&properties);
    EXPECT_EQ(42, RunInt(0x0E770001, {Handle(object)}));
    EXPECT_EQ(1, RunInt(0x0E770002, {Handle(object)})); // a float is not an integer
    properties.owner = nullptr;
    EXPECT_EQ(1, RunInt(0x0E770001, {Handle(object)})); // missing
    SetEntityPropertyService(nullptr);
    EXPECT_EQ(1, RunInt(0x0E770001, {Handle(object)}));
    // A missing property yields the default 1, but a handle without an object is an error, so a
    // script cannot mistake one for the other.
    EXPECT_EQ(NativeStatus::Error, Call(0x0E770001, {Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
    // A value object is no world object.
    EXPECT_EQ(NativeStatus::Error, Call(0x0E770001, {Handle(NewValue(interp_natives::kVec3Type, Vec3{}))}));
}

TEST_F(GameRecordNatives, falseClassesStillCheckTheirObject)
{
    EXPECT_EQ(0, RunInt(0x0A060001, {}));
    EXPECT_EQ(0, RunInt(0x0A060002, {}));
    // The natives below need an object to exist but still answer 0 for it, so a plain StringInfo
    // will do.
    const ScriptHandle object = NewInfo(u"x");
    // Ref(n) passes a reference to local n instead of the handle itself. Local 0 leads to a real
    // object and local 1 to none, which separates the answer 0 from the error.
    Local(0) = Handle(object);
    Local(1) = Handle(-1);
    EXPECT_EQ(0, RunInt(0x0DA10002, Slots{Int(3)} + Ref(0)));
    EXPECT_EQ(0, RunInt(0x0DA10004, Ref(0)));
    EXPECT_EQ(NativeStatus::Error, Call(0x0DA10002, Slots{Int(3)} + Ref(1)));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(0x0DA10004, Ref(1)));
}

TEST_F(GameRecordNatives, recordWordsAndNamesRoundTrip)
{
    // In the rows the setter id comes before the getter id, although the getter has the lower
    // number.
    const struct {
        std::uint32_t type;
        NativeId set, get;
    } words[] = {
        {kValueRecordType, 0x07AF0002, 0x07AF0001},      {kValueRecordType, 0x07AF0008, 0x07AF0007},
        {kValueRecordType, 0x07AF000A, 0x07AF0009},      {kKeyedValueRecordType, 0x07B00005, 0x07B00004},
    };
    for (const auto& k : words) {
        // Every row gets a fresh record, so a value stored through an earlier pair cannot satisfy
        // a later getter.
        const ScriptHandle r = NewEmpty(k.type);
        ASSERT_NE(kNullScriptHandle, r);
        // A negative number shows that the sign survives the trip through the stored word.
        Run(k.set, {Handle(r), Int(-7)});
        EXPECT_EQ(-7, RunInt(k.get, {Handle(r)})) << std::hex << k.get;
        // A live object of another type is refused too; the getter does not read its bytes as a
        // record.
        EXPECT_EQ(NativeStatus::Error, Call(k.get, {Handle(NewInfo(u"wrong type"))}));
        EXPECT_TRUE(FrameUntouched());
    }
    const struct {
        std::uint32_t type;
        NativeId set, get;
    } names[] = {
        {kValueRecordType, 0x07AF0004, 0x07AF0003},
        {kKeyedValueRecordType, 0x07B00007, 0x07B00006},
        {kKeyedValueRecordListType, 0x07B10005, 0x07B10004},
        {kValueRecordListType, 0x08030002, 0x08030001},
    };
    for (const auto& k : names) {
        // The four name pairs cover the two single records and the two list types, since a list
        // has a name of its own apart from those of its items.
        const ScriptHandle r = NewEmpty(k.type);
        const ScriptHandle text = NewInfo(u"Amber");
        Run(k.set, {Handle(r), Handle(text)});
        ASSERT_EQ(NativeStatus::Done, Call(k.get, {Handle(r)}));
        ASSERT_NE(text, Result().AsInt()); // a copy, not the argument
        EXPECT_TRUE(ResultInfo() == Literal(u"Amber")) << std::hex << k.get;
        EXPECT_EQ(NativeStatus::Error, Call(k.set, {Handle(r), Handle(-1)}));
        EXPECT_TRUE(FrameUntouched());
    }
    // The first value has a getter only; it starts at 0.
    EXPECT_EQ(0, RunInt(0x07AF0005, {Handle(NewEmpty(kValueRecordType))}));
}

TEST_F(GameRecordNatives, aDatedEntryAppendsItsDateKindAndValue)
{
    const ScriptHandle entry = NewEmpty(3181);
    // This is 31,536,000 seconds. The expected text is made by FormatLocalTime from the same
    // number, so the check does not depend on the time zone of the machine.
    Payload<PropertyDataEntry>(entry).time = 86400 * 365;
    // The target starts with some text, so the test can tell appending from overwriting.
    const ScriptHandle target = interp_natives::NewStringObject(RefWString(u"> "));
    Local(0) = Handle(target);
    ASSERT_EQ(NativeStatus::Done, Call(0x0C6D0007, Slots{Handle(entry)} + Ref(0)));
    // No string tables here: the date falls back to its numeric form; no mapper names the kind.
    RefWString date;
    ASSERT_TRUE(FormatLocalTime(86400 * 365, date));
    RefString value;
    // The value text is taken from the entry itself, so the expected string follows whatever an
    // empty entry prints for its value.
    Payload<PropertyDataEntry>(entry).value.GetValueText(value, false);
    const std::u16string expected = u"> " + std::u16string(date.GetView()) + u" :  Data " +
                                    std::u16string(RefWString::FromAnsi(value.CStr()).GetView());
    EXPECT_EQ(expected, std::u16string(Payload<InterpString>(target).text.GetView()));
    // The local now holds the number 3, which leads to no string object, so there is nothing to
    // append to.
    Local(1) = Int(3);
    EXPECT_EQ(NativeStatus::Error, Call(0x0C6D0007, Slots{Handle(entry)} + Ref(1))) << "not a string variable";
}

TEST_F(GameRecordNatives, keyedValuesInsertAndOverwrite)
{
    const ScriptHandle r = NewEmpty(kKeyedValueRecordType);
    // A key that was never stored reads as 0 and is not an error.
    EXPECT_EQ(0, RunInt(0x07B00008, {Handle(r), Int(9)}));
    Run(0x07B00009, {Handle(r), Int(9), Int(1)});
    Run(0x07B00009, {Handle(r), Int(9), Int(2)});
    EXPECT_EQ(2, RunInt(0x07B00008, {Handle(r), Int(9)}));
    // Two writes to key 9 leave one entry holding 2, so the second write replaces the first
    // instead of adding a duplicate.
    EXPECT_EQ(1u, Payload<NamedCounterTable>(r).counts.Count());
}

TEST_F(GameRecordNatives, valueListAppendsCopiesAndGuardsItsIndex)
{
    const ScriptHandle list = NewEmpty(kValueRecordListType);
    const ScriptHandle record = NewEmpty(kValueRecordType);
    Run(0x07AF0002, {Handle(record), Int(11)});
    Run(0x08030005, {Handle(list), Handle(record)});
    Run(0x07AF0002, {Handle(record), Int(12)}); // later changes do not reach the list
    Run(0x08030005, {Handle(list), Handle(record)});
    EXPECT_EQ(2, RunInt(0x08030003, {Handle(list)}));
    EXPECT_EQ(11, RunInt(0x0803000A, {Handle(list), Int(0)}));
    EXPECT_EQ(12, RunInt(0x0803000A, {Handle(list), Int(1)}));
    // Three different numbers go through three setters, so a setter that wrote to the wrong field
    // would show up in the checks below.
    Run(0x08030007, {Handle(list), Int(1), Int(4)});
    Run(0x08030008, {Handle(list), Int(1), Int(5)});
    Run(0x08030009, {Handle(list), Int(1), Int(6)});
    Run(0x08030006, {Handle(list), Int(1), Handle(NewInfo(u"Second"))});
    const NamedTriple& second = Payload<NamedTripleList>(list).items[1];
    EXPECT_EQ(4u, second.first);
    EXPECT_EQ(5u, second.second);
    EXPECT_EQ(6u, second.third);
    EXPECT_TRUE(second.name == Literal(u"Second"));

    // An index at or past the count, or negative, is refused and nothing changes.
    const Slots outside[] = {
        {Handle(list), Int(2)}, {Handle(list), Int(-1)},
    };
    // The list holds two records, so index 2 is the first one past the end, and -1 shows that a
    // negative index is not wrapped to a large valid one.
    for (const Slots& s : outside) {
        EXPECT_EQ(NativeStatus::Error, Call(0x0803000A, s));
        EXPECT_TRUE(FrameUntouched());
        // The new value goes after the list and the index, so each setter gets a complete argument
        // list and can fail only because of the index.
        for (NativeId id : {0x08030007u, 0x08030008u, 0x08030009u}) {
            EXPECT_EQ(NativeStatus::Error, Call(id, s + Slots{Int(99)}));
            EXPECT_TRUE(FrameUntouched());
        }
        EXPECT_EQ(NativeStatus::Error, Call(0x08030006, s + Slots{Handle(NewInfo(u"x"))}));
    }

    Run(0x08030004, {Handle(list)});
    EXPECT_EQ(0, RunInt(0x08030003, {Handle(list)}));
    // Index 0 was valid before the list was cleared, so the bound follows the current count.
    EXPECT_EQ(NativeStatus::Error, Call(0x0803000A, {Handle(list), Int(0)}));
}

TEST_F(GameRecordNatives, keyedListAppendsTheMapAndGuardsItsIndex)
{
    const ScriptHandle list = NewEmpty(kKeyedValueRecordListType);
    const ScriptHandle record = NewEmpty(kKeyedValueRecordType);
    Run(0x07B00005, {Handle(record), Int(21)});
    // The record maps key 1 to 100 when it is appended and to 200 afterwards. The list item must
    // still hold 100, which proves that the table inside the record was copied and is not shared.
    Run(0x07B00009, {Handle(record), Int(1), Int(100)});
    Run(0x07B10003, {Handle(list), Handle(record)});
    Run(0x07B00009, {Handle(record), Int(1), Int(200)});
    EXPECT_EQ(1, RunInt(0x07B10001, {Handle(list)}));
    EXPECT_EQ(21, RunInt(0x07B10007, {Handle(list), Int(0)}));
    std::uint32_t stored = 0;
    EXPECT_TRUE(Payload<NamedCounterTableList>(list).items[0].counts.Get(1u, stored));
    EXPECT_EQ(100u, stored);
    Run(0x07B10006, {Handle(list), Int(0), Handle(NewInfo(u"Kept"))});
    EXPECT_TRUE(Payload<NamedCounterTableList>(list).items[0].name == Literal(u"Kept"));
    // The list has one item, so index 1 equals the count and is already outside.
    EXPECT_EQ(NativeStatus::Error, Call(0x07B10007, {Handle(list), Int(1)}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(0x07B10006, {Handle(list), Int(5), Handle(NewInfo(u"x"))}));
    // The plain value record is a valid object but not the keyed kind that this list holds.
    EXPECT_EQ(NativeStatus::Error, Call(0x07B10003, {Handle(list), Handle(NewEmpty(kValueRecordType))}));
    Run(0x07B10002, {Handle(list)});
    EXPECT_EQ(0, RunInt(0x07B10001, {Handle(list)}));
}

TEST_F(GameRecordNatives, scriptFilledRecordKeepsWholeBytes)
{
    const ScriptHandle r = NewEmpty(kScriptFilledRecordType);
    Run(0x0E600001, {Handle(r), Int(1)});
    Run(0x0E600002, {Handle(r), Int(2)});
    // The ids do not follow the field order: 0x0E600006 fills text2 and 0x0E600005 fills text3.
    // The three different texts pin that mapping.
    Run(0x0E600003, {Handle(r), Handle(NewInfo(u"one"))});
    Run(0x0E600006, {Handle(r), Handle(NewInfo(u"two"))});
    Run(0x0E600005, {Handle(r), Handle(NewInfo(u"three"))});
    Run(0x0E600008, {Handle(r), Int(8)});
    Run(0x0E60000E, {Handle(r), Int(14)});
    // Only the low byte is kept, so 0x1FF becomes 0xFF. The values 2 and 0x80 show that the bytes
    // are not reduced to 0 or 1.
    Run(0x0E600009, {Handle(r), Int(0x1FF)});
    Run(0x0E60000A, {Handle(r), Int(2)});
    Run(0x0E60000B, {Handle(r), Int(0)});
    Run(0x0E60000C, {Handle(r), Int(0x80)});
    ScriptRecord3680& record = Payload<ScriptRecord3680>(r);
    EXPECT_EQ(1u, record.dataId1);
    EXPECT_EQ(2u, record.dataId2);
    EXPECT_TRUE(record.text1 == Literal(u"one"));
    EXPECT_TRUE(record.text2 == Literal(u"two"));
    EXPECT_TRUE(record.text3 == Literal(u"three"));
    // No setter called above writes this word, so it keeps its initial 0 while its two neighbours
    // change.
    EXPECT_EQ(0u, record.words[0]);
    EXPECT_EQ(8u, record.words[1]);
    EXPECT_EQ(14u, record.words[2]);
    const std::uint8_t expected[4] = {0xFF, 2, 0, 0x80};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), record.bytes));

}

TEST_F(GameRecordNatives, spacingGridNativesRefuseCellsOutsideTheGrid)
{
    const ScriptHandle grid = NewEmpty(4078);
    ASSERT_NE(kNullScriptHandle, grid);
    // The area is 4 by 2 with cells of size 1. The point (2.5, 0, 1.5) therefore lands in column
    // 2, row 1: x picks the column and z the row.
    Run(0x0FEE0002, {Handle(grid), Float(4.0f), Float(2.0f), Float(1.0f)});
    const ScriptHandle point = NewValue(interp_natives::kVec3Type, Vec3{2.5f, 0.0f, 1.5f});
    EXPECT_EQ(1, RunInt(0x0FEE0004, {Handle(grid), Handle(point)}));
    // This point lies 0.4 from the stored one, so a distance of 0.5 finds a neighbour and 0.3 does
    // not.
    const ScriptHandle near = NewValue(interp_natives::kVec3Type, Vec3{2.9f, 0.0f, 1.5f});
    EXPECT_EQ(1, RunInt(0x0FEE0005, {Handle(grid), Handle(near), Float(0.5f)}));
    EXPECT_EQ(0, RunInt(0x0FEE0005, {Handle(grid), Handle(near), Float(0.3f)}));
    // An empty cell and a cell outside the grid both give (-1, -1, -1). Column and row must be
    // checked separately: in a flat array with four columns per row, (-1, 1) would become index 3
    // and (-3, 2) index 5, both of them inside the eight cells.
    const struct {
        std::int32_t column, row;
        Vec3 expected;
    } cells[] = {
        {2, 1, {2.5f, 0.0f, 1.5f}}, {0, 0, {-1, -1, -1}}, {-1, 1, {-1, -1, -1}},
        {2, -1, {-1, -1, -1}},      {4, 0, {-1, -1, -1}}, {-3, 2, {-1, -1, -1}},
    };
    for (const auto& k : cells) {
        ASSERT_EQ(NativeStatus::Done, Call(0x0FEE0003, {Handle(grid), Int(k.column), Int(k.row)}));
        const Vec3& got = Payload<Vec3>(Result().AsInt());
        EXPECT_TRUE(got.x == k.expected.x && got.y == k.expected.y && got.z == k.expected.z) << k.column << "," << k.row;
    }
    // A grid of billions of cells is refused: the grid stays empty.
    Run(0x0FEE0002, {Handle(grid), Float(1.0e5f), Float(1.0e5f), Float(0.001f)});
    // Each side would need 100,000 / 0.001, or 100 million, cells. The call itself still reports
    // Done, so the refusal shows only in the column count.
    EXPECT_EQ(0u, Payload<PlacementGrid>(grid).Columns());
    EXPECT_EQ(0, RunInt(0x0FEE0004, {Handle(grid), Handle(point)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x0FEE0004, {Handle(grid), Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(GameRecordNatives, scatterRewritesTheArrayWithNewPoints)
{
    // A fixed seed makes the scattered points the same on each run.
    SeedRandom(5);
    const ScriptHandle array = NewEmpty(interp_natives::kHandleArrayType);
    ASSERT_NE(kNullScriptHandle, array);
    Local(0) = Handle(array);
    // The first setting is the number of points wanted. The array goes last and by reference, so
    // it is joined on at each call.
    const Slots settings = {Int(8), Float(10.0f), Float(10.0f), Float(1.0f), Float(2.0f), Int(20)};
    Run(0x0FEE0006, settings + Ref(0));
    const auto& handles = Payload<HandleBuffer>(array).values;
    ASSERT_EQ(8u, handles.Count());
    float lastZ = -1.0f;
    for (const ScriptHandle h : handles) {
        const Vec3& p = Payload<Vec3>(h);
        EXPECT_GE(p.z, lastZ); // sorted by z
        lastZ = p.z;
    }
    // Settings that build no grid leave the array alone; a variable without an array fails.
    Run(0x0FEE0006, Slots{Int(8), Float(10.0f), Float(10.0f), Float(0.0001f), Float(2.0f), Int(20)} + Ref(0));
    // The tiny fourth setting is the only change from the first run. The call reports Done, yet
    // the eight earlier handles stay in place.
    EXPECT_EQ(8u, Payload<HandleBuffer>(array).values.Count());
    Local(1) = Handle(-1);
    EXPECT_EQ(NativeStatus::Error, Call(0x0FEE0006, settings + Ref(1)));
    EXPECT_TRUE(FrameUntouched());
}

} // namespace
