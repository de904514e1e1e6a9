/*
 * Adapts a fellowship member list to one group window and keeps a name and a flag per member
 * beside it for lookups. Fill turns query entries into member records stamped with the current
 * group, so SetGroupId has to come first. The destructor takes each recorded member's item out of
 * the window again.
 */
#include "game/client/ui/social/groups/FellowshipGroupList.h"

#include "game/client/records/QueryRecords.h"

// The window owns the entries' items: the list makes its members from the layout's flavoured
// entry, which carries the member's id for the handler's clicks.
FellowshipGroupList::FellowshipGroupList(UIElement* window, UIElement_ListBox* list)
    : m_members(window, window, list, true)
{
}

FellowshipGroupList::~FellowshipGroupList()
{
    for (const auto& [id, record] : m_records) m_members.RemoveMember(id);
}

void FellowshipGroupList::SetFirstWindowShown(bool shown)
{
    m_firstShown = shown;
    m_members.SetFlags(m_firstShown, m_optionA);
}

void FellowshipGroupList::SetOptionA(bool on)
{
    m_optionA = on;
    m_members.SetFlags(m_firstShown, m_optionA);
}

void FellowshipGroupList::SetGroupId(InstanceID group)
{
    m_group = group;
    m_members.SetFellowshipId(group);
}

bool FellowshipGroupList::FindMember(InstanceID id, GroupMemberRecord& out) const
{
    const auto found = m_records.find(id);
    // The member list follows notices that m_records does not hear, so a record counts only while
    // its entry still exists; otherwise out stays untouched.
    if (found == m_records.end() || !m_members.HasMember(id)) return false;
    out = found->second;
    return true;
}

void FellowshipGroupList::Fill(const ScriptQueryResult& data)
{
    for (auto it = data.Begin(); it != data.End(); ++it) {
        FellowshipMemberRecord member;
        member.name = it->value.name;
        member.fellowship = m_group;
        member.member = it->key;
        const bool known = m_members.HasMember(it->key);
        if (known)
            m_members.UpdateMember(it->key, member);
        else if (!m_members.AddMember(it->key, member))
            continue;
        m_records[it->key] = {it->value.name, it->value.flag1};
    }
}
