// What the skill slots and the controlled entity panel ask the game: the skill-info loader, the
// skill scripts (state, cooldowns, induction, may it be used, its range, using it and toggling it
// off; always with the local player, the entity and the skill), the operate checks and the game
// clock. The scripts run when the role table (ControlledRoleIds) files them; one not filed, or a
// run that does not finish, answers as a failed script call does (-1 times, no state, not
// usable); the operate checks and the clock call the game. Tests install their own. Main thread
// only.
//
// The scripts' answers. Each runs on the local player with (entity, skill); by-reference answers
// follow in the order given, the first one pushed nearest the skill:
//   state          -> word
//   may-use        -> bool
//   range          -> float
//   use, toggle-off   (nothing)
//   cooldown       (entity, skill, &start, &length): two doubles, seconds of the game clock;
//                  both start at -1, so a script that writes nothing reports no cooldown
//   group cooldown (entity, group, &start, &length): the same for the group's DataID
//   induction      (entity, skill, &length, &elapsed, &remaining, &owned): three doubles (0 at
//                  first) and a bool, whether the running induction is the local player's
// A time that is not finite makes the answer a failed one.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class PropertyCollection;
struct ControlledRoleIds;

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

// Fills out (id kept) from a skill's description record, each field from the property the table
// files it under. A field the table does not file, or the record lacks, keeps its default; one of
// the wrong type (a list holding anything but property ids included) is reported and keeps its
// default too, and the rest are still read. Property ids and DataIDs may be stored as DataIDs,
// enumerations or ints. The number of fields refused.
int ReadSkillInfo(const PropertyCollection& record, const ControlledRoleIds& fields, SkillInfo& out);

class SkillSlotScripts {
public:
    virtual ~SkillSlotScripts() = default;
    // The skill's description record is the property record its DataID names: false only for the
    // invalid DataID or one that names no property record; a record that is not in the data
    // leaves every field at its default.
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
    // The skill bar's global switch: no part of the game names where it is kept, so it stays off.
    virtual bool SkillBarSwitch();
    virtual double Now();
    // The controlled entity panel's operate check (0x0EDD0005) and closed script (0x0EDD0006).
    virtual bool MayOperate(InstanceID entity);
    virtual void PanelClosed(InstanceID entity);

    static SkillSlotScripts& Get();
    // Null restores the default.
    static void Set(SkillSlotScripts* scripts);
};
