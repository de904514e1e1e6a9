// BagElementWindow: a bag window made of layout elements, as the bag panel sees it. The slot grid
// is the window's item source list (one key slot per inventory slot number, bound to the local
// player's inventory so the items show in their slots); the block list is its list box of block
// background entries. The slots move between bag windows as the same elements. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/client/ui/items/bags/BagPanel.h"

class ItemSourceList;
class UIElement_ListBox;

class BagElementWindow final : public BagPanelWindow {
public:
    static constexpr std::uint32_t kSlotGrid = 0x1000006D, kBlockList = 0x10003B2B, kBlockMark = 0x10003B32;
    static constexpr std::uint32_t kGridClass = 0x10000221, kListBoxClass = 7;
    static constexpr PropertyID kBagIdProperty = 0x1000490E, kColumnsVariable = 0x1000609D, kBlockStates = 0x10005EAD,
                                kEntryBag = 0x10005EB8, kEntryBlock = 0x10005EBB, kMaxWidth = 0x6E6,
                                kColumnsProperty = 0x202, kDraggableFlag = 1607, kSizeReportFlag = 0x5AA;
    // The inventory the grid shows: the local player's, second slot kind, view mode 5.
    static constexpr std::uint32_t kInventoryKind = 0x40000000u, kInventoryMode = 5;

    // `release` hands the window element back to whoever made it.
    BagElementWindow(UIElement* window, std::function<void(UIElement*&)> release);
    ~BagElementWindow() override;

    // The block list's background states (its array property 0x10005EAD), in order.
    std::vector<std::uint32_t> BlockStates() const;
    // The drop area's test: a block background entry carries its block number.
    static bool AcceptsBlockEntry(const void* dragged, const UIElement& area);

    bool HasGrid() const override { return m_grid != nullptr; }
    std::uint32_t GridBagId() const override;
    std::string GridColumnsVariable() const override;
    std::vector<InventorySlot*> GridSlots() const override;
    void GridSetSlotNumbers(const std::vector<std::uint32_t>& slotNumbers) override;
    void GridAppendSlotNumbers(const std::vector<std::uint32_t>& slotNumbers) override;
    void GridAppendSlots(const std::vector<InventorySlot*>& slots) override;
    std::vector<InventorySlot*> GridRemoveSlots(const std::vector<std::uint32_t>& slotNumbers) override;
    void GridSetColumns(std::int32_t columns) override;
    std::int32_t GridColumns() const override;
    std::int32_t GridFirstSlotWidth() const override;
    std::int32_t GridMargin() const override;
    void GridSizeToContent() override;

    bool HasBlockList() const override { return m_blockList != nullptr; }
    bool BlockListVisible() const override;
    void SetBlockListVisible(bool visible) override;
    std::uint32_t BlockEntryCount() const override;
    bool AppendBlockEntry(std::uint32_t state, std::int32_t bag, std::uint32_t block) override;
    void RemoveLastBlockEntries(std::uint32_t count) override;
    std::uint32_t BlockEntryState(std::uint32_t index) const override;
    void SetBlockEntryState(std::uint32_t index, std::uint32_t state) override;
    void SetBlockEntryDraggable(std::uint32_t index, bool draggable) override;
    void SetBlockListColumns(std::int32_t columns) override;

    bool IsVisible() const override;
    void SetVisible(bool visible) override;
    std::int32_t Width() const override;
    void SetMaxWidth(std::int32_t width) override;
    void SizeWidthToChildren() override;
    void SizeHeightToChildren() override;
    void ShowElement(std::uint32_t elementId, bool shown) override;
    void SetElementState(std::uint32_t elementId, std::uint32_t state) override;
    void SetElementDisabled(std::uint32_t elementId, bool disabled) override;
    std::uint32_t ElementId() const override;

    bool HasElement(std::uint32_t elementId) const override { return Find(elementId) != nullptr; }
    bool Contains(const UIElement* element) const override;
    bool BlockOf(const UIElement* element, std::int32_t& block) const override;
    bool SourceBagOf(const UIElement* element, std::int32_t& bag) const override;
    std::int32_t ElementWidth(std::uint32_t elementId) const override;
    void SetSizeReported(std::uint32_t elementId, bool on) override;
    void SwapElementState(std::uint32_t elementId, std::uint32_t from, std::uint32_t to) override;
    void MoveToFront() override;
    InstanceID ItemAtPointer(const UIElement* messageElement) const override;

    UIElement* GetWindow() const { return m_window; }
    ItemSourceList* GetGrid() const { return m_grid; }

private:
    class Slot;
    UIElement* Find(std::uint32_t elementId) const;
    void BindGrid();

    UIElement* m_window;
    std::function<void(UIElement*&)> m_release;
    ItemSourceList* m_grid = nullptr;
    UIElement_ListBox* m_blockList = nullptr;
    std::vector<std::unique_ptr<Slot>> m_owned;
    std::vector<InventorySlot*> m_slots;
};
