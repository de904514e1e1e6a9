// The lines of one chat pane: the 64-bit channel filter, the line limit (the oldest line goes
// first) and the taboo filter, which a line whose channel carries bit 24 bypasses. The element
// that draws the lines reads them from here.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "game/client/ui/chat/ChatCommandWords.h"

namespace chatui {

inline constexpr int kDefaultChatPaneLines = 128;
inline constexpr ChatChannelMask kUnfilteredLineBit = 0x1000000;
inline constexpr ChatChannelMask kAllChatChannels = ~ChatChannelMask{0};

struct ChatPaneLine {
    ChatChannelMask channel = 0;
    std::u16string text;
    // The local player's own line (a tell conversation's pane styles it apart).
    bool own = false;
};

struct ChatPaneFilters {
    // Whether the taboo filter applies to the channel, and the filter itself.
    std::function<bool(ChatChannelMask)> channelFiltered;
    std::function<std::u16string(const std::u16string&)> tabooFilter;
    // The shown text of a line (time stamps); unchanged without it.
    std::function<std::u16string(const std::u16string&)> decorate;
};

// The game's taboo filter for pane lines: the channel test of the world's and the local player's
// filter setting over the player channels, and the markup-aware word filter in the chat mode.
// decorate is left empty.
ChatPaneFilters TabooChatPaneFilters();

class ChatPaneLines {
public:
    void SetFilter(ChatChannelMask filter) { m_filter = filter; }
    ChatChannelMask GetFilter() const { return m_filter; }
    // The list's line limit; a value below 1 keeps the default.
    void SetMaxLines(int lines) { m_maxLines = lines >= 1 ? lines : kDefaultChatPaneLines; }
    int MaxLines() const { return m_maxLines; }
    void SetFilters(ChatPaneFilters filters) { m_filters = std::move(filters); }

    bool Passes(ChatChannelMask channel) const { return (channel & m_filter) != 0; }
    // A line from the chat connection: shown when it passes the filter.
    bool AcceptLine(ChatChannelMask channel, const std::u16string& text);
    // Appends one line whatever the filter (own: the local player's).
    void AddMessage(ChatChannelMask channel, const std::u16string& text, bool own = false);

    const std::deque<ChatPaneLine>& Lines() const { return m_lines; }
    // How many lines were ever added and how many of them the limit dropped: an element that
    // shows the lines takes only what changed since it last looked.
    std::uint64_t AddedCount() const { return m_added; }
    std::uint64_t DroppedCount() const { return m_dropped; }

private:
    ChatChannelMask m_filter = kAllChatChannels;
    int m_maxLines = kDefaultChatPaneLines;
    ChatPaneFilters m_filters;
    std::deque<ChatPaneLine> m_lines;
    std::uint64_t m_added = 0;
    std::uint64_t m_dropped = 0;
};

// A name made safe for a file name: each of * . " / \ : < > | ? becomes "_".
std::u16string SanitizeChatName(std::u16string name);

} // namespace chatui
