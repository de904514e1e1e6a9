/*
 * Points the client's chat at the local server through a settings file and queues what that server
 * says: the logon result, then one channel line.
 */
#include "integration/support/TestWorldChat.h"

#include <fstream>

#include "game/client/chat/ChatMessageShapes.h"
#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/ChatService.h"
#include "game/client/chat/ids/ChatMessageTypes.h"
#include "integration/support/TestWorldServer.h"
#include "net/message/MessageFactory.h"

namespace testworld {

bool WriteChatSettings(const std::string& workFolder, std::uint16_t port)
{
    // Replaces an earlier file. Binary mode keeps the written "\r\n" as it is on every platform; a
    // file that cannot be opened makes the function return false.
    std::ofstream file(workFolder + "/zevuraduze.ini", std::ios::binary | std::ios::trunc);
    file << "[chatclient]\r\nserveraddress=127.0.0.1\r\nserverport=" << port << "\r\n";
    return static_cast<bool>(file);
}

void QueueTestWorldChat(testsupport::TestWorldServer& chat)
{
    RegisterChatMessages(MessageFactory::Instance());
    auto* result = new ChatConnectResult();
    result->result = S_OK;
    chat.Send(result, ChatService::kNodeId);
    // The line: from a named speaker to a numbered channel, as UTF-8 text.
    auto* line = new ChatMessage_0179();
    line->payload.first = ChatAddress::Named(RefWString(kChatSpeaker));
    line->payload.second = ChatAddress::Numeric(kChatChannel);
    line->payload.value = kChatContentUtf8Text;
    // The size without the closing zero: 25 bytes of text out of an array of 26.
    line->payload.bytes = BufferSlice(reinterpret_cast<const std::uint8_t*>(kChatLine), sizeof kChatLine - 1).Clone();
    chat.SendAfterLogon(line, ChatService::kNodeId, kChatLineAfter);
}

} // namespace testworld
