/*
 * Passes the vitals panel's questions and actions on to numbered game scripts and hands their
 * results back as plain C++ values; DisplayState asks the name colour rules instead. Callers go
 * through GetVitalsPanelScripts, which returns the default object until SetVitalsPanelScripts
 * installs another.
 */
#include "game/client/ui/vitals/VitalsPanelScripts.h"

#include "engine/shared/interp/stubs/EngineScriptStubs.h"
#include "game/client/records/encounter/MemberData.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/NameColorRules.h"

namespace {
VitalsPanelScripts g_defaultPanelScripts;
VitalsPanelScripts* g_panelScripts = &g_defaultPanelScripts;
} // namespace

bool VitalsPanelScripts::StatusMarker(InstanceID id) { return InvokeScript_0123_0025(id); }

InstanceID VitalsPanelScripts::FirstTargetCandidate(WorldEntity* player) { return InvokeScript_0187_0002(player); }

InstanceID VitalsPanelScripts::SecondTargetCandidate(WorldEntity* player) { return InvokeScript_0187_003B(player); }

// The result only tells whether there was an entity; without one, out is untouched.
bool VitalsPanelScripts::DisplayState(WorldEntity* entity, std::uint32_t& out)
{
    if (entity == nullptr) return false;
    out = GetEntityNameColorCode(entity);
    return true;
}

std::uint32_t VitalsPanelScripts::MaxLevel() { return InvokeScript_0DB4_0001(); }

// True only when the script ran to its end; on false, start and end must not be used.
bool VitalsPanelScripts::LevelRange(std::uint32_t level, std::uint64_t& start, std::uint64_t& end)
{
    return InvokeScript_0DB4_0003(static_cast<std::int32_t>(level), start, end) == RunStatus::Finished;
}

std::uint32_t VitalsPanelScripts::EventMaximum() { return InvokeScript_0DA0_0003(); }

// The copy is ordered, so callers walk the keys in ascending order. Should a key repeat, emplace
// keeps its first value.
std::map<std::uint32_t, std::uint32_t> VitalsPanelScripts::EventValues()
{
    const WordMap values = InvokeScript_0DA0_0002();
    std::map<std::uint32_t, std::uint32_t> out;
    for (auto it = values.Begin(); it != values.End(); ++it) out.emplace(it->key, it->value);
    return out;
}

bool VitalsPanelScripts::MemberRecord(InstanceID id, MemberData& record) { return InvokeScript_011C_001B(id, record); }

void VitalsPanelScripts::NameAction(InstanceID id, const StringInfo& name) { InvokeScript_0004_0001(id, name); }

bool VitalsPanelScripts::BadgeScript() { return InvokeScript_0123_0003(); }

void VitalsPanelScripts::Target(WorldEntity* player, InstanceID target) { InvokeEntityScript_01D6_0001(player, target); }

bool VitalsPanelScripts::ActionEnabled(WorldEntity* target) { return InvokeEntityScript_0124_0009(target); }

bool VitalsPanelScripts::ActionOn(WorldEntity* target) { return InvokeEntityScript_0124_0002(target); }

void VitalsPanelScripts::ActionShown(std::int32_t value) { InvokeScript_0126_0001(value); }

bool VitalsPanelScripts::DisplayName(WorldEntity* target, StringInfo& out)
{
    // The null test comes first, so the script does not run without a target.
    return target != nullptr && InvokeScript_0199_0003(target, out) == RunStatus::Finished;
}

// Null brings the default back. The pointer is not owned: an installed object must stay alive
// until another call replaces it, and references fetched earlier still name the old object.
void SetVitalsPanelScripts(VitalsPanelScripts* scripts) { g_panelScripts = scripts != nullptr ? scripts : &g_defaultPanelScripts; }

VitalsPanelScripts& GetVitalsPanelScripts() { return *g_panelScripts; }
