// What an entity's short text notice carries: the text to show and a second text beside it. The
// notice hands it over for the call only.
#pragma once

#include "engine/shared/stringtable/StringInfo.h"

struct EntityTextRecord {
    StringInfo text;
    StringInfo second;
};
