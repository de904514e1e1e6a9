/*
 * Builds one slot row for each of the player's items that the scripts give a value for, and passes
 * chosen items back to the scripts to hand in. Open reads the exclusion setting, subscribes to the
 * inventory notices and fills m_rows; after that the notices add, remove or rebuild single rows.
 * The grade filter takes a detour: ApplyFilter writes the menu's choice to a property of the
 * player, and IsRowShown reads it from there. The total and both button states are derived from
 * m_rows, m_selected and the filter, so a change to these has to end in UpdateTotalAndButtons.
 * Reset undoes Open.
 */
#include "game/client/ui/items/store/StoreOwnItemsPage.h"

#include <algorithm>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/store/StoreMessages.h"
#include "game/client/ui/items/store/StoreScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace {

using namespace store_messages;

constexpr std::uint32_t kTextTable = 0x1000000E, kAllGrades = 0x0C730E0C, kGradeFormat = 0x0F4B4F79,
                        kGradeVariable = 0x06960EC9, kGradeEnum = 0x10000059;
// The menu's order, from the narrowest filter to the widest. It is not numeric: 3 comes last
// because it lets the most grades through.
constexpr std::uint32_t kGradeOrder[4] = {5, 4, 2, 3};

} // namespace

// Each filter value lets through its own grade and those before it in kGradeOrder, so a numeric
// comparison would not do: filter 2 passes grades 2, 4 and 5 but rejects 3. A row of grade 0 or 1
// passes only while the filter is 0 or 1, and an unknown filter value hides every row.
bool StoreOwnItemsPage::GradePasses(std::uint32_t g, std::uint32_t c)
{
    switch (g) {
    case 0:
    case 1: return true;
    case 5: return c == 5;
    case 4: return c == 4 || c == 5;
    case 2: return c == 2 || c == 4 || c == 5;
    case 3: return c == 2 || c == 3 || c == 4 || c == 5;
    default: return false;
    }
}

// A child that is not found leaves its pointer null, and later uses test for that, so the page
// also works with parts of its layout absent.
StoreOwnItemsPage::StoreOwnItemsPage(UIMessageHandlerBase* host, UIElement* window) : UIMessageHandler(host)
{
    m_page = FindChildElement(window, kPage);
    if (m_page != nullptr) {
        if (UIElement* list = m_page->FindDescendant(kList)) m_list = list->IsA(UIElement_ListBox::kClassNumber);
        if (UIElement* total = m_page->FindDescendant(kTotal))
            m_totalView = dynamic_cast<RecordViewElement*>(total->IsA(RecordViewElement::kClassId));
        const auto button = [this](UIElementID id) {
            UIElement* element = m_page->FindDescendant(id);
            return element != nullptr ? element->IsA(9) : nullptr;
        };
        m_selectedButton = button(kHandInSelected);
        m_allButton = button(kHandInAll);
        m_toggle = button(kToggle);
        if (UIElement* menu = m_page->FindDescendant(kGradeMenu))
            m_gradeMenu = dynamic_cast<UIElement_Menu*>(menu->IsA(UIElement_Menu::kClassNumber));
        // With no rows yet this shows a total of 0 and disables both hand-in buttons.
        UpdateTotalAndButtons();
    }
    // Runs even without a page, because ChooseGrade and ApplyFilter do nothing while m_grades is
    // empty.
    BuildGradeMenu();
}

StoreOwnItemsPage::~StoreOwnItemsPage()
{
    Reset();
}

// m_grades runs parallel to the menu items: entry 0 is "all" and the rest follow kGradeOrder.
// ApplyFilter turns the selected index into a grade through it, so index 3 means grade 2. Both
// loops must keep the same order.
void StoreOwnItemsPage::BuildGradeMenu()
{
    m_grades.clear();
    m_grades.push_back(0);
    for (std::uint32_t grade : kGradeOrder) m_grades.push_back(grade);
    if (m_gradeMenu == nullptr) return;
    m_gradeMenu->ClearItems();
    StringInfo all;
    all.SetTokenAndTable(kAllGrades, kTextTable);
    if (UIElement* first = m_gradeMenu->AppendItem(all)) m_gradeMenu->SelectItem(first, false);
    for (std::uint32_t grade : kGradeOrder) {
        StringInfo name, text;
        EnumMapper::LookupStringInfo(kGradeEnum, grade, name);
        text.SetTokenAndTable(kGradeFormat, kTextTable);
        // The grade's name is put as a variable into a common format text, so one format serves
        // all four entries.
        text.SetVariableStringInfo(kGradeVariable, name);
        m_gradeMenu->AppendItem(text);
    }
}

