/*
 * Reads the named colours and the enumeration tables of Morvane.UI from live Lua states and
 * compares them with the values listed here. The tests share one world under two alias names: Run
 * gives an empty string when a script's asserts hold, Eval gives a value as text, and NewState
 * puts a fresh state in place. A change to the feature mask is followed by NewState before
 * anything is read again. A value changed in the bindings has to be changed in these lists too.
 */
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "plugin/bindings/ui/ControlTestWorld.h"
#include "plugin/runtime/PluginClasses.h"

using controltest::ControlTestWorld;

namespace {

// A number as Lua prints it with all its digits.
std::string Digits(double value)
{
    char text[64];
    // Seventeen significant digits tell any two different doubles apart, so equal text means equal
    // values and a failure shows the exact digits. The longest finite result has 24 characters,
    // well inside the buffer.
    std::snprintf(text, sizeof(text), "%.17g", value);
    return text;
}

} // namespace

using NamedColorsTest = ControlTestWorld;

TEST_F(NamedColorsTest, componentsAreTheThirtyTwoBitValuesOfTheRoundedChannels)
{
    // A channel is a byte over 255 rounded to three places, held as a float and widened to double.
    // AliceBlue's red is 240 / 255 = 0.9412, so 0.941, which as a float widens to
    // 0.9409999847412109; the double 0.941 would print other digits and fail.
    const struct {
        const char* expression;
        double value;
    } cases[] = {
        {"Morvane.UI.Color.AliceBlue.R", 0.9409999847412109},
        {"Morvane.UI.Color.AliceBlue.G", static_cast<double>(0.973f)},
        {"Morvane.UI.Color.AliceBlue.A", 1.0},
        {"Morvane.UI.Color.Gray.R", static_cast<double>(0.502f)},
        {"Morvane.UI.Color.Green.G", static_cast<double>(0.502f)},
        {"Morvane.UI.Color.Lime.G", 1.0},
        {"Morvane.UI.Color.Lime.R", 0.0},
        // The two exceptions to the keyword rule.
        {"Morvane.UI.Color.DarkSeaGreen.B", static_cast<double>(0.545f)},
        {"Morvane.UI.Color.DarkSeaGreen.G", static_cast<double>(0.737f)},
        {"Morvane.UI.Color.Transparent.A", 0.0},
        {"Morvane.UI.Color.Transparent.R", 1.0},
        {"Morvane.UI.Color.Transparent.B", 1.0},
        {"Morvane.UI.Color.YellowGreen.R", static_cast<double>(0.604f)},
    };
    for (const auto& c : cases) {
        lua_State* L = m_state->GetLuaState();
        ASSERT_EQ(luaL_loadstring(L, (std::string("return ") + c.expression).c_str()), 0) << c.expression;
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << c.expression;
        ASSERT_TRUE(lua_isnumber(L, -1)) << c.expression;
        EXPECT_EQ(Digits(lua_tonumber(L, -1)), Digits(c.value)) << c.expression;
        // Empties the stack so that results do not pile up from one case to the next.
        lua_settop(L, 0);
    }
}

TEST_F(NamedColorsTest, everyNameHasItsOwnColourObjectAndGreySpellingsAreAbsent)
{
    // pairs counts names, so two names for one object would still reach 141; the comparisons of
    // Aqua with Cyan and Fuchsia with Magenta show that equal colours are separate tables. The
    // type test comes first because indexing a function value raises an error.
    EXPECT_EQ(Run("local C = Morvane.UI.Color local n = 0\n"
                  "for name, value in pairs(C) do if type(value) == 'table' and value.IsA and value:IsA(C) and name ~= 'Constructor' then n = n + 1 end end\n"
                  "assert(n == 141, n)\n"
                  "assert(C.Aqua ~= C.Cyan and C.Fuchsia ~= C.Magenta)\n"
                  "assert(C.Aqua.R == C.Cyan.R and C.Aqua.G == C.Cyan.G and C.Aqua.B == C.Cyan.B and C.Aqua.A == C.Cyan.A)\n"
                  "assert(C.Grey == nil and C.DarkSlateGrey == nil and C.LightGrey == nil and C.DimGrey == nil)\n"
                  "assert(C.Red.IsA == C.IsA and C.Red.Constructor == C.Constructor)\n"
                  "assert(getmetatable(C.Red).__index == C)"),
              "");
}

TEST_F(NamedColorsTest, aChangedNamedColourIsSeenByLaterReadersOfThatStateOnly)
{
    // The control gets the colour after the change, so its back colour reads 1, 1, 0.
    EXPECT_EQ(Run("local red = Morvane.UI.Color.Red assert(red == Morvane.UI.Color.Red)\n"
                  "red.G = 1 assert(Morvane.UI.Color.Red.G == 1)\n"
                  "c = Morvane.UI.Control() c:SetBackColor(Morvane.UI.Color.Red)\n"
                  "local back = c:GetBackColor() assert(back.R == 1 and back.G == 1 and back.B == 0)"),
              "");
    // The change lived in the old state's table; the new state has a Red of its own with green at
    // 0.
    NewState();
    EXPECT_EQ(Eval("Morvane.UI.Color.Red.G"), "0");
}

