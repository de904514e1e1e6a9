/*
 * Checks the wrapper around one Lua state: the libraries it opens, its lookup from a lua_State,
 * its memory and instruction limits and its error handling. Errors inside ProtectedCall are
 * reported to the engine's handler and then the state's, and the call returns false. Errors
 * outside one unwind to the innermost LuaPanicFrame, or end the process when there is none. The
 * last fixture feeds a precompiled chunk to each loader to see it refused.
 */
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/ScriptPackage.h"
#include "plugin/runtime/ScriptState.h"
#include "plugin/runtime/LuaTestHarness.h"
#include "support/TempHome.h"

using plugintest::LuaStateTest;

namespace {

// Runs as a "__gc" metamethod. Its upvalue points to a variable of the test, which receives
// whatever state the lookup finds at that moment.
int StateSeenInGc(lua_State* L)
{
    auto** seen = static_cast<ScriptState**>(lua_touserdata(L, lua_upvalueindex(1)));
    *seen = GetScriptStateOf(L);
    return 0;
}

} // namespace

class ScriptStateTest : public LuaStateTest {};

TEST_F(ScriptStateTest, opensOnlyTheLibrariesPluginsMayUseAndImport)
{
    for (const char* present : {"print", "pairs", "table", "string", "math", "import", "load", "loadstring"})
        EXPECT_FALSE(Global(present).IsNil()) << present;
    // These would give plugins file, process and introspection access, or a second way to load
    // modules beside import.
    for (const char* absent : {"io", "os", "package", "require", "debug"})
        EXPECT_TRUE(Global(absent).IsNil()) << absent;
    EXPECT_GT(state->GetBytesInUse(), 0u);
    EXPECT_EQ(GetScriptStateOf(L), state);
}

TEST_F(ScriptStateTest, findsItsStateDuringCloseButNotAfter)
{
    ScriptState* other = engine.CreateState();
    lua_State* otherL = other->GetLuaState();
    ScriptState* seen = nullptr;
    ScriptState** slot = &seen;
    // A block with a finalizer, kept alive by the global "keep", so that its "__gc" runs when the
    // state closes and not earlier.
    void* block = lua_newuserdata(otherL, 1);
    (void)block;
    lua_createtable(otherL, 0, 1);
    lua_pushlightuserdata(otherL, slot);
    // Takes the light userdata off the stack as its upvalue, which leaves the metatable at index
    // -2 for the next call.
    lua_pushcclosure(otherL, &StateSeenInGc, 1);
    lua_setfield(otherL, -2, "__gc");
    lua_setmetatable(otherL, -2);
    lua_setglobal(otherL, "keep");
    EXPECT_EQ(engine.GetStates().size(), 2u);
    other->Release();
    // The lookup must keep working until the close has finished, because finalizers of native
    // objects depend on it.
    EXPECT_EQ(seen, other);
    EXPECT_EQ(GetScriptStateOf(otherL), nullptr);
    EXPECT_EQ(engine.GetStates().size(), 1u);
}

TEST_F(ScriptStateTest, aMemoryLimitRefusesGrowthAndReportsToEngineThenState)
{
    const std::uint32_t before = state->GetBytesInUse();
    // Leaves room for 16 more bytes; the request for 64 below exceeds it.
    state->SetMemoryLimit(before + 16);
    void* refused = ScriptAllocator(state, nullptr, 0, 64);
    EXPECT_EQ(refused, nullptr);
    // A refused request must not be counted, or the state would drift towards its limit with each
    // failure.
    EXPECT_EQ(state->GetBytesInUse(), before);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "engine:memory");
    EXPECT_EQ(order[1], "state:memory");
    EXPECT_EQ(stateHandler.outOfMemory[0], ScriptState::kOutOfMemoryMessage);
    // A script that grows past the limit fails with a memory error instead of growing.
    state->SetMemoryLimit(before + 64 * 1024);
    EXPECT_NE(Run("local t = {} for i = 1, 1e7 do t[i] = tostring(i) end"), "");
    EXPECT_LE(state->GetBytesInUse(), before + 64 * 1024);
    // Zero lifts the limit, so that the cleanup can allocate freely again.
    state->SetMemoryLimit(0);
    lua_gc(L, LUA_GCCOLLECT, 0);
}

