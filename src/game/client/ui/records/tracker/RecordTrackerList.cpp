/*
 * Keeps a list box of rows in step with the records the local player tracks: a focused record and
 * two lists. Property changes and notices lead to OnTrackedRecordsChanged, which first brings the
 * row data up to date in SyncRecords and then makes or lays out the elements in Fill. The rows are
 * owned by m_focused, m_first and m_second, while m_rows holds plain pointers to them by record.
 * Elements carry their record as a property, which is how messages and menu commands find their
 * row again.
 */
#include "game/client/ui/records/tracker/RecordTrackerList.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/records/tracker/RecordProgressBlock.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

bool Contains(const std::vector<DID>& ids, DID id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

} // namespace

// Subscribes to the notices that need no player first; those tied to the player as their source
// wait for AttachToPlayer.
RecordTrackerList::RecordTrackerList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game11::Subscribe(ECM_Game11::kId_100001B5, this);
    for (const std::uint32_t id : {ECM_Game15::kId_100002A9, ECM_Game15::kId_10000307, ECM_Game15::kId_10000305})
        ECM_Game15::Subscribe(id, this);
    ECM_Game02::Subscribe(ECM_Game02::kId_1000009A, this);
    ECM_Game02::Subscribe(ECM_Game02::kId_10000148, this);
    WatchWorldProperties();
    Clear();
    // A list made after the player arrived hears neither notice: it follows the player at once.
    if (GetLocalPlayerEntity() != nullptr) {
        AttachToPlayer();
        WatchPlayer();
    }
}

// Takes this object off the player's and the world's properties and off the notice classes before
// the rows go, so that no callback reaches a list without its data.
RecordTrackerList::~RecordTrackerList()
{
    StopWatching();
    for (PropertyID& handle : m_worldHandles) {
        if (handle != 0) Services().WatchWorldProperty(handle, this, false);
        handle = 0;
    }
    ECM_Game11::DetachAll();
    ECM_Game15::DetachAll();
    ECM_Game02::DetachAll();
    ECM_Session::DetachAll();
    ECM_Physics::DetachAll();
    Clear();
}

// Can be run again: the handles held so far are released before new ones are looked up. A handle
// of 0 stands for no property and is neither watched nor released.
void RecordTrackerList::WatchWorldProperties()
{
    RecordTrackerServices& services = Services();
    for (PropertyID& handle : m_worldHandles)
        if (handle != 0) services.WatchWorldProperty(handle, this, false);
    m_worldHandles[0] = services.WorldPropertyHandle(kActionWorldIndex);
    m_worldHandles[1] = services.WorldPropertyHandle(kRecordsWorldIndex);
    for (const PropertyID handle : m_worldHandles)
        if (handle != 0) services.WatchWorldProperty(handle, this, true);
    // OnPropertyChanged updates the flag only when the property changes, so its starting value is
    // read here.
    m_actionFlag = services.InitialActionFlag();
}

// Listens to one property of the local player. An id already in m_watched is not added a second
// time, so overlapping calls from AttachToPlayer and WatchPlayer do no harm.
void RecordTrackerList::Watch(PropertyID id)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || std::find(m_watched.begin(), m_watched.end(), id) != m_watched.end()) return;
    // The ids in m_watched belong to one player, the one in m_watchedPlayer; listeners on an
    // earlier one are given up before the new player's id is noted.
    if (m_watchedPlayer != 0 && m_watchedPlayer != player->instanceID) StopWatching();
    m_watchedPlayer = player->instanceID;
    EntityProperties::AddListener(player, id, this, false);
    m_watched.push_back(id);
}

void RecordTrackerList::StopWatching()
{
    // Only the player that was watched (when it is still the local player) holds the listeners.
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && player->instanceID == m_watchedPlayer)
        for (const PropertyID id : m_watched) EntityProperties::RemoveListener(player, id, this);
    // Forgotten even when nothing could be removed, so a later Watch starts from an empty list.
    m_watched.clear();
    m_watchedPlayer = 0;
}

// Hooks up the notices that have the player as their source, and the property that makes all rows
// lay themselves out again. Without a player it does nothing, and it can be called again later.
void RecordTrackerList::AttachToPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    for (const std::uint32_t id : {ECM_Game11::kId_1000020D, ECM_Game11::kId_10000116, ECM_Game11::kId_10000287,
                                   ECM_Game11::kId_10000288})
        ECM_Game11::SubscribeToSource(source, id, this);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_100000B8, this);
    Watch(kLayoutTrigger);
}

