/*
 * Shows a catalogue of groups and their entries as an expandable list, with a category menu, a
 * text search and a detail area for one entry. One notice opens the window for an object and
 * catalogue id, another brings the titles and groups, and a third replaces the entries of a single
 * group. The data lives in m_groups, while m_rows mirrors the visible order and holds the row
 * elements, so model and list have to change together. Category choices and the search text meet
 * in Filter, and refreshes are gathered into one update request. Closing resets the ids, data,
 * rows and selection.
 */
#include "game/client/ui/dialogs/script/gmRecordCatalogHandler.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/lists/RecordViewOperations.h"
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"
#include "game/client/ui/blocks/records/panels/TrackedEntityCountPanel.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr PropertyID kItemName = gmRecordCatalogHandler::kDataName;
constexpr std::uintptr_t kCatalogDoubleClicks[3] = {51, 76, 86};

// The player's time pair (start, end): the time left, 0 when the end is earlier.
double PlayerRemainingTime()
{
    // A missing player, property or array element also gives 0, which does not exceed a threshold
    // of zero or more, so RequestRefresh then does not defer.
    PropertyValue pair, start, end;
    double a = 0.0, b = 0.0;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || !EntityProperties::Inq(player, gmRecordCatalogHandler::kRemainingTime, pair)) return 0.0;
    if (!pair.GetArrayElement(0, start) || !pair.GetArrayElement(1, end) || !start.GetTime(a) || !end.GetTime(b))
        return 0.0;
    return b > a ? b - a : 0.0;
}

UIElement* MakeCatalogRow(std::uint32_t layoutKey, UIElementID row)
{
    return CreateUIElementFromMappedLayout(nullptr, layoutKey, row);
}

// This hook is shared by all instances of the handler; SetRowMaker swaps it, and passing null
// brings the layout-based maker back.
gmRecordCatalogHandler::RowMaker g_catalogRowMaker = &MakeCatalogRow;

RefWString CatalogText(const StringInfo& info)
{
    RefWString text;
    info.GetText(text, false);
    return text;
}

std::uint32_t CatalogWord(const PropertyPayload* bag, PropertyID id)
{
    PropertyValue value;
    std::uint32_t word = 0;
    // The member may be stored as an unsigned number or as an enum, so both are tried; a null bag,
    // a missing member or another type gives 0.
    if (bag != nullptr && bag->GetMember(id, value) && !value.GetUInt(word)) value.GetEnum(word);
    return word;
}

StringInfo CatalogName(const PropertyPayload* bag)
{
    PropertyValue value;
    StringInfo name;
    if (bag != nullptr && bag->GetMember(kItemName, value)) value.GetStringInfo(name);
    return name;
}

std::vector<gmRecordCatalogHandler::Entry> CatalogEntries(const PropertyValue& array)
{
    std::vector<gmRecordCatalogHandler::Entry> out;
    std::uint32_t count = 0;
    if (!array.GetArraySize(count)) return out;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // An unreadable element is skipped, so the result can be shorter than the array. An
        // element without a payload still gives an entry, with zero ids and an empty name.
        if (!array.GetArrayElement(i, element)) continue;
        const PropertyPayload* bag = element.GetPayload();
        using C = gmRecordCatalogHandler;
        out.push_back({CatalogWord(bag, C::kDataEntryId), CatalogWord(bag, C::kDataCategory), CatalogName(bag),
                       CatalogWord(bag, C::kDataCost), CatalogWord(bag, C::kDataExtra)});
    }
    return out;
}

} // namespace

std::uint32_t gmRecordCatalogHandler::CategoryImage(std::uint32_t category)
{
    // The scripts are asked once per category; the answer, even an image of 0, is kept until
    // OnClose clears the map.
    const auto known = m_images.find(category);
    if (known != m_images.end()) return known->second;
    const std::uint32_t image = ScriptPanelScripts::Get().CategoryImage(category);
    m_images.emplace(category, image);
    return image;
}

