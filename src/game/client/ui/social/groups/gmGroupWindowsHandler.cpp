/*
 * Shows groups of players in the host's windows, with one GroupMemberList per group, kept in
 * m_lists by group id together with the index of its window. Notices raised by the local player
 * drive it: one assigns the groups to windows anew, one refills a single group's list, and one
 * clears everything. Clicks in the windows become target, menu and script calls, and changes of
 * four player properties are stored for lists made later and, where possible, handed to the lists
 * already there.
 */
#include "game/client/ui/social/groups/gmGroupWindowsHandler.h"

#include <algorithm>
#include <iterator>

#include "core/container/Buffer.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/interp/InterpCallContext.h"
#include "engine/shared/interp/stubs/EngineScriptStubs.h"
#include "game/client/ui/blocks/services/PluginServicesPort.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/social/groups/FellowshipGroupList.h"
#include "game/client/ui/social/groups/GroupWindowsPorts.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

GroupWindowsScripts g_defaultScripts;
// While this is null, Get answers with the default instance. The pointer is borrowed: Set neither
// copies nor deletes, so an installed object must outlive its use. The same goes for g_ports.
GroupWindowsScripts* g_scripts = nullptr;
GroupWindowsPorts g_defaultPorts;
GroupWindowsPorts* g_ports = nullptr;

constexpr std::uint32_t kGroupClick = 30, kGroupMenu = 43, kGroupActivate = 53, kGroupSelect = 60;
// These are the three item layouts of FellowshipMemberList plus the class icon, leader mark and
// fellow mark of an entry; kMenuParts holds the item layouts alone.
constexpr UIElementID kEntryParts[] = {0x10000436, 0x10000439, 0x1000043A, 0x10000446, 0x10000447, 0x1000103D};
constexpr UIElementID kMenuParts[] = {0x10000436, 0x10000446, 0x1000103D};
constexpr UIElementID kEntryAction = 0x1000043F, kTargetButton = 0x1000044D, kTargetProxy = 0x10000441,
                      kToggle = 0x10000993;
constexpr std::size_t kGroupCount = 4;

bool IsOneOf(UIElementID id, std::initializer_list<UIElementID> ids)
{
    for (UIElementID each : ids)
        if (each == id) return true;
    return false;
}

} // namespace

// Appends to out without clearing it, so the caller passes an empty vector if it means to count
// the groups; on false nothing was added.
bool GroupWindowsScripts::GroupIds(std::vector<InstanceID>& out)
{
    Buffer<std::uint64_t> ids;
    if (InvokeScript_0123_000A(ids) != RunStatus::Finished) return false;
    for (std::uint32_t i = 0; i < ids.Count(); ++i) out.push_back(ids[i]);
    return true;
}

bool GroupWindowsScripts::OptionsApply()
{
    return InvokeScript_0123_0003();
}

bool GroupWindowsScripts::MarksLocation(InstanceID id)
{
    return InvokeScript_0123_0005(id);
}

void GroupWindowsScripts::MemberAction(WorldEntity* player, InstanceID member)
{
    InvokeEntityScript_0100_0002(player, member);
}

void GroupWindowsScripts::Target(WorldEntity* player, InstanceID member)
{
    InvokeEntityScript_01D6_0001(player, member);
}

void GroupWindowsScripts::TellPlayer(WorldEntity* player, const StringInfo& text)
{
    InvokeEntityTextCallback(player, text, 0);
}

GroupWindowsScripts& GroupWindowsScripts::Get()
{
    return g_scripts != nullptr ? *g_scripts : g_defaultScripts;
}

void GroupWindowsScripts::Set(GroupWindowsScripts* scripts)
{
    g_scripts = scripts;
}

std::unique_ptr<GroupMemberList> GroupWindowsPorts::MakeList(UIElement* window, UIElement_ListBox* list)
{
    return std::make_unique<FellowshipGroupList>(window, list);
}

// A null entity reaches no script. The owner is checked last, so group may have been written even
// when the result is false.
bool QueryEntityGroup(WorldEntity* entity, ScriptQueryResult& group)
{
    return entity != nullptr && InvokeScript_019D_000E(entity) && InvokeScript_019D_000F(entity, group) &&
           group.owner != kInvalidEntityInstanceID;
}

