/*
 * Checks saving and loading of plug-in data from script: which file a scope and key lead to, when
 * the work is done, what the handlers receive and which errors are raised. Outside plug-in
 * loading, requests are queued and handled in a batch once the fake clock has moved 15 seconds and
 * a frame runs, so tests advance m_world.now and then call Frame. While a plug-in loads, a load is
 * answered at once. Closing a state writes its queued saves early. Bad arguments and unusable
 * paths raise an error in the calling line, while a write that fails in the batch is reported to
 * the save's handler.
 */
#include "HostTestKit.h"

#include <sys/stat.h>

namespace hosttest {

class PluginData : public HostTest {
protected:
    // Where the account scope keeps a key: the fixture's account is named Account, and AllServers
    // stands in the place of a server name.
    std::string AccountFile(const std::string& key) const { return Prefs("PluginData/Account/AllServers/" + key + ".plugindata"); }
    // The error a script line raises ("" when it runs).
    std::string ErrorOf(ScriptState* state, const std::string& code)
    {
        // Errors pile up across calls, so the list is emptied first and the returned text belongs
        // to this code alone.
        m_errors.errors.clear();
        if (Run(state, code)) return "";
        return m_errors.All();
    }
};

TEST_F(PluginData, aSaveIsWrittenByTheBatch15SecondsLaterWithTheFilesOwnBytes)
{
    ScriptState* state = Default();
    ASSERT_TRUE(Run(state, "Morvane.PluginData.Save(Morvane.DataScope.Account, 'Settings', {Size = 2})")) << m_errors.All();
    m_world.Frame();
    EXPECT_FALSE(std::filesystem::exists(AccountFile("Settings")));
    // One second short of the delay: still no file. The next second makes exactly 15, and that is
    // enough.
    m_world.now += 14;
    m_world.Frame();
    EXPECT_FALSE(std::filesystem::exists(AccountFile("Settings")));
    m_world.now += 1;
    m_world.Frame();
    // Lines end in CR LF, members are indented by a tab and numbers carry six decimals, so 2
    // becomes 2.000000. The bytes are compared exactly.
    EXPECT_EQ(ReadText(AccountFile("Settings")), "return \r\n{\r\n\t[\"Size\"] = 2.000000\r\n}");
    // Only the manager's own request stands: the scheduler dropped its with the empty queues.
    for (UIElementObserver* observer : m_world.observers)
        EXPECT_EQ(observer, static_cast<UIElementObserver*>(m_manager.get()));
}

TEST_F(PluginData, theScopesUseTheirFoldersAndLoadHandsTheValueToTheHandlerLater)
{
    // Character scope needs a player in the world; without one the save raises an error, as the
    // table of faults below shows.
    m_world.player = FakePlayer();
    ScriptState* state = Default();
    ASSERT_TRUE(Run(state, "local D = Morvane.DataScope local P = Morvane.PluginData "
                           "P.Save(D.Server, 'S', 'server') P.Save(D.Character, 'C', 0.1) "
                           "P.Save(1.9, 'A', true, function(ok, text) saved = tostring(ok) .. '[' .. text .. ']' end)"))
        << m_errors.All();
    m_world.now += 15;
    m_world.Frame();
    // Server scope puts AllCharacters where character scope puts the character's name, here Hero.
    // A plain value is written straight after "return", without a table.
    EXPECT_EQ(ReadText(Prefs("PluginData/Account/Server/AllCharacters/S.plugindata")), "return \"server\"");
    EXPECT_EQ(ReadText(Prefs("PluginData/Account/Server/Hero/C.plugindata")), "return 0.100000");
    // The fractional scope 1.9 was accepted, and a successful save hands its handler true and an
    // empty text.
    EXPECT_EQ(Eval(state, "return saved"), "true[]");
    ASSERT_TRUE(Run(state, "Morvane.PluginData.Load(3, 'C', function(v) loaded = v end) "
                           "direct = Morvane.PluginData.Load(1, 'Never', function(v) never = tostring(v) end)"));
    // Before the batch neither handler has run, and Load itself returned nothing.
    EXPECT_EQ(Eval(state, "return tostring(loaded) .. tostring(direct)"), "nilnil");
    m_world.now += 15;
    m_world.Frame();
    // A key that was never saved still gets its handler called, with nil, so a script can tell
    // that the answer has come.
    EXPECT_EQ(Eval(state, "return tostring(loaded) .. ' ' .. never"), "0.1 nil");
}

TEST_F(PluginData, duringPlugInLoadingLoadIsImmediate)
{
    // Written before the load below, which reads the file with no frame or clock step in between.
    ASSERT_TRUE(m_home.WriteFile("prefs/PluginData/Account/AllServers/Kept.plugindata", "return {n = 7}"));
    WritePlugin("A", "Reader",
                "local v = Morvane.PluginData.Load(1, 'Kept', function(x) seen = x.n end)\n"
                "direct = v.n\n"
                "none = Morvane.PluginData.Load(1, 'Missing')\n");
    m_manager->RefreshAvailablePlugins();
    ASSERT_TRUE(m_manager->LoadPluginIntoApartment(RefWString(u"Reader"))) << m_errors.All();
    // The two sevens are the value Load returned and the value its handler received; both came
    // while the main package was running. The last part is nil for a key without a file. That call
    // also passes no handler, which is allowed while loading and an error otherwise.
    EXPECT_EQ(Eval(Default(), "return A.Reader.direct .. A.Reader.seen .. tostring(A.Reader.none)"), "77nil");
}

TEST_F(PluginData, dataFilesRunWithAnEmptyEnvironmentAndMustLoadAsText)
{
    ScriptState* state = Default();
    ASSERT_TRUE(m_home.WriteFile("prefs/PluginData/Account/AllServers/Sneaky.plugindata", "return Morvane"));
    ASSERT_TRUE(m_home.WriteFile("prefs/PluginData/Account/AllServers/Calls.plugindata", "return print('x')"));
    ASSERT_TRUE(m_home.WriteFile("prefs/PluginData/Account/AllServers/Broken.plugindata", "return {"));
    ASSERT_TRUE(m_home.WriteFile("prefs/PluginData/Account/AllServers/Binary.plugindata", "\x1bLua"));
    lua_State* L = state->GetLuaState();
    // Puts the state into the condition of loading a plug-in, so that Load reads at once and its
    // errors surface in the line being run instead of in a later batch.
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, "LoadingPlugin");
    // In an empty environment the name Morvane is just an unset global, so the file yields nil and
    // no access to the API. The same rule makes print nil in the next file, and calling it fails.
    EXPECT_EQ(Eval(state, "return tostring(Morvane.PluginData.Load(1, 'Sneaky'))"), "nil");
    EXPECT_NE(ErrorOf(state, "Morvane.PluginData.Load(1, 'Calls')").find("Invalid data!"), std::string::npos);
    EXPECT_NE(ErrorOf(state, "Morvane.PluginData.Load(1, 'Broken')").find("Unable to parse file!"), std::string::npos);
    // These bytes begin a precompiled Lua chunk. They are refused in the same way as text that
    // does not parse.
    EXPECT_NE(ErrorOf(state, "Morvane.PluginData.Load(1, 'Binary')").find("Unable to parse file!"), std::string::npos);
    // Ends the pretended loading. Between setting and clearing stand EXPECT checks and no ASSERT,
    // so a failed check does not skip this.
    lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, "LoadingPlugin");
}

