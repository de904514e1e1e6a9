/*
 * Installs a GUID generator that numbers its results through an atomic counter; it captures this,
 * so the destructor must replace it.
 */
#include "support/CountingGuids.h"

#include "platform/kernel/Uuid.h"

namespace testsupport {

CountingGuids::CountingGuids(std::uint32_t first) : m_first(first)
{
    platform::SetUuidGenerator([this] { return Nth(m_first + m_count.fetch_add(1)); });
}

CountingGuids::~CountingGuids()
{
    platform::SetUuidGenerator({});
}

GUID CountingGuids::Nth(std::uint32_t n)
{
    return MakeGuid(n, 0x0000, 0x4000, 0x8000, 0);
}

} // namespace testsupport
