/*
 * Keeps one reference-counted manager behind a file-local pointer: Create installs a new one, Get
 * lends it without adding a reference, and ReleaseGlobal drops it.
 */
#include "game/client/state/CompanionManager.h"

namespace {

CompanionManager* g_manager = nullptr;

} // namespace

std::uint32_t CompanionManager::Release() noexcept
{
    const std::uint32_t left = --m_references;
    if (left == 0) delete this;
    return left;
}

CompanionManager* CompanionManager::Get() noexcept
{
    return g_manager;
}

CompanionManager* CompanionManager::Create()
{
    auto* created = new CompanionManager();
    if (created != g_manager) {
        if (g_manager != nullptr) g_manager->Release();
        // The count is 1 from construction, 2 here, and 1 again after the closing Release, which
        // leaves just the global's reference.
        created->AddRef();
        g_manager = created;
    }
    created->Release();
    return g_manager;
}

bool CompanionManager::ReleaseGlobal() noexcept
{
    if (g_manager == nullptr) return false;
    CompanionManager* held = g_manager;
    g_manager = nullptr;
    held->Release();
    return true;
}