void gmRecordCatalogHandler::FillHeaders(UIElement* row, const Group& group)
{
    auto* inner = dynamic_cast<UIElement_ListBox*>(row->FindDescendant(kHeaderList));
    if (inner == nullptr) return;
    inner->ClearItems();
    // The ordered map gives one header per category in rising order: entries of categories 3, 1, 3
    // make a header for 1 with count 1 and one for 3 with count 2.
    std::map<std::uint32_t, std::int32_t> counts;
    for (const Entry& entry : group.entries)
        ++counts[entry.category];
    for (const auto& [category, count] : counts) {
        UIElement* header = g_catalogRowMaker(kLayoutKey, kHeader);
        if (header == nullptr) continue;
        header->SetEnumProperty(kCategoryProperty, category);
        header->SetIntProperty(kCountProperty, count);
        ShowScriptPanelCategoryIcon(header->FindDescendant(kHeaderIcon), CategoryImage(category), category);
        // Until the game UI has fixed the headers' token, a header keeps its layout's text: token 0
        // names no string, and the table's error would stand in the header's place.
        if (headerToken != 0) {
            StringInfo text;
            text.SetTokenAndTable(headerToken, kLabelTable);
            text.SetIntVariable(kHeaderCountVariable, count);
            SetElementText(header->FindDescendant(kHeaderText), text);
        }
        inner->AppendItem(header);
    }
}

void gmRecordCatalogHandler::FillEntryRow(UIElement* row, const Group& group, const Entry& entry)
{
    // The row element carries its own ids and category as properties, so they can be read from the
    // element without the row model.
    row->SetDataIDProperty(kEntryProperty, DataID{entry.id});
    row->SetDataIDProperty(kGroupProperty, DataID{group.id});
    row->SetEnumProperty(kCategoryProperty, entry.category);
    SetElementText(row->FindDescendant(kEntryName), entry.name);
    // A counted entry shows its cost as a number, another one through a record view.
    const bool counted = ScriptPanelScripts::Get().OffersTwoChoices(entry.id);
    // Exactly one of the two cost elements is meant to be visible, so both are set on each fill,
    // whatever the layout's default.
    SetChildElementVisible(row, kCostBox, counted);
    SetChildElementVisible(row, kCostView, !counted);
    if (counted) {
        if (UIElement* box = row->FindDescendant(kCostBox)) SetElementNumberText(box->FindDescendant(kCostText), entry.cost);
    } else {
        SetHeldRecordView(FindRecordView(*row, kCostView), entry.cost);
    }
    SetElementText(row->FindDescendant(kCategoryName), ScriptPanelCategoryName(entry.category));
    SetHeldRecordView(FindRecordView(*row, kExtraView), entry.extra);
    ShowScriptPanelCategoryIcon(row->FindDescendant(kEntryIcon), CategoryImage(entry.category), entry.category);
}

void gmRecordCatalogHandler::SetRowMaker(RowMaker maker)
{
    g_catalogRowMaker = maker != nullptr ? maker : &MakeCatalogRow;
}

