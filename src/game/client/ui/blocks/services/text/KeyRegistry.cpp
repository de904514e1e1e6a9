/*
 * Keeps the pointer to the one installed registry without owning it; installing another replaces
 * it and deletes nothing.
 */
#include "game/client/ui/blocks/services/text/KeyRegistry.h"

namespace {

KeyRegistry* g_keyRegistry = nullptr;

} // namespace

KeyRegistry* KeyRegistry::Get()
{
    return g_keyRegistry;
}

void KeyRegistry::Install(KeyRegistry* registry)
{
    g_keyRegistry = registry;
}

void KeyRegistry::Uninstall(const KeyRegistry* registry)
{
    if (g_keyRegistry == registry) g_keyRegistry = nullptr;
}
