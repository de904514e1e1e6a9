// Member-call thunks: the calling frame of every typed native that scripts call through a class
// table. One template deduces the signature from the member (or function) pointer, so a bound
// function is one immutable static invoker object, shared by every script state, carried as the
// single bound value (a light userdata) of a closure over CallBoundFunctor.
//
// A method's self is script argument 1; it must be a script object of the method's class or of
// one derived from it, else the call raises "Invaild member function call." and the native is
// not called. Parameters follow from argument 2 (argument 1 for a static function; a leading
// ScriptState* parameter takes the calling state and no argument). A parameter past the passed
// arguments reads as nil. Arguments of the wrong type never fail: they convert as nil would, or
// as the runtime's number and string rules say.
//
// Conversions (parameters): bool lua_toboolean; int32 lua_tonumber truncated by the checked rule
// (NaN and out-of-range values give the lowest value); uint32 the low 32 bits of the truncated
// 64-bit value; float rounded; RefString bytes up to the first zero byte; RefWString the same
// read as UTF-8; LuaRef a reference to any value; LuaValue the value; Float3 the table's "z",
// "y", "x" (a non-table writes nothing); LuaValueArray every argument; T* (a native with
// kScriptClassKey) the object behind a script object of T's class, null for anything else.
// Results: numbers and booleans as themselves, IntPair as two values, strings as bytes (wide as
// UTF-8), LuaRef its value (nil from another state), Float3 a new table, RefWStringList a new
// array, LuaValueArray each value, T* the object's script object (nil for null).
//
// A raise on a bad self happens while the thunk holds only trivially destructible locals, so
// nothing leaks whatever way the error unwinds. Main thread only.
#pragma once

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include <lua.hpp>

#include "core/container/Buffer.h"
#include "core/math/CheckedTruncate.h"
#include "core/math/IntPair.h"
#include "core/string/RefString.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/runtime/NativeClosure.h"
#include "plugin/runtime/ScriptState.h"

struct Float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

using RefWStringList = Buffer<RefWString>;

// A native class whose objects scripts hold as objects of one script class:
//   class ThingNative : public LuaObject { public: static constexpr std::uint32_t kScriptClassKey = ...; };
template <class T>
concept ScriptNative = std::is_base_of_v<LuaObject, T> && requires {
    { T::kScriptClassKey } -> std::convertible_to<std::uint32_t>;
};

// --- Argument readers: absolute stack index; an index past top reads as nil; never raise. ------

RefString ReadStringArgument(LuaStack* stack, int index, int top);
RefWString ReadWideStringArgument(LuaStack* stack, int index, int top);
std::uint32_t ReadUnsignedArgument(LuaStack* stack, int index, int top);
std::int32_t ReadIntArgument(LuaStack* stack, int index, int top);
LuaRef ReadRefArgument(LuaStack* stack, int index, int top);
LuaValue ReadValueArgument(LuaStack* stack, int index, int top);
void ReadFloat3Argument(LuaStack* stack, int index, int top, Float3& out);
LuaValueArray ReadAllArguments(LuaStack* stack, int top);
// The native behind a script object of the class key or one derived from it, else null. Reads
// the stack directly: no registry reference is taken.
LuaObject* ReadObjectArgument(LuaStack* stack, int index, int top, std::uint32_t key);

// --- Result pushers: each pushes its values and answers how many. -----------------------------

std::int32_t PushRefResult(LuaStack* stack, const LuaRef& value);
std::int32_t PushFloat3Result(LuaStack* stack, const Float3& value);
std::int32_t PushWideStringResult(LuaStack* stack, const RefWString& value);
std::int32_t PushWideStringListResult(LuaStack* stack, const RefWStringList& value);
// release: the finalizer of a new script object's block (ReleaseScriptObject<key>).
std::int32_t PushObjectResult(LuaStack* stack, LuaObject* object, std::uint32_t key, int (*release)(lua_State*));

[[noreturn]] void RaiseInvalidMemberCall(CallFrame* frame);

template <class T> struct NativeArgument;

