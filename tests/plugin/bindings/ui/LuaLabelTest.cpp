// Label, TextBox, CheckBox and Button through a plug-in state: the text in UTF-8 and back with
// positions in 16-bit units, the selection arithmetic, alignment, style, colours and fonts, and
// the events of the derived classes.
#include <string>

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "plugin/bindings/ui/ControlTestWorld.h"
#include "plugin/bindings/ui/LuaLabel.h"

using controltest::AddTextProperties;
using controltest::ControlTestWorld;

// Makes a global label in a fresh plug-in state for every test. The text properties and the text
// element classes are registered before the script runs, because making the label needs both for
// it to get a text element.
class LuaLabelTest : public ControlTestWorld {
protected:
    LuaLabelTest()
    {
        AddTextProperties();
        RegisterTextElementClasses(*GetUIElementManager());
        EXPECT_EQ(Run("label = Morvane.UI.Label()"), "");
    }
    // The cast is unchecked, so the global must name a label or a control derived from it, as the
    // text box is. The result is null when the global has no control.
    UIElement_Text* Text(const char* global = "label")
    {
        auto* label = static_cast<LuaLabel*>(ControlOf(global));
        return label != nullptr ? label->GetTextElement() : nullptr;
    }
    std::int32_t IntOf(const char* global, PropertyID id)
    {
        // The value starts at -1 so that a missing element, or a read that leaves the value alone,
        // shows up as a mismatch instead of passing for a real 0.
        std::int32_t value = -1;
        if (UIElement* element = ElementOf(global)) element->GetIntProperty(id, value);
        return value;
    }
    // "start length [selected]" of the label.
    std::string Selection()
    {
        return Eval("label:GetSelectionStart() .. ' ' .. label:GetSelectionLength() .. ' [' .. "
                    "label:GetSelectedText() .. ']'");
    }
};

TEST_F(LuaLabelTest, aNewLabelIsAnEmptyTextElementAtTopLeft)
{
    ASSERT_NE(Text(), nullptr) << "a label's element is a text element";
    // The text comes first and is empty, so the joined string starts with the separator: length 0,
    // alignment 1, font 0, style 0.
    EXPECT_EQ(Eval("label:GetText() .. '|' .. label:GetTextLength() .. '|' .. label:GetTextAlignment() .. '|' .. "
                   "label:GetFont() .. '|' .. label:GetFontStyle()"),
              "|0|1|0|0");
    // An empty selection reports start 1, not 0, wherever it was last set.
    EXPECT_EQ(Selection(), "1 0 []");
    // The script's alignment 1 becomes two element properties, horizontal 5 and vertical 2.
    EXPECT_EQ(IntOf("label", textprop::kHAlign), 5);
    EXPECT_EQ(IntOf("label", textprop::kVAlign), 2);
}

TEST_F(LuaLabelTest, textCrossesAsUtf8AndCountsSixteenBitUnits)
{
    // "é" is one unit, the clef (U+1D11E) two: a surrogate pair.
    ASSERT_EQ(Run("label:SetText('a\\195\\169\\240\\157\\132\\158')"), "");
    EXPECT_EQ(Eval("label:GetText() == 'a\\195\\169\\240\\157\\132\\158'"), "true");
    // One unit for the a, one for the é and two for the clef make 4, while the same text takes 1 +
    // 2 + 4 = 7 bytes in UTF-8.
    EXPECT_EQ(Eval("label:GetTextLength()"), "4");
    // A number is turned into its digits. Nil, a boolean, a table and a missing argument raise no
    // error but clear the text, which still holds the previous row's value when the next row runs.
    const struct {
        const char* argument;
        const char* text;
    } cases[] = {{"42", "42"}, {"nil", ""}, {"true", ""}, {"{}", ""}, {"", ""}};
    for (const auto& c : cases) {
        ASSERT_EQ(Run(std::string("label:SetText(") + c.argument + ")"), "") << c.argument;
        EXPECT_EQ(Eval("label:GetText()"), c.text) << c.argument;
    }
    // Bytes that are no UTF-8 are replaced, never refused: the rest of the text survives.
    ASSERT_EQ(Run("label:SetText('x\\255\\192y')"), "");
    // What stands in for the bad bytes is left open: the ends must survive, and a size above 2
    // shows that something was put between them.
    const std::string back = Eval("label:GetText()");
    EXPECT_EQ(back.front(), 'x');
    EXPECT_EQ(back.back(), 'y');
    EXPECT_GT(back.size(), 2u);
    // Appending and selecting must also work on the repaired text. The mark is one byte in UTF-8,
    // so sub(-1) returns it whole.
    ASSERT_EQ(Run("label:AppendText('!') label:SetSelection(1, 1) label:DeselectAll()"), "");
    EXPECT_EQ(Eval("label:GetText():sub(-1)"), "!");
}

