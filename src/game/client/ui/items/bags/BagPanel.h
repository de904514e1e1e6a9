// BagPanel: drives one of the player's bag windows. The inventory manager decides which slot
// numbers a bag shows; the panel shows them in the columns the player chose, keeps one block
// background entry per slot (blocks of blockSize slots are what moves between bags) and answers
// the manager as one of its bags. Main thread only.
//
// The panel reaches its window through the narrow `BagPanelWindow` interface: the program's
// windows are layout elements (BagElementWindow), the tests' are plain values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/InventoryUIManager.h"

// The parts of a bag window the panel works on. Null-like answers (false, 0, empty) stand for a
// window without the element concerned.
class BagPanelWindow {
public:
    virtual ~BagPanelWindow() = default;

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

    // What the messages ask of the window; the defaults answer for a window without the parts.
    virtual bool HasElement(std::uint32_t) const { return false; }
    // Whether the element lies inside the window (the window itself included).
    virtual bool Contains(const UIElement*) const { return false; }
    // A block background entry's block number (0x10005EBB) and the bag that made it (0x10005EB8).
    virtual bool BlockOf(const UIElement*, std::int32_t&) const { return false; }
    virtual bool SourceBagOf(const UIElement*, std::int32_t&) const { return false; }
    virtual std::int32_t ElementWidth(std::uint32_t) const { return 0; }
    // The element flag of UI property 0x5AA (the size-change report).
    virtual void SetSizeReported(std::uint32_t, bool) {}
    // The element's layout state `from` becomes `to`; any other state stays.
    virtual void SwapElementState(std::uint32_t, std::uint32_t, std::uint32_t) {}
    virtual void MoveToFront() {}
    // The item of the grid's slot under the pointer when that slot is the message element or holds
    // it; invalid otherwise.
    virtual InstanceID ItemAtPointer(const UIElement*) const { return kInvalidEntityInstanceID; }
};

// A bag window's handler. A drop message (15) carries the dragged element in its first parameter
// and the drag record's drop flag in its second.
class BagPanel final : public UIMessageHandler, public ECM_Game06, public InventoryBag {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000052;
    static constexpr std::uint32_t kWindowIds[6] = {0x10003A9B, 0x10003A9D, 0x10003A9F,
                                                    0x10003AA1, 0x10003AA3, 0x10003AA5};
    static constexpr std::uint32_t kDropArea = 0x10003B3D, kNoticeButton = 0x10003B28,
                                   kColumnsArea = 0x10003AB6;
    static constexpr std::uint32_t kDropIdleState = 0x100003A0, kDropHoverState = 0x100003A1,
                                   kBlockPressedState = 0x1000039F;
    static constexpr std::int32_t kOpenedScriptValue = 0x120;
    static constexpr std::int32_t kDefaultColumns = 5;
    static constexpr std::int32_t kWideColumns = 4;
    static constexpr std::uint32_t kCloseButton = 0x10000085, kModeButton = 0x10003B43,
                                   kSecondButton = 0x10003B65, kFilledMark = 0x10003AB4,
                                   kNarrowDecoration = 0x10003B51, kWideDecoration = 0x10003ABC;
    static constexpr std::uint32_t kDraggableState = 11, kFixedState = 0x100003A2,
                                   kHighlightState = 7;

    // The window the host builds from the bag layout with root element `windowId`; without one
    // the panel stays inert (it hears nothing and keeps its state).
    BagPanel(UIMessageHandlerBase* host, std::uint32_t windowId);
    // Over a given window. blockStates: the layout's background states of consecutive blocks
    // (0x10005EAD); blockSize: the scripts' slots per block (0x0AF40023).
    BagPanel(BagPanelWindow& window, std::vector<std::uint32_t> blockStates, std::int32_t blockSize,
             UIMessageHandlerBase* host = nullptr);
    ~BagPanel() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    // The handler's own state, as the bag's notices and messages read it.
    bool IsActive() const { return GetShownByte() && !IsSuspended(); }
    void RecvNotice_1000004D(std::int32_t value, std::int32_t source) override;
    // Runs once when the panel goes (the program hands bag 1 back to its own list).
    void SetGoneHook(std::function<void(BagPanel&)> hook) { m_gone = std::move(hook); }
    bool HasWindow() const { return m_ownWindow != nullptr || m_external; }
    // The drop area's test: only block background entries (they carry 0x10005EBB) are taken.
    bool AcceptsBlockDrop(const UIElement* dragged) const;

    void Init(const std::vector<std::uint32_t>& slotNumbers, std::int32_t bagIndex);
    // The player's column choice; fewer than one is taken as one.
    void SetColumns(std::int32_t columns);
    std::int32_t GetColumns() const { return m_columns; }
    // The console variable the columns are bound to (empty when the grid names none).
    const std::string& GetColumnsVariable() const { return m_columnsVariable; }
    std::int32_t GetBlockSize() const { return m_blockSize; }
    std::int32_t GetBagIndex() const { return m_bagIndex; }

    void ApplyColumns();
    // Binds the columns to the console variable the grid names (once, when it names one).
    void RegisterColumnsVariable();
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
    bool IsVisible() const override { return m_window->IsVisible(); }
    void SetVisible(bool visible) override { SetState(visible); }
    void SetChildState(std::int32_t state) override;
    void ShowAsOwnWindow(bool own) override;
    std::uint32_t BagId() const override;
    std::uint32_t ElementId() const override { return m_window->ElementId(); }
    void AppendNewSlots(const std::vector<std::uint32_t>& slotNumbers) override { AddSlots(slotNumbers); }
    std::vector<InventorySlot*> RemoveSlots(const std::vector<std::uint32_t>& slotNumbers) override;
    void AppendSlots(const std::vector<InventorySlot*>& slots) override { InsertSlotElements(slots); }
    std::vector<InventorySlot*> ListSlots() const override;
    std::vector<std::uint32_t> SlotNumbers() const override;
    void SetSlotNumbers(const std::vector<std::uint32_t>& slotNumbers) override;

private:
    // The entries of a block, bounded by the entry count; empty when the block lies past them.
    bool BlockRange(std::uint32_t block, std::uint32_t& first, std::uint32_t& end) const;
    // The state change with its notice and bag 1's pick-mode rule; the script only when asked.
    void ApplyState(bool shown, bool runScript);
    int HandleDrop(UIMessage& message);

    std::unique_ptr<BagPanelWindow> m_ownWindow;
    BagPanelWindow* m_window;
    bool m_external = false;
    std::function<void(BagPanel&)> m_gone;
    std::vector<std::uint32_t> m_blockStates;
    std::int32_t m_bagIndex = 0;
    std::int32_t m_blockSize = 0;
    std::int32_t m_columns = kDefaultColumns;
    // The console variable bound to m_columns; empty until this panel registered one.
    std::string m_columnsVariable;
};
