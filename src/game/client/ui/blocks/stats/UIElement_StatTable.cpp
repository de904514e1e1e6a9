/*
 * Builds table rows from layout elements and fills their cells from the change notices of an
 * attached source. The constructor reads the columns; SetSource then drops the old rows, builds
 * the header and with it the map from column key to cell position, and subscribes. After that a
 * notice flows from RecvNotice_10000468 to OnSourceChanged, which finds or creates each row and
 * lets it update its cells. The tree, m_headerRow and m_rowsByKey refer to the same rows, so
 * ClearItems resets them together.
 */
#include "game/client/ui/blocks/stats/UIElement_StatTable.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/stats/StatTableRow.h"
#include "game/client/ui/blocks/stats/StatTableValueText.h"

namespace {

bool MemberEnum(const PropertyPayload& bag, PropertyID id, std::uint32_t& out)
{
    PropertyValue member;
    return bag.GetMember(id, member) && member.GetEnum(out);
}

} // namespace

UIElement_StatTable::UIElement_StatTable(LayoutDesc* layout, const ElementDesc& desc) : UIElement_TreeView(layout, desc)
{
    m_columnIndexByKey.reserve(23);
    m_rowsByKey.reserve(23);
    // Without a row layout or row element the column list stays empty, so rows would get no cells.
    if (!GetDataIDProperty(kRowLayout, m_rowLayout)) return;
    std::uint32_t rowElement = 0;
    if (!GetEnumProperty(kRowElement, rowElement)) return;
    m_rowElementId = rowElement;
    ReadColumns();
}

UIElement_StatTable::~UIElement_StatTable()
{
    SetSource(nullptr);
}

void UIElement_StatTable::ReadColumns()
{
    PropertyValue list;
    if (!GetProperty(kColumns, list) || list.GetType() != PropertyType::Array) return;
    std::uint32_t count = 0;
    list.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!list.GetArrayElement(i, element)) continue;
        const PropertyPayload* bag = element.GetType() == PropertyType::Struct ? element.GetPayload() : nullptr;
        if (bag == nullptr) continue;
        StatTableColumn column;
        PropertyValue key, width;
        if (!MemberEnum(*bag, kHeaderCell, column.headerCellId) || !MemberEnum(*bag, kCell, column.cellId) ||
            !bag->GetMember(kColumnKey, key) || !key.GetUInt(column.columnKey))
            continue;
        if (bag->GetMember(kWidth, width)) width.GetInt(column.width);
        // The index counts accepted columns, not array elements: if the second of three entries is
        // skipped, the third gets index 1.
        column.index = static_cast<std::int32_t>(m_columns.size());
        m_columns.push_back(column);
    }
}

// The columns stay, as they come from the layout. If a source remains attached, BuildHeader must
// run again, or ColumnIndexOf answers -1 for every key.
bool UIElement_StatTable::ClearItems()
{
    const bool cleared = UIElement_TreeView::ClearItems();
    m_headerRow = nullptr;
    m_rowsByKey.clear();
    m_columnIndexByKey.clear();
    return cleared;
}

bool UIElement_StatTable::SetSource(StatTableSource* source)
{
    if (source == m_source) return true;
    if (m_source != nullptr) {
        ClearItems();
        StatTableSource* old = m_source;
        // Cleared before Release, so nothing reached from there finds the old source through this
        // table.
        m_source = nullptr;
        old->Release();
        ECM_Game91::Unsubscribe(kId_10000468, this);
    }
    if (source == nullptr) return true;
    // The old source is already detached at this point, so one that is not ready leaves the table
    // with none.
    if (!source->IsReady()) return false;
    source->AddRef();
    m_source = source;
    // The header comes before the subscription so that the column map is filled when the first
    // notice arrives.
    BuildHeader();
    ECM_Game91::Subscribe(kId_10000468, this);
    return true;
}

