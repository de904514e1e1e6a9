// The member list of one group window: fills the window's list element with an entry per member
// of its group and keeps it up to date. The group windows handler makes one per shown group and
// hands it the player's display options; the gameplay panels' own list is reached through this.
//
// Group records and group data arrive as ScriptQueryResult: a record's entries are keyed by
// member, each entry's `id1` naming the member's group; group data's `owner` is the group and its
// entries its members (the entry's name is the member's, `flag1` the member record's flag).
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class NamedLocation;
class ScriptQueryResult;
class UIElement;

struct GroupMemberRecord {
    StringInfo name;
    bool flag = false;
};

class GroupMemberList {
public:
    virtual ~GroupMemberList() = default;
    virtual void SetFirstWindowShown(bool shown) = 0;
    virtual void SetOptionA(bool on) = 0;
    virtual void SetStyle(std::uint32_t value) = 0;
    virtual void SetOptionC(bool on) = 0;
    virtual void SetOptionB(bool on) = 0;
    virtual void SetGroupId(InstanceID group) = 0;
    virtual InstanceID GetGroupId() const = 0;
    virtual bool FindMember(InstanceID id, GroupMemberRecord& out) const = 0;
    virtual bool KnowsId(InstanceID id) const = 0;
    virtual void Fill(const ScriptQueryResult& data) = 0;
    virtual void AddPoints(InstanceID id, const NamedLocation& location) = 0;
    virtual void Mark(InstanceID id, const NamedLocation& location) = 0;
    virtual void Refresh() = 0;
};
