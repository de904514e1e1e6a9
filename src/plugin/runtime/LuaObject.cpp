/*
 * Ties reference-counted native objects to the tables that scripts hold for them. A push first
 * looks for a live script object and otherwise builds a block userdata, which owns one native
 * reference, and a table that keeps the block alive through its "__implementation" field. The way
 * back goes from the table to the block, checks the marker and the class key, and ends at the
 * native pointer. When the collector finalises the block, the release drops that reference and
 * detaches the script object unless a newer one has taken its place.
 */
#include "plugin/runtime/LuaObject.h"

#include <lua.hpp>

#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// Its address marks the metatables of our blocks; scripts cannot make a light userdata.
const char g_blockMarker = 0;
constexpr const char* kMarkerKey = "__block";
constexpr const char* kWeakValuesKey = "__weakValuesMetaTable";

} // namespace

WeakLuaRef WeakLuaRef::Create(const LuaRef& value)
{
    WeakLuaRef out;
    lua_State* L = value.GetState();
    if (L == nullptr || GetScriptStateOf(L) == nullptr || !lua_checkstack(L, 4)) return out;
    LuaStackGuard guard(L);
    lua_createtable(L, 1, 0);
    // The metatable is made on the first use in a state and kept in the registry, so later weak
    // references cost one small table each.
    lua_getfield(L, LUA_REGISTRYINDEX, kWeakValuesKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 1);
        lua_pushstring(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kWeakValuesKey);
    }
    lua_setmetatable(L, -2);
    value.Push(L);
    lua_rawseti(L, -2, 1);
    // The registry holds the one-entry table strongly, while the value inside it is held only
    // weakly.
    out.m_table = LuaRef::FromStack(L, -1);
    return out;
}

LuaRef WeakLuaRef::GetEntry() const
{
    lua_State* L = m_table.GetState();
    if (L == nullptr || m_table.IsEmpty() || !lua_checkstack(L, 2)) return LuaRef();
    LuaStackGuard guard(L);
    m_table.Push(L);
    if (!lua_istable(L, -1)) return LuaRef();
    lua_rawgeti(L, -1, 1);
    // A collected value reads as nil and is turned into the empty reference, so callers need only
    // test IsEmpty.
    if (lua_isnil(L, -1)) return LuaRef();
    return LuaRef::FromStack(L, -1);
}

ScriptState* WeakLuaRef::GetOwnerState() const
{
    return GetOwningScriptState(m_table.GetState());
}

bool WeakLuaRef::HasEntry() const
{
    return !GetEntry().IsEmpty();
}

LuaObject::LuaObject(const LuaRef& scriptObject) : m_weakSelf(WeakLuaRef::Create(scriptObject)) {}

void LuaObject::AttachScriptObject(LuaRef object)
{
    // The previous script object must not be collected while the references change.
    const LuaRef previous = GetScriptObject();
    // Taken before OnScriptObjectReleased runs and put back afterwards, so an override that pins
    // or unpins during the detach does not change the count carried over.
    const std::uint32_t pins = m_pinCount;
    DetachScriptObject();
    m_weakSelf = WeakLuaRef::Create(object);
    m_pinCount = pins;
    if (object.GetState() != nullptr && !object.IsNil()) {
        if (m_pinCount > 0) m_strongSelf = m_weakSelf.GetEntry();
        OnScriptObjectCreated();
    }
}

void LuaObject::DetachScriptObject()
{
    // The hook runs before the references go, so an override can still reach a live script object.
    // During finalisation the weak entry may already be cleared.
    OnScriptObjectReleased();
    m_weakSelf.Release();
    m_strongSelf.Release();
}

ScriptState* LuaObject::GetScriptState() const
{
    const LuaRef object = GetScriptObject();
    return object.IsEmpty() ? nullptr : GetScriptStateOf(object.GetState());
}

LuaRef LuaObject::NewEventArgs() const
{
    ScriptState* state = GetScriptState();
    return state != nullptr ? state->NewTable() : LuaRef();
}

void LuaObject::FireEvent(const RefString& name) const
{
    RunEventWork([&] {
        // Tested inside the event work because GetEntry itself takes a registry slot, which can
        // allocate and so raise a memory error.
        if (!m_weakSelf.HasEntry()) return;
        const LuaRef args = NewEventArgs();
        FireScriptEvent(name, m_weakSelf, args);
    });
}

void LuaObject::PinScriptObject()
{
    // Only the first pin takes the strong reference and only the last unpin drops it: after three
    // pins, two unpins still leave the script object held.
    if (m_pinCount++ == 0) m_strongSelf = GetScriptObject();
}

void LuaObject::UnpinScriptObject()
{
    if (m_pinCount == 0) return;
    if (--m_pinCount == 0) m_strongSelf.Release();
}

