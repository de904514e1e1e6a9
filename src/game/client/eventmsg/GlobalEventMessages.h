// The event messages the server addresses to the client as a whole: logon and account
// events, character creation and deletion results, the start of the player's session, texts
// to display, the world's name, the character set and single account property changes.
//
// Each asks its recipient for IGlobalEventSink and calls one operation with its fields; a
// recipient that does not answer gets nothing and the result is E_NOINTERFACE, otherwise
// S_OK whatever the operation returns. The client receives these and never sends them; the
// writing direction of Serialize exists for tests and tools.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "net/message/NetMessage.h"

// A global event message: Execute finds the sink and runs Deliver.
class GlobalEventMessage : public NetMessage {
public:
    using NetMessage::NetMessage;
    HRESULT Execute(MessageTarget* target) override;

protected:
    ~GlobalEventMessage() override = default;
    virtual void Deliver(class IGlobalEventSink& sink) = 0;
};

class Evt_DisplayStringInfo final : public GlobalEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xAA;
    Evt_DisplayStringInfo() : GlobalEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    std::uint64_t param = 0;
    StringInfo text;

private:
    ~Evt_DisplayStringInfo() override = default;
    void Deliver(IGlobalEventSink& sink) override;
};

class Evt_ServerLastWords final : public GlobalEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xFA;
    Evt_ServerLastWords() : GlobalEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    StringInfo text;

private:
    ~Evt_ServerLastWords() override = default;
    void Deliver(IGlobalEventSink& sink) override;
};

class Evt_WorldName final : public GlobalEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x43;
    Evt_WorldName() : GlobalEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    StringInfo name;

private:
    ~Evt_WorldName() override = default;
    void Deliver(IGlobalEventSink& sink) override;
};

class Evt_CharacterDeletedResult final : public GlobalEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x15;
    Evt_CharacterDeletedResult() : GlobalEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    InstanceID characterId = kInvalidEntityInstanceID;
    std::int32_t result = 0;

private:
    ~Evt_CharacterDeletedResult() override = default;
    void Deliver(IGlobalEventSink& sink) override;
};

// Its fields change nothing on the client: the handler side copies the text and drops it.
class Msg_00CF final : public GlobalEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xCF;
    Msg_00CF() : GlobalEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    std::uint32_t value = 0;
    StringInfo text;

private:
    ~Msg_00CF() override = default;
    void Deliver(IGlobalEventSink& sink) override;
};

class Evt_AccountBooted final : public GlobalEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xB3;
    Evt_AccountBooted() : GlobalEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    std::uint32_t reason = 0;
    StringInfo text;

private:
    ~Evt_AccountBooted() override = default;
    void Deliver(IGlobalEventSink& sink) override;
};

class Evt_CharError final : public GlobalEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x6D;
    Evt_CharError() : GlobalEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    std::uint32_t errorCode = 0;

private:
    ~Evt_CharError() override = default;
    void Deliver(IGlobalEventSink& sink) override;
};

class Evt_CharGenError final : public GlobalEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x79;
    Evt_CharGenError() : GlobalEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    std::uint32_t errorCode = 0;
    std::uint32_t detail = 0;

private:
    ~Evt_CharGenError() override = default;
    void Deliver(IGlobalEventSink& sink) override;
};

class Evt_CharGenSuccess final : public GlobalEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x93;
    Evt_CharGenSuccess() : GlobalEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    CharacterDesc character;

private:
    ~Evt_CharGenSuccess() override = default;
    void Deliver(IGlobalEventSink& sink) override;
};

class Evt_PlayerSessionStart_ServerToClient final : public GlobalEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x90;
    Evt_PlayerSessionStart_ServerToClient() : GlobalEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    InstanceID playerId = kInvalidEntityInstanceID;
    PropertyCollection properties;

private:
    ~Evt_PlayerSessionStart_ServerToClient() override = default;
    void Deliver(IGlobalEventSink& sink) override;
};

class Msg_014A final : public GlobalEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x14A;
    Msg_014A() : GlobalEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    PropertyID propertyId = 0;

private:
    ~Msg_014A() override = default;
    void Deliver(IGlobalEventSink& sink) override;
};

class Msg_0149 final : public GlobalEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x149;
    Msg_0149() : GlobalEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    PropertyValue value;

private:
    ~Msg_0149() override = default;
    void Deliver(IGlobalEventSink& sink) override;
};

class Evt_CharSet final : public GlobalEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x6C;
    Evt_CharSet() : GlobalEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    NoticeCharacterSet characters;
    PropertyCollection accountProperties;

private:
    ~Evt_CharSet() override = default;
    void Deliver(IGlobalEventSink& sink) override;
};

// The run-time registration of 0x15 (a routine of its own).
void RegisterCharacterDeletedResultMessage();
