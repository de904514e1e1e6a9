// The caret, selections, editing commands, clipboard, typed characters and IME compositions of
// the text element.
#include <algorithm>
#include <string>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_ScrollBar.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"

namespace {

// Action numbers that HandleEditingAction matches. They are separate from the codes 0 to 11 that
// MoveCaret takes: kLineUp arrives as 29 and becomes code 10.
enum EditAction : std::uint32_t {
    kCut = 8,
    kLineUp = 29,
    kWordRight = 37,
    kPageUp = 49,
    kTextStart = 56,
    kLineEnd = 57,
    kLineStart = 58,
    kDelete = 75,
    kTextEnd = 84,
    kBackspace = 99,
    kPaste = 100,
    kRight = 108,
    kLineDown = 113,
    kLeft = 127,
    kRelease145 = 145,
    kPageDown = 146,
    kRelease162 = 162,
    kWordLeft = 163,
    kCopy = 170,
};

} // namespace

// Mode 1 extends the selection and mode 0 extends it only while dragging or with Shift down. Any
// other mode, such as the 2 used by the composition code, moves the caret plainly and ends a
// selection.
bool UIElement_Text::SetCaret(std::uint32_t position, std::uint32_t mode)
{
    const bool extend = mode == 1 || (mode == 0 && ((m_state & kDraggingBit) != 0 || GetUITextHost().IsShiftDown()));
    // A new selection is anchored at the old caret, so this has to run before m_caret changes.
    // With the caret at 3 and Shift held, a move to 4 gives anchor 3 and end 4. An element that is
    // not selectable just moves its caret.
    if (extend && (m_state & kSelectionBit) == 0 && IsSelectable()) {
        SetStateBit(kSelectionBit, true);
        m_anchor = m_selectionEnd = m_caret;
    }
    if (!extend && (m_state & kSelectionBit) != 0) LeaveSelectionMode();
    m_caret = ClampIndex(position);
    if ((GetScrollBar(false) != nullptr || GetScrollBar(true) != nullptr) && !IsPositionVisible(m_caret))
        EnsurePositionVisible(m_caret);
    NoteCaretMoved();
    // The bit is read again because the steps above may have set or cleared it. The moving end
    // follows the caret while the anchor stays put.
    if ((m_state & kSelectionBit) != 0) m_selectionEnd = ClampIndex(m_caret);
    if (m_focused && IsEditable()) MarkLayoutPending();
    return true;
}

void UIElement_Text::SetCaretAtPoint(std::int32_t x, std::int32_t y, std::uint32_t mode)
{
    SetCaret(CharIndexAtPoint(x, y), mode);
}

void UIElement_Text::EnterSelectionMode()
{
    if ((m_state & kSelectionBit) != 0) return;
    SetStateBit(kSelectionBit, true);
    MarkLayoutPending();
}

// Also ends a drag and zeroes both ends, so a caller that still needs the range must read it
// first, as DeleteSelection does.
void UIElement_Text::LeaveSelectionMode()
{
    const bool had = (m_state & kSelectionBit) != 0;
    SetStateBit(kSelectionBit | kDraggingBit, false);
    m_anchor = m_selectionEnd = 0;
    if (had) MarkLayoutPending();
}

// Collapses the selection to one index. Like the other end setters it does nothing outside
// selection mode, so EnterSelectionMode has to come first.
void UIElement_Text::SetSelectionStart(std::uint32_t index)
{
    if ((m_state & kSelectionBit) == 0) return;
    m_anchor = m_selectionEnd = ClampIndex(index);
    MarkLayoutPending();
}

void UIElement_Text::SetSelectionEnds(std::uint32_t anchor, std::uint32_t end)
{
    if ((m_state & kSelectionBit) == 0) return;
    m_anchor = ClampIndex(anchor);
    m_selectionEnd = ClampIndex(end);
    MarkLayoutPending();
}

void UIElement_Text::SetSelectionEnd(std::uint32_t index)
{
    if ((m_state & kSelectionBit) == 0) return;
    m_selectionEnd = ClampIndex(index);
    MarkLayoutPending();
}

