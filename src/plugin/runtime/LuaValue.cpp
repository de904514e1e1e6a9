/*
 * Moves values between native code and the Lua stack, keeping collectable ones alive through
 * registry slots. A LuaRef owns at most one slot, a LuaValue is a tagged value that owns a slot or
 * a closure record only for some tags, and a LuaTableField remembers a table and a key and touches
 * Lua only when it is read or set. Copies take a slot of their own and moves hand the slot over,
 * so that each luaL_ref is matched by one luaL_unref. A null state or a stack that cannot grow
 * mostly gives nil, zero or empty results, whereas Index on something that is not a table raises a
 * script error.
 */
#include "plugin/runtime/LuaValue.h"

#include <cstring>
#include <new>
#include <utility>

#include <lua.hpp>

#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/NativeClosure.h"
#include "plugin/runtime/ScriptState.h"

namespace {

constexpr const char* kNotTableMessage = "Attempt to index a non table object.";

bool IsTableOrUserdataAt(lua_State* L, int i)
{
    const int type = lua_type(L, i);
    return type == LUA_TTABLE || type == LUA_TUSERDATA;
}

// Prefers the owning state's own error path and falls back to luaL_error for a state that no
// ScriptState owns. Callers rely on control not coming back.
[[noreturn]] void RaiseNotTable(lua_State* L)
{
    ScriptState* state = GetOwningScriptState(L);
    if (state != nullptr) state->RaiseError("%s", kNotTableMessage);
    luaL_error(L, "%s", kNotTableMessage);
    throw LuaPanicFrame::Unwind{}; // luaL_error does not return
}

// Rounds a wanted count up to a size worth allocating: powers of two up to 16384, then whole steps
// of 16384, so large arrays stop doubling. For example 3 gives 4, 17 gives 32 and 20000 gives
// 32768.
std::uint32_t GrowCount(std::uint32_t n)
{
    if (n < 4) return 4;
    if (n <= 16384) {
        std::uint32_t p = 4;
        while (p < n) p <<= 1;
        return p;
    }
    return (n + 16383) / 16384 * 16384;
}

} // namespace

// --- LuaStackGuard --------------------------------------------------------------------------

LuaStackGuard::LuaStackGuard(lua_State* L) : m_state(L), m_top(L != nullptr ? lua_gettop(L) : 0) {}

// Drops whatever was pushed since construction on every way out of the scope. A value that must
// outlive the scope has to be taken into a reference first.
LuaStackGuard::~LuaStackGuard()
{
    if (m_state != nullptr) lua_settop(m_state, m_top);
}

// --- LuaRef ---------------------------------------------------------------------------------

LuaRef::LuaRef(const LuaRef& other) : m_state(other.m_state)
{
    if (m_state == nullptr) return;
    // If the stack cannot grow, the copy keeps the state but holds no value, and so reads as nil.
    if (!lua_checkstack(m_state, 1)) return;
    other.Push(m_state);
    // A second slot for the same value, so the two references can be released in either order. For
    // nil luaL_ref takes no slot and answers LUA_REFNIL.
    m_ref = luaL_ref(m_state, LUA_REGISTRYINDEX);
}

// No Lua call is made, so moving can neither raise nor allocate; the source is left without state
// or slot.
LuaRef::LuaRef(LuaRef&& other) noexcept
    : m_state(std::exchange(other.m_state, nullptr)), m_ref(std::exchange(other.m_ref, kLuaNoRef))
{
}

LuaRef& LuaRef::operator=(const LuaRef& other)
{
    // Without this test Release would give up the slot before its value could be copied.
    if (this == &other) return *this;
    Release();
    m_state = other.m_state;
    m_ref = kLuaNoRef;
    if (m_state != nullptr && lua_checkstack(m_state, 1)) {
        other.Push(m_state);
        m_ref = luaL_ref(m_state, LUA_REGISTRYINDEX);
    }
    return *this;
}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept
{
    if (this == &other) return *this;
    Release();
    m_state = std::exchange(other.m_state, nullptr);
    m_ref = std::exchange(other.m_ref, kLuaNoRef);
    return *this;
}

