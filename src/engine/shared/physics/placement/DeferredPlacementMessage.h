// DeferredPlacementMessage (type 0xBF): a placement asked for while monitor listeners ran,
// sent to the entity so that it replays once they have finished.
//
// It carries a copy of the ResolvedPosition and the placement mode. Stored form: the message
// header, the ResolvedPosition, the mode as a 32-bit word; it has no compact form, so an
// archive in compact mode (flag 0x800) is refused with 0x81960005 and nothing is read or
// written. Execute finds the entity by the recipient's InstanceID and places it.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "net/message/NetMessage.h"

class DeferredPlacementMessage : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xBF;
    DeferredPlacementMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;

    ResolvedPosition position;
    std::uint32_t mode = 0;

protected:
    ~DeferredPlacementMessage() override = default;
};

// Sends the message through the global message sink, addressed to the entity.
class NetPlacementMessageSink final : public PlacementMessageSink {
public:
    bool SendDeferredPlacement(InstanceID target, const ResolvedPosition& position, std::uint32_t mode) override;
};

// Registers the message with the MessageFactory and installs the sink for the physics
// component.
void RegisterDeferredPlacementMessage();