void RecordTrackerList::WatchPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    for (const PropertyID id : {kFirstListProperty, kSecondListProperty, kFocusedProperty, kMarkingProperty}) Watch(id);
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    // The subscription made in the constructor has served its purpose once the player is being
    // watched.
    ECM_Game11::Unsubscribe(ECM_Game11::kId_100001B5, this);
    for (const PropertyID id : kActionProperties) Watch(id);
    // The player's records may all be there before the list starts watching them (they come with
    // the player): rows for them now, or they would wait for the next change.
    OnTrackedRecordsChanged();
}

void RecordTrackerList::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Only the local player's own notice counts; one from another entity leaves the listeners
    // alone.
    if (player == nullptr || AsNoticeEntity(player) != source) return;
    StopWatching();
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
}

// Sorts changes by property id into four reactions: sync the rows, refresh the action buttons, lay
// out the rows or clear the marks. The player's properties and the two world properties arrive
// through this same method.
void RecordTrackerList::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    const PropertyID id = newValue.GetPropertyID();
    if (id == kFirstListProperty || id == kSecondListProperty || id == kFocusedProperty) {
        OnTrackedRecordsChanged();
    } else if (id == kActionProperties[0] || id == kActionProperties[1] || id == kActionProperties[2]) {
        RefreshActionStates();
    } else if (id == kLayoutTrigger) {
        LayoutAllRows();
    } else if (id == kMarkingProperty) {
        ClearMarksOutsideMarkingMode();
    } else if (id != 0 && id == m_worldHandles[0]) {
        // The test for id 0 keeps an unset world handle, which is also 0, from matching a value
        // that has no property id.
        bool on = false;
        // A value that is no bool leaves the flag as it was and causes no sync.
        if (newValue.GetBool(on)) {
            m_actionFlag = on;
            OnTrackedRecordsChanged();
        }
    } else if (id != 0 && id == m_worldHandles[1]) {
        OnTrackedRecordsChanged();
    }
}

void RecordTrackerList::ClearMarksOutsideMarkingMode()
{
    // While the marking mode is on, the marks and the highlight stay as they are.
    if (Services().MarkingMode()) return;
    ClearMarks();
    m_highlighted = InvalidDID;
}

// Lays out one row again and puts its element in the rebuilt state. A record without a row is
// ignored, and a row whose element was not made yet is left for Fill.
void RecordTrackerList::RebuildRow(DID record)
{
    const auto found = m_rows.find(record);
    if (found == m_rows.end()) return;
    LayoutRow(*found->second);
    if (found->second->element != nullptr) found->second->element->SetState(kRebuiltState);
}

void RecordTrackerList::RecvNotice_10000287(Entity*, std::int32_t record)
{
    // Acts only while there is a focused row, but the row laid out is that of the record in the
    // notice, which may be a listed one.
    if (m_focused == nullptr) return;
    if (const auto found = m_rows.find(static_cast<DID>(record)); found != m_rows.end()) LayoutRow(*found->second);
}

void RecordTrackerList::RecvNotice_10000288(Entity*)
{
    if (m_focused != nullptr) LayoutAllRows();
}

void RecordTrackerList::RecvNotice_10000307(NoticeValueList records)
{
    // The notice's entries are the DataIDs themselves, carried in the list's words.
    std::vector<DID> ids;
    for (NoticeObject* entry : records) ids.push_back(static_cast<DID>(reinterpret_cast<std::uintptr_t>(entry)));
    // The radar asks again as the player moves: the line says once that the list follows it.
    if (!m_nearestHeard) {
        m_nearestHeard = true;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordTrackerList 0x%08X: the radar names %zu nearest records\n",
                         static_cast<unsigned>(GetElementID()), ids.size());
    }
    MarkRecords(ids);
}

// Applies the player's two settings. The expanded one is read only while the list is shown: if it
// changes while the list is hidden, m_expanded keeps the old value, and the next call that shows
// the list sees the difference and lays out the rows.
void RecordTrackerList::UpdateVisibility()
{
    RecordTrackerServices& services = Services();
    const bool shown = services.PlayerBool(kShownProperty);
    SetVisible(shown);
    if (!shown) return;
    const bool expanded = services.PlayerBool(kExpandedProperty);
    if (expanded == m_expanded) return;
    m_expanded = expanded;
    LayoutAllRows();
}