namespace {

// References are held on the main thread of a state: a coroutine shares its registry but may
// be collected while the reference lives.
lua_State* MainThreadOf(lua_State* L)
{
    ScriptState* state = GetOwningScriptState(L);
    return state != nullptr && state->GetLuaState() != nullptr ? state->GetLuaState() : L;
}

} // namespace

// Takes a reference to the value at i and leaves the stack as it was. A negative i works too,
// because it is resolved before the copy is pushed.
LuaRef LuaRef::FromStack(lua_State* L, int i)
{
    LuaRef out;
    if (L == nullptr || !lua_checkstack(L, 1)) return out;
    // luaL_ref pops what it stores, so a copy is pushed and the original stays in place.
    lua_pushvalue(L, i);
    out.m_state = MainThreadOf(L);
    // Called on L because the value lies on that thread's stack; the slot is equally valid from
    // the main thread, as both share one registry.
    out.m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return out;
}

const LuaRef& LuaRef::Empty()
{
    static const LuaRef empty;
    return empty;
}

// The state is kept, so AssignNewTable can fill the reference again. luaL_unref ignores negative
// numbers, which makes releasing a nil reference harmless.
void LuaRef::Release()
{
    if (m_state != nullptr && m_ref != kLuaNoRef) {
        luaL_unref(m_state, LUA_REGISTRYINDEX, m_ref);
        m_ref = kLuaNoRef;
    }
}

// Gives up the old value for a new empty table. A reference without a state stays as it is, since
// there is nowhere to create one.
void LuaRef::AssignNewTable()
{
    if (m_state == nullptr || !lua_checkstack(m_state, 1)) return;
    Release();
    lua_createtable(m_state, 0, 0);
    m_ref = luaL_ref(m_state, LUA_REGISTRYINDEX);
}

// Pushes exactly one value on any non-null L, nil if need be, so callers can pop by count. It does
// not grow the stack: the caller must have room for one slot.
void LuaRef::Push(lua_State* L) const
{
    if (L == nullptr) return;
    // The direct comparison spares the owner lookup in the common case; the second test lets a
    // coroutine of the same state receive the value.
    if (m_ref != kLuaNoRef && m_state != nullptr && (m_state == L || MainThreadOf(L) == m_state))
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    else
        lua_pushnil(L);
}

int LuaRef::GetType() const
{
    if (m_state == nullptr || !lua_checkstack(m_state, 1)) return LUA_TNIL;
    PushSelf();
    const int type = lua_type(m_state, -1);
    lua_pop(m_state, 1);
    return type;
}

bool LuaRef::IsNil() const
{
    // Also true for a reference with no state, so this test alone does not tell an empty reference
    // from one that holds nil.
    return m_state == nullptr || GetType() == LUA_TNIL;
}

bool LuaRef::IsTable() const
{
    return GetType() == LUA_TTABLE;
}

bool LuaRef::IsFunction() const
{
    return GetType() == LUA_TFUNCTION;
}

bool LuaRef::IsTableOrUserdata() const
{
    const int type = GetType();
    return type == LUA_TTABLE || type == LUA_TUSERDATA;
}

// Two nils are equal whatever their states. A value of another state is pushed as nil and so never
// equals a value here that is not nil.
bool LuaRef::Equals(const LuaRef& other) const
{
    const bool thisNil = IsNil();
    const bool otherNil = other.IsNil();
    if (thisNil && otherNil) return true;
    if (thisNil || otherNil) return false;
    if (!lua_checkstack(m_state, 2)) return false;
    other.Push(m_state);
    PushSelf();
    // lua_equal honours "__eq", so this can run script code, and an error in that code is raised
    // from here.
    const bool equal = lua_equal(m_state, -1, -2) == 1;
    lua_pop(m_state, 2);
    return equal;
}

bool LuaRef::ToBoolean() const
{
    if (m_state == nullptr || !lua_checkstack(m_state, 1)) return false;
    PushSelf();
    // Lua's own truth: only nil and false are false, so the number 0 and an empty string count as
    // true.
    const bool value = lua_toboolean(m_state, -1) != 0;
    lua_pop(m_state, 1);
    return value;
}