// The ends are stored in the order they were made, so a selection dragged backwards from 9 to 4
// comes out as 4 and 9. Both outputs are written even when the result is false.
bool UIElement_Text::GetSelection(std::uint32_t& start, std::uint32_t& end) const
{
    start = std::min(m_anchor, m_selectionEnd);
    end = std::max(m_anchor, m_selectionEnd);
    return (m_state & kSelectionBit) != 0;
}

// Selects the whole store but leaves the caret where it is.
void UIElement_Text::SelectAll()
{
    if (!IsSelectable()) return;
    SetStateBit(kSelectionBit, true);
    m_anchor = 0;
    m_selectionEnd = m_store.Count();
    MarkLayoutPending();
}

// While m_pending still holds something, the request is only noted in m_selectAllOnLanding; with
// nothing pending it is carried out at once.
void UIElement_Text::SelectAllOnceLanded()
{
    if (m_pending.empty()) {
        SelectAll();
        return;
    }
    m_selectAllOnLanding = true;
}

// Unlike LeaveSelectionMode, this leaves the dragging bit alone and requests a layout even if
// nothing was selected.
void UIElement_Text::ClearSelection()
{
    SetStateBit(kSelectionBit, false);
    m_anchor = m_selectionEnd = 0;
    MarkLayoutPending();
}

// Turns a movement code into a target index and passes it to SetCaret in mode 0, so Shift or a
// drag extends the selection. A move with nowhere to go, such as line up on the first line, keeps
// the current index but still goes through SetCaret. Only an unknown code returns false.
bool UIElement_Text::MoveCaret(std::uint32_t code)
{
    std::uint32_t target = m_caret;
    std::uint32_t line = 0;
    // The lines must be laid out before the caret's line is looked up, hence the comma expression.
    const bool hasLine = (LayoutLines(), m_store.LineOfChar(m_caret, line));
    // Keeps the caret's horizontal place across lines with different offsets. With x 30 in a line
    // offset by 20 the place is 50; in a target line offset by 5 that is looked up as 45.
    auto keepX = [&](std::uint32_t toLine) {
        std::int32_t x = 0;
        m_store.XOfChar(m_caret, x);
        x += GetLineOffset(m_store.GetLines()[line].width, true);
        return m_store.CharAtX(toLine, x - GetLineOffset(m_store.GetLines()[toLine].width, true), true);
    };
    switch (code) {
    case 0: target = 0; break;
    case 1: target = m_store.Count(); break;
    case 2: target = hasLine ? m_store.GetLines()[line].firstIndex : 0; break;
    // The end of a line is the index just before the next line's first one: if the next line
    // starts at 12, the target is 11. The last line has no successor and uses the character count.
    case 3:
        target =
            hasLine && line + 1 < m_store.LineCount() ? m_store.GetLines()[line + 1].firstIndex - 1 : m_store.Count();
        break;
    // Paging scrolls first, then puts the caret on the character at the view's top left corner.
    // The layout has to be brought up to date in between, as the hit test depends on the new
    // scroll position.
    case 4:
    case 5:
        SetScrollPosition(GetScrollX(), GetScrollY() + GetScrollStep(false, code == 4, true));
        LayoutLines();
        target = CharIndexAtPoint(0, 0);
        break;
    case 6: m_store.WordLeft(m_caret, target); break;
    case 7: m_store.WordRight(m_caret, target); break;
    case 8: target = m_caret == 0 ? 0 : m_caret - 1; break;
    // May go one past the end; SetCaret passes it through ClampIndex.
    case 9: target = m_caret + 1; break;
    case 10:
        if (hasLine && line > 0) target = keepX(line - 1);
        break;
    case 11:
        if (hasLine && line + 1 < m_store.LineCount()) target = keepX(line + 1);
        break;
    default: return false;
    }
    return SetCaret(target, 0);
}

