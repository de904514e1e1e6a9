#include "plugin/bindings/ui/lists/LuaListBox.h"

#include <algorithm>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "plugin/bindings/ui/ControlEvents.h"
#include "plugin/bindings/ui/LuaControlList.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

#include <lua.hpp>

namespace {

constexpr char kOutOfRange[] = "Index out of range.";
constexpr char kSorting[] = "The list cannot be changed while it is being sorted.";

// Lets go of the list box's hold on an item: its pin, then its reference.
void UnpinAndRelease(LuaControl* item)
{
    item->UnpinScriptObject();
    item->Release();
}

// The list box's hold on an item that has left it, given back however the removal ends: the
// removal event's lookup of its handler can raise, and the item would never be freed.
class LeavingItem {
public:
    explicit LeavingItem(LuaControl* item) : m_item(item) {}
    ~LeavingItem() { UnpinAndRelease(m_item); }
    LeavingItem(const LeavingItem&) = delete;
    LeavingItem& operator=(const LeavingItem&) = delete;

private:
    LuaControl* m_item;
};

} // namespace

LuaObject* ListBoxClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* list = new LuaListBox(object, args);
    list->InitializeElement();
    return list;
}

LuaListBox::LuaListBox(const LuaRef& scriptObject, const LuaValueArray& args) : LuaScrollableControl(scriptObject, args)
{
}

LuaListBox::~LuaListBox()
{
    // The script object is gone: no events, no errors; every item is let go, first to last.
    UIElement_ListBox* list = GetListElement();
    for (LuaControl* item : m_items) {
        if (list != nullptr) list->RemoveItem(item->GetElement());
        item->SetParentControl(nullptr);
        UnpinAndRelease(item);
    }
    m_items.clear();
    m_elementMap.clear();
    m_compare.Release();
}

void LuaListBox::DescribeElement(ElementDesc& desc)
{
    LuaScrollableControl::DescribeElement(desc);
    desc.type = kElementClass;
    desc.fallbackType = kElementClass;
}

void LuaListBox::CreateElement()
{
    LuaScrollableControl::CreateElement();
    if (UIElement_ListBox* list = GetListElement()) list->SetBoolProperty(kSelectOnPressProperty, true);
}

UIElement_ListBox* LuaListBox::GetListElement() const
{
    UIElement* element = GetElement();
    return static_cast<UIElement_ListBox*>(element != nullptr ? element->IsA(kElementClass) : nullptr);
}

void LuaListBox::OnChildAttached(LuaControl* child)
{
    if (IndexOfItem(child) < 1) return;
    // The map is still keyed by the item's old element, which the list element holds in the
    // item's place; during a sort the place is only known once the sort is done.
    const UIElement* old = nullptr;
    for (const auto& [element, item] : m_elementMap)
        if (item == child) old = element;
    if (m_sorting) {
        m_relinks.emplace_back(old, child);
        return;
    }
    Relink(old, child);
}

void LuaListBox::Relink(const UIElement* old, LuaControl* child)
{
    if (old != nullptr) m_elementMap.erase(old);
    UIElement* element = child->GetElement();
    if (element != nullptr) m_elementMap.emplace(element, child);
    UIElement_ListBox* list = GetListElement();
    if (list == nullptr) return;
    std::int32_t at = old != nullptr ? list->IndexOfItem(old) : -1;
    if (at >= 0)
        list->RemoveItemAt(at);
    else
        at = IndexOfItem(child) - 1;
    if (element != nullptr) list->InsertItemAt(element, at);
}

int LuaListBox::HandleMessage(UIMessage& message)
{
    if (message.type == kSelectionMessage && message.target != nullptr && message.target == GetElement() &&
        GetWeakSelf().HasEntry())
        FireEvent(GetControlEventName(ControlEvent(PluginEvent::SelectedIndexChanged)));
    return LuaScrollableControl::HandleMessage(message);
}

