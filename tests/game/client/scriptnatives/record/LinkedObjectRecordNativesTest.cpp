// Class 2397 through its natives: the words, the name, the maps, the list and the two values,
// each crossing as a copy.
#include "game/client/scriptnatives/GameRecordNativeFixture.h"

#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "game/client/scriptnatives/record/GameRecordAccessorNatives.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace {

using namespace game_record_test;

// Checks the natives of record type 2397 by pairing each call with a direct look at the record's
// payload. The fixture registers two native tables and makes one empty record per test, which the
// tests then fill. Words and the 64-bit value are written and read back, while the name, the
// property values, the maps and the list are changed after crossing to show that neither side
// shares storage with the other. Handles of a wrong type must end in an error and leave the
// record's map alone.
class LinkedObjectRecordNatives : public GameRecordNativeFixture {
protected:
    static constexpr PropertyID kIntProperty = 0x10000101;
    std::span<const PropertyRow> Properties() const override
    {
        // The rows are static because the returned span merely points at them and must stay valid
        // after the function returns.
        static const PropertyRow rows[] = {{kIntProperty, PropertyType::Int}};
        return rows;
    }
    void RegisterNatives() override
    {
        // Both tables are registered, and each registration must answer 0 before a test may go on.
        ASSERT_EQ(0u, RegisterGameRecordAccessorNatives());
        ASSERT_EQ(0u, RegisterGameRecordNatives());
    }
    void SetUp() override
    {
        // The base set-up has to come first, since the record is created through the fixture's own
        // facilities.
        GameRecordNativeFixture::SetUp();
        record = NewEmpty(2397);
    }
    LinkedObjectRecord& Record() { return Payload<LinkedObjectRecord>(record); }
    void Run(NativeId id, const Slots& slots)
    {
        // A failed ASSERT leaves just this helper, not the calling test, so the checks after a
        // failed setter still run.
        ASSERT_EQ(NativeStatus::Done, Call(id, slots)) << std::hex << id;
        // Setters must hand nothing back to the script, hence the demand for zero result slots.
        EXPECT_EQ(0u, ResultSlots()) << std::hex << id;
    }

    // Holds -1 until SetUp creates the record; the same number serves as a bad handle in the last
    // test.
    ScriptHandle record = -1;
};

TEST_F(LinkedObjectRecordNatives, everyWordIsSetAndReadThroughItsOwnPair)
{
    struct Pair {
        NativeId set, get;
        std::uint32_t LinkedObjectRecord::*field;
    };
    // The ids follow no regular step (word7's pair comes before word6's), so each setter and
    // getter is spelled out next to its field.
    const Pair pairs[] = {{0x095D0002, 0x095D0004, &LinkedObjectRecord::word1},
                          {0x095D0006, 0x095D000B, &LinkedObjectRecord::word2},
                          {0x095D000F, 0x095D0011, &LinkedObjectRecord::word3},
                          {0x095D0010, 0x095D0012, &LinkedObjectRecord::word4},
                          {0x095D0013, 0x095D0014, &LinkedObjectRecord::word5},
                          {0x095D001C, 0x095D001E, &LinkedObjectRecord::word6},
                          {0x095D001B, 0x095D001D, &LinkedObjectRecord::word7},
                          {0x095D0015, 0x095D0016, &LinkedObjectRecord::word8},
                          {0x095D0027, 0x095D0028, &LinkedObjectRecord::word9}};
    std::uint32_t value = 0x100;
    for (const Pair& p : pairs) {
        // The value rises before each call, from 0x101 for word1 to 0x109 for word9, so a setter
        // or getter that reaches another field meets a different number.
        Run(p.set, {Handle(record), Word(++value)});
        EXPECT_EQ(value, Record().*p.field) << std::hex << p.set;
        EXPECT_EQ(static_cast<std::int32_t>(value), Ask(p.get, record)) << std::hex << p.get;
    }

    // The number has bits in its upper half; an answer cut to 32 bits would come back as 5.
    Run(0x095D0001, Slots{Handle(record)} + Int64(0x0200000000000005));
    EXPECT_EQ(0x0200000000000005u, Ask64(0x095D0003, record));
}

