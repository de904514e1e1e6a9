// LuaListBox: the native of the script class ListBox, a scrollable control over the framework's
// list element (class 7) that shows script controls as its items, in rows or columns, with one
// selected, and sorts them with a script comparison. Each item holds one reference and one pin
// of its script object from the list box (so an item lives while it is an item, named by a script
// or not), has the list box as parent control, and is not in the list box's child list.
//
// Positions are 1-based for scripts. "Index out of range." (only while the list box's script
// object exists) for GetItem, SetItem and RemoveItemAt outside 1 to the count and for RemoveItem
// of a control that is not an item; InsertItem clamps. Inserting an item that is already one of
// this list moves it; a control that is the list box or holds it is refused with the messages of
// SetParent. While Sort runs, every method that changes the items raises "The list cannot be
// changed while it is being sorted.". The comparison is called protected: an error counts as
// false, and a boolean answers itself, a table, full userdata or thread true, anything else
// (nil, numbers, strings, functions) false; the sort stays inside the items whatever it answers.
// Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plugin/bindings/ui/lists/LuaScrollableControl.h"

class UIElement_ListBox;

class LuaListBox : public LuaScrollableControl {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kListBox;
    static constexpr std::uint32_t kElementClass = 7, kSelectionMessage = 60;
    static constexpr std::uint32_t kHorizontalProperty = 441, kPerLineProperty = 514, kPerLineMirrorProperty = 590,
                                kWrapIndentProperty = 2851, kReverseFillProperty = 1059,
                                kFlippedLayoutProperty = 2850, kIgnoreCellAlignmentProperty = 2852,
                                kSelectOnPressProperty = 1763;

    LuaListBox(const LuaRef& scriptObject, const LuaValueArray& args);
    ~LuaListBox() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    void DescribeElement(ElementDesc& desc) override;
    void CreateElement() override;
    // An item that replaced its element keeps its place, and the element map follows it.
    void OnChildAttached(LuaControl* child) override;
    int HandleMessage(UIMessage& message) override;
    UIElement_ListBox* GetListElement() const;

    // --- Script methods ------------------------------------------------------------------------
    std::int32_t GetOrientation() const;
    void SetOrientation(std::int32_t orientation);
    std::int32_t GetMaxItemsPerLine() const;
    void SetMaxItemsPerLine(std::int32_t count);
    std::uint32_t GetWrapIndentAmount() const;
    void SetWrapIndentAmount(std::uint32_t amount);
    bool GetReverseFill() const { return BoolOf(kReverseFillProperty); }
    void SetReverseFill(bool on) { SetBool(kReverseFillProperty, on); }
    bool GetFlippedLayout() const { return BoolOf(kFlippedLayoutProperty); }
    void SetFlippedLayout(bool on) { SetBool(kFlippedLayoutProperty, on); }
    bool GetIgnoreCellAlignment() const { return BoolOf(kIgnoreCellAlignmentProperty); }
    void SetIgnoreCellAlignment(bool on) { SetBool(kIgnoreCellAlignmentProperty, on); }
    LuaControl* GetSelectedItem() const;
    void SetSelectedItem(LuaControl* item);
    std::int32_t GetSelectedIndex() const;
    void SetSelectedIndex(std::int32_t index);
    LuaControl* GetItemAt(std::int32_t x, std::int32_t y) const;
    std::int32_t GetItemCount() const { return static_cast<std::int32_t>(m_items.size()); }
    void AddItem(LuaControl* item) { InsertItem(GetItemCount() + 1, item); }
    void InsertItem(std::int32_t index, LuaControl* item);
    LuaControl* GetItem(std::int32_t index) const;
    void SetItem(std::int32_t index, LuaControl* item);
    void RemoveItem(LuaControl* item) { RemoveItemAt(IndexOfItem(item)); }
    void RemoveItemAt(std::int32_t index);
    void ClearItems();
    bool ContainsItem(LuaControl* item) const { return IndexOfItem(item) > 0; }
    // -1 when absent.
    std::int32_t IndexOfItem(LuaControl* item) const;
    void Sort(LuaRef compare);
    void EnsureVisible(std::int32_t index);

    bool IsSorting() const { return m_sorting; }

private:
    bool BoolOf(std::uint32_t id) const;
    void SetBool(std::uint32_t id, bool on);
    // Raise while the script object exists; true when the call must stop.
    bool Refuse(const char* text) const;
    bool RefusedWhileSorting() const;
    bool OutOfRange(std::int32_t index) const;
    // The item's refusal as a parent of this list box would raise it (itself or an ancestor).
    bool RefusedAsItem(LuaControl* item) const;
    // Out of its parent's child list and parent (the list raises for a control it does not hold).
    void DetachFromParent(LuaControl* item);
    void FireItemEvent(std::uint32_t event, LuaControl* item);
    void Forget(LuaControl* item);
    LuaControl* ItemOfElement(const UIElement* element) const;
    bool Compare(const UIElement* a, const UIElement* b) const;
    // The item's new element in the place of its old one, in the list element and the map.
    void Relink(const UIElement* old, LuaControl* child);

    std::vector<LuaControl*> m_items;
    std::unordered_map<const UIElement*, LuaControl*> m_elementMap;
    // Items that replaced their element during a sort, with the element they had.
    std::vector<std::pair<const UIElement*, LuaControl*>> m_relinks;
    // While a sort runs: the items' script objects by element, and the comparison.
    std::unordered_map<const UIElement*, LuaValue> m_sortObjects;
    LuaRef m_compare;
    bool m_sorting = false;
};

struct ListBoxClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kListBox;
    using Native = LuaListBox;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
