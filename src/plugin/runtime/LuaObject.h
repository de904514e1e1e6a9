// LuaObject: the native base of every object a script can hold, reference-counted, with a weak
// reference to its script object (so pushing it again into the same state gives the same table
// while that lives) and, while pinned, a strong one that keeps the script object alive. The
// script object block is the full userdata behind a script object's "__implementation": {the
// native object, holding one reference; the class key under which it was pushed}. Its metatable
// is hidden from scripts (getmetatable answers false) and carries a marker, so a userdata a
// script made (newproxy) is never taken for a block; a release clears the block's pointer, so a
// second release does nothing. Main thread only, apart from the reference count.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/string/RefString.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/runtime/ScriptState.h"

struct lua_State;
class ScriptState;

// A reference that does not keep its value alive: a one-entry table of the value's state whose
// metatable is the registry's shared "__weakValuesMetaTable" ({__mode = "v"}).
class WeakLuaRef {
public:
    WeakLuaRef() = default;
    // Empty when the value has no script state.
    static WeakLuaRef Create(const LuaRef& value);
    // The value while it lives; the empty reference once it has been collected (or never was).
    LuaRef GetEntry() const;
    bool HasEntry() const;
    bool IsEmpty() const { return m_table.IsEmpty(); }
    void Release() { m_table.Release(); }
    // The state the reference was made in (nothing is allocated to find it).
    ScriptState* GetOwnerState() const;

private:
    LuaRef m_table;
};

class LuaObject {
public:
    static constexpr std::uint32_t kDefaultKey = 0xFFFFFFFFu;

    LuaObject() = default;
    // An object that a script is constructing: its weak reference points at that table at once.
    explicit LuaObject(const LuaRef& scriptObject);
    LuaObject(const LuaObject&) = delete;
    LuaObject& operator=(const LuaObject&) = delete;

    virtual std::uint32_t GetClassKey() const = 0;
    // Records a new script object (any earlier one is detached first); the pin count carries
    // over, so a pinned object holds its new script object at once.
    virtual void AttachScriptObject(LuaRef object);
    // Run once a live script object has been recorded.
    virtual void OnScriptObjectCreated() {}
    // Run when the script object is detached.
    virtual void OnScriptObjectReleased() {}

    void AddRef() noexcept { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the object when the last reference goes.
    void Release() noexcept
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    std::int32_t GetRefCount() const noexcept { return m_refCount.load(std::memory_order_relaxed); }

    // The live script object, or the empty reference.
    LuaRef GetScriptObject() const { return m_weakSelf.GetEntry(); }
    // OnScriptObjectReleased, then both references become empty; the pin count stays.
    void DetachScriptObject();
    // While pinned the script object is kept alive by the object itself. Pinning while there is
    // no script object only counts; unpinning more often than pinned does nothing.
    void PinScriptObject();
    void UnpinScriptObject();
    std::uint32_t GetPinCount() const noexcept { return m_pinCount; }
    bool HoldsScriptObject() const { return !m_strongSelf.IsEmpty(); }
    const WeakLuaRef& GetWeakSelf() const noexcept { return m_weakSelf; }

    // The state of the live script object, or null.
    ScriptState* GetScriptState() const;
    // A new empty table on that state (the empty reference while there is no script object).
    LuaRef NewEventArgs() const;
    // The named event with an empty argument table; nothing while there is no script object, so
    // events that fire every frame cost nothing for objects scripts no longer hold.
    void FireEvent(const RefString& name) const;
    // Runs body, the work of an event of this object, as its state's event work
    // (ScriptState::RunEventWork): outside a call a memory error drops the event instead of
    // ending the client. False when there is no state or body did not run to its end.
    template <class Body> bool RunEventWork(Body&& body) const
    {
        ScriptState* state = m_weakSelf.GetOwnerState();
        return state != nullptr && state->RunEventWork(std::forward<Body>(body));
    }

protected:
    virtual ~LuaObject() = default;

private:
    std::atomic<std::int32_t> m_refCount{1};
    // Declared before the strong reference, so the strong one goes first.
    WeakLuaRef m_weakSelf;
    LuaRef m_strongSelf;
    std::uint32_t m_pinCount = 0;
};

struct ScriptObjectBlock {
    LuaObject* object;
    std::uint32_t classKey;
    // Set while the block counts against its state's native objects.
    std::uint32_t counted;
};

// Pushes a new block userdata holding object (one reference added) under classKey, with the
// hidden metatable whose "__gc" is release. Null when the state cannot take it: out of memory,
// at its limit of native objects, or closing (a block made then would never be finalised).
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

// The script object of a native object in state: its live one when that belongs to state (the
// key plays no part then), else a new one of the class key (kDefaultKey: defaultKey) whose block
// is released by release. Empty for a null state or object, a live script object of another
// state, or a class the state has not registered.
LuaRef PushNativeObjectAs(ScriptState* state, LuaObject* object, std::uint32_t key, std::uint32_t defaultKey,
                          int (*release)(lua_State*));
// The native object a script value carries when its block's class is key or derives from it.
LuaObject* GetNativeObjectOf(const LuaRef& value, std::uint32_t key);

// C: a class traits type with kKey (as for the construction glue in plugin/bindings/glue/ConstructibleClass.h) and, where
// its objects are of a native class of their own, `using Native = ...` naming it.
template <class C, class = void> struct NativeTypeOf {
    using Type = LuaObject;
};
template <class C> struct NativeTypeOf<C, std::void_t<typename C::Native>> {
    using Type = typename C::Native;
    static_assert(std::is_base_of_v<LuaObject, Type>, "a script class's native derives from LuaObject");
};

template <class C> LuaRef PushNativeObject(ScriptState* state, LuaObject* object, std::uint32_t key = LuaObject::kDefaultKey)
{
    return PushNativeObjectAs(state, object, key, C::kKey, &ReleaseScriptObject<C::kKey>);
}
// The native object of class C or one derived from it behind a script object, as C's native
// type; null for anything else (no error: the caller decides what null means). A native class
// registered under a script base derives from that base's native, so the cast is sound once the
// key has passed.
template <class C> typename NativeTypeOf<C>::Type* GetNativeImplementation(const LuaRef& value)
{
    return static_cast<typename NativeTypeOf<C>::Type*>(GetNativeObjectOf(value, C::kKey));
}
