/*
 * Reads and writes the properties, flags, text and size of UI elements for the game's UI code.
 * State such as disabled, toggled, hidden or scaled lives in element properties, so a setter and
 * its getter meet only through the property id. Functions that take a parent and a child id look
 * the child up with FindChildElement and pass the result on, so a missing child is handled like a
 * null element. The text-fitting functions depend on a fresh layout before they measure.
 */
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

#include <algorithm>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/richtext/TextStore.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/GameUIComparators.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "platform/crt/Format.h"

namespace {

constexpr std::uint32_t kNumberTextToken = 0x0A4C8765;
constexpr std::uint32_t kNumberTextTable = 0x10000093;
constexpr std::uint32_t kNumberVariable = 0x005A6195;
constexpr std::uint32_t kProgressToken = 0x0CDF7AC5;
constexpr std::uint32_t kProgressTable = 0x10000065;
constexpr std::uint32_t kProgressDone = 0x0A7A6515;
constexpr std::uint32_t kProgressTotal = 0x06DA6485;

// The cast relies on IsA having confirmed the text class. Null comes back for no element and for
// an element of another class, and callers take both to mean that there is no text to set.
UIElement_Text* TextPart(UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(gameuiclass::kText)) : nullptr;
}

// The own-tooltip flag selects the element's text; the object-tooltip flag asks its class on hover.
void UseObjectTooltip(UIElement* element, bool object)
{
    // The two flags are always set opposite to each other, so an element shows either its own text
    // or the object's tooltip.
    element->SetFlags2(UIElement::kF2Tooltip, !object);
    element->SetFlags1(UIElement::kF1RestMessages, object);
}

std::uint32_t EnumOrZero(UIElement* element, PropertyID id)
{
    std::uint32_t value = 0;
    // When the getter fails, whatever it left in value is dropped, so a default does not count
    // here, unlike in FindChildElementByIdProperty.
    if (id == 0 || !element->GetEnumProperty(id, value)) return 0;
    return value;
}

} // namespace

UIElement* FindChildElement(UIElement* parent, UIElementID id)
{
    // Id 0 stands for no element and is not searched for.
    if (parent == nullptr || id == 0) return nullptr;
    return parent->FindDescendant(id);
}

UIElement* FindChildElementByIdProperty(UIElement* element, PropertyID idProperty)
{
    if (element == nullptr || idProperty == 0) return nullptr;
    std::uint32_t value = 0;
    // The default counts as well as an own value: the getter leaves it in value.
    element->GetEnumProperty(idProperty, value);
    return value != 0 ? element->FindDescendant(value) : nullptr;
}

// Follows a two-step reference: up to an ancestor, then down to a descendant. With up 5 and down 9
// the result is element 9 below ancestor 5; with up 0 and down 9 the search starts at the element
// itself. An ancestor that is not found also leaves the element as the start.
UIElement* ResolveElementReference(UIElement* element, PropertyID ancestorIdProperty,
                                   PropertyID descendantIdProperty)
{
    if (element == nullptr) return nullptr;
    const std::uint32_t up = EnumOrZero(element, ancestorIdProperty);
    UIElement* start = element;
    if (up != 0) {
        UIElement* ancestor = element->FindAncestorByID(up);
        if (ancestor != nullptr) start = ancestor;
    }
    const std::uint32_t down = EnumOrZero(element, descendantIdProperty);
    // Equal ids name the start itself: both 0 give the element, both 5 give ancestor 5. An
    // ancestor id with a descendant id of 0 gives null.
    if (up == down) return start;
    if (start == nullptr || down == 0) return nullptr;
    return start->FindDescendant(down);
}

UIElement* ResolveLinkedElement(UIElement* element)
{
    return ResolveElementReference(element, gameuiprop::kLinkAncestor, gameuiprop::kLinkDescendant);
}

bool SetElementDisabled(UIElement* element, bool disabled)
{
    return element != nullptr && element->SetBoolProperty(gameuiprop::kDisabled, disabled);
}

