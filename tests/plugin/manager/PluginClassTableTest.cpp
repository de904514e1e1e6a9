/*
 * Holds the static class and method tables of the plug-in bindings against what a Lua state really
 * contains. Some tests import the packages into a state and look the rows up by class key, so that
 * the bound flags, the registration functions and the live tables have to agree. Others call
 * registration functions directly on a bare state with a plain table as the namespace, and two
 * read only the static rows. The fixture tracks one state at a time and releases it before its
 * manager goes.
 */
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/PluginClasses.h"
#include "plugin/manager/GamePackages.h"
#include "plugin/manager/PluginClassRegistrations.h"
#include "plugin/manager/PluginManager.h"
#include "plugin/manager/PluginMethodRows.h"
#include "support/TempHome.h"
#include "support/plugin/PluginFeatureMask.h"
#include "support/plugin/SilentPluginManagerHost.h"

namespace pluginclasstabletest {

using SilentHost = plugintest::SilentPluginManagerHost;

// The classes the root and UI namespaces define, with their bases: every one needs a row.
const std::pair<const char*, const char*> kRootAndUIClasses[] = {
    {"Morvane", "Object"}, {"Morvane", "Engine"}, {"Morvane", "DataScope"}, {"Morvane", "Plugin"},
    {"Morvane", "PluginData"}, {"Morvane", "Shell"}, {"Morvane", "ShellCommand"}, {"Morvane", "PluginManager"},
    {"Morvane.UI", "BlendMode"}, {"Morvane.UI", "ContentAlignment"}, {"Morvane.UI", "HorizontalLayout"},
    {"Morvane.UI", "VerticalLayout"}, {"Morvane.UI", "Orientation"}, {"Morvane.UI", "MouseButton"},
    {"Morvane.UI", "FontStyle"}, {"Morvane.UI", "Display"}, {"Morvane.UI", "Color"}, {"Morvane.UI", "ControlList"},
    {"Morvane.UI", "Control"}, {"Morvane.UI", "ScrollBar"}, {"Morvane.UI", "ScrollableControl"},
    {"Morvane.UI", "ListBox"}, {"Morvane.UI", "Label"}, {"Morvane.UI", "TextBox"}, {"Morvane.UI", "Button"},
    {"Morvane.UI", "CheckBox"}, {"Morvane.UI", "TreeView"}, {"Morvane.UI", "TreeNode"},
    {"Morvane.UI", "TreeNodeList"}, {"Morvane.UI", "Window"}, {"Morvane.UI", "MenuItemList"},
    {"Morvane.UI", "MenuItem"}, {"Morvane.UI", "ContextMenu"}, {"Morvane.UI", "DragDropInfo"},
    {"Morvane.UI", "Graphic"}, {"", "PluginDataScheduler"}};

// Searches in table order for an exact namespace and name, and gives null when no row matches.
// Names are not unique: two rows are called Equipment in Morvane.Gameplay, and this finds only the
// first, so code that needs a particular one has to go by key.
const PluginClassRow* FindRowByName(const char* ns, const char* name)
{
    for (const PluginClassRow& row : kPluginClassRows)
        if (std::strcmp(row.ns, ns) == 0 && std::strcmp(row.name, name) == 0) return &row;
    return nullptr;
}

} // namespace pluginclasstabletest

using namespace pluginclasstabletest;

class PluginClassTableTest : public ::testing::Test {
protected:
    PluginClassTableTest() : m_manager(RefString(m_home.Path("Plugins").c_str()), &m_host) {}
    // The body runs before the members are destroyed, so the state is released while the manager
    // that made it still exists. The pointer is null in tests that read only the static tables.
    ~PluginClassTableTest() override
    {
        if (m_state != nullptr) m_state->Release();
    }
    // A state with the five packages imported.
    ScriptState* ImportAll()
    {
        // Overwrites the pointer without releasing what it held, so a caller that already has a
        // state must release it first.
        m_state = m_manager.GetEngine().CreateState();
        lua_State* L = m_state->GetLuaState();
        // Four imports are enough for five namespaces, because importing Morvane.Gameplay brings
        // Morvane.Gameplay.Attributes with it.
        const char* code = "import 'Morvane' import 'Morvane.Gameplay' import 'Morvane.UI' import 'Morvane.UI.Qorin'";
        EXPECT_EQ(luaL_loadstring(L, code), 0);
        // EXPECT is needed here: a failing ASSERT returns without a value, which does not compile
        // in a function that returns a pointer. lua_isstring guards the message because
        // lua_tostring gives null for an error value that is neither a string nor a number.
        EXPECT_EQ(lua_pcall(L, 0, 0, 0), 0) << (lua_isstring(L, -1) ? lua_tostring(L, -1) : "");
        lua_settop(L, 0);
        return m_state;
    }

