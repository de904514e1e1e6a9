/*
 * Sorts the rows of the character choice list by what their child elements hold, so the order
 * comes from the text on display and the float stored on the value text. SortRows sets the header
 * arrows, then passes the list a comparison that ends in RowComparator, which has one ascending
 * order and swaps the rows for the other direction. Column and direction come from the caller on
 * each call; nothing is remembered here.
 */
#include "game/client/ui/dialogs/objects/CharacterChoiceRowSort.h"

#include <functional>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// Null when the row has no such descendant or when that descendant is not a text element. The row
// itself must not be null.
const UIElement_Text* ColumnText(const UIElement* row, UIElementID id)
{
    UIElement* child = row->FindDescendant(id);
    return child != nullptr ? static_cast<const UIElement_Text*>(child->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

bool LowerAddress(const UIElement* a, const UIElement* b)
{
    // The language leaves < between pointers to unrelated objects unspecified; std::less
    // guarantees a total order.
    return std::less<const UIElement*>()(a, b);
}

// -1, 0 or 1 by the code units.
int CompareOrdinal(const RefWString& a, const RefWString& b)
{
    const std::uint32_t n = a.Length() < b.Length() ? a.Length() : b.Length();
    const char16_t* x = a.CStr();
    const char16_t* y = b.CStr();
    for (std::uint32_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    // The common part is equal here, so length decides: "ab" against "abc" compares two units,
    // then gives -1.
    if (a.Length() == b.Length()) return 0;
    return a.Length() < b.Length() ? -1 : 1;
}

} // namespace

bool RowComparator::Ascending(const UIElement* a, const UIElement* b) const
{
    using namespace choicesort;
    if (a == nullptr || b == nullptr) return false;
    if (m_column == kValueHeader) {
        const UIElement* va = a->FindDescendant(kValueText);
        const UIElement* vb = b->FindDescendant(kValueText);
        if (va == nullptr || vb == nullptr) return false;
        float x = 0.0f, y = 0.0f;
        va->GetFloatProperty(kValueProperty, x);
        vb->GetFloatProperty(kValueProperty, y);
        if (x != y) return x < y;
        return LowerAddress(a, b);
    }
    // A column that is none of the headers, 0 included, maps to id 0, and then no row goes before
    // another.
    const UIElementID textId = m_column == kNameHeader ? kNameText : m_column == kCategoryHeader ? kCategoryText : 0;
    if (textId == 0) return false;
    const UIElement_Text* ta = ColumnText(a, textId);
    const UIElement_Text* tb = ColumnText(b, textId);
    if (ta == nullptr || tb == nullptr) return false;
    // Equal texts order by address; every other pair by its code units. (Ordering texts that are
    // equal only when case is ignored by address as well would not be a consistent order: with
    // "a" and "A" by address, "A" before "B" and "B" before "a", three rows would form a cycle.)
    const int order = CompareOrdinal(ta->GetText(), tb->GetText());
    if (order != 0) return order < 0;
    return LowerAddress(a, b);
}

bool RowComparator::Compare(const UIElement* a, const UIElement* b) const
{
    // The rows are swapped rather than the result negated: a row against itself must give false in
    // both directions, as a sort requires.
    return m_descending ? Ascending(b, a) : Ascending(a, b);
}

void UpdateSortArrows(UIElement* panel, UIElementID column, bool descending)
{
    using namespace choicesort;
    if (panel == nullptr) return;
    for (UIElementID id : kHeaders) {
        UIElement* header = panel->FindDescendant(id);
        if (header == nullptr) continue;
        const bool current = id == column && column != 0;
        SetChildElementVisible(header, kAscendingArrow, current && !descending);
        SetChildElementVisible(header, kDescendingArrow, current && descending);
    }
}

void SortRows(UIElement* panel, UIElement_ListBox* list, UIElementID column, bool descending)
{
    UpdateSortArrows(panel, column, descending);
    if (list == nullptr) return;
    const RowComparator comparator(column, descending);
    // The lambda refers to the local comparator, so it is valid only until this function returns.
    list->SortItems([&comparator](const UIElement* a, const UIElement* b) { return comparator(a, b); });
    list->MarkLayoutNeeded();
    list->Layout();
}
