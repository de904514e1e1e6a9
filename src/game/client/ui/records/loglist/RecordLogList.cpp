/*
 * Keeps a tree of the player's records, with a header per category and the record rows under it.
 * Rebuild empties the tree and fills it from the services, while notices and property changes
 * refresh or drop single rows where they can. m_rows finds a row by its record and m_groups a
 * header by its category; both hold plain pointers into the tree and must change together with it.
 * Each row carries a flag word as a property, and the row filter compares that word with
 * m_filterMask. Facts about records come through Services(), so the list itself only builds and
 * updates elements.
 */
#include "game/client/ui/records/loglist/RecordLogList.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "core/string/text/TextUtil.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// Built on first use and shared by every list that has no services of its own set.
ScriptRecordLogServices& ProgramLogServices()
{
    static ScriptRecordLogServices services;
    return services;
}

// A row without a name, or with one that does not resolve, gives an empty string, so it still
// takes part in sorting.
RefWString RowName(const UIElement* row)
{
    StringInfo name;
    if (!row->GetStringInfoProperty(RecordLogList::kRowName, name) || !name.Resolve(true, false)) return RefWString();
    return name.GetText(false);
}

} // namespace

RecordLogList::RecordLogList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_TreeView(layout, desc)
{
    // Headers (the first level) by their texts, the rows under them by level and name.
    SetSortFunction(&RecordLogList::CompareTexts, 1);
    SetSortFunction(&RecordLogList::CompareRows, 2);
    // The list hears its own removed items, so a header it lets go leaves the group map.
    SetListFlags(kNotifyRemovedBit, true);
    // Subscribed here rather than in UpdateChildren, so the ready notice is heard even if it comes
    // before the children are updated.
    ECM_Game02::Subscribe(ECM_Game02::kId_10000169, this);
}

RecordLogList::~RecordLogList()
{
    // Runs while m_watched still holds the ids, because those are what it uses to remove the
    // listeners. The notice families below keep their own subscriptions, so each is detached by
    // itself.
    StopWatching();
    ECM_Game11::DetachAll();
    ECM_Session::DetachAll();
    ECM_Game02::DetachAll();
    ECM_Physics::DetachAll();
}

void RecordLogList::UpdateChildren()
{
    UIElement_TreeView::UpdateChildren();
    ECM_Game11::Subscribe(ECM_Game11::kId_100001B5, this);
    // Has to come before the player check: when the player already exists, AttachToPlayer takes
    // this subscription away again, and in the other order it would stay.
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    if (GetLocalPlayerEntity() != nullptr) {
        AttachToPlayer();
        Rebuild();
    }
}

// Id 0 and ids already watched are ignored, so callers can pass what they have without checking.
// Listeners belong to one player at a time, and m_watchedPlayer remembers which one.
void RecordLogList::Watch(PropertyID id)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || id == 0 || std::find(m_watched.begin(), m_watched.end(), id) != m_watched.end()) return;
    if (m_watchedPlayer != 0 && m_watchedPlayer != player->instanceID) StopWatching();
    m_watchedPlayer = player->instanceID;
    EntityProperties::AddListener(player, id, this, false);
    m_watched.push_back(id);
}

void RecordLogList::StopWatching()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Listeners are removed only from the player they were added to. If that player is gone or
    // another has taken its place, the ids are just forgotten.
    if (player != nullptr && player->instanceID == m_watchedPlayer)
        for (const PropertyID id : m_watched) EntityProperties::RemoveListener(player, id, this);
    m_watched.clear();
    m_watchedPlayer = 0;
}

void RecordLogList::AttachToPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // These subscriptions are tied to the player as source, so the same notices about other
    // entities do not reach the list through them.
    Entity* source = AsNoticeEntity(player);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    for (const std::uint32_t id : {ECM_Game11::kId_1000019F, ECM_Game11::kId_100002A5, ECM_Game11::kId_1000020D})
        ECM_Game11::SubscribeToSource(source, id, this);
    Watch(kLayoutTrigger);
    // Attaching is done, so the login notice is no longer needed and cannot attach the list a
    // second time.
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
}

