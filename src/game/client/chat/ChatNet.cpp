/*
 * Sets up the chat endpoints on top of ClientNet and answers each marker command with a new marker
 * event.
 */
#include "game/client/chat/ChatNet.h"

#include <new>

#include "net/client/NetQueue.h"

// This constructor always asks for a network thread; ChatNetMarker passes the choice through.
ChatNet::ChatNet(NetQueue* commands, NetQueue* events) : ChatNet(true, commands, events) {}

ChatNet::ChatNet(bool withThread, NetQueue* commands, NetQueue* events)
    : ClientNet(withThread, commands, events, RefString(kName))
{
}

ChatNet::~ChatNet() = default;

ChatNetMarker::ChatNetMarker(bool withThread, NetQueue* commands, NetQueue* events)
    : ChatNet(withThread, commands, events)
{
}

void ChatNetMarker::HandleCommand(NetRecord& record)
{
    if (record.kind != kChatMarkerRecord) {
        ClientNet::HandleCommand(record);
        return;
    }
    PostEvent(new (std::nothrow) NetRecord(kChatMarkerRecord));
}
