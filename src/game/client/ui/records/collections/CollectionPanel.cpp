/*
 * Shows the local player's owned collection entries as tree rows grouped by category, and turns
 * button, menu and filter messages into script calls. Attaching a player subscribes to notices,
 * sets up sorting and calls Fill, which builds the rows through AddEntry; later notices add,
 * remove, rename or mark rows in place. m_rows and m_groups point at elements in the tree, so they
 * have to change together with it. Pressing the activate or clear button leaves the marks alone:
 * they move when notice 100001C6 reports the new active entry.
 */
#include "game/client/ui/records/collections/CollectionPanel.h"

#include <bit>

#include "core/log/LogSystem.h"
#include "core/string/text/TextUtil.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIComparators.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace collections {

namespace {

CollectionEntryScripts g_defaultEntryScripts;
// Not owned: whoever installs a replacement keeps it alive until it is replaced or reset with
// null.
CollectionEntryScripts* g_entryScripts = &g_defaultEntryScripts;
// One filter text for the whole process, so the row filter can read it without capturing a panel,
// and GetSharedFilter can hand it out without one.
RefWString g_sharedFilter;

constexpr PropertyID kRecordCategory = 0x100007A6;
constexpr std::uint32_t kCategoryNames = 0x10000040;

// The scripts take ids as signed words. The bits are kept, so 0x80000001 goes out as -2147483647
// and casting it back to DID gives the same id.
std::int32_t EntryWord(DID id)
{
    return static_cast<std::int32_t>(id);
}

// The first text element under the row (the row itself when it is one).
UIElement_Text* FirstText(const UIElement* row)
{
    if (row == nullptr) return nullptr;
    auto* element = const_cast<UIElement*>(row);
    if (UIElement* own = element->IsA(UIElement_Text::kClassNumber)) return static_cast<UIElement_Text*>(own);
    // Depth first in sibling order: a text nested inside the first child is found before a text
    // that is the second child.
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (UIElement_Text* text = FirstText(child)) return text;
    return nullptr;
}

// Unlike FirstText, this looks up one id and gives null when the element found is not a text, so
// callers need a single null check.
UIElement_Text* TextChild(UIElement* row, UIElementID id)
{
    UIElement* found = row != nullptr ? row->FindDescendant(id) : nullptr;
    return found != nullptr && found->IsA(UIElement_Text::kClassNumber) != nullptr
               ? static_cast<UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber))
               : nullptr;
}

int ThreeWay(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Groups without a text element sort after those with one, and two without compare equal. This
// keeps the order consistent while avoiding a read through null.
int CompareGroups(const UIElement* a, const UIElement* b)
{
    const UIElement_Text* first = FirstText(a);
    const UIElement_Text* second = FirstText(b);
    if (first == nullptr || second == nullptr) return first != nullptr ? -1 : (second != nullptr ? 1 : 0);
    return ThreeWay(CompareNoCase(first->GetText(), second->GetText()));
}

// Reads the name stored on the row by ReadName, not the visible text, so sorting by name works
// even when the row layout has no name child. A row without the property compares as an empty
// string.
RefWString RowName(const UIElement* row)
{
    StringInfo name;
    return row != nullptr && row->GetStringInfoProperty(CollectionPanel::kEntryName, name) ? name.GetText(false)
                                                                                          : RefWString();
}

int CompareByName(const UIElement* a, const UIElement* b)
{
    return ThreeWay(CompareNoCase(RowName(a), RowName(b)));
}

// A row without a stored time counts as 0.0, which puts it after rows with positive times in
// CompareByTime.
double RowTime(const UIElement* row)
{
    PropertyValue value;
    double time = 0.0;
    if (row != nullptr && row->GetProperty(CollectionPanel::kEntryTime, value)) value.GetTime(time);
    return time;
}

// Newest first; equal times keep no defined order among themselves.
int CompareByTime(const UIElement* a, const UIElement* b)
{
    // With times 200.0 and 100.0 the result is -1, so the row with 200.0 comes first.
    const double first = RowTime(a), second = RowTime(b);
    return first > second ? -1 : (second > first ? 1 : 0);
}

// Gives InvalidDID for null and for rows without kEntryId. Group rows are in the second case, and
// selection and filtering rely on this to tell them from entries.
DID RowEntry(const UIElement* row)
{
    DataID id;
    return row != nullptr && row->GetDataIDProperty(CollectionPanel::kEntryId, id) ? id.did : InvalidDID;
}

} // namespace

