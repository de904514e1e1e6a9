/*
 * Builds a command menu from data records, as a main list and one submenu for each group, and
 * opens, places and closes it. Records are read on notice 0x10000169: entries whose panel can open
 * go into their lists, and the others wait until OnAvailabilityChanged inserts them. The same
 * notice measures the layout, and PlaceMenus later scales those sizes, so it has to come before
 * the menu is placed. A submenu opens either from the arrow of its entry or from the per-frame
 * check once the pointer has rested long enough. m_groups knows each group made, while
 * m_shownGroups holds just those whose entry has become available, and submenus open from the
 * latter.
 */
#include "game/client/ui/social/panels/CommandMenuPanel.h"

#include <algorithm>
#include <array>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/keys/ActionKeyLabel.h"
#include "game/client/ui/blocks/keys/PanelSelectionGroup.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"
#include "game/client/ui/blocks/services/entity/PanelAvailability.h"
// The command menu opens windows through the panel manager that hosts it and made it.
#include "game/client/ui/social/panels/PanelManager.h"

namespace {

// The records: the command icon data object's list of entry sets.
constexpr std::uint32_t kRecordsKey = 0x1000002A, kRecordsSelector = 15, kRecordsType = 0x32;
constexpr PropertyID kRecordList = 0x10003124, kRecordEntry = 0x10003179;
constexpr PropertyID kReadyProperties[] = {0x10001011, 0x100015C1};
// The game UI class of the entry elements.
constexpr std::uint32_t kEntryClass = 0x10000175;

// The menus alive now. An entry's arrow goes to the menu whose main list holds it.
std::vector<CommandMenuPanel*> g_liveMenus;

// The entries' owner, as their arrow sees it: it lives for the whole process, so an entry that
// outlives its menu finds no menu rather than a freed one.
class SubmenuArrows final : public PanelSelectionGroup {
public:
    // The menu is searched for on each toggle instead of being stored with the entry. An entry
    // that sits in a submenu is in no main list, so its toggle has no effect.
    void Toggle(UIElement* entry) override
    {
        for (CommandMenuPanel* menu : g_liveMenus)
            if (menu->GetMainList() != nullptr && menu->GetMainList()->IndexOfItem(entry) >= 0) {
                menu->ToggleSubmenu(entry);
                return;
            }
    }
};
// Set as companion on the entries by CreateEntryElement, so it has to outlive them all.
SubmenuArrows g_submenuArrows;

bool ReadMember(const PropertyCollection& members, PropertyID id, PropertyValue& out)
{
    return members.Get(id, out);
}

bool IsEnumType(const PropertyValue& value)
{
    // Both types carry their value in the word that ReadRecord takes with GetWord32, so either is
    // accepted for a command or group.
    return value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName;
}

std::int32_t IntOr(const UIElement& element, PropertyID id)
{
    std::int32_t value = 0;
    // A layout without the property gives 0, that is, no offset.
    return element.GetIntProperty(id, value) ? value : 0;
}

// Scaled pixels are truncated toward zero.
std::int32_t Scaled(std::int32_t value, float scale)
{
    // For example, 33 at scale 1.5 is 49.5 and gives 49, while -33 gives -49.
    return static_cast<std::int32_t>(static_cast<float>(value) * scale);
}

UIElement_ListBox* AsList(UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_ListBox*>(element->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
}

} // namespace

CommandMenuPanel::CommandMenuPanel(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    // Done before the early returns below, so that the destructor's erase has its counterpart for
    // each menu.
    g_liveMenus.push_back(this);
    // Closed from the start, also without its layout: a menu that cannot show never counts as
    // an open window.
    UIMessageHandler::SetState(false);
    m_root = QueryHost(kLayoutKey, kRoot);
    // Without the root or the main list nothing is subscribed and no frame update is requested, so
    // the menu stays inert.
    if (m_root == nullptr) return;
    m_root->SetVisible(false);
    float delay = 0.0f;
    // A layout that sets no delay leaves the member's default in place.
    if (m_root->GetFloatProperty(kHoverDelay, delay)) m_hoverDelay = delay;
    m_mainList = AsList(FindChildElement(m_root, kMainList));
    if (m_mainList == nullptr) return;
    ECM_Game02::Subscribe(ECM_Game02::kId_10000169, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->AddUpdateRequest(this, kUpdateFrame);
        // Remembered so that the destructor withdraws only a request that was really made.
        m_updateRequested = true;
    }
}

CommandMenuPanel::~CommandMenuPanel()
{
    // First of all, so that an arrow toggled during the teardown can no longer find this menu.
    std::erase(g_liveMenus, this);
    DetachAll();
    if (m_updateRequested)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateFrame);
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    if (m_root != nullptr) NotifyHost(m_root);
    // These are copies of pointers that m_groups holds too. They are only dropped here, so that
    // the loop below reports each submenu to the host once.
    m_shownGroups.clear();
    for (auto& [key, group] : m_groups)
        if (group.submenu != nullptr) NotifyHost(group.submenu);
    m_groups.clear();
    for (std::vector<Pending>* pending : {&m_pendingMain, &m_pendingSubmenus}) {
        // A waiting entry is in no list yet, so no list can dispose of it and it is destroyed
        // here.
        for (Pending& record : *pending)
            if (record.entry != nullptr) record.entry->DestroyLater();
        pending->clear();
    }
}

