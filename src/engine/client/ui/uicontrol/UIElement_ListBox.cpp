/*
 * Keeps an ordered list of child elements, places them in a grid, and turns presses, drags and
 * move commands into one current item. m_items holds the full order; m_shown, rebuilt from it by
 * each layout, holds what gets a cell. Inserting and removing take indices into m_items, while
 * selecting, moving and scrolling take indices into m_shown. Changes set kLayoutNeededBit, and
 * Layout does its work when drawing, hit testing or cell lookup next calls it. A press runs from
 * HandleMessage through ItemAtPoint to SetCurrentItem; while kDraggingBit is set, OnPointerMove
 * repeats that path until OnInputUp ends it.
 */
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/file/DebugTrace.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/property/PropertyCollection.h"

namespace {

constexpr StateID kDropAcceptedState = 16;
constexpr StateID kDropRefusedState = 12;
constexpr StateID kDisabledState = 18;
constexpr std::uint32_t kSelectGroupCategory = 4;

// Linear search by pointer. The -1 for a missing element is relied on by callers: InsertItemAt
// reads it as "append", SetCurrentItem as "no current item".
template <class T> std::int32_t IndexIn(const std::vector<T*>& list, const UIElement* item)
{
    const auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : static_cast<std::int32_t>(it - list.begin());
}

// Adds the first count values, or all of them if count is larger. The total is kept in 64 bits and
// saturated at the end, so many large cells cannot wrap into a negative size. With widths 40, 60
// and 50, a count of 2 gives 100, the left edge of column 2.
std::int32_t Sum(const std::vector<std::int32_t>& values, std::size_t count)
{
    std::int64_t total = 0;
    for (std::size_t i = 0; i < count && i < values.size(); ++i)
        total += values[i];
    return SaturateToInt32(total);
}

} // namespace

UIElement* UIElement_ListBox::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    return new UIElement_ListBox(layout, desc);
}

UIElement_ListBox::~UIElement_ListBox()
{
    // Gives a still highlighted item its saved state back. m_hovered can be used here because
    // RemoveChild and ForgetRemoved clear it when that item leaves.
    EndHoverHighlight();
}

UIElement* UIElement_ListBox::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : UIElement_Scrollable::IsA(classNumber);
}

bool UIElement_ListBox::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Scrollable::DescribeProperties(out);
    // The call stands left of the && so that this class's category is described even when the base
    // reports failure.
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

bool UIElement_ListBox::VisibleOnly() const
{
    return IsPropertyTrue(listprop::kVisibleOnly);
}

// --------------------------------------------------------------------------- properties

void UIElement_ListBox::ApplyProperty(const PropertyValue& value)
{
    // The base goes first, so the property reads further down, such as IsPropertyTrue, run after
    // it has handled the value.
    UIElement_Scrollable::ApplyProperty(value);
    const PropertyID id = value.GetPropertyID();
    struct FlagProperty {
        PropertyID id;
        std::uint32_t bit;
    };
    static constexpr FlagProperty kFlags[] = {
        {listprop::kRowFlow, kRowFlowBit},
        {listprop::kSelectOnPress, kSelectOnPressBit},
        {listprop::kDragItems, kDragItemsBit},
        {listprop::kDropHighlight, kDropHighlightBit},
        {listprop::kStatesFollowSelection, kStatesFollowBit},
        {listprop::kReversed, kReversedBit},
        {listprop::kNotifyAdded, kNotifyAddedBit},
        {listprop::kNotifyRemoved, kNotifyRemovedBit},
        {listprop::kVerticalFlip, kVerticalFlipBit},
        {listprop::kOwnSizeAdvance, kOwnSizeBit},
    };
    for (const FlagProperty& flag : kFlags) {
        if (flag.id != id) continue;
        bool on = false;
        // A value that does not read as a bool leaves on at false and so clears the bit.
        value.GetBool(on);
        m_listFlags = on ? (m_listFlags | flag.bit) : (m_listFlags & ~flag.bit);
    }
    if (id == listprop::kRowFlow || id == listprop::kColumns || id == listprop::kVisibleOnly) MarkLayoutNeeded();
    if (id == listprop::kRows) MarkLayoutNeeded();
    if (id == listprop::kGap) {
        std::int32_t gap = 0;
        // A value that is not an integer keeps the previous gap.
        if (value.GetInt(gap)) m_gap = gap;
        MarkLayoutNeeded();
    }
    // Items are made only when kTemplates itself is applied and kCreateFromTemplates reads true at
    // that moment. Applying the list again appends a further set; items made earlier stay.
    if (id == listprop::kTemplates && IsPropertyTrue(listprop::kCreateFromTemplates)) {
        std::uint32_t count = 0;
        if (value.GetArraySize(count))
            for (std::uint32_t i = 0; i < count; ++i) {
                PropertyValue entry;
                if (value.GetArrayElement(i, entry)) CreateFromTemplate(entry, nullptr);
            }
    }
}