TEST_F(LuaLabelTest, selectionsCountFromOneAndClampToTheText)
{
    // The text has ten letters. A start below 1 becomes 1 and keeps the length, so (0, 2) selects
    // ab; a length past the end is cut, so (8, 10) leaves the 3 letters hij. A length of 0 drops
    // the start as well and gives 1 0. Moving the start of a real selection keeps its length, but
    // on an empty selection it has no effect. SelectAll needs the label to be selectable, whereas
    // SetSelection does not.
    const struct {
        const char* calls;
        const char* selection;
    } cases[] = {
        {"label:SetSelection(3, 4)", "3 4 [cdef]"},
        {"label:SetSelection(0, 2)", "1 2 [ab]"},
        {"label:SetSelection(8, 10)", "8 3 [hij]"},
        {"label:SetSelection(5, 0)", "1 0 []"},
        {"label:SetSelectionStart(2)", "1 0 []"},
        {"label:SetSelectionLength(3)", "1 3 [abc]"},
        {"label:SetSelection(2, 3) label:SetSelectionStart(6)", "6 3 [fgh]"},
        {"label:SetSelection(2, 3) label:SetSelectionLength(0)", "1 0 []"},
        {"label:SetSelection(2, 3) label:DeselectAll()", "1 0 []"},
        {"label:SelectAll()", "1 0 []"},
        {"label:SetSelectable(true) label:SelectAll()", "1 10 [abcdefghij]"},
    };
    for (const auto& c : cases) {
        // Each row starts from an unselectable label with fresh text and no selection, so the rows
        // do not depend on their order.
        ASSERT_EQ(Run("label:SetSelectable(false) label:SetText('abcdefghij') label:DeselectAll() " + std::string(c.calls)),
                  "")
            << c.calls;
        EXPECT_EQ(Selection(), c.selection) << c.calls;
    }
}

TEST_F(LuaLabelTest, replacingTheSelectionKeepsItsRange)
{
    ASSERT_EQ(Run("label:SetText('abcdefghij') label:SetSelectedText('XY')"), "");
    EXPECT_EQ(Eval("label:GetText()"), "abcdefghij") << "an empty selection changes nothing";
    ASSERT_EQ(Run("label:SetSelection(3, 4) label:SetSelectedText('XY')"), "");
    // The four letters cdef give way to two, so the text shrinks from ten letters to eight.
    EXPECT_EQ(Eval("label:GetText()"), "abXYghij");
    // The range stays at start 3, length 4 and is not fitted to the new text, so it now covers XY
    // and the two letters that moved up behind it.
    EXPECT_EQ(Selection(), "3 4 [XYgh]");
    ASSERT_EQ(Run("label:SetText('abcd') label:SetSelection(10, 5)"), "");
    // Start 10 is pulled back to the last of the four letters, and from there only one unit is
    // left of the five asked for.
    EXPECT_EQ(Selection(), "4 1 [d]");
}

TEST_F(LuaLabelTest, switchesStyleAndAlignmentAreKeptAsThePartsSay)
{
    EXPECT_EQ(Eval("(function() label:SetMultiline(true) return label:IsMultiline() end)()"), "true");
    EXPECT_EQ(Eval("(function() label:SetMultiline(false) return label:IsMultiline() end)()"), "false");
    EXPECT_EQ(Eval("(function() label:SetMarkupEnabled(true) return label:IsMarkupEnabled() end)()"), "true");
    // The stored style keeps the low four bits: 16 becomes 0 and -1 becomes 15. The outline flag
    // on the element follows the stored value, not the argument.
    const struct {
        const char* style;
        const char* stored;
        bool outline;
    } styles[] = {{"9", "9", true}, {"16", "0", false}, {"-1", "15", true}};
    for (const auto& s : styles) {
        EXPECT_EQ(Eval(std::string("(function() label:SetFontStyle(") + s.style + ") return label:GetFontStyle() end)()"),
                  s.stored);
        // Starting from the opposite of the expected flag makes the comparison fail if the read
        // succeeds without writing anything.
        bool outline = !s.outline;
        ASSERT_TRUE(Text()->GetBoolProperty(textprop::kOutline, outline));
        EXPECT_EQ(outline, s.outline) << s.style;
    }
    // The numbers 12 and -1 are stored as 0, and 0 gives the element the pair 5, 2, the same as
    // alignment 1 of a new label. The other rows are stored as given and show how one number
    // splits into a horizontal and a vertical value.
    const struct {
        const char* alignment;
        const char* stored;
        int horizontal, vertical;
    } alignments[] = {{"5", "5", 3, 3}, {"9", "9", 4, 1}, {"12", "0", 5, 2}, {"-1", "0", 5, 2}, {"2", "2", 3, 2}};
    for (const auto& a : alignments) {
        EXPECT_EQ(Eval(std::string("(function() label:SetTextAlignment(") + a.alignment +
                       ") return label:GetTextAlignment() end)()"),
                  a.stored);
        EXPECT_EQ(IntOf("label", textprop::kHAlign), a.horizontal) << a.alignment;
        EXPECT_EQ(IntOf("label", textprop::kVAlign), a.vertical) << a.alignment;
    }
}

