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
void RegisterClassBase(std::uint32_t key, std::uint32_t base);
// Follows the base links from key; a chain longer than the table can hold answers false.
bool IsDerivedClass(std::uint32_t key, std::uint32_t base);
// The script method "IsA" of every class table: (object, class table) -> boolean.
std::int32_t ScriptIsA(CallFrame* frame);

// The class registrar: links key to baseKey for the is-a test, gives the class table a
// metatable whose "__index" is the base table (when that is not nil), stores "IsA" when the
// table has none, and enters the table in both registry tables. False without a state or for a
// class table that is not a table.
bool RegisterScriptClassTable(ScriptState* state, std::uint32_t key, std::uint32_t baseKey, const LuaRef& classTable,
                              const LuaRef& baseTable);
