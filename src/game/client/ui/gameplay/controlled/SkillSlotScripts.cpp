/*
 * Answers the skill slots' questions by running role-table scripts on the local player, or with
 * fixed failure values where no script is wired up. RunSkillScript does the shared work: look up
 * the id, push the arguments, run, and hand the finished call to a small reader that pops the
 * result. Callers reach the answers through Get, and Set can swap in a subclass that overrides
 * them.
 */
#include "game/client/ui/gameplay/controlled/SkillSlotScripts.h"

#include "core/time/Clock.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/interp/stubs/ScriptStub.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/gameplay/controlled/ControlledRoleIds.h"

namespace {

SkillSlotScripts g_defaultSkillScripts;
// Never null, so Get can dereference it unchecked; Set puts the default back when given null.
SkillSlotScripts* g_skillScripts = &g_defaultSkillScripts;

// A skill script filed in the role table, run on the local player with (entity, skill); false
// when it is not filed, there is no player or the run did not finish.
template <class Answer> bool RunSkillScript(SkillScript script, InstanceID entity, std::uint32_t skill, Answer answer)
{
    const std::uint32_t id = GetControlledRoleIds()[script];
    const WorldEntity* player = GetLocalPlayerEntity();
    // An id of 0 marks a role with no script filed.
    if (id == 0 || player == nullptr) return false;
    ScriptStub call(id, player);
    // The last argument first.
    call.PushWord(skill);
    call.Push64(entity, InterpTag::Int64);
    call.PushSelf();
    call.Run();
    if (!call.Finished()) return false;
    // The reader runs only after a finished call and while the stub still exists, so on failure
    // the caller's own default stands.
    answer(call);
    return true;
}

} // namespace

// Fills in the id alone. All else keeps its defaults, so such a skill has no name, cooldown group
// or range mode. Skill 0 fails, though out is still overwritten.
bool SkillSlotScripts::LoadInfo(std::uint32_t skill, SkillInfo& out)
{
    out = SkillInfo();
    out.id = skill;
    return skill != 0;
}

// On false, state keeps the value the caller gave it.
bool SkillSlotScripts::State(InstanceID entity, std::uint32_t skill, std::uint32_t& state)
{
    return RunSkillScript(SkillScript::State, entity, skill, [&](ScriptStub& call) { state = call.PopWord(); });
}

// Writes neither start nor length, so the caller must not read them as an answer after false.
bool SkillSlotScripts::Cooldown(InstanceID, std::uint32_t, double&, double&)
{
    return false;
}

bool SkillSlotScripts::GroupCooldown(InstanceID, std::uint32_t, double&, double&)
{
    return false;
}

bool SkillSlotScripts::Induction(InstanceID, std::uint32_t, SkillInduction&)
{
    return false;
}

// A script that could not run counts as not usable.
bool SkillSlotScripts::CanUse(InstanceID entity, std::uint32_t skill)
{
    bool usable = false;
    RunSkillScript(SkillScript::CanUse, entity, skill, [&](ScriptStub& call) { usable = call.PopBool(); });
    return usable;
}

// Falls back to 0, which puts any positive distance out of range for a skill with a range mode.
float SkillSlotScripts::Range(InstanceID entity, std::uint32_t skill)
{
    float range = 0.0f;
    RunSkillScript(SkillScript::Range, entity, skill, [&](ScriptStub& call) { range = call.PopFloat(); });
    return range;
}

// Nothing is popped or returned, so the caller is not told whether the script ran.
void SkillSlotScripts::Use(InstanceID entity, std::uint32_t skill)
{
    RunSkillScript(SkillScript::Use, entity, skill, [](ScriptStub&) {});
}

void SkillSlotScripts::ToggleOff(InstanceID entity, std::uint32_t skill)
{
    RunSkillScript(SkillScript::ToggleOff, entity, skill, [](ScriptStub&) {});
}

bool SkillSlotScripts::SkillBarSwitch()
{
    return false;
}

double SkillSlotScripts::Now()
{
    return GetCurrentTimeSeconds();
}

bool SkillSlotScripts::MayOperate(InstanceID entity)
{
    return InvokeScript_0EDD_0005(entity);
}

void SkillSlotScripts::PanelClosed(InstanceID entity)
{
    InvokeScript_0EDD_0006(entity);
}

SkillSlotScripts& SkillSlotScripts::Get()
{
    return *g_skillScripts;
}

// Keeps the bare pointer without taking ownership: the object must stay alive until another is
// set.
void SkillSlotScripts::Set(SkillSlotScripts* scripts)
{
    g_skillScripts = scripts != nullptr ? scripts : &g_defaultSkillScripts;
}
