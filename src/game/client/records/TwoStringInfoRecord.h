// TwoStringInfoRecord: two texts that travel together, both empty when made.
#pragma once

#include "engine/shared/stringtable/StringInfo.h"

class TwoStringInfoRecord {
public:
    TwoStringInfoRecord() = default;

    StringInfo first;
    StringInfo second;
};

// A new empty record, or null when memory runs out.
TwoStringInfoRecord* CreateTwoStringInfoRecord();
