/*
 * Exercises the registry that ties numeric class keys to Lua tables, the userdata blocks through
 * which Lua holds native objects, and the generated classes whose call creates such objects. The
 * fixture registers a three-key chain before a test runs, and NewClass attaches tables to keys
 * when a test needs them. CountedObject reports its destruction through a counter, which lets a
 * test tell a dropped reference from a destroyed object. The last test needs no Lua state and
 * checks the order and uniqueness of the static class rows.
 */
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaTestHarness.h"
#include "plugin/runtime/PluginClasses.h"
#include "plugin/bindings/glue/ConstructibleClass.h"

using plugintest::LuaStateTest;

namespace {

// Keys of a made-up chain C -> B -> A, far from the table's own.
constexpr std::uint32_t kKeyA = 0x7E000001;
constexpr std::uint32_t kKeyB = 0x7E000002;
constexpr std::uint32_t kKeyC = 0x7E000003;
constexpr std::uint32_t kKeyOther = 0x7E000004;

// Starts with one reference that belongs to whoever created it; a block adds its own. Destruction
// is counted through a pointer because the object is gone by the time a test looks.
struct CountedObject final : LuaObject {
    explicit CountedObject(int* deleted) : m_deleted(deleted) {}
    ~CountedObject() override { ++*m_deleted; }
    // Answers kKeyC even for objects made by TestClass, whose key is kKeyB, so a block's classKey
    // of kKeyB shows that the key came from the class and not from the object.
    std::uint32_t GetClassKey() const override { return kKeyC; }
    void OnScriptObjectReleased() override { ++released; }
    int released = 0;

private:
    int* m_deleted;
};

// Both counters outlive a single test, so SetUp sets them back to zero.
int g_deleted = 0;
int g_created = 0;

struct TestClass {
    static constexpr std::uint32_t kKey = kKeyB;
    static LuaObject* CreateNativeObject(const LuaRef&, const LuaValueArray& args)
    {
        ++g_created;
        auto* object = new CountedObject(&g_deleted);
        // Overwrites the release count with the number of arguments, so for objects made here it
        // does not start at zero.
        object->released = static_cast<int>(args.GetCount());
        return object;
    }
};

} // namespace

class ClassRegistryTest : public LuaStateTest {
protected:
    void SetUp() override
    {
        // Records the stack height that TearDown compares with, so it runs before anything else.
        LuaStateTest::SetUp();
        // These calls take no state, and a key's first base stays, so repeating the same pairs for
        // each test changes nothing.
        RegisterClassBase(kKeyB, kKeyA);
        RegisterClassBase(kKeyC, kKeyB);
        g_deleted = 0;
        g_created = 0;
    }
    // A base of 0 means that no base is registered. Registration hands back the very table it was
    // given. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    LuaRef NewClass(std::uint32_t key, std::uint32_t base, const LuaRef& baseTable = LuaRef())
    {
        LuaRef table = state->NewTable();
        if (base != 0) RegisterClassBase(key, base);
        EXPECT_TRUE(RegisterClassTable(key, table, baseTable).Equals(table));
        return table;
    }
};

TEST_F(ClassRegistryTest, keysAreLookedUpByTheirHexadecimalText)
{
    EXPECT_STREQ(ClassKeyText(0xAB).CStr(), "000000AB");
    // Key 0 is the answer for a table that was never registered as well as for an empty reference.
    EXPECT_EQ(GetClassKeyOfTable(state->NewTable()), 0u);
    EXPECT_EQ(GetClassKeyOfTable(LuaRef()), 0u);
    EXPECT_TRUE(FindClassTable(state, kKeyA).IsNil());
    const LuaRef a = NewClass(kKeyA, 0);
    EXPECT_EQ(GetClassKeyOfTable(a), kKeyA);
    EXPECT_TRUE(FindClassTable(state, kKeyA).Equals(a));
    // The registry is a table inside Lua's own registry, indexed by the eight-digit text and not
    // by the number. Both tables are popped at the end.
    lua_getfield(L, LUA_REGISTRYINDEX, "__classRegistry");
    lua_getfield(L, -1, "7E000001");
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 2);
}

