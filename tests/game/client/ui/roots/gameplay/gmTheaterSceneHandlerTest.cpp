/*
 * Drives gmTheaterSceneHandler through whole scenes with no real windows, preloader, sound or
 * clock. The fixture installs StageServices as the global services; the handler asks it for
 * resident objects, preloads, sounds and the time, and builds its windows through StageHost. Tests
 * move a scene along by sending messages, setting services.now and calling Update, then read the
 * handler's state, the calls the services recorded and the notices caught by SceneNotices. A step
 * starts once the stage-up message has arrived and no preload is pending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/stringtable/StringTableFixture.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/roots/gameplay/theater/TheaterSceneServices.h"
#include "game/client/ui/roots/gameplay/theater/gmTheaterSceneHandler.h"

using namespace uitest;

namespace theaterscene_test {

// Every window of the stage layout, with the picture window's image, media and caption children.
class StageHost : public UIMainFramework {
public:
    explicit StageHost(UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID id) override
    {
        // The element belongs to m_world, which must outlive this host. The picture window gets
        // its three children at once, so they exist as soon as the handler receives the window.
        UIElement* window = m_world.Build(MakeDesc(id, 14, 0, 0, 100, 100));
        if (window != nullptr && id == gmTheaterSceneHandler::kPicture)
            for (UIElementID child :
                 {gmTheaterSceneHandler::kImage, gmTheaterSceneHandler::kMedia, gmTheaterSceneHandler::kCaption})
                m_world.Build(MakeDesc(child, 14, 0, 0, 10, 10), window);
        return window;
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Counts the call and clears the caller's slot without freeing the element, which stays in
        // the world.
        ++released;
        slot = nullptr;
        return 0;
    }
    int released = 0;

private:
    UIWorld& m_world;
};

class StageServices : public TheaterSceneServices {
public:
    bool AllResident(const DataIDSet& ids) override
    {
        // Keeps just the latest query, so a test reads the set of the most recent scene and not a
        // sum over several.
        asked.clear();
        ids.ForEach([&](const DataIDSetNode& node) { asked.push_back(node.did); });
        return resident;
    }
    std::uint32_t RequestPreload(const DataIDSet&, TheaterPreloadCallback& callback) override
    {
        // Holds the callback without calling it: a load stays pending until the test itself calls
        // OnPreloadDone. Requests number from 7 upward, so a second one is 8 and a cancel can be
        // matched to its request.
        waiting = &callback;
        return nextRequest++;
    }
    void CancelPreload(std::uint32_t request) override { cancelled.push_back(request); }
    bool HasSoundManager() override { return hasSound; }
    std::uint32_t PlaySound(DID sound) override
    {
        played.push_back(sound);
        // The size is read after the push, so the first sound gets handle 41 and the second 42,
        // which are the values expected in stopped.
        return 40 + static_cast<std::uint32_t>(played.size());
    }
    void StopSound(std::uint32_t handle, float) override { stopped.push_back(handle); }
    double Now() override { return now; }

    bool resident = true, hasSound = false;
    double now = 100.0;
    std::uint32_t nextRequest = 7;
    TheaterPreloadCallback* waiting = nullptr;
    std::vector<DID> asked;
    std::vector<DID> played;
    std::vector<std::uint32_t> stopped, cancelled;
};

class SceneNotices : public ECM_Game15 {
public:
    SceneNotices()
    {
        // Subscribing in the constructor means that a handler made later in the test body has its
        // first overlay notice recorded too.
        ECM_Game15::Subscribe(kId_10000108, this);
        ECM_Game15::Subscribe(kId_10000187, this);
    }
    void RecvNotice_10000108(bool up) override { overlay.push_back(up); }
    void RecvNotice_10000187() override { ++done; }
    std::vector<bool> overlay;
    int done = 0;
};

// The sound id and the flags are independent here: a step meant to play its sound needs kHasSound
// in flags as well as the id.
TheaterStep TimedStep(float duration, std::uint32_t flags = 0, DID sound = InvalidDID)
{
    TheaterStep step;
    step.duration = duration;
    step.flags = flags;
    step.sound = sound;
    return step;
}

class TheaterScene : public ::testing::Test {
protected:
    // The members are already built when the body runs, so the pointer is good. A handler local to
    // a test body is destroyed before the fixture, so it still finds the services when it cancels
    // or stops something in its destructor.
    TheaterScene() { SetTheaterSceneServices(&services); }
    ~TheaterScene() override { SetTheaterSceneServices(nullptr); }

    void StageUp(gmTheaterSceneHandler& handler)
    {
        UIMessage message;
        message.type = gmTheaterSceneHandler::kStageUpMessage;
        message.targetId = gmTheaterSceneHandler::kStage;
        handler.HandleMessage(message);
    }
    static TheaterSceneDesc Scene(std::vector<TheaterStep> steps)
    {
        TheaterSceneDesc desc;
        desc.sequences.push_back(std::move(steps));
        return desc;
    }

    // Declaration order matters: sources is built before notices subscribes and destroyed after
    // it, and world comes before host, which keeps a reference to it.
    NoticeTestSources sources;
    UIWorld world;
    StageHost host{world};
    StageServices services;
    SceneNotices notices;
};

} // namespace theaterscene_test

using namespace theaterscene_test;

TEST_F(TheaterScene, theOverlayNoticeSaysZeroWhileTheHandlerLivesAndOneWhenItGoes)
{
    {
        gmTheaterSceneHandler handler(&host, Scene({}));
        EXPECT_EQ(notices.overlay, std::vector<bool>{false});
    }
    EXPECT_EQ(notices.overlay, (std::vector<bool>{false, true}));
    // Counts DestroyElement calls, four for one handler. The picture's children are built directly
    // in the world and go through no call of their own.
    EXPECT_EQ(host.released, 4);
}

TEST_F(TheaterScene, aSceneWithoutStepsFinishesAsSoonAsTheStageIsUp)
{
    gmTheaterSceneHandler handler(&host, Scene({}));
    EXPECT_TRUE(handler.IsWaitingForStage());
    EXPECT_EQ(notices.done, 0);
    StageUp(handler);
    EXPECT_EQ(notices.done, 1);
    EXPECT_FALSE(handler.IsBusy());
}

TEST_F(TheaterScene, timedStepsEndByTheClockAndTheLastEndsTheScene)
{
    // Steps of all sequences count as one run: two in the first plus one in the second give 3.
    // GetNextStep is the index after the playing step, so it reads 1 while the first plays.
    // Starting at 100.0, the first step ends at 101.0, the second adds no time, and the last
    // starts at 101.0 and ends at 103.0.
    TheaterSceneDesc desc = Scene({TimedStep(1.0f), TimedStep(-1.0f)});
    desc.sequences.push_back({TimedStep(2.0f)});
    gmTheaterSceneHandler handler(&host, desc);
    EXPECT_EQ(handler.GetStepCount(), 3u);
    StageUp(handler);
    EXPECT_EQ(handler.GetNextStep(), 1u);
    EXPECT_DOUBLE_EQ(handler.GetStepEndTime(), 101.0);
    services.now = 100.5;
    handler.Update(7, 0);
    EXPECT_EQ(handler.GetNextStep(), 1u);
    // The end time itself counts as reached: at exactly 101.0 the step is over.
    services.now = 101.0;
    handler.Update(7, 0); // the step without a duration ends on the next frame
    EXPECT_DOUBLE_EQ(handler.GetStepEndTime(), 101.0);
    handler.Update(7, 0);
    EXPECT_EQ(handler.GetNextStep(), 3u);
    services.now = 103.0;
    handler.Update(7, 0);
    EXPECT_EQ(notices.done, 1);
    EXPECT_FALSE(handler.IsRunning());
}

TEST_F(TheaterScene, aMediaStepEndsOnlyWithItsFinishedMessageOrEscape)
{
    // Both passes share the fixture, so the clock runs on from 100 to 1100 and 2100, and done adds
    // up to 2.
    for (bool byEscape : {false, true}) {
        gmTheaterSceneHandler handler(&host, Scene({TimedStep(1.0f, TheaterStep::kHasMedia), TimedStep(1.0f)}));
        StageUp(handler);
        // A media step sets no end time, even with a duration of 1.0, so the 1000 seconds that
        // follow do not end it.
        EXPECT_DOUBLE_EQ(handler.GetStepEndTime(), 0.0);
        services.now += 1000.0;
        handler.Update(7, 0);
        EXPECT_TRUE(handler.IsRunning());
        if (byEscape) {
            handler.Update(6, gmTheaterSceneHandler::kEscape);
        } else {
            UIMessage finished;
            finished.type = gmTheaterSceneHandler::kMediaFinishedMessage;
            finished.targetId = gmTheaterSceneHandler::kMedia;
            EXPECT_EQ(handler.HandleMessage(finished), kUIHandledStop);
        }
        // Either way the whole scene ends, although a second timed step was still to come.
        EXPECT_FALSE(handler.IsRunning());
    }
    EXPECT_EQ(notices.done, 2);
}

TEST_F(TheaterScene, withoutASoundManagerAStepSkipsItsSoundAndTheSceneStillEnds)
{
    gmTheaterSceneHandler handler(&host, Scene({TimedStep(1.0f, TheaterStep::kHasSound, 0x0A000001)}));
    StageUp(handler);
    EXPECT_EQ(handler.GetNextStep(), 1u);
    EXPECT_TRUE(services.played.empty());
    // The skipped sound leaves the step's timing alone: it still ends at 100.0 + 1.0.
    services.now = 101.0;
    handler.Update(7, 0);
    EXPECT_EQ(notices.done, 1);
}

TEST_F(TheaterScene, aSoundStepReplacesThePlayingSoundAndTheEndStopsIt)
{
    services.hasSound = true;
    gmTheaterSceneHandler handler(&host, Scene({TimedStep(1.0f, TheaterStep::kHasSound, 0x0A000001),
                                                TimedStep(1.0f, TheaterStep::kHasSound, 0x0A000002)}));
    StageUp(handler);
    EXPECT_EQ(handler.GetSoundId(), 0x0A000001u);
    services.now = 101.0;
    handler.Update(7, 0);
    EXPECT_EQ(services.played, (std::vector<DID>{0x0A000001, 0x0A000002}));
    // Handle 41 is stopped when the second step starts its own sound; 42 plays until Escape ends
    // the scene.
    EXPECT_EQ(services.stopped, std::vector<std::uint32_t>{41});
    handler.Update(6, gmTheaterSceneHandler::kEscape);
    EXPECT_EQ(services.stopped, (std::vector<std::uint32_t>{41, 42}));
    EXPECT_EQ(handler.GetSoundId(), InvalidDID);
}

TEST_F(TheaterScene, aRestartWhileRunningChangesNothingAndAnIdleHandlerTakesTheNewScene)
{
    gmTheaterSceneHandler handler(&host, Scene({TimedStep(1.0f)}));
    StageUp(handler);
    // The scene passed here is dropped, not queued: after Escape the handler is idle and the same
    // description has to be passed again.
    handler.RestartWith(Scene({TimedStep(1.0f), TimedStep(1.0f)}));
    EXPECT_EQ(handler.GetStepCount(), 1u);
    EXPECT_EQ(handler.GetNextStep(), 1u);
    handler.Update(6, gmTheaterSceneHandler::kEscape);
    handler.RestartWith(Scene({TimedStep(1.0f), TimedStep(1.0f)}));
    EXPECT_EQ(handler.GetStepCount(), 2u);
    EXPECT_TRUE(handler.IsRunning()); // the stage is already up
}

TEST_F(TheaterScene, aPendingPreloadHoldsTheStartUntilItIsDone)
{
    services.resident = false;
    gmTheaterSceneHandler handler(&host, Scene({TimedStep(1.0f)}));
    StageUp(handler);
    EXPECT_TRUE(handler.IsLoadPending());
    EXPECT_FALSE(handler.IsRunning());
    ASSERT_EQ(services.waiting, &handler) << "the request names no call back";
    // resident is still false here, so the callback alone releases the start.
    services.waiting->OnPreloadDone();
    EXPECT_TRUE(handler.IsRunning());
    // The handler cancels its request even when the load has completed, so a cancel in this list
    // does not mean that loading was broken off.
    EXPECT_EQ(services.cancelled, std::vector<std::uint32_t>{7});
}

// The set holds every step's picture and sound and the table of a caption from a string table;
// a literal caption names none.
TEST_F(TheaterScene, theSceneAsksForItsPicturesSoundsAndCaptionTables)
{
    TheaterStep first = TimedStep(1.0f, TheaterStep::kHasPicture | TheaterStep::kHasSound, 0x0A000001);
    first.picture = 0x06000010;
    stringtable_test::FakeServices tables;
    // The table services are needed just while the token is set; they are cleared again before
    // tables goes out of scope, and the handler collects the table id without them.
    SetStringTableServices(&tables);
    TheaterStep second = TimedStep(1.0f, TheaterStep::kHasCaption);
    second.caption.SetTokenAndTableID(0x44, 0x25000005);
    SetStringTableServices(nullptr);
    TheaterStep third = TimedStep(1.0f, TheaterStep::kHasCaption);
    third.caption.SetLiteral(RefWString(u"Long ago"), false);
    gmTheaterSceneHandler handler(&host, Scene({first, second, third}));
    // The query is made during construction, with no stage-up message. Sorting a copy keeps the
    // check independent of the order in which the set is walked.
    std::vector<DID> asked = services.asked;
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<DID>{0x06000010, 0x0A000001, 0x25000005}));
}

// A preloader that cannot take the request would leave the scene waiting for ever: it plays.
TEST_F(TheaterScene, aSceneWhoseObjectsCannotBeRequestedStillPlays)
{
    services.resident = false;
    // The fake returns this value as its request id, and the handler takes it to mean that nothing
    // is pending.
    services.nextRequest = TheaterSceneServices::kNoPreload;
    gmTheaterSceneHandler handler(&host, Scene({TimedStep(1.0f)}));
    EXPECT_FALSE(handler.IsLoadPending());
    StageUp(handler);
    EXPECT_TRUE(handler.IsRunning());
    EXPECT_TRUE(services.cancelled.empty()) << "there was no request to cancel";
}

// A further scene while the first still loads cancels the first's request; the handler's end
// cancels the one still pending.
TEST_F(TheaterScene, aNewSceneOrTheEndCancelsTheRequestStillPending)
{
    services.resident = false;
    {
        gmTheaterSceneHandler handler(&host, Scene({TimedStep(1.0f)}));
        // A scene that is still loading does not count as running, so the restart is accepted:
        // request 7 is cancelled and 8 takes its place, to be cancelled by the destructor.
        handler.RestartWith(Scene({TimedStep(1.0f), TimedStep(2.0f)}));
        EXPECT_EQ(services.cancelled, std::vector<std::uint32_t>{7});
        EXPECT_TRUE(handler.IsLoadPending());
    }
    EXPECT_EQ(services.cancelled, (std::vector<std::uint32_t>{7, 8}));
}