// Handles menu, shortcut, button and row-change messages, then passes the message to the base
// class whether or not it was handled here.
int RecordTrackerList::HandleMessage(UIMessage& message)
{
    // A message usually comes from something inside a row, so this climbs the parents until one
    // carries a tracked record. It stops at the list itself and gives null when no row was hit.
    auto rowElementOf = [this](UIElement* from) {
        for (UIElement* up = from; up != nullptr && up != this; up = up->GetParent())
            if (RowOfElement(up) != nullptr) return up;
        return static_cast<UIElement*>(nullptr);
    };
    if (message.type == kMenuMessage && (message.targetId == kFocusedMenuButton || message.targetId == kListedMenuButton)) {
        if (UIElement* row = rowElementOf(message.target)) ShowRowMenu(row, message.targetId == kFocusedMenuButton ? 1 : 0);
    } else if (message.type == kMenuCommandMessage &&
               (message.targetId == kListedRow || message.targetId == kFocusedRow ||
                message.targetId == kListedSpecialRow || message.targetId == kFocusedSpecialRow)) {
        RunMenuCommand(static_cast<std::uint32_t>(message.param1));
    } else if (message.targetId == kShortcutElement &&
               ((message.type == kKeyMessage && message.param1 == kUseKey) || message.type == kPressMessage)) {
        // This branch stands before the general press branch, so a press on the shortcut uses it
        // and is not looked at as a button press.
        if (UIElement* up = rowElementOf(message.target))
            if (TrackedRecordRow* row = RowOfElement(up); row != nullptr && row->shortcut != nullptr)
                Services().UseShortcut(*row->shortcut);
    } else if (message.type == kPressMessage) {
        UIElement* up = rowElementOf(message.target);
        TrackedRecordRow* row = up != nullptr ? RowOfElement(up) : nullptr;
        if (row != nullptr && (message.targetId == kListedMenuButton || message.targetId == kFocusedMenuButton)) {
            SelectRecord(up);
        } else if (row != nullptr && message.targetId == kListedAction) {
            Services().SendActionNotice(row->record);
            // The notice may change which record is blocked, and that answer governs the buttons
            // of all rows, not just this one.
            RefreshActionStates();
        } else if (row != nullptr && message.targetId == kViewButton) {
            Services().OpenRecordView(row->record);
        }
    } else if (message.type == kRowChangedMessage) {
        // No climbing here: the target must itself carry the record.
        if (TrackedRecordRow* row = RowOfElement(message.target)) LayoutRow(*row);
    }
    return UIElement_ListBox::HandleMessage(message);
}

void RecordTrackerList::SetServices(RecordTrackerServices* services) { m_services = services; }

RecordTrackerServices& RecordTrackerList::Services()
{
    // Asked for anew at each use, so replacing the services takes effect at the next call.
    return m_services != nullptr ? *m_services : GetRecordTrackerServices();
}

// The order matters: Fill works from the row containers, which SyncRecords has just brought up to
// date.
void RecordTrackerList::OnTrackedRecordsChanged()
{
    SyncRecords();
    Fill();
}

// Makes the row data without an element and enters it in m_rows. The pointer returned is owned by
// nobody yet, so the caller has to store it at once in m_focused, m_first or m_second.
TrackedRecordRow* RecordTrackerList::NewRow(DID record)
{
    auto row = std::make_unique<TrackedRecordRow>();
    row->record = record;
    TrackedRecordRow* raw = row.get();
    m_rows[record] = raw;
    (void)row.release();
    return raw;
}

// Adds rows for records that have none, going through the focused record, the second list and the
// first list in that order. A record named in more than one of them gets a single row, in the
// first place that claims it. New rows have no element until Fill runs.
void RecordTrackerList::SyncRecords()
{
    RecordTrackerServices& services = Services();
    if (const DID focused = services.FocusedRecord(); focused != InvalidDID && m_rows.count(focused) == 0) {
        m_focused.reset(NewRow(focused));
    }
    std::vector<DID> ids;
    services.ListedRecords(kSecondListProperty, ids);
    for (const DID id : ids) {
        if (id == InvalidDID) continue;
        if (const auto found = m_rows.find(id); found != m_rows.end()) {
            // A row that exists already keeps its container; only the flag on its element changes,
            // and Fill later counts by that flag.
            if (found->second->element != nullptr) found->second->element->SetBoolProperty(kRowInSecondList, true);
            continue;
        }
        m_second.emplace_back(NewRow(id));
    }
    ids.clear();
    services.ListedRecords(kFirstListProperty, ids);
    for (const DID id : ids) {
        if (id == InvalidDID) continue;
        if (const auto found = m_rows.find(id); found != m_rows.end()) {
            if (found->second->element != nullptr) found->second->element->SetBoolProperty(kRowInSecondList, false);
            continue;
        }
        m_first.emplace_back(NewRow(id));
    }
    // Done last, so rows whose record is in none of the three places any more are dropped before
    // Fill lays anything out.
    PruneRecords();
}

bool RecordTrackerList::IsTracked(DID record)
{
    RecordTrackerServices& services = Services();
    if (services.FocusedRecord() == record) return true;
    // Both lists are gathered in one vector, which relies on ListedRecords adding to what is
    // there; SyncRecords clears its vector between the calls for that reason.
    std::vector<DID> ids;
    services.ListedRecords(kSecondListProperty, ids);
    services.ListedRecords(kFirstListProperty, ids);
    return Contains(ids, record);
}

