/*
 * Registers Lua tables as classes under numeric keys and checks what that leaves behind. Each
 * registration touches three places: the class table itself, which gets a metatable linking to its
 * base or, without a base, its own IsA; two lookup tables in the state's Lua registry, from key to
 * table and back; and a map from key to base key shared by the whole process. Because that map
 * outlives each test's state and keeps its first entry, the order of registrations matters across
 * tests as well as within one.
 */
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/LuaTestHarness.h"

using plugintest::LuaStateTest;

namespace classregistrartest {

// Made-up keys, one family per test so the process-wide base map (first entry stays) does not
// carry one test's bases into another.
constexpr std::uint32_t kRegistrarRoot = 0x2F0A;
// Object is the base of Control, which is the base of both Window and Label, so there is a chain
// of three and a pair of siblings to test.
constexpr std::uint32_t kRegistrarObject = 0x7D000001;
constexpr std::uint32_t kRegistrarControl = 0x7D000002;
constexpr std::uint32_t kRegistrarWindow = 0x7D000003;
constexpr std::uint32_t kRegistrarLabel = 0x7D000004;
constexpr std::uint32_t kRegistrarOrphan = 0x7D000010;
constexpr std::uint32_t kRegistrarLater = 0x7D000011;
constexpr std::uint32_t kRegistrarTwice = 0x7D000020;
constexpr std::uint32_t kRegistrarTwiceBase = 0x7D000021;
constexpr std::uint32_t kRegistrarTwiceOther = 0x7D000022;
constexpr std::uint32_t kRegistrarNumber = 0x7D000030;
constexpr std::uint32_t kRegistrarShared = 0x7D000040;
constexpr std::uint32_t kRegistrarSharedBase = 0x7D000041;

} // namespace classregistrartest

using namespace classregistrartest;

class ClassRegistrarTest : public LuaStateTest {
protected:
    // Registers a new table under the key and also stores it as a global, so that chunks can name
    // it. Register takes the table by reference and may replace it, and the check makes sure that
    // a real table is kept and returned.
    template <std::uint32_t Key> LuaRef Define(const char* global, const LuaRef& base = LuaRef::Empty())
    {
        LuaRef table = state->NewTable();
        const LuaRef result = LuaClassRegistrar<Key>::Register(table, base);
        EXPECT_TRUE(result.Equals(table));
        state->GetGlobals()[LuaValue(global)].SetRef(table);
        return table;
    }
    // Reads the entry raw, so no metatable of the class can affect the answer. A table that was
    // never registered gives an empty string. The pop removes both the value and the lookup table,
    // after the text has been copied.
    std::string RegistryKeyOf(const LuaRef& table)
    {
        lua_getfield(L, LUA_REGISTRYINDEX, "__classRegistryReverseLookup");
        table.Push(L);
        lua_rawget(L, -2);
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 2);
        return text;
    }
};

TEST_F(ClassRegistrarTest, aRootClassGetsItsOwnIsAAndBothRegistryEntriesButNoMetatable)
{
    const LuaRef root = Define<kRegistrarRoot>("Root");
    // The key is stored as eight upper-case hex digits padded with zeros, so 0x2F0A becomes
    // "00002F0A".
    EXPECT_EQ(RegistryKeyOf(root), "00002F0A");
    EXPECT_TRUE(FindClassTable(state, kRegistrarRoot).Equals(root));
    EXPECT_TRUE(root.GetMetatable().IsEmpty() || root.GetMetatable().IsNil());
    EXPECT_FALSE(IsDerivedClass(kRegistrarRoot, kRegistrarObject));
    // IsA starts from the __index of its receiver's metatable. For the object o that is Root,
    // which matches; Root itself has no metatable to start from, so asking it about itself gives
    // false.
    EXPECT_EQ(Run("assert(rawget(Root, 'IsA'))\n"
                  "local o = setmetatable({}, {__index = Root}) assert(o:IsA(Root) == true)\n"
                  "assert(Root:IsA(Root) == false)"),
              "");
}

