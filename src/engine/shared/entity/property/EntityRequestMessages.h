// The request messages of the entity access layer: property changes for a landblock or an
// entity that this process cannot make on the spot (0x16, 0xB7, 0x8B, 0xAD, 0xF1), the
// attachment of an object to an entity (0x3D, 0xA2) and the answer to a script waiting for a
// placement (0x3E). Each reads and writes itself through an Archive and acts in Execute on the
// target it is delivered to; the same classes serve whichever side sends them.
//
// Every Serialize refuses compact archives (flag 0x800) with 0x81960005 and moves no byte.
// The attached object of 0x3D comes from the peer: it is created by class id only for classes
// entered in AttachmentListenerClasses, and a failed read leaves the message without object.
// Main thread only.
#pragma once

#include "engine/shared/entity/ScriptWaitRecord.h"

#include <array>
#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/property/ClassAllowList.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/NetMessage.h"
#include "platform/base/Guid.h"

class BlockInstanceProperties;
class WorldEntity;

// What a delivery target that stands for an entity offers the entity messages (the world
// manager's entity targets implement it). Null: the target holds no entity now.
class EntityMessageHolder {
public:
    virtual WorldEntity* GetHeldEntity() = 0;

protected:
    ~EntityMessageHolder() = default;
};

// What a delivery target that stands for a landblock offers the block-property messages (the
// resident landblock implements it). Null: the block has no instance properties.
class BlockPropertyHolder {
public:
    virtual BlockInstanceProperties* GetBlockInstanceProperties() = 0;

protected:
    ~BlockPropertyHolder() = default;
};

// The attachment interface of objects attached to entities.
inline constexpr IID IID_EntityAttachment = MakeGuid(0x8073097A, 0xAAD4, 0x4B8D, 0x825A, 0x918C580EEA5Dull);

// The entity attachment operations of the physics component (the physics unit installs them).
class EntityAttachmentHandler {
public:
    // AddEntityAttachment: attach the object (its attachment interface) under the key.
    virtual void AddAttachment(WorldEntity* entity, const GUID& key, IUnknown* attachment) = 0;
    // The physics component's RemoveAttachment of the key; nothing without the component.
    virtual void RemoveAttachment(WorldEntity* entity, const GUID& key) = 0;

protected:
    ~EntityAttachmentHandler() = default;
};
// Not owned; null uninstalls.
void SetEntityAttachmentHandler(EntityAttachmentHandler* handler) noexcept;
EntityAttachmentHandler* GetEntityAttachmentHandler() noexcept;

// The classes an attachment message may create (entered at start-up next to their factory).
using AttachmentListenerClasses = ClassAllowList<struct AttachmentListenerPurpose>;

// Wakes the script that waits (in the placement native) on the record with the result; the
// script runtime installs it. Without it the wait stays.
using ScriptWaitResumer = void (*)(const ScriptWaitRecord& record, std::int32_t result);
void SetPlacementWaitResumer(ScriptWaitResumer resumer) noexcept;
bool HasPlacementWaitResumer() noexcept;

// --- Messages ---------------------------------------------------------------------------------

class BlockPropertyRemoveMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x16;
    explicit BlockPropertyRemoveMessage(PropertyID id = 0) : NetMessage(kTypeId), propertyID(id) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    PropertyID propertyID;

protected:
    ~BlockPropertyRemoveMessage() override = default;
};

class BlockPropertySetMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xB7;
    BlockPropertySetMessage() : NetMessage(kTypeId) {}
    explicit BlockPropertySetMessage(const PropertyValue& v) : NetMessage(kTypeId) { value.Assign(v); }
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    PropertyValue value;

protected:
    ~BlockPropertySetMessage() override = default;
};

class BlockPropertyReplaceMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x8B;
    BlockPropertyReplaceMessage() : NetMessage(kTypeId) {}
    // Replaces the block's properties and keeps those the message lacks.
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    PropertyCollection properties;

protected:
    ~BlockPropertyReplaceMessage() override = default;
};

class EntityPropertyRemoveMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xAD;
    explicit EntityPropertyRemoveMessage(PropertyID id = 0) : NetMessage(kTypeId), propertyID(id) {}
    HRESULT Execute(MessageTarget* target) override;
    // The id in its compact form.
    void Serialize(Archive& archive) override;
    PropertyID propertyID;

protected:
    ~EntityPropertyRemoveMessage() override = default;
};

class EntityPropertySetMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xF1;
    EntityPropertySetMessage() : NetMessage(kTypeId) {}
    explicit EntityPropertySetMessage(const PropertyValue& v) : NetMessage(kTypeId) { value.Assign(v); }
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    PropertyValue value;

protected:
    ~EntityPropertySetMessage() override = default;
};

class AddAttachmentMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x3D;
    AddAttachmentMessage() : NetMessage(kTypeId) {}
    AddAttachmentMessage(const GUID& k, IUnknown* attachment);
    HRESULT Execute(MessageTarget* target) override;
    // The key, then the object: its class id (all zero for none) and its own data.
    void Serialize(Archive& archive) override;
    GUID key{};
    InterfaceHolder<IUnknown> attachment; // holds the attachment interface

protected:
    ~AddAttachmentMessage() override = default;
};

class RemoveAttachmentMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xA2;
    RemoveAttachmentMessage() : NetMessage(kTypeId) {}
    explicit RemoveAttachmentMessage(const GUID& k) : NetMessage(kTypeId), key(k) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    GUID key{};

protected:
    ~RemoveAttachmentMessage() override = default;
};

class PlacementDoneMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x3E;
    PlacementDoneMessage() : NetMessage(kTypeId) {}
    PlacementDoneMessage(const ScriptWaitRecord& w, InstanceID o, std::int32_t r)
        : NetMessage(kTypeId), wait(w), owner(o), result(r)
    {
    }
    // Wakes the waiting script when the owner still exists (S_OK), else E_FAIL.
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    ScriptWaitRecord wait;
    InstanceID owner = kInvalidEntityInstanceID;
    std::int32_t result = 0;

protected:
    ~PlacementDoneMessage() override = default;
};

// Posts a RemoveAttachmentMessage for the key to the InstanceID (option flags 0x800).
HRESULT RemoveEntityAttachmentLater(InstanceID id, const GUID& key);

// Registers the eight message factories and installs the poster of 0xAD and 0xF1 for
// EntityProperties::RemoveByInstanceID / SetByInstanceID (start-up list).
void RegisterEntityRequestMessages();
