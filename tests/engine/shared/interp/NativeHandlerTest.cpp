/*
 * Checks how natives read arguments, resolve handles and references, and return results, all on a
 * hand-built call stack. The fixture lays down a caller frame with four locals; EnterNative pushes
 * the arguments deepest first and opens the native's frame above them. Slot 1 is therefore the
 * argument pushed last, directly below fp, and higher slots lie deeper. A successful return writes
 * its result where the argument block began and restores the caller's fp, ip and record, while a
 * failed native leaves all of them alone.
 */
#include "engine/shared/interp/NativeHandler.h"

#include <gtest/gtest.h>

#include "engine/shared/interp/NativeStackFixture.h"

namespace {

constexpr std::uint32_t kRecordType = 57;
constexpr std::uint32_t kOtherType = 58;

struct Record {
    std::int32_t total = 0;
};

// A method taking (int, double, short, short, int): adds everything to the record's total and
// returns the sum of the double and the ints as a double.
NativeStatus SumNative(InterpCallContext* context)
{
    // The receiver is resolved before anything is changed, so a bad handle can leave with the
    // record untouched and the arguments still on the stack.
    auto* record = ResolveArgumentHandleAs<Record>(context, 1, kRecordType);
    if (record == nullptr) {
        return NativeStatus::Error;
    }
    const std::int32_t a = InterpArgInt(context, 2);
    // A double takes two slots, here 3 and 4, which is why the next argument is in slot 5.
    const double d = InterpArgDouble(context, 3);
    const std::int16_t s1 = InterpArgShort(context, 5);
    const std::int16_t s2 = InterpArgShort(context, 6);
    const std::int32_t b = InterpArgInt(context, 7);
    record->total += a + s1 + s2 + b;
    // Returning pops the frame and overwrites the argument block, so every argument has to be read
    // before this call.
    return ReturnDouble(context, d + a + s1 + s2 + b);
}

using NativeHandlerFrame = NativeStackFixture;

void PushExampleArguments(NativeStackFixture& f, std::int32_t receiver)
{
    const std::uint64_t bits = DoubleToBits(0.5);
    // The first value listed lands in slot 7 and the receiver in slot 1. The double's low half is
    // pushed first and so sits in slot 4, below its high half in slot 3. Slot 5 holds 0x0000FFFE,
    // which reads as the short -2, and slot 6 holds 0x00010007, whose low half reads as 7.
    f.EnterNative({IntArg(1000), IntArg(0x00010007), IntArg(0x0000FFFE), InterpValue::Make(std::uint32_t(bits), InterpTag::Double),
                   InterpValue::Make(std::uint32_t(bits >> 32), InterpTag::Double), IntArg(20), HandleArg(receiver)});
}

TEST_F(NativeHandlerFrame, readsTheExampleArgumentsFromTheirSlotsAndPushesADoubleLowHalfFirst)
{
    Record record;
    Bind(3, kRecordType, &record);
    PushExampleArguments(*this, 3);
    // Kept because the return steps rec back; the caller's record must then be the one just before
    // this.
    InterpFrameRecord* nativeRecord = context.rec;

    ASSERT_EQ(NativeStatus::Done, SumNative(&context));

    // 20 + 7 (low half of slot 5) + -2 (low half of slot 6) + 1000
    EXPECT_EQ(1025, record.total);
    // Seven argument slots are gone and two result slots have taken their place, starting at the
    // same address.
    EXPECT_EQ(argumentBlockStart + 2, context.sp);
    EXPECT_EQ(InterpTag::Double, argumentBlockStart[0].Tag());
    EXPECT_EQ(InterpTag::Double, argumentBlockStart[1].Tag());
    // The integers add up to 1025 and the double adds 0.5.
    EXPECT_DOUBLE_EQ(1025.5, BitsToDouble(ReadTwoSlotBits(argumentBlockStart)));
    EXPECT_EQ(nativeRecord - 1, context.rec);
    EXPECT_EQ(block->values, context.fp);
    // This is the address EnterNative saved in the caller's record, not one kept in the native's
    // own.
    EXPECT_EQ(kCallerCode + 2, context.ip);
}

// One way for a receiver to be unusable. Handle 2 is bound in every case, with typeId and with or
// without a payload; handle is what the native is actually given, so it may name a different
// entry.
struct BadReceiver {
    const char* what;
    std::int32_t handle;
    bool bindWithoutPayload;
    std::uint32_t typeId;
};

class NativeHandlerBadReceiver : public NativeStackFixture, public ::testing::WithParamInterface<BadReceiver> {};

TEST_P(NativeHandlerBadReceiver, failsWithStatus3AndLeavesTheFrameAsItWas)
{
    static Record record;
    const BadReceiver& c = GetParam();
    if (c.bindWithoutPayload) {
        Bind(2, c.typeId, nullptr);
    } else {
        Bind(2, c.typeId, &record);
    }
    PushExampleArguments(*this, c.handle);
    // A copy of the whole context, taken after the frame is entered, to compare each pointer with
    // once the native has failed.
    const InterpCallContext before = context;
    const InterpValue topArgument = context.fp[-1];

    EXPECT_EQ(NativeStatus::Error, SumNative(&context)) << c.what;

    EXPECT_EQ(before.sp, context.sp);
    EXPECT_EQ(before.fp, context.fp);
    EXPECT_EQ(before.ip, context.ip);
    EXPECT_EQ(before.rec, context.rec);
    // Equal pointers alone would not show a result written over the arguments, so the topmost
    // argument's value is compared as well.
    EXPECT_EQ(topArgument.value, context.fp[-1].value);
}

// The fixture's table has eight entries. Handle 5 is in range but unbound, 8 is the first index
// past the end, and the last two cases reach entry 2 but fail on its payload or its type.
INSTANTIATE_TEST_SUITE_P(Cases, NativeHandlerBadReceiver,
                         ::testing::Values(BadReceiver{"null handle", -1, false, kRecordType},
                                           BadReceiver{"free entry", 5, false, kRecordType},
                                           BadReceiver{"handle at the table's end", 8, false, kRecordType},
                                           BadReceiver{"handle far beyond the table", 0x7FFFFFFF, false, kRecordType},
                                           BadReceiver{"entry without payload", 2, true, kRecordType},
                                           BadReceiver{"object of another value type", 2, false, kOtherType}));

TEST_F(NativeHandlerFrame, typedResolveWithATypeListAcceptsEveryListedType)
{
    static constexpr std::uint32_t kRecordFamily[] = {400, 401, 402};
    Record a, b;
    Bind(1, 401, &a);
    // Type 403 lies just outside the list of 400 to 402, so b must be refused by the typed form.
    Bind(2, 403, &b);
    EnterNative({HandleArg(2), HandleArg(1)});

    EXPECT_EQ(&a, ResolveArgumentHandleAs<Record>(&context, 1, kRecordFamily));
    EXPECT_EQ(nullptr, ResolveArgumentHandleAs<Record>(&context, 2, kRecordFamily));
    EXPECT_EQ(&b, ResolveArgumentHandle(&context, 2)); // the untyped form does not look at the type
}

TEST_F(NativeHandlerFrame, entityResolveAcceptsOnlyTheScriptObjectOfAnEngineObject)
{
    int entity = 0;
    int other = 0;
    // The one accepted combination: type id 0, the runtime flag set, the data id flag clear and a
    // payload present. Each of the next four bindings departs from it in a single point.
    Bind(1, 0, &entity).flags = ReferenceTable::kFlagRuntime;                                  // an entity's
    Bind(2, 0, &other);                                                                       // plain script object
    Bind(3, kRecordType, &other).flags = ReferenceTable::kFlagRuntime;                         // value object
    Bind(4, 0, &other).flags = ReferenceTable::kFlagRuntime | ReferenceTable::kFlagFromDataId; // from a data id
    Bind(5, 0, nullptr).flags = ReferenceTable::kFlagRuntime;                                  // entity gone
    EnterNative({HandleArg(0x7FFFFFFF), HandleArg(-1), HandleArg(5), HandleArg(4), HandleArg(3), HandleArg(2),
                 HandleArg(1)});

    EXPECT_EQ(&entity, ResolveArgumentEntity(&context, 1));
    // Slots 2 to 5 hold handles 2 to 5, slot 6 holds -1 and slot 7 a handle far past the table.
    for (std::uint32_t slot = 2; slot <= 7; ++slot) {
        EXPECT_EQ(nullptr, ResolveArgumentEntity(&context, slot)) << "slot " << slot;
    }
}

TEST_F(NativeHandlerFrame, aNativeWithoutArgumentsOrResultStillPopsItsFrame)
{
    EnterNative({});
    // With no arguments the block is empty, so fp is also where sp must end up after the return.
    InterpValue* fpAtCall = context.fp;

    EXPECT_EQ(NativeStatus::Done, ReturnFromNative(&context));

    EXPECT_EQ(fpAtCall, context.sp);
    EXPECT_EQ(block->records, context.rec);
    EXPECT_EQ(block->values, context.fp);
    EXPECT_EQ(kCallerCode + 2, context.ip);
}

TEST_F(NativeHandlerFrame, twoSlotResultsCarryTheirTagInBothSlots)
{
    struct Case {
        InterpTag tag;
        std::uint64_t bits;
    };
    const Case cases[] = {{InterpTag::Time, DoubleToBits(12.25)}, {InterpTag::Int64, 0x0123456789ABCDEFull}};
    for (const Case& c : cases) {
        // Builds a fresh stack for each case, since the return in the previous round has already
        // left the native frame.
        SetUp();
        EnterNative({IntArg(1), IntArg(2), IntArg(3)});
        ASSERT_EQ(NativeStatus::Done, ReturnFromNative(&context, c.bits, c.tag));
        EXPECT_EQ(argumentBlockStart + 2, context.sp);
        // The low half comes first: the Int64 case must leave 0x89ABCDEF in the first slot and
        // 0x01234567 in the second.
        EXPECT_EQ(static_cast<std::uint32_t>(c.bits), argumentBlockStart[0].value);
        EXPECT_EQ(static_cast<std::uint32_t>(c.bits >> 32), argumentBlockStart[1].value);
        EXPECT_EQ(c.tag, argumentBlockStart[0].Tag());
        EXPECT_EQ(c.tag, argumentBlockStart[1].Tag());
    }
}

TEST_F(NativeHandlerFrame, aOneSlotResultReplacesTheArguments)
{
    EnterNative({IntArg(5), HandleArg(-1)});
    // A bool is returned as the integer 1 with the Int tag, in one slot, so sp ends one past the
    // block's start although two arguments were passed.
    ASSERT_EQ(NativeStatus::Done, ReturnBool(&context, true));
    EXPECT_EQ(argumentBlockStart + 1, context.sp);
    EXPECT_EQ(1u, argumentBlockStart[0].value);
    EXPECT_EQ(InterpTag::Int, argumentBlockStart[0].Tag());
}

TEST_F(NativeHandlerFrame, aReferenceWithContainerMinusOneNamesTheCallersOwnStackSlot)
{
    block->values[2] = HandleArg(-1);
    // index in the lower-numbered slot (2), container in slot 3
    EnterNative({HandleArg(-1), IntArg(2), HandleArg(-1)});

    // A reference is passed as two slots and named by the lower one. With container -1 the index
    // counts from the base of the call's stack, so index 2 is the caller's third local.
    InterpValue* target = ResolveArgumentReference(&context, 2);
    // The result points at the live slot, not at a copy, so what a native writes through it is
    // seen by the caller.
    ASSERT_EQ(block->values + 2, target);
    *target = InterpValue::Make(77, InterpTag::Word);
    EXPECT_EQ(77u, block->values[2].value);
}

TEST_F(NativeHandlerFrame, aReferenceIntoAnObjectNamesThatObjectsMemberSlot)
{
    InterpValue fields[3] = {IntArg(0), IntArg(0), HandleArg(4)};
    Record held;
    // The holder needs no payload; a reference into an object goes through its slots and
    // slotCount.
    ScriptObject& holder = Bind(1, 0, nullptr);
    holder.slots = fields;
    holder.slotCount = 3;
    Bind(4, kRecordType, &held);
    EnterNative({HandleArg(1), IntArg(2)});

    EXPECT_EQ(fields + 2, ResolveArgumentReference(&context, 1));
    // Goes one step further than the reference itself: member 2 holds handle 4, and the payload of
    // that object is returned.
    EXPECT_EQ(&held, InterpGetRefArgObject(&context, 1));
}

TEST_F(NativeHandlerFrame, referencesOutsideTheirStackOrObjectAreRefused)
{
    InterpValue fields[2] = {HandleArg(-1), HandleArg(-1)};
    ScriptObject& holder = Bind(1, 0, nullptr);
    holder.slots = fields;
    holder.slotCount = 2;
    struct Case {
        const char* what;
        std::int32_t container;
        std::uint32_t index;
    };
    // Four locals and two pushed argument slots put the native's frame at index 6, the first stack
    // index to be refused. For the object with two slots, index 2 is likewise the first one out of
    // range.
    const Case cases[] = {
        {"a stack index at the native's own frame", -1, kCallerLocals + 2},
        {"a negative stack index (below the base)", -1, 0xFFFFFFFFu},
        {"a field beyond the object's slots", 1, 2},
        {"a free container", 5, 0},
        {"a value object without fields", 6, 0},
    };
    // Any non-null payload would do; the reference must fail because the object has no slots to
    // index.
    Bind(6, kRecordType, this);
    for (const Case& c : cases) {
        SetUp();
        // Bound again after SetUp attaches the table anew, so that cases 1 and 6 fail on their
        // fields and not on a free entry.
        entries[1] = &holder;
        entries[6] = &objects[6];
        EnterNative({HandleArg(c.container), InterpValue::Make(c.index, InterpTag::Int)});
        EXPECT_EQ(nullptr, ResolveArgumentReference(&context, 1)) << c.what;
        EXPECT_EQ(nullptr, InterpGetRefArgObject(&context, 1)) << c.what;
    }
}

TEST_F(NativeHandlerFrame, refArgObjectIsNullForAVariableHoldingMinusOneOrAFreeHandle)
{
    // Both references below are valid and name these locals. It is the handle found in each that
    // leads to no object: -1 in the first, an unbound entry in the second.
    block->values[0] = HandleArg(-1);
    block->values[1] = HandleArg(7);
    EnterNative({HandleArg(-1), IntArg(0), HandleArg(-1), IntArg(1)});
    EXPECT_EQ(nullptr, InterpGetRefArgObject(&context, 3));
    EXPECT_EQ(nullptr, InterpGetRefArgObject(&context, 1));
}

TEST_F(NativeHandlerFrame, onlyThePendingNativeCanTakeThePendingState)
{
    InterpSetPendingNative(&context, 0x00370003);
    InterpSetPendingNative(&context, 0x00370004); // another is pending: ignored
    EXPECT_TRUE(InterpIsPending(&context));
    // A take with the wrong id must fail without clearing the state, or the native that is waiting
    // could not resume.
    EXPECT_FALSE(InterpTakePending(&context, 0x00370004));
    EXPECT_TRUE(InterpIsPending(&context));
    EXPECT_TRUE(InterpTakePending(&context, 0x00370003));
    EXPECT_FALSE(InterpIsPending(&context));
    // With nothing pending, a take fails even for id 0.
    EXPECT_FALSE(InterpTakePending(&context, 0));

    InterpSetInsideNative(&context, true);
    EXPECT_TRUE(InterpIsInsideNative(&context));
    InterpSetInsideNative(&context, false);
    EXPECT_FALSE(InterpIsInsideNative(&context));
}

} // namespace