TEST_F(ClassRegistrarTest, derivedClassesInheritIsAAndAnswerForEveryAncestorOnly)
{
    const LuaRef object = Define<kRegistrarObject>("Object");
    const LuaRef control = Define<kRegistrarControl>("Control", object);
    Define<kRegistrarWindow>("Window", control);
    Define<kRegistrarLabel>("Label", control);
    EXPECT_TRUE(control.GetMetatable().Index(LuaValue("__index")).GetRef().Equals(object));
    // Only the root holds IsA, and the others find it through __index. For w the walk goes Window,
    // Control, Object, so Label, a sibling, is never met. A missing argument, a number or a
    // receiver without a metatable gives false and no error.
    EXPECT_EQ(Run("assert(rawget(Control, 'IsA') == nil and rawget(Window, 'IsA') == nil)\n"
                  "local w = setmetatable({}, {__index = Window})\n"
                  "assert(w:IsA(Window) and w:IsA(Control) and w:IsA(Object))\n"
                  "assert(w:IsA(Label) == false)\n"
                  // On a class table the test looks at the class's base.
                  "assert(Window:IsA(Control) == true and Window:IsA(Object) == true)\n"
                  "assert(Window:IsA(Window) == false and Object:IsA(Object) == false)\n"
                  "assert(w.IsA(w) == false and w.IsA(w, 5) == false and w.IsA({}, Window) == false)"),
              "");
}

TEST_F(ClassRegistrarTest, aClassTableKeepsItsMetatableAndAnIsAOfItsOwn)
{
    const LuaRef object = Define<kRegistrarObject>("Object");
    // The table starts with both a metatable and an IsA, the two things registration could
    // overwrite.
    ASSERT_EQ(Run("Mine = setmetatable({IsA = 'own'}, {__tostring = function() return 'mine' end})"), "");
    LuaRef mine = Global("Mine");
    const LuaRef metatable = mine.GetMetatable();
    // The link to the base is added to the existing metatable. Another test may already have
    // recorded Control as this key's base in the shared map, so the checks here look only at the
    // tables.
    LuaClassRegistrar<kRegistrarLabel>::Register(mine, object);
    EXPECT_TRUE(mine.GetMetatable().Equals(metatable));
    EXPECT_EQ(Run("assert(tostring(Mine) == 'mine' and Mine.IsA == 'own')\n"
                  "assert(getmetatable(Mine).__index == Object)"),
              "");
}

TEST_F(ClassRegistrarTest, anUnregisteredBaseIsLinkedButRecordedAsNoClassForGood)
{
    ASSERT_EQ(Run("Loose = {}"), "");
    LuaRef loose = Global("Loose");
    // The link between the tables needs no registration, so it is made. The base has no key yet,
    // however, so 0 goes into the base map instead.
    const LuaRef orphan = Define<kRegistrarOrphan>("Orphan", loose);
    EXPECT_TRUE(orphan.GetMetatable().Index(LuaValue("__index")).GetRef().Equals(loose));
    // Registered later, the base is still not the orphan's: the first entry stays.
    LuaClassRegistrar<kRegistrarLater>::Register(loose, LuaRef::Empty());
    Define<kRegistrarOrphan>("Orphan", loose);
    EXPECT_FALSE(IsDerivedClass(kRegistrarOrphan, kRegistrarLater));
    // A key counts as derived from itself, unlike IsA called on a class table, which starts at the
    // base.
    EXPECT_TRUE(IsDerivedClass(kRegistrarOrphan, kRegistrarOrphan));
    EXPECT_TRUE(IsDerivedClass(kRegistrarOrphan, 0)) << "the base 0 was recorded";
}