void UIElement_ListBox::SetState(StateID state)
{
    UIElement_Scrollable::SetState(state);
    // ComputeMouseEnabled depends on the state, so the answer has to be worked out again after
    // each change, for example on entering or leaving kDisabledState.
    SetMouseEnabled(ComputeMouseEnabled());
}

bool UIElement_ListBox::ComputeMouseEnabled() const
{
    // With kF1MouseEnabledOnly set, the flag in the second word decides alone; neither the state
    // nor kSelectOnPressBit counts. Otherwise select on press is enough to take the mouse even
    // where the base would not, except in the disabled state.
    if ((GetFlags1() & kF1MouseEnabledOnly) != 0) return (GetFlags2() & kF2MouseEnabled) != 0;
    return ((m_listFlags & kSelectOnPressBit) != 0 || UIElement_Scrollable::ComputeMouseEnabled()) &&
           GetState() != kDisabledState;
}

void UIElement_ListBox::SetSize(std::int32_t width, std::int32_t height)
{
    const std::int32_t oldWidth = GetWidth(), oldHeight = GetHeight();
    UIElement_Scrollable::SetSize(width, height);
    // Compares the size that resulted, not the one asked for. A new size matters even if no item
    // changed, because reversed and flipped layouts start from the right or bottom edge.
    if (GetWidth() != oldWidth || GetHeight() != oldHeight) MarkLayoutNeeded();
}

void UIElement_ListBox::OnChildResized(UIElement&)
{
    // Column widths and row heights are the maximum over their items, so one resized item can move
    // all that follow it.
    MarkLayoutNeeded();
}

// Drops every pointer to a child that leaves. The current item is cleared directly rather than
// through SetCurrentItem, so no state is set on the departing child and no message goes out;
// OnItemLost is the hook for derived classes. For RemoveItemAt the search finds nothing, since the
// item is already out of m_items by then.
void UIElement_ListBox::RemoveChild(UIElement* child)
{
    UIElement_Scrollable::RemoveChild(child);
    const auto item = std::find(m_items.begin(), m_items.end(), child);
    if (child == nullptr || item == m_items.end()) return;
    m_items.erase(item);
    m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), child), m_shown.end());
    if (child == m_current) m_current = nullptr;
    if (child == m_hovered) {
        m_hovered = nullptr;
        m_listFlags &= ~kHoverHighlightBit;
    }
    MarkLayoutNeeded();
    OnItemLost(child);
}

void UIElement_ListBox::BeginDraw()
{
    Layout(-1, -1);
}

// --------------------------------------------------------------------------- scrolling

void UIElement_ListBox::OnScrolled()
{
    // Item positions have the scroll offset subtracted in Layout, so scrolling takes effect only
    // by placing the items again.
    MarkLayoutNeeded();
    Invalidate();
}

// A page is the visible size. A single step is the average column or row, at most one page:
// content 300 high in 10 rows steps by 30. Backward steps are negative, and before any layout has
// produced columns or rows a single step is 0.
std::int32_t UIElement_ListBox::GetScrollStep(bool horizontal, bool forward, bool page)
{
    const std::int32_t size = horizontal ? GetWidth() : GetHeight();
    std::int32_t step = size;
    if (!page) {
        const std::int32_t count = horizontal ? m_columns : m_rows;
        if (count <= 0) return 0;
        step = std::min((horizontal ? GetContentWidth() : GetContentHeight()) / count, size);
    }
    return forward ? step : -step;
}

// --------------------------------------------------------------------------- layout

void UIElement_ListBox::RebuildShownItems()
{
    const bool visibleOnly = VisibleOnly();
    m_shown.clear();
    for (UIElement* item : m_items)
        if (item != nullptr && (!visibleOnly || item->IsVisible())) m_shown.push_back(item);
}

