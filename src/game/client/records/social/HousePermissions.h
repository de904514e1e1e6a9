// The permissions a player house grants: HousePermissions (script value type 1980) keeps a
// permission mask per group (an enumeration value) and per player, and the players' names;
// HouseAccessRecord (type 1981) adds a list of player ids. Bit k of a mask stands for value
// k + 1 of the permission enumeration.
//
// Copies take the source's bucket counts and copy every entry. Saved forms: the group masks
// (prime-indexed map form, 4-byte keys and masks), the player masks (8-byte keys, 4-byte masks)
// and the names (8-byte keys, StringInfo forms), each emptied before it is read; the access
// record saves its ids first (4-byte count, then 8 bytes each), then its permissions.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/container/List.h"
#include "core/string/RefWString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/containers/MapRecords.h"

class Archive;

using UserMaskTable = HashTable<HashMapNode<std::uint64_t, std::uint32_t>>;
using UserNameTable = HashTable<HashMapNode<std::uint64_t, StringInfo>>;

class HousePermissions {
public:
    // Its script value type.
    static constexpr std::uint32_t kScriptType = 1980;
    // The enumerations that name the groups and the permission bits (bit n is value n + 1).
    static constexpr std::uint32_t kGroupNames = 0x1000008F;
    static constexpr std::uint32_t kPermissionNames = 0x1000008E;

    HousePermissions() = default;
    HousePermissions(const HousePermissions&) = default;
    HousePermissions& operator=(const HousePermissions&) = default;
    virtual ~HousePermissions() = default;

    std::uint32_t GetGroupPermissions(std::uint32_t group) const;
    std::uint32_t GetUserPermissions(InstanceID user) const;
    // An empty text when the user has no name.
    StringInfo GetUserName(InstanceID user) const;
    List<InstanceID> UserIds() const;
    List<std::uint32_t> GroupValues() const;
    void RemoveUser(InstanceID user);
    // Same entry counts, and every entry of this record in other with an equal value.
    bool Equals(const HousePermissions& other) const;
    void ClearAll();
    // The groups then the users with their permission names; the names take no part.
    RefWString Dump() const;
    void Serialize(Archive& archive);

    WordHashTable groupPermissions;
    UserMaskTable userPermissions;
    UserNameTable userNames;
};

class HouseAccessRecord {
public:
    HouseAccessRecord() = default;
    HouseAccessRecord(const HouseAccessRecord&) = default;
    HouseAccessRecord& operator=(const HouseAccessRecord&) = default;
    virtual ~HouseAccessRecord() = default;

    // Appends unless the id is listed already.
    void AddId(InstanceID id);
    void ClearAll();
    // Ids listed, else groups, else users with a mask; names alone do not count.
    bool HasEntries() const;
    void Serialize(Archive& archive);

    HousePermissions permissions;
    List<InstanceID> ids;
};
