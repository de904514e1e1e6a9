// The script class registry: two tables in the registry of every plug-in state,
// "__classRegistry" (class key text "%08X" -> class table) and "__classRegistryReverseLookup"
// (class table -> key text), and one process-wide map from a class key to the key of its base
// class, against which the is-a test runs. A class key is a 32-bit value from the plug-in class
// table (PluginClasses.h); the first registration of a key's base wins.
//
// Script objects are tables whose metatable's "__index" is their class table; their field
// "__implementation" holds the script object block (LuaObject.h). Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "plugin/runtime/LuaValue.h"

class CallFrame;
class ScriptState;

RefString ClassKeyText(std::uint32_t key);
std::uint32_t GetClassKeyOfTable(const LuaRef& classTable);
LuaRef FindClassTable(ScriptState* state, std::uint32_t key);
// Records key's base unless key has one already; answers whether it did.
bool RegisterClassBase(std::uint32_t key, std::uint32_t base);
// Follows the base links from key; a chain longer than the table can hold answers false.
bool IsDerivedClass(std::uint32_t key, std::uint32_t base);
// The script method "IsA" of every class table: (object, class table) -> boolean.
std::int32_t ScriptIsA(CallFrame* frame);

// The registration of one class under its key (the class registrar's one operation): with a
// base that is not nil, the base map gets key -> the base's key as this state's reverse table
// knows it (0 for a base registered nowhere here; the first entry for a key stays) and the class
// table's metatable (its own, else a new one) gets "__index" = the base. A class value that is
// not a table becomes a new empty table in the caller's reference (a userdata cannot take
// fields without raising). "IsA" is stored unless a non-nil one is reachable through the table;
// then both registry tables get their entry. Answers a new reference to the class table, or the
// empty reference (nothing changed) when the table belongs to no plug-in script state.
LuaRef RegisterClassTable(std::uint32_t key, LuaRef& classTable, const LuaRef& baseClass);

// One registrar per class; instances differ only in their key.
template <std::uint32_t Key> struct LuaClassRegistrar {
    static constexpr std::uint32_t kKey = Key;
    static LuaRef Register(LuaRef& classTable, const LuaRef& baseClass)
    {
        return RegisterClassTable(Key, classTable, baseClass);
    }
};
