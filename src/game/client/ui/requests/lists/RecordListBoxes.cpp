/*
 * Decides what choosing a row does in the two record trees, both by the same label test. In the
 * grouped list a labelled row takes over the highlight and a header flips its group; in the multi
 * list a click flips the state of a labelled row alone.
 */
#include "game/client/ui/requests/lists/RecordListBoxes.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/requests/shared/RequestElementHelpers.h"

bool IsLabelledRecordRow(const UIElement* row)
{
    return row != nullptr && row->FindDescendant(GroupedRecordList::kRowLabel) != nullptr;
}

void GroupedRecordList::UpdateChildren()
{
    UIElement_TreeView::UpdateChildren();
    SetFlags1(0x20, false);
}

void GroupedRecordList::SetCurrentItem(UIElement* item, bool notify)
{
    // Read before the base call replaces the current row, so that the old row can lose its
    // highlight afterwards.
    UIElement* previous = GetCurrentItem();
    if (item == previous || item == nullptr) {
        UIElement_TreeView::SetCurrentItem(item, notify);
        return;
    }
    if (IsLabelledRecordRow(item)) {
        UIElement_TreeView::SetCurrentItem(item, notify);
        if (previous != nullptr) previous->SetState(requestui::UnhighlightedState(previous->GetState()));
        item->SetState(requestui::HighlightedState(item->GetState()));
        return;
    }
    // A header does not become current: the highlighted row stays, and only the header's group
    // opens or closes.
    ExpandItem(!IsExpanded(item), item, false);
    RebuildShownItems();
}

void MultiSelectRecordList::UpdateChildren()
{
    SetFlags2(0x1000000, true);
    UIElement_TreeView::UpdateChildren();
}

int MultiSelectRecordList::HandleMessage(UIMessage& message)
{
    int done = 0;
    if (message.type == kActivateMessage) done = HandleActivate(message);
    if (message.type == kInputMessage) done = HandleInput(message);
    // Both handlers here answer 0, so the base tree sees these messages too; an override that
    // answers kUIHandledStop keeps them from it.
    if (done == kUIHandledStop) return done;
    return UIElement_TreeView::HandleMessage(message);
}

int MultiSelectRecordList::HandleActivate(UIMessage&)
{
    ItemAtPointer();
    return 0;
}

int MultiSelectRecordList::HandleInput(UIMessage& message)
{
    if (message.param1 == kClick) ToggleRow(ItemAtPointer());
    return 0;
}

void MultiSelectRecordList::ToggleRow(UIElement* row)
{
    if (!IsLabelledRecordRow(row)) return;
    if (row->GetState() == requestui::kStateSelected) {
        row->SetState(requestui::kStateNormal);
    } else {
        SetCurrentItem(row, false);
        row->SetState(requestui::kStateSelected);
    }
}
