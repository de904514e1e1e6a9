/*
 * Keeps one process-wide pointer to the installed input method back end, with a do-nothing object
 * standing in while it is null.
 */
#include "platform/ime/Ime.h"

namespace platform {
namespace {

ImeBackend g_nullBackend;
ImeBackend* g_backend = nullptr;

} // namespace

ImeBackend& GetImeBackend() noexcept
{
    return g_backend != nullptr ? *g_backend : g_nullBackend;
}

void SetImeBackend(ImeBackend* backend) noexcept
{
    g_backend = backend;
}

} // namespace platform
