// ControlledRoleIds: the one start-up table of the notice ids the controlled entity's panels
// know only by their role (the operate notices, the launcher's notices, the skill notices, the
// picker's and the small panels' opening notices), and the scripts the skill slots and the item
// picker run by role. The data set or the program's start-up list fills it once; 0 means the role has no notice and nobody listens for it. An id that a generated
// notice family already uses, or one given to two roles, would have one firing call handlers of
// the wrong kind, so a table holding one is refused whole. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum class ControlledRole : std::uint8_t {
    OperateStart,   // global: the entity the player now operates
    OperateEnd,     // global: the entity the player stopped operating
    LauncherMoved,  // from the launcher
    LauncherShot,   // from the launcher: the shot was fired
    MarkerDone,     // from the launcher: a retired marker's end effect is over (value: its index)
    SkillBlocked,   // from the player: entity
    SkillFlag,      // from the player: entity, flag
    SkillRange,     // from the player: entity, distance (first)
    SkillState,     // from the player: entity, skill, state (value)
    SkillInduction, // from the player: entity, skill, length, elapsed, remaining (first, second, third)
    SkillCooldown,  // from the player: entity, skill, start, length (first, second)
    PickerRequest,  // global: the requesting entity
    PickerClosing,  // global
    InfoOpen,       // global: entity
    InfoClose,      // global
    RequestOpen,    // global: entity, value

    SkillGroupCooldown, // from the player: group (skill), start, length (first, second)
    SkillUsed,          // from the player: entity, skill, value
    SkillUsable,        // from the player: entity (ask the may-use script again)
    SkillRefresh,       // from the player: entity (ask every skill script again)
    Topic,              // global: the topic panel's own notice (nothing carried)
    Count
};
inline constexpr std::size_t kControlledRoleCount = static_cast<std::size_t>(ControlledRole::Count);

// The skill scripts the scripts' package files by role: each runs on the local player with the
// entity's InstanceID and the skill's DataID (the group cooldown with the group's DataID in its
// place); SkillSlotScripts.h gives each one's answer. 0: not filed, answered as a failed script call.
enum class SkillScript : std::uint8_t { State, CanUse, Range, Use, ToggleOff, Cooldown, GroupCooldown, Induction, Count };
inline constexpr std::size_t kSkillScriptCount = static_cast<std::size_t>(SkillScript::Count);

// The fields of a skill's description record (its database property record), by the property ids
// the game data files them under; 0: the record has no such field and the default stays.
enum class SkillInfoField : std::uint8_t {
    Name,             // StringInfo
    CooldownGroup,    // DataID
    PlayerProperties, // list of property ids watched on the player
    EntityProperties, // list of property ids watched on the entity
    RangeMode,        // int
    RangeProperty,    // property id
    FirstData,        // DataID
    SecondData,       // DataID
    ShowsCooldown,    // bool
    ShowsAsToggle,    // bool
    Count
};
inline constexpr std::size_t kSkillInfoFieldCount = static_cast<std::size_t>(SkillInfoField::Count);

// The item picker's scripts the scripts' package files by role; each runs on the local player
// (self) with the requester's InstanceID:
//   Candidates (self, requester, &list of 64-bit item ids) -> bool: the list was filled
//   Accepts    (self, requester, item)                     -> bool: the item may be picked
//   HandOver   (self, requester, item)                     -> no answer
//   Release    (self, requester)                           -> no answer
// 0: not filed; the picker then lists nothing and hands nothing over.
enum class PickerScript : std::uint8_t { Candidates, Accepts, HandOver, Release, Count };
inline constexpr std::size_t kPickerScriptCount = static_cast<std::size_t>(PickerScript::Count);

struct ControlledRoleIds {
    std::array<std::uint32_t, kControlledRoleCount> notices{};
    std::array<std::uint32_t, kSkillScriptCount> skillScripts{};
    std::array<std::uint32_t, kSkillInfoFieldCount> skillInfo{};
    std::array<std::uint32_t, kPickerScriptCount> pickerScripts{};
    // The toggle indicator's check (self) -> bool: whether the indicator may show for a player
    // who comes with its switch on. 0: not filed, and the switch stays as the game has it.
    std::uint32_t indicatorCheck = 0;
    std::uint32_t& operator[](ControlledRole role) { return notices[static_cast<std::size_t>(role)]; }
    std::uint32_t operator[](ControlledRole role) const { return notices[static_cast<std::size_t>(role)]; }
    std::uint32_t& operator[](SkillScript script) { return skillScripts[static_cast<std::size_t>(script)]; }
    std::uint32_t operator[](SkillScript script) const { return skillScripts[static_cast<std::size_t>(script)]; }
    std::uint32_t& operator[](SkillInfoField field) { return skillInfo[static_cast<std::size_t>(field)]; }
    std::uint32_t operator[](SkillInfoField field) const { return skillInfo[static_cast<std::size_t>(field)]; }
    std::uint32_t& operator[](PickerScript script) { return pickerScripts[static_cast<std::size_t>(script)]; }
    std::uint32_t operator[](PickerScript script) const { return pickerScripts[static_cast<std::size_t>(script)]; }
};

// Installs the table; false (and the previous table kept) when an id is used twice or belongs to
// a generated notice family.
bool SetControlledRoleIds(const ControlledRoleIds& ids);
const ControlledRoleIds& GetControlledRoleIds();

// The data set's keyed id list that names the roles at start-up: the notice roles in their order,
// then the skill scripts in theirs, then the skill record's fields in theirs, then the picker's
// scripts in theirs, then the toggle indicator's check; a list shorter than the roles leaves the
// rest without an id.
inline constexpr std::uint32_t kControlledRoleListKey = 0x3F8;
// How many ids the whole list names: every role above and the indicator's check.
inline constexpr std::size_t kControlledRoleListLength =
    kControlledRoleCount + kSkillScriptCount + kSkillInfoFieldCount + kPickerScriptCount + 1;
// Fills the table from that list (after the game UI's shared tables are loaded) and registers the
// server's decoders of the named notices: the number of roles given an id, or -1 when the list's
// table is refused (the table is then left empty and nothing registered).
int LoadControlledRoleIds();
// The role of a notice id of the table; false for 0 and ids the table does not hold.
bool FindControlledRole(std::uint32_t noticeId, ControlledRole& out);