bool LuaListBox::BoolOf(std::uint32_t id) const
{
    bool on = false;
    const UIElement* element = GetElement();
    return element != nullptr && element->GetBoolProperty(id, on) && on;
}

void LuaListBox::SetBool(std::uint32_t id, bool on)
{
    if (UIElement* element = GetElement()) element->SetBoolProperty(id, on);
}

std::int32_t LuaListBox::GetOrientation() const
{
    return BoolOf(kHorizontalProperty) ? 0 : 1;
}

void LuaListBox::SetOrientation(std::int32_t orientation)
{
    SetBool(kHorizontalProperty, orientation == 0);
}

std::int32_t LuaListBox::GetMaxItemsPerLine() const
{
    std::int32_t count = 0;
    if (const UIElement* element = GetElement()) element->GetIntProperty(kPerLineProperty, count);
    return count;
}

void LuaListBox::SetMaxItemsPerLine(std::int32_t count)
{
    UIElement* element = GetElement();
    if (element == nullptr) return;
    element->SetIntProperty(kPerLineMirrorProperty, count);
    element->SetIntProperty(kPerLineProperty, count);
}

std::uint32_t LuaListBox::GetWrapIndentAmount() const
{
    std::int32_t amount = 0;
    if (const UIElement* element = GetElement()) element->GetIntProperty(kWrapIndentProperty, amount);
    return static_cast<std::uint32_t>(amount);
}

void LuaListBox::SetWrapIndentAmount(std::uint32_t amount)
{
    if (UIElement* element = GetElement()) element->SetIntProperty(kWrapIndentProperty, static_cast<std::int32_t>(amount));
}

bool LuaListBox::Refuse(const char* text) const
{
    if (ScriptState* state = GetWeakSelf().HasEntry() ? GetScriptState() : nullptr) state->RaiseErrorText(RefString(text));
    return true;
}

bool LuaListBox::RefusedWhileSorting() const
{
    return m_sorting && Refuse(kSorting);
}

bool LuaListBox::OutOfRange(std::int32_t index) const
{
    return (index < 1 || index > GetItemCount()) && Refuse(kOutOfRange);
}

bool LuaListBox::RefusedAsItem(LuaControl* item) const
{
    // The list box would hold itself, or a control that holds it: a cycle in the element tree.
    if (item != this && !HasAncestor(item)) return false;
    item->RefuseParent(this);
    return true;
}

void LuaListBox::DetachFromParent(LuaControl* item)
{
    LuaControl* parent = item->GetParentControl();
    if (parent == nullptr) return;
    // The parent's child list raises "Index out of range." for a control it does not hold: an
    // item of another list box, which scripts take out of that list first.
    if (LuaControlList* list = parent->GetControlList()) list->Remove(item);
    if (item->GetParentControl() != nullptr) item->SetParentControl(nullptr);
}

void LuaListBox::FireItemEvent(std::uint32_t event, LuaControl* item)
{
    RunEventWork([&] {
        if (!GetWeakSelf().HasEntry()) return;
        LuaRef args = NewEventArgs();
        const LuaRef object = item->GetScriptObject();
        if (!args.IsEmpty() && !object.IsEmpty()) args.Index(LuaValue(GetControlEventKey(PluginEventKey::Item))).SetRef(object);
        FireScriptEvent(GetControlEventName(event), GetWeakSelf(), args);
    });
}

void LuaListBox::Forget(LuaControl* item)
{
    for (auto entry = m_elementMap.begin(); entry != m_elementMap.end();) {
        if (entry->second == item)
            entry = m_elementMap.erase(entry);
        else
            ++entry;
    }
}

LuaControl* LuaListBox::ItemOfElement(const UIElement* element) const
{
    const auto found = m_elementMap.find(element);
    return found != m_elementMap.end() ? found->second : nullptr;
}

