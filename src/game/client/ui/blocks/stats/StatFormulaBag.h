// The stat formula a game script hands over as a property bag: a base stat, an optional factor
// and a list of terms (a stat and an operation each). The bag comes from game data; whatever its
// shape, the reader answers a formula (possibly without a base) and never fails harder.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/stats/StatValueRegistry.h"

struct StatFormulaBagIds {
    static constexpr PropertyID kBaseStat = 0x10002F26, kFactor = 0x10003742, kTerms = 0x10002F21,
                                kTermStat = 0x10002F23, kTermOperation = 0x1000016A;
};

// A factor of another type than int ends the reading (base, factor 1, no terms); the first term
// lacking its stat or operation ends the list. An operation other than 2, 6, 7, 8 is kept and
// leaves the running value unchanged when applied.
StatFormula ParseStatFormulaBag(const PropertyValue& bag);