void RecordTrackerList::PruneRecords()
{
    // The records are collected first because erasing from m_rows inside the loop would disturb
    // the iteration.
    std::vector<DID> gone;
    for (const auto& [record, row] : m_rows)
        if (!IsTracked(record)) gone.push_back(record);
    // Gives the removals, and the notices RemoveRow sends, a fixed ascending order.
    std::sort(gone.begin(), gone.end());
    for (const DID record : gone) {
        TrackedRecordRow* row = m_rows[record];
        m_rows.erase(record);
        // The open menu must not keep pointing at an element that RemoveRow is about to destroy.
        // This has to happen here, while the row data can still be read.
        if (m_menuRow != nullptr && row->element == m_menuRow) m_menuRow = nullptr;
        if (m_focused.get() == row) {
            m_focused.reset();
        } else {
            for (RowList* list : {&m_first, &m_second}) {
                const auto at = std::find_if(list->begin(), list->end(),
                                             [row](const std::unique_ptr<TrackedRecordRow>& r) { return r.get() == row; });
                if (at != list->end()) list->erase(at);
            }
        }
        // The row data is gone by now; RemoveRow needs only the record, which it looks for on the
        // elements themselves.
        RemoveRow(record);
    }
}

// Removes a record's element, its mark and its highlight, then tells the services. It also works
// for a record whose element was never made: the search finds nothing and the rest still runs.
void RecordTrackerList::RemoveRow(DID record)
{
    for (std::int32_t i = 0; i < GetItemCount(); ++i) {
        DataID id;
        if (GetItem(i)->GetDataIDProperty(kRowRecord, id) && id.did == record) {
            RemoveAndDestroyItemAt(i);
            // Removing an item shifts the indices after it, so the loop ends at the first match.
            break;
        }
    }
    m_marked.erase(std::remove(m_marked.begin(), m_marked.end(), record), m_marked.end());
    if (record != InvalidDID && m_highlighted == record) {
        m_highlighted = InvalidDID;
        // Whoever shows the highlight has to hear that it is gone, as the record can no longer be
        // switched off from its row.
        Services().SendHighlight(InvalidDID);
    }
    Services().SendRecordRemoved(record);
}

// Builds a row's element, looks up its parts once and puts it in the list. Focused and listed rows
// use different ids for the same parts, so the rest of the code can work with the pointers in the
// row without asking which kind it is.
void RecordTrackerList::CreateRowElement(TrackedRecordRow& row, bool focused, bool secondList, std::int32_t index)
{
    RecordTrackerServices& services = Services();
    const bool special = services.IsSpecialRecord(row.record);
    // Two yes-or-no questions choose among four layouts: a special record that is not focused, for
    // example, gets kListedSpecialRow.
    const std::uint32_t entry =
        focused ? (special ? kFocusedSpecialRow : kFocusedRow) : (special ? kListedSpecialRow : kListedRow);
    UIElement* element = services.CreateRow(this, entry);
    // The row stays without an element, so the next Fill tries again.
    if (element == nullptr) return;
    element->SetDataIDProperty(kRowRecord, DataID(row.record, 69));
    // Fill counts the leading items with this flag set to find where second-list rows end, so it
    // is set before the element enters the list.
    if (!focused) element->SetBoolProperty(kRowInSecondList, secondList);
    row.element = element;
    row.title = element->FindDescendant(focused ? kFocusedTitle : kListedTitle);
    row.description = element->FindDescendant(focused ? kFocusedDescription : kListedDescription);
    row.countdown =
        dynamic_cast<CountdownTextElement*>(element->FindDescendant(focused ? kFocusedCountdown : kListedCountdown));
    row.moreLines = element->FindDescendant(focused ? kFocusedMoreLines : kListedMoreLines);
    // Taken before the first LayoutRow, which may cut the description; later layouts measure
    // against this full height.
    if (row.description != nullptr) row.descriptionHeight = row.description->GetHeight();
    // Focused rows have no icon and no action button, so both pointers are null there and their
    // users test for that.
    row.icon = focused ? nullptr : element->FindDescendant(kListedIcon);
    row.image = element->FindDescendant(focused ? kFocusedImage : kListedImage);
    row.action = focused ? nullptr : element->FindDescendant(kListedAction);
    // A negative index means the end of the list; an insertion that is refused falls back to the
    // end as well.
    if (index < 0 || !InsertItemAt(element, index)) AppendItem(element);
    LayoutRow(row);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordTrackerList: %s record 0x%08X has its row (%u rows)\n",
                     focused ? "focused" : "listed", row.record, static_cast<unsigned>(GetItemCount()));
}

