#include "game/client/ui/gameplay/controlled/SkillSlotScripts.h"

#include "core/time/Clock.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

SkillSlotScripts g_defaultSkillScripts;
SkillSlotScripts* g_skillScripts = &g_defaultSkillScripts;

} // namespace

bool SkillSlotScripts::LoadInfo(std::uint32_t skill, SkillInfo& out)
{
    out = SkillInfo();
    out.id = skill;
    return skill != 0;
}

bool SkillSlotScripts::State(InstanceID, std::uint32_t, std::uint32_t&)
{
    return false;
}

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

bool SkillSlotScripts::CanUse(InstanceID, std::uint32_t)
{
    return false;
}

float SkillSlotScripts::Range(InstanceID, std::uint32_t)
{
    return 0.0f;
}

void SkillSlotScripts::Use(InstanceID, std::uint32_t) {}

void SkillSlotScripts::ToggleOff(InstanceID, std::uint32_t) {}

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

void SkillSlotScripts::Set(SkillSlotScripts* scripts)
{
    g_skillScripts = scripts != nullptr ? scripts : &g_defaultSkillScripts;
}
