// 0x6B: the maintenance record of one world object {objectId, first, second}, which the
// object maintenance takes through its message interface. The body is 1 + 8 + 2 + 2 bytes;
// a shorter one fails its archive and the message is dropped.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/entity/InstanceID.h"
#include "net/message/NetMessage.h"

// {8EC9F9E7-7772-4893-B5FF-4764D00905B7}
inline constexpr IID IID_ObjectMaintMessageTarget =
    MakeGuid(0x8EC9F9E7, 0x7772, 0x4893, 0xB5FF, 0x4764D00905B7ull);

// Handed over by value.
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
