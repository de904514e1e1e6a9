/*
 * Keeps the pointer to the one installed registry without owning it, and looks names up by key. A
 * failed lookup leaves the caller's name as it was.
 */
#include "game/client/ui/blocks/services/text/NameRegistry.h"

namespace {

NameRegistry* g_registry = nullptr;

} // namespace

NameRegistry* NameRegistry::Get()
{
    return g_registry;
}

void NameRegistry::Install(NameRegistry* registry)
{
    g_registry = registry;
}

void NameRegistry::Uninstall(const NameRegistry* registry)
{
    if (g_registry == registry) g_registry = nullptr;
}

bool NameRegistry::FindName(std::uint32_t key, RefWString& name) const
{
    const auto found = m_names.find(key);
    if (found == m_names.end()) return false;
    name = found->second;
    return true;
}