void RecordLogList::RecvNotice_LoginFinished()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    AttachToPlayer();
    // Only the listeners are set up here. The rows come from Rebuild, which the ready notice
    // calls.
    for (const PropertyID id : kTrackedProperties) Watch(id);
    Watch(kOwnRecord);
}

void RecordLogList::RecvNotice_10000169()
{
    LogNoticeHeard("RecordLogList", *this, "the player is ready");
    // From now on a change of kLayoutTrigger may rebuild; before this notice such a change is
    // ignored.
    m_loaded = true;
    Rebuild();
}

// A record whose kind becomes kListedKind gets a row or has its row refreshed; any other kind
// drops the row. Full mode lists records of kFullKind instead, so there this notice must not touch
// the rows.
void RecordLogList::RecvNotice_1000019F(Entity*, std::int32_t record, std::int32_t kind)
{
    if (m_fullMode) return;
    if (static_cast<std::uint32_t>(kind) == kListedKind)
        AddOrUpdateRow(static_cast<DID>(record));
    else
        RemoveRow(static_cast<DID>(record));
}

// Refreshes a row that is already there and adds none. Unlike RecvNotice_100002A5 it also works in
// full mode.
void RecordLogList::RecvNotice_1000020D(Entity*, std::int32_t record)
{
    if (FindRow(static_cast<DID>(record)) != nullptr) AddOrUpdateRow(static_cast<DID>(record));
}

void RecordLogList::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Only the local player's own notice ends the watching. The rows stay in the tree.
    if (player != nullptr && AsNoticeEntity(player) == source) StopWatching();
}

void RecordLogList::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    const PropertyID id = newValue.GetPropertyID();
    // The order of the cases matters. kLayoutTrigger is itself in m_watched, so without its own
    // case first it would reach the last branch and rebuild even before m_loaded is set.
    if (id == kLayoutTrigger) {
        if (m_loaded) Rebuild();
    } else if (std::find(std::begin(kTrackedProperties), std::end(kTrackedProperties), id) != std::end(kTrackedProperties)) {
        for (const auto& [record, row] : m_rows) UpdateAction(record, *row);
    } else if (id == kOwnRecord) {
        // Each record here already has a row, so AddOrUpdateRow takes its update path and inserts
        // nothing into m_rows, which keeps this loop's iterator valid.
        for (const auto& [record, row] : m_rows) AddOrUpdateRow(record);
    } else if (std::find(m_watched.begin(), m_watched.end(), id) != m_watched.end()) {
        // A record's own player property changed.
        Rebuild();
    }
}

// The row template lists the column element ids, and their order there is the order of the
// rewards. Ids not found in the row are skipped without a gap, so for three ids with the second
// missing, the third becomes index 1.
std::vector<UIElement*> RecordLogList::RewardColumnsOf(UIElement& row) const
{
    std::vector<UIElement*> columns;
    PropertyValue bag, list;
    const PropertyCollection* members = GetProperty(kRowTemplate, bag) ? bag.GetSubCollection() : nullptr;
    std::uint32_t count = 0;
    if (members == nullptr || !members->Get(kRewardColumnsKey, list) || !list.GetArraySize(count)) return columns;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue id;
        std::uint32_t element = 0;
        if (list.GetArrayElement(i, id) && id.GetEnum(element) && element != 0)
            if (UIElement* column = row.FindDescendant(element)) columns.push_back(column);
    }
    return columns;
}

UIElement* RecordLogList::OwnedMarkerOf(UIElement& row)
{
    // The template names two owned markers, and the services decide which one applies.
    // AddOrUpdateRow hides the other when it inserts the row.
    return RowPart(row, kOwnedKeys[Services().FirstOwnedMarker() ? 0 : 1]);
}

