/*
 * Keeps the scoreboard's values per row and tells the table what changed. Populate turns the
 * column source's keys into records and marks the source ready only when that succeeds.
 * ApplyChanges merges each incoming entry into its row and reports the columns it touched, and
 * GetValue answers from the same rows.
 */
#include "game/client/ui/hud/controllers/ScoreboardSource.h"

#include "game/client/records/text/TwoTextRecord.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

bool ScriptColumns(std::vector<DID>& keys)
{
    HashTable<HashMapNode<std::uint32_t, TwoTextRecord>> set(23);
    if (!InvokeScript_0E0C_0002(set)) return false;
    for (auto it = set.Begin(); it != set.End(); ++it) keys.push_back(it->key);
    return true;
}

ScoreboardSource::ColumnSource g_columns = &ScriptColumns;

} // namespace

void ScoreboardSource::SetColumnSource(ColumnSource source)
{
    g_columns = source != nullptr ? source : &ScriptColumns;
}

void ScoreboardSource::Populate()
{
    std::vector<DID> keys;
    if (!g_columns(keys)) return;
    for (DID key : keys) AddRecord(StatTableRecord(key));
    SetReady(true);
}

void ScoreboardSource::Clear()
{
    m_rows.clear();
}

bool ScoreboardSource::GetValue(std::uint64_t rowKey, std::uint32_t columnKey, PropertyValue& out)
{
    const auto row = m_rows.find(rowKey);
    return row != m_rows.end() && row->second.Get(columnKey, out);
}

void ScoreboardSource::ApplyChanges(const BattleStatUpdateBlob& changes)
{
    StatTableChangeList list;
    list.reserve(changes.entries.Count());
    for (const BattleStatEntry& entry : changes.entries) {
        m_rows[entry.player].MergeFrom(entry.stats);
        StatTableChange change;
        change.rowKey = entry.player;
        Buffer<std::uint32_t> ids;
        entry.stats.GetStatIDs(ids);
        change.columnKeys.assign(ids.begin(), ids.end());
        list.push_back(std::move(change));
    }
    // Sent after every entry is merged, so a table that reads back through GetValue on this notice
    // finds the new values.
    SendChanges(list);
}
