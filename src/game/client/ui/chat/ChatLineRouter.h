// ChatLineRouter: the chat window's one way to the chat connection. Typed lines go through the
// chat command registry (slash commands included), earlier lines come back from its history,
// and lines that the window itself must show (a command's answer, the chat server's channel
// lines) reach the windows that listen. One router per process while the chat client exists;
// the free operations answer "no chat connection" while none does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace chatui {

inline constexpr int kSendAccepted = 1;
inline constexpr int kSendNoConnection = 2;
inline constexpr int kSendRefused = 3;

// One line for the chat panes: a 64-bit channel and the text as shown.
struct RoutedChatLine {
    std::uint64_t channel = 0;
    std::u16string text;
};

// A tell: its partner (the sender of a received one, the addressee of a sent one), its text,
// and whether it was received.
struct RoutedTell {
    std::uint64_t partnerId = 0;
    std::u16string partnerName;
    std::u16string text;
    bool incoming = true;
};

// What became of a tell the player sent: its addressee and the chat service's status code (54:
// the addressee is gone).
struct RoutedTellStatus {
    std::uint64_t partnerId = 0;
    std::u16string partnerName;
    std::int32_t status = 0;
};

// A request for a link in the chat input: the object's id, its description or item data id
// and the name kind (0: the object's default).
struct RoutedLinkRequest {
    std::uint64_t id = 0;
    std::uint32_t dataId = 0;
    std::uint32_t kind = 0;
};

class ChatLineRouter {
public:
    using LineListener = std::function<void(const RoutedChatLine&)>;
    using TellListener = std::function<void(const RoutedTell&)>;
    using LinkListener = std::function<bool(const RoutedLinkRequest&)>;
    using TellStatusListener = std::function<void(const RoutedTellStatus&)>;

    virtual ~ChatLineRouter() = default;

    // 1 accepted, 3 refused (no such command, nothing to do); 2 when no connection exists.
    virtual int SendChatLine(const std::u16string& text, const std::u16string& channelName,
                             const std::u16string& target) = 0;
    virtual bool GetPreviousSentLine(std::u16string& out) = 0;
    virtual bool GetNextSentLine(std::u16string& out) = 0;

    // Windows listen for lines to show and for tells; the id is for RemoveListener.
    int AddListener(LineListener listener);
    int AddTellListener(TellListener listener);
    int AddLinkListener(LinkListener listener);
    int AddTellStatusListener(TellStatusListener listener);
    void RemoveListener(int id);
    // Hands a line (a tell) to every line (tell) listener.
    void Deliver(const RoutedChatLine& line);
    void DeliverTell(const RoutedTell& tell);
    void DeliverTellStatus(const RoutedTellStatus& status);
    // Offers the request to the link listeners until one takes it; whether one did.
    bool RequestLink(const RoutedLinkRequest& request);
    std::size_t ListenerCount() const
    {
        return m_listeners.size() + m_tellListeners.size() + m_linkListeners.size() + m_statusListeners.size();
    }

    // --- The process's router ----------------------------------------------------------
    // Installs a router (replacing any); null removes it.
    static void Install(std::unique_ptr<ChatLineRouter> router);
    static ChatLineRouter* Get();
    static bool Release();

private:
    std::vector<std::pair<int, LineListener>> m_listeners;
    std::vector<std::pair<int, TellListener>> m_tellListeners;
    std::vector<std::pair<int, LinkListener>> m_linkListeners;
    std::vector<std::pair<int, TellStatusListener>> m_statusListeners;
    int m_nextId = 1;
};

// The program's router: lines through ChatCommandRegistry::ProcessInput, history through its
// HistoryOlder and HistoryNewer.
std::unique_ptr<ChatLineRouter> MakeRegistryChatLineRouter();

// Chat for the plug-in scripts: every message the chat windows show, with its sender and its
// text apart and its chat types as the plug-in API numbers them (bit n: type n + 1). One tap
// per process, independent of the router's lifetime; null removes it.
inline constexpr std::uint64_t kScriptChatStandard = std::uint64_t{1} << 3, kScriptChatTell = std::uint64_t{1} << 5;
using ChatScriptTap = void (*)(std::uint64_t chatTypes, std::u16string_view sender, std::u16string_view message);
void SetChatScriptTap(ChatScriptTap tap);
bool HasChatScriptTap() noexcept;
// Hands the message to the tap when there is one; whether there was.
bool TapChatForScripts(std::uint64_t chatTypes, std::u16string_view sender, std::u16string_view message);

// A peer's text as one line of the log: control characters (a line break among them) would let
// it write lines of its own, so they become blanks.
std::string ChatLogLineText(std::u16string_view text);

} // namespace chatui