// Keeps at most one of the three markers visible. Full mode shows only the full state icon.
// Otherwise the state icon goes first, and the owned marker appears only on the player's own
// record when that icon is hidden. Without a local player the row is left as it is.
void RecordLogList::UpdateRowState(DID record, UIElement& row)
{
    RecordLogServices& services = Services();
    if (!services.HasLocalPlayer()) return;
    UIElement* a = RowPart(row, kStateIconKey);
    UIElement* b = RowPart(row, kFullStateIconKey);
    UIElement* owned = OwnedMarkerOf(row);
    if (m_fullMode) {
        SetElementVisible(b, true);
        SetElementVisible(a, false);
        SetElementVisible(owned, false);
    } else {
        const bool icon = services.StateIconVisible(record);
        SetElementVisible(a, icon);
        SetElementVisible(b, false);
        SetElementVisible(owned, record == services.PlayerOwnRecord() && !icon);
    }
    if (auto* countdown = dynamic_cast<CountdownTextElement*>(row.FindDescendant(kCountdown))) {
        const float remaining = services.RemainingTime(record);
        // With 12.5 remaining the countdown is started and shown; with 0 or less it is hidden and
        // not started.
        if (remaining > 0.0f) countdown->StartWithDuration(remaining);
        countdown->SetVisible(remaining > 0.0f);
    }
}

// Fills the columns and answers whether a shown one has a state from kRewardResultStates, an
// answer the callers pass into the flag word. In full mode it hides everything and answers false.
bool RecordLogList::UpdateRewardColumns(DID record, UIElement& row)
{
    UIElement* marker = RowPart(row, kRewardMarkerKey);
    const std::vector<UIElement*> columns = RewardColumnsOf(row);
    if (m_fullMode) {
        SetElementVisible(marker, false);
        for (UIElement* column : columns) column->SetVisible(false);
        return false;
    }
    const auto rewards = Services().RewardColumns(record);
    // With no answer from the services the columns keep what they showed before, and the row
    // counts as having no result.
    if (!rewards) return false;
    SetElementVisible(marker, !rewards->states.empty());
    bool result = false;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // With three columns and two states the third column is hidden. States beyond the last
        // column are neither shown nor counted in the result.
        const bool shown = i < rewards->states.size();
        if (shown) {
            const std::uint32_t state = rewards->states[i];
            columns[i]->SetState(state);
            if (i < rewards->texts.size()) SetElementTooltipText(columns[i], rewards->texts[i]);
            if (std::find(std::begin(kRewardResultStates), std::end(kRewardResultStates), state) != std::end(kRewardResultStates))
                result = true;
        }
        columns[i]->SetVisible(shown);
    }
    return result;
}

void RecordLogList::RecvNotice_100002A5(Entity*, std::int32_t record)
{
    if (m_fullMode) return;
    if (FindRow(static_cast<DID>(record)) != nullptr) AddOrUpdateRow(static_cast<DID>(record));
}

void RecordLogList::UpdateAction(DID record, UIElement& row)
{
    UIElement* action = RowPart(row, kActionKey);
    if (action == nullptr) return;
    // The record is stored on the action element itself, because HandleMessage reads it from there
    // to learn which row was pressed.
    action->SetDataIDProperty(kRowRecord, DataID(record, 69));
    action->SetBoolProperty(kActionTicked, Services().ActionTicked(record));
}

// Finds a part in two steps: the list's row template property maps the key to an element id, and
// the row is then searched for that id. So the layout decides which parts exist, and callers have
// to expect null for a missing one.
UIElement* RecordLogList::RowPart(UIElement& row, PropertyID key) const
{
    PropertyValue bag;
    if (!GetProperty(kRowTemplate, bag)) return nullptr;
    const PropertyCollection* members = bag.GetSubCollection();
    PropertyValue id;
    std::uint32_t element = 0;
    if (members == nullptr || !members->Get(key, id) || !id.GetEnum(element) || element == 0) return nullptr;
    return row.FindDescendant(element);
}

