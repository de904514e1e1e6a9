/*
 * Follows gmGamePlayUI through its life: construction, portal space, login, scenes, dialogs and
 * the ways out. RootServices plays the game's side, with fields that decide its answers and lists
 * that record the root's requests, and RootLog captures log lines for steps that leave no other
 * trace. Portal space is the thread through many tests: a scene or teleport notice enters it, and
 * the root leaves once the next-frame notice and the login-side notice 0x100000F3 have both
 * arrived and no theater is busy. Roots are made inside the tests, after the fixture has installed
 * the services, and go before it clears them.
 */
#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <string>
#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestSkins.h"
#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "core/log/LogSystem.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"
#include "game/client/ui/roots/gameplay/commands/gmActionCommandHandler.h"
#include "game/client/ui/roots/gameplay/gmGamePlayUI.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/roots/gameplay/theater/TheaterSceneServices.h"
#include "game/client/ui/roots/gameplay/theater/gmTheaterSceneHandler.h"
#include "game/client/ui/lcd/gmUILCD_StatusScreen.h"
#include "game/client/ui/lcd/gmUILCD_TextScreen.h"
#include "game/client/ui/roots/gameplay/commands/gmShortcutKeyMap.h"
#include "support/gameui/GameUITestKit.h"

namespace gameplayroot_test {

// A keyboard display screen of a kind that counts the roots' activations of it.
class RootCountedLcdScreen final : public gmUILCD_Screen {
public:
    explicit RootCountedLcdScreen(std::vector<std::uint32_t>& log, std::uint32_t kind) : m_log(log), m_kind(kind) {}
    bool InitializeFromInGameData() override
    {
        m_log.push_back(m_kind);
        return true;
    }

private:
    std::vector<std::uint32_t>& m_log;
    std::uint32_t m_kind;
};

// Both of the roots' screens, in the live table while the fixture lives.
class RootLcdScreens {
public:
    RootLcdScreens()
    {
        // Both screens write to the same list, so the order of activation across the two kinds can
        // be compared.
        for (std::uint32_t kind : {gmUILCD_TextScreen::kKind, gmUILCD_StatusScreen::kKind})
            LCDScreenTable()[static_cast<std::int32_t>(kind)] = std::make_unique<RootCountedLcdScreen>(activated, kind);
    }
    // The screens hold a reference to the list below, so they are destroyed here, before the
    // members go.
    ~RootLcdScreens() { DestroyLCDScreens(); }
    std::vector<std::uint32_t> activated;
};

// Collects the lines of the default log channel. It creates a log system when there is none and
// destroys only one it created itself, so a system that was already running is left as it was.
class RootLog {
public:
    RootLog()
    {
        m_created = LogSystem::Get() == nullptr;
        if (m_created) LogSystem::CreateEmpty();
        m_sink = new Sink(lines);
        m_id = LogAddSink(kLogChannelDefault, m_sink);
    }
    ~RootLog()
    {
        // The sink comes off the log before this object's reference is released, so the log is not
        // left writing to it; the log system goes last.
        LogRemoveSink(m_id);
        m_sink->Release();
        if (m_created) LogSystem::Destroy();
    }
    bool Has(const std::string& text) const
    {
        // Whole lines are compared, so the expected text must include the closing line break.
        for (const std::string& line : lines)
            if (line == text) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    class Sink final : public LogSink {
    public:
        explicit Sink(std::vector<std::string>& out) : m_out(out) {}
        std::int32_t Write(std::int32_t, std::uint32_t, const char* text) override
        {
            m_out.push_back(text);
            return 1;
        }

    private:
        std::vector<std::string>& m_out;
    };
    Sink* m_sink;
    std::int32_t m_id = 0;
    bool m_created = false;
};

class FakeTheater : public GamePlayTheater {
public:
    // Holds a reference to the flag and not a copy, so a test can end the theatrics by changing
    // its own field after the theater was made.
    explicit FakeTheater(bool& busy) : m_busy(busy) {}
    bool IsBusy() const override { return m_busy; }
    void Restart(DID) override { ++restarts; }
    int restarts = 0;

private:
    bool& m_busy;
};

// The game's side of the root. The fields start as a game without a player, without an initial
// scene and without theaters; a test turns on what it needs, mostly before it makes the root,
// because the constructor already asks some of these questions.
class RootServices : public GamePlayUIServices {
public:
    bool HasLocalPlayer() override { return hasPlayer; }
    std::uint8_t PlayerTeleportStamp() override { return stamp; }
    bool PlayerPassesKindTwo() override { return kindTwo; }
    void RunScript(std::uint32_t function, std::int32_t) override { scripts.push_back(function); }
    void RequestFlowPanel(std::uint32_t panel) override { panels.push_back(panel); }
    void UnloadAllPlugins() override { ++unloads; }
    void SendPortalSpaceExited() override { ++exits; }
    DID TakeInitialScene() override { return initialScene; }
    UIElement* FocusedElement() override { return focus; }
    // Both the id and the pointer must match, so clearing heldElement is enough to make a real
    // element count as no longer held.
    bool HoldsElement(std::uint32_t id, const UIElement* element) override { return id == heldId && element == heldElement; }
    void SetFocus(UIElement* element) override { focusGiven.push_back(element); }
    void CloseDialog(std::uint32_t request) override { closed.push_back(request); }
    void OfferPlayerData() override { ++playerDataOffers; }
    bool OfferEmptyRecord() override
    {
        // Counted before the answer, so an offer that nobody takes is seen too.
        ++recordOffers;
        return recordTaken;
    }
    void ApplyOfferedRecord() override { ++recordsApplied; }
    Entity* LocalPlayer() override { return localPlayer; }
    bool ListenToPlayerProperty(std::uint32_t property, PropertyObserver* observer) override
    {
        // Without a player the request fails and leaves no entry, so the list holds successful
        // registrations only.
        if (!hasPlayer) return false;
        propertyListeners.push_back({property, observer});
        return true;
    }
    void StopListeningToPlayerProperty(std::uint32_t property, PropertyObserver* observer) override
    {
        propertyListenersStopped.push_back({property, observer});
    }
    std::uint32_t ScriptSetEntry() override { return setEntry; }
    std::int32_t PlayerModeFromScript() override
    {
        ++playerModeCalls;
        return playerModeAnswer;
    }
    bool StoredLayoutName(std::u16string& name) override
    {
        if (storedName == nullptr) return false;
        name = storedName;
        return true;
    }
    bool GetPlayerBool(std::uint32_t id, bool& out) override
    {
        const auto found = playerBools.find(id);
        if (found == playerBools.end()) return false;
        out = found->second;
        return true;
    }
    // Three outcomes in this order: realTheater hands over to the base class, otherwise
    // makeTheater off gives no theater at all, and on gives a FakeTheater bound to theaterBusy.
    // The order matters because realTheater is used with makeTheater still off.
    std::unique_ptr<GamePlayTheater> CreateTheater(UIMessageHandlerBase* host, DID scene) override
    {
        if (realTheater) return GamePlayUIServices::CreateTheater(host, scene);
        if (!makeTheater) return nullptr;
        return std::make_unique<FakeTheater>(theaterBusy);
    }

