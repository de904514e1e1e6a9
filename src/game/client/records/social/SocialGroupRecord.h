// A player group as the social windows show it (script value types 361, 362 and 363): the
// group with two texts, its members keyed by InstanceID and its ranks keyed by rank id. Built
// by scripts and read by the UI; never saved (their script values save no bytes).
//
// Copies are deep, keep each map's bucket count and share texts.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/string/RefWString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

struct SocialGroupRank {
    std::uint32_t rankId = 0;
    StringInfo name;
    std::uint32_t word = 0;
    std::uint32_t permissions = 0;
};

struct SocialGroupMember {
    // Every bit of the mask is set in the rank's permissions (a mask of 0 gives true).
    bool HasPermissions(std::uint32_t mask) const noexcept { return (rank.permissions & mask) == mask; }
    void SetMemberRank(const SocialGroupRank& value) { rank = value; }

    InstanceID memberId = kInvalidEntityInstanceID;
    StringInfo name;
    SocialGroupRank rank;
    std::uint32_t words[6] = {0, 0, 0, 0, 0, 0};
    bool flags[4] = {false, false, false, false};
    std::uint32_t groupWord = 0;
    RefWString text1;
    RefWString text2;
};

class SocialGroupRecord {
public:
    // The first member for an id stays (false for a repeat); either way the member map is then
    // sized to the first prime not below its count.
    bool AddMember(InstanceID id, const SocialGroupMember& member);
    // Overwrites the stored rank of the id or inserts a copy.
    bool SetRank(std::uint32_t rankId, const SocialGroupRank& rank);

    InstanceID groupId = kInvalidEntityInstanceID;
    StringInfo name;
    StringInfo text2;
    InstanceID ids[2] = {kInvalidEntityInstanceID, kInvalidEntityInstanceID};
    std::uint32_t words1[3] = {0, 0, 0};
    bool flags[2] = {false, false};
    std::uint32_t words2[2] = {0, 0};
    HashTable<HashMapNode<InstanceID, SocialGroupMember>> members;
    std::uint32_t words3[2] = {0, 0};
    HashTable<HashMapNode<std::uint32_t, SocialGroupRank>> ranks;
};