gmRecordCatalogHandler::gmRecordCatalogHandler(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmRecordCatalogHandler", kLayoutKey, kRoot, 0)
{
    // An element of another class leaves the pointer null; the code below tests m_list and m_menu
    // before using them and goes on with the model alone.
    if (UIElement* list = Child(kList)) m_list = dynamic_cast<UIElement_ListBox*>(list);
    if (UIElement* menu = Child(kCategoryMenu)) m_menu = dynamic_cast<UIElement_Menu*>(menu);
    for (const std::uint32_t id : {ECM_Game51::kId_10000259, ECM_Game51::kId_1000025A, ECM_Game51::kId_10000273})
        ECM_Game51::Subscribe(id, this);
    // The time source is a replaceable function pointer; RequestRefresh reads a null one as no
    // time left.
    remainingTime = &PlayerRemainingTime;
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    for (const std::uint32_t id : {ECM_Game04::kId_100000AF, ECM_Game04::kId_100001B9, ECM_Game04::kId_10000184})
        ECM_Game04::Subscribe(id, this);
}

void gmRecordCatalogHandler::RecvNotice_LoginFinished()
{
    ScriptPanelScripts& scripts = ScriptPanelScripts::Get();
    // RequestRefresh compares the player's remaining time with this value, which is read from the
    // scripts once login has finished.
    m_threshold = scripts.RefreshThreshold();
    m_countsToken = kCountsToken;
    StringInfo counts;
    counts.SetTokenAndTable(kCountsToken, kLabelTable);
    counts.SetIntVariable(kCountA, scripts.CatalogueCountA());
    counts.SetIntVariable(kCountB, scripts.CatalogueCountB());
    SetElementText(Child(kCounts), counts);
}

void gmRecordCatalogHandler::RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                                 std::uint32_t)
{
    // Availability is not stored here, so this notice and the two after it make UpdateActions ask
    // the scripts again, and only while the window is shown.
    if (IsShown()) UpdateActions();
}

void gmRecordCatalogHandler::RecvNotice_10000184(std::uint64_t, NoticeObject*, std::int32_t, NoticeObject*)
{
    if (IsShown()) UpdateActions();
}

void gmRecordCatalogHandler::RecvNotice_100000AF(std::uint64_t, NoticeObject*, std::int32_t, std::int32_t,
                                                 NoticeObject*)
{
    if (IsShown()) UpdateActions();
}

void gmRecordCatalogHandler::RequestRefresh()
{
    // Once the scripts have accepted a deferral, further requests are only noted and register no
    // update; closing the window resets both flags.
    if (m_pending) {
        m_pendingAgain = true;
        return;
    }
    const double remaining = remainingTime != nullptr ? remainingTime() : 0.0;
    if (remaining > m_threshold) {
        const CategorisedListRows::Row* entry = SelectedEntry();
        const std::int32_t head = entry != nullptr ? entry->headIndex : -1;
        // The group id comes from the head row of the entry in the detail area; with no entry
        // selected, 0 is passed.
        const std::uint32_t group = head >= 0 ? m_rows.At(static_cast<std::size_t>(head)).id : 0;
        // If the scripts decline to defer, control falls through to the ordinary update request.
        if (ScriptPanelScripts::Get().DeferRefresh(group)) {
            m_pending = true;
            return;
        }
    }
    // Several requests before the next update collapse into one, so Filter and UpdateActions run
    // once for all of them.
    if (m_registered) return;
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->AddUpdateRequest(this, kRefreshKind);
        m_registered = true;
    }
}

void gmRecordCatalogHandler::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    // Updates of another kind, or ones that arrive when nothing is registered, belong to the base
    // class.
    if (kind != kRefreshKind || !m_registered) {
        ScriptPanelHandler::OnUpdateRequest(kind, argument);
        return;
    }
    // The request is used once: it is removed and the flag cleared before the work starts, so a
    // later RequestRefresh can register again.
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kRefreshKind);
    m_registered = false;
    ++m_refreshes;
    Filter();
    UpdateActions();
}

gmRecordCatalogHandler::~gmRecordCatalogHandler()
{
    for (const std::uint32_t id : {ECM_Game51::kId_10000259, ECM_Game51::kId_1000025A, ECM_Game51::kId_10000273})
        ECM_Game51::Unsubscribe(id, this);
    // The manager was given this object's pointer, so the request must be withdrawn before the
    // object goes away.
    if (m_registered)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kRefreshKind);
    if (m_list != nullptr) m_list->ClearItems();
    DetachAll();
}

