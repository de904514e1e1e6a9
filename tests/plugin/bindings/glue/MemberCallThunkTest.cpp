/*
 * Drives small native classes from Lua chunks to pin down how script calls reach C++ member
 * functions and constructors. The fixture defines the test classes in a fresh state and keeps one
 * object in the global "thing", which the tests call through scripts and, in places, reach through
 * its native pointer. An empty string from Run means that the chunk raised nothing, so most
 * expectations are Lua asserts inside the chunk. Leaks are caught in two ways: a shared count of
 * live natives, checked again at teardown, and a count of registry references before and after
 * repeated failures.
 */
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "plugin/bindings/glue/ThingClass.h"
#include "plugin/runtime/LuaTestHarness.h"

using plugintest::LuaStateTest;

namespace {

// Live registry references: luaL_ref keeps its free list as numbers in the registry's integer
// keys, so every other value under a positive integer key is a live reference.
int CountRegistryReferences(lua_State* L)
{
    int count = 0;
    // lua_next takes the previous key from the stack; nil asks for the first pair.
    lua_pushnil(L);
    while (lua_next(L, LUA_REGISTRYINDEX) != 0) {
        // The type test on the key comes first because lua_tonumber also accepts numeric strings.
        // On a key that is already a number it converts nothing in place, which lua_next depends
        // on. A reference to a number value would not be counted.
        if (lua_type(L, -2) == LUA_TNUMBER && lua_tonumber(L, -2) >= 1 && lua_type(L, -1) != LUA_TNUMBER) ++count;
        // Pops the value only; the key stays for the next lua_next, which removes it at the end of
        // the walk.
        lua_pop(L, 1);
    }
    return count;
}

std::int32_t InitializeNilObject(CallFrame* frame)
{
    // A reference that has a state but holds nil.
    lua_pushnil(frame->GetLuaState());
    const LuaRef nilRef = LuaRef::FromStack(frame->GetLuaState(), -1);
    // The reference was taken first, so the stack can go back to its former height without losing
    // it.
    lua_pop(frame->GetLuaState(), 1);
    return InitializeScriptObject<gluetest::ThingClass>(nilRef, LuaValueArray());
}

} // namespace

// Gives each test a bound T.Thing in the global "thing" and demands at the end that no native is
// still alive. A test that makes further globals holding objects, or further states, has to let go
// of them itself.
class MemberCallThunkTest : public LuaStateTest {
protected:
    void SetUp() override
    {
        // The base goes first because the class definitions need the state it provides.
        LuaStateTest::SetUp();
        gluetest::DefineTestClasses(state);
        ASSERT_EQ(Run("thing = T.Thing()"), "");
    }
    void TearDown() override
    {
        // Dropping both globals leaves the objects unreachable. The second collection picks up
        // what the finalizers of the first one released.
        ASSERT_EQ(Run("thing = nil T = nil collectgarbage() collectgarbage()"), "");
        // Counted before the base teardown: closing a Lua state finalizes what is left in it,
        // which could hide an object that was still being held.
        EXPECT_EQ(gluetest::g_live, 0) << "a native outlived its script object";
        LuaStateTest::TearDown();
    }
};