// Works in two passes over m_shown: the first measures each column and row, the second places the
// items. The passes must walk the cells in the same order, or items would be placed with another
// cell's size.
void UIElement_ListBox::Layout(std::int32_t widthSum, std::int32_t heightSum)
{
    if (!IsLayoutNeeded()) return;
    // Cleared before the work starts, so that calls made from inside, such as SelectIndex reaching
    // CellOrigin, do not lay out again, and so that a change made meanwhile can set it anew for
    // the next call.
    m_listFlags &= ~kLayoutNeededBit;
    Invalidate();
    RebuildShownItems();
    // A current item that has been hidden or is otherwise no longer shown is deselected, and
    // listeners are told. This has to follow the rebuild, which decides what is shown.
    if (m_current != nullptr && ShownIndexOf(m_current) < 0) SelectIndex(-1, true);

    const std::int32_t n = static_cast<std::int32_t>(m_shown.size());
    const bool rowFlow = (m_listFlags & kRowFlowBit) != 0;
    std::int32_t asked = 0;
    GetIntProperty(rowFlow ? listprop::kColumns : listprop::kRows, asked);
    // The property limits the cells along the flow, and the other count is rounded up. With 7
    // items and 3 columns in row flow, along is 3 and across is (7 + 2) / 3 = 3 rows. Zero or less
    // puts everything in one line, and an empty list gives 0 by 0 without dividing.
    const std::int32_t along = asked <= 0 ? n : std::min(asked, n);
    const std::int32_t across = along == 0 ? 0 : (n + along - 1) / along;
    m_columns = rowFlow ? along : across;
    m_rows = rowFlow ? across : along;

    m_columnWidths.assign(static_cast<std::size_t>(m_columns), 0);
    m_rowHeights.assign(static_cast<std::size_t>(m_rows), 0);
    std::int32_t column = 0, row = 0;
    for (UIElement* item : m_shown) {
        if (column < m_columns && row < m_rows) {
            // Takes the maximum, so the widest item sets the column and the tallest, below, sets
            // the row.
            m_columnWidths[static_cast<std::size_t>(column)] =
                std::max(m_columnWidths[static_cast<std::size_t>(column)], ItemWidth(item));
            m_rowHeights[static_cast<std::size_t>(row)] =
                std::max(m_rowHeights[static_cast<std::size_t>(row)], ItemHeight(item));
        }
        if (rowFlow) {
            if (++column >= m_columns) column = 0, ++row;
        } else if (++row >= m_rows) {
            row = 0, ++column;
        }
    }

    // A sum passed by the caller replaces only the content size given to the scrolling base; the
    // cells are still sized from the items.
    const std::int32_t contentWidth = widthSum == -1 ? Sum(m_columnWidths, m_columnWidths.size()) : widthSum;
    const std::int32_t contentHeight = heightSum == -1 ? Sum(m_rowHeights, m_rowHeights.size()) : heightSum;
    SetContentSize(contentWidth, contentHeight);

    const bool reversed = (m_listFlags & kReversedBit) != 0;
    const bool flipped = (m_listFlags & kVerticalFlipBit) != 0;
    const bool ownSize = (m_listFlags & kOwnSizeBit) != 0;
    const std::int32_t firstWidth = m_columnWidths.empty() ? 0 : m_columnWidths.front();
    const std::int32_t firstHeight = m_rowHeights.empty() ? 0 : m_rowHeights.front();
    // A reversed list starts with its first column against the right edge: in a width of 200 with
    // columns of 50, items start at 150, 100 and 50 when unscrolled. The vertical start does the
    // same with the bottom edge, but only when rows run upwards.
    const std::int32_t startX = -GetScrollX() + (reversed ? GetWidth() - firstWidth : 0);
    const std::int32_t startY = -GetScrollY() + (reversed != flipped ? GetHeight() - firstHeight : 0);
    // Rows go down unless exactly one of reversed and flipped is set; columns go right unless reversed.
    const bool up = reversed != flipped;
    std::int32_t x = startX, y = startY, gapTotal = 0;
    column = 0, row = 0;
    for (UIElement* item : m_shown) {
        // An item that is not a child at this moment is neither placed nor advances the cell, so
        // the next child takes its position.
        if (!HasChild(item)) continue;
        PlaceItem(item, x, y);
        // With own sizes the position advances by the item just placed, giving uneven edges;
        // otherwise by the whole column or row, which keeps the grid aligned.
        const std::int32_t cellWidth =
            ownSize ? ItemWidth(item) : m_columnWidths[static_cast<std::size_t>(std::min(column, m_columns - 1))];
        const std::int32_t cellHeight =
            ownSize ? ItemHeight(item) : m_rowHeights[static_cast<std::size_t>(std::min(row, m_rows - 1))];
        if (rowFlow) {
            if (++column >= m_columns) {
                column = 0, ++row;
                // The gap accumulates with each finished line and shifts where the next one starts
                // along the flow. With a gap of 5 in unreversed, unscrolled row flow, the second
                // row begins at x 5 and the third at x 10.
                gapTotal += m_gap;
                const std::int32_t nextWidth = firstWidth;
                x = reversed ? GetWidth() - GetScrollX() - nextWidth - gapTotal : gapTotal - GetScrollX();
                // With own sizes, the height used to step to the next row is that of the row's
                // last item.
                y += up ? -cellHeight : cellHeight;
            } else {
                x += reversed ? -cellWidth : cellWidth;
            }
        } else {
            if (++row >= m_rows) {
                row = 0, ++column;
                gapTotal += m_gap;
                // Column flow mirrors the branch above: a full column returns y to its start,
                // moved by the gap, and x goes on by one cell.
                y = up ? GetHeight() - GetScrollY() - firstHeight - gapTotal : gapTotal - GetScrollY();
                x += reversed ? -cellWidth : cellWidth;
            } else {
                y += up ? -cellHeight : cellHeight;
            }
        }
    }
    // The items may have moved under a pointer that stood still, so no pointer event would show
    // that another element is now below it.
    if ((GetFlags2() & kF2PointerInside) != 0)
        if (UIElementManager* manager = GetUIElementManager()) manager->MarkHoverForReevaluation();
}