std::int32_t GetLimitProperty(const UIElement* element)
{
    constexpr PropertyID kLimit = 0x10004A26;
    std::int32_t limit = 0;
    // No element and no property both read as 0, so a caller cannot tell them from a stored limit
    // of 0.
    if (element == nullptr || !element->GetIntProperty(kLimit, limit)) return 0;
    return limit;
}

bool IsElementDisabled(UIElement* element)
{
    bool value = false;
    // An element without the property counts as enabled, and so does a null element.
    return element != nullptr && element->GetBoolProperty(gameuiprop::kDisabled, value) && value;
}

bool SetElementToggleState(UIElement* element, bool on)
{
    return element != nullptr && element->SetBoolProperty(gameuiprop::kToggle, on);
}

bool GetElementToggleState(UIElement* element)
{
    bool value = false;
    return element != nullptr && element->GetBoolProperty(gameuiprop::kToggle, value) && value;
}

bool SetElementHidden(UIElement* element, bool hidden)
{
    return element != nullptr && element->SetBoolProperty(gameuiprop::kHidden, hidden);
}

bool SetChildElementHidden(UIElement* parent, UIElementID id, bool hidden)
{
    return SetElementHidden(FindChildElement(parent, id), hidden);
}

// The result says that there was an element to change, not that its visibility changed. This goes
// through SetVisible, while SetElementHidden writes a property.
bool SetElementVisible(UIElement* element, bool visible)
{
    if (element == nullptr) return false;
    element->SetVisible(visible);
    return true;
}

bool SetChildElementVisible(UIElement* parent, UIElementID id, bool visible)
{
    return SetElementVisible(FindChildElement(parent, id), visible);
}

bool SetChildElement2Visible(UIElement* element, bool visible)
{
    return SetChildElementVisible(element, 2, visible);
}

bool IsElementSelected(UIElement* element)
{
    return element != nullptr && element->GetState() == gameuistate::kSelected;
}

void SetElementSelected(UIElement* element)
{
    if (element != nullptr) element->SetState(gameuistate::kSelected);
}

void SetElementInactive(UIElement* element)
{
    if (element != nullptr) element->SetState(gameuistate::kInactive);
}

// Maps a signed difference to a layout state, with one state for each step up to 9 and one for
// everything from 10 on, in either direction. 1 gives 0x10000071, 9 gives 0x10000069 and 10 or
// more gives 0x10000068; -1 gives 0x1000005E, -9 gives 0x10000066 and -10 or less gives
// 0x10000067.
std::uint32_t LayoutStateForDifference(std::int32_t value)
{
    if (value == 0) return 0x1000005D;
    if (value >= 10) return 0x10000068;
    // Taking the large negatives out here also keeps the negation below from overflowing on the
    // smallest integer.
    if (value <= -10) return 0x10000067;
    if (value > 0) return 0x10000072u - static_cast<std::uint32_t>(value);
    return 0x1000005Du + static_cast<std::uint32_t>(-value);
}

bool RedirectPointerToChild(UIElement* child, UIMessage& record)
{
    if (child == nullptr) return false;
    // The screen edges are the child's first and last pixels.
    if (record.screenX < child->GetScreenX() || record.screenX > child->GetScreenRight() ||
        record.screenY < child->GetScreenY() || record.screenY > child->GetScreenBottom())
        return false;
    // Target, id and local position change together, because the old local position belonged to
    // the previous target. On a miss the record is left as it was.
    record.target = child;
    record.targetId = child->GetElementID();
    child->ScreenToLocal(record.screenX, record.screenY, record.localX, record.localY);
    return true;
}

// Stores the text, marks it as the element's own tooltip and enables the mouse on the element.
bool SetElementTooltipText(UIElement* element, const StringInfo& text)
{
    if (element == nullptr) return false;
    element->SetText(text);
    element->SetFlags2(UIElement::kF2Tooltip, true);
    element->SetMouseEnabled(true);
    return true;
}

