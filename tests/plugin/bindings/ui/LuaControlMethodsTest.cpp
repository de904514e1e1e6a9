/*
 * Tests the methods scripts call on a control, its parent links, colours, backgrounds and input
 * queries, from both sides: a script sets or reads a value and C++ checks the engine element
 * behind it. ElementOf and ControlOf find the native objects by the name of a script global, so
 * the scripts keep what they build in globals. Tables of cases cover the simple setters, image
 * formats and image names, and one test goes through the registered method rows. The last tests
 * replace the element or run without an element manager.
 */
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/math/Color.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceFiles.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "plugin/bindings/host/PackageLoader.h"
#include "plugin/bindings/ui/ControlTestWorld.h"
#include "plugin/bindings/ui/LuaGraphic.h"
#include "plugin/runtime/PluginClasses.h"
#include "plugin/manager/PluginMethodRows.h"

using controltest::ControlTestWorld;

TEST_F(ControlTestWorld, aNewControlHasADetachedPlainElementOfFiftyPixels)
{
    // Peeked before the controls exist, because creating them uses the ids up: c gets next and d
    // gets next + 1.
    const std::uint32_t next = PeekNextScriptElementId();
    ASSERT_EQ(Run("c = Morvane.UI.Control() d = Morvane.UI.Control()"), "");
    UIElement* element = ElementOf("c");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetClassNumber(), 14u);
    EXPECT_EQ(element->GetWidth(), 50);
    EXPECT_EQ(element->GetHeight(), 50);
    EXPECT_EQ(element->GetParent(), nullptr);
    EXPECT_EQ(element->GetElementID(), next);
    EXPECT_EQ(ElementOf("d")->GetElementID(), next + 1) << "each control element has its own id";
    EXPECT_GE(next, LuaControl::kFirstElementId);
    EXPECT_EQ(FindControlForElement(element), ControlOf("c"));
    // Visible is the control's own setting, while displayed also needs a parent that is shown, so
    // a detached control is visible but not displayed.
    EXPECT_EQ(Eval("c:IsDisplayed()"), "false");
    EXPECT_EQ(Eval("c:IsVisible()"), "true");
    EXPECT_EQ(Eval("c:IsMouseVisible()"), "true");
    EXPECT_EQ(Eval("c:GetParent()"), "nil");
    // The comparison has to hold for the count to be returned; if GetControls gave another list
    // object each time, this would read "false".
    EXPECT_EQ(Eval("c:GetControls() == c:GetControls() and c:GetControls():GetCount()"), "0");
}

TEST_F(ControlTestWorld, theIssuesExamplesRun)
{
    // pcall receives w.SetParent and then w as its self, so the failed call leaves its message in
    // e instead of ending the script. select(2, ...) picks the height out of the two results.
    ASSERT_EQ(Run("w = Morvane.UI.Control() c = Morvane.UI.Control() c:SetParent(w) c:SetSize(10, 20)\n"
                  "assert(select(2, c:GetSize()) == 20)\n"
                  "local ok, e = pcall(w.SetParent, w, c) assert(not ok) message = e\n"
                  "c.MouseClick = function(sender, args) seen = args.X end"),
              "");
    EXPECT_NE(Eval("message").find("Cannot parent a control to one of its descendants."), std::string::npos);
    Send(ElementOf("c"), 30, 50, 6, 2);
    EXPECT_EQ(Eval("seen"), "6");
    EXPECT_EQ(ElementOf("c")->GetParent(), ElementOf("w"));
}

