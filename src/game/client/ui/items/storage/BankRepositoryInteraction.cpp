// The bank repository panel's reactions to the player: filters, orders, tabs, the category menu,
// the item commands and their context menu, drops, renames and the dialogs' replies.
#include <algorithm>

#include "core/log/LogSystem.h"

#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"
#include "game/client/ui/items/storage/BankGroupSection.h"
#include "game/client/ui/items/storage/BankPanelText.h"
#include "game/client/ui/items/storage/BankRepositoryPanel.h"

namespace {

using namespace bank_panel_detail;

// kPayloadContainer has the same number as BankItemSlot::kContainerId, so what message 33 writes
// on a drag payload is what DropIntoGroup reads back as the source container. The three dialog ids
// are set together in OpenConfirmation.
constexpr PropertyID kPayloadRepository = 0x10002E21, kPayloadContainer = 0x100055F3, kDialogKind = 1303,
                     kDialogText = 1138, kDialogFlag = 284;
// A token means something only together with its table: the name orders and the "all categories"
// entry come from kSortTable, the panel's other texts from kBankTable.
constexpr std::uint32_t kBankTable = 0x1000006E, kSortTable = 0x1000000E;
constexpr std::uint32_t kSortKeyToken = 99524164, kNameUpToken = 224005717, kNameDownToken = 225193189,
                        kAllCategoriesToken = 208866828, kAllGroupsTabToken = 62080300, kMenuTitleToken = 216160005,
                        kWithdrawToken = 171576247, kMoveToken = 40118596, kShowAllToken = 106954012,
                        kShowCategoryToken = 100726873, kDestroyToken = 72529941, kConfirmToken = 3928087;
// Hashes of the variables inside the token texts. Each must match the variable its text declares,
// since SetVariableStringInfo finds the place to fill by this number.
constexpr std::uint32_t kGroupNameHash = 4704900, kCategoryNameHash = 169363459, kItemNameHash = 337429;
constexpr StateID kToggleOnState = 7;

BankItemSlot* SlotIn(const UIElement* row)
{
    return RowSlot(row);
}

// Equal names fall back to the InstanceIDs' low words, the second's above the first's putting the
// first row later: compared, never subtracted (a wrapping difference breaks transitivity).
int CompareLowWords(const BankItemSlot& a, const BankItemSlot& b)
{
    // The cast keeps the low 32 bits. With low words 5 and 9 the result is 1, so the row with 9
    // comes first; ids that differ in their upper half alone tie at 0.
    const auto x = static_cast<std::uint32_t>(a.GetStoredItemId());
    const auto y = static_cast<std::uint32_t>(b.GetStoredItemId());
    return y > x ? 1 : (y < x ? -1 : 0);
}

// Climbs from the element itself towards the root and stops at the first element with the slot's
// id. If that one is not a BankItemSlot the answer is null; the search does not go on above it.
BankItemSlot* SlotAncestor(UIElement* element)
{
    for (UIElement* at = element; at != nullptr; at = at->GetParent())
        if (at->GetElementID() == BankRepositoryPanel::kSlotChild)
            return at->IsA(BankItemSlot::kClassId) != nullptr ? dynamic_cast<BankItemSlot*>(at) : nullptr;
    return nullptr;
}

} // namespace

// ------------------------------------------------------------------------------------------ orders

int BankRepositoryPanel::CompareSortKeys(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    // Rows without a key go after all keyed rows, and two such rows tie, which leaves the decision
    // to the name.
    if (a.empty()) return b.empty() ? 0 : 1;
    if (b.empty()) return -1;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a.size() == b.size()) return 0;
    // When one key is a prefix of the other, the longer goes first: {3} against {3, 1} gives 1, so
    // {3} is placed later. This agrees with the empty key, the shortest of all, being last.
    return a.size() < b.size() ? 1 : -1;
}

int BankRepositoryPanel::CompareNameAscending(const UIElement* a, const UIElement* b)
{
    const BankItemSlot* x = SlotIn(a);
    const BankItemSlot* y = SlotIn(b);
    // A row without a bank slot has nothing to compare and ties with whatever it meets.
    if (x == nullptr || y == nullptr) return 0;
    const int byName = CompareNoCase(x->GetShownName(), y->GetShownName());
    return byName != 0 ? byName : CompareLowWords(*x, *y);
}