template <> struct NativeArgument<bool> {
    static bool Read(LuaStack* stack, int index, int top) { return index <= top && lua_toboolean(stack->GetState(), index) != 0; }
};
template <> struct NativeArgument<std::int32_t> {
    static std::int32_t Read(LuaStack* stack, int index, int top) { return ReadIntArgument(stack, index, top); }
};
template <> struct NativeArgument<std::uint32_t> {
    static std::uint32_t Read(LuaStack* stack, int index, int top) { return ReadUnsignedArgument(stack, index, top); }
};
template <> struct NativeArgument<float> {
    static float Read(LuaStack* stack, int index, int top)
    {
        return index <= top ? static_cast<float>(lua_tonumber(stack->GetState(), index)) : 0.0f;
    }
};
template <> struct NativeArgument<double> {
    static double Read(LuaStack* stack, int index, int top) { return index <= top ? lua_tonumber(stack->GetState(), index) : 0.0; }
};
template <> struct NativeArgument<RefString> {
    static RefString Read(LuaStack* stack, int index, int top) { return ReadStringArgument(stack, index, top); }
};
template <> struct NativeArgument<RefWString> {
    static RefWString Read(LuaStack* stack, int index, int top) { return ReadWideStringArgument(stack, index, top); }
};
template <> struct NativeArgument<LuaRef> {
    static LuaRef Read(LuaStack* stack, int index, int top) { return ReadRefArgument(stack, index, top); }
};
template <> struct NativeArgument<LuaValue> {
    static LuaValue Read(LuaStack* stack, int index, int top) { return ReadValueArgument(stack, index, top); }
};
template <> struct NativeArgument<Float3> {
    static Float3 Read(LuaStack* stack, int index, int top)
    {
        Float3 out;
        ReadFloat3Argument(stack, index, top, out);
        return out;
    }
};
template <> struct NativeArgument<LuaValueArray> {
    static LuaValueArray Read(LuaStack* stack, int, int top) { return ReadAllArguments(stack, top); }
};
template <ScriptNative T> struct NativeArgument<T*> {
    static T* Read(LuaStack* stack, int index, int top)
    {
        // A native registered under a script class derives from that class's native, so the
        // cast is sound once the key has passed.
        return static_cast<T*>(ReadObjectArgument(stack, index, top, T::kScriptClassKey));
    }
};

// The native form of the script argument at an absolute stack index.
template <class T> std::remove_cvref_t<T> GetNativeArgument(LuaStack* stack, int index, int top)
{
    return NativeArgument<std::remove_cvref_t<T>>::Read(stack, index, top);
}

inline std::int32_t PushNativeResult(LuaStack* stack, bool value)
{
    lua_pushboolean(stack->GetState(), value ? 1 : 0);
    return 1;
}
inline std::int32_t PushNativeResult(LuaStack* stack, std::int32_t value)
{
    lua_pushnumber(stack->GetState(), static_cast<lua_Number>(value));
    return 1;
}
inline std::int32_t PushNativeResult(LuaStack* stack, std::uint32_t value)
{
    lua_pushnumber(stack->GetState(), static_cast<lua_Number>(value));
    return 1;
}
inline std::int32_t PushNativeResult(LuaStack* stack, float value)
{
    lua_pushnumber(stack->GetState(), static_cast<lua_Number>(value));
    return 1;
}
inline std::int32_t PushNativeResult(LuaStack* stack, double value)
{
    lua_pushnumber(stack->GetState(), value);
    return 1;
}
inline std::int32_t PushNativeResult(LuaStack* stack, const IntPair& value)
{
    lua_pushnumber(stack->GetState(), static_cast<lua_Number>(value.first));
    lua_pushnumber(stack->GetState(), static_cast<lua_Number>(value.second));
    return 2;
}
inline std::int32_t PushNativeResult(LuaStack* stack, const RefString& value)
{
    lua_pushstring(stack->GetState(), value.CStr());
    return 1;
}
inline std::int32_t PushNativeResult(LuaStack* stack, const RefWString& value) { return PushWideStringResult(stack, value); }
inline std::int32_t PushNativeResult(LuaStack* stack, const LuaRef& value) { return PushRefResult(stack, value); }
inline std::int32_t PushNativeResult(LuaStack* stack, const Float3& value) { return PushFloat3Result(stack, value); }
inline std::int32_t PushNativeResult(LuaStack* stack, const RefWStringList& value) { return PushWideStringListResult(stack, value); }
std::int32_t PushNativeResult(LuaStack* stack, const LuaValueArray& values);
template <ScriptNative T> std::int32_t PushNativeResult(LuaStack* stack, T* object)
{
    return PushObjectResult(stack, object, T::kScriptClassKey, &ReleaseScriptObject<T::kScriptClassKey>);
}

namespace member_call_detail {

template <class F> struct Signature;
template <class R, class C, class... A> struct Signature<R (C::*)(A...)> {
    using Result = R;
    using Class = C;
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A> struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> {};
template <class R, class C, class... A> struct Signature<R (C::*)(A...) noexcept> : Signature<R (C::*)(A...)> {};
template <class R, class C, class... A> struct Signature<R (C::*)(A...) const noexcept> : Signature<R (C::*)(A...)> {};
template <class R, class... A> struct Signature<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A> struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};

template <class Args> struct TakesState : std::false_type {};
template <class... A> struct TakesState<std::tuple<ScriptState*, A...>> : std::true_type {};

// The converted arguments, read left to right (a braced list keeps that order), parameter i at
// first + i.
template <class Args, std::size_t... I>
auto ReadArguments([[maybe_unused]] LuaStack* stack, [[maybe_unused]] int first, [[maybe_unused]] int top, std::index_sequence<I...>)
{
    return std::tuple<std::remove_cvref_t<std::tuple_element_t<I, Args>>...>{
        GetNativeArgument<std::tuple_element_t<I, Args>>(stack, first + static_cast<int>(I), top)...};
}

template <class R, class Call> std::int32_t CallAndPush(LuaStack* stack, Call&& call)
{
    if constexpr (std::is_void_v<R>) {
        call();
        return 0;
    } else {
        return PushNativeResult(stack, call());
    }
}

} // namespace member_call_detail

