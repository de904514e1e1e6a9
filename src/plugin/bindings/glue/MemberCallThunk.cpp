/*
 * Moves values between the Lua stack and native types for bound methods. The Read functions take a
 * stack index and the caller's top and answer a default for a missing argument instead of raising
 * an error; the Push functions leave results on the stack and return their count, which a Lua C
 * function hands back to the interpreter. Text is UTF-8 on the script side and wide on the native
 * side. The last functions raise the bad-self error, wrap a functor in a closure and store
 * closures in a class table.
 */
#include "plugin/bindings/glue/MemberCallThunk.h"

#include "plugin/runtime/ClassRegistry.h"

namespace {

constexpr std::uint16_t kUtf8 = 65001;

} // namespace

// The index is tested against the caller's top, not the live stack, so a value pushed since top
// was taken is not mistaken for an argument. With top 2, index 3 gives the empty string.
RefString ReadStringArgument(LuaStack* stack, int index, int top)
{
    if (index > top) return RefString();
    // lua_tolstring turns a number into its text; anything else has none.
    const char* text = lua_tolstring(stack->GetState(), index, nullptr);
    return RefString::FromCString(text);
}

RefWString ReadWideStringArgument(LuaStack* stack, int index, int top)
{
    return RefWString::FromNarrow(ReadStringArgument(stack, index, top), kUtf8);
}

// lua_tonumber answers 0 for a value that is no number or numeric string, so a wrong type reads
// the same as a missing argument.
std::uint32_t ReadUnsignedArgument(LuaStack* stack, int index, int top)
{
    return index <= top ? TruncateToUInt32Bits(lua_tonumber(stack->GetState(), index)) : 0u;
}

std::int32_t ReadIntArgument(LuaStack* stack, int index, int top)
{
    return index <= top ? TruncateToInt32(lua_tonumber(stack->GetState(), index)) : 0;
}

LuaRef ReadRefArgument(LuaStack* stack, int index, int top)
{
    if (index > top) return LuaRef();
    return LuaRef::FromStack(stack->GetState(), index);
}

LuaValue ReadValueArgument(LuaStack* stack, int index, int top)
{
    if (index > top) return LuaValue();
    return stack->ValueAt(index);
}

// When the argument is missing or no table, out keeps what the caller put there, so set its
// defaults first. In a table, an absent component reads as 0: {x=5} gives 5, 0, 0.
void ReadFloat3Argument(LuaStack* stack, int index, int top, Float3& out)
{
    lua_State* L = stack->GetState();
    if (index > top || lua_type(L, index) != LUA_TTABLE || !lua_checkstack(L, 2)) return;
    // Ordinary reads (metamethods apply), z first.
    float* const components[] = {&out.z, &out.y, &out.x};
    const char* const names[] = {"z", "y", "x"};
    for (int i = 0; i < 3; ++i) {
        lua_getfield(L, index, names[i]);
        *components[i] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
}

LuaValueArray ReadAllArguments(LuaStack* stack, int top)
{
    LuaValueArray values;
    for (int i = 1; i <= top; ++i) values.Append(stack->ValueAt(i));
    return values;
}

// Null covers a missing argument, a non-table, a table without a native block and an object whose
// class does not derive from key. The pointer comes back without a reference taken here.
LuaObject* ReadObjectArgument(LuaStack* stack, int index, int top, std::uint32_t key)
{
    lua_State* L = stack->GetState();
    if (index > top || lua_type(L, index) != LUA_TTABLE || !lua_checkstack(L, 3)) return nullptr;
    // An ordinary read: an inherited "__implementation" counts. The stack is left as found.
    lua_getfield(L, index, "__implementation");
    const ScriptObjectBlock* block = GetObjectBlockAt(L, -1);
    LuaObject* object = block != nullptr && IsDerivedClass(block->classKey, key) ? block->object : nullptr;
    lua_pop(L, 1);
    return object;
}

std::int32_t PushRefResult(LuaStack* stack, const LuaRef& value)
{
    lua_State* L = stack->GetState();
    // A reference of another script state means nothing here.
    if (value.IsEmpty() || GetScriptStateOf(value.GetState()) != stack->GetOwner())
        lua_pushnil(L);
    else
        value.Push(L);
    return 1;
}

std::int32_t PushFloat3Result(LuaStack* stack, const Float3& value)
{
    lua_State* L = stack->GetState();
    lua_createtable(L, 0, 3);
    lua_pushnumber(L, static_cast<lua_Number>(value.x));
    lua_setfield(L, -2, "x");
    lua_pushnumber(L, static_cast<lua_Number>(value.y));
    lua_setfield(L, -2, "y");
    lua_pushnumber(L, static_cast<lua_Number>(value.z));
    lua_setfield(L, -2, "z");
    return 1;
}

std::int32_t PushWideStringResult(LuaStack* stack, const RefWString& value)
{
    const RefString text = RefString::FromWide(value, kUtf8);
    // Lua copies the text, so the local string may go when the function returns; the copy ends at
    // the first zero character.
    lua_pushstring(stack->GetState(), text.CStr());
    return 1;
}

std::int32_t PushWideStringListResult(LuaStack* stack, const RefWStringList& value)
{
    lua_State* L = stack->GetState();
    const std::uint32_t count = value.Count();
    lua_createtable(L, static_cast<int>(count), 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        const RefString text = RefString::FromWide(value[i], kUtf8);
        // Lua lists start at 1: element 0 goes to key 1.
        lua_pushnumber(L, static_cast<lua_Number>(i + 1));
        lua_pushstring(L, text.CStr());
        lua_settable(L, -3);
    }
    return 1;
}

std::int32_t PushObjectResult(LuaStack* stack, LuaObject* object, std::uint32_t key, int (*release)(lua_State*))
{
    lua_State* L = stack->GetState();
    if (object == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    const LuaRef scriptObject = PushNativeObjectAs(stack->GetOwner(), object, LuaObject::kDefaultKey, key, release);
    scriptObject.Push(L);
    return 1;
}

std::int32_t PushNativeResult(LuaStack* stack, const LuaValueArray& values)
{
    lua_State* L = stack->GetState();
    const std::uint32_t count = values.GetCount();
    // A C function is promised only a limited number of free slots, so room for the whole array is
    // reserved before the first push; if that fails, the call yields no results.
    if (!lua_checkstack(L, static_cast<int>(count))) return 0;
    for (std::uint32_t i = 0; i < count; ++i) values[i].Push(L);
    return static_cast<std::int32_t>(count);
}

// The wording matches GetSelfImplementation's exactly, so scripts see one message from either
// path.
void RaiseInvalidMemberCall(CallFrame* frame)
{
    frame->GetState()->RaiseError("Invaild member function call.");
}

NativeClosure BindFunctor(NativeFunctor* functor)
{
    NativeClosure closure(&CallBoundFunctor);
    // Light userdata is a bare pointer that Lua neither keeps alive nor frees, so the functor must
    // outlive each closure bound to it.
    closure.bound.Append(LuaValue::LightUserdata(functor));
    return closure;
}

void InstallMethod(const LuaRef& classTable, const char* name, const NativeClosure& closure)
{
    classTable.Index(LuaValue(name)).SetValue(LuaValue(closure));
}
