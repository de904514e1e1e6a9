// What the stat texts ask of the game scripts: the stat record of a stat id, the test that picks
// the stat's special tooltip and the percentage of a value. The default asks the game's script for
// the record; the test and the percentage have no call of their own and answer nothing, so the
// built tooltip shows. Tests install their own. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/stringtable/StringInfo.h"

struct StatRecord {
    float base = 0.0f, bonus = 0.0f, value = 0.0f, extra = 0.0f;
    StringInfo tooltip;
};

class StatTextServices {
public:
    virtual ~StatTextServices() = default;
    // False when the scripts give no record for the stat.
    virtual bool QueryStatRecord(std::int32_t statId, StatRecord& out) = 0;
    virtual bool TestStat(std::int32_t statId) = 0;
    virtual float StatPercentage(float value) = 0;
};

// The installed services; null restores the default.
void SetStatTextServices(StatTextServices* services);
StatTextServices& GetStatTextServices();
// The default: the game's script for the record.
StatTextServices& GetScriptStatTextServices();