void CommandMenuPanel::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_root != nullptr) m_root->SetVisible(shown);
    // The submenus are fetched from the host separately from the root, so hiding the root is
    // paired with hiding the open one.
    if (!shown) HideSubmenu();
}

void CommandMenuPanel::HideSubmenu()
{
    if (m_shownSubmenu != nullptr) m_shownSubmenu->SetVisible(false);
    m_shownSubmenu = nullptr;
    // Must be cleared with the submenu: if it stayed, the next toggle of this entry would be taken
    // for a close and would open nothing.
    m_shownGroupEntry = nullptr;
}

int CommandMenuPanel::HandleMessage(UIMessage& message)
{
    // Only direct children of the main list count, so hovering inside a submenu does not restart
    // the delay. A nonzero param1 means the pointer came in, zero that it left.
    if (message.type == kHoverMessage && message.target != nullptr && m_mainList != nullptr &&
        message.target->GetParent() == m_mainList)
        OnEntryHover(message.target, message.param1 != 0);
    return UIMessageHandler::HandleMessage(message);
}

void CommandMenuPanel::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind == kUpdateFrame) CheckHoverDelay(Clock::ReadyFrameTime());
}

void CommandMenuPanel::OnEntryHover(UIElement* entry, bool entered)
{
    if (!IsShown()) return;
    if (!entered) {
        m_hovered = nullptr;
        return;
    }
    // A repeated enter message for the same entry must not restart its delay.
    if (entry == m_hovered) return;
    m_hovered = entry;
    m_hoverStart = Clock::ReadyFrameTime();
}

void CommandMenuPanel::CheckHoverDelay(double now)
{
    if (!IsShown() || m_hovered == nullptr) return;
    // The element's own hover flag is looked at every frame, so an entry left without a leave
    // message is dropped before its submenu can open.
    if ((m_hovered->GetFlags2() & UIElement::kF2Hovered) == 0) {
        m_hovered = nullptr;
        return;
    }
    // A start of -1.0 marks a delay already used up, so one stay opens a submenu once. With a
    // delay of 0.5 and a start of 10.0, time 10.5 still waits, because the difference must exceed
    // the delay, and 10.6 goes on.
    if (m_hoverStart == -1.0 || now - m_hoverStart <= m_hoverDelay) return;
    m_hoverStart = -1.0;
    // Resting on the entry whose submenu is already open leaves it as it is, without hiding and
    // showing it again.
    if (m_hovered == m_shownGroupEntry) return;
    // Hidden even when the new entry has no group: ShowSubmenu then finds nothing to open, and the
    // menu is left without a submenu.
    HideSubmenu();
    ShowSubmenu(m_hovered);
}

void CommandMenuPanel::ToggleSubmenu(UIElement* entry)
{
    if (entry == m_shownGroupEntry) {
        HideSubmenu();
        return;
    }
    HideSubmenu();
    ShowSubmenu(entry);
}

void CommandMenuPanel::SetEntryChecked(UIElement* entry, bool checked)
{
    if (entry == nullptr) return;
    PropertyValue value(kChecked);
    value.SetBool(checked);
    // Set recursively so that the entry's child elements take the checked look too.
    entry->SetPropertyRecursive(value);
}

