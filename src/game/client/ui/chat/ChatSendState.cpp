/*
 * Keeps the send channel, the channel to fall back to and the tell target in step.
 * ApplyChannelCommand switches the channel and remembers the old one, SendInput reads that state
 * without changing it, and AfterSend, run after it, undoes a one-shot switch.
 */
#include "game/client/ui/chat/ChatSendState.h"

#include "game/client/ui/chat/ChatLineRouter.h"

namespace chatui {

void ChatSendState::SetSendChannel(ChatChannelMask mask)
{
    if (mask != 0) m_sendChannel = mask;
}

void ChatSendState::SetSendChannelWithTarget(ChatChannelMask mask, const std::u16string& target)
{
    SetSendChannel(mask);
    m_tellTarget = target;
}

bool ChatSendState::ApplyChannelCommand(const std::u16string& input, const ChatCommandWords& words,
                                        const TellNameSource& names)
{
    const std::u16string trimmed = TrimChatBlanks(input);
    // A space inside makes it a message.
    if (trimmed.find(u' ') != std::u16string::npos) return false;
    ChatChannelMask channel = 0;
    if (!words.Find(trimmed, channel)) return false;
    std::u16string target;
    // The first tell set asks list B and the second asks list A; when no name comes back, the
    // channel still switches, with an empty target.
    if (channel == kTellChannel && names) {
        std::u16string name;
        if (words.InFirstTellSet(trimmed)) {
            if (names(TellNameList::B, 1, name)) target = name;
        } else if (words.InSecondTellSet(trimmed)) {
            if (names(TellNameList::A, 1, name)) target = name;
        }
    }
    // A one-shot channel is not remembered, so two one-shot commands in a row still return to the
    // lasting channel used before them.
    if (!IsOneShotChannel(m_sendChannel)) m_previousChannel = m_sendChannel;
    SetSendChannelWithTarget(channel, target);
    return true;
}

int ChatSendState::SendInput(const std::u16string& text, ChatLineRouter* router,
                             const std::unordered_map<ChatChannelMask, std::u16string>& channelNames) const
{
    if (text.empty() || router == nullptr) return kSendNoConnection;
    const auto name = channelNames.find(m_sendChannel);
    const std::u16string channelName = name != channelNames.end() ? name->second : std::u16string();
    const std::u16string target = m_sendChannel == kTellChannel ? m_tellTarget : std::u16string();
    return router->SendChatLine(text, channelName, target);
}

void ChatSendState::AfterSend()
{
    // Without a previous channel the one-shot channel stays, since SetSendChannel ignores 0.
    if (IsOneShotChannel(m_sendChannel) && m_previousChannel != 0) {
        const ChatChannelMask previous = m_previousChannel;
        m_previousChannel = 0;
        SetSendChannelWithTarget(previous, std::u16string());
    }
}

} // namespace chatui