void gmRecordCatalogHandler::RecvNotice_10000259(std::uint64_t object, std::int32_t id)
{
    if (GetRoot() == nullptr) return;
    // The new title comes with a later notice. Until then the old catalogue's title would stand
    // over the new one, so it is blanked; reopening the same id keeps it.
    if (GetShownByte() && m_id != static_cast<std::uint32_t>(id)) SetElementText(Child(kGroupTitle), StringInfo());
    // Close has to come before the two assignments, because OnClose resets m_object and m_id.
    Close("reopened");
    m_object = object;
    m_id = static_cast<std::uint32_t>(id);
    ShowFor(object);
    WatchRange(object);
    RequestRefresh();
}

void gmRecordCatalogHandler::RecvNotice_1000025A(std::int32_t id, NoticeObject* data)
{
    const auto* given = static_cast<const PropertyCollection*>(data);
    if (given == nullptr) return;
    PropertyValue name, groups;
    StringInfo title;
    if (given->Get(kDataTitle, name)) name.GetStringInfo(title);
    std::vector<Group> taken;
    std::uint32_t count = 0;
    if (given->Get(kDataGroups, groups) && groups.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue element, entries;
            if (!groups.GetArrayElement(i, element)) continue;
            const PropertyPayload* bag = element.GetPayload();
            // A group without a readable entry array is still taken, with an empty list of
            // entries.
            Group group{CatalogWord(bag, kDataGroupId), CatalogName(bag), {}};
            if (bag != nullptr && bag->GetMember(kDataEntries, entries)) group.entries = CatalogEntries(entries);
            taken.push_back(std::move(group));
        }
    TakeData(static_cast<std::uint32_t>(id), title, taken);
}

void gmRecordCatalogHandler::RecvNotice_10000273(std::int32_t group, NoticeObject* record)
{
    const auto* given = static_cast<const PropertyCollection*>(record);
    PropertyValue entries;
    // A record without the entries property changes nothing, whereas one whose array is empty goes
    // on to TakeGroup and empties the group.
    if (given == nullptr || !given->Get(kDataEntries, entries)) return;
    TakeGroup(static_cast<std::uint32_t>(group), CatalogEntries(entries));
}

void gmRecordCatalogHandler::TakeData(std::uint32_t id, const StringInfo& name, const std::vector<Group>& groups)
{
    // Data for a catalogue other than the open one is dropped. After a close m_id is 0, so late
    // data is refused then, even data with id 0.
    if (id != m_id || m_id == 0) return;
    m_name = name;
    m_groups = groups;
    Reload();
    RequestRefresh();
}

const gmRecordCatalogHandler::Group* gmRecordCatalogHandler::FindGroup(std::uint32_t id) const
{
    // The first match wins if two groups share an id. The pointer leads into m_groups and is valid
    // only until that vector is replaced or cleared.
    for (const Group& group : m_groups)
        if (group.id == id) return &group;
    return nullptr;
}

void gmRecordCatalogHandler::Reload()
{
    SetElementText(Child(kGroupTitle), m_name);
    // List and model are emptied together, because the model's rows point at elements of the list.
    if (m_list != nullptr) m_list->ClearItems();
    m_rows.Clear();
    m_counts.clear();
    std::size_t made = 0;
    for (const Group& group : m_groups) {
        UIElement* row = g_catalogRowMaker(kLayoutKey, kGroupRow);
        if (row != nullptr) {
            ++made;
            row->SetDataIDProperty(kGroupProperty, DataID{group.id});
            SetElementText(row->FindDescendant(kGroupName), group.name);
            FillHeaders(row, group);
            if (m_list != nullptr) m_list->AppendItem(row);
        }
        // The group enters the model even when no element could be made, and only head rows are
        // added: each group starts collapsed, and its entry rows are made in OpenGroup.
        m_rows.AddHead(row, group.id, CatalogText(group.name));
        for (const Entry& entry : group.entries)
            ++m_counts[entry.category];
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "gmRecordCatalogHandler::Reload: catalogue 0x%08X shows %zu of %zu group rows\n", m_id, made,
                     m_groups.size());
    // The detail index refers to the rows just dropped, so it is reset before anything reads it.
    HideDetail();
    m_selected.clear();
    // The menu is built from the counts gathered above and must exist before UpdateLabel, which
    // sets the check marks on its entries. Selecting each counted category afterwards makes a new
    // catalogue start unfiltered.
    BuildMenu();
    for (const auto& [category, count] : m_counts)
        if (count > 0) m_selected.insert(category);
    UpdateLabel();
    Filter();
}

