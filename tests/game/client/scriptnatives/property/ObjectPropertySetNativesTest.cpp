// Classes 414 and 433: has-tests, typed reads with their defaults, stores, and the handlers
// both views share.
#include "game/client/scriptnatives/GameRecordNativeFixture.h"

#include "game/client/records/plain/PlainScriptRecords.h"

namespace {

using namespace game_record_test;

// Gives each test two fresh empty records, one of type 414 and one of type 433. Ids starting
// 0x019E run on the first and ids starting 0x01B1 on the second, except where a test mixes them on
// purpose.
class ObjectPropertySetNatives : public GameRecordNativeFixture {
protected:
    std::span<const PropertyRow> Properties() const override
    {
        // The span returned only points at the rows, so the array is static to outlive the call.
        static const PropertyRow rows[] = {{0x354, PropertyType::StringInfo},      {0x4D2, PropertyType::InstanceID},
                {0x92, PropertyType::UInt32},           {0x10001011, PropertyType::Int},
                {0x10001089, PropertyType::Enum},       {0x10000DF0, PropertyType::Enum},
                {0x1000069B, PropertyType::Enum},       {0x1000092B, PropertyType::Bool},
                {0x1000092A, PropertyType::Bool},       {0x1000058E, PropertyType::StringInfo},
                {0x1000305D, PropertyType::StringInfo}, {0x10003086, PropertyType::StringInfo},
                {0x10000777, PropertyType::Int}};
        return rows;
    }
    void SetUp() override
    {
        GameRecordNativeFixture::SetUp();
        set = NewEmpty(414);
        subset = NewEmpty(433);
    }
    // Returns the record's own collection by reference, so a test can plant or check properties
    // without going through a native.
    PropertyCollection& Set() const { return Payload<PlayerPropertyRecord>(set); }