    bool hasPlayer = false, kindTwo = true, makeTheater = false, theaterBusy = false, realTheater = false;
    std::uint8_t stamp = 0;
    DID initialScene = InvalidDID;
    std::vector<std::uint32_t> scripts, panels;
    int unloads = 0, exits = 0;
    UIElement* focus = nullptr;
    const UIElement* heldElement = nullptr;
    std::uint32_t heldId = 0;
    std::vector<UIElement*> focusGiven;
    std::vector<std::uint32_t> closed;
    int playerDataOffers = 0, recordOffers = 0, recordsApplied = 0;
    bool recordTaken = false;
    std::map<std::uint32_t, bool> playerBools;
    Entity* localPlayer = nullptr;
    const char16_t* storedName = nullptr;
    std::vector<std::pair<std::uint32_t, PropertyObserver*>> propertyListeners, propertyListenersStopped;
    std::int32_t playerModeAnswer = 0;
    std::uint32_t setEntry = 0;
    int playerModeCalls = 0;
};

class GamePlayRoot : public ::testing::Test {
protected:
    // The root looks the services up through a global pointer, so they are installed before a test
    // body can make one.
    GamePlayRoot() { SetGamePlayUIServices(&services); }
    ~GamePlayRoot() override { SetGamePlayUIServices(nullptr); }

    // A root that is out of portal space and has no scene flags, as after its first scene.
    std::unique_ptr<gmGamePlayUI> MakeSettledRoot()
    {
        auto root = std::make_unique<gmGamePlayUI>();
        // Both ready notices are sent and then the scene is cancelled; together they clear the
        // state a fresh root starts with. The client-ready flag stays set afterwards, which later
        // tests rely on when they send just the other notice.
        ECM_Physics::SendNotice_NextFrameDrawn();
        ECM_Game15::SendNotice_100000F3();
        root->RecvNotice_CancelScene();
        return root;
    }

