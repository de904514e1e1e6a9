// The tells tab's conversations: one per partner, each with the lines exchanged with that
// partner. The first is the general conversation: no partner, never closed, never a reply
// target. Tells are routed by the partner's InstanceID, then by name (ignoring case), else a
// new conversation is made (with the auto-create option) or the general one takes the tell.
// New conversations are kept in ordinal order of their names after the general one. Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/client/ui/chat/ChatPaneLines.h"
#include "game/client/ui/chat/ChatPaneLog.h"

namespace chatui {

class ChatWindowManager;

// A status notice that ends a conversation.
inline constexpr std::int32_t kTellStatusGone = 54;

struct TellConversation {
    std::u16string partnerName;
    std::uint64_t partnerId = 0;
    ChatPaneLines pane;
    bool highlighted = false;
    bool closeHidden = false;
    // While it logs, every line the conversation shows goes to its file too.
    std::unique_ptr<ChatPaneLog> log;
    bool IsLogging() const { return log != nullptr && log->IsLogging(); }
};

// The lines a conversation shows: a tell (its sender and text) and a status line; and who the
// local player is, the sender of the tells the player sends (false while there is none).
struct TellLineTexts {
    std::function<std::u16string(std::uint64_t senderId, const std::u16string& sender, const std::u16string& text)>
        conversationLine;
    std::function<std::u16string(const std::u16string& name, std::int32_t status)> statusLine;
    std::function<bool(std::uint64_t& id, std::u16string& name)> localPlayer;
};
// The string tables' lines: the conversation line (token 254605593) with the sender's link, name,
// the message and the local time; the status line (82245234 for status 25, else 254557154 with
// the name) with the time.
TellLineTexts StringTableTellLineTexts();
// A received tell as a chat pane shows it: token 197790156 with the sender's link, name and the
// message; "name: message" while the string tables do not render it.
std::u16string TellNoticeLineText(std::uint64_t senderId, const std::u16string& sender, const std::u16string& text);
// A tell the player sent as a chat pane shows it: token 181881379 with the link of the one it
// went to, that name and the message; "-> name: message" while the string tables do not render it.
std::u16string TellEchoLineText(std::uint64_t partnerId, const std::u16string& partner, const std::u16string& text);

class TellConversations {
public:
    // The list's capacity (its property 590); below 0 when the list has none.
    explicit TellConversations(const std::u16string& generalName, int capacity = -1);

    void SetTexts(TellLineTexts texts) { m_texts = std::move(texts); }
    // The capacity its list element gives once it is made (its list box's property 590).
    void SetCapacity(int capacity) { m_capacity = capacity; }
    void SetManager(ChatWindowManager* manager) { m_manager = manager; }
    void SetReportReplyTarget(bool report) { m_reportReplyTarget = report; }
    // Told after every line a conversation takes, so the owning tab can show its highlight too.
    void SetLineListener(std::function<void()> listener) { m_lineListener = std::move(listener); }
    // The taboo filter of every conversation's pane, those made later too. Their lines carry their
    // own time, so a decoration is not taken.
    void SetPaneFilters(const ChatPaneFilters& filters);

    std::size_t Count() const { return m_items.size(); }
    TellConversation* ConversationAt(std::size_t index) const;
    TellConversation* Selected() const { return m_selected; }
    int IndexOf(const TellConversation* entry) const;
    bool CanAddConversation() const;

    TellConversation* FindByName(const std::u16string& name) const;
    TellConversation* AddConversation(const std::u16string& name, std::uint64_t partnerId, bool hide, bool select);
    bool SelectConversation(TellConversation* entry);
    void SelectByIndex(std::size_t index, bool focus);
    bool OpenConversation(std::uint64_t partnerId, const std::u16string& name, bool select);
    // The tell channel, and the selected partner's name unless the general one is selected.
    bool GetReplyTarget(ChatChannelMask& channel, std::u16string& name) const;

    // A received (incoming) or sent tell; autoCreate is the player's option 0x1000096D.
    void RouteTell(std::uint64_t partnerId, const std::u16string& name, const std::u16string& text, bool incoming,
                   bool autoCreate);
    void OnTellStatus(std::uint64_t partnerId, const std::u16string& name, std::int32_t status);
    bool RemoveConversation(TellConversation* entry, bool selectFirst);
    bool RemoveAllConversations();
    bool CollectPartnerNames(std::vector<std::u16string>& out) const;

private:
    void SetPartner(TellConversation& entry, const std::u16string& name, std::uint64_t partnerId);
    void ReportReplyTarget();
    // own: the local player's line (a sent tell, a status).
    void AddLine(TellConversation& entry, const std::u16string& line, bool own);

    std::vector<std::unique_ptr<TellConversation>> m_items;
    std::unordered_map<std::uint64_t, TellConversation*> m_byPartner;
    TellConversation* m_selected = nullptr;
    ChatWindowManager* m_manager = nullptr;
    ChatPaneFilters m_paneFilters;
    TellLineTexts m_texts;
    std::function<void()> m_lineListener;
    int m_capacity;
    bool m_reportReplyTarget = false;
};

// Whether two names are equal ignoring case (the fixed UTF-16 tables).
bool ChatNamesEqualNoCase(const std::u16string& a, const std::u16string& b);

} // namespace chatui
