/*
 * Keeps a bag window, the slots it shows and the block entries behind them in step. The window is
 * reached through m_window, which points at an owned adapter, a caller's window or a shared empty
 * one, so calls need no null test. Slot changes go to the grid first, then through Relayout, then
 * to the block list. HandleMessage turns pointer, resize and drop messages into state changes or
 * calls on the inventory manager, and ApplyState carries out every show or hide. The column count
 * lives in m_columns, which a console variable may also write.
 */
#include "game/client/ui/items/bags/BagPanel.h"

#include <algorithm>
#include <utility>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
// The panel owns its bag window, which hands elements back to the panel's host.
#include "game/client/ui/items/bags/BagElementWindow.h"

namespace {

// HandleMessage acts on these types; any other type goes on to the base handler.
constexpr std::uint32_t kMessageHover = 7, kMessageHighlight = 10, kMessageDrop = 15, kMessageResized = 19,
                        kMessagePick = 30, kMessagePress = 33, kMessageClick = 53;

// The window of an inert panel: nothing there.
class AbsentBagWindow final : public BagPanelWindow {
public:
    bool HasGrid() const override { return false; }
    std::uint32_t GridBagId() const override { return 0; }
    std::string GridColumnsVariable() const override { return {}; }
    std::vector<InventorySlot*> GridSlots() const override { return {}; }
    void GridSetSlotNumbers(const std::vector<std::uint32_t>&) override {}
    void GridAppendSlotNumbers(const std::vector<std::uint32_t>&) override {}
    void GridAppendSlots(const std::vector<InventorySlot*>&) override {}
    std::vector<InventorySlot*> GridRemoveSlots(const std::vector<std::uint32_t>&) override { return {}; }
    void GridSetColumns(std::int32_t) override {}
    std::int32_t GridColumns() const override { return 0; }
    std::int32_t GridFirstSlotWidth() const override { return 0; }
    std::int32_t GridMargin() const override { return 0; }
    void GridSizeToContent() override {}
    bool HasBlockList() const override { return false; }
    bool BlockListVisible() const override { return false; }
    void SetBlockListVisible(bool) override {}
    std::uint32_t BlockEntryCount() const override { return 0; }
    bool AppendBlockEntry(std::uint32_t, std::int32_t, std::uint32_t) override { return false; }
    void RemoveLastBlockEntries(std::uint32_t) override {}
    std::uint32_t BlockEntryState(std::uint32_t) const override { return 0; }
    void SetBlockEntryState(std::uint32_t, std::uint32_t) override {}
    void SetBlockEntryDraggable(std::uint32_t, bool) override {}
    void SetBlockListColumns(std::int32_t) override {}
    bool IsVisible() const override { return false; }
    void SetVisible(bool) override {}
    std::int32_t Width() const override { return 0; }
    void SetMaxWidth(std::int32_t) override {}
    void SizeWidthToChildren() override {}
    void SizeHeightToChildren() override {}
    void ShowElement(std::uint32_t, bool) override {}
    void SetElementState(std::uint32_t, std::uint32_t) override {}
    void SetElementDisabled(std::uint32_t, bool) override {}
    std::uint32_t ElementId() const override { return 0; }
};

// One instance serves all inert panels, since it holds no state of its own.
AbsentBagWindow g_absentWindow;

} // namespace

// m_window starts at the empty window and stays there when the host has no such element. An inert
// panel therefore returns before it subscribes to anything, and HasWindow stays false.
BagPanel::BagPanel(UIMessageHandlerBase* host, std::uint32_t windowId) : UIMessageHandler(host), m_window(&g_absentWindow)
{
    UIElement* window = QueryHost(kLayoutKey, windowId);
    if (window == nullptr) return;
    // The callback captures this, so the adapter must not outlive the panel; the destructor drops
    // it explicitly while the panel can still notify its host.
    auto own = std::make_unique<BagElementWindow>(window, [this](UIElement*& element) { NotifyHost(element); });
    // Read before the move: m_ownWindow is typed as the BagPanelWindow interface, which has no way
    // to ask for block states.
    m_blockStates = own->BlockStates();
    m_ownWindow = std::move(own);
    m_window = m_ownWindow.get();
    m_blockSize = InvokeScript_0AF4_0023();
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ApplyState(false, false);
}

