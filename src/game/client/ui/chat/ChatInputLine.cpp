/*
 * Edits a text line in which a link counts as one unit, by wrapping the base element's caret,
 * selection and deletion calls. QueryPosition tells linked characters, plain characters and
 * holders apart, a holder being the zero code a tag leaves. Caret moves repeat the base move until
 * they are clear of a link, and insertion and clicks reuse them; selection and deletion walk the
 * indices themselves.
 */
#include "game/client/ui/chat/ChatInputLine.h"

#include <algorithm>

#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UITextHost.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

// A walk through a link longer than this is cut short (the layout is re-run on the way).
constexpr int kLongestRunWalk = 1024;

enum CaretCommand : std::uint32_t {
    kWordLeft = 6,
    kWordRight = 7,
    kCharacterBack = 8,
    kCharacterForward = 9,
    kLineUp = 10,
    kLineDown = 11,
};

} // namespace

void ChatInputLine::OnTextCharacter(char16_t character)
{
    if (ReadEntityBool(GetLocalPlayerEntity(), kRepeatGuard, false)) {
        const RefWString text = GetText();
        const std::uint32_t caret = std::min(GetCaret(), text.Length());
        // The guard sees only the text before the caret, so deleteBefore counts back from there: 5
        // at caret 12 removes indices 7 to 11.
        const auto verdict =
            m_guard.Type(character, GetUITextHost().Now(), std::u16string_view(text.CStr(), caret));
        if (verdict.swallow) {
            if (UIInputRouter* router = GetUIInputRouter(); router != nullptr && router->GetFocusElement() == this)
                router->SetKeyboardFocus(nullptr);
            if (verdict.deleteBefore != 0) DeleteRange(caret - verdict.deleteBefore, caret, false);
            if (const DID sound = LookupKeyedDataId(kWarningSoundKey, 0); sound != InvalidDID) PlayUISound(sound);
            return;
        }
    }
    if (!IsEditable()) return;
    if ((GetStateFlags() & (kDraggingBit | kSelectionBit)) != 0) SnapCaretOutOfRun();
    if (character == u'<') {
        InsertFormattedText(RefWString(u"<<>"), GetFormat(0), GetFormat(1), 0);
        // This path does not reach the base handler, so the message is sent here, with the typed
        // character rather than the stored markup.
        SendMessage(kMsgCharacter, u'<', 0);
        return;
    }
    UIElement_Text::OnTextCharacter(character);
}

bool ChatInputLine::QueryPosition(std::uint32_t index, RunPosition& out) const
{
    const TextChar* c = GetStore().CharAt(index);
    if (c == nullptr) return false;
    out.linked = static_cast<bool>(c->link);
    out.mark = c->code != 0;
    return true;
}

void ChatInputLine::Relayout()
{
    MarkLayoutPending();
    LayoutLines();
    Invalidate();
}

void ChatInputLine::SnapCaretOutOfRun()
{
    RunPosition at;
    if (CaretAtAnEnd() || !QueryPosition(GetCaret(), at) || !at.linked) return;
    // This is the override, so one call carries the caret back over the whole link, not just one
    // character.
    MoveCaret(kCharacterBack);
    Relayout();
}

int ChatInputLine::HandleMessage(UIMessage& message)
{
    // A click on a link of the line leaves the caret before the link.
    if (message.type == kMsgLinkClicked && message.target == this) MoveCaret(kCharacterBack);
    return UIElement_Text::HandleMessage(message);
}

void ChatInputLine::InsertFormattedText(const RefWString& text, const TextFormat& format0, const TextFormat& format1,
                                        std::uint32_t flags)
{
    UIElement_Text::InsertFormattedText(text, format0, format1, flags);
    SnapCaretOutOfRun();
}

// Takes one base step, then more while it is in a link. Say index 0 is plain, 1 the opening
// holder, 2 to 5 linked, 6 the closing holder and 7 plain, with base steps of one: back from 7
// stops at 1, and forward from 1 runs on to 7.
bool ChatInputLine::MoveCaret(std::uint32_t code)
{
    RunPosition old;
    const bool wasLinked = QueryPosition(GetCaret(), old) && old.linked;
    std::uint32_t before = GetCaret();
    if (!UIElement_Text::MoveCaret(code)) return false;
    if (CaretAtAnEnd()) return true;
    RunPosition now;
    if (!QueryPosition(GetCaret(), now)) return false;
    // A step between unlinked positions is complete, except that a backward or line move landing
    // on a holder goes on.
    if (!wasLinked && !now.linked &&
        (now.mark || code == kWordLeft || code == kWordRight || code == kCharacterForward))
        return true;
    // Inside a link or on a tag's holder: go on in the same direction until the caret stands on
    // a character of its own outside the link.
    for (;;) {
        // A move that no longer moves (a line's start or end) has taken the caret as far as it goes.
        if (GetCaret() == before) return true;
        before = GetCaret();
        if (!UIElement_Text::MoveCaret(code)) return false;
        // A line move gets one extra step and is accepted wherever that lands.
        if (code == kLineUp || code == kLineDown) return true;
        if (CaretAtAnEnd()) return true;
        if (!QueryPosition(GetCaret(), now)) return false;
        if (now.linked) continue;
        if (now.mark) return true;
        if (code == kWordLeft || code == kWordRight || code == kCharacterBack) return true;
        if (code != kCharacterForward) continue;
        if (GetCaret() + 1 == GetStore().Count()) continue;
        RunPosition next;
        if (!QueryPosition(GetCaret() + 1, next)) return false;
        // Two holders in a row mean that another tag follows directly, so the caret takes one base
        // step and stops there.
        if (!next.mark) return UIElement_Text::MoveCaret(kCharacterForward);
    }
}

