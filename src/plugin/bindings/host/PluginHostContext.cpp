/*
 * Keeps one plain pointer to the current context without owning it; a context replaced by a later
 * Install cannot clear its successor through Uninstall.
 */
#include "plugin/bindings/host/PluginHostContext.h"

namespace {
PluginHostContext* g_context = nullptr;
}

void PluginHostContext::Install(PluginHostContext* context) noexcept
{
    g_context = context;
}

void PluginHostContext::Uninstall(PluginHostContext* context) noexcept
{
    if (g_context == context) g_context = nullptr;
}

PluginHostContext* PluginHostContext::Get() noexcept
{
    return g_context;
}