// Makes the missing elements and lays out the existing ones. Second-list rows are inserted near
// the top, and the focused row or, without one, the first-list rows are appended.
void RecordTrackerList::Fill()
{
    // Counts the unbroken run of second-list items at the top. With two of them and no focused
    // row, a new second-list row goes in at index 2 and the one after it at 3.
    std::int32_t index = 0;
    for (std::int32_t i = 0; i < GetItemCount(); ++i) {
        bool second = false;
        if (!GetItem(i)->GetBoolProperty(kRowInSecondList, second) || !second) break;
        ++index;
    }
    // A focused row moves the insertion point one further, which can lie past the end. In an empty
    // list it is 1, and the limit below brings it to 0; after that row the index is 2 and the
    // limit brings it to 1.
    if (m_focused != nullptr) ++index;
    for (auto& row : m_second) {
        if (row->element != nullptr) {
            LayoutRow(*row);
        } else {
            CreateRowElement(*row, false, true, std::min(index, GetItemCount()));
            // Advances only when an element was really made, or the next row would leave a gap.
            if (row->element != nullptr) ++index;
        }
    }
    if (m_focused != nullptr) {
        if (m_focused->record == InvalidDID) return;
        if (m_focused->element != nullptr) LayoutRow(*m_focused);
        else CreateRowElement(*m_focused, true, false, -1);
        // While a record is focused, first-list rows get no elements here; they are made by a Fill
        // that runs without a focused row.
        return;
    }
    for (auto& row : m_first) {
        if (row->element != nullptr) LayoutRow(*row);
        else CreateRowElement(*row, false, false, -1);
    }
}

