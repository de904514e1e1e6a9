// OptionAllocationSource: what an option allocation panel reads of the object it watches (the
// rank tree it holds as its sub-panel): the object's record, its count, the value of each option
// key and the values waiting to be confirmed.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "engine/shared/property/PropertyCollection.h"

// What the panel reads of its watched object.
class OptionAllocationSource {
public:
    virtual ~OptionAllocationSource() = default;
    virtual std::int32_t GetRecord() const = 0;
    virtual std::int32_t GetCount() const = 0;
    virtual bool GetOptionValue(std::uint32_t key, std::int32_t& out) const = 0;
    // The values waiting to be confirmed, by option key; false when there are none.
    virtual bool GetPendingValues(HashTable<HashMapNode<std::uint32_t, PropertyCollection>>& out) const = 0;
};
