// Four network messages of running scripts (ScriptControlMessages.h has the other five). Three name a running node instance by its
// key: 0x46 asks the instance to stop, 0x5E carries the value a property reference
// captured, 0xBE asks the instance to run with parameters and an argument (or, issued by a
// link, only signals it). 0xAE runs a script of the receiving entity by its id.
//
// Every message refuses a compact archive (0x81960005, nothing read or written). On the
// receiving side the entity comes from the delivery target; the keyed messages reach their
// instance through the installed ScriptRequestReceiver (the node instances' owner), and
// without one, or for a key no instance answers, execution gives E_FAIL.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"
#include "net/message/NetMessage.h"

class MessageFactory;
class WorldEntity;

class ScriptPropertyValueMessage;
class ScriptRunRequestMessage;

// Hands the keyed messages to the node instance of the key in the entity's script
// component; each answers E_FAIL when no instance answers the key.
class ScriptRequestReceiver {
public:
    virtual HRESULT StopInstance(WorldEntity* entity, const ScriptNodeKey& key) = 0;
    virtual HRESULT DeliverValue(WorldEntity* entity, const ScriptPropertyValueMessage& message) = 0;
    virtual HRESULT RunInstance(WorldEntity* entity, const ScriptRunRequestMessage& message) = 0;

protected:
    ~ScriptRequestReceiver() = default;
};
void SetScriptRequestReceiver(ScriptRequestReceiver* receiver);
ScriptRequestReceiver* GetScriptRequestReceiver();

// Message 0x46: the submit message of a property reference, asking the instance of the key
// to stop; the key only.
class ScriptSubmitMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x46;
    ScriptSubmitMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    ScriptNodeKey key;

private:
    ~ScriptSubmitMessage() override = default;
};

// Message 0x5E: the key, then the value.
class ScriptPropertyValueMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x5E;
    ScriptPropertyValueMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    ScriptNodeKey key;
    PropertyValue value;

private:
    ~ScriptPropertyValueMessage() override = default;
};

// Message 0xAE: a listener event for an entity that was not where its source heard it: the
// event's run parameters, then the event id. Executed, the addressed entity's listeners hear it.
class ListenerEventMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xAE;
    ListenerEventMessage() : NetMessage(kTypeId) {}
    // E_FAIL without the entity or an installed dispatch.
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    ScriptRunParams params;
    std::uint32_t event = 0;

private:
    ~ListenerEventMessage() override = default;
};
// The listener dispatch of the listener nodes, which live above this layer; the program
// installs it with the messages.
using ListenerEventDispatch = void (*)(WorldEntity* listening, const ScriptRunParams& params, std::uint32_t event);
void SetListenerEventDispatch(ListenerEventDispatch dispatch);
ListenerEventDispatch GetListenerEventDispatch();

// Message 0xBE: the key and the issued-by-link byte; only without a link the parameters and
// the argument follow.
class ScriptRunRequestMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xBE;
    ScriptRunRequestMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    ScriptNodeKey key;
    bool issuedByLink = false;
    ScriptRunParams params;
    PropertyValue argument;

private:
    ~ScriptRunRequestMessage() override = default;
};

NetMessage* CreateScriptMessage0x46(MessageFactory& factory);
NetMessage* CreateScriptMessage0x5E(MessageFactory& factory);
NetMessage* CreateScriptMessage0xAE(MessageFactory& factory);
NetMessage* CreateScriptMessage0xBE(MessageFactory& factory);

// The messages the requests send: a property reference's submit message (0x46 with its key)
// and value message (0x5E with its key and a copy of its value), and a run request's submit
// message (0xBE from its key, issued-by-link byte, parameters and argument). One reference
// each, or null when memory runs out.
NetMessage* MakeSubmitMessage(const ScriptPropertyRef& reference);
NetMessage* MakeValueMessage(const ScriptPropertyRef& reference);
NetMessage* MakeSubmitMessage(const ScriptRunRequest& request);

// The compact refusal every script message shares (0x81960005, nothing read or written), then
// the message header; false when the body must not follow.
bool BeginScriptMessage(NetMessage& message, Archive& archive);
// The entity a script message was delivered to, or null.
WorldEntity* ScriptMessageEntity(MessageTarget* target);
// The object that sent the message being delivered (the source of its send options), or the
// invalid id outside a delivery or for a message sent without one.
InstanceID ScriptMessageSender();

// Registers the nine script message ids (these four and the five of ScriptControlMessages.h) with the factory; an id another registration holds
// already is refused (it keeps its class). The number registered here.
std::uint32_t RegisterScriptMessages();
// Whether every script message id is registered.
bool AreScriptMessagesRegistered();