TEST_F(NamedColorsTest, theColourFeatureSwitchedOffLeavesNoColourClass)
{
    m_features.Disallow(5);
    NewState();
    EXPECT_EQ(Eval("Morvane.UI.Color"), "nil");
    // Control still being there shows that the nil above comes from the feature and not from a
    // failed import.
    EXPECT_EQ(Eval("Morvane.UI.Control ~= nil"), "true");
}

using UIEnumerationsTest = ControlTestWorld;

TEST_F(UIEnumerationsTest, everyMemberReadsItsValue)
{
    const struct {
        const char* member;
        int value;
    } cases[] = {
        {"BlendMode.Undefined", 8},        {"BlendMode.Color", 1},
        {"BlendMode.Normal", 2},           {"BlendMode.Multiply", 3},
        {"BlendMode.AlphaBlend", 4},       {"BlendMode.Overlay", 5},
        {"BlendMode.Grayscale", 6},        {"BlendMode.Screen", 7},
        {"BlendMode.None", 8},             {"ContentAlignment.Undefined", 0},
        {"ContentAlignment.TopLeft", 1},   {"ContentAlignment.TopCenter", 2},
        {"ContentAlignment.TopRight", 3},  {"ContentAlignment.MiddleLeft", 4},
        {"ContentAlignment.MiddleCenter", 5}, {"ContentAlignment.MiddleRight", 6},
        {"ContentAlignment.BottomLeft", 7}, {"ContentAlignment.BottomCenter", 8},
        {"ContentAlignment.BottomRight", 9}, {"FontStyle.None", 0},
        {"FontStyle.Outline", 8},          {"HorizontalLayout.LeftToRight", 0},
        {"HorizontalLayout.RightToLeft", 1}, {"MouseButton.Left", 1},
        {"MouseButton.Right", 2},          {"MouseButton.Middle", 4},
        {"Orientation.Horizontal", 0},     {"Orientation.Vertical", 1},
        {"VerticalLayout.TopToBottom", 0}, {"VerticalLayout.BottomToTop", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(std::string("Morvane.UI.") + c.member), std::to_string(c.value)) << c.member;
    // BlendMode.Undefined is 8, the same as None, whereas ContentAlignment.Undefined is 0. The
    // loop also meets the table's functions, which pass because a function never equals a number.
    EXPECT_EQ(Run("for _, v in pairs(Morvane.UI.BlendMode) do assert(v ~= 0) end"), "");
}

TEST_F(UIEnumerationsTest, tablesAreRegisteredClassesWithoutMetatables)
{
    const struct {
        const char* name;
        std::uint32_t key;
    } enums[] = {{"BlendMode", plugin_class_keys::kBlendMode},
                 {"ContentAlignment", plugin_class_keys::kContentAlignment},
                 {"FontStyle", plugin_class_keys::kFontStyle},
                 {"HorizontalLayout", plugin_class_keys::kHorizontalLayout},
                 {"MouseButton", plugin_class_keys::kMouseButton},
                 {"Orientation", plugin_class_keys::kOrientation},
                 {"VerticalLayout", plugin_class_keys::kVerticalLayout}};
    const LuaRef ui = m_state->GetGlobals().Index(LuaValue("Morvane")).GetRef().Index(LuaValue("UI")).GetRef();
    for (const auto& e : enums) {
        const std::string table = std::string("Morvane.UI.") + e.name;
        EXPECT_EQ(Eval("type(" + table + ".IsA)"), "function") << e.name;
        // Without a metatable nothing is inherited, so the IsA found above is stored in the
        // enumeration table itself.
        EXPECT_EQ(Eval("getmetatable(" + table + ")"), "nil") << e.name;
        EXPECT_TRUE(FindClassTable(m_state, e.key).Equals(ui.Index(LuaValue(e.name)).GetRef())) << e.name;
    }
}

TEST_F(UIEnumerationsTest, aChangedMemberKeepsItsValueInOtherStatesAndAFeatureLeavesItsTableOut)
{
    // Enumeration tables are not read-only: the write raises nothing and later reads in this state
    // give 5.
    EXPECT_EQ(Run("Morvane.UI.Orientation.Vertical = 5"), "");
    EXPECT_EQ(Eval("Morvane.UI.Orientation.Vertical"), "5");
    m_features.Disallow(17);
    NewState();
    EXPECT_EQ(Eval("Morvane.UI.Orientation"), "nil");
    EXPECT_EQ(Eval("Morvane.UI.MouseButton.Middle"), "4");
    // Unless the feature is allowed again, the next state would lack Orientation too. Reading 1
    // there also shows that the 5 stayed behind in its own state.
    m_features.AllowAll();
    NewState();
    EXPECT_EQ(Eval("Morvane.UI.Orientation.Vertical"), "1");
}