// The caller keeps ownership of the window and must keep it alive longer than the panel, because
// the destructor still removes block entries through it. m_external makes HasWindow true although
// m_ownWindow is null.
BagPanel::BagPanel(BagPanelWindow& window, std::vector<std::uint32_t> blockStates, std::int32_t blockSize,
                   UIMessageHandlerBase* host)
    : UIMessageHandler(host), m_window(&window), m_external(true), m_blockStates(std::move(blockStates)),
      m_blockSize(blockSize)
{
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ApplyState(false, false);
}

BagPanel::~BagPanel()
{
    // Runs first, while the window, slots and entries are still in place, so the hook can use the
    // panel as a working bag.
    if (m_gone) m_gone(*this);
    ECM_Game06::Unsubscribe(ECM_Game06::kId_1000004D, this);
    if (m_window->HasBlockList()) m_window->RemoveLastBlockEntries(m_window->BlockEntryCount());
    // The console keeps the value for the next window registering the name.
    if (!m_columnsVariable.empty()) Console::UnregisterVariable(RefString(m_columnsVariable.c_str()));
    // The window goes back to the host with the element adapter.
    m_ownWindow.reset();
    // The adapter is destroyed by now; the raw pointer moves to the empty window so that it does
    // not dangle during the rest of the destruction.
    m_window = &g_absentWindow;
}

// The base class stores the requested state, but the window follows IsActive, which also needs the
// handler not to be suspended. Asking for shown while suspended therefore leaves the window hidden
// and sends no notice.
void BagPanel::ApplyState(bool shown, bool runScript)
{
    // Taken before the base call so that a real change can be told from a repeated request; only a
    // change sends the notice and writes the log line.
    const bool before = IsActive();
    UIMessageHandler::SetState(shown);
    const bool now = IsActive();
    if (HasWindow()) {
        m_window->SetVisible(now);
        // Outside the change test on purpose of order: showing a panel that is already open still
        // raises its window.
        if (shown && now) m_window->MoveToFront();
        if (before != now) {
            ECM_Game82::SendNotice_100000E7(now);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Bag panel: window 0x%08X %s (%u slots)\n",
                             static_cast<unsigned>(m_window->ElementId()), now ? "shown" : "hidden", SlotCount());
        }
    }
    // This part looks at the request, not at the resulting visibility, so the script also runs for
    // a panel that was already shown. Hiding the panel with index 0 closes the inventory manager
    // if it is open.
    if (shown) {
        if (runScript) InvokeScript_0126_0001(kOpenedScriptValue);
    } else if (m_bagIndex == 0 && InventoryUIManager::Get() != nullptr && InventoryUIManager::IsOpen()) {
        InventoryUIManager::Get()->Close();
    }
}

void BagPanel::SetState(bool shown)
{
    ApplyState(shown, true);
}

void BagPanel::RecvNotice_1000004D(std::int32_t value, std::int32_t)
{
    // The notice carries a window's element id and reaches every subscribed panel, so each one
    // reacts to its own id only.
    if (!HasWindow() || static_cast<std::uint32_t>(value) != m_window->ElementId()) return;
    if (IsActive()) SetState(false);
}

bool BagPanel::AcceptsBlockDrop(const UIElement* dragged) const
{
    std::int32_t block = 0;
    // The block number is thrown away; having one at all is what marks an acceptable element.
    return dragged != nullptr && m_window->BlockOf(dragged, block);
}

// Both the panel a block came from and the one it lands on do their part here. With block 2
// dragged from bag index 1 to index 3, panel 1 restores the look of its block 2 and panel 3 asks
// the manager for the move.
int BagPanel::HandleDrop(UIMessage& message)
{
    // Done before any test, so each panel that handles the drop takes back the drop area look it
    // gave at the press, wherever the block landed.
    m_window->SetElementState(kDropArea, kDraggableState);
    // The input router's drop record: its proxy is the dragged block; the drop lands where it
    // completes (the drag's source hears of it too, with the record's target elsewhere).
    const UIDropRecord* drop = UIDropRecord::Of(message);
    const UIElement* dragged = drop != nullptr ? drop->proxy : nullptr;
    std::int32_t block = 0, source = 0;
    // True only when a drop record exists, which is why the move test below can use drop without
    // checking it again.
    const bool known = dragged != nullptr && m_window->BlockOf(dragged, block) && m_window->SourceBagOf(dragged, source);
    // Undoes the pressed state set by kMessagePress. It comes before the Contains test because a
    // block dropped on another bag still has to be restored in its own window.
    if (known && source == m_bagIndex && block >= 0) SetBlockState(kDraggableState, static_cast<std::uint32_t>(block));
    if (!m_window->Contains(message.target)) return UIMessageHandler::HandleMessage(message);
    // A block of another bag let go over this one moves there.
    if (known && drop->CompletesAt(message.target) && source != m_bagIndex && block >= 0 && source >= 0 &&
        InventoryUIManager::Get() != nullptr)
        InventoryUIManager::Get()->MoveSlots(static_cast<std::uint32_t>(source), static_cast<std::uint32_t>(m_bagIndex),
                                             static_cast<std::uint32_t>(block));
    // A drop inside this window ends here, moved or not, without reaching the base handler.
    return kUINotHandled;
}