bool GroupWindowsPorts::PlayerGroupRecord(ScriptQueryResult& record)
{
    return QueryEntityGroup(GetLocalPlayerEntity(), record);
}

void GroupWindowsPorts::OpenPlayerMenu(InstanceID id, const StringInfo& name)
{
    InvokeScript_0004_0001(id, name);
}

GroupWindowsPorts& GroupWindowsPorts::Get()
{
    return g_ports != nullptr ? *g_ports : g_defaultPorts;
}

void GroupWindowsPorts::Set(GroupWindowsPorts* ports)
{
    g_ports = ports;
}

gmGroupWindowsHandler::gmGroupWindowsHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    for (UIElementID id : kWindows) {
        UIElement* window = QueryHost(kLayoutKey, id);
        if (window == nullptr) continue;
        UIElement* found = window->FindDescendant(kList);
        auto* list = found != nullptr ? static_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
        // A window without a list box cannot show a group, so it is left out. The kept windows
        // close up: index 0 is the first usable window, not necessarily the first id in kWindows.
        if (list == nullptr) {
            NotifyHost(window);
            continue;
        }
        list->SetMouseEnabled(false);
        m_windows.push_back({window, list});
    }
    SetState(false);
    // With at least one window this also sets m_firstWindowShown to 0, which lets UpdateGroup put
    // the first reported group into window 0.
    ShowExtraWindows(false);
    // Options and subscriptions both need the player entity. Without one, RecvNotice_LoginFinished
    // runs the same two steps later.
    if (GetLocalPlayerEntity() != nullptr) {
        ReadPlayerOptions();
        SubscribeToPlayer();
    } else {
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
    // The windows hear the command updates; they act on none of them yet.
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kCommandUpdates);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmGroupWindowsHandler: %u of 4 windows\n",
                     static_cast<unsigned>(m_windows.size()));
}

gmGroupWindowsHandler::~gmGroupWindowsHandler()
{
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kCommandUpdates);
    DetachAll();
    // The lists work on the windows' list boxes and take their items out when destroyed, so they
    // must go before the windows are handed to NotifyHost.
    ClearLists();
    for (Window& window : m_windows)
        if (window.window != nullptr) NotifyHost(window.window);
    m_windows.clear();
    // m_watched is compared before it is used, so nothing is called through it once the local
    // player is gone or is another entity.
    if (m_watched != nullptr && GetLocalPlayerEntity() == m_watched) EntityProperties::RemoveAllListeners(m_watched, this);
}

void gmGroupWindowsHandler::RecvNotice_LoginFinished()
{
    ReadPlayerOptions();
    SubscribeToPlayer();
}

// A property that is absent or does not read as the expected type leaves its member at the old
// value. Lists that already exist are not told; MakeList reads these members for each new one.
void gmGroupWindowsHandler::ReadPlayerOptions()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    PropertyValue value;
    bool on = false;
    if (EntityProperties::Inq(player, kShowA, value) && value.GetBool(on)) m_showA = on;
    if (EntityProperties::Inq(player, kStyle, value) &&
        (value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName))
        m_style = value.GetWord32();
    if (EntityProperties::Inq(player, kShowB, value) && value.GetBool(on)) m_showB = on;
    if (EntityProperties::Inq(player, kShowC, value) && value.GetBool(on)) m_showC = on;
}

void gmGroupWindowsHandler::SubscribeToPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    for (std::uint32_t id : {ECM_Game03::kId_10000072, ECM_Game03::kId_100000E0, ECM_Game03::kId_100001DE,
                             ECM_Game03::kId_100001D7})
        ECM_Game03::SubscribeToSource(source, id, this);
    ECM_Game12::SubscribeToSource(source, ECM_Game12::kId_100001B3, this);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    for (PropertyID id : {kShowA, kStyle, kShowB, kShowC}) EntityProperties::AddListener(player, id, this, false);
    m_watched = player;
}

void gmGroupWindowsHandler::SetState(bool shown)
{
    // A plug-in that replaces the default group windows keeps these hidden.
    if (PluginServicesPort::ElementSuppressed(kPanelKey)) shown = false;
    // The windows follow IsShown, the state the base ends up with, not the argument. This covers
    // the extra windows too, so a caller that wants those hidden calls ShowExtraWindows
    // afterwards, as the constructor does.
    UIMessageHandler::SetState(shown);
    for (Window& window : m_windows) window.window->SetVisible(IsShown());
}

