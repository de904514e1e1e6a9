// PrivateEncounterData (script value type 2628): one private encounter a player sets up, its
// attributes keyed by words that game script functions hand out (so the record takes the keys
// from its caller); and EncounterFilter (2715), which matches such encounters by their id and
// by attribute keys and values; and the MedalSummary of the encounters' quests (3885).
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/container/Buffer.h"
#include "core/container/IdHashMap.h"
#include "core/string/RefWString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"

// The attribute keys of the moment: results of script functions, all 0 without a script
// runtime, in which case every attribute is one entry.
struct EncounterAttributeKeys {
    std::uint32_t level = 0;
    std::uint32_t tier = 0;
    std::uint32_t size = 0;
};

class PrivateEncounterData {
public:
    using AttributeTable = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;

    PrivateEncounterData() = default;
    PrivateEncounterData(const PrivateEncounterData&) = default;
    PrivateEncounterData& operator=(const PrivateEncounterData&) = default;
    virtual ~PrivateEncounterData() = default;

    // 0 for an absent attribute.
    std::uint32_t Attribute(std::uint32_t key) const;
    bool SetAttribute(std::uint32_t key, std::uint32_t value) { return attributes.Set(key, value); }
    // 0 for a player without an effect.
    std::uint32_t PlayerEffect(InstanceID player) const;
    // Encounter, level, tier and size (absent ones as 0) and the pre-formed fellowship.
    bool Equals(const PrivateEncounterData& other, const EncounterAttributeKeys& keys) const;
    void Reset();

    bool isPublic = false;
    std::uint32_t encounter = 0;
    std::uint32_t team = 0;
    AttributeTable attributes;
    Position position;
    IdHashMap<std::uint32_t> playerEffects;
    InstanceID fellowship = kInvalidEntityInstanceID;
    std::uint32_t lastWord = 0;
};

class EncounterFilter {
public:
    using WordSet = HashTable<HashSetNode<std::uint32_t>>;
    using KeySets = HashTable<HashMapNode<std::uint32_t, WordSet>>;
    using ValueSets = HashTable<HashMapNode<std::uint32_t, KeySets>>;

    EncounterFilter() = default;
    EncounterFilter(const EncounterFilter&) = default;
    EncounterFilter& operator=(const EncounterFilter&) = default;
    virtual ~EncounterFilter() = default;

    bool AddValue(std::uint32_t encounter, std::uint32_t key, std::uint32_t value);
    bool AddId(std::uint32_t encounter) { return ids.InsertKey(encounter); }
    bool AddKey(std::uint32_t encounter, std::uint32_t key);
    // Removing the last value of a key drops the key, the last key the encounter.
    void RemoveValue(std::uint32_t encounter, std::uint32_t key, std::uint32_t value);
    void RemoveId(std::uint32_t encounter) { ids.RemoveAndDelete(encounter); }
    void RemoveKey(std::uint32_t encounter, std::uint32_t key);

    // The encounter is listed, or one of its attributes has a listed key or a listed value.
    bool Matches(const PrivateEncounterData& encounter) const;
    // The three sections, one line per entry, in the containers' order.
    RefWString Describe() const;

    ValueSets values;
    WordSet ids;
    KeySets keys;
};

// MedalSummary (script value type 3885): the medal earned per quest and the awards granted.
class MedalSummary {
public:
    static constexpr std::uint32_t kMedalNames = 0x10000142;

    struct Award {
        std::uint32_t medal = 0;
        bool cashedOut = false;
    };

    MedalSummary() = default;
    MedalSummary(const MedalSummary&) = default;
    MedalSummary& operator=(const MedalSummary&) = default;
    virtual ~MedalSummary() = default;

    bool SetMedal(std::uint32_t quest, std::uint32_t medal) { return medals.Set(quest, medal); }
    bool AddAward(std::uint32_t medal, bool cashedOut) { return awards.Add(Award{medal, cashedOut}); }
    // The quests with their medals, then the awards, widened from the system code page.
    RefWString Describe() const;

    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> medals;
    Buffer<Award> awards;
};

// BigBattleMedalRecord (script value type 3785): per quest, the count of each medal.
class BigBattleMedalRecord {
public:
    static constexpr std::uint32_t kQuestProperty = 0x10005788;
    static constexpr std::uint32_t kMedalProperty = 0x10005789;
    static constexpr std::uint32_t kCountProperty = 0x1000578B;

    using MedalCounts = HashTable<HashMapNode<std::uint32_t, std::int32_t>>;

    BigBattleMedalRecord() = default;
    BigBattleMedalRecord(const BigBattleMedalRecord&) = default;
    BigBattleMedalRecord& operator=(const BigBattleMedalRecord&) = default;
    virtual ~BigBattleMedalRecord() = default;

    // Adds the row's quest, medal and count; a row missing one of them or naming a pair that
    // is present adds nothing and answers why.
    bool AddRecord(const PropertyCollection& row, const char*& error);
    // The highest medal with a count above 0; 0 when the quest has none.
    std::uint32_t BestMedal(std::uint32_t quest) const;
    // Every medal of the map takes its count; the quest is entered when absent.
    bool UpdateQuest(std::uint32_t quest, const MedalCounts& counts);
    RefWString Dump() const;

    HashTable<HashMapNode<std::uint32_t, MedalCounts>> quests;
};

// PrivateEncounterGroup (script value type 2617): a group's id, an enumeration word, the
// embedded encounter and a time. Its member list waits for the encounter member record.
class PrivateEncounterGroup {
public:
    PrivateEncounterGroup() = default;
    PrivateEncounterGroup(const PrivateEncounterGroup&) = default;
    PrivateEncounterGroup& operator=(const PrivateEncounterGroup&) = default;
    virtual ~PrivateEncounterGroup() = default;

    InstanceID groupId = kInvalidEntityInstanceID;
    std::uint32_t kind = 0;
    PrivateEncounterData encounter;
    std::uint32_t word = 0;
    double time = 0.0;
};