UIElement* RecordLogList::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassId ? this : UIElement_TreeView::IsA(classNumber);
}

RecordLogServices& GetProgramRecordLogServices()
{
    return ProgramLogServices();
}

// A list with its own services uses those; the program's shared object stands in otherwise.
RecordLogServices& RecordLogList::Services()
{
    return m_services != nullptr ? *m_services : static_cast<RecordLogServices&>(ProgramLogServices());
}

int RecordLogList::CompareRows(const UIElement* a, const UIElement* b)
{
    if (a == nullptr || b == nullptr) return -1;
    std::int32_t la = 0, lb = 0;
    a->GetIntProperty(kRowLevel, la);
    b->GetIntProperty(kRowLevel, lb);
    // Level decides before name: a level 5 row named \"b\" comes before a level 10 row named
    // \"a\". Names matter only between equal levels, and letter case does not count.
    if (la != lb) return la < lb ? -1 : 1;
    return CompareNoCase(RowName(a), RowName(b));
}

int RecordLogList::CompareTexts(const UIElement* a, const UIElement* b)
{
    const auto* ta = dynamic_cast<const UIElement_Text*>(a);
    const auto* tb = dynamic_cast<const UIElement_Text*>(b);
    if (ta == nullptr || tb == nullptr) return -1;
    return CompareNoCase(ta->GetText(), tb->GetText());
}

int RecordLogList::HandleMessage(UIMessage& message)
{
    // The removed item arrives as a pointer in param1. Only an item with a category is handled
    // here, which MakeHeader sets and MakeRow does not.
    if (message.type == listmsg::kItemRemoved && message.target == this && message.param1 != 0) {
        auto* item = reinterpret_cast<UIElement*>(message.param1);
        std::uint32_t category = 0;
        if (item->GetEnumProperty(kHeaderCategory, category)) {
            const auto found = m_groups.find(category);
            // The pointer must match as well as the category, so a late message about an old
            // header cannot take out a newer one made for the same category.
            if (found != m_groups.end() && found->second == item) {
                m_groups.erase(found);
                // Destruction is put off because the item's removal is still being handled at this
                // point.
                item->DestroyLater();
            }
        }
    } else if (message.type == kActionPressed && message.target != nullptr) {
        PropertyValue bag, id;
        std::uint32_t action = 0;
        const PropertyCollection* members = GetProperty(kRowTemplate, bag) ? bag.GetSubCollection() : nullptr;
        DataID record;
        // The pressed element must be the one the row template names as the action and must carry
        // a valid record, so presses elsewhere in the list start nothing.
        if (members != nullptr && members->Get(kActionKey, id) && id.GetEnum(action) && action != 0 &&
            message.targetId == action && message.target->GetDataIDProperty(kRowRecord, record) && record.IsValid())
            Services().RunRecordAction(record.did);
    }
    return UIElement_TreeView::HandleMessage(message);
}

// Decides whether an item passes the filter by its flag word alone. With flags 0110 a mask of 0100
// shows it and a mask of 1000 hides it; a word of 0 is hidden under any mask. An item with no flag
// property is shown.
bool RecordLogList::RowShown(const UIElement* row)
{
    if (row == nullptr) return false;
    std::uint32_t flags = 0;
    // The property may be a bitfield or a plain unsigned number. Rows made here store it through
    // SetUInt, so the second read is needed as well.
    if (!row->GetBitfieldProperty(kRowFlags, flags)) {
        PropertyValue value;
        if (!row->GetProperty(kRowFlags, value) || !value.GetUInt(flags)) return true;
    }
    // The filter is a static function with no list passed in, so it climbs to the list to get the
    // mask. If none is found, the item is shown.
    for (UIElement* up = row->GetParent(); up != nullptr; up = up->GetParent())
        if (up->GetElementID() == kFilterAncestor)
            if (auto* list = dynamic_cast<RecordLogList*>(up->IsA(kClassId))) return (flags & list->m_filterMask) != 0;
    return true;
}