TEST_F(MemberCallThunkTest, argumentsConvertByTheTypeOfTheParameter)
{
    // One chunk per conversion rule; "what" is printed when the chunk fails.
    struct Case {
        const char* what;
        const char* code; // runs with thing bound; asserts inside
    };
    // The cases share one "thing", so values carry over from one to the next. That is why many
    // first store another value: SetInt(5) before SetInt(nil) proves that 0 was written and not
    // merely left there. For wrapping, -1 becomes 4294967295 and 4294967296, which is 2^32,
    // becomes 0. In the colon call the class table takes the place of the number and reads as 0,
    // so the result is 0 and 21 is an ignored extra. Cases that store a peer end with it null,
    // since those objects are locals of their chunk.
    const Case cases[] = {
        {"int truncates toward zero", "thing:SetInt(10.9) assert(thing:GetInt() == 10) thing:SetInt(-10.9) assert(thing:GetInt() == -10)"},
        {"int reads numeric strings", "thing:SetInt('12') assert(thing:GetInt() == 12)"},
        {"int reads nil, tables and text as 0", "thing:SetInt(5) thing:SetInt(nil) assert(thing:GetInt() == 0)"
                                                " thing:SetInt(5) thing:SetInt({}) assert(thing:GetInt() == 0)"
                                                " thing:SetInt(5) thing:SetInt('abc') assert(thing:GetInt() == 0)"},
        {"int of NaN and huge numbers takes the checked rule", "thing:SetInt(0/0) assert(thing:GetInt() == -2147483648)"
                                                               " thing:SetInt(1e300) assert(thing:GetInt() == -2147483648)"
                                                               " thing:SetInt(-1e300) assert(thing:GetInt() == -2147483648)"},
        {"extra arguments are ignored", "thing:SetInt(3, 4, 5) assert(thing:GetInt() == 3)"},
        {"a missing argument reads as nil", "thing:SetInt(7) thing:SetInt() assert(thing:GetInt() == 0)"},
        {"unsigned keeps the low 32 bits", "thing:SetUnsigned(-1) assert(thing:GetUnsigned() == 4294967295)"
                                           " thing:SetUnsigned(4294967296) assert(thing:GetUnsigned() == 0)"
                                           " thing:SetUnsigned(0/0) assert(thing:GetUnsigned() == 0)"},
        {"float widens its single-precision value", "thing:SetFloat(0.1) assert(thing:GetFloat() == 0.10000000149011612)"},
        {"double passes unchanged", "assert(thing:GetDouble() == 0.5)"},
        {"bool is true for 0 and the empty string", "thing:SetBool(0) assert(thing:GetBool() == true)"
                                                    " thing:SetBool('') assert(thing:GetBool() == true)"
                                                    " thing:SetBool(nil) assert(thing:GetBool() == false)"
                                                    " thing:SetBool(true) thing:SetBool(false) assert(thing:GetBool() == false)"},
        {"strings end at a zero byte", "thing:SetText('ab\\0cd') assert(thing:GetText() == 'ab')"
                                       " thing:SetBytes('xy\\0z') assert(thing:GetBytes() == 'xy')"},
        {"strings read numbers and nil", "thing:SetText(42) assert(thing:GetText() == '42')"
                                         " thing:SetText(nil) assert(thing:GetText() == '')"
                                         " thing:SetText({}) assert(thing:GetText() == '')"},
        {"wide strings cross as UTF-8", "thing:SetText('\\195\\169t\\195\\169') assert(thing:GetText() == '\\195\\169t\\195\\169')"},
        {"narrow bytes pass unconverted", "thing:SetBytes('\\255\\254') assert(thing:GetBytes() == '\\255\\254')"},
        {"Float3 reads x, y and z as numbers", "thing:SetRotation({x = 1}) local r = thing:GetRotation()"
                                               " assert(r.x == 1 and r.y == 0 and r.z == 0)"
                                               " thing:SetRotation({x = '2', y = true}) r = thing:GetRotation()"
                                               " assert(r.x == 2 and r.y == 0 and r.z == 0 and r ~= thing:GetRotation())"},
        {"Float3 of a non-table writes nothing", "thing:SetRotation({x = 1, y = 2, z = 3}) thing:SetRotation(5)"
                                                 " local r = thing:GetRotation() assert(r.x == 0 and r.y == 0 and r.z == 0)"},
        {"Float3 reads z, then y, then x", "local seen = '' thing:SetRotation(setmetatable({}, {__index = function(_, k)"
                                           " seen = seen .. k return 1 end})) assert(seen == 'zyx')"},
        {"an integer pair gives two values", "thing:SetInt(4) local a, b = thing:GetPair() assert(a == 4 and b == -4)"
                                             " local first = thing:GetPair() assert(first == 4)"
                                             " assert(select('#', thing:GetPair()) == 2)"},
        {"objects of the wrong class arrive as null", "local peer = T.Thing() thing:SetPeer(peer) assert(thing:GetPeer() == peer)"
                                                      " thing:SetPeer(5) assert(thing:GetPeer() == nil)"
                                                      " thing:SetPeer(T.Other()) assert(thing:GetPeer() == nil)"
                                                      " thing:SetPeer({}) assert(thing:GetPeer() == nil)"},
        {"objects of a derived class pass", "local s = T.Special() thing:SetPeer(s) assert(thing:GetPeer() == s) thing:SetPeer(nil)"},
        {"references carry any value", "local f = function() end thing:SetRef(f) assert(thing:GetRef() == f)"
                                       " thing:SetRef(nil) assert(thing:GetRef() == nil)"},
        {"static functions read from argument 1", "assert(T.Thing.DoubleIt(21) == 42) assert(T.Thing.DoubleIt() == 0)"},
        {"a colon call passes the class table as argument 1", "assert(T.Thing:DoubleIt(21) == 0)"},
        {"the script state is no argument", "assert(T.Thing.CountArguments(1, 2, 3) == 3) assert(T.Thing.CountArguments() == 0)"},
        {"a list of wide strings becomes an array", "local l = T.Thing.ListTwo() assert(#l == 2 and l[1] == 'a\\195\\169' and l[2] == 'b')"},
        {"three parameters convert each", "thing:SetThree(2.5, 0, 'w') assert(thing:GetInt() == 2 and thing:GetBool() and thing:GetText() == 'w')"},
    };
    // EXPECT rather than ASSERT, so one broken rule does not hide the results of the rules after
    // it.
    for (const Case& c : cases) EXPECT_EQ(Run(c.code), "") << c.what;
}