TEST_F(ControlTestWorld, parentingRefusesCyclesAndMovesBetweenParents)
{
    // Builds the chain a, b, c, so that a is an ancestor of both others and each attempt below
    // would close a loop.
    ASSERT_EQ(Run("a = Morvane.UI.Control() b = Morvane.UI.Control() c = Morvane.UI.Control() d = Morvane.UI.Control()\n"
                  "b:SetParent(a) c:SetParent(b)"),
              "");
    EXPECT_NE(Run("a:SetParent(a)").find("Cannot parent a control to itself."), std::string::npos);
    EXPECT_NE(Run("a:SetParent(c)").find("Cannot parent a control to one of its descendants."), std::string::npos);
    // Adding to or inserting into a child list makes the same checks as SetParent, so a loop
    // cannot be made that way either.
    EXPECT_NE(Run("c:GetControls():Add(a)").find("Cannot parent a control to one of its descendants."), std::string::npos);
    EXPECT_NE(Run("a:GetControls():Insert(1, a)").find("Cannot parent a control to itself."), std::string::npos);
    // A refused call must leave the old state, here no parent.
    EXPECT_EQ(Eval("a:GetParent()"), "nil");
    // The current parent again: nothing moves; another parent: to the end of its list.
    ASSERT_EQ(Run("d:SetParent(a) b:SetParent(a) assert(a:GetControls():Get(1) == b and a:GetControls():Get(2) == d)\n"
                  "b:SetParent(d) assert(a:GetControls():GetCount() == 1 and d:GetControls():Get(1) == b)\n"
                  "assert(b:GetParent() == d)"),
              "");
    EXPECT_EQ(ElementOf("b")->GetParent(), ElementOf("d"));
    // A value that is no control detaches, like nil.
    ASSERT_EQ(Run("b:SetParent('a string') assert(b:GetParent() == nil and d:GetControls():GetCount() == 0)\n"
                  "c:SetParent(5) assert(c:GetParent() == nil)"),
              "");
    EXPECT_EQ(ElementOf("b")->GetParent(), nullptr);
}

TEST_F(ControlTestWorld, aControlUnderAShownParentIsDisplayed)
{
    ASSERT_EQ(Run("c = Morvane.UI.Control()"), "");
    // Attached at the element, since the root is reached here as an element and not as a script
    // control.
    ControlOf("c")->GetElement()->SetParent(m_ui.Root());
    ASSERT_EQ(Run("d = Morvane.UI.Control() d:SetParent(c)"), "");
    EXPECT_EQ(Eval("d:IsDisplayed()"), "true");
    // Hiding c changes nothing on d itself, yet d is no longer displayed because its parent is
    // not.
    ASSERT_EQ(Run("c:SetVisible(false)"), "");
    EXPECT_EQ(Eval("d:IsDisplayed()"), "false");
    EXPECT_EQ(Eval("c:IsVisible()"), "false");
}

// The code runs on a new control c, then the expression is compared as text. Rows without code
// check the initial value.
struct GeometryCase {
    const char* code;
    const char* expression;
    const char* expected;
};

// Fractions are cut towards zero, so -10.9 gives -10 and not -11, and text that is no number
// counts as 0. SetWidth(30) leaves the height at its initial 50. The last two rows read 0,0 on a
// control that is under no parent while the test input is absent.
const GeometryCase kGeometry[] = {
    {"c:SetLeft(10.9)", "c:GetLeft()", "10"},
    {"c:SetLeft(-10.9)", "c:GetLeft()", "-10"},
    {"c:SetLeft('abc')", "c:GetLeft()", "0"},
    {"c:SetTop(7)", "select(2, c:GetPosition())", "7"},
    {"c:SetPosition(3, 4)", "table.concat({c:GetPosition()}, ',')", "3,4"},
    {"c:SetWidth(30)", "table.concat({c:GetSize()}, ',')", "30,50"},
    {"c:SetHeight(40)", "c:GetHeight()", "40"},
    {"c:SetZOrder(5)", "c:GetZOrder()", "5"},
    {"c:SetBlendMode(0)", "c:GetBlendMode()", "0"},
    {"c:SetBlendMode(8)", "c:GetBlendMode()", "8"},
    {"", "c:GetBlendMode()", "2"},
    {"", "c:GetBackColorBlendMode()", "2"},
    {"c:SetOpacity(0.5)", "c:GetOpacity()", "0.5"},
    {"", "c:GetStretchMode()", "3"},
    {"c:SetStretchMode(1)", "c:GetStretchMode()", "1"},
    {"", "c:GetAllowDrop()", "false"},
    {"c:SetAllowDrop(true)", "c:GetAllowDrop()", "true"},
    {"c:SetMouseVisible(false)", "c:IsMouseVisible()", "false"},
    {"c:SetWantsUpdates(true)", "c:GetWantsUpdates()", "true"},
    {"c:SetWantsKeyEvents(true)", "c:GetWantsKeyEvents()", "true"},
    {"", "table.concat({c:PointToScreen(3, 4)}, ',')", "0,0"},
    {"", "table.concat({c:GetMousePosition()}, ',')", "0,0"},
};

