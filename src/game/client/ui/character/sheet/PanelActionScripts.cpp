/*
 * Turns numeric call ids into calls of the matching script functions, so that panels can take the
 * id as data. Callers reach the two switches through GetPanelActionScripts, which returns the
 * installed object or the built-in default. Both methods are virtual, so an installed object can
 * replace either one.
 */
#include "game/client/ui/character/sheet/PanelActionScripts.h"

#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

PanelActionScripts g_defaultActions;
// Never null: it starts at the default and SetPanelActionScripts turns null back into the default,
// so the getter dereferences it unchecked. The installed object is not owned and must stay alive
// until it is replaced.
PanelActionScripts* g_actions = &g_defaultActions;

} // namespace

// An id that is not listed does nothing and reports nothing, so a new action needs its own case
// here.
void PanelActionScripts::RunTargetAction(std::uint32_t callId, const WorldEntity* player, InstanceID target,
                                         std::int32_t extra)
{
    switch (callId) {
    case 0x00FD0062: InvokeEntityScript_00FD_0062(player, target); break;
    case 0x00FD0061: InvokeEntityScript_00FD_0061(player, target); break;
    case 0x00FD0029: InvokeEntityScript_00FD_0029(player, target); break;
    case 0x00FD002D: InvokeEntityScript_00FD_002D(player, target); break;
    case 0x00FD002A: InvokeEntityScript_00FD_002A(player, target); break;
    case 0x00FD002B: InvokeEntityScript_00FD_002B(player, target); break;
    case 0x00FD002F: InvokeEntityScript_00FD_002F(player, target); break;
    case 0x00FD002C: InvokeEntityScript_00FD_002C(player, target); break;
    case 0x00FD002E: InvokeEntityScript_00FD_002E(player, target); break;
    // The only call that uses extra; a negative value wraps to a large unsigned one, -1 becoming
    // 0xFFFFFFFF.
    case 0x00FD003A: InvokeEntityScript_00FD_003A(player, target, static_cast<std::uint32_t>(extra)); break;
    case 0x00FD003B: InvokeEntityScript_00FD_003B(player, target); break;
    case 0x00FD003D: InvokeEntityScript_00FD_003D(player, target); break;
    case 0x00FD0045: InvokeEntityScript_00FD_0045(player, target); break;
    case 0x00FD004C: InvokeEntityScript_00FD_004C(player, target); break;
    case 0x00FD005E: InvokeEntityScript_00FD_005E(player, target); break;
    case 0x00FD006B: InvokeEntityScript_00FD_006B(player, target); break;
    default: break;
    }
}

void PanelActionScripts::RequestFlag(std::uint32_t callId, const WorldEntity* player, bool value)
{
    // The script functions take the flag as a byte of 0 or 1.
    const auto flag = static_cast<std::uint8_t>(value ? 1 : 0);
    switch (callId) {
    case 0x00FD0001: InvokeEntityScript_00FD_0001(player, flag); break;
    case 0x00FD0024: InvokeEntityScript_00FD_0024(player, flag); break;
    case 0x00FD0026: InvokeEntityScript_00FD_0026(player, flag); break;
    case 0x00FD0023: InvokeEntityScript_00FD_0023(player, flag); break;
    case 0x00FD0036: InvokeEntityScript_00FD_0036(player, flag); break;
    case 0x00FD0025: InvokeEntityScript_00FD_0025(player, flag); break;
    case 0x00FD0027: InvokeEntityScript_00FD_0027(player, flag); break;
    case 0x00FD0028: InvokeEntityScript_00FD_0028(player, flag); break;
    default: break;
    }
}

void SetPanelActionScripts(PanelActionScripts* scripts)
{
    g_actions = scripts != nullptr ? scripts : &g_defaultActions;
}

PanelActionScripts& GetPanelActionScripts()
{
    return *g_actions;
}
