/*
 * Keeps one process-wide pointer to the installed quantity prompts; the caller keeps ownership and
 * removes it before destroying it.
 */
#include "game/client/ui/items/containers/QuantityDialogs.h"

namespace {

QuantityDialogs* g_dialogs = nullptr;

} // namespace

QuantityDialogs* SetQuantityDialogs(QuantityDialogs* dialogs)
{
    QuantityDialogs* previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}

QuantityDialogs* GetQuantityDialogs()
{
    return g_dialogs;
}
