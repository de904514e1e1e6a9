// MemberData (script value type 439): one member of a private encounter's group, filled by
// the game scripts. Two records are the same member when their players are equal; lists of
// members are ordered by `order`. What the numbers mean is up to the scripts.
//
// Saved form, field by field, no version or tag: player (8 bytes), name (StringInfo form),
// value1 (4 bytes), value2 and value3 (2 bytes each), value4 (4), order (2), text (StringInfo
// form), value5 (4) and flag (one byte, 0 or 1). A field that fails records E_FAIL and
// nothing after it is read. A list of members is a 4-byte count and then each member; reading
// empties the list and refuses a count whose members cannot fit in the bytes left.
#pragma once

#include <cstdint>

#include "core/container/List.h"
#include "core/string/RefWString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class Archive;

class MemberData {
public:
    // Eight bytes of player, the numbers, the flag and two texts of at least one byte each.
    static constexpr std::uint32_t kMinSavedBytes = 8 + 4 + 2 + 2 + 4 + 2 + 4 + 1 + 2;

    MemberData() = default;
    static bool LessByOrder(const MemberData& a, const MemberData& b) noexcept { return a.order < b.order; }
    static bool SamePlayer(const MemberData& a, const MemberData& b) noexcept { return a.player == b.player; }
    RefWString GetDebugText() const;
    void Serialize(Archive& archive);

    InstanceID player = kInvalidEntityInstanceID;
    StringInfo name;
    std::uint32_t value1 = 0;
    std::uint16_t value2 = 0;
    std::uint16_t value3 = 0;
    std::uint32_t value4 = 0;
    std::uint16_t order = 0;
    StringInfo text;
    std::uint32_t value5 = 0;
    bool flag = false;
};

void SerializeMemberList(Archive& archive, List<MemberData>& members);