TEST_F(ScriptStateTest, aShrinkNeverFailsEvenAtTheLimit)
{
    // A null block with a new size is an allocation in Lua's allocator protocol; below, a new size
    // of 0 frees.
    void* block = ScriptAllocator(state, nullptr, 0, 256);
    ASSERT_NE(block, nullptr);
    // Far below what the state already uses, so a check of the total alone would refuse the
    // shrink. Lua relies on shrinking to succeed and cannot recover if it does not.
    state->SetMemoryLimit(1);
    void* smaller = ScriptAllocator(state, block, 256, 16);
    EXPECT_NE(smaller, nullptr);
    EXPECT_TRUE(order.empty());
    state->SetMemoryLimit(0);
    ScriptAllocator(state, smaller, 16, 0);
}

TEST_F(ScriptStateTest, protectedCallsRestoreCallDepthAndReportUnlessQuiet)
{
    // Calling a number is an error, which makes the shortest failing call possible.
    lua_pushnumber(L, 3);
    // The last argument asks for quiet: the call still fails, but neither handler hears of it.
    EXPECT_FALSE(state->GetStack()->ProtectedCall(0, 0, true));
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(state->GetCallDepth(), 0u);
    lua_pushnumber(L, 3);
    EXPECT_FALSE(state->GetStack()->ProtectedCall(0, 0, false));
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "engine:error");
    EXPECT_EQ(order[1], "state:error");
    // The depth has to return to 0 on the error path too; otherwise later calls would look nested.
    EXPECT_EQ(state->GetCallDepth(), 0u);
    ASSERT_EQ(luaL_loadstring(L, "return 1"), 0);
    EXPECT_TRUE(state->GetStack()->ProtectedCall(0, 1, false));
    EXPECT_EQ(state->GetStack()->PopResults(1)[0].ToNumber(), 1.0);
    EXPECT_EQ(state->GetCallDepth(), 0u);
}

TEST_F(ScriptStateTest, theInstructionBudgetEndsAnEndlessLoop)
{
    state->SetInstructionLimit(100000);
    // The inner pcall catches the first budget error and the outer loop starts again, so raising
    // the error once would not be enough. The limit must keep ending the code until the outermost
    // call returns.
    ASSERT_EQ(luaL_loadstring(L, "while true do pcall(function() while true do end end) end"), 0);
    EXPECT_FALSE(state->GetStack()->ProtectedCall(0, 0, false));
    ASSERT_FALSE(stateHandler.errors.empty());
    EXPECT_NE(stateHandler.errors.back().find(ScriptState::kRunTooLongMessage), std::string::npos);
    // The next call starts with a fresh budget.
    ASSERT_EQ(luaL_loadstring(L, "local n = 0 for i = 1, 10 do n = n + i end return n"), 0);
    EXPECT_TRUE(state->GetStack()->ProtectedCall(0, 1, false));
    lua_pop(L, 1);
    state->SetInstructionLimit(0);
}

TEST_F(ScriptStateTest, anErrorOutsideAProtectedCallUnwindsToThePanicFrame)
{
    // Run returns false when an error cut the function short. The formatted text "outside 7" stays
    // available through GetLastPanicMessage.
    const bool finished = LuaPanicFrame::Run([&] { state->RaiseError("outside %d", 7); });
    EXPECT_FALSE(finished);
    EXPECT_NE(std::string(GetLastPanicMessage().CStr()).find("outside 7"), std::string::npos);
    ASSERT_FALSE(stateHandler.errors.empty());
    // Unwinding skips the normal stack cleanup, so leftovers are cleared by hand.
    lua_settop(L, 0);
    // The state still runs code afterwards.
    EXPECT_EQ(Run("return 1 + 1", 0), "");
}

TEST_F(ScriptStateTest, nestedPanicFramesUnwindInnermostFirst)
{
    bool innerFinished = true;
    const bool outerFinished = LuaPanicFrame::Run([&] {
        // The inner error stops only the inner function; the outer one continues on the next line.
        innerFinished = LuaPanicFrame::Run([&] { state->RaiseError("inner"); });
        // Read here because the second error replaces the message.
        EXPECT_EQ(std::string(GetLastPanicMessage().CStr()).find("inner") != std::string::npos, true);
        state->RaiseError("outer");
    });
    EXPECT_FALSE(innerFinished);
    EXPECT_FALSE(outerFinished);
    EXPECT_NE(std::string(GetLastPanicMessage().CStr()).find("outer"), std::string::npos);
    // Both frames must have removed themselves although neither function finished.
    EXPECT_FALSE(LuaPanicFrame::IsActive());
    lua_settop(L, 0);
}

