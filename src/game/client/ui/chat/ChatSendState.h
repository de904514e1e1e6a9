// What the chat window sends next: the send channel, the channel to return to after a one-shot
// channel, and the tell target. Typed command words switch the channel (on the space after the
// word), Enter sends the input through the ChatLineRouter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "game/client/ui/chat/ChatCommandWords.h"

namespace chatui {

class ChatLineRouter;

// The script's two tell-name lists: list A (the second tell set's targets) and list B (the
// first's); direction 1 asks for the newer name, 0 for the older. False when it has none.
enum class TellNameList { A, B };
using TellNameSource = std::function<bool(TellNameList list, int direction, std::u16string& name)>;

class ChatSendState {
public:
    ChatChannelMask SendChannel() const { return m_sendChannel; }
    ChatChannelMask PreviousChannel() const { return m_previousChannel; }
    const std::u16string& TellTarget() const { return m_tellTarget; }

    // Ignored for 0.
    void SetSendChannel(ChatChannelMask mask);
    // A channel the player picked from the channel menu: no one-shot channel returns after it.
    void ChooseSendChannel(ChatChannelMask mask)
    {
        SetSendChannel(mask);
        m_previousChannel = 0;
    }
    void SetSendChannelWithTarget(ChatChannelMask mask, const std::u16string& target);

    // The input text after a space was typed: true when the trimmed text is a command word
    // alone; the channel is switched then and the caller empties the input.
    bool ApplyChannelCommand(const std::u16string& input, const ChatCommandWords& words, const TellNameSource& names);

    // Sends a non-empty text on the send channel (a tell with its target); the result of the
    // router, kSendNoConnection without one or for an empty text. The caller empties the input
    // in every case and then runs AfterSend.
    int SendInput(const std::u16string& text, ChatLineRouter* router,
                  const std::unordered_map<ChatChannelMask, std::u16string>& channelNames) const;
    // After a line went out: a one-shot channel gives way to the one used before it.
    void AfterSend();

private:
    ChatChannelMask m_sendChannel = 0;
    ChatChannelMask m_previousChannel = 0;
    std::u16string m_tellTarget;
};

} // namespace chatui
