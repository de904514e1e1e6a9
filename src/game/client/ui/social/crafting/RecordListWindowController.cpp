/*
 * Keeps a window's tree list in step with the records the scripts hand over for the local player,
 * grouped under headers, sortable and searchable. Data enters through the player's record notice,
 * becomes a list of entries and is applied as a difference: rows of records no longer listed go
 * first, then rows for unseen records are added. Row creation, reading, group texts, sound and
 * script calls go through a replaceable table of functions shared by all instances. The search
 * text is shared in the same way, because the row filter is a plain function. The local player
 * must be known before the record notice can be subscribed to.
 */
#include "game/client/ui/social/crafting/RecordListWindowController.h"

#include <string_view>

#include "core/container/Buffer.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace {

// The text of the search field, read by the row filter.
RefWString g_recordSearchText;

// Rows come from the same layout key that the window itself is built with. A null result makes
// AddNewRows stop.
UIElement* MakeRowFromMappedLayout(UIElement* list, UIElementID rowId)
{
    return CreateUIElementFromMappedLayout(list, RecordListWindowController::kLayoutKey, rowId);
}

// The scripts hand the array as records of value type 455: the record, its name, its second
// text, and its group in the word after the three further data ids.
bool ReadScriptRecordArray(NoticeObjectList* list, std::vector<RecordListEntry>& out)
{
    const auto* records = reinterpret_cast<const Buffer<ScriptRecord455>*>(list);
    // A null list leaves the output untouched and fails, so the rows on screen stay. An empty list
    // succeeds with no entries, which removes every row.
    if (records == nullptr) return false;
    out.clear();
    out.reserve(records->Count());
    for (const ScriptRecord455& record : *records) {
        RecordListEntry entry;
        entry.record = record.dataId1;
        entry.name = record.text1;
        entry.second = record.text2;
        entry.group = record.word;
        out.push_back(entry);
    }
    return true;
}

// Puts the group number into an enumeration property and asks that property for its text. An empty
// text counts as failure, and the group then gets no header.
bool GroupTextFromEnumeration(std::uint32_t group, StringInfo& out)
{
    PropertyValue value(RecordListWindowController::kGroupEnumeration);
    value.SetInlineWord(group);
    return value.GetEnumStringInfo(out) && !out.IsEmpty();
}

void PlayKeyedNewRecordSound()
{
    if (const DID sound = LookupKeyedDataId(RecordListWindowController::kNewRecordSound, 0); sound != InvalidDID)
        PlayUISound(sound);
}

bool ScriptButtonShownByScript()
{
    // The same call names the counter panel's description record; here any answer but none
    // shows the button.
    std::uint32_t answer = 0;
    // The script must both run to its end and answer a value other than 0; a call that did not
    // finish hides the button whatever it left in the answer.
    return InvokeScript_08E0_000D(answer) == RunStatus::Finished && answer != 0;
}

void UseRecordByScript(WorldEntity* player, DID record)
{
    if (player != nullptr) InvokeEntityScript_017A_0016(player, static_cast<std::int32_t>(record));
}

// One table for all instances: replacing it affects windows that already exist from their next
// call on.
RecordListWindowController::Services g_services = RecordListWindowController::DefaultServices();

// Case and accents folded, so that the order is the one a reader expects.
int CompareFoldedTexts(const RefWString& a, const RefWString& b)
{
    // Both texts are folded before comparing, so two names differing only in case or accents
    // compare as equal. The result is reduced to -1, 0 or 1.
    const RefWString fa = FoldForListSearch(a), fb = FoldForListSearch(b);
    const int order = fa.GetView().compare(fb.GetView());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// False for a null element, for one without the sort text property and for a text that fails to
// render. The caller treats all three as having no sort text.
bool RenderedSortText(const UIElement* element, RefWString& out)
{
    StringInfo text;
    if (element == nullptr || !element->GetStringInfoProperty(RecordListWindowController::kSortText, text)) return false;
    return text.Render(out, 0, false) == kRenderOk;
}

// Gives null for a null element or one that is not a text, so callers must test the result. The
// pointer is writable even though the argument is const.
UIElement_Text* AsText(const UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_Text*>(const_cast<UIElement*>(element)->IsA(UIElement_Text::kClassNumber))
                              : nullptr;
}

} // namespace

