// Class 220 through a real message dispatcher with a game clock the test drives: a lock
// handed over when its holder releases it, and semaphore waits that time out or are signalled.
#include "EntityNativeFixture.h"

#include <memory>

#include "core/perf/PerfCounter.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "net/message/MessageDispatcher.h"

namespace entity_native_test {
namespace {

// Drives the lock, semaphore, sleep and counter natives with two script calls, so that one can
// wait for what the other holds. Call runs a native on the fixture's call and CallOther runs one
// on a second, detached call. An answer to a suspended call travels as a message through the
// dispatcher, whose clock is the static now: a test moves now, calls RunDueMessages, then looks at
// resumed and Result. HeldEntity is the target through which the dispatcher reaches the entity by
// its instance id. The sleep test swaps the send hook for one that collects messages and executes
// the wake by hand.
class HeldEntity final : public MessageTarget, public EntityMessageHolder {
public:
    explicit HeldEntity(WorldEntity* entity) : MessageTarget(entity->instanceID), m_entity(entity) {}
    WorldEntity* GetHeldEntity() override { return m_entity; }

private:
    // Private, so a HeldEntity can be neither a local variable nor deleted from outside; the
    // fixture gives it up with Release.
    ~HeldEntity() override = default;
    // Borrowed, not owned: it points at the fixture's entity member, which outlives the target
    // released in TearDown.
    WorldEntity* m_entity;
};

class ScriptLockNatives : public EntityNativeFixture {
protected:
    // Static because the hooks below are lambdas without captures, which can name static members
    // but not members of the running test.
    static inline MessageDispatcher* dispatcher = nullptr;
    static inline double now = 100.0;

    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        // Being static, now keeps its value between tests: the time-out test leaves it at 102.0
        // and the signal test at 103.0. Without the reset the due times checked in later tests
        // would shift.
        now = 100.0;
        dispatcher = new MessageDispatcher();
        dispatcher->SetClock([] { return now; });
        GameComponentServices& services = GameComponentServices::Get();
        // The hook takes over the sender's reference, so it releases the message after Dispatch
        // whatever the result was.
        services.send = [](NetMessage* message, const MessageSendOptions& options) {
            const HRESULT result = dispatcher->Dispatch(message, options);
            message->Release();
            return result;
        };
        services.now = [] { return now; };

        entity.instanceID = 0x8100000000000042ull;
        component = new GameComponent();
        entity.AttachComponent(component);
        // The creating reference is dropped once the entity holds the component. From here the
        // component pointer is a borrowed one, good until DetachAllComponents.
        component->Release();
        target = new HeldEntity(&entity);
        ASSERT_EQ(S_OK, dispatcher->RegisterTarget(target));
        handle = BindEngineObject(&entity);
        other = InterpOpenDetachedCall();
        ASSERT_NE(nullptr, other);
    }
    // Undoes SetUp in an order that matters: the target is unregistered before its reference is
    // dropped, so the dispatcher is not left pointing at a freed target. The service hooks read
    // the static dispatcher, so they are reset before another test can run with them.
    void TearDown() override
    {
        InterpCloseCall(RunStatus::Finished, other);
        dispatcher->UnregisterTarget(target);
        target->Release();
        entity.DetachAllComponents();
        dispatcher->Release();
        dispatcher = nullptr;
        GameComponentServices::Reset();
        EntityNativeFixture::TearDown();
    }

    // Runs a native on the second call the way Call runs one on the first.
    NativeStatus CallOther(NativeId id, const Slots& slots)
    {
        // Rebuilds the caller's frame from the bottom of the stack on each use, so an answer left
        // by the previous CallOther must be checked before the next one.
        other->sp = other->base->values + kCallerLocals;
        other->fp = other->base->values;
        other->rec = other->base->records;
        // Pushed from last to first, which leaves the first argument on top. For {Handle(handle),
        // Word(7)} the word lies in otherArguments[0] and the handle in otherArguments[1]; the
        // native then puts its answer into otherArguments[0].
        for (auto it = slots.rbegin(); it != slots.rend(); ++it) *other->sp++ = *it;
        otherArguments = other->sp - slots.size();
        // The caller's record gets its return position before a second record is opened for the
        // native. That record states the argument size in bytes, 8 per slot, so two arguments give
        // 16.
        other->rec->savedIp = kReturnCode + 1;
        ++other->rec;
        *other->rec = {nullptr, other->sp, static_cast<std::uint32_t>(slots.size() * 8)};
        other->fp = other->sp;
        return HandlerOf(id)(other);
    }
    // Delivers what is due by now. Queued messages wait for this call, which lets a test check the
    // state both before and after delivery.
    void RunDueMessages() { dispatcher->ProcessQueue(0); }

