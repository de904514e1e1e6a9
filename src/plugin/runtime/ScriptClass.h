// Script class construction and object glue, one family per class C. A class traits type gives
// the per-class parameters:
//
//   struct ShortcutClass {
//       static constexpr std::uint32_t kKey = ...;      // the class key
//       static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
//   };
//
// MakeScriptClass finishes a class table: the registrar, "Constructor" (unless the table has
// one) and the metatable's "__call" (always). Calling the class table makes a new object (a
// table whose metatable's "__index" is the class table and whose "__metatable" is the metatable
// itself); "Constructor" initialises a script table, once: a second call keeps the first native
// object. Main thread only.
#pragma once

#include <cstdint>

#include <lua.hpp>

#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/runtime/NativeClosure.h"
#include "plugin/runtime/ScriptState.h"

template <class C> std::int32_t InitScriptObject(const LuaRef& object, const LuaValueArray& args)
{
    lua_State* L = object.GetState();
    if (L == nullptr) return 0;
    ScriptState* state = GetScriptStateOf(L);
    if (state == nullptr) return 0;
    if (object.IsNil()) state->RaiseError("Attempt to initialize a nil object.");
    const LuaTableField field = object.Index(LuaValue("__implementation"));
    if (!field.GetRef().IsNil()) return 0;
    LuaObject* native = C::CreateNativeObject(object, args);
    LuaStackGuard guard(L);
    if (PushScriptObjectBlock(L, native, C::kKey, &ReleaseScriptObject<C::kKey>) == nullptr) {
        if (native != nullptr) native->Release();
        return 0;
    }
    // The block holds its own reference now.
    if (native != nullptr) native->Release();
    const LuaRef block = LuaRef::FromStack(L, -1);
    field.SetRef(block);
    // Only a weak reference: a strong one would keep the object and its script object alive.
    if (native != nullptr) native->AttachScriptObject(object);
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
    InitScriptObject<C>(object, args);
    out = object;
    return out;
}

template <class C> std::int32_t ScriptConstructor(CallFrame* frame)
{
    const LuaRef object = frame->ArgRef(0);
    LuaValueArray args;
    for (std::int32_t i = 1; i < frame->GetArgCount(); ++i) args.Append(frame->Arg(i));
    return InitScriptObject<C>(object, args);
}

template <class C> std::int32_t ScriptClassCall(CallFrame* frame)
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

template <class C> LuaRef& MakeScriptClass(LuaRef& out, LuaRef classTable, const LuaRef& baseTable)
{
    const LuaRef registered = LuaClassRegistrar<C::kKey>::Register(classTable, baseTable);
    ScriptState* state = GetScriptStateOf(registered);
    if (registered.IsEmpty() || state == nullptr) {
        out = LuaRef();
        return out;
    }
    const LuaTableField constructor = classTable.Index(LuaValue("Constructor"));
    if (constructor.GetRef().IsNil()) constructor.SetValue(LuaValue(NativeClosure(&ScriptConstructor<C>)));
    LuaRef metatable = classTable.GetMetatable();
    if (!metatable.IsTable()) {
        metatable = state->NewTable();
        classTable.SetMetatable(metatable);
    }
    metatable.Index(LuaValue("__call")).SetValue(LuaValue(NativeClosure(&ScriptClassCall<C>)));
    out = classTable;
    return out;
}
