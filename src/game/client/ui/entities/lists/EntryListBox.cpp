/*
 * Keeps a tree of the player's entries under group headers in step with the lists that arrive by
 * notice. A notice carries the whole list, not a change: ApplyEntries stores it, SyncEntries drops
 * what is gone, and AddNewEntries creates what lacks a row. The state shared between these steps
 * is m_known for the ids of the last list, m_rows and m_headers for the elements made, and
 * m_firstFill, which keeps the first list from being announced as new.
 */
#include "game/client/ui/entities/lists/EntryListBox.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/entities/BagMembers.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/SortableListComparisons.h"

namespace {

// The select message is also the one UpdateChildren asks for from the two buttons, so
// HandleMessage has to tell rows from buttons by element id.
constexpr std::uint32_t kMsgRowInput = 50, kMsgRowSelect = 53;

} // namespace

EntryListBox::EntryListBox(LayoutDesc* layout, const ElementDesc& desc) : UIElement_TreeView(layout, desc)
{
    ECM_Session::Subscribe(kId_LoginFinished, this);
    // Made in the world, no login follows: it listens to the player at once.
    ListenToPlayer();
    // Headers by their shown text, the entries under them by their names.
    SetSortFunction(&CompareItemText, 1);
    SetSortFunction(&CompareItemStringProperty3B32, 2);
}

EntryListBox::~EntryListBox()
{
    DetachAll();
}

void EntryListBox::UpdateChildren()
{
    UIElement_TreeView::UpdateChildren();
    UIElementManager* manager = GetUIElementManager();
    UIElement* parent = GetParent();
    // The buttons are looked up below the parent, so an element without one has none to subscribe
    // to.
    if (manager == nullptr || parent == nullptr) return;
    for (const UIElementID id : {kFirstButton, kSecondButton})
        if (parent->FindDescendant(id) != nullptr) manager->SubscribeToElement(this, id, kMsgRowSelect);
}

void EntryListBox::RecvNotice_LoginFinished()
{
    ListenToPlayer();
}

void EntryListBox::ListenToPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // With no player yet, nothing is subscribed; the login notice calls this again.
    if (player == nullptr) return;
    // A later login of the same player must not deliver each array twice.
    ECM_Game13::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game13::kId_10000172, this);
    ECM_Game13::SubscribeToSource(AsNoticeEntity(player), ECM_Game13::kId_10000172, this);
}

void EntryListBox::RecvNotice_10000172(Entity*, std::uint32_t kind, NoticeObjectList* list)
{
    // This test must stay ahead of ReadListEntries, which reinterprets the list as entry records
    // without checking it.
    if (kind != kEntryKind) return;
    std::vector<NoticeListEntry> entries;
    // An unreadable list leaves the present rows standing instead of clearing them.
    if (!GetEntityWindowScripts().ReadListEntries(list, entries)) return;
    ApplyEntries(entries);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "EntryListBox 0x%08X: the player's %zu entries, %zu of them in rows\n", GetElementID(),
                     entries.size(), m_rows.size());
}

// Removal comes before adding, so headers emptied by the new list are gone before rows are placed.
// With 1, 2, 3 known and 2, 3, 4 arriving, row 1 is removed, rows 2 and 3 stay and row 4 is made.
void EntryListBox::ApplyEntries(const std::vector<NoticeListEntry>& entries)
{
    m_entries = entries;
    SyncEntries();
    AddNewEntries();
}

UIElement* EntryListBox::FindEntryRow(std::uint32_t id) const
{
    const auto found = m_rows.find(id);
    return found != m_rows.end() ? found->second : nullptr;
}

UIElement* EntryListBox::FindHeader(std::uint32_t group) const
{
    const auto found = m_headers.find(group);
    return found != m_headers.end() ? found->second : nullptr;
}

void EntryListBox::SyncEntries()
{
    // The set makes the membership test below cheap and folds duplicate ids into one.
    std::unordered_set<std::uint32_t> present;
    for (const NoticeListEntry& entry : m_entries) present.insert(entry.id);
    bool removed = false;
    // The loop head has no increment, because erase already returns the next position.
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (present.count(*it) != 0) {
            ++it;
            continue;
        }
        // A known id may have no row, since AddNewEntries can stop early; it is then just
        // forgotten.
        if (UIElement* row = FindEntryRow(*it)) {
            RemoveItem(row);
            row->DestroyLater();
            // Has to come before the erase from m_known, after which the iterator can no longer be
            // read.
            m_rows.erase(*it);
        }
        it = m_known.erase(it);
        removed = true;
    }
    if (removed) PruneHeaders();
    // Known now equals the arrived list, whether or not rows exist. AddNewEntries goes by m_rows
    // instead, so an id left without a row is tried again with the next list.
    m_known.insert(present.begin(), present.end());
}