// Virtual, as are ItemHeight and PlaceItem, so a derived list can change how items are measured or
// positioned without replacing Layout. Null counts as size 0.
std::int32_t UIElement_ListBox::ItemWidth(UIElement* item)
{
    return item != nullptr ? item->GetWidth() : 0;
}

std::int32_t UIElement_ListBox::ItemHeight(UIElement* item)
{
    return item != nullptr ? item->GetHeight() : 0;
}

void UIElement_ListBox::PlaceItem(UIElement* item, std::int32_t x, std::int32_t y)
{
    if (item != nullptr) item->SetPosition(x, y);
}

// --------------------------------------------------------------------------- current item

std::int32_t UIElement_ListBox::IndexOfItem(const UIElement* item) const
{
    return IndexIn(m_items, item);
}

std::int32_t UIElement_ListBox::ShownIndexOf(const UIElement* item) const
{
    return IndexIn(m_shown, item);
}

UIElement* UIElement_ListBox::GetItem(std::int32_t index) const
{
    return index >= 0 && index < GetItemCount() ? m_items[static_cast<std::size_t>(index)] : nullptr;
}

UIElement* UIElement_ListBox::GetShownItem(std::int32_t index) const
{
    return index >= 0 && index < GetShownCount() ? m_shown[static_cast<std::size_t>(index)] : nullptr;
}

// Only an item in m_shown can become current; any other one, or null, leaves none. With visible
// items only, a newly inserted item enters m_shown at the next layout, so lay out before selecting
// it.
void UIElement_ListBox::SetCurrentItem(UIElement* item, bool notify)
{
    if (item == m_current) {
        // Choosing the current item again changes nothing but has its own message, so listeners
        // can react to a repeated choice.
        if (notify) SendMessage(listmsg::kChosenAgain, reinterpret_cast<std::uintptr_t>(item), 0);
        return;
    }
    UIElement* old = m_current;
    const std::int32_t index = ShownIndexOf(item);
    // Set before the states and the message, so code reached from them already sees the new
    // current item.
    m_current = index >= 0 ? item : nullptr;
    if ((m_listFlags & kStatesFollowBit) != 0) {
        std::uint32_t state = 0;
        // The old item is deselected before the new one is selected. Each state is set only if its
        // property exists, so a list may define just one of them.
        if (old != nullptr && GetEnumProperty(listprop::kDeselectedState, state)) old->SetState(state);
        if (m_current != nullptr && GetEnumProperty(listprop::kSelectedState, state)) m_current->SetState(state);
    }
    // The first parameter is the index among shown items as 32 unsigned bits, so "none" arrives as
    // 0xFFFFFFFF together with a null item.
    if (notify)
        SendMessage(listmsg::kCurrentChanged, static_cast<std::uintptr_t>(static_cast<std::uint32_t>(index)),
                    reinterpret_cast<std::uintptr_t>(m_current));
}

void UIElement_ListBox::SelectIndex(std::int32_t index, bool notify)
{
    // An index out of range yields null and clears the current item; the scroll after it then does
    // nothing.
    SetCurrentItem(GetShownItem(index), notify);
    ScrollToItem(index);
}

// Steps through the shown items and wraps to the last or first one, not to the same column or row.
// With 7 items in 3 columns, moving down from index 5 gives 8 and so lands on 0. With no current
// item the start is -1, so a step of 1 reaches the first item and a step of -1 the last.
bool UIElement_ListBox::Move(std::int32_t delta)
{
    const std::int32_t count = GetShownCount();
    std::int32_t index = ShownIndexOf(m_current) + delta;
    if (index < 0) index = count - 1;
    if (index >= count) index = 0;
    SelectIndex(index, true);
    return true;
}

bool UIElement_ListBox::MoveUp()
{
    // In row flow neighbours in m_shown lie side by side, so one row up is a whole row of items
    // back. In column flow they lie above each other and one step is enough. The left and right
    // moves swap these roles.
    return Move((m_listFlags & kRowFlowBit) != 0 ? -m_columns : -1);
}

