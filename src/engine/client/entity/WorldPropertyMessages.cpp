/*
 * Carries changes of world and instance properties as network messages, from the archive to the
 * handler of whoever receives them. The message factory creates an empty message by its type id,
 * Serialize fills or writes its fields after those of the base message, and Execute finds the
 * target's update handler and passes it the message with the delivery in progress. Errors are kept
 * in the archive, and once it is in error the remaining fields are skipped.
 */
#include "engine/client/entity/WorldPropertyMessages.h"

#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "net/message/MessageFactory.h"

namespace world_property_messages_detail {

// The handler of the target, or null.
IWorldPropertyUpdateHandler* HandlerOf(MessageTarget* target)
{
    // The cast yields null both for a null target and for one that takes no property updates, so
    // callers need a single check.
    auto* recipient = dynamic_cast<WorldPropertyUpdateTarget*>(target);
    return recipient != nullptr ? recipient->GetUpdateHandler() : nullptr;
}

// The delivery being executed (the handler may keep it for a later replay).
DeliveryRecord* CurrentDelivery()
{
    // The const is dropped because the handler's operations take a mutable record.
    return const_cast<DeliveryRecord*>(GetDeliveryInProgress());
}

void SerializeWorldValue(Archive& archive, PropertyValue& value)
{
    // Serialize of a message returns nothing, so a refused value has to be noted in the archive.
    // An error already there is left in place, which keeps the first cause.
    if (!value.Serialize(archive) && !archive.IsInError()) archive.SetError(E_FAIL);
}

void SerializeLocation(Archive& archive, CellLocation& location)
{
    // On an archive in error the location keeps its former contents.
    if (!archive.IsInError()) location.SerializeCompact(archive);
}

// Hands the message and its delivery to the target's handler operation.
template <class Message>
HRESULT ExecuteOn(Message& message, MessageTarget* target,
                  void (IWorldPropertyUpdateHandler::*operation)(Message&, DeliveryRecord*))
{
    // The target is asked for its handler on each execution. Without one the message is not
    // delivered and the caller gets E_NOINTERFACE; S_OK says only that the handler was called, as
    // its operations return nothing.
    IWorldPropertyUpdateHandler* handler = HandlerOf(target);
    if (handler == nullptr) return E_NOINTERFACE;
    (handler->*operation)(message, CurrentDelivery());
    return S_OK;
}

// Gives every message type a creator of the same signature for the factory. It returns null when
// memory runs out instead of throwing.
template <class Message> NetMessage* CreateWorldPropertyMessage(MessageFactory&)
{
    return new (std::nothrow) Message();
}

} // namespace world_property_messages_detail

using namespace world_property_messages_detail;

HRESULT WorldPropertiesSnapshotMessage::Execute(MessageTarget* target)
{
    return ExecuteOn(*this, target, &IWorldPropertyUpdateHandler::OnWorldPropertiesSnapshot);
}

void WorldPropertiesSnapshotMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (!archive.IsInError()) properties.Serialize(archive);
}

HRESULT WorldPropertySetMessage::Execute(MessageTarget* target)
{
    return ExecuteOn(*this, target, &IWorldPropertyUpdateHandler::OnWorldPropertySet);
}

void WorldPropertySetMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (!archive.IsInError()) SerializeWorldValue(archive, value);
}

HRESULT WorldPropertyRemoveMessage::Execute(MessageTarget* target)
{
    return ExecuteOn(*this, target, &IWorldPropertyUpdateHandler::OnWorldPropertyRemove);
}

// A removal needs the property's id alone, not its value.
void WorldPropertyRemoveMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (!archive.IsInError()) archive.SerializeUInt32(propertyID);
}

HRESULT InstancePropertiesMessage::Execute(MessageTarget* target)
{
    return ExecuteOn(*this, target, &IWorldPropertyUpdateHandler::OnInstanceProperties);
}

// The order of these calls is the message's layout: location, teleport stamp, then properties.
// Changing it on one side only would make the other read the wrong bytes.
void InstancePropertiesMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeLocation(archive, location);
    if (!archive.IsInError()) SerializeByteField(archive, teleportStamp);
    if (!archive.IsInError()) properties.Serialize(archive);
}

HRESULT InstancePropertySetMessage::Execute(MessageTarget* target)
{
    return ExecuteOn(*this, target, &IWorldPropertyUpdateHandler::OnInstancePropertySet);
}

// Has the location in front like the full set of instance properties, but no teleport stamp.
void InstancePropertySetMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeLocation(archive, location);
    if (!archive.IsInError()) SerializeWorldValue(archive, value);
}

HRESULT InstancePropertyRemoveMessage::Execute(MessageTarget* target)
{
    return ExecuteOn(*this, target, &IWorldPropertyUpdateHandler::OnInstancePropertyRemove);
}

void InstancePropertyRemoveMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeLocation(archive, location);
    if (!archive.IsInError()) archive.SerializeUInt32(propertyID);
}

// Pairs each type id with the creator of its own class. A new message type needs its line here
// too, or the factory gets no creator for it from this function.
void RegisterWorldPropertyMessages()
{
    MessageFactory& factory = MessageFactory::Instance();
    factory.Register(WorldPropertiesSnapshotMessage::kTypeId, &CreateWorldPropertyMessage<WorldPropertiesSnapshotMessage>);
    factory.Register(WorldPropertySetMessage::kTypeId, &CreateWorldPropertyMessage<WorldPropertySetMessage>);
    factory.Register(WorldPropertyRemoveMessage::kTypeId, &CreateWorldPropertyMessage<WorldPropertyRemoveMessage>);
    factory.Register(InstancePropertiesMessage::kTypeId, &CreateWorldPropertyMessage<InstancePropertiesMessage>);
    factory.Register(InstancePropertySetMessage::kTypeId, &CreateWorldPropertyMessage<InstancePropertySetMessage>);
    factory.Register(InstancePropertyRemoveMessage::kTypeId, &CreateWorldPropertyMessage<InstancePropertyRemoveMessage>);
}
