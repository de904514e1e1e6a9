// ChatNet: the chat service's own network endpoint. It is the client's network endpoint with a
// network thread of its own, kept apart from the game connection's; the chat service's network
// host creates it with the command and event queues it drains, and keeps it.
#pragma once

#include "net/client/ClientNet.h"

class ChatNet : public ClientNet {
public:
    static constexpr char kName[] = "ChatNet";

    ChatNet(NetQueue* commands, NetQueue* events);
    ~ChatNet() override;
};