int BankRepositoryPanel::CompareNameDescending(const UIElement* a, const UIElement* b)
{
    // Swapping the arguments reverses the tie-break as well, so among equal names the lower low
    // word comes first here, the opposite of the ascending order.
    return CompareNameAscending(b, a);
}

int BankRepositoryPanel::CompareSortKeyThenName(const UIElement* a, const UIElement* b)
{
    const BankItemSlot* x = SlotIn(a);
    const BankItemSlot* y = SlotIn(b);
    if (x == nullptr || y == nullptr) return 0;
    const int byKey = CompareSortKeys(x->GetSortKey(), y->GetSortKey());
    if (byKey != 0) return byKey;
    // The name compared here is GetDisplayName, which prefers the name source, while the two name
    // orders use GetShownName, which prefers the record's name. Rows with equal keys can therefore
    // stand in a different order than under the name orders.
    const int byName = CompareNoCase(TextOf(x->GetDisplayName()), TextOf(y->GetDisplayName()));
    return byName != 0 ? byName : CompareLowWords(*x, *y);
}

// -------------------------------------------------------------------------------------- predicates

bool BankRepositoryPanel::RowHidden(const UIElement* row) const
{
    // Anything that holds no bank slot stays visible, whatever the filter says.
    const BankItemSlot* slot = SlotIn(row);
    if (slot == nullptr) return false;
    if (m_filter.owner != kInvalidEntityInstanceID) {
        // With the owner filter on, a row is hidden only if it has a valid owner that is neither
        // the filter's owner nor the local player's other id. Rows with no known owner stay in
        // view.
        std::uint64_t owner = kInvalidEntityInstanceID;
        slot->GetInstanceIDProperty(BankItemSlot::kOwner, owner);
        if (owner != kInvalidEntityInstanceID && owner != m_filter.owner && owner != Services().LocalPlayerOtherId())
            return true;
    }
    // Category 0 in the filter means no restriction, the value the "all categories" entry carries.
    if (m_filter.category != 0 && m_filter.category != slot->GetCategory()) return true;
    if (m_filter.search.Length() > 0) {
        const RefWString name = slot->GetShownName();
        if (!TextMatchesFilter(&m_filter.search, &name)) return true;
    }
    return false;
}

bool BankRepositoryPanel::SectionHidden(const UIElement* element) const
{
    const auto* section = element != nullptr ? dynamic_cast<const BankGroupSection*>(element) : nullptr;
    if (section == nullptr) return false;
    // Under the all-groups tab a section without shown rows disappears. This asks the section's
    // own list, so the lists must have been filtered before the sections are. A tab for a single
    // group keeps its section even when that has no rows.
    if (m_filter.group == kAllGroups) return !section->HasShownRows();
    return section->GetGroupId() != m_filter.group;
}

// ------------------------------------------------------------------------------------------ filters

UIElement* BankRepositoryPanel::CurrentMenuItem(UIElement_Menu* menu) const
{
    return menu != nullptr ? menu->GetSelectedItem() : nullptr;
}

std::uint32_t BankRepositoryPanel::SelectedTabGroup() const
{
    // Each step that fails, from a missing strip to a tab child without a group, gives kAllGroups,
    // so an incomplete layout shows everything instead of hiding it. The group is read from the
    // tab child, where BuildTabs put it.
    if (m_tabStrip == nullptr) return kAllGroups;
    std::uint32_t tab = 0;
    if (!m_tabStrip->GetEnumProperty(kSelectedTab, tab)) return kAllGroups;
    UIElement* child = tab != 0 ? m_tabStrip->FindDescendant(tab) : nullptr;
    std::uint32_t group = kAllGroups;
    if (child == nullptr || !child->GetEnumProperty(kTabGroup, group)) return kAllGroups;
    return group;
}