std::int32_t LuaListBox::IndexOfItem(LuaControl* item) const
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    return item != nullptr && found != m_items.end() ? static_cast<std::int32_t>(found - m_items.begin()) + 1 : -1;
}

void LuaListBox::InsertItem(std::int32_t index, LuaControl* item)
{
    UIElement_ListBox* list = GetListElement();
    if (list == nullptr || item == nullptr || RefusedWhileSorting() || RefusedAsItem(item)) return;
    const std::int32_t old = IndexOfItem(item);
    if (old > 0) {
        // Already an item here: it moves to the new place and stays an item (no events).
        std::int32_t at = std::clamp(index - 1, 0, GetItemCount() - 1);
        if (at == old - 1) return;
        m_items.erase(m_items.begin() + (old - 1));
        m_items.insert(m_items.begin() + at, item);
        list->RemoveItemAt(old - 1);
        list->InsertItemAt(item->GetElement(), at);
        return;
    }
    const std::int32_t at = std::clamp(index - 1, 0, GetItemCount());
    DetachFromParent(item);
    item->AddRef();
    item->PinScriptObject();
    m_items.insert(m_items.begin() + at, item);
    if (UIElement* element = item->GetElement()) {
        list->InsertItemAt(element, at);
        m_elementMap.emplace(element, item);
    }
    item->SetParentControl(this);
    FireItemEvent(ControlEvent(PluginEvent::ItemAdded), item);
}

LuaControl* LuaListBox::GetItem(std::int32_t index) const
{
    const UIElement_ListBox* list = GetListElement();
    if (list == nullptr || OutOfRange(index)) return nullptr;
    return m_items[static_cast<std::size_t>(index - 1)];
}

void LuaListBox::SetItem(std::int32_t index, LuaControl* item)
{
    UIElement_ListBox* list = GetListElement();
    if (list == nullptr) return;
    if (item == nullptr) return RemoveItemAt(index);
    if (RefusedWhileSorting() || OutOfRange(index) || RefusedAsItem(item)) return;
    LuaControl* old = m_items[static_cast<std::size_t>(index - 1)];
    if (old == item) {
        // The same item again: it is reported as removed and added, and stays.
        FireItemEvent(ControlEvent(PluginEvent::ItemRemoved), item);
        FireItemEvent(ControlEvent(PluginEvent::ItemAdded), item);
        return;
    }
    if (IndexOfItem(item) > 0) {
        // An item elsewhere in this list takes the place: the old one leaves, this one moves.
        RemoveItemAt(index);
        InsertItem(index, item);
        return;
    }
    // The new item leaves its parent first: that may raise, and then nothing has changed.
    DetachFromParent(item);
    Forget(old);
    list->RemoveItemAt(index - 1);
    old->SetParentControl(nullptr);
    m_items[static_cast<std::size_t>(index - 1)] = item;
    item->AddRef();
    item->PinScriptObject();
    if (UIElement* element = item->GetElement()) {
        list->InsertItemAt(element, index - 1);
        m_elementMap.emplace(element, item);
    }
    item->SetParentControl(this);
    {
        const LeavingItem leaving(old);
        FireItemEvent(ControlEvent(PluginEvent::ItemRemoved), old);
    }
    FireItemEvent(ControlEvent(PluginEvent::ItemAdded), item);
}

void LuaListBox::RemoveItemAt(std::int32_t index)
{
    UIElement_ListBox* list = GetListElement();
    if (list == nullptr || RefusedWhileSorting() || OutOfRange(index)) return;
    LuaControl* item = m_items[static_cast<std::size_t>(index - 1)];
    m_items.erase(m_items.begin() + (index - 1));
    list->RemoveItemAt(index - 1);
    item->SetParentControl(nullptr);
    Forget(item);
    // The event's handler may call the list again: the item is no longer in it, but is still held.
    const LeavingItem leaving(item);
    FireItemEvent(ControlEvent(PluginEvent::ItemRemoved), item);
}