double LuaRef::ToNumber() const
{
    if (m_state == nullptr || !lua_checkstack(m_state, 1)) return 0.0;
    PushSelf();
    // Text that reads as a number is converted, so "12" gives 12; anything else that is not a
    // number gives 0.
    const double value = lua_tonumber(m_state, -1);
    lua_pop(m_state, 1);
    return value;
}

const void* LuaRef::ToPointer() const
{
    if (m_state == nullptr || !lua_checkstack(m_state, 1)) return nullptr;
    PushSelf();
    const void* value = lua_topointer(m_state, -1);
    lua_pop(m_state, 1);
    return value;
}

// Only strings and numbers have text here; every other type gives an empty string, and
// "__tostring" is not consulted.
RefString LuaRef::ToString() const
{
    RefString out;
    if (m_state == nullptr || !lua_checkstack(m_state, 1)) return out;
    PushSelf();
    const int type = lua_type(m_state, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        // A copy: converting a number on the stack must not change the referenced value.
        lua_pushvalue(m_state, -1);
        std::size_t length = 0;
        const char* text = lua_tolstring(m_state, -1, &length);
        if (text != nullptr) out.Assign(text);
        lua_pop(m_state, 1);
    }
    lua_pop(m_state, 1);
    return out;
}

LuaRef LuaRef::GetMetatable() const
{
    LuaRef out;
    if (m_state == nullptr || !lua_checkstack(m_state, 2)) return out;
    PushSelf();
    // Reads the real metatable: the "__metatable" field that hides it from scripts has no effect
    // on lua_getmetatable.
    if (IsTableOrUserdataAt(m_state, -1) && lua_getmetatable(m_state, -1)) {
        out = FromStack(m_state, -1);
        lua_pop(m_state, 1);
    }
    lua_pop(m_state, 1);
    return out;
}

// Answers false and changes nothing unless this is a table or userdata and the argument is a table
// held by the same state. As nil is refused as well, a metatable cannot be removed this way.
bool LuaRef::SetMetatable(const LuaRef& table) const
{
    if (m_state == nullptr || !IsTableOrUserdata() || table.GetState() != m_state || !table.IsTable()) return false;
    if (!lua_checkstack(m_state, 2)) return false;
    PushSelf();
    table.Push(m_state);
    lua_setmetatable(m_state, -2);
    lua_pop(m_state, 1);
    return true;
}

// A reference that holds no table or userdata is first given a new table. That changes this
// reference only, not the place its old value came from. The returned field borrows the slot, so
// the reference must outlive it and not be reassigned meanwhile.
LuaTableField LuaRef::operator[](const LuaValue& key)
{
    if (m_state != nullptr && !IsTableOrUserdata()) AssignNewTable();
    return LuaTableField(m_state, m_ref, key, false);
}

// The checked form: it raises instead of creating a table, and its field borrows the slot as well.
// Without a state nothing is raised, and reading the field gives the empty reference.
LuaTableField LuaRef::Index(const LuaValue& key) const
{
    if (m_state != nullptr && !IsTableOrUserdata()) RaiseNotTable(m_state);
    return LuaTableField(m_state, m_ref, key, false);
}

// Creates a missing table as operator[] does; the raw flag then takes effect when Push reads the
// field.
LuaTableField LuaRef::RawField(const LuaValue& key)
{
    LuaTableField field = (*this)[key];
    field.SetRaw(true);
    return field;
}

LuaTableIterator LuaRef::Begin() const
{
    return LuaTableIterator(*this);
}

LuaValueArray LuaRef::Call(int results) const
{
    return CallWith(nullptr, 0, results);
}

LuaValueArray LuaRef::Call(const LuaValue& a1, int results) const
{
    return CallWith(&a1, 1, results);
}

LuaValueArray LuaRef::Call(const LuaValue& a1, const LuaValue& a2, int results) const
{
    const LuaValue args[] = {a1, a2};
    return CallWith(args, 2, results);
}

LuaValueArray LuaRef::Call(const LuaValue& a1, const LuaValue& a2, const LuaValue& a3, int results) const
{
    const LuaValue args[] = {a1, a2, a3};
    return CallWith(args, 3, results);
}

