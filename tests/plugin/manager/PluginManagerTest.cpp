/*
 * Runs a PluginManager against a fake host and a fake loader that record what they are asked, so
 * notices, texts, options files and the script log can be checked without a game. The fixture
 * builds the world, a temporary home, the fakes and then the manager; tests change the fakes'
 * fields, such as the clock and the player, call the manager and compare the recorded lists. Much
 * of the manager's output appears only after RunDeferredUpdate, and much of it needs the player
 * that EnterWorld sets. Tests of the plug-in window's host first install the manager process-wide.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "core/log/LogSystem.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "plugin/runtime/PluginClasses.h"
#include "plugin/manager/GamePackages.h"
#include "plugin/manager/ManagerPluginHost.h"
#include "plugin/manager/QorinUI.h"
#include "plugin/manager/PluginManager.h"
#include "plugin/manager/PluginOptionsFile.h"
#include "support/TempHome.h"

class WorldEntity;

namespace pluginmanagertest {

// A missing file reads as empty text, so a search for an expected line fails in the test instead
// of stopping it.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The world as a test sets it: a made-up player entity and recorded calls.
class FakeManagerHost final : public PluginManagerHost {
public:
    WorldEntity* LocalPlayer() override { return player; }
    RefWString LocalCharacterName(WorldEntity*) override { return character; }
    // Just the latest flag is kept. The observer is not stored, so the fake never calls back and
    // SetAutoLoad has to deliver the change itself.
    void WatchAutoLoadProperty(WorldEntity*, PropertyObserver*, bool watch) override { watching = watch; }
    void WatchPlayerGone(WorldEntity*, ECM_Physics*, bool) override {}
    void WatchDestinyPoints(ECM_Game01*, bool) override {}
    void SetUpdateRequest(UIElementObserver*, bool on) override { updateRequested = on; }
    void ReportLoadedState(WorldEntity*, bool loaded) override { reports.push_back(loaded); }
    void SendLoadNotice(WorldEntity*, const RefWString& name, const RefWString&) override
    {
        // Names are turned into narrow text so that tests can compare them with plain literals.
        notices.push_back(RefString::FromWide(name, 65001).CStr());
    }
    std::uint32_t Now() override { return now; }
    RefWString ManagerCommandNames() override { return RefWString(u"plugins;plugin"); }
    void AddShellCommand(const RefWString& names, chat::ChatCommand*) override
    {
        commands.push_back(RefString::FromWide(names, 65001).CStr());
    }
    void ShowPlayerText(WorldEntity*, const RefWString& text, std::uint64_t kind) override
    {
        shown.push_back(RefString::FromWide(text, 65001).CStr());
        shownKinds.push_back(kind);
        // Runs after the line is recorded and while the manager is still showing it, so a callback
        // that calls the manager re-enters it in the middle of its update.
        if (onShown) onShown();
    }

    // Null stands for having no local player, as before the logon or at the character selection.
    WorldEntity* player = nullptr;
    RefWString character{u"Tester"};
    bool watching = false;
    bool updateRequested = false;
    // The clock moves only when a test adds to it, which makes the manager's waits exact to the
    // second.
    std::uint32_t now = 1000;
    std::vector<bool> reports;
    std::vector<std::string> notices;
    std::vector<std::string> commands;
    std::vector<std::string> shown;
    // Filled in step with shown: the kind at an index belongs to the text at the same index.
    std::vector<std::uint64_t> shownKinds;
    // What showing a line sets off (the plug-ins' chat handlers hear it).
    std::function<void()> onShown;
};

// Loading always succeeds and runs nothing. Each call appends its name, repeats included, so the
// list is both the set of loaded plug-ins and the record of the order they were loaded in.
class FakeLoader final : public PluginLoader {
public:
    bool Load(const RefWString& name) override
    {
        loaded.push_back(RefString::FromWide(name, 65001).CStr());
        return true;
    }
    bool FindDescriptor(const RefWString&, RefWString& text) override
    {
        // Every name has a descriptor, so tests can load plug-ins such as "A" with no file behind
        // them.
        text = RefWString(u"descriptor");
        return true;
    }
    std::uint32_t GetLoadedCount() const override { return static_cast<std::uint32_t>(loaded.size()); }
    bool IsLoaded(const RefWString& name) const override
    {
        // The comparison is exact, case included, unlike the character names in the options.
        const std::string text = RefString::FromWide(name, 65001).CStr();
        for (const std::string& one : loaded)
            if (one == text) return true;
        return false;
    }
    std::vector<std::string> loaded;
};

// Any address serves: the fake host never looks at the entity.
WorldEntity* FakePlayer()
{
    // Static, so the address stays valid and is the same at each call. It must not be read as a
    // real entity.
    static int marker = 0;
    return reinterpret_cast<WorldEntity*>(&marker);
}

} // namespace pluginmanagertest

using namespace pluginmanagertest;

// A log system when the program has none, and a master table that types the auto-load switch.
class ManagerWorld {
public:
    // Remembers whether a log system was already there, so that the destructor destroys just the
    // one made here and leaves another owner's alone.
    ManagerWorld() : m_madeLog(LogSystem::Get() == nullptr), m_table(new MasterProperty(InvalidDID))
    {
        if (m_madeLog) LogSystem::CreateEmpty();
        m_table->AddDefinition(proptest::MakeDefinition(kAutoLoadProperty, PropertyType::Bool));
        MasterProperty::Install(m_table);
    }
    ~ManagerWorld()
    {
        // Undoes the constructor in reverse: the global table is reset before this object releases
        // its own pointer, and the log goes last.
        MasterProperty::ResetGlobal();
        m_table->Release();
        if (m_madeLog) LogSystem::Destroy();
    }

private:
    bool m_madeLog;
    MasterProperty* m_table;
};

class PluginManagerTest : public ::testing::Test {
protected:
    PluginManagerTest()
    {
        // The script log is written directly in this folder, beside the Plugins path the manager
        // is given, so the folder has to exist before the manager does.
        std::filesystem::create_directories(m_home.Path("prefs"));
        m_manager = std::make_unique<PluginManager>(RefString(m_home.Path("prefs/Plugins").c_str()), &m_host);
        m_manager->SetLoader(&m_loader);
    }
    ~PluginManagerTest() override { m_manager.reset(); }

    void EnterWorld()
    {
        // The player is set before the notice, so that the manager finds one if it asks the host
        // while handling it.
        m_host.player = FakePlayer();
        m_manager->RecvNotice_LoginFinished();
    }
    // Plays the part of the property system: builds the old and new values of the switch and hands
    // them straight to the manager. Only the new value is given a setting.
    void SetAutoLoad(bool value)
    {
        PropertyValue old(kAutoLoadProperty);
        PropertyValue now(kAutoLoadProperty);
        now.SetBool(value);
        m_manager->OnPropertyChanged(nullptr, old, now);
    }

    // The order of these members matters. They are destroyed from the bottom up, so the manager
    // goes before the loader and host it points at, and the log and property table outlive them
    // all.
    ManagerWorld m_world;
    testsupport::TempHome m_home;
    FakeManagerHost m_host;
    FakeLoader m_loader;
    std::unique_ptr<PluginManager> m_manager;
};

// The fixture's manager registers the packages as it is built. Registering again adds none and
// leaves the package object in place, so pointers taken earlier stay good.
TEST_F(PluginManagerTest, registersTheFiveBuiltInPackagesOnce)
{
    EXPECT_EQ(m_manager->GetPackageCount(), 5u);
    for (const char* name : {"Morvane", "Morvane.Gameplay", "Morvane.Gameplay.Attributes", "Morvane.UI",
                             "Morvane.UI.Qorin"}) {
        ScriptPackage* package = m_manager->FindPackage(RefString(name));
        ASSERT_NE(package, nullptr) << name;
        EXPECT_STREQ(package->GetName().CStr(), name);
        EXPECT_TRUE(package->IncludesLastComponent());
    }
    ScriptPackage* first = m_manager->FindPackage(RefString("Morvane"));
    EXPECT_EQ(RegisterBuiltinPackages(*m_manager), 0u);
    EXPECT_EQ(m_manager->FindPackage(RefString("Morvane")), first);
}

TEST_F(PluginManagerTest, writesScriptErrorsToScriptLogBesideThePreferences)
{
    const std::string log = m_home.Path("prefs/Script.log");
    EXPECT_EQ(std::string(m_manager->GetLogPath().CStr()), log);
    ScriptState* state = m_manager->CreatePluginState();
    EXPECT_EQ(state->GetMemoryLimit(), PluginManager::kPluginMemoryLimit);
    // luaL_loadstring leaves the compiled chunk on the Lua stack, which ProtectedCall then runs.
    // Level 0 makes Lua raise the message without a source position in front.
    ASSERT_EQ(luaL_loadstring(state->GetLuaState(), "error('broken plug-in', 0)"), 0);
    EXPECT_FALSE(state->GetStack()->ProtectedCall(0, 0, false));
    state->Release();
    EXPECT_NE(ReadText(log).find("broken plug-in"), std::string::npos);
}

TEST_F(PluginManagerTest, autoLoadsOnceWhenThePlayersSwitchTurnsTrue)
{
    auto& options = m_manager->GetPluginOptions();
    options[u"Everyone"].allCharacters = true;
    // Written in capitals against the host's "Tester", so that this entry loads only if character
    // names are compared without regard to case.
    options[u"Mine"].characters.emplace_back(u"TESTER");
    options[u"Others"].characters.emplace_back(u"Someone");
    // Names the plug-in with neither the switch for all characters nor a character, so it is due
    // for no one.
    options[u"Nobody"];
    SetAutoLoad(true);
    EXPECT_TRUE(m_loader.loaded.empty()) << "no local player: nothing loads";
    EnterWorld();
    EXPECT_TRUE(m_host.watching);
    // Turning the switch off neither loads anything nor uses up the one run: the change to true
    // that follows still loads.
    SetAutoLoad(false);
    EXPECT_TRUE(m_loader.loaded.empty());
    SetAutoLoad(true);
    EXPECT_EQ(m_loader.loaded, (std::vector<std::string>{"Everyone", "Mine"}));
    // One run ends the watch, so later changes of the switch load nothing until the next login.
    EXPECT_FALSE(m_host.watching);
    EXPECT_EQ(m_manager->GetAutoLoadRuns(), 1u);
    // A character switch: a new local player loads again.
    m_host.character = RefWString(u"Someone");
    // The fake player's address is the same as before, so it is the login notice and not a new
    // entity pointer that makes the auto-load due again.
    EnterWorld();
    SetAutoLoad(true);
    EXPECT_EQ(m_loader.loaded.back(), "Others");
}

TEST_F(PluginManagerTest, theDeferredUpdateRegistersTheCommandReportsAndSpacesTheNotices)
{
    m_manager->RunDeferredUpdate();
    EXPECT_TRUE(m_host.commands.empty()) << "before a local player nothing registers";
    EnterWorld();
    EXPECT_TRUE(m_host.updateRequested);
    // Three loads at the same moment queue three notices, of which the update below sends just the
    // first.
    for (const char16_t* name : {u"A", u"B", u"C"}) m_manager->LoadPlugin(RefWString(name));
    m_manager->RunDeferredUpdate();
    EXPECT_EQ(m_host.commands, (std::vector<std::string>{"plugins;plugin"}));
    EXPECT_EQ(m_host.reports, (std::vector<bool>{true}));
    EXPECT_EQ(m_host.notices, (std::vector<std::string>{"A"}));
    // Notices are five seconds apart. A went at 1000, so 1004 sends nothing, 1005 sends B and 1010
    // sends C.
    m_host.now += 4;
    m_manager->RunDeferredUpdate();
    EXPECT_EQ(m_host.notices.size(), 1u);
    m_host.now += 1;
    m_manager->RunDeferredUpdate();
    // A second update at the same second sends nothing: B's notice has started a new wait.
    m_manager->RunDeferredUpdate();
    EXPECT_EQ(m_host.notices, (std::vector<std::string>{"A", "B"}));
    m_host.now += 5;
    m_manager->RunDeferredUpdate();
    EXPECT_EQ(m_host.notices.size(), 3u);
    EXPECT_EQ(m_host.commands.size(), 1u);
    EXPECT_EQ(m_host.reports.size(), 1u) << "the loaded state did not change";
    EXPECT_FALSE(m_host.updateRequested) << "nothing left to do: the request goes";
}

TEST_F(PluginManagerTest, theLoadedStateIsReportedAtMostEverySixteenSeconds)
{
    EnterWorld();
    m_manager->LoadPlugin(RefWString(u"A"));
    m_manager->RunDeferredUpdate();
    ASSERT_EQ(m_host.reports.size(), 1u);
    // Emptied behind the manager's back, so the manager can learn of the change only by asking the
    // loader.
    m_loader.loaded.clear();
    // The first report went at 1000. The changed state is held back at 1015 and reported at 1016;
    // it is delayed, not lost.
    m_host.now += 15;
    m_manager->RunDeferredUpdate();
    EXPECT_EQ(m_host.reports.size(), 1u);
    m_host.now += 1;
    m_manager->RunDeferredUpdate();
    EXPECT_EQ(m_host.reports, (std::vector<bool>{true, false}));
}

TEST_F(PluginManagerTest, optionsRoundTripWithTheirNamesEscaped)
{
    m_manager->SetDataScope(RefWString(u"account"), RefWString(u"World One"));
    const std::string path = m_manager->GetPluginOptionsPath().CStr();
    EXPECT_NE(path.find("/prefs/PluginData/account/World One/PluginOptions.xml"), std::string::npos) << path;
    auto& options = m_manager->GetPluginOptions();
    // Holds the characters that XML reserves, which would break the file or the name if they were
    // written unescaped.
    options[u"Author <&> \"Quoted\" 'it'"].allCharacters = true;
    options[u"Two"].characters = {RefWString(u"First"), RefWString(u"Second")};
    // With no character and no switch this entry has nothing to save, so it is left out of the
    // file and two of the three come back.
    options[u"Unused"];
    m_manager->SavePluginOptions();
    const std::string text = ReadText(path);
    EXPECT_EQ(text.find("Unused"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    PluginOptionsMap back;
    ASSERT_TRUE(ReadPluginOptionsFile(RefString(path.c_str()), back)) << text;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[u"Author <&> \"Quoted\" 'it'"].allCharacters);
    ASSERT_EQ(back[u"Two"].characters.size(), 2u);
    EXPECT_TRUE(back[u"Two"].characters[0].Equals(RefWString(u"First"), true));
    EXPECT_TRUE(back[u"Two"].characters[1].Equals(RefWString(u"Second"), true));
}

// A logon to another server reads that server's options only: without a file there, or with
// one that does not parse, none of the first server's plug-ins stays due.
TEST_F(PluginManagerTest, theOptionsOfAnotherScopeAreReadInPlaceOfTheFirstScopes)
{
    m_manager->SetDataScope(RefWString(u"account"), RefWString(u"World One"));
    m_manager->GetPluginOptions()[u"FirstWorlds"].allCharacters = true;
    m_manager->SavePluginOptions();
    for (const char* second : {"", "not xml at all"}) {
        SCOPED_TRACE(second);
        m_manager->SetDataScope(RefWString(u"account"), RefWString(u"World Two"));
        // Only a text that is not empty makes a file, so the loop covers both a missing file and a
        // broken one.
        if (*second != 0) {
            std::filesystem::create_directories(m_home.Path("prefs/PluginData/account/World Two"));
            std::ofstream(m_home.Path("prefs/PluginData/account/World Two/PluginOptions.xml")) << second;
        }
        // The load reports failure but still clears what the first scope left in memory. Keeping
        // it would load one server's plug-ins on another.
        EXPECT_FALSE(m_manager->LoadPluginOptions());
        EXPECT_TRUE(m_manager->GetPluginOptions().empty());
    }
    // Going back shows that the failed loads touched only the options in memory and left the first
    // scope's file alone.
    m_manager->SetDataScope(RefWString(u"account"), RefWString(u"World One"));
    ASSERT_TRUE(m_manager->LoadPluginOptions());
    EXPECT_EQ(m_manager->GetPluginOptions().count(u"FirstWorlds"), 1u);
}

TEST_F(PluginManagerTest, aScopeNamedByTheServerThatIsNoPlainFolderWritesNothing)
{
    // Gives each save below something to write, so that the missing folders at the end mean the
    // save was refused.
    m_manager->GetPluginOptions()[u"P"].allCharacters = true;
    for (const char16_t* world : {u"a/b", u"..", u"up..", u"c:", u"back\\slash", u"tab\t", u""}) {
        m_manager->SetDataScope(RefWString(u"account"), RefWString(world));
        // A world name that is no plain folder name makes the whole path empty, and saving to an
        // empty path does nothing.
        EXPECT_TRUE(m_manager->GetPluginOptionsPath().IsEmpty());
        m_manager->SavePluginOptions();
    }
    EXPECT_FALSE(std::filesystem::exists(m_home.Path("prefs/PluginData")));
    EXPECT_FALSE(std::filesystem::exists(m_home.Path("PluginData")));
}

TEST_F(PluginManagerTest, malformedOptionsLeaveTheOptionsAsTheyWere)
{
    PluginOptionsMap options;
    options[u"Kept"].allCharacters = true;
    for (const char* text : {"", "<PluginOptions>", "not xml at all",
                             "<!DOCTYPE x [<!ENTITY e SYSTEM \"/etc/passwd\">]><PluginOptions>&e;</PluginOptions>"}) {
        // A failed read must leave the caller's map untouched, so "Kept" has to survive each of
        // these texts. A document type declaration makes the whole text fail.
        EXPECT_FALSE(ReadPluginOptionsBytes(text, std::strlen(text), options)) << text;
        EXPECT_EQ(options.size(), 1u);
    }
    const char* good = "<PluginOptions><AutoloadOptions><Plugin Name=\"X\" AllCharacters=\"false\">"
                       "<Character Name=\"Y\"/><Unknown/></Plugin></AutoloadOptions></PluginOptions>";
    // A good read replaces the map instead of adding to it: "Kept" is gone and "X" is the one
    // entry. The element the reader does not know is passed over.
    ASSERT_TRUE(ReadPluginOptionsBytes(good, std::strlen(good), options));
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[u"X"].characters.size(), 1u);
}

// A plug-in state that fails whenever it is entered fails again as it hears its own error line:
// that second error is logged, not shown, or each showing would start the next.
TEST_F(PluginManagerTest, anErrorRaisedWhileAnErrorIsShownIsLoggedButNotShownAgain)
{
    EnterWorld();
    ScriptErrorInfo info;
    info.message = RefString("Script ran too long.");
    int nested = 0;
    m_host.onShown = [&] {
        // The cap makes a manager that shows errors endlessly fail the count below instead of
        // hanging the test.
        if (++nested < 1000) m_manager->OnScriptError(info);
    };
    m_manager->OnScriptError(info);
    // Reporting an error only queues its text; the showing waits for the update.
    EXPECT_TRUE(m_host.shown.empty()) << "shown inside the failing call";
    m_manager->RunDeferredUpdate();
    // One line was shown, so the callback ran once, and the error it raised queued nothing
    // further.
    EXPECT_EQ(nested, 1);
    ASSERT_EQ(m_host.shown.size(), 1u);
    EXPECT_EQ(m_host.shown[0], "Script ran too long.");
    EXPECT_EQ(m_manager->GetQueuedPlayerTextCount(), 0u) << "the error heard while shown waits to be shown";
    // Once the showing is over, the next error is shown again.
    m_host.onShown = nullptr;
    m_manager->OnScriptError(info);
    m_manager->RunDeferredUpdate();
    EXPECT_EQ(m_host.shown.size(), 2u);
}

// A plug-in's lines and errors reach Script.log as they happen and the player only at the
// manager's frame update, a few a frame in the order they came; what a chat handler writes on
// hearing one waits for the frame after.
TEST_F(PluginManagerTest, aPluginsTextsReachThePlayerAtTheFrameUpdateAFewAFrameInOrder)
{
    EnterWorld();
    // Two full frames and three lines over. The error and the later "heard" bring the total to 2n
    // + 5, where n is the number of texts a frame, which gives the frames n, n and 5 checked
    // below.
    constexpr std::size_t kLines = 2 * PluginManager::kPlayerTextsPerFrame + 3;
    std::vector<std::string> expected;
    ScriptErrorInfo info;
    info.message = RefString("boom\n");
    for (std::size_t i = 0; i < kLines; ++i) {
        if (i == 3) {
            m_manager->OnScriptError(info);
            expected.emplace_back("boom");
        }
        expected.push_back("line " + std::to_string(i));
        m_manager->WriteMessage(RefString(expected.back().c_str()));
    }
    EXPECT_TRUE(m_host.shown.empty());
    EXPECT_TRUE(m_host.updateRequested) << "the texts need a frame update";
    const std::string log = ReadText(m_home.Path("prefs/Script.log"));
    for (const std::string& line : expected) EXPECT_NE(log.find(line), std::string::npos) << line;

    bool answered = false;
    m_host.onShown = [&] {
        // Answers once only, since otherwise each line shown would queue another and the queue
        // would not drain.
        if (answered) return;
        answered = true;
        m_manager->WriteMessage(RefString("heard"));
    };
    std::vector<std::size_t> perFrame;
    // The bound on frames makes a queue that does not drain fail the comparison instead of looping
    // for ever.
    for (int frame = 0; frame < 10 && m_manager->GetQueuedPlayerTextCount() != 0; ++frame) {
        const std::size_t before = m_host.shown.size();
        m_manager->RunDeferredUpdate();
        perFrame.push_back(m_host.shown.size() - before);
    }
    // Written during the first frame but expected last, behind the lines that were already
    // waiting.
    expected.emplace_back("heard");
    EXPECT_EQ(m_host.shown, expected);
    const std::size_t n = PluginManager::kPlayerTextsPerFrame;
    EXPECT_EQ(perFrame, (std::vector<std::size_t>{n, n, 5}));
    ASSERT_EQ(m_host.shownKinds.size(), expected.size());
    EXPECT_EQ(m_host.shownKinds[3], kPluginErrorTextKind);
    EXPECT_EQ(m_host.shownKinds[4], kPluginOutputTextKind);
}

// A plug-in that writes without end holds the queue at its limit: the rest reaches Script.log
// only, counted, and the count starts again once the queue has caught up. Texts written for a
// player who has left are dropped, and none wait while there is no player.
TEST_F(PluginManagerTest, thePlayersTextQueueIsBoundedAndEndsWithThePlayer)
{
    EnterWorld();
    constexpr std::size_t kExtra = 40;
    for (std::size_t i = 0; i < PluginManager::kPlayerTextQueueLimit + kExtra; ++i)
        m_manager->WriteMessage(RefString(("flood " + std::to_string(i)).c_str()));
    EXPECT_EQ(m_manager->GetQueuedPlayerTextCount(), PluginManager::kPlayerTextQueueLimit);
    // No update ran in between, so the queue took the first lines up to its limit and the 40 after
    // them were counted as dropped.
    EXPECT_EQ(m_manager->GetDroppedPlayerTextCount(), kExtra);
    const std::string last = "flood " + std::to_string(PluginManager::kPlayerTextQueueLimit + kExtra - 1);
    EXPECT_NE(ReadText(m_home.Path("prefs/Script.log")).find(last), std::string::npos);
    for (int frame = 0; frame < 1000 && m_manager->GetQueuedPlayerTextCount() != 0; ++frame)
        m_manager->RunDeferredUpdate();
    EXPECT_EQ(m_host.shown.size(), PluginManager::kPlayerTextQueueLimit);
    // The last line shown is the one that filled the queue: a full queue turns away the newest
    // text and keeps the older ones.
    EXPECT_EQ(m_host.shown.back(), "flood " + std::to_string(PluginManager::kPlayerTextQueueLimit - 1));
    EXPECT_EQ(m_manager->GetDroppedPlayerTextCount(), 0u);

    m_manager->WriteMessage(RefString("written as the player leaves"));
    // The notice for the local player empties the queue at once, before the host has stopped
    // naming that player.
    m_manager->RecvNotice_0000001F(reinterpret_cast<Entity*>(FakePlayer()), 0);
    EXPECT_EQ(m_manager->GetQueuedPlayerTextCount(), 0u);
    m_host.player = nullptr;
    m_manager->WriteMessage(RefString("at the character selection"));
    ScriptErrorInfo info;
    info.message = RefString("no one to tell");
    // Errors follow the same rule as plain output: without a player neither is queued.
    m_manager->OnScriptError(info);
    EXPECT_EQ(m_manager->GetQueuedPlayerTextCount(), 0u);
    m_manager->RunDeferredUpdate();
    // The count has not moved, so the text written just before the player left was dropped and not
    // merely delayed.
    EXPECT_EQ(m_host.shown.size(), PluginManager::kPlayerTextQueueLimit);
}

TEST(PluginManagerInstall, shutsDownOnceAndRefusesASecondManager)
{
    testsupport::TempHome home;
    FakeManagerHost host;
    auto* manager = new PluginManager(RefString(home.Path("Plugins").c_str()), &host);
    ASSERT_TRUE(PluginManager::Install(manager));
    PluginManager second(RefString(home.Path("Other").c_str()), &host);
    // The refused manager changes nothing: Get still gives the first one.
    EXPECT_FALSE(PluginManager::Install(&second));
    EXPECT_EQ(PluginManager::Get(), manager);
    EXPECT_TRUE(ShutdownPluginManager());
    // With no manager left, shutting down again is harmless and returns false.
    EXPECT_FALSE(ShutdownPluginManager());
    EXPECT_EQ(PluginManager::Get(), nullptr);
}

TEST_F(PluginManagerTest, thePluginWindowEditsTheManagersOptions)
{
    // ManagerPluginHost is given no manager and works on the installed one, so this has to come
    // before its use.
    ASSERT_TRUE(PluginManager::Install(m_manager.get()));
    ManagerPluginHost host;
    EXPECT_TRUE(host.Exists());
    // The options file's path is built from the account and world, so without a scope
    // SetCharacters would have nowhere to save.
    m_manager->SetDataScope(RefWString(u"account"), RefWString(u"world"));
    PluginCharacterSettings settings;
    settings.names = {u"One", u"Two"};
    host.SetCharacters(u"Mine", settings);
    EXPECT_EQ(host.GetCharacters(u"Mine").names, settings.names);
    // The window needs no separate save: setting the characters has already written the file.
    EXPECT_TRUE(std::filesystem::exists(m_manager->GetPluginOptionsPath().CStr()));
    host.Load(u"Mine");
    EXPECT_TRUE(host.IsLoaded(u"Mine"));
    EXPECT_EQ(host.FolderPath(), m_home.Path("prefs/Plugins"));
    qorin_ui::SetEnabled(0x10000001, false);
    EXPECT_TRUE(host.IsDefaultElementSuppressed(0x10000001));
    // The switches are shared by the whole process, so the reset also keeps this one from reaching
    // later tests.
    qorin_ui::Reset();
    EXPECT_FALSE(host.IsDefaultElementSuppressed(0x10000001));
    // The window registers itself with the manager while it exists.
    EXPECT_FALSE(m_manager->HasManagerWindow());
    host.ManagerWindowChanged(true);
    EXPECT_TRUE(m_manager->HasManagerWindow());
    host.ManagerWindowChanged(false);
    EXPECT_FALSE(m_manager->HasManagerWindow());
    // The manager goes with the fixture; the process-wide pointer is cleared by it.
}

// The plug-in window's list is the manager's: what a rescan of the folder found, with each
// description's texts; a name the folder does not hold has no description.
TEST_F(PluginManagerTest, thePluginWindowListsWhatTheFolderHoldsAfterARescan)
{
    ASSERT_TRUE(PluginManager::Install(m_manager.get()));
    ManagerPluginHost host;
    std::filesystem::create_directories(m_home.Path("prefs/Plugins/Someone"));
    {
        // The inner block closes the stream, so the description is fully on disk before the rescan
        // reads it.
        std::ofstream out(m_home.Path("prefs/Plugins/Someone/Mine.plugin"), std::ios::binary);
        out << "<Plugin><Information><Name>Mine</Name><Author>Someone</Author><Version>1.2</Version>"
               "<Description>Shows a thing</Description><Image>Mine/Picture.tga</Image></Information>"
               "<Package>Someone.Mine</Package></Plugin>";
    }
    host.Rescan();
    const std::vector<PluginDescription> known = host.KnownPlugins();
    ASSERT_EQ(known.size(), 1u);
    EXPECT_EQ(known[0].name, u"Mine");
    EXPECT_EQ(known[0].author, u"Someone");
    EXPECT_EQ(known[0].version, u"1.2");
    EXPECT_EQ(known[0].description, u"Shows a thing");
    EXPECT_EQ(known[0].image, "Mine/Picture.tga");
    PluginDescription found;
    EXPECT_TRUE(host.FindDescription(u"Mine", found));
    EXPECT_EQ(found.author, u"Someone");
    EXPECT_FALSE(host.FindDescription(u"Other", found));
    // Nothing was loaded here, so this also shows that unloading everything is allowed when there
    // is nothing to unload.
    host.UnloadAllPlugins();
    EXPECT_EQ(m_manager->GetLoadedPluginCount(), 0u);
}

TEST(PluginFolderNames, plainNamesOnly)
{
    EXPECT_TRUE(IsPlainFolderName(RefWString(u"World One")));
    // A single dot inside a name is allowed, while two in a row are refused wherever they stand,
    // as in "x..y". Separators, colons and control characters are refused too.
    EXPECT_TRUE(IsPlainFolderName(RefWString(u"a.b")));
    for (const char16_t* bad : {u"", u"a/b", u"a\\b", u"..", u"x..y", u"c:", u"\x01", u"del\x7F"})
        EXPECT_FALSE(IsPlainFolderName(RefWString(bad)));
}
