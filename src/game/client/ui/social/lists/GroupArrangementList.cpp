/*
 * Keeps the rows of one sub-group in an arrangement panel's list box, with a map from member id to
 * row that the rest of the code works through. AssignSubGroup has to come before Place, because a
 * new row is made only for an entry of the assigned sub-group; Fill then writes the entry into the
 * row. Notices and a player property change the state icons, while ticks go out as notices from
 * the local player. Clicks and drops on rows become questions to the social list scripts, and no
 * row is moved here in answer to a drop. The panel remembers which members are unticked, so
 * refilled rows keep their ticks.
 */
#include "game/client/ui/social/lists/GroupArrangementList.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/icons/KeyedIconSelection.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
// A list reports to the arrangement panel that owns its lists and marks their members.
#include "game/client/ui/social/lists/GroupArrangementPanel.h"
#include "game/client/ui/social/lists/SocialListScripts.h"

namespace {

constexpr std::uint32_t kListMsgRowMenu = 43, kListMsgClick = uimsg::kClick, kListMsgButton = uimsg::kSelect, kListMsgDrop = uimsg::kDrop;
// The row's children that carry the member and its name.
constexpr UIElementID kArrangedRowCarriers[] = {GroupArrangementList::kRowBack, GroupArrangementList::kRowExtra,
                                        GroupArrangementList::kRowHandle, GroupArrangementList::kRowStateIcon};
// Fill stamps the member and its name on these, and HandleMessage accepts a row menu message only
// from one of them, so an element added to the row needs an entry here for both to work.
constexpr UIElementID kArrangedRowElements[] = {
    GroupArrangementList::kRowHandle,     GroupArrangementList::kRowBack,     GroupArrangementList::kRowName,
    GroupArrangementList::kRowClassIcon,  GroupArrangementList::kRowMarkIcon, GroupArrangementList::kRowCheckBox,
    GroupArrangementList::kRowStateIcon,  GroupArrangementList::kRowExtra};

// Gives the invalid id for a null element, so callers can pass the result of a failed search and
// test only the id.
InstanceID ArrangedMemberOf(const UIElement* element)
{
    std::uint64_t member = kInvalidEntityInstanceID;
    if (element != nullptr) element->GetInstanceIDProperty(GroupArrangementList::kMemberProperty, member);
    return member;
}

bool IsArrangedRowElement(UIElementID id)
{
    for (UIElementID row : kArrangedRowElements)
        if (row == id) return true;
    return false;
}

// A missing check box counts as unticked.
bool IsArrangedBoxTicked(const UIElement* element)
{
    bool checked = false;
    if (element != nullptr) element->GetBoolProperty(GroupArrangementList::kChecked, checked);
    return checked;
}

} // namespace

// Without an area or its list box the constructor stops before observing or subscribing. m_area
// may still be set while m_listBox is null, which is why the methods test the two separately.
GroupArrangementList::GroupArrangementList(GroupArrangementPanel& owner, UIElement* area) : m_owner(owner), m_area(area)
{
    if (m_area == nullptr) return;
    if (UIElement* list = m_area->FindDescendant(kListBox))
        m_listBox = static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber));
    if (m_listBox == nullptr) return; // a list without its list box hears nothing
    m_area->AddObserver(this);
    ECM_Client::Subscribe(ECM_Client::kId_00000023, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000013, this);
}

GroupArrangementList::~GroupArrangementList()
{
    DetachAll();
    // The listener is taken off only while the remembered player is still the local one; otherwise
    // the pointer is compared but not used.
    if (m_player != nullptr && GetLocalPlayerEntity() == m_player)
        EntityProperties::RemoveListener(m_player, kPlayerStateProperty, this);
    DetachObserver();
}

void GroupArrangementList::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // m_player records which player the list already listens to, so a repeated notice for the same
    // player adds no second listener.
    if (m_listBox == nullptr || player == nullptr || player == m_player) return;
    m_player = player;
    ECM_Game12::SubscribeToSource(AsNoticeEntity(player), ECM_Game12::kId_1000023C, this);
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    EntityProperties::AddListener(player, kPlayerStateProperty, this, false);
}

