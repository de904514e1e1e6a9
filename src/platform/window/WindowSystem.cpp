/*
 * Keeps the current window back end and text sink as two plain process-wide pointers; setting one
 * replaces the pointer and never deletes the old object.
 */
#include "platform/window/WindowSystem.h"

#include "platform/window/NullWindowSystem.h"

namespace platform {

namespace {
WindowSystem* g_installedWindowSystem = nullptr;
TextEventSink* g_textEventSink = nullptr;
} // namespace

TextEventSink* GetTextEventSink()
{
    return g_textEventSink;
}

void SetTextEventSink(TextEventSink* sink)
{
    g_textEventSink = sink;
}

WindowSystem& GetWindowSystem()
{
    if (g_installedWindowSystem != nullptr) return *g_installedWindowSystem;
    // Built on the first call that finds nothing installed; the same object, state included,
    // answers again after a later uninstall.
    static NullWindowSystem headless;
    return headless;
}

bool HasInstalledWindowSystem()
{
    return g_installedWindowSystem != nullptr;
}

void SetWindowSystem(WindowSystem* system)
{
    g_installedWindowSystem = system;
}

} // namespace platform
