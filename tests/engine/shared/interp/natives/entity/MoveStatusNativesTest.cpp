// The movement report (class 129): its natives, and the completions and hooks that end a
// script's wait for a move with a report in the variable its reference names.
#include "EntityNativeFixture.h"

#include "engine/shared/entity/ScriptWaitRecord.h"
#include "engine/shared/interp/natives/entity/MoveStatusNatives.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/physics/aimove/MoveStatus.h"
#include "engine/shared/physics/aimove/ScriptMoveRequests.h"

namespace entity_native_test {
namespace {

using namespace interp_natives;

// The fields hold distinct values, so a native that reads the wrong one answers a number the tests
// can tell apart: status 15, move 9, and a vector whose y is its only negative component.
MoveStatusReport SampleReport()
{
    MoveStatusReport r;
    r.status = 15;
    r.target = 0x1234;
    r.vector = Vec3(1.0f, -2.0f, 0.5f);
    r.moveId = 9;
    return r;
}

// Registration has to happen in RegisterMoreBeforeStart, so that the report's value type and the
// suspending native are known before the interpreter starts. The tests then either call a report's
// natives directly, or suspend a script call with Wait and end that wait through MoveScriptHooks.
class MoveStatusNatives : public EntityNativeFixture {
protected:
    void RegisterMoreBeforeStart() override
    {
        RegisterMoveStatusValueType();
        ContributeNativeRows(InterpServiceNativeRows()); // 2496.4, the suspension that starts nothing
        EntityNativeFixture::RegisterMoreBeforeStart();
    }
    void TearDown() override
    {
        // The hooks are reached through static calls and are not part of the fixture object, so
        // they are reset here to keep one test's hooks out of the next.
        MoveScriptHooks::Reset();
        EntityNativeFixture::TearDown();
    }
    // 2496.4 with its reference in slots 3-4 naming local 1: a call that waits for a report.
    NativeStatus Wait()
    {
        waitOn = NewValueObject(kMoveStatusReportType, &report);
        // A native id carries the class in its high half and the method in its low half: 0x09C0 is
        // 2496 and 0x0004 is 4.
        return Call(0x09C00004, Slots{Handle(waitOn), Int(0)} + Ref(1));
    }