// The toggle is read before Fill because the filter at the end of Fill depends on m_exclusionOn.
void StoreOwnItemsPage::Open(InstanceID npc)
{
    m_npc = npc;
    ReadToggle();
    Attach();
    Fill();
    UpdateTotalAndButtons();
}

void StoreOwnItemsPage::Reset()
{
    ClearRows();
    m_npc = kInvalidEntityInstanceID;
    DetachAll();
}

// With a list box the rows are cleared through it; without one no list holds the elements, so each
// is destroyed here. The selection is an index into m_rows and goes with them.
void StoreOwnItemsPage::ClearRows()
{
    auto* list = dynamic_cast<UIElement_ListBox*>(m_list);
    if (list != nullptr)
        list->ClearItems();
    else
        for (Row& row : m_rows)
            if (row.element != nullptr) row.element->DestroyLater();
    m_rows.clear();
    m_selected = -1;
}

// The handlers for the item notices of ECM_Game04 are inline in the header and lead to AddItem,
// RemoveItem or RefreshItem. Reset ends these subscriptions through DetachAll.
void StoreOwnItemsPage::Attach()
{
    for (std::uint32_t id : {ECM_Game04::kId_100001B9, ECM_Game04::kId_10000184, ECM_Game04::kId_100001B8,
                             ECM_Game04::kId_10000021, ECM_Game04::kId_100000AF, ECM_Game04::kId_100000E6,
                             ECM_Game04::kId_10000098})
        ECM_Game04::Subscribe(id, this);
    ECM_Game05::Subscribe(ECM_Game05::kId_1000047F, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000003, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001FC, this);
}

// Fills out only on success. The value is asked for first, so an item without one is turned down
// before an element exists that would need destroying.
bool StoreOwnItemsPage::MakeRow(InstanceID item, Row& out)
{
    StoreScripts& scripts = StoreScripts::Get();
    std::uint32_t value = 0;
    if (!scripts.OwnItemValue(GetLocalPlayerEntity(), item, value)) return false;
    UIElement* element = scripts.MakeRow(kRowLayout, kRow);
    auto* slot = element != nullptr ? dynamic_cast<ItemSlotElement*>(element->IsA(0x10000017)) : nullptr;
    if (slot == nullptr) {
        // The layout gave an element that is no item slot; nobody else holds it yet, so it is
        // given up here.
        if (element != nullptr) element->DestroyLater();
        return false;
    }
    slot->SetItemId(item);
    slot->SetCooldownWatch(true);
    slot->SetOverlaySuppressFlag(true);
    out.element = slot;
    out.item = item;
    out.value = value;
    out.grade = scripts.ItemGrade(item);
    // Grade and exclusion are copied into the row when it is made. A later change of the item
    // shows only once the row is rebuilt, which is what RefreshItem does.
    out.excluded = scripts.IsExcluded(item);
    return true;
}

void StoreOwnItemsPage::Fill()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    const InstanceID npc = m_npc;
    ClearRows();
    m_npc = npc;
    std::vector<InstanceID> items;
    if (!StoreScripts::Get().OwnItems(player, items)) return;
    for (InstanceID item : items) {
        Row row;
        if (!MakeRow(item, row)) return;
        if (auto* list = dynamic_cast<UIElement_ListBox*>(m_list)) list->AppendItem(row.element);
        m_rows.push_back(row);
    }
    ApplyFilter();
}

// Several notices lead here, so an item already listed is ignored instead of getting a second row.
// Unlike Fill, which takes its items from OwnItems, this has to ask whether the NPC takes the
// item.
void StoreOwnItemsPage::AddItem(InstanceID item)
{
    const bool listed =
        std::any_of(m_rows.begin(), m_rows.end(), [item](const Row& row) { return row.item == item; });
    if (listed || !StoreScripts::Get().NpcTakes(item)) return;
    Row row;
    if (!MakeRow(item, row)) return;
    if (auto* list = dynamic_cast<UIElement_ListBox*>(m_list)) list->AppendItem(row.element);
    m_rows.push_back(row);
    UpdateTotalAndButtons();
}