void CommandMenuPanel::ShowSubmenu(UIElement* entry)
{
    if (m_mainList == nullptr || entry == nullptr) return;
    // The previous entry loses its mark before the group is looked up, so it is unmarked even if
    // no submenu opens for the new one.
    if (UIElement* current = m_mainList->GetCurrentItem()) {
        m_mainList->SetCurrentItem(nullptr, true);
        SetEntryChecked(current, false);
    }
    std::uint32_t key = 0;
    if (!entry->GetEnumProperty(kGroup, key)) return;
    // Searched among the shown groups and not in m_groups, so a group whose entry still waits
    // cannot open.
    const auto it = m_shownGroups.find(key);
    if (it == m_shownGroups.end() || it->second.submenu == nullptr) return;
    it->second.submenu->SetVisible(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Command menu: the submenu of group 0x%08X shows %d entries\n",
                     static_cast<unsigned>(key),
                     static_cast<int>(it->second.list != nullptr ? it->second.list->GetItemCount() : 0));
    m_shownSubmenu = it->second.submenu;
    // Recorded only once the submenu is visible; the toggle and the hover check compare against it
    // to know what is open.
    m_shownGroupEntry = entry;
    m_mainList->SetCurrentItem(entry, true);
    SetEntryChecked(entry, true);
}

void CommandMenuPanel::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Read by ReadRecord while entries are being made. Entries made before this point keep the
    // label they got.
    m_alternateLabels = InstanceIDHasFlag0(player->instanceID);
    for (PropertyID id : kReadyProperties)
        EntityProperties::AddListener(player, id, this, false);
    ECM_Game14::SubscribeToSource(AsNoticeEntity(player), ECM_Game14::kId_100001EF, this);
}

void CommandMenuPanel::RecvNotice_10000065(std::int32_t elementId, std::int32_t)
{
    if (m_root == nullptr || static_cast<UIElementID>(elementId) != m_root->GetElementID()) return;
    if (!IsShown()) {
        SetState(true);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Command menu: opened with %d entries\n",
                         static_cast<int>(m_mainList != nullptr ? m_mainList->GetItemCount() : 0));
    }
    // Runs for a menu that is already open as well, so a repeated open notice places it again.
    PlaceMenus();
}

void CommandMenuPanel::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_root == nullptr) return;
    const auto id = static_cast<UIElementID>(elementId);
    // An id of 0 closes the menu whatever its own id is.
    if ((id == 0 || id == m_root->GetElementID()) && IsShown()) SetState(false);
}

void CommandMenuPanel::RecvNotice_10000169()
{
    const std::int32_t before = m_mainList != nullptr ? m_mainList->GetItemCount() : 0;
    const std::size_t groupsBefore = m_groups.size();
    // The entries come first, since MeasureLayout takes the submenu sizes from a group, and on the
    // first notice none exists until the records are read.
    BuildEntries();
    MeasureLayout();
    // The notice comes again and again; only a change of the entries is worth a line.
    const std::int32_t now = m_mainList != nullptr ? m_mainList->GetItemCount() : 0;
    if (now != before || m_groups.size() != groupsBefore)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Command menu: %d entries, %u groups, %u waiting\n",
                         static_cast<int>(now), static_cast<unsigned>(m_groups.size()),
                         static_cast<unsigned>(GetPendingCount()));
}

void CommandMenuPanel::BuildEntries()
{
    if (m_mainList == nullptr) return;
    DBObject* object = GetMappedDBObject(kRecordsKey, kRecordsSelector, kRecordsType);
    if (object == nullptr) return;
    if (auto* properties = dynamic_cast<DBProperties*>(object)) BuildEntries(*properties);
    // Released whether or not the object turned out to be a property collection.
    object->Release();
}

void CommandMenuPanel::BuildEntries(const PropertyCollection& object)
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (m_mainList == nullptr || !object.Get(kRecordList, list) || list.GetType() != PropertyType::Array ||
        !list.GetArraySize(count))
        return;
    // A malformed record is skipped and the rest are still read. Order matters: a group's record
    // has to precede those of its children, because AddEntry looks the parent up among the groups
    // made so far.
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!list.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct ||
            element.GetPropertyID() != kRecordEntry)
            continue;
        const PropertyCollection* members = element.GetSubCollection();
        Record record;
        if (members == nullptr || !ReadRecord(*members, record)) continue;
        // AddEntry answers an entry only when it belongs in the main list now; null also covers
        // one that waits, went into a submenu or was already there.
        if (UIElement* entry = AddEntry(record)) m_mainList->AppendItem(entry);
    }
}