// Calls methods with a self that is missing, of the wrong type or of the wrong class, and compares
// the complete error text, so a change in wording or position shows up.
TEST_F(MemberCallThunkTest, aBadSelfRaisesBehindThePositionAndCallsNothing)
{
    struct Case {
        const char* what;
        const char* call;
    };
    // Methods are taken from the class tables so that a foreign value can be passed as self. The
    // IsSpecial case goes from base to derived: a plain Thing must be refused where a Special is
    // required, although the reverse is allowed.
    const Case cases[] = {
        {"a plain table", "T.Thing.GetInt({})"},
        {"a dot call without arguments", "thing.GetInt()"},
        {"a number", "T.Thing.SetInt(5, 1)"},
        {"an object of another class", "T.Thing.SetInt(T.Other(), 1)"},
        {"an object of the base class for a derived method", "T.Special.IsSpecial(thing)"},
        {"a table without __implementation of its own", "T.Thing.SetInt(setmetatable({}, {__index = T.Thing}), 1)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(std::string("local ok, e = pcall(function() ") + c.call +
                      " end)\n"
                      "assert(not ok) assert(e == 'test:1: Invaild member function call.', e)"),
                  "")
            << c.what;
    }
    // Here pcall calls the method directly. The caller is then a C function without a current
    // line, so the message carries no position, unlike the wrapped calls above.
    EXPECT_EQ(Run("local ok, e = pcall(T.Thing.GetInt, {}) assert(not ok and e == 'Invaild member function call.', e)"), "");
    // A derived native whose base part lies away from its start: both calls reach the right fields.
    EXPECT_EQ(Run("assert(thing:GetInt() == 0) local s = T.Special() s:SetInt(5)\n"
                  "assert(s:IsSpecial() and s:GetInt() == 5 and s:GetDouble() == 0.5)"),
              "");
}

TEST_F(MemberCallThunkTest, failedCallsKeepNoReference)
{
    // A few failures first, so that anything set up once by the first failing call is already part
    // of the count taken next.
    ASSERT_EQ(Run("for i = 1, 10 do pcall(T.Thing.GetInt, {}) end collectgarbage()"), "");
    const int before = CountRegistryReferences(L);
    // A reference kept per failed call would show as thousands here. (Each raise unwinds C++
    // frames, which costs far more than the call: ten thousand keep the test short.)
    ASSERT_EQ(Run("for i = 1, 5000 do pcall(T.Thing.GetInt, {}) pcall(T.Thing.SetText, 5, 'x') end collectgarbage()"), "");
    EXPECT_EQ(CountRegistryReferences(L), before);
}

// Builds closures by hand that the binding functions would not produce, to check what
// CallBoundFunctor requires: exactly one bound value, and that one a non-null invoker pointer.
TEST_F(MemberCallThunkTest, aClosureWithoutExactlyOneInvokerIsAnInternalError)
{
    NativeClosure none(&CallBoundFunctor);
    NativeClosure two(&CallBoundFunctor);
    // The first value is a proper invoker, so only the count of two can be the reason for refusal.
    two.bound.Append(LuaValue::LightUserdata(&LuaMemberCallThunk<gluetest::kThingKey, &gluetest::ThingNative::GetInt>::s_instance));
    two.bound.Append(LuaValue(1.0));
    NativeClosure null(&CallBoundFunctor);
    // The reverse case: the count of one is right, but the pointer is null.
    null.bound.Append(LuaValue::LightUserdata(nullptr));
    const LuaRef globals = state->GetGlobals();
    InstallMethod(globals, "none", none);
    InstallMethod(globals, "two", two);
    InstallMethod(globals, "null", null);
    for (const char* name : {"none", "two", "null"}) {
        // A proper "thing" is passed, so the error cannot come from the check of self. The fourth
        // argument of find turns patterns off, as the dot in the message would otherwise match any
        // character.
        EXPECT_EQ(Run(std::string("local ok, e = pcall(") + name + ", thing) assert(not ok and e:find('Internal script error.', 1, true), e)"), "")
            << name;
    }
}