void BankRepositoryPanel::Refilter()
{
    BankRepositoryServices& services = Services();
    if (!services.HasLocalPlayer()) return;
    // The filter is rebuilt from the controls on each call. Code that wants another filter must
    // change the control first and then call this; a value written straight into m_filter would be
    // overwritten here.
    std::uint32_t category = 0;
    if (UIElement* item = CurrentMenuItem(m_categoryMenu)) item->GetEnumProperty(kCategoryValue, category);
    m_filter.category = category;
    m_filter.group = SelectedTabGroup();
    if (m_searchBox != nullptr) m_filter.search = m_searchBox->GetText();
    m_filter.owner = m_ownershipToggle != nullptr && m_ownershipToggle->GetState() == kToggleOnState
                         ? services.LocalPlayerId()
                         : kInvalidEntityInstanceID;
    services.StoreFilter(m_filter);
    std::int32_t order = m_sortMenu != nullptr ? m_sortMenu->GetSelectedIndex() : 0;
    // A menu with no selection or an index past the table falls back to the first order, the sort
    // key one. With three comparators, -1 and 3 both become 0.
    if (order < 0 || static_cast<std::size_t>(order) >= m_comparators.size()) order = 0;
    int (*comparator)(const UIElement*, const UIElement*) =
        m_comparators.empty() ? &CompareSortKeyThenName : m_comparators[static_cast<std::size_t>(order)];
    for (auto& node : m_groups.Nodes()) {
        auto* section = node.value != nullptr ? dynamic_cast<BankGroupSection*>(node.value) : nullptr;
        if (section == nullptr || section->GetList() == nullptr) continue;
        // Sections of other groups are about to be hidden, so their lists keep the previous filter
        // and order. Choosing their tab later sends message 53, which calls this method again and
        // brings them up to date.
        if (m_filter.group != kAllGroups && section->GetGroupId() != m_filter.group) continue;
        UIElement_TreeView* list = section->GetList();
        // The predicate captures the panel and reads m_filter whenever the list calls it, so it
        // depends on the panel still existing and sees later changes of the filter.
        list->SetFilter([this](const UIElement* row) { return !RowHidden(row); });
        list->SetSortFunction(comparator, 0);
        list->Layout();
        SizeElementToChildren(list, true, false, false);
    }
    if (m_groupList != nullptr) {
        // The outer list comes after the inner ones because SectionHidden asks each section
        // whether it has shown rows, which is settled by the loop above.
        m_groupList->SetFilter([this](const UIElement* section) { return !SectionHidden(section); });
        m_groupList->SetCurrentItem(nullptr, false);
        m_groupList->Layout();
    }
    // The notice counts shown sections, not rows: a single chosen group with an empty section does
    // not bring it up.
    if (m_emptyNotice != nullptr)
        m_emptyNotice->SetVisible(m_groupList == nullptr || m_groupList->GetShownCount() == 0);
}

void BankRepositoryPanel::ResetFilters()
{
    // The controls are reset first because Refilter reads the filter back from them. The ownership
    // toggle is not touched, so an active owner filter stays in force.
    if (m_searchBox != nullptr) m_searchBox->ResetContent();
    SelectTab(kAllGroups);
    SelectCategory(0);
    Refilter();
}

void BankRepositoryPanel::FillSortMenu()
{
    // The order here must match the order of the entries appended below, as Refilter uses the
    // selected menu index to pick the comparator. The table is filled before the null check so
    // that the orders exist without a menu too.
    m_comparators = {&CompareSortKeyThenName, &CompareNameAscending, &CompareNameDescending};
    if (m_sortMenu == nullptr) return;
    m_sortMenu->ClearItems();
    m_sortMenu->AppendItem(Token(kSortKeyToken, kBankTable));
    m_sortMenu->AppendItem(Token(kNameUpToken, kSortTable));
    m_sortMenu->AppendItem(Token(kNameDownToken, kSortTable));
    if (UIElement* first = m_sortMenu->GetItem(0)) m_sortMenu->SelectItem(first, true);
}

