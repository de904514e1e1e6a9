/*
 * Hands typed chat lines to the static chat command registry and fans lines, tells, tell statuses
 * and link requests out to registered callbacks. Sending and history recall keep no state here:
 * they forward to the registry and translate its answers. Listeners sit in four lists that share
 * one id counter, and each delivery walks a copy of its list. The process's router is held by one
 * owning pointer, while the script tap is a separate plain pointer that outlasts any router.
 */
#include "game/client/ui/chat/ChatLineRouter.h"

#include <algorithm>
#include <utility>

#include "core/string/RefWString.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/chat/commands/ChatCommandRegistry.h"
#include "game/client/ui/chat/ChatWideText.h"
#include "platform/crt/Utf16.h"

namespace chatui {

namespace {

std::unique_ptr<ChatLineRouter> g_router;


// An empty channel name or target reaches the registry as a default StringInfo, not as a literal
// of no characters.
StringInfo LiteralInfo(const std::u16string& text)
{
    StringInfo info;
    if (!text.empty()) info.SetRawLiteral(ToRefText(text));
    return info;
}

class RegistryChatLineRouter final : public ChatLineRouter {
public:
    int SendChatLine(const std::u16string& text, const std::u16string& channelName,
                     const std::u16string& target) override
    {
        // Asked before ProcessInput, so a missing registry gives the same answer (2) as a missing
        // player.
        if (!chat::ChatCommandRegistry::Exists()) return kSendNoConnection;
        const int result =
            chat::ChatCommandRegistry::ProcessInput(ToRefText(text), LiteralInfo(channelName), LiteralInfo(target));
        switch (result) {
        case chat::kChatInputNoPlayer: return kSendNoConnection;
        case chat::kChatInputNoCommand: return kSendRefused;
        // Every other registry result counts as accepted, so a new failure result needs its own
        // case above or the caller sees 1.
        default: return kSendAccepted;
        }
    }
    bool GetPreviousSentLine(std::u16string& out) override { return Step(&chat::ChatCommandRegistry::HistoryOlder, out); }
    bool GetNextSentLine(std::u16string& out) override { return Step(&chat::ChatCommandRegistry::HistoryNewer, out); }

private:
    // Serves both history directions; out is written only when the step finds a line, so a failed
    // step leaves the caller's text as it was.
    static bool Step(bool (*step)(RefWString&), std::u16string& out)
    {
        RefWString line;
        if (!step(line)) return false;
        out = ToWideText(line);
        return true;
    }
};

} // namespace

int ChatLineRouter::AddListener(LineListener listener)
{
    // The counter is shared by all four kinds of listener, so an id belongs to one list only: on a
    // fresh router a line listener and then a tell listener get 1 and 2.
    const int id = m_nextId++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

int ChatLineRouter::AddTellListener(TellListener listener)
{
    const int id = m_nextId++;
    m_tellListeners.emplace_back(id, std::move(listener));
    return id;
}

int ChatLineRouter::AddLinkListener(LinkListener listener)
{
    const int id = m_nextId++;
    m_linkListeners.emplace_back(id, std::move(listener));
    return id;
}

int ChatLineRouter::AddTellStatusListener(TellStatusListener listener)
{
    const int id = m_nextId++;
    m_statusListeners.emplace_back(id, std::move(listener));
    return id;
}

bool ChatLineRouter::RequestLink(const RoutedLinkRequest& request)
{
    // Walking a copy keeps the loop valid when a listener adds or removes entries. One removed
    // meanwhile is still asked this time; one added waits for the next request.
    const auto listeners = m_linkListeners;
    for (const auto& [id, listener] : listeners)
        if (listener(request)) return true;
    return false;
}

// Takes no kind, since ids are unique across the lists; an id that none of them holds changes
// nothing.
void ChatLineRouter::RemoveListener(int id)
{
    std::erase_if(m_linkListeners, [id](const auto& entry) { return entry.first == id; });
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
    std::erase_if(m_tellListeners, [id](const auto& entry) { return entry.first == id; });
    std::erase_if(m_statusListeners, [id](const auto& entry) { return entry.first == id; });
}

void ChatLineRouter::DeliverTellStatus(const RoutedTellStatus& status)
{
    const auto listeners = m_statusListeners;
    for (const auto& [id, listener] : listeners)
        listener(status);
}

void ChatLineRouter::DeliverTell(const RoutedTell& tell)
{
    const auto listeners = m_tellListeners;
    for (const auto& [id, listener] : listeners)
        listener(tell);
}

void ChatLineRouter::Deliver(const RoutedChatLine& line)
{
    // A listener may remove itself while it runs.
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners)
        listener(line);
}

// Replacing destroys the previous router with its listeners, so a pointer taken from Get earlier
// must not be used afterwards.
void ChatLineRouter::Install(std::unique_ptr<ChatLineRouter> router) { g_router = std::move(router); }
ChatLineRouter* ChatLineRouter::Get() { return g_router.get(); }
bool ChatLineRouter::Release()
{
    if (g_router == nullptr) return false;
    g_router.reset();
    return true;
}

namespace {
ChatScriptTap g_scriptTap = nullptr;
} // namespace

void SetChatScriptTap(ChatScriptTap tap) { g_scriptTap = tap; }
bool HasChatScriptTap() noexcept { return g_scriptTap != nullptr; }

bool TapChatForScripts(std::uint64_t chatTypes, std::u16string_view sender, std::u16string_view message)
{
    if (g_scriptTap == nullptr) return false;
    g_scriptTap(chatTypes, sender, message);
    return true;
}

std::unique_ptr<ChatLineRouter> MakeRegistryChatLineRouter() { return std::make_unique<RegistryChatLineRouter>(); }

std::string ChatLogLineText(std::u16string_view text)
{
    std::string line = platform::Utf16ToUtf8Lossy(text);
    // Runs on the UTF-8 bytes. The unsigned cast keeps bytes from 0x80 up, which form multi-byte
    // characters, from comparing as negative and being blanked.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return line;
}

} // namespace chatui
