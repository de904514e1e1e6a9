#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "InterpTestSupport.h"
#include "engine/shared/interp/InterpScriptCall.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/ScriptProgram.h"

namespace {

using namespace interp_test;

class InterpRuntimes : public InterpFixture {};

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

TEST_F(InterpRuntimes, destroyingARuntimeMovesTheLastIntoItsIndex)
{
    as.Enter(0, 0).Op(19);
    Start();
    InterpRuntime* a = InterpRuntime::Create({1, 0, 10, 0});
    InterpRuntime* b = InterpRuntime::Create({1, 0, 11, 0});
    InterpRuntime* c = InterpRuntime::Create({1, 0, 12, 0});
    ASSERT_EQ(InterpRuntimeCount(), 4u);
    ASSERT_NE(InterpOpenCall(b), nullptr);
    InterpRuntime::Destroy(a);
    EXPECT_EQ(InterpRuntimeCount(), 3u);
    EXPECT_EQ(InterpRuntimeAt(1), c);
    EXPECT_EQ(c->GetIndex(), 1u);
    EXPECT_EQ(b->GetIndex(), 2u);
    const std::uint32_t open = InterpOpenCallCount();
    InterpRuntime::Destroy(b); // its open call goes with it
    EXPECT_EQ(InterpOpenCallCount(), open - 1);
    InterpRuntime::Destroy(c);
}

TEST_F(InterpRuntimes, theOpenCallRegistryStartsAtElevenBucketsAndGrowsPastTwoPerBucket)
{
    as.Enter(0, 0).Op(19);
    Start();
    const std::uint32_t buckets = InterpOpenCallBucketCount();
    EXPECT_GE(buckets, 11u);
    std::vector<InterpCallContext*> calls;
    // One more call than two per bucket makes the registry take the next prime.
    while (InterpOpenCallCount() <= 2 * buckets) {
        calls.push_back(InterpOpenDetachedCall());
    }
    EXPECT_EQ(InterpOpenCallBucketCount(), PrimeBucketCountFor(buckets + 1));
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
    ASSERT_EQ(FindCallContext(a->base->callId), a);
    InterpCallContext* b = InterpOpenDetachedCall();
    InterpCallContext* c = InterpOpenCall(InterpCurrentRuntime());
    InterpCallContext* d = InterpOpenDetachedCall();
    const InterpCallId bId = b->base->callId;
    InterpCloseCall(RunStatus::Finished, b); // the oldest call not yet looked up
    EXPECT_EQ(InterpOpenCallCount(), open + 3);
    EXPECT_EQ(FindCallContext(bId), nullptr);
    EXPECT_EQ(FindCallContext(d->base->callId), d);
    EXPECT_EQ(FindCallContext(c->base->callId), c);
    const InterpCallId aId = a->base->callId;
    InterpCloseCall(RunStatus::Failed, a);
    EXPECT_EQ(FindCallContext(aId), nullptr);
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
    for (int i = 0; i < 300; ++i) {
        InterpCallContext* brief = InterpOpenDetachedCall();
        ASSERT_EQ(FindCallContext(brief->base->callId), brief);
        InterpCloseCall(RunStatus::Finished, brief);
        ASSERT_EQ(FindCallContext(lastingId), lasting) << "after " << i + 1 << " later calls";
    }
    InterpCallContext* recent = InterpOpenDetachedCall();
    for (const InterpCallId& id : {lastingId, recent->base->callId}) {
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
    auto listed = [&] {
        std::vector<InterpCallContext*> list = runtime->GetOpenCalls();
        std::sort(list.begin(), list.end());
        return list;
    };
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

InterpRuntime* g_doomedRuntime = nullptr;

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
    as.Enter(0, 0).CallNative(kDestroy, 0).Op(17);
    Start();
    const std::uint32_t open = InterpOpenCallCount();
    g_doomedRuntime = InterpRuntime::Create({1, 0, 30, 0});
    InterpCallContext* waiting = InterpOpenCall(g_doomedRuntime);
    InterpCallContext* running = InterpOpenCall(g_doomedRuntime);
    const InterpCallId waitingId = waiting->base->callId;
    ASSERT_EQ(InterpRunByOffset(running, 0), RunStatus::Finished);
    EXPECT_EQ(running->base->values[0].AsInt(), 7);
    EXPECT_EQ(running->base->runtime, nullptr);
    EXPECT_EQ(FindCallContext(waitingId), nullptr) << "the runtime's other call closed with it";
    EXPECT_EQ(FindCallContext(running->base->callId), running);
    InterpCloseCall(RunStatus::Finished, running);
    EXPECT_EQ(InterpOpenCallCount(), open);
}

TEST_F(InterpRuntimes, callClassMethodRefusesAMethodIndexEqualToTheCount)
{
    as.Enter(0, 0).PushInt(3).Op(17);
    as.SetClass(2, {2, {}, {}, {0}, {}});
    Start();
    InterpCallContext* context = InterpOpenCall(InterpCurrentRuntime());
    EXPECT_EQ(CallClassMethod(context, 2, 1), RunStatus::Failed);
    EXPECT_EQ(context->sp, context->base->values);
    EXPECT_EQ(CallClassMethod(context, 3, 0), RunStatus::Failed);
    EXPECT_EQ(CallClassMethod(context, 2, 0), RunStatus::Finished);
    EXPECT_EQ(context->base->values[0].AsInt(), 3);
    EXPECT_TRUE(InterpClassExists(2));
    EXPECT_FALSE(InterpClassExists(1));
    EXPECT_FALSE(InterpClassLacksInitialiser(2));
    InterpCloseCall(RunStatus::Finished, context);
}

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
    ASSERT_FALSE(archive.IsInError());
    EXPECT_FALSE(InterpStartup(odd, InterpStartupOptions{}));
    EXPECT_FALSE(InterpIsRunning());
}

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

TEST_F(InterpCallsById, bitThirtyOneIsIgnored)
{
    ASSERT_EQ(InterpCallById(call, 0x00030000), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 7);
    call->sp = call->base->values;
    ASSERT_EQ(InterpCallById(call, 0x80030000), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 7);
}

TEST_F(InterpCallsById, unknownFunctionsFailWithoutTouchingTheContext)
{
    const InterpCallContext before = *call;
    for (const ScriptCallId id : {0x00030001u, 0x00030002u, 0x00030003u, 0x00090000u, 0x00050000u, 0x7FFF0000u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(InterpCallById(call, id), RunStatus::Failed);
        EXPECT_EQ(call->sp, before.sp);
        EXPECT_EQ(call->rec, before.rec);
        EXPECT_EQ(call->ip, before.ip);
    }
}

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
    const auto index = static_cast<std::uint32_t>(variable - call->base->values);
    *call->sp++ = InterpValue::MakeHandle(-1);
    *call->sp++ = InterpValue::MakeInt(static_cast<std::int32_t>(index));
    ASSERT_EQ(InterpCallById(call, 0x00010000), RunStatus::Finished);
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
    const std::uint32_t x = call.PushVariable(InterpValue::MakeInt(30));
    call.PushReference(x);
    call.PushInt(12); // a
    ASSERT_EQ(call.Call(0x00010000), RunStatus::Finished);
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
        as.Enter(0, 4).OpS(67, -1).OpS(67, -2).Op(25).OpS(67, -4).OpS(67, -3).Op(222).Op(10);
        as.OpS(67, -1).PushInt(10).Op(27).Op(17);
        as.SetClass(1, {1, {}, {}, {f}, {0}});
        Start();
    }
};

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
    for (std::uint32_t i = 0; i <= InterpStackBlock::kValueSlots; ++i) {
        call.PushInt(1);
    }
    EXPECT_EQ(call.Call(0x00010000), RunStatus::Failed);
}

} // namespace
