// The orders in which game lists sort their rows, and the menu selection and focus moves that
// panels share. Every comparator is a strict weak order over any set of elements, so the
// framework's sorts stay within their range: an element that lacks the key (no text part, no
// resolvable text, no value) sorts after every element that has it, and such elements compare
// equal among themselves. Differences are compared, never subtracted. Comparators never
// change their arguments. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyValue.h"

// Less-than: the text parts' texts by UTF-16 code units (case-sensitive).
bool CompareChildTexts(UIElement* a, UIElement* b);
// Three-way, case-insensitive, over the text parts.
int CompareTextParts(UIElement* a, UIElement* b);
// Three-way, case-insensitive, over the rendered search texts (property 0x10003B32).
int CompareElementsBySearchText(UIElement* a, UIElement* b);
// The same key read as the rows' sort text, for lists whose rows without one lead: a row whose
// text is missing or does not render sorts before every row with one (and equal to another
// such row).
int CompareSortTextProperty(const UIElement* a, const UIElement* b);
// Three-way: rows holding a sort order (property 0x10001B4A) before those without, by that order;
// ties and rows without one by the texts of their name children 0x1000122F (or 0x10001231),
// case-insensitive.
int CompareBySortOrderThenName(UIElement* a, UIElement* b);
// Less-than over the text parts of the children 0x1000323A and 0x100032E2.
bool LessByChildText_1000323A(UIElement* a, UIElement* b);
bool LessByChildText_100032E2(UIElement* a, UIElement* b);
// Three-way over arrays of unsigned values: an empty array sorts after every other, and of two
// arrays with a common prefix the longer sorts first.
int CompareUIntArrays(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

// Less-than over the elements' own values of one property. Elements without a value sort after
// those with one and are equal among themselves, as are values the property system cannot order.
class PropertyValueLess {
public:
    explicit PropertyValueLess(PropertyID id) : m_id(id) {}
    virtual ~PropertyValueLess() = default;
    virtual bool Compare(UIElement* a, UIElement* b) const;
    bool operator()(UIElement* a, UIElement* b) const { return Compare(a, b); }
    PropertyID GetPropertyID() const { return m_id; }

private:
    PropertyID m_id;
};

// Item 0 of the menu, selected (quiet: no selection message); false without a menu or item.
bool SelectFirstMenuItem(UIElement* menu, bool quiet);
// The first item whose own value of value's property equals it, selected; false when none does.
bool SelectMenuItemByValue(UIElement* menu, const PropertyValue& value, bool quiet);
// Every tab control above the element registered under id shows the page on the path down to it.
void ResyncMenusAbove(UIElementID id);

// The keyboard focus order of a panel's fields.
class TabOrder {
public:
    // Who gives an element the keyboard focus; without one the UI input router does (a move
    // focuses nothing without a router). Tests install their own.
    using FocusTaker = bool (*)(UIElement& element);
    static void SetFocusTaker(FocusTaker taker);

    void SetElements(std::vector<UIElement*> elements) { m_elements = std::move(elements); }
    void SetBeforeFirst(UIElement* element) { m_beforeFirst = element; }
    void SetAfterLast(UIElement* element) { m_afterLast = element; }
    void SetInUse(bool inUse) { m_inUse = inUse; }
    // The next field (the previous one with Shift); past either end the element before the first
    // or after the last, or the other end when none is set. Reads Shift from the input manager.
    void MoveFocus(UIElement* from) const;
    // The same with Shift given; the element that took the focus, or null.
    UIElement* MoveFocus(UIElement* from, bool shift) const;

private:
    bool m_inUse = true;
    std::vector<UIElement*> m_elements;
    UIElement* m_beforeFirst = nullptr;
    UIElement* m_afterLast = nullptr;
};