// ---------------------------------------------------------------------------------------------- scripts

StringInfo CollectionEntryScripts::Name(WorldEntity* player, DID entry)
{
    StringInfo name;
    if (player != nullptr) InvokeEntityScript_017E_0001(player, EntryWord(entry), name);
    return name;
}

RefWString CollectionEntryScripts::Description(WorldEntity* player, DID entry)
{
    RefWString text;
    if (player != nullptr) InvokeEntityScript_017E_0004(player, EntryWord(entry), text);
    return text;
}

// A script that does not finish yields InvalidDID, whatever it may have left in the output word.
DID CollectionEntryScripts::Icon(WorldEntity* player, DID entry)
{
    std::int32_t icon = 0;
    if (player == nullptr || InvokeEntityScript_017E_002B(player, EntryWord(entry), icon) != RunStatus::Finished) return InvalidDID;
    return static_cast<DID>(icon);
}

// Appends to out without clearing it, and leaves it untouched when there is no player or the
// script fails. As an example of the time encoding, the bits 0x3FF0000000000000 stand for 1.0.
void CollectionEntryScripts::Owned(WorldEntity* player, std::vector<std::pair<DID, double>>& out)
{
    WordKeyIdMap owned;
    if (player == nullptr || !InvokeEntityScript_017E_0002(player, owned)) return;
    // The script keeps each acquisition time as the bits of a 64-bit float.
    for (const auto& node : owned) out.emplace_back(node.key, std::bit_cast<double>(node.value));
}

void CollectionEntryScripts::MakeActive(WorldEntity* player, DID)
{
    // The script reads the entry from the player's selection; its call takes no argument.
    if (player != nullptr) InvokeEntityScript_017F_0004(player);
}

void CollectionEntryScripts::ClearActive(WorldEntity* player)
{
    if (player != nullptr) InvokeEntityScript_017F_0002(player);
}

void CollectionEntryScripts::StoreOption(WorldEntity* player, const PropertyValue& value)
{
    if (player != nullptr) InvokeEntityScript_0176_000C(player, value);
}

// Every failure on the way, from an invalid id to a missing category property, ends in 0. Such
// entries therefore share the group for category 0 instead of being dropped.
std::uint32_t CollectionEntryScripts::Category(DID entry)
{
    if (entry == InvalidDID) return 0;
    DBObjectRef holder;
    if (!GetLinkedDBObject(entry, holder)) return 0;
    const auto* values = dynamic_cast<const DBProperties*>(holder.Get());
    PropertyValue category;
    std::uint32_t out = 0;
    return values != nullptr && values->Get(kRecordCategory, category) && category.GetEnum(out) ? out : 0;
}

StringInfo CollectionEntryScripts::CategoryName(std::uint32_t category)
{
    StringInfo name;
    EnumMapper::LookupStringInfo(kCategoryNames, category, name);
    return name;
}

void SetCollectionEntryScripts(CollectionEntryScripts* scripts)
{
    g_entryScripts = scripts != nullptr ? scripts : &g_defaultEntryScripts;
}

CollectionEntryScripts& GetCollectionEntryScripts()
{
    return *g_entryScripts;
}

// InvalidDID covers both no player and no readable property, so callers can treat them alike as
// nothing being active.
DID GetActiveCollectionEntry(WorldEntity* player)
{
    PropertyValue value;
    DID active = InvalidDID;
    if (player == nullptr || !EntityProperties::Inq(player, CollectionPanel::kActiveEntry, value) || !value.GetUInt(active))
        return InvalidDID;
    return active;
}

// ------------------------------------------------------------------------------------------------ panel

CollectionPanel::CollectionPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}

// Unbinding and detaching come first, while the members that the callbacks use still exist.
CollectionPanel::~CollectionPanel()
{
    UnbindWatcher();
    ECM_Game02::DetachAll();
    ECM_Game95::DetachAll();
}