bool UIElement_ListBox::MoveDown()
{
    return Move((m_listFlags & kRowFlowBit) != 0 ? m_columns : 1);
}

bool UIElement_ListBox::MoveLeft()
{
    return Move((m_listFlags & kRowFlowBit) != 0 ? -1 : -m_rows);
}

bool UIElement_ListBox::MoveRight()
{
    return Move((m_listFlags & kRowFlowBit) != 0 ? 1 : m_rows);
}

UIElement* UIElement_ListBox::ItemAtPoint(std::int32_t x, std::int32_t y)
{
    if (m_items.empty()) return nullptr;
    const std::array<float, 3> scale = GetUIScale();
    // The point comes in scaled units while width and height are unscaled. At scale 2 an x of 150
    // is tested as 75 against a width of 100. A zero scale is skipped to avoid dividing by it.
    const std::int32_t ux = scale[0] != 0.0f ? static_cast<std::int32_t>(static_cast<float>(x) / scale[0]) : x;
    const std::int32_t uy = scale[1] != 0.0f ? static_cast<std::int32_t>(static_cast<float>(y) / scale[1]) : y;
    if (ux < 0 || uy < 0 || ux >= GetWidth() || uy >= GetHeight()) return nullptr;
    // Pending changes are laid out first, or the test would use old positions.
    Layout(-1, -1);
    // Uses the original x and y, since the items' rectangles are scaled. Where items overlap, the
    // first in order wins.
    for (UIElement* item : m_shown)
        if (item->GetScaledRect().Contains(x, y)) return item;
    return nullptr;
}

UIElement* UIElement_ListBox::ItemAtPointer()
{
    if ((GetFlags2() & kF2PointerInside) == 0) return nullptr;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr || manager->GetInputServices() == nullptr) return nullptr;
    std::int32_t sx = 0, sy = 0, lx = 0, ly = 0;
    manager->GetInputServices()->GetCursor(sx, sy);
    ScreenToLocal(sx, sy, lx, ly);
    return ItemAtPoint(lx, ly);
}

// --------------------------------------------------------------------------- items

bool UIElement_ListBox::AppendItem(UIElement* item)
{
    return InsertItemAt(item, GetItemCount());
}

bool UIElement_ListBox::InsertItemBefore(UIElement* item, UIElement* before)
{
    if (item == nullptr || before == nullptr) return false;
    // If before is not an item of this list, its index is -1 and the new item goes to the end.
    return InsertItemAt(item, IndexOfItem(before));
}

// Makes the element a child and an item. An index outside 0 to the count appends. An element
// already listed reports success but keeps its old place, so this cannot be used to reorder.
bool UIElement_ListBox::InsertItemAt(UIElement* item, std::int32_t index)
{
    if (item == nullptr) return false;
    item->SetParent(this);
    if (IndexOfItem(item) >= 0) return true;
    const std::int32_t count = GetItemCount();
    const std::int32_t at = index < 0 || index > count ? count : index;
    m_items.insert(m_items.begin() + at, item);
    // Without the visible-only filter, m_shown can follow at once and the item is selectable
    // before the next layout. With the filter, the rebuild decides whether it belongs there.
    if (!VisibleOnly()) {
        const std::int32_t shownAt = std::min(at, GetShownCount());
        m_shown.insert(m_shown.begin() + shownAt, item);
    }
    MarkLayoutNeeded();
    if ((m_listFlags & kNotifyAddedBit) != 0)
        SendMessage(listmsg::kItemAdded, reinterpret_cast<std::uintptr_t>(item), 0);
    return true;
}

UIElement* UIElement_ListBox::RemoveItem(UIElement* item)
{
    const std::int32_t index = IndexOfItem(item);
    return index >= 0 ? RemoveItemAt(index) : nullptr;
}

void UIElement_ListBox::ForgetRemoved(UIElement* item)
{
    // No message is sent, but the item still gets its deselected state if states follow the
    // selection, which is why this runs while the item is still listed.
    if (item == m_current) SetCurrentItem(nullptr, false);
    if (item == m_hovered) {
        m_hovered = nullptr;
        m_listFlags &= ~kHoverHighlightBit;
    }
}

// Takes the item out and hands it to the caller without a parent and not destroyed; the caller
// then destroys it or puts it elsewhere.
UIElement* UIElement_ListBox::RemoveItemAt(std::int32_t index)
{
    UIElement* item = GetItem(index);
    if (item == nullptr) return nullptr;
    ForgetRemoved(item);
    m_items.erase(m_items.begin() + index);
    // Also with visible items only: the shown list must not keep an element that may now go.
    m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), item), m_shown.end());
    MarkLayoutNeeded();
    // Comes after the item has left both lists, so a RemoveChild call caused by the parent change
    // finds nothing to do and OnItemLost does not run for a deliberate removal.
    item->SetParent(nullptr);
    if ((m_listFlags & kNotifyRemovedBit) != 0)
        SendMessage(listmsg::kItemRemoved, reinterpret_cast<std::uintptr_t>(item), 0);
    return item;
}