TEST_F(LuaLabelTest, fontsAndColoursRefuseWhatTheyAreNot)
{
    // No database: no number names a font, and the stored one stays.
    EXPECT_EQ(Eval("(function() label:SetFont(0x41000001) label:SetFont(12) return label:GetFont() end)()"), "0");
    // Nil, a plain number and an object of another class are refused with the same message, so a
    // control is not mistaken for a colour.
    for (const char* bad : {"nil", "5", "label"}) {
        EXPECT_NE(Run(std::string("label:SetForeColor(") + bad + ")").find("Invalid color object."), std::string::npos)
            << bad;
        EXPECT_NE(Run(std::string("label:SetOutlineColor(") + bad + ")").find("Invalid color object."),
                  std::string::npos)
            << bad;
    }
    ASSERT_EQ(Run("a, b = label:GetForeColor(), label:GetForeColor()"), "");
    // Every call hands out a new colour object. rawequal compares identity and bypasses an __eq
    // metamethod, so equal components cannot hide a shared object.
    EXPECT_EQ(Eval("rawequal(a, b)"), "false");
    // The default text colour is opaque black: R, G and B are 0 and A is 1.
    EXPECT_EQ(Eval("a.R .. a.G .. a.B .. a.A .. '=' .. b.R .. b.G .. b.B .. b.A"), "0001=0001");
    ASSERT_EQ(Run("label:SetOutlineColor(Morvane.UI.Color(1, 0.5, 0.25, 0)) o = label:GetOutlineColor()"), "");
    // The constructor takes alpha first: 1, 0.5, 0.25, 0 come back as A, R, G and B in that order.
    EXPECT_EQ(Eval("o.A .. ' ' .. o.R .. ' ' .. o.G .. ' ' .. o.B"), "1 0.5 0.25 0");
}

TEST_F(LuaLabelTest, resizingATextControlRaisesNoSizeChanged)
{
    // The handlers are attached before SetSize, so a size event from one of the four controls
    // would be counted.
    ASSERT_EQ(Run("sizes = 0 for _, c in ipairs({label, Morvane.UI.TextBox(), Morvane.UI.CheckBox(), "
                  "Morvane.UI.Button()}) do c.SizeChanged = function() sizes = sizes + 1 end c:SetSize(80, 20) end"),
              "");
    EXPECT_EQ(Eval("sizes"), "0");
    // IntOf gives -1 when the margin cannot be read, so 0 here also shows that the element has the
    // property.
    EXPECT_EQ(IntOf("label", textprop::kLeftMargin), 0);
}

TEST_F(LuaLabelTest, methodsAcceptTheirClassAndItsDescendantsOnly)
{
    ASSERT_EQ(Run("check = Morvane.UI.CheckBox() check:SetText('yes') window = Morvane.UI.Window()"), "");
    EXPECT_EQ(Eval("check:GetText()"), "yes");
    // Calling with a dot passes the object explicitly, which lets a method of one class be tried
    // on an object of another.
    EXPECT_NE(Run("label.GetText(window)").find("Invaild member function call."), std::string::npos);
    EXPECT_NE(Run("check.IsChecked(label)").find("Invaild member function call."), std::string::npos);
    // A check box inherits the label's methods but is no text box, so sibling classes refuse each
    // other's objects.
    EXPECT_NE(Run("Morvane.UI.TextBox.IsReadOnly(check)").find("Invaild member function call."), std::string::npos);
}