// The values are matched by position, so their order must follow the fields of Services.
RecordListWindowController::Services RecordListWindowController::DefaultServices()
{
    return {MakeRowFromMappedLayout, ReadScriptRecordArray, GroupTextFromEnumeration, PlayKeyedNewRecordSound,
            ScriptButtonShownByScript, UseRecordByScript};
}

// Answers the table that was in use, so that a caller can put it back afterwards.
RecordListWindowController::Services RecordListWindowController::SetServices(const Services& services)
{
    const Services previous = g_services;
    g_services = services;
    return previous;
}

RecordListWindowController::RecordListWindowController(UIMessageHandlerBase* host)
    : GameWindowController(host, kWindow, kLayoutKey)
{
    UIElement* window = GetElement();
    if (UIElement* list = window != nullptr ? window->FindDescendant(kList) : nullptr)
        m_list = static_cast<UIElement_TreeView*>(list->IsA(UIElement_TreeView::kClassNumber));
    // Without its list the window opens and closes and shows nothing else.
    if (m_list == nullptr) return;
    // The search field takes the characters the name filter allows in search boxes.
    if (UIElement_Text* search = AsText(window->FindDescendant(kSearchField))) search->SetCharacterFilter(&NameCharFilter128);
    // Subscribed only once the list is known to exist; without it no login, and so no record
    // notice, reaches this window.
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ApplySortMode(m_sortMode);
    AnnouncePageVisibility();
    PropertyValue excluded;
    std::uint32_t count = 0;
    // The excluded groups are read from the list's own property before any records can be applied,
    // since adding and removing rows both consult them. Without the property no group is excluded.
    if (m_list->GetProperty(kExcludedGroups, excluded) && excluded.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue group;
            if (excluded.GetArrayElement(i, group)) m_excludedGroups.insert(group.GetWord32());
        }
    SetState(false);
    // A window made after the login (the in-game root may come later) binds to the player at once:
    // the login's notice has gone by and the player's records would never reach it.
    if (GetLocalPlayerEntity() != nullptr) RecvNotice_LoginFinished();
}

RecordListWindowController::~RecordListWindowController()
{
    // The rows go with the window's tree, which the base hands back to the host.
    m_rowsById.clear();
    m_groupHeaders.clear();
}

const RefWString& RecordListWindowController::GetSearchText() const
{
    // The text is the one shared by all instances, not a copy held by this window.
    return g_recordSearchText;
}

void RecordListWindowController::SetState(bool shown)
{
    // The base changes the state first, because the announcement reads whether the page is on
    // screen afterwards.
    GameWindowController::SetState(shown);
    AnnouncePageVisibility();
}

// Notices for other elements are dropped. For this window, tab 0 is replaced by kMainPage before
// the base sees it, and any other tab passes unchanged.
void RecordListWindowController::RecvNotice_10000065(std::int32_t elementId, std::int32_t tabId)
{
    if (static_cast<UIElementID>(elementId) != kWindow) return;
    // Tab 0 is the main page.
    GameWindowController::RecvNotice_10000065(elementId, tabId != 0 ? tabId : static_cast<std::int32_t>(kMainPage));
}

void RecordListWindowController::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // The constructor and the login notice can both lead here for the same player. The second call
    // ends here, so nothing is subscribed twice for that player.
    if (player == nullptr || player == m_player) return;
    m_player = player;
    // Bound to this player as the source; this subscription is what brings in the records.
    ECM_Game13::SubscribeToSource(AsNoticeEntity(player), ECM_Game13::kId_10000172, this);
    // Characters of other alignments read the window's other title and text and lack the second page.
    if (UIElement* window = GetElement(); window != nullptr && GetEntityAlignmentCode(player) != 1) {
        StringInfo title, text;
        title.SetTokenAndTable(kAlignmentTitleToken, kAlignmentTextTable);
        text.SetTokenAndTable(kAlignmentTextToken, kAlignmentTextTable);
        SetChildText(window, kAlignmentTitle, title);
        SetChildText(window, kAlignmentText, text);
        if (UIElement* second = window->FindDescendant(kSecondPage)) second->SetVisible(false);
    }
    ECM_Game47::Subscribe(ECM_Game47::kId_100002B6, this);
    UpdateScriptButton();
}