// Brings one row's element in line with the services' current answers, from top to bottom:
// shortcut, countdown, texts, description, progress, objectives and finally the height. It may run
// any number of times on the same row, so each part is set both ways, shown or hidden, rather than
// only switched on.
void RecordTrackerList::LayoutRow(TrackedRecordRow& row)
{
    if (row.element == nullptr || row.record == InvalidDID) return;
    RecordTrackerServices& services = Services();
    // A special record's shortcut, made anew in the row's image.
    if (row.shortcutElement != nullptr) row.shortcutElement->DestroyLater();
    row.shortcutElement = nullptr;
    row.shortcut.reset();
    if (Shortcut shortcut; row.image != nullptr && services.RecordShortcut(row.record, shortcut)) {
        // Kept even if no element can be made for it, since HandleMessage uses this copy when the
        // shortcut is pressed.
        row.shortcut = std::make_unique<Shortcut>(shortcut);
        if (UIElement* made = services.CreateShortcutElement(row.image)) {
            made->SetBoolProperty(kShortcutFlagA, false);
            made->SetBoolProperty(kShortcutFlagB, false);
            made->SetDataIDProperty(kRowRecord, DataID(row.record, 69));
            row.shortcutElement = made;
        }
    }
    // The rest depends on the player; without one the row keeps its earlier texts and size.
    if (!services.HasLocalPlayer()) return;
    row.countdownStarted = false;
    if (row.countdown != nullptr) {
        // Other kinds count as having no time left, which resets and hides the countdown.
        const float remaining = services.RecordKind(row.record) == kTimedKind ? services.RemainingTime(row.record) : 0.0f;
        if (remaining > 0.0f) {
            row.countdown->StartWithDuration(remaining);
            row.countdownStarted = true;
        } else {
            row.countdown->Reset();
        }
        row.countdown->SetVisible(row.countdownStarted);
    }
    const bool flagged = services.IsFlaggedRecord(row.record);
    if (row.icon != nullptr) row.icon->SetVisible(!flagged && services.StateIconVisible(row.record));
    if (row.action != nullptr) row.action->SetVisible(m_actionFlag && services.ActionVisible(row.record));
    StringInfo text;
    // When a query fails, the element keeps the text it had.
    if (services.RecordName(row.record, text)) SetElementText(row.title, text);
    if (services.Description(row.record, text)) SetElementText(row.description, text);
    if (row.title != nullptr) row.title->SetState(services.TitleState(services.RecordLevel(row.record)));

    // A description taller than its share of the list's room is cut, and the more-lines mark shows.
    row.descriptionCut = false;
    // The number of rows that share the room: both lists together, or 1 when only a focused record
    // exists. At 0 the division below is skipped.
    std::int32_t n = static_cast<std::int32_t>(m_first.size() + m_second.size());
    if (n == 0 && m_focused != nullptr) n = 1;
    std::int32_t a = 0, b = 0;
    if (n > 0 && row.description != nullptr && row.element->GetIntProperty(kLimitA, a) &&
        row.element->GetIntProperty(kLimitB, b)) {
        // Measured against the description's own height, so laying a row out again (or with
        // fewer rows) does not keep an earlier cut.
        const std::int32_t limit = a / n * b;
        // The division comes first and drops the remainder: a = 100, n = 3 and b = 3 give 33 * 3 =
        // 99. A description 120 high is then cut to 99, while one 80 high keeps its 80.
        row.descriptionCut = limit < row.descriptionHeight;
        row.description->SetSize(row.description->GetWidth(), row.descriptionCut ? limit : row.descriptionHeight);
    }
    if (row.moreLines != nullptr) row.moreLines->SetVisible(row.descriptionCut);

    // What stands under the description: the countdown's or the cut's mark, then the progress
    // block; the block shown in place of the objectives takes that height.
    std::int32_t content = row.description != nullptr ? row.description->GetHeight() : 0;
    // From here on content is the height used so far from the top of the description, and
    // contentChanged tells whether the in-place block has to follow it.
    bool contentChanged = row.descriptionCut;
    const auto placeUnder = [&](UIElement* child) {
        if (row.description == nullptr || row.description->GetParent() == nullptr) return;
        UIElement* parent = row.description->GetParent();
        // Positions are relative to the parent, so the parent's screen position is subtracted.
        // With the description at screen y 140, its parent at 100 and content at 30, the child
        // goes to y 70.
        child->SetPosition(row.description->GetScreenX() - parent->GetScreenX(),
                           row.description->GetScreenY() - parent->GetScreenY() + content);
    };
    if (UIElement* under = row.element->FindDescendant(kUnderDescription);
        under != nullptr && n > 0 && (row.countdownStarted || row.descriptionCut)) {
        placeUnder(under);
        // Added only after placing, so the next child starts below this one.
        content += under->GetHeight();
        contentChanged = true;
    }
    if (services.ShowsProgress(row.record))
        if (auto* block = dynamic_cast<RecordProgressBlock*>(row.element->FindDescendant(kProgressBlock))) {
            block->SetVisible(true);
            // Fill sizes the block to its children, so it must run before the block's height is
            // added to content.
            block->Fill(row.record, services);
            placeUnder(block);
            content += block->GetHeight();
            contentChanged = true;
            // The progress in per cent beside the title, which ends where that text begins.
            if (UIElement* percent = row.element->FindDescendant(kProgressText)) {
                StringInfo text;
                text.SetTokenAndTable(kProgressToken, kTitleTokens);
                // The fraction becomes per cent here: 0.25 is shown as 25.
                text.SetFloatVariable(kProgressVariable, 100.0 * services.ProgressFraction(row.record), 1);
                SetElementText(percent, text);
                if (row.title != nullptr && row.title->GetParent() == percent->GetParent()) {
                    // The distance from the title's left edge to the percentage. It is applied
                    // only if positive and smaller than the present width, so the title can shrink
                    // here but not grow.
                    const std::int32_t width = percent->GetScreenX() - row.title->GetScreenX();
                    if (width > 0 && width < row.title->GetWidth()) row.title->SetSize(width, row.title->GetHeight());
                }
            }
        }
    // Objectives need an expanded list, a record that is not flagged, the services' consent and a
    // layout that has the block. One missing condition is enough to show the in-place block
    // instead.
    const bool show = m_expanded && !flagged && services.ObjectivesAllowed() &&
                      row.element->FindDescendant(kObjectives) != nullptr;
    UIElement* inPlace = row.element->FindDescendant(kInPlaceOfObjectives);
    if (inPlace != nullptr) {
        inPlace->SetVisible(!show);
        if (contentChanged) inPlace->SetSize(inPlace->GetWidth(), content);
    }
    // The row's height starts at twice the title's, and then either the objectives, the in-place
    // block or the plain description is added, never two of them.
    std::int32_t height = row.title != nullptr ? 2 * row.title->GetHeight() : 0;
    if (UIElement* objectives = row.element->FindDescendant(kObjectives)) objectives->SetVisible(show);
    if (show) {
        UIElement* objectives = row.element->FindDescendant(kObjectives);
        // Must come before the measuring below, because it decides which slots are visible.
        FillObjectives(row);
        std::int32_t top = 0, bottom = 0;
        bool any = false;
        // Finds the span covered by the visible children. Children at y 4 and y 30, each 20 high,
        // give top 4 and bottom 50 and add 50 - 4 + 1 = 47 to the height.
        for (UIElement* child = objectives->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
            if (!child->IsVisible()) continue;
            const std::int32_t y = child->GetScreenY() - objectives->GetScreenY();
            top = any ? std::min(top, y) : y;
            bottom = any ? std::max(bottom, y + child->GetHeight()) : y + child->GetHeight();
            any = true;
        }
        if (any) height += bottom - top + 1;
    } else if (inPlace != nullptr) {
        height += inPlace->GetHeight();
    } else if (row.description != nullptr) {
        height += row.description->GetHeight();
    }
    // A height of 0 means there was nothing to measure and leaves the element as it is; an
    // unchanged height causes no resize.
    if (height > 0 && height != row.element->GetHeight()) row.element->SetSize(row.element->GetWidth(), height);

    // A focused row gets no such property when it is made; the value then stays false and the
    // badge is hidden.
    bool second = false;
    row.element->GetBoolProperty(kRowInSecondList, second);
    if (UIElement* badge = row.element->FindDescendant(kSecondListBadge)) badge->SetVisible(second);
    // A record can be marked before its row exists, so the mark is shown when the row is laid out.
    // Hiding marks is left to ClearMarks.
    if (Contains(m_marked, row.record)) ShowMark(row);
    UpdateActionState(row, services.BlockedRecord());
}

