/*
 * Carries an entity placement as a network message and applies it when the message is executed.
 * The sink builds and sends the message, the factory function makes an empty one for Serialize to
 * fill, and Execute hands position and mode to the entity's physics component.
 * RegisterDeferredPlacementMessage must run first, since it connects both the factory and the
 * sink.
 */
#include "engine/shared/physics/placement/DeferredPlacementMessage.h"

#include "core/serialize/Archive.h"
#include "engine/shared/database/delayed/DelayedEntityMessages.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace deferredplacement_detail {

// Static storage, because SetPlacementMessageSink is given its address.
NetPlacementMessageSink g_sink;

NetMessage* CreateDeferredPlacement(MessageFactory&)
{
    return new DeferredPlacementMessage();
}

} // namespace deferredplacement_detail

using namespace deferredplacement_detail;

HRESULT DeferredPlacementMessage::Execute(MessageTarget* target)
{
    if (target == nullptr) return E_FAIL;
    // The recipient names the entity: through its entity interface, or by its address.
    InstanceID id = target->GetAddress();
    InterfaceHolder<IWorldEntity> recipient;
    // A cross-cast: MessageTarget need not be an IUnknown, and a target that is not one keeps the
    // address as its id.
    if (auto* object = dynamic_cast<IUnknown*>(target)) recipient.QueryFromPointer(object);
    if (recipient) id = recipient->GetInstanceID();
    PhysicsComponent* physics = GetPhysicsComponent(GetEntityByInstanceID(id));
    // Reached when the id leads to no physics component, for instance because the entity has gone
    // by the time the message runs.
    if (physics == nullptr) return E_FAIL;
    physics->SetEntityPosition(position, mode);
    return S_OK;
}

void DeferredPlacementMessage::Serialize(Archive& archive)
{
    // Tested before the header, so a refused archive has no half-written message in it.
    if ((archive.GetFlags() & Archive::kFlagCompact) != 0) {
        archive.SetError(kMsgDecodeFailed);
        return;
    }
    NetMessage::Serialize(archive);
    position.Serialize(archive);
    archive.SerializeUInt32(mode);
}

bool NetPlacementMessageSink::SendDeferredPlacement(InstanceID target, const ResolvedPosition& position,
                                                    std::uint32_t mode)
{
    auto* message = new DeferredPlacementMessage();
    message->position = position;
    message->mode = mode;
    MessageSendOptions options;
    // The entity is both source and destination: it sends the placement to itself.
    options.source = target;
    options.flags = MessageSendOptions::kFlagHasSource;
    options.destination = MessageAddress::Single(target);
    // SendNetMessage takes over our reference, delivered or not.
    const HRESULT result = SendNetMessage(message, options);
    return SUCCEEDED(result);
}

void RegisterDeferredPlacementMessage()
{
    MessageFactory::Instance().Register(DeferredPlacementMessage::kTypeId, &CreateDeferredPlacement);
    SetPlacementMessageSink(&g_sink);
}
