// What the skill slots and the controlled entity panel ask the game: the skill-info loader, the
// skill scripts (state, cooldowns, induction, may it be used, its range, using it and toggling it
// off; always with the local player, the entity and the skill), the operate checks and the game
// clock. The state, may-use, range, use and toggle-off scripts run when the role table
// (ControlledRoleIds) files them; the rest, and any not filed, answer as a failed script call does
// (-1 times, no state, not usable); the operate checks and the clock call the game. Tests install
// their own. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

// The skill's description record.
struct SkillInfo {
    std::uint32_t id = 0;
    StringInfo name;
    std::uint32_t cooldownGroup = 0;
    std::vector<std::uint32_t> playerProperties, entityProperties;
    std::int32_t rangeMode = 0;
    std::uint32_t rangeProperty = 0;
    std::uint32_t firstData = 0, secondData = 0;
    bool showsCooldown = false, showsAsToggle = false;
};

// A running induction (channelling).
struct SkillInduction {
    double length = 0.0, elapsed = 0.0, remaining = 0.0;
    bool ownedByPlayer = false;
};

class SkillSlotScripts {
public:
    virtual ~SkillSlotScripts() = default;
    virtual bool LoadInfo(std::uint32_t skill, SkillInfo& out);
    virtual bool State(InstanceID entity, std::uint32_t skill, std::uint32_t& state);
    // (start, length); false leaves both at -1.
    virtual bool Cooldown(InstanceID entity, std::uint32_t skill, double& start, double& length);
    virtual bool GroupCooldown(InstanceID entity, std::uint32_t group, double& start, double& length);
    virtual bool Induction(InstanceID entity, std::uint32_t skill, SkillInduction& out);
    virtual bool CanUse(InstanceID entity, std::uint32_t skill);
    virtual float Range(InstanceID entity, std::uint32_t skill);
    virtual void Use(InstanceID entity, std::uint32_t skill);
    virtual void ToggleOff(InstanceID entity, std::uint32_t skill);
    // The skill bar's global switch.
    virtual bool SkillBarSwitch();
    virtual double Now();
    // The controlled entity panel's operate check (0x0EDD0005) and closed script (0x0EDD0006).
    virtual bool MayOperate(InstanceID entity);
    virtual void PanelClosed(InstanceID entity);

    static SkillSlotScripts& Get();
    // Null restores the default.
    static void Set(SkillSlotScripts* scripts);
};