void BankRepositoryPanel::RebuildCategoryMenu()
{
    if (m_categoryMenu == nullptr) return;
    // The choice has to be read before ClearItems removes the entry that holds it. SelectCategory
    // restores it at the end, or falls back to the first entry if no stored item has that category
    // any more.
    std::uint32_t remembered = 0;
    if (UIElement* item = CurrentMenuItem(m_categoryMenu)) item->GetEnumProperty(kCategoryValue, remembered);
    m_categoryMenu->ClearItems();
    std::vector<std::uint32_t> seen;
    std::vector<std::pair<RefWString, std::pair<StringInfo, std::uint32_t>>> entries;
    for (auto& node : m_items.Nodes()) {
        auto* slot = node.value != nullptr ? dynamic_cast<BankItemSlot*>(node.value) : nullptr;
        if (slot == nullptr) continue;
        const std::uint32_t category = slot->GetCategory();
        // Many items share a category, so it is noted as seen before its name is looked up. One
        // without a name is then asked for once and gets no entry.
        if (std::find(seen.begin(), seen.end(), category) != seen.end()) continue;
        seen.push_back(category);
        StringInfo name;
        if (Services().CategoryName(category, name)) entries.push_back({TextOf(name), {name, category}});
    }
    // AddCategory finds its insertion point with the same ordinal comparison. Changing one without
    // the other would leave later additions out of order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return CompareOrdinal(a.first, b.first) < 0; });
    for (const auto& entry : entries)
        if (UIElement* item = m_categoryMenu->AppendItem(entry.second.first))
            item->SetEnumProperty(kCategoryValue, entry.second.second);
    // Inserted after the sorted entries so that it stands at index 0 whatever its text.
    // AddCategory starts its search at 1 for this reason, and SelectCategory uses index 0 as its
    // fallback.
    if (UIElement* all = m_categoryMenu->InsertItem(Token(kAllCategoriesToken, kSortTable), 0))
        all->SetEnumProperty(kCategoryValue, 0);
    SelectCategory(remembered);
}

void BankRepositoryPanel::AddCategory(std::uint32_t category)
{
    if (m_categoryMenu == nullptr) return;
    StringInfo name;
    if (!Services().CategoryName(category, name)) return;
    const RefWString text = TextOf(name);
    const std::int32_t count = m_categoryMenu->GetItemCount();
    // The count stands for "no later name found yet", which appends at the end. With the entries
    // All, Armour, Weapons, adding Tools passes Armour, stops at Weapons and sets the position to
    // 2.
    std::int32_t at = count;
    for (std::int32_t i = 1; i < count; ++i) {
        UIElement* item = m_categoryMenu->GetItem(i);
        if (item == nullptr) continue;
        std::uint32_t value = 0;
        // The scan goes on to the end even after a position is found, because the category may
        // already have an entry further down; then nothing is inserted.
        if (item->GetEnumProperty(kCategoryValue, value) && value == category) return;
        if (at == count && CompareOrdinal(TextOf(item->GetText()), text) > 0) at = i;
    }
    if (UIElement* item = m_categoryMenu->InsertItem(name, at)) item->SetEnumProperty(kCategoryValue, category);
}

// Changes the menu's selection and does not refilter itself; ResetFilters and the category command
// call Refilter afterwards.
void BankRepositoryPanel::SelectCategory(std::uint32_t category)
{
    if (m_categoryMenu == nullptr) return;
    UIElement* chosen = nullptr;
    for (std::int32_t i = 0; i < m_categoryMenu->GetItemCount() && chosen == nullptr; ++i) {
        UIElement* item = m_categoryMenu->GetItem(i);
        std::uint32_t value = 0;
        if (item != nullptr && item->GetEnumProperty(kCategoryValue, value) && value == category) chosen = item;
    }
    // An unknown category selects the first entry, which carries 0 once RebuildCategoryMenu has
    // run.
    if (chosen == nullptr) chosen = m_categoryMenu->GetItem(0);
    if (chosen != nullptr) m_categoryMenu->SelectItem(chosen, false);
}

// --------------------------------------------------------------------------------------------- tabs

