// UIElement_ListBox (class 7): child elements, its items, laid out in a scrollable grid of rows
// and columns, with one current item. Items flow along rows or columns, may run reversed or
// flipped, and advance by their cell or by their own size. The layout runs lazily (at the next
// draw, or when a caller needs it) and only when something changed. Menus, context menus and
// the tree view build on it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/client/ui/uitext/element/UIElement_Scrollable.h"

namespace listprop {
enum : PropertyID {
    kRowFlow = 441,
    kSelectOnPress = 1763,
    kDragItems = 1224,
    kDropHighlight = 1378,
    kStatesFollowSelection = 1536,
    kReversed = 1059,
    kNotifyAdded = 972,
    kNotifyRemoved = 189,
    kVerticalFlip = 2850,
    kOwnSizeAdvance = 2852,
    kColumns = 514,
    kRows = 590,
    kVisibleOnly = 835,
    kGap = 2851,
    kTemplates = 1308,
    kCreateFromTemplates = 369,
    kTemplateLayout = 440,
    kTemplateId = 1223,
    kDeselectedState = 190,
    kSelectedState = 288,
};
} // namespace listprop

namespace listmsg {
enum : std::uint32_t {
    kChosenAgain = 4,
    kItemAdded = 16,
    kItemRemoved = 22,
    kCurrentChanged = 60,
};
} // namespace listmsg

class UIElement_ListBox : public UIElement_Scrollable {
public:
    static constexpr std::uint32_t kClassNumber = 7;
    static constexpr std::uint32_t kPropertyCategory = 103;
    enum Flags : std::uint32_t {
        kRowFlowBit = 1u << 0,
        kSelectOnPressBit = 1u << 1,
        kDragItemsBit = 1u << 2,
        kDropHighlightBit = 1u << 3,
        kStatesFollowBit = 1u << 5,
        kDraggingBit = 1u << 6,
        kHoverHighlightBit = 1u << 8,
        kLayoutNeededBit = 1u << 9,
        kReversedBit = 1u << 10,
        kNotifyAddedBit = 1u << 11,
        kNotifyRemovedBit = 1u << 12,
        kVerticalFlipBit = 1u << 13,
        kOwnSizeBit = 1u << 14,
    };
    static constexpr std::uint32_t kInitialFlags = 0x290;
    // Answers whether the first element goes before the second.
    using Comparator = std::function<bool(const UIElement*, const UIElement*)>;

    UIElement_ListBox(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Scrollable(layout, desc) {}
    ~UIElement_ListBox() override;
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);

    // --- Overrides of the base -----------------------------------------------------------------
    int HandleMessage(UIMessage& message) override;
    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    void SetState(StateID state) override;
    bool OnPointerMove(std::int32_t x, std::int32_t y) override;
    bool OnInputUp(std::int32_t x, std::int32_t y, std::uint32_t action) override;
    bool SetHovered(bool hovered) override;
    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    void OnChildResized(UIElement& child) override;
    // An item that leaves by other means than RemoveItem (DestroyLater, a new parent) is forgotten.
    void RemoveChild(UIElement* child) override;
    bool ComputeMouseEnabled() const override;
    void BeginDraw() override;
    // Items added, removed or moved since the last frame sit where they were put (new ones all at
    // their layout's place, over each other) until laid out.
    void PlacePendingChildren() override { Layout(-1, -1); }

    // --- Own operations ------------------------------------------------------------------------
    void OnScrolled() override;
    std::int32_t GetScrollStep(bool horizontal, bool forward, bool page) override;
    virtual bool MoveUp();
    virtual bool MoveDown();
    virtual bool MoveLeft();
    virtual bool MoveRight();
    // -1 for a sum means "computed from the cells".
    virtual void Layout(std::int32_t widthSum = -1, std::int32_t heightSum = -1);
    virtual void SetCurrentItem(UIElement* item, bool notify);
    virtual void SelectIndex(std::int32_t index, bool notify);
    virtual UIElement* ItemAtPoint(std::int32_t x, std::int32_t y);
    virtual bool AppendItem(UIElement* item);
    virtual bool InsertItemBefore(UIElement* item, UIElement* before);
    virtual bool InsertItemAt(UIElement* item, std::int32_t index);
    virtual UIElement* RemoveItem(UIElement* item);
    virtual UIElement* RemoveItemAt(std::int32_t index);
    virtual bool ClearItems();
    virtual void SortItems(const Comparator& comparator);
    virtual std::int32_t ItemWidth(UIElement* item);
    virtual std::int32_t ItemHeight(UIElement* item);
    virtual void PlaceItem(UIElement* item, std::int32_t x, std::int32_t y);