// Without a frame the error goes to the crash reporter, which ends the process by signal: never
// with a success code, as the Lua library's own exit would have looked to a caller.
TEST_F(ScriptStateTest, aPanicWithoutAFrameEndsTheProcessThroughTheCrashReporter)
{
    // In this style the child process runs the test afresh instead of continuing a fork of a
    // possibly threaded parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            lua_pushstring(L, "unframed");
            lua_error(L);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    lua_settop(L, 0);
}

TEST_F(ScriptStateTest, setGlobalsAndTablesOfTheState)
{
    LuaRef globals = state->GetGlobals();
    LuaRef fresh = state->NewTable();
    // An empty reference is refused and the old globals stay in place.
    EXPECT_FALSE(state->SetGlobals(LuaRef()));
    EXPECT_TRUE(state->SetGlobals(fresh));
    EXPECT_TRUE(state->GetGlobals().Equals(fresh));
    // Puts the original table back, so that teardown meets the state as the fixture made it.
    EXPECT_TRUE(state->SetGlobals(globals));
    EXPECT_TRUE(state->GetRegistry().IsTable());
}

// Every loader refuses a precompiled chunk with the same error.
class TextOnlyTest : public LuaStateTest {
protected:
    void SetUp() override
    {
        LuaStateTest::SetUp();
        // string.dump produces the bytecode that the loaders must reject.
        ASSERT_EQ(Run("dumped = string.dump(function() return 1 end)"), "");
        lua_getglobal(L, "dumped");
        std::size_t size = 0;
        // The size is needed because bytecode contains zero bytes. The pointer belongs to the Lua
        // string, so the bytes are written out before it is popped.
        const char* bytes = lua_tolstring(L, -1, &size);
        m_path = m_home.Path("dumped.lua");
        std::ofstream(m_path, std::ios::binary).write(bytes, static_cast<std::streamsize>(size));
        lua_pop(L, 1);
        lua_pushstring(L, m_path.c_str());
        lua_setglobal(L, "dumpedPath");
    }
    testsupport::TempHome m_home;
    std::string m_path;
};

TEST_F(TextOnlyTest, everyLoaderRefusesPrecompiledChunks)
{
    const std::string expected = ScriptState::kBinaryChunkMessage;
    // Level 0 keeps Lua from putting a position in front of the message, so that Run returns it
    // unchanged and it can be compared exactly.
    EXPECT_EQ(Run("local f, e = loadstring(dumped) assert(f == nil) error(e, 0)"), expected);
    // The reader function delivers the whole chunk once and then nil, which tells load that the
    // input has ended.
    EXPECT_EQ(Run("local sent = false local f, e = load(function() if sent then return nil end sent = true "
                  "return dumped end) assert(f == nil) error(e, 0)"),
              expected);
    EXPECT_EQ(Run("local f, e = loadfile(dumpedPath) assert(f == nil) error(e, 0)"), expected);
    // dofile raises the error itself, while the three loaders above return nil and the message.
    EXPECT_EQ(Run("dofile(dumpedPath)"), expected);
    EXPECT_FALSE(state->LoadFile(RefString(m_path.c_str())));
    ASSERT_FALSE(stateHandler.errors.empty());
    EXPECT_EQ(stateHandler.errors.back(), expected);
    auto* package = new FilePackage(RefString("Dumped"), RefString(m_path.c_str()), false);
    resolver.Add(package);
    // Cleared so that the first entry afterwards comes from the import, not from LoadFile above.
    stateHandler.errors.clear();
    EXPECT_NE(Run("import 'Dumped'"), "");
    ASSERT_FALSE(stateHandler.errors.empty());
    EXPECT_EQ(stateHandler.errors.front(), expected);
    // Source text still loads.
    EXPECT_EQ(Run("assert(loadstring('return 5')() == 5)"), "");
}
