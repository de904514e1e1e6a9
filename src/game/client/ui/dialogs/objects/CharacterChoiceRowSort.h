// The column sort of the character choice list: the order of two rows by one of the three
// columns (name text, category text, value float), the sort of the list's rows and the
// ascending/descending arrows of the column headers.
//
// Texts compare by their UTF-16 code units, so an upper-case letter sorts before every lower-case
// one ("B" before "a"); equal texts, and equal values, order by the rows' addresses, lower first;
// descending is the exact reverse. A row without the column's element never sorts first.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"

class UIElement;
class UIElement_ListBox;

namespace choicesort {
inline constexpr UIElementID kNameHeader = 0x100010D2, kCategoryHeader = 0x100010D3, kValueHeader = 0x100010D4;
inline constexpr std::array<UIElementID, 3> kHeaders = {kNameHeader, kCategoryHeader, kValueHeader};
inline constexpr UIElementID kNameText = 0x100010D8, kCategoryText = 0x100010D0, kValueText = 0x100010D1;
inline constexpr UIElementID kAscendingArrow = 0x10000EB3, kDescendingArrow = 0x10000EB4;
inline constexpr PropertyID kValueProperty = 0x10001789;
} // namespace choicesort

class RowComparator {
public:
    RowComparator(UIElementID column, bool descending) : m_column(column), m_descending(descending) {}
    virtual ~RowComparator() = default;
    // Whether a goes before b.
    virtual bool Compare(const UIElement* a, const UIElement* b) const;
    bool operator()(const UIElement* a, const UIElement* b) const { return Compare(a, b); }

private:
    bool Ascending(const UIElement* a, const UIElement* b) const;

    UIElementID m_column;
    bool m_descending;
};

// Shows the sort column's arrow for the direction and hides its other one, then hides both arrows
// of every other header (all of them for column 0). Headers are found below panel.
void UpdateSortArrows(UIElement* panel, UIElementID column, bool descending);
// The arrows, then the list's rows in the column's order; the list is laid out again.
void SortRows(UIElement* panel, UIElement_ListBox* list, UIElementID column, bool descending);
