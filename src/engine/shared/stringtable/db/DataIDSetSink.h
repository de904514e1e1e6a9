// DataIDSetSink: collects the data ids a text depends on into a DataIDSet, so that objects
// holding texts (string tables, grammar records, StringInfo property values) report the
// tables their texts need in their dependency lists.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/stringtable/StringTableServices.h"

class DataIDSetSink final : public StringInfoDependencySink {
public:
    explicit DataIDSetSink(DataIDSet& set) : m_set(set) {}
    void Add(std::uint32_t did, std::uint32_t dataType) override { m_set.Add(DataID(did, dataType), 0); }

private:
    DataIDSet& m_set;
};
