// The game scripts the vitals panels and the player's status elements ask: the status marker
// test (0x01230025), the player's two extra target candidates (0x01870002, 0x0187003B), the
// level ranges, the event's values, the badge, the target's name and action button, a member's
// record (0x011C001B) and the name action (0x00040001) go to the game scripts; the plug-in
// runtime's answer whether a built-in panel shows and the item views' display state of a name
// stay with the default: no panel hidden, no state. Tests replace it.
#pragma once

#include <cstdint>
#include <map>

#include "engine/shared/entity/InstanceID.h"

class MemberData;
class StringInfo;
class WorldEntity;

class VitalsPanelScripts {
public:
    virtual ~VitalsPanelScripts() = default;
    virtual bool StatusMarker(InstanceID id);
    virtual InstanceID FirstTargetCandidate(WorldEntity* player);
    virtual InstanceID SecondTargetCandidate(WorldEntity* player);
    // The scripts act on a character's name (0x00040001).
    virtual void NameAction(InstanceID id, const StringInfo& name);
    // Whether the badge shows its first state (0x01230003).
    virtual bool BadgeScript();
    // The player targets the entity (0x01D60001).
    virtual void Target(WorldEntity* player, InstanceID target);
    // The highest level (0x0DB40001) and a level's start and end values (0x0DB40003); false
    // when no level range is known.
    virtual std::uint32_t MaxLevel();
    // The event's value maximum (0x0DA00003) and its values by key (0x0DA00002).
    virtual std::uint32_t EventMaximum();
    virtual std::map<std::uint32_t, std::uint32_t> EventValues();
    // A member's record (0x011C001B), which the script fills as a MemberData: the status elements
    // read its name and, as the member's group, its first number (value1); false when it fails.
    virtual bool MemberRecord(InstanceID id, MemberData& record);
    virtual bool LevelRange(std::uint32_t level, std::uint64_t& start, std::uint64_t& end);
    // Whether the plug-in runtime leaves a built-in panel shown (nothing is hidden by default).
    virtual bool BuiltInUIShown(std::uint32_t) { return true; }
    // The target's action button: enabled (0x01240009), on (0x01240002), and the call made
    // when it shows (0x01260001).
    virtual bool ActionEnabled(WorldEntity* target);
    virtual bool ActionOn(WorldEntity* target);
    virtual void ActionShown(std::int32_t value);
    // The display state of an entity's name: the name colour rules' code for its kind and
    // properties; false without an entity (the name keeps its state).
    virtual bool DisplayState(WorldEntity* entity, std::uint32_t& out);
    // The target's name as the scripts word it (0x01990003); false when they give none.
    virtual bool DisplayName(WorldEntity* target, StringInfo& out);
};
// Null puts the default back.
void SetVitalsPanelScripts(VitalsPanelScripts* scripts);
VitalsPanelScripts& GetVitalsPanelScripts();