    // Members are built in this order and destroyed in reverse. The manager's constructor takes
    // the home's path and the host's address, so both must stay declared above it.
    testsupport::TempHome m_home;
    SilentHost m_host;
    plugintest::ScopedPluginFeatureMask m_features;
    PluginManager m_manager;
    ScriptState* m_state = nullptr;
};

TEST_F(PluginClassTableTest, everyBoundRowIsRegisteredInEveryStateAndThePendingOnesAreListed)
{
    ScriptState* state = ImportAll();
    std::uint32_t bound = 0, pending = 0;
    for (std::uint32_t i = 0; i < kPluginClassRegistrationCount; ++i) {
        const PluginClassRegistration& entry = kPluginClassRegistrations[i];
        const PluginClassRow& row = *entry.row;
        ASSERT_NE(row.kind, PluginClassKind::Namespace) << row.ident;
        // The flag in the row and the function in the registration are separate data and must
        // agree in both directions: no bound row without a function, no pending row with one.
        EXPECT_EQ(entry.function != nullptr, row.bound) << row.ident;
        const LuaRef table = FindClassTable(state, row.key);
        if (!row.bound) {
            ++pending;
            // The dot is left out for an empty namespace, so a row such as PluginDataScheduler is
            // printed under its bare name.
            std::printf("pending: %s%s%s (%s): %s\n", row.ns, row.ns[0] != 0 ? "." : "", row.name, row.ident,
                        row.reason);
            EXPECT_TRUE(table.IsNil()) << row.ident << " is pending but registered";
            EXPECT_STRNE(row.reason, "") << row.ident;
            continue;
        }
        ++bound;
        // Stops the test on failure, since the checks below index the table.
        ASSERT_TRUE(table.IsTable()) << row.ident << " is bound but not registered";
        // The lookup has to work both ways, from key to table and from table back to key.
        EXPECT_EQ(GetClassKeyOfTable(table), row.key) << row.ident;
        EXPECT_FALSE(table.Index(LuaValue("IsA")).GetRef().IsNil()) << row.ident;
        // A base key of 0 marks a class without a base, which leaves no derivation to check.
        if (row.baseKey != 0) {
            EXPECT_TRUE(IsDerivedClass(row.key, row.baseKey)) << row.ident;
        }
    }
    EXPECT_EQ(bound, kPluginClassBoundCount);
    EXPECT_EQ(pending, kPluginClassPendingCount);
    // The registrations contain no namespace rows, so those five are added to reach the size of
    // the whole table. A class row without a registration would make the sum fall short.
    EXPECT_EQ(bound + pending + 5, kPluginClassRowCount) << "five namespaces";
}