bool CommandMenuPanel::ReadRecord(const PropertyCollection& members, Record& out) const
{
    PropertyValue value;
    // Command, label and icon must be present or the record is refused; the members read after
    // them are optional. On false, out may be partly filled, and the caller drops it.
    if (!ReadMember(members, kCommand, value) || !IsEnumType(value)) return false;
    out.command = value.GetWord32();
    StringInfo label;
    if (!ReadMember(members, kLabel, value) || !value.GetStringInfo(label)) return false;
    StringInfo alternate;
    // The alternate label needs both the player's flag and a readable text in the record;
    // otherwise the ordinary label stands.
    out.label = m_alternateLabels && ReadMember(members, kAlternateLabel, value) && value.GetStringInfo(alternate)
                    ? alternate
                    : label;
    if (!ReadMember(members, kIcon, value)) return false;
    std::uint32_t did = InvalidDID;
    // An icon member of another type does not refuse the record: the entry is made with an empty
    // DataID.
    out.icon = value.GetType() == PropertyType::UInt32 && value.GetUInt(did) ? DataID(did) : DataID();
    did = InvalidDID;
    if (ReadMember(members, kSecondIcon, value) && value.GetType() == PropertyType::UInt32 && value.GetUInt(did))
        out.secondIcon = DataID(did);
    // A missing or mistyped group or parent leaves the default of Record in place.
    if (ReadMember(members, kGroup, value) && IsEnumType(value)) out.group = value.GetWord32();
    if (ReadMember(members, kParentGroup, value) && IsEnumType(value)) out.parent = value.GetWord32();
    return true;
}

bool CommandMenuPanel::ListHasCommand(const UIElement_ListBox* list, std::uint32_t command) const
{
    if (list == nullptr) return false;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        std::uint32_t held = 0;
        if (UIElement* item = list->GetItem(i); item != nullptr && item->GetEnumProperty(kCommand, held) && held == command)
            return true;
    }
    // Waiting entries count as held. Otherwise each repeat of the notice would queue another copy
    // of a command that cannot open yet. The list is compared too, so one command may stand in two
    // different lists.
    for (const std::vector<Pending>* pending : {&m_pendingMain, &m_pendingSubmenus})
        for (const Pending& record : *pending)
            if (record.list == list && record.command == command) return true;
    return false;
}

UIElement* CommandMenuPanel::AddEntry(const Record& record)
{
    // Tested first, so a record with both a group and a parent becomes a group entry in the main
    // list and its parent is ignored.
    if (record.group != kNoGroup) {
        // One entry per group: when the records are read again, a group already made is left
        // alone, submenu included.
        if (m_groups.count(record.group) != 0) return nullptr;
        UIElement* submenu = QueryHost(kLayoutKey, kSubmenu);
        if (submenu == nullptr) return nullptr;
        submenu->SetVisible(false);
        UIElement_ListBox* list = AsList(FindChildElement(submenu, kSubmenuList));
        if (list == nullptr) {
            // An element that was fetched but cannot be used goes back to the host; the failure
            // below does the same.
            NotifyHost(submenu);
            return nullptr;
        }
        UIElement* entry = CreateEntryElement(record);
        if (entry == nullptr) {
            NotifyHost(submenu);
            return nullptr;
        }
        entry->AddObserver(this);
        const Group group{submenu, entry, list};
        // Entered even if the group's own entry has to wait, so that child records later in the
        // list find the submenu list to go into.
        m_groups.emplace(record.group, group);
        if (CanOpenPanelNow(record.command)) {
            m_shownGroups.emplace(record.group, group);
            return entry;
        }
        // The index is the length of the list at this moment. With 3 entries present it is 3; if
        // two more are then appended, the late entry is still inserted at 3, ahead of them.
        m_pendingMain.push_back({m_mainList, m_mainList->GetItemCount(), entry, record.command, record.group, group});
        return nullptr;
    }
    if (record.parent != kNoGroup) {
        const auto parent = m_groups.find(record.parent);
        // A child whose group is not known is dropped for this reading, and gets another chance
        // when the records are read again.
        if (parent == m_groups.end() || parent->second.list == nullptr) return nullptr;
        UIElement_ListBox* list = parent->second.list;
        // The same command again (the records read once more) gets no second entry.
        if (ListHasCommand(list, record.command)) return nullptr;
        UIElement* entry = CreateEntryElement(record);
        if (entry == nullptr) return nullptr;
        if (CanOpenPanelNow(record.command))
            list->AppendItem(entry);
        else
            m_pendingSubmenus.push_back({list, list->GetItemCount(), entry, record.command, kNoGroup, {}});
        // The child has already been placed or queued here; returning it would make the caller
        // append it to the main list as well.
        return nullptr;
    }
    if (ListHasCommand(m_mainList, record.command)) return nullptr;
    UIElement* entry = CreateEntryElement(record);
    if (entry == nullptr) return nullptr;
    entry->AddObserver(this);
    if (CanOpenPanelNow(record.command)) return entry;
    m_pendingMain.push_back({m_mainList, m_mainList->GetItemCount(), entry, record.command, kNoGroup, {}});
    return nullptr;
}

