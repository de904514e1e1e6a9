// LuaColor: the native of the script class Color. A colour object keeps its four components as
// plain number fields of its own table ("A", "R", "G", "B"), so scripts read and assign them
// directly; the native carries nothing of its own and only converts between those fields and
// the UI's four-float colour whenever a control reads or writes a colour. No range is enforced.
// Components pass through 32-bit floats. Main thread only.
#pragma once

#include <cstdint>

#include "core/math/Color.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/runtime/PluginClasses.h"

class ScriptState;

class LuaColor final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kColor;

    explicit LuaColor(const LuaRef& scriptObject) : LuaObject(scriptObject) {}
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    // Writes "A", "R", "G", "B" in that order while the script object lives; nothing otherwise.
    void SetComponents(float a, float r, float g, float b) const;
    void SetFromColorValue(const Color& value) const { SetComponents(value.a, value.r, value.g, value.b); }
    // Opaque black, then the fields read in the order "A", "R", "G", "B" as numbers (a missing or
    // non-numeric field reads 0) while the script object lives.
    Color GetColorValue() const;
};

// The construction traits of Color: three arguments (r, g, b) give an opaque colour, four
// (a, r, g, b) put alpha first, any other count gives all four components 0.
struct ColorClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kColor;
    using Native = LuaColor;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};

// A new Color object of the state holding the value; the empty reference when the state has not
// registered Color. Every call makes a new object.
LuaRef NewColorObject(ScriptState* state, const Color& value);

// A new Color object with the four components, alpha first; the empty reference when the state
// has not registered Color.
LuaRef NewNamedColor(ScriptState* state, float a, float r, float g, float b);

// Fills the registered Color class table with the ready-made colours of colours.tsv, one shared
// object per name and state: a script that changes a field of one changes it for every later
// reader of that state, and nothing restores it.
void AddNamedColors(ScriptState* state, const LuaRef& classTable);
