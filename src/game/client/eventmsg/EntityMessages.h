// The event messages the server addresses to one world object and that carry properties,
// ids, texts or lists: property changes and removals, the settling of a client-side
// property change, console texts, cell and id lists for the physics component, and the
// creation record of a new object.
//
// Each asks the recipient for its message-recipient component (IEntityMessageTarget) and
// acts on the WorldEntity the component belongs to, through EntityMessageOps: E_NOINTERFACE
// when the recipient does not answer, E_UNEXPECTED when the component has no entity, else
// S_OK (Msg_008E: E_FAIL, E_INVALIDARG, and E_UNEXPECTED without a property-source
// component). The operations themselves belong to the entity layer and its components; they
// are reached through the process-wide EntityMessageOps installed by their owner (none
// installed: the messages act on nothing).
//
// Reading never trusts the body: a list count beyond the bytes left fails the archive
// before anything is allocated, a bool byte other than 0/1 fails it, and an object class id
// that is not on the allow-list of serialisable classes fails it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/BitSet.h"
#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "core/serialize/Archive.h"
#include "core/string/RefString.h"
#include "engine/shared/database/delayed/DelayedEntityMessages.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "net/message/NetMessage.h"

class WorldEntity;
class VisualDesc;
class EmbeddedRecordSlot;
class MapPolyline;
class MotionRecord;
class ScriptRunRecord;
struct ScriptInvocation;
struct TimedMaskEntry;

// The message-recipient component of a world object ({CA62FA10-72FE-4C9F-A7D3-A3178AF34D09}).
using IEntityMessageTarget = IWorldEntity;

using CellLocationVector = std::vector<CellLocation>;
using InstanceIDVector = std::vector<std::uint64_t>;

// What the entity-addressed messages do to an entity; its owner installs it.
class EntityMessageOps {
public:
    virtual ~EntityMessageOps() = default;

    // Component 24 (the property source) of the entity, and its settling of a pending
    // client-side change whose request id matches.
    virtual bool HasPropertySourceComponent(WorldEntity* entity) = 0;
    virtual void SettlePendingChange(WorldEntity* entity, PropertyID propertyId, std::uint32_t requestId) = 0;
    // The ids the client keeps itself for bool and for enumeration properties, from the
    // record the entity's property 2717 selects; false when there is no record.
    virtual bool FindClientKeptProperties(WorldEntity* entity, std::uint32_t selector,
                                          const std::vector<PropertyID>*& boolIds,
                                          const std::vector<PropertyID>*& enumIds) = 0;
    virtual void PrintOnConsole(const RefString& text) = 0;

    virtual void On015B(WorldEntity* entity) = 0;

    // Physics, movement, properties, scripts and appearance. The component each reaches
    // belongs to the entity layer; an operation its owner has not provided does nothing.
    virtual void On00C7(WorldEntity*) {}
    virtual void On0153(WorldEntity*) {}
    virtual void On001B(WorldEntity*, std::uint32_t) {}
    virtual void On00E7(WorldEntity*, PropertyID) {}
    virtual void On000E(WorldEntity*, PropertyID) {}
    virtual void On0088(WorldEntity*, PropertyValue&) {}
    virtual void On0092(WorldEntity*, PropertyValue&) {}
    virtual void On0052(WorldEntity*, PropertyCollection&) {}
    virtual void On0073(WorldEntity*, CellLocationVector&) {}
    virtual void On0152(WorldEntity*, CellLocationVector&) {}
    virtual void On0017(WorldEntity*, InstanceIDVector&) {}
    virtual void On001D(WorldEntity*, InterfaceHolder<SerializableObject>&) {}
    virtual void On0039(WorldEntity*, ScriptRunRecord&, double) {}
    virtual void On0060(WorldEntity*, ScriptRunRecord&, double) {}
    // Acts on the entity that the target id names (nothing when there is none).
    virtual void On0072(WorldEntity*, std::uint32_t, std::uint32_t, std::uint32_t (&)[4], double) {}
    virtual void On005A(WorldEntity*, std::uint32_t, std::uint32_t, EmbeddedRecordSlot&) {}
    virtual void On00ED(WorldEntity*, std::uint32_t, EmbeddedRecordSlot&) {}
    virtual void On00A7(WorldEntity*, std::uint32_t, std::uint32_t, double) {}
    virtual void On0086(WorldEntity*, std::uint32_t, std::uint32_t, float) {}
    virtual void On0089(WorldEntity*, VisualDesc&) {}
    virtual void On00BD(WorldEntity*, MotionRecord&) {}
    virtual void On00CC(WorldEntity*, EmbeddedRecordSlot&) {}
    virtual void On00A8(WorldEntity*, std::uint32_t, std::uint32_t, EmbeddedRecordSlot&, BitSet&) {}
    virtual void On0158(WorldEntity*, Position&, std::vector<MapPolyline>&, std::uint32_t, std::uint32_t) {}
    virtual void On0018(WorldEntity*, std::vector<ScriptInvocation>&) {}
    virtual void On0063(WorldEntity*, std::vector<TimedMaskEntry>&) {}
    virtual void On30000033(WorldEntity*) {}
    virtual void On30000034(WorldEntity*) {}
};