TEST_F(LuaLabelTest, aTextBoxIsEditableWhileEnabledAndNotReadOnly)
{
    ASSERT_EQ(Run("box = Morvane.UI.TextBox() changes = 0 box.TextChanged = function(s, a) changes = changes + 1 end"), "");
    UIElement_Text* text = Text("box");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Eval("box:IsReadOnly()"), "false");
    EXPECT_TRUE(text->IsEditable());
    // The rows build on each other. The third enables the box again but makes it read-only, and
    // the last clears read-only while the box is still enabled, which is the one state in which
    // the text can be edited.
    const struct {
        const char* calls;
        bool editable;
    } cases[] = {{"box:SetReadOnly(true)", false},
                 {"box:SetReadOnly(false) box:SetEnabled(false)", false},
                 {"box:SetReadOnly(true) box:SetEnabled(true)", false},
                 {"box:SetReadOnly(false)", true}};
    for (const auto& c : cases) {
        ASSERT_EQ(Run(c.calls), "") << c.calls;
        EXPECT_EQ(text->IsEditable(), c.editable) << c.calls;
    }
    Send(text, 40);
    EXPECT_EQ(Eval("changes"), "1");
    // A label has no handling of its own for the change message.
    ASSERT_EQ(Run("label.TextChanged = function() changes = changes + 10 end"), "");
    // The label's handler would add 10, so a wrong call would read 11 and could not be confused
    // with a second change of the text box.
    Send(Text(), 40);
    EXPECT_EQ(Eval("changes"), "1");
}

TEST_F(LuaLabelTest, aCheckBoxTogglesOnEnabledClicksAndReportsEachChangeOnce)
{
    // next(a) == nil checks that the event's argument table has no entries.
    ASSERT_EQ(Run("check = Morvane.UI.CheckBox() checks = 0 check.CheckedChanged = function(s, a) "
                  "checks = checks + 1 empty = next(a) == nil end"),
              "");
    EXPECT_EQ(Eval("tostring(check:IsChecked()) .. check:GetCheckAlignment() .. check:GetTextAlignment()"), "false44");
    // The second call sets the state the box already has, so the count stays at 1.
    ASSERT_EQ(Run("check:SetChecked(true) check:SetChecked(true)"), "");
    EXPECT_EQ(Eval("checks .. tostring(empty)"), "1true");
    ASSERT_EQ(Run("check:SetEnabled(false)"), "");
    // The click goes straight to the element, so it is the control's own handling of the message
    // that has to respect the disabled state.
    Send(ElementOf("check"), 53);
    EXPECT_EQ(Eval("checks .. tostring(check:IsChecked())"), "1true") << "a disabled check box ignores clicks";
    ASSERT_EQ(Run("check:SetEnabled(true)"), "");
    Send(ElementOf("check"), 53);
    EXPECT_EQ(Eval("checks .. tostring(check:IsChecked())"), "2false");
    EXPECT_EQ(Eval("(function() check:SetCheckAlignment(15) return check:GetCheckAlignment() end)()"), "15");
    // Check alignment is stored as given, unlike text alignment, which turned 12 into 0. The value
    // -1 comes back as the unsigned 32-bit number 4294967295.
    EXPECT_EQ(Eval("(function() check:SetCheckAlignment(-1) return check:GetCheckAlignment() end)()"), "4294967295");
    EXPECT_EQ(Eval("check:HasFocus()"), "false") << "a plain check box has no check element to focus";
}

TEST_F(LuaLabelTest, aPlainCheckBoxStaysWhereItIsPutWhenItsLayoutRuns)
{
    // The calls that set the size and the check alignment come after the position, so a layout
    // that moved or resized the control would change the numbers read below.
    ASSERT_EQ(Run("check = Morvane.UI.CheckBox() check:SetPosition(30, 40) check:SetSize(90, 20) "
                  "check:SetCheckAlignment(3)"),
              "");
    EXPECT_EQ(Eval("table.concat({check:GetPosition()}, ',') .. ' ' .. table.concat({check:GetSize()}, ',')"),
              "30,40 90,20");
}

TEST_F(LuaLabelTest, aButtonReportsClicksOnItsElementEnabledOrNot)
{
    ASSERT_EQ(Run("button = Morvane.UI.Button() clicks = 0 button.Click = function(s, a) clicks = clicks + 1 "
                  "empty = next(a) == nil end"),
              "");
    EXPECT_EQ(Eval("button:GetTextAlignment()"), "5");
    UIElement* element = ElementOf("button");
    ASSERT_NE(element, nullptr);
    EXPECT_NE(element->IsA(9), nullptr) << "a button element";
    Send(element, 53);
    ASSERT_EQ(Run("button:SetEnabled(false)"), "");
    bool disabled = false;
    // The property must exist and be true, which proves that SetEnabled(false) reached the element
    // before the second click is sent.
    EXPECT_TRUE(element->GetBoolProperty(1311, disabled) && disabled);
    // Unlike the check box, the button raises Click while disabled when its element gets the
    // message, so the count reaches 2.
    Send(element, 53);
    EXPECT_EQ(Eval("clicks .. tostring(empty)"), "2true");
    // The same message sent to another control's element must not reach the button's handler.
    Send(ElementOf("label"), 53);
    EXPECT_EQ(Eval("clicks"), "2");
}