    WorldEntity entity;
    GameComponent* component = nullptr;
    HeldEntity* target = nullptr;
    ScriptHandle handle = kNullScriptHandle;
    InterpCallContext* other = nullptr;
    InterpValue* otherArguments = nullptr;
};

TEST_F(ScriptLockNatives, aReleasedLockIsHandedToTheWaitingCallByMessage)
{
    // The second call becomes the holder so that the fixture's call can be the one that waits,
    // since resumed and Result report on the latter.
    ASSERT_EQ(NativeStatus::Done, CallOther(0x00DC0002, {Handle(handle), Word(7)}));
    EXPECT_EQ(1u, otherArguments[0].value) << "a free lock is taken at once";
    // Taking the lock again adds no depth: after these two takes, the single release further down
    // is enough to pass it on.
    ASSERT_EQ(NativeStatus::Done, CallOther(0x00DC0002, {Handle(handle), Word(7)}));
    EXPECT_EQ(1u, otherArguments[0].value) << "the holder takes it again at once";
    // A release by a call that is not the holder is no script error: the status stays Done, the
    // answer is 0 and the owner does not change.
    ASSERT_EQ(NativeStatus::Done, Call(0x00DC0003, {Handle(handle), Word(7)}));
    EXPECT_EQ(0u, Result().value) << "only the holder releases";
    EXPECT_TRUE(component->OwnsMutex(other, 7));

    ASSERT_EQ(NativeStatus::Suspended, Call(0x00DC0002, {Handle(handle), Word(7)}));
    ASSERT_EQ(NativeStatus::Done, CallOther(0x00DC0003, {Handle(handle), Word(7)}));
    EXPECT_EQ(1u, otherArguments[0].value);
    EXPECT_TRUE(resumed.empty()) << "the hand-over travels as a message";
    RunDueMessages();
    ASSERT_EQ(1u, resumed.size());
    EXPECT_EQ(context->base->callId, resumed[0]);
    // The wait is closed together with the answer; a zero waitToken means that the call waits for
    // nothing more.
    EXPECT_EQ(0u, context->base->waitToken);
    EXPECT_EQ(1u, Result().value) << "the waiting call is answered true";
    EXPECT_TRUE(component->OwnsMutex(context, 7));
    // The lock now belongs to the fixture's call. Asked from the second call, 0x00DC0004 still
    // answers 1 while 0x00DC0005 answers 0.
    ASSERT_EQ(NativeStatus::Done, CallOther(0x00DC0004, {Handle(handle), Word(7)}));
    EXPECT_EQ(1u, otherArguments[0].value);
    ASSERT_EQ(NativeStatus::Done, CallOther(0x00DC0005, {Handle(handle), Word(7)}));
    EXPECT_EQ(0u, otherArguments[0].value);
}

TEST_F(ScriptLockNatives, aSemaphoreWaitTimesOutAfterItsGameTime)
{
    std::uint32_t key = 0;
    // Starts at count 0 with a maximum of 1, so there is nothing to take and the wait below has to
    // suspend.
    ASSERT_TRUE(component->CreateSemaphore(0, 1, &key));
    ASSERT_EQ(NativeStatus::Suspended, Call(0x00DC000B, {Handle(handle), Word(key), Float(2.0f)}));
    ASSERT_EQ(NativeStatus::Done, CallOther(0x00DC0009, {Handle(handle), Word(key)}));
    EXPECT_EQ(1u, otherArguments[0].value) << "a call waits";

    // The wait began at 100.0 with 2.0 to run, so it is due at 102.0. At 101.5 nothing may happen,
    // and at exactly 102.0 it must fire: the due time itself counts as due.
    now = 101.5;
    RunDueMessages();
    EXPECT_TRUE(resumed.empty()) << "not yet due";
    now = 102.0;
    RunDueMessages();
    ASSERT_EQ(1u, resumed.size());
    EXPECT_EQ(3, Result().AsInt()) << "timed out";
    // The time-out also takes the call off the semaphore's list of waiters, not just out of its
    // suspended state.
    EXPECT_FALSE(component->HasSemaphoreWaiters(key));
}

TEST_F(ScriptLockNatives, aSignalAnswersTheWaiterAndLeavesTheCount)
{
    std::uint32_t key = 0;
    ASSERT_TRUE(component->CreateSemaphore(0, 1, &key));
    ASSERT_EQ(NativeStatus::Suspended, Call(0x00DC000B, {Handle(handle), Word(key), Float(2.0f)}));
    // With a call waiting, the signal goes to that call, so the count reads 0 afterwards and not
    // 1.
    ASSERT_EQ(NativeStatus::Done, CallOther(0x00DC000A, {Handle(handle), Word(key)}));
    EXPECT_EQ(1u, otherArguments[0].value);
    RunDueMessages();
    ASSERT_EQ(1u, resumed.size());
    EXPECT_EQ(0, Result().AsInt()) << "granted";
    // Preset to a value the semaphore cannot have, so that a read which wrote nothing would show.
    std::uint32_t count = 9;
    ASSERT_TRUE(component->GetSemaphoreCount(key, &count));
    EXPECT_EQ(0u, count);

    // Moves past the 102.0 at which the answered wait would have run out. The call must not be
    // resumed a second time, so the size stays 1.
    now = 103.0;
    RunDueMessages();
    EXPECT_EQ(1u, resumed.size()) << "the late time-out finds no waiting call";

    // Nobody waits now, so the first signal raises the count from 0 to 1. The second would pass
    // the maximum of 1 and is refused with answer 0, though its status is still Done.
    ASSERT_EQ(NativeStatus::Done, CallOther(0x00DC000A, {Handle(handle), Word(key)}));
    ASSERT_EQ(NativeStatus::Done, CallOther(0x00DC000A, {Handle(handle), Word(key)}));
    EXPECT_EQ(0u, otherArguments[0].value) << "the count is at its maximum";
}

TEST_F(ScriptLockNatives, aMissingSemaphoreAndAnEntityWithoutGameComponentDoNotHang)
{
    // A key that does not exist still suspends the call. The answer 1 comes by message, without
    // the clock moving, so the script is not left waiting for the full second.
    ASSERT_EQ(NativeStatus::Suspended, Call(0x00DC000B, {Handle(handle), Word(99), Float(1.0f)}));
    RunDueMessages();
    EXPECT_EQ(1, Result().AsInt()) << "no such semaphore";

    // Without a GameComponent there is nobody to send an answer later, so both natives finish at
    // once: 0 for the lock, 1 for the semaphore. A handle that names no object stops the script
    // with Error instead.
    WorldEntity bare;
    const ScriptHandle bareHandle = BindEngineObject(&bare);
    ASSERT_EQ(NativeStatus::Done, Call(0x00DC0002, {Handle(bareHandle), Word(7)}));
    EXPECT_EQ(0u, Result().value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00DC000B, {Handle(bareHandle), Word(1), Float(1.0f)}));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ(NativeStatus::Error, Call(0x00DC0002, {Handle(-1), Word(7)}));
}

