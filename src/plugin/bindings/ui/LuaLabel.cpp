/*
 * Translates a script's label calls into properties and selection calls on one text element, which
 * is looked up anew through GetTextElement for each call. Alignment may be stored before that
 * element exists, and CreateElement then applies it. Text changes first pass ChargeText, and a
 * refused charge leaves the element untouched. Selection methods convert between the script's
 * 1-based positions and the element's 0-based ones.
 */
#include "plugin/bindings/ui/LuaLabel.h"

#include <algorithm>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/PropertyValue.h"
#include "plugin/bindings/ui/LuaColor.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// The text element's justification codes of each ContentAlignment (0 to 9).
constexpr std::uint32_t kHorizontalCode[10] = {5, 5, 3, 4, 5, 3, 4, 5, 3, 4};
// Both tables are indexed by the same alignment: kMiddleLeft (4) gives the codes 5 and 3,
// kMiddleCenter (5) gives 3 and 3. Entry 0 repeats entry 1, so an alignment reset to 0 looks like
// kTopLeft.
constexpr std::uint32_t kVerticalCode[10] = {2, 2, 2, 2, 3, 3, 3, 1, 1, 1};

// The justification codes are named numbers; a table that keeps them as plain integers gets them
// so.
void SetCodeProperty(UIElement& element, PropertyID id, std::uint32_t code)
{
    if (!element.SetEnumProperty(id, code)) element.SetIntProperty(id, static_cast<std::int32_t>(code));
}

// What both colour getters answer when the element or its property cannot be read.
const Color kDefaultColour{0.0f, 0.0f, 0.0f, 1.0f};

void RaiseInvalidColour(const LuaObject& object)
{
    if (ScriptState* state = object.GetScriptState()) state->RaiseErrorText(RefString("Invalid color object."));
}

// A script position (1-based) as a text unit: below 1 counts as 1, past the text as its end.
std::uint32_t ClampStart(std::int32_t start, std::uint32_t length)
{
    // An empty text gives 0 although the position was raised to at least 1, so callers must test
    // for 0 before they subtract 1. With 5 units, a start of 9 gives 5.
    const std::uint32_t position = static_cast<std::uint32_t>(std::max(start, 1));
    return std::min(position, length);
}

} // namespace

LuaObject* LabelClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* label = new LuaLabel(object, args);
    // Called on the finished object: while a base constructor runs, virtual calls would not yet
    // reach the label's overrides.
    label->InitializeElement();
    return label;
}

LuaLabel::LuaLabel(const LuaRef& scriptObject, const LuaValueArray& args) : LuaScrollableControl(scriptObject, args)
{
}

void LuaLabel::DescribeElement(ElementDesc& desc)
{
    // The base fills the description first; the two types set afterwards replace whatever it
    // chose.
    LuaScrollableControl::DescribeElement(desc);
    desc.type = kTextElementClass;
    desc.fallbackType = kTextElementClass;
}

void LuaLabel::CreateElement()
{
    // The base call has to come first, since the alignment can only be applied to an element that
    // exists.
    LuaScrollableControl::CreateElement();
    ApplyTextAlignment();
}

UIElement_Text* LuaLabel::GetTextElement() const
{
    UIElement* element = GetElement();
    return static_cast<UIElement_Text*>(element != nullptr ? element->IsA(kTextElementClass) : nullptr);
}

bool LuaLabel::IsOwnElement(const UIElement* element) const
{
    // Null is ruled out first, as it would otherwise equal a missing element. Both elements are
    // compared because a derived control may keep its text in a child.
    return element != nullptr && (element == GetElement() || element == GetTextElement());
}

void LuaLabel::ResetTextInsets()
{
    UIElement_Text* text = GetTextElement();
    if (text == nullptr) return;
    for (PropertyID id : {textprop::kTopMargin, textprop::kBottomMargin, textprop::kLeftMargin, textprop::kRightMargin})
        text->SetIntProperty(id, 0);
}

