/*
 * Keeps a tree list whose parent rows are looked up by group number and created on first use
 * through the derived class's CreateHeader. Entries go in through InsertEntry, and CleanUp later
 * drops headers that have lost theirs. The header table holds plain pointers to rows of the tree,
 * so table and tree must be changed together. Paging is separate: two subscribed buttons move a
 * row counter that drives the scrolling.
 */
#include "game/client/ui/blocks/records/lists/GroupedContentList.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"

GroupedContentList::~GroupedContentList()
{
    UnbindPageButtons();
}

UIElement* GroupedContentList::FindHeader(std::uint32_t group) const
{
    const auto it = m_headers.find(group);
    return it != m_headers.end() ? it->second : nullptr;
}

UIElement* GroupedContentList::HeaderFor(std::uint32_t group)
{
    if (UIElement* header = FindHeader(group)) return header;
    UIElement* header = CreateHeader(group);
    if (header == nullptr) return nullptr;
    // The header enters the table only after the list has accepted it, so a failed attempt is made
    // afresh on the next call.
    if (!AppendItem(header)) {
        header->DestroyLater();
        return nullptr;
    }
    m_headers[group] = header;
    return header;
}

// Takes charge of the entry whatever the outcome: after false it is due for destruction and the
// caller must not use it again.
bool GroupedContentList::InsertEntry(UIElement* entry, UIElement* header)
{
    if (entry == nullptr) return false;
    if (header == nullptr || !InsertItemBefore(entry, header)) {
        entry->DestroyLater();
        return false;
    }
    ExpandItem(true, header, false);
    return true;
}

void GroupedContentList::CleanUp()
{
    // Groups are collected first because erasing from the map inside the loop would invalidate its
    // iterator.
    std::vector<std::uint32_t> empty;
    for (const auto& [group, header] : m_headers)
        if (!ContainsItem(header) || DescendantCount(header) == 0) empty.push_back(group);
    for (const std::uint32_t group : empty) {
        UIElement* header = m_headers[group];
        m_headers.erase(group);
        if (ContainsItem(header)) RemoveItem(header);
        header->DestroyLater();
    }
}

// Only forgets the pointers; the rows themselves must be removed by the caller.
void GroupedContentList::ClearGroups()
{
    m_headers.clear();
}

// Steps by whole visible rows from the last paged row, not from wherever the list has been
// scrolled since. With height 200, row height 30 and 20 items a page is 6 rows: forward goes 0, 6,
// 12, 18, then 19 by the clamp, and back from there gives 13. The lower bounds of 1 prevent a
// division by zero and a page of no rows.
void GroupedContentList::Page(bool forward)
{
    UIElement* first = GetItem(0);
    const std::int32_t rowHeight = first != nullptr ? std::max(1, ItemHeight(first)) : 1;
    const std::int32_t rows = std::max(1, GetHeight() / rowHeight);
    const std::int32_t last = std::max(0, GetItemCount() - 1);
    m_pageRow = std::clamp(m_pageRow + (forward ? rows : -rows), 0, last);
    ScrollToRow(m_pageRow);
}

void GroupedContentList::BindPageButtons(UIElementID forward, UIElementID backward)
{
    // Earlier subscriptions go first, so rebinding never leaves an old button attached.
    UnbindPageButtons();
    if (forward == 0 || backward == 0) return;
    m_forward = forward;
    m_backward = backward;
    SubscribeToElement(this, m_forward, kPressMessage);
    SubscribeToElement(this, m_backward, kPressMessage);
}

void GroupedContentList::BindSiblingPageButtons(PropertyID forwardProperty, PropertyID backwardProperty)
{
    UIElement* parent = GetParent();
    std::uint32_t forward = 0, backward = 0;
    // When a property or a button is missing, an earlier binding stays in place.
    if (parent == nullptr || !GetEnumProperty(forwardProperty, forward) || !GetEnumProperty(backwardProperty, backward))
        return;
    if (parent->FindDescendant(forward) != nullptr && parent->FindDescendant(backward) != nullptr)
        BindPageButtons(forward, backward);
}

void GroupedContentList::UnbindPageButtons()
{
    if (m_forward != 0) UnsubscribeFromElement(this, m_forward, kPressMessage);
    if (m_backward != 0) UnsubscribeFromElement(this, m_backward, kPressMessage);
    m_forward = m_backward = 0;
}

int GroupedContentList::HandleSubscribedMessage(UIElementID id, UIElement* element, std::uint32_t type,
                                               std::uintptr_t param1)
{
    if (type == kPressMessage && HasPaging() && (id == m_forward || id == m_backward)) {
        Page(id == m_forward);
        return 0;
    }
    return UIElement_TreeView::HandleSubscribedMessage(id, element, type, param1);
}

InfoBlockSlotElement* GroupedContentList::GiveRecord(UIElement* entry, const InfoBlockRecord& record,
                                                    PropertyID textProperty, const StringInfo& text)
{
    // The entry itself may be the slot; failing that, only its direct children are searched and
    // the first match is taken.
    UIElement* part = entry != nullptr ? entry->IsA(InfoBlockSlotElement::kClassId) : nullptr;
    if (part == nullptr && entry != nullptr)
        for (UIElement* child = entry->GetFirstChild(); child != nullptr && part == nullptr; child = child->GetNextSibling())
            part = child->IsA(InfoBlockSlotElement::kClassId);
    auto* slot = dynamic_cast<InfoBlockSlotElement*>(part);
    if (slot == nullptr) return nullptr;
    slot->SetRecord(record);
    slot->SetStringInfoProperty(textProperty, text);
    return slot;
}
