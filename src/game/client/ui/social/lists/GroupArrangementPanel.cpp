/*
 * Keeps the sub-group lists in step with notices sent on the local player's entity. Login
 * subscribes the panel to that entity; a whole-group result then goes to Rebuild, which pairs the
 * scripts' sub-groups with the lists, while single-member notices go to Place or straight to the
 * lists. m_listMap leads from a sub-group to its list and is filled in Rebuild alone, so Place
 * does nothing until a Rebuild has assigned the lists. HandleMessage only asks the scripts or
 * sends a notice; it changes no row itself.
 */
#include "game/client/ui/social/lists/GroupArrangementPanel.h"

#include <cstdio>

#include "core/log/LogSystem.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/social/lists/SocialListScripts.h"

namespace {

constexpr std::uint32_t kArrangeMsgButton = uimsg::kSelect;
constexpr PropertyID kArrangeChecked = 0x42A;

} // namespace

// Without a host or group area the panel simply has no lists: loops over m_lists do nothing, and
// later lookups through m_host test it for null.
GroupArrangementPanel::GroupArrangementPanel(UIMessageHandlerBase* host, UIElement* hostElement)
    : UIMessageHandler(host), m_host(hostElement)
{
    if (m_host == nullptr) return;
    m_area = m_host->FindDescendant(kGroupArea);
    if (m_area == nullptr) return;
    for (UIElementID id : kListAreas) {
        UIElement* area = m_area->FindDescendant(id);
        // With the third area missing there are two lists, even if the fourth area exists, and
        // Rebuild then assigns them only when the scripts return exactly two sub-groups.
        if (area == nullptr) break; // the lists end at the first missing area
        // Held by unique_ptr so that a list keeps its address when the vector grows; m_listMap
        // stores plain pointers to the lists.
        m_lists.push_back(std::make_unique<GroupArrangementList>(*this, area));
    }
}

GroupArrangementPanel::~GroupArrangementPanel()
{
    DetachAll();
    // m_player is compared, not followed: if it is no longer the local player, the entity may be
    // gone and its listener is left alone.
    if (m_player != nullptr && GetLocalPlayerEntity() == m_player)
        EntityProperties::RemoveListener(m_player, kShareProperty, this);
    // The lists hold a reference to this panel, so they are destroyed here, while m_unticked and
    // the other members still exist.
    m_lists.clear();
    m_listMap.clear();
    m_unticked.clear();
}

void GroupArrangementPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (m_player == nullptr || source != AsNoticeEntity(m_player)) return;
    EntityProperties::RemoveAllListeners(m_player, this);
    // A later session's player is listened to afresh.
    m_player = nullptr;
}

void GroupArrangementPanel::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // The lists are told on each login notice, before the panel's own check for a changed player.
    for (const auto& list : m_lists) list->RecvNotice_LoginFinished();
    // A repeated notice for the same player must not subscribe a second time. RecvNotice_0000001F
    // resets m_player, which lets the next login pass this test.
    if (player != m_player) {
        m_player = player;
        Entity* source = AsNoticeEntity(player);
        for (std::uint32_t id : {kId_100001B3, kId_10000147, kId_10000160, kId_10000202})
            ECM_Game12::SubscribeToSource(source, id, this);
        for (std::uint32_t id : {kId_10000072, kId_10000212, kId_1000005A, kId_100000E0, kId_100001F9, kId_100001D7})
            ECM_Game03::SubscribeToSource(source, id, this);
        ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
        EntityProperties::AddListener(player, kShareProperty, this, false);
        if (m_host != nullptr)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s, listening on the local player\n", Describe().c_str());
    }
    UpdateButtons();
}

GroupArrangementList* GroupArrangementPanel::ListOf(InstanceID subGroup) const
{
    const auto found = m_listMap.find(subGroup);
    return found != m_listMap.end() ? found->second : nullptr;
}

// --- Notices --------------------------------------------------------------------------------------

void GroupArrangementPanel::RecvNotice_100001B3(Entity*, NoticeObject* result)
{
    if (result != nullptr) Rebuild(*static_cast<const ScriptQueryResult*>(result));
}

void GroupArrangementPanel::RecvNotice_10000147(Entity*, std::uint64_t, NoticeObject* entry)
{
    if (entry != nullptr) Place(*static_cast<const NamedLocation*>(entry));
}

void GroupArrangementPanel::RecvNotice_10000212(Entity*, std::uint64_t, NoticeObject* entry)
{
    if (entry != nullptr && SocialListScripts::Get().Ask(social_scripts::kGroupSplit))
        Place(*static_cast<const NamedLocation*>(entry));
}

void GroupArrangementPanel::RecvNotice_1000005A(Entity*, std::uint64_t member)
{
    // Ignored unless the group is split. The notice names no sub-group, so each list is asked to
    // drop the member; forgetting the untick means a member who returns counts as ticked.
    if (!SocialListScripts::Get().Ask(social_scripts::kGroupSplit)) return;
    for (const auto& list : m_lists) list->RemoveMember(member);
    m_unticked.erase(member);
}

// Empties the lists but leaves m_unticked as it is, so the choices outlast the rows.
void GroupArrangementPanel::RecvNotice_100000E0(Entity*)
{
    ClearLists();
    UpdateButtons();
}

void GroupArrangementPanel::RecvNotice_100001D7(Entity*, std::uint64_t member, bool ticked)
{
    // The set holds the unticked members only: a member never heard of here counts as ticked.
    if (ticked) m_unticked.erase(member);
    else m_unticked.insert(member);
}