TEST_F(ClassRegistryTest, derivationFollowsTheChainOneWay)
{
    EXPECT_TRUE(IsDerivedClass(kKeyC, kKeyA));
    EXPECT_TRUE(IsDerivedClass(kKeyC, kKeyC));
    // A class counts as derived from itself, and that includes key 0.
    EXPECT_TRUE(IsDerivedClass(0, 0));
    EXPECT_FALSE(IsDerivedClass(kKeyA, kKeyC));
    // SetUp already gave kKeyB the base kKeyA, so this second base is ignored.
    RegisterClassBase(kKeyB, kKeyOther);
    EXPECT_FALSE(IsDerivedClass(kKeyB, kKeyOther)) << "the first base of a key stays";
}

TEST_F(ClassRegistryTest, isAComparesTheObjectsClassWithTheGivenOne)
{
    const LuaRef a = NewClass(kKeyA, 0);
    // No table is registered for kKeyB here, yet o:IsA(A) holds below: the chain is followed
    // through keys, not through tables.
    const LuaRef c = NewClass(kKeyC, kKeyB);
    state->GetGlobals()[LuaValue("A")].SetRef(a);
    state->GetGlobals()[LuaValue("C")].SetRef(c);
    // IsA looks at the class behind the object's __index. A number, a table without a metatable
    // and a surplus argument all give false. In the last line both tables are unregistered, so
    // both have key 0, and 0 derives from 0, which gives true.
    EXPECT_EQ(Run("local o = setmetatable({}, {__index = C})\n"
                  "assert(o:IsA(A) == true) assert(C.IsA(o, C) == true)\n"
                  "local p = setmetatable({}, {__index = A}) assert(p:IsA(C) == false)\n"
                  "assert(C.IsA(5, A) == false) assert(C.IsA({}, A) == false) assert(o:IsA(A, A) == false)\n"
                  "assert(C.IsA(setmetatable({}, {__index = {}}), {}) == true)"),
              "");
}

TEST_F(ClassRegistryTest, blocksAreCheckedHiddenAndReleasedOnce)
{
    auto* object = new CountedObject(&g_deleted);
    // The release function is the one for kKeyB while the block's key is kKeyC; that is accepted
    // because C derives from B. The block is left on the stack.
    ScriptObjectBlock* block = PushScriptObjectBlock(L, object, kKeyC, &ReleaseScriptObject<kKeyB>);
    ASSERT_NE(block, nullptr);
    object->Release(); // the block holds the only reference now
    lua_setglobal(L, "block");
    // Lua returns a metatable's __metatable field in place of the metatable, so scripts see false
    // here.
    EXPECT_EQ(Run("assert(getmetatable(block) == false)"), "");
    // A proxy is a userdata with a metatable of its own, so being a userdata is not enough to pass
    // as a block.
    EXPECT_EQ(Run("proxy = newproxy(true)"), "");
    EXPECT_EQ(GetObjectBlockOf(Global("proxy")), nullptr);
    lua_getglobal(L, "proxy");
    EXPECT_EQ(ReleaseScriptObjectBlock(L, kKeyA), 0);
    lua_pop(L, 1);
    // An unrelated class's release leaves the block alone.
    lua_getglobal(L, "block");
    ReleaseScriptObjectBlock(L, kKeyOther);
    EXPECT_EQ(g_deleted, 0);
    // kKeyA is a base of the block's kKeyC, so this release applies and drops the last reference.
    // The repeat below finds nothing left to drop.
    ReleaseScriptObjectBlock(L, kKeyA);
    EXPECT_EQ(g_deleted, 1);
    ReleaseScriptObjectBlock(L, kKeyA);
    EXPECT_EQ(g_deleted, 1);
    lua_pop(L, 1);
    // Collection runs the block's own release function after the manual one; the count has to stay
    // at 1.
    EXPECT_EQ(Run("block = nil collectgarbage()"), "");
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(ClassRegistryTest, theImplementationOfAFieldIsOurBlockOrNothing)
{
    ASSERT_EQ(Run("holder = {plain = {}, number = 5, forged = {__implementation = newproxy(true)}}"), "");
    LuaRef holder = Global("holder");
    EXPECT_EQ(holder[LuaValue("plain")].GetImplementation(), nullptr);
    EXPECT_EQ(holder[LuaValue("forged")].GetImplementation(), nullptr);
    // Indexing a number raises a Lua error outside any script call. The panic frame turns it into
    // a false result and keeps the message.
    EXPECT_FALSE(LuaPanicFrame::Run([&] { holder[LuaValue("number")].GetImplementation(); }));
    EXPECT_NE(std::string(GetLastPanicMessage().CStr()).find("Attempt to index a non table object."),
              std::string::npos);
    // Drops what the interrupted access left on the stack, which TearDown would otherwise report.
    lua_settop(L, 0);
    auto* object = new CountedObject(&g_deleted);
    PushScriptObjectBlock(L, object, kKeyC, &ReleaseScriptObject<kKeyC>);
    object->Release();
    const LuaRef block = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    holder[LuaValue("plain")][LuaValue("__implementation")].SetRef(block);
    auto* found = static_cast<ScriptObjectBlock*>(holder[LuaValue("plain")].GetImplementation());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->object, object);
}