    UIElement* GetItem(std::int32_t index) const;
    UIElement* GetShownItem(std::int32_t index) const;
    std::int32_t GetItemCount() const { return static_cast<std::int32_t>(m_items.size()); }
    std::int32_t GetShownCount() const { return static_cast<std::int32_t>(m_shown.size()); }
    std::int32_t IndexOfItem(const UIElement* item) const;
    std::int32_t ShownIndexOf(const UIElement* item) const;
    UIElement* GetCurrentItem() const { return m_current; }
    // The current item's position among the shown items; -1 when there is none or it is not shown.
    std::int32_t GetCurrentIndex() const { return m_current != nullptr ? ShownIndexOf(m_current) : -1; }
    // Scrolls the item's cell into place; nothing for an item that is not shown.
    void ScrollItemIntoView(const UIElement* item)
    {
        if (!m_shown.empty()) ScrollToItem(ShownIndexOf(item));
    }
    // The item under the input manager's pointer while it is inside the list box.
    UIElement* ItemAtPointer();
    UIElement* CreateItemFromTemplate(std::uint32_t templateId, UIElement* before);
    UIElement* CreateItemFromTemplateAt(std::uint32_t templateIndex, UIElement* before);
    void ScrollToRow(std::int32_t rows);
    void ScrollToItem(std::int32_t index);
    void EnsureItemVisible(std::int32_t index);
    std::int32_t ColumnOfItem(std::int32_t index) const;
    std::int32_t RowOfItem(std::int32_t index) const;
    bool RemoveAndDestroyItem(UIElement* item);
    bool RemoveAndDestroyItemAt(std::int32_t index);

    std::int32_t GetColumnCount() const { return m_columns; }
    std::int32_t GetRowCount() const { return m_rows; }
    const std::vector<std::int32_t>& GetColumnWidths() const { return m_columnWidths; }
    const std::vector<std::int32_t>& GetRowHeights() const { return m_rowHeights; }
    std::uint32_t GetListFlags() const { return m_listFlags; }
    bool IsLayoutNeeded() const { return (m_listFlags & kLayoutNeededBit) != 0; }
    void MarkLayoutNeeded() { m_listFlags |= kLayoutNeededBit; }

protected:
    // The items array itself, for the tree view's rebuild in depth-first order.
    std::vector<UIElement*>& Items() { return m_items; }
    void RebuildShownItems();
    // For game list boxes that ask for item notices from their constructor.
    void SetListFlags(std::uint32_t bits, bool on) { m_listFlags = on ? (m_listFlags | bits) : (m_listFlags & ~bits); }
    void ForgetRemoved(UIElement* item);
    // The item left the list box without RemoveItem; nothing is sent.
    virtual void OnItemLost(UIElement*) {}

private:
    bool Move(std::int32_t delta);
    bool CellOrigin(std::int32_t index, std::int32_t& x, std::int32_t& y);
    UIElement* CreateFromTemplate(const PropertyValue& entry, UIElement* before);
    void EndHoverHighlight();
    void SetHoveredItem(UIElement* item);
    bool VisibleOnly() const;

    std::vector<UIElement*> m_items;
    std::vector<UIElement*> m_shown;
    UIElement* m_current = nullptr;
    UIElement* m_hovered = nullptr;
    StateID m_hoveredSavedState = 0;
    std::int32_t m_columns = 0;
    std::int32_t m_rows = 0;
    std::vector<std::int32_t> m_rowHeights;
    std::vector<std::int32_t> m_columnWidths;
    std::uint32_t m_listFlags = kInitialFlags;
    std::int32_t m_gap = 0;
};
