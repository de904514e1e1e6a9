// Which chat window a key action goes to. Each chat window offers the manager a ChatWindowHandler;
// a pressed action looks for a focused, then the current, then any shown window that accepts it,
// and the actions that open the chat (0xA2, 0x1000007A) also show a hidden one. Of the released
// actions only 0x1000005A continues (forcing); a pressed 0x1000005A goes nowhere.
#pragma once

#include <cstdint>
#include <vector>

class StringInfo;

class ChatWindowHandler {
public:
    virtual ~ChatWindowHandler() = default;
    virtual void Show(bool show) = 0;
    virtual bool IsShown() const = 0;
    virtual bool HasFocus() const = 0;
    virtual bool AcceptsAction(std::uint32_t action) const = 0;
    virtual void DoAction(std::uint32_t action) = 0;
    virtual void InsertFormattedText(const StringInfo& text) = 0;
    virtual void SetInputText(const StringInfo& text) = 0;
};

namespace chat_actions {
inline constexpr std::uint32_t kOpenChat = 0xA2, kOpenChatCommand = 0x1000007A, kReleaseOnly = 0x1000005A;
} // namespace chat_actions

// False when the action is dropped; else whether it forces a hidden window to show.
bool DecideChatActionForce(std::uint32_t action, bool pressed, bool& force);

ChatWindowHandler* FindChatActionHandler(const std::vector<ChatWindowHandler*>& handlers, ChatWindowHandler* current,
                                         std::uint32_t action, bool force);