// The installed operations (not owned), or null.
void SetEntityMessageOps(EntityMessageOps* ops) noexcept;
EntityMessageOps* GetEntityMessageOps() noexcept;

// The entity property that selects the client-kept record, and its default.
inline constexpr PropertyID kClientKeptSelectorProperty = 2717;
inline constexpr std::uint32_t kClientKeptDefaultSelector = 12;

// Whether the client keeps the property (type and id of `value`) for the entity itself: only
// for the local player, only for bool and enumeration properties listed in its record.
bool ClientKeepsProperty(WorldEntity* entity, const PropertyValue& value);

// The console lines of 0x9F (a line end added unless present) and 0x74 (always added).
RefString ConsoleLineOf009F(const RefString& text);
RefString ConsoleLineOf0074(const RefString& text);

// An entity-addressed message: Execute finds the entity and runs Deliver.
class EntityEventMessage : public NetMessage {
public:
    using NetMessage::NetMessage;
    HRESULT Execute(MessageTarget* target) override;

protected:
    ~EntityEventMessage() override = default;
    // Runs with the installed operations, or with null when none is installed.
    virtual void Deliver(WorldEntity* entity, EntityMessageOps* ops) = 0;
};

// The recipient's entity: E_NOINTERFACE / E_UNEXPECTED as the messages report them.
HRESULT GetMessageEntity(MessageTarget* target, WorldEntity*& entity);

class Msg_008E final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x8E;
    static constexpr std::uint32_t kNoRequest = 0xFFFFFFFF;
    Msg_008E() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    // Two settlements of one property are the same delivery.
    bool Matches(const NetMessage& other) const;
    PropertyID propertyId = 0;
    std::uint32_t requestId = kNoRequest;

private:
    ~Msg_008E() override = default;
};

// The messages without fields, each reaching one operation.
template <std::uint32_t TypeId, void (EntityMessageOps::*Operation)(WorldEntity*)>
class EntityNoticeMessage final : public EntityEventMessage {
public:
    static constexpr std::uint32_t kTypeId = TypeId;
    EntityNoticeMessage() : EntityEventMessage(kTypeId) {}

private:
    ~EntityNoticeMessage() override = default;
    void Deliver(WorldEntity* entity, EntityMessageOps* ops) override
    {
        if constexpr (Operation != nullptr) {
            if (ops != nullptr)
                (ops->*Operation)(entity);
        }
    }
};

using Msg_015B = EntityNoticeMessage<0x15B, &EntityMessageOps::On015B>;
using Msg_00C7 = EntityNoticeMessage<0xC7, &EntityMessageOps::On00C7>;
using Msg_0153 = EntityNoticeMessage<0x153, &EntityMessageOps::On0153>;
// The object maintenance takes 0x40 for the objects it knows; here it changes nothing.
using Msg_0040 = EntityNoticeMessage<0x40, nullptr>;

class Msg_001B final : public EntityEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x1B;
    Msg_001B() : EntityEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    std::uint32_t value = 0;

private:
    ~Msg_001B() override = default;
    void Deliver(WorldEntity* entity, EntityMessageOps* ops) override;
};

// A property id the entity's property source removes, unless the client keeps it.
template <std::uint32_t TypeId, void (EntityMessageOps::*Operation)(WorldEntity*, PropertyID)>
class EntityPropertyIdMessage final : public EntityEventMessage {
public:
    static constexpr std::uint32_t kTypeId = TypeId;
    EntityPropertyIdMessage() : EntityEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override
    {
        NetMessage::Serialize(archive);
        archive.SerializeUInt32(propertyId);
    }
    PropertyID propertyId = 0;

private:
    ~EntityPropertyIdMessage() override = default;
    void Deliver(WorldEntity* entity, EntityMessageOps* ops) override
    {
        PropertyValue bound;
        bound.InitForProperty(propertyId);
        if (ops != nullptr && !ClientKeepsProperty(entity, bound))
            (ops->*Operation)(entity, propertyId);
    }
};