void GroupArrangementPanel::RecvNotice_100001F9(Entity*, std::uint64_t member)
{
    if (!SocialListScripts::Get().Ask(social_scripts::kGroupSplit)) return;
    for (const auto& list : m_lists) list->Mark(member);
    UpdateButtons();
}

void GroupArrangementPanel::RecvNotice_10000202(Entity*, std::uint64_t member)
{
    // Sent to each list because the notice does not say which sub-group the member is in. Unlike
    // RecvNotice_100001F9, this does not depend on the group being split.
    for (const auto& list : m_lists) list->SetMarkIconState(member, GroupArrangementList::kAssistantState);
}

void GroupArrangementPanel::RecvNotice_10000160(Entity*, std::uint64_t member)
{
    for (const auto& list : m_lists) list->SetMarkIconState(member, GroupArrangementList::kPlainState);
}

void GroupArrangementPanel::OnPlayerProperty(void* owner, const PropertyValue& value)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || owner != static_cast<void*>(player) || value.GetPropertyID() != kShareProperty) return;
    // Stays false, and the box unchecked, if GetBool writes nothing.
    bool shared = false;
    value.GetBool(shared);
    if (UIElement* box = m_host != nullptr ? m_host->FindDescendant(kShareBox) : nullptr) box->SetBoolProperty(kArrangeChecked, shared);
}

// --- Contents -------------------------------------------------------------------------------------

void GroupArrangementPanel::ClearLists()
{
    for (const auto& list : m_lists) list->Clear();
    // Must go together with the lists' own Clear: a leftover entry would let ListOf return a list
    // that has forgotten its sub-group.
    m_listMap.clear();
}

// The sub-groups come from the scripts, one a list; with another count than the lists nothing
// is assigned and no rows are made.
void GroupArrangementPanel::Rebuild(const ScriptQueryResult& result)
{
    ClearLists();
    std::vector<InstanceID> subGroups;
    if (SocialListScripts::Get().SubGroups(subGroups) && subGroups.size() == m_lists.size())
        for (std::size_t i = 0; i < subGroups.size(); ++i) {
            // The index still advances, so sub-group i belongs to list i. With {A, invalid, B, C}
            // the second list stays unassigned and B goes to the third.
            if (subGroups[i] == kInvalidEntityInstanceID) continue;
            m_lists[i]->AssignSubGroup(subGroups[i]);
            m_listMap[subGroups[i]] = m_lists[i].get();
        }
    // The mark is set before the first row is made, on unassigned lists too.
    for (const auto& list : m_lists) list->Mark(result.owner);
    WorldEntity* player = GetLocalPlayerEntity();
    for (auto it = result.Begin(); it != result.End(); ++it) {
        const NamedLocation& entry = it->value;
        GroupArrangementList* list = ListOf(group_fields::SubGroup(entry));
        // Skips members without a sub-group and those whose sub-group got no list; after a count
        // mismatch m_listMap is empty and this skips everyone.
        if (group_fields::SubGroup(entry) == kInvalidEntityInstanceID || list == nullptr) continue;
        list->CreateRow(entry);
        // Runs as soon as the player's own entry is met, so further rows may be created in a list
        // that is already the local one.
        if (player != nullptr && group_fields::Member(entry) == player->instanceID) list->BecomeLocalList();
    }
    UpdateButtons();
}

void GroupArrangementPanel::Place(const NamedLocation& entry)
{
    // An invalid sub-group finds no list, since Rebuild never enters one in m_listMap.
    if (GroupArrangementList* list = ListOf(group_fields::SubGroup(entry))) list->Place(entry);
}

// The ready button asks the scripts; it is enabled only for the group's leader while the group
// is not split, and never while the group is locked.
void GroupArrangementPanel::UpdateButtons()
{
    UIElement* button = m_host != nullptr ? m_host->FindDescendant(kReadyButton) : nullptr;
    if (button == nullptr) return;
    SocialListScripts& scripts = SocialListScripts::Get();
    WorldEntity* player = GetLocalPlayerEntity();
    // The null test comes first because the later calls use the player. The property set below is
    // the disabled one, hence the negation.
    bool enabled = player != nullptr && scripts.Call(social_scripts::kInGroup, player) &&
                   !scripts.Ask(social_scripts::kGroupSplit) &&
                   scripts.CallWithMember(social_scripts::kLeadsGroup, player, player->instanceID);
    if (scripts.Ask(social_scripts::kGroupLocked)) enabled = false;
    button->SetBoolProperty(kDisabledProperty, !enabled);
}

int GroupArrangementPanel::HandleMessage(UIMessage& message)
{
    // The share box is not set here: the click sends a notice, and OnPlayerProperty sets the box
    // when the share property is reported.
    if (message.type == kArrangeMsgButton && message.targetId == kReadyButton) SocialListScripts::Get().Ask(social_scripts::kArrangeReady);
    else if (message.type == kArrangeMsgButton && message.targetId == kShareBox) ECM_Game03::SendNotice_100002FD();
    return UIMessageHandler::HandleMessage(message);
}

std::string GroupArrangementPanel::Describe() const
{
    std::size_t rows = 0;
    for (const auto& list : m_lists) rows += list->RowCount();
    // The fixed text takes 38 characters and two 64-bit counts at most 20 digits each, 79 bytes
    // with the terminator.
    char line[96];
    std::snprintf(line, sizeof line, "Group arrangement panel: %zu lists, %zu rows", m_lists.size(), rows);
    return line;
}
