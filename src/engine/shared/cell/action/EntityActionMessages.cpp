/*
 * Carries action messages between entities and runs the life of the action objects they refer to.
 * An arriving message goes through Execute, which finds the entity and the sender and calls Apply;
 * DispatchActionMessage calls Apply directly when the target can be handled in this process. Apply
 * finds the action through one of two entity components, the registry or the lookup, and passes it
 * to the message's Hook. Start, Stop and Finish keep the owner's registry and the second entity's
 * participants in step, holding a reference wherever a call could drop the last one.
 */
#include "engine/shared/cell/action/EntityActionMessages.h"

#include <algorithm>
#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace {

// Null for a null entity as well as for one whose component is of another type, so callers can
// pass the result of an entity search straight in.
ActionObjectRegistry* RegistryOf(const WorldEntity* entity)
{
    return entity != nullptr ? dynamic_cast<ActionObjectRegistry*>(entity->GetComponent(kComponentActionRegistry))
                             : nullptr;
}

EntityActionLookup* LookupOf(const WorldEntity* entity)
{
    return entity != nullptr ? dynamic_cast<EntityActionLookup*>(entity->GetComponent(kComponentEntityScript))
                             : nullptr;
}

InstanceID Join(std::uint32_t low, std::uint32_t high)
{
    return (std::uint64_t{high} << 32) | low;
}

// The 64-bit id travels as two 32-bit words, low word first: 0x0000000500000007 is stored as 7,
// then 5. A failed read leaves the id as it was.
void SerializeActionId(Archive& archive, InstanceID& id)
{
    std::uint32_t low = static_cast<std::uint32_t>(id);
    std::uint32_t high = static_cast<std::uint32_t>(id >> 32);
    archive.SerializeUInt32(low);
    archive.SerializeUInt32(high);
    if (archive.IsReading() && !archive.IsInError()) id = Join(low, high);
}

// The message starts out default-constructed; its action id arrives later through Serialize.
template <class Message> NetMessage* CreateActionMessage(MessageFactory&)
{
    return new Message();
}

} // namespace

// --- Messages ------------------------------------------------------------------------------

void EntityActionMessage::Serialize(Archive& archive)
{
    // The compact form is refused before any field is touched.
    if ((archive.GetFlags() & Archive::kFlagCompact) != 0) {
        archive.SetError(kMsgDecodeFailed);
        return;
    }
    NetMessage::Serialize(archive);
    if (!archive.IsInError()) SerializeActionId(archive, m_actionID);
}

// The sender is not part of the message body but comes from the delivery in progress; outside a
// delivery it is 0. Apply receives it split into low and high words.
HRESULT EntityActionMessage::Execute(MessageTarget* target)
{
    auto* endpoint = dynamic_cast<EntityMessageHolder*>(target);
    if (endpoint == nullptr) return E_FAIL;
    WorldEntity* entity = endpoint->GetHeldEntity();
    if (entity == nullptr) return E_FAIL;
    const DeliveryRecord* delivery = GetDeliveryInProgress();
    const InstanceID source = delivery != nullptr ? delivery->GetOptions().source : 0;
    return Apply(entity, static_cast<std::uint32_t>(source), static_cast<std::uint32_t>(source >> 32)) ? S_OK : E_FAIL;
}

bool ActionMessage38::Apply(WorldEntity* entity, std::uint32_t a, std::uint32_t b)
{
    ActionObjectRegistry* registry = RegistryOf(entity);
    if (registry == nullptr) return false;
    // An action that is no longer registered is not an error: the message still succeeds without
    // calling the hook.
    if (EntityActionObject* object = registry->FindAction(Join(a, b), m_actionID)) Hook(object);
    return true;
}

bool ActionMessage7D::Apply(WorldEntity* entity, std::uint32_t a, std::uint32_t b)
{
    ActionObjectRegistry* registry = RegistryOf(entity);
    if (registry == nullptr) return false;
    EntityActionObject* object = registry->FindAction(Join(a, b), m_actionID);
    if (object == nullptr) return true;
    Hook(object);
    // This reference keeps the object usable for FinishStep even if unregistering gives up another
    // one. The registry to clear is that of the object's owner, which need not be the entity that
    // received the message.
    object->AddRef();
    if (ActionObjectRegistry* own = RegistryOf(GetEntityByInstanceID(object->GetOwner()))) own->UnregisterAction(object);
    object->FinishStep(1);
    object->Release();
    return true;
}

bool ActionMessageE2::Apply(WorldEntity* entity, std::uint32_t a, std::uint32_t b)
{
    EntityActionLookup* lookup = LookupOf(entity);
    EntityActionObject* object = lookup != nullptr ? lookup->FindLiveAction(m_actionID) : nullptr;
    // A node found under the id takes the message as it is: the hook is for action objects.
    if (object == nullptr) return lookup != nullptr && lookup->HasLiveNode(m_actionID);
    Hook(a, b, object);
    return true;
}

