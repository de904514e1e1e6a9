// Class 393 through its natives: integer, id, time and text properties with the values that
// remove them, the attachment, and the match against a collection.
#include "game/client/scriptnatives/GameRecordNativeFixture.h"

#include "game/client/records/plain/ScriptStateRecords.h"

namespace {

using namespace game_record_test;

// Tests a listing whose values mostly live in one property collection, reached by a setter and a
// getter native for each property. SetUp makes a fresh record, and tests look into its collection
// where the getters cannot tell a stored default from a missing property. The setters differ in
// which values remove a property, so integers, ids and times are checked separately. Texts are
// copied, the match fills in defaults for missing properties, and failed calls must change neither
// the frame nor the record.
class AuctionListingNatives : public GameRecordNativeFixture {
protected:
    std::span<const PropertyRow> Properties() const override
    {
        // The table gives each property its type. The Struct row allows a nested collection, and
        // the UInt32 row is the word read from inside it.
        static const PropertyRow rows[] = {{0x10000002, PropertyType::InstanceID}, {0x100002AC, PropertyType::Int},
                {0x10000D96, PropertyType::Int},        {0x10000F8C, PropertyType::InstanceID},
                {0x100003A3, PropertyType::Int},        {0x10000E84, PropertyType::Int},
                {0x10000AD1, PropertyType::Int},        {0x10000AD0, PropertyType::InstanceID},
                {0x10000D94, PropertyType::TimeStamp},  {0x10000BAA, PropertyType::InstanceID},
                {0x1000074C, PropertyType::StringInfo}, {0x10000A07, PropertyType::StringInfo},
                {0x100003A2, PropertyType::Int},        {0x10001CB2, PropertyType::TimeStamp},
                {0x100041CC, PropertyType::Int},        {0x1000507C, PropertyType::Enum},
                {0x10000421, PropertyType::UInt32},     {0x10000999, PropertyType::Struct}};
        return rows;
    }
    void SetUp() override
    {
        GameRecordNativeFixture::SetUp();
        record = NewEmpty(393);
        // A fatal failure in SetUp makes Google Test skip the test body, so no test runs on a null
        // record.
        ASSERT_NE(kNullScriptHandle, record);
    }
    AuctionListing& Record() const { return Payload<AuctionListing>(record); }

    ScriptHandle record = kNullScriptHandle;
};

// One setter and getter pair with its property, and whether writing 0 or -1 takes the property out
// of the collection.
struct IntCase {
    NativeId set;
    NativeId get;
    PropertyID id;
    bool zeroRemoves;
    bool minusOneRemoves;
};

TEST_F(AuctionListingNatives, integerPropertiesStoreReadAndRemoveAsEachNativeSays)
{
    // Two rows stand out: 0x01890005 stores 0 like any other number, and 0x01890006 treats both 0
    // and -1 as removal.
    const IntCase cases[] = {
        {0x01890002, 0x0189000F, 0x100002AC, true, false},  {0x01890003, 0x01890010, 0x10000D96, true, false},
        {0x01890005, 0x01890011, 0x100003A3, false, false}, {0x01890006, 0x01890012, 0x10000E84, true, true},
        {0x01890008, 0x01890013, 0x10000AD1, true, false},  {0x0189001E, 0x0189001F, 0x100003A2, true, false},
        {0x0189002A, 0x01890029, 0x100041CC, true, false},
    };
    for (const IntCase& k : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << k.set);
        EXPECT_EQ(0, Ask(k.get, record));
        ASSERT_EQ(NativeStatus::Done, Call(k.set, {Handle(record), Int(5)}));
        EXPECT_EQ(5, Ask(k.get, record));
        ASSERT_EQ(NativeStatus::Done, Call(k.set, {Handle(record), Int(0)}));
        // The getter returns 0 for a stored 0 and for a missing property alike, so the collection
        // itself has to be asked.
        EXPECT_EQ(!k.zeroRemoves, Record().properties.Contains(k.id));
        EXPECT_EQ(0, Ask(k.get, record));
        // Where 0 removed the property, this write starts without it. The check then shows whether
        // -1 is stored, and for 0x01890006 it must not be.
        ASSERT_EQ(NativeStatus::Done, Call(k.set, {Handle(record), Int(-1)}));
        EXPECT_EQ(!k.minusOneRemoves, Record().properties.Contains(k.id));
    }
}

TEST_F(AuctionListingNatives, idPropertiesReadTheInvalidIdWhenAbsentAndItRemovesThem)
{
    const std::pair<NativeId, NativeId> cases[] = {
        {0x01890001, 0x01890016}, {0x01890004, 0x01890017}, {0x01890009, 0x0189001C}, {0x0189000C, 0x01890019}};
    for (const auto& [set, get] : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << set);
        // An absent id reads as 0, the same value that removes it below.
        EXPECT_EQ(0u, Ask64(get, record));
        ASSERT_EQ(NativeStatus::Done, Call(set, Slots{Handle(record)} + Int64(0x0200000012345678)));
        EXPECT_EQ(0x0200000012345678u, Ask64(get, record));
        ASSERT_EQ(NativeStatus::Done, Call(set, Slots{Handle(record)} + Int64(0)));
        EXPECT_EQ(0u, Ask64(get, record));
    }
    // All four ids were removed again, so nothing may be left behind.
    EXPECT_TRUE(Record().properties.IsEmpty());
    // The owner is a plain field of the record and not a property, which is why it is set directly
    // and read by a native of its own.
    Record().owner = 0x77;
    EXPECT_EQ(0x77u, Ask64(0x01890018, record));
}

