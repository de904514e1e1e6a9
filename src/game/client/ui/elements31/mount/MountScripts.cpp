/*
 * Hands out the installed mount scripts or a static default, which turns a mount value into two
 * ids through a script stub.
 */
#include "game/client/ui/elements31/mount/MountScripts.h"

#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

MountScripts g_defaultMountScripts;
MountScripts* g_mountScripts = nullptr;

} // namespace

void SetMountScripts(MountScripts* scripts)
{
    g_mountScripts = scripts;
}

MountScripts& GetMountScripts()
{
    return g_mountScripts != nullptr ? *g_mountScripts : g_defaultMountScripts;
}

void MountScripts::ResolveMountIds(std::int32_t value, std::uint64_t& first, std::uint64_t& second)
{
    std::uint64_t a = 0, b = 0;
    // A failed run zeroes both ids, even if it had already filled one.
    if (InvokeScript_0D8E_001C(value, a, b) != RunStatus::Finished) a = b = 0;
    first = a;
    second = b;
}
