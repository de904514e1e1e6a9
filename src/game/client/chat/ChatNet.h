// ChatNet: the chat service's own network endpoint. It is the client's network endpoint with a
// network thread of its own, kept apart from the game connection's; the chat service's network
// host creates it with the command and event queues it drains, and keeps it.
//
// ChatNetMarker is the endpoint of the chat data connection. The data connection sends it a
// marker command (kChatMarkerRecord) after it has taken records; the marker is not handed on,
// the endpoint answers with a marker event instead. That newer item lets the main thread's
// event queue let go of the last record it processed (a queue keeps its last item until a newer
// one exists), so a large received buffer is not held until the next traffic.
#pragma once

#include <cstdint>

#include "net/client/ClientNet.h"

// The marker record kind of the chat data connection (commands and events).
inline constexpr std::uint32_t kChatMarkerRecord = 0x2001;

class ChatNet : public ClientNet {
public:
    static constexpr char kName[] = "ChatNet";

    ChatNet(NetQueue* commands, NetQueue* events);
    ~ChatNet() override;

protected:
    // withThread false: no network thread; the owning component pumps it (tests).
    ChatNet(bool withThread, NetQueue* commands, NetQueue* events);
};

class ChatNetMarker final : public ChatNet {
public:
    ChatNetMarker(bool withThread, NetQueue* commands, NetQueue* events);

    void HandleCommand(NetRecord& record) override;
};