TEST_F(AuctionListingNatives, timesReadMinusOneUntilSetAndTheFirstCanBeRemoved)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x01890014, {Handle(record)}));
    // A missing time reads as -1, which keeps it apart from a stored time of 0.
    EXPECT_EQ(-1.0, ResultTime());
    ASSERT_EQ(NativeStatus::Done, Call(0x0189000A, Slots{Handle(record)} + Double(12.5)));
    ASSERT_EQ(NativeStatus::Done, Call(0x01890022, Slots{Handle(record)} + Double(3.0)));
    ASSERT_EQ(NativeStatus::Done, Call(0x01890014, {Handle(record)}));
    EXPECT_EQ(12.5, ResultTime());
    // Removes the first time; the second one must keep its 3.0.
    ASSERT_EQ(NativeStatus::Done, Call(0x01890021, {Handle(record)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01890014, {Handle(record)}));
    EXPECT_EQ(-1.0, ResultTime());
    ASSERT_EQ(NativeStatus::Done, Call(0x01890023, {Handle(record)}));
    EXPECT_EQ(3.0, ResultTime());
}

TEST_F(AuctionListingNatives, textsAreCopiedInAndOut)
{
    const ScriptHandle text = NewText(u"Sword");
    ASSERT_EQ(NativeStatus::Done, Call(0x0189000D, {Handle(record), Handle(text)}));
    // Changes the script's text after it was handed over; the listing must still say Sword.
    Payload<StringInfo>(text).SetLiteral(RefWString(u"changed"), false);
    ASSERT_EQ(NativeStatus::Done, Call(0x0189001A, {Handle(record)}));
    EXPECT_EQ(u"Sword", LiteralOf(Result().AsInt()));
    // Reads the other text property, which was never set and gives an empty literal.
    ASSERT_EQ(NativeStatus::Done, Call(0x0189001B, {Handle(record)}));
    EXPECT_EQ(u"", LiteralOf(Result().AsInt()));
}

TEST_F(AuctionListingNatives, matchingComparesSixPropertiesWithMissingOnesAsDefaults)
{
    const ScriptHandle empty = NewValue(166, PropertyCollection());
    // Nothing is set on either side, so all compared values are defaults and the two match.
    EXPECT_EQ(1, Ask(0x01890020, record, {Handle(empty)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01890003, {Handle(record), Int(4)}));
    // The record's 4 now stands against the default for the missing property, so the match fails.
    EXPECT_EQ(0, Ask(0x01890020, record, {Handle(empty)}));
    PropertyCollection same;
    // Setting the one differing property is enough; the others are missing on both sides and count
    // as equal.
    same.SetInt(0x10000D96, 4);
    EXPECT_EQ(1, Ask(0x01890020, record, {Handle(NewValue(166, same))}));
}

TEST_F(AuctionListingNatives, theKindEnumReadsOneWhenAbsent)
{
    // Unlike the integer properties, this one has 1 as its default and not 0.
    EXPECT_EQ(1, Ask(0x0189002C, record));
    ASSERT_EQ(NativeStatus::Done, Call(0x0189002B, {Handle(record), Int(7)}));
    EXPECT_EQ(7, Ask(0x0189002C, record));
}

TEST_F(AuctionListingNatives, theAttachmentIsCopiedAndItsIdWordReadFromANestedCollection)
{
    EXPECT_EQ(0, Ask(0x01890025, record)); // the default id word
    PropertyValue nested;
    // The value takes its type from the property table, where this id is a Struct and so has a
    // nested collection.
    ASSERT_TRUE(nested.InitForProperty(0x10000999));
    // The payload is made unshared before the nested collection is written to.
    ASSERT_NE(nullptr, nested.MakePayloadUnique());
    ASSERT_NE(nullptr, nested.GetSubCollection());
    nested.GetWritableSubCollection()->SetUInt(0x10000421, 0x41000009);
    ASSERT_EQ(NativeStatus::Done, Call(0x01890007, {Handle(record), Handle(NewValue(39, nested))}));
    EXPECT_EQ(0x41000009, Ask(0x01890025, record));
    // The getter returns the attachment as a property value record, still of type Struct.
    ASSERT_EQ(NativeStatus::Done, Call(0x01890015, {Handle(record)}));
    EXPECT_EQ(PropertyType::Struct, Payload<PropertyValue>(Result().AsInt()).GetType());
}

TEST_F(AuctionListingNatives, aBadReceiverOrHandleFailsWithTheFrameUntouched)
{
    const ScriptHandle other = NewEmpty(407);
    // The cases are a handle to nothing, a receiver of another class, a bad text handle, a match
    // against something that is no collection, and a missing argument.
    const std::pair<NativeId, Slots> calls[] = {
        {0x0189000F, {Handle(-1)}},
        {0x0189000F, {Handle(other)}},
        {0x0189000D, {Handle(record), Handle(-1)}},
        {0x01890020, {Handle(record), Handle(other)}},
        {0x01890002, {Handle(record)}}, // the argument slot missing
    };
    for (const auto& [id, slots] : calls) {
        EXPECT_EQ(NativeStatus::Error, Call(id, slots)) << std::hex << id;
        EXPECT_TRUE(FrameUntouched());
    }
    // The failed setter calls must not have stored anything on the way.
    EXPECT_TRUE(Record().properties.IsEmpty());
}

} // namespace
