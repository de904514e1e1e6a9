// The members of the character stat display family: for each registered class id, how it builds
// its text and tooltip, its tokens, the script functions it asks, its gate and the player
// properties it watches besides the common ones. One constant table; the stat display bodies
// look their class up in it.
#pragma once

#include <cstdint>
#include <span>

#include "engine/shared/property/PropertyValue.h"

enum class StatBehaviour : std::uint8_t {
    Plain,          // value and the layout's fixed tooltip
    Scaled,         // scaled tooltip from a conversion
    StepPercent,    // percentage of a stepped conversion
    Combined,       // value with percentage lines
    Breakdown,      // base, modifier and difference
    ModifierLines,  // breakdown followed by one line per modifier entry
    Gated,          // breakdown shown only while the player's gate is set
    Fraction,       // breakdown replaced by the fraction of the rating
    ScaledModifier, // one scaled line per modifier entry
    FixedModifier,  // two fixed modifier lines
};

struct StatMember {
    std::uint32_t classId;
    StatBehaviour behaviour;
    bool breakdown;            // reads base and modifier ids and listens to the second property twice
    bool withLevel;            // the scaled tooltip names the level
    bool extraLessOne;         // the scaled tooltip lowers the conversion's second value by 1
    std::uint32_t token;       // the tooltip's token (T), 0 where the behaviour fixes it
    std::uint32_t lockedToken; // the tooltip while the gate is clear (L)
    PropertyID gate;           // the player's boolean gate (G), 0 for none
    std::uint32_t convert;     // the script of ConvertValue, 0 for none
    std::uint32_t fraction;    // the script of RatingToFraction, 0 for none (-1 answered)
    std::uint32_t parts;       // the four-value script (S) of a gated member
    std::span<const PropertyID> watched;
};

std::span<const StatMember> StatMembers();
// The row of a class id; null for an id outside the family.
const StatMember* FindStatMember(std::uint32_t classId);