const RefWString& CollectionPanel::GetSharedFilter()
{
    return g_sharedFilter;
}

// Each pointer is set to null when its element is missing or of another class; the other methods
// test for that, so a layout may leave controls out.
void CollectionPanel::FindChildren()
{
    UIElement* tree = FindDescendant(kTree);
    m_tree = tree != nullptr && tree->IsA(UIElement_TreeView::kClassNumber) != nullptr ? dynamic_cast<UIElement_TreeView*>(tree)
                                                                                        : nullptr;
    auto button = [this](UIElementID id) {
        UIElement* found = FindDescendant(id);
        return found != nullptr ? found->IsA(9) : nullptr;
    };
    m_activateButton = button(kActivateButton);
    m_clearButton = button(kClearButton);
    m_optionA = button(kOptionA);
    m_optionB = button(kOptionB);
    UIElement* sort = FindDescendant(kSortMenu);
    m_sortMenu = sort != nullptr && sort->IsA(UIElement_Menu::kClassNumber) != nullptr ? dynamic_cast<UIElement_Menu*>(sort)
                                                                                        : nullptr;
    UIElement* field = FindDescendant(kFilterField);
    m_filterField = field != nullptr ? field->IsA(UIElement_Text::kClassNumber) : nullptr;
}

void CollectionPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    FindChildren();
    // Children are looked up before binding because OnEntityAttached fills the menu and the tree
    // through these pointers. The watcher test keeps a repeated child update from binding again.
    if (GetBinding().GetWatcher() == nullptr) BindWatcher();
}

void CollectionPanel::OnEntityAttached(WorldEntity* player)
{
    Entity* source = AsNoticeEntity(player);
    for (std::uint32_t id : {ECM_Game02::kId_100001C6, ECM_Game02::kId_1000015B, ECM_Game02::kId_10000049,
                             ECM_Game02::kId_100001E5})
        ECM_Game02::SubscribeToSource(source, id, this);
    EntityProperties::AddListener(player, kOptionPropertyA, this, true);
    EntityProperties::AddListener(player, kOptionPropertyB, this, true);
    // m_comparators runs parallel to the menu items: index 0 is by name, index 1 by time. Both are
    // cleared and refilled together, since HandleMessage uses the selected menu index directly as
    // an index here. Without a menu the list stays empty.
    m_comparators.clear();
    if (m_sortMenu != nullptr) {
        m_sortMenu->ClearItems();
        StringInfo byName, byTime;
        byName.SetTokenAndTable(kNameOrderToken, kSortTable);
        byTime.SetTokenAndTable(kTimeOrderToken, kSortTable);
        m_sortMenu->SelectItem(m_sortMenu->AppendItem(byName), false);
        m_comparators.push_back(&CompareByName);
        m_sortMenu->AppendItem(byTime);
        m_comparators.push_back(&CompareByTime);
    }
    if (m_tree != nullptr) {
        // Level 1 holds the category groups and level 2 the entries. The level 2 function matches
        // the menu item selected above, and the sort menu later replaces that one alone.
        m_tree->SetSortFunction(&CompareGroups, 1);
        m_tree->SetSortFunction(&CompareByName, 2);
    }
    UpdateActivateButton();
    UpdateClearButton();
    Fill();
    ECM_Game95::Subscribe(ECM_Game95::kId_10000283, this);
}

void CollectionPanel::OnEntityDetached(WorldEntity* player)
{
    ECM_Game02::DetachAll();
    EntityProperties::RemoveAllListeners(player, this);
}

// Rebuilds everything from the script's list. The selection and both maps are reset along with the
// tree so that no pointer to a cleared row remains, and the button update then sees no selection
// and disables the button.
void CollectionPanel::Fill()
{
    if (m_tree != nullptr) m_tree->ClearItems();
    m_selected = nullptr;
    m_rows.clear();
    m_groups.clear();
    UpdateActivateButton();
    std::vector<std::pair<DID, double>> owned;
    g_entryScripts->Owned(GetLocalPlayerEntity(), owned);
    // Entries loaded here are not marked as new; that mark is for those arriving through notice
    // 1000015B.
    for (const auto& [entry, time] : owned) AddEntry(entry, time, false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "CollectionPanel: %u entries in %u groups\n",
                     static_cast<unsigned>(m_rows.size()), static_cast<unsigned>(m_groups.size()));
}