void RecordLogList::InstallRowFilter()
{
    SetFilter(&RecordLogList::RowShown);
    // Remembers that a filter is on, so AddOrUpdateRow calls this again when a row's flags change.
    m_filtered = true;
    // The rows show their filter's answer at once, not at the next layout some other change asks.
    Layout();
}

UIElement* RecordLogList::FindRow(DID record) const
{
    const auto found = m_rows.find(record);
    return found != m_rows.end() ? found->second : nullptr;
}

void RecordLogList::Rebuild()
{
    RecordLogServices& services = Services();
    // Returns before anything is cleared, so without a player the present rows remain.
    if (!services.HasLocalPlayer()) return;
    ++m_rebuilds;
    // Has to be read before the items are cleared, since it comes from the current row. Only the
    // record id is kept, as the row itself does not outlast the clearing.
    const DID selected = GetSelectedRecord();
    // The maps are cleared after this call, so a header removal reported while it runs still finds
    // its entry in m_groups.
    ClearItems();
    m_rows.clear();
    m_groups.clear();
    std::vector<DID> records;
    services.PlayerRecords(m_fullMode ? kFullKind : kListedKind, records);
    // Watch drops zeros and repeats, so records may share a property or have none. A later change
    // of such a property leads back to Rebuild.
    for (const DID record : records) Watch(services.WatchedPropertyOf(record));
    for (const DID record : records) AddOrUpdateRow(record);
    if (selected != InvalidDID) SelectRecord(selected);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordLogList: rebuilt with %u rows under %u headers\n",
                     static_cast<unsigned>(m_rows.size()), static_cast<unsigned>(m_groups.size()));
}

UIElement* RecordLogList::MakeHeader(std::uint32_t category)
{
    UIElement* header = Services().CreateFromTemplate(this, kHeaderTemplate);
    if (header == nullptr) return nullptr;
    StringInfo text;
    // A category without a name still gets a header, with a fallback text, so its rows have
    // somewhere to go.
    if (!Services().CategoryName(category, text)) text.SetTokenAndTable(kNamelessCategory, kTitleTable);
    SetElementText(header, text);
    header->SetEnumProperty(kHeaderCategory, category);
    return header;
}

// Builds a complete row but neither inserts nor registers it; AddOrUpdateRow does both and
// destroys the row if the insertion fails.
UIElement* RecordLogList::MakeRow(DID record, const RecordLogFacts& facts)
{
    UIElement* row = Services().CreateFromTemplate(this, kRowTemplate);
    if (row == nullptr) return nullptr;
    row->SetDataIDProperty(kRowRecord, DataID(record, 69));
    row->SetIntProperty(kRowLevel, facts.level);
    StringInfo name;
    name.SetRawLiteral(facts.name);
    row->SetStringInfoProperty(kRowName, name);
    if (UIElement* title = RowPart(*row, kTitleKey)) {
        StringInfo shown;
        // A level below 1 takes a separate title text without a number. From level 1 up, the title
        // element's own string serves as the pattern, and the level and name are put into its
        // variables.
        if (facts.level < 1) {
            shown.SetTokenAndTable(kLevelLessTitle, kTitleTable);
        } else {
            title->GetStringInfoProperty(kOwnTitle, shown);
            shown.SetIntVariable(kLevelVariable, facts.level);
        }
        shown.SetVariableStringInfo(kNameVariable, name);
        SetElementText(title, shown);
        const StateID state = Services().TitleState(facts.level);
        title->SetState(state);
        if (UIElement* companion = RowPart(*row, kTitleCompanionKey)) companion->SetState(state);
    }
    // Done before the flag word because the word needs its answer.
    const bool rewarded = UpdateRewardColumns(record, *row);
    UpdateRowState(record, *row);
    UpdateAction(record, *row);
    const std::uint32_t word = ComputeRecordLogFlagWord(facts, rewarded);
    // Each flag icon shows the bit of the flag word it stands for.
    for (const FlagIcon& icon : kFlagIcons)
        SetElementVisible(RowPart(*row, icon.key), (word & icon.bit) != 0);
    PropertyValue flags(kRowFlags);
    flags.SetUInt(word);
    row->SetProperty(flags);
    return row;
}

