#include "plugin/runtime/LuaObject.h"

#include <lua.hpp>

#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// Its address marks the metatables of our blocks; scripts cannot make a light userdata.
const char g_blockMarker = 0;
constexpr const char* kMarkerKey = "__block";

} // namespace

void LuaObject::AttachScriptObject(const LuaRef& object)
{
    m_scriptObject = object;
    OnScriptObjectCreated();
}

void LuaObject::DetachScriptObject()
{
    OnScriptObjectReleased();
    m_scriptObject = LuaRef();
    m_second = LuaRef();
}

ScriptObjectBlock* PushScriptObjectBlock(lua_State* L, LuaObject* object, std::uint32_t classKey,
                                         int (*release)(lua_State*))
{
    if (L == nullptr || !lua_checkstack(L, 4)) return nullptr;
    auto* block = static_cast<ScriptObjectBlock*>(lua_newuserdata(L, sizeof(ScriptObjectBlock)));
    block->object = object;
    block->classKey = classKey;
    if (object != nullptr) object->AddRef();
    lua_createtable(L, 0, 3);
    lua_pushcfunction(L, release);
    lua_setfield(L, -2, "__gc");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pushlightuserdata(L, const_cast<char*>(&g_blockMarker));
    lua_setfield(L, -2, kMarkerKey);
    lua_setmetatable(L, -2);
    return block;
}

ScriptObjectBlock* GetObjectBlockAt(lua_State* L, int i)
{
    if (L == nullptr || lua_type(L, i) != LUA_TUSERDATA) return nullptr;
    if (lua_objlen(L, i) != sizeof(ScriptObjectBlock) || !lua_checkstack(L, 2)) return nullptr;
    if (!lua_getmetatable(L, i)) return nullptr;
    lua_pushstring(L, kMarkerKey);
    lua_rawget(L, -2);
    const bool ours = lua_touserdata(L, -1) == &g_blockMarker && lua_type(L, -1) == LUA_TLIGHTUSERDATA;
    lua_pop(L, 2);
    return ours ? static_cast<ScriptObjectBlock*>(lua_touserdata(L, i)) : nullptr;
}

ScriptObjectBlock* GetObjectBlockOf(const LuaRef& value)
{
    lua_State* L = value.GetState();
    if (L == nullptr || !lua_checkstack(L, 1)) return nullptr;
    value.PushSelf();
    ScriptObjectBlock* block = GetObjectBlockAt(L, -1);
    lua_pop(L, 1);
    return block;
}

int ReleaseScriptObjectBlock(lua_State* L, std::uint32_t classKey)
{
    ScriptObjectBlock* block = GetObjectBlockAt(L, -1);
    if (block == nullptr || !IsDerivedClass(block->classKey, classKey)) return 0;
    LuaObject* object = block->object;
    if (object == nullptr) return 0;
    block->object = nullptr;
    object->DetachScriptObject();
    object->Release();
    return 0;
}

LuaRef& GetClassTable(LuaRef& out, ScriptState* state, std::uint32_t key)
{
    out = FindClassTable(state, key);
    return out;
}