void RecordListWindowController::RecvNotice_10000172(Entity*, std::uint32_t kind, NoticeObjectList* list)
{
    // Only kind 1 is read as a record array, as the reader casts the list without checking its
    // type.
    if (kind != 1) return;
    std::vector<RecordListEntry> entries;
    if (!g_services.readEntries(list, entries)) return;
    ApplyEntries(entries);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Record list window: %zu rows for %zu records\n",
                     GetRowCount(), entries.size());
}

// Takes the entries as the complete set, not as additions. With records 1, 2 and 3 shown and
// entries 2, 3 and 4, the row of 1 is removed, those of 2 and 3 are kept as they are and 4 gets a
// new row. The entries are stored first because both steps read them from the member.
void RecordListWindowController::ApplyEntries(const std::vector<RecordListEntry>& entries)
{
    m_entries = entries;
    if (m_list != nullptr) {
        RemoveStaleRows();
        ApplySortMode(m_sortMode);
    }
    AddNewRows();
}

UIElement* RecordListWindowController::FindRow(DID record) const
{
    const auto found = m_rowsById.find(record);
    return found != m_rowsById.end() ? found->second : nullptr;
}

UIElement* RecordListWindowController::FindGroupHeader(std::uint32_t group) const
{
    const auto found = m_groupHeaders.find(group);
    return found != m_groupHeaders.end() ? found->second : nullptr;
}

void RecordListWindowController::RemoveStaleRows()
{
    std::unordered_set<DID> kept;
    for (const RecordListEntry& entry : m_entries) {
        if (IsExcluded(entry.group)) continue;
        // Each listed record moves from the shown set to the kept one, so what is left in
        // m_shownIds is what must go. A duplicate entry erases nothing the second time and does no
        // harm. Excluded entries are skipped above, so a row of theirs would be removed.
        if (m_shownIds.erase(entry.record) != 0) kept.insert(entry.record);
    }
    for (DID gone : m_shownIds) {
        const auto found = m_rowsById.find(gone);
        if (found == m_rowsById.end()) continue;
        UIElement* row = found->second;
        // The row pointer is taken before the map entry is erased, since erasing ends the
        // iterator's life.
        m_rowsById.erase(found);
        m_list->RemoveItem(row);
        row->DestroyLater();
    }
    m_shownIds.clear();
    // Runs after the rows are out, so that the header map matches what the list still holds before
    // new rows look for their headers.
    ForgetEmptyGroups();
    m_shownIds = std::move(kept);
}

// Drops the map entry of each header the list no longer contains, so that a later record of that
// group gets a fresh header instead of a stale pointer.
void RecordListWindowController::ForgetEmptyGroups()
{
    for (auto it = m_groupHeaders.begin(); it != m_groupHeaders.end();) {
        if (m_list->ContainsItem(it->second)) {
            ++it;
            continue;
        }
        it = m_groupHeaders.erase(it);
    }
}

