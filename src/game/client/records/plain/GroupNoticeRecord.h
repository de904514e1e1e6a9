// What the group notices of the local player carry about a group: the group's leading member and
// the set of its members. The notices hand it over for the call only.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/shared/entity/InstanceID.h"

struct GroupNoticeRecord {
    InstanceID leader = kInvalidEntityInstanceID;
    std::vector<InstanceID> members;
    bool HasMember(InstanceID id) const { return std::find(members.begin(), members.end(), id) != members.end(); }
};