// Clears everything in one go: neither kItemRemoved nor kCurrentChanged is sent, whatever the
// flags say.
bool UIElement_ListBox::ClearItems()
{
    for (UIElement* item : m_items)
        if (item != nullptr) item->DestroyLater();
    m_items.clear();
    m_shown.clear();
    m_current = nullptr;
    m_hovered = nullptr;
    m_listFlags &= ~kHoverHighlightBit;
    MarkLayoutNeeded();
    return true;
}

void UIElement_ListBox::SortItems(const Comparator& comparator)
{
    if (!comparator) return;
    // Game code and scripts supply the comparator, which may answer anything (always true, at
    // random): the library's sorts walk past the array's ends on such answers, so a merge sort
    // whose every step is bounded by indices does the work, stable for a proper ordering. It
    // sorts a copy: a comparator that changes the items leaves them as it made them.
    const std::vector<UIElement*> before = m_items;
    std::vector<UIElement*> work = before, spare(before.size());
    // Merges sorted runs of 1, 2, 4 and so on. With 3 items, the first pass orders items 0 and 1
    // and copies item 2 alone; the second merges the pair with it. The limits on middle and right
    // cover such short last runs.
    for (std::size_t width = 1; width < work.size(); width *= 2) {
        for (std::size_t left = 0; left < work.size(); left += 2 * width) {
            const std::size_t middle = std::min(left + width, work.size());
            const std::size_t right = std::min(left + 2 * width, work.size());
            // The right run gives an item only when it must go before the left one; on a tie the
            // left goes first, which keeps equal items in order.
            std::size_t a = left, b = middle, out = left;
            while (a < middle && b < right) spare[out++] = comparator(work[b], work[a]) ? work[b++] : work[a++];
            while (a < middle) spare[out++] = work[a++];
            while (b < right) spare[out++] = work[b++];
        }
        // Each pass reads work and writes spare, so the swap makes the merged result the input of
        // the next pass and leaves the final order in work.
        work.swap(spare);
    }
    if (m_items == before) m_items.swap(work);
    // m_shown still has the old order until the layout rebuilds it. The current item is held by
    // pointer, so it stays current though its index may change.
    MarkLayoutNeeded();
}

bool UIElement_ListBox::RemoveAndDestroyItem(UIElement* item)
{
    UIElement* removed = RemoveItem(item);
    if (removed == nullptr) return false;
    removed->DestroyLater();
    return true;
}

bool UIElement_ListBox::RemoveAndDestroyItemAt(std::int32_t index)
{
    UIElement* removed = RemoveItemAt(index);
    if (removed == nullptr) return false;
    removed->DestroyLater();
    return true;
}

// --------------------------------------------------------------------------- templates

UIElement* UIElement_ListBox::CreateFromTemplate(const PropertyValue& entry, UIElement* before)
{
    const PropertyCollection* fields = entry.GetSubCollection();
    if (fields == nullptr) return nullptr;
    PropertyValue layoutValue, idValue;
    std::uint32_t layout = 0, id = 0;
    if (!fields->Get(listprop::kTemplateLayout, layoutValue) || !layoutValue.GetUInt(layout)) return nullptr;
    if (!fields->Get(listprop::kTemplateId, idValue) || !idValue.GetEnum(id)) return nullptr;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return nullptr;
    UIElement* item = manager->CreateElementFromLayout(this, layout, id);
    if (item == nullptr) return nullptr;
    const bool inserted = before != nullptr ? InsertItemBefore(item, before) : AppendItem(item);
    // The insert operations are virtual and an override may refuse the element. It was created
    // with this list box as parent, so it is destroyed rather than left as a child that is no
    // item.
    if (!inserted) {
        item->DestroyLater();
        return nullptr;
    }
    return item;
}

// Uses the first entry with the given id and skips malformed ones. Null means no match or failed
// creation.
UIElement* UIElement_ListBox::CreateItemFromTemplate(std::uint32_t templateId, UIElement* before)
{
    PropertyValue templates;
    if (!GetProperty(listprop::kTemplates, templates)) return nullptr;
    std::uint32_t count = 0;
    templates.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry, idValue;
        if (!templates.GetArrayElement(i, entry)) continue;
        const PropertyCollection* fields = entry.GetSubCollection();
        std::uint32_t id = 0;
        if (fields != nullptr && fields->Get(listprop::kTemplateId, idValue) && idValue.GetEnum(id) && id == templateId)
            return CreateFromTemplate(entry, before);
    }
    return nullptr;
}