void ChatInputLine::SetCaretAtPoint(std::int32_t x, std::int32_t y, std::uint32_t mode)
{
    const std::uint32_t count = GetStore().Count();
    const std::uint32_t under = CharIndexAtPoint(x, y);
    if (under >= count) {
        SetCaret(under, mode);
        FixSelectionEnds();
        return;
    }
    RunPosition at;
    if (!QueryPosition(under, at)) return;
    std::uint32_t target = under;
    if (at.linked) {
        // Back to the link's start: the holder of its opening tag.
        int steps = 0;
        // With the indices of MoveCaret's example, a click on 4 walks back to 1. An overlong walk
        // falls back to the clicked index.
        while (target > 0) {
            if (++steps > kLongestRunWalk) {
                target = under;
                break;
            }
            --target;
            RunPosition back;
            if (QueryPosition(target, back) && !back.linked && !back.mark) break;
        }
    }
    if (!SetCaret(target, mode)) return;
    // A caret on the closing holder belongs after the link, so it moves on: 6 becomes 7.
    RunPosition caret, previous;
    if (QueryPosition(GetCaret(), caret) && !caret.linked && !caret.mark && GetCaret() != 0 &&
        QueryPosition(GetCaret() - 1, previous) && previous.linked)
        MoveCaret(kCharacterForward);
    FixSelectionEnds();
}

// Widens the selection so that it does not cut a link. The end opposite the caret is moved, away
// from the caret. In MoveCaret's example with more text after it, caret and end at 9 with start at
// 4 take start back to 1; caret and start at 0 with end at 4 take end on to 7.
void ChatInputLine::FixSelectionEnds()
{
    if ((GetStateFlags() & (kDraggingBit | kSelectionBit)) == 0) return;
    const std::uint32_t caret = GetCaret(), start = GetSelectionAnchor(), end = GetSelectionEnd();
    const std::uint32_t count = GetStore().Count();
    bool movingStart = false, forward = false;
    if (caret == start) {
        forward = start < end;
    } else if (caret == end) {
        movingStart = true;
        forward = !(start < end);
    } else {
        return;
    }
    std::uint32_t moving = movingStart ? start : end;
    // An end at either limit of the text has nothing further to take in, and stopping at 0 keeps
    // moving - 1 from wrapping.
    if (moving == 0 || moving >= count) return;
    RunPosition at;
    if (!QueryPosition(moving, at)) return;
    if (at.linked) {
        // The moving end leaves the link on the side it moves to, so the selection holds all of it.
        for (int steps = 1;; ++steps) {
            if (steps > kLongestRunWalk) Relayout();
            moving = forward ? moving + 1 : moving - 1;
            if (moving == 0 || moving >= count) break;
            RunPosition step;
            if (!QueryPosition(moving, step)) return;
            if (!step.linked && (forward ? step.mark : !step.mark)) break;
        }
    } else if (!at.mark) {
        if (!forward) {
            // The selection holds nothing but a holder, which takes no room, so it is collapsed.
            if (end == start + 1) SetSelectionEnds(start, start);
            return;
        }
        ++moving;
    } else {
        return;
    }
    if (movingStart)
        SetSelectionEnds(moving, end);
    else
        SetSelectionEnds(start, moving);
}

bool ChatInputLine::DeleteForward()
{
    const std::uint32_t count = GetStore().Count();
    if (GetCaret() >= count) return false;
    UIElement_Text::DeleteForward();
    const std::uint32_t caret = GetCaret(), left = GetStore().Count();
    RunPosition at;
    if (caret >= left || !QueryPosition(caret, at) || !at.linked) return true;
    // The rest of the link and its closing tag go with the first character.
    std::uint32_t end = caret + 1;
    // Ends one past the first unlinked position, so the closing holder is included: linked 2 to 4
    // with the holder at 5 deletes from 2 up to, but not including, 6.
    for (int steps = 0;; ++steps) {
        if (end >= left) {
            end = left;
            break;
        }
        if (steps > kLongestRunWalk) break;
        RunPosition step;
        if (!QueryPosition(end, step)) return true;
        if (!step.linked) {
            ++end;
            break;
        }
        ++end;
    }
    DeleteRange(caret, end, false);
    Relayout();
    return true;
}

bool ChatInputLine::HandleEditingAction(std::uint32_t action)
{
    // There is no character to query at the end of the text, so the base gets the action directly.
    if (GetCaret() >= GetStore().Count()) return UIElement_Text::HandleEditingAction(action);
    RunPosition at;
    // Inside a link the action is refused, so it cannot change just a part of the link.
    if (!QueryPosition(GetCaret(), at) || at.linked) return false;
    return UIElement_Text::HandleEditingAction(action);
}
