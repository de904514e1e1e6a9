/*
 * Keeps a bounded queue of chat lines, passing each new one through the taboo filter and
 * decoration before it is stored. Counts of lines added and dropped grow alongside the queue, so
 * changes can be told even when its size stays the same.
 */
#include "game/client/ui/chat/ChatPaneLines.h"

#include <string_view>

#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"
#include "game/client/ui/chat/ChatChannelStyles.h"

namespace chatui {

bool ChatPaneLines::AcceptLine(ChatChannelMask channel, const std::u16string& text)
{
    // The channel mask is checked only here; a direct AddMessage call stores the line whatever the
    // mask says.
    if (!Passes(channel)) return false;
    AddMessage(channel, text);
    return true;
}

void ChatPaneLines::AddMessage(ChatChannelMask channel, const std::u16string& text, bool own)
{
    const bool unfiltered = (channel & kUnfilteredLineBit) != 0;
    // The bit is only a marker, so it is cleared before the channel is looked up, stored or noted
    // as active.
    channel &= ~kUnfilteredLineBit;
    while (m_lines.size() >= static_cast<std::size_t>(m_maxLines)) {
        m_lines.pop_front();
        ++m_dropped;
    }
    std::u16string shown = text;
    if (!unfiltered && m_filters.tabooFilter && m_filters.channelFiltered && m_filters.channelFiltered(channel))
        shown = m_filters.tabooFilter(shown);
    // Decoration comes after the taboo filter, so the filter never sees what decoration adds.
    if (m_filters.decorate) shown = m_filters.decorate(shown);
    m_lines.push_back(ChatPaneLine{channel, std::move(shown), own});
    ++m_added;
    NoteChannelActivity(channel);
}

ChatPaneFilters TabooChatPaneFilters()
{
    constexpr std::uint32_t kChatFilterMode = 8;
    ChatPaneFilters filters;
    filters.channelFiltered = [](ChatChannelMask channel) {
        // Splits the 64-bit mask into low and high words: bit 35 arrives as bit 3 of the second
        // argument.
        return ShouldFilterChannel(static_cast<std::uint32_t>(channel), static_cast<std::uint32_t>(channel >> 32));
    };
    filters.tabooFilter = [](const std::u16string& text) {
        // The line is shown text already: rendering it again as a literal would read its brackets.
        RefWString shown;
        ApplyTabooFilterToShownText(kChatFilterMode, text, shown);
        return std::u16string(shown.GetView());
    };
    return filters;
}

std::u16string SanitizeChatName(std::u16string name)
{
    constexpr std::u16string_view kUnsafe = u"*.\"/\\:<>|?";
    // Replaces one for one, so the length stays the same: a:b? becomes a_b_.
    for (char16_t& c : name)
        if (kUnsafe.find(c) != std::u16string_view::npos) c = u'_';
    return name;
}

} // namespace chatui
