// The group windows' own member list: one entry per member in the window's list element (made
// from the group layout's member entry), carrying the member's id for the handler's clicks and
// its name; its points and marks are kept for the members the list knows.
#pragma once

#include <cstdint>
#include <map>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "game/client/ui/gameplay/groups/GroupMemberList.h"

class UIElement_ListBox;

class GroupMemberEntries final : public GroupMemberList {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000003B;
    static constexpr UIElementID kEntry = 0x10000436, kEntryName = 0x10000439;
    static constexpr PropertyID kMemberId = 0x10000C27;

    GroupMemberEntries(UIElement* window, UIElement_ListBox* list) : m_window(window), m_list(list) {}
    ~GroupMemberEntries() override;

    void SetFirstWindowShown(bool shown) override { m_firstShown = shown; }
    void SetOptionA(bool on) override { m_optionA = on; }
    void SetStyle(std::uint32_t value) override { m_style = value; }
    void SetOptionC(bool on) override { m_optionC = on; }
    void SetOptionB(bool on) override { m_optionB = on; }
    void SetGroupId(InstanceID group) override { m_group = group; }
    InstanceID GetGroupId() const override { return m_group; }
    bool FindMember(InstanceID id, GroupMemberRecord& out) const override;
    bool KnowsId(InstanceID id) const override { return m_members.count(id) != 0; }
    void Fill(const ScriptQueryResult& data) override;
    void AddPoints(InstanceID id, const NamedLocation& location) override;
    void Mark(InstanceID id, const NamedLocation& location) override;
    void Refresh() override {}

    std::size_t MemberCount() const { return m_members.size(); }
    std::uint32_t Style() const { return m_style; }

private:
    struct Member {
        GroupMemberRecord record;
        std::uint32_t points = 0;
        bool marked = false;
        UIElement* entry = nullptr;
    };

    UIElement* m_window;
    UIElement_ListBox* m_list;
    InstanceID m_group = kInvalidEntityInstanceID;
    std::map<InstanceID, Member> m_members;
    bool m_firstShown = false, m_optionA = false, m_optionB = false, m_optionC = false;
    std::uint32_t m_style = 0;
};