// Calls the value in protected mode and collects a fixed number of results. A negative count, and
// so LUA_MULTRET, is refused, and a failed call gives an empty array.
LuaValueArray LuaRef::CallWith(const LuaValue* args, int count, int results) const
{
    LuaValueArray out;
    if (m_state == nullptr || results < 0) return out;
    ScriptState* state = GetScriptStateOf(m_state);
    // Room for the function, its arguments and its results is secured in one go, because the
    // pushes below do not check for it.
    if (state == nullptr || !lua_checkstack(m_state, count + results + 1)) return out;
    LuaStackGuard guard(m_state);
    // The function goes below its arguments, the layout a Lua call expects.
    PushSelf();
    for (int i = 0; i < count; ++i) args[i].Push(m_state);
    if (state->GetStack()->ProtectedCall(count, results, false)) out = state->GetStack()->PopResults(results);
    return out;
}

// --- LuaValue -------------------------------------------------------------------------------

LuaValue::LuaValue(const char* text) : m_tag(kString)
{
    m_payload.pointer = nullptr;
    // Null text gives an empty string value, not nil.
    if (text != nullptr) m_text.Assign(text);
}

LuaValue::LuaValue(const RefString& text) : m_tag(kString), m_text(text)
{
    m_payload.pointer = nullptr;
}

// Keeps the tag kReference even when the value is a string or a number; GetType and the
// conversions look through to the value itself. Nil, or a reference with no state, gives a nil
// value.
LuaValue::LuaValue(const LuaRef& ref) : LuaValue()
{
    if (ref.GetState() == nullptr || ref.IsNil() || !lua_checkstack(ref.GetState(), 1)) return;
    ref.PushSelf();
    m_tag = kReference;
    m_payload.reference.state = ref.GetState();
    m_payload.reference.ref = luaL_ref(ref.GetState(), LUA_REGISTRYINDEX);
}

LuaValue::LuaValue(const NativeClosure& closure) : LuaValue()
{
    auto* record = new (std::nothrow) NativeClosure(closure);
    // When memory runs out the value stays nil instead of throwing.
    if (record == nullptr) return;
    m_tag = kNativeClosure;
    m_payload.closure = record;
}

LuaValue LuaValue::LightUserdata(void* pointer) noexcept
{
    LuaValue out;
    out.m_tag = kLightUserdata;
    out.m_payload.pointer = pointer;
    return out;
}

LuaValue::LuaValue(LuaValue&& other) noexcept : m_tag(other.m_tag), m_payload(other.m_payload), m_text(std::move(other.m_text))
{
    // With the tag set to nil, the source has no slot or closure left to give back.
    other.m_tag = kNil;
    other.m_payload.pointer = nullptr;
}

LuaValue& LuaValue::operator=(LuaValue&& other) noexcept
{
    if (this == &other) return *this;
    ReleasePayload();
    m_tag = other.m_tag;
    m_payload = other.m_payload;
    m_text = std::move(other.m_text);
    other.m_tag = kNil;
    other.m_payload.pointer = nullptr;
    return *this;
}

LuaValue& LuaValue::operator=(const LuaValue& other)
{
    if (this == &other) return *this;
    // Frees what this value owned before the tag is overwritten; afterwards the tag could no
    // longer tell how to free it.
    ReleasePayload();
    m_tag = other.m_tag;
    m_text = RefString();
    switch (other.m_tag) {
    case kNil:
        m_payload.pointer = nullptr;
        break;
    case kString:
        m_payload.pointer = nullptr;
        m_text = other.m_text;
        break;
    case kReference: {
        lua_State* L = other.m_payload.reference.state;
        m_payload.reference.state = L;
        // Set before the stack is checked, so that a failure leaves a reference without a slot,
        // which is pushed as nil.
        m_payload.reference.ref = kLuaNoRef;
        if (L != nullptr && lua_checkstack(L, 1)) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, other.m_payload.reference.ref);
            m_payload.reference.ref = luaL_ref(L, LUA_REGISTRYINDEX);
        }
        break;
    }
    case kNativeClosure: {
        // The closure record is owned by one value, so a copy needs a record of its own; sharing
        // it would delete it twice.
        auto* record = new (std::nothrow) NativeClosure(*other.m_payload.closure);
        if (record == nullptr) {
            m_tag = kNil;
            m_payload.pointer = nullptr;
        } else {
            m_payload.closure = record;
        }
        break;
    }
    default:
        // The remaining kinds own nothing, so copying the payload is enough.
        m_payload = other.m_payload;
        break;
    }
    return *this;
}

