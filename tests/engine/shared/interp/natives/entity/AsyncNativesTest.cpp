// Natives that wait for an engine answer: the answer arriving during the engine request or
// after the native suspended, answers for the wrong wait or an unknown call, and a second
// waiting native started while the first still waits.
#include <functional>

#include "EntityNativeFixture.h"
#include "engine/shared/interp/natives/entity/AsyncNatives.h"

namespace entity_native_test {
namespace {

using namespace interp_natives;

// Drives natives that ask the engine for something and may suspend the script until a completion
// call brings the answer. The request sink here stores what it is sent, can answer from inside
// Start and can refuse, so a test picks when and whether an answer comes. The fixture installs
// that sink and binds one entity. A test then calls a native by id, takes the call id from the
// recorded request and hands it to a completion function. A non-zero wait token on the call's base
// marks an open wait, and resumed lists the calls woken after a suspension.
class RecordingRequests final : public AsyncEngineRequests {
public:
    bool Start(const AsyncEngineRequest& request) override
    {
        requests.push_back(request);
        // Runs before Start returns, so an answer given here reaches the call while its native is
        // still on the way to suspending. The request is stored first and is therefore recorded
        // even when it is refused.
        if (duringStart) duringStart(request);
        return accept;
    }
    std::vector<AsyncEngineRequest> requests;
    std::function<void(const AsyncEngineRequest&)> duringStart;
    bool accept = true;
};

class AsyncNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        // The sink is a fixture member reached through a global pointer, so TearDown has to clear
        // that pointer before this object is destroyed.
        SetAsyncEngineRequests(&engine);
        entity = BindEngineObject(&engineObject);
    }
    void TearDown() override
    {
        SetAsyncEngineRequests(nullptr);
        EntityNativeFixture::TearDown();
    }
    // 153.22 with the answer reference naming local 1.
    NativeStatus SetPosition() { return Call(0x00990016, Slots{Handle(entity), Handle(-1), Int(1)} + Ref(1)); }
    // The caller's frame is back in place: the native's frame record is popped.
    bool NativeFramePopped() const { return context->rec == context->base->records && context->sp == argumentStart; }

    RecordingRequests engine;
    // Only its address counts: it is bound to the script handle and later compared with the entity
    // in the request.
    int engineObject = 0;
    ScriptHandle entity = kNullScriptHandle;
};

TEST_F(AsyncNatives, anAnswerDuringTheRequestLetsTheScriptGoOnAtOnce)
{
    engine.duringStart = [](const AsyncEngineRequest& r) { EXPECT_TRUE(CompleteNative_0099_0016(r.callId, 7)); };
    // A value no answer in this test delivers, so the 7 read below must have been written by the
    // completion.
    Local(1) = Int(-1);
    ASSERT_EQ(NativeStatus::Done, SetPosition());
    ASSERT_EQ(1u, engine.requests.size());
    EXPECT_EQ(&engineObject, engine.requests[0].entity);
    EXPECT_TRUE(engine.requests[0].flag);
    EXPECT_EQ(context->base->callId, engine.requests[0].callId);
    EXPECT_EQ(7, Local(1).AsInt());
    EXPECT_TRUE(NativeFramePopped());
    // Token 0 means no wait is open. The early answer was used up inside the native, so nothing is
    // left to resume.
    EXPECT_EQ(0u, context->base->waitToken);
    EXPECT_TRUE(resumed.empty()) << "the native returns by itself";
}

TEST_F(AsyncNatives, anAnswerAfterTheSuspensionWritesTheResultPopsTheFrameAndResumes)
{
    // The sink accepts but does not answer, which is what makes the same call suspend here.
    ASSERT_EQ(NativeStatus::Suspended, SetPosition());
    EXPECT_EQ(kSetPositionWait, context->base->waitToken);
    EXPECT_FALSE(context->base->insideNative);
    EXPECT_TRUE(FrameUntouched()) << "a suspended native leaves the stack as it was";

    const InterpCallId id = engine.requests.at(0).callId;
    // The call id is right but the wait belongs to another native. The answer must be refused and
    // the token kept, or the real answer could no longer be delivered.
    EXPECT_FALSE(CompleteNative_00B9_0003(id, 1, true)) << "another native's answer";
    EXPECT_EQ(kSetPositionWait, context->base->waitToken);
    InterpCallId unknown = id;
    // Flipping one byte gives an id that differs from the waiting call's, so this refusal comes
    // from the id and not from the kind of wait.
    unknown.bytes[31] ^= 0xFF;
    EXPECT_FALSE(CompleteNative_0099_0016(unknown, 1)) << "no such call";

    ASSERT_TRUE(CompleteNative_0099_0016(id, 42));
    EXPECT_EQ(42, Local(1).AsInt());
    EXPECT_TRUE(NativeFramePopped());
    ASSERT_EQ(1u, resumed.size());
    EXPECT_EQ(id, resumed[0]);
    // The first answer closed the wait, so a repeat is refused and local 1 keeps 42 instead of
    // becoming 43.
    EXPECT_FALSE(CompleteNative_0099_0016(id, 43)) << "answered once";
    EXPECT_EQ(42, Local(1).AsInt());
}

