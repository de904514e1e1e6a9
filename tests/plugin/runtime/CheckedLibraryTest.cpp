/*
 * Runs short Lua chunks in a limited script state and compares what they return, or the error they
 * raise, with expected text. The chunks go through one helper that compiles them, runs them by the
 * runtime's protected call and turns the results into a single string. Most tests are therefore
 * tables of code and answer, while the ones on finalizers, time limits and native objects also
 * drive the state directly. Tests that need other limits set them before their first chunk,
 * because the fixture's defaults apply from construction.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "plugin/runtime/CheckedLibrary.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaTestHarness.h"
#include "plugin/runtime/ScriptState.h"

using plugintest::LuaStateTest;

namespace {

// A state under a budget, as plug-ins run; results are joined with spaces.
class CheckedLibraryTest : public LuaStateTest {
protected:
    // The memory limit is set relative to what the state already uses, so the 16 MiB are all for
    // the test's chunks, however much the loaded libraries take up.
    CheckedLibraryTest()
    {
        state->SetMemoryLimit(state->GetBytesInUse() + 16 * 1024 * 1024);
        state->SetInstructionLimit(2000000);
    }
    // The results of a chunk run through the runtime's protected call, or "error: <text>".
    std::string Results(const std::string& code)
    {
        // Results are whatever lies above this mark after the call, and each way out sets the
        // stack back to it, so one test can call this many times without the stack growing.
        const int top = lua_gettop(L);
        // An expression, else a block.
        if (luaL_loadstring(L, ("return " + code).c_str()) != 0) {
            // Drops the compile error of the first attempt. Chunks such as "local p = ..." or "for
            // ... end" cannot follow "return", so they get here and are compiled again as they
            // stand.
            lua_settop(L, top);
            if (luaL_loadstring(L, code.c_str()) != 0) {
                // The text is copied before the stack is cut back, since the pointer from
                // lua_tostring is only good while the value is on the stack.
                std::string error = lua_tostring(L, -1);
                lua_settop(L, top);
                return "syntax: " + error;
            }
        }
        // The handler's list keeps errors of earlier calls. Comparing sizes makes sure the text
        // reported belongs to this call; a failure that recorded nothing comes back as "error: ?".
        const std::size_t before = stateHandler.errors.size();
        if (!state->GetStack()->ProtectedCall(0, LUA_MULTRET, false)) {
            lua_settop(L, top);
            return "error: " + (stateHandler.errors.size() > before ? stateHandler.errors.back() : std::string("?"));
        }
        std::string out;
        // Lua's own tostring is called because lua_tostring gives null for nil and booleans. Each
        // round pops the text it made, so the top of the stack, and with it the loop's end, stays
        // the same. A chunk returning 1, nil gives "1 nil", and one returning nothing gives an
        // empty string.
        for (int i = top + 1; i <= lua_gettop(L); ++i) {
            if (i > top + 1) out += ' ';
            lua_getglobal(L, "tostring");
            lua_pushvalue(L, i);
            lua_call(L, 1, 1);
            out += lua_tostring(L, -1);
            lua_pop(L, 1);
        }
        lua_settop(L, top);
        return out;
    }
    static bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
};

// The expected text is the whole answer where a test uses EXPECT_EQ, and only a part of the
// message where it uses Contains.
struct Case {
    const char* code;
    const char* expected;
};

// The pattern functions answer as the library's own over what scripts normally ask of them.
TEST_F(CheckedLibraryTest, patternFunctionsMatchAsTheLibrarysOwn)
{
    // Edge cases worth knowing: a start past the end is pulled back, so finding '' in 'abc' from
    // 10 gives the empty match "4 3". An empty pattern matches before each character and at the
    // end, hence four dashes for 'abc'. A name the replacement table lacks leaves its match as it
    // was but is still counted, so '$name is $age' reports 2.
    const Case cases[] = {
        {"string.find('hello world', 'o w')", "5 7"},
        {"string.find('hello', 'l+')", "3 4"},
        {"string.find('hello', 'xyz')", "nil"},
        {"string.find('a.b', '.', 1, true)", "2 2"},
        {"string.find('abc', '', 10)", "4 3"},
        {"string.find('abc', 'c', -1)", "3 3"},
        {"string.find('hello', '(l)(l)')", "3 4 l l"},
        {"string.match('key = value', '(%w+)%s*=%s*(%w+)')", "key value"},
        {"string.match('hello', '()ll()')", "3 5"},
        {"string.match('  trim  ', '^%s*(.-)%s*$')", "trim"},
        {"string.match('x [[y]] z', '%b[]')", "[[y]]"},
        {"string.match('THE (quick) fox', '%f[%a]%a+', 5)", "quick"},
        {"string.match('abcabc', '(abc)%1')", "abc"},
        {"string.match('2024-12-31', '(%d+)-(%d+)-(%d+)$')", "2024 12 31"},
        {"string.match('a1_B2', '^[%a_][%w_]*$')", "a1_B2"},
        {"string.match('x-y', '[^%-]+$')", "y"},
        {"string.match('tab\\there', '%c')", "\t"},
        {"('hello'):match('.-l')", "hel"},
        {"string.gsub('hello world', 'o', '0')", "hell0 w0rld 2"},
        {"string.gsub('abc', '%w', '%0%0')", "aabbcc 3"},
        {"string.gsub('abc', '', '-')", "-a-b-c- 4"},
        {"string.gsub('hello world', '(%w+)', '<%1>')", "<hello> <world> 2"},
        {"string.gsub('$name is $age', '%$(%w+)', {name = 'x'})", "x is $age 2"},
        {"string.gsub('abc', '%w', function(c) return c:upper() .. '.' end)", "A.B.C. 3"},
        {"string.gsub('abc', '^a', 'x')", "xbc 1"},
        {"string.gsub('aaa', 'a', 'b', 2)", "bba 2"},
        {"string.gsub('100%', '%%', ' percent')", "100 percent 1"},
        {"(function() local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t + 1] = k .. v end "
         "return table.concat(t, ',') end)()",
         "a1,b2"},
        {"(function() local n = 0 for w in ('abc'):gmatch('x*') do n = n + 1 end return n end)()", "4"},
        {"(function() local t = {} for p in ('a b'):gmatch('()') do t[#t + 1] = p end return table.concat(t, ',') end)()",
         "1,2,3,4"},
    };
    for (const Case& c : cases) EXPECT_EQ(Results(c.code), c.expected) << c.code;
}

TEST_F(CheckedLibraryTest, malformedPatternsAreErrors)
{
    // The last two cases go past limits of the matcher and not of the syntax: 300 optional items
    // that each match nest too deeply, and 40 opened captures are more than it can hold.
    const Case cases[] = {
        {"string.find('a', '%')", "malformed pattern (ends with '%')"},
        {"string.find('a', '[a')", "malformed pattern (missing ']')"},
        {"string.match('a', '(a')", "unfinished capture"},
        {"string.match('a', 'a)')", "invalid pattern capture"},
        {"string.gsub('a', '(a)', '%2')", "invalid capture index"},
        {"string.match('a', '%1')", "invalid capture index"},
        {"string.match('a', '%b')", "unbalanced pattern"},
        {"string.match('a', '%fa')", "missing '[' after '%f' in pattern"},
        {"string.gsub('a', 'a', true)", "string/function/table expected"},
        {"string.gsub('a', 'a', function() return {} end)", "invalid replacement value (a table)"},
        {"string.find(string.rep('a', 300), string.rep('a?', 300))", "pattern too complex"},
        {"string.find('a', string.rep('(', 40))", "too many captures"},
    };
    for (const Case& c : cases) {
        // Both parts must be there, so a chunk that merely returned the words as a value would not
        // pass.
        const std::string result = Results(c.code);
        EXPECT_TRUE(Contains(result, "error: ") && Contains(result, c.expected)) << c.code << " -> " << result;
    }
}

// Each of these ran in C for as long as the script liked; now each ends as a too long call.
TEST_F(CheckedLibraryTest, workInCOnScriptInputCountsAgainstTheBudget)
{
    // Each chunk runs few Lua instructions but causes huge work in C. Thirty 'a?' before thirty
    // 'a' and a 'b' that never comes make the matcher try about 2^30 combinations. The plain
    // search has 500,000 possible starts, each comparing 500,000 equal characters before the 'b'
    // fails, about 2.5 * 10^11 steps.
    for (const char* code : {
             "string.rep('a', 30):find(string.rep('a?', 30) .. string.rep('a', 30) .. 'b')",
             "string.rep('a', 30):match(string.rep('a*', 30) .. 'b')",
             "string.gsub(string.rep('a', 30), string.rep('a?', 30) .. string.rep('a', 30) .. 'b', '')",
             "string.find(string.rep('a', 1000000), string.rep('a', 500000) .. 'b', 1, true)",
             "for i = 1, 100000 do collectgarbage('collect') end",
         }) {
        EXPECT_TRUE(Contains(Results(code), ScriptState::kRunTooLongMessage)) << code;
    }
}

// Library work in C charged by its size: past the budget a call ends as too long, whatever the
// few instructions it runs; within it each function answers as the library's own.
TEST_F(CheckedLibraryTest, sortsCompilesAndMadeTextAreChargedByTheirSize)
{
    // The instruction limit is lowered so these sizes exceed it, and the memory limit raised so
    // the large strings fit. Otherwise a chunk could end for lack of memory and the test would see
    // a different message.
    state->SetInstructionLimit(500000);
    state->SetMemoryLimit(state->GetBytesInUse() + 64 * 1024 * 1024);
    // The two gsub chunks each build 400 * 50,000 = 20,000,000 characters, one from a replacement
    // string and one from a function, which fits in 64 MiB. The concat over an empty table would
    // fail at index 1 with an error of its own, so its range of 1e6 has to be charged before the
    // elements are read.
    for (const char* code : {
             "(function() local t = {} for i = 1, 20000 do t[i] = (i * 7919) % 20000 end table.sort(t) end)()",
             "loadstring(string.rep('x = 1 ', 40000))",
             "(function() local done = false return load(function() if done then return nil end done = true "
             "return string.rep('x = 1 ', 40000) end) end)()",
             "table.concat({}, '', 1, 1e6)",
             "#table.concat({string.rep('x', 2^19), string.rep('y', 2^19)}, string.rep('-', 2^20), 1, 2) .. "
             "#table.concat((function() local s, t = string.rep('x', 2^19), {} for i = 1, 20 do t[i] = s end return t end)())",
             "#string.format('%s%s%s%s', string.rep('x', 2621440), '', string.rep('y', 2621440), string.rep('z', 2621440))",
             "#string.rep('x', 400):gsub('x', string.rep('%0', 50000))",
             "#string.rep('x', 400):gsub('x', function() return string.rep('y', 50000) end)",
         }) {
        EXPECT_TRUE(Contains(Results(code), ScriptState::kRunTooLongMessage)) << code;
    }
    // Small inputs under the same lowered limit, including errors: the messages must still name
    // the function and argument as a script would expect, and a failed comparison inside sort must
    // still reach pcall.
    const Case cases[] = {
        {"(function() local t = {3, 1, 2} table.sort(t) return table.concat(t, ',') end)()", "1,2,3"},
        {"(function() local t = {3, 1, 2} table.sort(t, function(a, b) return a > b end) return table.concat(t, ',') end)()",
         "3,2,1"},
        {"table.concat({1, 2, 3}, ', ', 2)", "2, 3"},
        {"string.format('%5.2f|%s|%d', 3.14159, 'x', 7)", " 3.14|x|7"},
        {"loadstring('return 1 + 1')()", "2"},
        {"select(2, pcall(function() return string.format('%d', 'x') end)):find(\"bad argument #2 to 'format'\", 1, true) ~= nil", "true"},
        {"select(2, pcall(table.sort, {1, 'x'})):find('attempt to compare', 1, true) ~= nil", "true"},
        {"string.gsub('abc', '%w', '%0%0')", "aabbcc 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(Results(c.code), c.expected) << c.code;
}

TEST_F(CheckedLibraryTest, repUnpackAndInsertAreSafeOverTheirWholeRange)
{
    // An empty string repeated 1e15 times is still empty, so it is answered and not refused.
    // Unpacking from -1 to 1 covers the indexes -1, 0 and 1, which gives "nil nil 1", and a start
    // that is not a number gives no results. An insert at 3 into an empty table is accepted and
    // leaves a gap before it.
    const Case cases[] = {
        {"string.rep('ab', 3)", "ababab"},
        {"string.rep('x', 0)", ""},
        {"string.rep('x', -5)", ""},
        {"string.rep('', 1e15)", ""},
        {"#string.rep('abc', 100000)", "300000"},
        {"unpack({1, 2, 3})", "1 2 3"},
        {"unpack({1, 2, 3}, 2)", "2 3"},
        {"unpack({1, 2, 3}, 2, 4)", "2 3 nil"},
        {"select('#', unpack({}, 1, 0))", "0"},
        {"unpack({1, 2}, -1, 1)", "nil nil 1"},
        {"select('#', unpack({}, 0/0, 1))", "0"},
        {"(function() local t = {1, 2, 3} table.insert(t, 2, 9) table.insert(t, 7) return table.concat(t, ',') end)()",
         "1,9,2,3,7"},
        {"(function() local t = {} table.insert(t, 3, 'x') return t[3] end)()", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(Results(c.code), c.expected) << c.code;
    // The first would need 2^41 bytes from a count that does not fit in 32 bits. The second has a
    // modest count, but 1024 * 2^20 is 2^30 bytes, so the product has to be checked and not just
    // the count.
    for (const char* refused : {"string.rep('ab', 2^40)", "string.rep(string.rep('x', 1024), 2^20)"})
        EXPECT_TRUE(Contains(Results(refused), "resulting string too large")) << refused;
    // From -2^31 to 2^31 - 1 there are 2^32 values, a count that becomes 0 in 32 bits and would
    // look like an empty range. The bounds of 1e300 fit in no integer type, so they must be caught
    // before any conversion.
    for (const char* refused : {"unpack({}, -2^31, 2^31 - 1)", "unpack({}, 1, 1e300)", "unpack({}, -1e300, 1)", "unpack({}, 1, 8001)"})
        EXPECT_TRUE(Contains(Results(refused), "too many results to unpack")) << refused;
    for (const char* refused : {"table.insert({}, 2^40, 1)", "table.insert({}, -2^31 + 2, 1)", "table.insert({}, -2^31, 1)",
                                "table.insert({1}, 0, 1)"})
        EXPECT_TRUE(Contains(Results(refused), "position out of bounds")) << refused;
    EXPECT_TRUE(Contains(Results("table.insert({}, 1, 2, 3)"), "wrong number of arguments to 'insert'"));
}

TEST_F(CheckedLibraryTest, collectorSettingsAreHeldWithinBounds)
{
    // Setting a value returns the one before it, so the second call shows what the first really
    // stored: the 0 was raised to the minimum. The same trick below shows 1e9 lowered to the
    // maximum.
    EXPECT_EQ(Results("collectgarbage('setpause', 0) return collectgarbage('setpause', 200)"),
              std::to_string(kMinCollectorPause));
    EXPECT_EQ(Results("collectgarbage('setstepmul', 1e9) return collectgarbage('setstepmul', 200)"),
              std::to_string(kMaxCollectorStepMultiplier));
    // The amount of memory in use varies from run to run, so only the type of the answer is
    // checked.
    EXPECT_EQ(Results("type(collectgarbage('count'))"), "number");
    EXPECT_EQ(Results("type(collectgarbage('step', 1e12))"), "boolean");
    EXPECT_EQ(Results("collectgarbage()"), "0");
    EXPECT_TRUE(Contains(Results("collectgarbage('bogus')"), "invalid option"));
}

TEST_F(CheckedLibraryTest, aProxysMetatableWorksThroughItsStandIn)
{
    // What getmetatable returns is a table the script may write to, and handlers put there must
    // act on the proxy itself. A proxy made from another shares its metatable. In the finalizer
    // case the result goes through a global, because the proxy is gone by the time it is read.
    const Case cases[] = {
        {"(function() local p = newproxy(true) getmetatable(p).__index = function(_, k) return k .. '!' end return p.x end)()",
         "x!"},
        {"(function() local p = newproxy(true) getmetatable(p).__len = function() return 7 end return #p end)()", "7"},
        {"(function() local p = newproxy(true) local f = function() end getmetatable(p).__gc = f "
         "return getmetatable(p).__gc == f end)()",
         "true"},
        {"getmetatable(newproxy(false))", "nil"},
        {"(function() local p = newproxy(true) return getmetatable(newproxy(p)) == getmetatable(p) end)()", "true"},
        // The real metatable never reaches the script, not even by clearing the stand-in's lock.
        {"(function() local p = newproxy(true) local m = getmetatable(p) m.__metatable = nil "
         "return getmetatable(p) == m end)()",
         "true"},
        {"(function() local p = newproxy(true) getmetatable(p).__metatable = 'locked' return getmetatable(p) end)()",
         "locked"},
        {"(function() seen = nil local p = newproxy(true) getmetatable(p).__gc = function(x) seen = type(x) end "
         "p = nil collectgarbage() return seen end)()",
         "userdata"},
    };
    for (const Case& c : cases) EXPECT_EQ(Results(c.code), c.expected) << c.code;
    EXPECT_TRUE(Contains(Results("newproxy({})"), "boolean or proxy expected"));
    // A proxy made with false has no metatable to share, so it is refused just like a plain table.
    EXPECT_TRUE(Contains(Results("newproxy(newproxy(false))"), "boolean or proxy expected"));
}

TEST_F(CheckedLibraryTest, finalizersRunProtectedUnderTheBudgetWhereverTheyRun)
{
    // Outside any call: the per-frame step and a full collection.
    EXPECT_EQ(Results("for i = 1, 3 do local p = newproxy(true) getmetatable(p).__gc = function() error('from gc') end end"),
              "");
    // The full collection runs the finalizers of any proxies still left from the loop. Their
    // errors must arrive at the handler, one for each of the three proxies, and not escape into
    // this C++ code.
    state->CollectGarbage();
    std::size_t raised = 0;
    for (const std::string& error : stateHandler.errors) raised += Contains(error, "from gc") ? 1 : 0;
    EXPECT_EQ(raised, 3u);
    EXPECT_EQ(Results("local p = newproxy(true) getmetatable(p).__gc = function() while true do end end"), "");
    // This finalizer never returns by itself, so only the budget can end it. Small steps are
    // repeated until the collector reaches it, and the cap of 2000 frames keeps the test finite if
    // it never does.
    for (int frame = 0; frame < 2000 && !state->RanTooLong(); ++frame) state->StepGarbageCollector(20);
    EXPECT_TRUE(state->RanTooLong());
    EXPECT_TRUE(Contains(stateHandler.errors.back(), ScriptState::kRunTooLongMessage));
    // The next call has a budget of its own.
    EXPECT_EQ(Results("1 + 1"), "2");
}

TEST_F(CheckedLibraryTest, nestedCoroutinesEndAtTheCStackLimit)
{
    // With the instruction limit off, the nesting depth is what has to stop the chunk.
    state->SetInstructionLimit(0);
    // Each level resumes a new coroutine from inside the last, which uses C stack every time. The
    // error is raised again with level 0, so no positions are added and the innermost message
    // comes out through all the levels.
    EXPECT_TRUE(Contains(Results("(function() local function f(n) if n == 0 then return 0 end "
                                 "local ok, r = coroutine.resume(coroutine.create(f), n - 1) if not ok then error(r, 0) end "
                                 "return r + 1 end return f(100000) end)()"),
                         "C stack overflow"));
}

TEST_F(CheckedLibraryTest, theWallClockEndsACallTooWithoutAnInstructionLimit)
{
    state->SetInstructionLimit(0);
    state->SetTimeLimit(20000);
    EXPECT_TRUE(Contains(Results("while true do end"), ScriptState::kRunTooLongMessage));
    // The loop runs on the coroutine's own Lua thread, so the clock must be checked there too and
    // the error must come back out through the wrapper.
    EXPECT_TRUE(Contains(Results("local co = coroutine.wrap(function() while true do end end) co()"),
                         ScriptState::kRunTooLongMessage));
    EXPECT_EQ(Results("1 + 1"), "2");
    state->SetTimeLimit(0);
}

TEST_F(CheckedLibraryTest, nativeObjectBlocksAreCountedAndRefusedPastTheLimit)
{
    // The state may already own blocks, so the limit and the later checks are relative to this
    // count.
    const std::uint32_t before = state->GetNativeObjectCount();
    state->SetNativeObjectLimit(before + 2);
    EXPECT_EQ(state->RefuseNativeObject(), nullptr);
    for (int i = 0; i < 2; ++i) {
        // The object pointer is null because the block is what counts here. Storing it in a global
        // pops it and keeps it from being collected.
        ASSERT_NE(PushScriptObjectBlock(L, nullptr, 1, &ReleaseScriptObject<1>), nullptr);
        lua_setglobal(L, ("block" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(state->GetNativeObjectCount(), before + 2);
    EXPECT_STREQ(state->RefuseNativeObject(), ScriptState::kTooManyObjectsMessage);
    EXPECT_EQ(PushScriptObjectBlock(L, nullptr, 1, &ReleaseScriptObject<1>), nullptr);
    // Clearing both globals and collecting releases the blocks, which must bring the count down
    // again and not just free the memory.
    EXPECT_EQ(Run("block0 = nil block1 = nil collectgarbage()"), "");
    EXPECT_EQ(state->GetNativeObjectCount(), before);
    state->SetNativeObjectLimit(0);
}

} // namespace
