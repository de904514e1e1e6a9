// BagPanel: drives one of the player's bag windows. The inventory manager decides which slot
// numbers a bag shows; the panel shows them in the columns the player chose, keeps one block
// background entry per slot (blocks of blockSize slots are what moves between bags) and answers
// the manager as one of its bags. Main thread only.
//
// The window's item slot grid and block list are game UI elements that are not in the tree yet;
// the panel reaches its window through the narrow `BagWindow` interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/client/state/InventoryUIManager.h"

// The parts of a bag window the panel works on. Null-like answers (false, 0, empty) stand for a
// window without the element concerned.
class BagWindow {
public:
    virtual ~BagWindow() = default;

    // The item slot grid (0x1000006D).
    virtual bool HasGrid() const = 0;
    virtual std::uint32_t GridBagId() const = 0;                 // property 0x1000490E
    virtual std::string GridColumnsVariable() const = 0;         // property 0x1000609D
    virtual std::vector<InventorySlot*> GridSlots() const = 0;
    virtual void GridSetSlotNumbers(const std::vector<std::uint32_t>& slotNumbers) = 0;
    virtual void GridAppendSlotNumbers(const std::vector<std::uint32_t>& slotNumbers) = 0;
    virtual void GridAppendSlots(const std::vector<InventorySlot*>& slots) = 0;
    virtual std::vector<InventorySlot*> GridRemoveSlots(const std::vector<std::uint32_t>& slotNumbers) = 0;
    virtual void GridSetColumns(std::int32_t columns) = 0;       // property 0x202, laid out at once
    virtual std::int32_t GridColumns() const = 0;
    virtual std::int32_t GridFirstSlotWidth() const = 0;
    virtual std::int32_t GridMargin() const = 0;
    virtual void GridSizeToContent() = 0;

    // The block list (0x10003B2B).
    virtual bool HasBlockList() const = 0;
    virtual bool BlockListVisible() const = 0;
    virtual void SetBlockListVisible(bool visible) = 0;
    virtual std::uint32_t BlockEntryCount() const = 0;
    // Appends an entry made from the list's first template: its child 0x10003B32 takes state,
    // its properties 0x10005EB8 / 0x10005EBB take bag and block. False when none was made.
    virtual bool AppendBlockEntry(std::uint32_t state, std::int32_t bag, std::uint32_t block) = 0;
    virtual void RemoveLastBlockEntries(std::uint32_t count) = 0;
    virtual std::uint32_t BlockEntryState(std::uint32_t index) const = 0;
    virtual void SetBlockEntryState(std::uint32_t index, std::uint32_t state) = 0;
    virtual void SetBlockEntryDraggable(std::uint32_t index, bool draggable) = 0;  // flag of 1607
    virtual void SetBlockListColumns(std::int32_t columns) = 0;

    // The window and its other elements.
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual std::int32_t Width() const = 0;
    virtual void SetMaxWidth(std::int32_t width) = 0;            // property 0x6E6
    virtual void SizeWidthToChildren() = 0;
    virtual void SizeHeightToChildren() = 0;
    virtual void ShowElement(std::uint32_t elementId, bool shown) = 0;
    virtual void SetElementState(std::uint32_t elementId, std::uint32_t state) = 0;
    virtual void SetElementDisabled(std::uint32_t elementId, bool disabled) = 0;
    virtual std::uint32_t ElementId() const = 0;
};

class BagPanel final : public InventoryBag {
public:
    static constexpr std::int32_t kDefaultColumns = 5;
    static constexpr std::int32_t kWideColumns = 4;
    static constexpr std::uint32_t kCloseButton = 0x10000085, kModeButton = 0x10003B43,
                                   kSecondButton = 0x10003B65, kFilledMark = 0x10003AB4,
                                   kNarrowDecoration = 0x10003B51, kWideDecoration = 0x10003ABC;
    static constexpr std::uint32_t kDraggableState = 11, kFixedState = 0x100003A2,
                                   kHighlightState = 7;

    // blockStates: the layout's background states of consecutive blocks (0x10005EAD);
    // blockSize: the scripts' slots per block (0x0AF40023).
    BagPanel(BagWindow& window, std::vector<std::uint32_t> blockStates, std::int32_t blockSize);

    void Init(const std::vector<std::uint32_t>& slotNumbers, std::int32_t bagIndex);
    // The player's column choice; fewer than one is taken as one.
    void SetColumns(std::int32_t columns);
    std::int32_t GetColumns() const { return m_columns; }
    std::int32_t GetBlockSize() const { return m_blockSize; }
    std::int32_t GetBagIndex() const { return m_bagIndex; }

    void ApplyColumns();
    void Relayout();
    void AddBlockEntries(std::uint32_t count);
    void UpdateBlockDragFlags();
    void HighlightBlock(bool on, std::uint32_t block);
    void SetBlockState(std::uint32_t state, std::uint32_t block);
    bool CollectBlockSlots(std::uint32_t block, std::vector<std::uint32_t>& slotNumbersOut) const;
    void EnterBlockView();
    void LeaveBlockView();
    // The width element 0x10003AB6 now has; sets the columns that fit when the grid has slots.
    void OnColumnsAreaResized(std::int32_t width);
    void AddSlots(const std::vector<std::uint32_t>& slotNumbers);
    void InsertSlotElements(const std::vector<InventorySlot*>& slots);

    // InventoryBag.
    std::uint32_t SlotCount() const override;
    std::uint32_t PageSize() const override;
    bool IsVisible() const override { return m_window.IsVisible(); }
    void SetVisible(bool visible) override { m_window.SetVisible(visible); }
    void SetChildState(std::int32_t state) override;
    void ShowAsOwnWindow(bool own) override;
    std::uint32_t BagId() const override;
    std::uint32_t ElementId() const override { return m_window.ElementId(); }
    void AppendNewSlots(const std::vector<std::uint32_t>& slotNumbers) override { AddSlots(slotNumbers); }
    std::vector<InventorySlot*> RemoveSlots(const std::vector<std::uint32_t>& slotNumbers) override;
    void AppendSlots(const std::vector<InventorySlot*>& slots) override { InsertSlotElements(slots); }
    std::vector<InventorySlot*> ListSlots() const override;
    std::vector<std::uint32_t> SlotNumbers() const override;
    void SetSlotNumbers(const std::vector<std::uint32_t>& slotNumbers) override;

private:
    // The entries of a block, bounded by the entry count; empty when the block lies past them.
    bool BlockRange(std::uint32_t block, std::uint32_t& first, std::uint32_t& end) const;

    BagWindow& m_window;
    std::vector<std::uint32_t> m_blockStates;
    std::int32_t m_bagIndex = 0;
    std::int32_t m_blockSize = 0;
    std::int32_t m_columns = kDefaultColumns;
};