TEST_F(AsyncNatives, aSecondWaitingNativeKeepsTheFirstToken)
{
    ASSERT_EQ(NativeStatus::Suspended, SetPosition());
    ASSERT_EQ(NativeStatus::Suspended,
              Call(0x00B90003, Slots{Handle(entity), Word(5), Handle(-1)} + Ref(2) + Ref(3)));
    // The second native also reports Suspended and its request is recorded, yet the token still
    // names the first wait. That is why the second answer is refused below and the first is
    // accepted.
    EXPECT_EQ(kSetPositionWait, context->base->waitToken);
    EXPECT_FALSE(CompleteNative_00B9_0003(engine.requests.at(1).callId, 1, true));
    EXPECT_TRUE(CompleteNative_0099_0016(engine.requests.at(0).callId, 1));
}

TEST_F(AsyncNatives, theScriptRequestAnswerWritesItsIntegerAndItsBool)
{
    ASSERT_EQ(NativeStatus::Suspended,
              Call(0x00B90003, Slots{Handle(entity), Word(5), Handle(-1)} + Ref(2) + Ref(3)));
    // The Word(5) argument travels to the engine in the request's word.
    EXPECT_EQ(5u, engine.requests.at(0).word);
    // The two answer values go to the two references in order: 9 to local 2, and true to local 3,
    // where it reads as 1.
    ASSERT_TRUE(CompleteNative_00B9_0003(engine.requests[0].callId, 9, true));
    EXPECT_EQ(9, Local(2).AsInt());
    EXPECT_EQ(1, Local(3).AsInt());
    EXPECT_EQ(1u, resumed.size());
}

TEST_F(AsyncNatives, aRequestThatCannotStartIsAnsweredAtOnce)
{
    // Start now returns false. No answer can follow, so the native must finish by itself: a
    // suspension here would never end.
    engine.accept = false;
    Local(1) = Int(-1);
    ASSERT_EQ(NativeStatus::Done, SetPosition());
    EXPECT_EQ(1, Local(1).AsInt()) << "refused, never reported as placed";
    // With no sink installed a waiting native must also finish at once and leave no token behind.
    SetAsyncEngineRequests(nullptr);
    ASSERT_EQ(NativeStatus::Done, Call(0x00B90002, {Handle(entity), Word(1), Handle(-1)}));
    EXPECT_EQ(0u, context->base->waitToken);
}

TEST_F(AsyncNatives, unresolvedEntitiesAndReferencesAreErrors)
{
    EXPECT_EQ(NativeStatus::Error, Call(0x00990016, Slots{Handle(-1), Handle(-1), Int(0)} + Ref(1)));
    EXPECT_TRUE(FrameUntouched());
    // The last two slots stand where Ref(1) would be and name local 100000, which the frame does
    // not have.
    EXPECT_EQ(NativeStatus::Error,
              Call(0x00990016, Slots{Handle(entity), Handle(-1), Int(0), Word(100000), Handle(-1)}));
    // Both arguments are checked before the request goes out; otherwise the engine could answer a
    // call that failed.
    EXPECT_TRUE(engine.requests.empty());
    EXPECT_EQ(0u, context->base->waitToken);
}

TEST_F(AsyncNatives, formsThatDoNotWaitHandTheRequestOnWithoutAnAnswer)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x00990017, {Handle(entity), Handle(-1), Int(0)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00B9000D, {Handle(entity), Word(3), Handle(-1)}));
    ASSERT_EQ(2u, engine.requests.size());
    // An unanswerable request tells the engine side that no call waits for it, which fits the Done
    // status and the zero token.
    EXPECT_FALSE(engine.requests[0].answerable);
    EXPECT_FALSE(engine.requests[1].answerable);
    EXPECT_EQ(0u, context->base->waitToken);
}

TEST_F(AsyncNatives, gameCallbackWaitsAndScriptRequestWaitsCompleteWithoutResult)
{
    ASSERT_EQ(NativeStatus::Suspended, Call(0x00B90002, {Handle(entity), Word(1), Handle(-1)}));
    const InterpCallId id = engine.requests.at(0).callId;
    // The id matches a waiting call, but this completion serves a different kind of wait, so it
    // must leave the call suspended for the next line.
    EXPECT_FALSE(CompleteGameCallbackWait(id));
    EXPECT_TRUE(CompleteNative_00B9_0002(id));
    EXPECT_EQ(0u, ResultSlots());
    EXPECT_EQ(1u, resumed.size());
}

TEST_F(AsyncNatives, loadingWithoutAClassDeliversMinusOneAtOnce)
{
    ASSERT_EQ(NativeStatus::Done, Call(0x00D60023, {Int(-1)}));
    EXPECT_EQ(kNullScriptHandle, Result().AsInt());
    EXPECT_EQ(1u, ResultSlots());
    // The second form takes a word ahead of the class. The missing class still decides, so it ends
    // with a null handle and no wait.
    ASSERT_EQ(NativeStatus::Done, Call(0x00D60022, {Word(0x45000001), Int(-1)}));
    EXPECT_EQ(kNullScriptHandle, Result().AsInt());
    EXPECT_TRUE(resumed.empty());
    EXPECT_EQ(0u, context->base->waitToken);
}

} // namespace
} // namespace entity_native_test
