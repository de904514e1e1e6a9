// The six server messages that keep the client's world properties current: the snapshot
// (254), a world set (176) and remove (118), and the instance-scoped collection (326), set
// (327) and remove (328).
//
// Each message reads and writes itself through an Archive (counts and values go through the
// property layer's checks) and, in Execute, hands itself and its delivery record to the
// IWorldPropertyUpdateHandler of the target it is delivered to. A target without that handler
// gets E_NOINTERFACE and nothing changes. Main thread only.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/NetMessage.h"

class WorldPropertiesSnapshotMessage;
class WorldPropertySetMessage;
class WorldPropertyRemoveMessage;
class InstancePropertiesMessage;
class InstancePropertySetMessage;
class InstancePropertyRemoveMessage;

// {79D30B39-AC7F-4693-9F04-59A150780B83}
inline constexpr IID IID_IWorldPropertyUpdateHandler =
    MakeGuid(0x79D30B39, 0xAC7F, 0x4693, 0x9F04, 0x59A150780B83ull);

// The receiver of the six messages. The record is the delivery being executed (null when a
// message is executed outside a delivery); a handler that holds the update keeps a reference
// on it and hands it back to its target later.
class IWorldPropertyUpdateHandler {
public:
    virtual void OnWorldPropertiesSnapshot(WorldPropertiesSnapshotMessage& message, DeliveryRecord* record) = 0;
    virtual void OnWorldPropertySet(WorldPropertySetMessage& message, DeliveryRecord* record) = 0;
    virtual void OnWorldPropertyRemove(WorldPropertyRemoveMessage& message, DeliveryRecord* record) = 0;
    virtual void OnInstanceProperties(InstancePropertiesMessage& message, DeliveryRecord* record) = 0;
    virtual void OnInstancePropertySet(InstancePropertySetMessage& message, DeliveryRecord* record) = 0;
    virtual void OnInstancePropertyRemove(InstancePropertyRemoveMessage& message, DeliveryRecord* record) = 0;

protected:
    ~IWorldPropertyUpdateHandler() = default;
};

// A delivery target that offers the handler (the world property source's recipient).
class WorldPropertyUpdateTarget : public MessageTarget {
public:
    explicit WorldPropertyUpdateTarget(MessageAddressValue address) : MessageTarget(address) {}
    virtual IWorldPropertyUpdateHandler* GetUpdateHandler() = 0;

protected:
    ~WorldPropertyUpdateTarget() override = default;
};

class WorldPropertiesSnapshotMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 254;
    WorldPropertiesSnapshotMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    PropertyCollection properties;

protected:
    ~WorldPropertiesSnapshotMessage() override = default;
};

class WorldPropertySetMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 176;
    WorldPropertySetMessage() : NetMessage(kTypeId) {}
    explicit WorldPropertySetMessage(const PropertyValue& v) : NetMessage(kTypeId) { value.Assign(v); }
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    PropertyValue value;

protected:
    ~WorldPropertySetMessage() override = default;
};

class WorldPropertyRemoveMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 118;
    explicit WorldPropertyRemoveMessage(PropertyID id = 0) : NetMessage(kTypeId), propertyID(id) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    PropertyID propertyID;

protected:
    ~WorldPropertyRemoveMessage() override = default;
};

class InstancePropertiesMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 326;
    InstancePropertiesMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    CellLocation location;
    std::uint8_t teleportStamp = 0;
    PropertyCollection properties;

protected:
    ~InstancePropertiesMessage() override = default;
};

class InstancePropertySetMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 327;
    InstancePropertySetMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    CellLocation location;
    PropertyValue value;

protected:
    ~InstancePropertySetMessage() override = default;
};

class InstancePropertyRemoveMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 328;
    explicit InstancePropertyRemoveMessage(PropertyID id = 0) : NetMessage(kTypeId), propertyID(id) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    CellLocation location;
    PropertyID propertyID;

protected:
    ~InstancePropertyRemoveMessage() override = default;
};

// Registers the six types with the message factory (the first registration of an id wins).
void RegisterWorldPropertyMessages();
