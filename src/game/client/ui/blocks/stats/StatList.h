// StatList: what the two stat lists share. Every stat row and sub-row carries two number cells, one
// bound to kind 0 and one to kind 2 of the same registry key; the hosting panel's switch
// (SetShowKind0) shows the one kind or the other. Rows come from layouts the list names; their
// children are found by the ids the row's own properties hold. Rows stripe between two states.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/stats/StatValueRegistry.h"

// A number cell as the registry sees it: the text with the number, and the cell's change mark.
class StatListCell final : public StatDisplay {
public:
    static constexpr PropertyID kChangeFlag = 0x1000393E;
    static constexpr std::uint32_t kToken = 0x00D5DC04, kTable = 0x10000083, kVariable = 0x005A6195;

    explicit StatListCell(UIElement& cell) : m_cell(cell) {}
    void SetStatText(const std::optional<std::string>& variable) override;
    bool GetChangeFlag() const override;
    void SetChangeFlag(bool value) override;
    UIElement& Element() const { return m_cell; }

private:
    UIElement& m_cell;
};

class StatList : public UIElement_TreeView, public ECM_Game89 {
public:
    static constexpr PropertyID kStatRowId = 0x10003098, kStatRowLayout = 0x10003093, kSubRowId = 0x10003096,
                                kSubRowLayout = 0x10003097;
    static constexpr PropertyID kKind0Cell = 0x1000309C, kKind2Cell = 0x1000309A, kNameText = 0x1000309B;
    static constexpr StateID kStripeEven = 0x1000024F, kStripeOdd = 0x10000250;
    static constexpr std::uint32_t kStatNames = 0x100000C1, kSubKeyNames = 0x100000BD;
    static constexpr std::uint32_t kFirstStat = 1, kLastStat = 24;

    StatList(LayoutDesc* layout, const ElementDesc& desc);
    ~StatList() override;

    void SetShowKind0(bool show);
    bool GetShowKind0() const { return m_showKind0; }
    bool HasLayouts() const { return m_hasLayouts; }
    std::size_t GetCellCount(bool kind0) const { return (kind0 ? m_kind0Cells : m_kind2Cells).size(); }

    // Binds a cell of a row just made to a registry key (kind 0 or 2 by the key).
    void BindCell(UIElement* cell, const StatKey& key);
    // The stat row of owner and stat and its sub-rows, in display order (the sub-rows first, in
    // enumeration order, then the stat row). Empty when the stat row cannot be made.
    std::vector<UIElement*> BuildStatRows(std::uint32_t owner, std::uint32_t stat);

protected:
    UIElement* CreateRow(bool subRow);

    bool m_showKind0 = true;
    bool m_hasLayouts = false;
    UIElementID m_statRowId = 0, m_subRowId = 0;
    DataID m_statRowLayout, m_subRowLayout;
    std::vector<UIElement*> m_kind0Cells, m_kind2Cells;
    std::vector<std::unique_ptr<StatListCell>> m_displays;
};
