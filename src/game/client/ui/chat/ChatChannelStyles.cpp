/*
 * Keeps a style and a line counter for each of 64 channel bits; writes touch every bit of a mask,
 * while a read settles on one bit. The free functions feed the counters through the installed
 * manager and build the starting table.
 */
#include "game/client/ui/chat/ChatChannelStyles.h"

#include <bit>

#include "game/client/ui/chat/ChatWindowManager.h"

namespace chatui {

void ChatChannelStyles::Set(ChatChannelMask bits, const ChatChannelStyle& style)
{
    for (std::size_t bit = 0; bit < m_styles.size(); ++bit)
        if ((bits >> bit) & 1u) m_styles[bit] = style;
}

bool ChatChannelStyles::Get(ChatChannelMask channel, ChatChannelStyle& style) const
{
    // The test comes before the decrement, so the unsigned index runs from 63 down to 0.
    for (std::size_t bit = m_styles.size(); bit-- > 0;)
        if (((channel >> bit) & 1u) != 0 && m_styles[bit].has_value()) {
            style = *m_styles[bit];
            return true;
        }
    return false;
}

void ChatChannelStyles::NoteActivity(ChatChannelMask channel)
{
    for (std::size_t bit = 0; bit < m_activity.size(); ++bit)
        if (((channel >> bit) & 1u) != 0) ++m_activity[bit];
}

std::uint32_t ChatChannelStyles::Activity(ChatChannelMask channel) const
{
    // countr_zero of 0 is 64, one past the array, hence the test; 0x30 reads bit 4.
    return channel == 0 ? 0 : m_activity[static_cast<std::size_t>(std::countr_zero(channel))];
}

void NoteChannelActivity(ChatChannelMask channel)
{
    if (ChatWindowManager* manager = ChatWindowManager::Get()) manager->ChannelStyles().NoteActivity(channel);
}

ChatChannelStyles DefaultChatChannelStyles()
{
    ChatChannelStyles styles;
    ChatChannelStyle tell;
    tell.colour = kTellChannelColour;
    styles.Set(kTellChannel, tell);
    return styles;
}

} // namespace chatui