UIElement* CollectionPanel::FindRow(DID entry) const
{
    auto found = m_rows.find(entry);
    return found != m_rows.end() ? found->second : nullptr;
}

UIElement* CollectionPanel::FindGroup(std::uint32_t category) const
{
    auto found = m_groups.find(category);
    return found != m_groups.end() ? found->second : nullptr;
}

// Needs a non-null m_tree, which AddEntry has checked. The group enters m_groups after the tree
// has accepted it, so a failed append leaves no map entry behind.
UIElement* CollectionPanel::MakeGroup(std::uint32_t category)
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* group = manager != nullptr ? manager->CreateElementFromMappedLayout(m_tree, kRowLayoutKey, kGroupRow) : nullptr;
    if (group == nullptr) return nullptr;
    if (UIElement_Text* name = FirstText(group)) {
        name->SetTextContent(g_entryScripts->CategoryName(category));
        name->SetEnumProperty(kGroupCategory, category);
    }
    // The category on the group element itself is what HandleMessage reads when the tree reports a
    // removed item.
    group->SetEnumProperty(kGroupCategory, category);
    if (!m_tree->AppendItem(group)) {
        group->DestroyLater();
        return nullptr;
    }
    m_groups[category] = group;
    return group;
}

void CollectionPanel::AddEntry(DID entry, double time, bool isNew)
{
    if (entry == InvalidDID || m_tree == nullptr) return;
    const std::uint32_t category = g_entryScripts->Category(entry);
    UIElement* group = FindGroup(category);
    // The group is made on demand, so a category gets a group with its first entry. If that fails,
    // the entry is not shown.
    if (group == nullptr && (group = MakeGroup(category)) == nullptr) return;
    UIElementManager* manager = GetUIElementManager();
    UIElement* row = manager != nullptr ? manager->CreateElementFromMappedLayout(m_tree, kRowLayoutKey, kEntryRow) : nullptr;
    if (row == nullptr) return;
    WorldEntity* player = GetLocalPlayerEntity();
    // The id and time are stored on the row because the comparators, the filter and the selection
    // code receive just the element and read them back from it.
    row->SetDataIDProperty(kEntryId, DataID(entry, 0));
    PropertyValue stamp(kEntryTime);
    stamp.SetTime(time);
    row->SetProperty(stamp);
    ReadName(row, entry);
    SetChildElementVisible(row, kActiveChild, entry == GetActiveCollectionEntry(player));
    if (UIElement_Text* description = TextChild(row, kDescriptionChild)) {
        description->SetLiteralText(g_entryScripts->Description(player, entry));
        description->SetScrollPosition(0, 0);
    }
    const DID icon = g_entryScripts->Icon(player, entry);
    if (UIElement* holder = row->FindDescendant(kIconChild); holder != nullptr && icon != InvalidDID)
        holder->SetImageSource(icon, kIconDrawMode);
    SetChildElementVisible(row, kSelectedChild, false);
    // Registered before the insertion, so FindRow can already find the row while the tree handles
    // it. A refused insertion undoes this and destroys the row.
    m_rows[entry] = row;
    if (!m_tree->InsertItemBefore(row, group)) {
        m_rows.erase(entry);
        row->DestroyLater();
        return;
    }
    m_tree->ExpandItem(true, group, false);
    SetChildElementVisible(row, kNewChild, isNew);
}

// Writes the name twice: the property serves CompareByName, the text child serves display and the
// filter. Both need updating together, or the sort order and the shown names would disagree.
void CollectionPanel::ReadName(UIElement* row, DID entry)
{
    const StringInfo name = g_entryScripts->Name(GetLocalPlayerEntity(), entry);
    row->SetStringInfoProperty(kEntryName, name);
    if (UIElement_Text* text = TextChild(row, kNameChild)) text->SetTextContent(name);
}