// Answers true only when a new row went in. Refreshing a present row gives false, just as a
// failure does, so the result does not tell those two apart.
bool RecordLogList::AddOrUpdateRow(DID record)
{
    if (record == InvalidDID) return false;
    RecordLogServices& services = Services();
    RecordLogFacts facts;
    if (!services.Facts(record, facts) || facts.flagged) return false;
    if (UIElement* row = FindRow(record)) {
        UpdateRowState(record, *row);
        std::uint32_t before = 0;
        PropertyValue old;
        if (row->GetProperty(kRowFlags, old)) old.GetUInt(before);
        const std::uint32_t word = ComputeRecordLogFlagWord(facts, UpdateRewardColumns(record, *row));
        // The property is written only when the word differs from the stored one. The filter's
        // answer depends on this word, so a change has to run the filter again if one is on.
        if (word != before) {
            PropertyValue flags(kRowFlags);
            flags.SetUInt(word);
            row->SetProperty(flags);
            if (m_filtered) InstallRowFilter();
        }
        return false;
    }
    UIElement* header = nullptr;
    if (const auto found = m_groups.find(facts.category); found != m_groups.end()) {
        header = found->second;
    } else {
        header = MakeHeader(facts.category);
        if (header == nullptr) return false;
        // A header enters m_groups only once the tree has taken it. If the tree refuses, it is
        // destroyed and the next record of that category tries again.
        if (!AppendItem(header)) {
            header->DestroyLater();
            return false;
        }
        m_groups[facts.category] = header;
    }
    UIElement* row = MakeRow(record, facts);
    if (row == nullptr) return false;
    if (!InsertItemBefore(row, header)) {
        row->DestroyLater();
        return false;
    }
    // Of the two owned markers only one applies to this player.
    SetElementVisible(RowPart(*row, kOwnedKeys[Services().FirstOwnedMarker() ? 1 : 0]), false);
    // Registered last, so m_rows holds no row that the insertion turned down.
    m_rows[record] = row;
    return true;
}

void RecordLogList::RemoveRow(DID record)
{
    const auto found = m_rows.find(record);
    if (found == m_rows.end()) return;
    UIElement* row = found->second;
    // The entry goes before the row is destroyed, so a lookup made during the removal cannot
    // return a row on its way out.
    m_rows.erase(found);
    RemoveAndDestroyItem(row);
}

DID RecordLogList::GetSelectedRecord() const
{
    DataID id;
    const UIElement* current = GetCurrentItem();
    // No current item, or one that carries no record, such as a header, counts as no selection.
    return current != nullptr && current->GetDataIDProperty(kRowRecord, id) ? id.did : InvalidDID;
}

void RecordLogList::SelectRecord(DID record)
{
    // A record without a row leaves the current item alone, so after a rebuild the selection
    // returns only if the record is still listed.
    if (UIElement* row = FindRow(record)) SetCurrentItem(row, true);
}

void RecordLogList::SetFilterBits(std::uint32_t bits, bool on)
{
    // Changes just the given bits: from mask 0101, switching 0100 off leaves 0001, and switching
    // 0010 on gives 0111.
    m_filterMask = on ? (m_filterMask | bits) : (m_filterMask & ~bits);
    InstallRowFilter();
}

void RecordLogList::SetFullMode(bool on)
{
    m_fullMode = on;
    // The two modes ask for different kinds of records, so updating the present rows would not be
    // enough.
    Rebuild();
}
