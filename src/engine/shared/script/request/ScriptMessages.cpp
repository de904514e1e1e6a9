/*
 * Encodes, decodes and runs the four messages declared in ScriptMessages.h, builds three of them
 * from request objects and registers all nine script message ids. On arrival a registered create
 * function makes an empty message, Serialize fills it, and Execute finds the entity through the
 * delivery target. Execute then hands over to a process-wide receiver or listener dispatch. Both
 * are null until their setter is called, and until then Execute answers E_FAIL.
 */
#include "engine/shared/script/request/ScriptMessages.h"

#include <new>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/script/request/ScriptControlMessages.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace {

// Borrowed: nothing here frees it, so whoever installs a receiver has to keep it alive until it is
// replaced or set to null.
ScriptRequestReceiver* g_receiver = nullptr;

WorldEntity* HeldEntity(MessageTarget* target)
{
    return ScriptMessageEntity(target);
}

} // namespace

bool BeginScriptMessage(NetMessage& message, Archive& archive)
{
    if ((archive.GetFlags() & Archive::kFlagCompact) != 0) {
        archive.SetError(kMsgDecodeFailed);
        return false;
    }
    // The qualified name calls the base version directly. A plain message.Serialize(archive) would
    // enter the derived Serialize, which calls this function first, and recurse without end.
    message.NetMessage::Serialize(archive);
    return !archive.IsInError();
}

WorldEntity* ScriptMessageEntity(MessageTarget* target)
{
    // The cast gives null for a null target as well as for one that holds no entity, so callers
    // need a single null check.
    auto* holder = dynamic_cast<EntityMessageHolder*>(target);
    return holder != nullptr ? holder->GetHeldEntity() : nullptr;
}

InstanceID ScriptMessageSender()
{
    // The answer depends on the delivery running at the moment of the call; a handler that needs
    // the sender later must copy the id during Execute.
    const DeliveryRecord* delivery = GetDeliveryInProgress();
    return delivery != nullptr ? delivery->GetOptions().source : kInvalidEntityInstanceID;
}

void SetScriptRequestReceiver(ScriptRequestReceiver* receiver)
{
    g_receiver = receiver;
}

ScriptRequestReceiver* GetScriptRequestReceiver()
{
    return g_receiver;
}

HRESULT ScriptSubmitMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = HeldEntity(target);
    if (entity == nullptr || g_receiver == nullptr) return E_FAIL;
    return g_receiver->StopInstance(entity, key);
}

void ScriptSubmitMessage::Serialize(Archive& archive)
{
    if (!BeginScriptMessage(*this, archive)) return;
    key.Serialize(archive);
}

HRESULT ScriptPropertyValueMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = HeldEntity(target);
    if (entity == nullptr || g_receiver == nullptr) return E_FAIL;
    return g_receiver->DeliverValue(entity, *this);
}

void ScriptPropertyValueMessage::Serialize(Archive& archive)
{
    if (!BeginScriptMessage(*this, archive)) return;
    key.Serialize(archive);
    // After a failed key the stream position means nothing, so the value is not touched.
    if (archive.IsInError()) return;
    value.Serialize(archive);
}

namespace {
ListenerEventDispatch g_listenerDispatch = nullptr;
} // namespace

void SetListenerEventDispatch(ListenerEventDispatch dispatch)
{
    g_listenerDispatch = dispatch;
}

ListenerEventDispatch GetListenerEventDispatch()
{
    return g_listenerDispatch;
}

HRESULT ListenerEventMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = HeldEntity(target);
    if (entity == nullptr || g_listenerDispatch == nullptr) return E_FAIL;
    // The dispatch returns nothing, so S_OK means only that it was called, not that a listener
    // heard the event.
    g_listenerDispatch(entity, params, event);
    return S_OK;
}

void ListenerEventMessage::Serialize(Archive& archive)
{
    if (!BeginScriptMessage(*this, archive)) return;
    params.Serialize(archive);
    if (archive.IsInError()) return;
    archive.SerializeUInt32(event);
}