bool SetElementTooltip(UIElement* element, const StringInfo& text)
{
    if (!SetElementTooltipText(element, text)) return false;
    // Copies the disabled state as it is at this moment, so a caller that also changes that state
    // must do so before setting the tooltip.
    element->SetBoolProperty(gameuiprop::kDisabledCopy, IsElementDisabled(element));
    return true;
}

bool SetElementLiteralTooltip(UIElement* element, const RefWString& text)
{
    StringInfo literal;
    literal.SetLiteral(text, false);
    return SetElementTooltipText(element, literal);
}

bool SetChildElementTooltip(UIElement* parent, UIElementID id, const StringInfo& text)
{
    return SetElementTooltipText(FindChildElement(parent, id), text);
}

// Undoes the flag and the text of SetElementTooltipText, but leaves the mouse enabled.
bool ClearElementTooltip(UIElement* element)
{
    if (element == nullptr) return false;
    element->SetFlags2(UIElement::kF2Tooltip, false);
    element->SetText(StringInfo());
    return true;
}

void BindElementToInstance(UIElement* element, std::uint64_t id)
{
    if (element == nullptr) return;
    element->SetInstanceIDProperty(gameuiprop::kShownInstance, id);
    // An invalid id unbinds: it is stored all the same, and the element goes back to its own
    // tooltip text.
    UseObjectTooltip(element, id != kInvalidInstanceID);
}

void BindElementToItem(UIElement* element, std::uint64_t id, const DataID& did)
{
    if (element == nullptr) return;
    element->SetInstanceIDProperty(gameuiprop::kItemInstance, id);
    element->SetDataIDProperty(gameuiprop::kItemDataId, did);
    // Both the instance and the data id must be valid for the object tooltip; with one missing,
    // the element's own text is used.
    UseObjectTooltip(element, id != kInvalidInstanceID && did.IsValid());
}

void BindElementToDataId(UIElement* element, const DataID& did)
{
    if (element == nullptr) return;
    element->SetDataIDProperty(gameuiprop::kShownDataId, did);
    UseObjectTooltip(element, did.IsValid());
}

bool SetElementText(UIElement* element, const StringInfo& text)
{
    UIElement_Text* part = TextPart(element);
    if (part == nullptr) return false;
    part->SetTextContent(text);
    return true;
}

void ShowElementText(UIElement* element, const StringInfo& text)
{
    // An element without a text part gets the string through SetText, the same place the tooltip
    // helpers write to, so it replaces a tooltip text set earlier.
    if (element != nullptr && !SetElementText(element, text)) element->SetText(text);
}

bool SetElementNumberText(UIElement* element, std::uint32_t number)
{
    UIElement_Text* part = TextPart(element);
    if (part == nullptr) return false;
    StringInfo text;
    text.SetTokenAndTable(kNumberTextToken, kNumberTextTable);
    text.SetTaggedNumberVariable(kNumberVariable, number, 10, 0);
    part->SetTextContent(text);
    return true;
}

void SetElementProgress(UIElement* meter, std::uint32_t done, std::uint32_t total, UIElement* textElement)
{
    // A total of 0 has no fraction, so the meter and the text keep what they showed before.
    if (total == 0 || meter == nullptr) return;
    // Divides as double and narrows only the result, so large counts do not lose digits first; 3
    // of 4 stores 0.75.
    meter->SetFloatProperty(gameuiprop::kMeterFraction, static_cast<float>(static_cast<double>(done) / total));
    if (textElement == nullptr) return;
    StringInfo text;
    text.SetTokenAndTable(kProgressToken, kProgressTable);
    text.SetUIntVariable(kProgressDone, done);
    text.SetUIntVariable(kProgressTotal, total);
    SetElementText(textElement, text);
}

void SetElementItemLabel(UIElement* element, const StringInfo& text, bool flag)
{
    if (element == nullptr) return;
    element->SetBoolProperty(gameuiprop::kItemFlag, flag);
    element->SetStringInfoProperty(gameuiprop::kItemLabel, text);
}

