// The text dump shared by the property sources of world objects: one "name = long form"
// line per property, or "No properties.\n" when the source has none.
#pragma once

#include "core/string/RefString.h"

class PropertyStore;

// What a property source offers the dump: filling a store with every property it holds.
class PropertySourceCollector {
public:
    virtual bool CollectProperties(PropertyStore& store) = 0;

protected:
    ~PropertySourceCollector() = default;
};

class PropertyCollection;

// One "name = long form" line per value in iteration order; a value whose name or text
// cannot be had prints as "0x<id> = ?".
void DumpCollection(const PropertyCollection& collection, RefString& out);
// Two blanks in front of every line: how a source nests the dump of its parts.
RefString IndentDumpLines(const RefString& text);

bool DumpPropertySource(PropertySourceCollector& source, RefString& out);
bool DumpPropertySourceW(PropertySourceCollector& source, RefWString& out);