TEST_F(PluginClassTableTest, everyBoundMethodRowIsAFunctionOfItsClassInEveryState)
{
    // The second round repeats everything in a new state once the first is released, so a binding
    // that took effect only once per process would fail there.
    for (int round = 0; round < 2; ++round) {
        if (m_state != nullptr) m_state->Release();
        ScriptState* state = ImportAll();
        lua_State* L = state->GetLuaState();
        std::uint32_t bound = 0;
        for (std::uint32_t i = 0; i < kPluginMethodRowCount; ++i) {
            const PluginMethodRow& method = kPluginMethodRows[i];
            // Rows and binders are parallel arrays matched by index; an entry inserted into only
            // one of them would shift every pair after it.
            EXPECT_EQ(kPluginMethodBinders[i] != nullptr, method.bound) << method.classIdent << "." << method.name;
            if (!method.bound) {
                EXPECT_STRNE(method.reason, "") << method.classIdent << "." << method.name;
                continue;
            }
            ++bound;
            const PluginClassRow* row = FindPluginClassRow(method.classKey);
            ASSERT_NE(row, nullptr) << method.classIdent;
            // By the class's key: a later row may take the class's name in its namespace (the
            // enumeration Equipment does the class Equipment's).
            const LuaRef table = FindClassTable(state, method.classKey);
            ASSERT_TRUE(table.IsTable()) << row->ns << "." << row->name;
            EXPECT_EQ(table.Index(LuaValue(method.name)).GetRef().GetType(), LUA_TFUNCTION)
                << row->ns << "." << row->name << "." << method.name;
        }
        EXPECT_EQ(bound, kPluginMethodBoundCount);
        // A few natives are also called, not just found. select('#', ...) counts returned values,
        // so 0 means that Reset returns nothing at all, not even a nil.
        ASSERT_EQ(luaL_loadstring(L, "assert(Morvane.Engine.GetLanguage() == 0 and type(Morvane.Engine.GetLocalTime()) == 'number')\n"
                                     "assert(Morvane.Shell.IsCommand('nothing') == false)\n"
                                     "assert(select('#', Morvane.UI.Qorin.QorinUI.Reset()) == 0)"),
                  0);
        EXPECT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
}

TEST_F(PluginClassTableTest, scriptsMakeObjectsOfTheRootClass)
{
    ScriptState* state = ImportAll();
    lua_State* L = state->GetLuaState();
    // Calling the class makes a table with its native part as a userdata under __implementation.
    // Its metatable names itself in __metatable, so getmetatable still answers it while
    // setmetatable on the object raises an error. Object has no base, hence __call but no __index
    // in its own metatable. m inherits from Object through Mine; constructing it twice keeps the
    // first implementation, and nil or 5 as the argument raises nothing.
    const char* code =
        "local O = Morvane.Object\n"
        "local o = O() assert(o:IsA(O) and type(rawget(o, '__implementation')) == 'userdata')\n"
        "assert(getmetatable(o).__index == O and getmetatable(o) == getmetatable(o).__metatable)\n"
        "local mt = getmetatable(O) assert(mt.__call and mt.__index == nil)\n"
        "assert(rawget(O, 'Constructor') and rawget(O, 'IsA'))\n"
        "local Mine = setmetatable({}, {__index = O}) local m = setmetatable({}, {__index = Mine})\n"
        "O.Constructor(m) local first = rawget(m, '__implementation') O.Constructor(m) assert(rawget(m, '__implementation') == first)\n"
        "O.Constructor(nil) O.Constructor(5)\n"
        "assert(rawget(Morvane.Plugin, 'Constructor') == nil)";
    ASSERT_EQ(luaL_loadstring(L, code), 0);
    EXPECT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    lua_settop(L, 0);
}

TEST_F(PluginClassTableTest, theTableHoldsEveryRootAndUIClassWithItsBase)
{
    for (const auto& [ns, name] : kRootAndUIClasses)
        EXPECT_NE(FindRowByName(ns, name), nullptr) << ns << "." << name;
    // Gives "-" for a missing row as well as for a row without a base. The loop above has already
    // looked for Graphic's row, so its "-" below stands for no base.
    const auto baseOf = [](const char* name) {
        const PluginClassRow* row = FindRowByName("Morvane.UI", name);
        const PluginClassRow* base = row != nullptr ? FindPluginClassRow(row->baseKey) : nullptr;
        return std::string(base != nullptr ? base->name : "-");
    };
    // Each line names the nearest base only; together they give chains such as TextBox, Label,
    // ScrollableControl, Control, Object.
    EXPECT_EQ(baseOf("TextBox"), "Label");
    EXPECT_EQ(baseOf("Button"), "Label");
    EXPECT_EQ(baseOf("CheckBox"), "Label");
    EXPECT_EQ(baseOf("Label"), "ScrollableControl");
    EXPECT_EQ(baseOf("ListBox"), "ScrollableControl");
    EXPECT_EQ(baseOf("ScrollableControl"), "Control");
    EXPECT_EQ(baseOf("Window"), "Control");
    EXPECT_EQ(baseOf("Control"), "Object");
    EXPECT_EQ(baseOf("Graphic"), "-");
}

// The gameplay, attributes and Qorin UI namespaces and the game's rows of the root: each row the
// game's classes need is in the table once, under its namespace.
TEST_F(PluginClassTableTest, theTableHoldsEveryGameplayAttributesAndQorinRow)
{
    struct Count {
        const char* ns;
        std::uint32_t rows;
    };
    for (const Count& expected : {Count{"Morvane.Gameplay", 49}, Count{"Morvane.Gameplay.Attributes", 32},
                                  Count{"Morvane.UI.Qorin", 21}}) {
        std::uint32_t rows = 0;
        // The whole namespace is compared, not a prefix, so rows of Morvane.Gameplay.Attributes do
        // not count towards Morvane.Gameplay.
        for (const PluginClassRow& row : kPluginClassRows)
            if (std::strcmp(row.ns, expected.ns) == 0) ++rows;
        EXPECT_EQ(rows, expected.rows) << expected.ns;
    }
    for (const char* name : {"Engine", "PluginManager", "Chat", "ChatType", "Language"})
        EXPECT_NE(FindRowByName("Morvane", name), nullptr) << name;
    // The two Equipment rows share their name in the namespace, with keys of their own.
    const PluginClassRow* equipment = nullptr;
    std::uint32_t named = 0;
    for (const PluginClassRow& row : kPluginClassRows)
        if (std::strcmp(row.ns, "Morvane.Gameplay") == 0 && std::strcmp(row.name, "Equipment") == 0) {
            // The first match has nothing to be compared with; the second is checked against it.
            // Equal keys would make the two classes indistinguishable to lookups by key.
            if (equipment != nullptr) {
                EXPECT_NE(equipment->key, row.key);
            }
            equipment = &row;
            ++named;
        }
    EXPECT_EQ(named, 2u);
}

TEST_F(PluginClassTableTest, aRowsRegistrationWithoutItsBaseRegistersNothing)
{
    // Nothing is imported, so no base class is there yet when the registrations below run.
    m_state = m_manager.GetEngine().CreateState();
    const LuaRef ns = m_state->NewTable();
    const PluginClassRow& actor = *FindPluginClassRow(plugin_class_keys::kActor);
    // A refused registration must leave no trace: neither a table under the class's key nor a
    // field in the namespace.
    EXPECT_FALSE(RegisterPluginClassRow(m_state, ns, actor));
    EXPECT_TRUE(FindClassTable(m_state, actor.key).IsNil());
    EXPECT_TRUE(ns.Index(LuaValue("Actor")).GetRef().IsNil());
    const PluginClassRow& object = *FindPluginClassRow(plugin_class_keys::kObject);
    // Object needs no base, so it registers in the very state that refused Actor.
    EXPECT_TRUE(RegisterObjectClass(m_state, ns));
    EXPECT_TRUE(ns.Index(LuaValue("Object")).GetRef().Equals(FindClassTable(m_state, object.key)));
    EXPECT_FALSE(RegisterPluginClassRow(m_state, ns, *FindPluginClassRow(plugin_class_keys::kPluginDataScheduler)))
        << "a pending row has no registration";
}

TEST_F(PluginClassTableTest, aStaticClassTheNamespaceHoldsAlreadyOnlyGetsItsFunctions)
{
    m_state = m_manager.GetEngine().CreateState();
    const LuaRef ns = m_state->NewTable();
    const LuaRef engine = m_state->NewTable();
    // A marker: finding it afterwards shows that the functions were added to this table and that
    // its earlier fields were kept.
    engine.Index(LuaValue("Mine")).SetInt(1);
    ns.Index(LuaValue("Engine")).SetRef(engine);
    // The answer is true although the class key stays unknown to the state, so true here means
    // that the functions are in place, not that a class was registered.
    EXPECT_TRUE(RegisterEngineClass(m_state, ns));
    EXPECT_TRUE(ns.Index(LuaValue("Engine")).GetRef().Equals(engine));
    EXPECT_TRUE(engine.Index(LuaValue("GetLocalTime")).GetRef().IsFunction());
    EXPECT_EQ(engine.Index(LuaValue("Mine")).GetRef().ToNumber(), 1.0);
    EXPECT_TRUE(FindClassTable(m_state, plugin_class_keys::kEngine).IsNil()) << "not registered again";
    // Without it the class is made and registered.
    const LuaRef fresh = m_state->NewTable();
    EXPECT_TRUE(RegisterPluginManagerClass(m_state, fresh));
    EXPECT_TRUE(fresh.Index(LuaValue("PluginManager")).GetRef().Equals(
        FindClassTable(m_state, plugin_class_keys::kPluginManager)));
}

TEST_F(PluginClassTableTest, withoutTheServersMaskAStateGetsNoClassAtAll)
{
    // The mask has to go before the import, when the classes would be registered. The imports
    // themselves still succeed, as ImportAll expects, but no row's key finds a table, the
    // namespace rows included.
    m_features.Remove();
    ScriptState* state = ImportAll();
    for (const PluginClassRow& row : kPluginClassRows)
        EXPECT_TRUE(FindClassTable(state, row.key).IsNil()) << row.ident;
}
