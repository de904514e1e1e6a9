/*
 * Keeps one bag window's item grid, its size limits and its block list in step with the slots the
 * bag holds. Changes to slots or columns end in Relayout, which reads the grid back and sizes the
 * window from it. Block entries exist only between EnterBlockView and LeaveBlockView, one per slot
 * and matched purely by position. Grid and block list are both optional, so methods test for them
 * and otherwise do nothing or answer with an empty result.
 */
#include "game/client/ui/gameplay/bags/BagPanel.h"

#include <algorithm>
#include <utility>

BagPanel::BagPanel(BagWindow& window, std::vector<std::uint32_t> blockStates, std::int32_t blockSize)
    : m_window(window), m_blockStates(std::move(blockStates)), m_blockSize(blockSize)
{
    // A new bag starts hidden until the manager opens it.
    m_window.SetVisible(false);
}

// The slot numbers go in before ApplyColumns, because the layout is computed from the slot count
// and the first slot's width. No block entries are made here; they come with EnterBlockView.
void BagPanel::Init(const std::vector<std::uint32_t>& slotNumbers, std::int32_t bagIndex)
{
    if (!m_window.HasGrid()) return;
    m_window.GridSetSlotNumbers(slotNumbers);
    m_bagIndex = bagIndex;
    ApplyColumns();
    m_window.SizeWidthToChildren();
}

// Only stores the choice; the window changes at the next ApplyColumns.
void BagPanel::SetColumns(std::int32_t columns)
{
    // A saved or typed value of zero or less would leave the grid without a row to fill.
    m_columns = std::max(columns, 1);
}

void BagPanel::ApplyColumns()
{
    m_columns = std::max(m_columns, 1);
    if (m_window.HasGrid()) m_window.GridSetColumns(m_columns);
    // Exactly one of the two decorations is shown: 3 columns give the narrow one, 4 or more the
    // wide one.
    const bool narrow = m_columns < kWideColumns;
    m_window.ShowElement(kNarrowDecoration, narrow);
    m_window.ShowElement(kWideDecoration, !narrow);
    Relayout();
}

// Must follow every change to the grid's slots or columns, since all sizes here are derived from
// what the grid holds now.
void BagPanel::Relayout()
{
    if (!m_window.HasGrid() || !m_window.HasBlockList()) return;
    std::int32_t width = m_window.Width();
    const auto n = static_cast<std::int32_t>(SlotCount());
    if (n > 0) {
        // The limit is the width of all slots in a single row: 10 slots of 36 with a margin of 5
        // give 360 + 10 + 1 = 371. An empty grid has no first slot to measure, so the present
        // width becomes the limit.
        width = m_window.GridFirstSlotWidth() * n + 2 * m_window.GridMargin() + 1;
        m_window.GridSizeToContent();
    }
    m_window.ShowElement(kFilledMark, n > 0);
    m_window.SetMaxWidth(width);
    m_window.SizeHeightToChildren();
    // The list takes the grid's column count so that entry i lies in the same row and column as
    // slot i.
    m_window.SetBlockListColumns(m_window.GridColumns());
}

// Appends entries for slots just added at the end of the grid. Does nothing while the list is
// hidden, so AddSlots can call it in either view.
void BagPanel::AddBlockEntries(std::uint32_t count)
{
    if (!m_window.HasBlockList() || !m_window.BlockListVisible()) return;
    // Without a block size or block states there is no block to number or colour: adding
    // entries would divide by zero.
    if (m_blockSize < 1 || m_blockStates.empty()) return;
    const std::uint32_t first = m_window.BlockEntryCount();
    for (std::uint32_t i = first; i < first + count; ++i) {
        // The block follows from the entry's position in the whole list, not in this batch. With a
        // block size of 15 and 14 entries present, adding two gives indexes 14 and 15, hence
        // blocks 0 and 1. Only the background state wraps round; the block number passed on does
        // not.
        const std::uint32_t block = i / static_cast<std::uint32_t>(m_blockSize);
        m_window.AppendBlockEntry(m_blockStates[block % m_blockStates.size()], m_bagIndex, block);
    }
    UpdateBlockDragFlags();
}

