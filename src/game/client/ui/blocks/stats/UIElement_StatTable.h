// UIElement_StatTable (0x100001ED): a table of values per row (an entity, by 64-bit key) and
// column (a record key of the attached source). One header row stands at the top level; data
// rows go under it, created the first time a change notice names their key. Columns are read
// from the layout; notices address cells by column key, which the column index map turns into
// the cell's position. Only the attached source's notices (by serial) are heard.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/stats/StatTableSource.h"

class StatTableRow;

struct StatTableColumn {
    UIElementID headerCellId = 0;
    UIElementID cellId = 0;
    std::uint32_t columnKey = 0;
    std::int32_t index = -1;
    std::int32_t width = -1;
};

class UIElement_StatTable : public UIElement_TreeView, public ECM_Game91 {
public:
    static constexpr std::uint32_t kClassId = 0x100001ED;
    static constexpr PropertyID kRowLayout = 0x10004F61, kRowElement = 0x10004F64, kColumns = 0x10004F62,
                                kHeaderCell = 0x10004F5E, kCell = 0x10004F63, kColumnKey = 0x10004FEA,
                                kWidth = 0x10004FB5, kColumnTitle = 0x10004FE9;

    UIElement_StatTable(LayoutDesc* layout, const ElementDesc& desc);
    ~UIElement_StatTable() override;

    void UpdateChildren() override { UIElement_TreeView::UpdateChildren(); }
    bool ClearItems() override;
    void RecvNotice_10000468(std::uint32_t serial, NoticeObject* changes) override;

    void ReadColumns();
    bool SetSource(StatTableSource* source);
    void BuildHeader();
    StatTableRow* CreateRow(std::uint64_t rowKey);
    void AddCells(StatTableRow& row, bool header);
    StatTableRow* GetOrCreateRow(std::uint64_t rowKey);
    void OnSourceChanged(std::uint32_t serial, const StatTableChangeList* changes);

    // -1 for a key whose record the source lacks.
    std::int32_t ColumnIndexOf(std::uint32_t columnKey) const;
    const std::vector<StatTableColumn>& GetColumns() const { return m_columns; }
    StatTableSource* GetSource() const { return m_source; }
    StatTableRow* GetHeaderRow() const { return m_headerRow; }
    StatTableRow* FindRow(std::uint64_t rowKey) const;
    std::size_t GetRowCount() const { return m_rowsByKey.size(); }

private:
    StatTableSource* m_source = nullptr;
    std::vector<StatTableColumn> m_columns;
    UIElementID m_rowElementId = 0;
    DataID m_rowLayout;
    std::unordered_map<std::uint64_t, StatTableRow*> m_rowsByKey;
    std::unordered_map<std::uint32_t, std::int32_t> m_columnIndexByKey;
    StatTableRow* m_headerRow = nullptr;
};