int BagPanel::HandleMessage(UIMessage& message)
{
    // A window without its close button is not one the panel drives.
    if (!m_window->HasElement(kCloseButton)) return kUINotHandled;
    std::int32_t block = 0;
    switch (message.type) {
    // The six bag windows share their element ids and every panel hears every window's
    // messages: a button or area acts for the panel whose window holds it.
    case kMessageHover:
        // The swap depends on the present state: a nonzero param1 turns idle into hover and zero
        // turns hover into idle, while an area in neither state is left alone.
        if (message.targetId == kDropArea && m_window->Contains(message.target))
            m_window->SwapElementState(kDropArea, message.param1 != 0 ? kDropIdleState : kDropHoverState,
                                       message.param1 != 0 ? kDropHoverState : kDropIdleState);
        break;
    case kMessageHighlight:
        if (m_window->Contains(message.target) && m_window->BlockOf(message.target, block) && block >= 0)
            HighlightBlock(message.param1 != 0, static_cast<std::uint32_t>(block));
        break;
    // Returns directly because HandleDrop decides for itself whether the base handler gets the
    // message.
    case kMessageDrop: return HandleDrop(message);
    case kMessageResized:
        // A kColumnsArea message from another bag's window passes this test as well; it only makes
        // the panel read the width of its own area again.
        if ((message.targetId == m_window->ElementId() || message.targetId == kColumnsArea) && SlotCount() > 0) {
            // New columns can change the size of this same area. With its size report off, the
            // layout done here does not come back as another resize message.
            m_window->SetSizeReported(kColumnsArea, false);
            OnColumnsAreaResized(m_window->ElementWidth(kColumnsArea));
            m_window->SetSizeReported(kColumnsArea, true);
        }
        break;
    case kMessagePick:
        if (InventoryUIManager::Get() != nullptr && InventoryUIManager::IsOpen()) {
            // There is no Contains test because ItemAtPointer gives the invalid id unless a slot
            // of this grid lies under the pointer and matches the message element.
            const InstanceID item = m_window->ItemAtPointer(message.target);
            if (item != kInvalidEntityInstanceID) InventoryUIManager::Get()->UseItem(item);
        }
        break;
    case kMessagePress:
        // A pressed block may start a drag. The panel holding it marks the whole block as pressed,
        // while the other panels put their drop areas in the idle state, from which the hover
        // message can switch them.
        if (m_window->BlockOf(message.target, block)) {
            if (m_window->Contains(message.target)) {
                if (block >= 0) SetBlockState(kBlockPressedState, static_cast<std::uint32_t>(block));
            } else {
                m_window->SetElementState(kDropArea, kDropIdleState);
            }
        }
        break;
    case kMessageClick:
        if (!m_window->Contains(message.target)) break;
        if (message.targetId == kCloseButton)
            SetState(false);
        else if (message.targetId == kNoticeButton)
            ECM_Game05::SendNotice_100004DC();
        break;
    default: break;
    }
    // The cases that break out above do not consume the message; the base handler still sees it.
    return UIMessageHandler::HandleMessage(message);
}

// The order matters: slots must be in the grid before Relayout measures the first one, and the
// console variable must be bound before ApplyColumns so that a saved count is used. Without a grid
// nothing is stored, not even the bag index.
void BagPanel::Init(const std::vector<std::uint32_t>& slotNumbers, std::int32_t bagIndex)
{
    if (!m_window->HasGrid()) return;
    m_window->GridSetSlotNumbers(slotNumbers);
    m_bagIndex = bagIndex;
    RegisterColumnsVariable();
    ApplyColumns();
    m_window->SizeWidthToChildren();
}