    ScriptHandle set = kNullScriptHandle;
    ScriptHandle subset = kNullScriptHandle;
};

TEST_F(ObjectPropertySetNatives, typedReadsGiveTheirDefaultsWhenAbsent)
{
    // The second argument comes back below as the answer of 0x019E000A when nothing is stored; the
    // other reads in the list fall back to 0.
    GameDefaults::Set(0, 0x700000FF, 0);
    const std::pair<NativeId, std::int32_t> cases[] = {
        {0x019E0006, 0}, {0x019E0008, 0}, {0x019E000A, 0x700000FF}, {0x019E000C, 0},
        {0x019E000E, 0}, {0x019E0015, 0}, {0x019E0016, 0},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(expected, Ask(id, set)) << std::hex << id;
    EXPECT_EQ(0u, Ask64(0x019E0003, set));
}

TEST_F(ObjectPropertySetNatives, hasTestsLookAtPresenceWhateverTheType)
{
    // A bool property holding an integer value: has says yes, the typed read says no.
    PropertyValue wrong(0x10000777);
    ASSERT_TRUE(wrong.SetInt(1));
    // The value belongs to an Int property but is filed under a Bool id, so key and content
    // disagree. The has-test only finds the key and answers 1, while the typed read rejects the
    // content and gives its default 0.
    Set().Insert(0x1000092B, wrong);
    EXPECT_EQ(0, Ask(0x019E000E, set));
    EXPECT_EQ(1, Ask(0x019E000F, set));

    const std::pair<NativeId, NativeId> hasAndRead[] = {{0x019E0007, 0x019E0006}, {0x019E0009, 0x019E0008},
                                                        {0x019E000D, 0x019E000C}};
    Set().SetInt(0x10001011, -3);
    Set().SetEnum(0x10001089, 4);
    Set().SetEnum(0x10000DF0, 9);
    // Matched by index with the pairs above: pair 0 reads -3, pair 1 reads 4, pair 2 reads 9.
    const std::int32_t values[] = {-3, 4, 9};
    for (std::size_t i = 0; i < std::size(hasAndRead); ++i) {
        EXPECT_EQ(1, Ask(hasAndRead[i].first, set));
        EXPECT_EQ(values[i], Ask(hasAndRead[i].second, set));
    }
    EXPECT_EQ(0, Ask(0x019E000B, set));
}

TEST_F(ObjectPropertySetNatives, theInvalidIdIsStoredToo)
{
    // After storing 0 the read gives the same 0 as for an absent property, so only the has-test
    // can tell the two apart.
    ASSERT_EQ(NativeStatus::Done, Call(0x019E0005, Slots{Handle(set)} + Int64(0)));
    EXPECT_EQ(1, Ask(0x019E0004, set));
    EXPECT_EQ(0u, Ask64(0x019E0003, set));
    // Both halves of this id are non-zero, so a lost or swapped half would change the value read
    // back.
    ASSERT_EQ(NativeStatus::Done, Call(0x01B10006, Slots{Handle(subset)} + Int64(0x0200000000000042)));
    EXPECT_EQ(0x0200000000000042u, Ask64(0x01B10004, subset));
    EXPECT_EQ(1, Ask(0x01B10005, subset));
}

TEST_F(ObjectPropertySetNatives, textsAreCopiedAndReadEmptyWhenAbsent)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x01B10003, {Handle(subset), Handle(NewText(u"Ada"))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B1000B, {Handle(subset), Handle(NewText(u"title"))}));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B10001, {Handle(subset)}));
    EXPECT_EQ(u"Ada", LiteralOf(Result().AsInt()));
    ASSERT_EQ(NativeStatus::Done, Call(0x01B10009, {Handle(subset)}));
    EXPECT_EQ(u"title", LiteralOf(Result().AsInt()));
    EXPECT_EQ(1, Ask(0x01B1000A, subset));
    EXPECT_EQ(1, Ask(0x01B10002, subset));
    // Reading an absent text still ends in Done and hands out an empty text. The has-test for each
    // of these ids is the next id up, and must answer 0.
    for (const NativeId id : {0x019E0001u, 0x019E0013u, 0x019E0017u, 0x019E0019u}) {
        ASSERT_EQ(NativeStatus::Done, Call(id, {Handle(set)}));
        EXPECT_EQ(u"", LiteralOf(Result().AsInt())) << std::hex << id;
    }
    for (const NativeId id : {0x019E0002u, 0x019E0014u, 0x019E0018u, 0x019E001Au}) EXPECT_EQ(0, Ask(id, set));
}

TEST_F(ObjectPropertySetNatives, storesAndCopiesAddAbsentProperties)
{
    PropertyValue value(0x10001011);
    ASSERT_TRUE(value.SetInt(12));
    // The native is given no property id: the value carries its own, 0x10001011, and that is where
    // 0x019E0006 then finds the 12.
    EXPECT_EQ(1, Ask(0x019E0010, set, {Handle(NewValue(39, value))}));
    EXPECT_EQ(12, Ask(0x019E0006, set));

    PropertyCollection more;
    more.SetEnum(0x1000069B, 3);
    more.SetBool(0x1000092A, true);
    EXPECT_EQ(1, Ask(0x01B10008, set, {Handle(NewValue(166, more))})); // the shared handler on a 414
    EXPECT_EQ(3, Ask(0x019E0015, set));
    EXPECT_EQ(1, Ask(0x019E0016, set));
    // The copied collection has no entry for this property, so the 12 stored earlier must survive
    // the copy.
    EXPECT_EQ(12, Ask(0x019E0006, set));
}

TEST_F(ObjectPropertySetNatives, aReceiverOfAnotherTypeOrAMissingArgumentFails)
{
    const ScriptHandle other = NewEmpty(393);
    // A receiver of the wrong type is an error even for a has-test, not a plain answer of 0.
    EXPECT_EQ(NativeStatus::Error, Call(0x019E0002, {Handle(other)}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(0x019E0010, {Handle(set), Handle(other)}));
    // The id argument is 64 bits wide, so a single Int slot does not satisfy it and the call must
    // fail before it stores anything.
    EXPECT_EQ(NativeStatus::Error, Call(0x019E0005, {Handle(set), Int(1)}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_TRUE(Set().IsEmpty());
}

} // namespace