// Rewrites the state of all entries, which also removes a highlight. Needed after each change of
// the entry count, because the answer depends on the total: with blocks of 15, 15 entries are
// fixed and 16 are draggable.
void BagPanel::UpdateBlockDragFlags()
{
    if (m_bagIndex != 0 || !m_window.HasBlockList()) return;
    const std::uint32_t count = m_window.BlockEntryCount();
    // Bag 1 always keeps its last block.
    const bool draggable = m_blockSize >= 0 && count > static_cast<std::uint32_t>(m_blockSize);
    for (std::uint32_t i = 0; i < count; ++i) {
        m_window.SetBlockEntryDraggable(i, draggable);
        m_window.SetBlockEntryState(i, draggable ? kDraggableState : kFixedState);
    }
}

// Gives the half-open range [first, end). With 20 entries and blocks of 15, block 1 is [15, 20)
// and block 2 fails. A block starting exactly at the count succeeds with an empty range. On false
// the outputs are left unwritten.
bool BagPanel::BlockRange(std::uint32_t block, std::uint32_t& first, std::uint32_t& end) const
{
    if (m_blockSize < 1 || !m_window.HasBlockList()) return false;
    const std::uint64_t count = m_window.BlockEntryCount();
    // Multiplied in 64 bits so that a large block number cannot wrap round to a valid start. Past
    // the next check the value fits 32 bits again.
    const std::uint64_t start = std::uint64_t{block} * static_cast<std::uint64_t>(m_blockSize);
    if (start > count) return false;
    first = static_cast<std::uint32_t>(start);
    end = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, start + static_cast<std::uint64_t>(m_blockSize)));
    return true;
}

// Swaps between the draggable and highlight states only, so entries in another state, such as the
// fixed ones of the first bag, are never lit or changed.
void BagPanel::HighlightBlock(bool on, std::uint32_t block)
{
    std::uint32_t first = 0, end = 0;
    if (!BlockRange(block, first, end)) return;
    const std::uint32_t from = on ? kDraggableState : kHighlightState;
    const std::uint32_t to = on ? kHighlightState : kDraggableState;
    for (std::uint32_t i = first; i < end; ++i)
        if (m_window.BlockEntryState(i) == from) m_window.SetBlockEntryState(i, to);
}

void BagPanel::SetBlockState(std::uint32_t state, std::uint32_t block)
{
    std::uint32_t first = 0, end = 0;
    if (!BlockRange(block, first, end)) return;
    for (std::uint32_t i = first; i < end; ++i)
        m_window.SetBlockEntryState(i, state);
}

// Works on the grid rather than the block entries, so it needs no block list. Numbers are appended
// to what slotNumbersOut already holds, null slots are skipped, and true may still mean that
// nothing was added.
bool BagPanel::CollectBlockSlots(std::uint32_t block, std::vector<std::uint32_t>& slotNumbersOut) const
{
    if (m_blockSize < 1 || !m_window.HasGrid()) return false;
    const std::vector<InventorySlot*> slots = m_window.GridSlots();
    const std::uint64_t start = std::uint64_t{block} * static_cast<std::uint64_t>(m_blockSize);
    if (start > slots.size()) return false;
    const std::uint64_t end = std::min<std::uint64_t>(slots.size(), start + static_cast<std::uint64_t>(m_blockSize));
    for (std::uint64_t i = start; i < end; ++i)
        if (slots[i] != nullptr) slotNumbersOut.push_back(slots[i]->SlotNumber());
    return true;
}

// Expects an empty block list, as LeaveBlockView leaves it, because an entry is appended for every
// slot. The list must be made visible first: AddBlockEntries ignores a hidden one.
void BagPanel::EnterBlockView()
{
    m_window.SetVisible(true);
    m_window.ShowElement(kCloseButton, false);
    m_window.SetBlockListVisible(true);
    AddBlockEntries(SlotCount());
    m_window.SetElementDisabled(kModeButton, true);
    m_window.SetElementDisabled(kSecondButton, true);
}