void LuaLabel::OnSizeChanged()
{
    // A label keeps its text flush with its edges; it raises no "SizeChanged".
    ResetTextInsets();
}

void LuaLabel::ApplyTextAlignment()
{
    UIElement_Text* text = GetTextElement();
    if (text == nullptr) return;
    // The cast turns negative values into large ones, so -1 fails the same test as 10. The stored
    // value itself is corrected, and GetTextAlignment answers 0 from then on; without a text
    // element the value stays as it was set.
    if (static_cast<std::uint32_t>(m_textAlignment) > 9) m_textAlignment = 0;
    SetCodeProperty(*text, textprop::kHAlign, kHorizontalCode[m_textAlignment]);
    SetCodeProperty(*text, textprop::kVAlign, kVerticalCode[m_textAlignment]);
}

bool LuaLabel::IsMultiline() const
{
    // A property that cannot be read leaves this false, so the label then counts as multiline;
    // only a missing element answers false outright.
    bool single = false;
    const UIElement_Text* text = GetTextElement();
    return text != nullptr && !(text->GetBoolProperty(textprop::kSingleLine, single) && single);
}

void LuaLabel::SetMultiline(bool multiline)
{
    if (UIElement_Text* text = GetTextElement()) text->SetBoolProperty(textprop::kSingleLine, !multiline);
}

bool LuaLabel::IsSelectable() const
{
    // An unreadable property counts as off, as it does for markup.
    bool on = false;
    const UIElement_Text* text = GetTextElement();
    return text != nullptr && text->GetBoolProperty(textprop::kSelectable, on) && on;
}

void LuaLabel::SetSelectable(bool selectable)
{
    if (UIElement_Text* text = GetTextElement()) text->SetBoolProperty(textprop::kSelectable, selectable);
}

bool LuaLabel::IsMarkupEnabled() const
{
    bool on = false;
    const UIElement_Text* text = GetTextElement();
    return text != nullptr && text->GetBoolProperty(textprop::kMarkup, on) && on;
}

void LuaLabel::SetMarkupEnabled(bool enabled)
{
    if (UIElement_Text* text = GetTextElement()) text->SetBoolProperty(textprop::kMarkup, enabled);
}

LuaRef LuaLabel::GetForeColor() const
{
    Color colour = kDefaultColour;
    // The fore colour is entry 0 of the element's colour list. A missing list, an empty one or an
    // entry that is no vector each leave the default in place.
    PropertyValue list, first;
    if (const UIElement_Text* text = GetTextElement();
        text != nullptr && text->GetProperty(textprop::kColourList0, list) && list.GetArrayElement(0, first)) {
        Color held;
        if (first.GetVector4(held)) colour = held;
    }
    return NewColorObject(GetScriptState(), colour);
}

void LuaLabel::SetForeColor(LuaColor* color)
{
    // Tested before the element, so a wrong argument raises even when the label has no text
    // element.
    if (color == nullptr) return RaiseInvalidColour(*this);
    UIElement_Text* text = GetTextElement();
    if (text == nullptr) return;
    PropertyValue entry(textprop::kColour0);
    entry.SetVector4(color->GetColorValue());
    // The list starts from the property's default: the element's other colours are not kept.
    PropertyValue defaults;
    if (!defaults.InitForProperty(textprop::kColourList0)) return;
    std::uint32_t size = 0;
    if (!defaults.GetArraySize(size)) {
        text->SetProperty(defaults);
        return;
    }
    PropertyValue list(textprop::kColourList0);
    list.Append(entry);
    // Starts at 1 because the new colour has taken the place of default entry 0. With three
    // defaults the list becomes the new colour, default 1 and default 2.
    for (std::uint32_t i = 1; i < size; ++i) {
        PropertyValue other;
        if (defaults.GetArrayElement(i, other)) list.Append(other);
    }
    text->SetProperty(list);
}

