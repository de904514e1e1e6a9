#include "game/client/ui/chat/ChatChannelStyles.h"

namespace chatui {

void ChatChannelStyles::Set(ChatChannelMask bits, const ChatChannelStyle& style)
{
    for (std::size_t bit = 0; bit < m_styles.size(); ++bit)
        if ((bits >> bit) & 1u) m_styles[bit] = style;
}

bool ChatChannelStyles::Get(ChatChannelMask channel, ChatChannelStyle& style) const
{
    for (std::size_t bit = m_styles.size(); bit-- > 0;)
        if (((channel >> bit) & 1u) != 0 && m_styles[bit].has_value()) {
            style = *m_styles[bit];
            return true;
        }
    return false;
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
