/*
 * Links 32-bit class keys to script class tables in both directions within each state, and answers
 * inheritance questions from a map of keys shared by the whole process. The is-a test goes from an
 * object's metatable to its class table, through the reverse table to a key, and then up the map.
 * Since the map is shared, a base link recorded through one state serves the others too.
 */
#include "plugin/runtime/ClassRegistry.h"

#include <unordered_map>

#include <lua.hpp>

#include "platform/crt/Numbers.h"
#include "plugin/runtime/NativeClosure.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// A chain of bases longer than this is taken for a corrupted map rather than followed.
constexpr int kMaxClassDepth = 256;

// Built on the first call, so a caller running during static initialisation would still find a
// constructed map.
std::unordered_map<std::uint32_t, std::uint32_t>& HierarchyMap()
{
    static std::unordered_map<std::uint32_t, std::uint32_t> map;
    return map;
}

// Without create, a missing table comes back as a reference to nil and the registry stays
// untouched, so lookups never leave empty tables behind.
LuaRef RegistryTable(ScriptState* state, const char* name, bool create)
{
    LuaRef registry = state->GetRegistry();
    LuaRef table = registry.Index(LuaValue(name)).GetRef();
    if (!table.IsTable() && create) {
        table = state->NewTable();
        registry.Index(LuaValue(name)).SetRef(table);
    }
    return table;
}

} // namespace

RefString ClassKeyText(std::uint32_t key)
{
    // The fixed width gives each key one spelling: 0x1A2B becomes "00001A2B", which
    // GetClassKeyOfTable reads back in base 16.
    return RefString::FromFormat("%08X", key);
}

std::uint32_t GetClassKeyOfTable(const LuaRef& classTable)
{
    if (classTable.GetState() == nullptr || classTable.IsNil()) return 0;
    ScriptState* state = GetScriptStateOf(classTable);
    if (state == nullptr) return 0;
    const LuaRef reverse = RegistryTable(state, "__classRegistryReverseLookup", false);
    if (!reverse.IsTable()) return 0;
    const RefString text = reverse.Index(LuaValue(classTable)).GetRef().ToString();
    if (text.IsEmpty()) return 0;
    return platform::StrToUL32(text.CStr(), nullptr, 16);
}

LuaRef FindClassTable(ScriptState* state, std::uint32_t key)
{
    if (state == nullptr || state->GetLuaState() == nullptr) return LuaRef();
    const LuaRef registry = RegistryTable(state, "__classRegistry", false);
    if (!registry.IsTable()) return LuaRef::Empty();
    // An unregistered key gives a reference to nil rather than the empty reference, which is why
    // PushNativeObjectAs tests for both.
    return registry.Index(LuaValue(ClassKeyText(key))).GetRef();
}

bool RegisterClassBase(std::uint32_t key, std::uint32_t base)
{
    return HierarchyMap().emplace(key, base).second;
}

bool IsDerivedClass(std::uint32_t key, std::uint32_t base)
{
    if (key == base) return true;
    const auto& map = HierarchyMap();
    // With links 3 -> 2 and 2 -> 1, asking whether 3 derives from 1 takes two steps. The bound
    // also ends a loop in the map, which would otherwise never finish.
    for (int depth = 0; depth < kMaxClassDepth; ++depth) {
        const auto found = map.find(key);
        if (found == map.end()) return false;
        key = found->second;
        if (key == base) return true;
    }
    return false;
}

std::int32_t ScriptIsA(CallFrame* frame)
{
    lua_State* L = frame->GetLuaState();
    if (frame->GetArgCount() != 2) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const LuaRef object = frame->GetStack()->RefAt(-2);
    const LuaRef cls = frame->GetStack()->RefAt(-1);
    bool result = false;
    if (object.IsTable() && cls.IsTable()) {
        const LuaRef metatable = object.GetMetatable();
        if (metatable.IsTable()) {
            const LuaRef classTable = metatable.Index(LuaValue("__index")).GetRef();
            result = IsDerivedClass(GetClassKeyOfTable(classTable), GetClassKeyOfTable(cls));
        }
    }
    lua_pushboolean(L, result ? 1 : 0);
    return 1;
}

LuaRef RegisterClassTable(std::uint32_t key, LuaRef& classTable, const LuaRef& baseClass)
{
    ScriptState* state = GetScriptStateOf(classTable);
    if (state == nullptr || classTable.IsEmpty()) return LuaRef::Empty();
    if (!baseClass.IsEmpty() && !baseClass.IsNil()) {
        RegisterClassBase(key, GetClassKeyOfTable(baseClass));
        if (classTable.IsTable()) {
            LuaRef metatable = classTable.GetMetatable();
            if (!metatable.IsTable()) metatable = state->NewTable();
            metatable.Index(LuaValue("__index")).SetRef(baseClass);
            classTable.SetMetatable(metatable);
        }
    }
    if (!classTable.IsTable()) classTable = state->NewTable();
    // This read follows the "__index" set above, so a class whose base has "IsA" inherits it and
    // gets no entry of its own. The field borrows classTable's registry slot, so classTable must
    // not be reassigned while it is in use.
    const LuaTableField isA = classTable.Index(LuaValue("IsA"));
    if (isA.GetRef().IsNil()) isA.SetValue(LuaValue(NativeClosure(&ScriptIsA)));
    const RefString text = ClassKeyText(key);
    RegistryTable(state, "__classRegistry", true).Index(LuaValue(text)).SetRef(classTable);
    RegistryTable(state, "__classRegistryReverseLookup", true).Index(LuaValue(classTable)).SetString(text.CStr());
    return classTable;
}