// Window 0 keeps its visibility here. m_firstWindowShown records whether the extra windows are
// shown: UpdateGroup reads it to refuse groups without a list, and MakeList passes it on to new
// lists.
void gmGroupWindowsHandler::ShowExtraWindows(bool shown)
{
    for (std::size_t i = 1; i < m_windows.size(); ++i) m_windows[i].window->SetVisible(shown);
    if (!m_windows.empty()) m_firstWindowShown = shown ? 1 : 0;
}

// Destroying a FellowshipGroupList removes its items, so clearing the map also empties the windows
// for the next lists.
void gmGroupWindowsHandler::ClearLists()
{
    m_lists.clear();
}

// The result is borrowed and dies with the list: ClearLists, Rebuild and an UpdateGroup for the
// same group all destroy it.
GroupMemberList* gmGroupWindowsHandler::ListFor(InstanceID group) const
{
    const auto found = m_lists.find(group);
    return found != m_lists.end() ? found->second.list.get() : nullptr;
}

UIElement* gmGroupWindowsHandler::WindowOf(InstanceID group) const
{
    const auto found = m_lists.find(group);
    return found != m_lists.end() ? GetWindow(found->second.window) : nullptr;
}

// Returns null when the index has no window, such as 3 when only three were usable, or when the
// port makes no list. A list already on that window must be gone first, because it would still
// remove its own items later. The options and the group id are set before the caller can fill the
// list, since Fill stamps the group on the members.
GroupMemberList* gmGroupWindowsHandler::MakeList(std::size_t window, InstanceID group)
{
    if (window >= m_windows.size()) return nullptr;
    std::unique_ptr<GroupMemberList> list = GroupWindowsPorts::Get().MakeList(m_windows[window].window, m_windows[window].list);
    if (list == nullptr) return nullptr;
    list->SetFirstWindowShown(m_firstWindowShown != 0);
    list->SetOptionA(m_showA != 0);
    list->SetStyle(m_style);
    list->SetOptionC(m_showC != 0);
    list->SetOptionB(m_showB != 0);
    list->SetGroupId(group);
    // Taken before the move; the list itself stays where it is when its owner moves into the map,
    // so the pointer remains valid.
    GroupMemberList* made = list.get();
    m_lists[group] = {std::move(list), window};
    return made;
}

// Hiding the extra windows also resets m_firstWindowShown, so the next group data can claim window
// 0 by itself.
void gmGroupWindowsHandler::RecvNotice_100000E0(Entity*)
{
    ClearLists();
    ShowExtraWindows(false);
}

void gmGroupWindowsHandler::RecvNotice_100001D7(Entity*, std::uint64_t id, bool remove)
{
    if (remove)
        m_marked.erase(id);
    else
        m_marked.insert(id);
}

void gmGroupWindowsHandler::RecvNotice_100001B3(Entity*, NoticeObject* record)
{
    // The cast is unchecked: this notice and 10000072 must both carry a ScriptQueryResult.
    if (record != nullptr) Rebuild(*static_cast<const ScriptQueryResult*>(record));
}

void gmGroupWindowsHandler::RecvNotice_10000072(Entity*, NoticeObject* data)
{
    if (data != nullptr) UpdateGroup(*static_cast<const ScriptQueryResult*>(data));
}

