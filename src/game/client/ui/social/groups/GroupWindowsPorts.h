// What the group windows need beyond their windows: the member lists (the program's own, tests'
// doubles), a fresh group record of the local player, and the client's player context menu. The
// defaults make fellowship member lists, give no record and open no menu; tests install their own
// (null restores the defaults).
#pragma once

#include <memory>

#include "engine/shared/entity/InstanceID.h"

class GroupMemberList;
class ScriptQueryResult;
class StringInfo;
class UIElement;
class UIElement_ListBox;

class GroupWindowsPorts {
public:
    virtual ~GroupWindowsPorts() = default;
    virtual std::unique_ptr<GroupMemberList> MakeList(UIElement* window, UIElement_ListBox* list);
    virtual bool PlayerGroupRecord(ScriptQueryResult&) { return false; }
    virtual void OpenPlayerMenu(InstanceID, const StringInfo&) {}

    static GroupWindowsPorts& Get();
    static void Set(GroupWindowsPorts* ports);
};