void LuaValue::ReleasePayload()
{
    if (m_tag == kReference) {
        if (m_payload.reference.state != nullptr && m_payload.reference.ref != kLuaNoRef)
            luaL_unref(m_payload.reference.state, LUA_REGISTRYINDEX, m_payload.reference.ref);
    } else if (m_tag == kNativeClosure) {
        delete m_payload.closure;
    }
    // Leaves a nil value behind, so a second call frees nothing.
    m_tag = kNil;
    m_payload.pointer = nullptr;
}

LuaValue LuaValue::FromStack(const LuaStack& stack, int i)
{
    return FromState(stack.GetState(), i);
}

// Scalars and text are copied out, while tables, userdata and threads are kept as registry
// references. The stack is left as it was.
LuaValue LuaValue::FromState(lua_State* L, int i)
{
    LuaValue out;
    if (L == nullptr) return out;
    switch (lua_type(L, i)) {
    case LUA_TNIL:
        return out;
    case LUA_TBOOLEAN:
        out.m_tag = kBoolean;
        out.m_payload.boolean = lua_toboolean(L, i) != 0;
        return out;
    case LUA_TLIGHTUSERDATA:
        out.m_tag = kLightUserdata;
        out.m_payload.pointer = const_cast<void*>(lua_topointer(L, i));
        return out;
    case LUA_TNUMBER:
        out.m_tag = kNumber;
        out.m_payload.number = lua_tonumber(L, i);
        return out;
    case LUA_TSTRING: {
        out.m_tag = kString;
        const char* text = lua_tolstring(L, i, nullptr);
        if (text != nullptr) out.m_text.Assign(text); // up to the first zero byte
        return out;
    }
    case LUA_TFUNCTION:
        // A C function is carried as its bare pointer, and Push makes a closure without upvalues
        // from it.
        if (lua_iscfunction(L, i)) {
            out.m_tag = kCFunction;
            out.m_payload.function = lua_tocfunction(L, i);
        }
        return out;
    default:
        if (!lua_checkstack(L, 1)) return out;
        lua_pushvalue(L, i);
        out.m_tag = kReference;
        out.m_payload.reference.state = L;
        out.m_payload.reference.ref = luaL_ref(L, LUA_REGISTRYINDEX);
        return out;
    }
}

void LuaValue::Push(lua_State* L) const
{
    if (L == nullptr) return;
    switch (m_tag) {
    case kBoolean:
        lua_pushboolean(L, m_payload.boolean ? 1 : 0);
        break;
    case kLightUserdata:
        lua_pushlightuserdata(L, m_payload.pointer);
        break;
    case kNumber:
        lua_pushnumber(L, m_payload.number);
        break;
    case kString:
        lua_pushstring(L, m_text.CStr());
        break;
    case kCFunction:
        lua_pushcclosure(L, m_payload.function, 0);
        break;
    case kReference:
        // The slot is read only on the thread recorded with it; any other L receives nil, so the
        // number of pushed values stays the same.
        if (m_payload.reference.state == L && m_payload.reference.ref != kLuaNoRef)
            lua_rawgeti(L, LUA_REGISTRYINDEX, m_payload.reference.ref);
        else
            lua_pushnil(L);
        break;
    case kNativeClosure:
        m_payload.closure->Push(L);
        break;
    default:
        lua_pushnil(L);
        break;
    }
}

int LuaValue::GetType() const
{
    // The tag itself serves as the type; only a reference has to be resolved to the type of the
    // value it holds.
    if (m_tag != kReference) return m_tag;
    lua_State* L = m_payload.reference.state;
    if (L == nullptr || !lua_checkstack(L, 1)) return LUA_TNIL;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_payload.reference.ref);
    const int type = lua_type(L, -1);
    lua_pop(L, 1);
    return type;
}

