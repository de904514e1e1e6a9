// GameRecord: one record of the player's record list as the record panels read it: its id, the
// reason it cannot be requested now (0 for none), the flag word whose bits file it under
// categories (0x80F) and groups (0xF0, 0x700), an exclusion byte and the records it needs first
// (each with a flag word), and its option state: per option (named by its DataID), the values
// the record locks, which the record panels never offer for it.
//
// The record notice carries these records in the encounter-choice form: its encounter is the
// id, its option the blocking reason, its numbers the prerequisites with their flag words, its
// count the flag word, its ready byte the exclusion and its attribute values the locked values
// per option.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class EncounterSelection;

struct GameRecord {
    std::uint32_t id = 0;
    std::uint32_t blockingReason = 0;
    std::uint32_t flags = 0;
    std::uint8_t excluded = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> prerequisites;
    std::map<std::uint32_t, std::vector<std::uint32_t>> lockedOptions;

    // The values the record locks for the option; none when it holds no entry for it.
    const std::vector<std::uint32_t>* LockedValues(std::uint32_t option) const
    {
        const auto found = lockedOptions.find(option);
        return found != lockedOptions.end() ? &found->second : nullptr;
    }
};

// The record of one entry of the record notice.
GameRecord GameRecordFromNotice(const EncounterSelection& carried);