class ControlGeometryTest : public ControlTestWorld, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(ControlGeometryTest, aSetterIsReadBack)
{
    ASSERT_EQ(Run(std::string("c = Morvane.UI.Control() ") + GetParam().code), "");
    EXPECT_EQ(Eval(GetParam().expression), GetParam().expected) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(Methods, ControlGeometryTest, ::testing::ValuesIn(kGeometry));

TEST_F(ControlTestWorld, theElementCarriesWhatTheMethodsSet)
{
    ASSERT_EQ(Run("c = Morvane.UI.Control() c:SetZOrder(5) c:SetBlendMode(1) c:SetMouseVisible(false)"), "");
    UIElement* element = ElementOf("c");
    // The draw order is the z-order with its sign turned: a z-order of 5 becomes -5.
    EXPECT_EQ(element->GetDrawOrder(), -5);
    EXPECT_EQ(element->GetImageDrawMode(), BlendModeToEngine(1));
    // SetMouseVisible(false) has to clear both flags; the next check covers the second.
    EXPECT_EQ(element->GetFlags2() & UIElement::kF2MouseEnabled, 0u);
    EXPECT_EQ(element->GetFlags2() & UIElement::kF2AlwaysHit, 0u);
    EXPECT_EQ(Run("c:SetBlendMode(2)"), "");
    EXPECT_EQ(element->GetImageDrawMode(), 0u) << "Normal and 0 draw alike";
}

TEST_F(ControlTestWorld, blendModesOutsideTheRangeRaise)
{
    ASSERT_EQ(Run("c = Morvane.UI.Control()"), "");
    // The accepted modes are 0 to 8, and the tests try one value below and one above. The refused
    // calls leave the initial mode 2 in place.
    EXPECT_NE(Run("c:SetBlendMode(9)").find("Invalid blend mode: 9."), std::string::npos);
    EXPECT_NE(Run("c:SetBlendMode(-1)").find("Invalid blend mode: -1."), std::string::npos);
    EXPECT_NE(Run("c:SetBackColorBlendMode(9)").find("Invalid back color blend mode: 9."), std::string::npos);
    EXPECT_EQ(Eval("c:GetBlendMode()"), "2");
    // Indexed by script mode, with the engine's draw mode as the value: 1 becomes 3, 7 becomes 5
    // and 8 becomes 7. Modes 0 and 2 share draw mode 0, so the mapping cannot be reversed and a
    // script mode cannot be told from the element.
    const std::uint32_t table[9] = {0, 3, 0, 4, 2, 1, 6, 5, 7};
    for (std::int32_t mode = 0; mode <= 8; ++mode) EXPECT_EQ(BlendModeToEngine(mode), table[mode]) << mode;
}

TEST_F(ControlTestWorld, backColoursGoToTheElementAndComeBackAsNewColours)
{
    ASSERT_EQ(Run("c = Morvane.UI.Control() c:SetBackColorBlendMode(3)"), "");
    UIElement* element = ElementOf("c");
    Color fill;
    // A start value that no mode maps to, so the 4 expected below can only have been written by
    // the call; script mode 3 maps to 4.
    std::uint32_t blend = 99;
    ASSERT_TRUE(element->GetBackgroundColor(fill, blend)) << "a fill even without a back colour";
    EXPECT_EQ(fill, Color(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(blend, 4u);
    // The getter builds a new Color at each call, so a and b differ as objects but agree in value.
    // Setting a.R to 1 therefore leaves the control at 0.25.
    ASSERT_EQ(Run("local red = Morvane.UI.Color(1, 0, 0) red.R = 0.25 c:SetBackColor(red)\n"
                  "local a, b = c:GetBackColor(), c:GetBackColor()\n"
                  "assert(a ~= b and a.R == b.R and a.A == 1 and a.R == 0.25)\n"
                  "a.R = 1 assert(c:GetBackColor().R == 0.25)"),
              "");
    ASSERT_TRUE(element->GetBackgroundColor(fill, blend));
    EXPECT_EQ(fill, Color(0.25f, 0.0f, 0.0f, 1.0f));
    ASSERT_EQ(Run("c:SetBackColor('red')"), "");
    EXPECT_FALSE(element->GetBackgroundColor(fill, blend)) << "not a Color: the back colour goes";
    // The getter still answers with a colour, one of alpha 0, so scripts can index the result
    // without testing for nil.
    EXPECT_EQ(Eval("c:GetBackColor().A"), "0");
}

TEST_F(ControlTestWorld, backgroundsTakeGraphicsAndLoadPlainValues)
{
    // Passing nil does not clear the background but leaves a Graphic object, recognised by the
    // class its metatable points to. An object of another class, such as a Control, does clear it.
    // A Graphic passed in is kept as it is and comes back as the same object.
    ASSERT_EQ(Run("c = Morvane.UI.Control() assert(c:GetBackground() == nil)\n"
                  "c:SetBackground(nil) bg = c:GetBackground() assert(bg ~= nil)\n"
                  "assert(getmetatable(bg).__index == Morvane.UI.Graphic)\n"
                  "c:SetBackground('') c:SetBackground(Morvane.UI.Control()) assert(c:GetBackground() == nil)\n"
                  "g = Morvane.UI.Graphic() c:SetBackground(g) assert(c:GetBackground() == g)"),
              "");
    EXPECT_EQ(ElementOf("c")->GetMainImage(), nullptr) << "a Graphic without image shows nothing";
    // The load fails after g was set, so this also shows that the earlier background is dropped
    // and not kept.
    EXPECT_NE(Run("c:SetBackground('missing/picture.tga')").find(LuaGraphic::kLoadFailedMessage), std::string::npos);
    EXPECT_EQ(Eval("c:GetBackground()"), "nil") << "the failed load left no background";
    EXPECT_NE(Run("Morvane.UI.Graphic('../missing.tga')").find(LuaGraphic::kLoadFailedMessage), std::string::npos);
}

// A picture file in the plug-in's folder loads; one of block-compressed pixels, which the UI
// cannot draw from, is refused with its own message, from the Graphic and from SetBackground.
TEST_F(ControlTestWorld, aBackgroundOfAFormatTheUICannotDrawIsRefused)
{
    const struct {
        const char* name;
        std::uint32_t format;
        bool refused;
    } cases[] = {
        {"plain.dds", 21, false},                                  // 32-bit colour with alpha
        {"packed.dds", 0x31545844, true},                          // "DXT1" blocks
    };
    // The folder has to exist before the pictures can be written into it.
    std::filesystem::create_directories(m_home.Path("Plugins"));
    // The plug-in's own loader finds the names below its folder, as a loaded plug-in's does.
    PackageLoader loader(nullptr, nullptr, RefString(m_home.Path("Plugins").c_str()));
    // Kept for the end of the test: loader is a local object, and the state must not refer to it
    // after the test returns.
    PackageResolver* previous = m_state->GetPackageResolver();
    m_state->SetPackageResolver(&loader);
    for (const auto& c : cases) {
        // Writes a real 4 by 4 picture of the row's format; the surface is no longer needed once
        // it is in the file.
        Surface* surface = new Surface();
        ASSERT_TRUE(surface->Init(4, 4, c.format, 0)) << c.name;
        ASSERT_TRUE(WriteDds(*surface, m_home.Path(std::string("Plugins/") + c.name).c_str())) << c.name;
        surface->Release();
        // Each row is loaded twice, once by the Graphic constructor and once by SetBackground on a
        // new control, because both ways must give the same verdict.
        const std::string graphic = Run(std::string("g = Morvane.UI.Graphic('") + c.name + "')");
        const std::string background = Run(std::string("c = Morvane.UI.Control() c:SetBackground('") + c.name + "')");
        if (c.refused) {
            EXPECT_NE(graphic.find(LuaGraphic::kUnsupportedFormatMessage), std::string::npos) << c.name << graphic;
            EXPECT_NE(background.find(LuaGraphic::kUnsupportedFormatMessage), std::string::npos) << c.name << background;
            EXPECT_EQ(Eval("c:GetBackground()"), "nil") << c.name;
        } else {
            EXPECT_EQ(graphic, "") << c.name;
            EXPECT_EQ(background, "") << c.name;
            const UIImage* image = ElementOf("c")->GetMainImage();
            // Reports the failure and goes on with the next row, so the loop still reaches the
            // line that puts the resolver back.
            if (image == nullptr) { ADD_FAILURE() << c.name << ": no image"; continue; }
            EXPECT_EQ(image->GetFormatFlags(), 0u);
            EXPECT_EQ(image->GetWidth(), 4u) << "the file's picture, not the placeholder";
        }
    }
    m_state->SetPackageResolver(previous);
}

TEST_F(ControlTestWorld, aNumberThatNamesNoImageShowsThePlaceholder)
{
    // Numbers are treated differently from file names: one that names no image raises no error and
    // gives a placeholder picture, whereas a missing file raises.
    ASSERT_EQ(Run("c = Morvane.UI.Control() c:SetBackground(12345) g = Morvane.UI.Graphic(-1.5)"), "");
    const UIImage* image = ElementOf("c")->GetMainImage();
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->GetSurface(), nullptr);
    EXPECT_EQ(image->GetWidth(), UIImage::kPlaceholderSize);
    EXPECT_EQ(Eval("c:GetBackground() ~= nil"), "true");
}

TEST_F(ControlTestWorld, imageNamesStayBelowThePluginFolder)
{
    // The result is a relative path with forward slashes. A drive, a leading slash, leading '..'
    // parts, '.' and doubled slashes are dropped: "..\..\x.tga" becomes "x.tga" and "a//./b"
    // becomes "a/b". A name made up of '..' parts alone leaves nothing.
    const struct {
        const char* name;
        const char* relative;
    } cases[] = {{"a/b.tga", "a/b.tga"},      {"..\\..\\x.tga", "x.tga"}, {"/etc/passwd", "etc/passwd"},
                 {"C:\\pic.tga", "pic.tga"},  {"a//./b", "a/b"},          {"../..", ""}};
    for (const auto& c : cases) EXPECT_STREQ(NormaliseScriptImageName(RefString(c.name)).CStr(), c.relative) << c.name;
}

TEST_F(ControlTestWorld, keyStatesAndPointerComeFromTheInputManager)
{
    ASSERT_EQ(Run("c = Morvane.UI.Control() c:SetPosition(5, 6)"), "");
    ControlOf("c")->GetElement()->SetParent(m_ui.Root());
    // Without an input manager a key counts as not pressed.
    EXPECT_EQ(Eval("Morvane.UI.Control.IsAltKeyDown()"), "false");
    m_input.exists = true;
    m_input.alt = m_input.shift = true;
    m_input.mouseX = 20;
    m_input.mouseY = 30;
    EXPECT_EQ(Eval("Morvane.UI.Control.IsAltKeyDown()"), "true");
    EXPECT_EQ(Eval("Morvane.UI.Control.IsControlKeyDown()"), "false");
    // The key queries need no self, but they can also be called on a control.
    EXPECT_EQ(Eval("c:IsShiftKeyDown()"), "true");
    // The control sits at (5, 6) under the root, so (3, 4) becomes 5 + 3 = 8 and 6 + 4 = 10, and
    // PointToClient undoes it. The pointer at (20, 30) is 15, 24 from the control's corner.
    EXPECT_EQ(Eval("table.concat({c:PointToScreen(3, 4)}, ',')"), "8,10");
    EXPECT_EQ(Eval("table.concat({c:PointToClient(8, 10)}, ',')"), "3,4");
    EXPECT_EQ(Eval("table.concat({c:GetMousePosition()}, ',')"), "15,24");
}

TEST_F(ControlTestWorld, everyMethodWithAPlainTableAsSelfRaises)
{
    std::uint32_t checked = 0;
    // Goes through the registered rows instead of a list of names, so a method added to Control is
    // tested without a change to the loop; only the count at the end has to follow.
    for (std::uint32_t i = 0; i < kPluginMethodRowCount; ++i) {
        const PluginMethodRow& row = kPluginMethodRows[i];
        if (row.classKey != plugin_class_keys::kControl) continue;
        const std::string call = std::string("Morvane.UI.Control.") + row.name + "({}, 1, 2)";
        const std::string error = Run(call);
        // rfind with position 0 can match only at the start, so this tests whether the signature
        // begins with "static ".
        if (std::string(row.signature).rfind("static ", 0) == 0) {
            EXPECT_EQ(error, "") << call << ": statics need no self";
        } else {
            EXPECT_NE(error.find("Invaild member function call."), std::string::npos) << call;
            // A Color is a native object too, so this shows that the class is checked and not just
            // that self is native.
            EXPECT_NE(Run(std::string("Morvane.UI.Control.") + row.name + "(Morvane.UI.Color(1, 1, 1))")
                          .find("Invaild member function call."),
                      std::string::npos)
                << row.name;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 50u) << "the fifty methods of Control";
}

TEST_F(ControlTestWorld, recreatingKeepsTheStateTheElementCarried)
{
    // Sets values away from their initial ones, so a new element that was merely created afresh
    // would fail the checks below.
    ASSERT_EQ(Run("p = Morvane.UI.Control() c = Morvane.UI.Control() c:SetParent(p) c:SetPosition(4, 5) c:SetSize(20, 30)\n"
                  "c:SetZOrder(2) c:SetBlendMode(5) c:SetVisible(false) c:SetWantsUpdates(true) n = 0\n"
                  "c.Update = function() n = n + 1 end"),
              "");
    LuaControl* control = ControlOf("c");
    // Kept to compare with the new element. The old one is handed to the manager for later
    // destruction.
    UIElement* old = control->GetElement();
    control->RecreateElement();
    UIElement* element = control->GetElement();
    ASSERT_NE(element, nullptr);
    EXPECT_NE(element, old);
    EXPECT_TRUE(GetUIElementManager()->IsDestroyPending(old));
    EXPECT_EQ(element->GetParent(), ElementOf("p"));
    EXPECT_EQ(Eval("table.concat({c:GetPosition()}, ',') .. ' ' .. table.concat({c:GetSize()}, ',')"), "4,5 20,30");
    EXPECT_EQ(Eval("c:GetZOrder() .. ' ' .. c:GetBlendMode() .. ' ' .. tostring(c:IsVisible())"), "2 5 false");
    EXPECT_EQ(element->GetImageDrawMode(), BlendModeToEngine(5));
    // The first service raises one Update through the new element. If recreating had registered a
    // second request, n would exceed 1 or the single false below would not stop the updates.
    GetUIElementManager()->ServiceUpdateRequests(7, 0);
    ASSERT_EQ(Run("c:SetWantsUpdates(false)"), "");
    GetUIElementManager()->ServiceUpdateRequests(7, 0);
    EXPECT_EQ(Eval("n"), "1") << "the request survived the element and one false stops it";
}

TEST_F(ControlTestWorld, withoutAnElementTheMethodsAnswerNothingAndIgnoreSetters)
{
    // Comes before the controls are created, so that they never get an element.
    GetUIElementManager()->Shutdown();
    DestroyUIElementManager();
    // What the element would carry reads as 0 or false, whatever was set before. The parent, the
    // wish for updates and the back colour's blend mode are kept by the control itself and are
    // read back as set.
    ASSERT_EQ(Run("c = Morvane.UI.Control() p = Morvane.UI.Control() c:SetParent(p)\n"
                  "c:SetLeft(5) c:SetSize(3, 4) c:SetVisible(true) c:SetZOrder(3) c:SetOpacity(1) c:SetStretchMode(2)\n"
                  "c:SetAllowDrop(true) c:SetMouseVisible(true) c:Focus() c:SetWantsUpdates(true) c:SetBackColorBlendMode(4)\n"
                  "assert(c:GetLeft() == 0 and select(2, c:GetSize()) == 0 and not c:IsVisible() and c:GetZOrder() == 0)\n"
                  "assert(c:GetOpacity() == 0 and c:GetStretchMode() == 0 and not c:GetAllowDrop() and not c:IsMouseVisible())\n"
                  "assert(not c:HasFocus() and not c:IsDisplayed() and c:GetParent() == p and c:GetWantsUpdates())\n"
                  "assert(c:GetBackColorBlendMode() == 4)"),
              "");
    EXPECT_EQ(ControlOf("c")->GetElement(), nullptr);
}
