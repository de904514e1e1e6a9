// What the group windows need beyond their windows: the member lists (the program's own, tests'
// doubles), a fresh group record of the local player, and the client's player context menu. The
// defaults make fellowship member lists, ask the local player's script for its group and open
// the game's context-menu entry for the member; tests install their own (null restores the
// defaults).
#pragma once

#include <memory>

#include "engine/shared/entity/InstanceID.h"

class GroupMemberList;
class ScriptQueryResult;
class StringInfo;
class UIElement;
class UIElement_ListBox;
class WorldEntity;

// The entity's group as its script gives it: false unless the group test says it has one and the
// query answers a group with an id.
bool QueryEntityGroup(WorldEntity* entity, ScriptQueryResult& group);

class GroupWindowsPorts {
public:
    virtual ~GroupWindowsPorts() = default;
    virtual std::unique_ptr<GroupMemberList> MakeList(UIElement* window, UIElement_ListBox* list);
    // The local player's group (0x019D000E, 0x019D000F).
    virtual bool PlayerGroupRecord(ScriptQueryResult& record);
    // The game's context-menu entry for an entity, with its name (0x00040001).
    virtual void OpenPlayerMenu(InstanceID id, const StringInfo& name);

    static GroupWindowsPorts& Get();
    static void Set(GroupWindowsPorts* ports);
};