void StoreOwnItemsPage::RemoveItem(InstanceID item)
{
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [item](const Row& row) { return row.item == item; });
    if (it == m_rows.end()) return;
    if (auto* list = dynamic_cast<UIElement_ListBox*>(m_list)) list->RemoveItem(it->element);
    if (it->element != nullptr) it->element->DestroyLater();
    m_rows.erase(it);
    // Erasing moves the later rows down by one, so a kept index could point at another item: with
    // row 3 selected, removing row 1 would leave index 3 on the former row 4.
    m_selected = -1;
    UpdateTotalAndButtons();
}

// Rebuilds the row from scratch. The item moves to the end of the list and loses any selection; if
// it was not listed this is a plain add, and if the NPC no longer takes it, it stays out.
void StoreOwnItemsPage::RefreshItem(InstanceID item)
{
    RemoveItem(item);
    AddItem(item);
}

// Without a player the answer is 0, which GradePasses treats as no filter.
std::uint32_t StoreOwnItemsPage::PlayerGrade() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? ReadEntityEnum(player, kGrade, 0) : 0;
}

bool StoreOwnItemsPage::IsRowShown(const Row& row) const
{
    if (row.element == nullptr) return false;
    // The toggle in its plain look (the setting off) hides the rows that report themselves excluded.
    if (!m_exclusionOn && row.excluded) return false;
    return GradePasses(PlayerGrade(), row.grade);
}

void StoreOwnItemsPage::ChooseGrade(std::uint32_t grade)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_grades.empty()) return;
    PropertyValue stored(kGrade);
    if (stored.SetEnum(grade)) EntityProperties::Set(player, stored);
    ApplyFilter();
}

// The menu's choice must be stored before the loop over the rows, since IsRowShown reads the grade
// back from the player. With nothing selected in the menu the grade already stored stays in force.
void StoreOwnItemsPage::ApplyFilter()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_grades.empty()) return;
    if (m_gradeMenu != nullptr) {
        const std::int32_t index = m_gradeMenu->GetSelectedIndex();
        if (index >= 0 && static_cast<std::size_t>(index) < m_grades.size()) {
            PropertyValue stored(kGrade);
            if (stored.SetEnum(m_grades[static_cast<std::size_t>(index)])) EntityProperties::Set(player, stored);
        }
    }
    for (Row& row : m_rows)
        if (row.element != nullptr) row.element->SetVisible(IsRowShown(row));
    UpdateTotalAndButtons();
}

// Only rows that are shown and not excluded count. Shown rows worth 10 and 5 beside an excluded
// one worth 25 give a total of 15. One such row is enough to enable the button for all, while the
// other button needs the selected row itself to qualify.
void StoreOwnItemsPage::UpdateTotalAndButtons()
{
    m_total = 0;
    bool any = false;
    for (const Row& row : m_rows)
        if (IsRowShown(row) && !row.excluded) {
            m_total += row.value;
            any = true;
        }
    if (m_totalView != nullptr) m_totalView->SetRecordId(m_total);
    const Row* selected =
        m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_rows.size() ? &m_rows[m_selected] : nullptr;
    m_selectedEnabled = selected != nullptr && IsRowShown(*selected) && !selected->excluded;
    m_allEnabled = any;
    if (m_selectedButton != nullptr) m_selectedButton->SetState(m_selectedEnabled ? kNormalState : kDisabledState);
    if (m_allButton != nullptr) m_allButton->SetState(m_allEnabled ? kNormalState : kDisabledState);
}

// The setting counts as on when there is no player or the property is not set.
void StoreOwnItemsPage::ReadToggle()
{
    WorldEntity* player = GetLocalPlayerEntity();
    m_exclusionOn = player != nullptr ? ReadEntityBool(player, kExclusionSetting, true) : true;
    if (m_toggle != nullptr) m_toggle->SetState(m_exclusionOn ? kOnState : kNormalState);
}