void gmRecordCatalogHandler::BuildMenu()
{
    // The map is keyed by element pointers, so it is cleared along with the menu items; an old key
    // could otherwise be matched to a later menu choice.
    m_menuEntries.clear();
    m_allEntry = nullptr;
    if (m_menu == nullptr) return;
    m_menu->ClearItems();
    StringInfo all;
    all.SetTokenAndTable(kAllToken2, kLabelTable);
    m_allEntry = m_menu->AppendItem(all);
    for (const auto& [category, count] : m_counts) {
        if (UIElement* entry = m_menu->AppendItem(ScriptPanelCategoryName(category))) m_menuEntries[entry] = category;
    }
}

void gmRecordCatalogHandler::UpdateCheckMarks()
{
    for (const auto& [entry, category] : m_menuEntries)
        if (UIElement* mark = entry->FindDescendant(kCheckMark))
            mark->SetVisible(category != 0 && m_selected.count(category) != 0);
}

void gmRecordCatalogHandler::OpenGroup(std::size_t head)
{
    // The head must be a collapsed group: opening one that is already open would insert its
    // entries a second time.
    CategorisedListRows::Row& row = m_rows.At(head);
    row.expanded = true;
    if (row.element != nullptr)
        if (UIElement* name = row.element->FindDescendant(kGroupName)) name->SetState(kCollapsed);
    const Group* group = FindGroup(row.id);
    if (group == nullptr) return;
    // This is the position of the row placed last. With the head at 2 and the next group at 3, the
    // first entry goes in front of that group's element and takes row 3; the group moves to 4, and
    // the second entry goes in front of it there. The entries thus keep their order.
    std::size_t at = head;
    for (const Entry& entry : group->entries) {
        UIElement* element = g_catalogRowMaker(kLayoutKey, kEntryRow);
        if (element != nullptr) {
            FillEntryRow(element, *group, entry);
            if (m_list != nullptr) {
                UIElement* before = at + 1 < m_rows.Count() ? m_rows.At(at + 1).element : nullptr;
                if (before != nullptr)
                    m_list->InsertItemBefore(element, before);
                else
                    m_list->AppendItem(element);
            }
        }
        // The child enters the model even when its element is null, so the model still lists each
        // entry of the group.
        at = m_rows.InsertChild(head, element, entry.id, entry.category, CatalogText(entry.name));
    }
}

void gmRecordCatalogHandler::CloseGroup(std::size_t head)
{
    m_rows.At(head).expanded = false;
    std::size_t next = head + 1;
    // Stops at the next head or the end of the rows. With the head at 1 and entries at 2 to 4,
    // next ends at 5, and rows 2 to 4 are the ones left out below.
    while (next < m_rows.Count() && !m_rows.At(next).head) {
        if (m_list != nullptr && m_rows.At(next).element != nullptr) m_list->RemoveAndDestroyItem(m_rows.At(next).element);
        ++next;
    }
    // Drop the entry rows of the group from the model too.
    CategorisedListRows kept;
    for (std::size_t i = 0; i < m_rows.Count(); ++i) {
        const CategorisedListRows::Row& row = m_rows.At(i);
        if (i > head && i < next) continue;
        if (row.head) {
            const std::size_t at = kept.AddHead(row.element, row.id, RefWString());
            // The row was added with an empty text; copying the old row over it brings back the
            // text, the expanded flag and the other state.
            kept.At(at) = row;
        } else {
            const std::size_t at = kept.AddChild(row.element, row.id, row.category, RefWString());
            // Rows after the closed group move up, so the old head index no longer fits. If three
            // entries are dropped, a later head moves from 5 to 2, and its children need 2. The
            // index AddChild gave is therefore saved before the copy and put back after it.
            const std::int32_t headIndex = kept.At(at).headIndex;
            kept.At(at) = row;
            kept.At(at).headIndex = headIndex;
        }
    }
    m_rows = std::move(kept);
}