UIElement* UIElement_ListBox::CreateItemFromTemplateAt(std::uint32_t templateIndex, UIElement* before)
{
    PropertyValue templates, entry;
    if (!GetProperty(listprop::kTemplates, templates) || !templates.GetArrayElement(templateIndex, entry))
        return nullptr;
    return CreateFromTemplate(entry, before);
}

// --------------------------------------------------------------------------- scrolling to items

std::int32_t UIElement_ListBox::ColumnOfItem(std::int32_t index) const
{
    if (m_rows <= 0 || m_columns <= 0) {
        DebugTrace("UIElement_ListBox::ColumnOfItem: The number of calculated rows [%d] and/or columns [%d] do not "
                   "reflect the number of items [%d] in the list box. UpateLayout needs to be called to re-calculate "
                   "the number of rows and columns.",
                   m_rows, m_columns, GetItemCount());
        return -1;
    }
    // The index counts shown items and relates to the last layout. Index 7 in a grid of 3 columns
    // and 3 rows is column 1, row 2 in row flow, and column 2, row 1 in column flow.
    if (index < 0 || index >= GetShownCount()) return -1;
    return (m_listFlags & kRowFlowBit) != 0 ? index % m_columns : index / m_rows;
}

std::int32_t UIElement_ListBox::RowOfItem(std::int32_t index) const
{
    if (m_rows <= 0 || m_columns <= 0) {
        DebugTrace("UIElement_ListBox::RowOfItem: The number of calculated rows [%d] and/or columns [%d] do not "
                   "reflect the number of items [%d] in the list box. UpateLayout needs to be called to re-calculate "
                   "the number of rows and columns.",
                   m_rows, m_columns, GetItemCount());
        return -1;
    }
    if (index < 0 || index >= GetShownCount()) return -1;
    return (m_listFlags & kRowFlowBit) != 0 ? index / m_columns : index % m_rows;
}

bool UIElement_ListBox::CellOrigin(std::int32_t index, std::int32_t& x, std::int32_t& y)
{
    // The range is tested again in ColumnOfItem and RowOfItem, because the layout in between may
    // rebuild m_shown with fewer items.
    if (index < 0 || index >= GetShownCount()) return false;
    Layout(-1, -1);
    const std::int32_t column = ColumnOfItem(index), row = RowOfItem(index);
    if (column < 0 || row < 0) return false;
    // The origin is the sum of the columns and rows before the cell, in content coordinates, so it
    // can be used directly as a scroll position.
    x = Sum(m_columnWidths, static_cast<std::size_t>(column));
    y = Sum(m_rowHeights, static_cast<std::size_t>(row));
    return true;
}

void UIElement_ListBox::ScrollToItem(std::int32_t index)
{
    std::int32_t x = 0, y = 0;
    if (CellOrigin(index, x, y)) SetScrollPosition(x, y);
}

// Scrolls only when needed. An item above or left of the view is brought to its top left corner.
// One past the right or bottom edge is moved in just far enough: at y 120 and height 20 in a view
// 100 high, the scroll goes to 40.
void UIElement_ListBox::EnsureItemVisible(std::int32_t index)
{
    std::int32_t x = 0, y = 0;
    if (!CellOrigin(index, x, y)) return;
    UIElement* item = GetShownItem(index);
    const std::int32_t w = ItemWidth(item), h = ItemHeight(item);
    if (x >= GetScrollX() && y >= GetScrollY()) {
        if (x + w > GetScrollX() + GetWidth())
            SetScrollPosition(x + w - GetWidth(), GetScrollY());
        else if (y + h > GetScrollY() + GetHeight())
            SetScrollPosition(GetScrollX(), y + h - GetHeight());
        return;
    }
    SetScrollPosition(x, y);
}

void UIElement_ListBox::ScrollToRow(std::int32_t rows)
{
    // A negative count sums all rows and so asks for the end of the content. Otherwise the given
    // number of rows is scrolled past: with rows of 20, a count of 3 gives 60. The heights are
    // those of the last layout.
    const std::size_t count = rows < 0 ? m_rowHeights.size() : static_cast<std::size_t>(rows);
    SetScrollPosition(GetScrollX(), Sum(m_rowHeights, count));
}

// --------------------------------------------------------------------------- input and hover

