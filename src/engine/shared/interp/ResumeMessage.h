// ResumeMessage: the network message (type 160) that continues a suspended script call. It
// carries only the 32-byte call id; executing it, wherever it is delivered, resumes that
// call. Since a peer may send one, resuming checks that the call exists, is suspended and
// waits for nothing; anything else is ignored.
#pragma once

#include <cstdint>

#include "engine/shared/interp/InterpCallContext.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/NetMessage.h"

class ResumeMessage : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 160;

    ResumeMessage() : NetMessage(kTypeId) {}

    // Resumes the call; S_OK even when there was nothing to resume (the message is spent).
    HRESULT Execute(MessageTarget* target) override;
    // The flag byte, then the 32 bytes of the call id.
    void Serialize(Archive& archive) override;

    InterpCallId callId;

protected:
    ~ResumeMessage() override = default;
};

// Registers type 160 with the message factory (start-up list).
void RegisterInterpMessages();
// The address resume messages of calls without an entity runtime go to (the local address).
void InterpSetLocalResumeAddress(std::uint64_t address);

// The interpreter's message target: registered with the installed dispatcher at the local
// resume address while the interpreter runs, so that resume messages sent there (by this
// process or a peer) are delivered and run. Its Receive is the target's default (the
// message's Execute).
class InterpMessageTarget final : public MessageTarget {
public:
    explicit InterpMessageTarget(MessageAddressValue address) : MessageTarget(address) {}

private:
    ~InterpMessageTarget() override = default;
};

// Start-up: when a dispatcher is installed and the local address is set, creates the target
// and registers it; true when it is registered. Shutdown unregisters and releases it.
bool InterpRegisterMessageTarget();
void InterpUnregisterMessageTarget();
// The registered target (no reference added), or null.
MessageTarget* InterpGetMessageTarget();