void BankRepositoryPanel::BuildTabs()
{
    // Both maps are emptied before the strip is checked, so without a strip no tab from an earlier
    // build remains known.
    m_tabGroups.Clear();
    m_groupTabs.Clear();
    if (m_tabStrip == nullptr) return;
    PropertyValue records;
    std::uint32_t count = 0;
    if (m_tabStrip->GetProperty(kTabRecords, records) && records.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue record;
            if (!records.GetArrayElement(i, record)) continue;
            const PropertyCollection* fields = record.GetSubCollection();
            if (fields == nullptr) continue;
            PropertyValue idValue, groupValue;
            std::uint32_t tab = 0, group = 0;
            // Tab 0 is refused because SelectedTabGroup takes 0 to mean that no tab is selected. A
            // record that lacks either field is skipped and the rest are still read.
            if (!fields->Get(kTabId, idValue) || !idValue.GetEnum(tab) || tab == 0) continue;
            if (!fields->Get(kTabGroup, groupValue) || !groupValue.GetEnum(group)) continue;
            // The two maps are inverse views of the same records: tab to group tells HandleMessage
            // what was clicked or dropped on, group to tab lets SelectTab and LabelTab find the
            // element.
            m_tabGroups.Set(tab, group);
            m_groupTabs.Set(group, tab);
            if (UIElement* child = m_tabStrip->FindDescendant(tab)) {
                // Copies the group onto the tab element itself, where SelectedTabGroup looks for
                // it.
                child->SetProperty(groupValue);
                GiveDropSettings(child);
            }
        }
    m_tabGroups.Rehash(PrimeBucketCountFor(m_tabGroups.Count()));
    m_groupTabs.Rehash(PrimeBucketCountFor(m_groupTabs.Count()));
    // Must follow the loop, since both calls find the tab through m_groupTabs. They do nothing if
    // no record names kAllGroups.
    SelectTab(kAllGroups);
    LabelTab(kAllGroups, TextOf(Token(kAllGroupsTabToken, kBankTable)));
}

void BankRepositoryPanel::SelectTab(std::uint32_t group)
{
    std::uint32_t tab = 0;
    // A group without a tab leaves the current selection as it was.
    if (m_tabStrip != nullptr && m_groupTabs.Get(group, tab)) m_tabStrip->SetEnumProperty(kSelectedTab, tab);
}

void BankRepositoryPanel::LabelTab(std::uint32_t group, const RefWString& name)
{
    std::uint32_t tab = 0;
    if (m_tabStrip == nullptr || !m_groupTabs.Get(group, tab)) return;
    UIElement* child = m_tabStrip->FindDescendant(tab);
    // The label is set only on a text element; a tab of another class keeps its look.
    auto* text = child != nullptr && child->IsA(9) != nullptr ? dynamic_cast<UIElement_Text*>(child) : nullptr;
    if (text != nullptr) text->SetLiteralText(name);
}

void BankRepositoryPanel::RenameGroup(std::uint32_t group, const RefWString& name)
{
    StringInfo text;
    text.SetLiteral(name, false);
    // The new name is kept here and shown on the tab at once; no result of the service call is
    // waited for or checked.
    m_groupNames.Set(group, text);
    Services().RenameGroup(m_container, group, name);
    LabelTab(group, name);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "BankRepositoryPanel: kind %u group %u renamed \"%s\"\n", GetKind(),
                     group, RefString::FromWideAnsi(name.CStr()).CStr());
}

// ----------------------------------------------------------------------------------------- messages

