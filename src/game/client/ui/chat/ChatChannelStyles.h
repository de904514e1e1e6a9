// The look of the chat channels: each channel bit may have a style (the key of its text style
// and its colour); a line or label of several channels takes the style of the highest bit that
// has one. Each bit's entry also counts the lines its channel has had. The chat windows' manager
// keeps the table the panes, the channel label and the input line consult. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "game/client/ui/chat/ChatCommandWords.h"

namespace chatui {

struct ChatChannelStyle {
    std::uint32_t colourKey = 0;
    // Red, green, blue, alpha (0..1).
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool operator==(const ChatChannelStyle&) const = default;
};

class ChatChannelStyles {
public:
    // Every bit of the mask takes the style.
    void Set(ChatChannelMask bits, const ChatChannelStyle& style);
    void Clear() { m_styles.fill(std::nullopt); }
    // The style of the highest bit of the channel that has one (style is left alone when none has).
    bool Get(ChatChannelMask channel, ChatChannelStyle& style) const;
    // A line arrived on the channel: every bit of it counts one more.
    void NoteActivity(ChatChannelMask channel);
    // The lines the channel's lowest bit has counted (0 for no bit).
    std::uint32_t Activity(ChatChannelMask channel) const;

private:
    std::array<std::optional<ChatChannelStyle>, 64> m_styles{};
    std::array<std::uint32_t, 64> m_activity{};
};

// Marks the line's channel in the installed chat manager's table; nothing without a manager.
void NoteChannelActivity(ChatChannelMask channel);

// The styles the program starts with: a tell stands out from the other lines in violet; every
// other channel keeps the look its element has.
inline constexpr std::array<float, 4> kTellChannelColour{0.878f, 0.502f, 1.0f, 1.0f};
ChatChannelStyles DefaultChatChannelStyles();

} // namespace chatui