// Makes a slot of its own, so the result outlives this value. Values that are not references, text
// and numbers included, give the empty reference.
LuaRef LuaValue::ToRef() const
{
    if (m_tag != kReference) return LuaRef();
    lua_State* L = m_payload.reference.state;
    if (L == nullptr || !lua_checkstack(L, 1)) return LuaRef();
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_payload.reference.ref);
    LuaRef out = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return out;
}

// Text held directly is not converted: a value made from "5" gives 0, while a reference to the Lua
// string "5" gives 5.
double LuaValue::ToNumber() const
{
    if (m_tag == kNumber) return m_payload.number;
    if (m_tag == kReference) return ToRef().ToNumber();
    return 0.0;
}

bool LuaValue::ToBoolean() const
{
    if (m_tag == kBoolean) return m_payload.boolean;
    // Through a reference Lua's truth applies, so a referenced number 0 is true, while a number
    // held directly falls to the false below.
    if (m_tag == kReference) return ToRef().ToBoolean();
    return false;
}

RefString LuaValue::ToString() const
{
    // Fourteen significant digits without trailing zeros: 3.0 gives "3" and 0.1 gives "0.1".
    if (m_tag == kNumber) return RefString::FromFormat("%.14g", m_payload.number);
    if (m_tag == kString) return m_text;
    if (m_tag == kReference) return ToRef().ToString();
    return RefString();
}

// --- LuaValueArray --------------------------------------------------------------------------

