/*
 * Orders list rows by text, sort order, property value or number array, selects menu items and tab
 * pages, and moves the keyboard focus along a tab order. The comparators fetch the key of both
 * rows first, settle a missing key by presence alone, and compare values only when both exist. The
 * int forms answer three-way; the bool forms answer whether a sorts before b. The focus taker is
 * shared by every TabOrder and, while set, replaces the input router.
 */
#include "game/client/ui/blocks/services/element/GameUIComparators.h"

#include <algorithm>

#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "platform/crt/Utf16.h"

namespace {

constexpr UIElementID kNameChild = 0x1000122F;
constexpr UIElementID kNameChildAlternative = 0x10001231;

UIElement_Text* TextOf(UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(gameuiclass::kText)) : nullptr;
}

// Reduces a comparison result of any size to -1, 0 or 1: -7 gives 0 - 1 = -1.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// Present keys first; two absent keys are equal.
int CompareAbsence(bool aHas, bool bHas)
{
    // Callers come here only when a key is missing, so equal flags mean that both are absent.
    if (aHas == bHas) return 0;
    return aHas ? -1 : 1;
}

int CompareTextsNoCase(const RefWString& a, const RefWString& b)
{
    return Sign(platform::WcsICmp(a.CStr(), b.CStr()));
}

bool SearchTextOf(const UIElement* element, RefWString& out)
{
    StringInfo text;
    // Each of the three steps can fail: reading the property, resolving the text, rendering it.
    // The row then counts as having no key, which differs from having an empty text.
    if (element == nullptr || !element->GetStringInfoProperty(gameuiprop::kSearchText, text)) return false;
    if (!text.Resolve(true, false)) return false;
    return text.GetText(out, false);
}

UIElement_Text* NameTextOf(UIElement* element)
{
    if (element == nullptr) return nullptr;
    UIElement* child = element->FindDescendant(kNameChild);
    // The second id is tried only when the first child is absent; a first child that is not a text
    // element gives null without a further look.
    if (child == nullptr) child = element->FindDescendant(kNameChildAlternative);
    return TextOf(child);
}

bool LessByChildText(UIElement* a, UIElement* b, UIElementID id)
{
    UIElement_Text* ta = a != nullptr ? TextOf(a->FindDescendant(id)) : nullptr;
    UIElement_Text* tb = b != nullptr ? TextOf(b->FindDescendant(id)) : nullptr;
    // Testing a first makes two rows without the text equal: neither is less than the other.
    if (ta == nullptr) return false;
    if (tb == nullptr) return true;
    return platform::WcsCmp(ta->GetText().CStr(), tb->GetText().CStr()) < 0;
}

} // namespace

bool CompareChildTexts(UIElement* a, UIElement* b)
{
    UIElement_Text* ta = TextOf(a);
    UIElement_Text* tb = TextOf(b);
    if (ta == nullptr || tb == nullptr) return CompareAbsence(ta != nullptr, tb != nullptr) < 0;
    return platform::WcsCmp(ta->GetText().CStr(), tb->GetText().CStr()) < 0;
}

int CompareTextParts(UIElement* a, UIElement* b)
{
    UIElement_Text* ta = TextOf(a);
    UIElement_Text* tb = TextOf(b);
    if (ta == nullptr || tb == nullptr) return CompareAbsence(ta != nullptr, tb != nullptr);
    return CompareTextsNoCase(ta->GetText(), tb->GetText());
}

int CompareElementsBySearchText(UIElement* a, UIElement* b)
{
    RefWString sa, sb;
    const bool aHas = SearchTextOf(a, sa);
    const bool bHas = SearchTextOf(b, sb);
    if (!aHas || !bHas) return CompareAbsence(aHas, bHas);
    return CompareTextsNoCase(sa, sb);
}

int CompareSortTextProperty(const UIElement* a, const UIElement* b)
{
    RefWString sa, sb;
    const bool aHas = SearchTextOf(a, sa);
    const bool bHas = SearchTextOf(b, sb);
    // The negation turns the usual order round: when only b lacks a text, CompareAbsence gives -1
    // and this gives 1, so b leads.
    if (!aHas || !bHas) return -CompareAbsence(aHas, bHas);
    return CompareTextsNoCase(sa, sb);
}

int CompareBySortOrderThenName(UIElement* a, UIElement* b)
{
    // Rows with a sort order come first, by order; a row without one would otherwise compare
    // by name with some rows and by order with others, which is no order at all.
    std::int32_t oa = 0, ob = 0;
    const bool aHas = a != nullptr && a->GetIntProperty(gameuiprop::kSortOrder, oa);
    const bool bHas = b != nullptr && b->GetIntProperty(gameuiprop::kSortOrder, ob);
    if (aHas != bHas) return CompareAbsence(aHas, bHas);
    // Either both rows have an order here or neither does, so aHas speaks for both. Orders 2 and
    // 10 give -1; 5 and 5 go on to the names.
    if (aHas && oa != ob) return oa < ob ? -1 : 1;
    UIElement_Text* na = NameTextOf(a);
    UIElement_Text* nb = NameTextOf(b);
    if (na == nullptr || nb == nullptr) return CompareAbsence(na != nullptr, nb != nullptr);
    return CompareTextsNoCase(na->GetText(), nb->GetText());
}