// Removes the characters from "from" up to but not including "to", and refuses an empty or
// out-of-range span. With keepScroll, a view that starts at or after the removed text keeps its
// distance from the end of the content, so what is on screen does not jump.
bool UIElement_Text::DeleteRange(std::uint32_t from, std::uint32_t to, bool keepScroll)
{
    const std::uint32_t count = m_store.Count();
    if (from >= count || to > count || from >= to) return false;
    bool remember = false;
    std::int32_t distance = 0;
    const bool single = (m_state & kSingleLineBit) != 0;
    if (keepScroll) {
        const std::uint32_t first = CharIndexAtPoint(0, 0);
        const std::int32_t offset = single ? GetScrollX() : GetScrollY();
        // A view at offset zero, or one already showing the end, needs no correction.
        if ((first >= from || first >= to) && offset != 0 && !IsEndVisible()) {
            remember = true;
            // Measured before the removal. With content 500 high and offset 200 the distance is
            // 300; if the content shrinks to 440, the offset set below is 140.
            distance = (single ? GetContentWidth() : GetContentHeight()) - offset;
        }
    }
    const std::uint32_t removed = m_store.Remove(from, to);
    // A caret behind the span moves back by the number removed, and one inside it falls to its
    // start. Removing 2 to 5 takes a caret at 8 to 5 and a caret at 4 to 2.
    if (to < m_caret)
        m_caret -= removed;
    else if (from < m_caret)
        m_caret = from;
    MarkLayoutPending();
    if (remember) {
        LayoutLines();
        const std::int32_t content = single ? GetContentWidth() : GetContentHeight();
        if (single)
            SetScrollPosition(content - distance, GetScrollY());
        else
            SetScrollPosition(GetScrollX(), content - distance);
    }
    return true;
}

// At the end of the text the start equals the count, so DeleteRange refuses and returns false.
bool UIElement_Text::DeleteForward()
{
    return DeleteRange(m_caret, m_caret + 1, false);
}

// Does not ask IsEditable itself; Cut, Paste and HandleEditingAction do so before calling.
bool UIElement_Text::DeleteSelection()
{
    if ((m_state & kSelectionBit) == 0) return false;
    // Read before LeaveSelectionMode, which sets both ends to zero.
    const std::uint32_t from = std::min(m_anchor, m_selectionEnd), to = std::max(m_anchor, m_selectionEnd);
    LeaveSelectionMode();
    if (from == to) return false;
    return DeleteRange(from, to, false);
}

// Returns true in selection mode even if the selected text is empty, but then leaves the clipboard
// as it was.
bool UIElement_Text::Copy()
{
    if ((m_state & kSelectionBit) == 0) return false;
    const RefWString text = GetSelectedText();
    if (!text.IsEmpty()) GetUITextHost().SetClipboardText(text);
    return true;
}

// Copy has to come before the deletion, since DeleteSelection drops the selection that Copy reads.
bool UIElement_Text::Cut()
{
    if ((m_state & kSelectionBit) == 0 || !IsEditable() || !Copy()) return false;
    DeleteSelection();
    return true;
}

// Feeds the clipboard through OnTextCharacter one unit at a time, so pasted text meets the same
// filter and sends the same messages as typing. The clipboard is read before the selection is
// deleted; an empty or failed read therefore changes nothing.
bool UIElement_Text::Paste()
{
    if (!IsEditable()) return false;
    RefWString clipboard;
    if (!GetUITextHost().GetClipboardText(clipboard) || clipboard.IsEmpty()) return false;
    std::u16string text(clipboard.CStr(), clipboard.Length());
    std::int32_t limit = 0;
    // The limit applies to the pasted text alone, whatever the store already holds. Zero or a
    // negative value means no cut.
    if (GetIntProperty(textprop::kMaxLength, limit) && limit > 0 && text.size() > static_cast<std::size_t>(limit))
        text.resize(static_cast<std::size_t>(limit));
    DeleteSelection();
    std::u16string unified;
    unified.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // TypeCharacter turns either of these into a line break, so a pair left whole would give
        // two breaks. A lone carriage return is kept and still gives one.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        unified.push_back(text[i]);
    }
    for (char16_t c : unified)
        OnTextCharacter(c);
    if (!IsPositionVisible(m_caret)) EnsurePositionVisible(m_caret);
    return true;
}

void UIElement_Text::OnTextCharacter(char16_t character)
{
    TypeCharacter(character);
}

