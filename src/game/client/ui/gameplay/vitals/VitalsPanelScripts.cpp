/*
 * Sends the vitals panel's questions and actions to generated script stubs, each through a virtual
 * method that a substitute object can override. Callers go through GetVitalsPanelScripts, which
 * returns whichever object is current.
 */
#include "game/client/ui/gameplay/vitals/VitalsPanelScripts.h"

#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {
VitalsPanelScripts g_defaultPanelScripts;
VitalsPanelScripts* g_panelScripts = &g_defaultPanelScripts;
} // namespace

bool VitalsPanelScripts::BadgeScript() { return InvokeScript_0123_0003(); }

void VitalsPanelScripts::Target(WorldEntity* player, InstanceID target) { InvokeEntityScript_01D6_0001(player, target); }

bool VitalsPanelScripts::ActionEnabled(WorldEntity* target) { return InvokeEntityScript_0124_0009(target); }

bool VitalsPanelScripts::ActionOn(WorldEntity* target) { return InvokeEntityScript_0124_0002(target); }

void VitalsPanelScripts::ActionShown(std::int32_t value) { InvokeScript_0126_0001(value); }

// Null is turned into the default here, which is why the getter can dereference without a check.
void SetVitalsPanelScripts(VitalsPanelScripts* scripts) { g_panelScripts = scripts != nullptr ? scripts : &g_defaultPanelScripts; }

VitalsPanelScripts& GetVitalsPanelScripts() { return *g_panelScripts; }