TEST_F(ClassRegistrarTest, registeringAKeyAgainReplacesTheLookupAndKeepsTheFirstBase)
{
    const LuaRef base = Define<kRegistrarTwiceBase>("TwiceBase");
    const LuaRef other = Define<kRegistrarTwiceOther>("TwiceOther");
    const LuaRef first = Define<kRegistrarTwice>("First", base);
    // The same key now has a second table and a different base. The lookup by key moves to the new
    // table, both tables still lead back to the key, and the first base stays.
    const LuaRef second = Define<kRegistrarTwice>("Second", other);
    EXPECT_TRUE(FindClassTable(state, kRegistrarTwice).Equals(second));
    EXPECT_EQ(GetClassKeyOfTable(first), kRegistrarTwice);
    EXPECT_EQ(GetClassKeyOfTable(second), kRegistrarTwice);
    EXPECT_TRUE(IsDerivedClass(kRegistrarTwice, kRegistrarTwiceBase));
    EXPECT_FALSE(IsDerivedClass(kRegistrarTwice, kRegistrarTwiceOther));
    // The same table twice: one entry each way.
    LuaRef again = first;
    // Registering the first table again makes the key point back to it, but reuses its reverse
    // entry.
    LuaClassRegistrar<kRegistrarTwice>::Register(again, base);
    EXPECT_TRUE(FindClassTable(state, kRegistrarTwice).Equals(first));
    lua_getfield(L, LUA_REGISTRYINDEX, "__classRegistryReverseLookup");
    int entries = 0;
    lua_pushnil(L);
    // Counts the tables that lead to this key. Only the values are read as text, since converting
    // a key in place would confuse lua_next.
    while (lua_next(L, -2) != 0) {
        if (lua_isstring(L, -1) && std::string(lua_tostring(L, -1)) == "7D000020") ++entries;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    EXPECT_EQ(entries, 2) << "first and second";
}

TEST_F(ClassRegistrarTest, aValueThatIsNoTableIsReplacedByANewRegisteredTable)
{
    lua_pushnumber(L, 5);
    LuaRef number = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    // The number is replaced through the reference, so the caller's own variable holds the new
    // table afterwards.
    const LuaRef result = LuaClassRegistrar<kRegistrarNumber>::Register(number, LuaRef::Empty());
    ASSERT_TRUE(number.IsTable());
    EXPECT_TRUE(result.Equals(number));
    EXPECT_TRUE(FindClassTable(state, kRegistrarNumber).Equals(number));
    EXPECT_FALSE(number.Index(LuaValue("IsA")).GetRef().IsNil());
}

TEST_F(ClassRegistrarTest, aTableOfNoPluginStateOrNoStateRegistersNothing)
{
    LuaRef nothing;
    EXPECT_TRUE(LuaClassRegistrar<kRegistrarNumber>::Register(nothing, LuaRef::Empty()).IsEmpty());
    // A plain Lua state that the engine did not create, so it has no ScriptState behind it.
    // Registering must fail before anything is written to its registry.
    lua_State* bare = luaL_newstate();
    lua_newtable(bare);
    LuaRef foreign = LuaRef::FromStack(bare, -1);
    lua_pop(bare, 1);
    EXPECT_TRUE(LuaClassRegistrar<kRegistrarNumber>::Register(foreign, LuaRef::Empty()).IsEmpty());
    lua_getfield(bare, LUA_REGISTRYINDEX, "__classRegistry");
    EXPECT_TRUE(lua_isnil(bare, -1));
    lua_pop(bare, 1);
    // The reference belongs to the bare state and has to be given up while that state is still
    // open.
    foreign.Release();
    lua_close(bare);
}

TEST_F(ClassRegistrarTest, registryFieldsThatAreNoTablesAreReplaced)
{
    // Puts a number and a string where the two lookup tables belong. Registration must put tables
    // in their place instead of trying to index them.
    lua_pushnumber(L, 5);
    lua_setfield(L, LUA_REGISTRYINDEX, "__classRegistry");
    lua_pushstring(L, "x");
    lua_setfield(L, LUA_REGISTRYINDEX, "__classRegistryReverseLookup");
    const LuaRef root = Define<kRegistrarRoot>("Root");
    EXPECT_TRUE(FindClassTable(state, kRegistrarRoot).Equals(root));
    EXPECT_EQ(RegistryKeyOf(root), "00002F0A");
}

TEST_F(ClassRegistrarTest, eachStateHasItsOwnEntriesAndTheBaseMapIsShared)
{
    const LuaRef base = Define<kRegistrarSharedBase>("SharedBase");
    Define<kRegistrarShared>("Shared", base);
    ScriptState* other = engine.CreateState();
    LuaRef otherTable = other->NewTable();
    // The same key is registered without a base in a second state. That state gets its own table
    // for the key and knows nothing of SharedBase, yet the base recorded first still answers for
    // both.
    LuaClassRegistrar<kRegistrarShared>::Register(otherTable, LuaRef::Empty());
    EXPECT_TRUE(FindClassTable(other, kRegistrarShared).Equals(otherTable));
    EXPECT_FALSE(FindClassTable(state, kRegistrarShared).Equals(otherTable));
    EXPECT_TRUE(FindClassTable(other, kRegistrarSharedBase).IsNil());
    EXPECT_TRUE(IsDerivedClass(kRegistrarShared, kRegistrarSharedBase));
    // The reference is released before its state, as it refers to a table inside it.
    otherTable.Release();
    other->Release();
}
