// LuaObject: the native base of every object a script can hold, reference-counted, with a
// reference to its script object. The script object block is the full userdata behind a script
// object's "__implementation": {the native object, holding one reference; the class key under
// which it was pushed}. Its metatable is hidden from scripts (getmetatable answers false) and
// carries a marker, so a userdata a script made (newproxy) is never taken for a block; a release
// clears the block's pointer, so a second release does nothing.
#pragma once

#include <atomic>
#include <cstdint>

#include "plugin/runtime/LuaValue.h"

struct lua_State;
class ScriptState;

class LuaObject {
public:
    LuaObject() = default;
    LuaObject(const LuaObject&) = delete;
    LuaObject& operator=(const LuaObject&) = delete;

    virtual std::uint32_t GetClassKey() const = 0;
    virtual void OnScriptObjectCreated() {}
    virtual void OnScriptObjectReleased() {}

    void AddRef() noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the object when the last reference goes.
    void Release() noexcept
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    std::int32_t GetRefCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

    const LuaRef& GetScriptObject() const noexcept { return m_scriptObject; }
    void AttachScriptObject(const LuaRef& object);
    // OnScriptObjectReleased, then the self-reference becomes empty and the second one nil.
    void DetachScriptObject();

protected:
    virtual ~LuaObject() = default;

private:
    std::atomic<std::int32_t> m_refCount{1};
    LuaRef m_scriptObject;
    LuaRef m_second;
};

struct ScriptObjectBlock {
    LuaObject* object;
    std::uint32_t classKey;
};

// Pushes a new block userdata holding object (one reference added) under classKey, with the
// hidden metatable whose "__gc" is release. Null when the state cannot take it.
ScriptObjectBlock* PushScriptObjectBlock(lua_State* L, LuaObject* object, std::uint32_t classKey,
                                         int (*release)(lua_State*));
// The block at stack index i when it is one of ours, else null.
ScriptObjectBlock* GetObjectBlockAt(lua_State* L, int i);
// The block a reference holds when it is one of ours, else null.
ScriptObjectBlock* GetObjectBlockOf(const LuaRef& value);
// The release (__gc) of any class: the block on top of the stack is released when its key is
// classKey or derives from it.
int ReleaseScriptObjectBlock(lua_State* L, std::uint32_t classKey);

template <std::uint32_t Key> int ReleaseScriptObject(lua_State* L)
{
    return ReleaseScriptObjectBlock(L, Key);
}

// The class table of the class with that key in the state's registry (empty when absent).
LuaRef& GetClassTable(LuaRef& out, ScriptState* state, std::uint32_t key);