void gmRecordCatalogHandler::TakeGroup(std::uint32_t group, const std::vector<Entry>& entries)
{
    // The stored entries are replaced first, because OpenGroup builds its rows from m_groups. A
    // collapsed group needs nothing more until it is opened.
    for (Group& known : m_groups)
        if (known.id == group) known.entries = entries;
    for (std::size_t i = 0; i < m_rows.Count(); ++i)
        if (m_rows.At(i).head && m_rows.At(i).id == group && m_rows.At(i).expanded) {
            // Closing and reopening removes and inserts rows only behind i, so the index stays
            // right, and the loop then passes over the new entry rows because they are not heads.
            CloseGroup(i);
            OpenGroup(i);
        }
    Filter();
    RequestRefresh();
}

void gmRecordCatalogHandler::Activate(std::int32_t index)
{
    // Callers may pass any index; one outside the rows is ignored.
    if (index < 0 || static_cast<std::size_t>(index) >= m_rows.Count()) return;
    const std::size_t row = static_cast<std::size_t>(index);
    if (!m_rows.At(row).head) {
        ShowDetail(index);
        return;
    }
    if (m_rows.At(row).expanded)
        CloseGroup(row);
    else
        OpenGroup(row);
    // Opening or closing a group shifts the rows below it, so the detail's index could come to
    // name another entry; the detail is dropped instead.
    HideDetail();
    // Freshly made entry rows have not yet been checked against the search text and the chosen
    // categories.
    Filter();
}

void gmRecordCatalogHandler::ShowDetail(std::int32_t row)
{
    // The index is stored first because SelectedEntry and UpdateActions both work from it.
    m_detail = row;
    // The detail view follows the entry by the catalogue's, the group's and the entry's ids.
    if (const CategorisedListRows::Row* entry = SelectedEntry())
        if (auto* view = dynamic_cast<TrackedEntityCountPanel*>(Child(kDetailView, TrackedEntityCountPanel::kClassId))) {
            const std::int32_t head = entry->headIndex;
            view->SetIds(m_id, head >= 0 ? m_rows.At(static_cast<std::size_t>(head)).id : 0, entry->id);
        }
    SetChildElementVisible(GetRoot(), kDetailArea, true);
    SetChildElementVisible(GetRoot(), kNoDetail, false);
    UpdateActions();
}

void gmRecordCatalogHandler::HideDetail()
{
    m_detail = -1;
    if (auto* view = dynamic_cast<TrackedEntityCountPanel*>(Child(kDetailView, TrackedEntityCountPanel::kClassId)))
        view->SetIds(0, 0, 0);
    SetChildElementVisible(GetRoot(), kDetailArea, false);
    SetChildElementVisible(GetRoot(), kNoDetail, true);
}

const CategorisedListRows::Row* gmRecordCatalogHandler::SelectedEntry() const
{
    // Null means that no entry is shown: the index is -1, lies past the end, or names a group
    // head. The returned pointer leads into m_rows and must not be kept across a change of the
    // rows.
    if (m_detail < 0 || static_cast<std::size_t>(m_detail) >= m_rows.Count()) return nullptr;
    const CategorisedListRows::Row& row = m_rows.At(static_cast<std::size_t>(m_detail));
    return row.head ? nullptr : &row;
}