TEST_F(MemberCallThunkTest, oneInvokerServesEveryState)
{
    // The same closure value in two states points at the same static invoker.
    const NativeClosure a = BindMemberFunction<gluetest::kThingKey, &gluetest::ThingNative::GetInt>();
    const NativeClosure b = BindMemberFunction<gluetest::kThingKey, &gluetest::ThingNative::GetInt>();
    ASSERT_EQ(a.bound.GetCount(), 1u);
    EXPECT_EQ(a.bound[0].GetPointer(), b.bound[0].GetPointer());
    // Another member function is another template argument, hence another static invoker, even for
    // the same class.
    const NativeClosure other = BindMemberFunction<gluetest::kThingKey, &gluetest::ThingNative::GetUnsigned>();
    EXPECT_NE(a.bound[0].GetPointer(), other.bound[0].GetPointer());
    ScriptState* second = engine.CreateState();
    gluetest::DefineTestClasses(second);
    lua_State* L2 = second->GetLuaState();
    // The chunk drops its object and collects before the state is released, so this native does
    // not reach the live count checked at teardown.
    ASSERT_EQ(luaL_dostring(L2, "local t = T.Thing() t:SetInt(3) assert(t:GetInt() == 3) t = nil T = nil collectgarbage()"), 0)
        << lua_tostring(L2, -1);
    second->Release();
}

// A registry index means something only in the registry it was made in. Pushing it into another
// state could yield an unrelated value, so the call has to answer nil.
TEST_F(MemberCallThunkTest, aReferenceOfAnotherStateArrivesAsNil)
{
    ScriptState* second = engine.CreateState();
    auto* native = GetNativeImplementation<gluetest::ThingClass>(Global("thing"));
    ASSERT_NE(native, nullptr);
    // Set through the native pointer, because a script in the first state has no way to pass a
    // table of the second.
    native->ref = second->NewTable();
    EXPECT_EQ(Run("assert(thing:GetRef() == nil)"), "");
    // Released before its state closes.
    native->ref.Release();
    second->Release();
}

// Adds nothing of its own; the constructor tests get the same "thing" and the same leak check.
class ConstructibleClassTest : public MemberCallThunkTest {};

TEST_F(ConstructibleClassTest, callingTheClassMakesABoundObject)
{
    // Each object has its own metatable, which names itself in __metatable: getmetatable still
    // returns it, but setmetatable raises. The class table that __call receives first is not
    // counted as a constructor argument, so three values give 3 and a lone nil in its place gives
    // 0.
    EXPECT_EQ(Run("local mt = getmetatable(thing) assert(rawget(mt, '__index') == T.Thing and rawget(mt, '__metatable') == mt)\n"
                  "assert(type(rawget(thing, '__implementation')) == 'userdata')\n"
                  "assert(not pcall(setmetatable, thing, {}))\n"
                  "local other = T.Thing() assert(other ~= thing and getmetatable(other) ~= getmetatable(thing))\n"
                  "assert(T.Thing(1, 0.5, 0.25):GetArgCount() == 3)\n"
                  "assert(getmetatable(T.Thing).__call(nil):GetArgCount() == 0)"),
              "");
    auto* native = GetNativeImplementation<gluetest::ThingClass>(Global("thing"));
    ASSERT_NE(native, nullptr);
    // The native refers back to its script object. That link must not keep the object alive, or
    // the live count at teardown would not reach 0.
    EXPECT_TRUE(native->GetScriptObject().Equals(Global("thing")));
}