// Spreads the record's objectives over the slots the layout names in an array property, and hides
// the slots left over.
void RecordTrackerList::FillObjectives(TrackedRecordRow& row)
{
    RecordTrackerServices& services = Services();
    if (row.element == nullptr || row.record == InvalidDID || !services.HasLocalPlayer() || !services.ObjectivesAllowed())
        return;
    UIElement* block = row.element->FindDescendant(kObjectives);
    if (block == nullptr) return;
    std::vector<std::uint32_t> states, entries;
    // A failed query counts as no objectives, so all slots get hidden instead of keeping old
    // contents.
    if (!services.Objectives(row.record, states, entries)) states.clear(), entries.clear();
    PropertyValue slots;
    if (!block->GetProperty(kObjectiveSlots, slots)) return;
    // Counts objectives, while i counts slots. With three objectives and four slots of which the
    // second is not found, the objectives go to the first, third and fourth slot.
    std::size_t next = 0;
    std::uint32_t count = 0;
    slots.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t slotId = 0;
        PropertyValue item;
        if (!slots.GetArrayElement(i, item) || !item.GetEnum(slotId)) continue;
        UIElement* slot = block->FindDescendant(slotId);
        if (slot == nullptr) continue;
        // The two vectors run in parallel and may differ in length; an objective counts only if
        // both have it.
        const bool filled = next < states.size() && next < entries.size();
        slot->SetVisible(filled);
        if (!filled) continue;
        if (UIElement* icon = slot->FindDescendant(kObjectiveIcon)) {
            services.ShowObjective(*icon, entries[next]);
            (void)ClearElementTooltip(icon);
        }
        if (UIElement* state = slot->FindDescendant(kObjectiveState)) {
            state->SetState(states[next]);
            (void)ClearElementTooltip(state);
        }
        ++next;
    }
}

void RecordTrackerList::LayoutAllRows()
{
    if (m_focused != nullptr) LayoutRow(*m_focused);
    // Rows that have no element yet are skipped inside LayoutRow.
    for (RowList* list : {&m_second, &m_first})
        for (auto& row : *list) LayoutRow(*row);
}

void RecordTrackerList::ShowMark(TrackedRecordRow& row)
{
    if (row.element == nullptr) return;
    if (UIElement* mark = row.element->FindDescendant(kMark)) {
        mark->SetVisible(true);
        // The highlighted record's mark differs from the others only in its state.
        mark->SetState(row.record == m_highlighted ? kMarkHighlighted : kMarkPlain);
    }
}

void RecordTrackerList::ClearMarks()
{
    // Marked records without a row, or without an element, have nothing to hide and are simply
    // forgotten.
    for (const DID record : m_marked)
        if (const auto found = m_rows.find(record); found != m_rows.end() && found->second->element != nullptr)
            if (UIElement* mark = found->second->element->FindDescendant(kMark)) mark->SetVisible(false);
    m_marked.clear();
}

// Replaces the marked set instead of adding to it. Invalid ids and duplicates are left out, and a
// record without a row stays in the set until its row appears.
void RecordTrackerList::MarkRecords(const std::vector<DID>& records)
{
    ClearMarks();
    for (const DID record : records) {
        if (record == InvalidDID) continue;
        if (!Contains(m_marked, record)) m_marked.push_back(record);
        if (const auto found = m_rows.find(record); found != m_rows.end()) ShowMark(*found->second);
    }
}

void RecordTrackerList::UpdateActionState(TrackedRecordRow& row, DID blocked)
{
    if (row.action == nullptr) return;
    // The blocked record need not be this row's: as long as there is one, the button is disabled
    // with the reason that belongs to the blocked record.
    if (blocked != InvalidDID) {
        StringInfo reason;
        // A general text stands in when the services have no reason of their own.
        if (!Services().DisabledReason(blocked, reason)) reason.SetTokenAndTable(kBlockedToken, kTitleTokens);
        SetElementDisabledReason(row.action, reason);
        SetElementDisabled(row.action, true);
    } else {
        SetElementDisabled(row.action, false);
        StringInfo tooltip;
        tooltip.SetTokenAndTable(kActionToken, kTitleTokens);
        SetElementTooltipText(row.action, tooltip);
    }
}

