// The shared game UI's start-up and shutdown, the flow services that run them, and batches of
// the tracked-entity registry.
#include "game/client/ui/blocks/services/GameUIStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console/Console.h"
#include "engine/client/sound/SoundEmitter.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/services/GameUIServices.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "support/gameui/GameUITestKit.h"

namespace game_ui_startup_test {

using gameuitest::CountingListenerHost;
using gameuitest::LooseEntity;

// Each test begins with a console holding one unrelated variable, and with a listener host whose
// counters show what the start-up subscribed to. The shared services are torn down again after
// each test.
class Startup : public ::testing::Test {
protected:
    // Another variable keeps the console (and the saved values) alive over the unregistrations,
    // as the client's other options do.
    Startup()
    {
        Console::ResetForTesting();
        Console::RegisterVariable(&m_other, RefString("Test.Other"), RefString("kept"));
    }
    ~Startup() override
    {
        // The destructor body runs before the members are destroyed, so the shared UI stops and
        // the fan-out detaches while host still exists. The console is reset while m_other, which
        // it refers to by address, is still alive.
        StopGameUI();
        EntityNoticeFanout::Get().Detach();
        SetGameUIMode(0);
        Console::ResetForTesting();
    }
    static bool OptionValue(const char* name)
    {
        bool value = false;
        // An unknown option fails here under its own name, so the false returned for it is not
        // mistaken for a stored false.
        EXPECT_TRUE(Console::GetVariable(RefString(name), value)) << name;
        return value;
    }
    CountingListenerHost host;
    bool m_other = false;
};

TEST_F(Startup, startsTheRegistryTheFanOutAndTheThreeOptionsTrueAndMarkedThenStopUndoesThem)
{
    ASSERT_EQ(TrackedEntityRegistry::Get(), nullptr);
    // Both counts start at 9 so that the 3 and the 0 below must have been written by the start-up.
    GameUIStartCounts counts{9, 9};
    EXPECT_TRUE(StartGameUI(&counts));
    EXPECT_EQ(counts.options, 3u);
    EXPECT_EQ(counts.tables, 0u) << "no data objects in the store";
    EXPECT_EQ(GetGameUIMode(), 1);
    EXPECT_NE(TrackedEntityRegistry::Get(), nullptr);
    EXPECT_TRUE(EntityNoticeFanout::Get().IsAttached());
    EXPECT_EQ(host.global, 1);
    for (const GameUIOptionRow& row : kGameUIOptions) {
        EXPECT_TRUE(OptionValue(row.name)) << row.name;
        EXPECT_TRUE(Console::IsPreference(RefString(row.name), 0)) << row.name << " is saved like a set value";
    }
    EXPECT_TRUE(IsRadarMovementSmoothingOn());
    EXPECT_TRUE(IsPVMPPerformanceOverrideOn());
    EXPECT_TRUE(IsAvatarTextureCompositingOn());

    // Changed away from its default of true, so that the second start-up can show whether the
    // value outlived the shutdown.
    ASSERT_TRUE(Console::SetVariable(RefString("UI.RadarMovementSmoothing"), false));
    EXPECT_TRUE(StopGameUI());
    EXPECT_EQ(TrackedEntityRegistry::Get(), nullptr);
    ConsoleEntry* entry = nullptr;
    // An entry of that name may remain after the shutdown, but it must no longer be bound to a
    // variable. The check therefore fails only when an entry is found and is still bound.
    for (const GameUIOptionRow& row : kGameUIOptions)
        EXPECT_FALSE(Console::FindVariable(RefString(row.name), entry) && entry != nullptr &&
                     entry->AsBoundVariable() != nullptr)
            << row.name << " is left as saved text only";
    // The console kept the changed value as text: the next start-up takes it over.
    StartGameUI();
    // The changed option comes back false from its saved text, while the one that was left alone
    // is still true.
    EXPECT_FALSE(IsRadarMovementSmoothingOn());
    EXPECT_TRUE(IsPVMPPerformanceOverrideOn());
}

// The start-up hands the sound manager the tracked entities' category; the shutdown takes it back.
TEST_F(Startup, theSoundManagerAsksTheTrackedEntitiesCategoryFromStartUpToShutdown)
{
    // The first round runs without a sound manager. The missing manager shows up in the counts,
    // and the start-up has to be stopped before it is tried again with one.
    GameUIStartCounts without;
    StartGameUI(&without);
    EXPECT_FALSE(without.soundCategories) << "no sound manager to ask";
    StopGameUI();
    sound::SoundManager sounds;
    ASSERT_EQ(sound::SoundManager::Get(), &sounds);
    GameUIStartCounts counts;
    StartGameUI(&counts);
    EXPECT_TRUE(counts.soundCategories);
    const sound::SoundCategoryCallback callback = sounds.GetCategoryCallback();
    ASSERT_NE(callback, nullptr);
    const InstanceID trackedId = 0x0300000000000011ull;
    // The emitters differ only in their entity: this tracked id, the id after it, and the invalid
    // id. The callback answers 5 for the first and 0 for the others.
    TrackedEntityRegistry::Get()->Track(trackedId, true);
    auto* tracked = new sound::SoundEmitter(trackedId, false, false, Vec3{0, 0, 0});
    auto* other = new sound::SoundEmitter(trackedId + 1, false, false, Vec3{0, 0, 0});
    auto* nobody = new sound::SoundEmitter(kInvalidEntityInstanceID, false, false, Vec3{0, 0, 0});
    EXPECT_EQ(callback(*tracked), 5);
    EXPECT_EQ(callback(*other), 0);
    EXPECT_EQ(callback(*nobody), 0);
    // The same emitter now gets 0, so the callback looks in the registry on each call and the
    // category is not fixed when the emitter is made.
    TrackedEntityRegistry::Get()->Track(trackedId, false);
    EXPECT_EQ(callback(*tracked), 0);
    EXPECT_TRUE(StopGameUI());
    // The callback depends on the registry, which the shutdown removes, so the manager must not be
    // left holding it.
    EXPECT_EQ(sounds.GetCategoryCallback(), nullptr);
    for (sound::SoundEmitter* emitter : {tracked, other, nobody})
        emitter->Release();
}

TEST_F(Startup, aValueFromThePreferencesFileBeforeTheStartUpWinsOverTheDefault)
{
    // The option is not registered yet at this point. The console keeps the text "0" under its
    // name, and the registration during start-up takes that over in place of the default true.
    Console::ApplyPreference(RefString("UI.RadarMovementSmoothing"), RefString("0"));
    StartGameUI();
    EXPECT_FALSE(OptionValue("UI.RadarMovementSmoothing"));
    EXPECT_FALSE(IsRadarMovementSmoothingOn());
    EXPECT_TRUE(OptionValue("Graphics.PVMPPerformanceOverride"));
}

TEST_F(Startup, withoutTheEntityServiceOrAStartUpNothingFailsAndTheShutdownStillAnswersTrue)
{
    EXPECT_TRUE(StopGameUI()) << "shutdown without a start-up";
    // Without the entity service the fan-out cannot attach, yet the start-up still answers true
    // and creates the registry.
    host.available = false;
    EXPECT_TRUE(StartGameUI());
    EXPECT_FALSE(EntityNoticeFanout::Get().IsAttached());
    EXPECT_NE(TrackedEntityRegistry::Get(), nullptr);
}

TEST_F(Startup, aBatchTracksTheFirstTwentyEntitiesAndKeepsItsHighWaterMarks)
{
    TrackEntityBatch(nullptr, true); // no registry yet
    std::vector<std::unique_ptr<WorldEntity>> owned;
    std::vector<WorldEntity*> batch;
    // The batch holds plain pointers, so owned keeps the 25 entities alive for the whole test.
    for (InstanceID i = 1; i <= 25; ++i) {
        owned.push_back(LooseEntity(0x0300000000000000ull + i, 1));
        batch.push_back(owned.back().get());
    }
    // A batch sent before the start-up is dropped, not remembered. Had it counted, the two
    // removals further down would not bring the registry back to 0.
    TrackEntityBatch(&batch, true);
    StartGameUI();
    TrackedEntityRegistry* registry = TrackedEntityRegistry::Get();
    TrackEntityBatch(nullptr, true);
    // Of the 25 entities the first 20 are taken: index 19 is the last one in, and index 20 the
    // first left out.
    TrackEntityBatch(&batch, true);
    EXPECT_EQ(registry->Count(), 20u);
    EXPECT_TRUE(registry->Contains(batch[19]->instanceID));
    EXPECT_FALSE(registry->Contains(batch[20]->instanceID));
    EXPECT_EQ(registry->GetMaxBatch(), 20u);
    // Added twice, removed once: still tracked.
    TrackEntityBatch(&batch, true);
    // Tracking is counted for each entity: the two additions make 2, this removal leaves 1, and
    // the next one reaches 0 and drops the entity.
    TrackEntityBatch(&batch, false);
    EXPECT_EQ(registry->Count(), 20u);
    TrackEntityBatch(&batch, false);
    EXPECT_EQ(registry->Count(), 0u);
    EXPECT_EQ(registry->GetMaxTracked(), 20u);
    const std::vector<WorldEntity*> small(batch.begin(), batch.begin() + 3);
    TrackEntityBatch(&small, true);
    EXPECT_EQ(registry->GetMaxBatch(), 20u) << "a high-water mark";
    // Listeners for single ids exist just for the three entities tracked now; those of the earlier
    // twenty went away with their last removal.
    EXPECT_TRUE(host.perId.size() == 3u);
}

// Records the calls that reach the next services.
class RecordingFlowServices final : public GameUIFlowServices {
public:
    void RegisterScreen(GameUIScreenOwner, std::uint32_t screen) override { calls.push_back("screen " + std::to_string(screen)); }
    void ApplyStartupUIData(UIElementManager&, DID) override { calls.push_back("startup data"); }
    void TakeGameUIData(UIElementManager&, DBObject&) override { calls.push_back("game data"); }
    void SharedSetUp() override
    {
        // The text records whether the registry existed at the moment of the call, so the list of
        // calls also proves the order relative to start and stop.
        calls.push_back(TrackedEntityRegistry::Get() != nullptr ? "set-up after start" : "set-up before start");
    }
    void SharedTeardown() override
    {
        calls.push_back(TrackedEntityRegistry::Get() != nullptr ? "teardown before stop" : "teardown after stop");
    }
    void StoreApplicationValue(std::uint32_t value) override { calls.push_back("value " + std::to_string(value)); }
    std::vector<std::string> calls;
};

TEST_F(Startup, theFlowServicesStartTheSharedGameUIBeforeTheNextSetUpAndStopItAfterTheNextTeardownOnce)
{
    RecordingFlowServices next;
    GameUIServices services(next);
    services.RegisterScreen(GameUIScreenOwner::Screens, 7);
    services.StoreApplicationValue(3);
    // The teardown is still passed on to the next services although nothing was started. It is
    // recorded as "teardown after stop" because no registry exists.
    services.SharedTeardown(); // never started: nothing to stop
    EXPECT_EQ(TrackedEntityRegistry::Get(), nullptr);
    services.SharedSetUp();
    EXPECT_TRUE(services.IsStarted());
    EXPECT_EQ(services.GetStartCounts().options, 3u);
    services.SharedTeardown();
    EXPECT_FALSE(services.IsStarted());
    // The set-up is recorded after the start and the final teardown before the stop, so the next
    // services can use the shared game UI during both calls.
    const std::vector<std::string> expected{"screen 7", "value 3", "teardown after stop", "set-up after start",
                                            "teardown before stop"};
    EXPECT_EQ(next.calls, expected);
    EXPECT_EQ(TrackedEntityRegistry::Get(), nullptr);
}

} // namespace game_ui_startup_test
