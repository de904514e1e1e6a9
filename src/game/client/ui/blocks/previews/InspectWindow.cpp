/*
 * Holds one program-wide factory pointer: installing replaces the former one, null removes it, and
 * each window made belongs to the caller.
 */
#include "game/client/ui/blocks/previews/InspectWindow.h"

namespace {

InspectWindowFactory g_inspectWindowFactory = nullptr;

} // namespace

void SetInspectWindowFactory(InspectWindowFactory factory)
{
    g_inspectWindowFactory = factory;
}

bool HasInspectWindowFactory()
{
    return g_inspectWindowFactory != nullptr;
}

std::unique_ptr<InspectWindow> MakeInspectWindow()
{
    return g_inspectWindowFactory != nullptr ? g_inspectWindowFactory() : nullptr;
}