LuaRef LuaLabel::GetOutlineColor() const
{
    Color colour = kDefaultColour;
    PropertyValue value;
    if (const UIElement_Text* text = GetTextElement();
        text != nullptr && text->GetProperty(textprop::kOutlineColour, value)) {
        Color held;
        if (value.GetVector4(held)) colour = held;
    }
    return NewColorObject(GetScriptState(), colour);
}

void LuaLabel::SetOutlineColor(LuaColor* color)
{
    if (color == nullptr) return RaiseInvalidColour(*this);
    if (UIElement_Text* text = GetTextElement()) text->SetVector4Property(textprop::kOutlineColour, color->GetColorValue());
}

void LuaLabel::SetFont(std::uint32_t font)
{
    // The current font returns before any lookup, and an id of another data type is ignored
    // without an error.
    if (font == m_font || DataTypeRegistry::GetTypeOfDID(font) != kFontDataType) return;
    DBObject* object = GetDBObject(font, kFontDataType);
    if (object == nullptr) return;
    // The object was fetched only to prove that the font can be loaded. The label keeps the id,
    // not the object, so the reference is given back at once.
    object->Release();
    m_font = font;
    if (UIElement_Text* text = GetTextElement()) text->SetDataIDProperty(textprop::kFont0, DataID(font, kFontDataType));
    OnFontChanged();
}

void LuaLabel::SetFontStyle(std::int32_t style)
{
    // Only the low four bits survive: 24 is stored as 8, which turns the outline on, while 16
    // becomes 0. The style is stored even without a text element, but OnFontStyleChanged then does
    // not run.
    m_fontStyle = style & 0xF;
    UIElement_Text* text = GetTextElement();
    if (text == nullptr) return;
    text->SetBoolProperty(textprop::kOutline, (m_fontStyle & kOutlineStyle) != 0);
    OnFontStyleChanged();
}

void LuaLabel::SetTextAlignment(std::int32_t alignment)
{
    if (alignment == m_textAlignment) return;
    m_textAlignment = alignment;
    ApplyTextAlignment();
}

RefWString LuaLabel::GetText() const
{
    const UIElement_Text* text = GetTextElement();
    return text != nullptr ? text->GetText() : RefWString();
}

std::int32_t LuaLabel::GetTextLength() const
{
    const UIElement_Text* text = GetTextElement();
    return text != nullptr ? static_cast<std::int32_t>(text->GetStore().Count()) : 0;
}

RefWString LuaLabel::GetSelectedText() const
{
    const UIElement_Text* text = GetTextElement();
    return text != nullptr ? text->GetSelectedText() : RefWString();
}

bool LuaLabel::ChargeText(std::uint64_t length)
{
    // The length is the whole total the label would hold, not the increase: SetText passes just
    // its own length, while an insertion of 5 units on top of 10 counted ones passes 15.
    return m_textCharge.Charge(GetScriptState(), length);
}

void LuaLabel::SetText(RefWString value)
{
    UIElement_Text* text = GetTextElement();
    // The element is tested first, so text with nowhere to go is never charged.
    if (text == nullptr || !ChargeText(value.Length())) return;
    text->SetLiteralText(value);
}

void LuaLabel::InsertText(RefWString value)
{
    UIElement_Text* text = GetTextElement();
    if (text == nullptr || !ChargeText(m_textCharge.GetLength() + value.Length())) return;
    text->InsertLiteralText(value);
}

void LuaLabel::AppendText(RefWString value)
{
    UIElement_Text* text = GetTextElement();
    if (text == nullptr || !ChargeText(m_textCharge.GetLength() + value.Length())) return;
    text->AppendLiteralText(value);
}