void BagPanel::LeaveBlockView()
{
    // EnterBlockView shows even an empty bag; one still without slots is hidden again here.
    if (SlotCount() == 0) m_window.SetVisible(false);
    m_window.ShowElement(kCloseButton, true);
    if (!m_window.HasBlockList()) return;
    m_window.SetBlockListVisible(false);
    m_window.RemoveLastBlockEntries(m_window.BlockEntryCount());
    m_window.SetElementDisabled(kModeButton, false);
    m_window.SetElementDisabled(kSecondButton, false);
}

void BagPanel::OnColumnsAreaResized(std::int32_t width)
{
    if (SlotCount() == 0) return;
    const std::int32_t slotWidth = m_window.GridFirstSlotWidth();
    if (slotWidth <= 0) return;
    // Whole slots only: a width of 190 with slots of 36 gives 5 columns, and a width of 20 gives
    // 0, raised to 1.
    const std::int32_t columns = std::max(width / slotWidth, 1);
    // A resize that fits the same number of columns causes no new layout.
    if (columns == m_columns) return;
    m_columns = columns;
    ApplyColumns();
}

void BagPanel::AddSlots(const std::vector<std::uint32_t>& slotNumbers)
{
    if (!m_window.HasGrid()) return;
    m_window.GridAppendSlotNumbers(slotNumbers);
    Relayout();
    AddBlockEntries(static_cast<std::uint32_t>(slotNumbers.size()));
}

// Same steps as AddSlots, but for slot elements that already exist, such as those RemoveSlots
// returned from another bag.
void BagPanel::InsertSlotElements(const std::vector<InventorySlot*>& slots)
{
    if (!m_window.HasGrid()) return;
    m_window.GridAppendSlots(slots);
    Relayout();
    AddBlockEntries(static_cast<std::uint32_t>(slots.size()));
}

std::vector<InventorySlot*> BagPanel::RemoveSlots(const std::vector<std::uint32_t>& slotNumbers)
{
    if (!m_window.HasGrid()) return {};
    std::vector<InventorySlot*> removed = m_window.GridRemoveSlots(slotNumbers);
    Relayout();
    if (m_window.HasBlockList()) {
        // Entries carry only position data, so dropping as many from the end as slots were removed
        // leaves the rest correctly numbered. The minimum covers a list with fewer entries, such
        // as the empty one outside block view.
        const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(removed.size(), m_window.BlockEntryCount()));
        m_window.RemoveLastBlockEntries(count);
        UpdateBlockDragFlags();
    }
    return removed;
}

// Fetches the grid's whole slot vector to count it, null elements included.
std::uint32_t BagPanel::SlotCount() const
{
    return m_window.HasGrid() ? static_cast<std::uint32_t>(m_window.GridSlots().size()) : 0;
}

std::uint32_t BagPanel::PageSize() const
{
    return m_blockSize > 0 ? static_cast<std::uint32_t>(m_blockSize) : 0;
}

void BagPanel::SetChildState(std::int32_t state)
{
    m_window.SetElementState(kModeButton, static_cast<std::uint32_t>(state));
}

void BagPanel::ShowAsOwnWindow(bool own)
{
    if (own)
        EnterBlockView();
    else
        LeaveBlockView();
}

std::uint32_t BagPanel::BagId() const
{
    return m_window.HasGrid() ? m_window.GridBagId() : 0;
}

std::vector<InventorySlot*> BagPanel::ListSlots() const
{
    return m_window.HasGrid() ? m_window.GridSlots() : std::vector<InventorySlot*>{};
}

// Leaves out null slots, so the result can be shorter than SlotCount.
std::vector<std::uint32_t> BagPanel::SlotNumbers() const
{
    std::vector<std::uint32_t> numbers;
    for (InventorySlot* slot : ListSlots())
        if (slot != nullptr) numbers.push_back(slot->SlotNumber());
    return numbers;
}

void BagPanel::SetSlotNumbers(const std::vector<std::uint32_t>& slotNumbers)
{
    if (!m_window.HasGrid()) return;
    m_window.GridSetSlotNumbers(slotNumbers);
    Relayout();
}