void StoreOwnItemsPage::FlipToggle()
{
    const bool value = !m_exclusionOn;
    StoreScripts::Get().RequestPlayerBool(GetLocalPlayerEntity(), kExclusionSetting, value);
    // The new value is taken at once, without waiting for the request to come back, so that the
    // button and the filter below already use it. RecvNotice_100001FC later reads the setting from
    // the player again.
    m_exclusionOn = value;
    if (m_toggle != nullptr) m_toggle->SetState(value ? kOnState : kNormalState);
    ECM_Game15::SendNotice_10000218(static_cast<std::int32_t>(kExclusionSetting), nullptr, 0, false);
    ApplyFilter();
}

void StoreOwnItemsPage::Select(std::int32_t index)
{
    m_selected = index >= 0 && static_cast<std::size_t>(index) < m_rows.size() ? index : -1;
    UpdateTotalAndButtons();
}

void StoreOwnItemsPage::HandInSelected()
{
    if (m_rows.empty()) return;
    if (m_selected < 0 || static_cast<std::size_t>(m_selected) >= m_rows.size()) {
        m_selected = -1;
        return;
    }
    const Row& row = m_rows[static_cast<std::size_t>(m_selected)];
    if (row.excluded) return;
    StoreScripts::Get().HandIn(GetLocalPlayerEntity(), m_npc, {row.item});
    // Dropping the selection means a second press finds no row and sends nothing for the same
    // item.
    m_selected = -1;
    UpdateTotalAndButtons();
}

// Gathers all items first and hands them in with one call. Rows hidden by the filter stay out, so
// what is sent matches what UpdateTotalAndButtons summed.
void StoreOwnItemsPage::HandInAll()
{
    std::vector<InstanceID> items;
    bool anyShown = false;
    for (const Row& row : m_rows) {
        if (!IsRowShown(row)) continue;
        anyShown = true;
        if (!row.excluded) items.push_back(row.item);
    }
    // Shown rows that are all excluded still make one call, with nothing in it.
    if (anyShown) StoreScripts::Get().HandIn(GetLocalPlayerEntity(), m_npc, items);
}

void StoreOwnItemsPage::RecvNotice_10000003(std::uint64_t, bool)
{
    ApplyFilter();
}

// The setting is read again before filtering, because IsRowShown uses the cached m_exclusionOn.
void StoreOwnItemsPage::RecvNotice_100001FC()
{
    ReadToggle();
    ApplyFilter();
}

// The base handler gets every message afterwards, also those handled here.
int StoreOwnItemsPage::HandleMessage(UIMessage& message)
{
    // Maps an element back to its row. The -1 for an unknown or null element makes Select clear
    // the selection.
    const auto rowIndexOf = [this](const UIElement* element) -> std::int32_t {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].element == element) return static_cast<std::int32_t>(i);
        return -1;
    };
    if ((message.type == kMenuChanged || message.type == kClick) && message.targetId == kGradeMenu) {
        ApplyFilter();
    } else if (message.type == kSlotEvent && message.targetId == kRow &&
               (message.param1 == kSlotUse || message.param1 == kSlotPick)) {
        const std::int32_t index = rowIndexOf(message.target);
        if (index >= 0) {
            // HandInSelected works on m_selected alone, so the row used has to be selected first.
            Select(index);
            HandInSelected();
        }
    } else if (message.type == kClick) {
        if (message.targetId == kHandInSelected) HandInSelected();
        if (message.targetId == kHandInAll) HandInAll();
        if (message.targetId == kToggle) FlipToggle();
    } else if (message.type == kSelectionChanged && message.targetId == kList) {
        if (auto* list = dynamic_cast<UIElement_ListBox*>(m_list)) Select(rowIndexOf(list->GetCurrentItem()));
    }
    return UIMessageHandler::HandleMessage(message);
}

// This leaves m_selected alone; it changes when a selection message from the list reaches
// HandleMessage.
void StoreOwnItemsPage::RecvNotice_1000047F(NoticeObject* text)
{
    // The raiser hands the search text as its StringInfo.
    if (text == nullptr) return;
    const RefWString filter = static_cast<const StringInfo*>(text)->GetText(false);
    SelectFirstMatchingItem(dynamic_cast<UIElement_ListBox*>(m_list), &filter);
}
