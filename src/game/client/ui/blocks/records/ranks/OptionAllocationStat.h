// OptionAllocationStat: what an option allocation panel tells the stat element of each of its
// rows (the reward list of the row's option): the record the scripts give for the option, the
// option's value as the watched object holds it, and the panel's search text.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"

class OptionAllocationStat {
public:
    virtual ~OptionAllocationStat() = default;
    // The record the game scripts name for the row's option.
    virtual void SetStatRecord(DID record) = 0;
    virtual void SetStatValue(std::int32_t value) = 0;
    virtual void SetStatText(const StringInfo& text) = 0;
};
