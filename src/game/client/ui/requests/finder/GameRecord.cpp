/*
 * Turns one notice entry into a GameRecord that owns plain copies of its numbers.
 */
#include "game/client/ui/requests/finder/GameRecord.h"

#include "game/client/records/encounter/EncounterSelection.h"

GameRecord GameRecordFromNotice(const EncounterSelection& carried)
{
    GameRecord record;
    record.id = carried.encounter;
    record.blockingReason = carried.option;
    record.flags = carried.count;
    record.excluded = carried.ready ? 1 : 0;
    for (auto it = carried.numbers.Begin(); it != carried.numbers.End(); ++it)
        record.prerequisites.emplace_back(it->key, it->value);
    for (auto it = carried.attributeValues.Begin(); it != carried.attributeValues.End(); ++it) {
        // Taking the reference creates the entry at once, so an option listed without values makes
        // LockedValues answer an empty vector, not null.
        std::vector<std::uint32_t>& locked = record.lockedOptions[it->key];
        for (auto value = it->value.Begin(); value != it->value.End(); ++value)
            locked.push_back(value->key);
    }
    return record;
}