// Returns whether something was inserted. Tab, escape, other control characters and 127 are never
// inserted. A line break is taken only outside single-line mode and does not go through m_filter.
bool UIElement_Text::TypeCharacter(char16_t c)
{
    bool inserted = false;
    if (IsEditable() && c != 9 && c != 27) {
        char16_t code = 0;
        if (c == 10 || c == 13) {
            if ((m_state & kSingleLineBit) == 0) code = u'\n';
        } else if (c > 31 && c != 127 && (m_filter == nullptr || m_filter(c))) {
            code = c;
        }
        if (code != 0) {
            // Must be taken before the insertion, which changes the count it compares with.
            const bool atEnd = m_caret >= m_store.Count();
            InsertFormattedText(RefWString::FromChars(&code, 1), m_formats[0], m_formats[1], 0);
            if (atEnd) EnsurePositionVisible(m_store.Count());
            inserted = true;
        }
    }
    // Sent for every character, including refused ones and those typed into an element that is not
    // editable.
    SendMessage(kMsgCharacter, c, 0);
    return inserted;
}

// The result says whether the action was handled. Caret moves count as handled even if the caret
// stays put, while cut, copy, paste and the deletions return false when their conditions fail.
bool UIElement_Text::HandleEditingAction(std::uint32_t action)
{
    switch (action) {
    case kCut: return HasSelection() && IsEditable() && Cut();
    case kLineUp: MoveCaret(10); return true;
    case kWordRight: MoveCaret(7); return true;
    case kPageUp: MoveCaret(5); return true;
    case kTextStart: MoveCaret(0); return true;
    case kLineEnd: MoveCaret(3); return true;
    case kLineStart: MoveCaret(2); return true;
    case kDelete:
        if (!IsEditable()) return false;
        if (HasSelection())
            DeleteSelection();
        else
            DeleteForward();
        return true;
    case kTextEnd: MoveCaret(1); return true;
    case kBackspace:
        if (!IsEditable()) return false;
        if (HasSelection())
            DeleteSelection();
        else if (m_caret != 0) {
            MoveCaret(8);
            DeleteForward();
        }
        return true;
    case kPaste: return Paste();
    case kRight: MoveCaret(9); return true;
    case kLineDown: MoveCaret(11); return true;
    case kLeft: MoveCaret(8); return true;
    // These two actions give up the focus only if the matching state bit is set; otherwise they
    // are reported as unhandled.
    case kRelease145:
    case kRelease162:
        if ((m_state & (action == kRelease145 ? kRelease145Bit : kRelease162Bit)) == 0) return false;
        if (UIElementManager* manager = GetUIElementManager()) manager->GetWindowing().ReleaseFocus(*this);
        return true;
    case kPageDown: MoveCaret(4); return true;
    case kWordLeft: MoveCaret(6); return true;
    case kCopy: return HasSelection() && !GetSelectedText().IsEmpty() && Copy();
    default: return false;
    }
}

// Switching off releases the focus only if the element is not selectable either, since a
// selectable one may still hold it. The bit itself changes last, after the focus has been
// released.
void UIElement_Text::SetEditable(bool on)
{
    if (on) {
        SetStateBit(kTruncationBit, false);
        MarkLayoutPending();
    } else if (m_focused && !IsSelectable()) {
        if (UIElementManager* manager = GetUIElementManager()) manager->GetWindowing().ReleaseFocus(*this);
    }
    SetStateBit(kEditableBit, on);
}

// Mirrors SetEditable: the focus stays with an element that is still editable, but an existing
// selection is dropped in either case.
void UIElement_Text::SetSelectable(bool on)
{
    if (on) {
        SetStateBit(kTruncationBit, false);
        MarkLayoutPending();
    } else {
        if (m_focused && !IsEditable())
            if (UIElementManager* manager = GetUIElementManager()) manager->GetWindowing().ReleaseFocus(*this);
        LeaveSelectionMode();
    }
    SetStateBit(kSelectableBit, on);
}

// Line breaks already in the store are not removed here. The bit makes TypeCharacter refuse new
// ones and DeleteRange correct the horizontal scroll instead of the vertical.
void UIElement_Text::SetSingleLine(bool on)
{
    SetStateBit(kSingleLineBit, on);
    MarkLayoutPending();
}

// ---------------------------------------------------------------- compositions