// Lets go of a source the list listened to. Clearing m_player also lets the next login notice
// subscribe afresh, since RecvNotice_LoginFinished skips a player it already holds.
void GroupArrangementList::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    StopListening(source);
    if (m_player != nullptr && source == AsNoticeEntity(m_player)) {
        EntityProperties::RemoveAllListeners(m_player, this);
        m_player = nullptr;
    }
}

// Takes the state straight from the notice instead of asking the scripts as UpdateStateIcon does,
// and leaves the icon's visibility alone.
void GroupArrangementList::RecvNotice_1000023C(Entity*, std::uint64_t member, bool flag)
{
    if (UIElement* row = RowOf(member))
        if (UIElement* icon = row->FindDescendant(kRowStateIcon)) icon->SetState(flag ? kStateOn : kStateOff);
}

// Turns the narrow name of a notice into a member id by widening it and asking the scripts. An
// empty name gives the invalid id without asking.
InstanceID GroupArrangementList::NoticeMember(const RefString& name) const
{
    if (name.IsEmpty()) return kInvalidEntityInstanceID;
    return SocialListScripts::Get().MemberNamed(social_scripts::kMemberByName, RefWString::FromNarrow(name, 65001));
}

void GroupArrangementList::RecvNotice_00000013(RefString name, bool enabled)
{
    const InstanceID member = NoticeMember(name);
    // The member may belong to another list; UpdateStateIcon finds no row then and does nothing.
    if (member != kInvalidEntityInstanceID) UpdateStateIcon(member, enabled);
}

void GroupArrangementList::RecvNotice_00000023(std::uint32_t, RefString name, bool talking)
{
    SocialListScripts& scripts = SocialListScripts::Get();
    if (GetLocalPlayerEntity() == nullptr || !scripts.Ask(social_scripts::kGroupSplit)) return;
    // Every list hears the notice; the one that shows the member answers it.
    UIElement* row = RowOf(NoticeMember(name));
    // An unknown name ends here too: CreateRow never stores a row under the invalid id. Stopping
    // before the last call also keeps lists without the member from asking kArrangeNotify.
    if (row == nullptr) return;
    UIElement* icon = row->FindDescendant(kRowStateIcon);
    // kStateOn outranks talking: an icon in that state keeps it whether talking starts or ends,
    // and only the others change between kStateTold and kStateOff.
    if (icon != nullptr && icon->GetState() != kStateOn) icon->SetState(talking ? kStateTold : kStateOff);
    scripts.Ask(social_scripts::kArrangeNotify);
}

void GroupArrangementList::OnPlayerProperty(void* owner, const PropertyValue& value)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // The property is followed for the local player alone, so a value from another owner or with
    // another id is ignored.
    if (player == nullptr || owner != static_cast<void*>(player) || value.GetPropertyID() != kPlayerStateProperty) return;
    bool shown = false;
    value.GetBool(shown);
    UpdateStateIcon(player->instanceID, shown);
}

// --- Contents -------------------------------------------------------------------------------------

UIElement* GroupArrangementList::RowOf(InstanceID member) const
{
    const auto found = m_rows.find(member);
    return found != m_rows.end() ? found->second : nullptr;
}

// Empties the list and unassigns it. With the sub-group invalid, CreateRow refuses every entry
// until AssignSubGroup is called again. m_marked is kept, so handles made later still get the
// right kMarkedIsPlayer.
void GroupArrangementList::Clear()
{
    if (m_listBox != nullptr) m_listBox->ClearItems();
    m_rows.clear();
    m_subGroup = kInvalidEntityInstanceID;
    m_localList = false;
}