TEST_F(ClassRegistryTest, anObjectHeldByNativeCodeSurvivesCollection)
{
    // The creator's reference is kept this time, so collecting the block notifies the object once
    // and lowers its count to 1 without destroying it.
    auto* object = new CountedObject(&g_deleted);
    PushScriptObjectBlock(L, object, kKeyC, &ReleaseScriptObject<kKeyC>);
    lua_pop(L, 1);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(g_deleted, 0);
    EXPECT_EQ(object->released, 1);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release();
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(ClassRegistryTest, constructedClassesMakeAndInitialiseObjectsOnce)
{
    const LuaRef a = NewClass(kKeyA, 0);
    LuaRef cls = state->NewTable();
    LuaRef made;
    MakeScriptClass<TestClass>(made, cls, a);
    ASSERT_TRUE(made.Equals(cls));
    state->GetGlobals()[LuaValue("B")].SetRef(cls);
    // The second Constructor call on sub finds an object already attached and creates none. sub
    // reaches B through Derived, so a script subclass can use the inherited constructor.
    EXPECT_EQ(Run("obj = B(1, 2)\n"
                  "local mt = getmetatable(obj) assert(mt == getmetatable(obj) and rawget(mt, '__index') == B)\n"
                  "assert(obj.IsA == B.IsA) assert(obj:IsA(B))\n"
                  "assert(not pcall(setmetatable, obj, {}))\n"
                  "Derived = setmetatable({}, {__index = B}) sub = setmetatable({}, {__index = Derived})\n"
                  "B.Constructor(sub) B.Constructor(sub)"),
              "");
    // One object comes from B(1, 2) and one from the first B.Constructor(sub).
    EXPECT_EQ(g_created, 2);
    ScriptObjectBlock* block = GetObjectBlockOf(Global("sub")[LuaValue("__implementation")].GetRef());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->classKey, kKeyB);
    // A nil self is no object: nothing happens.
    EXPECT_EQ(Run("B.Constructor(nil) B.Constructor(5)"), "");
    // Nothing native holds these objects, so collecting their blocks destroys both.
    EXPECT_EQ(Run("obj = nil sub = nil collectgarbage()"), "");
    EXPECT_EQ(g_deleted, 2);
}

TEST_F(ClassRegistryTest, aClassKeepsItsOwnConstructorButCallIsReplaced)
{
    LuaRef cls = state->NewTable();
    ASSERT_EQ(Run("function own() end"), "");
    cls[LuaValue("Constructor")].SetRef(Global("own"));
    LuaRef made;
    // An empty base reference is accepted. The class's own Constructor survives, while __call is
    // put into its metatable.
    MakeScriptClass<TestClass>(made, cls, LuaRef());
    EXPECT_TRUE(cls.Index(LuaValue("Constructor")).GetRef().Equals(Global("own")));
    EXPECT_TRUE(cls.GetMetatable().Index(LuaValue("__call")).GetRef().IsFunction());
}

TEST(PluginClassTable, keysAreUniqueAndBasesComeFirst)
{
    for (std::uint32_t i = 0; i < kPluginClassRowCount; ++i) {
        const PluginClassRow& row = kPluginClassRows[i];
        // Comparing addresses also catches a duplicate key: the lookup returns one row, so the
        // other row with that key would fail.
        EXPECT_EQ(FindPluginClassRow(row.key), &row) << row.ident;
        if (row.baseKey == 0) continue;
        const PluginClassRow* base = FindPluginClassRow(row.baseKey);
        ASSERT_NE(base, nullptr) << row.ident;
        // Both pointers lie in the same array, so a lower address means an earlier row.
        EXPECT_LT(base, &row) << row.ident;
    }
    EXPECT_STREQ(GetPluginClassName(plugin_class_keys::kLocalPlayer), "LocalPlayer");
}