HRESULT ScriptRunRequestMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = HeldEntity(target);
    if (entity == nullptr || g_receiver == nullptr) return E_FAIL;
    return g_receiver->RunInstance(entity, *this);
}

void ScriptRunRequestMessage::Serialize(Archive& archive)
{
    if (!BeginScriptMessage(*this, archive)) return;
    key.Serialize(archive);
    // The order of the tests matters: when reading, SerializeBool fills issuedByLink, and only
    // then can it be tested. With the byte set, the message ends here in both directions, and a
    // freshly created receiver-side message keeps its default params and argument.
    if (archive.IsInError() || !archive.SerializeBool(issuedByLink) || issuedByLink) return;
    params.Serialize(archive);
    if (archive.IsInError()) return;
    argument.Serialize(archive);
}

NetMessage* CreateScriptMessage0x46(MessageFactory&)
{
    return new (std::nothrow) ScriptSubmitMessage();
}

NetMessage* CreateScriptMessage0x5E(MessageFactory&)
{
    return new (std::nothrow) ScriptPropertyValueMessage();
}

NetMessage* CreateScriptMessage0xAE(MessageFactory&)
{
    return new (std::nothrow) ListenerEventMessage();
}

NetMessage* CreateScriptMessage0xBE(MessageFactory&)
{
    return new (std::nothrow) ScriptRunRequestMessage();
}

NetMessage* MakeSubmitMessage(const ScriptPropertyRef& reference)
{
    auto* message = new (std::nothrow) ScriptSubmitMessage();
    if (message != nullptr) message->key = reference.request.key;
    return message;
}

NetMessage* MakeValueMessage(const ScriptPropertyRef& reference)
{
    auto* message = new (std::nothrow) ScriptPropertyValueMessage();
    if (message == nullptr) return nullptr;
    message->key = reference.request.key;
    message->value = reference.value;
    return message;
}

NetMessage* MakeSubmitMessage(const ScriptRunRequest& request)
{
    auto* message = new (std::nothrow) ScriptRunRequestMessage();
    if (message == nullptr) return nullptr;
    message->key = request.request.key;
    message->issuedByLink = request.issuedByLink;
    // Copied whatever issuedByLink says; Serialize leaves both out when it is set, so they then
    // reach only code that handles this very object.
    message->params = request.params;
    message->argument = request.argument;
    return message;
}

namespace {

struct ScriptMessageRow {
    std::uint32_t id;
    MessageFactoryFunction create;
};

// Registration and the registered check both walk this table, so a new message needs a row here.
// The order of the rows has no effect.
const ScriptMessageRow kScriptMessages[] = {
    {ScriptSubmitMessage::kTypeId, &CreateScriptMessage0x46},
    {ScriptPropertyValueMessage::kTypeId, &CreateScriptMessage0x5E},
    {ListenerEventMessage::kTypeId, &CreateScriptMessage0xAE},
    {ScriptRunRequestMessage::kTypeId, &CreateScriptMessage0xBE},
    {RunScriptFinishedMessage::kTypeId, &CreateScriptMessage0xF0},
    {RunScriptResultMessage::kTypeId, &CreateScriptMessage0x62},
    {ScriptRunTimeMessage::kTypeId, &CreateScriptMessage0xE5},
    {ScriptStopMessage::kTypeId, &CreateScriptMessage0xD4},
    {ScalarBlendPositionMessage::kTypeId, &CreateScriptMessage0x57},
};

} // namespace

std::uint32_t RegisterScriptMessages()
{
    MessageFactory& factory = MessageFactory::Instance();
    std::uint32_t registered = 0;
    for (const ScriptMessageRow& row : kScriptMessages) {
        // If 0x46 is already held and the rest are free, the other eight are registered and the
        // result is 8.
        if (factory.IsRegistered(row.id)) continue;
        factory.RegisterFullForm(row.id, row.create);
        ++registered;
    }
    return registered;
}

bool AreScriptMessagesRegistered()
{
    // Compares ids only, so an id held by another class also counts as registered.
    for (const ScriptMessageRow& row : kScriptMessages)
        if (!MessageFactory::Instance().IsRegistered(row.id)) return false;
    return true;
}