// The scripts that run without an entity wake through the host at the local address.
class WakingHost final : public MessageTarget, public ScriptHostEndpoint {
public:
    WakingHost() : MessageTarget(0) {}
    HRESULT ContinueCall(const ScriptCallOrigin&) override { return E_FAIL; }
    // Resumes the sleeping call with no result values, which is why the test finds zero result
    // slots.
    void WakeCall(const ScriptCallOrigin& origin) override
    {
        GameComponentServices::Get().resumeNative(origin, kNativeSleep, 0, nullptr);
    }

private:
    ~WakingHost() override = default;
};

TEST_F(ScriptLockNatives, aSleepingCallWakesAtItsGameTimeWithoutAResult)
{
    // Static for the same reason as the fixture's dispatcher, and therefore cleared before use.
    // Each entry keeps the reference handed to the hook until the loop at the end releases it.
    static std::vector<std::pair<NetMessage*, MessageSendOptions>> sent;
    sent.clear();
    GameComponentServices::Get().send = [](NetMessage* message, const MessageSendOptions& options) {
        sent.emplace_back(message, options);
        return S_OK;
    };
    ASSERT_EQ(NativeStatus::Suspended, Call(0x00DC0001, {Handle(handle), Float(2.0f)}));
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(kMsgScriptWake, sent[0].first->GetTypeId());
    EXPECT_NE(0u, sent[0].second.flags & MessageSendOptions::kFlagTimed);
    // The due time is absolute: 100.0 on the clock plus the 2.0 asked for, not a delay.
    EXPECT_DOUBLE_EQ(102.0, sent[0].second.dueTime);
    EXPECT_EQ(0u, sent[0].second.destination.address) << "a call without entity wakes through the host";

    auto* host = new WakingHost();
    EXPECT_EQ(S_OK, sent[0].first->Execute(host));
    ASSERT_EQ(1u, resumed.size());
    EXPECT_EQ(context->base->callId, resumed[0]);
    EXPECT_EQ(0u, context->base->waitToken);
    EXPECT_EQ(0u, ResultSlots()) << "a sleep answers nothing";
    host->Release();
    for (auto& [message, options] : sent) message->Release();
    sent.clear();
    EXPECT_EQ(NativeStatus::Error, Call(0x00DC0001, {Handle(-1), Float(1.0f)}));
}