using Msg_00E7 = EntityPropertyIdMessage<0xE7, &EntityMessageOps::On00E7>;
using Msg_000E = EntityPropertyIdMessage<0x0E, &EntityMessageOps::On000E>;

// A property value the entity's property source takes, unless the client keeps it.
template <std::uint32_t TypeId, void (EntityMessageOps::*Operation)(WorldEntity*, PropertyValue&)>
class EntityPropertyValueMessage final : public EntityEventMessage {
public:
    static constexpr std::uint32_t kTypeId = TypeId;
    EntityPropertyValueMessage() : EntityEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override
    {
        NetMessage::Serialize(archive);
        value.Serialize(archive);
    }
    PropertyValue value;

private:
    ~EntityPropertyValueMessage() override = default;
    void Deliver(WorldEntity* entity, EntityMessageOps* ops) override
    {
        if (ops != nullptr && !ClientKeepsProperty(entity, value))
            (ops->*Operation)(entity, value);
    }
};

using Msg_0088 = EntityPropertyValueMessage<0x88, &EntityMessageOps::On0088>;
using Msg_0092 = EntityPropertyValueMessage<0x92, &EntityMessageOps::On0092>;

class Msg_0052 final : public EntityEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x52;
    Msg_0052() : EntityEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    PropertyCollection properties;

private:
    ~Msg_0052() override = default;
    void Deliver(WorldEntity* entity, EntityMessageOps* ops) override;
};

// A console text; Line turns it into what is printed.
template <std::uint32_t TypeId, RefString (*Line)(const RefString&)>
class EntityConsoleMessage final : public EntityEventMessage {
public:
    static constexpr std::uint32_t kTypeId = TypeId;
    EntityConsoleMessage() : EntityEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override
    {
        NetMessage::Serialize(archive);
        archive.SerializeString(text);
    }
    RefString text;

private:
    ~EntityConsoleMessage() override = default;
    void Deliver(WorldEntity*, EntityMessageOps* ops) override
    {
        if (ops != nullptr)
            ops->PrintOnConsole(Line(text));
    }
};

using Msg_009F = EntityConsoleMessage<0x9F, &ConsoleLineOf009F>;
using Msg_0074 = EntityConsoleMessage<0x74, &ConsoleLineOf0074>;

// A list of cell locations (a 32-bit count, then each in its compact form).
template <std::uint32_t TypeId, void (EntityMessageOps::*Operation)(WorldEntity*, CellLocationVector&)>
class EntityCellListMessage final : public EntityEventMessage {
public:
    static constexpr std::uint32_t kTypeId = TypeId;
    EntityCellListMessage() : EntityEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    CellLocationVector cells;

private:
    ~EntityCellListMessage() override = default;
    void Deliver(WorldEntity* entity, EntityMessageOps* ops) override
    {
        if (ops != nullptr)
            (ops->*Operation)(entity, cells);
    }
};

using Msg_0073 = EntityCellListMessage<0x73, &EntityMessageOps::On0073>;
using Msg_0152 = EntityCellListMessage<0x152, &EntityMessageOps::On0152>;

// Reads or writes a counted list of compact cell locations.
void SerializeCellLocationList(Archive& archive, CellLocationVector& cells);

template <std::uint32_t TypeId, void (EntityMessageOps::*Operation)(WorldEntity*, CellLocationVector&)>
void EntityCellListMessage<TypeId, Operation>::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    SerializeCellLocationList(archive, cells);
}

class Msg_0017 final : public EntityEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x17;
    Msg_0017() : EntityEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    InstanceIDVector ids;

private:
    ~Msg_0017() override = default;
    void Deliver(WorldEntity* entity, EntityMessageOps* ops) override;
};

// An optional object stored by class id; only classes on the serialisable allow-list are
// ever created from a body.
class Msg_001D final : public EntityEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x1D;
    Msg_001D() : EntityEventMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    InterfaceHolder<SerializableObject> object;

private:
    ~Msg_001D() override = default;
    void Deliver(WorldEntity* entity, EntityMessageOps* ops) override;
};

// The creation record of a new world object; the object maintenance takes it before
// Execute, which is the base one (S_FALSE).
class Msg_0098 final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x98;
    Msg_0098() : NetMessage(kTypeId) {}
    void Serialize(Archive& archive) override;
    InterfaceHolder<EntityCreationInfo> object;

private:
    ~Msg_0098() override = default;
};

// The run-time registrations of the entity-addressed types of this header (part of the
// world-object and world-view routines; 0x8E and 0x98 are registered statically).
void RegisterEntityPropertyMessages();
