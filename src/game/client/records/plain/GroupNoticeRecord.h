// What the group notice 0x10000072 of the local player carries about a group: the group's leading
// member and the set of its members (the whole group, 0x100001B3, comes as the scripts'
// ScriptQueryResult). The notice hands it over for the call only.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/shared/entity/InstanceID.h"

struct GroupNoticeRecord {
    InstanceID leader = kInvalidEntityInstanceID;
    std::vector<InstanceID> members;
    bool HasMember(InstanceID id) const { return std::find(members.begin(), members.end(), id) != members.end(); }
};
