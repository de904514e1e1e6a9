/*
 * Drives the mutexes and semaphores that a game component keeps for script calls. Each test opens
 * calls on one entity, lets them lock or acquire, and then reads two fixture records: resumes,
 * which shows the calls that were continued, and sent, which holds messages the component posted.
 * A kept message has no effect until DeliverAll runs it against the entity, so checks before and
 * after delivery see different states. A free mutex resumes its caller directly, while semaphore
 * answers travel by message.
 */
#include <gtest/gtest.h>

#include "GameComponentFixture.h"

namespace game_component_test {

class GameComponentLocksTest : public GameComponentFixture {
protected:
    void SetUp() override
    {
        entity = MakeEntity(0x8100000000000042ull);
        component = Component(entity);
    }
    std::vector<Resume> ResumesIn(std::uint32_t native) const
    {
        std::vector<Resume> out;
        for (const Resume& r : resumes)
            if (r.native == native) out.push_back(r);
        return out;
    }

    WorldEntity* entity = nullptr;
    GameComponent* component = nullptr;
};

TEST_F(GameComponentLocksTest, TheOwnerRelocksAtOnceAndOneUnlockFreesTheMutex)
{
    InterpCallContext* call = OpenCall(entity);
    component->LockMutex(call, 7);
    component->LockMutex(call, 7);
    EXPECT_EQ(ResumesIn(kNativeLockMutex).size(), 2u);
    EXPECT_TRUE(component->OwnsMutex(call, 7));
    EXPECT_TRUE(component->UnlockMutex(call, 7));
    EXPECT_FALSE(component->IsMutexLocked(7));
    // Two locks were undone by one unlock, so relocking keeps no depth count and this second
    // unlock finds no owner.
    EXPECT_FALSE(component->UnlockMutex(call, 7));
    EXPECT_TRUE(sent.empty()) << "no waiters, no message";
}

TEST_F(GameComponentLocksTest, UnlockingHandsTheMutexToTheFirstWaiterByMessage)
{
    InterpCallContext* owner = OpenCall(entity);
    InterpCallContext* first = OpenCall(entity);
    InterpCallContext* second = OpenCall(entity);
    component->LockMutex(owner, 7);
    component->LockMutex(first, 7);
    component->LockMutex(second, 7);
    // Only the owner's lock resumed a call; first and second are queued in that order.
    EXPECT_EQ(resumes.size(), 1u);
    EXPECT_FALSE(component->UnlockMutex(first, 7)) << "only the owner unlocks";

    ASSERT_TRUE(component->UnlockMutex(owner, 7));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message->GetTypeId(), kMsgMutexReleased);
    EXPECT_EQ(sent[0].options.destination.address, entity->instanceID);
    EXPECT_FALSE(component->IsMutexLocked(7)) << "free until the message runs";

    // Running the message gives mutex 7 to first and resumes it. The record grows from 1 to 2 and
    // not to 3, because second stays queued.
    DeliverAll(entity);
    EXPECT_TRUE(component->OwnsMutex(first, 7));
    ASSERT_EQ(resumes.size(), 2u);
    EXPECT_EQ(resumes[1].origin, GetCallOrigin(first));
    EXPECT_EQ(resumes[1].value, 1);
}

TEST_F(GameComponentLocksTest, AnEndingCallReleasesEachHeldMutexWithOneMessage)
{
    InterpCallContext* owner = OpenCall(entity);
    InterpCallContext* a = OpenCall(entity);
    InterpCallContext* b = OpenCall(entity);
    InterpCallContext* c = OpenCall(entity);
    component->LockMutex(owner, 1);
    component->LockMutex(owner, 2);
    component->LockMutex(a, 1);
    component->LockMutex(b, 2);
    component->LockMutex(c, 2);

    component->EndScriptCall(RunStatus::Suspended, owner);
    EXPECT_TRUE(sent.empty()) << "a suspension keeps the mutexes";
    component->EndScriptCall(RunStatus::Failed, owner);
    // The owner held mutexes 1 and 2 with three calls waiting in total, so two messages means one
    // for each mutex, not one for each waiter.
    EXPECT_EQ(sent.size(), 2u);
    DeliverAll(entity);
    EXPECT_TRUE(component->OwnsMutex(a, 1));
    EXPECT_TRUE(component->OwnsMutex(b, 2));
    // c queued behind b on mutex 2, and one release serves one waiter.
    EXPECT_FALSE(component->OwnsMutex(c, 2));
}

TEST_F(GameComponentLocksTest, AnUnownedMutexComparesAsTheEmptyOrigin)
{
    InterpCallContext* call = OpenCall(entity);
    EXPECT_FALSE(component->OwnsMutex(call, 3));
}