// Shows again the two header elements that BecomeLocalList hides. Existing rows are not touched;
// their check boxes get their visibility in Fill.
void GroupArrangementList::AssignSubGroup(InstanceID subGroup)
{
    m_subGroup = subGroup;
    m_localList = false;
    SetChildElementVisible(m_area, kAllCheckBox, true);
    SetChildElementVisible(m_area, kCheckBoxHeader, true);
}

// Makes this the list whose members are all ticked with no way to untick them. Each row's tick
// goes through Tick, so a notice is sent per member. m_localList is set first because
// UpdateAllCheckBox reads it.
void GroupArrangementList::BecomeLocalList()
{
    m_localList = true;
    SetChildElementVisible(m_area, kAllCheckBox, false);
    SetChildElementVisible(m_area, kCheckBoxHeader, false);
    for (const auto& [member, row] : m_rows) {
        SetChildElementVisible(row, kRowCheckBox, false);
        Tick(member, true);
    }
    UpdateAllCheckBox();
}

// A member who already has a row is refilled without the sub-group test that CreateRow makes, so
// taking out one who left is up to RemoveMember or Clear.
void GroupArrangementList::Place(const NamedLocation& entry)
{
    if (UIElement* row = RowOf(group_fields::Member(entry))) Fill(row, entry);
    else CreateRow(entry);
}

void GroupArrangementList::CreateRow(const NamedLocation& entry)
{
    const InstanceID member = group_fields::Member(entry);
    if (m_listBox == nullptr || m_subGroup == kInvalidEntityInstanceID || group_fields::SubGroup(entry) != m_subGroup ||
        member == kInvalidEntityInstanceID)
        return;
    UIElement* row = m_listBox->CreateItemFromTemplateAt(0, nullptr);
    if (row == nullptr) return; // no row template: the list stays as it is
    WorldEntity* player = GetLocalPlayerEntity();
    // The mark may have been set before this row existed, so the new handle takes it from
    // m_marked.
    const bool markedIsPlayer = player != nullptr && m_marked == player->instanceID;
    row->SetInstanceIDProperty(kMemberProperty, member);
    row->SetStringInfoProperty(kNameProperty, entry.name);
    for (UIElementID id : kArrangedRowCarriers)
        if (UIElement* child = row->FindDescendant(id)) {
            child->SetInstanceIDProperty(kMemberProperty, member);
            child->SetStringInfoProperty(kNameProperty, entry.name);
        }
    if (UIElement* handle = row->FindDescendant(kRowHandle)) {
        // OnDrop reads the sub-group from the dragged element to tell a move from a drop at home.
        // Of the row's elements only the handle is given it.
        handle->SetInstanceIDProperty(kSubGroupProperty, group_fields::SubGroup(entry));
        handle->SetBoolProperty(kMarkedIsPlayer, markedIsPlayer);
    }
    // The row must be in the map before Fill, whose calls to UpdateStateIcon and Tick find it by
    // member.
    m_rows[member] = row;
    Fill(row, entry);
}

void GroupArrangementList::Fill(UIElement* row, const NamedLocation& entry)
{
    const InstanceID member = group_fields::Member(entry);
    SetChildText(row, kRowName, entry.name);
    if (UIElement* icon = row->FindDescendant(kRowClassIcon)) HandleNestedPropertyListQuery(*icon, group_fields::Class(entry));
    SocialListScripts& scripts = SocialListScripts::Get();
    StateID mark = kPlainState;
    // Leader is asked first, so a member for whom both answers are yes shows kMarkedState.
    if (scripts.AskAbout(social_scripts::kSplitLeader, member)) mark = kMarkedState;
    else if (scripts.AskAbout(social_scripts::kSplitAssistant, member)) mark = kAssistantState;
    if (UIElement* icon = row->FindDescendant(kRowMarkIcon)) icon->SetState(mark);
    for (UIElementID id : kArrangedRowElements)
        if (UIElement* child = row->FindDescendant(id)) {
            child->SetInstanceIDProperty(kMemberProperty, member);
            child->SetStringInfoProperty(kNameProperty, entry.name);
        }
    SetChildElementVisible(row, kRowCheckBox, !m_localList);
    UpdateStateIcon(member, group_fields::StateShown(entry));
    // Setting the tick from the panel's memory keeps an untick across refills: a member for whom
    // IsUnticked is true stays unticked here, unless this is the local list, where the tick is
    // always on. Every fill therefore sends the tick notice again.
    Tick(member, m_localList || !m_owner.IsUnticked(member));
    UpdateAllCheckBox();
}