    NoticeTestSources sources;
    RootLog log;
    RootServices services;
};

} // namespace gameplayroot_test

using namespace gameplayroot_test;

TEST_F(GamePlayRoot, createsEightySevenRecordsWithTheirKeysAndIsTheInstanceWhileItLives)
{
    {
        gmGamePlayUI root;
        EXPECT_EQ(gmGamePlayUI::GetInstance(), &root);
        EXPECT_EQ(root.GetPanels().GetPanelCount(), 87u);
        EXPECT_EQ(root.GetPanels().GetKeyCount(), 10u);
        EXPECT_NE(root.GetPanels().GetEscapeProbe(), nullptr);
        EXPECT_NE(dynamic_cast<gmActionCommandHandler*>(root.GetPanels().GetController(8)), nullptr);
        EXPECT_EQ(gmShortcutKeyMap::GetInstance(), root.GetPanels().GetController(41));
        // This key is refused with a result of its own, so a caller can tell it from a panel that
        // was opened.
        EXPECT_EQ(root.GetPanels().ShowPanelByKey(0x10000001, true), GamePlayPanelRegistry::kNotOpenableByKey);
        EXPECT_NE(root.GetChildHandler(0), nullptr);
        EXPECT_EQ(root.GetChildHandler(2), nullptr); // only in game mode 0x10000004
        EXPECT_TRUE(root.IsInitialScene());
        EXPECT_FALSE(root.IsInPortalSpace()); // the invalid scene enters nothing
    }
    // Leaving the scope destroyed the root, which gave up the instance and unloaded the plug-ins,
    // once.
    EXPECT_EQ(gmGamePlayUI::GetInstance(), nullptr);
    EXPECT_EQ(services.unloads, 1);
    gmGamePlayUI withThird(gmGamePlayUI::kThirdChildGameMode);
    EXPECT_NE(withThird.GetChildHandler(2), nullptr);
}

TEST_F(GamePlayRoot, theInitialSceneEntersPortalSpaceAndLeavingCallsTheTheaterScriptUntilTheSceneIsCancelled)
{
    // Set before the root is made, because the constructor takes the initial scene; with a valid
    // one the root is in portal space from the start.
    services.initialScene = 0x33000001;
    gmGamePlayUI root;
    EXPECT_TRUE(root.IsInPortalSpace());
    ECM_Physics::SendNotice_NextFrameDrawn();
    ECM_Game15::SendNotice_100000F3();
    // Both ready notices have come, but for the initial scene that just runs script 0x017D0003.
    // The root stays until the scene is cancelled, which runs 0x017D0004, finishes the exit and
    // reports it to the game once.
    EXPECT_TRUE(root.IsInPortalSpace());
    EXPECT_EQ(services.scripts, (std::vector<std::uint32_t>{0x017D0003}));
    root.RecvNotice_CancelScene();
    EXPECT_FALSE(root.IsInPortalSpace());
    EXPECT_EQ(services.scripts, (std::vector<std::uint32_t>{0x017D0003, 0x017D0004}));
    EXPECT_TRUE(log.Has("gmGamePlayUI::ExitPortalSpace_Done: called.\n"));
    EXPECT_EQ(services.exits, 1);
}

// The root is made as the character enters; the login can finish in the frame before it: a root
// made with the player there takes the login as finished, and the notice after it changes nothing.
TEST_F(GamePlayRoot, aLoginFinishedBeforeTheRootIsMadeCountsAndTheLaterNoticeChangesNothing)
{
    services.initialScene = 0x33000001;
    services.hasPlayer = true;
    gmGamePlayUI root;
    EXPECT_TRUE(root.IsInPortalSpace());
    EXPECT_TRUE(log.Has("gmGamePlayUI: the login had finished before the root was made.\n"));
    // One notice is enough here: the login side was settled in the constructor, so the drawn frame
    // was the last thing missing.
    ECM_Physics::SendNotice_NextFrameDrawn();
    EXPECT_EQ(services.scripts, (std::vector<std::uint32_t>{0x017D0003})) << "both ready: the root leaves";
    root.RecvNotice_LoginFinished();
    EXPECT_EQ(services.scripts, (std::vector<std::uint32_t>{0x017D0003})) << "the same login taken twice";
    root.RecvNotice_CancelScene();
    EXPECT_FALSE(root.IsInPortalSpace());
    EXPECT_EQ(services.exits, 1);
}

// The style records are the character's: the login of a character reads them afresh (the last
// character's go), and the root takes them away when it goes.
TEST_F(GamePlayRoot, theCharactersStyleRecordsAreReadAtItsLoginAndGoWithTheRoot)
{
    // Plays the part of a record left by the previous character; it has to be gone once the root
    // has taken this player's login.
    GetStyleRecordTable().Insert(0x51, StyleRecord{});
    {
        services.hasPlayer = true;
        services.localPlayer = FakeNoticeEntity(1);
        gmGamePlayUI root;
        EXPECT_EQ(GetStyleRecordTable().Count(), 0u) << "a player without style records of its own";
        EXPECT_TRUE(log.Has("gmGamePlayUI: 0 style records of the character\n"));
        // Added after the login was taken, so its absence below can come only from the root's
        // destruction.
        GetStyleRecordTable().Insert(0x52, StyleRecord{});
    }
    EXPECT_EQ(GetStyleRecordTable().Count(), 0u);
}

TEST_F(GamePlayRoot, readyNoticesInEitherOrderLeavePortalSpaceAtTheSecond)
{
    for (bool frameFirst : {true, false}) {
        SCOPED_TRACE(frameFirst);
        auto root = MakeSettledRoot();
        // Enters portal space while there is no player. The second notice then has a player whose
        // stamp is 0, so stamp 1 is newer and clears the client-ready flag.
        root->RecvNotice_10000123(0x33000002, 0, 0);
        services.hasPlayer = true;
        root->RecvNotice_10000123(0x33000002, 1, 0); // a newer stamp: the client must draw again
        ASSERT_TRUE(root->IsInPortalSpace());
        ASSERT_FALSE(root->IsClientReady());
        // The first notice of either order must not be enough; the check after it would fail if
        // one flag alone let the root out.
        if (frameFirst)
            ECM_Physics::SendNotice_NextFrameDrawn();
        else
            ECM_Game15::SendNotice_100000F3();
        EXPECT_TRUE(root->IsInPortalSpace());
        if (frameFirst)
            ECM_Game15::SendNotice_100000F3();
        else
            ECM_Physics::SendNotice_NextFrameDrawn();
        EXPECT_FALSE(root->IsInPortalSpace());
        // Back to no player, so the next round's root does not take a login in its constructor.
        services.hasPlayer = false;
    }
}

TEST_F(GamePlayRoot, aReadyNoticeOutsidePortalSpaceOnlySetsItsFlag)
{
    auto root = MakeSettledRoot();
    // Settling the root may already have counted an exit, so the comparison starts from here.
    const int exits = services.exits;
    ECM_Physics::SendNotice_NextFrameDrawn();
    EXPECT_TRUE(root->IsClientReady());
    EXPECT_EQ(services.exits, exits);
}

TEST_F(GamePlayRoot, stampsCompareOnTheEightBitCircle)
{
    struct Case {
        std::uint8_t a, b;
        bool newer;
    };
    // A stamp is newer when the difference a minus b, taken modulo 256, lies between 1 and 127.
    // For 4 and 250 it is 10, so 4 is newer across the wrap; for 132 and 5 it is 127, still newer;
    // for 133 and 5 it is 128, which is not. For 205 and 5 it is 200, so 205 counts as older.
    const Case cases[] = {{5, 5, false},  {6, 5, true},   {205, 5, false}, {5, 6, false},
                          {4, 250, true}, {132, 5, true}, {133, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(gmGamePlayUI::IsStampNewer(c.a, c.b), c.newer) << int(c.a) << " " << int(c.b);

    auto root = MakeSettledRoot();
    services.hasPlayer = true;
    services.stamp = 5;
    struct Teleport {
        std::int32_t stamp;
        bool clientReady;
    };
    // The player's stamp stays 5. An equal stamp and 205, which is older on the circle, keep the
    // client ready, while 6 is newer and makes it wait for another drawn frame.
    for (const Teleport& t : {Teleport{5, true}, Teleport{6, false}, Teleport{205, true}}) {
        ECM_Physics::SendNotice_NextFrameDrawn(); // ready before the move
        root->RecvNotice_10000123(0x33000003, t.stamp, 0);
        EXPECT_EQ(root->IsClientReady(), t.clientReady) << t.stamp;
        // Both notices are sent whatever the case left open, so the next teleport starts outside
        // portal space.
        ECM_Physics::SendNotice_NextFrameDrawn();
        ECM_Game15::SendNotice_100000F3();
        ASSERT_FALSE(root->IsInPortalSpace());
    }
}

TEST_F(GamePlayRoot, aPlayingTheaterHoldsPortalSpaceWithTheWaitingLineAndTheNextScenesDoneRetries)
{
    services.makeTheater = true;
    services.theaterBusy = true;
    auto root = MakeSettledRoot();
    root->RecvNotice_10000123(0x33000004, 0, 0);
    ASSERT_NE(root->GetTheater(), nullptr);
    // The client-ready flag is still set from settling, so this is the last notice needed and just
    // the busy theater keeps the root in portal space.
    ECM_Game15::SendNotice_100000F3();
    EXPECT_TRUE(root->IsInPortalSpace());
    EXPECT_TRUE(log.Has("gmGamePlayUI::ExitPortalSpace: waiting for theatrics to complete...\n"));
    // Ending the theatrics alone does nothing; the root tries the exit again when it hears that
    // the scenes are done, and then drops the theater.
    services.theaterBusy = false;
    root->RecvNotice_PlayScenesDone();
    EXPECT_FALSE(root->IsInPortalSpace());
    EXPECT_EQ(root->GetTheater(), nullptr);
}

TEST_F(GamePlayRoot, aSceneRequestedByTheGameReportsDoneThroughItsScript)
{
    services.makeTheater = true;
    auto root = MakeSettledRoot();
    // Drops what settling the root ran, so the list below shows this scene's script alone.
    services.scripts.clear();
    root->RecvNotice_PlayScene(0x33000005);
    EXPECT_TRUE(root->IsPlayingScene());
    // The first done notice ends the requested scene and reports it through script 0x017D0002. The
    // theater is checked to be gone after the second one.
    root->RecvNotice_PlayScenesDone();
    EXPECT_FALSE(root->IsPlayingScene());
    EXPECT_EQ(services.scripts, (std::vector<std::uint32_t>{0x017D0002}));
    root->RecvNotice_PlayScenesDone(); // out of portal space: the theater goes
    EXPECT_EQ(root->GetTheater(), nullptr);
    EXPECT_TRUE(log.Has("gmGamePlayUI::RecvNotice_PlayScenesDone: Calling SAFE_DELETE Theater.\n"));
}

// One scene of no steps: it ends as soon as its stage is up.
class OneSceneServices final : public TheaterSceneServices {
public:
    static constexpr DID kScene = 0x6C000002;
    OneSceneServices() { SetTheaterSceneServices(this); }
    ~OneSceneServices() override { SetTheaterSceneServices(nullptr); }
    bool LoadSceneDescription(DID scene, TheaterSceneDesc& out) override
    {
        // One sequence is filled in for any scene, and the return value decides whether it counts:
        // an id other than kScene is reported as having no description.
        out.sequences.assign(1, {});
        return scene == kScene;
    }
};

// Keeps the overlay notices in order: false when the overlay comes up, true when it has ended.
class OverlayNotices final : public ECM_Game15 {
public:
    OverlayNotices() { ECM_Game15::Subscribe(kId_10000108, this); }
    ~OverlayNotices() override { ECM_Game15::Unsubscribe(kId_10000108, this); }
    void RecvNotice_10000108(bool ended) override { heard.push_back(ended); }
    std::vector<bool> heard;
};

// The path a script's play and cancel take: the root's own theater says the overlay is up, and
// once the scene has played, leaving portal space takes the theater down and says it ended.
TEST_F(GamePlayRoot, aPlayedSceneTheScriptCancelsTellsTheOverlayListenersItEndedAsPortalSpaceIsLeft)
{
    // Declared before the root, so it is still installed when the root and its theater are
    // destroyed.
    OneSceneServices scenes;
    services.realTheater = true;
    auto root = MakeSettledRoot();
    OverlayNotices overlay;
    ECM_Game94::SendNotice_10000079(static_cast<std::int32_t>(0x6C000003));
    EXPECT_EQ(root->GetTheater(), nullptr) << "a scene with no description makes no theater";
    EXPECT_TRUE(overlay.heard.empty());

    ECM_Game94::SendNotice_10000079(static_cast<std::int32_t>(OneSceneServices::kScene));
    // The cast shows that the services' base class made the real theater and not the fake one.
    auto* theater = dynamic_cast<gmTheaterSceneHandler*>(root->GetTheater());
    ASSERT_NE(theater, nullptr);
    EXPECT_EQ(overlay.heard, (std::vector<bool>{false}));
    // The cancel arrives too early to act on. It is kept, the waiting line is logged and the
    // overlay listeners hear nothing new, which is why no second cancel is needed below.
    ECM_Game94::SendNotice_100001E7();
    EXPECT_EQ(root->GetTheater(), theater) << "the stage is not up: the scene still holds";
    EXPECT_TRUE(log.Has("gmGamePlayUI::ExitPortalSpace: waiting for theatrics to complete...\n"));
    EXPECT_EQ(overlay.heard, (std::vector<bool>{false}));

    // The message is built by hand and given to the theater directly, so the moment the stage
    // comes up is the test's choice.
    UIMessage stageUp;
    stageUp.type = gmTheaterSceneHandler::kStageUpMessage;
    stageUp.targetId = gmTheaterSceneHandler::kStage;
    // The scene has nothing to show: it ends as the stage comes up, the held cancel finds the
    // scenes done, and the root lets the theater go inside the theater's own handling.
    theater->HandleMessage(stageUp);
    // The theater was destroyed during HandleMessage, so the pointer taken above is no longer
    // valid and is not used again.
    EXPECT_EQ(root->GetTheater(), nullptr);
    EXPECT_EQ(overlay.heard, (std::vector<bool>{false, true}));
    EXPECT_TRUE(log.Has("gmGamePlayUI::ExitPortalSpace_Done: called.\n"));
}

TEST_F(GamePlayRoot, cancellingWithNoTheaterAndNoSceneFlagsDoesNothing)
{
    auto root = MakeSettledRoot();
    // Emptied so that a line found afterwards can come from this cancel alone.
    log.lines.clear();
    root->RecvNotice_CancelScene();
    EXPECT_FALSE(root->IsCancelPending());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(GamePlayRoot, theSessionEndsOnceAndLaterScenesDoneOnlyLog)
{
    gmGamePlayUI root;
    ECM_Game58::SendNotice_100001B2();
    // The notice has already ended the session, so this call must add no script and no panel
    // request.
    root.EndSession();
    EXPECT_EQ(std::count(services.scripts.begin(), services.scripts.end(), 0x018D0001u), 1);
    EXPECT_EQ(services.panels, (std::vector<std::uint32_t>{0x1000000F}));
    // The root is still alive here, so the plug-ins were unloaded by the end of the session and
    // not by the destructor.
    EXPECT_EQ(services.unloads, 1);
    root.RecvNotice_PlayScenesDone();
    EXPECT_TRUE(log.Has("gmGamePlayUI::RecvNotice_PlayScenesDone: ending session!!!\n"));
}

TEST_F(GamePlayRoot, aDeferredEndRequestNeedsAPlayerAndRunsAtTheNextPeriodicUpdate)
{
    gmGamePlayUI root;
    // Without a player the request has no effect, even on the periodic update that follows.
    ECM_Game58::SendNotice_10000382();
    root.Update(7, 0);
    EXPECT_FALSE(root.IsSessionEnding());
    services.hasPlayer = true;
    ECM_Game58::SendNotice_10000382();
    // The request is only noted at this point; the session ends inside the next Update(7, 0).
    EXPECT_FALSE(root.IsSessionEnding());
    root.Update(7, 0);
    EXPECT_TRUE(root.IsSessionEnding());
}

TEST_F(GamePlayRoot, leavingPicksTheNextFlowPanelFromTheNoticesAndThePlayer)
{
    struct Case {
        bool eleven, twelve, kindTwo;
        std::uint32_t panel;
    };
    // The rows show the order of precedence. Notice 0x1000024B wins over 0x1000024A, and either
    // wins over the player's answer; with neither, PlayerPassesKindTwo chooses between 0x10000010
    // and 0x10000005.
    const Case cases[] = {{true, true, true, 0x10000011},
                          {false, true, true, 0x10000012},
                          {false, false, true, 0x10000010},
                          {false, false, false, 0x10000005}};
    for (const Case& c : cases) {
        services.panels.clear();
        services.kindTwo = c.kindTwo;
        gmGamePlayUI root;
        if (c.eleven) ECM_Game15::SendNotice_1000024B(nullptr);
        if (c.twelve) ECM_Game15::SendNotice_1000024A(nullptr);
        root.LeaveToNextPanel();
        EXPECT_EQ(services.panels, (std::vector<std::uint32_t>{c.panel}));
    }
    gmGamePlayUI root;
    ECM_Game15::SendNotice_1000024B(nullptr);
    // This notice takes back the one before it, so the choice falls to the player's answer again.
    ECM_Game15::SendNotice_1000024C();
    services.panels.clear();
    // The last row of the table left this false, so it is turned on again to expect 0x10000010.
    services.kindTwo = true;
    root.LeaveToNextPanel();
    EXPECT_EQ(services.panels, (std::vector<std::uint32_t>{0x10000010}));
}

TEST_F(GamePlayRoot, eitherHideFlagKeepsTheRootHiddenWhenPortalSpaceEnds)
{
    auto root = MakeSettledRoot();
    EXPECT_TRUE(root->GetShownByte());
    ECM_Game10::SendNotice_1000048F(true);
    EXPECT_TRUE(root->IsUIHidden());
    EXPECT_FALSE(root->GetShownByte());
    // Finishing portal space would show the root, so it is called directly to prove that the flag
    // set by the notice still holds. The same is done below with the user's own flag, after the
    // notice's flag has been lifted.
    root->ExitPortalSpace_Done();
    EXPECT_FALSE(root->GetShownByte());
    ECM_Game10::SendNotice_1000048F(false);
    EXPECT_TRUE(root->GetShownByte());
    root->SetHiddenByUser(true);
    root->ExitPortalSpace_Done();
    EXPECT_FALSE(root->GetShownByte());
}

TEST_F(GamePlayRoot, theInWorldUIStartsTheDisplaysCharacterPageAndEveryWayOutShowsItsPlainPage)
{
    constexpr std::uint32_t kText = gmUILCD_TextScreen::kKind, kStatus = gmUILCD_StatusScreen::kKind;
    RootLcdScreens screens;
    // A fresh root for each way out. Making it starts the status screen, and the way out then adds
    // the text screen; the check stands before the root's destructor, so nothing the destructor
    // does can supply the second entry.
    for (int way = 0; way < 3; ++way) {
        screens.activated.clear();
        gmGamePlayUI root;
        EXPECT_EQ(screens.activated, (std::vector<std::uint32_t>{kStatus}));
        if (way == 0) root.EndSession();
        if (way == 1) root.LeaveToNextPanel();
        if (way == 2) root.LeaveToChargen();
        EXPECT_EQ(screens.activated, (std::vector<std::uint32_t>{kStatus, kText})) << way;
    }
}

// The element that had the focus when portal space began gets it back when portal space ends,
// but only while the element manager still holds it under its id.
TEST_F(GamePlayRoot, theFocusHeldWhenPortalSpaceBeganComesBackOnlyToAnElementStillHeldUnderItsId)
{
    gameuitest::GameUIElementWorld ui;
    UIElement* field = ui.Plain(0x10000F7B, 0, 0, 40, 10);
    services.heldId = 0x10000F7B;
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held);
        auto root = MakeSettledRoot();
        // In the second round nothing is held under the id, though the element itself still
        // exists, so the root must give the focus to nobody.
        services.heldElement = held ? field : nullptr;
        services.focusGiven.clear();
        // The root asks for the focused element as portal space begins, so this has to be set
        // before the notice.
        services.focus = field;
        services.hasPlayer = true;
        root->RecvNotice_10000123(0x33000002, 1, 0);
        ASSERT_TRUE(root->IsInPortalSpace());
        services.focus = nullptr; // the scene took it
        ECM_Physics::SendNotice_NextFrameDrawn();
        ECM_Game15::SendNotice_100000F3();
        ASSERT_FALSE(root->IsInPortalSpace());
        EXPECT_EQ(services.focusGiven, held ? std::vector<UIElement*>{field} : std::vector<UIElement*>{});
        services.hasPlayer = false;
    }
}

// While a character-creation prompt, a countdown or an information dialog is up, hiding the
// interface leaves it shown; the other dialogs do not hold it.
TEST_F(GamePlayRoot, aHeldPromptCountdownOrInformationDialogKeepsTheRootShown)
{
    auto root = MakeSettledRoot();
    for (auto [slot, holds] : {std::pair{GamePlayDialogSlot::ChargenPrompt, true}, std::pair{GamePlayDialogSlot::Countdown, true},
                               std::pair{GamePlayDialogSlot::Info, true}, std::pair{GamePlayDialogSlot::Confirm, false},
                               std::pair{GamePlayDialogSlot::Message, false}}) {
        SCOPED_TRACE(static_cast<int>(slot));
        // Shown again for each slot, because a slot that does not hold leaves the root hidden.
        root->SetState(true);
        root->SetDialogNumber(slot, 7);
        root->SetState(false);
        EXPECT_EQ(root->GetShownByte(), holds);
        // A number left in a holding slot would keep the root shown in the later rounds as well.
        root->SetDialogNumber(slot, 0);
    }
}

// The player's notice of kind 4 ends the countdown: its question and its answer dialog close;
// the other kinds close nothing.
TEST_F(GamePlayRoot, theCountdownsEndClosesItsQuestionAndItsAnswer)
{
    auto root = MakeSettledRoot();
    root->SetDialogNumber(GamePlayDialogSlot::Countdown, 11);
    root->SetDialogNumber(GamePlayDialogSlot::CountdownAnswer, 12);
    root->SetDialogNumber(GamePlayDialogSlot::Info, 13);
    root->RecvNotice_10000213(nullptr, 3);
    EXPECT_TRUE(services.closed.empty());
    root->RecvNotice_10000213(nullptr, 4);
    // The answer dialog 12 closes before the question 11, and the information dialog 13 stays
    // open.
    EXPECT_EQ(services.closed, (std::vector<std::uint32_t>{12, 11}));
}

// Kind 5 offers the player's data when there is a player; kind 3 offers a record outside portal
// space and runs its scripts only when the record was taken and a player is there.
// The player's data notice: with the player's layout switch on its data goes to the windows;
// otherwise the windows' layout goes to the player's scripts, taken by a window or not.
TEST_F(GamePlayRoot, thePlayersDataNoticeOffersThePlayersLayoutOrSendsTheWindowsLayoutToItsScripts)
{
    services.hasPlayer = true;
    auto root = MakeSettledRoot();
    Entity* player = FakeNoticeEntity(1);
    services.localPlayer = player;
    ECM_Session::SendNotice_LoginFinished();
    // Login and settling may already have made offers, so the steps are counted from here.
    const int offers = services.playerDataOffers, records = services.recordOffers, applied = services.recordsApplied;
    struct Step {
        bool switchSet, switchOn, taken;
        int offers, records, applied;
    };
    // The last three numbers are running totals. With the switch missing or off the record is
    // offered and applied whether or not it was taken, giving 1 and then 2; with it on, the
    // player's data is offered and the record totals stay at 2.
    const Step steps[] = {{false, false, false, 0, 1, 1}, {true, false, true, 0, 2, 2}, {true, true, false, 1, 2, 2}};
    for (const Step& step : steps) {
        // Erased and not set to false, because the first step needs the property to be missing
        // altogether.
        services.playerBools.erase(gmGamePlayUI::kLayoutFromPlayer);
        if (step.switchSet) services.playerBools[gmGamePlayUI::kLayoutFromPlayer] = step.switchOn;
        services.recordTaken = step.taken;
        ECM_Game02::SendNoticeToSource_10000258(player);
        EXPECT_EQ(services.playerDataOffers - offers, step.offers) << step.switchSet << step.switchOn;
        EXPECT_EQ(services.recordOffers - records, step.records) << step.switchSet << step.switchOn;
        EXPECT_EQ(services.recordsApplied - applied, step.applied) << step.switchSet << step.switchOn;
    }
    services.hasPlayer = false;
    ECM_Game02::SendNoticeToSource_10000258(player);
    EXPECT_EQ(services.recordOffers - records, 2) << "no player, nothing offered";
}

// The character's saved skin is applied as the user skin of that name unless it is the default
// one (in any case).
TEST_F(GamePlayRoot, aSavedSkinOtherThanTheDefaultActivatesTheUserSkinOfThatName)
{
    uitest::UIWorld world;
    ASSERT_NE(GetUIElementManager(), nullptr);
    uitest::UserSkinsByName skins(*GetUIElementManager(), {u"Night"});
    // No stored name and the default name in capitals select nothing. The stored night finds the
    // skin Night, so the comparison ignores case, and Harbour selects nothing because no skin has
    // that name.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {nullptr, u""}, {u"DEFAULT", u""}, {u"night", u"Night"}, {u"Harbour", u""}};
    for (const auto& [stored, selected] : cases) {
        skins.active.clear();
        services.storedName = stored;
        gmGamePlayUI root;
        EXPECT_EQ(skins.active, selected) << (stored != nullptr);
    }
}

// The root's registered elements come from its layout's flagged entries, each with its keep flags;
// an entry for unflagged players only is left out for a flagged one.
TEST_F(GamePlayRoot, theLayoutsFlaggedEntriesBecomeTheRootsRegisteredElements)
{
    constexpr DID kLayout = 0x2200E251;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    uitest::LayoutTable layouts;
    // The root asks for its layout by key, so the key has to lead to the layout filled below
    // before a root is made.
    entities.MapLayoutKeys({{gmGamePlayUI::kRegisteredElementsLayout, kLayout}});
    // The flags are stored as Bool properties; a definition is added only where the shared table
    // lacks one.
    for (PropertyID id : {gmGamePlayUI::kRegisteredEntry, gmGamePlayUI::kHiddenForFlagged, gmGamePlayUI::kKeepA,
                          gmGamePlayUI::kKeepB})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Bool));
    auto flag = [](ElementDesc& desc, std::uint32_t id) {
        PropertyValue value(id);
        value.SetBool(true);
        desc.properties.Set(value);
    };
    ElementDesc kept = uitest::MakeDesc(0x7E01, 14, 0, 0, 10, 10);
    flag(kept, gmGamePlayUI::kRegisteredEntry);
    flag(kept, gmGamePlayUI::kKeepB);
    ElementDesc unflaggedOnly = uitest::MakeDesc(0x7E02, 14, 0, 0, 10, 10);
    flag(unflaggedOnly, gmGamePlayUI::kRegisteredEntry);
    flag(unflaggedOnly, gmGamePlayUI::kHiddenForFlagged);
    // Carries no flag at all, so it must be left out in both rounds.
    ElementDesc plain = uitest::MakeDesc(0x7E03, 14, 0, 0, 10, 10);
    LayoutDesc* layout = layouts.Add(kLayout);
    for (const ElementDesc* desc : {&kept, &unflaggedOnly, &plain})
        layout->AddElement(*desc);
    for (bool flagged : {true, false}) {
        services.kindTwo = flagged;
        gmGamePlayUI root;
        const GamePlayPanelRegistry& panels = root.GetPanels();
        // The entry 0x7E02 carries the flag that hides it from flagged players, so a flagged one
        // gets 1 element and an unflagged one 2.
        ASSERT_EQ(panels.GetElementCount(), flagged ? 1u : 2u) << flagged;
        std::vector<UIElementID> ids;
        for (std::size_t i = 0; i < panels.GetElementCount(); ++i) {
            ASSERT_NE(panels.GetElementRecord(i).element, nullptr);
            ids.push_back(panels.GetElementRecord(i).element->GetElementID());
        }
        // Sorted so that the check does not depend on the order in which the root registers its
        // elements.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids.front(), 0x7E01u);
        if (!flagged) {
            EXPECT_EQ(ids.back(), 0x7E02u);
        }
        for (std::size_t i = 0; i < panels.GetElementCount(); ++i)
            if (panels.GetElementRecord(i).element->GetElementID() == 0x7E01) {
                // Just kKeepB was set on this entry, so the two keep flags must arrive separately
                // and not as one.
                EXPECT_FALSE(panels.GetElementRecord(i).keepA);
                EXPECT_TRUE(panels.GetElementRecord(i).keepB);
            }
    }
}