UIElement* CommandMenuPanel::CreateEntryElement(const Record& record)
{
    // Chooses the layout element in the same order of precedence as AddEntry: group, then parent,
    // then plain.
    const UIElementID id = record.group != kNoGroup ? kGroupEntry : record.parent != kNoGroup ? kSubmenuEntry : kPlainEntry;
    // The entries are made by the host from the menu's layout; they live in the lists.
    UIElement* made = QueryHost(kLayoutKey, id);
    if (made == nullptr) return nullptr;
    // The host may answer an element of another class; it is given back instead of being filled
    // in.
    UIElement* entry = made->IsA(kEntryClass);
    if (entry == nullptr) {
        NotifyHost(made);
        return nullptr;
    }
    entry->SetEnumProperty(kCommand, record.command);
    entry->SetStringInfoProperty(kLabel, record.label);
    entry->SetDataIDProperty(kIcon, record.icon);
    if (record.secondIcon.IsValid()) entry->SetDataIDProperty(kSecondIcon, record.secondIcon);
    // ShowSubmenu reads this property to find the submenu, so an entry without it opens none.
    if (record.group != kNoGroup) entry->SetEnumProperty(kGroup, record.group);
    // The menu owns its entries: a group entry's arrow toggles its submenu.
    if (auto* label = dynamic_cast<ActionKeyLabel*>(entry)) label->SetCompanion(&g_submenuArrows);
    return entry;
}

bool CommandMenuPanel::InsertAvailablePending(std::vector<Pending>& pending)
{
    bool inserted = false;
    for (std::size_t i = 0; i < pending.size();) {
        // This reference is valid for the record only until the slot is overwritten below, so
        // everything needed from it is used before that.
        Pending& record = pending[i];
        if (record.list == nullptr || !CanOpenPanelNow(record.command)) {
            ++i;
            continue;
        }
        // The stored index is capped because the list may be shorter by now: index 5 in a list of
        // 3 becomes 3, which appends.
        record.list->InsertItemAt(record.entry, std::min(record.index, record.list->GetItemCount()));
        SizeListToContent(record.list);
        // From here on the group's submenu can be opened and is placed along with the others.
        if (record.group != kNoGroup) m_shownGroups.emplace(record.group, record.groupParts);
        inserted = true;
        // The last record takes its place and is looked at next.
        pending[i] = pending.back();
        // The index does not advance, so the record moved into this slot is examined too. The
        // waiting order changes, but each record carries its own position.
        pending.pop_back();
    }
    return inserted;
}

void CommandMenuPanel::OnAvailabilityChanged()
{
    const bool main = InsertAvailablePending(m_pendingMain);
    // Kept in a separate variable: joined to the first call with ||, it would be skipped whenever
    // the main list had gained an entry.
    const bool submenus = InsertAvailablePending(m_pendingSubmenus);
    // An open menu was placed for its old contents; it is closed, and the next open notice
    // measures its lists and places it afresh.
    if ((main || submenus) && IsShown()) SetState(false);
}

UIElement_ListBox* CommandMenuPanel::FindSubmenuList(std::uint32_t group) const
{
    // Searches all groups, including those whose entry still waits; an unknown group gives null.
    const auto it = m_groups.find(group);
    return it != m_groups.end() ? it->second.list : nullptr;
}

