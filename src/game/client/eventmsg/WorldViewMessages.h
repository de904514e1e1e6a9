// The event messages that the world property source and the object maintenance take: world
// properties (some tied to a cell location) and the maintenance record of one object.
//
// The world property source may keep a message it is not ready for (it holds a reference in
// its queue of pending messages), so the messages of slots 7 to 11 can outlive Execute;
// their fields live as long as the message.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "net/message/NetMessage.h"

class MessageTarget;

// {79D30B39-AC7F-4693-9F04-59A150780B83}
inline constexpr IID IID_WorldViewMessageTarget =
    MakeGuid(0x79D30B39, 0xAC7F, 0x4693, 0x9F04, 0x59A150780B83ull);
// {8EC9F9E7-7772-4893-B5FF-4764D00905B7}
inline constexpr IID IID_ObjectMaintMessageTarget =
    MakeGuid(0x8EC9F9E7, 0x7772, 0x4893, 0xB5FF, 0x4764D00905B7ull);

// The world property source's message interface. Apply* receive the message itself and the
// dispatch context and read the fields from the message; they may keep a reference to it.
class IWorldViewMessageTarget : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_WorldViewMessageTarget;

    virtual void ApplyProperties(PropertyCollection& properties) = 0; // 0xFE
    virtual void ApplyPropertyValue(NetMessage* message, MessageTarget* context) = 0;      // 0xB0
    virtual void ApplyWord(NetMessage* message, MessageTarget* context) = 0;               // 0x76
    virtual void ApplyCellProperties(NetMessage* message, MessageTarget* context) = 0;     // 0x146
    virtual void ApplyCellPropertyValue(NetMessage* message, MessageTarget* context) = 0;  // 0x147
    virtual void ApplyCellWord(NetMessage* message, MessageTarget* context) = 0;           // 0x148

protected:
    ~IWorldViewMessageTarget() override = default;
};

// {objectId, first, second} of 0x6B, handed over by value.
struct ObjectMaintRecord {
    InstanceID objectId = kInvalidEntityInstanceID;
    std::uint16_t first = 0;
    std::uint16_t second = 0;
};

class IObjectMaintMessageTarget : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_ObjectMaintMessageTarget;
    virtual void OnObjectMaintRecord(ObjectMaintRecord record) = 0;

protected:
    ~IObjectMaintMessageTarget() override = default;
};

class Msg_00FE final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xFE;
    Msg_00FE() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    PropertyCollection properties;

private:
    ~Msg_00FE() override = default;
};

// The messages that hand themselves to one Apply operation.
template <std::uint32_t TypeId, void (IWorldViewMessageTarget::*Apply)(NetMessage*, MessageTarget*)>
class WorldViewMessage : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = TypeId;
    WorldViewMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;

protected:
    ~WorldViewMessage() override = default;
};

class Msg_00B0 final : public WorldViewMessage<0xB0, &IWorldViewMessageTarget::ApplyPropertyValue> {
public:
    void Serialize(Archive& archive) override;
    PropertyValue value;

private:
    ~Msg_00B0() override = default;
};

class Msg_0076 final : public WorldViewMessage<0x76, &IWorldViewMessageTarget::ApplyWord> {
public:
    void Serialize(Archive& archive) override;
    std::uint32_t value = 0;

private:
    ~Msg_0076() override = default;
};

class Msg_0146 final : public WorldViewMessage<0x146, &IWorldViewMessageTarget::ApplyCellProperties> {
public:
    void Serialize(Archive& archive) override;
    CellLocation location;
    std::uint8_t flag = 0;
    PropertyCollection properties;

private:
    ~Msg_0146() override = default;
};

class Msg_0147 final : public WorldViewMessage<0x147, &IWorldViewMessageTarget::ApplyCellPropertyValue> {
public:
    void Serialize(Archive& archive) override;
    CellLocation location;
    PropertyValue value;

private:
    ~Msg_0147() override = default;
};

class Msg_0148 final : public WorldViewMessage<0x148, &IWorldViewMessageTarget::ApplyCellWord> {
public:
    void Serialize(Archive& archive) override;
    CellLocation location;
    std::uint32_t value = 0;

private:
    ~Msg_0148() override = default;
};

// 1 + 8 + 2 + 2 bytes.
class Msg_006B final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x6B;
    Msg_006B() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    ObjectMaintRecord record;

private:
    ~Msg_006B() override = default;
};
