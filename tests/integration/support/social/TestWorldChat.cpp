#include "integration/support/social/TestWorldChat.h"

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "game/client/chat/ChatMessageShapes.h"
#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/ChatService.h"
#include "game/client/chat/ids/ChatMessageTypes.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/panels/TestWorldPinnedFrames.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "net/message/MessageFactory.h"

namespace testworld {

namespace {

std::mutex g_heardLock;
std::vector<std::string> g_heard;

// A text the client sends to a numbered channel (the chat data request), as UTF-8 without its
// terminator; false for any other message.
bool ReadChannelText(std::uint32_t typeId, const std::vector<std::uint8_t>& packed, std::uint32_t& channel,
                     std::string& text)
{
    if (typeId != ChatMessage_015C::kTypeId) return false;
    auto* request = new ChatMessage_015C();
    HRESULT status = S_OK;
    request->SetPackedData(&status, BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone(), true,
                           true);
    const bool read = SUCCEEDED(status) && request->payload.value == ChatService::kTextDataType &&
                      request->payload.target.kind == ChatAddress::kNumeric;
    if (read) {
        channel = static_cast<std::uint32_t>(request->payload.target.id);
        const BufferSlice& bytes = request->payload.bytes;
        text.assign(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetLength());
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
    }
    request->Release();
    return read;
}

// The property values the client sends the property store (the chat data request to its name):
// the store keeps each for the player's next session, and the request is answered as done, as a
// chat server answers it (the client sends its next request once the last one is answered). Null
// for any other message.
ChatResponse* KeepStoredProperties(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    if (typeId != ChatMessage_0176::kTypeId) return nullptr;
    auto* request = new ChatMessage_0176();
    HRESULT status = S_OK;
    request->SetPackedData(&status, BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone(), true,
                           true);
    const auto& data = request->payload;
    const bool read = SUCCEEDED(status) && data.target.kind == ChatAddress::kName &&
                      data.target.text == RefWString(scripts::kPropertyStoreName) && data.keys.size() == data.values.size();
    if (read)
        for (std::size_t i = 0; i < data.keys.size(); ++i) {
            const BufferSlice& bytes = data.values[i];
            KeepPlayerProperty(data.keys[i], std::vector<std::uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetLength()));
        }
    ChatResponse* answer = read ? request->CreateResponse(S_OK) : nullptr;
    request->Release();
    return answer;
}

// The answer to the client's heartbeat, as a chat server gives it: without one the client takes
// the connection for dropped a minute later and every line after that is lost. Null for any
// other message.
ChatResponse* HeartbeatAnswer(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    if (typeId != ChatMessage_017E::kTypeId) return nullptr;
    auto* heartbeat = new ChatMessage_017E();
    HRESULT status = S_OK;
    heartbeat->SetPackedData(&status, BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone(),
                             true, true);
    ChatResponse* answer = SUCCEEDED(status) ? heartbeat->CreateResponse(S_OK) : nullptr;
    heartbeat->Release();
    return answer;
}

// The line on the channel, as the chat server sends it to the channel's members.
ChatMessage_0179* ChannelLine(const char16_t* speaker, std::uint32_t channel, const std::string& text)
{
    auto* line = new ChatMessage_0179();
    line->payload.first = ChatAddress::Named(RefWString(speaker));
    line->payload.second = ChatAddress::Numeric(channel);
    line->payload.value = kChatContentUtf8Text;
    line->payload.bytes =
        BufferSlice(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size())).Clone();
    return line;
}

// A private line from the speaker to the named player.
ChatMessage_0179* TellLine(const char16_t* speaker, const char16_t* player, const std::string& text)
{
    auto* line = new ChatMessage_0179();
    line->payload.first = ChatAddress::Named(RefWString(speaker));
    line->payload.second = ChatAddress::Named(RefWString(player));
    line->payload.value = kChatContentUtf8Text;
    line->payload.bytes =
        BufferSlice(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint32_t>(text.size())).Clone();
    return line;
}

} // namespace

bool WriteChatSettings(const std::string& workFolder, std::uint16_t port)
{
    std::ofstream file(workFolder + "/zevuraduze.ini", std::ios::binary | std::ios::trunc);
    file << "[chatclient]\r\nserveraddress=127.0.0.1\r\nserverport=" << port << "\r\n";
    return static_cast<bool>(file);
}

void AddChatServerOptions(std::vector<std::string>& arguments, std::uint16_t port)
{
    arguments.insert(arguments.end(), {"-chatserver", "127.0.0.1:" + std::to_string(port)});
}

void QueueTestWorldChat(testsupport::TestWorldServer& chat, const std::string& clientLog)
{
    RegisterChatMessages(MessageFactory::Instance());
    {
        std::lock_guard<std::mutex> lock(g_heardLock);
        g_heard.clear();
    }
    chat.SetClientMessageHandler([&chat](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        if (ChatResponse* answer = HeartbeatAnswer(typeId, packed)) {
            chat.Send(answer, ChatService::kNodeId);
            return;
        }
        if (ChatResponse* kept = KeepStoredProperties(typeId, packed)) {
            chat.Send(kept, ChatService::kNodeId);
            return;
        }
        std::uint32_t channel = 0;
        std::string text;
        if (!ReadChannelText(typeId, packed, channel, text)) return;
        std::printf("Chat server: heard \"%s\" on channel %u, sent it back on the channel\n", text.c_str(), channel);
        std::fflush(stdout);
        {
            std::lock_guard<std::mutex> lock(g_heardLock);
            g_heard.push_back("channel " + std::to_string(channel) + ": " + text);
        }
        chat.Send(ChannelLine(kChatPlayer, channel, text), ChatService::kNodeId);
        if (text.rfind(kTellRequest, 0) == 0) chat.Send(TellLine(kChatSpeaker, kChatPlayer, kTellText), ChatService::kNodeId);
    });
    auto* result = new ChatConnectResult();
    result->result = S_OK;
    chat.Send(result, ChatService::kNodeId);
    // The line: from a named speaker to a numbered channel, as UTF-8 text.
    chat.HoldLogonTimelineUntil(
        [watch = std::make_shared<testsupport::TextWatch>(clientLog, kChatLinesCue)] { return watch->Seen(); });
    chat.SendAfterLogon(ChannelLine(kChatSpeaker, kChatChannel, kChatLine), ChatService::kNodeId,
                        std::chrono::milliseconds{0});
}

bool QueueTestWorldChatLines(testsupport::TestWorldServer& chat, const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<std::pair<std::u16string, std::string>> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const auto tab = line.find('\t');
        std::u16string speaker = kChatSpeaker;
        if (tab != std::string::npos) speaker.assign(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(tab));
        lines.emplace_back(speaker, tab != std::string::npos ? line.substr(tab + 1) : line);
    }
    if (lines.empty()) return false;
    auto at = std::chrono::milliseconds{0};
    for (const auto& [speaker, text] : lines) {
        chat.SendAfterLogon(ChannelLine(speaker.c_str(), kChatChannel, text), ChatService::kNodeId, at);
        at += kChatLinesEvery;
    }
    for (int i = 0; i < 2; ++i, at += kChatLinesEvery)
        chat.SendAfterLogon(ChannelLine(kChatSpeaker, kChatChannel, kChatLinesClosing), ChatService::kNodeId, at);
    return true;
}

std::vector<std::string> HeardChatLines()
{
    std::lock_guard<std::mutex> lock(g_heardLock);
    return g_heard;
}

} // namespace testworld
