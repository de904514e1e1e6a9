// HousePermissions (script value type 1980): the permission bits of a house per group and per
// user, with the users' display names; and HouseAccessList (1981), such a permission set with
// a list of object ids kept without duplicates.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/container/IdHashMap.h"
#include "core/container/List.h"
#include "core/string/RefWString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class HousePermissions {
public:
    // The enumerations that name the groups and the permission bits (bit n is value n + 1).
    static constexpr std::uint32_t kGroupNames = 0x1000008F;
    static constexpr std::uint32_t kPermissionNames = 0x1000008E;

    using GroupTable = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;

    HousePermissions() = default;
    HousePermissions(const HousePermissions&) = default;
    HousePermissions& operator=(const HousePermissions&) = default;
    virtual ~HousePermissions() = default;

    bool SetGroup(std::uint32_t group, std::uint32_t bits) { return groups.Set(group, bits); }
    std::uint32_t GroupBits(std::uint32_t group) const;
    bool HasGroup(std::uint32_t group) const { return groups.Contains(group); }
    bool SetUser(InstanceID user, std::uint32_t bits) { return users.Set(user, bits); }
    std::uint32_t UserBits(InstanceID user) const;
    bool HasUser(InstanceID user) const { return users.Contains(user); }
    bool SetUserName(InstanceID user, const StringInfo& name) { return names.Set(user, name); }
    // An empty StringInfo for a user without a name.
    StringInfo UserName(InstanceID user) const;
    // Drops the user's permission entry and name, each where present.
    void RemoveUser(InstanceID user);
    void Clear();

    // Same record, or the same entries in all three maps whatever order they were added in.
    bool Equals(const HousePermissions& other) const;
    // The groups then the users with their permission names; the names take no part.
    RefWString Dump() const;

    GroupTable groups;
    IdHashMap<std::uint32_t> users;
    IdHashMap<StringInfo> names;
};

class HouseAccessList {
public:
    HouseAccessList() = default;
    HouseAccessList(const HouseAccessList&) = default;
    HouseAccessList& operator=(const HouseAccessList&) = default;
    virtual ~HouseAccessList() = default;

    // Appends the id unless the list holds it; false when it was there or the list is full.
    bool AddId(InstanceID id);

    HousePermissions permissions;
    List<InstanceID> ids;
};