bool ActionMessage47::Apply(WorldEntity* entity, std::uint32_t a, std::uint32_t b)
{
    EntityActionLookup* lookup = LookupOf(entity);
    EntityActionObject* object = lookup != nullptr ? lookup->FindLiveAction(m_actionID) : nullptr;
    // Unlike messages 38 and 7D, this one fails when the action is not found.
    if (object == nullptr) return false;
    // The sender leaves the participants first, so the hook sees the list without it.
    object->RemoveParticipant(Join(a, b));
    Hook(a, b, object);
    return true;
}

// Takes over the caller's reference to the message. The local path releases it even when the
// target entity is not found, and drops the result of Apply; the other path hands the message to
// SendNetMessage. A null message is ignored, which covers the makers that return null when memory
// runs out.
void DispatchActionMessage(EntityActionMessage* message, InstanceID target, InstanceID source)
{
    if (message == nullptr) return;
    if ((GetProcessModeWord() & 0x2u) == 0 || target == source) {
        if (WorldEntity* entity = GetEntityByInstanceID(target))
            message->Apply(entity, static_cast<std::uint32_t>(source), static_cast<std::uint32_t>(source >> 32));
        message->Release();
        return;
    }
    MessageSendOptions options;
    options.flags = 0xC00;
    // Execute on the receiving side reads the sender from the delivery's options, so it has to be
    // given here.
    options.source = source;
    options.destination = MessageAddress::Single(target);
    SendNetMessage(message, options);
}

// --- Action objects ------------------------------------------------------------------------

void EntityActionObject::RemoveParticipant(InstanceID id)
{
    m_participants.erase(std::remove(m_participants.begin(), m_participants.end(), id), m_participants.end());
}

// The started bit is set before anything can fail, so a failed start carries both bits. Without a
// registry on the owner the body never runs, even for an action that does not want registration.
void EntityActionObject::Start()
{
    m_state |= kStateStarted;
    ActionObjectRegistry* registry = RegistryOf(GetEntityByInstanceID(m_owner));
    if (registry == nullptr) {
        m_state |= kStateFailed;
        return;
    }
    if (WantsRegistration() && !registry->RegisterAction(this)) {
        m_state |= kStateFailed;
        return;
    }
    // Holds the object through RunBody and the clean-up after it. The early returns above come
    // before this, so the count stays balanced.
    AddRef();
    if (!RunBody()) {
        registry->UnregisterAction(this);
        m_state |= kStateFailed;
    }
    Release();
}

// Works on the live action that the second entity holds under the same id, directly and without a
// message. It does nothing when there is none or when that action has bit 0x2 in its first flag
// byte.
void EntityActionObject::Stop()
{
    EntityActionLookup* lookup = LookupOf(GetEntityByInstanceID(m_second));
    EntityActionObject* live = lookup != nullptr ? lookup->FindLiveAction(m_actionID) : nullptr;
    if (live == nullptr || (live->m_flags[0] & 0x2) != 0) return;
    // Only an action that does not register itself takes its owner off the live action's
    // participants here.
    if (!WantsRegistration()) live->RemoveParticipant(m_owner);
    live->AcceptStop(this);
}

NetMessage* EntityActionObject::MakeLinkMessage() const
{
    return new ActionMessageE2(ActionMessageE2::kTypeId, m_actionID);
}

NetMessage* EntityActionObject::MakeStopMessage() const
{
    return new ActionMessage47(ActionMessage47::kTypeId, m_actionID);
}

NetMessage* MakeNotifyMessage(InstanceID actionID)
{
    return new (std::nothrow) ActionMessage38(actionID);
}

NetMessage* MakeFinishMessage(InstanceID actionID)
{
    return new (std::nothrow) ActionMessage7D(actionID);
}

// Reasons 1 and 2 end the action without telling the second entity; for other reasons the stop
// message goes out before the action is unregistered. When dispatched locally, it has already been
// applied by then.
void EntityActionObject::Finish(std::uint32_t reason)
{
    AddRef();
    if (reason != 1 && reason != 2)
        DispatchActionMessage(static_cast<EntityActionMessage*>(MakeStopMessage()), m_second, m_owner);
    if (ActionObjectRegistry* registry = RegistryOf(GetEntityByInstanceID(m_owner))) registry->UnregisterAction(this);
    FinishStep(reason);
    Release();
}

// One routine serves reading and writing, so the order and widths here are the stored form; the
// state takes 16 bits.
void EntityActionObject::SerializeAction(Archive& archive)
{
    SerializeActionId(archive, m_owner);
    SerializeActionId(archive, m_second);
    SerializeByteField(archive, m_flags[0]);
    SerializeByteField(archive, m_flags[1]);
    SerializeActionId(archive, m_actionID);
    SerializeUInt16Field(archive, m_state);
}

// Until this has run, the factory has no creators from here for these four message types.
void RegisterEntityActionMessages()
{
    MessageFactory& factory = MessageFactory::Instance();
    factory.Register(ActionMessage38::kTypeId, &CreateActionMessage<ActionMessage38>);
    factory.Register(ActionMessageE2::kTypeId, &CreateActionMessage<ActionMessageE2>);
    factory.Register(ActionMessage7D::kTypeId, &CreateActionMessage<ActionMessage7D>);
    factory.Register(ActionMessage47::kTypeId, &CreateActionMessage<ActionMessage47>);
}