// Adds a row for each entry that is neither excluded nor shown. It stops at the first failure and
// answers false; rows added until then stay and are remembered, so the next call goes on with the
// missing ones.
bool RecordListWindowController::AddNewRows()
{
    if (m_list == nullptr) return false;
    const UIElementID rowId = m_list->IsPropertyTrue(kCompactRows) ? kCompactRow : kRow;
    for (const RecordListEntry& entry : m_entries) {
        // Since each added record joins m_shownIds at once, a record listed twice in the same
        // entries gets one row.
        if (IsExcluded(entry.group) || m_shownIds.count(entry.record) != 0) continue;
        UIElement* header = FindGroupHeader(entry.group);
        if (header == nullptr) {
            // Null for group 0 or when the header cannot be built; the row is then appended
            // straight to the list.
            header = CreateGroupHeader(entry.group);
            if (header != nullptr) {
                if (!m_list->AppendItem(header)) {
                    header->DestroyLater();
                    return false;
                }
                m_groupHeaders.emplace(entry.group, header);
            }
        }
        UIElement* row = g_services.makeRow(m_list, rowId);
        if (row == nullptr) return false;
        // During the first fill the marker is hidden and no sound plays, as those records are not
        // news to the player. Later each added row shows its marker and plays the sound.
        if (UIElement* marker = row->FindDescendant(kNewMarker)) marker->SetVisible(!m_initialFill);
        if (!m_initialFill) g_services.playNewRecordSound();
        // HandleMessage reads this id back when the row is used.
        row->SetDataIDProperty(kRowRecord, DataID(entry.record, 0));
        // The name is kept three ways: kRowName for the search filter, kSortText for sort mode 1
        // and the text content for display and sort mode 0. All are set before the row enters the
        // list.
        row->SetStringInfoProperty(kRowName, entry.name);
        row->SetStringInfoProperty(kSortText, entry.name);
        if (UIElement_Text* text = AsText(row)) text->SetTextContent(entry.name);
        const bool inserted = header != nullptr ? m_list->InsertItemBefore(row, header) : m_list->AppendItem(row);
        // A row the list did not take has no place in the tree, so it is destroyed here and never
        // enters the maps.
        if (!inserted) {
            row->DestroyLater();
            return false;
        }
        m_rowsById[entry.record] = row;
        m_shownIds.insert(entry.record);
    }
    // Reached only when the whole pass succeeds. An empty first list also ends the initial fill,
    // so records that arrive after it count as new; a failed pass leaves it open.
    m_initialFill = false;
    return true;
}

// Builds a header from the layout and element named in the list's kHeaderLayout property. Null
// when the group is 0, a property is missing, the group has no text or the element cannot be made.
UIElement* RecordListWindowController::CreateGroupHeader(std::uint32_t group)
{
    if (group == 0) return nullptr;
    PropertyValue layoutValue;
    if (!m_list->GetProperty(kHeaderLayout, layoutValue)) return nullptr;
    const PropertyCollection* layout = layoutValue.GetSubCollection();
    PropertyValue layoutId;
    std::uint32_t elementId = 0;
    if (layout == nullptr || !layout->GetEnum(kHeaderElement, elementId) || !layout->Get(kHeaderLayoutId, layoutId))
        return nullptr;
    StringInfo text;
    // The text is fetched before the element is created, so a group without one leaves nothing to
    // destroy.
    if (!g_services.groupText(group, text)) return nullptr;
    UIElementManager* manager = GetUIElementManager();
    UIElement* header = manager != nullptr ? manager->CreateElementFromLayout(m_list, layoutId.GetWord32(), elementId)
                                           : nullptr;
    if (header == nullptr) return nullptr;
    if (UIElement_Text* textHeader = AsText(header)) textHeader->SetTextContent(text);
    // Headers carry a sort text too, so that sort mode 1 can order them by name like the rows.
    header->SetStringInfoProperty(kSortText, text);
    return header;
}

int RecordListWindowController::CompareItemText(const UIElement* a, const UIElement* b)
{
    const UIElement_Text* ta = AsText(a);
    const UIElement_Text* tb = AsText(b);
    // Elements that are not texts come first, among themselves equal.
    if (ta == nullptr || tb == nullptr) return (ta == nullptr ? 0 : 1) - (tb == nullptr ? 0 : 1);
    return CompareFoldedTexts(ta->GetText(), tb->GetText());
}

int RecordListWindowController::CompareSortTextProperty(const UIElement* a, const UIElement* b)
{
    RefWString sa, sb;
    const bool hasA = RenderedSortText(a, sa), hasB = RenderedSortText(b, sb);
    // A row without a sort text sorts before every row with one, and equal to another without.
    if (!hasA || !hasB) return (hasA ? 1 : 0) - (hasB ? 1 : 0);
    return CompareFoldedTexts(sa, sb);
}