// Visibility comes from the caller, but on or off comes from the scripts, so a hidden icon is kept
// current as well. A kStateTold look is replaced.
void GroupArrangementList::UpdateStateIcon(InstanceID member, bool shown)
{
    UIElement* row = RowOf(member);
    UIElement* icon = row != nullptr ? row->FindDescendant(kRowStateIcon) : nullptr;
    if (icon == nullptr) return;
    SetElementVisible(icon, shown);
    icon->SetState(SocialListScripts::Get().AskAbout(social_scripts::kArrangeFlag, member) ? kStateOn : kStateOff);
}

void GroupArrangementList::RemoveMember(InstanceID member)
{
    const auto found = m_rows.find(member);
    if (found == m_rows.end()) return;
    if (m_listBox != nullptr) m_listBox->RemoveItem(found->second);
    found->second->DestroyLater();
    // The erase comes last because the steps above still reach the row through the iterator.
    m_rows.erase(found);
    // Removing a row can change the answer for the rest: with one ticked and one unticked member,
    // taking out the unticked one ticks the all box.
    UpdateAllCheckBox();
}

void GroupArrangementList::Mark(InstanceID member)
{
    // The old mark is cleared before the new one is set, so marking the same member twice leaves
    // it marked. Either member may have no row here; m_marked is updated all the same.
    SetMarkIconState(m_marked, kPlainState);
    SetMarkIconState(member, kMarkedState);
    m_marked = member;
    WorldEntity* player = GetLocalPlayerEntity();
    const bool markedIsPlayer = player != nullptr && member == player->instanceID;
    // Every handle carries the flag, not just the marked member's, so all rows are rewritten when
    // the mark moves.
    for (const auto& [id, row] : m_rows)
        if (UIElement* handle = row->FindDescendant(kRowHandle)) handle->SetBoolProperty(kMarkedIsPlayer, markedIsPlayer);
}

void GroupArrangementList::SetMarkIconState(InstanceID member, StateID state)
{
    if (UIElement* row = RowOf(member))
        if (UIElement* icon = row->FindDescendant(kRowMarkIcon)) icon->SetState(state);
}

// Sets the box and tells the game. The notice is sent even if the member has no row or the row has
// no box, but not without a local player.
void GroupArrangementList::Tick(InstanceID member, bool ticked)
{
    if (UIElement* row = RowOf(member))
        if (UIElement* box = row->FindDescendant(kRowCheckBox)) box->SetBoolProperty(kChecked, ticked);
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Game03::SendNoticeToSource_100001D7(AsNoticeEntity(player), member, ticked);
}

// Ticked for the local list; else when every row is (an empty list shows unticked).
void GroupArrangementList::UpdateAllCheckBox()
{
    UIElement* all = m_area != nullptr ? m_area->FindDescendant(kAllCheckBox) : nullptr;
    if (all == nullptr) return;
    bool ticked = m_localList;
    if (!ticked && !m_rows.empty()) {
        ticked = true;
        // One unticked row is enough: ticks of yes, yes, no leave the all box unticked. A row
        // without a check box counts as a no.
        for (const auto& [member, row] : m_rows)
            if (!IsArrangedBoxTicked(row->FindDescendant(kRowCheckBox))) ticked = false;
    }
    all->SetBoolProperty(kChecked, ticked);
}

// --- Messages -------------------------------------------------------------------------------------

