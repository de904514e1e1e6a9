// Faulty data the game layer finds while an entity's scripts are at hand: the report goes to
// that entity's game script error handler with its level, so the scripts see their data's faults
// where they see their own. Without an entity, or when its scripts do not take the report, the
// data-error log keeps it.
#pragma once

#include <cstdint>

class WorldEntity;

void ReportDataError(const WorldEntity* context, std::int32_t level, const char* text);
