#include "game/client/ui/social/crafting/RecordCollectionList.h"

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/social/crafting/RecordListWindowController.h"

namespace {

std::unique_ptr<RecordCollectionList> MakeTreeRecordList(UIElement* listElement)
{
    auto* tree = listElement != nullptr
                     ? static_cast<UIElement_TreeView*>(listElement->IsA(UIElement_TreeView::kClassNumber))
                     : nullptr;
    if (tree == nullptr) return nullptr;
    return std::make_unique<TreeRecordCollectionList>(*tree);
}

RecordCollectionList::Maker g_recordListMaker = MakeTreeRecordList;

DID RowRecordOf(const UIElement* row)
{
    DataID record;
    return row != nullptr && row->GetDataIDProperty(RecordCollectionList::kRowRecord, record) ? record.did : 0;
}

} // namespace

std::unique_ptr<RecordCollectionList> RecordCollectionList::Make(UIElement* listElement)
{
    return g_recordListMaker(listElement);
}

void RecordCollectionList::SetMaker(Maker maker)
{
    g_recordListMaker = maker != nullptr ? maker : MakeTreeRecordList;
}

DID TreeRecordCollectionList::GetSelected() const
{
    return RowRecordOf(m_list.GetCurrentItem());
}

bool TreeRecordCollectionList::Select(DID record)
{
    for (std::int32_t i = 0; i < m_list.GetItemCount(); ++i)
        if (UIElement* row = m_list.GetItem(i); RowRecordOf(row) == record) {
            m_list.SetCurrentItem(row, true);
            return true;
        }
    return false;
}

void TreeRecordCollectionList::SetFilterBit(std::uint32_t bit, bool on)
{
    m_filterBits = on ? (m_filterBits | bit) : (m_filterBits & ~bit);
}

void TreeRecordCollectionList::SetSortMode(std::uint32_t mode)
{
    // The same two orders as the record list window's (rows without a sort text first).
    m_list.SetSortFunction(mode == 1 ? RecordListWindowController::CompareSortTextProperty
                                     : RecordListWindowController::CompareItemText,
                           1);
}