TEST_F(GamePlayRoot, thePlayerDataAndTheRecordAreOfferedOnTheirUpdatesOnlyWhenThereIsAWorldToOfferThem)
{
    auto root = MakeSettledRoot();
    // Update kind 5 offers the player's data and needs a player; kind 3 offers the record and
    // needs the root to be outside portal space. Each is tried first with its condition missing
    // and then with it met.
    root->Update(5, 0);
    EXPECT_EQ(services.playerDataOffers, 0) << "no local player";
    services.hasPlayer = true;
    root->Update(5, 0);
    EXPECT_EQ(services.playerDataOffers, 1);
    root->RecvNotice_10000123(0x33000002, 1, 0);
    ASSERT_TRUE(root->IsInPortalSpace());
    root->Update(3, 0);
    EXPECT_EQ(services.recordOffers, 0) << "in portal space";
    ECM_Physics::SendNotice_NextFrameDrawn();
    ECM_Game15::SendNotice_100000F3();
    ASSERT_FALSE(root->IsInPortalSpace());
    root->Update(3, 0);
    EXPECT_EQ(services.recordOffers, 1);
    // The offer was made, but applying depends on the answer: the record is applied once
    // recordTaken is true.
    EXPECT_EQ(services.recordsApplied, 0) << "nobody took the record";
    services.recordTaken = true;
    root->Update(3, 0);
    EXPECT_EQ(services.recordsApplied, 1);
    services.hasPlayer = false;
}

