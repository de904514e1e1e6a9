// ValueTypeTable: the rows of a value-type id table and the descriptors libraries contribute.
//
// Each value-type id space is one checked-in table; a generator turns it into an array of
// ValueTypeTableRow in registration order. The library that owns a payload class contributes
// its descriptor through an explicit Register...() function in the start-up list; the
// registration routine then registers the contributed rows in table order. A row nobody
// contributed stays unregistered, so TypeRegistry::Get answers null for it, as for any
// unknown type.
#pragma once

#include <cstdint>

#include "engine/shared/interp/ValueTypeDescriptor.h"

struct ValueTypeTableRow {
    std::uint32_t typeId;
    std::int32_t size;          // payload bytes as the table records them
    std::uint8_t boxed;
    std::uint8_t abstract;
    std::uint8_t createOnLoad;
    const char* family;         // adapter family
    const char* payloadClass;
    const char* owner;          // owning library
};

class ValueTypeContributionList {
public:
    ValueTypeContributionList(const ValueTypeTableRow* rows, std::uint32_t count, ValueTypeDescriptor* storage,
                              bool* contributed) noexcept
        : m_rows(rows), m_count(count), m_storage(storage), m_contributed(contributed)
    {
    }

    // Keeps a copy of the descriptor for its row. False when the table has no row of its id,
    // the row is already contributed, or the descriptor's flags differ from the row's.
    bool Contribute(const ValueTypeDescriptor& descriptor) noexcept;
    // Registers every contributed row in table order; returns how many were refused.
    std::uint32_t RegisterAll() const;

    std::uint32_t GetCount() const noexcept { return m_count; }
    const ValueTypeTableRow& GetRow(std::uint32_t index) const noexcept { return m_rows[index]; }
    bool IsContributed(std::uint32_t index) const noexcept { return m_contributed[index]; }
    std::int32_t FindRow(std::uint32_t typeId) const noexcept;
    std::uint32_t GetPendingCount() const noexcept;
    void ResetForTesting() noexcept;

private:
    const ValueTypeTableRow* m_rows;
    std::uint32_t m_count;
    ValueTypeDescriptor* m_storage;
    bool* m_contributed;
};

ValueTypeContributionList& EngineValueTypeContributions();
inline bool ContributeEngineValueType(const ValueTypeDescriptor& descriptor)
{
    return EngineValueTypeContributions().Contribute(descriptor);
}