TEST_F(GameComponentLocksTest, AcquireAnswersByMessageAndTimesOutUnlessForever)
{
    std::uint32_t id = 0;
    ASSERT_TRUE(component->CreateSemaphore(1, 1, &id));
    EXPECT_EQ(id, 1u);
    InterpCallContext* a = OpenCall(entity);
    InterpCallContext* b = OpenCall(entity);
    InterpCallContext* c = OpenCall(entity);
    component->AcquireSemaphore(a, id, kWaitForever);
    ASSERT_EQ(sent.size(), 1u);
    auto* granted = static_cast<SemaphoreAnswerMessage*>(sent[0].message);
    EXPECT_EQ(granted->GetStatus(), kSemaphoreGranted);
    EXPECT_EQ(sent[0].options.flags, 4u);

    // The single permit went to a, so b and c both have to wait.
    component->AcquireSemaphore(b, id, kWaitForever);
    EXPECT_EQ(sent.size(), 1u) << "waiting for ever sends no timeout";
    component->AcquireSemaphore(c, id, 2.0f);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(static_cast<SemaphoreAnswerMessage*>(sent[1].message)->GetStatus(), kSemaphoreTimedOut);
    EXPECT_EQ(sent[1].options.flags, 132u);
    EXPECT_DOUBLE_EQ(sent[1].options.dueTime, now + 2.0);
    EXPECT_TRUE(component->HasSemaphoreWaiters(id));

    // The fixture runs messages without looking at dueTime, so c times out here although the clock
    // still reads 100 and the message was due at 102.
    DeliverAll(entity);
    ASSERT_EQ(ResumesIn(kNativeAcquireSemaphore).size(), 2u);
    // Entry 0 is the grant to a; entry 1 is the timeout of c.
    EXPECT_EQ(resumes[1].value, static_cast<std::int32_t>(kSemaphoreTimedOut));
    EXPECT_TRUE(component->HasSemaphoreWaiters(id)) << "b still waits";
}

TEST_F(GameComponentLocksTest, ReleaseAtTheMaximumFailsAndReleaseWithWaitersGrantsTheFirst)
{
    std::uint32_t id = 0;
    // Starting at 2 with a maximum of 2 leaves no room for another permit, so the release is
    // refused.
    component->CreateSemaphore(2, 2, &id);
    EXPECT_FALSE(component->ReleaseSemaphore(id));
    std::uint32_t empty = 0;
    component->CreateSemaphore(0, 1, &empty);
    InterpCallContext* a = OpenCall(entity);
    component->AcquireSemaphore(a, empty, kWaitForever);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(component->ReleaseSemaphore(empty));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(static_cast<SemaphoreAnswerMessage*>(sent[0].message)->GetOrigin(), GetCallOrigin(a));
    // Starts at 9 so that reading 0 proves the count was really written.
    std::uint32_t count = 9;
    EXPECT_TRUE(component->GetSemaphoreCount(empty, &count));
    EXPECT_EQ(count, 0u) << "the permit went to the waiter";
    EXPECT_FALSE(component->GetSemaphoreCount(99, &count));
}

TEST_F(GameComponentLocksTest, DestroyingTellsEveryWaiterLastFirst)
{
    std::uint32_t id = 0;
    component->CreateSemaphore(0, 3, &id);
    std::vector<InterpCallContext*> waiters = {OpenCall(entity), OpenCall(entity), OpenCall(entity)};
    for (InterpCallContext* w : waiters) component->AcquireSemaphore(w, id, kWaitForever);
    ASSERT_TRUE(component->DestroySemaphore(id));
    ASSERT_EQ(sent.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        auto* answer = static_cast<SemaphoreAnswerMessage*>(sent[i].message);
        EXPECT_EQ(answer->GetStatus(), kSemaphoreDestroyed);
        // For i = 0 this is waiters[2], the call that queued last; for i = 2 it is waiters[0].
        EXPECT_EQ(answer->GetOrigin(), GetCallOrigin(waiters[2 - i]));
    }
    EXPECT_FALSE(component->DestroySemaphore(id));
}

TEST_F(GameComponentLocksTest, AcquiringAMissingSemaphoreAnswersStatusOneWithIdZero)
{
    // The missing id is answered at once with a single message; the one second timeout adds no
    // second one.
    component->AcquireSemaphore(OpenCall(entity), 77, 1.0f);
    ASSERT_EQ(sent.size(), 1u);
    auto* answer = static_cast<SemaphoreAnswerMessage*>(sent[0].message);
    EXPECT_EQ(answer->GetStatus(), kSemaphoreMissing);
    EXPECT_EQ(answer->GetSemaphoreId(), 0u);
    DeliverAll(entity);
    ASSERT_EQ(resumes.size(), 1u);
    EXPECT_EQ(resumes[0].value, 1);
}

TEST_F(GameComponentLocksTest, AnswersForAGoneSemaphoreResumeNobody)
{
    std::uint32_t id = 0;
    component->CreateSemaphore(1, 1, &id);
    component->AcquireSemaphore(OpenCall(entity), id, kWaitForever);
    // The grant is already in sent at this point. When it is delivered the id no longer resolves,
    // so the call it names is not resumed.
    component->DestroySemaphore(id);
    DeliverAll(entity);
    EXPECT_TRUE(resumes.empty());
}

} // namespace game_component_test
