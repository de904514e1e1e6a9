/*
 * Moves colours between script tables and the UI's four-float value. The constructor arguments are
 * turned into components and written to the object's own fields; GetColorValue later reads those
 * fields back, so the table is the one place where the colour is kept. Helpers at the end build
 * colour objects from native code by constructing an empty one and then filling it.
 */
#include "plugin/bindings/ui/LuaColor.h"

#include <lua.hpp>

#include "plugin/bindings/glue/ConstructibleClass.h"
#include "plugin/bindings/ui/PluginColourRows.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// The order must match the value arrays in SetComponents and GetColorValue, which pair name and
// component by index.
constexpr const char* kFields[4] = {"A", "R", "G", "B"};

// A referenced value (a table, function, userdata) goes through lua_tonumber like a number;
// nil, booleans and strings count 0 at construction.
float ConstructorComponent(const LuaValue& value)
{
    const std::uint8_t tag = value.GetTag();
    if (tag == LuaValue::kNumber) return static_cast<float>(value.ToNumber());
    // The string "1" gives 0 here, while the same string assigned to a field later reads as 1
    // through lua_tonumber.
    if (tag != LuaValue::kReference) return 0.0f;
    return static_cast<float>(value.ToRef().ToNumber());
}

} // namespace

void LuaColor::SetComponents(float a, float r, float g, float b) const
{
    const LuaRef object = GetScriptObject();
    lua_State* L = object.GetState();
    // Makes room for the table and for what is pushed above it; if the stack cannot grow, no field
    // is written.
    if (L == nullptr || !lua_checkstack(L, 3)) return;
    LuaStackGuard guard(L);
    object.Push(L);
    if (!lua_istable(L, -1)) return;
    const float values[4] = {a, r, g, b};
    for (int i = 0; i < 4; ++i) {
        lua_pushnumber(L, static_cast<lua_Number>(values[i]));
        // Takes the number off the stack, so the table is on top again for the next field.
        lua_setfield(L, -2, kFields[i]);
    }
}

Color LuaColor::GetColorValue() const
{
    // Alpha 1 holds only when no table can be read. Once it is read, all four components are
    // replaced, so a table without "A" gives alpha 0.
    Color out(0.0f, 0.0f, 0.0f, 1.0f);
    const LuaRef object = GetScriptObject();
    lua_State* L = object.GetState();
    if (L == nullptr || !lua_checkstack(L, 3)) return out;
    LuaStackGuard guard(L);
    object.Push(L);
    if (!lua_istable(L, -1)) return out;
    float values[4];
    for (int i = 0; i < 4; ++i) {
        // Raw reads: a colour's components are its own fields, and a metamethod here could
        // raise outside any protected call.
        lua_pushstring(L, kFields[i]);
        // Replaces the key by its value; the pop below then uncovers the table for the next round.
        lua_rawget(L, -2);
        values[i] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    out.a = values[0];
    out.r = values[1];
    out.g = values[2];
    out.b = values[3];
    return out;
}

LuaObject* ColorClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* color = new LuaColor(object);
    // These zeros stay for argument counts other than 3 and 4, among them the empty list
    // NewColorObject passes.
    float a = 0.0f, r = 0.0f, g = 0.0f, b = 0.0f;
    if (args.GetCount() == 3) {
        // Arguments (1, 0.5, 0) give A 1, R 1, G 0.5, B 0; arguments (0.5, 1, 0, 0) give a
        // half-transparent red.
        a = 1.0f;
        r = ConstructorComponent(args[0]);
        g = ConstructorComponent(args[1]);
        b = ConstructorComponent(args[2]);
    } else if (args.GetCount() == 4) {
        a = ConstructorComponent(args[0]);
        r = ConstructorComponent(args[1]);
        g = ConstructorComponent(args[2]);
        b = ConstructorComponent(args[3]);
    }
    color->SetComponents(a, r, g, b);
    return color;
}

LuaRef NewColorObject(ScriptState* state, const Color& value)
{
    if (state == nullptr) return LuaRef();
    LuaRef object;
    NewScriptObject<ColorClass>(object, state, LuaValueArray());
    if (object.IsEmpty() || object.IsNil()) return LuaRef();
    // Written through the native because construction without arguments left all components 0.
    if (const LuaColor* color = GetNativeImplementation<ColorClass>(object)) color->SetFromColorValue(value);
    return object;
}

LuaRef NewNamedColor(ScriptState* state, float a, float r, float g, float b)
{
    if (state == nullptr) return LuaRef();
    LuaRef object;
    NewScriptObject<ColorClass>(object, state, LuaValueArray());
    if (object.IsEmpty() || !object.IsTable()) return LuaRef();
    if (const LuaColor* color = GetNativeImplementation<ColorClass>(object)) color->SetComponents(a, r, g, b);
    return object;
}

void AddNamedColors(ScriptState* state, const LuaRef& classTable)
{
    if (state == nullptr || !classTable.IsTable()) return;
    for (const PluginColourRow& row : kPluginColourRows) {
        const LuaRef color = NewNamedColor(state, row.a, row.r, row.g, row.b);
        // A colour that could not be made leaves its name unset, and the remaining rows still go
        // in.
        if (!color.IsEmpty()) classTable.Index(LuaValue(row.name)).SetRef(color);
    }
}