void SetElementItemLabelLiteral(UIElement* element, const RefWString& text, bool flag)
{
    StringInfo literal;
    literal.SetLiteral(text, false);
    SetElementItemLabel(element, literal, flag);
}

void SetElementItemFlag(UIElement* element, bool flag)
{
    if (element != nullptr) element->SetBoolProperty(gameuiprop::kItemFlag, flag);
}

bool GetElementItemLabel(UIElement* element, StringInfo& out)
{
    return element != nullptr && element->GetStringInfoProperty(gameuiprop::kItemLabel, out);
}

void SetElementSearchText(UIElement* element, const StringInfo& text)
{
    if (element != nullptr) element->SetStringInfoProperty(gameuiprop::kSearchText, text);
}

void FitTextElementToContent(UIElement_Text* textElement)
{
    if (textElement == nullptr) return;
    // The content size read on the next line comes from this layout.
    textElement->LayoutLines();
    textElement->SetSize(textElement->GetContentWidth(), textElement->GetContentHeight());
    // The new size may have made a layout pending; carry it out now.
    textElement->LayoutLines();
}

void FitTextElementToString(UIElement_Text* textElement, const StringInfo& text)
{
    // A string that cannot be resolved, or a failed measurement, leaves the element's size alone.
    if (textElement == nullptr || !text.Resolve(true, false)) return;
    std::int32_t width = 0, height = 0;
    if (textElement->MeasureText(text, width, height, 1)) textElement->SetSize(width, height);
}

namespace {

// The styles of list 37 in order until one makes the laid-out text fit.
template <class Fits> void TryStyleList(UIElement_Text* textElement, Fits fits)
{
    // Applies each usable style in turn and stops at the first that fits. A missing or non-array
    // property changes nothing, and invalid entries are skipped. If no style fits, the last one
    // applied stays.
    PropertyValue styles;
    std::uint32_t count = 0;
    if (textElement == nullptr || !textElement->GetProperty(gameuiprop::kTextStyles, styles) ||
        styles.GetType() != PropertyType::Array || !styles.GetArraySize(count))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        std::uint32_t style = InvalidDID;
        if (!styles.GetArrayElement(i, entry) || entry.GetType() != PropertyType::UInt32 || !entry.GetUInt(style) ||
            style == InvalidDID)
            continue;
        textElement->SetFontDataID(DataID(style), true);
        // The test reads the laid-out lines, so the text must be laid out again after each font
        // change.
        textElement->LayoutLines();
        if (fits(*textElement)) return;
    }
}

} // namespace

// The text fits when its truncation index is -1. There is no check beforehand, so the first usable
// style is applied even to text that already fits; FitTextHeightWithStyleList returns early in
// that case.
void FitTextWithStyleList(UIElement_Text* textElement)
{
    TryStyleList(textElement, [](UIElement_Text& text) { return text.GetTruncationIndex() == -1; });
}

// Lays the text out and adds up the line heights; text without lines gives 0.
std::int32_t GetLaidOutTextHeight(UIElement_Text& textElement)
{
    textElement.LayoutLines();
    std::int32_t height = 0;
    for (const TextLine& line : textElement.GetStore().GetLines()) height += line.height;
    return height;
}

void FitTextHeightWithStyleList(UIElement_Text* textElement)
{
    if (textElement == nullptr || GetLaidOutTextHeight(*textElement) <= textElement->GetHeight()) return;
    // Sums the lines without a layout of its own, because TryStyleList has just made one.
    TryStyleList(textElement, [](UIElement_Text& text) {
        std::int32_t height = 0;
        for (const TextLine& line : text.GetStore().GetLines()) height += line.height;
        return height <= text.GetHeight();
    });
}

// Without a stored scale, out becomes 1 and the result is false, so callers that ignore the result
// still get a usable factor. A null element leaves out untouched.
bool GetElementScale(UIElement* element, float& out)
{
    if (element == nullptr) return false;
    float value = 1.0f;
    if (element->GetFloatProperty(gameuiprop::kScale, value)) {
        out = value;
        return true;
    }
    out = 1.0f;
    return false;
}