// Only assigns groups to windows; the members come later through UpdateGroup. The early returns
// happen after the extra windows were shown, so they leave no lists, and UpdateGroup then ignores
// all group data until the extra windows are hidden again.
void gmGroupWindowsHandler::Rebuild(const ScriptQueryResult& record)
{
    ClearLists();
    ShowExtraWindows(true);
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    const NamedLocation* own = record.FindEntry(player);
    if (own == nullptr || GroupEntryFellowship(*own) == kInvalidEntityInstanceID) return;
    const InstanceID ownGroup = GroupEntryFellowship(*own);
    std::vector<InstanceID> groups;
    // Anything but exactly four groups leaves every window empty.
    if (!GroupWindowsScripts::Get().GroupIds(groups) || groups.size() != kGroupCount) return;
    // Window 0 is kept for the player's own group and the others take 1 upwards in script order.
    // With groups A, B, C, D and own group B, A goes to 1, B to 0, C to 2 and D to 3.
    std::size_t next = 1;
    for (InstanceID group : groups) {
        // Invalid and already listed ids are skipped before next advances, so they use up no
        // window.
        if (group == kInvalidEntityInstanceID || m_lists.count(group) != 0) continue;
        // If the player's group is not among the four, the last one gets index 4, which MakeList
        // refuses, and window 0 stays without a list.
        const std::size_t window = group == ownGroup ? 0 : next++;
        MakeList(window, group);
    }
    for (auto it = record.Begin(); it != record.End(); ++it)
        for (auto& [group, shown] : m_lists)
            if (shown.list->KnowsId(it->key)) {
                shown.list->AddPoints(it->key, it->value);
                break;
            }
}

// Replaces the group's list instead of patching it, so members missing from data disappear. A
// group shown in window 2 is made again in window 2. A group without a list is accepted only while
// the extra windows are hidden and no list exists, and then takes window 0.
void gmGroupWindowsHandler::UpdateGroup(const ScriptQueryResult& data)
{
    const InstanceID group = data.owner;
    std::size_t window = 0;
    if (const auto found = m_lists.find(group); found != m_lists.end()) {
        // The index is copied before erase invalidates found, and the old list is destroyed before
        // MakeList so that its items are gone when the new one fills the same window.
        window = found->second.window;
        m_lists.erase(found);
    } else if (m_firstWindowShown != 0 || !m_lists.empty()) {
        return;
    }
    GroupMemberList* list = MakeList(window, group);
    if (list == nullptr) return;
    // Fill comes first because points and marks apply to the entries it creates.
    list->Fill(data);
    for (auto it = data.Begin(); it != data.End(); ++it) {
        list->AddPoints(it->key, it->value);
        if (GroupWindowsScripts::Get().MarksLocation(it->key)) list->Mark(it->key, it->value);
    }
}

bool gmGroupWindowsHandler::FindMember(InstanceID id, GroupMemberRecord& out) const
{
    for (const auto& [group, shown] : m_lists)
        if (shown.list->FindMember(id, out)) return true;
    return false;
}

// An invalid id skips the lookup and goes straight to the script. For an id with no live entity,
// the player gets a text with the member's name, worded by its flag; if no list knows the id there
// is no text, but the target is still cleared.
void gmGroupWindowsHandler::TargetMember(InstanceID id)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (id != kInvalidEntityInstanceID && GetLiveEntityByInstanceID(id) == nullptr) {
        GroupMemberRecord member;
        if (FindMember(id, member)) {
            StringInfo text;
            text.SetTokenAndTable(member.flag ? kFlaggedToken : kPlainToken, kTextTable);
            text.SetVariableStringInfo(kNameVariable, member.name);
            if (player != nullptr) GroupWindowsScripts::Get().TellPlayer(player, text);
        }
        // A member out of sight cannot be targeted: the target is cleared instead.
        id = kInvalidEntityInstanceID;
    }
    if (player != nullptr) GroupWindowsScripts::Get().Target(player, id);
}

void gmGroupWindowsHandler::MemberMenu(InstanceID id)
{
    GroupMemberRecord member;
    if (FindMember(id, member)) GroupWindowsPorts::Get().OpenPlayerMenu(id, member.name);
}

// The id sits on the item, while a click may land on a part directly inside it, so one step up to
// the parent is tried. Anything nested deeper yields the invalid id.
InstanceID gmGroupWindowsHandler::MemberIdOf(const UIElement* element)
{
    std::uint64_t id = kInvalidEntityInstanceID;
    if (element == nullptr) return id;
    if (element->GetInstanceIDProperty(kMemberId, id)) return id;
    if (const UIElement* parent = element->GetParent()) parent->GetInstanceIDProperty(kMemberId, id);
    return id;
}

