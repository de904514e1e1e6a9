/*
 * Asks the plug-in manager for apartment states and evaluates small Lua chunks in them to see what
 * a script can reach there. The first GetApartmentState call for a name builds the state, so tests
 * that change m_mask or write a root package do it before that call. Errors raised while a state
 * is built can be read back through m_errors.
 */
#include "HostTestKit.h"

namespace hosttest {

using ScriptStateSetUp = HostTest;

TEST_F(ScriptStateSetUp, anApartmentsStateIsMadeOnceAndFoundIgnoringCase)
{
    ScriptState* state = Default();
    ASSERT_NE(state, nullptr) << m_errors.All();
    // The lookup ignores case, so this must return the same pointer and not build a second state.
    EXPECT_EQ(m_manager->GetApartmentState(RefWString(u"default")), state);
    EXPECT_NE(m_manager->GetApartmentState(RefWString(u"Tools")), state);
    // Two names were asked for; a third entry would mean "default" got an apartment of its own.
    EXPECT_EQ(m_manager->GetApartments().size(), 2u);
    EXPECT_EQ(state->GetPackageResolver() != m_manager.get(), true) << "the state's own loader heads its chain";
}

TEST_F(ScriptStateSetUp, scriptsCannotReachFilesTheDebugLibraryOrTheSystem)
{
    ScriptState* state = Default();
    ASSERT_NE(state, nullptr);
    // Calling type() on an undefined global gives the text "nil" without raising an error, so one
    // expression covers the whole list.
    for (const char* name : {"dofile", "loadfile", "require", "module", "debug", "io", "os", "package"})
        EXPECT_EQ(Eval(state, std::string("return type(") + name + ")"), "nil") << name;
    // Native code keeps the debug library in the registry.
    lua_getfield(state->GetLuaState(), LUA_REGISTRYINDEX, "debug");
    EXPECT_TRUE(lua_istable(state->GetLuaState(), -1));
    // lua_getfield pushes one value whatever it finds, so a single pop restores the stack.
    lua_pop(state->GetLuaState(), 1);
}

TEST_F(ScriptStateSetUp, precompiledChunksAreRefusedByLoadAndLoadstring)
{
    ScriptState* state = Default();
    ASSERT_NE(state, nullptr);
    // string.dump gives a chunk with the precompiled signature; both loaders refuse it.
    EXPECT_EQ(Eval(state, "local f, e = loadstring(string.dump(function() return 1 end)) return e"),
              ScriptState::kBinaryChunkMessage);
    // load calls its reader until it returns nil; the given flag hands the chunk over once and
    // then ends the input.
    EXPECT_EQ(Eval(state, "local chunk = string.dump(function() return 1 end) local given = false "
                          "local f, e = load(function() if given then return nil end given = true return chunk end) "
                          "return e"),
              ScriptState::kBinaryChunkMessage);
    // Source text must still compile, which shows that only precompiled chunks are refused.
    EXPECT_EQ(Eval(state, "return loadstring('return 40 + 2')()"), "42");
}

TEST_F(ScriptStateSetUp, theRootNamespaceHoldsTheServiceClassesTheMaskAllows)
{
    ScriptState* state = Default();
    ASSERT_NE(state, nullptr);
    for (const char* name : {"Object", "Engine", "DataScope", "Plugin", "PluginData", "Shell", "ShellCommand",
                             "PluginManager"})
        EXPECT_EQ(Eval(state, std::string("return type(Morvane.") + name + ")"), "table") << name;
    EXPECT_EQ(Eval(state, "return Morvane.DataScope.Character"), "3");
    EXPECT_EQ(Eval(state, "return type(PluginDataScheduler)"), "nil");
}

TEST_F(ScriptStateSetUp, aDisallowedShellLeavesShellCommandInPlace)
{
    m_mask.Disallow(22);
    ScriptState* state = m_manager->GetApartmentState(RefWString(u"NoShell"));
    ASSERT_NE(state, nullptr);
    // Feature 22 governs Shell alone; ShellCommand stays registered without it.
    EXPECT_EQ(Eval(state, "return type(Morvane.Shell)"), "nil");
    EXPECT_EQ(Eval(state, "return type(Morvane.ShellCommand)"), "table");
}

TEST_F(ScriptStateSetUp, withThePlugInSystemDisallowedNoClassIsRegistered)
{
    m_mask.Disallow(1);
    ScriptState* state = m_manager->GetApartmentState(RefWString(u"Off"));
    ASSERT_NE(state, nullptr);
    // pairs raises an error on nil, so a result of "0" also proves that the Morvane table exists.
    // The '_' key is left out of the count.
    EXPECT_EQ(Eval(state, "local n = 0 for k in pairs(Morvane) do if k ~= '_' then n = n + 1 end end return n"), "0");
}

TEST_F(ScriptStateSetUp, aFailingRootImportLeavesNoApartment)
{
    // A file package of the root's name joins the native one; its error fails the import.
    Write("Morvane.lua", "error('broken root')");
    ScriptState* state = m_manager->GetApartmentState(RefWString(u"Broken"));
    EXPECT_EQ(state, nullptr);
    // The failed state must not stay listed, or a later lookup of the name could find it.
    EXPECT_TRUE(m_manager->GetApartments().empty());
    EXPECT_NE(m_errors.All().find("broken root"), std::string::npos) << m_errors.All();
    // A later call tries again with a fresh state.
    std::filesystem::remove(Plugins() + "/Morvane.lua");
    EXPECT_NE(m_manager->GetApartmentState(RefWString(u"Broken")), nullptr);
}

} // namespace hosttest
