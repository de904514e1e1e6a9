/*
 * Keeps the one installed services pointer and ties a table's acquire and release to the lifetime
 * of a StringTableRef.
 */
#include "engine/shared/stringtable/StringTableServices.h"

namespace stringtableservices_detail {
StringTableServices* g_services = nullptr;
} // namespace stringtableservices_detail

StringTableServices* GetStringTableServices() { return stringtableservices_detail::g_services; }
void SetStringTableServices(StringTableServices* services) { stringtableservices_detail::g_services = services; }

StringTableRef::StringTableRef(std::uint32_t did)
{
    StringTableServices* services = GetStringTableServices();
    if (services != nullptr && did != kInvalidDID) m_table = services->AcquireStringTable(did);
}

StringTableRef::~StringTableRef()
{
    // Release goes through the services installed at this moment, so those that loaded the table
    // must stay installed while holders exist.
    if (m_table != nullptr) {
        if (StringTableServices* services = GetStringTableServices()) services->ReleaseStringTable(m_table);
    }
}