TEST_F(LinkedObjectRecordNatives, theNameAndValuesComeBackAsCopies)
{
    Run(0x095D0005, {Handle(record), Handle(NewText(u"Sword"))});
    const ScriptHandle name = Ask(0x095D000A, record);
    EXPECT_EQ(u"Sword", LiteralOf(name));
    // This changes the object the getter returned. The record must still say Sword, which proves
    // the getter made a copy.
    Payload<StringInfo>(name).SetLiteral(RefWString(u"Axe"), false);
    EXPECT_EQ(u"Sword", std::u16string(Record().name.GetRawLiteral().GetView()));

    const ScriptHandle fresh = Ask(0x095D0026, record);
    EXPECT_FALSE(Payload<PropertyValue>(fresh).IsBound()) << "a new record's value is bound to nothing";
    PropertyValue given(kIntProperty);
    // SetInt has to succeed on the property declared in Properties(), otherwise the two setters
    // below would carry an unset value.
    ASSERT_TRUE(given.SetInt(7));
    Run(0x095D0025, {Handle(record), Handle(NewValue(39, given))});
    Run(0x095D0020, {Handle(record), Handle(NewValue(39, given))});
    EXPECT_EQ(7u, Payload<PropertyValue>(Ask(0x095D0026, record)).GetWord32());
    EXPECT_EQ(7u, Payload<PropertyValue>(Ask(0x095D001F, record)).GetWord32());
}

TEST_F(LinkedObjectRecordNatives, mapsAndTheListAreCopiedInAndOut)
{
    EXPECT_EQ(0u, Payload<InterpHashMap11>(Ask(0x095D000C, record)).Count()) << "a new record's map is empty";

    const ScriptHandle given = NewEmpty(11);
    Payload<InterpHashMap11>(given).Set(1, 5);
    Run(0x095D0007, {Handle(record), Handle(given)});
    Run(0x095D0008, {Handle(record), Handle(given)});
    // The map was handed over while key 1 held 5. Changing it to 6 afterwards tells a stored copy
    // from a shared map.
    Payload<InterpHashMap11>(given).Set(1, 6);
    // The pointer is checked before the next line dereferences it, so a missing key ends the test
    // instead of crashing it.
    ASSERT_NE(nullptr, Record().tableA.FindValue(1));
    EXPECT_EQ(5u, *Record().tableA.FindValue(1)) << "changing the given map leaves the record's copy";
    const ScriptHandle out = Ask(0x095D000D, record);
    const auto* node = Payload<InterpHashMap11>(out).FindNode(1);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(5u, node->value);

    const ScriptHandle list = NewEmpty(25);
    Payload<InterpWordList>(list).PushBack(3);
    Payload<InterpWordList>(list).PushBack(4);
    Run(0x095D0009, {Handle(record), Handle(list)});
    // The 9 is added after the list was handed over, so the record must keep two words, 3 and 4,
    // and answer with 4 at the tail.
    Payload<InterpWordList>(list).PushBack(9);
    EXPECT_EQ(2u, Record().list.Count());
    const auto& back = Payload<InterpWordList>(Ask(0x095D000E, record));
    ASSERT_EQ(2u, back.Count());
    EXPECT_EQ(4u, back.Tail()->value);
}

TEST_F(LinkedObjectRecordNatives, aHandleOfAnotherTypeChangesNothing)
{
    // One entry is put in beforehand so that a setter which emptied the map before checking its
    // argument would be noticed by the final count.
    Record().tableA.Set(2, 2);
    // The three calls offer a list where a map belongs, a map where a list belongs, and a handle
    // to nothing.
    EXPECT_EQ(NativeStatus::Error, Call(0x095D0007, {Handle(record), Handle(NewEmpty(25))}));
    EXPECT_EQ(NativeStatus::Error, Call(0x095D0009, {Handle(record), Handle(NewEmpty(11))}));
    EXPECT_EQ(NativeStatus::Error, Call(0x095D0025, {Handle(record), Handle(-1)}));
    EXPECT_EQ(1u, Record().tableA.Count());
}

} // namespace
