/*
 * Follows play requests from the call to a finished voice. PlaySound either refuses, makes a
 * voice, keeps the request pending for its category, or waits for a load; Update then starts
 * voices within the budget, retries pending requests, ends long silent voices and reaps stopped
 * ones. Most effects therefore show only after an Update, and the times passed to it are chosen
 * around the one-second re-evaluation interval. The object store stands in for the database and
 * lets a test decide when a load completes. Objects local to a test must be detached from the
 * manager, or the manager shut down, before they go.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/console/Console.h"
#include "engine/client/sound/OpenALDevice.h"
#include "engine/client/sound/SoundBuffer.h"
#include "engine/client/sound/SoundData.h"
#include "engine/client/sound/SoundEmitter.h"
#include "engine/client/sound/SoundManager.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "support/sound/SoundFiles.h"
#include "support/sound/SoundObjects.h"

using namespace sound;

// Runs the manager on the null driver with device categories 3 and 8. Category 8 is the default,
// leaving 3 free for a test to mute, silence or restrict.
class SoundPlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseNullSoundDriver());
        testsupport::UseEngineDataTypes();
        Console::ResetForTesting();
        ASSERT_TRUE(manager.CreateDevice(std::make_unique<OpenALDevice>(std::vector<std::uint32_t>{3, 8}), nullptr));
        manager.SetDefaultCategory(8);
        // The manager is given the store's address, so the store must live for as long as the
        // manager can ask it for objects.
        manager.SetObjectSource(&objects);
    }
    void TearDown() override
    {
        manager.Shutdown();
        Console::ResetForTesting();
    }
    // Returns the handle, or 0xFFFFFFFF if the request is refused. A second play of an exclusive
    // description is accepted without writing a handle, so it would come back as 0 here. Category
    // 0 means the default one.
    std::uint32_t Play(DID description, std::uint32_t playMode = 0, std::uint32_t category = 0,
                       SoundEmitter* emitter = nullptr)
    {
        SoundPlayRequest request;
        request.description = description;
        request.voice.playMode = playMode;
        request.voice.category = category;
        request.voice.emitter = emitter;
        std::uint32_t handle = 0;
        return manager.PlaySound(request, handle) ? handle : 0xFFFFFFFFu;
    }
    OpenALDevice& Device() { return *static_cast<OpenALDevice*>(manager.GetDevice()); }

    // Declared before the manager, so it is destroyed after it.
    testsupport::SoundObjectStore objects;
    SoundManager manager;
};

TEST_F(SoundPlayTest, PlaysFromTheCacheAndStartsInTheBudgetPass)
{
    const DID id = objects.Add(0);
    const std::uint32_t first = Play(id);
    // Handles count up from 1, which lets other tests name them directly, and 0 is never a live
    // sound.
    ASSERT_EQ(first, 1u);
    SoundVoice* voice = manager.GetVoice(first);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->GetCategory(), 8u); // the default category
    EXPECT_NE(manager.GetCachedBuffer(id), nullptr);
    EXPECT_FALSE(manager.IsDone(first));
    // PlaySound made the voice; this budget pass is what sets it playing and counts it.
    manager.Update(0.0);
    EXPECT_EQ(voice->GetState(), SoundVoice::kPlaying);
    EXPECT_EQ(manager.GetBudgetCount(), 1u);
    // The second play reuses the cached buffer.
    const std::uint32_t second = Play(id);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(manager.GetVoice(second)->GetBuffer(), voice->GetBuffer());
    EXPECT_TRUE(manager.Stop(first, 0.0f));
    // Even with a fade time of 0, the stopped voice is removed by the following Update.
    manager.Update(0.1);
    EXPECT_TRUE(manager.IsDone(first));
    EXPECT_EQ(manager.GetActiveVoiceCount(), 1u);
    // Handle 0 reads as done, so a caller that holds no sound need not test for it.
    EXPECT_TRUE(manager.IsDone(0));
}

TEST_F(SoundPlayTest, RefusesWhatCannotPlay)
{
    SoundPlayRequest request;
    std::uint32_t handle = 0;
    request.description = 0x0A000001; // outside the description range
    EXPECT_FALSE(manager.PlaySound(request, handle));
    EXPECT_EQ(handle, 0u);
    // The refusal outside the range comes before a handle is spent.
    EXPECT_EQ(Play(objects.Add(0)), 1u);
    // A description the database cannot give is asked for; a failed load drops the request.
    request.description = DataTypeRegistry::GetBaseDID(kSoundDescriptionType) + 999;
    ASSERT_TRUE(manager.PlaySound(request, handle));
    EXPECT_EQ(handle, 2u);
    EXPECT_FALSE(manager.IsDone(handle));
    ASSERT_EQ(objects.loads.size(), 1u);
    objects.CompleteLoad(objects.loads.begin()->first, LoadRequest::kFailed);
    EXPECT_TRUE(manager.IsDone(handle));
    EXPECT_EQ(manager.GetLoadCount(), 0u);
    // A load is handed back to the store even when it failed.
    EXPECT_EQ(objects.released.size(), 1u);
}

// The limit is met once 251 voices are active: the 251st is still accepted and the 252nd refused.
// With one reaped, 250 remain and there is room again.
TEST_F(SoundPlayTest, TwoHundredFiftyVoicesProceedTheTwoHundredFirstIsRefused)
{
    const DID id = objects.Add(0, 100);
    for (int i = 0; i < 251; ++i)
        ASSERT_NE(Play(id, 1), 0xFFFFFFFFu) << i;
    EXPECT_EQ(manager.GetActiveVoiceCount(), 251u);
    EXPECT_EQ(Play(id, 1), 0xFFFFFFFFu);
    // Handles start at 1, so 251 is the last voice made.
    manager.Stop(251, 0.0f);
    manager.Update(0.0);
    // These flat voices in play mode 1 are not cut down to maxPlayingSounds by the pass; just the
    // stopped one goes.
    EXPECT_EQ(manager.GetActiveVoiceCount(), 250u);
    EXPECT_NE(Play(id, 1), 0xFFFFFFFFu);
}

// A repeat while the first voice lives counts as success but makes no voice, so the return value
// alone does not tell the caller that it owns a handle.
TEST_F(SoundPlayTest, AnExclusiveDescriptionPlaysOnceUntilItsVoiceIsReaped)
{
    const DID id = objects.Add(SoundDescription::kFlagExclusive);
    const std::uint32_t first = Play(id);
    ASSERT_NE(first, 0xFFFFFFFFu);
    EXPECT_TRUE(manager.IsExclusivePlaying(id));
    SoundPlayRequest again;
    again.description = id;
    // A marker value: finding it unchanged shows that the handle was not written.
    std::uint32_t handle = 77;
    EXPECT_TRUE(manager.PlaySound(again, handle));
    EXPECT_EQ(handle, 77u); // untouched
    EXPECT_EQ(manager.GetActiveVoiceCount(), 1u);
    manager.Stop(first, 0.0f);
    // The description is free again after this reap, so a replay does not have to wait for
    // anything else.
    manager.Update(0.0);
    EXPECT_FALSE(manager.IsExclusivePlaying(id));
    EXPECT_NE(Play(id), 0xFFFFFFFFu);
}

TEST_F(SoundPlayTest, ASilentCategoryRefusesOneShotsAndPendsLoopsUntilRaised)
{
    const DID oneShot = objects.Add(0);
    const DID loop = objects.Add(SoundDescription::kFlagLooping);
    Device().GetCategory(3)->SetVolume(0.0f);
    EXPECT_EQ(Play(oneShot, 0, 3), 0xFFFFFFFFu);
    // A loop could be heard later if the volume rises, so it is kept under its handle, while the
    // one-shot above is dropped.
    const std::uint32_t pending = Play(loop, 0, 3);
    ASSERT_NE(pending, 0xFFFFFFFFu);
    EXPECT_TRUE(manager.IsPending(pending));
    EXPECT_EQ(manager.GetVoice(pending), nullptr);
    manager.Update(0.0);
    EXPECT_TRUE(manager.IsPending(pending));
    Device().GetCategory(3)->SetVolume(1.0f);
    // 1.5 seconds after the last pass, past the one-second interval, so pending requests are tried
    // again. The voice appears under the handle given out earlier.
    manager.Update(1.5);
    ASSERT_NE(manager.GetVoice(pending), nullptr);
    EXPECT_FALSE(manager.IsPending(pending));
}

// In such a category even the first request waits, although nothing is playing there. An Update
// starts one of them, and the rest wait until the category has no voice left.
TEST_F(SoundPlayTest, OneAtATimeQueuesAndStartsOneWhileTheCategoryIsEmpty)
{
    Device().GetCategory(3)->SetFlags(SoundCategory::kOneAtATime, true);
    const DID id = objects.Add(0);
    const std::uint32_t a = Play(id, 0, 3);
    const std::uint32_t b = Play(id, 0, 3);
    EXPECT_TRUE(manager.IsPending(a));
    EXPECT_TRUE(manager.IsPending(b));
    manager.Update(0.0);
    EXPECT_NE(manager.GetVoice(a), nullptr);
    EXPECT_TRUE(manager.IsPending(b));
    manager.Update(1.5);
    EXPECT_TRUE(manager.IsPending(b)); // the category still has a's voice
}

// A voice silent (gain at most 0.0002) for more than ten seconds goes at the next
// re-evaluation: a one-shot is stopped, a loop virtualised and pended again.
TEST_F(SoundPlayTest, SilenceOfTenAndAHalfSecondsEndsAVoiceNineAndAHalfDoNot)
{
    const DID oneShot = objects.Add(0);
    const DID loop = objects.Add(SoundDescription::kFlagLooping);
    // Muting differs from a volume of 0: the one-shot is still accepted and gets a voice, at gain
    // 0, so its silence can be timed.
    Device().GetCategory(3)->SetFlags(SoundCategory::kMuted, true);
    const std::uint32_t a = Play(oneShot, 0, 3);
    const std::uint32_t b = Play(loop, 0, 3);
    // The silence is counted from here. At 109.5 it has lasted 9.5 seconds and both voices stay;
    // at 110.5 it has lasted 10.5 and both are ended.
    manager.Update(100.0);
    ASSERT_NE(manager.GetVoice(a), nullptr);
    EXPECT_EQ(manager.GetVoice(a)->GetGain(), 0.0f);
    manager.Update(109.5);
    EXPECT_NE(manager.GetVoice(a), nullptr);
    EXPECT_NE(manager.GetVoice(b), nullptr);
    // Exactly a second after the last re-evaluation only a moving listener brings the next.
    const float moving[3] = {1.0f, 0.0f, 0.0f};
    manager.Update(110.5, Position(), ActiveCellSet(), moving);
    manager.Update(110.6); // the reap
    EXPECT_EQ(manager.GetVoice(a), nullptr);
    EXPECT_TRUE(manager.IsDone(a));
    EXPECT_EQ(manager.GetVoice(b), nullptr);
    EXPECT_TRUE(manager.IsPending(b));
}

// Of 20 voices the first 16 keep their place. The first Update stops the other four and the second
// removes them, which is why two are needed before counting.
TEST_F(SoundPlayTest, TheBudgetKeepsTheFirstVoicesAndASoloSilencesTheRest)
{
    manager.maxPlayingSounds = 16;
    const DID id = objects.Add(SoundDescription::kFlag3D);
    for (int i = 0; i < 20; ++i)
        Play(id);
    manager.Update(0.0);
    manager.Update(0.1); // the reap of the stopped ones
    EXPECT_EQ(manager.GetActiveVoiceCount(), 16u);
    EXPECT_EQ(manager.GetBudgetCount(), 16u);
    EXPECT_EQ(Play(id), 0xFFFFFFFFu); // budget full

    // Accepted although the budget is full and an ordinary play was just refused.
    const std::uint32_t solo = Play(objects.Add(0), kPlayModeSolo);
    manager.Update(0.2);
    EXPECT_TRUE(manager.IsSoloActive());
    EXPECT_TRUE(manager.GetVoice(solo)->IsAudible());
    // The solo silences voice 1 without ending it: the voice can still be looked up.
    EXPECT_FALSE(manager.GetVoice(1)->IsAudible());
}

TEST_F(SoundPlayTest, StopByKindAndForgetDescriptionEndEveryMatch)
{
    const DID flat = objects.Add(0);
    const DID positional = objects.Add(SoundDescription::kFlag3D | SoundDescription::kFlagLooping);
    Play(flat);
    Play(positional);
    // Kind 0x4 matches the flat sound: forgetting the positional description afterwards removes
    // the one voice left.
    EXPECT_EQ(manager.StopByKind(0x4), 1u);
    manager.Update(0.0);
    EXPECT_EQ(manager.GetActiveVoiceCount(), 1u);
    manager.ForgetDescription(positional);
    // No Update comes between: forgetting removes the voice at once and drops the cached buffer
    // with it.
    EXPECT_EQ(manager.GetActiveVoiceCount(), 0u);
    EXPECT_EQ(manager.GetCachedBuffer(positional), nullptr);
}

// An entity's loops stop at once and its pending requests go; its one-shots play to their end
// and other entities keep theirs.
TEST_F(SoundPlayTest, StopEntitySoundsCountsPlayingVoicesAndStopsOnlyTheLoops)
{
    // Answers for the emitters' entities: everything rests at the origin, and there is no player
    // position.
    struct Entities : SoundEmitterWorld {
        bool GetPlayerPosition(Position&) override { return false; }
        bool GetEntityPosition(std::uint64_t, Position& out, bool& usable) override
        {
            out = Position();
            usable = true;
            return true;
        }
        bool GetEntityVelocity(std::uint64_t, Vec3& out) override
        {
            out = Vec3{0, 0, 0};
            return true;
        }
    } world;
    // A pointer to a local object is stored globally, so it has to be cleared before this test
    // returns.
    SoundEmitterWorld::Set(&world);
    const DID oneShot = objects.Add(0);
    const DID loop = objects.Add(SoundDescription::kFlagLooping);
    auto* mine = new SoundEmitter(42, false, false, Vec3{0, 0, 0});
    auto* other = new SoundEmitter(43, false, false, Vec3{0, 0, 0});
    const auto play = [&](DID description, SoundEmitter* emitter, std::uint32_t category) {
        const std::uint32_t handle = Play(description, 0, category, emitter);
        EXPECT_NE(handle, 0xFFFFFFFFu);
        return handle;
    };
    const std::uint32_t shot = play(oneShot, mine, 8);
    const std::uint32_t looping = play(loop, mine, 8);
    const std::uint32_t othersLoop = play(loop, other, 8);
    Device().GetCategory(3)->SetVolume(0.0f);
    // Category 3 was just silenced, so this loop becomes a pending request instead of a voice.
    const std::uint32_t pending = play(loop, mine, 3);
    ASSERT_TRUE(manager.IsPending(pending));
    manager.Update(0.0);

    // The result counts the entity's two voices, including the one-shot that is left playing. The
    // pending request is removed but adds nothing to the count.
    EXPECT_EQ(manager.StopEntitySounds(42), 2u);
    EXPECT_FALSE(manager.IsPending(pending));
    manager.Update(0.1);
    EXPECT_FALSE(manager.IsDone(shot));
    EXPECT_TRUE(manager.IsDone(looping));
    EXPECT_FALSE(manager.IsDone(othersLoop));
    EXPECT_EQ(manager.StopEntitySounds(7), 0u);
    // Shut down while the emitters and their world still exist; TearDown then shuts down a second
    // time, which the manager accepts.
    manager.Shutdown();
    mine->Release();
    other->Release();
    SoundEmitterWorld::Set(nullptr);
}

// The game layer may place an entity's sounds in a category of its own: a positive answer for the
// emitter's entity is the voice's category, 0 keeps the request's, and a sound without an emitter
// is never asked about.
TEST_F(SoundPlayTest, TheCategoryCallbackPlacesAnEntitysSoundsInTheCategoryItAnswers)
{
    // Static, so that the lambda can use it without a capture. It would keep its contents if the
    // test were repeated in one process, hence the clear.
    static std::vector<std::uint64_t> asked;
    asked.clear();
    manager.SetCategoryCallback([](const SoundEmitter& source) -> std::int32_t {
        asked.push_back(source.GetInstanceID());
        return source.GetInstanceID() == 42 ? 3 : 0;
    });
    const DID id = objects.Add(0);
    auto* tracked = new SoundEmitter(42, false, false, Vec3{0, 0, 0});
    auto* other = new SoundEmitter(43, false, false, Vec3{0, 0, 0});
    // Gives 0 when no voice was made, since looking up a refused handle yields null.
    const auto categoryOf = [&](SoundEmitter* emitter, std::uint32_t category) {
        const SoundVoice* voice = manager.GetVoice(Play(id, 0, category, emitter));
        return voice != nullptr ? voice->GetCategory() : 0u;
    };
    // The callback's answer of 3 wins over the 8 that the request names.
    EXPECT_EQ(categoryOf(tracked, 8), 3u);
    EXPECT_EQ(categoryOf(tracked, 0), 3u);
    EXPECT_EQ(categoryOf(other, 0), 8u); // the default
    EXPECT_EQ(categoryOf(nullptr, 0), 8u);
    // One question per play with an emitter, in order, and no entry for the play without one.
    EXPECT_EQ(asked, (std::vector<std::uint64_t>{42, 42, 43}));
    // The tracked entity's category is the one whose volume and rules decide: silenced, its
    // one-shot is refused while the other entity's plays.
    Device().GetCategory(3)->SetVolume(0.0f);
    SoundPlayRequest silenced;
    silenced.description = id;
    silenced.voice.emitter = tracked;
    // Category 8 is audible, so a refusal here shows that the callback's category is settled
    // before the audibility check.
    silenced.voice.category = 8;
    std::uint32_t handle = 0;
    EXPECT_FALSE(manager.PlaySound(silenced, handle));
    EXPECT_EQ(categoryOf(other, 8), 8u);
    // Clearing the callback gives the request its own category back.
    manager.SetCategoryCallback(nullptr);
    EXPECT_EQ(manager.GetCategoryCallback(), nullptr);
    EXPECT_EQ(categoryOf(tracked, 8), 8u);
    manager.Shutdown();
    tracked->Release();
    other->Release();
}

// The calls every user may make go through the process's manager to its device.
TEST_F(SoundPlayTest, TheNullSafeCallsAndTheDeviceForwardersReachTheDevice)
{
    // Collects handles as they finish. It is local to the test while the manager lives on in the
    // fixture, so it is unsubscribed at the end.
    struct Finished : SoundFinishedListener {
        std::vector<std::uint32_t> handles;
        void OnSoundFinished(std::uint32_t h) override { handles.push_back(h); }
    } finished;
    const std::uint32_t handle = Play(objects.Add(SoundDescription::kFlagLooping));
    manager.Update(0.0);
    manager.SubscribeFinished(handle, &finished);
    EXPECT_TRUE(SetSoundVolume(handle, 0.5f));
    // A handle that was never given out is reported as a failure.
    EXPECT_FALSE(SetSoundVolume(999, 0.5f));
    EXPECT_FALSE(IsSoundDone(handle));
    manager.SetMuted(true);
    EXPECT_TRUE(Device().IsMuted());
    manager.SetMuted(false);
    EXPECT_FALSE(Device().IsMuted());
    EXPECT_TRUE(manager.HasDevice());
    EXPECT_EQ(manager.GetDeviceCount(), static_cast<int>(std::max<std::size_t>(1, Device().GetDeviceNames().size())));
    EXPECT_TRUE(StopSound(handle, 0.0f));
    manager.Update(0.1);
    EXPECT_TRUE(IsSoundDone(handle));
    // Notified once, for the stopped loop, with the reap in the Update above.
    EXPECT_EQ(finished.handles, std::vector<std::uint32_t>{handle});
    manager.UnsubscribeFinished(handle, &finished);
}

TEST(SoundWithoutManagerTest, TheNullSafeCallsAnswerWithoutAManager)
{
    // Holds as long as earlier tests have destroyed their managers, because the pointer is shared
    // by the whole process.
    ASSERT_EQ(SoundManager::Get(), nullptr);
    EXPECT_FALSE(StopSound(1, 0.0f));
    EXPECT_FALSE(SetSoundVolume(1, 0.5f));
    // Without a manager a sound counts as done, so code that waits for its end does not wait
    // forever.
    EXPECT_TRUE(IsSoundDone(1));
    SoundManager manager; // without a device
    EXPECT_FALSE(manager.HasDevice());
    EXPECT_EQ(manager.GetDeviceCount(), 1);
    manager.SetMuted(true);
    // Constructing a manager is enough for these calls to find it, even without a device. Stopping
    // an unknown handle then succeeds, unlike the call above.
    EXPECT_TRUE(StopSound(1, 0.0f));
}

// What the database cache does not hold yet is loaded, and the request plays when it arrives.
TEST_F(SoundPlayTest, AMissingDescriptionOrItsDataIsLoadedAndPlaysWhenItArrives)
{
    const DID description = objects.Add(0);
    objects.Unload(description);
    const std::uint32_t first = Play(description);
    ASSERT_EQ(first, 1u);
    EXPECT_EQ(manager.GetVoice(first), nullptr);
    EXPECT_TRUE(manager.IsLoading(first));
    EXPECT_FALSE(manager.IsDone(first));
    ASSERT_EQ(objects.loads.size(), 1u);
    const auto& [loadId, load] = *objects.loads.begin();
    EXPECT_EQ(load.ids, std::vector<DataID>{DataID(description, kSoundDescriptionType)});
    EXPECT_EQ(load.waitingLoads, 0u);
    // loadId refers into the store's map, and completing the load removes that entry, so the
    // number is copied first.
    const std::uint32_t firstLoad = loadId;
    objects.CompleteLoad(firstLoad);
    // The voice is made during the completion itself, without an Update. One load sufficed because
    // it brought the sound data along with the description.
    ASSERT_NE(manager.GetVoice(first), nullptr);
    EXPECT_EQ(manager.GetVoice(first)->GetHandle(), first); // the first handle is kept
    EXPECT_EQ(objects.released, std::vector<std::uint32_t>{firstLoad});
    EXPECT_EQ(manager.GetLoadCount(), 0u);

    // A description at hand whose data is not: only the data is asked for.
    const DID second = objects.Add(SoundDescription::kFlagLooping);
    objects.Unload(objects.DataOf(second));
    const std::uint32_t handle = Play(second);
    ASSERT_EQ(objects.loads.size(), 1u);
    EXPECT_EQ(objects.loads.begin()->second.ids, std::vector<DataID>{DataID(objects.DataOf(second), kSoundDataType)});
    objects.CompleteLoad(objects.loads.begin()->first);
    EXPECT_NE(manager.GetVoice(handle), nullptr);
}

// Three plays of one description make three loads rather than sharing one, so each can be
// cancelled or fail by itself.
TEST_F(SoundPlayTest, ACancelledOrFailedLoadDropsItsRequestAndShutdownReleasesTheRest)
{
    const DID description = objects.Add(0);
    objects.Unload(description);
    const std::uint32_t stopped = Play(description);
    const std::uint32_t failed = Play(description);
    const std::uint32_t waiting = Play(description);
    ASSERT_EQ(objects.loads.size(), 3u);
    std::vector<std::uint32_t> ids;
    for (const auto& [id, load] : objects.loads)
        ids.push_back(id);
    // The map is ordered by id, so ids[2] is the last load asked for, with two ahead of it.
    EXPECT_EQ(objects.loads.at(ids[2]).waitingLoads, 2u); // the loads waiting before it

    EXPECT_TRUE(manager.Stop(stopped, 0.0f)); // cancels the load
    EXPECT_TRUE(manager.IsDone(stopped));
    EXPECT_FALSE(manager.IsLoading(stopped));
    EXPECT_TRUE(manager.CancelLoad(12345)); // nothing waits for it: still true
    // The load can still complete after its request was cancelled. No voice may come of it, but
    // the load has to be released.
    objects.CompleteLoad(ids[0]);
    EXPECT_EQ(manager.GetVoice(stopped), nullptr);
    objects.CompleteLoad(ids[1], LoadRequest::kDependencyFailed);
    EXPECT_EQ(manager.GetVoice(failed), nullptr);
    EXPECT_TRUE(manager.IsDone(failed));
    EXPECT_EQ(objects.released, (std::vector<std::uint32_t>{ids[0], ids[1]}));

    EXPECT_FALSE(manager.IsDone(waiting));
    // One request is still waiting; shutting down releases its load too, which brings the total to
    // three.
    manager.Shutdown();
    EXPECT_EQ(objects.released.size(), 3u);
    EXPECT_EQ(manager.GetLoadCount(), 0u);
}

TEST_F(SoundPlayTest, StopEntitySoundsCountsAndCancelsTheEntitysLoads)
{
    const DID description = objects.Add(0);
    objects.Unload(description);
    SoundEmitter* mine = new SoundEmitter(42, true, false, Vec3{0, 0, 0});
    SoundPlayRequest request;
    request.description = description;
    request.voice.emitter = mine;
    std::uint32_t loading = 0;
    ASSERT_TRUE(manager.PlaySound(request, loading));
    // The waiting request holds the emitter; the caller keeps nothing.
    request.voice.emitter = nullptr;
    // Drops the test's own reference. The request's raw pointer was cleared first, so that it is
    // not left pointing at an emitter it does not keep alive.
    mine->Release();
    const std::uint32_t unrelated = Play(description);
    EXPECT_EQ(manager.StopEntitySounds(42), 1u);
    EXPECT_TRUE(manager.IsDone(loading));
    EXPECT_FALSE(manager.IsDone(unrelated));
    EXPECT_EQ(manager.StopEntitySounds(42), 0u); // a cancelled load is not counted again
    // Iterates over a copy, because completing a load removes it from the store's map and would
    // invalidate the iterator.
    for (const auto& [id, load] : std::map<std::uint32_t, testsupport::SoundObjectStore::Load>(objects.loads))
        objects.CompleteLoad(id);
    EXPECT_EQ(manager.GetVoice(loading), nullptr);
    EXPECT_NE(manager.GetVoice(unrelated), nullptr);
    manager.Shutdown();
}

namespace {
// File-level state, since the focus query is a plain function that takes no arguments.
bool g_inFocus = true;
bool WindowInFocus()
{
    return g_inFocus;
}
} // namespace

// Out of focus, behaviour 0 switches the device off (and sounds are refused as inaudible),
// behaviour 1 mutes it and behaviour 2 lets it play on.
TEST_F(SoundPlayTest, FocusBehavioursDisableMuteOrPersist)
{
    // Set again at the start because the variable outlives a single test.
    g_inFocus = true;
    manager.SetFocusQuery(&WindowInFocus);
    const DID loop = objects.Add(SoundDescription::kFlagLooping);
    const std::uint32_t handle = Play(loop);

    manager.focusBehavior = 0;
    g_inFocus = false;
    // Both the behaviour and the focus are read during Update, so neither change acts before this
    // call.
    manager.Update(0.0);
    EXPECT_TRUE(manager.focusSilenced);
    EXPECT_FALSE(Device().IsEnabled());
    SoundPlayRequest request;
    request.description = loop;
    // Filled in by hand because CheckAudible is called directly here, without PlaySound.
    request.descriptionObject = SoundObjectRef(objects.FindDescription(loop));
    ASSERT_NE(request.GetDescription(), nullptr);
    EXPECT_EQ(manager.CheckAudible(request, *request.GetDescription()), 1u);
    g_inFocus = true;
    manager.Update(0.1);
    EXPECT_FALSE(manager.focusSilenced);
    EXPECT_TRUE(Device().IsEnabled());
    // Sound switched off by the user stays off when the focus comes back.
    manager.soundDisabled = true;
    g_inFocus = false;
    manager.Update(0.2);
    g_inFocus = true;
    manager.Update(0.3);
    EXPECT_FALSE(Device().IsEnabled());
    manager.soundDisabled = false;
    manager.ApplyOption("Sound.SoundDisabled");
    EXPECT_TRUE(Device().IsEnabled());

    manager.focusBehavior = 1;
    g_inFocus = false;
    manager.Update(0.4);
    // Under behaviour 1 the device stays enabled and is silenced by muting alone.
    EXPECT_TRUE(Device().IsMuted());
    EXPECT_TRUE(Device().IsEnabled());
    g_inFocus = true;
    manager.Update(0.5);
    EXPECT_FALSE(Device().IsMuted());

    // Leaving behaviour 0 while out of focus brings the device back.
    manager.focusBehavior = 0;
    g_inFocus = false;
    manager.Update(0.6);
    ASSERT_FALSE(Device().IsEnabled());
    // Changed while the window is still out of focus, so the next Update has to undo the silencing
    // without a focus change to prompt it.
    manager.focusBehavior = 2;
    manager.Update(0.7);
    EXPECT_TRUE(Device().IsEnabled());
    EXPECT_FALSE(Device().IsMuted());
    // The loop lived through it all (kept pending while the device was off).
    EXPECT_FALSE(manager.IsDone(handle));
    manager.SetFocusQuery(nullptr);
}

TEST_F(SoundPlayTest, TheEnvironmentOfHighestPriorityAppliesTiesGoToTheNewest)
{
    manager.eaxEnabled = true;
    manager.ApplyOption("Sound.EAXEnabled");
    const auto add = [&](std::uint32_t preset, std::int32_t priority, float gain) {
        SoundEnvironment environment;
        environment.preset = preset;
        environment.priority = priority;
        environment.gain = gain;
        return manager.AddEnvironment(environment);
    };
    const std::uint32_t low = add(3, 1, 0.3f);
    const std::uint32_t high = add(5, 4, 0.5f);
    // Has the same priority 4 as the one before it and wins by being newer. Removing it brings
    // back preset 5, then removing that one brings back preset 3.
    const std::uint32_t tie = add(6, 4, 0.6f);
    EXPECT_EQ(manager.GetEnvironment().preset, 6u);
    EXPECT_FLOAT_EQ(Device().ReadReverb().gain, 0.6f);
    EXPECT_TRUE(manager.RemoveEnvironment(tie));
    EXPECT_EQ(manager.GetEnvironment().preset, 5u);
    // An id works once; removing it again reports false and leaves the choice alone.
    EXPECT_FALSE(manager.RemoveEnvironment(tie));
    EXPECT_TRUE(manager.RemoveEnvironment(high));
    EXPECT_EQ(manager.GetEnvironment().preset, 3u);
    // Below the starting priority 0 nothing is chosen.
    const std::uint32_t negative = add(9, -1, 0.9f);
    EXPECT_EQ(manager.GetEnvironment().preset, 3u);
    EXPECT_TRUE(manager.RemoveEnvironment(low));
    EXPECT_TRUE(manager.RemoveEnvironment(negative));
    // With the list empty, the choice falls back to preset 0 and gain 0.
    EXPECT_EQ(manager.GetEnvironment().preset, 0u);
    EXPECT_EQ(Device().ReadReverb().gain, 0.0f);
    EXPECT_EQ(manager.GetEnvironmentCount(), 0u);
}

TEST(SoundEmitterInterfaceTest, AnswersItsTwoIdsWithItself)
{
    auto* emitter = new SoundEmitter(1, false, false, Vec3{0, 0, 0});
    void* out = nullptr;
    for (const IID& id : {IID_SoundEmitterUnknown, IID_SoundEmitter}) {
        ASSERT_EQ(emitter->QueryInterface(id, &out), S_OK);
        EXPECT_EQ(out, emitter);
        emitter->Release(); // the reference the query added
    }
    // Starts out non-null, so the check below shows that an unknown id clears the pointer.
    out = emitter;
    EXPECT_EQ(emitter->QueryInterface(MakeGuid(1, 2, 3, 4, 5), &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // A null output pointer is reported as an error and not written through.
    EXPECT_EQ(emitter->QueryInterface(IID_SoundEmitter, nullptr), E_POINTER);
    emitter->Release();
}

// Each voice made tells the global notice 208 its description.
TEST_F(SoundPlayTest, EveryVoiceMadeSendsNotice208WithItsDescription)
{
    struct Source final : GlobalNoticeSource {
    } source;
    struct Heard final : ECM_Client {
        std::vector<std::uint32_t> ids;
        void RecvNotice_000000D0(std::uint32_t id) override { ids.push_back(id); }
    } heard;
    // 0xD0 is 208, the number that also appears in the handler's name. The source above is alive
    // by then.
    ASSERT_TRUE(ECM_Client::Subscribe(0xD0, &heard));
    const DID id = objects.Add(0);
    Play(id);
    Play(id); // the cached buffer's voice too
    Device().GetCategory(3)->SetVolume(0.0f);
    Play(id, 0, 3); // refused: no voice, no notice
    // Two voices of one description give two notices; repeats are not merged.
    EXPECT_EQ(heard.ids, (std::vector<std::uint32_t>{id, id}));
    ECM_Client::Unsubscribe(0xD0, &heard);
}

// A store whose loads bring the objects in without filing them among the cached ones, as the
// data-file cache's load groups do: only what a completed load brought is there to take.
class UnfiledSoundObjectStore final : public testsupport::SoundObjectStore {
public:
    // Finding nothing here makes the manager turn to a load, and after it to the Take calls, for
    // each object it needs.
    sound::SoundDescription* FindDescription(DID) override { return nullptr; }
    sound::SoundData* FindData(DID) override { return nullptr; }
    // The qualified call goes to the base class's lookup. An unqualified one would reach the
    // override above and return null.
    sound::SoundDescription* TakeLoadedDescription(DID id) override { return SoundObjectStore::FindDescription(id); }
    sound::SoundData* TakeLoadedData(DID id) override { return SoundObjectStore::FindData(id); }
};

TEST_F(SoundPlayTest, ASoundWhoseLoadsDoNotFileTheirObjectsStillPlaysOnceTheyComplete)
{
    UnfiledSoundObjectStore unfiled;
    // This store is local to the test and replaces the fixture's, which is put back before the
    // store is destroyed.
    manager.SetObjectSource(&unfiled);
    const DID id = unfiled.Add(SoundDescription::kFlagLooping);
    unfiled.Unload(id);
    const std::uint32_t handle = Play(id);
    ASSERT_NE(handle, 0xFFFFFFFFu);
    ASSERT_EQ(unfiled.loads.size(), 1u);
    // The description arrives and asks for its bytes; they arrive and the voice is made.
    unfiled.CompleteLoad(unfiled.loads.begin()->first);
    // Nothing files the sound data, so unlike with the ordinary store one load is not enough: the
    // manager has the description and now asks for its data.
    EXPECT_EQ(manager.GetVoice(handle), nullptr);
    ASSERT_EQ(unfiled.loads.size(), 1u);
    unfiled.CompleteLoad(unfiled.loads.begin()->first);
    EXPECT_TRUE(unfiled.loads.empty());
    ASSERT_NE(manager.GetVoice(handle), nullptr);
    // One voice for the two loads; the voice counter does not follow the number of loads.
    EXPECT_EQ(manager.GetVoicesStarted(), 1u);
    EXPECT_EQ(manager.GetLoopingVoicesStarted(), 1u);
    EXPECT_EQ(manager.GetFailedLoads(), 0u);
    // Must come before the local store goes, since TearDown would otherwise shut down a manager
    // that still refers to it.
    manager.Shutdown();
    manager.SetObjectSource(&objects);
}

// A load that fails is counted, and nothing plays from it.
TEST_F(SoundPlayTest, AFailedLoadIsCountedAndPlaysNothing)
{
    const DID id = objects.Add(0);
    objects.Unload(id);
    const std::uint32_t handle = Play(id);
    ASSERT_EQ(objects.loads.size(), 1u);
    objects.CompleteLoad(objects.loads.begin()->first, 3);
    EXPECT_EQ(manager.GetVoice(handle), nullptr);
    EXPECT_EQ(manager.GetVoicesStarted(), 0u);
    // Failures have a counter of their own, so a sound that stayed silent because of its load can
    // be told from one that was never asked for.
    EXPECT_EQ(manager.GetFailedLoads(), 1u);
}