void gmRecordCatalogHandler::UpdateActions()
{
    // All five elements are hidden first, so nothing from the previous entry remains and an empty
    // selection shows no action.
    for (const UIElementID id : {kActionA, kActionFirst, kActionSecond, kFirstOff, kSecondOff})
        SetChildElementVisible(GetRoot(), id, false);
    const CategorisedListRows::Row* entry = SelectedEntry();
    if (entry == nullptr) return;
    ScriptPanelScripts& scripts = ScriptPanelScripts::Get();
    const bool first = scripts.FirstChoiceAvailable(entry->id);
    if (scripts.OffersTwoChoices(entry->id)) {
        const bool second = scripts.SecondChoiceAvailable(entry->id);
        // Each choice shows either its action or its off element, so an unavailable choice keeps a
        // place in the window.
        SetChildElementVisible(GetRoot(), first ? kActionFirst : kFirstOff, true);
        SetChildElementVisible(GetRoot(), second ? kActionSecond : kSecondOff, true);
    } else {
        SetChildElementVisible(GetRoot(), kActionA, true);
        // A single action stays visible and only changes state, using the first choice's
        // availability.
        if (UIElement* action = Child(kActionA)) action->SetState(first ? kUsable : kUnusable);
    }
}

void gmRecordCatalogHandler::UpdateLabel()
{
    // Category 0 is left out of both sums. With counts for 0, 1 and 4 and a selection of 0 and 1,
    // total is 2 and chosen is 1, which gives kSomeToken.
    std::size_t total = 0;
    for (const auto& [category, count] : m_counts)
        total += category != 0 && count > 0 ? 1 : 0;
    std::size_t chosen = 0;
    for (const std::uint32_t category : m_selected)
        chosen += category != 0 ? 1 : 0;
    // Zero is tested first, so an empty catalogue, where both sums are 0, reads as none and not as
    // all.
    m_labelToken = chosen == 0 ? kNoneToken : chosen >= total ? kAllToken : kSomeToken;
    StringInfo label;
    label.SetTokenAndTable(m_labelToken, kLabelTable);
    SetElementText(Child(kMenuLabel), label);
    UpdateCheckMarks();
}

void gmRecordCatalogHandler::ChooseMenuEntry(std::uint32_t category)
{
    if (category == kAllEntry) {
        // The entry for all works as a toggle: with two of five categories chosen, the first use
        // clears the selection and the next one chooses all five.
        if (!m_selected.empty()) {
            m_selected.clear();
        } else {
            for (const auto& [known, count] : m_counts)
                if (count > 0) m_selected.insert(known);
        }
    } else if (!m_selected.erase(category)) {
        // Reached when erase removed nothing, so a category that was chosen is now off and one
        // that was not is now on.
        m_selected.insert(category);
    }
    UpdateLabel();
    Filter();
}

void gmRecordCatalogHandler::Filter()
{
    const auto groupAccepted = [this](const CategorisedListRows::Row& row) {
        // The test reads the stored entries rather than rows, so it also works for a collapsed
        // group. A group with no entries is not accepted.
        const Group* group = FindGroup(row.id);
        if (group == nullptr) return false;
        for (const Entry& entry : group->entries)
            if (m_selected.count(entry.category) != 0) return true;
        return false;
    };
    const auto entryAccepted = [this](const CategorisedListRows::Row& row) { return m_selected.count(row.category) != 0; };
    m_rows.Filter(m_search, groupAccepted, entryAccepted);
    // The filter result lives in the model until it is applied to the elements; the list then
    // needs a new layout to follow it.
    m_rows.ApplyToElements();
    if (m_list != nullptr) m_list->MarkLayoutNeeded();
}

void gmRecordCatalogHandler::SetSearch(const RefWString& text)
{
    m_search = text;
    Filter();
}