// An id without a row is ignored. The row leaves the map and the tree before DestroyLater, and
// m_selected is cleared if it pointed there, so nothing here keeps a pointer to the dying element.
void CollectionPanel::RemoveEntry(DID entry)
{
    auto found = m_rows.find(entry);
    if (found == m_rows.end()) return;
    UIElement* row = found->second;
    m_rows.erase(found);
    if (m_tree != nullptr) m_tree->RemoveItem(row);
    if (m_selected == row) {
        m_selected = nullptr;
        UpdateActivateButton();
    }
    row->DestroyLater();
}

// Ignores null, the row already selected, and rows without an entry, so clicking a group keeps the
// current selection. Selecting an entry also removes its new mark.
void CollectionPanel::SelectRow(UIElement* row)
{
    if (row == nullptr || row == m_selected || GetLocalPlayerEntity() == nullptr || RowEntry(row) == InvalidDID) return;
    if (m_selected != nullptr) SetChildElementVisible(m_selected, kSelectedChild, false);
    SetChildElementVisible(row, kNewChild, false);
    SetChildElementVisible(row, kSelectedChild, true);
    m_selected = row;
    UpdateActivateButton();
}

// Enabled just when a row is selected and its entry is not the active one. RowEntry accepts null,
// so no separate test for an empty selection is needed.
void CollectionPanel::UpdateActivateButton()
{
    const DID selected = RowEntry(m_selected);
    SetElementDisabled(m_activateButton,
                       selected == InvalidDID || selected == GetActiveCollectionEntry(GetLocalPlayerEntity()));
}

void CollectionPanel::UpdateClearButton()
{
    SetElementDisabled(m_clearButton, GetActiveCollectionEntry(GetLocalPlayerEntity()) == InvalidDID);
}

void CollectionPanel::ShowActive(DID active)
{
    // Visits all rows instead of remembering the previous one, so the old mark goes away in the
    // same pass. InvalidDID clears every mark, as AddEntry refuses that id.
    for (const auto& [entry, row] : m_rows) SetChildElementVisible(row, kActiveChild, entry == active);
}

void CollectionPanel::StoreOption(UIElementID box, PropertyID id)
{
    UIElement* element = box == kOptionA ? m_optionA : m_optionB;
    if (element == nullptr) return;
    PropertyValue value(id);
    // Any state other than kOptionOff is stored as true.
    value.SetBool(element->GetState() != kOptionOff);
    g_entryScripts->StoreOption(GetLocalPlayerEntity(), value);
    // Sent after the script call, so listeners hear of the option once the store has been
    // requested.
    ECM_Game15::SendNotice_10000218(static_cast<std::int32_t>(id), nullptr, 0, false);
}

void CollectionPanel::ShowOption(PropertyID id, bool on)
{
    UIElement* box = id == kOptionPropertyA ? m_optionA : (id == kOptionPropertyB ? m_optionB : nullptr);
    if (box != nullptr) box->SetState(on ? kOptionOn : kOptionOff);
}

// A value that cannot be read as a boolean shows the option as off. Properties other than the two
// options are ignored by ShowOption.
void CollectionPanel::OnPropertyAdded(void*, const PropertyValue& value)
{
    bool on = false;
    value.GetBool(on);
    ShowOption(value.GetPropertyID(), on);
}

void CollectionPanel::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    OnPropertyAdded(owner, newValue);
}