void RecordTrackerList::RefreshActionStates()
{
    // Asked once for the whole pass, so all rows are judged by the same answer.
    const DID blocked = Services().BlockedRecord();
    for (const auto& [record, row] : m_rows)
        if (row->element != nullptr) UpdateActionState(*row, blocked);
}

// Goes by the record the element carries, not by comparing pointers. A shortcut element carries
// its row's record too and so leads to the same row. Null, an element without the property and a
// record no longer tracked all give null.
TrackedRecordRow* RecordTrackerList::RowOfElement(const UIElement* element)
{
    DataID id;
    if (element == nullptr || !element->GetDataIDProperty(kRowRecord, id)) return nullptr;
    const auto found = m_rows.find(id.did);
    return found != m_rows.end() ? found->second : nullptr;
}

// Collects what the menu depends on, lets BuildRecordTrackerMenuItems choose the items and shows
// them. Kind is 1 for a focused row and 0 for a listed one; the items are also returned, empty
// when the element belongs to no row.
std::vector<RecordTrackerMenuItem> RecordTrackerList::ShowRowMenu(UIElement* rowElement, int kind)
{
    TrackedRecordRow* row = RowOfElement(rowElement);
    if (row == nullptr) return {};
    RecordTrackerServices& services = Services();
    // The later menu command names no record, so RunMenuCommand finds it through this element.
    // PruneRecords and Clear reset it when the row goes away.
    m_menuRow = rowElement;
    RecordTrackerMenuState state;
    state.kind = kind;
    // Asked only for listed rows; a focused row reports false here, and the same holds for
    // shareBlocked.
    state.flagged = kind == 0 && services.IsFlaggedRecord(row->record);
    state.expanded = m_expanded;
    state.alignmentThree = services.PlayerAlignmentCode() == 3;
    state.objectivesAllowed = services.ObjectivesAllowed();
    rowElement->GetBoolProperty(kRowInSecondList, state.secondList);
    state.markingMode = services.MarkingMode();
    state.highlighted = m_highlighted == row->record;
    state.shareBlocked = kind == 0 && services.ShareBlocked(row->record);
    std::vector<RecordTrackerMenuItem> items = BuildRecordTrackerMenuItems(state);
    services.ShowMenu(rowElement, items);
    return items;
}

void RecordTrackerList::SelectRecord(UIElement* rowElement)
{
    if (TrackedRecordRow* row = RowOfElement(rowElement))
        Services().SelectRecord(row->record, Services().IsFlaggedRecord(row->record));
}

// Stores the highlight before sending it; InvalidDID means that no record is highlighted.
void RecordTrackerList::SetHighlighted(DID record)
{
    m_highlighted = record;
    Services().SendHighlight(record);
}

void RecordTrackerList::RunMenuCommand(std::uint32_t command)
{
    TrackedRecordRow* row = RowOfElement(m_menuRow);
    // Used up at once: a second command without a new menu finds no row and does nothing.
    m_menuRow = nullptr;
    RecordTrackerServices& services = Services();
    if (row == nullptr || !services.HasLocalPlayer()) return;
    const DID record = row->record;
    switch (command) {
    case 0x10000017: services.RunRecordScript(0x011F0024, record); break;
    case 0x10000020: services.RunRecordScript(0x011F0025, record); break;
    case 0x1000005D:
        // This script is given no record, unlike the others in this switch.
        services.RunRecordScript(0x011F0027, InvalidDID);
        m_marked.clear();
        break;
    case 0x1000005E: services.RunRecordScript(0x011F0026, record); break;
    case 0x1000006C: services.RunRecordScript(0x01B400EA, record); break;
    // Works as a toggle: choosing it on the highlighted record turns the highlight off, and on
    // another record moves it there.
    case 0x1000008C: SetHighlighted(m_highlighted == record ? InvalidDID : record); break;
    case 0x1000002C: services.SelectRecord(record, services.IsFlaggedRecord(record)); break;
    case 0x1000006D:
    case 0x10000085:
    case 0x100000CA:
    case 0x100000D1: services.SendMenuNotice(command, record); break;
    // Commands not listed here are ignored, though the message still reaches the base class in
    // HandleMessage.
    default: break;
    }
}

// Null when the record has no row. The pointer is borrowed and holds only until the row is pruned
// or cleared.
const TrackedRecordRow* RecordTrackerList::FindRow(DID record) const
{
    const auto found = m_rows.find(record);
    return found != m_rows.end() ? found->second : nullptr;
}

// Drops the row data and the lookup together, and the menu's element with them. It removes no
// items from the list box and sends no notices, unlike RemoveRow.
void RecordTrackerList::Clear()
{
    m_first.clear();
    m_second.clear();
    m_focused.reset();
    m_rows.clear();
    m_menuRow = nullptr;
}