bool UIElement_Text::GetComposition(std::int32_t& first, std::uint32_t& count) const
{
    first = -1;
    count = 0;
    if ((m_state & kCompositionBit) == 0) return false;
    std::int32_t last = -1;
    // The marked characters are expected to form one run, so its start follows from the last index
    // and the count: marks at 4, 5 and 6 give 6 - 3 + 1 = 4.
    for (std::uint32_t i = 0; i < m_store.Count(); ++i)
        if (m_store.CharAt(i)->IsComposition()) {
            last = static_cast<std::int32_t>(i);
            ++count;
        }
    if (count == 0) return false;
    first = last - static_cast<std::int32_t>(count) + 1;
    return true;
}

// Replaces part of the running composition, or starts one if there is none. Offset -1 first
// discards the running one; otherwise the offset counts from the composition's start, and one
// beyond its end is refused.
bool UIElement_Text::UpdateComposition(const RefWString& text, std::int32_t offset, std::uint32_t replaced)
{
    std::int32_t first = -1;
    std::uint32_t count = 0;
    if (offset == -1 && GetComposition(first, count)) EndComposition(false);
    // Held in 64 bits so that the sums below cannot wrap when the maximum is near the 32-bit
    // limit.
    const std::uint64_t length = text.Length();
    const std::uint64_t maximum = m_store.GetMaxLength();
    if (GetComposition(first, count)) {
        if (offset < 0 || static_cast<std::uint32_t>(offset) > count) return false;
        // Cut to what lies behind the offset: in a composition of 3, offset 1 with 5 replaced
        // becomes 2.
        replaced = std::min(replaced, count - static_cast<std::uint32_t>(offset));
        // Replacing everything with nothing cancels the composition.
        if (length == 0 && replaced == count) {
            EndComposition(false);
            return true;
        }
        if (std::uint64_t{m_store.Count()} + length + count - replaced > maximum + 1) return false;
        const std::uint32_t at = static_cast<std::uint32_t>(first + offset);
        m_store.Remove(at, at + replaced);
        SetCaret(at, 2);
    } else if (std::uint64_t{m_store.Count()} + length > maximum + 1) {
        return false;
    }
    if (length == 0) return true;
    // The composition is the player's own text: "<" stays a character.
    std::u16string escaped;
    // Only the inserted copy grows: "a<b" goes in as "a<<>b", while the length checks above count
    // the plain text.
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        if (text[i] == u'<')
            escaped += u"<<>";
        else
            escaped.push_back(text[i]);
    }
    InsertFormattedText(RefWString::FromChars(escaped.data(), static_cast<std::uint32_t>(escaped.size())), m_formats[0],
                        m_formats[1], kComposition);
    SetStateBit(kCompositionBit, true);
    if (GetComposition(first, count) && static_cast<std::uint32_t>(first) + count >= m_store.Count())
        EnsurePositionVisible(m_store.Count());
    return true;
}

// Takes the composed characters out of the store and, on commit, types them again through
// OnTextCharacter, so they pass the filter and send messages like ordinary input. With Control or
// the Windows key down they are dropped instead.
void UIElement_Text::EndComposition(bool commit)
{
    std::int32_t first = -1;
    std::uint32_t count = 0;
    if (GetComposition(first, count)) {
        const auto from = static_cast<std::uint32_t>(first);
        RefWString text;
        // Has to be fetched before the removal below.
        if (commit) text = m_store.GetTextRange(from, from + count, TextStore::kEverything, nullptr);
        m_store.Remove(from, from + count);
        m_caret = std::min(m_caret, m_store.Count());
        SetCaret(from, 2);
        SetStateBit(kCompositionBit, false);
        if (commit && !text.IsEmpty() && !GetUITextHost().IsControlDown() && !GetUITextHost().IsWindowsKeyDown())
            for (std::uint32_t i = 0; i < text.Length(); ++i)
                OnTextCharacter(text[i]);
        MarkLayoutPending();
    }
    // Also covers a set bit with no marked character left, where GetComposition returns false and
    // the block above is skipped.
    SetStateBit(kCompositionBit, false);
    if (IsPropertyTrue(textprop::kCaretToStart)) SetCaret(0, 2);
}
