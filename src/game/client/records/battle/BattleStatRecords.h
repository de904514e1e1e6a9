// The statistics of a battle as game scripts hand them to the game UI: BattleStatData (type
// 3621), one participant's statistics as statistic id -> property value, and
// BattleStatUpdateBlob (type 3600), a batch of per-player statistics in insertion order.
//
// Copies keep the source's bucket count and chain order and share the values' payloads.
// Saved forms, no version or tag:
//   - BattleStatData: the map in the prime-indexed form (index byte, variable-length count,
//     then per entry the 4-byte statistic id and the property value's own form); the map is
//     emptied before it is read;
//   - BattleStatUpdateBlob: a 4-byte entry count, then per entry the player's 8-byte id and its
//     statistics. A count whose entries cannot fit in the bytes left records E_FAIL and leaves
//     the entries as they were; otherwise the batch holds exactly that many entries (new ones
//     with the invalid id and no statistics) and reading stops at the first archive error.
#pragma once

#include <cstdint>
#include <span>

#include "core/container/Buffer.h"
#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/battle/PropertyMapOps.h"

class Archive;
class StringInfo;

class BattleStatData {
public:
    // Properties the typed combines bind their value to.
    static constexpr PropertyID kIntStat = 0x10004FEB;
    static constexpr PropertyID kFloatStat = 0x10004FF3;
    static constexpr PropertyID kTextStat = 0x10004FF1;

    BattleStatData() = default;
    bool IsEmpty() const noexcept { return stats.IsEmpty(); }
    // The statistics have no text form.
    RefWString GetDebugText() const { return RefWString(); }

    // Ops 1 replace, 2 add, 3 keep the smaller, 4 keep the greater (PropertyMapOps.h); a new
    // statistic takes the value whatever the op.
    bool Combine(std::uint32_t statId, std::int32_t op, const PropertyValue& value);
    // A value of the statistic's property (its default when that property has another type).
    bool CombineInt(std::uint32_t statId, std::int32_t op, std::int32_t value);
    bool CombineFloat(std::uint32_t statId, std::int32_t op, float value);
    bool CombineText(std::uint32_t statId, std::int32_t op, const StringInfo& value);

    // False (out untouched) when absent or of another type.
    bool Get(std::uint32_t statId, PropertyValue& out) const;
    bool GetInt(std::uint32_t statId, std::int32_t& out) const;
    bool GetFloat(std::uint32_t statId, float& out) const;
    bool GetText(std::uint32_t statId, StringInfo& out) const;
    // The target emptied, then each listed statistic this map holds, in list order.
    void CopySelectedTo(std::span<const std::uint32_t> statIds, BattleStatData& target) const;
    // Every statistic of the other map assigned into this one.
    void MergeFrom(const BattleStatData& other);
    // Exactly the statistic ids, in the map's order.
    void GetStatIDs(Buffer<std::uint32_t>& out) const;

    void Serialize(Archive& archive);

    StatValueTable stats;
};

struct BattleStatEntry {
    // The id, the map's index byte and a one-byte entry count: the fewest bytes an entry takes.
    static constexpr std::uint32_t kMinSavedBytes = 10;

    BattleStatEntry() = default;

    void Serialize(Archive& archive);

    InstanceID player = kInvalidEntityInstanceID;
    BattleStatData stats;
};

class BattleStatUpdateBlob {
public:
    BattleStatUpdateBlob() = default;
    BattleStatUpdateBlob(const BattleStatUpdateBlob&) = default;
    BattleStatUpdateBlob& operator=(const BattleStatUpdateBlob&) = default;
    virtual ~BattleStatUpdateBlob() = default;

    // Appends a copy of the statistics; false when the batch cannot grow.
    bool Add(InstanceID player, const BattleStatData& stats);
    bool IsEmpty() const noexcept { return entries.Count() == 0; }
    // "BattleStatUpdateBlob:" then " <empty>", or per entry the player as 0x%016X and the
    // statistics (which have no text form), closed by a line end.
    RefWString GetDebugText() const;
    void Serialize(Archive& archive);

    Buffer<BattleStatEntry> entries;
};
