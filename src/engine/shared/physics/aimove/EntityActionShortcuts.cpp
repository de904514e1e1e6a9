/*
 * Small stateless wrappers that look up what an action needs on an entity, forward the call and
 * reduce the outcome to a simple result. The model operations share one pattern: fetch the
 * component, treat its absence as success, and compare the returned code with zero.
 */
#include "engine/shared/physics/aimove/EntityActionShortcuts.h"

#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityComponentQuery.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/component/endpoint/StopEntityScriptMsg.h"
#include "engine/shared/geometry/Frame.h"
#include "net/message/MessageDispatcher.h"

namespace {
constexpr std::uint32_t kModelComponentType = 8;
} // namespace

HRESULT PostStopScriptMessage(InstanceID target, std::uint32_t key, std::uint32_t id, std::uint32_t immediate)
{
    MessageSendOptions options;
    options.flags = MessageSendOptions::kFlagImmediate;
    options.destination = MessageAddress::Single(target);
    // The flag is narrowed to one byte, so only its low eight bits travel: 256 would arrive as 0.
    return SendNetMessage(new StopEntityScriptMsg(key, id, static_cast<std::uint8_t>(immediate)), options);
}

void SetEntityComponent23AltNow(WorldEntity* entity, IUnknown* value)
{
    // The script component is required because its clock supplies the time passed along with the
    // value.
    if (entity == nullptr || !ComponentAs<EntityScriptComponent>(entity, kComponentScript)) return;
    SetEntityComponent23Alt(entity, value, GetEntityScriptClock(entity));
}

bool AttachChildAtPoint(WorldEntity* parent, WorldEntity* child, std::uint32_t info, std::uint32_t point)
{
    // A negative result is a failure and leaves the child's attach point property untouched; the
    // point is written only once the attachment holds.
    if (AttachChildAtFrame(parent, child, info, Frame(), false) < 0) return false;
    EntityProperties::SetEnum(child, kAttachPointProperty, point, 0);
    return true;
}

bool ModelOperationA(WorldEntity* entity, std::uint32_t value, ModelOperations::Record record)
{
    InterfaceHolder<ModelOperations> model = ComponentAs<ModelOperations>(entity, kModelComponentType);
    // Compares with zero instead of testing the sign, so a positive code such as 1 also yields
    // false.
    return !model || model->OperationA(value, record, 0) == 0;
}

bool ModelOperationB(WorldEntity* entity, std::uint32_t value1, std::uint32_t value2)
{
    InterfaceHolder<ModelOperations> model = ComponentAs<ModelOperations>(entity, kModelComponentType);
    return !model || model->OperationB(value1, value2, 0) == 0;
}

bool ModelOperationC(WorldEntity* entity)
{
    InterfaceHolder<ModelOperations> model = ComponentAs<ModelOperations>(entity, kModelComponentType);
    return !model || model->OperationC() == 0;
}