int gmRecordCatalogHandler::HandleMessage(UIMessage& message)
{
    const UIElementID id = message.targetId;
    if (message.type == kClick) {
        // The buttons act on the entry in the detail area. Without one, the action and take clicks
        // go on to the base class.
        const CategorisedListRows::Row* entry = SelectedEntry();
        const std::int32_t head = entry != nullptr ? entry->headIndex : -1;
        const std::uint32_t group = head >= 0 ? m_rows.At(static_cast<std::size_t>(head)).id : 0;
        ScriptPanelScripts& scripts = ScriptPanelScripts::Get();
        // The constructor gives the base class 0 as its close button, so this click has to be
        // handled here.
        if (id == kCloseButton) {
            Close("close button");
            return 2;
        }
        if ((id == kActionA || id == kActionFirst || id == kActionSecond) && entry != nullptr) {
            // The last argument tells the two choices apart: it is true for kActionSecond and
            // false for kActionA and kActionFirst.
            scripts.CatalogueAction(m_object, m_id, group, entry->id, id == kActionSecond);
            return 2;
        }
        if (id == kTakeButton && entry != nullptr) {
            // The scripts are called before Close, because closing clears m_object, m_id and the
            // rows that entry points into.
            scripts.CatalogueTake(m_object, m_id, group, entry->id);
            Close("taken");
            return 2;
        }
        if (id == kRefreshButton) {
            scripts.CatalogueRefresh(m_id);
            return 2;
        }
    }
    if (message.type == kMenuChosen) {
        // Every window's menus report their choices with this message: only a choice of one of
        // the catalogue's own entries is the catalogue's, and the others go on to their windows.
        // A menu names its chosen item second (its id first); the item may also come first.
        for (std::uintptr_t word : {message.param2, message.param1}) {
            // The word may be an id and not a pointer, so it is only compared with known entries
            // and never dereferenced.
            auto* entry = reinterpret_cast<UIElement*>(word);
            if (entry == nullptr) continue;
            if (entry == m_allEntry) {
                ChooseMenuEntry(kAllEntry);
                return 2;
            }
            if (const auto found = m_menuEntries.find(entry); found != m_menuEntries.end()) {
                ChooseMenuEntry(found->second);
                return 2;
            }
        }
    }
    if (message.type == kTextChanged && id == kSearch && message.target != nullptr) {
        if (auto* text = dynamic_cast<UIElement_Text*>(message.target)) SetSearch(text->GetText());
        return 2;
    }
    if (message.type == kKey && message.target != nullptr &&
        (message.param1 == kCatalogDoubleClicks[0] || message.param1 == kCatalogDoubleClicks[1] || message.param1 == kCatalogDoubleClicks[2])) {
        // The message may come from an element inside a row, so the target itself is tried first,
        // then the entry row around it, then the group row.
        std::int32_t row = m_rows.IndexOf(message.target);
        if (row < 0) row = m_rows.IndexOf(message.target->FindAncestorByID(kEntryRow));
        if (row < 0) row = m_rows.IndexOf(message.target->FindAncestorByID(kGroupRow));
        if (row >= 0) {
            Activate(row);
            return 2;
        }
    }
    return ScriptPanelHandler::HandleMessage(message);
}

void gmRecordCatalogHandler::OnClose()
{
    // A refresh still waiting is withdrawn, so that it does not run on the emptied window.
    if (m_registered)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kRefreshKind);
    m_registered = false;
    m_pending = m_pendingAgain = false;
    m_object = kInvalidEntityInstanceID;
    // With the id back at 0, TakeData refuses catalogue data that arrives after the close.
    m_id = 0;
    m_counts.clear();
    m_images.clear();
    m_selected.clear();
    m_groups.clear();
    m_menuEntries.clear();
    m_allEntry = nullptr;
    if (m_menu != nullptr) m_menu->ClearItems();
    m_rows.Clear();
    m_detail = -1;
    if (m_list != nullptr) {
        m_list->ClearItems();
        // The next catalogue then starts at the top and not at the old scroll position.
        m_list->ScrollToRow(0);
    }
}
