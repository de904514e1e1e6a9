/*
 * Collects descriptors against a fixed array of rows and later passes them to TypeRegistry.
 * Contribute finds the row by id and fills the same index of the storage and flag arrays;
 * RegisterAll then walks the rows, so the order of contribution does not affect the order of
 * registration. The list allocates nothing: the three arrays come from the constructor's caller
 * and must hold m_count elements each.
 */
#include "engine/shared/interp/ValueTypeTable.h"

#include "engine/shared/interp/TypeRegistry.h"

std::int32_t ValueTypeContributionList::FindRow(std::uint32_t typeId) const noexcept
{
    for (std::uint32_t i = 0; i < m_count; ++i) {
        if (m_rows[i].typeId == typeId) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

bool ValueTypeContributionList::Contribute(const ValueTypeDescriptor& descriptor) noexcept
{
    const std::int32_t index = FindRow(descriptor.typeId);
    if (index < 0 || m_contributed[index]) {
        return false;
    }
    const ValueTypeTableRow& row = m_rows[index];
    // Flags are compared as truth values, so 1 and 2 agree. The size is not compared.
    if ((descriptor.boxed != 0) != (row.boxed != 0) || (descriptor.abstract != 0) != (row.abstract != 0) ||
        (descriptor.createOnLoad != 0) != (row.createOnLoad != 0)) {
        return false;
    }
    m_storage[index] = descriptor;
    m_contributed[index] = true;
    return true;
}

std::uint32_t ValueTypeContributionList::RegisterAll() const
{
    std::uint32_t refused = 0;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        // An id already in the registry counts as refused, so repeating the call without clearing
        // the registry reports those rows.
        if (m_contributed[i] && !TypeRegistry::Register(m_storage[i])) {
            ++refused;
        }
    }
    return refused;
}

std::uint32_t ValueTypeContributionList::GetPendingCount() const noexcept
{
    std::uint32_t pending = 0;
    for (std::uint32_t i = 0; i < m_count; ++i) {
        pending += m_contributed[i] ? 0u : 1u;
    }
    return pending;
}

void ValueTypeContributionList::ResetForTesting() noexcept
{
    for (std::uint32_t i = 0; i < m_count; ++i) {
        m_contributed[i] = false;
        m_storage[i] = ValueTypeDescriptor{};
    }
}
