// VolumeMonitorRecord: what a script fills in about a volume monitor's damage (script value
// type 197): the damage reports of the two sides, the words and word pairs that tell the
// monitor what it concerns, a real, and the id and reference word the engine fills in.
//
// A record is a value: copying copies both reports. Serialize writes every member in
// declaration order; a short or malformed read leaves the record as it was and the archive
// in error.
#pragma once

#include <array>
#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/component/damage/DamageReport.h"

class Archive;

struct VolumeMonitorRecord {
    // The words a script sets one at a time, in the order of their setters.
    enum Word : std::uint32_t { kWordA, kWordB, kWordC, kWordD, kWordE, kWordCount };

    std::uint32_t firstWord = 0;
    std::array<std::uint32_t, 2> objectWords{};
    std::array<std::uint32_t, 2> secondPair{};
    std::array<std::uint32_t, kWordCount> words{};
    float real = 0.0f;
    std::uint32_t referenceWord = 0;
    InstanceID id = kInvalidEntityInstanceID;
    DamageReport first;
    DamageReport second;

    void Serialize(Archive& archive);
};
