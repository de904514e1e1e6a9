// EventMessage (type 0x13E): the server raises a game notice on one of our world objects, or
// on nobody, by its notice id and the notice's arguments packed in a block.
//
// Body after the header byte: the 32-bit notice id, the block's length (32-bit) and the block.
// A length beyond the bytes left fails the archive before anything is allocated, so such a
// message is dropped when it is made. Executing it looks the notice id up in the notice
// decoder table: an id without a decoder does nothing and succeeds. The source is the
// recipient's world object: none when the recipient is not a world object or names the
// invalid id (global notices still fire, per-source ones reach nobody); E_UNEXPECTED when the
// recipient names an object it cannot hand over. Otherwise the decoder reads the block (in
// compact mode) and fires the notice only when the whole block read cleanly; its result does
// not change the message's. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "net/message/NetMessage.h"

class EventMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x13E;

    EventMessage() : NetMessage(kTypeId) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;

    std::uint32_t noticeId = 0;
    std::vector<std::uint8_t> arguments;

private:
    ~EventMessage() override = default;
};

// Registers the message's factory (the first registration of the type id wins).
void RegisterEventMessageType();