bool RecordListWindowController::RecordRowShown(const UIElement* row)
{
    // An empty search text lets everything through, which is how clearing the field brings all
    // rows back.
    if (g_recordSearchText.IsEmpty() || row == nullptr) return true;
    // Group headers stay while a row under them shows.
    StringInfo name;
    // Headers are never given kRowName, so its absence marks an element the search must not judge.
    if (!row->GetStringInfoProperty(kRowName, name)) return true;
    RefWString text;
    name.Render(text, 0, false);
    return TextMatchesFilter(&g_recordSearchText, &text);
}

// Copies the field's text to the shared variable before setting the filter, because the filter
// function reads it from there. Does nothing without the field or the list.
void RecordListWindowController::ApplySearch()
{
    UIElement* window = GetElement();
    const UIElement_Text* field = window != nullptr ? AsText(window->FindDescendant(kSearchField)) : nullptr;
    if (field == nullptr || m_list == nullptr) return;
    g_recordSearchText = field->GetText();
    m_list->SetFilter(RecordRowShown);
    m_list->UpdateChildren();
}

void RecordListWindowController::ApplySortMode(std::uint32_t mode)
{
    // Remembered even without a list, and applied again by ApplyEntries. Any mode other than 1
    // sorts like 0.
    m_sortMode = mode;
    if (m_list == nullptr) return;
    // Sort mode 1 orders by the rows' sort texts, 0 by their shown texts; at every level.
    m_list->SetSortFunction(mode == 1 ? CompareSortTextProperty : CompareItemText, 1);
}

// Sends the notice only when the main page's on-screen visibility differs from the last one
// announced, so it may be called after any event that could have changed it. While the page cannot
// be found, the last value is kept.
void RecordListWindowController::AnnouncePageVisibility()
{
    UIElementManager* manager = GetUIElementManager();
    UIElement* page = manager != nullptr ? manager->FindElementById(kMainPage) : nullptr;
    if (page == nullptr) return;
    const bool visible = page->IsVisibleOnScreen();
    if (visible == m_lastPageVisible) return;
    m_lastPageVisible = visible;
    ECM_Game82::SendNotice_100000E7(visible);
}

void RecordListWindowController::UpdateScriptButton()
{
    UIElement* window = GetElement();
    if (UIElement* button = window != nullptr ? window->FindDescendant(kScriptButton) : nullptr)
        button->SetVisible(g_services.scriptButtonShown());
}

// Handles the window's own elements first; each message then goes on to the base, including those
// handled here.
int RecordListWindowController::HandleMessage(UIMessage& message)
{
    const UIElementID id = message.targetId;
    switch (message.type) {
    case kTextChanged:
    case kTextEntered:
        if (id == kSearchField) ApplySearch();
        break;
    case kRowUsed:
        // All rows share the same two element ids, so the list is asked whether the target is
        // really one of its items.
        if ((id == kRow || id == kCompactRow) && message.target != nullptr && m_list != nullptr &&
            m_list->ContainsItem(message.target)) {
            if (UIElement* marker = message.target->FindDescendant(kNewMarker)) marker->SetVisible(false);
            // Any use of a row hides its marker, but only a compact row with one of these two
            // codes hands its record to the script.
            if (id == kCompactRow && (message.param1 == kUseCodeA || message.param1 == kUseCodeB)) {
                DataID record;
                if (message.target->GetDataIDProperty(kRowRecord, record))
                    g_services.useRecord(GetLocalPlayerEntity(), record.did);
            }
        }
        break;
    case kClickMessage:
        if (id == kSortByText) ApplySortMode(1);
        else if (id == kSortByName) ApplySortMode(0);
        else if (id == kSearchField) ApplySearch();
        break;
    case kSelected:
        if (id == kWindow) AnnouncePageVisibility();
        break;
    case kShown:
        if (id == kWindow) {
            // The window hidden or shown by another hand (a closing key, a layout's own state): the
            // controller follows, so that the next open notice opens it again.
            if ((message.param1 != 0) != BaseIsShown()) SetState(message.param1 != 0);
            AnnouncePageVisibility();
        } else if (id == kMainPage || id == kSecondPage) {
            AnnouncePageVisibility();
        }
        break;
    default: break;
    }
    return GameWindowController::HandleMessage(message);
}