void BagPanel::RegisterColumnsVariable()
{
    // A filled name means this panel is already bound, so a repeated Init does not register again.
    if (!m_columnsVariable.empty()) return;
    const std::string name = m_window->GridColumnsVariable();
    if (name.empty()) return;
    const RefString key(name.c_str());
    // A value the player saved under this name replaces the default.
    Console::RegisterVariable(&m_columns, ConsoleValueType::Int32, key,
                              RefString("How many item slots does the player want in each row?"), nullptr, 0,
                              nullptr, nullptr, true);
    // The first registration of a name wins: a second window naming the same variable keeps its
    // own count and must not unregister the first one's.
    ConsoleEntry* entry = nullptr;
    if (Console::FindVariable(key, entry) && entry != nullptr) {
        ConsoleBoundVariable* bound = entry->AsBoundVariable();
        if (bound != nullptr && bound->GetAddress() == &m_columns) {
            // So the count outlives the window for the next one of that name.
            bound->SetPreference();
            // The stored name also marks ownership: the destructor unregisters the variable only
            // when it is set.
            m_columnsVariable = name;
        }
    }
}

// Only stores the count; ApplyColumns passes it to the grid.
void BagPanel::SetColumns(std::int32_t columns)
{
    // A saved or typed value of zero or less would leave the grid without a row to fill.
    m_columns = std::max(columns, 1);
}

void BagPanel::ApplyColumns()
{
    // Clamped here too because the console writes m_columns directly, without going through
    // SetColumns.
    m_columns = std::max(m_columns, 1);
    if (m_window->HasGrid()) m_window->GridSetColumns(m_columns);
    // Exactly one of the two decorations is shown: 3 columns give the narrow one, 4 the wide one.
    const bool narrow = m_columns < kWideColumns;
    m_window->ShowElement(kNarrowDecoration, narrow);
    m_window->ShowElement(kWideDecoration, !narrow);
    Relayout();
}

// Refits the window after the slots or columns changed. An empty grid keeps its present width as
// the maximum and loses the filled mark.
void BagPanel::Relayout()
{
    if (!m_window->HasGrid() || !m_window->HasBlockList()) return;
    std::int32_t width = m_window->Width();
    const auto n = static_cast<std::int32_t>(SlotCount());
    if (n > 0) {
        // The widest useful window has all slots in one row. Six slots of width 40 with a margin
        // of 5 give 40 * 6 + 2 * 5 + 1 = 251.
        width = m_window->GridFirstSlotWidth() * n + 2 * m_window->GridMargin() + 1;
        m_window->GridSizeToContent();
    }
    m_window->ShowElement(kFilledMark, n > 0);
    m_window->SetMaxWidth(width);
    m_window->SizeHeightToChildren();
    // Takes the count from the grid itself so that each background entry lines up with its slot.
    m_window->SetBlockListColumns(m_window->GridColumns());
}

// Appends one entry per slot and continues the numbering from the entries already there. With a
// block size of 15, two states and 15 entries present, the next entry is i = 15: block 15 / 15 =
// 1, state 1 % 2 = 1. Entry 30 starts block 2 and returns to state 0.
void BagPanel::AddBlockEntries(std::uint32_t count)
{
    // A hidden list gets no entries; EnterBlockView makes them for all slots when it shows the
    // list.
    if (!m_window->HasBlockList() || !m_window->BlockListVisible()) return;
    // Without a block size or block states there is no block to number or colour: adding
    // entries would divide by zero.
    if (m_blockSize < 1 || m_blockStates.empty()) return;
    const std::uint32_t first = m_window->BlockEntryCount();
    for (std::uint32_t i = first; i < first + count; ++i) {
        const std::uint32_t block = i / static_cast<std::uint32_t>(m_blockSize);
        m_window->AppendBlockEntry(m_blockStates[block % m_blockStates.size()], m_bagIndex, block);
    }
    UpdateBlockDragFlags();
}

