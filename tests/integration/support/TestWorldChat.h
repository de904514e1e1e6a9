// The test world's chat: a second TestWorldServer stands in for the chat server, the client is
// pointed at it by its network settings file, and once the client's chat has logged on the
// server answers the logon and speaks one line on a chat channel.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

// The channel, the speaker and the line the chat server sends.
inline constexpr std::uint32_t kChatChannel = 1;
inline constexpr char16_t kChatSpeaker[] = u"Guide";
inline constexpr char kChatLine[] = "Welcome to the test world";
// How long after the chat logon the line comes (the player is in the world by then).
inline constexpr std::chrono::milliseconds kChatLineAfter{1500};

// The network settings file ("zevuraduze.ini") in the client's working folder, whose
// "chatclient" section names the chat server on 127.0.0.1 at the port.
bool WriteChatSettings(const std::string& workFolder, std::uint16_t port);
// The chat logon's result (success) at once, and the channel line kChatLineAfter later.
void QueueTestWorldChat(testsupport::TestWorldServer& chat);

} // namespace testworld