// On success exactly one value, the block, is left on the stack; on null nothing is. The caller
// keeps its own reference to object.
ScriptObjectBlock* PushScriptObjectBlock(lua_State* L, LuaObject* object, std::uint32_t classKey,
                                         int (*release)(lua_State*))
{
    if (L == nullptr || !lua_checkstack(L, 4)) return nullptr;
    ScriptState* state = GetOwningScriptState(L);
    if (state != nullptr && state->RefuseNativeObject() != nullptr) return nullptr;
    // Everything that can fail for want of memory comes before the reference is taken: a block
    // without its finalizer would never give it back.
    lua_createtable(L, 0, 3);
    lua_pushcfunction(L, release);
    lua_setfield(L, -2, "__gc");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pushlightuserdata(L, const_cast<char*>(&g_blockMarker));
    lua_setfield(L, -2, kMarkerKey);
    auto* block = static_cast<ScriptObjectBlock*>(lua_newuserdata(L, sizeof(ScriptObjectBlock)));
    block->object = object;
    block->classKey = classKey;
    // Remembers whether this block was counted, so that the release takes back only what was added
    // here.
    block->counted = state != nullptr ? 1u : 0u;
    if (state != nullptr) state->CountNativeObject(true);
    if (object != nullptr) object->AddRef();
    // The stack holds the metatable, then the block. The copy is consumed by lua_setmetatable, and
    // lua_remove then drops the original from beneath the block.
    lua_pushvalue(L, -2);
    lua_setmetatable(L, -2);
    lua_remove(L, -2);
    return block;
}

ScriptObjectBlock* GetObjectBlockAt(lua_State* L, int i)
{
    if (L == nullptr || lua_type(L, i) != LUA_TUSERDATA) return nullptr;
    // A cheap filter before the metatable is looked at; the size alone proves nothing, as another
    // userdata may be just as large.
    if (lua_objlen(L, i) != sizeof(ScriptObjectBlock) || !lua_checkstack(L, 2)) return nullptr;
    if (!lua_getmetatable(L, i)) return nullptr;
    lua_pushstring(L, kMarkerKey);
    // A raw read, so only a marker stored in the metatable itself counts and no metamethod runs.
    lua_rawget(L, -2);
    // The type is tested as well because lua_touserdata also answers an address for full userdata.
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
    // Lua passes a finaliser the userdata as its argument, so the block is on top of the stack. A
    // block of an unrelated class is left as it is.
    if (block == nullptr || !IsDerivedClass(block->classKey, classKey)) return 0;
    if (block->counted != 0) {
        block->counted = 0;
        if (ScriptState* state = GetOwningScriptState(L)) state->CountNativeObject(false);
    }
    LuaObject* object = block->object;
    if (object == nullptr) return 0;
    // Cleared before the hooks and the final Release, so that a repeated release stops at the null
    // test above.
    block->object = nullptr;
    // The collector clears the weak entry before it finalises the block, and native code may
    // have pushed the object again in between: that newer script object stays attached.
    const LuaRef live = object->GetScriptObject();
    bool newer = false;
    if (!live.IsEmpty() && live.GetState() == L && lua_checkstack(L, 2)) {
        live.Push(L);
        if (lua_istable(L, -1)) {
            lua_pushstring(L, "__implementation");
            lua_rawget(L, -2);
            // The attached table is newer when its "__implementation" is some block other than the
            // one being finalised.
            newer = lua_touserdata(L, -1) != static_cast<void*>(block);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    if (!newer) object->DetachScriptObject();
    // Comes last, since it may delete the object that DetachScriptObject still uses.
    object->Release();
    return 0;
}

LuaRef PushNativeObjectAs(ScriptState* state, LuaObject* object, std::uint32_t key, std::uint32_t defaultKey,
                          int (*release)(lua_State*))
{
    if (state == nullptr || object == nullptr) return LuaRef();
    const LuaRef cached = object->GetScriptObject();
    if (!cached.IsEmpty() && !cached.IsNil())
        return GetScriptStateOf(cached.GetState()) == state ? cached : LuaRef();
    if (key == LuaObject::kDefaultKey) key = defaultKey;
    const LuaRef classTable = FindClassTable(state, key);
    if (classTable.IsEmpty() || classTable.IsNil()) return LuaRef();
    lua_State* L = state->GetLuaState();
    if (L == nullptr || !lua_checkstack(L, 6)) return LuaRef();
    LuaRef scriptObject;
    {
        // The scope ends before AttachScriptObject, so the stack is back at its old height when
        // the virtual hooks run. The script object is held by its reference by then.
        LuaStackGuard guard(L);
        if (PushScriptObjectBlock(L, object, key, release) == nullptr) return LuaRef();
        lua_createtable(L, 0, 1);
        lua_pushvalue(L, -2);
        lua_setfield(L, -2, "__implementation");
        lua_createtable(L, 0, 2);
        classTable.Push(L);
        lua_setfield(L, -2, "__index");
        // A "__metatable" field makes setmetatable raise for scripts. As it names the metatable
        // itself, getmetatable still answers the real one.
        lua_pushvalue(L, -1);
        lua_setfield(L, -2, "__metatable");
        lua_setmetatable(L, -2);
        scriptObject = LuaRef::FromStack(L, -1);
    }
    object->AttachScriptObject(scriptObject);
    return scriptObject;
}

LuaObject* GetNativeObjectOf(const LuaRef& value, std::uint32_t key)
{
    lua_State* L = value.GetState();
    if (L == nullptr || !value.IsTable() || !lua_checkstack(L, 2)) return nullptr;
    LuaStackGuard guard(L);
    value.Push(L);
    lua_getfield(L, -1, "__implementation");
    const ScriptObjectBlock* block = GetObjectBlockAt(L, -1);
    if (block == nullptr || !IsDerivedClass(block->classKey, key)) return nullptr;
    // Null for a block already released, even though its class key still matches.
    return block->object;
}

LuaRef& GetClassTable(LuaRef& out, ScriptState* state, std::uint32_t key)
{
    out = FindClassTable(state, key);
    return out;
}
