// TwoTextRecord (script value type 3617): two texts that travel together, both empty
// when made. Saved as the first text's StringInfo form, then the second's.
#pragma once

#include "engine/shared/stringtable/StringInfo.h"

class Archive;

class TwoTextRecord {
public:
    TwoTextRecord() = default;
    void SetFirst(const StringInfo& text) { first = text; }
    void SetSecond(const StringInfo& text) { second = text; }
    void Serialize(Archive& archive);

    StringInfo first;
    StringInfo second;
};

// A new empty record, or null when memory runs out.
TwoTextRecord* CreateTwoTextRecord();
