// Script class construction glue, one family per constructible class C. A class traits type
// gives the per-class parameters:
//
//   struct ShortcutClass {
//       static constexpr std::uint32_t kKey = ...;      // the class key
//       // The native, its reference count 1 and its weak self-reference on object. A factory
//       // that fails after allocating writes the message to error and still returns the
//       // object (or null): the block takes it first, so it is freed with the block, and the
//       // error is raised after.
//       static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args [, RefString& error]);
//   };
//
// RegisterConstructor finishes a class table: the class's registrar, "Constructor" (unless the
// table holds one itself: an inherited one does not count) and the metatable's "__call"
// (always). Calling the class table makes a new object (a table whose own metatable has
// "__index" = the class table and "__metatable" = itself); "Constructor" initialises a script
// table once: a second call, or one on a table that inherits an "__implementation", keeps the
// first native object. A self that is no table, userdata or thread (nil, a number) does
// nothing. Construction does not chain: C's factory makes C's whole native. Main thread only.
#pragma once

#include <cstdint>

#include <lua.hpp>

#include "core/string/RefString.h"
#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/runtime/NativeClosure.h"
#include "plugin/runtime/ScriptState.h"

template <class C> LuaObject* NativeFactory(const LuaRef& object, const LuaValueArray& args, RefString& error)
{
    if constexpr (requires { C::CreateNativeObject(object, args, error); })
        return C::CreateNativeObject(object, args, error);
    else
        return C::CreateNativeObject(object, args);
}

// Gives object its native unless it has one; false when it has none afterwards (the factory made
// none: then no block is stored, so the object stays uninitialised rather than holding an empty
// one).
template <class C> bool AttachScriptNative(const LuaRef& object, const LuaValueArray& args)
{
    lua_State* L = object.GetState();
    if (L == nullptr) return false;
    ScriptState* state = GetScriptStateOf(L);
    if (state == nullptr) return false;
    if (object.IsNil()) state->RaiseError("Attempt to initialize a nil object.");
    // A plug-in's native objects are bounded, and none is made while its state closes.
    if (const char* refused = state->RefuseNativeObject()) state->RaiseError("%s", refused);
    RefString error;
    bool attached = false;
    {
        const LuaTableField field = object.Index(LuaValue("__implementation"));
        if (!field.GetRef().IsNil()) return true;
        LuaStackGuard guard(L);
        // The block exists before the factory runs, so whatever the factory makes is owned by a
        // finalizer from the moment it is stored.
        ScriptObjectBlock* block = PushScriptObjectBlock(L, nullptr, C::kKey, &ReleaseScriptObject<C::kKey>);
        if (block == nullptr) return false;
        const LuaRef blockRef = LuaRef::FromStack(L, -1);
        // The factory's reference becomes the block's.
        LuaObject* native = NativeFactory<C>(object, args, error);
        block->object = native;
        if (native != nullptr) {
            field.SetRef(blockRef);
            attached = true;
            // A factory that made a plain native (no script object yet) gets it now; only a
            // weak reference, as a strong one would keep the object and its script object alive.
            if (native->GetScriptObject().IsEmpty()) native->AttachScriptObject(object);
        }
    }
    // Raised with nothing but the message held: the object is owned by its block already.
    if (!error.IsEmpty()) state->RaiseErrorText(error);
    return attached;
}

template <class C> std::int32_t InitializeScriptObject(const LuaRef& object, const LuaValueArray& args)
{
    AttachScriptNative<C>(object, args);
    return 0;
}

template <class C> LuaRef& NewScriptObject(LuaRef& out, ScriptState* state, const LuaValueArray& args)
{
    LuaRef classTable;
    GetClassTable(classTable, state, C::kKey);
    if (classTable.IsNil()) {
        out = LuaRef();
        return out;
    }
    LuaRef object = state->NewTable();
    const LuaRef metatable = state->NewTable();
    metatable.Index(LuaValue("__index")).SetRef(classTable);
    metatable.Index(LuaValue("__metatable")).SetRef(metatable);
    object.SetMetatable(metatable);
    // An object the factory could not make is no object: the call answers nil.
    if (AttachScriptNative<C>(object, args))
        out = object;
    else
        out = LuaRef();
    return out;
}

// "Constructor": self, then the constructor's arguments; no results.
template <class C> std::int32_t ConstructorThunk(CallFrame* frame)
{
    // Only a table, a full userdata or a thread is an object: anything else (or no argument)
    // gives the empty reference, and nothing happens.
    const int kind = frame->GetArgCount() > 0 ? lua_type(frame->GetLuaState(), 1) : LUA_TNONE;
    const bool referable = kind == LUA_TTABLE || kind == LUA_TUSERDATA || kind == LUA_TTHREAD;
    const LuaRef object = referable ? frame->ArgRef(0) : LuaRef();
    LuaValueArray args;
    for (std::int32_t i = 1; i < frame->GetArgCount(); ++i) args.Append(frame->Arg(i));
    return InitializeScriptObject<C>(object, args);
}

// The class table's "__call": the class table (ignored), then the arguments; one result.
template <class C> std::int32_t CallThunk(CallFrame* frame)
{
    LuaValueArray args;
    for (std::int32_t i = 1; i < frame->GetArgCount(); ++i) args.Append(frame->Arg(i));
    LuaRef object;
    NewScriptObject<C>(object, frame->GetState(), args);
    object.Push(frame->GetLuaState());
    return 1;
}

// The native object behind a method's self argument (the first): a script value that is no
// object of C (a forged "__implementation", a plain table, a number) raises "Invaild member
// function call." in the calling script, so a method never runs on the wrong object.
template <class C> typename NativeTypeOf<C>::Type* GetSelfImplementation(CallFrame* frame)
{
    auto* native = frame->GetArgCount() > 0 ? GetNativeImplementation<C>(frame->ArgRef(0)) : nullptr;
    if (native == nullptr) frame->GetState()->RaiseError("Invaild member function call.");
    return native;
}

// Answers the class table, or the empty reference when it belongs to no plug-in script state
// (then nothing is registered).
template <class C> LuaRef RegisterConstructor(LuaRef classTable, const LuaRef& baseTable)
{
    if (GetScriptStateOf(classTable) == nullptr) return LuaRef();
    const LuaRef registered = LuaClassRegistrar<C::kKey>::Register(classTable, baseTable);
    ScriptState* state = GetScriptStateOf(registered);
    if (registered.IsEmpty() || state == nullptr) return LuaRef();
    LuaTableField constructor = classTable.RawField(LuaValue("Constructor"));
    if (constructor.GetRef().IsNil()) constructor.SetValue(LuaValue(NativeClosure(&ConstructorThunk<C>)));
    LuaRef metatable = classTable.GetMetatable();
    if (!metatable.IsTable()) {
        metatable = state->NewTable();
        classTable.SetMetatable(metatable);
    }
    metatable.Index(LuaValue("__call")).SetValue(LuaValue(NativeClosure(&CallThunk<C>)));
    return classTable;
}

template <class C> LuaRef& MakeScriptClass(LuaRef& out, LuaRef classTable, const LuaRef& baseTable)
{
    out = RegisterConstructor<C>(classTable, baseTable);
    return out;
}
