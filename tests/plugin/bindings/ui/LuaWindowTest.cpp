/*
 * Follows a script window through showing, closing, activation, text, size limits and rotation.
 * MakeWindow creates a window under a given global name and hooks its four events, which all write
 * to the shared global heard. Tests act through script calls or by sending messages to the
 * window's element, then compare heard to see which events came, in what order, and whether the
 * window was visible at the time.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "plugin/bindings/ui/ControlTestWorld.h"
#include "plugin/bindings/ui/LuaWindow.h"

using controltest::ControlTestWorld;

class LuaWindowTest : public ControlTestWorld {
protected:
    // Makes a window w with handlers that append their event's name to the global "heard".
    void MakeWindow(const char* global)
    {
        // An entry reads like "w.Closing+ ", where + means the window was visible while the
        // handler ran and - that it was hidden. An existing heard is kept, so several windows can
        // write to one log in order.
        ASSERT_EQ(Run(std::string("heard = heard or '' ") + global + " = Morvane.UI.Window()\n"
                      "for _, name in ipairs({'Activated', 'Deactivated', 'Closing', 'Closed'}) do\n"
                      "  " + global + "[name] = function(sender, args) heard = heard .. '" + global + ".' .. name .. "
                      "(sender:IsVisible() and '+' or '-') .. ' ' end\n"
                      "end"),
                  "");
    }
};

TEST_F(LuaWindowTest, aNewWindowIsAHiddenTopLevelControlAndCloseOnItDoesNothing)
{
    MakeWindow("w");
    UIElement* element = ElementOf("w");
    ASSERT_NE(element, nullptr);
    EXPECT_FALSE(element->IsVisible());
    EXPECT_TRUE(ControlOf("w")->IsTopLevel());
    EXPECT_EQ(Eval("w:IsA(Morvane.UI.Control)"), "true");
    // The window has never been shown, so closing it does not even ask the Closing handler.
    EXPECT_EQ(Run("w:Close()"), "");
    EXPECT_EQ(Eval("heard"), "");
    EXPECT_EQ(LuaWindow::CountShownWindows(), 0u);
}

TEST_F(LuaWindowTest, closingAsksTheScriptWhichMayCancel)
{
    MakeWindow("w");
    EXPECT_EQ(Run("w:SetVisible(true) w:SetSize(200, 100)"), "");
    EXPECT_EQ(LuaWindow::CountShownWindows(), 1u);
    // The new handler calls the old one first, so the event is still logged, and then sets Cancel.
    // The window stays visible and Closed does not come.
    EXPECT_EQ(Run("local closing = w.Closing w.Closing = function(s, a) closing(s, a) a.Cancel = true end w:Close()"), "");
    EXPECT_EQ(Eval("heard"), "w.Closing+ ");
    EXPECT_EQ(Eval("w:IsVisible()"), "true");
    // Without a handler the window is hidden before "Closed" runs.
    EXPECT_EQ(Run("heard = '' w.Closing = nil w:Close()"), "");
    EXPECT_EQ(Eval("heard"), "w.Closed- ");
    EXPECT_EQ(Eval("w:IsVisible()"), "false");
    EXPECT_EQ(LuaWindow::CountShownWindows(), 0u);
}

TEST_F(LuaWindowTest, messagesSixtyOneAndFortySevenBecomeActivatedAndDeactivated)
{
    MakeWindow("a");
    // The window is still hidden, which gives both entries their minus sign: the messages raise
    // the events whether or not it is shown.
    Send(ElementOf("a"), 61);
    Send(ElementOf("a"), 47);
    EXPECT_EQ(Eval("heard"), "a.Activated- a.Deactivated- ");
}

TEST_F(LuaWindowTest, activateOnlyAsksTheElementManagerForAWindowOnScreen)
{
    MakeWindow("a");
    MakeWindow("b");
    EXPECT_EQ(Run("a:Activate()"), "");
    EXPECT_EQ(Eval("heard"), "") << "a hidden window is not activated";
    EXPECT_EQ(Run("a:SetVisible(true) b:SetVisible(true) a:Activate() a:Activate()"), "");
    // Activation needs the window to be on screen, so the remaining checks would mean nothing
    // without that. The skip ends the test here.
    if (!ElementOf("a")->IsVisibleOnScreen()) GTEST_SKIP() << "top-level elements are not on screen in this world";
    EXPECT_EQ(Eval("heard"), "a.Activated+ ") << "a second request for the active window sends nothing";
    EXPECT_EQ(Run("heard = '' b:Activate()"), "");
    // The window losing activation hears of it before the new one gains it.
    EXPECT_EQ(Eval("heard"), "a.Deactivated+ b.Activated+ ");
    EXPECT_EQ(GetUIElementManager()->GetActiveElement(), ElementOf("b"));
}

TEST_F(LuaWindowTest, textAndSizeLimitsRoundTrip)
{
    MakeWindow("w");
    EXPECT_EQ(Eval("w:GetText() == ''"), "true");
    EXPECT_EQ(Run("w:SetText(42)"), "");
    EXPECT_EQ(Eval("w:GetText()"), "42");
    // A number is turned into text, but a table leaves the text empty.
    EXPECT_EQ(Run("w:SetText({})"), "");
    EXPECT_EQ(Eval("w:GetText() == ''"), "true");
    EXPECT_EQ(Run("w:SetText('Fenster')"), "");
    EXPECT_EQ(Eval("w:GetText()"), "Fenster");
    // A failed assert in the script comes back as error text from Run, so the comparison with ""
    // covers them all. Fractions are cut toward zero: -12.9 gives -12, where rounding down would
    // give -13.
    EXPECT_EQ(Run("w:SetMinimumSize(100, 50) local x, y = w:GetMinimumSize() assert(x == 100 and y == 50)\n"
                  "assert(w:GetMinimumWidth() == 100 and w:GetMinimumHeight() == 50)\n"
                  "w:SetMaximumSize(300, 200) local mx, my = w:GetMaximumSize() assert(mx == 300 and my == 200)\n"
                  "w:SetMinimumWidth(12.9) assert(w:GetMinimumWidth() == 12)\n"
                  "w:SetMinimumWidth(-12.9) assert(w:GetMinimumWidth() == -12)"),
              "");
    // Reads the limit from the element as well, to show that the script value reached its
    // property.
    UIElement* element = ElementOf("w");
    std::int32_t maximumHeight = 0;
    ASSERT_TRUE(element->GetIntProperty(LuaWindow::kMaximumHeight, maximumHeight));
    EXPECT_EQ(maximumHeight, 200);
}

TEST_F(LuaWindowTest, rotationStartsAtZeroAndANonTableChangesNothing)
{
    MakeWindow("w");
    // Two calls give two different tables, as Lua compares plain tables by identity.
    EXPECT_EQ(Run("local r = w:GetRotation() assert(r.x == 0 and r.y == 0 and r.z == 0)\n"
                  "assert(w:GetRotation() ~= w:GetRotation())\n"
                  "w:SetRotation(5) w:SetRotation('x') w:SetRotation(nil)\n"
                  "r = w:GetRotation() assert(r.x == 0 and r.y == 0 and r.z == 0)"),
              "");
    // Without a surface with a render object the rotation is not applied and not stored.
    UISurface* surface = ElementOf("w")->GetDrawingSurface();
    EXPECT_EQ(Run("w:SetRotation({x = 1})"), "");
    // Which result is right depends on whether the window has something to rotate, so the test
    // accepts either case and checks the one it finds.
    if (surface == nullptr || surface->GetRenderObject() == nullptr) {
        EXPECT_EQ(Eval("w:GetRotation().x"), "0");
    } else {
        EXPECT_EQ(Eval("w:GetRotation().x"), "1");
        EXPECT_EQ(surface->GetRenderObject()->GetRotationX(), 1.0f);
    }
}

TEST_F(LuaWindowTest, aBadSelfIsRefused)
{
    MakeWindow("w");
    // The first self is a control but not a window; the second, 5, is no object at all.
    EXPECT_NE(Run("Morvane.UI.Window.Close(Morvane.UI.Control())").find("Invaild member function call."), std::string::npos);
    EXPECT_NE(Run("w.Close(5)").find("Invaild member function call."), std::string::npos);
}
