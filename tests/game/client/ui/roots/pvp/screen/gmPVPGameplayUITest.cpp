/*
 * Drives a gmPVPGameplayUI root through notices and OnUpdate calls and checks what it asks of its
 * surroundings. PvpRootServices replaces the services the root calls: test settings go in through
 * its public fields, and the root's requests come back out in its lists and counters. PvpRootLog
 * collects the log lines, which several tests compare word for word. The services must be
 * installed before a root is made, because the constructor already uses them, and the root must be
 * gone before they are removed. Most tests start from MakeSettledRoot, which takes a new root out
 * of portal space first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/log/LogSystem.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "../../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"
#include "../../../../../../engine/client/ui/uielement/UITestSkins.h"
#include "../../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/roots/pvp/screen/gmPVPGameplayUI.h"
#include "game/client/ui/lcd/gmUILCD_StatusScreen.h"
#include "game/client/ui/lcd/gmUILCD_TextScreen.h"
#include "game/client/ui/roots/gameplay/commands/GamePlayCommandTable.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"
#include "support/gameui/GameUITestKit.h"

namespace pvproot_test {

// A keyboard display screen of a kind that counts the roots' activations of it.
class PvpCountedLcdScreen final : public gmUILCD_Screen {
public:
    explicit PvpCountedLcdScreen(std::vector<std::uint32_t>& log, std::uint32_t kind) : m_log(log), m_kind(kind) {}
    // Starting a screen records its kind, so the log shows which page the root activated and in
    // what order.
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
class PvpLcdScreens {
public:
    PvpLcdScreens()
    {
        for (std::uint32_t kind : {gmUILCD_TextScreen::kKind, gmUILCD_StatusScreen::kKind})
            LCDScreenTable()[static_cast<std::int32_t>(kind)] = std::make_unique<PvpCountedLcdScreen>(activated, kind);
    }
    // The screens keep a reference to `activated`. A destructor's body runs before the members are
    // destroyed, so the screens leave the live table while the list still exists.
    ~PvpLcdScreens() { DestroyLCDScreens(); }
    std::vector<std::uint32_t> activated;
};

class PvpRootLog {
public:
    PvpRootLog()
    {
        // The log system is process-wide. It is created only when there is none, and the flag
        // remembers that, so the destructor destroys only what this object made.
        m_created = LogSystem::Get() == nullptr;
        if (m_created) LogSystem::CreateEmpty();
        m_sink = new Sink(lines);
        m_id = LogAddSink(kLogChannelDefault, m_sink);
    }
    ~PvpRootLog()
    {
        // The sink is taken off the channel first, so no line arrives while it goes; then the
        // reference held since `new` is released, and a log system made here is destroyed last.
        LogRemoveSink(m_id);
        m_sink->Release();
        if (m_created) LogSystem::Destroy();
    }
    // Compares whole lines, so the expected text needs its trailing newline. Lines are never
    // dropped, so a match says the line was written at some point in the test, not that it came
    // last.
    bool Has(const std::string& text) const { return std::find(lines.begin(), lines.end(), text) != lines.end(); }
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

// Every answer comes from a field the test can change between two calls, and every request is
// recorded without acting on it, with RunScript's cancel notice as the exception. It has to
// outlive the roots and the theaters, which refer back to it.
class PvpRootServices : public GamePlayUIServices {
public:
    bool HasLocalPlayer() override { return hasPlayer; }
    Entity* LocalPlayer() override { return hasPlayer ? FakeNoticeEntity(1) : nullptr; }
    std::uint8_t PlayerTeleportStamp() override { return stamp; }
    bool IsCommandAvailable(std::uint32_t) override { return commandsEnabled; }
    UIElement* FocusedElement() override { return focus; }
    bool HoldsElement(std::uint32_t id, const UIElement* element) override
    {
        // Both the pointer and the id must match, so an element that is still alive but no longer
        // held under its id counts as lost.
        return element == heldElement && id == heldId;
    }
    void SetFocus(UIElement* element) override { focusGiven.push_back(element); }
    UIElement* focus = nullptr;
    UIElement* heldElement = nullptr;
    std::uint32_t heldId = 0;
    std::vector<UIElement*> focusGiven;
    void OfferPlayerData() override { ++playerDataOffers; }
    bool OfferEmptyRecord() override
    {
        ++recordOffers;
        return recordTaken;
    }
    void ApplyOfferedRecord() override { ++recordsApplied; }
    bool StoredLayoutName(std::u16string& name) override
    {
        // A null name means that the character has no stored layout name; the output is then left
        // untouched.
        if (storedName == nullptr) return false;
        name = storedName;
        return true;
    }
    std::u16string DefaultLayoutName() override { return u"Default"; }
    std::uint32_t ScriptSetEntry() override { return setEntry; }
    const char16_t* storedName = nullptr;
    std::uint32_t setEntry = 0;
    int playerDataOffers = 0, recordOffers = 0, recordsApplied = 0;
    bool recordTaken = false;
    // As the program's scripts do: once the world is ready the entry scene's script cancels it.
    void RunScript(std::uint32_t function, std::int32_t value) override
    {
        scripts.push_back(function);
        scriptValues.push_back(value);
        // The cancel is sent while the root is still inside its own RunScript call, so the root
        // has to cope with hearing the notice before that call returns. Clearing
        // `entrySceneCancels` leaves the scene uncancelled.
        if (function == 0x017D0003 && entrySceneCancels) ECM_Game94::SendNotice_100001E7();
    }
    void RunPlayerScript(std::uint32_t function, std::int64_t a, std::int64_t b) override
    {
        playerScripts.push_back({function, a, b});
    }
    bool AskScript(std::uint32_t function, bool unanswered) override
    {
        // A function without an entry returns the caller's own default, so a test only lists the
        // questions whose answers matter to it.
        const auto found = scriptAnswers.find(function);
        return found != scriptAnswers.end() ? found->second : unanswered;
    }
    std::map<std::uint32_t, bool> scriptAnswers;
    void RequestFlowPanel(std::uint32_t screen) override { screens.push_back(screen); }
    void UnloadAllPlugins() override { ++unloads; }
    void SendPendingInstance() override { ++pendingSent; }
    void StopAcceptingServerMessages() override { ++stoppedAccepting; }
    int stoppedAccepting = 0;
    void SendPortalSpaceExited() override { ++exits; }
    void SetSessionFlag(std::uint32_t flag, bool value) override { flags.push_back({flag, value}); }
    DID TakeInitialScene() override { return initialScene; }
    std::uint64_t PlayerTarget() override { return target; }
    double Now() override { return now; }
    double LastInputTime() override { return lastInput; }
    bool GetWorldFloat(std::uint32_t property, float& value) override
    {
        const auto found = worldFloats.find(property);
        if (found == worldFloats.end()) return false;
        value = found->second;
        return true;
    }
    bool GetPlayerBool(std::uint32_t property, bool& value) override
    {
        const auto found = playerBools.find(property);
        // Without a player the read fails even when a value is stored, and the output keeps what
        // the caller put there. SetPlayerBool below makes no such check.
        if (!hasPlayer || found == playerBools.end()) return false;
        value = found->second;
        return true;
    }
    void SetPlayerBool(std::uint32_t property, bool value) override
    {
        playerBools[property] = value;
        ++boolWrites;
    }
    void RunRegisteredHandler(std::uint32_t handler) override { handlers.push_back(handler); }

    // Scenes: a theater that stays busy while the test says so.
    class Theater final : public GamePlayTheater {
    public:
        explicit Theater(PvpRootServices& owner) : m_owner(owner) {}
        // Read through the owner on each call, so changing `theaterBusy` also changes a theater
        // that already exists.
        bool IsBusy() const override { return m_owner.theaterBusy; }
        void Restart(DID scene) override { m_owner.restarts.push_back(scene); }

    private:
        PvpRootServices& m_owner;
    };
    std::unique_ptr<GamePlayTheater> CreateTheater(UIMessageHandlerBase*, DID scene) override
    {
        theaters.push_back(scene);
        return std::make_unique<Theater>(*this);
    }
    // Every scene loads except the one id reserved for the failure case.
    bool LoadScene(DID scene) override { return scene != kUndescribedScene; }

    // Dialogs: numbered in turn; an answer is looked up by its answer word.
    std::uint32_t ShowDialog(const GamePlayDialogRequest& request) override
    {
        // 0 means that no dialog was shown, and a refused request is not recorded either. Accepted
        // ones are numbered from 1, which is why the message box test can expect the ids 1 and 2.
        if (refuseDialogs) return 0;
        dialogs.push_back(request);
        shown.push_back(++lastDialog);
        return lastDialog;
    }
    // Closing only notes the id. `shown` never shrinks, so a dialog that was shown once still
    // counts as shown for the rest of the test.
    void CloseDialog(std::uint32_t request) override { closed.push_back(request); }
    void CloseAllUIDialogs() override { ++closeAlls; }
    bool IsUIDialogShown() override { return !shown.empty(); }
    bool IsShownDialog(std::uint32_t request) override
    {
        return std::find(shown.begin(), shown.end(), request) != shown.end();
    }
    // The test's closed dialogs carry the key of their answer in `answers`.
    static constexpr PropertyID kAnswerKey = 0x7FFF0015;
    bool ReadDialogAnswer(std::uint32_t, const PropertyCollection* properties, GamePlayDialogAnswer& out) override
    {
        // The request number is ignored: the answer is found by the key inside the closed dialog's
        // properties. Null properties, a missing key or a key without an entry in `answers` all
        // count as unreadable.
        std::uint32_t key = 0;
        if (properties == nullptr || !properties->GetUInt(kAnswerKey, key)) return false;
        const auto found = answers.find(key);
        if (found == answers.end()) return false;
        out = found->second;
        return true;
    }
    // Only one key has a mapping; setting `activity` to InvalidDID makes that lookup fail as well.
    DID LookupMappedDataID(std::uint32_t, std::uint32_t key) override { return key == 0x100000EE ? activity : InvalidDID; }
    static constexpr DID kUndescribedScene = 0x330000FF;
    bool theaterBusy = false, refuseDialogs = false;
    std::vector<DID> theaters, restarts;
    std::vector<GamePlayDialogRequest> dialogs;
    std::vector<std::uint32_t> shown, closed;
    std::uint32_t lastDialog = 0;
    int closeAlls = 0;
    std::map<std::uint32_t, GamePlayDialogAnswer> answers;
    DID activity = 0x7A000001;

    struct PlayerScript {
        std::uint32_t function;
        std::int64_t a, b;
    };
    bool hasPlayer = false, commandsEnabled = true, entrySceneCancels = true;
    std::vector<std::int32_t> scriptValues;
    std::uint8_t stamp = 0;
    std::uint64_t target = 0;
    DID initialScene = 0x33000001;
    std::vector<std::uint32_t> scripts, screens;
    std::vector<PlayerScript> playerScripts;
    std::vector<std::pair<std::uint32_t, bool>> flags;
    int unloads = 0, exits = 0, pendingSent = 0, boolWrites = 0;
    double now = 0.0, lastInput = 0.0;
    std::map<std::uint32_t, float> worldFloats;
    std::map<std::uint32_t, bool> playerBools;
    std::vector<std::uint32_t> handlers;
};

// A closed dialog whose answer the services read under that key.
struct KeyedAnswer {
    explicit KeyedAnswer(std::uint32_t key)
    {
        PropertyValue value = uitest::TypedValue(PvpRootServices::kAnswerKey, PropertyType::UInt32);
        value.SetUInt(key);
        properties.Set(PvpRootServices::kAnswerKey, value);
    }
    // Points into this object. Used on a temporary in a SendNotice call, it stays valid until the
    // full statement ends, and so through the whole send.
    PropertyCollection* Properties() { return &properties; }
    PropertyCollection properties;
};

class PvpRoot : public ::testing::Test {
protected:
    // Installed for the fixture's life. The tests' roots are locals of the test body, so they are
    // destroyed before the destructor takes the services away again.
    PvpRoot() { SetGamePlayUIServices(&services); }
    ~PvpRoot() override { SetGamePlayUIServices(nullptr); }

    // A root that has left the world entry's portal space.
    std::unique_ptr<gmPVPGameplayUI> MakeSettledRoot()
    {
        // The root starts in portal space and leaves it only after both a drawn frame and the
        // game's ready notice, so both are sent here. With the default settings the entry scene is
        // cancelled by the script and the theater is not busy, so nothing holds the root back.
        auto root = std::make_unique<gmPVPGameplayUI>();
        ECM_Physics::SendNotice_NextFrameDrawn();
        ECM_Game15::SendNotice_100000F3();
        return root;
    }

    NoticeTestSources sources;
    PvpRootLog log;
    PvpRootServices services;
};

} // namespace pvproot_test

using namespace pvproot_test;

// The subscription list is compared in order, so adding, dropping or moving a notice in the root
// means changing it here together with the count of 27 in the log line.
TEST_F(PvpRoot, constructionSubscribesInItsOrderEntersTheEntrySceneAndSendsTheEntryRequest)
{
    {
        gmPVPGameplayUI root;
        EXPECT_EQ(gmPVPGameplayUI::GetInstance(), &root);
        const std::vector<std::uint32_t> order = {
            0x24,       0x20,       0x10000079, 0x100001E7, 0x10000187, 0x100000C9, 0x10000123,
            0x100000F3, 0x15,       0x10000040, 0x10000152, 0x100001CF, 0x100001AB, 0x1000005E,
            0x100001F1, 0xB,        0x2,        0x14,       0x1000024B, 0x1000024C, 0x1000024A,
            0x10000382, 0x100001B2, 0x5,        0xCB,       0xF,        0x12};
        EXPECT_EQ(root.GetSubscriptions(), order);
        EXPECT_TRUE(log.Has("gmPVPGameplayUI: listening to 27 session notices\n"));
        EXPECT_TRUE(root.IsInPortalSpace());
        EXPECT_FALSE(root.GetShownByte());
        EXPECT_EQ(services.pendingSent, 1);
        // No UI world exists in this test, so no layout can be built: the line reports missing
        // elements and 0 bound panels, while the 17 panels are registered all the same.
        EXPECT_TRUE(log.Has("gmPVPGameplayUI: created; 17 panels, 3 panel kinds, 0 bound panels, main element missing, "
                            "session element missing; portal space entered\n"));
    }
    EXPECT_EQ(gmPVPGameplayUI::GetInstance(), nullptr);
}

// The root makes the camera mode handler itself, as the ordinary root does, and lets it go with it.
TEST_F(PvpRoot, theRootMakesItsCameraModeHandler)
{
    gmPVPGameplayUI root;
    EXPECT_NE(root.GetCameraModeHandler(), nullptr);
}

TEST_F(PvpRoot, portalSpaceEndsOnlyWhenTheGameAndAFrameAreBothReadyInEitherOrder)
{
    // Each round sends one of the two notices, checks that it alone changes nothing, and then
    // sends the other. The exit must be reported exactly once per root, so the counter starts
    // again from 0 each time.
    for (const bool frameFirst : {true, false}) {
        services.exits = 0;
        gmPVPGameplayUI root;
        if (frameFirst)
            ECM_Physics::SendNotice_NextFrameDrawn();
        else
            ECM_Game15::SendNotice_100000F3();
        EXPECT_TRUE(root.IsInPortalSpace());
        EXPECT_EQ(services.exits, 0);
        if (frameFirst)
            ECM_Game15::SendNotice_100000F3();
        else
            ECM_Physics::SendNotice_NextFrameDrawn();
        EXPECT_FALSE(root.IsInPortalSpace()) << frameFirst;
        EXPECT_TRUE(root.GetShownByte());
        EXPECT_EQ(services.exits, 1);
    }
    EXPECT_TRUE(log.Has("gmPVPGameplayUI::RecvNotice_NextFrameDrawn: called.\n"));
    EXPECT_TRUE(log.Has("gmPVPGameplayUI::RecvNotice_ExitPortalSpace: called.\n"));
}

// Stamps are 8 bits wide and wrap, so newer means ahead by 1 to 127. From 250 to 3 is 9 steps
// forward, which is newer and drops the drawn frame; from 3 to 250 is 247 steps, which is older
// and keeps it. From 0 to 128 is exactly half way round and does not count as newer.
TEST_F(PvpRoot, theLoginMakesTheGameReadyAndAnOlderOrEqualStampKeepsTheDrawnFrame)
{
    services.hasPlayer = true;
    auto root = MakeSettledRoot();
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_TRUE(log.Has("gmPVPGameplayUI::RecvNotice_LoginFinished: called.\n"));
    EXPECT_TRUE(root->IsGameReady());
    struct Case {
        std::uint8_t current, stamp;
        bool clientReadyAfter;
    };
    const Case cases[] = {{5, 5, true}, {5, 4, true}, {5, 6, false}, {250, 3, false}, {3, 250, true}, {0, 128, true}};
    for (const Case& c : cases) {
        // A frame is drawn before every case, so the client starts out ready and a false
        // afterwards can only come from the notice. The game's readiness is lost in every case,
        // whatever the stamp.
        ECM_Physics::SendNotice_NextFrameDrawn();
        services.stamp = c.current;
        ECM_Game15::SendNotice_10000123(0x33000002, c.stamp, 0);
        EXPECT_EQ(root->IsClientReady(), c.clientReadyAfter) << int(c.current) << " " << int(c.stamp);
        EXPECT_FALSE(root->IsGameReady());
    }
    // These are the values of the last case: stamp 128 is written as 0x00000080.
    EXPECT_TRUE(log.Has("gmPVPGameplayUI::RecvNotice_EnterPortalSpace: scene: 0x33000002, stamp: 0x00000080, "
                        "flags: 0x00000000\n"));
}

TEST_F(PvpRoot, theSessionEndsOnceWhetherByNoticeOrByTheDeferredRequestOfAPlayer)
{
    {
        gmPVPGameplayUI root;
        // The notice ends the session at once, and the direct call after it must add neither a
        // second script call nor a second screen request.
        ECM_Game58::SendNotice_100001B2();
        root.EndSession();
        EXPECT_EQ(std::count(services.scripts.begin(), services.scripts.end(), 0x018D0001u), 1);
        EXPECT_EQ(services.screens, (std::vector<std::uint32_t>{0x1000000F}));
    }
    gmPVPGameplayUI root;
    // This notice only asks for the end. The request waits for an update of kind 7 with a local
    // player present, so the first such update leaves the session running.
    ECM_Game58::SendNotice_10000382();
    root.OnUpdate(7, 0);
    EXPECT_FALSE(root.IsSessionEnding()); // no local player
    services.hasPlayer = true;
    // Kind 6 carries a command in its second argument. The command leaves the request pending too,
    // and the next update of kind 7 carries it out and clears it.
    root.OnUpdate(6, gmPVPGameplayUI::kCommandEndSession);
    EXPECT_TRUE(root.IsEndSessionPending());
    root.OnUpdate(7, 0);
    EXPECT_TRUE(root.IsSessionEnding());
    EXPECT_FALSE(root.IsEndSessionPending());
}

TEST_F(PvpRoot, theFocusHeldWhenPortalSpaceBeganComesBackOnlyToAnElementStillHeldUnderItsId)
{
    gameuitest::GameUIElementWorld ui;
    UIElement* field = ui.Plain(0x10000F7A, 0, 0, 40, 10);
    services.focus = field;
    services.heldId = 0x10000F7A;
    // The root notes the focused element and its id while it is constructed. In the second round
    // the element still exists but is no longer held under that id, so no focus may be given.
    for (const bool held : {true, false}) {
        services.heldElement = held ? field : nullptr;
        services.focusGiven.clear();
        gmPVPGameplayUI root;
        ASSERT_TRUE(root.IsInPortalSpace());
        services.focus = nullptr; // the scenes took it
        ECM_Physics::SendNotice_NextFrameDrawn();
        ECM_Game15::SendNotice_100000F3();
        ASSERT_FALSE(root.IsInPortalSpace());
        EXPECT_EQ(services.focusGiven, held ? std::vector<UIElement*>{field} : std::vector<UIElement*>{}) << held;
        // Focus is restored for the next round, whose root reads it in its constructor.
        services.focus = field;
    }
}

// Kind 5 offers the player's data and needs only a player, even in portal space. Kind 3 offers the
// record and needs portal space to be over. Applying the record takes two things more: somebody
// must have taken it, and there must be a player.
TEST_F(PvpRoot, thePlayerDataAndTheRecordAreOfferedOnTheirUpdatesOnlyWhenThereIsAWorldToOfferThem)
{
    gmPVPGameplayUI root;
    ASSERT_TRUE(root.IsInPortalSpace());
    root.OnUpdate(5, 0);
    root.OnUpdate(3, 0);
    EXPECT_EQ(services.playerDataOffers, 0) << "no local player";
    EXPECT_EQ(services.recordOffers, 0) << "in portal space";

    services.hasPlayer = true;
    root.OnUpdate(5, 0);
    EXPECT_EQ(services.playerDataOffers, 1);
    ECM_Physics::SendNotice_NextFrameDrawn();
    ECM_Game15::SendNotice_100000F3();
    ASSERT_FALSE(root.IsInPortalSpace());
    root.OnUpdate(3, 0);
    EXPECT_EQ(services.recordOffers, 1);
    EXPECT_EQ(services.recordsApplied, 0) << "nobody took the record";
    services.recordTaken = true;
    root.OnUpdate(3, 0);
    EXPECT_EQ(services.recordsApplied, 1);
    services.hasPlayer = false;
    // The offer is still made without a player, which brings the count to 3, but the second half
    // of the step is skipped and the applied count stays at 1.
    root.OnUpdate(3, 0);
    EXPECT_EQ(services.recordOffers, 3);
    EXPECT_EQ(services.recordsApplied, 1) << "taken, but no player to run the scripts with";
}

TEST_F(PvpRoot, leavingTheWorldGoesToTheScreenTheNoticesChoseAndChargenSetsTheResetFlag)
{
    struct Case {
        bool eleven, cancelEleven, twelve;
        std::uint32_t screen;
    };
    // The first notice wins over the third when both were heard, its cancel withdraws only the
    // first, and with neither left the root goes to the default screen 0x10000015.
    const Case cases[] = {{true, false, true, 0x10000011},
                          {true, true, true, 0x10000012},
                          {true, true, false, 0x10000015},
                          {false, false, false, 0x10000015}};
    for (const Case& c : cases) {
        services.screens.clear();
        gmPVPGameplayUI root;
        if (c.eleven) ECM_Game15::SendNotice_1000024B(nullptr);
        if (c.cancelEleven) ECM_Game15::SendNotice_1000024C();
        if (c.twelve) ECM_Game15::SendNotice_1000024A(nullptr);
        root.LeaveWorld();
        EXPECT_EQ(services.screens, (std::vector<std::uint32_t>{c.screen}));
    }
    services.screens.clear();
    gmPVPGameplayUI root;
    // This notice leaves the world by itself, without a LeaveWorld call. The single flag checked
    // below also shows that none of the plain departures above set one.
    ECM_Game15::SendNotice_100000C9();
    EXPECT_EQ(services.screens, (std::vector<std::uint32_t>{0x10000015}));
    ASSERT_EQ(services.flags.size(), 1u);
    EXPECT_EQ(services.flags[0], std::make_pair(0x100015C5u, true));
}

TEST_F(PvpRoot, theInterfaceCommandTogglesTwiceBackAndTargetCommandsNeedATarget)
{
    auto root = MakeSettledRoot();
    ASSERT_TRUE(root->GetShownByte());
    root->OnUpdate(6, gmPVPGameplayUI::kCommandToggleInterface);
    EXPECT_FALSE(root->GetShownByte());
    root->OnUpdate(6, gmPVPGameplayUI::kCommandToggleInterface);
    EXPECT_TRUE(root->GetShownByte());

    services.hasPlayer = true;
    // 0x100000F4 is a target command: without a target it runs nothing, and with one it hands the
    // script the target first and the command second. 0x100000FB lies just past the range, so the
    // count stays at 1.
    root->OnUpdate(6, 0x100000F4);
    EXPECT_TRUE(services.playerScripts.empty());
    services.target = 0x5000000000000042ull;
    root->OnUpdate(6, 0x100000F4);
    root->OnUpdate(6, 0x100000FB); // past the range
    ASSERT_EQ(services.playerScripts.size(), 1u);
    EXPECT_EQ(services.playerScripts[0].function, 0x07360015u);
    EXPECT_EQ(static_cast<std::uint64_t>(services.playerScripts[0].a), 0x5000000000000042ull);
    EXPECT_EQ(services.playerScripts[0].b, 0x100000F4);

    // A command the input side refuses does nothing at all.
    services.commandsEnabled = false;
    // Both commands worked a moment ago, so the unchanged visibility and script count come from
    // the refusal alone.
    root->OnUpdate(6, gmPVPGameplayUI::kCommandToggleInterface);
    root->OnUpdate(6, 0x100000F4);
    EXPECT_TRUE(root->GetShownByte());
    EXPECT_EQ(services.playerScripts.size(), 1u);
}

TEST_F(PvpRoot, theIdleLogOutRunsOncePerIdlePeriodAfterItsLimitAndAZeroLimitDisablesIt)
{
    struct Case {
        bool hasLimit;
        float minutes;
        double idle;
        bool logsOut;
    };
    // The limit acts in whole minutes, rounded up: 1.5 behaves as 2, so 118 seconds is too short
    // although it is past 90, and 121 is enough. The short cases stay two seconds under the limit
    // because the loop lets one more second pass before its last idle check: 118 becomes 119,
    // still below 120. A limit of 0 and a missing limit both turn the log out off.
    const Case cases[] = {{true, 1.5f, 121.0, true},  {true, 1.5f, 118.0, false}, {true, 3.0f, 181.0, true},
                          {true, 3.0f, 178.0, false}, {true, 0.0f, 9999.0, false}, {false, 0.0f, 9999.0, false}};
    for (const Case& c : cases) {
        services.scripts.clear();
        services.worldFloats.clear();
        if (c.hasLimit) services.worldFloats[0x6CB] = c.minutes;
        services.lastInput = 1000.0;
        services.now = 1000.0 + c.idle;
        gmPVPGameplayUI root;
        root.OnUpdate(7, 0);
        root.OnUpdate(7, 0); // within the same second: not checked again
        // A whole second later the check runs again with the player still idle; only the latch
        // keeps the script from running a second time.
        services.now += 1.0;
        root.OnUpdate(7, 0); // the next check while still idle: latched
        EXPECT_EQ(std::count(services.scripts.begin(), services.scripts.end(), 0x018D000Eu), c.logsOut ? 1 : 0)
            << c.minutes << " " << c.idle;
        EXPECT_EQ(root.IsIdleLatched(), c.logsOut);
        // Moving the last input up to the present ends the idle period, and the next check must
        // release the latch so that a later period can log out again.
        services.lastInput = services.now; // activity ends the idle period
        services.now += 1.0;
        root.OnUpdate(7, 0);
        EXPECT_FALSE(root.IsIdleLatched());
    }
}

TEST_F(PvpRoot, theAwayFlagIsSetOnlyWhenNotKeptAndClearedOnlyWhenKept)
{
    struct Case {
        float minutes;
        double idle;
        bool kept, setsAway;
    };
    // One update runs per case, so the values can sit one second on either side of the limit: 61
    // and 59 for one minute, 301 and 299 for five. With the keeping switch on, 61 seconds no
    // longer sets the flag, and a negative limit never does.
    const Case cases[] = {{1.0f, 61.0, false, true}, {1.0f, 59.0, false, false}, {5.0f, 301.0, false, true},
                          {5.0f, 299.0, false, false}, {1.0f, 61.0, true, false}, {-1.0f, 9999.0, false, false}};
    services.hasPlayer = true;
    for (const Case& c : cases) {
        services.playerBools = {{0x100016EA, c.kept}, {0x10001715, false}};
        services.worldFloats = {{0x10001714, c.minutes}};
        services.lastInput = 50.0;
        services.now = 50.0 + c.idle;
        gmPVPGameplayUI root;
        root.OnUpdate(7, 0);
        EXPECT_EQ(services.playerBools[0x10001715], c.setsAway) << c.minutes << " " << c.idle;
    }
    // Activity after an away period clears the flag only while the player keeps it.
    for (const bool kept : {true, false}) {
        // The flag starts out set and 100 idle seconds are past the one minute limit, so the root
        // latches in both rounds. After the activity the latch goes either way, but the flag is
        // cleared only in the round with the switch on.
        services.playerBools = {{0x100016EA, kept}, {0x10001715, true}};
        services.worldFloats = {{0x10001714, 1.0f}};
        services.lastInput = 0.0;
        services.now = 100.0;
        gmPVPGameplayUI root;
        root.OnUpdate(7, 0);
        EXPECT_TRUE(root.IsAwayLatched());
        services.lastInput = services.now;
        services.now += 1.0;
        root.OnUpdate(7, 0);
        EXPECT_FALSE(root.IsAwayLatched());
        EXPECT_EQ(services.playerBools[0x10001715], !kept);
    }
}

// The player's data notice: with the player's layout switch on its data goes to the windows;
// otherwise the windows' layout goes to the player's scripts, taken by a window or not.
TEST_F(PvpRoot, thePlayersDataNoticeOffersThePlayersLayoutOrSendsTheWindowsLayoutToItsScripts)
{
    services.hasPlayer = true;
    auto root = MakeSettledRoot();
    Entity* player = FakeNoticeEntity(1);
    struct Step {
        bool switchSet, switchOn, taken;
        int offers, records, applied;
    };
    // The counts add up from step to step. A missing switch and a switch that is off both offer
    // the windows' layout, and it is applied even when nobody took it, unlike the record of update
    // kind 3. With the switch on, only the player's data offer goes up.
    const Step steps[] = {{false, false, false, 0, 1, 1}, {true, false, true, 0, 2, 2}, {true, true, false, 1, 2, 2}};
    for (const Step& step : steps) {
        services.playerBools.erase(gmPVPGameplayUI::kLayoutFromPlayer);
        if (step.switchSet) services.playerBools[gmPVPGameplayUI::kLayoutFromPlayer] = step.switchOn;
        services.recordTaken = step.taken;
        ECM_Game02::SendNoticeToSource_10000258(player);
        EXPECT_EQ(services.playerDataOffers, step.offers) << step.switchSet << step.switchOn;
        EXPECT_EQ(services.recordOffers, step.records) << step.switchSet << step.switchOn;
        EXPECT_EQ(services.recordsApplied, step.applied) << step.switchSet << step.switchOn;
    }
    services.hasPlayer = false;
    ECM_Game02::SendNoticeToSource_10000258(player);
    EXPECT_EQ(services.recordOffers, 2) << "no player, nothing offered";
}

// The character's stored layout name replaces the default one when it differs ignoring case,
// and activates the user skin of that name when there is one.
TEST_F(PvpRoot, aStoredLayoutNameOtherThanTheDefaultActivatesTheUserSkinOfThatName)
{
    struct Case {
        const char16_t* stored;
        const char16_t* chosen;
        const char16_t* selected;
    };
    uitest::UIWorld world;
    ASSERT_NE(GetUIElementManager(), nullptr);
    uitest::UserSkinsByName skins(*GetUIElementManager(), {u"Arena"});
    // A name equal to the default apart from case changes nothing, so DEFAULT leaves Default and
    // selects no skin. Another name is kept as it is spelled, while its skin is found ignoring
    // case: arena selects Arena. Harbour has no skin, yet it still becomes the layout name.
    const Case cases[] = {{nullptr, u"Default", u""}, {u"DEFAULT", u"Default", u""}, {u"arena", u"arena", u"Arena"},
                          {u"Harbour", u"Harbour", u""}};
    for (const Case& row : cases) {
        skins.active.clear();
        services.storedName = row.stored;
        gmPVPGameplayUI root;
        EXPECT_EQ(root.GetLayoutName(), row.chosen);
        EXPECT_EQ(skins.active, row.selected);
    }
}

// The scripts' set entry joins the manager's entries when the player attaches and leaves them
// with the root.
TEST_F(PvpRoot, theScriptsSetEntryJoinsTheManagersEntriesWithThePlayerAndLeavesWithTheRoot)
{
    uitest::UIWorld world;
    ASSERT_NE(GetUIElementManager(), nullptr);
    services.setEntry = 0x55;
    services.hasPlayer = true;
    {
        // A local player is set before the root is made, so the entry has already been added once
        // the root has settled. The scope ends the root's life before the list is checked again.
        auto root = MakeSettledRoot();
        EXPECT_EQ(GetUIElementManager()->GetSetEntries(), (std::vector<std::uint32_t>{0x55}));
    }
    EXPECT_TRUE(GetUIElementManager()->GetSetEntries().empty());
}

TEST_F(PvpRoot, thePlayersBlockNoticeBlocksOnThreeAndFiveAndReleasesOnFour)
{
    services.hasPlayer = true;
    auto root = MakeSettledRoot();
    Entity* player = FakeNoticeEntity(1);
    // Kinds without an effect are tried in both states: 2 while blocked, which must stay blocked,
    // and 6 while released, which must stay released.
    const std::pair<std::int32_t, bool> steps[] = {{3, true}, {4, false}, {5, true}, {2, true}, {4, false}, {6, false}};
    for (const auto& [kind, blocked] : steps) {
        ECM_Game02::SendNoticeToSource_10000213(player, kind);
        EXPECT_EQ(root->IsBlocked(), blocked) << kind;
    }
}

TEST_F(PvpRoot, aTheaterStillPlayingHoldsPortalSpaceUntilItsScenesAreDone)
{
    services.theaterBusy = true;
    gmPVPGameplayUI root;
    ASSERT_NE(root.GetTheater(), nullptr) << "the entry scene plays";
    EXPECT_EQ(services.theaters, (std::vector<DID>{0x33000001}));
    // Both halves of the exit are ready now, but the busy theater holds it back: the root logs
    // that it is waiting and reports no exit.
    ECM_Physics::SendNotice_NextFrameDrawn();
    ECM_Game15::SendNotice_100000F3();
    // The entry scene's script cancelled it; the theater still plays.
    EXPECT_FALSE(root.IsSceneScriptActive());
    EXPECT_TRUE(root.IsInPortalSpace());
    EXPECT_TRUE(log.Has("gmPVPGameplayUI::ExitPortalSpace: waiting for theatrics to complete...\n"));
    EXPECT_EQ(services.exits, 0);

    // The theater turning idle is not enough by itself; the root finishes the exit when the notice
    // of the ended scenes arrives, and it drops the theater at that point.
    services.theaterBusy = false;
    ECM_Game15::SendNotice_10000187();
    EXPECT_FALSE(root.IsInPortalSpace());
    EXPECT_EQ(root.GetTheater(), nullptr);
    EXPECT_EQ(services.exits, 1);
    EXPECT_TRUE(root.GetShownByte());
}

TEST_F(PvpRoot, scenesTheScriptsPlayGoToATheaterAndTheirEndToTheTheaterScript)
{
    auto root = MakeSettledRoot();
    const std::size_t linesBefore = log.lines.size();
    ECM_Game94::SendNotice_100001E7();
    EXPECT_EQ(log.lines.size(), linesBefore) << "a cancel with no scene and no theater is silent";

    services.theaterBusy = true;
    // A scene asked for by notice counts as the scripts' own until it ends. The first end runs the
    // theater script and keeps the theater, in case the script hands over another scene; an end
    // with no such scene outstanding deletes it.
    ECM_Game94::SendNotice_10000079(0x33000005);
    EXPECT_TRUE(log.Has("gmPVPGameplayUI::RecvNotice_PlayScene: scene: 0x33000005\n"));
    EXPECT_TRUE(root->AreScenesByScript());
    ASSERT_NE(root->GetTheater(), nullptr);
    EXPECT_FALSE(root->GetShownByte()) << "the interface hides while the scene plays";
    // The scripts' scene ends through the theater script.
    ECM_Game15::SendNotice_10000187();
    EXPECT_EQ(std::count(services.scripts.begin(), services.scripts.end(), 0x017D0002u), 1);
    EXPECT_FALSE(root->AreScenesByScript());
    ASSERT_NE(root->GetTheater(), nullptr);
    // A second scene goes to the playing theater, and no longer counts as the scripts' own.
    ECM_Game94::SendNotice_10000079(0x33000006);
    EXPECT_EQ(services.restarts, (std::vector<DID>{0x33000006}));
    EXPECT_FALSE(root->AreScenesByScript());
    // The next done with nothing handed over ends the theater.
    ECM_Game15::SendNotice_10000187();
    EXPECT_EQ(root->GetTheater(), nullptr);
    EXPECT_TRUE(log.Has("gmPVPGameplayUI::RecvNotice_PlayScenesDone: Calling SAFE_DELETE Theater.\n"));
    // A scene the theater script cannot describe leaves the theater as it was.
    EXPECT_FALSE(root->PlayScenes(PvpRootServices::kUndescribedScene));
    EXPECT_EQ(root->GetTheater(), nullptr);
    // The null scene enters nothing and logs only its first line.
    const std::size_t before = log.lines.size();
    EXPECT_FALSE(root->EnterPortalSpace(InvalidDID));
    EXPECT_EQ(log.lines.size(), before + 1);
}

TEST_F(PvpRoot, eachDialogShowsOnceAndItsFieldClearsWhenItsAnswerComesWithOrWithoutAPlayer)
{
    auto root = MakeSettledRoot();
    int text = 0;
    ECM_Game15::SendNotice_100001CF(reinterpret_cast<NoticeObject*>(&text));
    // The object is passed only as an address, which the services record without reading through
    // it.
    ECM_Game15::SendNotice_100001CF(reinterpret_cast<NoticeObject*>(&text));
    ASSERT_EQ(services.dialogs.size(), 1u) << "a second confirmation waits for the first";
    EXPECT_EQ(services.dialogs[0].kind, 2u);
    EXPECT_FLOAT_EQ(services.dialogs[0].timeOut, 15.0f);
    const std::uint32_t confirm = root->GetConfirmDialog();
    ASSERT_NE(confirm, 0u);

    // The answer comes while there is no player: no script, but the field clears.
    services.answers[1] = {2, true, 0};
    // The player may be gone by the time an answer arrives. The field must clear all the same, or
    // the next confirmation would wait for a dialog that is already closed.
    ECM_Client::SendNotice_00000015(confirm, KeyedAnswer(1).Properties());
    EXPECT_EQ(root->GetConfirmDialog(), 0u);
    EXPECT_TRUE(services.playerScripts.empty());
    ECM_Game15::SendNotice_100001CF(reinterpret_cast<NoticeObject*>(&text));
    EXPECT_EQ(services.dialogs.size(), 2u) << "the confirmation shows again";

    // With a player, the timed confirmation's yes runs its script; it shows again afterwards.
    services.hasPlayer = true;
    // This confirmation has a field of its own and takes its time limit from the notice, so it
    // shows while the plain confirmation, with its fixed 15 seconds, is still open.
    ECM_Game02::SendNotice_100001F1(reinterpret_cast<NoticeObject*>(&text), 30);
    const std::uint32_t timed = root->GetTimedConfirmDialog();
    ASSERT_NE(timed, 0u);
    EXPECT_FLOAT_EQ(services.dialogs.back().timeOut, 30.0f);
    ECM_Client::SendNotice_00000015(timed, KeyedAnswer(1).Properties());
    EXPECT_EQ(root->GetTimedConfirmDialog(), 0u);
    ASSERT_EQ(services.playerScripts.size(), 1u);
    EXPECT_EQ(services.playerScripts[0].function, 0x01290002u);
    ECM_Game02::SendNotice_100001F1(reinterpret_cast<NoticeObject*>(&text), 30);
    EXPECT_NE(root->GetTimedConfirmDialog(), 0u);

    // A refused dialog leaves its field empty.
    services.refuseDialogs = true;
    // The confirmation opened earlier is answered first. Otherwise the attempt below would fail
    // because one is already showing and not because the services refuse it.
    ECM_Client::SendNotice_00000015(root->GetConfirmDialog(), KeyedAnswer(1).Properties());
    EXPECT_FALSE(root->ShowConfirmDialog(&text));
    EXPECT_EQ(root->GetConfirmDialog(), 0u);
}

TEST_F(PvpRoot, theDeadlineDialogCountsDownAndItsCancelQuestionBringsItBackWithTheWholeSecondsLeft)
{
    services.hasPlayer = true;
    auto root = MakeSettledRoot();
    int text = 0;
    services.now = 100.0;
    // The deadline is an absolute time: a notice of 20 seconds at time 100 runs out at 120, and
    // every later remainder is worked out from that.
    ECM_Game02::SendNotice_100001AB(reinterpret_cast<NoticeObject*>(&text), 20);
    const std::uint32_t deadline = root->GetDeadlineDialog();
    ASSERT_NE(deadline, 0u);
    EXPECT_EQ(services.dialogs.back().kind, 0x10000002u);
    EXPECT_FLOAT_EQ(services.dialogs.back().seconds, 20.0f);
    EXPECT_TRUE(services.dialogs.back().countdown);
    // The interface stays up while the deadline shows.
    root->OnUpdate(6, gmPVPGameplayUI::kCommandToggleInterface);
    EXPECT_TRUE(root->GetShownByte());
    // The command is given a second time so that the toggle is back where it was before the cases
    // below.
    root->OnUpdate(6, gmPVPGameplayUI::kCommandToggleInterface);

    struct Case {
        double now;
        bool shownAgain;
        float seconds;
    };
    // Against the end at 120, time 107.3 leaves 12.7 seconds: the question gets that as its limit,
    // and the countdown returns with the whole 12. At 119.5 only half a second is left, which
    // makes 0 whole seconds, so the countdown does not return.
    for (const Case& c : {Case{107.3, true, 12.0f}, Case{119.5, false, 0.0f}}) {
        services.now = 100.0;
        root->OnDeadlineNotice(&text, 20);
        services.now = c.now;
        ECM_Game02::SendNotice_1000005E(reinterpret_cast<NoticeObject*>(&text));
        EXPECT_EQ(root->GetDeadlineDialog(), 0u);
        const std::uint32_t cancel = root->GetDeadlineCancelDialog();
        ASSERT_NE(cancel, 0u);
        EXPECT_NEAR(services.dialogs.back().timeOut, 20.0 - (c.now - 100.0), 1e-3);
        services.answers[2] = {2, false, 0};
        ECM_Client::SendNotice_00000015(cancel, KeyedAnswer(2).Properties());
        EXPECT_EQ(root->GetDeadlineCancelDialog(), 0u);
        EXPECT_EQ(root->GetDeadlineDialog() != 0, c.shownAgain) << c.now;
        if (c.shownAgain) {
            EXPECT_FLOAT_EQ(services.dialogs.back().seconds, c.seconds);
        }
        // The countdown that came back is answered here, so the next case starts with an empty
        // field.
        if (root->GetDeadlineDialog() != 0) {
            services.answers[3] = {0x10000002, false, 0x100034C3};
            ECM_Client::SendNotice_00000015(root->GetDeadlineDialog(), KeyedAnswer(3).Properties());
        }
    }

    // Agreeing without accepting: sound 146, agreed and not accepted.
    services.scripts.clear();
    services.scriptValues.clear();
    services.playerScripts.clear();
    root->OnDeadlineNotice(&text, 20);
    services.answers[4] = {0x10000002, false, 0x10001E0F};
    ECM_Client::SendNotice_00000015(root->GetDeadlineDialog(), KeyedAnswer(4).Properties());
    ASSERT_EQ(services.scripts.size(), 1u);
    EXPECT_EQ(services.scripts[0], 0x01260001u);
    EXPECT_EQ(services.scriptValues[0], 146);
    ASSERT_EQ(services.playerScripts.size(), 1u);
    EXPECT_EQ(services.playerScripts[0].function, 0x01290001u);
    EXPECT_EQ(services.playerScripts[0].a, 1);
    EXPECT_EQ(services.playerScripts[0].b, 0);
    EXPECT_EQ(root->GetDeadlineDialog(), 0u);

    // Without the activity the deadline dialog does not show.
    services.activity = InvalidDID;
    EXPECT_FALSE(root->ShowDeadlineDialog(&text, 5.0f));
}

TEST_F(PvpRoot, thePlayersReleaseClosesTheDeadlineDialogsAndEscapeLeavesThemOpen)
{
    services.hasPlayer = true;
    auto root = MakeSettledRoot();
    int text = 0;
    root->OnDeadlineNotice(&text, 20);
    ASSERT_NE(root->GetDeadlineDialog(), 0u);
    // The deadline dialog wants a deliberate answer, so the Escape command must not close every
    // dialog while it is up.
    root->OnUpdate(6, gmPVPGameplayUI::kCommandEscape);
    EXPECT_EQ(services.closeAlls, 0) << "Escape leaves the deadline dialog open";
    ECM_Game02::SendNoticeToSource_10000213(FakeNoticeEntity(1), 3);
    EXPECT_TRUE(root->IsBlocked());
    const std::uint32_t deadline = root->GetDeadlineDialog();
    // Kind 4 lifts the block and also withdraws the pending deadline. The id is saved beforehand
    // because the field is already 0 when the closed list is compared.
    ECM_Game02::SendNoticeToSource_10000213(FakeNoticeEntity(1), 4);
    EXPECT_FALSE(root->IsBlocked());
    EXPECT_EQ(root->GetDeadlineDialog(), 0u);
    EXPECT_EQ(services.closed, (std::vector<std::uint32_t>{deadline}));
    // Other questions on screen: Escape closes them.
    root->ShowConfirmDialog(&text);
    root->OnUpdate(6, gmPVPGameplayUI::kCommandEscape);
    EXPECT_EQ(services.closeAlls, 1);
}

TEST_F(PvpRoot, theGlobalMessageEventShowsAMessageBoxOnlyForATextThatResolves)
{
    auto root = MakeSettledRoot();
    // This text has an id but no string behind it, so together with the null text it covers both
    // ways of having nothing to show.
    StringInfo unresolved(0x1234u);
    ECM_Text::SendNotice_00000005(0x2000000, 0, nullptr);
    ECM_Text::SendNotice_00000005(0x2000000, 0, &unresolved);
    EXPECT_TRUE(services.dialogs.empty());
    StringInfo literal;
    literal.SetLiteral(RefWString(u"The arena opens"), false);
    ECM_Text::SendNotice_00000005(0x2000000, 0, &literal);
    ASSERT_EQ(services.dialogs.size(), 1u);
    EXPECT_TRUE(services.dialogs[0].messageBox);
    EXPECT_EQ(services.dialogs[0].object, &literal);
}

TEST_F(PvpRoot, messageBoxesAreKeptUntilAnsweredAndOnlyAResolvedCodedMessageShows)
{
    auto root = MakeSettledRoot();
    int text = 0;
    // Each of these three calls breaks one condition and keeps the others: the text is not
    // resolved, the event code is a different one, or the second argument is not 0. The call after
    // them meets all three and shows the box.
    root->OnMessageEvent(0x2000000, 0, &text, false);
    root->OnMessageEvent(0x2000001, 0, &text, true);
    root->OnMessageEvent(0x2000000, 1, &text, true);
    EXPECT_TRUE(services.dialogs.empty());
    root->OnMessageEvent(0x2000000, 0, &text, true);
    ASSERT_EQ(services.dialogs.size(), 1u);
    EXPECT_TRUE(services.dialogs[0].messageBox);
    ECM_Game15::SendNotice_10000040(reinterpret_cast<NoticeObject*>(&text), true);
    ASSERT_EQ(services.dialogs.size(), 2u);
    EXPECT_TRUE(services.dialogs[1].flag);
    EXPECT_EQ(root->GetOpenDialogs(), (std::vector<std::uint32_t>{1, 2}));
    services.answers[5] = {3, false, 0};
    // Only the answered dialog leaves the list; 2 stays open, and it is the only one the root
    // closes when it is destroyed.
    ECM_Client::SendNotice_00000015(1, KeyedAnswer(5).Properties());
    EXPECT_EQ(root->GetOpenDialogs(), (std::vector<std::uint32_t>{2}));
    root.reset();
    EXPECT_EQ(services.closed, (std::vector<std::uint32_t>{2})) << "the root closes what is still open";
}

TEST_F(PvpRoot, theSeventeenPanelsCarryTheirCommandsAndTheKindNoticeReachesOnlyKnownKinds)
{
    auto root = MakeSettledRoot();
    const GamePlayPanelRegistry& panels = root->GetPanels();
    ASSERT_EQ(panels.GetPanelCount(), 17u);
    EXPECT_EQ(panels.GetKeyCount(), 3u);
    for (std::uint32_t kind : {0x10000009u, 0x1000000Bu, 0x10000002u}) EXPECT_TRUE(panels.HasKey(kind)) << std::hex << kind;
    // The last two of the 17 panels, at positions 15 and 16, are checked by their commands because
    // the steps below pick panels by position.
    EXPECT_EQ(panels.GetPanel(15).command, 0x10000049u);
    EXPECT_EQ(panels.GetPanel(16).command, 0x10000041u);
    EXPECT_TRUE(panels.GetPanel(16).closable);
    // The vitals panel opens and closes by its kind; an unknown kind changes nothing.
    UIMessageHandlerBase* vitals = panels.GetController(2);
    ASSERT_NE(vitals, nullptr);
    vitals->SetState(false);
    ECM_Plugin::SendNotice_000000CB(0x10000009, 1);
    EXPECT_TRUE(GamePlayPanelRegistry::IsControllerShown(*vitals));
    // Sent with 0, which would hide a panel of a known kind, while the vitals panel is shown; a
    // kind matched by mistake would show up as a hidden panel.
    ECM_Plugin::SendNotice_000000CB(0x12345678, 0);
    EXPECT_TRUE(GamePlayPanelRegistry::IsControllerShown(*vitals));
    ECM_Plugin::SendNotice_000000CB(0x10000009, 0);
    EXPECT_FALSE(GamePlayPanelRegistry::IsControllerShown(*vitals));
    // A command no table row has flips the panel carrying it.
    UIMessageHandlerBase* toggled = panels.GetController(15);
    ASSERT_NE(toggled, nullptr);
    const bool before = GamePlayPanelRegistry::IsControllerShown(*toggled);
    root->OnUpdate(6, 0x10000049);
    EXPECT_NE(GamePlayPanelRegistry::IsControllerShown(*toggled), before);
    // The panel's state at the start is not fixed here, so one must be open now if it was closed
    // before the command.
    EXPECT_TRUE(root->AnyTogglePanelOpen() || before);
}

// Escape, once no window is open, first lets the game's scripts take the key: one question runs
// its own action, the other hands the key to the player's script; only then is the target
// cleared or the game menu asked for.
TEST_F(PvpRoot, escapeLetsTheScriptsTakeTheKeyBeforeTheTargetAndTheGameMenu)
{
    services.hasPlayer = true;
    services.target = 0x5000000000000042ull;
    auto root = MakeSettledRoot();
    struct Case {
        const char* name;
        bool query, kept;
        std::vector<std::uint32_t> scripts, playerScripts;
    };
    // The cases follow the order in which the key is offered. A yes to the query takes it;
    // otherwise a no to the kept question hands it to the player's script; only with no and yes
    // does the target script run, since a target is set.
    const Case cases[] = {
        {"the query takes it", true, true, {gmPVPGameplayUI::kScriptEscapeAction}, {}},
        {"the kept question hands it to the player", false, false, {}, {gmPVPGameplayUI::kScriptEscapeKeptAction}},
        {"neither: the target is cleared", false, true, {}, {gmPVPGameplayUI::kScriptClearTarget}},
    };
    for (const Case& c : cases) {
        services.scripts.clear();
        services.playerScripts.clear();
        services.scriptAnswers = {{gmPVPGameplayUI::kScriptEscapeQuery, c.query},
                                  {gmPVPGameplayUI::kScriptEscapeKept, c.kept}};
        root->OnUpdate(6, gmPVPGameplayUI::kCommandEscape);
        EXPECT_EQ(services.scripts, c.scripts) << c.name;
        std::vector<std::uint32_t> ran;
        for (const auto& call : services.playerScripts) ran.push_back(call.function);
        EXPECT_EQ(ran, c.playerScripts) << c.name;
        // Handing the select script the present target would keep it selected.
        for (const auto& call : services.playerScripts)
            if (call.function == gmPVPGameplayUI::kScriptClearTarget) {
                // The target to select is the script's first argument, and 0 means none.
                EXPECT_EQ(call.a, 0) << c.name;
            }
    }
}

// The option command flips the player's option and tells the option's readers.
TEST_F(PvpRoot, theOptionCommandFlipsThePlayersOptionAndAnnouncesIt)
{
    services.hasPlayer = true;
    services.playerBools[gmPVPGameplayUI::kToggledOption] = true;
    auto root = MakeSettledRoot();
    // A listener of the test's own that notes which property each notice names. It is a local, so
    // it has to unsubscribe before the test ends, or the sender would keep a pointer to an object
    // that is gone.
    struct Heard final : ECM_Game15 {
        void RecvNotice_10000218(std::int32_t property, NoticeObject*, std::int32_t, bool) override
        {
            properties.push_back(property);
        }
        std::vector<std::int32_t> properties;
    } heard;
    ECM_Game15::Subscribe(ECM_Game15::kId_10000218, &heard);
    root->OnUpdate(6, gmPVPGameplayUI::kCommandToggleOption);
    EXPECT_FALSE(services.playerBools[gmPVPGameplayUI::kToggledOption]);
    EXPECT_EQ(heard.properties, (std::vector<std::int32_t>{static_cast<std::int32_t>(gmPVPGameplayUI::kToggledOption)}));
    ECM_Game15::Unsubscribe(ECM_Game15::kId_10000218, &heard);
}

// The root going away stops the server connection's messages once, before anything else goes.
TEST_F(PvpRoot, theRootGoingAwayStopsTheServerConnectionsMessagesOnce)
{
    auto root = MakeSettledRoot();
    EXPECT_EQ(services.stoppedAccepting, 0);
    // Destroyed here and not at the end of the test, so that the count can be read after the
    // destructor has run.
    root.reset();
    EXPECT_EQ(services.stoppedAccepting, 1);
}

// The root takes the input manager's input kind 0x1000003D for its life.
TEST_F(PvpRoot, theRootHoldsItsInputKindWhileItLives)
{
    struct InputLog final : UIFrameworkServices {
        bool RegisterInput(const void* owner, std::uint32_t map) override
        {
            registered.push_back({owner, map});
            return true;
        }
        bool UnregisterInput(const void* owner, std::uint32_t map) override
        {
            unregistered.push_back({owner, map});
            return true;
        }
        std::vector<std::pair<const void*, std::uint32_t>> registered, unregistered;
    } input;
    // Set before the root is made, because the constructor registers the input kind.
    SetUIFrameworkServices(&input);
    const void* owner = nullptr;
    {
        gmPVPGameplayUI root;
        owner = &root;
        const std::pair<const void*, std::uint32_t> own{owner, gmPVPGameplayUI::kInputKind};
        // Searched for and not compared as a whole list, so registrations by other owners or for
        // other kinds do not matter.
        EXPECT_NE(std::find(input.registered.begin(), input.registered.end(), own), input.registered.end());
        EXPECT_TRUE(input.unregistered.empty());
    }
    // By now the root is gone; its address serves only as a key to compare with what was recorded.
    const std::pair<const void*, std::uint32_t> own{owner, gmPVPGameplayUI::kInputKind};
    EXPECT_NE(std::find(input.unregistered.begin(), input.unregistered.end(), own), input.unregistered.end());
    SetUIFrameworkServices(nullptr);
}

TEST_F(PvpRoot, theInWorldUIStartsTheDisplaysCharacterPageAndEveryWayOutShowsItsPlainPage)
{
    constexpr std::uint32_t kText = gmUILCD_TextScreen::kKind, kStatus = gmUILCD_StatusScreen::kKind;
    PvpLcdScreens screens;
    {
        gmPVPGameplayUI root;
        EXPECT_EQ(screens.activated, (std::vector<std::uint32_t>{kStatus}));
        root.EndSession();
        // The second end of the session must not start the plain page again, so the list holds
        // each kind once.
        root.EndSession();
        EXPECT_EQ(screens.activated, (std::vector<std::uint32_t>{kStatus, kText}));
    }
    screens.activated.clear();
    gmPVPGameplayUI root;
    root.LeaveWorld();
    EXPECT_EQ(screens.activated, (std::vector<std::uint32_t>{kStatus, kText}));
}

// The child command goes by what the player sees: a child that is visible itself but sits in a
// hidden main element is shown, not hidden, by the command.
TEST_F(PvpRoot, theChildCommandShowsTheChildUnlessItIsOnScreen)
{
    constexpr DID kMainLayout = 0x2200E201;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    uitest::LayoutTable layouts;
    // The key is mapped to a layout the test supplies, so this root gets a main element, which the
    // construction test's root reports as missing.
    entities.MapLayoutKeys({{gmPVPGameplayUI::kMainLayoutKey, kMainLayout}});
    ElementDesc main = uitest::MakeDesc(gmPVPGameplayUI::kMainElement, 14, 0, 0, 400, 300);
    main.AddChild(uitest::MakeDesc(gmPVPGameplayUI::kMainElementChild, 14, 0, 0, 100, 100));
    layouts.Add(kMainLayout)->AddElement(main);
    services.hasPlayer = true;
    auto root = MakeSettledRoot();
    UIElement* mainElement = root->GetMainElement();
    ASSERT_NE(mainElement, nullptr);
    UIElement* child = mainElement->FindDescendant(gmPVPGameplayUI::kMainElementChild);
    ASSERT_NE(child, nullptr);
    mainElement->SetVisible(true);
    child->SetVisible(true);
    ASSERT_TRUE(child->IsVisibleOnScreen());
    root->OnUpdate(6, gmPVPGameplayUI::kCommandToggleChild);
    EXPECT_FALSE(child->IsVisible());
    root->OnUpdate(6, gmPVPGameplayUI::kCommandToggleChild);
    EXPECT_TRUE(child->IsVisible());
    // The child's own visible flag stays set while its parent is hidden. A command that merely
    // flipped that flag would hide the child here; one that asks whether it is on screen sets it
    // visible, and the flag stays true.
    mainElement->SetVisible(false);
    root->OnUpdate(6, gmPVPGameplayUI::kCommandToggleChild);
    EXPECT_TRUE(child->IsVisible()) << "not on screen: the command shows it";
}

namespace {

// The second root's command test is the panel availability rules: no command without a local
// player, a command in no rule's row for any player, a row's rule and the game layer's
// restricted-panel list for the commands they name.
TEST(PvpRootCommandAvailability, theServicesAnswerWithThePanelRules)
{
    // This test uses the plain services and not the fixture's, so the answers come from the real
    // rules together with the entity world's local player.
    gameuitest::GameUIEntityWorld world;
    GamePlayUIServices services;
    EXPECT_FALSE(services.IsCommandAvailable(gmPVPGameplayUI::kCommandToggleInterface)) << "no local player";
    world.SetLocalPlayer(world.Make(0x0200000000000001ull));
    EXPECT_TRUE(services.IsCommandAvailable(gmPVPGameplayUI::kCommandToggleInterface)) << "in no rule's row";
    EXPECT_TRUE(services.IsCommandAvailable(0x10000040));
    // The value 0x08 is bit 3 of the id's byte at bits 40 to 47, so the whole id is
    // 0x0200080000000002. The same command was allowed a moment ago for a player without that bit.
    world.SetLocalPlayer(world.Make(0x0200000000000002ull | (std::uint64_t{0x08} << 40)));
    EXPECT_FALSE(services.IsCommandAvailable(0x10000040)) << "the row refuses a player of flag 3";
    gameuitest::FakeRestrictedPanels restricted;
    restricted.panels = {{0x10000016, false}};
    EXPECT_FALSE(services.IsCommandAvailable(0x10000016)) << "held by the restricted-panel list";
    // The local player is cleared while the entity world that made it still exists.
    world.SetLocalPlayer(nullptr);
}

} // namespace
