/*
 * Follows plug-ins through the manager: finding descriptions, running the main package, firing
 * Load and Unload, listing, unloading apartments, and reporting output and errors. Tests write
 * plug-ins to disk, refresh the manager's list and load by name; a load before the refresh would
 * find nothing. Script state is then inspected through Eval, and effects outside it through the
 * fake world and Script.log. Work put off to the next frame, such as showing texts or removing a
 * state that is inside a call, needs a frame to be run. The options file and the run budgets are
 * checked at the end.
 */
#include <cstring>

#include "HostTestKit.h"

#include "plugin/bindings/host/PluginInfo.h"
#include "plugin/manager/PluginOptionsFile.h"

namespace hosttest {

class PluginLoading : public HostTest {
protected:
    // Loads into the apartment the description names, or Default when it names none.
    bool Load(const char16_t* name) { return m_manager->LoadPluginIntoApartment(RefWString(name)); }
};

TEST_F(PluginLoading, aLoadRunsThePackageWhileLoadingPluginIsSetThenFiresLoad)
{
    // The handler assigns a global of the package, which is why the result can be read as
    // Author.Tracker.loadedName from outside.
    WritePlugin("Author", "Tracker",
                "plugin.Load = function(sender, args) loadedName = sender:GetName() end\n");
    m_manager->RefreshAvailablePlugins();
    ASSERT_TRUE(Load(u"tracker")) << m_errors.All();
    ScriptState* state = Default();
    EXPECT_EQ(Eval(state, "return Author.Tracker.loadedName"), "Tracker");
    EXPECT_EQ(Eval(state, "return Plugins.Tracker:GetVersion() .. ' ' .. Plugins.Tracker:GetAuthor()"), "1.0 Me");
    // The plugin variable belongs to the package's own environment and is not a global of the
    // state.
    EXPECT_EQ(Eval(state, "return type(plugin)"), "nil");
    // The mark must be gone once the load is over, because Load of plug-in data answers at once as
    // long as it is set. The pop restores the Lua stack that the getfield call grew.
    lua_getfield(state->GetLuaState(), LUA_REGISTRYINDEX, "LoadingPlugin");
    EXPECT_TRUE(lua_isnil(state->GetLuaState(), -1));
    lua_pop(state->GetLuaState(), 1);
    EXPECT_TRUE(m_manager->IsPluginLoaded(RefWString(u"TRACKER")));
}

TEST_F(PluginLoading, aPluginLoadsOnceWhateverTheCaseOfItsName)
{
    WritePlugin("A", "Once", "count = (count or 0) + 1\n");
    m_manager->RefreshAvailablePlugins();
    EXPECT_TRUE(Load(u"Once"));
    // Refused by exact name and then by another spelling: the name is compared without regard to
    // case.
    EXPECT_FALSE(Load(u"Once"));
    EXPECT_FALSE(Load(u"ONCE"));
    EXPECT_EQ(m_manager->GetLoadedPluginCount(), 1u);
}

TEST_F(PluginLoading, aFailingPackageLeavesNoEntryAndAloneItsApartmentGoes)
{
    WritePlugin("A", "Good", "", "Shared");
    WritePlugin("A", "Bad", "error('bad plug-in')", "Shared");
    // Sole plug-in of its apartment, so its failure leaves a state with nothing in it.
    WritePlugin("A", "Lonely", "error('lonely plug-in')", "Alone");
    Write("A/Missing.plugin",
          "<Plugin><Information><Name>Missing</Name></Information><Package>A.Nowhere</Package></Plugin>");
    m_manager->RefreshAvailablePlugins();
    EXPECT_FALSE(Load(u"Lonely"));
    // The apartment made for Lonely was removed together with the failed load.
    EXPECT_TRUE(m_manager->GetApartments().empty());
    ASSERT_TRUE(Load(u"Good"));
    EXPECT_FALSE(Load(u"Bad"));
    EXPECT_FALSE(Load(u"Missing"));
    // This one stays after Bad has failed in it, as Good still lives there; neither the entry of
    // Bad nor that of Missing may be found beside it.
    ScriptState* shared = m_manager->GetApartmentState(RefWString(u"Shared"));
    EXPECT_EQ(Eval(shared, "return tostring(Plugins.Bad) .. tostring(Plugins.Missing) .. type(Plugins.Good)"),
              "nilniltable");
    // A package that ends in an error must clear the loading mark just as a successful one does.
    lua_getfield(shared->GetLuaState(), LUA_REGISTRYINDEX, "LoadingPlugin");
    EXPECT_TRUE(lua_isnil(shared->GetLuaState(), -1));
    lua_pop(shared->GetLuaState(), 1);
    EXPECT_NE(m_errors.All().find("Unable to resolve package \"A.Nowhere\"."), std::string::npos) << m_errors.All();
}

TEST_F(PluginLoading, theListsGiveTheirFieldsAndTheLoadedOnesAreSortedByApartmentThenName)
{
    WritePlugin("X", "beta", "", "Tools");
    WritePlugin("X", "Alpha", "", "Tools");
    // An empty apartment text is treated as Default.
    WritePlugin("Y", "Gamma", "", "");
    m_manager->RefreshAvailablePlugins();
    ASSERT_TRUE(Load(u"beta"));
    ASSERT_TRUE(Load(u"Alpha"));
    ASSERT_TRUE(Load(u"Gamma"));
    ScriptState* state = Default();
    // Asked from the Default state, yet the list covers the plug-ins of Tools as well. They were
    // loaded as beta, Alpha, Gamma, so the order shown is the result of sorting.
    EXPECT_EQ(Eval(state, "local t = Morvane.PluginManager.GetLoadedPlugins() local s = '' "
                          "for i, p in ipairs(t) do s = s .. p.Name .. '@' .. p.ScriptState .. ' ' end return s"),
              "Gamma@Default Alpha@Tools beta@Tools ");
    // The fields run together: three entries, then Alpha, Me, 1.0, X.Alpha.Main and Tools, with an
    // empty image at the end. Alpha is first although beta was written first.
    EXPECT_EQ(Eval(state, "local t = Morvane.PluginManager.GetAvailablePlugins() local p = t[1] "
                          "return #t .. p.Name .. p.Author .. p.Version .. p.Package .. p.ScriptState .. p.Image"),
              "3AlphaMe1.0X.Alpha.MainTools");
    EXPECT_EQ(RefString::FromWide(m_manager->DescribeLoadedPlugins(), 65001).CStr(),
              std::string("Gamma (1.0)\nAlpha (1.0) (Tools)\nbeta (1.0) (Tools)\n"));
}

TEST_F(PluginLoading, unloadingAnApartmentUnloadsItsPluginsInLoadOrderAndIsRefusedFromInside)
{
    WritePlugin("U", "First", "plugin.Unload = function() Morvane.Shell.WriteLine('first out') end", "Tools");
    // TryUnload lets the test ask for the unload from a script running in the very state that
    // would go.
    WritePlugin("U", "Second",
                "plugin.Unload = function() Morvane.Shell.WriteLine('second out') end\n"
                "function TryUnload() Morvane.PluginManager.UnloadScriptState('Tools') end",
                "Tools");
    m_manager->RefreshAvailablePlugins();
    // The unload handlers' lines are logged for the player in the world.
    m_world.player = FakePlayer();
    ASSERT_TRUE(Load(u"First"));
    ASSERT_TRUE(Load(u"Second"));
    ScriptState* tools = m_manager->GetApartmentState(RefWString(u"Tools"));
    // The call succeeds because the request raises no error; the state simply stays for now.
    ASSERT_TRUE(Run(tools, "U.Second.TryUnload()"));
    EXPECT_EQ(m_manager->GetApartments().size(), 1u) << "a state inside a call stays while the call runs";
    EXPECT_FALSE(m_manager->UnloadScriptState(RefWString(u"Nowhere")));
    // Made from outside any call, so the unload happens at once and not at the next frame. The
    // lower-case name finds Tools.
    EXPECT_TRUE(m_manager->UnloadScriptState(RefWString(u"tools")));
    EXPECT_TRUE(m_manager->GetApartments().empty());
    const std::string log = ReadText(Prefs("Script.log"));
    ASSERT_NE(log.find("first out"), std::string::npos) << log;
    EXPECT_LT(log.find("first out"), log.find("second out")) << log;
}

TEST_F(PluginLoading, aPlugInThatUnloadsItselfIsGoneOnceItsCallHasReturned)
{
    // Leave asks twice on purpose: the second request arrives while the first is still waiting.
    WritePlugin("U", "Leaver",
                "plugin.Unload = function() Morvane.Shell.WriteLine('leaver out') end\n"
                "function Leave() Morvane.PluginManager.UnloadScriptState('Solo') Morvane.PluginManager.UnloadScriptState('Solo') end",
                "Solo");
    m_manager->RefreshAvailablePlugins();
    m_world.player = FakePlayer();
    ASSERT_TRUE(Load(u"Leaver"));
    ScriptState* solo = m_manager->GetApartmentState(RefWString(u"Solo"));
    ASSERT_TRUE(Run(solo, "U.Leaver.Leave()"));
    EXPECT_EQ(m_manager->GetApartments().size(), 1u) << "the call itself runs to its end";
    // The waiting unload is carried out by the frame update, when no script call of that state is
    // on the stack any more.
    m_world.Frame();
    EXPECT_TRUE(m_manager->GetApartments().empty());
    const std::string log = ReadText(Prefs("Script.log"));
    const std::size_t out = log.find("leaver out");
    ASSERT_NE(out, std::string::npos) << log;
    // Searching again from just behind the first hit shows that the two requests ran the Unload
    // handler one time.
    EXPECT_EQ(log.find("leaver out", out + 1), std::string::npos) << "unloaded once: " << log;
}

TEST_F(PluginLoading, aDisallowedPlugInSystemLoadsNothing)
{
    WritePlugin("A", "Quiet", "");
    m_manager->RefreshAvailablePlugins();
    // Set after the refresh, so the plug-in is known and the mask is the sole reason for the
    // refusal.
    m_mask.Disallow(1);
    EXPECT_FALSE(Load(u"Quiet"));
}

TEST_F(PluginLoading, descriptionFilesDirectlyInTheFolderOrDeeperAreNotFoundAndTheFirstOfANameWins)
{
    // Descriptions are looked for exactly one folder below the plug-ins folder: Top lies too high
    // and Deep too low. The two twins differ in case but count as one name, and the one in folder
    // A, version 1, is kept.
    Write("Top.plugin", "<Plugin><Information><Name>Top</Name></Information><Package>Top</Package></Plugin>");
    Write("A/B/Deep.plugin", "<Plugin><Information><Name>Deep</Name></Information><Package>Deep</Package></Plugin>");
    Write("A/Twin.plugin", "<Plugin><Information><Name>Twin</Name><Version>1</Version></Information><Package>T1</Package></Plugin>");
    Write("B/twin.PLUGIN", "<Plugin><Information><Name>TWIN</Name><Version>2</Version></Information><Package>T2</Package></Plugin>");
    m_manager->RefreshAvailablePlugins();
    ASSERT_EQ(m_manager->GetAvailablePlugins().size(), 1u);
    EXPECT_STREQ(RefString::FromWide(m_manager->GetAvailablePlugins()[0]->version, 65001).CStr(), "1");
}

TEST_F(PluginLoading, theManagerReportsPluginsInUseOnceThe16SecondRuleAllows)
{
    WritePlugin("A", "Report", "");
    m_manager->RefreshAvailablePlugins();
    m_world.player = FakePlayer();
    m_manager->RecvNotice_LoginFinished();
    ASSERT_TRUE(m_manager->LoadPlugin(RefWString(u"Report")));
    m_world.Frame();
    EXPECT_EQ(m_world.reports, (std::vector<bool>{true}));
    m_manager->UnloadAllPlugins();
    // Ten seconds after the first report the change from in use to not in use is held back. Six
    // more make 16, and the report goes out then; it is not dropped.
    m_world.now += 10;
    m_world.Frame();
    EXPECT_EQ(m_world.reports.size(), 1u) << "within 15 seconds of the last report nothing is sent";
    m_world.now += 6;
    m_world.Frame();
    EXPECT_EQ(m_world.reports, (std::vector<bool>{true, false}));
}

// A plug-in's output belongs to the player it runs for: at the character selection it is
// neither shown nor logged.
TEST_F(PluginLoading, plugInOutputReachesThePlayerAndScriptLogOnlyWhileThereIsAPlayer)
{
    WritePlugin("A", "Talker", "Morvane.Shell.WriteLine('said without a player')");
    m_manager->RefreshAvailablePlugins();
    // The main package writes its line during this load, while there is no player.
    ASSERT_TRUE(Load(u"Talker"));
    ShowWaitingTexts();
    EXPECT_TRUE(m_world.shown.empty());
    EXPECT_EQ(ReadText(Prefs("Script.log")).find("said without a player"), std::string::npos);
    // From here on the same call has someone to write for. The earlier line must not turn up now
    // either, so the list of shown texts holds "seen" alone.
    m_world.player = FakePlayer();
    ASSERT_TRUE(Run(Default(), "Morvane.Shell.WriteLine('seen')"));
    // Script.log has it at once; the player sees it at the next frame update, outside the call.
    EXPECT_NE(ReadText(Prefs("Script.log")).find("seen"), std::string::npos);
    EXPECT_TRUE(m_world.shown.empty());
    ShowWaitingTexts();
    EXPECT_EQ(m_world.shown, (std::vector<std::string>{"seen"}));
    // As the plug-in's own line, not as an error text.
    EXPECT_EQ(m_world.shownKinds, (std::vector<std::uint64_t>{kPluginOutputTextKind}));
    EXPECT_NE(ReadText(Prefs("Script.log")).find("seen"), std::string::npos);
}

// An error no handler caught and a loop the instruction budget stopped reach the player (the
// chat window) and both logs, named by the plug-in whose code ran: the one loading, else the
// ones of the state.
TEST_F(PluginLoading, aScriptErrorAndAStoppedLoopShouldBeShownAndLoggedWithThePluginsName)
{
    m_world.player = FakePlayer();
    WritePlugin("A", "Breaker", "plugin.Load = function(sender, args) error('boom') end\n");
    WritePlugin("B", "Looper", "plugin.Load = function(sender, args) end\nfunction Spin() while true do end end\n");
    m_manager->RefreshAvailablePlugins();
    // The result is not checked: the package itself ran, and an error in the Load handler leaves
    // the plug-in loaded, as the later message naming both plug-ins confirms.
    Load(u"Breaker");
    ASSERT_TRUE(Load(u"Looper"));
    ShowWaitingTexts();
    ASSERT_EQ(m_world.shown.size(), 1u);
    EXPECT_EQ(m_world.shownKinds, (std::vector<std::uint64_t>{kPluginErrorTextKind}));
    // rfind with position 0 tests whether the text starts with the prefix. Looper is not named,
    // since Breaker was the one loading when the error came.
    EXPECT_EQ(m_world.shown[0].rfind("Plug-in Breaker: ", 0), 0u) << m_world.shown[0];
    EXPECT_NE(m_world.shown[0].find("boom"), std::string::npos) << m_world.shown[0];
    // Later, outside any load: the state's plug-ins.
    EXPECT_FALSE(Run(Default(), "B.Looper.Spin()"));
    // Both plug-ins share the Default state and neither is loading, so the text names the two of
    // them, separated by a comma.
    ShowWaitingTexts();
    ASSERT_EQ(m_world.shown.size(), 2u);
    EXPECT_EQ(m_world.shown[1].rfind("Plug-in Breaker, Looper: ", 0), 0u) << m_world.shown[1];
    // The log must contain the texts exactly as the player saw them, prefix included.
    const std::string scriptLog = ReadText(Prefs("Script.log"));
    EXPECT_NE(scriptLog.find(m_world.shown[0]), std::string::npos) << scriptLog;
    EXPECT_NE(scriptLog.find(m_world.shown[1]), std::string::npos) << scriptLog;
}

TEST_F(PluginLoading, anOptionsFileThatDoesNotParseIsNeverSavedOver)
{
    const std::string path = Prefs("PluginData/Account/Server/PluginOptions.xml");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Two elements are left open, so the document cannot be parsed. The temporary stream closes at
    // the end of the statement, and the bytes are on disk before the manager reads them.
    std::ofstream(path) << "<PluginOptions><AutoloadOptions>";
    EXPECT_FALSE(m_manager->LoadPluginOptions());
    // Gives the manager something to save, so that the unchanged file afterwards is due to the
    // failed load and not to a lack of changes.
    m_manager->GetPluginOptions()[u"Added"].allCharacters = true;
    DestroyManager();
    EXPECT_EQ(ReadText(path), "<PluginOptions><AutoloadOptions>");
    // A good file is written back at teardown.
    std::ofstream(path, std::ios::trunc) << "<PluginOptions/>";
    // A new manager starts without the memory of the failed load. The same change as before now
    // reaches the file.
    MakeManager();
    EXPECT_TRUE(m_manager->LoadPluginOptions());
    m_manager->GetPluginOptions()[u"Added"].allCharacters = true;
    DestroyManager();
    EXPECT_NE(ReadText(path).find("Added"), std::string::npos);
}

TEST(PluginOptionsReader, takesTheFirstPluginOfANameAndEachCharacterOnce)
{
    // The root element's name does not matter. A Character counts at any depth inside its Plugin,
    // while a Plugin must stand directly inside AutoloadOptions. The repeated A, the second P and
    // the Plugin without a name are passed over.
    const char* text = "<Any><AutoloadOptions>"
                       "<Plugin Name=\"P\" AllCharacters=\"TRUE\"><Character Name=\"A\"/><x><Character Name=\"B\"/></x>"
                       "<Character Name=\"A\"/></Plugin>"
                       "<Plugin Name=\"P\" AllCharacters=\"true\"/><Plugin AllCharacters=\"true\"/>"
                       "<Plugin Name=\"Q\" AllCharacters=\"true\"/><deep><Plugin Name=\"R\" AllCharacters=\"true\"/></deep>"
                       "</AutoloadOptions></Any>";
    PluginOptionsMap options;
    ASSERT_TRUE(ReadPluginOptionsBytes(text, std::strlen(text), options));
    // P and Q. The size is checked before the subscripts below, because subscripting a map adds an
    // entry for a missing key; for the same reason R is looked up with count.
    ASSERT_EQ(options.size(), 2u);
    EXPECT_FALSE(options[u"P"].allCharacters) << "only \"true\" reads as true";
    ASSERT_EQ(options[u"P"].characters.size(), 2u);
    EXPECT_TRUE(options[u"P"].characters[1].Equals(RefWString(u"B"), true));
    EXPECT_TRUE(options[u"Q"].allCharacters);
    EXPECT_EQ(options.count(u"R"), 0u) << "a Plugin deeper than right inside AutoloadOptions is not read";
}

// A load may take longer than one event's call; a Load handler that would never end still ends
// (as an error of its plug-in, which stays loaded as after any error of its Load).
TEST_F(PluginLoading, aLoadHasABudgetOfItsOwnAboveAnEventsCall)
{
    // Four million rounds are too many for one ordinary call. Slow does them twice, in its package
    // and in its Load handler, and must still finish.
    const std::string work = "for i = 1, 4000000 do n = n + i end";
    WritePlugin("A", "Slow", "n = 0 " + work + " plugin.Load = function() " + work + " loaded = true end");
    // Forty optional a's, forty required ones and a b that is not there make the matcher try a
    // huge number of combinations. The time is spent inside string.find, a C function, where Lua's
    // instruction count hook does not fire. The plug-in gets an apartment of its own, apart from
    // Slow.
    WritePlugin("A", "Endless", "plugin.Load = function() local s = string.rep('a', 40) "
                                "s:find(string.rep('a?', 40) .. string.rep('a', 40) .. 'b') end",
                "Endless");
    m_manager->RefreshAvailablePlugins();
    ASSERT_TRUE(Load(u"Slow")) << m_errors.All();
    EXPECT_EQ(Eval(Default(), "return tostring(A.Slow.loaded)"), "true");
    // The same work in a call of its own is ended.
    m_errors.errors.clear();
    EXPECT_FALSE(Run(Default(), "local n = 0 " + work));
    EXPECT_NE(m_errors.All().find(ScriptState::kRunTooLongMessage), std::string::npos) << m_errors.All();
    m_errors.errors.clear();
    // The result is left unchecked; what matters is that this call returns and that the error
    // names the run as too long.
    Load(u"Endless");
    EXPECT_NE(m_errors.All().find(ScriptState::kRunTooLongMessage), std::string::npos) << m_errors.All();
}

} // namespace hosttest