// Resizes the element by factor, reduced where needed so that it fits the screen in both
// directions with its proportions kept. A design size of 400 by 200 with factor 2 on a 600 by 600
// screen is limited to 1.5 by the width and becomes 600 by 300.
float ApplyElementScale(UIElement* element, float factor)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // factors.
    if (element == nullptr || !(factor > 0.0f)) return 1.0f;
    std::int32_t width = 0, height = 0;
    // Starting from the design size keeps repeated calls from compounding. Without one the current
    // size is the base, so factor 0.5 applied twice takes a width of 400 to 200 and then to 100.
    if (!GetElementDesignSize(element, width, height)) {
        width = element->GetWidth();
        height = element->GetHeight();
    }
    float scale = factor;
    if (const UIElementManager* manager = GetUIElementManager()) {
        const auto screenWidth = static_cast<float>(manager->GetScreenWidth());
        const auto screenHeight = static_cast<float>(manager->GetScreenHeight());
        if (width > 0 && screenWidth > 0.0f) scale = std::min(scale, screenWidth / static_cast<float>(width));
        if (height > 0 && screenHeight > 0.0f) scale = std::min(scale, screenHeight / static_cast<float>(height));
    }
    element->SetSize(static_cast<std::int32_t>(static_cast<float>(width) * scale),
                     static_cast<std::int32_t>(static_cast<float>(height) * scale));
    // Stores the scale after the screen limit, not the one asked for; GetElementScale reads it
    // back.
    element->SetFloatProperty(gameuiprop::kScale, scale);
    return scale;
}

void SetElementDesignSize(UIElement* element, std::int32_t width, std::int32_t height)
{
    if (element == nullptr) return;
    element->SetIntProperty(gameuiprop::kDesignWidth, width);
    element->SetIntProperty(gameuiprop::kDesignHeight, height);
}

bool GetElementDesignSize(UIElement* element, std::int32_t& width, std::int32_t& height)
{
    if (element == nullptr) return false;
    std::int32_t w = 0, h = 0;
    // Both dimensions must be present; otherwise the caller's variables stay unchanged.
    if (!element->GetIntProperty(gameuiprop::kDesignWidth, w) || !element->GetIntProperty(gameuiprop::kDesignHeight, h))
        return false;
    width = w;
    height = h;
    return true;
}

std::int32_t GetElementPaddingX(UIElement* element)
{
    std::int32_t value = 1;
    // The padding is 1 unless the element stores its own.
    if (element == nullptr || !element->GetIntProperty(gameuiprop::kPaddingX, value)) return 1;
    return value;
}

bool CallElementScript(UIElement* element)
{
    std::uint32_t value = 0;
    // False can mean that there is no script value or that the script itself returned false.
    if (element == nullptr || !element->GetEnumProperty(gameuiprop::kScriptValue, value)) return false;
    return InvokeScript_0126_0001(static_cast<std::int32_t>(value));
}

bool SetChildElementDisabled(UIElement* parent, UIElementID id, bool disabled)
{
    return SetElementDisabled(FindChildElement(parent, id), disabled);
}

bool IsChildElementDisabled(UIElement* parent, UIElementID id)
{
    return IsElementDisabled(FindChildElement(parent, id));
}

bool SetChildToggleState(UIElement* parent, UIElementID id, bool on)
{
    UIElement* child = FindChildElement(parent, id);
    // The child must be of the kTextDerived class; any other child becomes null here and the call
    // returns false.
    UIElement* toggle = child != nullptr ? child->IsA(gameuiclass::kTextDerived) : nullptr;
    return SetElementToggleState(toggle, on);
}

bool GetChildToggleState(UIElement* parent, UIElementID id)
{
    UIElement* child = FindChildElement(parent, id);
    UIElement* toggle = child != nullptr ? child->IsA(gameuiclass::kTextDerived) : nullptr;
    // False covers a toggle that is off, a missing child and a child of another class.
    return GetElementToggleState(toggle);
}

bool SetChildNumberText(UIElement* parent, UIElementID id, std::uint32_t number)
{
    return SetElementNumberText(FindChildElement(parent, id), number);
}

