// The event messages the client sends of its own to the server's recipients: requests and
// acknowledgements of the UI, of entity components and of the object maintenance.
//
// Each send routine reports E_FAIL and builds nothing while there is no current network
// object with its connection; otherwise it builds the message, hands it to the global
// message sink with its fixed recipient and delivery kind, and reports the sink's result
// (E_FAIL without a sink). A message that cannot be allocated is never handed on: the
// routine reports E_OUTOFMEMORY. None of these is executed on the client (E_NOTIMPL).
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"
#include "game/client/eventmsg/EventMessage.h"
#include "game/client/eventmsg/MessageRecords.h"

// No fields: the body is the header byte alone.
class Msg_00F4 final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xF4;
    Msg_00F4() : ClientSentEventMessage(kTypeId) {}

private:
    ~Msg_00F4() override = default;
};

// The messages that carry one 64-bit id, each with its own type id.
template <std::uint32_t TypeId> class IdEventMessage final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = TypeId;
    explicit IdEventMessage(InstanceID value = kInvalidEntityInstanceID) : ClientSentEventMessage(kTypeId), id(value)
    {
    }
    void Serialize(Archive& archive) override
    {
        NetMessage::Serialize(archive);
        SerializeInstanceIDField(archive, id);
    }
    InstanceID id;

private:
    ~IdEventMessage() override = default;
};

using Msg_006F = IdEventMessage<0x6F>;
using Msg_00D1 = IdEventMessage<0xD1>;
using Msg_007A = IdEventMessage<0x7A>;
using Msg_00D0 = IdEventMessage<0xD0>;
using Msg_019E = IdEventMessage<0x19E>;

class Msg_0095 final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x95;
    Msg_0095() : ClientSentEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    std::uint32_t first = 0;
    std::uint32_t second = 0;

private:
    ~Msg_0095() override = default;
};

class Msg_0155 final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x155;
    Msg_0155() : ClientSentEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    bool enabled = false;

private:
    ~Msg_0155() override = default;
};

class Msg_0154 final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x154;
    explicit Msg_0154(const RefWString& value = RefWString()) : ClientSentEventMessage(kTypeId), text(value) {}
    void Serialize(Archive& archive) override;
    RefWString text;

private:
    ~Msg_0154() override = default;
};

// A script run the client asks the server to start on an entity: the entity, the script's
// data id (compact form) and the client's own copy of the run parameters.
class Msg_0075 final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x75;
    Msg_0075(std::uint32_t targetLow, std::uint32_t targetHigh, std::uint32_t scriptDataId,
             const EmbeddedRecordSlot& runParams);
    void Serialize(Archive& archive) override;
    InstanceID targetId;
    std::uint32_t dataId;
    EmbeddedRecordSlot params;

private:
    ~Msg_0075() override = default;
};

// The settlement request of a client-side property change, to the entity's own recipient.
// No network object is needed: flags 0x408, and 0x488 with the due time (the frame's game
// clock time + delay) when that is above 0.
HRESULT SendMsg_008E(InstanceID recipient, PropertyID propertyId, std::uint32_t requestId, float delay);
// Its delivery options.
MessageSendOptions MakeMsg008ESendOptions(InstanceID recipient, float delay, double now);

// To recipient 0x400, kind 1: the UI roots finished leaving portal space.
HRESULT SendMsg_00F4();
// To recipient 0x401, kind 2.
HRESULT SendMsg_006F(std::uint32_t idLow, std::uint32_t idHigh);
// To recipient 0x401, kind 1.
HRESULT SendMsg_00D1(std::uint32_t idLow, std::uint32_t idHigh);
HRESULT SendMsg_007A(std::uint32_t idLow, std::uint32_t idHigh);
HRESULT SendMsg_019E(std::uint32_t idLow, std::uint32_t idHigh);
// To recipient 0x400, kind 1.
HRESULT SendMsg_00D0(std::uint32_t idLow, std::uint32_t idHigh);
HRESULT SendMsg_0095(std::uint32_t first, std::uint32_t second);
// The parameters are copied into the message; without an installed record provider they
// cannot be written and the sink refuses the body.
HRESULT SendMsg_0075(std::uint32_t targetLow, std::uint32_t targetHigh, std::uint32_t dataId,
                     const EmbeddedRecordSlot& params);
HRESULT SendMsg_0155(bool enabled);
// To recipient 0x401, kind 1; the narrow text is Windows-1252 (the ANSI code page).
HRESULT SendMsg_0154(const char* text);