int UIElement_ListBox::HandleMessage(UIMessage& message)
{
    if (message.type == uimsg::kInputDown && message.param1 == uiaction::kSelect &&
        (m_listFlags & kSelectOnPressBit) != 0) {
        // The press may come up from an item that takes the pointer itself, in the item's own
        // coordinates: the row is found from where it fell on the screen.
        std::int32_t x = message.localX, y = message.localY;
        if (message.target != nullptr && message.target != this) ScreenToLocal(message.screenX, message.screenY, x, y);
        if (UIElement* item = ItemAtPoint(x, y)) SetCurrentItem(item, true);
        // An item drag starts once, while the action group of the select action is active.
        if ((m_listFlags & kDragItemsBit) != 0 && (m_listFlags & kDraggingBit) == 0) {
            CInputManager& input = CInputManager::Get();
            float value[4] = {0, 0, 0, 0};
            if (input.IsInitialized() && input.GetGroupValue(kSelectGroupCategory, uiaction::kSelect, value, 0)) {
                // Capture keeps pointer moves coming to the list box rather than to the item under
                // the pointer, so OnPointerMove can carry the selection along.
                if (UIInputRouter* router = GetUIInputRouter()) router->SetCapture(this);
                m_listFlags |= kDraggingBit;
            }
        }
    } else if (message.type == uimsg::kVisibility && VisibleOnly() && message.target != nullptr &&
               message.target->GetParent() == this) {
        // Showing or hiding a child changes the grid only when hidden items are left out;
        // otherwise it keeps its cell. Invalidate asks for the draw that runs the layout.
        MarkLayoutNeeded();
        Invalidate();
    }
    return UIElement_Scrollable::HandleMessage(message);
}

// Moves the drop highlight to another item, or to none for null. The former item gets its state
// back before the new one's is saved, and m_hoveredSavedState means something only while m_hovered
// is set. Disabled items are never highlighted.
void UIElement_ListBox::SetHoveredItem(UIElement* item)
{
    if (item == m_hovered) return;
    if (m_hovered != nullptr) m_hovered->SetState(m_hoveredSavedState);
    m_hovered = nullptr;
    if (item == nullptr || item->GetState() == kDisabledState) return;
    m_hovered = item;
    m_hoveredSavedState = item->GetState();
    const UIInputRouter* router = GetUIInputRouter();
    const void* dragged = router != nullptr ? router->GetDragProxy() : nullptr;
    // The drop counts as accepted only if an object is being dragged, this list box accepts it and
    // kNoDrop is not set.
    const bool accepted = dragged != nullptr && AcceptsDraggedObject(dragged) && !IsPropertyTrue(uiprop::kNoDrop);
    item->SetState(accepted ? kDropAcceptedState : kDropRefusedState);
}

void UIElement_ListBox::EndHoverHighlight()
{
    if (m_hovered != nullptr) m_hovered->SetState(m_hoveredSavedState);
    m_hovered = nullptr;
    m_listFlags &= ~kHoverHighlightBit;
}

bool UIElement_ListBox::SetHovered(bool hovered)
{
    const bool result = UIElement_Scrollable::SetHovered(hovered);
    if (!hovered) {
        // Leaving the list box ends the highlight, as no further move over it would restore the
        // item's state.
        EndHoverHighlight();
    } else if ((m_listFlags & kDropHighlightBit) != 0 && IsDropTarget()) {
        // Only a drag in progress is highlighted.
        const UIInputRouter* router = GetUIInputRouter();
        if (router != nullptr && router->IsDragging() && router->GetDragProxy() != nullptr)
            m_listFlags |= kHoverHighlightBit;
    }
    return result;
}

bool UIElement_ListBox::OnPointerMove(std::int32_t x, std::int32_t y)
{
    const bool result = UIElement_Scrollable::OnPointerMove(x, y);
    if ((m_listFlags & (kHoverHighlightBit | kDraggingBit)) == 0) return result;
    // The pointer comes in screen coordinates; the items are placed in the list box's own.
    std::int32_t localX = x, localY = y;
    ScreenToLocal(x, y, localX, localY);
    // A point over no item gives null, which removes the highlight from the last one.
    if ((m_listFlags & kHoverHighlightBit) != 0) SetHoveredItem(ItemAtPoint(localX, localY));
    if ((m_listFlags & kDraggingBit) != 0) {
        UIElement* item = ItemAtPoint(localX, localY);
        // The current item is left out because selecting it again would send kChosenAgain on every
        // small move. Over empty space the last choice stays.
        if (item != nullptr && item != m_current) SetCurrentItem(item, true);
    }
    return result;
}

bool UIElement_ListBox::OnInputUp(std::int32_t x, std::int32_t y, std::uint32_t action)
{
    // Tested before the bit is cleared, since the bit is what tells that a drag took the capture.
    if ((m_listFlags & kDraggingBit) != 0)
        if (UIInputRouter* router = GetUIInputRouter()) router->ReleaseCapture(this);
    m_listFlags &= ~kDraggingBit;
    EndHoverHighlight();
    return UIElement_Scrollable::OnInputUp(x, y, action);
}
