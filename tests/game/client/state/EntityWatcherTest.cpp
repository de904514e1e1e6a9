/*
 * Drives an entity watcher through attach, detach and destruction without a running game. The
 * fixture installs a fake player host, which hands out whatever player pointer the test sets and
 * records which entity was put under removal watch. Binding asks that host first; with no player
 * yet, it waits for the login-finished notice sent through the global notice source. The tests set
 * the host's player before sending that notice, because the notice itself carries no entity.
 */
#include "game/client/state/entities/EntityWatcher.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/notice/GlobalNoticeSource.h"

namespace {

class WatcherGlobalSource final : public GlobalNoticeSource {};

// Gives distinct, non-null pointer values for comparing: FakeEntity(1) is address 64,
// FakeEntity(2) is 128. No object lies behind them, so a test must not read through one.
WorldEntity* FakeEntity(std::uintptr_t n)
{
    return reinterpret_cast<WorldEntity*>(n * 64);
}

class FakeHost final : public LocalPlayerBinding::PlayerHost {
public:
    WorldEntity* LocalPlayer() override { return player; }
    void WatchRemoval(WorldEntity* watched, ECM_Physics* listener) override
    {
        removalWatched.push_back(watched);
        lastListener = listener;
    }
    WorldEntity* player = nullptr;
    std::vector<WorldEntity*> removalWatched;
    ECM_Physics* lastListener = nullptr;
};

class Watcher final : public EntityWatcher {
public:
    // Binding here, in the body of the final class's constructor, means both vectors exist and the
    // overrides below are the ones called. The copy taken straight after BindWatcher shows what
    // had been attached by the time it returned.
    explicit Watcher(std::vector<WorldEntity*>* attachedAtBind = nullptr)
    {
        BindWatcher();
        if (attachedAtBind != nullptr) *attachedAtBind = attached;
    }
    void OnEntityAttached(WorldEntity* entity) override { attached.push_back(entity); }
    void OnEntityDetached(WorldEntity* entity) override { detached.push_back(entity); }
    // The base hands out its binding as const, while the tests need to deliver a removal notice to
    // it by hand.
    LocalPlayerBinding& Binding() { return const_cast<LocalPlayerBinding&>(GetBinding()); }
    std::vector<WorldEntity*> attached;
    std::vector<WorldEntity*> detached;
};

class EntityWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { LocalPlayerBinding::SetPlayerHost(&m_host); }
    // The host is a fixture member, so the global pointer to it is cleared before it is destroyed.
    void TearDown() override { LocalPlayerBinding::SetPlayerHost(nullptr); }
    // A listener that has left can still hold an entry marked dead, so live listeners are entries
    // minus dead ones. No list at all counts as 0.
    std::uint32_t LoginListeners()
    {
        const NoticeListenerList* list = m_global.GetNoticeSource().FindListeners(ECM_Session::kId_LoginFinished);
        return list == nullptr ? 0 : list->EntryCount() - list->DeadCount();
    }
    WatcherGlobalSource m_global;
    FakeHost m_host;
};

TEST_F(EntityWatcherTest, BindWithThePlayerPresentAttachesBeforeReturning)
{
    m_host.player = FakeEntity(1);
    std::vector<WorldEntity*> atBind;
    Watcher watcher(&atBind);
    ASSERT_EQ(atBind.size(), 1u);
    EXPECT_EQ(atBind[0], FakeEntity(1));
    ASSERT_EQ(m_host.removalWatched.size(), 1u);
    EXPECT_EQ(m_host.removalWatched[0], FakeEntity(1));
    EXPECT_FALSE(watcher.GetBinding().IsWaitingForPlayer());
    EXPECT_EQ(LoginListeners(), 0u);
}

TEST_F(EntityWatcherTest, BindBeforeThePlayerWaitsForTheCreationNoticeOnce)
{
    Watcher watcher;
    EXPECT_TRUE(watcher.attached.empty());
    EXPECT_TRUE(watcher.GetBinding().IsWaitingForPlayer());
    EXPECT_EQ(LoginListeners(), 1u);

    m_host.player = FakeEntity(2);
    ASSERT_TRUE(ECM_Session::SendNotice_LoginFinished());
    ASSERT_EQ(watcher.attached.size(), 1u);
    EXPECT_EQ(watcher.attached[0], FakeEntity(2));
    EXPECT_EQ(LoginListeners(), 0u);
    // The first notice used up the subscription, so this one finds no listener and the attach
    // count stays at 1.
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(watcher.attached.size(), 1u);
}

TEST_F(EntityWatcherTest, DetachIsReportedOnceAndALaterPlayerNeedsANewBind)
{
    m_host.player = FakeEntity(3);
    Watcher watcher;
    // The fake host sends no removal notice of its own, so the test plays that part and calls the
    // binding directly.
    watcher.Binding().RecvNotice_0000001F(reinterpret_cast<Entity*>(FakeEntity(3)), 0);
    ASSERT_EQ(watcher.detached.size(), 1u);
    EXPECT_EQ(watcher.detached[0], FakeEntity(3));
    watcher.Binding().RecvNotice_0000001F(reinterpret_cast<Entity*>(FakeEntity(3)), 0);
    EXPECT_EQ(watcher.detached.size(), 1u);

    // After a detach the binding does not go back to waiting: the login notice leaves the count at
    // 1, and player 4 arrives through the explicit BindWatcher.
    m_host.player = FakeEntity(4);
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(watcher.attached.size(), 1u);
    watcher.BindWatcher();
    ASSERT_EQ(watcher.attached.size(), 2u);
    EXPECT_EQ(watcher.attached[1], FakeEntity(4));
}

TEST_F(EntityWatcherTest, DestroyingTheOwnerLeavesNoSubscription)
{
    {
        Watcher watcher;
        EXPECT_EQ(LoginListeners(), 1u);
    }
    EXPECT_EQ(LoginListeners(), 0u);
    m_host.player = FakeEntity(5);
    ECM_Session::SendNotice_LoginFinished(); // reaches nobody, and nothing freed is called
}

} // namespace
