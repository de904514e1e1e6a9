// RoleNoticeListener: listening to the notices of the role table (ControlledRoleIds), whose ids
// are known only once start-up filled it. Every role notice carries one argument record; each
// role reads the fields its comment in ControlledRoleIds names. A role without an id subscribes
// nothing and fires nothing. Firing goes through the same listener lists as every notice family,
// so listeners may subscribe and leave while a notice fires. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/NoticeFamily.h"
#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"

class Entity;

struct RoleNoticeArguments {
    InstanceID entity = kInvalidEntityInstanceID;
    std::uint32_t skill = 0;
    std::uint32_t value = 0;
    double first = 0.0, second = 0.0, third = 0.0;
    bool flag = false;
};

class RoleNoticeListener : public NoticeInterface {
public:
    virtual void RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments) = 0;

    // On the global source; false when the role has no id or there is no global source.
    bool SubscribeRole(ControlledRole role);
    void UnsubscribeRole(ControlledRole role);
    // On one entity's notice source; false when the role has no id or the entity no source.
    bool SubscribeRoleToSource(Entity* source, ControlledRole role);
    void UnsubscribeRoleFromSource(Entity* source, ControlledRole role);
};

// True when somebody was called.
bool FireRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments);
bool FireRoleNoticeToSource(Entity* source, ControlledRole role, const RoleNoticeArguments& arguments);