void UIElement_StatTable::BuildHeader()
{
    if (m_source == nullptr) return;
    m_columnIndexByKey.clear();
    if (m_headerRow != nullptr) return;
    m_headerRow = CreateRow(kInvalidInstanceID);
    if (m_headerRow == nullptr) return;
    for (std::size_t position = 0; position < m_columns.size(); ++position) {
        const std::uint32_t key = m_columns[position].columnKey;
        const StatTableRecord* record = m_source->FindRecord(key);
        if (record == nullptr) continue;
        // Entered before the title is read, so a column without a title still takes values. With
        // column keys 7, 9 and 12 and no record for 9, the map takes 7 to 0 and 12 to 2, and 9
        // gives -1.
        m_columnIndexByKey[key] = static_cast<std::int32_t>(position);
        PropertyValue title;
        StringInfo text;
        if (!record->properties.Inq(kColumnTitle, title) || !title.GetStringInfo(text)) continue;
        if (auto* cell = dynamic_cast<StatTableValueText*>(m_headerRow->GetItem(static_cast<std::int32_t>(position))))
            cell->SetStringInfoValue(text);
    }
}

// kInvalidInstanceID asks for the header row, which the caller has to store in m_headerRow; other
// keys make a data row. A key that already has a row would get a second one while the map keeps
// the first, so data rows should come through GetOrCreateRow.
StatTableRow* UIElement_StatTable::CreateRow(std::uint64_t rowKey)
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* element = manager != nullptr ? manager->CreateElementFromLayout(nullptr, m_rowLayout.did, m_rowElementId)
                                            : nullptr;
    if (element == nullptr) return nullptr;
    auto* row = element->IsA(StatTableRow::kClassId) != nullptr ? dynamic_cast<StatTableRow*>(element) : nullptr;
    if (row == nullptr) {
        element->DestroyLater();
        return nullptr;
    }
    if (rowKey == kInvalidInstanceID) {
        if (m_headerRow != nullptr) {
            StatTableRow* old = m_headerRow;
            m_headerRow = nullptr;
            if (RemoveItem(old) != nullptr) old->DestroyLater();
        }
        AppendItem(row);
    } else {
        row->SetRowKey(rowKey);
        m_rowsByKey.try_emplace(rowKey, row);
        if (m_headerRow != nullptr)
            InsertItemBefore(row, m_headerRow);
        else
            AppendItem(row);
    }
    AddCells(*row, rowKey == kInvalidInstanceID);
    return row;
}

void UIElement_StatTable::AddCells(StatTableRow& row, bool header)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    for (const StatTableColumn& column : m_columns) {
        UIElement* cell =
            manager->CreateElementFromLayout(nullptr, m_rowLayout.did, header ? column.headerCellId : column.cellId);
        if (cell == nullptr) continue;
        if (!row.AppendItem(cell)) {
            cell->DestroyLater();
            continue;
        }
        // A width of 0 or the default -1 keeps the width the layout gave the cell.
        if (column.width > 0) cell->SetSize(column.width, cell->GetHeight());
    }
}

StatTableRow* UIElement_StatTable::GetOrCreateRow(std::uint64_t rowKey)
{
    // This key stands for the header; passed on, it would make CreateRow throw out the current
    // one.
    if (rowKey == kInvalidInstanceID) return nullptr;
    if (StatTableRow* row = FindRow(rowKey)) return row;
    return CreateRow(rowKey);
}

StatTableRow* UIElement_StatTable::FindRow(std::uint64_t rowKey) const
{
    const auto found = m_rowsByKey.find(rowKey);
    return found != m_rowsByKey.end() ? found->second : nullptr;
}

std::int32_t UIElement_StatTable::ColumnIndexOf(std::uint32_t columnKey) const
{
    const auto found = m_columnIndexByKey.find(columnKey);
    return found != m_columnIndexByKey.end() ? found->second : -1;
}

void UIElement_StatTable::RecvNotice_10000468(std::uint32_t serial, NoticeObject* changes)
{
    // The cast is not checked at run time, so this notice has to carry a StatTableChangeList; null
    // passes through and is dropped in OnSourceChanged.
    OnSourceChanged(serial, static_cast<const StatTableChangeList*>(changes));
}

void UIElement_StatTable::OnSourceChanged(std::uint32_t serial, const StatTableChangeList* changes)
{
    if (m_source == nullptr || serial != m_source->GetSerial() || changes == nullptr) return;
    for (const StatTableChange& change : *changes)
        if (StatTableRow* row = GetOrCreateRow(change.rowKey)) row->UpdateCells(*m_source, &change);
}