// What the player's notice 0x10000111 brings while the world loads waits in the root's queue with
// its text and both words of its value; the next portal space starts the queue afresh, and out of
// portal space the notice is not heard.
TEST_F(GamePlayRoot, theMessageQueueKeepsEachMessagesTextAndBothWordsOfItsValueWhileTheWorldLoads)
{
    services.hasPlayer = true;
    Entity* player = FakeNoticeEntity(1);
    services.localPlayer = player;
    auto root = MakeSettledRoot();
    ECM_Session::SendNotice_LoginFinished();
    // Stamp 1 is newer than the player's 0, so the root waits in portal space for both ready
    // notices and the messages below have time to queue.
    root->RecvNotice_10000123(0x33000002, 1, 0);
    ASSERT_TRUE(root->IsInPortalSpace());
    StringInfo first, second;
    first.SetTokenAndTable(0x0B87AC37, 0x10000069);
    second.SetTokenAndTable(0x07475327, 0x10000065);
    // The low word 8 ends up in first and the high word 2 in second. The next message has a value
    // below 2 to the power of 32, so its second word is 0.
    ECM_Game32::SendNoticeToSource_10000111(player, 0x0000000200000008ull, &first);
    ECM_Game32::SendNoticeToSource_10000111(player, 8, &second);
    ECM_Game32::SendNoticeToSource_10000111(player, 3, nullptr);
    const auto& queue = root->GetMessageQueue();
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0].text, first);
    EXPECT_EQ(queue[0].first, 8u);
    EXPECT_EQ(queue[0].second, 2u);
    EXPECT_EQ(queue[1].text.GetToken(), 0x07475327u);
    EXPECT_EQ(queue[1].second, 0u);
    EXPECT_EQ(queue[2].text, StringInfo()) << "a notice without a text queues an empty one";
    ECM_Physics::SendNotice_NextFrameDrawn();
    ECM_Game15::SendNotice_100000F3();
    ASSERT_FALSE(root->IsInPortalSpace());
    ECM_Game32::SendNoticeToSource_10000111(player, 8, &first);
    // Leaving portal space does not empty the queue: the three messages are still there and the
    // fourth was not heard. The queue is emptied when portal space is entered again, here with
    // stamp 2.
    EXPECT_EQ(root->GetQueuedMessageCount(), 3u) << "heard only in portal space";
    root->RecvNotice_10000123(0x33000003, 2, 0);
    EXPECT_EQ(root->GetQueuedMessageCount(), 0u);
    services.hasPlayer = false;
}