    MoveStatusReport report = SampleReport();
    ScriptHandle waitOn = kNullScriptHandle;
};

TEST_F(MoveStatusNatives, aReportAnswersItsStatusVectorAndMove)
{
    const ScriptHandle h = NewValueObject(kMoveStatusReportType, &report);
    ASSERT_NE(kNullScriptHandle, h);
    ASSERT_EQ(NativeStatus::Done, Call(0x00810001, {Handle(h)}));
    EXPECT_EQ(15, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00810003, {Handle(h)}));
    EXPECT_EQ(9, Result().AsInt());
    ASSERT_EQ(NativeStatus::Done, Call(0x00810002, {Handle(h)}));
    // The result slot holds the handle of a Vec3 object, so the components are read through its
    // payload.
    const Vec3& v = Payload<Vec3>(Result().AsInt());
    EXPECT_FLOAT_EQ(-2.0f, v.y);
    EXPECT_EQ(NativeStatus::Error, Call(0x00810001, {Handle(NewEmpty(kVec3Type))})) << "not a report";
}

TEST_F(MoveStatusNatives, aReportTellsItsTargetAndTheKindOfItsStatus)
{
    ASSERT_TRUE(Returned(Call(0x00810004, {Handle(NewValueObject(kMoveStatusReportType, &report))}), 2));
    EXPECT_EQ(0x1234u, Result64());
    struct Case {
        std::uint32_t status;
        bool arrived;
        bool other;
        bool eleven;
    };
    // For each of these statuses exactly one of the three predicates holds: 15 is arrived, 11 and
    // 18 share the third, and 0 and 12 fall to the second.
    for (const Case& row : {Case{15, true, false, false}, Case{11, false, false, true}, Case{18, false, false, true},
                            Case{0, false, true, false}, Case{12, false, true, false}}) {
        report.status = row.status;
        const ScriptHandle h = NewValueObject(kMoveStatusReportType, &report);
        ASSERT_EQ(NativeStatus::Done, Call(0x00810005, {Handle(h)}));
        EXPECT_EQ(row.arrived ? 1 : 0, Result().AsInt()) << row.status;
        ASSERT_EQ(NativeStatus::Done, Call(0x00810006, {Handle(h)}));
        EXPECT_EQ(row.other ? 1 : 0, Result().AsInt()) << row.status;
        ASSERT_EQ(NativeStatus::Done, Call(0x00810007, {Handle(h)}));
        EXPECT_EQ(row.eleven ? 1 : 0, Result().AsInt()) << row.status;
    }
}

TEST_F(MoveStatusNatives, theWakeHookPutsACopyOfTheReportIntoTheWaitingVariable)
{
    Local(1) = Int(-1);
    ASSERT_EQ(NativeStatus::Suspended, Wait());
    ScriptWaitRecord record;
    record.bytes = context->base->callId.bytes;
    MoveStatusReport ended = SampleReport();
    ended.status = 6;
    // The record matches the suspended call, but the native id does not. The refusal must leave
    // the wait in place, because the next call wakes the same record with the right id.
    EXPECT_FALSE(MoveScriptHooks::Get().wakeScript(record, move_natives::kWaitForMove, ended))
        << "the call waits in another native";
    ASSERT_TRUE(MoveScriptHooks::Get().wakeScript(record, move_natives::kWaitForMoveOnly, ended));
    const MoveStatusReport& written = Payload<MoveStatusReport>(Local(1).AsInt());
    // Status 6 comes from the report that ended the wait; the one handed to Wait had 15.
    EXPECT_EQ(6u, written.status);
    EXPECT_EQ(0x1234u, written.target);
    ASSERT_EQ(1u, resumed.size());
    EXPECT_FALSE(CompleteNative_09C0_0004(context->base->callId, ended)) << "woken once";
    EXPECT_FALSE(MoveScriptHooks::Get().wakeScript(ScriptWaitRecord(), 0x12345678, ended)) << "no such wait";
}

TEST_F(MoveStatusNatives, anEntityFunctionWithoutAnEntityIsNotCalled)
{
    // With a null entity the hook answers 3 and does not run a script function.
    EXPECT_EQ(3u, MoveScriptHooks::Get().callEntityFunction(nullptr, move_natives::kEntityMoveFinished, report));
}

TEST(MoveStatusReport, survivesItsArchiveAndRefusesAForgedExtraCount)
{
    MoveStatusReport r = SampleReport();
    r.extra = {1, 2};
    MemoryArchive writer;
    ASSERT_TRUE(writer.InitForWrite());
    r.Serialize(writer);
    const BufferSlice written = writer.GetWrittenSlice();
    std::vector<std::uint8_t> raw(written.GetData(), written.GetData() + written.GetLength());
    MoveStatusReport copy;
    MemoryArchive reader(BufferSlice(raw.data(), static_cast<std::uint32_t>(raw.size())));
    copy.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(r.extra, copy.extra);
    EXPECT_FLOAT_EQ(0.5f, copy.vector.z);

    // Raising the third byte turns the stored count of 2 into a far larger one than the remaining
    // bytes can supply. The reader has to go into error and leave the list empty, not size it from
    // the count.
    raw[32 + 2] = 0x40; // the extra count, after 4 + 4 + 8 + 12 + 4 bytes
    MoveStatusReport forged;
    MemoryArchive bad(BufferSlice(raw.data(), static_cast<std::uint32_t>(raw.size())));
    forged.Serialize(bad);
    EXPECT_TRUE(bad.IsInError());
    EXPECT_TRUE(forged.extra.empty());
}

} // namespace
} // namespace entity_native_test