void LuaListBox::ClearItems()
{
    if (GetListElement() == nullptr || RefusedWhileSorting()) return;
    while (!m_items.empty() && GetListElement() != nullptr) RemoveItemAt(1);
}

LuaControl* LuaListBox::GetSelectedItem() const
{
    const UIElement_ListBox* list = GetListElement();
    if (list == nullptr) return nullptr;
    const std::int32_t k = list->GetCurrentIndex();
    return k >= 0 && k < GetItemCount() ? m_items[static_cast<std::size_t>(k)] : nullptr;
}

void LuaListBox::SetSelectedItem(LuaControl* item)
{
    if (UIElement_ListBox* list = GetListElement()) list->SetCurrentItem(item != nullptr ? item->GetElement() : nullptr, true);
}

std::int32_t LuaListBox::GetSelectedIndex() const
{
    const UIElement_ListBox* list = GetListElement();
    return list != nullptr ? list->GetCurrentIndex() + 1 : 0;
}

void LuaListBox::SetSelectedIndex(std::int32_t index)
{
    // The first item is 1; anything below (the checked rule gives the lowest value for NaN and
    // the infinities) selects nothing.
    if (UIElement_ListBox* list = GetListElement()) list->SelectIndex(index > 0 ? index - 1 : -1, true);
}

LuaControl* LuaListBox::GetItemAt(std::int32_t x, std::int32_t y) const
{
    UIElement_ListBox* list = GetListElement();
    return list != nullptr ? ItemOfElement(list->ItemAtPoint(x, y)) : nullptr;
}

void LuaListBox::EnsureVisible(std::int32_t index)
{
    if (UIElement_ListBox* list = GetListElement()) list->EnsureItemVisible(index > 0 ? index - 1 : -1);
}

bool LuaListBox::Compare(const UIElement* a, const UIElement* b) const
{
    const auto first = m_sortObjects.find(a);
    if (first == m_sortObjects.end()) return false;
    const auto second = m_sortObjects.find(b);
    if (second == m_sortObjects.end()) return true;
    const LuaValueArray results = m_compare.Call(first->second, second->second, 1);
    if (results.GetCount() == 0) return false;
    switch (results[0].GetType()) {
    case LUA_TBOOLEAN: return results[0].ToBoolean();
    case LUA_TTABLE:
    case LUA_TUSERDATA:
    case LUA_TTHREAD: return true;
    default: return false;
    }
}

void LuaListBox::Sort(LuaRef compare)
{
    UIElement_ListBox* list = GetListElement();
    if (list == nullptr || compare.IsEmpty() || !compare.IsFunction() || RefusedWhileSorting()) return;
    m_compare = compare;
    // Each item's script object is taken once, not at every comparison.
    for (const auto& [element, item] : m_elementMap) m_sortObjects.emplace(element, LuaValue(item->GetScriptObject()));
    m_sorting = true;
    list->SortItems([this](const UIElement* a, const UIElement* b) { return Compare(a, b); });
    m_sorting = false;
    m_sortObjects.clear();
    m_compare.Release();
    std::vector<std::pair<const UIElement*, LuaControl*>> relinks;
    relinks.swap(m_relinks);
    for (const auto& [element, item] : relinks)
        if (IndexOfItem(item) > 0) Relink(element, item);
    // The list element may have lost the control's element during the comparisons.
    if ((list = GetListElement()) == nullptr) return;
    // The items in the list element's new order; an item without element keeps its hold and
    // goes last.
    std::vector<LuaControl*> sorted;
    sorted.reserve(m_items.size());
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        LuaControl* item = ItemOfElement(list->GetItem(i));
        if (item != nullptr && std::find(sorted.begin(), sorted.end(), item) == sorted.end()) sorted.push_back(item);
    }
    for (LuaControl* item : m_items)
        if (std::find(sorted.begin(), sorted.end(), item) == sorted.end()) sorted.push_back(item);
    m_items.swap(sorted);
}
