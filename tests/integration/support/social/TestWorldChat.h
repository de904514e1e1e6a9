// The test world's chat: a second TestWorldServer stands in for the chat server, the client is
// pointed at it by its network settings file, and once the client's chat has logged on the
// server answers the logon and speaks one line on a chat channel.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

// The channel, the speaker and the line the chat server sends.
inline constexpr std::uint32_t kChatChannel = 1;
inline constexpr char16_t kChatSpeaker[] = u"Guide";
inline constexpr char kChatLine[] = "Welcome to the test world";
// The client drops channel lines until its player is in the world: the chat server holds its
// lines until the client's log says the player entered it (kChatLinesCue), then sends the line
// at once. (A line a fixed time after the logon was lost on a loaded machine, where the entry
// came later.)
inline constexpr char kChatLinesCue[] = "StartupCharacterEntry: the player enters the world";

// The chat server hears the client's texts on its numbered channels and, as a chat server
// does, sends each one back on the channel as the speaker's line: from the character kChatPlayer.
inline constexpr char16_t kChatPlayer[] = u"Tester";
// A line that starts with kTellRequest has the speaker send the player a tell (kTellText).
inline constexpr char kTellRequest[] = "Tell me";
inline constexpr char kTellText[] = "A word for you";
// Y, let go, is Reply: the tell to the last partner (the scripts name kChatSpeaker) is begun in
// the chat input.
inline constexpr std::uint32_t kChatReplyAction = 0x1000005A, kChatReplyKeyCode = 0x15;

// The network settings file ("zevuraduze.ini") in the client's working folder, whose
// "chatclient" section names the chat server on 127.0.0.1 at the port.
bool WriteChatSettings(const std::string& workFolder, std::uint16_t port);
// Adds the command-line options that name the chat server on 127.0.0.1 at the port: the client
// starts its chat logon only when it is given one.
void AddChatServerOptions(std::vector<std::string>& arguments, std::uint16_t port);
// The chat logon's result (success) at once, and the channel line once the client's log (at
// clientLog) holds kChatLinesCue. The server also answers what it hears (see kChatPlayer).
void QueueTestWorldChat(testsupport::TestWorldServer& chat, const std::string& clientLog);

// The lines of a file ("speaker TAB text", one a line; a line without a tab is the speaker
// kChatSpeaker's) as further lines of the channel: the first with QueueTestWorldChat's line,
// then one every kChatLinesEvery, and after them kChatLinesClosing from kChatSpeaker. False when
// the file cannot be read or holds no line.
inline constexpr std::chrono::milliseconds kChatLinesEvery{500};
inline constexpr char kChatLinesClosing[] = "The last of the queued lines";
bool QueueTestWorldChatLines(testsupport::TestWorldServer& chat, const std::string& file);

// What the chat server heard since QueueTestWorldChat: "channel N: text", in order.
std::vector<std::string> HeardChatLines();

} // namespace testworld
