/*
 * Drives the Lua scroll bar from both sides: script calls go through its methods, and numbered
 * messages and float properties go to its element. The tests then read back script values, event
 * counts and element properties. All of them work on one bar, the global sb, whose handlers count
 * into the globals values and turns until a test resets them. Later tests bind the bar to a
 * scrollable control, give it thumb and arrow buttons, and collect garbage to see what is let go.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "plugin/bindings/ui/ControlTestWorld.h"
#include "plugin/bindings/ui/lists/LuaScrollBar.h"
#include "plugin/bindings/ui/lists/LuaScrollableControl.h"

using controltest::ControlTestWorld;

namespace {

// The scroll bar and scrollable element properties the bindings write, in the installed table.
void AddScrollProperties()
{
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    // Thumb size and position are fractions of the range. The Enum entries hold the id of a
    // button's or bar's element, with 0 for none.
    const struct {
        PropertyID id;
        PropertyType type;
    } entries[] = {{LuaScrollBar::kHorizontalProperty, PropertyType::Bool},
                   {LuaScrollBar::kUserStepProperty, PropertyType::Bool},
                   {LuaScrollBar::kThumbSizeProperty, PropertyType::Float},
                   {LuaScrollBar::kThumbPositionProperty, PropertyType::Float},
                   {LuaScrollBar::kIncrementProperty, PropertyType::Enum},
                   {LuaScrollBar::kDecrementProperty, PropertyType::Enum},
                   {LuaScrollableControl::kHorizontalBarProperty, PropertyType::Enum},
                   {LuaScrollableControl::kVerticalBarProperty, PropertyType::Enum}};
    for (const auto& e : entries)
        if (table->FindDefinition(e.id) == nullptr) table->AddDefinition(proptest::MakeDefinition(e.id, e.type));
}

} // namespace

class LuaScrollBarTest : public ControlTestWorld {
protected:
    // The property definitions and element classes go in before the script makes sb, whose element
    // needs them. EXPECT is used because the fatal ASSERT macros cannot stand in a constructor.
    LuaScrollBarTest()
    {
        AddScrollProperties();
        RegisterTextElementClasses(*GetUIElementManager());
        // sb, with handlers that count its events in the globals values and turns.
        EXPECT_EQ(Run("values, turns = 0, 0 sb = Morvane.UI.ScrollBar()\n"
                      "sb.ValueChanged = function() values = values + 1 end\n"
                      "sb.OrientationChanged = function() turns = turns + 1 end"),
                  "");
    }
    LuaScrollBar* Bar(const char* global = "sb")
    {
        return GetNativeImplementation<ScrollBarClass>(m_state->GetGlobals().Index(LuaValue(global)).GetRef());
    }
    // Starts from -1, so a missing element cannot pass for the size or position 0 that some tests
    // expect.
    float FloatOf(const char* global, std::uint32_t property)
    {
        float value = -1.0f;
        if (UIElement* element = ElementOf(global)) element->GetFloatProperty(property, value);
        return value;
    }
    // The marker 0xDEAD keeps a missing element apart from 0, which means no button or no bar.
    std::uint32_t EnumOf(const char* global, std::uint32_t property)
    {
        std::uint32_t value = 0xDEADu;
        if (UIElement* element = ElementOf(global)) element->GetEnumProperty(property, value);
        return value;
    }
    // "minimum maximum value large small" of sb.
    std::string Range()
    {
        // Works on a free bar only, since a bound one refuses all of these getters but
        // GetSmallChange.
        return Eval("sb:GetMinimum() .. ' ' .. sb:GetMaximum() .. ' ' .. sb:GetValue() .. ' ' .. sb:GetLargeChange() "
                    ".. ' ' .. sb:GetSmallChange()");
    }
};

// The thumb size is the large change over the range, 10 / (100 - 0) = 0.1, and the position is the
// value's share of it, 0 / 100 = 0.
TEST_F(LuaScrollBarTest, aNewScrollBarHasItsRangeAndItsElementTheThumbOfIt)
{
    ASSERT_NE(Bar(), nullptr);
    ASSERT_NE(Bar()->GetScrollBarElement(), nullptr) << "a scroll bar element";
    EXPECT_EQ(Range(), "0 100 0 10 1");
    EXPECT_EQ(Eval("sb:GetOrientation()"), "0");
    EXPECT_EQ(Eval("sb:IsA(Morvane.UI.Control)"), "true");
    EXPECT_FLOAT_EQ(FloatOf("sb", LuaScrollBar::kThumbSizeProperty), 0.1f);
    EXPECT_FLOAT_EQ(FloatOf("sb", LuaScrollBar::kThumbPositionProperty), 0.0f);
}

TEST_F(LuaScrollBarTest, theSettersClampAndRaiseValueChangedForEveryOtherValue)
{
    // The rows share one bar, so each starts from the state the row before it left. SetValue(-1)
    // ends at the maximum, 100, not at 0. A minimum above the maximum takes the maximum and the
    // value up with it (120 120 120), and a maximum below the minimum takes both down (50 50 50).
    // The large change is held to the width of the range, so 500 becomes 100. The small change is
    // held to the large one, so 200 becomes 100, and a large change of 5 stays at 100 while the
    // small one is 100.
    const struct {
        const char* code;
        const char* range;
        // A running total since the bar was made, not a count for the row: setting 50 and then -1
        // takes it from 2 to 4.
        int events;
    } steps[] = {
        {"sb:SetValue(150)", "0 100 100 10 1", 1},
        {"sb:SetValue(100)", "0 100 100 10 1", 1},
        // Differed from the stored value: raised although clamping gives it back.
        {"sb:SetValue(200)", "0 100 100 10 1", 2},
        {"sb:SetValue(50) sb:SetValue(-1)", "0 100 100 10 1", 4},
        {"sb:SetMinimum(120)", "120 120 120 10 1", 5},
        {"sb:SetMaximum(50)", "50 50 50 10 1", 6},
        {"sb:SetMaximum(100) sb:SetMinimum(0) sb:SetLargeChange(500)", "0 100 50 100 1", 6},
        {"sb:SetSmallChange(200)", "0 100 50 100 100", 6},
        {"sb:SetLargeChange(5)", "0 100 50 100 100", 6},
        {"sb:SetSmallChange(1) sb:SetLargeChange(10) sb:SetSmallChange(50)", "0 100 50 10 10", 6},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(Run(step.code), "") << step.code;
        EXPECT_EQ(Range(), step.range) << step.code;
        EXPECT_EQ(Eval("values"), std::to_string(step.events)) << step.code;
    }
    // Only a value change moves the thumb.
    ASSERT_EQ(Run("sb:SetValue(25)"), "");
    EXPECT_FLOAT_EQ(FloatOf("sb", LuaScrollBar::kThumbPositionProperty), 0.25f);
}

// The minimum 70 lifts the value from 40 to 70, and the maximum 70 then leaves a range of width 0.
// Both fractions must be 0 there, where 10 / 0 and 0 / 0 give no usable number. The large change
// keeps its 10.
TEST_F(LuaScrollBarTest, anEmptyRangeHasAThumbOfSizeAndPositionZero)
{
    ASSERT_EQ(Run("sb:SetValue(40) sb:SetMinimum(70) sb:SetMaximum(70)"), "");
    EXPECT_EQ(Range(), "70 70 70 10 1");
    EXPECT_FLOAT_EQ(FloatOf("sb", LuaScrollBar::kThumbSizeProperty), 0.0f);
    EXPECT_FLOAT_EQ(FloatOf("sb", LuaScrollBar::kThumbPositionProperty), 0.0f);
}

TEST_F(LuaScrollBarTest, anotherOrientationSetsTheHorizontalPropertyAndRaisesOnce)
{
    // False is also the first value expected, so it is the ASSERT_TRUE around the read that proves
    // the property was there.
    bool horizontal = false;
    ASSERT_EQ(Run("sb:SetOrientation(0)"), "");
    EXPECT_EQ(Eval("turns"), "0") << "the same orientation raises nothing";
    ASSERT_EQ(Run("sb:SetOrientation(1) sb:SetOrientation(1)"), "");
    EXPECT_EQ(Eval("turns .. ' ' .. sb:GetOrientation()"), "1 1");
    ASSERT_TRUE(ElementOf("sb")->GetBoolProperty(LuaScrollBar::kHorizontalProperty, horizontal));
    EXPECT_FALSE(horizontal);
    ASSERT_EQ(Run("sb:SetOrientation(0)"), "");
    ASSERT_TRUE(ElementOf("sb")->GetBoolProperty(LuaScrollBar::kHorizontalProperty, horizontal));
    EXPECT_TRUE(horizontal);
}

TEST_F(LuaScrollBarTest, theElementsStepAndThumbMessagesMoveTheValueWithSaturation)
{
    // The counter goes back to 0 after setUp, so events holds only what the message caused. Types
    // 62 and 51 move by the small change, 34 and 58 by the large one: 95 + 10 is held at 100, and
    // 7 - 10 at 0. In the last row 4294967290 + 10 would wrap to 4 in 32 bits.
    const struct {
        const char* setUp;
        std::uint32_t type;
        const char* value;
        int events;
    } cases[] = {
        {"sb:SetValue(0)", 62, "0", 0},  // a line down at 0 asks for 0, not a wrapped value
        {"sb:SetValue(0)", 34, "0", 0},  // a page down likewise
        {"sb:SetValue(0)", 51, "1", 1},  // a line up
        {"sb:SetValue(0)", 58, "10", 1}, // a page up
        {"sb:SetValue(95)", 58, "100", 1},
        {"sb:SetValue(7)", 34, "0", 1},
        // The value plus the large step would pass 32 bits: 4294967295 asked, the maximum kept.
        {"sb:SetMaximum(4294967295) sb:SetValue(4294967290)", 58, "4294967295", 1},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Run(std::string(c.setUp) + " values = 0"), "") << c.setUp;
        Send(ElementOf("sb"), c.type);
        EXPECT_EQ(Eval("sb:GetValue()"), c.value) << c.setUp << ", message " << c.type;
        EXPECT_EQ(Eval("values"), std::to_string(c.events)) << c.setUp << ", message " << c.type;
        // Starts as true, so only a false read from the element passes.
        bool userStep = true;
        ElementOf("sb")->GetBoolProperty(LuaScrollBar::kUserStepProperty, userStep);
        EXPECT_FALSE(userStep) << "the user flag is down again";
        ASSERT_EQ(Run("sb:SetMaximum(100)"), "");
    }
    // A thumb move reads the position back from the element.
    ASSERT_EQ(Run("sb:SetMinimum(20) sb:SetMaximum(120) values = 0"), "");
    // 20 + 0.257 * (120 - 20) = 45.7, and the fraction is cut off, which gives 45. The property is
    // set first because the message itself brings no position.
    ElementOf("sb")->SetFloatProperty(LuaScrollBar::kThumbPositionProperty, 0.257f);
    Send(ElementOf("sb"), 52);
    EXPECT_EQ(Eval("sb:GetValue() .. ' ' .. values"), "45 1");
}

TEST_F(LuaScrollBarTest, aBoundScrollBarRefusesItsRangeMethodsUntilItIsLetGo)
{
    ASSERT_EQ(Run("list = Morvane.UI.ScrollableControl() list:SetVerticalScrollBar(sb)"), "");
    EXPECT_EQ(Eval("list:GetVerticalScrollBar() == sb"), "true");
    EXPECT_TRUE(Bar()->IsBound());
    for (const char* method : {"GetMinimum", "SetMinimum", "GetMaximum", "SetMaximum", "GetValue", "SetValue",
                               "GetLargeChange", "SetLargeChange", "SetSmallChange"}) {
        // pcall returns false and the error text, and select(2, ...) passes on the text alone.
        const std::string error = Eval(std::string("select(2, pcall(sb.") + method + ", sb, 5))");
        EXPECT_NE(error.find(std::string(method) + ": Invalid operation while the scroll bar is bound."),
                  std::string::npos)
            << error;
    }
    EXPECT_EQ(Eval("sb:GetSmallChange() .. ' ' .. sb:GetOrientation()"), "1 0");
    // The scrollable element follows the bar by its id; the bar's messages are left to it.
    const auto* list =
        GetNativeImplementation<ScrollableControlClass>(m_state->GetGlobals().Index(LuaValue("list")).GetRef());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetScrollableElement(), nullptr);
    EXPECT_EQ(EnumOf("list", LuaScrollableControl::kVerticalBarProperty), ElementOf("sb")->GetElementID());
    // On a free bar at 0, message 51 would make the value 1 and raise one event. Here neither
    // happens, as GetValue shows once the bar is let go.
    Send(ElementOf("sb"), 51);
    EXPECT_EQ(Eval("values"), "0");
    ASSERT_EQ(Run("list:SetVerticalScrollBar(nil)"), "");
    EXPECT_EQ(Eval("sb:GetValue()"), "0");
    EXPECT_EQ(EnumOf("list", LuaScrollableControl::kVerticalBarProperty), 0u);
    // Any value is stored; only a ScrollBar attaches.
    ASSERT_EQ(Run("list:SetHorizontalScrollBar(sb) list:SetHorizontalScrollBar(42)"), "");
    EXPECT_EQ(Eval("list:GetHorizontalScrollBar()"), "42");
    EXPECT_EQ(EnumOf("list", LuaScrollableControl::kHorizontalBarProperty), 0u);
    EXPECT_FALSE(Bar()->IsBound()) << "the previous bar is let go";
}

TEST_F(LuaScrollBarTest, aDestroyedScrollableControlLetsItsScrollBarsGo)
{
    // The control is local to this chunk, so no script variable holds it after Run returns and
    // Collect can destroy it.
    ASSERT_EQ(Run("local list = Morvane.UI.ScrollableControl() list:SetHorizontalScrollBar(sb)"), "");
    EXPECT_TRUE(Bar()->IsBound());
    Collect();
    EXPECT_FALSE(Bar()->IsBound());
    EXPECT_EQ(Run("sb:SetValue(30)"), "");
    EXPECT_EQ(Eval("sb:GetValue()"), "30");
}

TEST_F(LuaScrollBarTest, theThumbCarriesItsIdWhileItIsTheThumbAndIsAChildOfTheBar)
{
    ASSERT_EQ(Run("thumb = Morvane.UI.Control() sb:SetThumbButton(thumb)"), "");
    // Read while the thumb is in place: the control still reports its own id although its element
    // carries kThumbId. That id must be back on the element after SetThumbButton(nil).
    const std::uint32_t own = ControlOf("thumb")->GetElementId();
    EXPECT_EQ(ElementOf("thumb")->GetElementID(), LuaScrollBar::kThumbId);
    EXPECT_EQ(Eval("thumb:GetParent() == sb and sb:GetControls():Contains(thumb) and sb:GetThumbButton() == thumb"),
              "true");
    EXPECT_EQ(GetUIElementManager()->FindElementById(LuaScrollBar::kThumbId), ElementOf("thumb"));
    ASSERT_EQ(Run("sb:SetThumbButton(nil)"), "");
    EXPECT_EQ(ElementOf("thumb")->GetElementID(), own);
    EXPECT_EQ(GetUIElementManager()->FindElementById(own), ElementOf("thumb"));
    EXPECT_EQ(Eval("thumb:GetParent() == nil and sb:GetControls():GetCount() == 0 and sb:GetThumbButton() == nil"),
              "true");
}

TEST_F(LuaScrollBarTest, theArrowButtonsNameTheirElementsAndAnythingElseNamesNone)
{
    ASSERT_EQ(Run("down = Morvane.UI.Control() sb:SetDecrementButton(down) sb:SetIncrementButton(down)"), "");
    EXPECT_EQ(EnumOf("sb", LuaScrollBar::kDecrementProperty), ElementOf("down")->GetElementID());
    EXPECT_EQ(EnumOf("sb", LuaScrollBar::kIncrementProperty), ElementOf("down")->GetElementID());
    // A plain table is stored and handed back as it is, but it names no element, so the property
    // goes to 0.
    ASSERT_EQ(Run("t = {} sb:SetDecrementButton(t)"), "");
    EXPECT_EQ(Eval("sb:GetDecrementButton() == t"), "true");
    EXPECT_EQ(EnumOf("sb", LuaScrollBar::kDecrementProperty), 0u);
    EXPECT_EQ(Eval("down:GetParent() == nil"), "true") << "the replaced button left the bar";
}

// The dot call lets the test pass a self of its own choice, here an object of another class.
TEST_F(LuaScrollBarTest, theMethodsRefuseASelfOfAnotherClass)
{
    EXPECT_NE(Run("Morvane.UI.ScrollBar.GetValue(Morvane.UI.Control())").find("Invaild member function call."),
              std::string::npos);
    EXPECT_NE(Run("Morvane.UI.ScrollableControl.SetVerticalScrollBar(sb, sb)").find("Invaild member function call."),
              std::string::npos);
}

// A button the bar cannot take (the bar is its child, so the button would be its own ancestor)
// makes the call raise after the bar has taken hold of the button it replaces: that hold is given
// back all the same.
TEST_F(LuaScrollBarTest, aButtonReplacedByACallThatRaisesIsFreed)
{
    ASSERT_EQ(Run("held = Morvane.UI.Control() sb:SetParent(held)"), "");
    // Fetched now because ElementOf goes through the global held, which is nil by the last check.
    UIElement* element = ElementOf("held");
    ASSERT_NE(element, nullptr);
    for (int call = 0; call < 3; ++call)
        EXPECT_NE(Run("sb:SetThumbButton(held)").find("Cannot parent a control to one of its descendants."),
                  std::string::npos)
            << call;
    // The parent link, the thumb slot and both globals all have to go before collecting, since any
    // of them could keep the button alive and hide what the failed calls left behind.
    ASSERT_EQ(Run("sb:SetParent(nil) sb:SetThumbButton(nil) held, sb = nil, nil"), "");
    Collect();
    // Lua runs a finalizer in one cycle and frees the object in a later one, so a single pass may
    // not be enough.
    Collect();
    EXPECT_EQ(FindControlForElement(element), nullptr) << "the button's native still lives";
}
