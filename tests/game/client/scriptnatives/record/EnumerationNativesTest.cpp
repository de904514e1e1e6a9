// The enumeration iterator, query parameter list, located record and sample list natives
// through a prepared call.
#include <string>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/ScriptRecord3461.h"
#include "game/client/scriptnatives/GameNativeFixture.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace {

using namespace game_native_test;

// The property world is a member, so it is built before SetUp registers the natives and is
// destroyed after TearDown.
class EnumerationNatives : public GameNativeFixture {
public:
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }
    proptest::PropertyTestWorld world;
};

// Walks one mapper from start to end and checks value and mask together at each step.
TEST_F(EnumerationNatives, iteratorWalksTheMapperAndMasksOnlyBitNumbers)
{
    const ScriptHandle it = NewEmpty(2760);
    ASSERT_NE(kNullScriptHandle, it);
    EXPECT_EQ(1, RunInt(0x0AC80002, {Handle(it)})); // a new iterator is at its end
    // At the end there is no value to turn into a mask, so the mask is 0.
    EXPECT_EQ(0, RunInt(0x0AC80006, {Handle(it)}));
    // Points the iterator at a mapper of the property world, which takes it off its end position.
    Run(0x0AC80001, {Handle(it), Int(MasterProperty::kGroupNameMapperKey)});
    std::uint32_t masks = 0;
    int steps = 0;
    // The step limit turns an iterator that never advances into a failed count instead of an
    // endless loop.
    while (RunInt(0x0AC80003, {Handle(it)}) == 1 && steps < 10) {
        const std::int32_t value = RunInt(0x0AC80005, {Handle(it)});
        const std::int32_t mask = RunInt(0x0AC80006, {Handle(it)});
        // Bit numbers start at 1: value 1 gives mask 1, value 2 gives 2 and value 3 gives 4.
        EXPECT_EQ(1 << (value - 1), mask);
        masks |= static_cast<std::uint32_t>(mask);
        Run(0x0AC80004, {Handle(it)});
        ++steps;
    }
    EXPECT_EQ(3, steps);
    // Three single-bit masks can only combine to 7 if the values 1, 2 and 3 came up once each, so
    // this also rules out repeats.
    EXPECT_EQ(7u, masks);
    EXPECT_EQ(1, RunInt(0x0AC80002, {Handle(it)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x0AC80006, {Handle(NewEmpty(3461))}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(EnumerationNatives, queryListKeepsOnlyKnownParameters)
{
    const ScriptHandle list = NewEmpty(4067);
    ASSERT_EQ(NativeStatus::Done, Call(0x0FE30001, {Handle(list)}));
    // An empty list yields an empty text, without the leading question mark.
    EXPECT_EQ(u"", std::u16string(Payload<InterpString>(Result().AsInt()).text.GetView()));
    // Five keys go in and two parameters come out below; the others are dropped silently, without
    // an error from the call.
    for (const std::int32_t key : {0, 60, -1, 3, 8})
        Run(0x0FE30002, {Handle(list), Int(key), Handle(interp_natives::NewStringObject(RefWString(u"v")))});
    ASSERT_EQ(NativeStatus::Done, Call(0x0FE30001, {Handle(list)}));
    EXPECT_EQ(u"?a.loginid=v&f.character=v", std::u16string(Payload<InterpString>(Result().AsInt()).text.GetView()));
    // The key is one used above, so the refusal comes from the text handle, which resolves to
    // nothing.
    EXPECT_EQ(NativeStatus::Error, Call(0x0FE30002, {Handle(list), Int(3), Handle(-1)}));
}

TEST_F(EnumerationNatives, locatedRecordSecondIdFallsBackToTheFirst)
{
    const ScriptHandle r = NewEmpty(3461);
    // The first id has to be in place before the second, which is compared with it.
    Run(0x0D850006, {Handle(r), Int(40)});
    // An equal second id is stored as 0, and the getter then answers with the first id, 40. A
    // different one, 41, is stored and returned as it is.
    Run(0x0D85000B, {Handle(r), Int(40)});
    EXPECT_EQ(0u, Payload<ScriptRecord3461>(r).secondId);
    EXPECT_EQ(40, RunInt(0x0D85000C, {Handle(r)}));
    Run(0x0D85000B, {Handle(r), Int(41)});
    EXPECT_EQ(41, RunInt(0x0D85000C, {Handle(r)}));
    EXPECT_EQ(-1, RunInt(0x0D850002, {Handle(r)}));
    EXPECT_EQ(0, RunInt(0x0D85000A, {Handle(r)}));
    Run(0x0D85000E, {Handle(r), Int(2)});
    EXPECT_EQ(1, RunInt(0x0D85000F, {Handle(r)}));
    // All digits differ, so swapped halves of the 64-bit value would be noticed.
    Run(0x0D850010, Slots{Handle(r)} + Id(0x0123456789ABCDEFull));
    ASSERT_EQ(NativeStatus::Done, Call(0x0D850011, {Handle(r)}));
    EXPECT_EQ(0x0123456789ABCDEFull, Result64());

    Position where;
    where.region = 1;
    where.blockX = 2;
    where.blockY = 3;
    where.cell = 4;
    where.frame.origin = Vec3{1.0f, 2.0f, 3.0f};
    // Asked while the record has no position yet; the next call stores one.
    EXPECT_EQ(0, RunInt(0x0D850015, {Handle(r)}));
    Run(0x0D850012, {Handle(r), Handle(NewValue(interp_natives::kPositionType, where))});
    EXPECT_TRUE(Payload<ScriptRecord3461>(r).position == where);
    // The position can be read in two ways: copied into an object the script supplies, or returned
    // as the result's own handle.
    const ScriptHandle out = NewEmpty(interp_natives::kPositionType);
    Run(0x0D850014, {Handle(r), Handle(out)});
    EXPECT_TRUE(Payload<Position>(out) == where);
    ASSERT_EQ(NativeStatus::Done, Call(0x0D850013, {Handle(r)}));
    EXPECT_TRUE(Payload<Position>(Result().AsInt()) == where);
    EXPECT_EQ(NativeStatus::Error, Call(0x0D850014, {Handle(r), Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(EnumerationNatives, sampleListAppendsWholeEntries)
{
    const ScriptHandle list = NewEmpty(3911);
    EXPECT_EQ(0, RunInt(0x0F470002, {Handle(list)}));
    // One entry takes the list, a 64-bit id, two floats and a double in this order. The two floats
    // differ so that an exchange would show in the comparison below.
    Run(0x0F470001, Slots{Handle(list)} + Id(7) + Slots{Float(1.5f), Float(2.5f)} + Double(9.25));
    EXPECT_EQ(1, RunInt(0x0F470002, {Handle(list)}));
    const TimedIdEntry& e = Payload<ScriptRecord3911>(list).entries[0];
    EXPECT_EQ((TimedIdEntry{7, 1.5f, 2.5f, 9.25}), e);
    // The call ends after the id. An incomplete entry is refused as a whole.
    EXPECT_EQ(NativeStatus::Error, Call(0x0F470001, Slots{Handle(list)} + Id(7), 3));
}

} // namespace
