/*
 * Refreshes single cells of a row from a change entry, asking the table above for each column's
 * position and the source for the value.
 */
#include "game/client/ui/blocks/stats/StatTableRow.h"

#include "game/client/ui/blocks/stats/StatTableValueText.h"
// A row finds the table above it for its columns; the table makes its rows.
#include "game/client/ui/blocks/stats/UIElement_StatTable.h"

void StatTableRow::UpdateCells(StatTableSource& source, const StatTableChange* change)
{
    UIElement_StatTable* table = nullptr;
    // The nearest table upwards wins, so a row inside nested tables uses its own table's columns.
    for (UIElement* up = GetParent(); up != nullptr && table == nullptr; up = up->GetParent())
        table = dynamic_cast<UIElement_StatTable*>(up);
    if (table == nullptr || change == nullptr) return;
    for (const std::uint32_t columnKey : change->columnKeys) {
        if (columnKey == 0) continue;
        // The column index serves directly as the item index, which holds only while the row's
        // cells stand in column order.
        const std::int32_t index = table->ColumnIndexOf(columnKey);
        if (index < 0) continue;
        auto* cell = dynamic_cast<StatTableValueText*>(GetItem(index));
        if (cell == nullptr) continue;
        PropertyValue value;
        if (source.GetValue(m_rowKey, columnKey, value)) cell->SetPropertyValueText(value);
    }
}