int BankRepositoryPanel::HandleMessage(UIMessage& message)
{
    UIElement* target = message.target;
    // A message may come without an element, in which case its targetId still serves the cases
    // that compare ids. Those that need the element test target for themselves.
    const UIElementID id = target != nullptr ? target->GetElementID() : message.targetId;
    // Cases set this flag instead of refiltering in place, so the work is done once, after the
    // switch and before the base class sees the message.
    bool refilter = false;
    switch (message.type) {
    case 2:
    case 56:
        if (BankItemSlot* slot = SlotAncestor(target)) {
            // param1 is the command and param2 its value. This is the one path that returns
            // without calling the base handler.
            RunCommand(slot, static_cast<std::uint32_t>(message.param1), message.param2);
            return kUINotHandled;
        }
        break;
    case 15:
        // The input router's drop record names the dragged element and where the drop completes.
        if (UIElement* dragged = UIDropRecord::DroppedOn(message)) {
            std::uint32_t group = 0;
            // A drop on the list or the drop area goes to the group of the selected tab, one on a
            // tab to that tab's group. The empty branch is intended: its condition has already
            // written the group. Elsewhere the drop is left to the base handler.
            if (target != nullptr && (target == m_groupList || target == m_groupDrop)) {
                group = SelectedTabGroup();
            } else if (target != nullptr && m_tabStrip != nullptr && m_tabGroups.Get(id, group)) {
            } else {
                break;
            }
            // kAllGroups is a view and not a place to store things, so a drop there goes into
            // group 0.
            DropIntoGroup(dragged, group == kAllGroups ? 0 : group);
        }
        break;
    case 19:
        if (id == kGroupList) Relayout();
        break;
    case 28:
        if (id == kCategoryMenu || id == kSortMenu) refilter = true;
        break;
    case 33:
        if (target != nullptr && target->IsDescendantOf(this) && message.param1 != 0) {
            auto* payload = reinterpret_cast<UIElement*>(message.param1);
            // Marks the payload with this repository and container, so that a later drop can tell
            // an item of this bank from one of another container.
            payload->SetInstanceIDProperty(kPayloadRepository, m_repository);
            payload->SetInstanceIDProperty(kPayloadContainer, m_container.GetId());
        }
        break;
    case 40:
    case 63:
        if (id == kSearchBox) refilter = true;
        break;
    case 43:
        if (BankItemSlot* slot = SlotAncestor(target)) OpenContextMenu(slot);
        break;
    case 50:
        // Both values act only on slots inside the group list: 76 opens the context menu, 51
        // withdraws the item at once.
        if (message.param1 == 51 || message.param1 == 76)
            if (BankItemSlot* slot = SlotAncestor(target); slot != nullptr && m_groupList != nullptr &&
                                                           slot->IsDescendantOf(m_groupList)) {
                if (message.param1 == 76) OpenContextMenu(slot);
                else RunCommand(slot, kWithdrawCommand, 0);
            }
        break;
    case 53: {
        std::uint32_t tabGroup = 0;
        // The lookup serves as a membership test here. The group it writes is not used, as
        // Refilter asks the strip itself.
        if ((m_ownershipToggle != nullptr && target == m_ownershipToggle) ||
            (m_tabStrip != nullptr && m_tabGroups.Get(id, tabGroup))) {
            refilter = true;
        } else if (id == kTextMode || id == kIconMode) {
            std::uint32_t selected = 0;
            // Text mode wins if there is no selector, if the selector stands on it, or if its own
            // button sent the message. Icon mode thus needs a message from kIconMode and a
            // selector that does not stand on text.
            const bool text = m_modeSelector == nullptr ||
                              (m_modeSelector->GetEnumProperty(kSelectedTab, selected) && selected == kTextMode) ||
                              (id == kTextMode);
            SetDisplayMode(text);
        } else if (id == kResetFilters) {
            ResetFilters();
        }
        break;
    }
    case 60:
        // Each section has its own list with its own current row. Clearing the others keeps the
        // selection to one section, as if the panel were a single list.
        if (id == BankGroupSection::kList)
            for (auto& node : m_groups.Nodes()) {
                auto* section = node.value != nullptr ? dynamic_cast<BankGroupSection*>(node.value) : nullptr;
                if (section != nullptr && section->GetList() != nullptr && section->GetList() != target)
                    section->GetList()->SetCurrentItem(nullptr, false);
            }
        break;
    default: break;
    }
    if (refilter) Refilter();
    return UIElement_Type14::HandleMessage(message);
}

// ----------------------------------------------------------------------------------------- commands

void BankRepositoryPanel::RunCommand(BankItemSlot* slot, std::uint32_t command, std::uintptr_t value)
{
    if (slot == nullptr) return;
    BankRepositoryServices& services = Services();
    const InstanceID item = slot->GetStoredItemId();
    switch (command) {
    case kWithdrawCommand:
        // The player's id is passed as the receiver, so there is nothing to withdraw to without a
        // local player.
        if (!services.HasLocalPlayer()) return;
        services.Withdraw(item, m_repository, m_container, services.LocalPlayerId());
        break;
    case kMoveCommand:
        // Moving an item to the group it is already in sends no request.
        if (slot->GetGroupId() == static_cast<std::uint32_t>(value)) return;
        services.MoveToGroup(item, m_repository, m_container, static_cast<std::uint32_t>(value));
        break;
    case kCategoryCommand:
        // The menu is set first because Refilter takes the category from it; a value of 0 shows
        // all categories again.
        SelectCategory(static_cast<std::uint32_t>(value));
        Refilter();
        break;
    // Nothing is destroyed here. The request waits for the player's answer, which arrives in
    // RecvNotice_00000015.
    case kDestroyCommand: OpenConfirmation(slot); break;
    default: break;
    }
}