// Every branch ends at the base handler, which sees each message and supplies the result. A
// clicked part that carries no id passes the invalid one to TargetMember, which clears the target.
int gmGroupWindowsHandler::HandleMessage(UIMessage& message)
{
    const UIElementID id = message.targetId;
    UIElement* element = message.target;
    if (message.type == kGroupClick && std::find(std::begin(kEntryParts), std::end(kEntryParts), id) != std::end(kEntryParts)) {
        TargetMember(MemberIdOf(element));
    } else if (message.type == kGroupClick && id == kTargetProxy) {
        // Unlike the entry parts, the target elements carry the id to target themselves, in
        // kElementId, so no parent is asked.
        std::uint64_t target = kInvalidEntityInstanceID;
        if (element != nullptr) element->GetInstanceIDProperty(kElementId, target);
        TargetMember(target);
    } else if (message.type == kGroupMenu && std::find(std::begin(kMenuParts), std::end(kMenuParts), id) != std::end(kMenuParts)) {
        std::uint64_t member = kInvalidEntityInstanceID;
        if (element != nullptr) element->GetInstanceIDProperty(kMemberId, member);
        MemberMenu(member);
    } else if (message.type == kGroupActivate && id == kEntryAction) {
        // The button may sit at any depth, so the walk climbs to the enclosing item. If it runs
        // off the top, entry is null and the script is called with the invalid id.
        const UIElement* entry = element;
        while (entry != nullptr && !IsOneOf(entry->GetElementID(), {0x10000436, 0x10000446})) entry = entry->GetParent();
        std::uint64_t member = kInvalidEntityInstanceID;
        if (entry != nullptr) entry->GetInstanceIDProperty(kMemberId, member);
        if (WorldEntity* player = GetLocalPlayerEntity()) GroupWindowsScripts::Get().MemberAction(player, member);
    } else if (message.type == kGroupActivate && id == kTargetButton) {
        std::uint64_t target = kInvalidEntityInstanceID;
        if (element != nullptr) element->GetInstanceIDProperty(kElementId, target);
        TargetMember(target);
    } else if (message.type == kGroupActivate && id == kToggle) {
        SetState(!IsShown());
    } else if (message.type == kGroupSelect && id == kList && element != nullptr) {
        auto* list = static_cast<UIElement_ListBox*>(element->IsA(UIElement_ListBox::kClassNumber));
        // Stays invalid when the list has no current item, so losing the selection also resets
        // m_selected.
        std::uint64_t selected = kInvalidEntityInstanceID;
        if (list != nullptr && list->GetCurrentItem() != nullptr) list->GetCurrentItem()->GetInstanceIDProperty(kMemberId, selected);
        m_selected = selected;
    }
    return UIMessageHandler::HandleMessage(message);
}

void gmGroupWindowsHandler::OnOption(const PropertyValue& value)
{
    bool on = false;
    switch (value.GetPropertyID()) {
    case kShowA: {
        if (!value.GetBool(on)) return;
        // Compared before m_showA is overwritten. This option is not handed to existing lists as B
        // and C are; a change makes all lists anew from a fresh record. If the scripts decline,
        // the stored value still reaches lists made later.
        const bool changed = (m_showA != 0) != on;
        m_showA = on;
        ScriptQueryResult record;
        if (changed && GroupWindowsScripts::Get().OptionsApply() && GroupWindowsPorts::Get().PlayerGroupRecord(record))
            Rebuild(record);
        break;
    }
    case kShowB:
        if (!value.GetBool(on)) return;
        m_showB = on;
        for (auto& [group, shown] : m_lists) shown.list->SetOptionB(on);
        break;
    case kShowC:
        if (!value.GetBool(on)) return;
        m_showC = on;
        for (auto& [group, shown] : m_lists) shown.list->SetOptionC(on);
        break;
    case kStyle: {
        if (value.GetType() != PropertyType::Enum && value.GetType() != PropertyType::PropertyName) return;
        const bool changed = m_style != value.GetWord32();
        m_style = value.GetWord32();
        // SetStyle only stores the mode and Refresh applies it to the entries, so their order
        // matters. When OptionsApply is false, existing lists keep the old style and only new ones
        // get m_style.
        if (changed && GroupWindowsScripts::Get().OptionsApply())
            for (auto& [group, shown] : m_lists) {
                shown.list->SetStyle(m_style);
                shown.list->Refresh();
            }
        break;
    }
    default: break;
    }
}