void EntryListBox::PruneHeaders()
{
    for (auto it = m_headers.begin(); it != m_headers.end();) {
        UIElement* header = it->second;
        // A header without rows under it leaves the list with its group.
        if (ContainsItem(header) && DescendantCount(header) == 0) {
            RemoveItem(header);
            header->DestroyLater();
        }
        // Tested afresh after the removal above, so the map also forgets headers that had already
        // left the list some other way.
        if (!ContainsItem(header))
            it = m_headers.erase(it);
        else
            ++it;
    }
}

// The layout's settings bag names the header template by an unsigned layout id and an enumeration
// element id; without either one the answer is null. A group without a name still gets a header,
// with its text untouched. The new header is in no list yet, so the caller must append it or
// destroy it.
UIElement* EntryListBox::CreateHeaderRow(std::uint32_t group)
{
    PropertyValue settings;
    std::uint32_t layout = 0, element = 0;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr || !GetProperty(kHeaderLayout, settings) || !ReadMemberUInt(settings, kHeaderLayoutId, layout) ||
        !ReadMemberEnum(settings, kHeaderElement, element))
        return nullptr;
    UIElement* header = manager->CreateElementFromLayout(nullptr, layout, element);
    if (header == nullptr) return nullptr;
    StringInfo name;
    if (GetEntityWindowScripts().GroupName(group, name)) SetElementText(header, name);
    return header;
}

void EntryListBox::AddNewEntries()
{
    UIElementManager* manager = GetUIElementManager();
    EntityWindowScripts& scripts = GetEntityWindowScripts();
    for (const NoticeListEntry& entry : m_entries) {
        // An id with a row is left as it is, so it makes no second sound, and a duplicate within
        // one list is skipped too.
        if (FindEntryRow(entry.id) != nullptr) continue;
        UIElement* header = FindHeader(entry.group);
        if (header == nullptr) {
            header = CreateHeaderRow(entry.group);
            // A failure here or below ends the whole pass instead of skipping one entry; rows
            // already made stay.
            if (header == nullptr) break;
            if (!AppendItem(header)) {
                header->DestroyLater();
                break;
            }
            // Recorded at once, so that the next entry of the same group finds this header instead
            // of making a second one.
            m_headers[entry.group] = header;
        }
        UIElement* row = manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, kRowLayoutKey, kRowId)
                                            : nullptr;
        if (row == nullptr || row->IsA(kRowClass) == nullptr) {
            if (row != nullptr) row->DestroyLater();
            break;
        }
        // Rows of the first fill appear without marker and sound; later ones get both.
        if (UIElement* marker = row->FindDescendant(kNewMarker)) marker->SetVisible(!m_firstFill);
        if (!m_firstFill) scripts.PlayNewEntrySound();
        row->SetDataIDProperty(kRowEntry, DataID(entry.id));
        row->SetStringInfoProperty(kSearchText, entry.name);
        StringInfo group;
        RefWString text = entry.name.GetText();
        // The group name follows directly with no separator added: Abc in group Def shows as
        // AbcDef. The search text set above stays the bare name.
        if (scripts.GroupName(entry.group, group)) text.Append(group.GetText().CStr());
        StringInfo shown;
        shown.SetLiteral(text, false);
        SetElementText(row, shown);
        if (!InsertItemBefore(row, header)) {
            row->DestroyLater();
            break;
        }
        // Stored after the insertion has succeeded, so m_rows does not keep a row that was just
        // given up for destruction.
        m_rows[entry.id] = row;
        ExpandItem(true, header, false);
    }
    // Cleared even when the first list was empty or the loop stopped early, so a row made by a
    // later pass counts as new.
    m_firstFill = false;
}

int EntryListBox::HandleMessage(UIMessage& message)
{
    // Only a message aimed at the row element itself clears its marker; one from the two buttons
    // has another id and passes straight to the tree view.
    if ((message.type == kMsgRowInput || message.type == kMsgRowSelect) && message.target != nullptr &&
        message.target->GetElementID() == kRowId)
        if (UIElement* marker = message.target->FindDescendant(kNewMarker)) marker->SetVisible(false);
    return UIElement_TreeView::HandleMessage(message);
}