TEST_F(ScriptLockNatives, semaphoresAreMadeAndCountedThroughOutArguments)
{
    // An out argument takes two slots, an index and a handle. With the null handle the index means
    // a slot on the caller's own stack, so the new id arrives in StackSlot(1).
    const Slots out = {Word(1), Handle(kNullScriptHandle)}; // stack slot 1 of the caller
    ASSERT_EQ(NativeStatus::Done, Call(0x00DC0006, Slots{Handle(handle), Word(2), Word(3)} + out));
    EXPECT_EQ(1u, Result().value);
    const std::uint32_t id = StackSlot(1).value;
    std::uint32_t count = 0;
    ASSERT_TRUE(component->GetSemaphoreCount(id, &count));
    EXPECT_EQ(2u, count);
    // Nobody is waiting, so this signal raises the count from 2 to its maximum of 3, the number
    // read back below.
    ASSERT_EQ(NativeStatus::Done, Call(0x00DC000A, {Handle(handle), Word(id)}));
    // Cleared first, so that the 3 can only have been written by the native.
    StackSlot(2) = Word(0);
    ASSERT_EQ(NativeStatus::Done, Call(0x00DC0008, Slots{Handle(handle), Word(id), Word(2), Handle(kNullScriptHandle)}));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ(3u, StackSlot(2).value);
    ASSERT_EQ(NativeStatus::Done, Call(0x00DC0008, Slots{Handle(handle), Word(id + 1), Word(2), Handle(kNullScriptHandle)}));
    EXPECT_EQ(0u, Result().value) << "no such semaphore";
}

TEST_F(ScriptLockNatives, counterTakesFollowTheNatives)
{
    auto* counter = new PerfCounter("Tracked", "", 0, false, true, 1.0);
    PerfCounterRegistry::RegisterWithID(0x1234, counter);
    ASSERT_EQ(NativeStatus::Done, Call(0x00DB0004, {Handle(handle), Word(0x1234)}));
    ASSERT_EQ(NativeStatus::Done, Call(0x00DB0004, {Handle(handle), Word(0x1234)}));
    EXPECT_EQ(0u, ResultSlots());
    EXPECT_EQ(2u, component->GetCounterTakes(0x1234));
    // Takes are tallied per counter id in the component: 2 minus 1 leaves 1, which
    // GiveBackAllCounters then returns, and the counter must end at 0.
    ASSERT_EQ(NativeStatus::Done, Call(0x00DB0005, {Handle(handle), Word(0x1234)}));
    EXPECT_EQ(1u, component->GetCounterTakes(0x1234));
    component->GiveBackAllCounters();
    EXPECT_EQ(counter->GetValue(), 0);
    // The registry is shared by the whole process, so the entry is removed before the test drops
    // its own reference.
    PerfCounterRegistry::Reset();
    counter->Release();
}

} // namespace
} // namespace entity_native_test