void CommandMenuPanel::MeasureLayout()
{
    if (m_root == nullptr || m_mainList == nullptr) return;
    m_rootSize = {m_root->GetWidth(), m_root->GetHeight()};
    // The margin is what the frame has beyond its list. A frame of 220 by 310 around a list of 200
    // by 290 gives 20 by 20, which PlaceMenus adds to the list's size of the moment.
    if (UIElement* frame = m_root->FindChild(kMainFrame))
        m_mainMargin = {frame->GetWidth() - m_mainList->GetWidth(), frame->GetHeight() - m_mainList->GetHeight()};
    m_mainOffset = {IntOr(*m_root, kOffsetX), IntOr(*m_root, kOffsetY)};
    // Every submenu comes from one layout: the first tells the sizes of all.
    if (m_groups.empty()) return;
    const Group& first = m_groups.begin()->second;
    if (first.submenu == nullptr) return;
    if (UIElement* frame = first.submenu->FindChild(kSubmenuFrame); frame != nullptr && first.list != nullptr)
        m_submenuMargin = {frame->GetWidth() - first.list->GetWidth(), frame->GetHeight() - first.list->GetHeight()};
    m_submenuOffset = {IntOr(*first.submenu, kOffsetX), IntOr(*first.submenu, kOffsetY)};
    m_submenuSize = {first.submenu->GetWidth(), first.submenu->GetHeight()};
}

void CommandMenuPanel::PlaceMenus()
{
    auto* host = dynamic_cast<PanelManager*>(GetHost());
    // The anchor comes from the panel manager, so under another kind of host the menu is not
    // placed.
    if (host == nullptr) return;
    PlaceMenus(host->FindListElement());
}

void CommandMenuPanel::PlaceMenus(UIElement* anchor)
{
    if (anchor == nullptr || m_root == nullptr || m_mainList == nullptr) return;
    // The mark left by an earlier submenu is removed, so the menu is placed with no entry
    // selected.
    if (UIElement* current = m_mainList->GetCurrentItem()) {
        m_mainList->SetCurrentItem(nullptr, true);
        SetEntryChecked(current, false);
    }
    // Before the frame is sized, because the frame's size is worked out from the list's.
    SizeListToContent(m_mainList);
    const std::array<float, 3> scale = anchor->GetUIScale();
    const float sx = scale[0], sy = scale[1];
    m_root->SetSize(Scaled(m_rootSize.x, sx), Scaled(m_rootSize.y, sy));
    UIElement* frame = m_root->FindDescendant(kMainFrame);
    if (frame == nullptr) return;
    // With a margin of 20 by 20, a list grown to 200 by 400 gives a frame of 220 by 420.
    frame->SetSize(m_mainList->GetWidth() + m_mainMargin.x, m_mainList->GetHeight() + m_mainMargin.y);
    PlacePopupAtAnchor(*m_root,
                       PopupAnchor{Scaled(m_mainOffset.x, sx), Scaled(m_mainOffset.y, sy), Scaled(frame->GetWidth(), sx),
                                   Scaled(frame->GetHeight(), sy), anchor},
                       1);
    // Each submenu is anchored to its entry in the main list, so the root is placed first. Groups
    // that still wait are left out, as their entries are in no list.
    for (auto& [key, group] : m_shownGroups) {
        if (group.submenu == nullptr) continue;
        group.submenu->SetSize(Scaled(m_submenuSize.x, sx), Scaled(m_submenuSize.y, sy));
        SizeListToContent(group.list);
        UIElement* submenuFrame = group.submenu->FindDescendant(kSubmenuFrame);
        // One incomplete group is passed over and the others are still placed, whereas a missing
        // main frame above ends the whole placement.
        if (submenuFrame == nullptr || group.list == nullptr || group.entry == nullptr) continue;
        submenuFrame->SetSize(group.list->GetWidth() + m_submenuMargin.x, group.list->GetHeight() + m_submenuMargin.y);
        PlacePopupAtAnchor(*group.submenu,
                           PopupAnchor{Scaled(m_submenuOffset.x, sx), Scaled(m_submenuOffset.y, sy),
                                       Scaled(submenuFrame->GetWidth(), sx), Scaled(submenuFrame->GetHeight(), sy),
                                       group.entry},
                           0);
    }
}