// The invoker of one member function of a native class, self checked against the script class
// key (objects of derived classes pass).
template <std::uint32_t Key, auto Member> class LuaMemberCallThunk final : public NativeFunctor {
    using Sig = member_call_detail::Signature<decltype(Member)>;
    using Class = typename Sig::Class;
    using Args = typename Sig::Args;
    static_assert(std::is_base_of_v<LuaObject, Class>, "a bound member belongs to a native of LuaObject");

public:
    std::int32_t Invoke(CallFrame* frame) override { return Call(frame); }

    static std::int32_t Call(CallFrame* frame)
    {
        LuaStack* stack = frame->GetStack();
        const int top = lua_gettop(stack->GetState());
        // Only a raw pointer is live when this raises.
        LuaObject* object = ReadObjectArgument(stack, 1, top, Key);
        if (object == nullptr) RaiseInvalidMemberCall(frame);
        Class* self = static_cast<Class*>(object);
        auto args = member_call_detail::ReadArguments<Args>(stack, 2, top, std::make_index_sequence<std::tuple_size_v<Args>>{});
        return member_call_detail::CallAndPush<typename Sig::Result>(
            stack, [&]() -> decltype(auto) { return std::apply([self](auto&&... a) -> decltype(auto) { return (self->*Member)(a...); }, args); });
    }

    static LuaMemberCallThunk s_instance;
};
template <std::uint32_t Key, auto Member> LuaMemberCallThunk<Key, Member> LuaMemberCallThunk<Key, Member>::s_instance;

// The invoker of one static function: no self; a leading ScriptState* gets the calling state.
template <auto Function> class LuaStaticCallThunk final : public NativeFunctor {
    using Sig = member_call_detail::Signature<decltype(Function)>;
    using Args = typename Sig::Args;

public:
    std::int32_t Invoke(CallFrame* frame) override { return Call(frame); }

    static std::int32_t Call(CallFrame* frame)
    {
        LuaStack* stack = frame->GetStack();
        const int top = lua_gettop(stack->GetState());
        if constexpr (member_call_detail::TakesState<Args>::value) {
            ScriptState* state = frame->GetState();
            auto args = ReadRest(stack, top, std::make_index_sequence<std::tuple_size_v<Args> - 1>{});
            return member_call_detail::CallAndPush<typename Sig::Result>(
                stack, [&]() -> decltype(auto) { return std::apply([state](auto&&... a) -> decltype(auto) { return Function(state, a...); }, args); });
        } else {
            auto args = member_call_detail::ReadArguments<Args>(stack, 1, top, std::make_index_sequence<std::tuple_size_v<Args>>{});
            return member_call_detail::CallAndPush<typename Sig::Result>(
                stack, [&]() -> decltype(auto) { return std::apply([](auto&&... a) -> decltype(auto) { return Function(a...); }, args); });
        }
    }

    static LuaStaticCallThunk s_instance;

private:
    template <std::size_t... I>
    static auto ReadRest([[maybe_unused]] LuaStack* stack, [[maybe_unused]] int top, std::index_sequence<I...>)
    {
        return std::tuple<std::remove_cvref_t<std::tuple_element_t<I + 1, Args>>...>{
            GetNativeArgument<std::tuple_element_t<I + 1, Args>>(stack, 1 + static_cast<int>(I), top)...};
    }
};
template <auto Function> LuaStaticCallThunk<Function> LuaStaticCallThunk<Function>::s_instance;

// The closure of a thunk: CallBoundFunctor with the shared invoker as its only bound value.
NativeClosure BindFunctor(NativeFunctor* functor);

template <std::uint32_t Key, auto Member> NativeClosure BindMemberFunction()
{
    return BindFunctor(&LuaMemberCallThunk<Key, Member>::s_instance);
}

template <auto Function> NativeClosure BindStaticFunction()
{
    return BindFunctor(&LuaStaticCallThunk<Function>::s_instance);
}

// Stores the closure under name with an ordinary assignment (a later one replaces it).
void InstallMethod(const LuaRef& classTable, const char* name, const NativeClosure& closure);
