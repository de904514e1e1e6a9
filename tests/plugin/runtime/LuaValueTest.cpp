/*
 * Exercises how values, table references and native closures cross between C++ and Lua, and how
 * events fired from C++ reach script handlers. Tests typically define globals with Run, fetch them
 * with Global and act on them from C++, reading the outcome from the stack, from script tables or
 * from the recording handlers. The natives at the top return what they were called with, so
 * scripts can check it too. The deferred-event test also depends on the engine's frame time: a
 * spent frame queues calls, and later frames run them. Values pushed or left behind must be
 * removed before a test ends, because the fixture compares the stack height.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "plugin/runtime/LuaTestHarness.h"
#include "plugin/runtime/NativeClosure.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

using plugintest::LuaStateTest;

namespace {

int g_nativeRuns = 0;

// Gives the script its own argument count. The C++ return value tells how many results were
// pushed.
std::int32_t CountingNative(CallFrame* frame)
{
    ++g_nativeRuns;
    lua_pushnumber(frame->GetLuaState(), frame->GetArgCount());
    return 1;
}

std::int32_t ReportUpvalues(CallFrame* frame)
{
    lua_State* L = frame->GetLuaState();
    lua_Debug info;
    // Level 0 is the function now running, which is this closure itself, and "u" fills in its
    // number of upvalues.
    lua_getstack(L, 0, &info);
    lua_getinfo(L, "u", &info);
    lua_pushnumber(L, info.nups);
    // Bound values are counted from 0, so this is the third one.
    frame->Bound(2).Push(L);
    return 2;
}

// A closure reaches the probe only through a raw pointer in a light userdata, so the probe must
// outlive every call made through it.
struct FunctorProbe final : NativeFunctor {
    std::int32_t Invoke(CallFrame* frame) override
    {
        ++calls;
        lua_pushboolean(frame->GetLuaState(), 1);
        return 1;
    }
    int calls = 0;
};

} // namespace

class LuaValueTest : public LuaStateTest {};

// The expected kind and conversions of the value that the code returns.
struct ValueCase {
    const char* code;
    int tag;
    bool toBoolean;
    double toNumber;
    const char* toString;
};

TEST_F(LuaValueTest, valuesTakenFromTheStackKeepTheirKindAndConversions)
{
    // ToBoolean does not follow Lua's truth rule: numbers and strings give false, while a table
    // gives true. A Lua function is taken as nil, but a C function such as print keeps a kind of
    // its own. 1e15 becomes "1e+15", as in Lua's %.14g format, which switches to an exponent from
    // 1e14 on. The string with an embedded zero is compared only up to that zero.
    const ValueCase cases[] = {
        {"return nil", LuaValue::kNil, false, 0, ""},
        {"return true", LuaValue::kBoolean, true, 0, ""},
        {"return 0.1", LuaValue::kNumber, false, 0.1, "0.1"},
        {"return 1e15", LuaValue::kNumber, false, 1e15, "1e+15"},
        {"return 'abc'", LuaValue::kString, false, 0, "abc"},
        {"return 'a\\0b'", LuaValue::kString, false, 0, "a"},
        {"return function() end", LuaValue::kNil, false, 0, ""},
        {"return print", LuaValue::kCFunction, false, 0, ""},
        {"return {}", LuaValue::kReference, true, 0, ""},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_EQ(Run(c.code, 1), "");
        // The value is examined after its stack slot is popped, so it must not depend on that
        // slot.
        const LuaValue value = LuaValue::FromStack(*state->GetStack(), -1);
        lua_pop(L, 1);
        EXPECT_EQ(value.GetTag(), c.tag);
        EXPECT_EQ(value.ToBoolean(), c.toBoolean);
        EXPECT_EQ(value.ToNumber(), c.toNumber);
        EXPECT_STREQ(value.ToString().CStr(), c.toString);
        // ToRef gives a non-empty reference only for the table case; numbers, strings and
        // functions are not turned into references.
        EXPECT_EQ(value.ToRef().IsEmpty(), c.tag != LuaValue::kReference);
        // Copies keep the kind; a reference copy takes a registry entry of its own.
        const LuaValue copy = value;
        EXPECT_EQ(copy.GetTag(), value.GetTag());
    }
}

TEST_F(LuaValueTest, referencesPushedOntoAnotherStateArriveAsNil)
{
    // A reference is a number in one state's registry and would name something unrelated in
    // another. Pushing it elsewhere therefore yields nil.
    ScriptState* other = engine.CreateState();
    lua_State* otherL = other->GetLuaState();
    const LuaRef table = state->NewTable();
    const LuaValue value(table);
    const int otherTop = lua_gettop(otherL);
    table.Push(otherL);
    value.Push(otherL);
    table.Index(LuaValue("x")).Push(otherL);
    // Each of the three pushes still leaves exactly one value, so code that counts on one slot per
    // push keeps working.
    EXPECT_TRUE(lua_isnil(otherL, -1) && lua_isnil(otherL, -2) && lua_isnil(otherL, -3));
    lua_settop(otherL, otherTop);
    {
        // The inner block ends this reference's life before the other state is released, since its
        // registry entry belongs to that state.
        const LuaRef foreign = other->NewTable();
        EXPECT_FALSE(table.Equals(foreign));
    }
    other->Release();
}

TEST_F(LuaValueTest, refsCompareCopyAndIndex)
{
    const LuaRef empty;
    ASSERT_EQ(Run("nilValue = nil falseValue = false number = 3"), "");
    // An empty reference equals nil but not false.
    EXPECT_TRUE(empty.Equals(Global("nilValue")));
    EXPECT_FALSE(empty.Equals(Global("falseValue")));
    LuaRef table = state->NewTable();
    LuaRef copy = table;
    // The copy has a registry entry of its own, yet both entries name the same table, so a write
    // through one is seen through the other.
    EXPECT_NE(copy.GetRefNumber(), table.GetRefNumber());
    EXPECT_TRUE(copy.Equals(table));
    table[LuaValue("a")].SetInt(-5);
    // The missing "b" is made into a table on the way to "c". The value stays unsigned: it reads
    // back as 4294967295 and not as -1.
    table[LuaValue("b")][LuaValue("c")].SetUInt(0xFFFFFFFFu);
    EXPECT_EQ(copy.Index(LuaValue("a")).GetRef().ToNumber(), -5.0);
    EXPECT_EQ(copy.Index(LuaValue("b")).Index(LuaValue("c")).GetRef().ToNumber(), 4294967295.0);
    // Creating access turns a non-table into a table; checking access raises.
    LuaRef number = Global("number");
    EXPECT_FALSE(LuaPanicFrame::Run([&] { number.Index(LuaValue("x")); }));
    EXPECT_NE(std::string(GetLastPanicMessage().CStr()).find("Attempt to index a non table object."),
              std::string::npos);
    // Removes what the raised error left on the stack.
    lua_settop(L, 0);
    number[LuaValue("x")].SetBoolean(true);
    EXPECT_TRUE(number.IsTable());
    // Assigning an empty reference removes the key.
    table[LuaValue("a")].SetRef(LuaRef());
    EXPECT_TRUE(table.Index(LuaValue("a")).GetRef().IsNil());
}

TEST_F(LuaValueTest, iteratesPairsAndArraysGrowByTheBufferRule)
{
    LuaRef table = state->NewTable();
    // An empty table's iterator starts out equal to the end.
    EXPECT_FALSE(table.Begin() != LuaTableIterator::End());
    for (int i = 1; i <= 3; ++i) table[LuaValue(static_cast<double>(i))].SetInt(i * 10);
    double sum = 0;
    int pairs = 0;
    // Lua does not fix the order of traversal, so only the count and the sum, 10 + 20 + 30 = 60,
    // are checked.
    for (LuaTableIterator it = table.Begin(); it != LuaTableIterator::End(); it.Next()) {
        sum += it.value.ToNumber();
        ++pairs;
    }
    EXPECT_EQ(pairs, 3);
    EXPECT_EQ(sum, 60.0);
    LuaValueArray values;
    EXPECT_TRUE(values.Reserve(0));
    // The first element brings the capacity from 0 to 4.
    values.Append(LuaValue(true));
    EXPECT_EQ(values.GetCapacity(), 4u);
    // With one element held, Reserve(0) is refused and the element stays; on the empty array above
    // it succeeded.
    EXPECT_FALSE(values.Reserve(0));
    EXPECT_EQ(values.GetCount(), 1u);
    // Four more make five elements, one more than the capacity of 4, so it doubles to 8.
    for (int i = 0; i < 4; ++i) values.Append(LuaValue(1.0));
    EXPECT_EQ(values.GetCapacity(), 8u);
    LuaValueArray copy;
    copy = values;
    EXPECT_EQ(copy.GetCount(), 5u);
    // Clear gives up the storage as well as the elements.
    values.Clear();
    EXPECT_EQ(values.GetCapacity(), 0u);
}

TEST_F(LuaValueTest, callsReportErrorsAndLeaveTheStackAsItWas)
{
    // The last argument is the number of results wanted. Calling an empty reference gives no
    // results and reports nothing, as the single error counted below confirms.
    EXPECT_EQ(LuaRef().Call(1).GetCount(), 0u);
    ASSERT_EQ(Run("function add(a, b) return a + b end function fail() error('no') end"), "");
    const LuaValueArray sum = Global("add").Call(LuaValue(2.0), LuaValue(3.0), 1);
    ASSERT_EQ(sum.GetCount(), 1u);
    EXPECT_EQ(sum[0].ToNumber(), 5.0);
    // The script error does not reach the C++ caller: the call returns an empty array and the
    // state's handler gets the message.
    EXPECT_EQ(Global("fail").Call(1).GetCount(), 0u);
    ASSERT_EQ(stateHandler.errors.size(), 1u);
    EXPECT_NE(stateHandler.errors[0].find("no"), std::string::npos);
}

TEST_F(LuaValueTest, aClosureCarriesItsBoundValuesAsUpvalues)
{
    LuaValueArray bound;
    bound.Append(LuaValue(1.0));
    bound.Append(LuaValue("two"));
    bound.Append(LuaValue("three"));
    LuaValue(NativeClosure(&ReportUpvalues, bound)).Push(L);
    lua_setglobal(L, "report");
    ASSERT_EQ(Run("return report()", 2), "");
    // Three bound values plus two upvalues that the closure keeps for itself make 5.
    EXPECT_EQ(lua_tonumber(L, -2), 5.0);
    EXPECT_STREQ(lua_tostring(L, -1), "three");
    lua_pop(L, 2);
}

TEST_F(LuaValueTest, aNativeCalledFromACoroutineRunsAsOnTheMainThread)
{
    g_nativeRuns = 0;
    LuaValue(NativeClosure(&CountingNative)).Push(L);
    lua_setglobal(L, "native");
    ASSERT_EQ(Run("return native(1, 2)", 1), "");
    EXPECT_EQ(lua_tonumber(L, -1), 2.0);
    lua_pop(L, 1);
    // Results must land on the coroutine that made the call, not on the main thread. The first
    // resume yields the 1 from native(1), the second returns the 3 from native(1, 2, 3), and the
    // wrapped coroutine returns 2.
    ASSERT_EQ(Run("local co = coroutine.create(function() local r = native(1) coroutine.yield(r) return native(1, 2, 3) end) "
                  "local ok, r = coroutine.resume(co) assert(ok and r == 1, tostring(r)) "
                  "ok, r = coroutine.resume(co) assert(ok and r == 3, tostring(r)) "
                  "assert(coroutine.wrap(function() return native(7, 8) end)() == 2)"),
              "");
    // One run on the main thread, two in the first coroutine and one in the wrapped one.
    EXPECT_EQ(g_nativeRuns, 4);
}

TEST_F(LuaValueTest, aBoundFunctorNeedsExactlyOneBoundValue)
{
    FunctorProbe probe;
    LuaValueArray one;
    one.Append(LuaValue::LightUserdata(&probe));
    LuaValue(NativeClosure(&CallBoundFunctor, one)).Push(L);
    lua_setglobal(L, "good");
    // Appending to this copy leaves the one-element array unchanged.
    LuaValueArray two = one;
    two.Append(LuaValue(true));
    LuaValue(NativeClosure(&CallBoundFunctor, two)).Push(L);
    lua_setglobal(L, "bad");
    LuaValue(NativeClosure(&CallBoundFunctor)).Push(L);
    lua_setglobal(L, "none");
    EXPECT_EQ(Run("assert(good() == true)"), "");
    EXPECT_EQ(probe.calls, 1);
    // Two bound values and none at all both end in a Lua error, which Run returns as text; neither
    // reaches the probe.
    EXPECT_NE(Run("bad()").find("Internal script error."), std::string::npos);
    EXPECT_NE(Run("none()").find("Internal script error."), std::string::npos);
}

TEST_F(LuaValueTest, namedEventsReachFunctionsTablesAndCallableTables)
{
    // A handler may be a function, an array of functions or a table with __call. The callable
    // tables also hold a member function, which shows whether the table was called as a whole or
    // member by member.
    ASSERT_EQ(Run("calls = {} obj = {} args = {}\n"
                  "plain = {} plain.Moved = function(o, a) calls[#calls + 1] = (o == obj and a == args) end\n"
                  "many = {} many.Moved = {function() calls[#calls + 1] = 1 end, function() error('one fails') end,"
                  " function() calls[#calls + 1] = 3 end}\n"
                  "callable = {} callable.Moved = setmetatable({function() calls[#calls + 1] = 'member' end},"
                  " {__call = function() calls[#calls + 1] = 'whole' end})\n"
                  "broken = {} broken.Moved = setmetatable({function() calls[#calls + 1] = 'member' end},"
                  " {__call = function() error('call fails') end})\n"
                  "number = {Moved = 5} text = {Moved = 'x'} none = {}"),
              "");
    const RefString moved("Moved");
    // Returns the number of entries and empties the list, so each check counts only what happened
    // since the last one.
    const auto calls = [&] {
        lua_getglobal(L, "calls");
        const int n = static_cast<int>(lua_objlen(L, -1));
        lua_pop(L, 1);
        EXPECT_EQ(Run("calls = {}"), "");
        return n;
    };
    LuaRef object = Global("obj");
    LuaRef plain = Global("plain");
    plain[LuaValue("Moved")].Push(L);
    lua_pop(L, 1);
    EXPECT_TRUE(FireNamedEvent(moved, Global("plain"), Global("args")));
    EXPECT_EQ(calls(), 1);
    EXPECT_TRUE(FireNamedEvent(moved, Global("many"), Global("args")));
    // The middle handler fails and is reported, but the third still runs: entries 1 and 3.
    EXPECT_EQ(calls(), 2);
    EXPECT_EQ(stateHandler.errors.size(), 1u);
    EXPECT_TRUE(FireNamedEvent(moved, Global("callable"), Global("args")));
    // A working __call takes the event for the whole table, so the member is not called as well.
    EXPECT_EQ(calls(), 1);
    // Earlier failures stay in the list, so the check below compares with this count instead of
    // zero.
    const std::size_t reported = stateHandler.errors.size();
    EXPECT_TRUE(FireNamedEvent(moved, Global("broken"), Global("args")));
    // When __call fails, the members are called instead, and that failure is not reported.
    EXPECT_EQ(calls(), 1);
    EXPECT_EQ(stateHandler.errors.size(), reported);
    // A number, a string or a missing field is no handler, and the result is false.
    for (const char* name : {"number", "text", "none"}) EXPECT_FALSE(FireNamedEvent(moved, Global(name), LuaRef()));
    EXPECT_FALSE(FireNamedEvent(moved, LuaRef(), LuaRef()));
    (void)object;
}

// Once the plug-ins have spent the frame's time, an event's handler call waits for the next
// frame instead of being lost; the calls kept run in order, a frame's own update is not kept, and
// the list is bounded.
TEST_F(LuaValueTest, aRefusedEventWaitsForTheNextFrameInOrder)
{
    // The first handler records "wrong" if its argument is no longer the same args table, so the
    // test also covers that a waiting call keeps its argument.
    ASSERT_EQ(Run("seen = {} args = {}\n"
                  "first = {Moved = function(o, a) seen[#seen + 1] = (a == args) and 'first' or 'wrong' end}\n"
                  "second = {Moved = {function() seen[#seen + 1] = 'second' end}}\n"
                  "ticker = {Update = function() seen[#seen + 1] = 'update' end}"),
              "");
    // Joins the recorded names with spaces and empties the list, so each check sees only new
    // calls.
    const auto seen = [&] {
        lua_getglobal(L, "seen");
        std::string out;
        const int n = static_cast<int>(lua_objlen(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            out += (out.empty() ? "" : " ") + std::string(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        EXPECT_EQ(Run("seen = {}"), "");
        return out;
    };
    // Must be set before spendTheFrame is used: its endless script loop has no exit of its own and
    // ends only when the engine cuts it off.
    engine.SetFrameTimeLimit(2000);
    const auto spendTheFrame = [&] {
        engine.BeginFrame();
        // A new function each time: one that overruns three times is disabled.
        ASSERT_EQ(Run("spinner = {Spin = function() while true do end end}"), "");
        FireNamedEvent(RefString("Spin"), Global("spinner"), LuaRef());
        // A failed ASSERT leaves only this lambda; the test itself goes on.
        ASSERT_GE(engine.GetFrameTimeUsed(), 2000u);
    };
    spendTheFrame();
    const RefString moved("Moved");
    // The result is true although the handler has not run yet, so it does not tell a caller that
    // the call has taken place.
    EXPECT_TRUE(FireNamedEvent(moved, Global("first"), Global("args")));
    EXPECT_TRUE(FireNamedEvent(moved, Global("second"), Global("args")));
    EXPECT_TRUE(FireNamedEvent(RefString("Update"), Global("ticker"), LuaRef(), EventDelivery::ThisFrameOnly));
    EXPECT_EQ(seen(), "");
    // Two and not three: Update was fired for this frame only, so it is dropped even though its
    // call returned true.
    EXPECT_EQ(CountDeferredEvents(state), 2u);

    // A frame that is spent again before they run keeps them waiting.
    spendTheFrame();
    // No time is left in this frame, so nothing runs and nothing is taken off the list.
    RunDeferredEvents(engine);
    EXPECT_EQ(seen(), "");
    EXPECT_EQ(CountDeferredEvents(state), 2u);

    engine.BeginFrame();
    RunDeferredEvents(engine);
    EXPECT_EQ(seen(), "first second");
    EXPECT_EQ(CountDeferredEvents(state), 0u);

    // Past the bound a call is lost, and the plug-in is told once.
    spendTheFrame();
    // Taken after the frame is spent, so only reports made during the flood are looked at.
    const std::size_t before = stateHandler.errors.size();
    // Ten calls more than the list can hold; the handler would add one entry for each call that
    // runs.
    for (std::uint32_t i = 0; i < kDeferredEventLimit + 10; ++i) FireNamedEvent(moved, Global("second"), LuaRef());
    EXPECT_EQ(CountDeferredEvents(state), kDeferredEventLimit);
    std::size_t told = 0;
    // Counts only the message about lost calls, so other reports in the list do not disturb the
    // result.
    for (std::size_t i = before; i < stateHandler.errors.size(); ++i)
        told += stateHandler.errors[i].find(kDeferredEventLostMessage) != std::string::npos;
    EXPECT_EQ(told, 1u);
    // They run over as many frames as their time takes, each one once.
    for (int frame = 0; frame < 1000 && CountDeferredEvents(state) > 0; ++frame) {
        engine.BeginFrame();
        RunDeferredEvents(engine);
    }
    EXPECT_EQ(CountDeferredEvents(state), 0u);
    lua_getglobal(L, "seen");
    // The list was emptied by the last seen(), so an exact match shows that no waiting call ran
    // twice and the ten lost ones did not run.
    EXPECT_EQ(lua_objlen(L, -1), kDeferredEventLimit);
    lua_pop(L, 1);
    engine.SetFrameTimeLimit(0);
}

// Raw fields skip the metatable when read (a non-table becomes a table first); the stack hands
// out its top value and the values from an index up.
TEST_F(LuaValueTest, rawFieldsTextFieldsAndStackValues)
{
    ASSERT_EQ(Run("proxied = setmetatable({own = 1}, {__index = {inherited = 2}}) number = 4"), "");
    LuaRef proxied = Global("proxied");
    // Bracket access follows __index and finds 2, while the raw read of the same key gives nil.
    EXPECT_EQ(proxied[LuaValue("inherited")].GetRef().ToNumber(), 2.0);
    EXPECT_TRUE(proxied.RawField(LuaValue("inherited")).GetRef().IsNil());
    EXPECT_EQ(proxied.RawField(LuaValue("own")).GetRef().ToNumber(), 1.0);
    LuaRef number = Global("number");
    number.RawField(LuaValue("x")) = RefString("text");
    ASSERT_TRUE(number.IsTable());
    EXPECT_STREQ(number.Index(LuaValue("x")).GetRef().ToString().CStr(), "text");

    LuaStack* stack = state->GetStack();
    // Index 0 names no value, so the result is empty.
    EXPECT_EQ(stack->GetValues(0).GetCount(), 0u);
    lua_pushnumber(L, 1);
    lua_pushstring(L, "two");
    lua_pushboolean(L, 1);
    // One minus the argument count of a three-argument call skips its first argument.
    const LuaValueArray lastTwo = stack->GetValues(1 - 3);
    ASSERT_EQ(lastTwo.GetCount(), 2u);
    EXPECT_STREQ(lastTwo[0].ToString().CStr(), "two");
    EXPECT_EQ(stack->GetValues(-3).GetCount(), 3u);
    // Unlike GetValues, this removes the value it returns, leaving two.
    EXPECT_TRUE(stack->PopValue().ToBoolean());
    EXPECT_EQ(lua_gettop(L), 2);
    lua_pop(L, 2);
}
