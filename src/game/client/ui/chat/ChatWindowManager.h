// ChatWindowManager: what the chat windows ask of the one object that keeps them (the tab count
// and its limit, closing an empty window, saving the layout, the reply target, the kept names,
// the primary window's input). The windows reach it through the process's installed one; while
// none is installed they create no tabs, as when the manager does not exist.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/client/ui/chat/ChatChannelStyles.h"

namespace chatui {

class ChatTabSet;

// The tabs all chat windows may hold together.
inline constexpr int kChatTabLimit = 20;

class ChatWindowManager {
public:
    virtual ~ChatWindowManager() = default;

    virtual bool CanAddTab() const = 0;
    // +1 for a created tab, -1 for a closed one.
    virtual void ChangeTabCount(int delta) = 0;
    // A window whose last tab went away; the manager destroys it later, never during the call
    // (the window may be moving its tabs elsewhere).
    virtual void CloseChatWindow(ChatTabSet& window) = 0;
    virtual void SaveLayout() = 0;
    virtual void SetReplyTarget(std::uint64_t channel, const std::u16string& name) = 0;
    virtual bool CollectNames(std::vector<std::u16string>& names) = 0;
    virtual void FocusPrimaryInput() = 0;
    // A new, empty chat window for a torn-off tab; null when none can be made.
    virtual ChatTabSet* OpenChatWindow() { return nullptr; }

    // The window the player last activated: earlier lines and tell partners are recalled into
    // its input only. Null until a window is activated (and when that window goes).
    void SetActiveWindow(const ChatTabSet* window) { m_activeWindow = window; }
    const ChatTabSet* GetActiveWindow() const { return m_activeWindow; }

    // The channels' looks the panes, the channel label and the input line take (the program's
    // own until the manager is given others).
    ChatChannelStyles& ChannelStyles() { return m_channelStyles; }
    bool GetChannelStyle(ChatChannelMask channel, ChatChannelStyle& style) const
    {
        return m_channelStyles.Get(channel, style);
    }

    // --- The process's manager ---------------------------------------------------------
    static void Install(std::unique_ptr<ChatWindowManager> manager);
    static ChatWindowManager* Get();

private:
    const ChatTabSet* m_activeWindow = nullptr;
    ChatChannelStyles m_channelStyles = DefaultChatChannelStyles();
};

// A manager that only counts tabs against a limit; the rest does nothing. The program uses it
// until the windows' keeper exists.
class CountingChatWindowManager : public ChatWindowManager {
public:
    explicit CountingChatWindowManager(int tabLimit) : m_limit(tabLimit) {}
    bool CanAddTab() const override { return m_count < m_limit; }
    void ChangeTabCount(int delta) override { m_count += delta; }
    void CloseChatWindow(ChatTabSet&) override {}
    void SaveLayout() override {}
    void SetReplyTarget(std::uint64_t, const std::u16string&) override {}
    bool CollectNames(std::vector<std::u16string>&) override { return false; }
    void FocusPrimaryInput() override {}
    int TabCount() const { return m_count; }

private:
    int m_limit;
    int m_count = 0;
};

} // namespace chatui
