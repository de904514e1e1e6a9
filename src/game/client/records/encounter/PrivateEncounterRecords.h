// The private encounter records game scripts keep: PrivateEncounterInfo (script value type
// 2628), an encounter as a group's members see it (its definition, level, tier and size, the
// team, whether it is public, the effect each player gets and the fellowship it was made for);
// and PrivateEncounterData (type 448), the whole state of one run (its members, a score pad and
// its info).
//
// The attribute keys under which level, tier and size are kept are chosen by the game scripts,
// and an encounter's property object may fix its size; the game layer installs both look-ups
// (SetPrivateEncounterRules). Without them every key is 0 and no encounter has a fixed size.
//
// Saved forms:
//   - PrivateEncounterInfo: encounter (4 bytes), attributes (prime-indexed map form, 4-byte
//     values), a format byte (1) and, when it is not 0, a presence word (1) and, when that is
//     not 0, the team (4 bytes); a format byte above 1 records E_FAIL. Archives with the
//     compatibility flag end there; others add the pre-fellowship id (8 bytes), the player
//     effects (map form with 8-byte keys and 4-byte values) and the extra word. The position
//     and the public flag are not saved. Reading empties both maps first.
//   - PrivateEncounterData: instance id (8 bytes), code (4), time (8), the members (member list
//     form), the score pad, the position (a one-byte form code, then that form); then, unless
//     the archive has the compatibility flag, the active flag (one byte), the word (4) and the
//     info.
//   - PrivateEncounterSummary: instance id (8 bytes), code (4), the info, the members (member
//     list form), the time (8 bytes).
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/container/List.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/encounter/MemberData.h"
#include "game/client/records/plain/ScriptStateRecords.h"

class Archive;
class PropertyCollection;

// What the game scripts and the data decide about encounters.
struct PrivateEncounterRules {
    // The attribute keys of level, tier, size and of the value derived from the size.
    std::uint32_t (*attributeKey)(int which) = nullptr;
    // The value derived from a size.
    std::uint32_t (*sizeDerivedValue)(std::uint32_t size) = nullptr;
    // The size an encounter's data fixes; 0 when it fixes none.
    std::uint32_t (*fixedSize)(std::uint32_t encounter) = nullptr;
};
void SetPrivateEncounterRules(const PrivateEncounterRules& rules) noexcept;
const PrivateEncounterRules& GetPrivateEncounterRules() noexcept;

using PlayerEffectTable = HashTable<HashMapNode<std::uint64_t, std::uint32_t>>;

class PrivateEncounterInfo {
public:
    enum AttributeKey : int { kLevelKey, kTierKey, kSizeKey, kSizeDerivedKey };

    PrivateEncounterInfo() = default;
    void Reset() { *this = PrivateEncounterInfo(); }

    // Also applies the size the encounter's data fixes, if any.
    void SetEncounter(std::uint32_t did);
    std::uint32_t GetEncounter() const noexcept { return encounter; }
    void SetLevel(std::uint32_t value) { attributes.Set(AttributeKeyOf(kLevelKey), value); }
    std::uint32_t GetLevel() const { return Attribute(kLevelKey); }
    void SetTier(std::uint32_t value) { attributes.Set(AttributeKeyOf(kTierKey), value); }
    std::uint32_t GetTier() const { return Attribute(kTierKey); }
    // Stores the size and its derived value, unless the encounter fixes its size.
    void SetSize(std::uint32_t value);
    std::uint32_t GetSize() const { return Attribute(kSizeKey); }
    std::uint32_t GetPlayerEffect(InstanceID player) const;
    // Same encounter, level, tier, size and pre-fellowship; nothing else is compared.
    bool Equals(const PrivateEncounterInfo& other) const;

    void ToProperties(PropertyCollection& out) const;
    // Reads each property present with the right type; the player effects are not read back.
    void FromProperties(const PropertyCollection& in);
    void Serialize(Archive& archive);

    bool isPublic = false;
    std::uint32_t encounter = 0;
    std::uint32_t team = 0;
    WordHashTable attributes;
    Position position = InvalidPosition;
    PlayerEffectTable playerEffects;
    InstanceID preFellowship = kInvalidEntityInstanceID;
    std::uint32_t extraWord = 0;

private:
    static std::uint32_t AttributeKeyOf(AttributeKey which);
    std::uint32_t Attribute(AttributeKey which) const;
    // Size and derived value, whatever the encounter fixes.
    void ApplySize(std::uint32_t value);
};

class PrivateEncounterData {
public:
    PrivateEncounterData() = default;
    void Serialize(Archive& archive);

    InstanceID instanceID = kInvalidEntityInstanceID;
    std::uint32_t code = 0;
    Position position;
    double time = -1.0;
    List<MemberData> members;
    ScorePad scorePad;
    bool active = true;
    std::uint32_t word = 0;
    PrivateEncounterInfo info;
};

// An encounter as the lists of encounters show it: its instance, a code, its info, its members
// (kept in ascending order) and a time.
class PrivateEncounterSummary {
public:
    PrivateEncounterSummary() = default;

    // Before the first member the new one orders before, so equal orders keep their arrival order.
    void InsertMember(const MemberData& member);
    // Unlinks the last member of the same player; false when there is none.
    bool RemoveMember(const MemberData& member);
    // A copy of the first member of the player; false (out untouched) when there is none.
    bool FindMember(InstanceID player, MemberData& out) const;
    void ToProperties(PropertyCollection& out) const;
    void FromProperties(const PropertyCollection& in);
    void Serialize(Archive& archive);

    InstanceID instance = kInvalidEntityInstanceID;
    std::uint32_t code = 0;
    PrivateEncounterInfo info;
    List<MemberData> members;
    double time = -1.0;
};