// A line of script and a part of the error text it must raise. The text is searched for, as Lua
// may put a position in front of it.
struct DataErrorCase {
    const char* code;
    const char* message;
};

class PluginDataErrors : public PluginData, public ::testing::WithParamInterface<DataErrorCase> {};

TEST_P(PluginDataErrors, eachFaultRaisesItsText)
{
    ScriptState* state = Default();
    const std::string error = ErrorOf(state, GetParam().code);
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << GetParam().code << "\n" << error;
}

// A key of 65 characters is too long, while one of 64 passes in a test of its own. The escaped
// bytes 195 and 169 are the UTF-8 form of an accented letter, so letters beyond ASCII are refused
// too. Scopes run from 1 to 3, with 0 and 4 just outside. The last two rows use character scope
// without a player, where Save and Load answer with different texts.
INSTANTIATE_TEST_SUITE_P(
    Table, PluginDataErrors,
    ::testing::Values(
        DataErrorCase{"Morvane.PluginData.Save(1, '', 1)", "The key has no value!"},
        DataErrorCase{"Morvane.PluginData.Save(1, string.rep('k', 65), 1)", "The key must be less than 64 characters long!"},
        DataErrorCase{"Morvane.PluginData.Save(1, 'a.b', 1)", "The key contains invalid characters!"},
        DataErrorCase{"Morvane.PluginData.Save(1, 'a-b', 1)", "The key contains invalid characters!"},
        DataErrorCase{"Morvane.PluginData.Save(1, 'caf\\195\\169', 1)", "The key contains invalid characters!"},
        DataErrorCase{"Morvane.PluginData.Save(4, 'k', 1)", "Invalid data scope!"},
        DataErrorCase{"Morvane.PluginData.Load(0, 'k', function() end)", "Invalid data scope!"},
        DataErrorCase{"Morvane.PluginData.Load(1, 'k')", "The data load event handler must be specified and a valid function."},
        DataErrorCase{"Morvane.PluginData.Load(1, 'k', {})", "The data load event handler must be specified and a valid function."},
        DataErrorCase{"Morvane.PluginData.Save(3, 'k', 1)", "Failed to save character data."},
        DataErrorCase{"Morvane.PluginData.Load(3, 'k', function() end)", "Unable to build path information!"}));