bool LuaValueArray::Reserve(std::uint32_t n)
{
    // The size of m_items is the room there is and m_count the part in use; a request that would
    // cut off used items is refused.
    if (n < m_count) return false;
    if (m_items.size() >= n) return true;
    try {
        // The new storage is complete before the swap, so if the allocation fails the old items
        // are still in place.
        std::vector<LuaValue> items(n);
        for (std::uint32_t i = 0; i < m_count; ++i) items[i] = std::move(m_items[i]);
        m_items.swap(items);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void LuaValueArray::Append(const LuaValue& value)
{
    // A full array of 4 asks for 5 and gets 8. If memory runs out, the value is dropped and the
    // array stays as it was.
    if (m_count >= m_items.size() && !Reserve(GrowCount(m_count + 1))) return;
    m_items[m_count++] = value;
}

LuaValueArray& LuaValueArray::operator=(const LuaValueArray& other)
{
    if (this == &other) return *this;
    if (m_items.size() < other.m_items.size()) {
        // With the count at zero, Reserve does not move old items that are about to be replaced.
        // Should it fail, the array is left empty.
        m_count = 0;
        if (!Reserve(static_cast<std::uint32_t>(other.m_items.size()))) return *this;
    }
    for (std::uint32_t i = 0; i < other.m_count; ++i) m_items[i] = other.m_items[i];
    // Items past the new count are set to nil at once, so their registry slots are freed now and
    // not at some later overwrite.
    for (std::uint32_t i = other.m_count; i < m_count; ++i) m_items[i] = LuaValue();
    m_count = other.m_count;
    return *this;
}

void LuaValueArray::Clear()
{
    m_count = 0;
    // Swapping with an empty vector also frees the storage, which clear() need not do.
    std::vector<LuaValue>().swap(m_items);
}

// --- LuaTableField --------------------------------------------------------------------------

LuaTableField::LuaTableField(lua_State* L, int tableRef, const LuaValue& key, bool ownsRef)
    : m_state(L), m_tableRef(tableRef), m_key(key), m_ownsRef(ownsRef)
{
}

// Ownership of the table's slot passes to the new field, so only one of the two destructors gives
// it back.
LuaTableField::LuaTableField(LuaTableField&& other) noexcept
    : m_state(other.m_state), m_tableRef(other.m_tableRef), m_key(std::move(other.m_key)), m_raw(other.m_raw),
      m_ownsRef(std::exchange(other.m_ownsRef, false))
{
}

LuaTableField::~LuaTableField()
{
    // Only a field made by Nested owns its slot; one made from a LuaRef borrows it and must not
    // free it.
    if (m_ownsRef && m_state != nullptr && m_tableRef != kLuaNoRef) luaL_unref(m_state, LUA_REGISTRYINDEX, m_tableRef);
}

// Leaves one value on a non-null L: the field's value, or nil when L is another thread or the
// holder is neither table nor userdata.
void LuaTableField::Push(lua_State* L) const
{
    if (L == nullptr) return;
    if (L != m_state || m_tableRef == kLuaNoRef || !lua_checkstack(L, 3)) {
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_tableRef);
    if (!IsTableOrUserdataAt(L, -1)) {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    m_key.Push(L);
    // lua_rawget works on tables only, so a userdata goes through its metamethods even when the
    // raw flag is set.
    if (m_raw && lua_istable(L, -2))
        lua_rawget(L, -2);
    else
        lua_gettable(L, -2);
    // Takes the holder out from under the value, leaving just the result.
    lua_remove(L, -2);
}

// A missing field gives a reference to nil; the empty reference comes back only when there is no
// state or the stack cannot grow.
LuaRef LuaTableField::GetRef() const
{
    if (m_state == nullptr) return LuaRef();
    Push(m_state);
    LuaRef out = LuaRef::FromStack(m_state, -1);
    lua_pop(m_state, 1);
    return out;
}

bool LuaTableField::ToBoolean() const
{
    if (m_state == nullptr) return false;
    Push(m_state);
    const bool value = lua_toboolean(m_state, -1) != 0;
    lua_pop(m_state, 1);
    return value;
}

// The one path that all setters share. push must put exactly one value on the stack, since
// lua_settable takes the key and the value from the top. If the holder is neither table nor
// userdata, nothing is stored and no error is raised.
template <class PushFn> void LuaTableField::Set(PushFn push) const
{
    if (m_state == nullptr || m_tableRef == kLuaNoRef || !lua_checkstack(m_state, 3)) return;
    lua_rawgeti(m_state, LUA_REGISTRYINDEX, m_tableRef);
    if (!IsTableOrUserdataAt(m_state, -1)) {
        lua_pop(m_state, 1);
        return;
    }
    m_key.Push(m_state);
    push();
    // Runs "__newindex" where there is one, and raises for a nil key on a plain table.
    lua_settable(m_state, -3);
    lua_pop(m_state, 1);
}

void LuaTableField::SetBoolean(bool value) const
{
    Set([&] { lua_pushboolean(m_state, value ? 1 : 0); });
}

void LuaTableField::SetInt(std::int32_t value) const
{
    Set([&] { lua_pushnumber(m_state, static_cast<double>(value)); });
}

void LuaTableField::SetUInt(std::uint32_t value) const
{
    // A double holds every 32-bit value exactly, so 4294967295 arrives unchanged.
    Set([&] { lua_pushnumber(m_state, static_cast<double>(value)); });
}

void LuaTableField::SetNumber(double value) const
{
    Set([&] { lua_pushnumber(m_state, value); });
}

void LuaTableField::SetString(const char* value) const
{
    // Null is stored as an empty string, because lua_pushstring would push nil for it and so
    // remove the field.
    Set([&] { lua_pushstring(m_state, value != nullptr ? value : ""); });
}

void LuaTableField::SetValue(const LuaValue& value) const
{
    Set([&] { value.Push(m_state); });
}

// A nil reference removes the field, and so does one from another state, since Push turns it into
// nil.
void LuaTableField::SetRef(const LuaRef& value) const
{
    Set([&] { value.Push(m_state); });
}

void LuaTableField::SetField(const LuaTableField& other) const
{
    Set([&] { other.Push(m_state); });
}

// Steps one level down, using this field's value as the next holder. Without checking, t["a"]["b"]
// on a table lacking "a" creates that inner table and stores it as soon as the second key is
// applied, even if "b" is only read.
LuaTableField LuaTableField::Nested(const LuaValue& key, bool checking) const
{
    if (m_state == nullptr || !lua_checkstack(m_state, 3)) return LuaTableField(nullptr, kLuaNoRef, key, false);
    Push(m_state);
    if (!IsTableOrUserdataAt(m_state, -1)) {
        lua_pop(m_state, 1);
        if (checking) RaiseNotTable(m_state);
        lua_createtable(m_state, 0, 0);
        const LuaRef table = LuaRef::FromStack(m_state, -1);
        lua_pop(m_state, 1);
        SetRef(table);
        // Read back from the field rather than taken from the local reference, so the holder is
        // whatever the field now yields after its metamethods.
        Push(m_state);
    }
    // Pops the holder into a slot of its own, which the returned field frees; that field therefore
    // does not depend on this one staying alive.
    const int ref = luaL_ref(m_state, LUA_REGISTRYINDEX);
    return LuaTableField(m_state, ref, key, true);
}

LuaTableField LuaTableField::operator[](const LuaValue& key) const
{
    return Nested(key, false);
}

LuaTableField LuaTableField::Index(const LuaValue& key) const
{
    return Nested(key, true);
}

// Answers the block itself, not the native object inside it, and null when the value is not one of
// our blocks. Raises when this field holds neither a table nor a userdata.
void* LuaTableField::GetImplementation() const
{
    const LuaRef implementation = Index(LuaValue("__implementation")).GetRef();
    return GetObjectBlockOf(implementation);
}

// --- LuaTableIterator -----------------------------------------------------------------------

LuaTableIterator::LuaTableIterator(const LuaRef& table) : m_state(table.GetState()), m_table(table), m_atEnd(false)
{
    // Moves to the first pair at once, so an empty table is at its end straight after
    // construction.
    Next();
}

LuaTableIterator LuaTableIterator::End()
{
    return LuaTableIterator();
}

void LuaTableIterator::Next()
{
    if (m_atEnd) return;
    if (m_state == nullptr || !m_table.IsTable() || !lua_checkstack(m_state, 3)) {
        key.Release();
        value.Release();
        m_atEnd = true;
        return;
    }
    m_table.PushSelf();
    // A key that is still nil starts the walk; later the previous key continues it. Adding new
    // fields to the table between steps is not allowed by lua_next, though existing ones may be
    // changed or cleared.
    key.Push(m_state);
    if (lua_next(m_state, -2) == 0) {
        key = LuaRef();
        value = LuaRef();
        // At the end lua_next has taken the key and pushed nothing, so only the table is left to
        // pop.
        lua_pop(m_state, 1);
        m_atEnd = true;
        return;
    }
    key = LuaRef::FromStack(m_state, -2);
    value = LuaRef::FromStack(m_state, -1);
    // Removes the table, the key and the value; the two references keep the pair alive.
    lua_pop(m_state, 3);
    ++m_step;
}

bool LuaTableIterator::operator!=(const LuaTableIterator& other) const
{
    // Two finished iterators are equal whatever tables they walked, which lets a loop compare
    // against End().
    if (m_atEnd && other.m_atEnd) return false;
    if (m_atEnd != other.m_atEnd) return true;
    return !(m_state == other.m_state && m_table.Equals(other.m_table) && key.Equals(other.key));
}

// --- Script peer reads ----------------------------------------------------------------------

bool HasScriptPeer(const LuaRef& peer)
{
    // Ruled out first because Index raises on nil. The peer's value is its entry at index 1.
    if (peer.GetState() == nullptr || peer.IsNil()) return false;
    return !peer.Index(LuaValue(1.0)).GetRef().IsNil();
}

LuaRef GetScriptPeer(const LuaRef& peer)
{
    if (!HasScriptPeer(peer)) return LuaRef();
    return peer.Index(LuaValue(1.0)).GetRef();
}

LuaRef LuaRefFromPeer(const LuaRef& peer)
{
    return GetScriptPeer(peer);
}

LuaValue LuaValueFromPeer(const LuaRef& peer)
{
    // Without a peer value the result is a nil value; otherwise it is a reference with a slot of
    // its own.
    if (!HasScriptPeer(peer)) return LuaValue();
    return LuaValue(GetScriptPeer(peer));
}
