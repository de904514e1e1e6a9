// ScoreboardSource: the data behind the scoreboard's stat table: one set of values per row (a
// 64-bit row id), filled by the change lists the local player's notice 0x1000045F delivers.
// Applying a list creates the rows it names, merges their values and raises the table's change
// notice (0x10000468) with exactly the value ids each entry carried. Its columns are the keys
// the column script (0x0E0C0002) gives; a failed script leaves the source not ready, and the
// table then refuses it. Reference counted like every stat table source. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/client/records/battle/BattleStatRecords.h"
#include "game/client/ui/blocks/stats/StatTableSource.h"

class ScoreboardSource final : public StatTableSource {
public:
    // The column keys; false when the script gives none. Replaceable for tests (null: default).
    using ColumnSource = bool (*)(std::vector<DID>& keys);
    static void SetColumnSource(ColumnSource source);

    void Populate() override;
    void Clear();
    bool GetValue(std::uint64_t rowKey, std::uint32_t columnKey, PropertyValue& out) override;

    // Merges every entry into its row (made when absent) and raises the change notice.
    void ApplyChanges(const BattleStatUpdateBlob& changes);
    std::size_t RowCount() const { return m_rows.size(); }

private:
    ~ScoreboardSource() override = default;

    std::unordered_map<std::uint64_t, BattleStatData> m_rows;
};
