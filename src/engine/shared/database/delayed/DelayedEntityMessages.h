// Delayed entity messages: three small messages the client posts to itself, with a
// delivery time, to act on one of its world entities later — remove it (0xA4), fade it out
// and then remove it (0xE4), or let its type-11 component finish its pending entries
// (0x196).
//
// They travel through the global message sink like any message and are registered with
// the MessageFactory, so they can also be created from their type ids. Execute finds the
// entity through the recipient's entity interface; a recipient without one is refused with
// E_FAIL and nothing happens. 0xA4 and 0xE4 have no compact form: an archive in compact
// mode (flag 0x800) gets the error 0x81960005 and nothing is read or written.
//
// The entity side (the entity interface of the recipient, the entity service) belongs to
// the world-entity layer; the two interfaces below are what these messages need of it.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "net/message/NetMessage.h"

// {CA62FA10-72FE-4C9F-A7D3-A3178AF34D09}: the entity interface of a message recipient.
constexpr IID IID_WorldEntity = MakeGuid(0xCA62FA10, 0x72FE, 0x4C9F, 0xA7D3, 0xA3178AF34D09ull);
// {6EE2C7F0-44B8-439D-9FFE-047D6C56E4FD}: the entity service in the service registry.
constexpr CLSID CLSID_EntityService = MakeGuid(0x6EE2C7F0, 0x44B8, 0x439D, 0x9FFE, 0x047D6C56E4FDull);
// {64931B3A-F493-4BE2-B0FF-1A70B04D1008}: the interface the entity service is asked for.
constexpr IID IID_EntityService = MakeGuid(0x64931B3A, 0xF493, 0x4BE2, 0xB0FF, 0x1A70B04D1008ull);

using InstanceID = std::uint64_t;
class WorldEntity;

// What the messages do to an entity: the message-recipient component of a world object,
// which every entity-addressed message asks for.
class IWorldEntity : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_WorldEntity;

    virtual InstanceID GetInstanceID() = 0;
    // SetBoolProperty on the entity (extra word 0).
    virtual bool SetBoolProperty(std::uint32_t propertyId, bool value) = 0;
    // BlendEntityFloatProperty: moves the float property to target over duration seconds.
    virtual void BlendFloatProperty(std::uint32_t propertyId, float target, float duration) = 0;
    // Runs the finishing operation of the component of that type; false when the entity
    // has no such component. allFinished tells whether every entry finished.
    virtual bool FinishComponent(std::uint32_t componentType, bool& allFinished) = 0;
    // The entity the component belongs to; null when it belongs to none.
    virtual WorldEntity* GetWorldEntity() { return nullptr; }

protected:
    ~IWorldEntity() override = default;
};

// The entity service's removal operation.
class IEntityService : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_EntityService;

    virtual HRESULT RemoveEntity(IWorldEntity* entity, std::uint32_t argument) = 0;

protected:
    ~IEntityService() override = default;
};

class RemoveEntityMessage : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xA4;
    RemoveEntityMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;

protected:
    ~RemoveEntityMessage() override = default;
};

class FadeOutEntityMessage : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xE4;
    static constexpr std::uint32_t kPropertyFading = 1051;
    static constexpr std::uint32_t kPropertyOpacity = 1599;

    FadeOutEntityMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;

    float fadeDuration = 0.0f;
    float extraDelay = 0.0f;

protected:
    ~FadeOutEntityMessage() override = default;
};

class FinishComponentMessage : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x196;
    static constexpr std::uint32_t kComponentType = 11;

    FinishComponentMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;

protected:
    ~FinishComponentMessage() override = default;
};

// Registers the three classes with the MessageFactory (start-up list).
void RegisterDelayedEntityMessages();

// The delivery options of a delayed entity message: the target as recipient and subject,
// flags 0x406, or 0x486 with the due time delay + now when that sum is above 0.
MessageSendOptions MakeDelayedEntitySendOptions(InstanceID target, float delay, double now);

// Each sends its message to the global message sink; E_FAIL without a sink.
HRESULT SendRemoveEntityMessage(InstanceID target, float delay);
HRESULT SendFadeOutEntityMessage(InstanceID target, float delay, float fadeDuration, float extraDelay);
HRESULT SendFinishComponentMessage(InstanceID target, float delay);