bool LessByChildText_1000323A(UIElement* a, UIElement* b)
{
    return LessByChildText(a, b, 0x1000323A);
}

bool LessByChildText_100032E2(UIElement* a, UIElement* b)
{
    return LessByChildText(a, b, 0x100032E2);
}

// The first differing value decides, then the length: {1, 9} against {2} gives -1, while {1, 2}
// against {1, 2, 3} gives 1 because the longer array leads.
int CompareUIntArrays(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.empty()) return b.empty() ? 0 : 1;
    if (b.empty()) return -1;
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() > b.size() ? -1 : 1;
}

bool PropertyValueLess::Compare(UIElement* a, UIElement* b) const
{
    PropertyValue va, vb;
    const bool aHas = a != nullptr && a->GetProperty(m_id, va);
    const bool bHas = b != nullptr && b->GetProperty(m_id, vb);
    // IsLess is reached only when both reads succeeded, so it never compares an unfilled value.
    if (!aHas || !bHas) return CompareAbsence(aHas, bHas) < 0;
    return va.IsLess(vb);
}

bool SelectFirstMenuItem(UIElement* menu, bool quiet)
{
    auto* typed = menu != nullptr ? static_cast<UIElement_Menu*>(menu->IsA(gameuiclass::kMenu)) : nullptr;
    if (typed == nullptr) return false;
    UIElement* item = typed->GetItem(0);
    if (item == nullptr) return false;
    typed->SelectItem(item, !quiet);
    return true;
}

bool SelectMenuItemByValue(UIElement* menu, const PropertyValue& value, bool quiet)
{
    auto* typed = menu != nullptr ? static_cast<UIElement_Menu*>(menu->IsA(gameuiclass::kMenu)) : nullptr;
    if (typed == nullptr) return false;
    const std::int32_t count = typed->GetItemCount();
    for (std::int32_t i = 0; i < count; ++i) {
        UIElement* item = typed->GetItem(i);
        PropertyValue own;
        // The property to read comes from value itself, so value must carry the property id as
        // well as the wanted content.
        if (item == nullptr || !item->GetProperty(value.GetPropertyID(), own)) continue;
        if (!own.Equals(value)) continue;
        typed->SelectItem(item, !quiet);
        return true;
    }
    return false;
}

void ResyncMenusAbove(UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    if (id == 0 || manager == nullptr) return;
    UIElement* below = manager->FindElementById(id);
    if (below == nullptr) return;
    // below trails one step behind ancestor, so at each tab control it is the direct child on the
    // path. A continue still runs the loop's step, which keeps the two together.
    for (UIElement* ancestor = below->GetParent(); ancestor != nullptr;
         below = ancestor, ancestor = ancestor->GetParent()) {
        if (ancestor->GetClassNumber() != gameuiclass::kMenuAncestor) continue;
        // The ancestors of that class are tab controls: the page (or tab) on the path becomes
        // the shown one. A child that is neither keeps the control's choice.
        auto* tabs = static_cast<UIElement_TabControl*>(ancestor->IsA(UIElement_TabControl::kClassNumber));
        if (tabs == nullptr) continue;
        UIElementID button = 0;
        // The child on the path may be a page or a tab button. GetTabButton succeeding marks it as
        // a page and supplies its button; otherwise its id is tried as a button.
        if (tabs->GetTabButton(below->GetElementID(), button)) tabs->SelectTab(below->GetElementID(), button);
        else tabs->SelectTabByButton(below->GetElementID());
    }
}

namespace {
TabOrder::FocusTaker g_focusTaker = nullptr;
} // namespace

void TabOrder::SetFocusTaker(FocusTaker taker)
{
    g_focusTaker = taker;
}

void TabOrder::MoveFocus(UIElement* from) const
{
    MoveFocus(from, CInputManager::Get().IsLeftShiftDown());
}

UIElement* TabOrder::MoveFocus(UIElement* from, bool shift) const
{
    if (!m_inUse || m_elements.empty() || from == nullptr) return nullptr;
    // from must itself be in the list; m_beforeFirst and m_afterLast are targets, not starting
    // points, unless they are listed too. For an element listed twice the first position counts.
    const auto it = std::find(m_elements.begin(), m_elements.end(), from);
    if (it == m_elements.end()) return nullptr;
    // The index is signed so that stepping back from 0 shows as -1. With three fields, moving on
    // from index 2 gives 3, which selects m_afterLast or, without one, field 0.
    const std::ptrdiff_t index = (it - m_elements.begin()) + (shift ? -1 : 1);
    UIElement* target = nullptr;
    if (index < 0)
        target = m_beforeFirst != nullptr ? m_beforeFirst : m_elements.back();
    else if (index >= static_cast<std::ptrdiff_t>(m_elements.size()))
        target = m_afterLast != nullptr ? m_afterLast : m_elements.front();
    else
        target = m_elements[static_cast<std::size_t>(index)];
    // A null entry in the list ends the move; it is not passed over.
    if (target == nullptr) return nullptr;
    // An installed taker decides alone: when it refuses, the result is null and the router is not
    // asked.
    if (g_focusTaker != nullptr) return g_focusTaker(*target) ? target : nullptr;
    UIInputRouter* router = GetUIInputRouter();
    if (router == nullptr) return nullptr;
    router->SetKeyboardFocus(target);
    return target;
}