bool SetChildLiteralText(UIElement* parent, UIElementID id, const RefWString& text)
{
    UIElement_Text* part = TextPart(FindChildElement(parent, id));
    if (part == nullptr) return false;
    part->SetLiteralText(text);
    return true;
}

bool SetChildText(UIElement* parent, UIElementID id, const StringInfo& text)
{
    return SetElementText(FindChildElement(parent, id), text);
}

bool SelectFirstChildMenuItem(UIElement* parent, UIElementID id, bool quiet)
{
    return SelectFirstMenuItem(FindChildElement(parent, id), quiet);
}

bool SetChildDisabledReason(UIElement* parent, UIElementID id, const StringInfo& reason)
{
    return SetElementDisabledReason(FindChildElement(parent, id), reason);
}

// Ties the disabled state to the reason: a reason that resolves to some text disables the element
// and becomes its tooltip, while an empty or unresolvable one enables it and clears the tooltip.
// The result is that of the property write, not the new state.
bool SetElementDisabledReason(UIElement* element, const StringInfo& reason)
{
    if (element == nullptr) return false;
    const bool shown = reason.Resolve(true, false) && !reason.GetText(false).IsEmpty();
    // Has to come before SetElementTooltip, which copies the disabled state.
    const bool result = SetElementDisabled(element, shown);
    if (shown) {
        SetElementTooltip(element, reason);
    } else {
        element->SetFlags2(UIElement::kF2Tooltip, false);
        element->SetText(StringInfo());
    }
    return result;
}

// Fills out and returns the same pointer, so the call can be used inside an expression. An element
// without a caption gives an empty literal, and stale content in out is replaced either way.
StringInfo* GetElementCaptionText(StringInfo* out, UIElement* element)
{
    if (out == nullptr) return out;
    StringInfo value;
    if (element != nullptr && element->GetStringInfoProperty(gameuiprop::kCaptionText, value)) {
        *out = value;
    } else {
        *out = StringInfo();
        out->SetLiteral(RefWString(), false);
    }
    return out;
}

StringInfo* GetElementSearchText(StringInfo* out, UIElement* element)
{
    if (out == nullptr) return out;
    *out = StringInfo();
    out->SetLiteral(RefWString(), false);
    StringInfo value;
    // Replaces the empty literal only when the element has a search text.
    if (element != nullptr && element->GetStringInfoProperty(gameuiprop::kSearchText, value)) *out = value;
    return out;
}

void SetElementSearchNumber(UIElement* element, std::int32_t number)
{
    if (element == nullptr) return;
    // Zero padding makes text order agree with number order from 0 to 99999: 42 becomes 00042 and
    // sorts before 00137, where unpadded 137 would come before 42.
    const std::u16string digits = platform::MsFormatToWString(u"%05d", number);
    StringInfo text;
    text.SetLiteral(RefWString(digits.c_str()), false);
    element->SetStringInfoProperty(gameuiprop::kSearchText, text);
}

void SortChildrenByText(UIElement* element)
{
    if (element == nullptr) return;
    // The children are gathered first because changing draw orders changes the list being walked.
    std::vector<UIElement*> children;
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        children.push_back(child);
    // Children without a text part cannot be ordered by it; they keep their place at the end.
    std::stable_sort(children.begin(), children.end(), [](UIElement* a, UIElement* b) {
        // Two children without text compare as equal, which keeps the ordering consistent and lets
        // the stable sort preserve their sequence.
        const bool aText = a->IsA(gameuiclass::kText) != nullptr, bText = b->IsA(gameuiclass::kText) != nullptr;
        if (aText != bText) return aText;
        return aText && CompareChildTexts(a, b);
    });
    // The child list runs front to back by descending draw order: the first in text order first.
    std::int32_t order = static_cast<std::int32_t>(children.size());
    // Three children get the orders 3, 2 and 1.
    for (UIElement* child : children) child->SetDrawOrder(order--);
    element->Invalidate();
}
