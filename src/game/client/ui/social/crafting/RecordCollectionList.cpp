/*
 * Wraps a RecordLogList held by reference, so the list element has to outlive this object. Its
 * methods forward to the list, adding a check where the bare call would do needless or unwanted
 * work.
 */
#include "game/client/ui/social/crafting/RecordCollectionList.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/records/loglist/RecordLogList.h"
#include "game/client/ui/social/crafting/RecordListWindowController.h"

RecordCollectionList::RecordCollectionList(RecordLogList& list) : m_list(list)
{
    m_list.InstallRowFilter();
}

std::unique_ptr<RecordCollectionList> RecordCollectionList::Make(UIElement* listElement)
{
    auto* list = listElement != nullptr ? dynamic_cast<RecordLogList*>(listElement->IsA(RecordLogList::kClassId)) : nullptr;
    if (list == nullptr) return nullptr;
    return std::make_unique<RecordCollectionList>(*list);
}

DID RecordCollectionList::GetSelected() const
{
    return m_list.GetSelectedRecord();
}

bool RecordCollectionList::Select(DID record)
{
    // A record without a row leaves the present selection alone and answers false.
    if (m_list.FindRow(record) == nullptr) return false;
    m_list.SelectRecord(record);
    return true;
}

void RecordCollectionList::SetFilterBit(std::uint32_t bit, bool on)
{
    m_list.SetFilterBits(bit, on);
}

bool RecordCollectionList::HasFilterBit(std::uint32_t bit) const
{
    // Bit 0 names no filter and is answered as not set without asking the list.
    return bit != 0 && m_list.HasFilterBits(bit);
}

void RecordCollectionList::SetShowAll(bool on)
{
    // The list is told of a real change of mode, not of a repeat.
    if (on != m_list.IsFullMode()) m_list.SetFullMode(on);
}

bool RecordCollectionList::IsShowingAll() const
{
    return m_list.IsFullMode();
}

void RecordCollectionList::SetSortMode(std::uint32_t mode)
{
    // The rows sit under their category headers, the list's second level.
    if (mode == 1) m_list.SetSortFunction(RecordListWindowController::CompareSortTextProperty, 2);
    else m_list.SetSortFunction(&RecordLogList::CompareRows, 2);
}
