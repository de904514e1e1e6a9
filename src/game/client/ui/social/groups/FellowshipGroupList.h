// The member list of one group window: the fellowship member list over the window's list element,
// so each member of the group is a fellowship member entry (name, level, vitals, marks) that the
// local player's notices keep up to date. The handler's four display options are the fellowship
// panel's settings in the order it hands them over: whether the first window is shown, option A,
// the style (the name mode), option C and option B (the marker options). The list removes its
// members' items when it goes, so a window it leaves can take the next group's list.
#pragma once

#include <map>

#include "game/client/ui/social/fellowship/FellowshipMemberList.h"
#include "game/client/ui/social/groups/GroupMemberList.h"

class FellowshipGroupList final : public GroupMemberList {
public:
    FellowshipGroupList(UIElement* window, UIElement_ListBox* list);
    ~FellowshipGroupList() override;
    FellowshipGroupList(const FellowshipGroupList&) = delete;
    FellowshipGroupList& operator=(const FellowshipGroupList&) = delete;

    void SetFirstWindowShown(bool shown) override;
    void SetOptionA(bool on) override;
    void SetStyle(std::uint32_t value) override { m_members.SetNameModeValue(value); }
    void SetOptionC(bool on) override { m_members.SetMarkerOptionB(on); }
    void SetOptionB(bool on) override { m_members.SetMarkerOptionA(on); }
    void SetGroupId(InstanceID group) override;
    InstanceID GetGroupId() const override { return m_group; }
    bool FindMember(InstanceID id, GroupMemberRecord& out) const override;
    bool KnowsId(InstanceID id) const override { return m_members.HasMember(id); }
    void Fill(const ScriptQueryResult& data) override;
    // The fellowship entries show no points of a member's locations.
    void AddPoints(InstanceID, const NamedLocation&) override {}
    void Mark(InstanceID id, const NamedLocation&) override { m_members.SetMemberMark(id, true); }
    void Refresh() override { m_members.SetNameMode(); }

    FellowshipMemberList& Members() { return m_members; }

private:
    FellowshipMemberList m_members;
    std::map<InstanceID, GroupMemberRecord> m_records;
    InstanceID m_group = kInvalidEntityInstanceID;
    bool m_firstShown = false, m_optionA = true;
};