// The player's mode is the scripts' answer whenever the player's property 0x1000114B changes; the
// root listens from the login until it goes, and a new player's login listens again.
TEST_F(GamePlayRoot, thePlayersModeFollowsTheScriptsAnswerWhenItsPropertyChanges)
{
    proptest::PropertyTestWorld properties;
    for (PropertyID id : {gmGamePlayUI::kPlayerModeProperty, PropertyID{0x10004CAA}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
    Entity* player = FakeNoticeEntity(1);
    services.localPlayer = player;
    {
        auto root = MakeSettledRoot();
        // The mode before any answer from the scripts.
        EXPECT_EQ(root->GetPlayerMode(), 5);
        EXPECT_TRUE(services.propertyListeners.empty()) << "no login yet";
        services.hasPlayer = true;
        ECM_Session::SendNotice_LoginFinished();
        ASSERT_EQ(services.propertyListeners.size(), 1u);
        EXPECT_EQ(services.propertyListeners[0].first, gmGamePlayUI::kPlayerModeProperty);
        // The observer the root registered is called directly below, so no real property change on
        // an entity is needed.
        PropertyObserver* observer = services.propertyListeners[0].second;
        ASSERT_NE(observer, nullptr);
        services.playerModeAnswer = 3;
        PropertyValue size(gmGamePlayUI::kPlayerModeProperty);
        // The value 40 plays no part in the result: the change just prompts the question, and the
        // mode becomes the services' answer, 3.
        size.SetInt(40);
        observer->OnPropertyChanged(nullptr, size, size);
        EXPECT_EQ(root->GetPlayerMode(), 3);
        services.playerModeAnswer = 9;
        PropertyValue other(0x10004CAA);
        other.SetInt(1);
        observer->OnPropertyChanged(nullptr, other, other);
        EXPECT_EQ(root->GetPlayerMode(), 3) << "another property asks nothing";
        observer->OnPropertyAdded(nullptr, size);
        EXPECT_EQ(root->GetPlayerMode(), 9);
        // Two questions, one for the changed and one for the added property; the foreign property
        // caused none.
        EXPECT_EQ(services.playerModeCalls, 2);
        // The player goes; the next login listens again.
        ECM_Physics::SendNoticeToSource_0000001F(player, 0);
        ECM_Session::SendNotice_LoginFinished();
        // The count of listeners is still 1, so this repeated login registered nothing further.
        EXPECT_EQ(services.propertyListeners.size(), 1u) << "the login of the same player was taken";
    }
    ASSERT_EQ(services.propertyListenersStopped.size(), 0u) << "the player had gone";
    services.propertyListeners.clear();
    {
        auto root = MakeSettledRoot(); // made with the player there: its login is taken
        ASSERT_EQ(services.propertyListeners.size(), 1u);
    }
    ASSERT_EQ(services.propertyListenersStopped.size(), 1u);
    // The root must stop with the same property and the same observer it registered; the pointer
    // is compared here and not followed.
    EXPECT_EQ(services.propertyListenersStopped[0], services.propertyListeners[0]);
    services.hasPlayer = false;
}

// The root takes the item slots' commands to the element under the pointer and hears every
// message that rises to the manager's root: a click on any element that names a script runs it.
TEST_F(GamePlayRoot, theRootTracksTheSlotCommandsAndHearsAClickThatRisesToTheManagersRoot)
{
    proptest::PropertyTestWorld properties;
    uitest::UIWorld world;
    UIElementManager* manager = GetUIElementManager();
    ASSERT_NE(manager, nullptr);
    constexpr PropertyID kClickScript = 0x100005EF;
    // The element's script property is an Int, so its definition must exist before the value is
    // set on the element.
    if (MasterProperty::Get()->FindDefinition(kClickScript) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kClickScript, PropertyType::Int));
    UIElement* named = world.Build(uitest::MakeDesc(0x7F01, 14, 0, 0, 10, 10));
    UIElement* plain = world.Build(uitest::MakeDesc(0x7F02, 14, 0, 0, 10, 10));
    ASSERT_NE(named, nullptr);
    ASSERT_NE(plain, nullptr);
    PropertyValue script(kClickScript);
    script.SetInt(241);
    ASSERT_TRUE(named->SetProperty(script));
    // Makes sure that no command is registered beforehand, so the registration found below is the
    // root's work.
    for (std::uint32_t command : gmGamePlayUI::kPointerCommands)
        EXPECT_FALSE(manager->IsPointerAction(command)) << std::hex << command;
    {
        auto root = MakeSettledRoot();
        for (std::uint32_t command : gmGamePlayUI::kPointerCommands)
            EXPECT_TRUE(manager->IsPointerAction(command)) << std::hex << command;
        services.scripts.clear();
        // An element without the property gets the same message first, which shows that the
        // property and not the click alone makes the script run.
        manager->SendMessageTo(plain, 59, 0, 0);
        EXPECT_TRUE(services.scripts.empty());
        manager->SendMessageTo(named, 59, 0, 0);
        EXPECT_EQ(services.scripts, (std::vector<std::uint32_t>{gmGamePlayUI::kScriptElementClick}));
    }
    services.scripts.clear();
    // The element and its property are still there, so the silence can come only from the root
    // being gone.
    manager->SendMessageTo(named, 59, 0, 0);
    EXPECT_TRUE(services.scripts.empty()) << "the root stopped observing as it went";
}

// A flagged player's login gives the interface the element set the scripts name; the root takes it
// back as it goes, and an unflagged player's root touches no set.
TEST_F(GamePlayRoot, theFlaggedPlayersElementSetGoesWithTheRoot)
{
    uitest::UIWorld world;
    services.hasPlayer = true;
    services.localPlayer = FakeNoticeEntity(1);
    services.setEntry = 0x55;
    // An entry that does not belong to the root. It shows that the root adds its own 0x55 behind
    // it and later removes that one alone, instead of clearing the whole set.
    GetUIElementManager()->AddSetEntry(0x66);
    for (bool flagged : {true, false}) {
        services.kindTwo = flagged;
        {
            gmGamePlayUI root;
            EXPECT_EQ(GetUIElementManager()->GetSetEntries(),
                      flagged ? (std::vector<std::uint32_t>{0x66, 0x55}) : (std::vector<std::uint32_t>{0x66}))
                << flagged;
        }
        // Read after the root's scope in both rounds: the flagged root has taken 0x55 back, and
        // the unflagged one had added nothing.
        EXPECT_EQ(GetUIElementManager()->GetSetEntries(), (std::vector<std::uint32_t>{0x66})) << flagged;
    }
    services.hasPlayer = false;
}