std::int32_t LuaLabel::GetSelectionStart() const
{
    const UIElement_Text* text = GetTextElement();
    if (text == nullptr) return 0;
    std::uint32_t start = 0, end = 0;
    // Without a selection the answer is 1, the script's first position; 0 is given only when there
    // is no text element.
    if (!text->GetSelection(start, end)) start = 0;
    return static_cast<std::int32_t>(start) + 1;
}

std::int32_t LuaLabel::GetSelectionLength() const
{
    const UIElement_Text* text = GetTextElement();
    std::uint32_t start = 0, end = 0;
    if (text == nullptr || !text->GetSelection(start, end)) return 0;
    return static_cast<std::int32_t>(end - start);
}

void LuaLabel::SetSelection(std::int32_t start, std::int32_t length)
{
    UIElement_Text* text = GetTextElement();
    if (text == nullptr) return;
    if (length <= 0) {
        text->LeaveSelectionMode();
        return;
    }
    // For a start of 3 and a length of 2 in a longer text, the anchor is 2 and the end 4, covering
    // the third and fourth units.
    const std::uint32_t first = ClampStart(start, text->GetStore().Count());
    const std::uint32_t anchor = first == 0 ? 0 : first - 1;
    text->EnterSelectionMode();
    text->SetSelectionStart(anchor);
    text->SetSelectionEnd(anchor + static_cast<std::uint32_t>(length));
}

void LuaLabel::SetSelectionStart(std::int32_t start)
{
    UIElement_Text* text = GetTextElement();
    if (text == nullptr) return;
    std::uint32_t from = 0, to = 0;
    if (!text->GetSelection(from, to)) from = to = 0;
    // Moving the start keeps the length, so there must be one to keep: a selection from 2 to 5
    // moved to start 1 runs from 0 to 3. With nothing selected, the requested start is not
    // remembered.
    if (to == from) {
        text->LeaveSelectionMode();
        return;
    }
    const std::uint32_t first = ClampStart(start, text->GetStore().Count());
    // Only an empty text gives 0 here; subtracting 1 from it would wrap to the largest unsigned
    // value.
    const std::uint32_t anchor = first == 0 ? 0 : first - 1;
    text->EnterSelectionMode();
    text->SetSelectionStart(anchor);
    text->SetSelectionEnd(anchor + (to - from));
}

void LuaLabel::SetSelectionLength(std::int32_t length)
{
    UIElement_Text* text = GetTextElement();
    if (text == nullptr) return;
    std::uint32_t from = 0, to = 0;
    if (!text->GetSelection(from, to)) from = to = 0;
    // This also keeps a negative length from becoming a huge unsigned one in the cast below.
    if (length <= 0) {
        text->LeaveSelectionMode();
        return;
    }
    // The anchor stays where it was: a selection made backwards runs from its old anchor.
    text->EnterSelectionMode();
    text->SetSelectionEnd(from + static_cast<std::uint32_t>(length));
}

void LuaLabel::SetSelectedText(RefWString value)
{
    UIElement_Text* text = GetTextElement();
    if (text == nullptr) return;
    std::uint32_t from = 0, to = 0;
    // The call only replaces: with nothing selected it inserts nothing. The bounds are copied now
    // because the deletion below removes the range they describe.
    if (!text->GetSelection(from, to) || to == from) return;
    // Charged before the deletion, so a refusal leaves both the old text and its selection as they
    // were.
    if (!ChargeText(m_textCharge.GetLength() + value.Length())) return;
    text->DeleteSelection();
    text->SetCaret(from, 2);
    text->InsertLiteralText(value);
    text->EnterSelectionMode();
    text->SetSelectionStart(from);
    text->SetSelectionEnd(to);
}

void LuaLabel::SelectAll()
{
    if (UIElement_Text* text = GetTextElement()) text->SelectAll();
}

void LuaLabel::DeselectAll()
{
    // Deselecting means leaving selection mode, the same step the selection setters take for a
    // length of 0 or less.
    if (UIElement_Text* text = GetTextElement()) text->LeaveSelectionMode();
}
