/*
 * Decides whether a key action goes on to the chat windows, and picks the window handler that
 * takes it.
 */
#include "game/client/ui/chat/windows/ChatActionRouting.h"

bool DecideChatActionForce(std::uint32_t action, bool pressed, bool& force)
{
    using namespace chat_actions;
    if (pressed) {
        if (action == kReleaseOnly) return false;
        force = action == kOpenChat || action == kOpenChatCommand;
        return true;
    }
    // force is written even when the action is dropped, so it means something only with a true
    // result.
    force = true;
    return action == kReleaseOnly;
}

ChatWindowHandler* FindChatActionHandler(const std::vector<ChatWindowHandler*>& handlers, ChatWindowHandler* current,
                                         std::uint32_t action, bool force)
{
    for (ChatWindowHandler* h : handlers)
        if (h != nullptr && h->HasFocus() && h->IsShown() && h->AcceptsAction(action)) return h;
    if (current != nullptr && current->IsShown() && current->AcceptsAction(action)) return current;
    for (ChatWindowHandler* h : handlers)
        if (h != nullptr && h->IsShown() && h->AcceptsAction(action)) return h;
    if (!force) return nullptr;
    // Any shown window that accepts the action was already returned above, so from here on only
    // hidden ones can match.
    if (current != nullptr && current->AcceptsAction(action)) {
        current->Show(true);
        return current;
    }
    for (ChatWindowHandler* h : handlers) {
        if (h != nullptr && h->AcceptsAction(action)) {
            h->Show(true);
            return h;
        }
    }
    return nullptr;
}