// Applies to bag index 0 alone; entries of other bags keep the state they were made with. For bag
// 0 it replaces that state on every entry.
void BagPanel::UpdateBlockDragFlags()
{
    if (m_bagIndex != 0 || !m_window->HasBlockList()) return;
    const std::uint32_t count = m_window->BlockEntryCount();
    // Bag 1 always keeps its last block.
    const bool draggable = m_blockSize >= 0 && count > static_cast<std::uint32_t>(m_blockSize);
    for (std::uint32_t i = 0; i < count; ++i) {
        m_window->SetBlockEntryDraggable(i, draggable);
        m_window->SetBlockEntryState(i, draggable ? kDraggableState : kFixedState);
    }
}

// With 40 entries and a block size of 15, block 2 gives 30 to 40, cut off at the count, and block
// 3 starts at 45 and fails. A start equal to the count succeeds with an empty range. On failure
// the outputs are not written.
bool BagPanel::BlockRange(std::uint32_t block, std::uint32_t& first, std::uint32_t& end) const
{
    if (m_blockSize < 1 || !m_window->HasBlockList()) return false;
    const std::uint64_t count = m_window->BlockEntryCount();
    // Multiplied in 64 bits so that a large block number cannot wrap round to a valid start.
    const std::uint64_t start = std::uint64_t{block} * static_cast<std::uint64_t>(m_blockSize);
    if (start > count) return false;
    first = static_cast<std::uint32_t>(start);
    end = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, start + static_cast<std::uint64_t>(m_blockSize)));
    return true;
}

// Switches only entries in the expected opposite state, so pressed or fixed entries keep their
// look when the pointer passes over.
void BagPanel::HighlightBlock(bool on, std::uint32_t block)
{
    std::uint32_t first = 0, end = 0;
    if (!BlockRange(block, first, end)) return;
    const std::uint32_t from = on ? kDraggableState : kHighlightState;
    const std::uint32_t to = on ? kHighlightState : kDraggableState;
    for (std::uint32_t i = first; i < end; ++i)
        if (m_window->BlockEntryState(i) == from) m_window->SetBlockEntryState(i, to);
}

// Unlike HighlightBlock, this overwrites whatever state the entries have.
void BagPanel::SetBlockState(std::uint32_t state, std::uint32_t block)
{
    std::uint32_t first = 0, end = 0;
    if (!BlockRange(block, first, end)) return;
    for (std::uint32_t i = first; i < end; ++i)
        m_window->SetBlockEntryState(i, state);
}

// Bounded by the grid's slots rather than by the block entries, so it also works while the block
// list is hidden. Numbers are appended to the caller's vector without clearing it, and null slots
// are skipped, so a block may yield fewer than m_blockSize.
bool BagPanel::CollectBlockSlots(std::uint32_t block, std::vector<std::uint32_t>& slotNumbersOut) const
{
    if (m_blockSize < 1 || !m_window->HasGrid()) return false;
    const std::vector<InventorySlot*> slots = m_window->GridSlots();
    const std::uint64_t start = std::uint64_t{block} * static_cast<std::uint64_t>(m_blockSize);
    if (start > slots.size()) return false;
    const std::uint64_t end = std::min<std::uint64_t>(slots.size(), start + static_cast<std::uint64_t>(m_blockSize));
    for (std::uint64_t i = start; i < end; ++i)
        if (slots[i] != nullptr) slotNumbersOut.push_back(slots[i]->SlotNumber());
    return true;
}

// Pairs with LeaveBlockView, which empties the list again; the entries made here are appended to
// whatever the list holds.
void BagPanel::EnterBlockView()
{
    SetState(true);
    m_window->ShowElement(kCloseButton, false);
    // Must come before AddBlockEntries, which does nothing while the list is hidden.
    m_window->SetBlockListVisible(true);
    AddBlockEntries(SlotCount());
    m_window->SetElementDisabled(kModeButton, true);
    m_window->SetElementDisabled(kSecondButton, true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Bag panel: window 0x%08X in block view (%u block entries, %d slots a block)\n",
                     static_cast<unsigned>(m_window->ElementId()), m_window->BlockEntryCount(),
                     static_cast<int>(m_blockSize));
}

void BagPanel::LeaveBlockView()
{
    // A bag without slots was open only for the block view, so it is hidden again; a bag with
    // slots stays open.
    if (SlotCount() == 0) SetState(false);
    m_window->ShowElement(kCloseButton, true);
    if (!m_window->HasBlockList()) return;
    m_window->SetBlockListVisible(false);
    // Emptied completely so that the next EnterBlockView numbers its blocks from 0.
    m_window->RemoveLastBlockEntries(m_window->BlockEntryCount());
    m_window->SetElementDisabled(kModeButton, false);
    m_window->SetElementDisabled(kSecondButton, false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Bag panel: window 0x%08X left block view\n",
                     static_cast<unsigned>(m_window->ElementId()));
}