int CollectionPanel::HandleMessage(UIMessage& message)
{
    // The target element's own id takes precedence; targetId serves messages that carry no
    // element.
    const UIElementID id = message.target != nullptr ? message.target->GetElementID() : message.targetId;
    switch (message.type) {
    case kItemRemoved:
        if (id == kTree && message.param1 != 0) {
            auto* item = reinterpret_cast<UIElement*>(message.param1);
            std::uint32_t category = 0;
            // Entry rows do not carry kGroupCategory, so their removal does nothing here. A group
            // is erased from m_groups before it is destroyed, so the next entry of that category
            // gets a fresh one from MakeGroup.
            if (item->GetEnumProperty(kGroupCategory, category)) {
                auto found = m_groups.find(category);
                if (found != m_groups.end()) {
                    UIElement* group = found->second;
                    m_groups.erase(found);
                    group->DestroyLater();
                }
            }
        }
        break;
    case kChoice:
        if (id == kSortMenu && m_sortMenu != nullptr && m_tree != nullptr) {
            const std::int32_t index = m_sortMenu->GetSelectedIndex();
            // A negative index, meaning no selection, and one beyond the list both leave the sort
            // order as it is.
            if (index >= 0 && static_cast<std::size_t>(index) < m_comparators.size())
                m_tree->SetSortFunction(m_comparators[static_cast<std::size_t>(index)], 2);
        }
        break;
    case kTextChanged:
    case kTextCommitted:
        if (id == kFilterField && m_tree != nullptr) {
            auto* field = static_cast<UIElement_Text*>(m_filterField);
            g_sharedFilter = field != nullptr ? field->GetText() : RefWString();
            m_tree->SetFilter([](const UIElement* row) {
                // An empty filter shows everything, and group rows pass regardless of the text.
                // Entry names are matched by exact substring, case included: "wor" finds "Sword",
                // "SW" does not.
                if (g_sharedFilter.Length() == 0 || RowEntry(row) == InvalidDID) return true;
                const UIElement_Text* name = TextChild(const_cast<UIElement*>(row), kNameChild);
                return name != nullptr && std::u16string_view(name->GetText().GetView()).find(g_sharedFilter.GetView()) !=
                                              std::u16string_view::npos;
            });
            // This clears the tree's current item but not m_selected, since SelectRow ignores
            // null. The activate button still refers to the entry chosen before.
            m_tree->SetCurrentItem(nullptr, false);
        }
        break;
    case kPressed:
        if ((id == kExpandAll || id == kCollapseAll) && m_tree != nullptr && m_tree->GetItemCount() > 0)
            m_tree->ExpandAll(id == kExpandAll);
        else if (id == kActivateButton && m_selected != nullptr)
            g_entryScripts->MakeActive(GetLocalPlayerEntity(), RowEntry(m_selected));
        else if (id == kClearButton)
            g_entryScripts->ClearActive(GetLocalPlayerEntity());
        else if (id == kOptionA)
            StoreOption(kOptionA, kOptionPropertyA);
        else if (id == kOptionB)
            StoreOption(kOptionB, kOptionPropertyB);
        break;
    case kSelection:
        // param2 may be null when nothing is selected; SelectRow handles that.
        if (id == kTree) SelectRow(reinterpret_cast<UIElement*>(message.param2));
        break;
    default:
        break;
    }
    return UIElement::HandleMessage(message);
}

// The marks use the entry carried by the notice, while both buttons read the player's property
// again, so that property must already hold the new value when this runs.
void CollectionPanel::RecvNotice_100001C6(Entity*, std::int32_t entry, NoticeObject*)
{
    ShowActive(static_cast<DID>(entry));
    UpdateActivateButton();
    UpdateClearButton();
}

void CollectionPanel::RecvNotice_1000015B(Entity*, std::int32_t entry, double time, std::int32_t replaced)
{
    // Removal comes first. If the replaced id equals the new one, the opposite order would delete
    // the row just added.
    if (static_cast<DID>(replaced) != InvalidDID) RemoveEntry(static_cast<DID>(replaced));
    AddEntry(static_cast<DID>(entry), time, true);
}

void CollectionPanel::RecvNotice_10000049(Entity*, std::int32_t entry)
{
    RemoveEntry(static_cast<DID>(entry));
}

void CollectionPanel::RecvNotice_100001E5(Entity*)
{
    // Renames rows in place, so selection, marks and group membership survive. Descriptions and
    // icons are not read again.
    for (const auto& [entry, row] : m_rows) ReadName(row, entry);
}

void CollectionPanel::RecvNotice_10000283(std::uint32_t entry)
{
    UIElement* row = FindRow(static_cast<DID>(entry));
    if (m_tree == nullptr || row == nullptr) return;
    m_tree->SetCurrentItem(nullptr, false);
    m_tree->SetCurrentItem(row, false);
    m_tree->ScrollItemIntoView(row);
    // Called directly, so the selection does not depend on the tree sending kSelection. If it does
    // send it, one of the two calls finds the row already selected and returns.
    SelectRow(row);
}

} // namespace collections
