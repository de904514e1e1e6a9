#include "game/client/ui/blocks/stats/StatList.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

void StatListCell::SetStatText(const std::optional<std::string>& variable)
{
    auto* text = dynamic_cast<UIElement_Text*>(m_cell.IsA(UIElement_Text::kClassNumber));
    if (text == nullptr) return;
    StringInfo shown;
    shown.SetTokenAndTable(kToken, kTable);
    if (variable) shown.SetNarrowStringVariable(kVariable, RefString(variable->c_str()));
    text->SetTextContent(shown);
}

bool StatListCell::GetChangeFlag() const
{
    bool flag = false;
    return m_cell.GetBoolProperty(kChangeFlag, flag) && flag;
}

void StatListCell::SetChangeFlag(bool value)
{
    m_cell.SetBoolProperty(kChangeFlag, value);
}

StatList::StatList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_TreeView(layout, desc)
{
    std::uint32_t statRow = 0, subRow = 0;
    m_hasLayouts = GetEnumProperty(kStatRowId, statRow) && GetDataIDProperty(kStatRowLayout, m_statRowLayout) &&
                   GetEnumProperty(kSubRowId, subRow) && GetDataIDProperty(kSubRowLayout, m_subRowLayout);
    m_statRowId = statRow;
    m_subRowId = subRow;
}

StatList::~StatList()
{
    // The registry outlives lists that its owner closes; it must not keep their cells.
    if (StatValueRegistry* registry = StatValueRegistry::Current())
        for (const auto& display : m_displays) registry->RemoveDisplay(display.get());
}

void StatList::SetShowKind0(bool show)
{
    m_showKind0 = show;
    for (UIElement* cell : m_kind0Cells) cell->SetVisible(show);
    for (UIElement* cell : m_kind2Cells) cell->SetVisible(!show);
}

void StatList::BindCell(UIElement* cell, const StatKey& key)
{
    if (cell == nullptr) return;
    const bool kind0 = key.kind == 0;
    (kind0 ? m_kind0Cells : m_kind2Cells).push_back(cell);
    cell->SetVisible(kind0 == m_showKind0);
    StatValueRegistry* registry = StatValueRegistry::Current();
    if (key.stat == 0 || registry == nullptr) return;
    cell->SetBoolProperty(StatListCell::kChangeFlag, true);
    registry->EnsureDefined(key);
    m_displays.push_back(std::make_unique<StatListCell>(*cell));
    registry->AddDisplay(key, m_displays.back().get());
    registry->UpdateDisplays(key);
}

UIElement* StatList::CreateRow(bool subRow)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return nullptr;
    return subRow ? manager->CreateElementFromLayout(nullptr, m_subRowLayout.did, m_subRowId)
                  : manager->CreateElementFromLayout(nullptr, m_statRowLayout.did, m_statRowId);
}

namespace {

UIElement* RowChild(UIElement& row, PropertyID idProperty)
{
    std::uint32_t id = 0;
    return row.GetEnumProperty(idProperty, id) ? row.FindDescendant(id) : nullptr;
}

void SetName(UIElement& row, std::uint32_t enumeration, std::uint32_t value)
{
    StringInfo name;
    if (EnumMapper::LookupStringInfo(enumeration, value, name)) SetElementText(RowChild(row, StatList::kNameText), name);
}

} // namespace

std::vector<UIElement*> StatList::BuildStatRows(std::uint32_t owner, std::uint32_t stat)
{
    UIElement* row = CreateRow(false);
    if (row == nullptr) return {};
    StateID stripe = (stat & 1) != 0 ? kStripeOdd : kStripeEven;
    row->SetState(stripe);
    BindCell(RowChild(*row, kKind0Cell), {owner, stat, 0, 0});
    BindCell(RowChild(*row, kKind2Cell), {owner, stat, 2, 0});
    SetName(*row, kStatNames, stat);
    std::vector<UIElement*> rows;
    if (StatValueRegistry* registry = StatValueRegistry::Current()) {
        const std::vector<std::uint32_t> subKeys = registry->SubKeys();
        for (const std::uint32_t sub : subKeys) {
            UIElement* subRow = CreateRow(true);
            if (subRow == nullptr) break;
            stripe = stripe == kStripeEven ? kStripeOdd : kStripeEven;
            subRow->SetState(stripe);
            BindCell(RowChild(*subRow, kKind0Cell), {owner, stat, 0, sub});
            BindCell(RowChild(*subRow, kKind2Cell), {owner, stat, 2, sub});
            SetName(*subRow, kSubKeyNames, sub);
            rows.push_back(subRow);
        }
    }
    rows.push_back(row);
    return rows;
}