void BagPanel::OnColumnsAreaResized(std::int32_t width)
{
    if (SlotCount() == 0) return;
    const std::int32_t slotWidth = m_window->GridFirstSlotWidth();
    // Guards the division below against a slot that has no width.
    if (slotWidth <= 0) return;
    // Counts whole slots only: a width of 205 with slots of 40 gives 5 columns, and a width of 30
    // gives 0, raised to 1.
    const std::int32_t columns = std::max(width / slotWidth, 1);
    // Most small width changes end here, without a new layout.
    if (columns == m_columns) return;
    // When the console variable is bound to this field, the resize changes the player's setting as
    // well.
    m_columns = columns;
    ApplyColumns();
}

void BagPanel::AddSlots(const std::vector<std::uint32_t>& slotNumbers)
{
    if (!m_window->HasGrid()) return;
    m_window->GridAppendSlotNumbers(slotNumbers);
    Relayout();
    // The new slots went to the end of the grid, so entries numbered on from the present count
    // fall behind them.
    AddBlockEntries(static_cast<std::uint32_t>(slotNumbers.size()));
}

// The counterpart of RemoveSlots: it takes slot elements that already exist instead of numbers to
// make slots from.
void BagPanel::InsertSlotElements(const std::vector<InventorySlot*>& slots)
{
    if (!m_window->HasGrid()) return;
    m_window->GridAppendSlots(slots);
    Relayout();
    AddBlockEntries(static_cast<std::uint32_t>(slots.size()));
}

// Entries are plain backgrounds counted by position, so the last ones go, whichever slots were
// removed. Taking slots 0 to 14 out of 45 with a block size of 15 removes entries 30 to 44 and
// leaves blocks 0 and 1 numbered without a gap.
std::vector<InventorySlot*> BagPanel::RemoveSlots(const std::vector<std::uint32_t>& slotNumbers)
{
    if (!m_window->HasGrid()) return {};
    std::vector<InventorySlot*> removed = m_window->GridRemoveSlots(slotNumbers);
    Relayout();
    if (m_window->HasBlockList()) {
        // Outside the block view the list may hold fewer entries than slots removed, often none,
        // so the count is capped.
        const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(removed.size(), m_window->BlockEntryCount()));
        m_window->RemoveLastBlockEntries(count);
        // Bag 0 may now be down to its last block, which must stop being draggable.
        UpdateBlockDragFlags();
    }
    return removed;
}

// Counts null slots too, whereas SlotNumbers leaves them out.
std::uint32_t BagPanel::SlotCount() const
{
    return m_window->HasGrid() ? static_cast<std::uint32_t>(m_window->GridSlots().size()) : 0;
}

// A negative block size is reported as 0 instead of turning into a huge unsigned number.
std::uint32_t BagPanel::PageSize() const
{
    return m_blockSize > 0 ? static_cast<std::uint32_t>(m_blockSize) : 0;
}

void BagPanel::SetChildState(std::int32_t state)
{
    m_window->SetElementState(kModeButton, static_cast<std::uint32_t>(state));
}

// The panel opens no second window; the flag switches its block view on or off.
void BagPanel::ShowAsOwnWindow(bool own)
{
    if (own)
        EnterBlockView();
    else
        LeaveBlockView();
}

std::uint32_t BagPanel::BagId() const
{
    return m_window->HasGrid() ? m_window->GridBagId() : 0;
}

std::vector<InventorySlot*> BagPanel::ListSlots() const
{
    return m_window->HasGrid() ? m_window->GridSlots() : std::vector<InventorySlot*>{};
}

std::vector<std::uint32_t> BagPanel::SlotNumbers() const
{
    std::vector<std::uint32_t> numbers;
    for (InventorySlot* slot : ListSlots())
        if (slot != nullptr) numbers.push_back(slot->SlotNumber());
    return numbers;
}

// Replaces the grid's numbers instead of adding to them, and leaves the block entries as they are.
void BagPanel::SetSlotNumbers(const std::vector<std::uint32_t>& slotNumbers)
{
    if (!m_window->HasGrid()) return;
    m_window->GridSetSlotNumbers(slotNumbers);
    Relayout();
}