int GroupArrangementList::HandleMessage(UIMessage& message)
{
    const UIElementID target = message.targetId;
    SocialListScripts& scripts = SocialListScripts::Get();
    if (message.type == kListMsgRowMenu && IsArrangedRowElement(target)) {
        // A null target gives the invalid id, so testing the member first protects the use of
        // message.target after it.
        const InstanceID member = ArrangedMemberOf(message.target);
        StringInfo name;
        if (member != kInvalidEntityInstanceID && message.target->GetStringInfoProperty(kNameProperty, name) &&
            name.Resolve(true, false))
            scripts.AskWithName(social_scripts::kMemberName, member, name);
    } else if (message.type == kListMsgClick && target == kRowStateIcon) {
        WorldEntity* player = GetLocalPlayerEntity();
        // The toggle is asked only while the group is split and the local player is a split
        // leader; other clicks on the icon do nothing.
        if (player != nullptr && scripts.Ask(social_scripts::kGroupSplit) &&
            scripts.AskAbout(social_scripts::kSplitLeader, player->instanceID))
            scripts.AskAbout(social_scripts::kArrangeToggle, ArrangedMemberOf(message.target));
    } else if (message.type == kListMsgButton && target == kAllCheckBox) {
        // The box already holds its new value when the message comes, and that value is copied to
        // every row. The recount afterwards unticks it again in an empty list that is not the
        // local one.
        const bool ticked = IsArrangedBoxTicked(message.target);
        for (const auto& [member, row] : m_rows) Tick(member, ticked);
        UpdateAllCheckBox();
    } else if (message.type == kListMsgButton && target == kRowCheckBox && message.target != nullptr) {
        const bool ticked = IsArrangedBoxTicked(message.target);
        // The member is read from the row's handle, reached by climbing from the box to the row
        // frame and searching down again.
        UIElement* frame = message.target;
        while (frame != nullptr && frame->GetElementID() != kRowFrame) frame = frame->GetParent();
        const InstanceID member = ArrangedMemberOf(frame != nullptr ? frame->FindDescendant(kRowHandle) : nullptr);
        // Only the notice is needed here, since the clicked box has changed already; Tick would
        // set it a second time.
        if (WorldEntity* player = GetLocalPlayerEntity())
            ECM_Game03::SendNoticeToSource_100001D7(AsNoticeEntity(player), member, ticked);
        UpdateAllCheckBox();
    } else if (message.type == kListMsgDrop) {
        // The input router's drop record: its proxy is the dragged row; the drop counts where it
        // completes, not at the drag's source.
        if (const UIElement* dragged = UIDropRecord::DroppedOn(message)) OnDrop(dragged, target, message.target);
    }
    // The result is 0 for every message, handled or not.
    return 0;
}

// A member dropped on the list moves into its sub-group; one dropped on another member swaps
// with it. A drop on its own sub-group or on itself asks nothing.
void GroupArrangementList::OnDrop(const UIElement* dragged, UIElementID target, UIElement* targetElement)
{
    SocialListScripts& scripts = SocialListScripts::Get();
    const InstanceID member = ArrangedMemberOf(dragged);
    if (target == kListBox) {
        std::uint64_t subGroup = kInvalidEntityInstanceID;
        // A valid member proves that dragged is not null, so it must be tested first. An element
        // without a sub-group property asks nothing. Dragging from sub-group 5 to the list of
        // sub-group 7 asks to move the member to 7.
        if (member != kInvalidEntityInstanceID && dragged->GetInstanceIDProperty(kSubGroupProperty, subGroup) &&
            subGroup != m_subGroup)
            scripts.AskAboutPair(social_scripts::kArrangeMove, member, m_subGroup);
    } else if (target == kRowHandle) {
        const InstanceID other = ArrangedMemberOf(targetElement);
        // Sub-groups are not compared for a swap, so two different members of the same list can be
        // swapped too.
        if (member != kInvalidEntityInstanceID && other != kInvalidEntityInstanceID && member != other)
            scripts.AskAboutPair(social_scripts::kArrangeSwap, member, other);
    }
}