void BankRepositoryPanel::OpenContextMenu(BankItemSlot* slot)
{
    if (slot == nullptr) return;
    BankRepositoryServices& services = Services();
    BankContextMenu menu;
    menu.title = Token(kMenuTitleToken, kBankTable);
    menu.context = slot;
    menu.entries.push_back({Token(kWithdrawToken, kBankTable), kWithdrawCommand, reinterpret_cast<std::uintptr_t>(slot)});
    const std::uint32_t own = slot->GetGroupId();
    // Selects the row as well, so that the player sees which item the menu belongs to.
    if (BankGroupSection* section = SectionOf(own)) section->SelectRowOfSlot(slot);
    std::vector<std::uint32_t> groups;
    for (auto& node : m_groups.Nodes()) groups.push_back(node.key);
    // The nodes come in the map's own order; sorting by group number keeps the move entries in the
    // same places each time.
    std::sort(groups.begin(), groups.end());
    for (std::uint32_t group : groups) {
        if (group == own) continue;
        StringInfo label = Token(kMoveToken, kBankTable);
        label.SetVariableStringInfo(kGroupNameHash, GroupName(group));
        // The third field is the target group, the value that RunCommand compares with the slot's
        // group and sends on.
        menu.entries.push_back({label, kMoveCommand, group});
    }
    StringInfo category;
    if (services.CategoryName(slot->GetCategory(), category)) {
        // If the list is already narrowed to this item's category, the entry offers the way back,
        // with value 0, in place of a filter that would change nothing.
        if (slot->GetCategory() == m_filter.category) {
            menu.entries.push_back({Token(kShowAllToken, kBankTable), kCategoryCommand, 0});
        } else {
            StringInfo label = Token(kShowCategoryToken, kBankTable);
            label.SetVariableStringInfo(kCategoryNameHash, category);
            menu.entries.push_back({label, kCategoryCommand, slot->GetCategory()});
        }
    }
    DataID nameSource;
    UIElement* icon = slot->GetIcon();
    // The check against destruction goes by the name source on the icon element. Without an icon
    // or that property there is nothing to check, and the destroy entry is added.
    const bool hasSource = icon != nullptr && icon->GetDataIDProperty(BankItemSlot::kNameSource, nameSource);
    if (!hasSource || !services.IsKeptFromDestruction(nameSource.did))
        menu.entries.push_back({Token(kDestroyToken, kBankTable), kDestroyCommand, 0});
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "BankRepositoryPanel: item menu of %u entries\n",
                     static_cast<unsigned>(menu.entries.size()));
    services.ShowContextMenu(menu);
}

void BankRepositoryPanel::OpenConfirmation(BankItemSlot* slot)
{
    if (m_dialogHost == nullptr || slot == nullptr) return;
    StringInfo prompt = Token(kConfirmToken, kBankTable);
    StringInfo name;
    // The name goes in as literal text, the same one the row is filtered by, so the prompt names
    // the item as the name filter knows it.
    name.SetLiteral(slot->GetShownName(), false);
    prompt.SetVariableStringInfo(kItemNameHash, name);
    PropertyCollection properties;
    properties.SetEnum(kDialogKind, 2);
    properties.SetStringInfo(kDialogText, prompt);
    properties.SetBool(kDialogFlag, true);
    properties.SetInstanceID(BankItemSlot::kItemId, slot->GetStoredItemId());
    std::uint32_t request = 0;
    if (Services().ShowConfirmation(m_dialogHost, properties, request)) {
        // Stored only if the dialog was opened. There is room for one request, so a second
        // confirmation replaces the first, whose reply then no longer matches.
        m_pendingConfirmation = request;
        m_pendingConfirmationItem = slot->GetStoredItemId();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "BankRepositoryPanel: destroying a stored item waits for confirmation %u\n", request);
    }
}

// -------------------------------------------------------------------------------------------- drops