TEST_F(ConstructibleClassTest, constructorBindsOnceAndIgnoresNonObjects)
{
    const int live = gluetest::g_live;
    // "sub" is bound by the first call with one argument; the later calls, even from another
    // class, leave its block and its count of 1 alone. "plain" is bound without getting a
    // metatable. "heir" sees the block of "sub" through __index, counts as bound and gets none of
    // its own. "unbound" inherits methods but no block, so calling one raises.
    EXPECT_EQ(Run("Sub = setmetatable({}, {__index = T.Thing})\n"
                  "sub = setmetatable({}, {__index = Sub})\n"
                  "T.Thing.Constructor(sub, 1) local first = rawget(sub, '__implementation')\n"
                  "T.Thing.Constructor(sub, 1, 2) T.Other.Constructor(sub)\n"
                  "assert(rawget(sub, '__implementation') == first and sub:GetArgCount() == 1)\n"
                  "T.Thing.Constructor(nil) T.Thing.Constructor(5) T.Thing.Constructor('x') T.Thing.Constructor()\n"
                  "local plain = {} T.Thing.Constructor(plain) assert(getmetatable(plain) == nil and plain.__implementation)\n"
                  "local heir = setmetatable({}, {__index = sub}) T.Thing.Constructor(heir) assert(rawget(heir, '__implementation') == nil)\n"
                  "local unbound = setmetatable({}, {__index = Sub}) assert(not pcall(unbound.GetInt, unbound))"),
              "");
    // Two new natives, for "sub" and "plain"; the repeated calls, the non-objects and "heir" made
    // none that stayed.
    EXPECT_EQ(gluetest::g_live, live + 2);
    // "plain" was a local of the earlier chunk, so clearing the two globals is enough to free both
    // natives.
    EXPECT_EQ(Run("sub = nil Sub = nil collectgarbage()"), "");
    EXPECT_EQ(gluetest::g_live, live);
}

TEST_F(ConstructibleClassTest, registrationGivesEveryClassItsOwnConstructor)
{
    // Special's base has a Constructor; Special still gets its own, and its own "__call".
    EXPECT_EQ(Run("assert(rawget(T.Special, 'Constructor') and rawget(T.Special, 'Constructor') ~= T.Thing.Constructor)\n"
                  "assert(rawget(T.Thing, 'IsA') and rawget(T.Special, 'IsA') == nil)\n"
                  "local mt = getmetatable(T.Special) assert(mt.__index == T.Thing and mt.__call)\n"
                  "local tm = getmetatable(T.Thing) assert(tm.__call and tm.__index == nil)\n"
                  "assert(T.Special():IsA(T.Thing))"),
              "");
    // With empty references there is no class table to register on, and the result is an empty
    // reference instead of an error.
    EXPECT_TRUE(RegisterConstructor<gluetest::ThingClass>(LuaRef(), LuaRef()).IsEmpty());
}

TEST_F(ConstructibleClassTest, initialisingANilObjectRaises)
{
    // Installed as a global so that the error is raised inside a script call, where pcall can
    // catch it.
    InstallMethod(state->GetGlobals(), "initNil", NativeClosure(&InitializeNilObject));
    EXPECT_EQ(Run("local ok, e = pcall(initNil) assert(not ok and e:find('Attempt to initialize a nil object.', 1, true), e)"), "");
}

// A factory that makes nothing leaves nothing behind: the call answers nil and the object
// "Constructor" was given stays uninitialised, so a later call may still succeed.
TEST_F(ConstructibleClassTest, aFactoryThatMakesNoObjectGivesNilAndNoBlock)
{
    // The select check proves that the call returns one nil and not an empty result list. The same
    // table is then bound by T.Thing, which would be skipped had the first attempt left a block
    // behind. The last line only has to pass without raising.
    EXPECT_EQ(Run("assert(T.Empty() == nil and select('#', T.Empty()) == 1)\n"
                  "local t = {} T.Empty.Constructor(t) assert(rawget(t, '__implementation') == nil)\n"
                  "T.Thing.Constructor(t) assert(type(rawget(t, '__implementation')) == 'userdata')\n"
                  "T.Thing.Constructor(print) T.Thing.Constructor(true)"),
              "");
}

// Unlike a factory that makes nothing, this one raises when the object already has its
// __implementation block. The block then belongs to the script object, and collecting that object
// has to free it.
TEST_F(ConstructibleClassTest, aFactoryThatFailsAfterAllocatingLeaksNothing)
{
    // One failure before the counts are taken, so that one-time setup is not mistaken for a leak.
    ASSERT_EQ(Run("pcall(T.Faulty) collectgarbage()"), "");
    const int before = CountRegistryReferences(L);
    const int live = gluetest::g_live;
    // The loop covers calling the class; the lines after it cover Constructor on a table the
    // script holds, where the block can be seen after the failure. Clearing "t" and collecting
    // must bring both counts back to their starting values.
    EXPECT_EQ(Run("for i = 1, 100 do local ok, e = pcall(T.Faulty) assert(not ok and e:find('the faulty factory failed', 1, true), e) end\n"
                  "local t = {} assert(not pcall(T.Faulty.Constructor, t)) assert(type(rawget(t, '__implementation')) == 'userdata')\n"
                  "t = nil collectgarbage() collectgarbage()"),
              "");
    EXPECT_EQ(gluetest::g_live, live);
    EXPECT_EQ(CountRegistryReferences(L), before);
}
