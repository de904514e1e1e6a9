// The tabs of one chat window, in strip order: each tab has its name, its pane's lines with
// the channel filter, its own send channel and, while it logs, its log file; the tells tab
// holds the tell conversations instead of a pane. The set creates, selects, moves, closes and
// renumbers tabs, moves tabs between windows (drop on a strip), and saves and restores the
// window's record of the saved chat layout. Tabs are created only while the chat window
// manager allows one more. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/chat/ChatPaneLines.h"
#include "game/client/ui/chat/ChatPaneLog.h"
#include "game/client/ui/chat/ChatWindowLayout.h"
#include "game/client/ui/chat/TellConversations.h"

class PropertyValue;

namespace chatui {

class ChatWindowManager;

inline constexpr std::uint32_t kChatTabTexts = 0x1000004D;
inline constexpr std::uint32_t kDefaultTabNameToken = 99597557;
inline constexpr std::uint32_t kTellsTabNameToken = 238978005;
inline constexpr std::uint32_t kGeneralConversationToken = 227782853;
// What the player hears when a new tab name is empty, or not a name as typed.
inline constexpr std::uint32_t kEmptyTabNameToken = 217108281;
inline constexpr std::uint32_t kInvalidTabNameToken = 109909285;

enum class ChatRenameResult { Renamed, EmptyName, InvalidName, NoTab };
// The new tab's channels (low half 0x840004, high half 1) and the tells tab's.
inline constexpr ChatChannelMask kDefaultTabFilter = (ChatChannelMask{1} << 32) | 0x840004;

struct ChatTabState {
    StringInfo name;
    ChatPaneLines pane;
    ChatChannelMask sendChannel = kDefaultSendChannel;
    bool tells = false;
    bool highlighted = false;
    // The tab's position in its strip, rewritten after every change.
    int index = 0;
    std::unique_ptr<TellConversations> conversations;
    std::unique_ptr<ChatPaneLog> log;

    std::u16string NameText() const;
    // The channel the window sends on while the tab is active (the tells tab: its reply
    // target); the target is left as it is for a chat tab.
    bool GetSendChannel(ChatChannelMask& channel, std::u16string& target) const;
    // False for the tells tab, which is never saved.
    bool SaveToRecord(ChatTabRecord& record) const;
    // Flips the given bits of the pane's filter (a chat tab only).
    void ToggleChannel(ChatChannelMask bits);
};

class ChatTabSet {
public:
    explicit ChatTabSet(bool primary) : m_primary(primary) {}

    // The manager the set asks; ChatWindowManager::Get() while none is set.
    void SetManager(ChatWindowManager* manager) { m_manager = manager; }
    ChatWindowManager* Manager() const;
    bool IsPrimary() const { return m_primary; }

    std::size_t Count() const { return m_tabs.size(); }
    ChatTabState* TabAt(std::size_t index) const { return index < m_tabs.size() ? m_tabs[index].get() : nullptr; }
    ChatTabState* Active() const { return m_active; }
    int IndexOf(const ChatTabState* tab) const;

    // A negative index appends.
    bool AddTab(std::unique_ptr<ChatTabState> tab, int index);
    // The tab, taken out of the strip; an emptied window asks the manager to close it.
    std::unique_ptr<ChatTabState> RemoveTab(ChatTabState* tab);
    bool SelectTab(ChatTabState* tab);
    ChatTabState* CreateTab(const StringInfo& name, ChatChannelMask filter, bool tells = false);
    // Refused for the primary window's last tab.
    bool CloseTab(ChatTabState* tab);
    ChatTabState* AddDefaultTab();
    ChatTabState* AddTellsTab();
    bool HasTellsTab() const;

    // Where a drop on the strip puts a tab: the index of the item under the pointer (-1 for
    // none) and whether that item's state bit 0x20 is set; -1 appends.
    int DropIndex(int itemIndex, bool itemBit20) const;
    // Every tab of the other window, in order; that window closes when emptied.
    void DropWindow(ChatTabSet& from, int itemIndex, bool itemBit20);
    // One tab of this or another window.
    bool DropTab(ChatTabSet& from, ChatTabState* tab, int itemIndex, bool itemBit20);

    // This window's record of the saved layout; true when it holds a tab.
    bool SaveLayout(std::int32_t windowIndex, PropertyValue& record) const;
    // The tabs of the window's record (each filter with bit 0x800000), then, for the primary
    // window with the tells option, the tells tab. The number of tabs created.
    int RestoreLayout(const PropertyValue& layout, std::int32_t windowIndex, bool tellsOption);

    // Flips the given channels of a chat tab's filter and saves the layout.
    bool ToggleTabChannel(ChatTabState* tab, ChatChannelMask bits);
    // Whether a typed name is one: refused when empty or when the name rules would change it
    // (ignoring case); Renamed for a name.
    static ChatRenameResult CheckName(const std::u16string& typed);
    // A name typed in the rename dialog: refused when empty or when the name rules would
    // change it (ignoring case); otherwise the tab takes it and the layout is saved.
    ChatRenameResult RenameTab(ChatTabState* tab, const std::u16string& typed);

    // A chat line for every chat tab whose filter it passes; a tab that is not active shows
    // its new-messages highlight. While a tab logs, its shown line goes to its log too.
    void DeliverLine(ChatChannelMask channel, const std::u16string& text);

    // The folder and texts of the tabs' logs.
    void SetLogSetup(std::string folder, ChatLogTexts texts);
    // The taboo filter and the time stamps every pane of the set's tabs applies to a line as it
    // arrives (tabs added later take them too).
    void SetPaneFilters(ChatPaneFilters filters);
    // The lines the tells tab's conversations show (for tabs created from now on).
    void SetTellTexts(TellLineTexts texts) { m_tellTexts = std::move(texts); }
    bool StartTabLog(ChatTabState* tab, std::int32_t now);
    bool StopTabLog(ChatTabState* tab);
    bool SaveTabLog(ChatTabState* tab, std::int32_t now);
    // The tells tab's conversation logs, named by the tab and the partner: start or stop the conversation
    // at that index, save the selected one.
    bool StartConversationLog(ChatTabState* tab, std::size_t index, std::int32_t now);
    bool StopConversationLog(ChatTabState* tab, std::size_t index);
    bool SaveConversationLog(ChatTabState* tab, std::int32_t now);

private:
    void Renumber();
    void Insert(std::unique_ptr<ChatTabState> tab, int index);
    ChatPaneLog* LogOf(ChatTabState& tab);

    std::vector<std::unique_ptr<ChatTabState>> m_tabs;
    ChatTabState* m_active = nullptr;
    ChatWindowManager* m_manager = nullptr;
    std::string m_logFolder;
    ChatLogTexts m_logTexts;
    ChatPaneFilters m_paneFilters;
    TellLineTexts m_tellTexts;
    bool m_primary;
};

// The tab strip's widths: how many tabs are shown and the strip's width. Tabs are shown while
// they fit the available width; hidden ones then move back while the shown width is below the
// hidden width (which starts at `hiddenStart`).
struct ChatTabStripFit {
    int shownTabs = 0;
    int width = 0;
};
ChatTabStripFit FitChatTabStrip(const std::vector<int>& tabWidths, int available, int hiddenStart, int minWidth);

} // namespace chatui
