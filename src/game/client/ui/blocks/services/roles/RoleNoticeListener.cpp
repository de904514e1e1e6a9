/*
 * Maps roles to their current notice ids and passes subscribing, unsubscribing and firing on to
 * the shared notice functions. A fire packs the role and its arguments into a RoleCall, which
 * CallRoleListener unpacks for each listener. Ids are looked up afresh on every call, so the role
 * table must stay the same between a subscription and its removal.
 */
#include "game/client/ui/blocks/services/roles/RoleNoticeListener.h"

namespace {

// The table the shared helpers check subscriptions against, made from the role table as it is
// now: one entry a role with an id, ended by (0, 0).
struct RoleTable {
    // The extra slot leaves room for the terminator even when every role has an id.
    NoticeTableEntry entries[kControlledRoleCount + 1] = {};
    explicit RoleTable(bool global)
    {
        std::size_t n = 0;
        for (std::uint32_t id : GetControlledRoleIds().notices)
            if (id != 0)
                entries[n++] = {id, kNoticeFlagBase | (global ? kNoticeFlagGlobal : 0u)};
        entries[n] = {0, 0};
    }
};

// Only points at the caller's arguments, and itself lives on the firing function's stack, so it
// must not be kept after the fire returns.
struct RoleCall {
    ControlledRole role;
    const RoleNoticeArguments* arguments;
};

void CallRoleListener(NoticeInterface* listener, void* packed)
{
    const auto* call = static_cast<const RoleCall*>(packed);
    // A listener that is not a RoleNoticeListener is passed over, because the cast then gives
    // null.
    if (auto* role = dynamic_cast<RoleNoticeListener*>(listener)) role->RecvRoleNotice(call->role, *call->arguments);
}

std::uint32_t IdOf(ControlledRole role)
{
    return GetControlledRoleIds()[role];
}

} // namespace

bool RoleNoticeListener::SubscribeRole(ControlledRole role)
{
    const std::uint32_t id = IdOf(role);
    // The temporary table lives until the end of the full expression, long enough for the call
    // that reads its entries. The global flag follows the source chosen by the caller and is not
    // derived from the role.
    return id != 0 && NoticeSubscribe(RoleTable(true).entries, id, this);
}

void RoleNoticeListener::UnsubscribeRole(ControlledRole role)
{
    if (const std::uint32_t id = IdOf(role); id != 0) NoticeUnsubscribe(RoleTable(true).entries, id, this);
}

bool RoleNoticeListener::SubscribeRoleToSource(Entity* source, ControlledRole role)
{
    const std::uint32_t id = IdOf(role);
    return id != 0 && source != nullptr && NoticeSubscribeToSource(RoleTable(false).entries, source, id, this);
}

void RoleNoticeListener::UnsubscribeRoleFromSource(Entity* source, ControlledRole role)
{
    if (const std::uint32_t id = IdOf(role); id != 0 && source != nullptr)
        NoticeUnsubscribeFromSource(RoleTable(false).entries, source, id, this);
}

bool FireRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments)
{
    const std::uint32_t id = IdOf(role);
    RoleCall call{role, &arguments};
    return id != 0 && NoticeFireGlobal(id, &CallRoleListener, &call);
}

bool FireRoleNoticeToSource(Entity* source, ControlledRole role, const RoleNoticeArguments& arguments)
{
    const std::uint32_t id = IdOf(role);
    RoleCall call{role, &arguments};
    return id != 0 && source != nullptr && NoticeFireToSource(source, id, &CallRoleListener, &call);
}