TEST_F(PluginData, missingAndServerControlledNamesAreCheckedBeforeAnyPathIsMade)
{
    ScriptState* state = Default();
    // An empty name means that the scope is not known yet and gets the scope's own message. A name
    // that is present but unusable gets the path message in the loop below.
    m_manager->SetDataScope(RefWString(u""), RefWString(u"Server"));
    EXPECT_NE(ErrorOf(state, "Morvane.PluginData.Save(1, 'k', 1)").find("Failed to save account data."), std::string::npos);
    m_manager->SetDataScope(RefWString(u"Account"), RefWString(u""));
    EXPECT_NE(ErrorOf(state, "Morvane.PluginData.Save(2, 'k', 1)").find("Failed to save server data."), std::string::npos);
    // Names with a separator, a colon or two dots in a row are refused. "x..y" shows that the dots
    // count anywhere in the name, not just as a whole part.
    for (const char16_t* bad : {u"..", u"a/b", u"a\\b", u"c:", u"x..y"}) {
        m_manager->SetDataScope(RefWString(bad), RefWString(u"Server"));
        EXPECT_NE(ErrorOf(state, "Morvane.PluginData.Save(1, 'k', 1)").find("Unable to build path information!"),
                  std::string::npos);
        EXPECT_NE(ErrorOf(state, "Morvane.PluginData.Load(1, 'k', function() end)").find("Unable to build path information!"),
                  std::string::npos);
    }
    m_world.player = FakePlayer();
    // The character name becomes a folder as well, so it passes through the same check as the
    // account name.
    m_world.character = RefWString(u"../Hero");
    m_manager->SetDataScope(RefWString(u"Account"), RefWString(u"Server"));
    EXPECT_NE(ErrorOf(state, "Morvane.PluginData.Save(3, 'k', 1)").find("Unable to build path information!"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Prefs("PluginData/Hero")));
}

TEST_F(PluginData, aKeyOf64CharactersIsAcceptedAndTwoSavesInABatchLeaveTheLater)
{
    ScriptState* state = Default();
    const std::string key(64, 'K');
    // Both saves wait in the same batch and go to the same file, so the order of the calls decides
    // what remains.
    ASSERT_TRUE(Run(state, "Morvane.PluginData.Save(1, string.rep('K', 64), 1) Morvane.PluginData.Save(1, string.rep('K', 64), 2)"));
    m_world.now += 15;
    m_world.Frame();
    EXPECT_EQ(ReadText(AccountFile(key)), "return 2.000000");
}

TEST_F(PluginData, aFailedWriteIsReportedToTheHandlerAndKeepsWhatWasThere)
{
    ScriptState* state = Default();
    // A folder where the file would go: the replacement cannot be made.
    std::filesystem::create_directories(AccountFile("Blocked"));
    // Save itself raises nothing, since the fault does not show until the batch tries to write;
    // the handler then gets false and a text.
    ASSERT_TRUE(Run(state, "Morvane.PluginData.Save(1, 'Blocked', 5, function(ok, text) result = tostring(ok) .. ' ' .. text end)"));
    m_world.now += 15;
    m_world.Frame();
    EXPECT_EQ(Eval(state, "return result"), "false Internal error while attempting to save data.");
    EXPECT_TRUE(std::filesystem::is_directory(AccountFile("Blocked")));
}

