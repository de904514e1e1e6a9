// EncounterSelection (script value type 2745): a choice of encounter that game scripts fill:
// the encounter, an option, accepted values per attribute key, numbers by key, a count, a
// ready flag and the players taking part. What the option, numbers and count mean is up to
// the scripts.
//
// Copies keep every table's bucket count and chain order (nested value sets included) and
// are independent of the source. Saved form, no version or tag: encounter and option (4 bytes
// each), the attribute values in the prime-indexed map form with each value in the key-set
// form, the numbers in the map form with 4-byte values, the count (4 bytes), the ready flag
// (one byte, 0 or 1) and the players in the key-set form with 8-byte ids. Every table is
// emptied before it is read; a count beyond the bytes left records E_FAIL.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/records/containers/KeySetForm.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/encounter/EncounterFilter.h"

class Archive;

class EncounterSelection {
public:
    EncounterSelection() = default;
    bool HasNoOption() const noexcept { return option == 0; }
    void SetReady() noexcept { ready = true; }
    // False when the player is already listed (or cannot be added).
    bool AddPlayer(InstanceID player) { return players.InsertKey(player); }
    // The filter's accepted values for this encounter, when it has any; else nothing changes.
    void TakeAttributeValues(const EncounterFilter& filter);
    void Serialize(Archive& archive);

    std::uint32_t encounter = 0;
    std::uint32_t option = 0;
    KeySetTable attributeValues;
    WordHashTable numbers;
    std::uint32_t count = 0;
    bool ready = false;
    IdKeyHashSet players;
};