void BankRepositoryPanel::DropIntoGroup(UIElement* dragged, std::uint32_t group)
{
    if (!m_ready || dragged == nullptr) return;
    BankRepositoryServices& services = Services();
    std::uint32_t kind = 0;
    dragged->GetEnumProperty(kDragKind, kind);
    // Kind 10 drags carry the bank slot's own properties: item, container kind and container id.
    // Other kinds give just an item id, have no source container to name, and end in Deposit
    // instead of Transfer.
    if (kind != 10) {
        std::uint64_t item = kInvalidEntityInstanceID;
        if (!dragged->GetInstanceIDProperty(kDraggedItem, item) || item == kInvalidEntityInstanceID) return;
        // An item already stored in this panel is not deposited a second time.
        if (m_items.Contains(item)) return;
        std::uint32_t request = 0;
        // The dialog is opened only while the split modifier is down. If it cannot be opened, the
        // drop goes on as an ordinary deposit.
        if (services.IsSplitModifierDown() && services.OpenQuantityDialog(item, request)) {
            // The group is kept with the request because the reply brings only the item and
            // quantity; RecvNotice_100001F2 finishes the deposit.
            m_pendingQuantity = request;
            m_pendingGroup = group;
            return;
        }
        // The final 0 stands where the dialog's reply passes the chosen quantity: no amount was
        // picked.
        services.Deposit(item, m_repository, m_container, group, 0);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "BankRepositoryPanel: kind %u deposits dropped item 0x%016llX into group %u\n", GetKind(),
                         static_cast<unsigned long long>(item), group);
        return;
    }
    std::uint64_t item = kInvalidEntityInstanceID, sourceId = kInvalidEntityInstanceID;
    std::uint32_t sourceKind = 0;
    dragged->GetInstanceIDProperty(BankItemSlot::kItemId, item);
    dragged->GetEnumProperty(BankItemSlot::kKind, sourceKind);
    dragged->GetInstanceIDProperty(BankItemSlot::kContainerId, sourceId);
    // A transfer needs all three facts, so a drag missing any one of them is dropped without a
    // request.
    if (item == kInvalidEntityInstanceID || sourceKind == 0 || sourceId == kInvalidEntityInstanceID) return;
    const EntityTarget source(sourceKind, sourceId);
    // Source and target are the same container, so the item only changes group. Dropping it on its
    // own group, or dropping an item that has no slot here, does nothing.
    if (source == m_container) {
        BankItemSlot* slot = FindSlot(item);
        if (slot != nullptr && slot->GetGroupId() != group) services.MoveToGroup(item, m_repository, m_container, group);
        return;
    }
    if (m_items.Contains(item)) return;
    std::uint32_t request = 0;
    if (services.IsSplitModifierDown() && services.OpenQuantityDialog(item, request)) {
        m_pendingQuantity = request;
        m_pendingGroup = group;
        // Unlike a deposit, a transfer also needs its source later, and the notice may arrive
        // without one.
        m_pendingSource = source;
        return;
    }
    services.Transfer(item, m_repository, source, m_container, group, 0);
}

// ---------------------------------------------------------------------------------------- dialogs

void BankRepositoryPanel::RecvNotice_100003D4(std::uint32_t request, std::uint64_t item, std::uint32_t quantity,
                                              NoticeObject* source, std::uint64_t)
{
    // Zero means that no dialog is pending. Without the first test a reply numbered 0 would match
    // the idle value of m_pendingQuantity.
    if (request == 0 || request != m_pendingQuantity) return;
    const EntityTarget from = source != nullptr ? *static_cast<EntityTarget*>(static_cast<void*>(source)) : m_pendingSource;
    Services().Transfer(item, m_repository, from, m_container, m_pendingGroup, quantity);
    // Clearing the number makes a second reply to the same dialog fall out at the check above.
    m_pendingQuantity = 0;
}

void BankRepositoryPanel::RecvNotice_100001F2(std::uint32_t request, std::uint64_t item, std::uint32_t quantity)
{
    // Deposits and transfers share one pending number, so a newer quantity dialog of either sort
    // makes the older one's reply be ignored.
    if (request == 0 || request != m_pendingQuantity) return;
    Services().Deposit(item, m_repository, m_container, m_pendingGroup, quantity);
    m_pendingQuantity = 0;
}

void BankRepositoryPanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    if (request == 0 || request != m_pendingConfirmation) return;
    // The request and its item are cleared for either answer and before Destroy is called, so a
    // repeated reply cannot act twice. The item is copied first because its field is reset too.
    m_pendingConfirmation = 0;
    const InstanceID item = m_pendingConfirmationItem;
    m_pendingConfirmationItem = kInvalidEntityInstanceID;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "BankRepositoryPanel: confirmation %u answered %s\n", request,
                     confirmed != 0 ? "yes: the item is destroyed" : "no: the item stays");
    // The item destroyed is the one noted when the dialog opened, whatever is selected now.
    if (confirmed != 0 && item != kInvalidEntityInstanceID) Services().Destroy(item, m_repository, m_container);
}
