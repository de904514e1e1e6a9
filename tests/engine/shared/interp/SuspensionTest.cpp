/*
 * Runs small bytecode programs whose native leaves its answer pending, then checks how the
 * suspended call is found by id, answered and resumed. WaitingNative marks the call as pending and
 * either answers it at once or leaves its id in PendingOperation::waiting. Complete plays the
 * engine side: an answer that comes after the native has returned schedules a resume, which
 * RecordResume puts in g_scheduled for the test to pass to ResumeCall. These variables are shared
 * by the tests, so the fixtures reset them in SetUp. Later tests carry the resume as a message
 * through a dispatcher, listen with observers, and suspend inside nested calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "InterpTestSupport.h"
#include "core/serialize/Archive.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/ResumeMessage.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace {

using namespace interp_test;

constexpr NativeId kWaitNative = TestNativeId(10);

// The engine side of a pending operation: the call waiting for it and whether the answer
// should arrive while the native is still running.
struct PendingOperation {
    // WaitingNative reads this on each call, so a test sets it after SetUp, which clears it, and
    // before the run it should affect.
    static inline bool answerAtOnce = false;
    static inline std::vector<InterpCallId> waiting;
};

// Ids wait here until a test resumes them by hand, which lets it look at the call between the
// answer and the resume.
std::vector<InterpCallId> g_scheduled;

// Stands in for the resume scheduler and only notes the id. Nothing is resumed from here, and the
// second argument is ignored.
void RecordResume(const InterpCallId& id, std::uint64_t)
{
    g_scheduled.push_back(id);
}

// Delivers the answer: 100 + the argument, as the native's integer result.
bool Complete(const InterpCallId& id, std::int32_t answer)
{
    // The call is looked up by id and not kept as a pointer, because it may have been closed
    // before the answer comes. A null context then means that there is nobody left to answer.
    InterpCallContext* context = FindCallContext(id);
    // The pending mark is taken before the result is written. A second answer for the same id
    // therefore fails here and can neither overwrite the first result nor schedule a second
    // resume.
    if (context == nullptr || !InterpTakePending(context, kWaitNative)) {
        return false;
    }
    ReturnInt(context, answer);
    // If the native is still running, it will see the mark gone and return Done, so the run goes
    // on by itself. A resume is needed only once the native has returned as Suspended.
    if (!InterpIsInsideNative(context)) {
        ScheduleResume(id);
    }
    return true;
}

// Both marks are set before an answer can arrive. Without the pending mark Complete would refuse
// the answer, and without the inside mark it would schedule a resume for a call that is still
// running.
NativeStatus WaitingNative(InterpCallContext* context)
{
    InterpSetPendingNative(context, kWaitNative);
    InterpSetInsideNative(context, true);
    const InterpCallId id = context->base->callId;
    const std::int32_t argument = InterpArgInt(context, 1);
    if (PendingOperation::answerAtOnce) {
        // With the 5 that the programs here pass in, the answer is 100 + 5 = 105.
        Complete(id, 100 + argument);
    } else {
        PendingOperation::waiting.push_back(id);
    }
    // From here on an answer has to schedule a resume. The status depends on the pending mark
    // alone: still set means Suspended, already taken by Complete means Done.
    InterpSetInsideNative(context, false);
    return InterpIsPending(context) ? NativeStatus::Suspended : NativeStatus::Done;
}

class Suspension : public InterpFixture {
protected:
    void SetUp() override
    {
        g_scheduled.clear();
        PendingOperation::waiting.clear();
        PendingOperation::answerAtOnce = false;
        natives.extra = {{kWaitNative, &WaitingNative}};
        // main: return wait(5) + 1
        as.Enter(0, 0).PushInt(5).CallNative(kWaitNative, 8).Op(35).Op(17);
        // The native and the program are filled in before the start. When wait(5) is answered with
        // 105, this program returns 105 + 1 = 106.
        Start();
        // Replaces the way resumes are sent, so Complete ends in g_scheduled and no message is
        // needed.
        InterpSetResumeScheduler(&RecordResume);
    }
};

TEST_F(Suspension, anAnswerAfterTheNativeResumesTheCallByItsId)
{
    ASSERT_EQ(Run(0), RunStatus::Suspended);
    InterpCloseCall(RunStatus::Suspended, call);
    ASSERT_EQ(PendingOperation::waiting.size(), 1u);
    const InterpCallId id = PendingOperation::waiting[0];
    EXPECT_EQ(FindCallContext(id), call) << "closing with 2 keeps the call findable";
    // Failed describes the refused resume and not the call: the call stays open, and the Complete
    // below still finds it pending.
    EXPECT_EQ(ResumeCall(id), RunStatus::Failed) << "still waiting: a resume is ignored";

    ASSERT_TRUE(Complete(id, 105));
    ASSERT_EQ(g_scheduled.size(), 1u);
    EXPECT_FALSE(Complete(id, 1)) << "a second answer finds nothing pending";
    // Counted after the answer and just before the resume, so the drop by one can only come from
    // the resume.
    const std::uint32_t open = InterpOpenCallCount();
    EXPECT_EQ(ResumeCall(g_scheduled[0]), RunStatus::Finished);
    EXPECT_EQ(InterpOpenCallCount(), open - 1) << "a finished resume closes the call";
    EXPECT_EQ(FindCallContext(id), nullptr);
    EXPECT_EQ(ResumeCall(id), RunStatus::Failed) << "a closed call is not resumed";
    // The resume has closed this call, so the fixture must not keep a pointer to it.
    call = nullptr;
}

// Complete runs inside the native here, so a single Run goes from wait(5) = 105 to the final 106,
// and the scheduler is not called.
TEST_F(Suspension, anAnswerDuringTheNativeContinuesWithoutAResume)
{
    PendingOperation::answerAtOnce = true;
    ASSERT_EQ(Run(0), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 106);
    EXPECT_TRUE(g_scheduled.empty());
}

TEST_F(Suspension, anAnswerForAnotherNativeIsRefused)
{
    ASSERT_EQ(Run(0), RunStatus::Suspended);
    InterpCallContext* context = FindCallContext(PendingOperation::waiting[0]);
    // The pending mark names the native it belongs to. A take under another id returns false and
    // leaves the mark in place, so the right answer can still come.
    EXPECT_FALSE(InterpTakePending(context, TestNativeId(11)));
    EXPECT_TRUE(InterpIsPending(context));
}

TEST_F(Suspension, theResumeMessageCarriesTheCallIdAndResumes)
{
    ASSERT_EQ(Run(0), RunStatus::Suspended);
    const InterpCallId id = PendingOperation::waiting[0];
    // The answer has to come before the message is executed, because a resume of a call that is
    // still pending is refused.
    ASSERT_TRUE(Complete(id, 7));

    auto* sent = new ResumeMessage();
    sent->callId = id;
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    sent->Serialize(out);
    ASSERT_FALSE(out.IsInError());
    const BufferSlice written = out.GetWrittenSlice();
    ASSERT_EQ(written.GetLength(), 1u + 32u);

    auto* received = new ResumeMessage();
    MemoryArchive in(written);
    received->Serialize(in);
    ASSERT_FALSE(in.IsInError());
    EXPECT_EQ(received->callId, id);
    // S_OK alone does not prove a resume, since the truncated message below gets it too. The proof
    // is that the id can no longer be found.
    EXPECT_EQ(received->Execute(nullptr), S_OK);
    EXPECT_EQ(FindCallContext(id), nullptr) << "the resumed call finished and closed";
    call = nullptr;

    // A truncated message is an error, and executing an unknown id does nothing.
    auto* truncated = new ResumeMessage();
    // Only 10 of the 33 written bytes are offered, so reading runs out before the message is
    // complete.
    MemoryArchive shortIn(BufferSlice(written.GetData(), 10));
    truncated->Serialize(shortIn);
    EXPECT_TRUE(shortIn.IsInError());
    EXPECT_EQ(truncated->Execute(nullptr), S_OK);
    sent->Release();
    received->Release();
    truncated->Release();
}

TEST_F(Suspension, resumeGoesToTheEntityOfAnEntityRuntime)
{
    InterpRuntime* entity = InterpRuntime::Create({kRuntimeKindEntity, 0, 0x11223344u, 0x55667788u});
    InterpCallContext* context = InterpOpenCall(entity);
    // The runtime's last two values form the destination, the last one in the upper half:
    // 0x55667788 and 0x11223344 give 0x5566778811223344. A call of the current runtime gives 0
    // instead.
    EXPECT_EQ(InterpResumeDestination(context->base->callId), 0x5566778811223344ull);
    InterpCallContext* local = InterpOpenCall(InterpCurrentRuntime());
    EXPECT_EQ(InterpResumeDestination(local->base->callId), 0u);
    InterpRuntime::Destroy(entity);
    InterpCloseCall(RunStatus::Finished, local);
}

// With a dispatcher installed the interpreter's own target takes the resume messages sent to
// the local address, and a resume travels as a real message.
class SuspensionWithDispatcher : public Suspension {
protected:
    static constexpr MessageAddressValue kLocal = 0x0000000100000007ull;

    // The dispatcher and the address must be in place before the base SetUp, because the start
    // registers the message target only when it finds both.
    void SetUp() override
    {
        dispatcher = new MessageDispatcher();
        SetMessageSink(dispatcher);
        InterpSetLocalResumeAddress(kLocal);
        Suspension::SetUp();
        // The base SetUp has just installed RecordResume. Taking it out again makes a scheduled
        // resume travel as a message.
        InterpSetResumeScheduler(nullptr);
    }
    // The base goes first, while the dispatcher is still installed and the target can be removed
    // from it. The sink is cleared before the release, so it does not point to a dispatcher that
    // is gone.
    void TearDown() override
    {
        Suspension::TearDown();
        SetMessageSink(nullptr);
        dispatcher->Release();
        InterpSetLocalResumeAddress(kInvalidMessageAddress);
    }

    MessageDispatcher* dispatcher = nullptr;
};

TEST_F(SuspensionWithDispatcher, startUpRegistersTheTargetAndShutdownRemovesIt)
{
    ASSERT_NE(InterpGetMessageTarget(), nullptr);
    EXPECT_EQ(dispatcher->FindTarget(kLocal), InterpGetMessageTarget());
    // The dispatcher outlives the stop, so it can still be asked whether the target was removed.
    Stop();
    EXPECT_EQ(InterpGetMessageTarget(), nullptr);
    EXPECT_EQ(dispatcher->FindTarget(kLocal), nullptr);
}

// Here Complete leads to a queued message for kLocal. ProcessQueue hands it to the interpreter's
// target, which resumes the call, and the call then finishes and closes.
TEST_F(SuspensionWithDispatcher, aScheduledResumeIsDeliveredToTheTargetAndResumesTheCall)
{
    ASSERT_EQ(Run(0), RunStatus::Suspended);
    InterpCloseCall(RunStatus::Suspended, call);
    const InterpCallId id = PendingOperation::waiting[0];
    ASSERT_TRUE(Complete(id, 41));
    EXPECT_NE(FindCallContext(id), nullptr) << "queued, not yet delivered";
    dispatcher->ProcessQueue(0);
    EXPECT_EQ(FindCallContext(id), nullptr) << "the delivered message resumed and finished the call";
    call = nullptr;
}

// Each half lacks one of the two conditions: first there is an address but no dispatcher, then a
// dispatcher but no valid address.
TEST(InterpMessageTarget, isNotRegisteredWithoutADispatcherOrAnAddress)
{
    SetMessageSink(nullptr);
    InterpSetLocalResumeAddress(0x77);
    EXPECT_FALSE(InterpRegisterMessageTarget());
    auto* dispatcher = new MessageDispatcher();
    SetMessageSink(dispatcher);
    InterpSetLocalResumeAddress(kInvalidMessageAddress);
    EXPECT_FALSE(InterpRegisterMessageTarget());
    EXPECT_EQ(InterpGetMessageTarget(), nullptr);
    SetMessageSink(nullptr);
    dispatcher->Release();
}

// The target registered first keeps the address. The interpreter's own registration reports false
// and does not replace it.
TEST(InterpMessageTarget, anAddressTakenByAnotherTargetLeavesItUnregistered)
{
    auto* dispatcher = new MessageDispatcher();
    SetMessageSink(dispatcher);
    InterpSetLocalResumeAddress(0x77);
    auto* other = new InterpMessageTarget(0x77);
    ASSERT_EQ(dispatcher->RegisterTarget(other), S_OK);
    EXPECT_FALSE(InterpRegisterMessageTarget());
    EXPECT_EQ(dispatcher->FindTarget(0x77), other);
    dispatcher->UnregisterTarget(other);
    other->Release();
    SetMessageSink(nullptr);
    dispatcher->Release();
    // The address is global state, so it is reset to keep later tests from starting with 0x77.
    InterpSetLocalResumeAddress(kInvalidMessageAddress);
}

TEST(ResumeMessageRegistration, registersTypeOneHundredSixty)
{
    RegisterInterpMessages();
    EXPECT_TRUE(MessageFactory::Instance().IsRegistered(160));
}

// --- Observer --------------------------------------------------------------------------

class CountingObserver final : public InterpCallObserver {
public:
    // The observer lives on the test's stack, so Release only counts and must not delete it.
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    void OnCallFinished(InterpCallContext*) override { ++finished; }
    void OnCallFailed(InterpCallContext*) override { ++failed; }
    // Starting from 0 makes the balance visible: refs is back at 0 only if the interpreter has
    // returned what it took.
    int refs = 0, finished = 0, failed = 0;
};

TEST_F(Suspension, theObserverHearsExactlyOnceAndNothingOnSuspension)
{
    CountingObserver observer;
    call = InterpOpenCall(InterpCurrentRuntime());
    SetObserver(call, &observer);
    // Setting the same observer again must not leave a second reference, so refs stays at 1.
    SetObserver(call, &observer);
    EXPECT_EQ(observer.refs, 1);
    *call->sp++ = InterpValue::MakeInt(0);
    ASSERT_EQ(InterpRunByOffset(call, 0), RunStatus::Suspended);
    EXPECT_EQ(observer.finished + observer.failed, 0);
    ASSERT_TRUE(Complete(PendingOperation::waiting[0], 1));
    EXPECT_EQ(ResumeCall(call->base->callId), RunStatus::Finished);
    EXPECT_EQ(observer.finished, 1);
    EXPECT_EQ(observer.failed, 0);
    EXPECT_EQ(observer.refs, 0);
    call = nullptr;
}

// The result a finished call leaves in its first slot, heard when the call finishes.
class ResultObserver final : public InterpCallObserver {
public:
    void AddRef() override {}
    void Release() override {}
    // The values are read inside the callback because a resumed call is closed when it finishes,
    // and its context is not to be used afterwards.
    void OnCallFinished(InterpCallContext* context) override
    {
        result = context->base->values[0].AsInt();
        // The number of values on the stack. A finished call should hold just its result, which
        // gives 1.
        depth = static_cast<std::uint32_t>(context->sp - context->base->values);
    }
    void OnCallFailed(InterpCallContext*) override { ++failed; }
    std::int32_t result = 0;
    std::uint32_t depth = 0;
    int failed = 0;
};

// A native waiting inside functions that calls entered as one with their enters: the run
// suspends with every frame open, and the resumed run returns through each of them (returns
// at a run's end) to the caller's next instruction.
class SuspensionInCalls : public InterpFixture {
protected:
    void SetUp() override
    {
        g_scheduled.clear();
        PendingOperation::waiting.clear();
        PendingOperation::answerAtOnce = false;
        natives.extra = {{kWaitNative, &WaitingNative}};
        // The functions are laid out callee first, so the offset of f is known when g is written,
        // and that of g when the entry is written.
        const std::uint32_t f = as.Here();
        as.Enter(0, 1).Op(69).CallNative(kWaitNative, 8).Op(69).Op(23).Op(17); // f(x) = wait(x) + x
        const std::uint32_t g = as.Here();
        as.Enter(1, 1).Op(69).CallCode(f).Op(171).Op(157).Op(35).Op(17); // g(x) = f(x) + 1
        main = as.Here();
        // With the answer 105 the results build up as f(5) = 105 + 5 = 110, g(5) = 111 and finally
        // 112.
        as.Enter(0, 0).PushInt(5).CallCode(g).Op(35).Op(17); // g(5) + 1
        Start();
        InterpSetResumeScheduler(&RecordResume);
    }
    // The entry's offset. It follows f and g in the code, so runs start at main and not at 0 as in
    // Suspension.
    std::uint32_t main = 0;
};

TEST_F(SuspensionInCalls, theResumedRunReturnsThroughEveryFrame)
{
    // ResumeCall closes the call on finishing, so slot 0 cannot be read after it. The observer
    // picks up the result in time.
    ResultObserver observer;
    call = InterpOpenCall(InterpCurrentRuntime());
    SetObserver(call, &observer);
    ASSERT_EQ(InterpRunByOffset(call, main), RunStatus::Suspended);
    EXPECT_EQ(call->rec - call->base->records, 4) << "the native's frame over f's, g's and the run's";
    ASSERT_EQ(PendingOperation::waiting.size(), 1u);
    ASSERT_TRUE(Complete(PendingOperation::waiting[0], 105));
    ASSERT_EQ(g_scheduled.size(), 1u);
    EXPECT_EQ(ResumeCall(g_scheduled[0]), RunStatus::Finished);
    EXPECT_EQ(observer.result, 105 + 5 + 1 + 1);
    // A frame that failed to drop its arguments or locals on return would leave more than one
    // value here.
    EXPECT_EQ(observer.depth, 1u);
    EXPECT_EQ(observer.failed, 0);
    call = nullptr;
}

// Run leaves the finished call open, so its depth and first slot can be read directly, without an
// observer.
TEST_F(SuspensionInCalls, anAnswerDuringTheNativeGoesOnThroughTheFrames)
{
    PendingOperation::answerAtOnce = true;
    ASSERT_EQ(Run(main), RunStatus::Finished);
    EXPECT_EQ(Depth(), 1u);
    EXPECT_EQ(Slot(0).AsInt(), 105 + 5 + 1 + 1);
}

// The same native declared a leaf by mistake: the call it suspends is left as the full call
// leaves it (the native's frame over f's, g's and the run's), so the answer and the resume
// still return through every frame, and an answer during the native still goes on.
class SuspensionInCallsOfAWaitingLeaf : public SuspensionInCalls {
protected:
    void SetUp() override
    {
        // Declared before the base SetUp, so that the declaration is known by the time the program
        // is started.
        ASSERT_TRUE(DeclareLeafNative(&WaitingNative, {&WaitingNative, 1, 1}));
        SuspensionInCalls::SetUp();
    }
    void TearDown() override
    {
        // The declaration is tied to the function and not to this fixture. Left in place, it would
        // also apply to other tests that use WaitingNative.
        ForgetLeafNativeForTesting(&WaitingNative);
        SuspensionInCalls::TearDown();
    }
};

TEST_F(SuspensionInCallsOfAWaitingLeaf, theCallWaitsWithItsFramesAndResumesThroughThem)
{
    ResultObserver observer;
    call = InterpOpenCall(InterpCurrentRuntime());
    SetObserver(call, &observer);
    ASSERT_EQ(InterpRunByOffset(call, main), RunStatus::Suspended);
    // The same four records as for the full call, although the native was declared a leaf. The
    // waiting call holds no instruction pointer.
    EXPECT_EQ(call->rec - call->base->records, 4);
    EXPECT_EQ(call->ip, nullptr);
    ASSERT_EQ(PendingOperation::waiting.size(), 1u);
    ASSERT_TRUE(Complete(PendingOperation::waiting[0], 105));
    ASSERT_EQ(g_scheduled.size(), 1u);
    EXPECT_EQ(ResumeCall(g_scheduled[0]), RunStatus::Finished);
    EXPECT_EQ(observer.result, 105 + 5 + 1 + 1);
    EXPECT_EQ(observer.depth, 1u);
    call = nullptr;

    // The second half runs the same leaf again, this time answered while it is still running.
    PendingOperation::answerAtOnce = true;
    ASSERT_EQ(Run(main), RunStatus::Finished);
    EXPECT_EQ(Depth(), 1u);
    EXPECT_EQ(Slot(0).AsInt(), 105 + 5 + 1 + 1);
}

TEST_F(Suspension, closingWithAnUnknownStatusLeavesTheCallOpen)
{
    call = InterpOpenCall(InterpCurrentRuntime());
    const std::uint32_t open = InterpOpenCallCount();
    // 7 is not a status that closes a call. The unchanged count and the successful lookup show
    // that the request had no effect.
    InterpCloseCall(7u, call);
    EXPECT_EQ(InterpOpenCallCount(), open);
    EXPECT_EQ(FindCallContext(call->base->callId), call);
    // Only a suspended call can be resumed. The refusal does not close this one, which is why the
    // close below still lowers the count by one.
    EXPECT_EQ(ResumeCall(call->base->callId), RunStatus::Failed) << "never ran: not suspended";
    InterpCloseCall(RunStatus::Failed, call);
    EXPECT_EQ(InterpOpenCallCount(), open - 1);
    call = nullptr;
}

TEST_F(Suspension, stackBlocksComeFromChunksOfFour)
{
    std::vector<InterpCallContext*> calls;
    const std::uint32_t chunks = InterpStackBlockChunks();
    // Opening calls until a new chunk appears makes the test independent of how many free blocks
    // were left before it. The last call opened has then taken the first of the new chunk's four
    // blocks.
    while (InterpStackBlockChunks() == chunks) {
        calls.push_back(InterpOpenCall(InterpCurrentRuntime()));
    }
    // The chunk just made serves this call and three more.
    for (int i = 0; i < 3; ++i) {
        calls.push_back(InterpOpenCall(InterpCurrentRuntime()));
    }
    EXPECT_EQ(InterpStackBlockChunks(), chunks + 1);
    // The chunk's four blocks are all in use now, so this call needs another chunk.
    calls.push_back(InterpOpenCall(InterpCurrentRuntime()));
    EXPECT_EQ(InterpStackBlockChunks(), chunks + 2);
    for (InterpCallContext* c : calls) {
        InterpCloseCall(RunStatus::Finished, c);
    }
}

} // namespace
