// StatTableRow (0x100001EC): one row of a stat table, a list whose items are its cells in column
// order. It remembers the row key it stands for (the invalid InstanceID for the header row).
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/stats/StatTableSource.h"
#include "game/client/ui/blocks/lists/AutoSizeListBox.h"

class StatTableRow : public AutoSizeListBox {
public:
    static constexpr std::uint32_t kClassId = 0x100001EC;

    StatTableRow(LayoutDesc* layout, const ElementDesc& desc) : AutoSizeListBox(layout, desc) {}
    ~StatTableRow() override = default;

    std::uint64_t GetRowKey() const { return m_rowKey; }
    void SetRowKey(std::uint64_t key) { m_rowKey = key; }

    // Fills the cells the entry names from the source: keys the table does not know, cells of
    // another class and values the source cannot give leave their cells unchanged.
    void UpdateCells(StatTableSource& source, const StatTableChange* change);

private:
    std::uint64_t m_rowKey = kInvalidInstanceID;
};
