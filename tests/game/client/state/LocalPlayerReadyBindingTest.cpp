// Unbind in the binding's three states, and the binding that waits for the ready notice.
#include "game/client/state/entities/LocalPlayerReadyBinding.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/shared/notice/GlobalNoticeSource.h"

namespace local_player_ready_binding_test {

// Checks when a binding hands its watcher the local player: at once if the player is available, or
// later on a notice, where the ready variant also waits for readiness. A fake host supplies the
// player, and a recording watcher logs each attach and detach. Host and ready query are installed
// through static setters, so SetUp puts them in place before any Bind and TearDown removes them.
class ReadyGlobalSource final : public GlobalNoticeSource {};

WorldEntity* ReadyFakeEntity(std::uintptr_t n)
{
    // A made-up address that is only compared, never dereferenced. n must not be 0, which would
    // give null, the fake host's "no player".
    return reinterpret_cast<WorldEntity*>(n * 64);
}

class ReadyFakeHost final : public LocalPlayerBinding::PlayerHost {
public:
    WorldEntity* LocalPlayer() override { return player; }
    void WatchRemoval(WorldEntity* watched, ECM_Physics*) override { removalWatched.push_back(watched); }
    WorldEntity* player = nullptr;
    std::vector<WorldEntity*> removalWatched;
};

class ReadyRecordingWatcher final : public EntityWatcherBase {
public:
    void OnEntityAttached(WorldEntity* entity) override { attached.push_back(entity); }
    void OnEntityDetached(WorldEntity* entity) override { detached.push_back(entity); }
    std::vector<WorldEntity*> attached;
    std::vector<WorldEntity*> detached;
};

// At namespace scope so that the captureless query lambda can read it; SetUp resets it because it
// outlives each test.
bool g_ready = false;

class ReadyBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalPlayerBinding::SetPlayerHost(&host);
        LocalPlayerReadyBinding::SetReadyQuery([] { return g_ready; });
        g_ready = false;
    }
    void TearDown() override
    {
        // Both hooks are static, and the host one points at a fixture member, so they are cleared
        // before that member is destroyed.
        LocalPlayerReadyBinding::SetReadyQuery(nullptr);
        LocalPlayerBinding::SetPlayerHost(nullptr);
    }
    ReadyGlobalSource global;
    ReadyFakeHost host;
    ReadyRecordingWatcher watcher;
};

TEST_F(ReadyBindingTest, unbindInEachStateDetachesOnlyAnAttachedWatcherAndLeavesItUnbound)
{
    LocalPlayerBinding unbound;
    unbound.Unbind();
    EXPECT_EQ(unbound.GetWatcher(), nullptr);

    LocalPlayerBinding waiting;
    waiting.Bind(&watcher);
    EXPECT_TRUE(waiting.IsWaitingForPlayer());
    waiting.Unbind();
    EXPECT_TRUE(watcher.detached.empty());
    // The player exists before the login notice goes out, so only the Unbind explains why nothing
    // attaches.
    host.player = ReadyFakeEntity(1);
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_TRUE(watcher.attached.empty()) << "the creation notice attaches nothing after Unbind";

    LocalPlayerBinding attached;
    attached.Bind(&watcher);
    ASSERT_EQ(watcher.attached.size(), 1u);
    attached.Unbind();
    EXPECT_EQ(watcher.detached, (std::vector<WorldEntity*>{ReadyFakeEntity(1)}));
    EXPECT_EQ(attached.GetWatcher(), nullptr);
}

TEST_F(ReadyBindingTest, theReadyBindingWaitsForTheReadyNoticeUnlessTheScriptSaysReady)
{
    LocalPlayerReadyBinding binding;
    // Set before Bind, so the wait can only be for readiness and not for a missing player.
    host.player = ReadyFakeEntity(2);
    binding.Bind(&watcher);
    EXPECT_TRUE(binding.IsWaitingForReady()) << "the player exists but is not ready";
    EXPECT_TRUE(watcher.attached.empty());
    ECM_Game02::SendNotice_10000169();
    EXPECT_FALSE(binding.IsWaitingForReady());
    EXPECT_EQ(watcher.attached, (std::vector<WorldEntity*>{ReadyFakeEntity(2)}));
    EXPECT_EQ(host.removalWatched.size(), 1u);

    LocalPlayerReadyBinding ready;
    ReadyRecordingWatcher other;
    g_ready = true;
    ready.Bind(&other);
    EXPECT_FALSE(ready.IsWaitingForReady());
    EXPECT_EQ(other.attached.size(), 1u);
    ready.Unbind();
    EXPECT_EQ(other.detached.size(), 1u);
}

TEST_F(ReadyBindingTest, theReadyNoticeWithoutAPlayerAttachesNothing)
{
    LocalPlayerReadyBinding binding;
    binding.Bind(&watcher);
    // host.player is still null here, so the notice ends the wait with no entity to attach.
    ECM_Game02::SendNotice_10000169();
    EXPECT_TRUE(watcher.attached.empty());
}

} // namespace local_player_ready_binding_test
