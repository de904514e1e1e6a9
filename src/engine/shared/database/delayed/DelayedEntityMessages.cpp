/*
 * Posts messages to a world entity through the message sink and carries them out when they arrive.
 * A Send function fills a message and stamps it with a due time from the clock; on arrival Execute
 * looks the entity up through EntityOf and acts on it. Fading joins two messages: its Execute
 * posts the one that removes the entity.
 */
#include "engine/shared/database/delayed/DelayedEntityMessages.h"

#include "core/math/FloatSerialize.h"
#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "core/time/Clock.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace delayed_detail {

constexpr std::uint32_t kSendFlags = 0x406;

// The recipient's entity interface, or an empty holder.
InterfaceHolder<IWorldEntity> EntityOf(MessageTarget* target)
{
    InterfaceHolder<IWorldEntity> entity;
    auto* object = dynamic_cast<IUnknown*>(target);
    // Asks the recipient for IWorldEntity; a null target or a failed cast leaves the holder empty,
    // which the Execute methods answer with E_FAIL.
    if (object != nullptr) entity.QueryFromPointer(object);
    return entity;
}

// The compact form does not exist for these messages.
bool RefuseCompact(Archive& archive)
{
    // True means the archive already carries the error and the caller must return without touching
    // it.
    if ((archive.GetFlags() & Archive::kFlagCompact) == 0) return false;
    archive.SetError(kMsgDecodeFailed);
    return true;
}

template <class Message> NetMessage* CreateMessage(MessageFactory&)
{
    return new Message();
}

HRESULT Send(NetMessage* message, InstanceID target, float delay)
{
    return SendNetMessage(message, MakeDelayedEntitySendOptions(target, delay, GetCurrentTimeSeconds()));
}

} // namespace delayed_detail

using namespace delayed_detail;

HRESULT RemoveEntityMessage::Execute(MessageTarget* target)
{
    InterfaceHolder<IWorldEntity> entity = EntityOf(target);
    if (entity.Get() == nullptr) return E_FAIL;
    InterfaceHolder<IEntityService> service;
    GetServiceByGuid(service, CLSID_EntityService);
    // A missing service is not an error: the message counts as handled.
    if (service.Get() != nullptr) service->RemoveEntity(entity.Get(), 1);
    return S_OK;
}

void RemoveEntityMessage::Serialize(Archive& archive)
{
    if (RefuseCompact(archive)) return;
    NetMessage::Serialize(archive);
}

HRESULT FadeOutEntityMessage::Execute(MessageTarget* target)
{
    InterfaceHolder<IWorldEntity> entity = EntityOf(target);
    if (entity.Get() == nullptr) return E_FAIL;
    const InstanceID id = entity->GetInstanceID();
    entity->SetBoolProperty(kPropertyFading, true);
    entity->BlendFloatProperty(kPropertyOpacity, 0.0f, fadeDuration);
    // 0.1 is the single-precision constant widened, as the original schedules it.
    const double removeDelay =
        static_cast<double>(extraDelay) + static_cast<double>(fadeDuration) + static_cast<double>(0.1f);
    // Addressed by id, so no reference to the entity is held while it fades. With fadeDuration 2
    // and extraDelay 0.5 the removal is due about 2.6 seconds from now.
    SendRemoveEntityMessage(id, static_cast<float>(removeDelay));
    return S_OK;
}

void FadeOutEntityMessage::Serialize(Archive& archive)
{
    if (RefuseCompact(archive)) return;
    NetMessage::Serialize(archive);
    // The order of the two fields is the stored format: reader and writer share this code.
    SerializeFloat32(archive, fadeDuration);
    SerializeFloat32(archive, extraDelay);
}

HRESULT FinishComponentMessage::Execute(MessageTarget* target)
{
    InterfaceHolder<IWorldEntity> entity = EntityOf(target);
    if (entity.Get() == nullptr) return E_FAIL;
    bool allFinished = false;
    entity->FinishComponent(kComponentType, allFinished);
    return S_OK;
}

void RegisterDelayedEntityMessages()
{
    MessageFactory& factory = MessageFactory::Instance();
    factory.Register(RemoveEntityMessage::kTypeId, &CreateMessage<RemoveEntityMessage>);
    factory.Register(FadeOutEntityMessage::kTypeId, &CreateMessage<FadeOutEntityMessage>);
    factory.Register(FinishComponentMessage::kTypeId, &CreateMessage<FinishComponentMessage>);
}

MessageSendOptions MakeDelayedEntitySendOptions(InstanceID target, float delay, double now)
{
    MessageSendOptions options;
    options.flags = kSendFlags;
    options.source = target;
    options.destination = MessageAddress::Single(target);
    // Added in double, since a float would lose fractions of a second on a large clock value. A
    // delay of 2.5 at time 100 is due at 102.5; a sum of 0 or less sends the message untimed.
    const double due = static_cast<double>(delay) + now;
    if (due > 0.0) {
        options.flags |= MessageSendOptions::kFlagTimed;
        options.dueTime = due;
    }
    return options;
}

HRESULT SendRemoveEntityMessage(InstanceID target, float delay)
{
    return Send(new RemoveEntityMessage(), target, delay);
}

// delay runs until the fade starts; extraDelay is added between its end and the removal.
HRESULT SendFadeOutEntityMessage(InstanceID target, float delay, float fadeDuration, float extraDelay)
{
    auto* message = new FadeOutEntityMessage();
    message->fadeDuration = fadeDuration;
    message->extraDelay = extraDelay;
    return Send(message, target, delay);
}

HRESULT SendFinishComponentMessage(InstanceID target, float delay)
{
    return Send(new FinishComponentMessage(), target, delay);
}