// Data files that are links out of the data folder, a FIFO and a device, and an account folder
// that is a link out: each read is refused with an error, each write reported as failed, and
// nothing outside is read or written.
TEST_F(PluginData, dataReadOrWrittenThroughALinkOutOfItsFolderIsRefused)
{
    namespace fs = std::filesystem;
    ScriptState* state = Default();
    ASSERT_TRUE(m_home.WriteFile("outside/outside.plugindata", "return {leaked = 'OUTSIDE DATA'}"));
    ASSERT_TRUE(m_home.WriteFile("outside/datadir/indir.plugindata", "return {fromOutside = true}"));
    fs::create_directories(Prefs("PluginData/Account/AllServers"));
    fs::create_symlink(m_home.Path("outside/outside.plugindata"), AccountFile("outside"));
    fs::create_symlink("/dev/zero", AccountFile("zero"));
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a load
    // that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(AccountFile("fifo").c_str(), 0600), 0);
    // The load is refused in the call itself, before anything is queued. The handler would set
    // leaked, which is checked to be nil further down.
    const auto refusedLoad = [&](const char* key) {
        return ErrorOf(state, std::string("Morvane.PluginData.Load(1, '") + key + "', function(v) leaked = v end)")
                   .find(kDataOutsideFolder) != std::string::npos;
    };
    for (const char* key : {"outside", "zero", "fifo"}) EXPECT_TRUE(refusedLoad(key)) << key;
    // Unlike the load, the save is accepted at first and fails in the batch, so the refusal is
    // read from the handler's argument.
    ASSERT_TRUE(Run(state, "Morvane.PluginData.Save(1, 'outside', {x = 1}, function(ok) saved = tostring(ok) end)"));
    m_world.now += 15;
    m_world.Frame();
    EXPECT_EQ(Eval(state, "return saved .. tostring(leaked)"), "falsenil");
    EXPECT_EQ(ReadText(m_home.Path("outside/outside.plugindata")), "return {leaked = 'OUTSIDE DATA'}");
    // The account's folder itself a link out.
    fs::remove_all(Prefs("PluginData/Account/AllServers"));
    // Now the data file is an ordinary file and its folder is the link, so checking the last part
    // of the path alone would let it through. Removing the old folder deleted the links inside it,
    // not what they pointed to.
    fs::create_symlink(m_home.Path("outside/datadir"), Prefs("PluginData/Account/AllServers"));
    EXPECT_TRUE(refusedLoad("indir"));
    ASSERT_TRUE(Run(state, "Morvane.PluginData.Save(1, 'written', {x = 'THROUGH THE LINK'}, function(ok) saved = tostring(ok) end)"));
    m_world.now += 15;
    m_world.Frame();
    EXPECT_EQ(Eval(state, "return saved"), "false");
    EXPECT_FALSE(fs::exists(m_home.Path("outside/datadir/written.plugindata")));
    // A server's folder that is a link out: no folder is made through it.
    m_world.player = FakePlayer();
    fs::create_symlink(m_home.Path("outside"), Prefs("PluginData/Account/Server"));
    // No handler is given: what counts is that the character's folder is not created on the other
    // side of the link.
    ASSERT_TRUE(Run(state, "Morvane.PluginData.Save(3, 'c', 1)"));
    m_world.now += 15;
    m_world.Frame();
    EXPECT_FALSE(fs::exists(m_home.Path("outside/Hero")));
}

TEST_F(PluginData, closingAStateWritesItsSavesAndDropsItsLoads)
{
    WritePlugin("A", "Closer", "");
    m_manager->RefreshAvailablePlugins();
    ASSERT_TRUE(m_manager->LoadPluginIntoApartment(RefWString(u"Closer")));
    ScriptState* state = Default();
    // Both requests are still queued when the state is closed, as neither the clock nor a frame
    // moves in this test.
    ASSERT_TRUE(Run(state, "Morvane.PluginData.Save(1, 'AtClose', 'kept') "
                           "Morvane.PluginData.Load(1, 'AtClose', function() Morvane.Shell.WriteLine('load ran') end)"));
    EXPECT_TRUE(m_manager->UnloadScriptState(RefWString(u"Default")));
    // The save is written during the unload, without the 15 second wait, so a script's last save
    // is not lost with its state.
    EXPECT_EQ(ReadText(AccountFile("AtClose")), "return \"kept\"");
    EXPECT_EQ(ReadText(Prefs("Script.log")).find("load ran"), std::string::npos);
    // With the state gone no request for frame updates remains, not even the manager's own.
    EXPECT_TRUE(m_world.observers.empty());
}

TEST_F(PluginData, withoutTheObjectClassNoSchedulerCanBeHad)
{
    // Set before the state is first asked for, so the state lives under the restriction from its
    // start. Save then raises a general refusal in place of one of the data texts.
    m_mask.Disallow(2);
    ScriptState* state = m_manager->GetApartmentState(RefWString(u"Bare"));
    ASSERT_NE(state, nullptr);
    EXPECT_NE(ErrorOf(state, "Morvane.PluginData.Save(1, 'k', 1)").find("The game is unable to perform the requested operation."),
              std::string::npos);
}

} // namespace hosttest
