/*
 * Tests the script interpreter's runtimes, its registry of open calls, and the ways C++ code
 * starts a script function. The tests assemble a small script into the fixture's assembler, call
 * Start to load it, open calls on a runtime or detached, and then look at the stack, the call ids
 * and the open-call count. The interpreter's state is shared by the process, so tests compare
 * counts with one taken at their start and close or destroy what they opened. The later fixtures
 * prepare scripts for calls by id, for by-reference variables and for the reuse of a closed call's
 * memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "InterpTestSupport.h"
#include "engine/shared/interp/InterpScriptCall.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/ScriptProgram.h"

namespace {

using namespace interp_test;

class InterpRuntimes : public InterpFixture {};

// The interpreter has a current runtime only between Start and Stop. Start creates it with the
// default kind at index 0, which is why runtimes made by other tests are expected from index 1 on.
TEST_F(InterpRuntimes, theCurrentRuntimeExistsOnlyWhileRunning)
{
    as.Enter(0, 0).Op(19);
    EXPECT_EQ(InterpCurrentRuntime(), nullptr);
    Start();
    ASSERT_NE(InterpCurrentRuntime(), nullptr);
    EXPECT_EQ(InterpCurrentRuntime()->GetId()[0], kRuntimeKindDefault);
    EXPECT_EQ(InterpCurrentRuntime()->GetIndex(), 0u);
    Stop();
    EXPECT_EQ(InterpCurrentRuntime(), nullptr);
}

// Indexes stay dense when a runtime goes. The default runtime holds 0 and a, b and c take 1, 2 and
// 3; destroying a leaves a gap at 1, which c, the last, fills, while b keeps 2. An index held
// across a Destroy may therefore name another runtime afterwards.
TEST_F(InterpRuntimes, destroyingARuntimeMovesTheLastIntoItsIndex)
{
    as.Enter(0, 0).Op(19);
    Start();
    InterpRuntime* a = InterpRuntime::Create({1, 0, 10, 0});
    InterpRuntime* b = InterpRuntime::Create({1, 0, 11, 0});
    InterpRuntime* c = InterpRuntime::Create({1, 0, 12, 0});
    ASSERT_EQ(InterpRuntimeCount(), 4u);
    // Gives b an open call, so that destroying b further down has something to take along.
    ASSERT_NE(InterpOpenCall(b), nullptr);
    InterpRuntime::Destroy(a);
    EXPECT_EQ(InterpRuntimeCount(), 3u);
    EXPECT_EQ(InterpRuntimeAt(1), c);
    EXPECT_EQ(c->GetIndex(), 1u);
    EXPECT_EQ(b->GetIndex(), 2u);
    // Counted only now, after a has gone and before b goes, so that the difference of one below is
    // due to b's call alone.
    const std::uint32_t open = InterpOpenCallCount();
    InterpRuntime::Destroy(b); // its open call goes with it
    EXPECT_EQ(InterpOpenCallCount(), open - 1);
    InterpRuntime::Destroy(c);
}

TEST_F(InterpRuntimes, theOpenCallRegistryStartsAtElevenBucketsAndGrowsPastTwoPerBucket)
{
    as.Enter(0, 0).Op(19);
    Start();
    // The bucket count is only bounded from below, and the growth is measured against the value
    // read here, so the test also passes when the registry begins with more than 11 buckets.
    const std::uint32_t buckets = InterpOpenCallBucketCount();
    EXPECT_GE(buckets, 11u);
    std::vector<InterpCallContext*> calls;
    // One more call than two per bucket makes the registry take the next prime.
    while (InterpOpenCallCount() <= 2 * buckets) {
        calls.push_back(InterpOpenDetachedCall());
    }
    // With 11 buckets the loop stops at 23 open calls, the first count above 2 * 11, and the
    // registry must then have the prime that PrimeBucketCountFor gives for 12.
    EXPECT_EQ(InterpOpenCallBucketCount(), PrimeBucketCountFor(buckets + 1));
    // Growing the table moves entries to other buckets, so each call is looked up again by its id
    // before it is closed.
    for (InterpCallContext* call : calls) {
        EXPECT_EQ(FindCallContext(call->base->callId), call);
        InterpCloseCall(RunStatus::Finished, call);
    }
}

// Calls opened before and after a lookup by id, closed in between and out of order: each
// open one is found by its id, a closed one no longer is, and the count follows.
TEST_F(InterpRuntimes, everyOpenCallIsFoundByIdWhateverTheOrderOfOpeningLookupAndClosing)
{
    as.Enter(0, 0).Op(19);
    Start();
    const std::uint32_t open = InterpOpenCallCount();
    InterpCallContext* a = InterpOpenDetachedCall();
    // This lookup is part of the setup: a has been looked up before b, c and d are opened, so the
    // closes that follow meet both looked-up and new calls.
    ASSERT_EQ(FindCallContext(a->base->callId), a);
    InterpCallContext* b = InterpOpenDetachedCall();
    InterpCallContext* c = InterpOpenCall(InterpCurrentRuntime());
    InterpCallContext* d = InterpOpenDetachedCall();
    // Copied out of the context, because the context must not be read once the call is closed.
    const InterpCallId bId = b->base->callId;
    InterpCloseCall(RunStatus::Finished, b); // the oldest call not yet looked up
    EXPECT_EQ(InterpOpenCallCount(), open + 3);
    EXPECT_EQ(FindCallContext(bId), nullptr);
    EXPECT_EQ(FindCallContext(d->base->callId), d);
    EXPECT_EQ(FindCallContext(c->base->callId), c);
    const InterpCallId aId = a->base->callId;
    InterpCloseCall(RunStatus::Failed, a);
    EXPECT_EQ(FindCallContext(aId), nullptr);
    // Opened after two closes, so e may occupy memory that a closed call left; it must still be
    // found under its own id.
    InterpCallContext* e = InterpOpenDetachedCall();
    InterpCloseCall(RunStatus::Finished, d);
    EXPECT_EQ(FindCallContext(e->base->callId), e);
    EXPECT_EQ(FindCallContext(c->base->callId), c);
    InterpCloseCall(RunStatus::Finished, c);
    InterpCloseCall(RunStatus::Finished, e);
    EXPECT_EQ(InterpOpenCallCount(), open);
}

// A call that stays open while many later calls open and close is still found by its id and
// still goes with its runtime; an id that differs in any part finds nothing.
TEST_F(InterpRuntimes, aCallOpenThroughManyLaterCallsIsStillFoundAndGoesWithItsRuntime)
{
    as.Enter(0, 0).Op(19);
    Start();
    const std::uint32_t open = InterpOpenCallCount();
    InterpRuntime* runtime = InterpRuntime::Create({1, 0, 21, 0});
    InterpCallContext* lasting = InterpOpenCall(runtime);
    const InterpCallId lastingId = lasting->base->callId;
    // The lasting call is looked up after each brief one, so a failure names the exact number of
    // later calls at which it was lost.
    for (int i = 0; i < 300; ++i) {
        InterpCallContext* brief = InterpOpenDetachedCall();
        ASSERT_EQ(FindCallContext(brief->base->callId), brief);
        InterpCloseCall(RunStatus::Finished, brief);
        ASSERT_EQ(FindCallContext(lastingId), lasting) << "after " << i + 1 << " later calls";
    }
    InterpCallContext* recent = InterpOpenDetachedCall();
    // Both an old and a newly opened call are tried, since a call that has seen many later ones
    // may be kept elsewhere than a recent one, and both places must compare the whole id.
    for (const InterpCallId& id : {lastingId, recent->base->callId}) {
        // An id is 32 bytes: the runtime's id in the first 16 and the GUID half in the last 16.
        // Bytes 0 and 12 lie in the first half, 16 and 31 are the ends of the second, so a
        // comparison that skips either half is noticed.
        for (const std::size_t byte : {std::size_t{0}, std::size_t{12}, std::size_t{16}, std::size_t{31}}) {
            InterpCallId other = id;
            other.bytes[byte] ^= 1;
            EXPECT_EQ(FindCallContext(other), nullptr) << "byte " << byte;
        }
    }
    EXPECT_EQ(runtime->GetOpenCalls(), std::vector<InterpCallContext*>{lasting});
    InterpRuntime::Destroy(runtime);
    EXPECT_EQ(FindCallContext(lastingId), nullptr);
    EXPECT_EQ(FindCallContext(recent->base->callId), recent);
    InterpCloseCall(RunStatus::Finished, recent);
    EXPECT_EQ(InterpOpenCallCount(), open);
}

// A runtime's list of open calls stays exact when calls close from its middle: the call that
// takes a closed call's place is itself closed later from that place.
TEST_F(InterpRuntimes, aRuntimeListsExactlyItsOpenCallsAsTheyCloseInAnyOrder)
{
    as.Enter(0, 0).Op(19);
    Start();
    InterpRuntime* runtime = InterpRuntime::Create({1, 0, 20, 0});
    std::vector<InterpCallContext*> calls;
    for (int i = 0; i < 5; ++i) {
        calls.push_back(InterpOpenCall(runtime));
    }
    // Sorts a copy of the list, because closing may reorder it; the test checks which calls are
    // listed, not their order.
    auto listed = [&] {
        std::vector<InterpCallContext*> list = runtime->GetOpenCalls();
        std::sort(list.begin(), list.end());
        return list;
    };
    // Closes the first call, then one further back, then another near the front, and compares the
    // whole list after each close. Of the five calls, those at 2 and 4 are left for the Destroy
    // below.
    for (const std::size_t closing : {std::size_t{0}, std::size_t{3}, std::size_t{1}}) {
        InterpCloseCall(RunStatus::Finished, calls[closing]);
        calls[closing] = nullptr;
        std::vector<InterpCallContext*> expected;
        for (InterpCallContext* call : calls) {
            if (call != nullptr) {
                expected.push_back(call);
            }
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed(), expected);
    }
    const std::uint32_t open = InterpOpenCallCount();
    InterpRuntime::Destroy(runtime); // its two calls go with it
    EXPECT_EQ(InterpOpenCallCount(), open - 2);
}

// A native receives nothing but the call context, so the test hands over the runtime to destroy
// through this global. It must be set before the script runs.
InterpRuntime* g_doomedRuntime = nullptr;

// Destroys the runtime that its own call belongs to and then still writes a result into that
// call's context. This works only because a running call outlives its runtime; if Destroy freed
// it, ReturnInt would write to released memory.
NativeStatus DestroyDoomedRuntime(InterpCallContext* context)
{
    InterpRuntime::Destroy(g_doomedRuntime);
    g_doomedRuntime = nullptr;
    return ReturnInt(context, 7);
}

// A native may end the runtime whose call it runs in: the runtime's other calls close, the
// running call finishes without a runtime and closes when its caller closes it.
TEST_F(InterpRuntimes, aRuntimeDestroyedFromInsideItsRunningCallLeavesThatCallToFinish)
{
    constexpr NativeId kDestroy = TestNativeId(30);
    natives.extra = {{kDestroy, &DestroyDoomedRuntime}};
    // The script does nothing but call the native and return its result, so the 7 in the first
    // value slot shows that the loop went on after the runtime was gone.
    as.Enter(0, 0).CallNative(kDestroy, 0).Op(17);
    Start();
    const std::uint32_t open = InterpOpenCallCount();
    g_doomedRuntime = InterpRuntime::Create({1, 0, 30, 0});
    InterpCallContext* waiting = InterpOpenCall(g_doomedRuntime);
    InterpCallContext* running = InterpOpenCall(g_doomedRuntime);
    // Only the id is kept for the waiting call, since its context is closed during the run and may
    // not be read afterwards.
    const InterpCallId waitingId = waiting->base->callId;
    ASSERT_EQ(InterpRunByOffset(running, 0), RunStatus::Finished);
    EXPECT_EQ(running->base->values[0].AsInt(), 7);
    // The surviving call must have dropped its pointer to the destroyed runtime; it stays
    // registered under its unchanged id until the close below.
    EXPECT_EQ(running->base->runtime, nullptr);
    EXPECT_EQ(FindCallContext(waitingId), nullptr) << "the runtime's other call closed with it";
    EXPECT_EQ(FindCallContext(running->base->callId), running);
    InterpCloseCall(RunStatus::Finished, running);
    EXPECT_EQ(InterpOpenCallCount(), open);
}

// Tells CloseChosenCall which call to close. The test sets it before each run and clears it after,
// as the pointer may refer to a closed call by then.
InterpCallContext* g_closedFromNative = nullptr;

NativeStatus CloseChosenCall(InterpCallContext* context)
{
    InterpCloseCall(RunStatus::Finished, g_closedFromNative);
    return ReturnInt(context, 7);
}

// A close from inside a running loop: a call the loop runs stays open until its caller
// closes it after the run; any other call closes at once, the latest opened as well.
TEST_F(InterpRuntimes, aCloseFromInsideALoopSparesOnlyTheCallsTheLoopRuns)
{
    constexpr NativeId kClose = TestNativeId(31);
    natives.extra = {{kClose, &CloseChosenCall}};
    as.Enter(0, 0).CallNative(kClose, 0).Op(17);
    Start();
    enum class Closing { TheRunningCall, AnOlderCall, TheLatestCall };
    for (const Closing closing : {Closing::TheRunningCall, Closing::AnOlderCall, Closing::TheLatestCall}) {
        SCOPED_TRACE(static_cast<int>(closing));
        const std::uint32_t open = InterpOpenCallCount();
        // Three calls are opened in a fixed order and the middle one is run, so there is one call
        // opened before the running one and one opened after it to close from inside.
        InterpCallContext* older = InterpOpenCall(InterpCurrentRuntime());
        InterpCallContext* running = InterpOpenCall(InterpCurrentRuntime());
        InterpCallContext* latest = InterpOpenCall(InterpCurrentRuntime());
        InterpCallContext* const chosen =
            closing == Closing::TheRunningCall ? running : closing == Closing::AnOlderCall ? older : latest;
        const InterpCallId chosenId = chosen->base->callId;
        g_closedFromNative = chosen;
        ASSERT_EQ(InterpRunByOffset(running, 0), RunStatus::Finished);
        g_closedFromNative = nullptr;
        EXPECT_EQ(running->base->values[0].AsInt(), 7);
        // For the running call the close inside the native leaves it open, so all three calls
        // still count. For either other call the close takes effect at once and two are left.
        if (closing == Closing::TheRunningCall) {
            EXPECT_EQ(FindCallContext(chosenId), running) << "a running call closed under its loop";
            EXPECT_EQ(InterpOpenCallCount(), open + 3);
        } else {
            EXPECT_EQ(FindCallContext(chosenId), nullptr);
            EXPECT_EQ(InterpOpenCallCount(), open + 2);
        }
        for (InterpCallContext* call : {older, running, latest}) {
            // A call that the native really closed must not be closed a second time. The running
            // call was spared, so its caller still owes it this close.
            if (call != chosen || closing == Closing::TheRunningCall) {
                InterpCloseCall(RunStatus::Finished, call);
            }
        }
        EXPECT_EQ(InterpOpenCallCount(), open);
    }
}

// Class 2 has a single method, so index 0 is its last valid one and index 1, equal to the count,
// must be refused. A refused call leaves the stack pointer at the bottom, so the same context can
// be used for the valid call afterwards.
TEST_F(InterpRuntimes, callClassMethodRefusesAMethodIndexEqualToTheCount)
{
    as.Enter(0, 0).PushInt(3).Op(17);
    as.SetClass(2, {2, {}, {}, {0}, {}});
    Start();
    InterpCallContext* context = InterpOpenCall(InterpCurrentRuntime());
    EXPECT_EQ(CallClassMethod(context, 2, 1), RunStatus::Failed);
    EXPECT_EQ(context->sp, context->base->values);
    // Class 3 was never set. InterpClassExists(1), further down, covers the other gap, a number
    // below the one class that exists.
    EXPECT_EQ(CallClassMethod(context, 3, 0), RunStatus::Failed);
    EXPECT_EQ(CallClassMethod(context, 2, 0), RunStatus::Finished);
    EXPECT_EQ(context->base->values[0].AsInt(), 3);
    EXPECT_TRUE(InterpClassExists(2));
    EXPECT_FALSE(InterpClassExists(1));
    EXPECT_FALSE(InterpClassLacksInitialiser(2));
    InterpCloseCall(RunStatus::Finished, context);
}

// InterpStartup on a running interpreter reports success but keeps the program that is loaded, so
// a caller cannot tell from the result that its image was ignored. InterpShutdown may be called
// again after Stop.
TEST_F(InterpRuntimes, aSecondStartupAndAShutdownWhenStoppedDoNothing)
{
    as.Enter(0, 0).Op(19);
    Start();
    ScriptProgram* program = InterpProgram();
    InterpStartupOptions options;
    EXPECT_TRUE(InterpStartup(image, options));
    EXPECT_EQ(InterpProgram(), program);
    Stop();
    InterpShutdown();
    EXPECT_FALSE(InterpIsRunning());
}

TEST_F(InterpRuntimes, codeThatIsNotWholeWordsIsRefused)
{
    // A code section of 6 bytes.
    const std::vector<std::uint8_t> bytes = {0x42, 0x53, 0x01, 0x1A, 38, 0, 0, 0,  0,    0,    0,    0,   0x34,
                                             0x12, 0xDC, 0xFE, 1,    0,  0, 0, 10, 0,    0,    0,    6,   0,
                                             0,    0,    0,    0,    0,  0, 0, 0,  0x42, 0x53, 0x01, 0x1A};
    ScriptImage odd;
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    odd.Read(archive);
    // The archive must read the image without error, so that the refusal below comes from
    // InterpStartup's own check of the code size and not from a failed read.
    ASSERT_FALSE(archive.IsInError());
    EXPECT_FALSE(InterpStartup(odd, InterpStartupOptions{}));
    EXPECT_FALSE(InterpIsRunning());
}

// Uses plain TEST, as the sizes depend on the mode number alone and no interpreter has to run. The
// modes 0x40000000 and 0x40000001 differ only in their lowest bit, yet the first has 64 times the
// table entries and 32 times the cache limit of the second.
TEST(InterpSizes, followTheProgramKind)
{
    EXPECT_EQ(InterpSizesForMode(0).tableEntries, 786432u);
    EXPECT_EQ(InterpSizesForMode(0).cacheLimit, 2048u);
    EXPECT_EQ(InterpSizesForMode(0x40000001).tableEntries, 16384u);
    EXPECT_EQ(InterpSizesForMode(0x40000001).cacheLimit, 1024u);
    EXPECT_EQ(InterpSizesForMode(0x40000000).tableEntries, 1048576u);
    EXPECT_EQ(InterpSizesForMode(0x40000000).cacheLimit, 32768u);
}

// --- Calls by id ---------------------------------------------------------------------------

class InterpCallsById : public InterpFixture {
protected:
    // Function numbers reach code in two steps: the package's last table maps a function to a
    // slot, and the slot holds the code offset. Package 3 has just two slots, so function 2's slot
    // 5 lies past the end and function 1's -1 means no slot. Package 4 has no function table of
    // its own and only replaces slot 1 with code that returns 8 instead of 7.
    void SetUp() override
    {
        // Package 3: function 0 -> slot 1, function 1 -> slot -1, function 2 -> slot 5.
        // Package 4 overrides slot 1.
        ret7 = as.Here();
        as.Enter(0, 0).PushInt(7).Op(17);
        ret8 = as.Here();
        as.Enter(0, 0).PushInt(8).Op(17);
        as.SetClass(3, {3, {}, {}, {0xFFFFFFFFu, ret7}, {1, -1, 5}});
        as.SetClass(4, {4, {}, {}, {0xFFFFFFFFu, ret8}, {}});
        Start();
        call = InterpOpenCall(InterpCurrentRuntime());
    }
    std::uint32_t ret7 = 0, ret8 = 0;
};

// A call id holds the package in its upper half and the function in its lower half, with bit 31
// left out of the package number. 0x00030000 and 0x80030000 therefore both mean function 0 of
// package 3.
TEST_F(InterpCallsById, bitThirtyOneIsIgnored)
{
    ASSERT_EQ(InterpCallById(call, 0x00030000), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 7);
    // Drops the first result, so that the second call's result lands in slot 0 again; without this
    // the last check would read the old 7.
    call->sp = call->base->values;
    ASSERT_EQ(InterpCallById(call, 0x80030000), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 7);
}

TEST_F(InterpCallsById, unknownFunctionsFailWithoutTouchingTheContext)
{
    // Copies the context itself, so its stack, record and instruction pointers can be compared
    // after each failed call.
    const InterpCallContext before = *call;
    // In order: a function mapped to -1, one mapped to a slot past the end, one past the end of
    // the function table, and then three packages that were never set, the last being the highest
    // number that fits below bit 31.
    for (const ScriptCallId id : {0x00030001u, 0x00030002u, 0x00030003u, 0x00090000u, 0x00050000u, 0x7FFF0000u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(InterpCallById(call, id), RunStatus::Failed);
        EXPECT_EQ(call->sp, before.sp);
        EXPECT_EQ(call->rec, before.rec);
        EXPECT_EQ(call->ip, before.ip);
    }
}

// The id's own package supplies the slot and the package argument supplies the code. 0x00030000
// gives slot 1, which is ret8 when looked up in package 4 and ret7 in package 3. The result is a
// code offset, or -1 when the function, its package or the given package is unknown.
TEST_F(InterpCallsById, resolvingInAPackageFindsItsOverride)
{
    EXPECT_EQ(ResolveScriptCallInPackage(4, 0x00030000), static_cast<std::int32_t>(ret8));
    EXPECT_EQ(ResolveScriptCallInPackage(3, 0x00030000), static_cast<std::int32_t>(ret7));
    EXPECT_EQ(ResolveScriptCallInPackage(4, 0x00030001), -1);
    EXPECT_EQ(ResolveScriptCallInPackage(9, 0x00030000), -1) << "an out-of-range package";
    EXPECT_EQ(ResolveScriptCallInPackage(0x7FFF, 0x00030000), -1);
    EXPECT_EQ(ResolveScriptCallInPackage(3, 0x00080000), -1);
}

// The calling sequence with a by-reference variable: the script assigns the variable through
// its reference, the caller reads it back after the result.
TEST_F(InterpCallsById, aByReferenceVariableComesBackAfterTheResult)
{
    // SetUp has already started the interpreter with another script, so it is stopped and the
    // assembler replaced before this test's own function is written. The call opened in SetUp
    // belongs to the stopped interpreter and is replaced as well.
    Stop();
    as = testsupport::ScriptAssembler();
    // f(ref x): x = 41 + 1; return 1
    const std::uint32_t f = as.Here();
    as.Enter(0, 2).PushInt(41).Op(35).Op(156).Op(69).Op(222).Op(10).Op(7).Op(17);
    as.SetClass(1, {1, {}, {}, {f}, {0}});
    Start();
    call = InterpOpenCall(InterpCurrentRuntime());
    InterpValue* variable = call->sp;
    *call->sp++ = InterpValue::MakeInt(0);
    // A reference to a variable on the stack takes two slots: the handle -1, then the variable's
    // slot number counted from base->values. The variable itself is pushed first and stays below
    // them, so it outlives the arguments.
    const auto index = static_cast<std::uint32_t>(variable - call->base->values);
    *call->sp++ = InterpValue::MakeHandle(-1);
    *call->sp++ = InterpValue::MakeInt(static_cast<std::int32_t>(index));
    ASSERT_EQ(InterpCallById(call, 0x00010000), RunStatus::Finished);
    // Three slots were pushed and the function took the two of the reference, so the variable and
    // the result on top of it are left. The result has to be popped first: 1, then 41 + 1 = 42.
    EXPECT_EQ(Depth(), 2u);
    EXPECT_EQ((--call->sp)->AsInt(), 1);
    EXPECT_EQ((--call->sp)->AsInt(), 42);
    InterpCloseCall(RunStatus::Finished, call);
    call = nullptr;
}

class InterpScriptCallsReferenceForms : public InterpFixture {
protected:
    void SetUp() override
    {
        // f(a, ref x): x = x + a; return 1
        const std::uint32_t f = as.Here();
        // The frame has three argument slots, counted down from the frame pointer: a at -1 and the
        // two slots of the reference at -3 and -2. The reference forms are given the deeper slot
        // of the pair, -3.
        as.Enter(0, 3).LoadReference(-3).OpS(67, -1).Op(23).StoreReference(-3).PushInt(1).Op(17);
        as.SetClass(1, {1, {}, {}, {f}, {0}});
        Start();
    }
};

// The assembler's reference forms read the variable through its reference and write it back,
// as the test world's scripts do with the values they hand back.
TEST_F(InterpScriptCallsReferenceForms, aVariableShouldBeReadAndWrittenThroughItsReference)
{
    InterpScriptCall call(InterpCurrentRuntime());
    ASSERT_TRUE(call.IsOpen());
    // PushVariable returns the variable's position, which PushReference turns into the reference
    // argument. The variable has to be pushed before the arguments, so that it remains on the
    // stack after the call has consumed them.
    const std::uint32_t x = call.PushVariable(InterpValue::MakeInt(30));
    call.PushReference(x);
    call.PushInt(12); // a
    ASSERT_EQ(call.Call(0x00010000), RunStatus::Finished);
    // The function adds 12 to the variable's 30 and returns 1, so the two pops would give swapped
    // values if they were made in the other order.
    EXPECT_EQ(call.PopResult().AsInt(), 1);
    EXPECT_EQ(call.PopVariable().AsInt(), 42);
}

// --- The calling sequence of the stubs ------------------------------------------------------

class InterpScriptCalls : public InterpFixture {
protected:
    void SetUp() override
    {
        // f(a, b, ref x): x = a - b; return a * 10 (a is the first declared parameter: nearest the top)
        const std::uint32_t f = as.Here();
        // Four argument slots: a at -1, b at -2 and the reference at -4 and -3. The difference is
        // worked out first and stored through the reference, then a is read again for the result,
        // as the store has used up the difference.
        as.Enter(0, 4).OpS(67, -1).OpS(67, -2).Op(25).OpS(67, -4).OpS(67, -3).Op(222).Op(10);
        as.OpS(67, -1).PushInt(10).Op(27).Op(17);
        as.SetClass(1, {1, {}, {}, {f}, {0}});
        Start();
    }
};

// With a = 8 and b = 3 the result is 8 * 10 = 80 and the variable becomes 8 - 3 = 5, so exchanged
// arguments would show in both values. The inner scope ends the InterpScriptCall before the count
// is compared, because its destructor closes the call.
TEST_F(InterpScriptCalls, pushLastParameterFirstAndReadTheResultThenTheVariable)
{
    const std::uint32_t open = InterpOpenCallCount();
    {
        InterpScriptCall call(InterpCurrentRuntime());
        ASSERT_TRUE(call.IsOpen());
        const std::uint32_t x = call.PushVariable(InterpValue::MakeInt(0));
        call.PushReference(x);
        call.PushInt(3); // b
        call.PushInt(8); // a
        ASSERT_EQ(call.Call(0x80010000), RunStatus::Finished);
        EXPECT_EQ(call.PopResult().AsInt(), 80);
        EXPECT_EQ(call.PopVariable().AsInt(), 5);
    }
    EXPECT_EQ(InterpOpenCallCount(), open) << "the call is closed";
}

// An InterpScriptCall on a null runtime opens nothing but can still be used: pushing has no
// effect, Call fails, and PopResult gives a zero value. Callers may thus run the whole sequence
// and look only at the status.
TEST_F(InterpScriptCalls, withoutARuntimeNothingIsCalled)
{
    InterpScriptCall call(nullptr);
    EXPECT_FALSE(call.IsOpen());
    call.PushInt(1);
    EXPECT_EQ(call.Call(0x00010000), RunStatus::Failed);
    EXPECT_EQ(call.PopResult().value, 0u);
}

TEST_F(InterpScriptCalls, tooManyArgumentsFailTheCallInsteadOfOverflowing)
{
    InterpScriptCall call(InterpCurrentRuntime());
    // The loop runs up to and including kValueSlots and so pushes one value more than the block
    // can hold. The pushes report nothing themselves; the overflow shows when Call returns Failed.
    for (std::uint32_t i = 0; i <= InterpStackBlock::kValueSlots; ++i) {
        call.PushInt(1);
    }
    EXPECT_EQ(call.Call(0x00010000), RunStatus::Failed);
}

// --- Reuse of a closed call's memory ------------------------------------------------------
// A closed call's memory serves the next open: whatever the last call left in it, the new
// call starts clean, under an id of its own, and is found (and the old one not) by id; a
// runtime's destruction finds its calls wherever they are kept.
constexpr NativeId kReuseWaitNative = TestNativeId(40);
constexpr NativeId kReuseFailNative = TestNativeId(41);

// Leaves the call waiting for an answer that never comes.
NativeStatus ReuseWaitForever(InterpCallContext* context)
{
    // The pending native is recorded as well as Suspended being returned, so the call not only
    // stops but also answers true to InterpIsPending.
    InterpSetPendingNative(context, kReuseWaitNative);
    return NativeStatus::Suspended;
}

NativeStatus ReuseFail(InterpCallContext*)
{
    return NativeStatus::Error;
}

// Counts the references held on it. It lives on the test's stack, so Release must not delete it,
// and it has to outlive the calls it is attached to. A count back at 0 shows that a closed call
// has let it go.
class ReuseObserver final : public InterpCallObserver {
public:
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    void OnCallFinished(InterpCallContext*) override {}
    void OnCallFailed(InterpCallContext*) override {}
    int refs = 0;
};

// The GUID half of a call id, which the runtime half does not make unique.
std::string ReuseGuidHalf(const InterpCallId& id)
{
    // The length is passed explicitly because the bytes are raw and may contain zeros, at which a
    // plain C string would end.
    return std::string(reinterpret_cast<const char*>(id.bytes.data()) + 16, 16);
}

class InterpCallReuse : public InterpFixture {
protected:
    void SetUp() override
    {
        // The natives are registered and the three functions assembled before Start, which loads
        // both. Each offset is taken with Here just before its function, as the tests start these
        // functions by offset.
        natives.extra = {{kReuseWaitNative, &ReuseWaitForever}, {kReuseFailNative, &ReuseFail}};
        finishes = as.Here();
        as.Enter(0, 0).PushInt(6).PushInt(7).Op(18); // returns two slots
        waits = as.Here();
        as.Enter(0, 0).PushInt(5).CallNative(kReuseWaitNative, 8).Op(17);
        fails = as.Here();
        as.Enter(0, 0).PushInt(5).CallNative(kReuseFailNative, 8).Op(17);
        Start();
    }

    // Opens this many brief calls, each closed at once: a call open meanwhile leaves the
    // window of recent calls for the map.
    static void OpenBriefCalls(int count)
    {
        // The count must be larger than the window of recent calls, or the call held open
        // meanwhile would stay there and the map would go untested.
        for (int i = 0; i < count; ++i) {
            InterpCloseCall(RunStatus::Finished, InterpOpenDetachedCall());
        }
    }

    // What a new call on `runtime` holds, whatever its memory held before.
    static void ExpectClean(const InterpCallContext* c, const InterpRuntime* runtime)
    {
        const InterpStackBlock* block = c->base;
        ASSERT_NE(block, nullptr);
        // Most checks use EXPECT, so one run names everything that an earlier call left behind;
        // only a null block ends the function early.
        EXPECT_TRUE(c->ownsBlock);
        EXPECT_EQ(c->sp, block->values);
        EXPECT_EQ(c->fp, block->values);
        EXPECT_EQ(c->ip, nullptr);
        EXPECT_EQ(c->rec, block->records);
        EXPECT_EQ(block->records[0].savedIp, nullptr);
        EXPECT_EQ(block->records[0].fp, block->values);
        EXPECT_EQ(block->records[0].argumentBytes, 0u);
        EXPECT_EQ(block->runtime, runtime);
        EXPECT_EQ(block->startTime, -1.0);
        EXPECT_EQ(block->waitToken, 0u);
        EXPECT_FALSE(block->insideNative);
        EXPECT_EQ(block->runs, 0u);
        EXPECT_EQ(block->observer, nullptr);
        EXPECT_EQ(block->observerWord, 0u);
        EXPECT_FALSE(block->suspended);
        // A detached call has no runtime to take an id from, so the first half of its id is the
        // default kind followed by zeros.
        const InterpRuntimeId expected =
            runtime != nullptr ? runtime->GetId() : InterpRuntimeId{kRuntimeKindDefault, 0, 0, 0};
        InterpRuntimeId words;
        std::memcpy(words.data(), block->callId.bytes.data(), sizeof words);
        EXPECT_EQ(words, expected);
        EXPECT_EQ(FindCallContext(block->callId), c);
    }

    std::uint32_t finishes = 0;
    std::uint32_t waits = 0;
    std::uint32_t fails = 0;
};

// Each way a call can leave its memory: run to any end, closed waiting, flags and an
// observer left behind, moved into the map before it closed.
TEST_F(InterpCallReuse, theNextCallInAClosedCallsMemoryStartsClean)
{
    ReuseObserver observer;
    // One way of leaving a call's memory: use works on the open call, and the test then closes it
    // with closeWith. An ASSERT inside use returns only from that lambda, so the loop carries on
    // with the remaining checks.
    struct Case {
        const char* name;
        RunStatus closeWith;
        std::function<void(InterpCallContext*)> use;
    };
    const std::vector<Case> cases = {
        {"finished with results", RunStatus::Finished,
         [&](InterpCallContext* c) { ASSERT_EQ(InterpRunByOffset(c, finishes), RunStatus::Finished); }},
        {"failed inside a native", RunStatus::Failed,
         [&](InterpCallContext* c) { ASSERT_EQ(InterpRunByOffset(c, fails), RunStatus::Failed); }},
        {"closed while waiting", RunStatus::Failed,
         [&](InterpCallContext* c) {
             ASSERT_EQ(InterpRunByOffset(c, waits), RunStatus::Suspended);
             ASSERT_TRUE(InterpIsPending(c));
             ASSERT_TRUE(c->base->suspended);
         }},
        {"inside-native flag left set", RunStatus::Finished,
         [&](InterpCallContext* c) { InterpSetInsideNative(c, true); }},
        {"observer attached, never run", RunStatus::Finished,
         [&](InterpCallContext* c) {
             SetObserver(c, &observer);
             c->base->observerWord = 9;
         }},
        {"observer attached, run to its end", RunStatus::Finished,
         [&](InterpCallContext* c) {
             SetObserver(c, &observer);
             ASSERT_EQ(InterpRunByOffset(c, finishes), RunStatus::Finished);
         }},
        {"moved into the map by later calls", RunStatus::Finished,
         [&](InterpCallContext* c) {
             // Moves the stack pointer without running anything, so the next call starts at the
             // bottom only if opening it resets the pointer.
             c->sp += 3;
             OpenBriefCalls(100);
             ASSERT_EQ(FindCallContext(c->base->callId), c);
         }},
        {"moved into the map by counting buckets", RunStatus::Failed,
         [&](InterpCallContext* c) {
             // Asking for the bucket count is what moves the recent calls into the map here; the
             // comparison with 11 is incidental.
             ASSERT_GE(InterpOpenCallBucketCount(), 11u);
             ASSERT_EQ(InterpRunByOffset(c, waits), RunStatus::Suspended);
         }},
    };
    InterpRuntime* entity = InterpRuntime::Create({kRuntimeKindEntity, 0, 77, 0});
    for (const Case& test : cases) {
        // Each of the eight cases is followed by a call on the same runtime, on another one and on
        // none, 24 pairs in all, so that a runtime pointer or id left in the memory is noticed.
        // The cast gives the null entry the same type as the others, which the braced list needs.
        for (InterpRuntime* next : {InterpCurrentRuntime(), entity, static_cast<InterpRuntime*>(nullptr)}) {
            SCOPED_TRACE(std::string(test.name) + (next == nullptr ? ", then detached" : ", then on a runtime"));
            const std::uint32_t open = InterpOpenCallCount();
            InterpCallContext* used = InterpOpenCall(InterpCurrentRuntime());
            test.use(used);
            const InterpCallId usedId = used->base->callId;
            InterpCloseCall(test.closeWith, used);
            EXPECT_EQ(observer.refs, 0) << "the closed call let its observer go";
            EXPECT_EQ(InterpOpenCallCount(), open);
            EXPECT_EQ(FindCallContext(usedId), nullptr);

            InterpCallContext* fresh = next != nullptr ? InterpOpenCall(next) : InterpOpenDetachedCall();
            // The memory closed last is taken first. This also holds after OpenBriefCalls, whose
            // calls have left memory of their own, but only while nothing is opened between the
            // close above and this open.
            EXPECT_EQ(fresh, used) << "the closed call's memory serves the next open";
            ExpectClean(fresh, next);
            EXPECT_NE(ReuseGuidHalf(fresh->base->callId), ReuseGuidHalf(usedId));
            EXPECT_EQ(FindCallContext(usedId), nullptr) << "the old id does not find the new call";
            ASSERT_EQ(InterpRunByOffset(fresh, finishes), RunStatus::Finished) << "and it runs as any call";
            EXPECT_EQ(fresh->base->values[0].AsInt(), 6);
            EXPECT_EQ(fresh->base->values[1].AsInt(), 7);
            InterpCloseCall(RunStatus::Finished, fresh);
            EXPECT_EQ(InterpOpenCallCount(), open);
        }
    }
    InterpRuntime::Destroy(entity);
}

// Ids never repeat, however calls nest and however long some stay open, and every open
// call is found by its id while a closed one is not.
TEST_F(InterpCallReuse, idsStayUniqueAndFindTheirCallAcrossReuse)
{
    std::set<std::string> seen;
    std::vector<std::pair<InterpCallContext*, InterpCallId>> lasting;
    std::vector<InterpCallId> closed;
    const std::uint32_t open = InterpOpenCallCount();
    // Records a new call's GUID half and returns the whole id. Only that half is compared, since
    // calls on the same runtime share the other.
    auto draw = [&](InterpCallContext* c) {
        EXPECT_TRUE(seen.insert(ReuseGuidHalf(c->base->callId)).second) << "an id came twice";
        return c->base->callId;
    };
    for (int i = 0; i < 3000; ++i) {
        InterpCallContext* outer = InterpOpenCall(InterpCurrentRuntime());
        const InterpCallId outerId = draw(outer);
        // Every third round opens and closes a second call while the outer one is open. With the
        // 3000 outer calls that makes 4000 ids, which must all differ.
        if (i % 3 == 0) {
            InterpCallContext* inner = InterpOpenDetachedCall();
            const InterpCallId innerId = draw(inner);
            ASSERT_EQ(FindCallContext(innerId), inner);
            InterpCloseCall(RunStatus::Finished, inner);
            closed.push_back(innerId);
        }
        // Rounds 0, 97, 194 and so on up to 2910 leave their call open, 31 in all, spread over the
        // run so that some stay open through nearly every later call.
        if (i % 97 == 0) {
            lasting.emplace_back(outer, outerId);
        } else {
            ASSERT_EQ(FindCallContext(outerId), outer);
            InterpCloseCall(RunStatus::Finished, outer);
            closed.push_back(outerId);
        }
        // Checks at rounds 499, 999 and so on up to 2999. The last round is one of them, so each
        // closed id is looked up at least once before the list is cleared.
        if (i % 500 == 499) {
            for (const auto& [call, id] : lasting) {
                ASSERT_EQ(FindCallContext(id), call) << "a call open through " << i << " others";
            }
            for (const InterpCallId& id : closed) {
                ASSERT_EQ(FindCallContext(id), nullptr);
            }
            closed.clear();
        }
    }
    EXPECT_EQ(InterpOpenCallCount(), open + lasting.size());
    for (const auto& [call, id] : lasting) {
        EXPECT_EQ(FindCallContext(id), call);
        InterpCloseCall(RunStatus::Finished, call);
        EXPECT_EQ(FindCallContext(id), nullptr);
    }
    EXPECT_EQ(InterpOpenCallCount(), open);
}

// A runtime that goes takes its open calls with it, whether they are among the recent calls,
// in the map, or both, and also after calls of it left the map by closing; other calls stay.
TEST_F(InterpCallReuse, aDestroyedRuntimeTakesItsCallsWhereverTheyAreKept)
{
    // The steps from which each case below is built. Later and Buckets are the two ways to get the
    // open calls into the map: by many later calls, or by asking for the bucket count.
    enum Step { OpenOne, OpenOneToClose, CloseIt, Later, Buckets };
    const std::vector<std::pair<const char*, std::vector<Step>>> cases = {
        {"recent only", {OpenOne, OpenOne}},
        {"mapped only", {OpenOne, OpenOne, Later}},
        {"mapped and recent", {OpenOne, Later, OpenOne}},
        {"mapped through the bucket count, then recent", {OpenOne, Buckets, OpenOne}},
        {"a mapped call closed, then recent", {OpenOneToClose, Later, CloseIt, OpenOne}},
        {"a mapped call closed, then mapped again", {OpenOneToClose, OpenOne, Later, CloseIt, OpenOne, Later}},
        {"none left open", {OpenOneToClose, Later, CloseIt}},
    };
    for (const auto& [name, steps] : cases) {
        SCOPED_TRACE(name);
        InterpRuntime* runtime = InterpRuntime::Create({kRuntimeKindEntity, 0, 90, 0});
        // A call on a different runtime, opened before the steps so that it is moved about like
        // the rest. It must survive the Destroy, and as open is counted after it, it is included
        // in that number.
        InterpCallContext* other = InterpOpenCall(InterpCurrentRuntime());
        const InterpCallId otherId = other->base->callId;
        const std::uint32_t open = InterpOpenCallCount();
        std::vector<InterpCallId> ids;
        InterpCallContext* toClose = nullptr;
        for (const Step step : steps) {
            switch (step) {
            case OpenOne:
                // Only the id is kept, as Destroy closes these calls and their contexts may not be
                // read after it.
                ids.push_back(InterpOpenCall(runtime)->base->callId);
                break;
            case OpenOneToClose:
                toClose = InterpOpenCall(runtime);
                break;
            case CloseIt:
                InterpCloseCall(RunStatus::Finished, toClose);
                toClose = nullptr;
                break;
            case Later:
                OpenBriefCalls(70);
                break;
            case Buckets:
                // The returned count is dropped; the call is made for its effect of moving the
                // recent calls into the map.
                InterpOpenCallBucketCount();
                break;
            }
        }
        // A case that opens a call to close must also close it, or ids would be one short of the
        // runtime's open calls.
        ASSERT_EQ(toClose, nullptr);
        EXPECT_EQ(runtime->GetOpenCalls().size(), ids.size());
        EXPECT_EQ(InterpOpenCallCount(), open + ids.size());
        InterpRuntime::Destroy(runtime);
        EXPECT_EQ(InterpOpenCallCount(), open);
        for (const InterpCallId& id : ids) {
            EXPECT_EQ(FindCallContext(id), nullptr);
        }
        EXPECT_EQ(FindCallContext(otherId), other);
        InterpCloseCall(RunStatus::Finished, other);
    }
}

} // namespace
