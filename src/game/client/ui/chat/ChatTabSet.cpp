/*
 * Owns one chat window's tabs in strip order and turns to a manager for what reaches beyond the
 * window: the tab count, the reply target, closing and saving. Callers hold plain tab pointers,
 * which are looked up in the set before use. Insert ties a tab to this set and RemoveTab loosens
 * that tie and hands ownership back, so a move between windows is a removal from one set followed
 * by an addition to the other. Renames, channel toggles and drops end by asking the manager to
 * save the layout.
 */
#include "game/client/ui/chat/ChatTabSet.h"

#include <algorithm>

#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/chat/ChatWideText.h"
#include "game/client/ui/chat/ChatWindowManager.h"
#include "game/client/text/TextUtilities.h"

namespace chatui {

namespace {

StringInfo TabToken(std::uint32_t token)
{
    StringInfo info;
    info.SetTokenAndTable(token, kChatTabTexts);
    return info;
}

} // namespace

std::u16string ChatTabState::NameText() const { return RenderedText(name); }

bool ChatTabState::GetSendChannel(ChatChannelMask& channel, std::u16string& target) const
{
    // A tells tab has an answer only when its conversations yield a reply target; on false,
    // SelectTab leaves the manager's target as it was.
    if (tells) return conversations != nullptr && conversations->GetReplyTarget(channel, target);
    channel = sendChannel;
    return true;
}

bool ChatTabState::SaveToRecord(ChatTabRecord& record) const
{
    if (tells) return false;
    record.name = name;
    record.filter = pane.GetFilter();
    return true;
}

void ChatTabState::ToggleChannel(ChatChannelMask bits)
{
    // XOR makes the same call switch a channel on and off: 0x840004 with bits 0x4 becomes
    // 0x840000, and a second call restores 0x840004.
    if (!tells) pane.SetFilter(pane.GetFilter() ^ bits);
}

// The result can still be null, so callers test it before use.
ChatWindowManager* ChatTabSet::Manager() const { return m_manager != nullptr ? m_manager : ChatWindowManager::Get(); }

// Compares addresses without reading through the pointer, so null simply gives -1; AddTab refuses
// null tabs, so no slot matches it.
int ChatTabSet::IndexOf(const ChatTabState* tab) const
{
    for (std::size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].get() == tab) return static_cast<int>(i);
    return -1;
}

void ChatTabSet::Renumber()
{
    for (std::size_t i = 0; i < m_tabs.size(); ++i) m_tabs[i]->index = static_cast<int>(i);
}

void ChatTabSet::SetPaneFilters(ChatPaneFilters filters)
{
    m_paneFilters = std::move(filters);
    for (const auto& tab : m_tabs) {
        tab->pane.SetFilters(m_paneFilters);
        if (tab->conversations != nullptr) tab->conversations->SetPaneFilters(m_paneFilters);
    }
}

void ChatTabSet::Insert(std::unique_ptr<ChatTabState> tab, int index)
{
    // SetPaneFilters reaches only tabs already in the strip, so one joining later has to be given
    // the current filters here.
    tab->pane.SetFilters(m_paneFilters);
    if (tab->conversations != nullptr) tab->conversations->SetPaneFilters(m_paneFilters);
    // A tell line shows the tells tab's highlight as well as its conversation's, unless the tab is in front.
    // Bound again whenever the tab joins a set, since tabs move between windows.
    if (tab->conversations != nullptr)
        tab->conversations->SetLineListener([this, owner = tab.get()] {
            // m_active is read when a line arrives, not when the listener is bound, so later
            // selections count. The closure holds this set and the tab as plain pointers, which is
            // why RemoveTab clears it.
            if (owner != m_active) owner->highlighted = true;
        });
    // With three tabs, index 3 inserts at the end, while 4 or -1 falls to push_back. The sign is
    // tested before the cast, which would turn -1 into a huge number.
    if (index < 0 || static_cast<std::size_t>(index) > m_tabs.size())
        m_tabs.push_back(std::move(tab));
    else
        m_tabs.insert(m_tabs.begin() + index, std::move(tab));
}

bool ChatTabSet::AddTab(std::unique_ptr<ChatTabState> tab, int index)
{
    if (tab == nullptr) return false;
    // The plain pointer is taken before the move, which leaves the unique_ptr empty.
    ChatTabState* added = tab.get();
    Insert(std::move(tab), index);
    // The first tab of an empty set becomes active at once. SelectTab refuses a tab it can't find,
    // so this has to follow Insert.
    if (m_active == nullptr) SelectTab(added);
    Renumber();
    return true;
}

// Ownership goes to the caller, and dropping the result destroys the tab. The manager's tab count
// is left alone, because a tab moving to another window still exists; CloseTab does that counting.
std::unique_ptr<ChatTabState> ChatTabSet::RemoveTab(ChatTabState* tab)
{
    const int index = IndexOf(tab);
    if (index < 0) return nullptr;
    // Moved out before the erase, so that erasing drops an empty slot and the tab itself survives.
    std::unique_ptr<ChatTabState> removed = std::move(m_tabs[static_cast<std::size_t>(index)]);
    // The listener refers to this set, so it must go before the tab can live on in another one.
    if (removed->conversations != nullptr) removed->conversations->SetLineListener(nullptr);
    m_tabs.erase(m_tabs.begin() + index);
    // The active pointer is cleared before a successor is chosen, so an emptied set has no active
    // tab; otherwise the new first tab takes over.
    if (m_active == removed.get()) {
        m_active = nullptr;
        if (!m_tabs.empty()) SelectTab(m_tabs.front().get());
    }
    if (!m_tabs.empty())
        Renumber();
    else if (ChatWindowManager* manager = Manager())
        manager->CloseChatWindow(*this);
    return removed;
}

// Selecting the tab that is already active is allowed: it clears the highlight and passes on the
// reply target again.
bool ChatTabSet::SelectTab(ChatTabState* tab)
{
    if (IndexOf(tab) < 0) return false;
    m_active = tab;
    tab->highlighted = false;
    ChatWindowManager* manager = Manager();
    ChatChannelMask channel = 0;
    std::u16string target;
    // Only the primary window's selection steers where the player's text goes; channel 0 counts as
    // having no channel to send on.
    if (manager != nullptr && m_primary && tab->GetSendChannel(channel, target) && channel != 0)
        manager->SetReplyTarget(channel, target);
    return true;
}

// Returns null when there is no manager or it allows no more tabs. The returned pointer stays
// owned by the set. For a tells tab the filter argument is not used.
ChatTabState* ChatTabSet::CreateTab(const StringInfo& name, ChatChannelMask filter, bool tells)
{
    ChatWindowManager* manager = Manager();
    if (manager == nullptr || !manager->CanAddTab()) return nullptr;
    auto tab = std::make_unique<ChatTabState>();
    tab->name = name;
    tab->tells = tells;
    if (tells) {
        // The conversations take the manager and the texts as they are now; a later SetTellTexts
        // does not reach them.
        tab->conversations = std::make_unique<TellConversations>(RenderedText(TabToken(kGeneralConversationToken)));
        tab->conversations->SetManager(manager);
        tab->conversations->SetTexts(m_tellTexts);
    } else {
        tab->pane.SetFilter(filter);
    }
    // Counted once at creation, and taken off again in CloseTab; drops between windows leave the
    // total unchanged.
    manager->ChangeTabCount(1);
    ChatTabState* created = tab.get();
    AddTab(std::move(tab), -1);
    return created;
}

bool ChatTabSet::CloseTab(ChatTabState* tab)
{
    // The primary window keeps its last tab, whereas another window may lose its last one, and
    // RemoveTab then asks for that window to be closed.
    if (IndexOf(tab) < 0 || (m_primary && m_tabs.size() == 1)) return false;
    // Fetched before RemoveTab, which may have this window closed; afterwards only the local
    // pointer is used.
    ChatWindowManager* manager = Manager();
    std::unique_ptr<ChatTabState> closed = RemoveTab(tab);
    if (manager != nullptr) manager->ChangeTabCount(-1);
    return true;
}

ChatTabState* ChatTabSet::AddDefaultTab() { return CreateTab(TabToken(kDefaultTabNameToken), kDefaultTabFilter); }

ChatTabState* ChatTabSet::AddTellsTab()
{
    // The check covers this set's own tabs, not those of other windows.
    if (HasTellsTab()) return nullptr;
    return CreateTab(TabToken(kTellsTabNameToken), kTellChannel, true);
}

bool ChatTabSet::HasTellsTab() const
{
    return std::any_of(m_tabs.begin(), m_tabs.end(), [](const auto& tab) { return tab->tells; });
}

// An item past the first gives its own index: item 2 gives 2. The first item counts only when its
// bit is set, and then gives 0, or 1 in a primary window with several tabs. Everything else gives
// -1, which Insert takes as append.
int ChatTabSet::DropIndex(int itemIndex, bool itemBit20) const
{
    if (itemIndex < 0 || static_cast<std::size_t>(itemIndex) >= m_tabs.size()) return -1;
    if (itemIndex > 0) return itemIndex;
    if (m_primary && m_tabs.size() == 1) return -1;
    if (!itemBit20) return -1;
    // The primary window's first tab keeps its place.
    return m_primary ? 1 : 0;
}

// The position is worked out once, before any tab arrives, and then moves on with each insertion
// to keep the order: X and Y dropped at 1 on A B C give A X Y B C.
void ChatTabSet::DropWindow(ChatTabSet& from, int itemIndex, bool itemBit20)
{
    // Dropped on itself, a window would take out and put back its tabs without Count() ever
    // falling to zero, and the loop would not end.
    if (&from == this) return;
    int index = DropIndex(itemIndex, itemBit20);
    while (from.Count() > 0) {
        std::unique_ptr<ChatTabState> tab = from.RemoveTab(from.TabAt(0));
        if (index < 0) {
            AddTab(std::move(tab), -1);
        } else {
            AddTab(std::move(tab), index);
            ++index;
        }
    }
    if (ChatWindowManager* manager = Manager()) manager->SaveLayout();
}

bool ChatTabSet::DropTab(ChatTabSet& from, ChatTabState* tab, int itemIndex, bool itemBit20)
{
    if (from.IndexOf(tab) < 0) return false;
    const int index = DropIndex(itemIndex, itemBit20);
    // A move within the strip bypasses RemoveTab, which would select another tab or have a one-tab
    // window closed. The tab's address does not change, so m_active stays valid.
    if (&from == this) {
        const int at = IndexOf(tab);
        std::unique_ptr<ChatTabState> moved = std::move(m_tabs[static_cast<std::size_t>(at)]);
        m_tabs.erase(m_tabs.begin() + at);
        // The index is applied after the tab has left its place. In A B C D, dropping A at 2 gives
        // B C A D, and dropping D at 1 gives A D B C: moving right lands behind the item, moving
        // left before it.
        Insert(std::move(moved), index);
        Renumber();
    } else {
        AddTab(from.RemoveTab(tab), index);
    }
    if (ChatWindowManager* manager = Manager()) manager->SaveLayout();
    return true;
}

bool ChatTabSet::SaveLayout(std::int32_t windowIndex, PropertyValue& record) const
{
    std::vector<ChatTabRecord> tabs;
    for (const auto& tab : m_tabs) {
        ChatTabRecord saved;
        // Tells tabs decline here, so RestoreLayout brings one back from the option instead of
        // from the record.
        if (tab->SaveToRecord(saved)) tabs.push_back(std::move(saved));
    }
    return WriteChatWindowRecord(windowIndex, tabs, record);
}

int ChatTabSet::RestoreLayout(const PropertyValue& layout, std::int32_t windowIndex, bool tellsOption)
{
    int created = 0;
    std::vector<ChatTabRecord> tabs;
    // Each restored filter gains the extra bit: a saved 0x4 comes back as 0x800004. Tabs the
    // manager refuses are skipped and not counted.
    if (ReadChatWindowLayout(layout, windowIndex, tabs))
        for (const ChatTabRecord& record : tabs)
            if (CreateTab(record.name, record.filter | kRestoredTabBit) != nullptr) ++created;
    if (m_primary && tellsOption && AddTellsTab() != nullptr) ++created;
    return created;
}

bool ChatTabSet::ToggleTabChannel(ChatTabState* tab, ChatChannelMask bits)
{
    if (IndexOf(tab) < 0 || tab->tells) return false;
    tab->ToggleChannel(bits);
    if (ChatWindowManager* manager = Manager()) manager->SaveLayout();
    return true;
}

// The name rules are used as a test, not a correction: a name they would alter is refused, except
// where only letter case differs.
ChatRenameResult ChatTabSet::CheckName(const std::u16string& typed)
{
    if (typed.empty()) return ChatRenameResult::EmptyName;
    RefWString normalized;
    game_text::NormalizeNameText(ToRefText(typed), normalized);
    return ChatNamesEqualNoCase(ToWideText(normalized), typed) ? ChatRenameResult::Renamed
                                                                : ChatRenameResult::InvalidName;
}

ChatRenameResult ChatTabSet::RenameTab(ChatTabState* tab, const std::u16string& typed)
{
    if (IndexOf(tab) < 0) return ChatRenameResult::NoTab;
    if (const ChatRenameResult checked = CheckName(typed); checked != ChatRenameResult::Renamed) return checked;
    // The typed spelling is stored, not the normalized one, so the player's own letter case is
    // kept.
    tab->name.SetRawLiteral(ToRefText(typed));
    if (ChatWindowManager* manager = Manager()) manager->SaveLayout();
    return ChatRenameResult::Renamed;
}

void ChatTabSet::DeliverLine(ChatChannelMask channel, const std::u16string& text)
{
    for (const auto& tab : m_tabs) {
        // AcceptLine both tests and stores, so a line refused by the pane neither highlights the
        // tab nor reaches its log.
        if (tab->tells || !tab->pane.AcceptLine(channel, text)) continue;
        if (tab.get() != m_active) tab->highlighted = true;
        // The log gets the line as the pane holds it, not the raw text, so pane filters show in
        // the file too. The empty test guards back().
        if (tab->log != nullptr && tab->log->IsLogging() && !tab->pane.Lines().empty())
            tab->log->WriteLogLine(tab->pane.Lines().back().text);
    }
}

// Used when a log object is made; logs that tabs already have are not given the new values.
void ChatTabSet::SetLogSetup(std::string folder, ChatLogTexts texts)
{
    m_logFolder = std::move(folder);
    m_logTexts = std::move(texts);
}

ChatPaneLog* ChatTabSet::LogOf(ChatTabState& tab)
{
    if (tab.tells) return nullptr;
    // Made on first use and kept after logging stops, so a log that exists is not necessarily
    // running; IsLogging tells.
    if (tab.log == nullptr) tab.log = std::make_unique<ChatPaneLog>(m_logFolder, m_logTexts);
    return tab.log.get();
}

bool ChatTabSet::StartTabLog(ChatTabState* tab, std::int32_t now)
{
    // The lookup comes first because LogOf reads through the tab; null, foreign and tells tabs all
    // end in false.
    ChatPaneLog* log = IndexOf(tab) >= 0 ? LogOf(*tab) : nullptr;
    if (log == nullptr) return false;
    return log->StartLogging(tab->NameText(), now, [tab](ChatChannelMask channel, const std::u16string& text) {
        tab->pane.AddMessage(channel, text);
    });
}

bool ChatTabSet::StopTabLog(ChatTabState* tab)
{
    if (IndexOf(tab) < 0 || tab->log == nullptr || !tab->log->IsLogging()) return false;
    tab->log->StopLogging(tab->NameText(), [tab](ChatChannelMask channel, const std::u16string& text) {
        tab->pane.AddMessage(channel, text);
    });
    return true;
}

bool ChatTabSet::SaveTabLog(ChatTabState* tab, std::int32_t now)
{
    // Saving needs no running log: LogOf makes the object if necessary, and the lines the pane
    // holds now are copied for it.
    ChatPaneLog* log = IndexOf(tab) >= 0 ? LogOf(*tab) : nullptr;
    if (log == nullptr) return false;
    std::vector<std::u16string> lines;
    for (const ChatPaneLine& line : tab->pane.Lines()) lines.push_back(line.text);
    return log->SaveToFile(tab->NameText(), lines, now, [tab](ChatChannelMask channel, const std::u16string& text) {
        tab->pane.AddMessage(channel, text);
    });
}

namespace {

// Reads through the tab, so callers confirm with IndexOf that it belongs to the set first.
TellConversation* ConversationOf(ChatTabState* tab, std::size_t index)
{
    return tab != nullptr && tab->tells && tab->conversations != nullptr ? tab->conversations->ConversationAt(index)
                                                                         : nullptr;
}

// A conversation's log carries its tab's name too, so two tells tabs talking to one partner keep apart files.
std::u16string ConversationLogName(ChatTabState& tab, const TellConversation& entry)
{
    return tab.NameText() + u"_" + entry.partnerName;
}

ChatPaneLog::Notice ConversationNotice(TellConversation* entry)
{
    // Notices appear in the conversation they concern. The closure holds a plain pointer and is
    // good only while that conversation exists.
    return [entry](ChatChannelMask channel, const std::u16string& text) { entry->pane.AddMessage(channel, text); };
}

} // namespace

bool ChatTabSet::StartConversationLog(ChatTabState* tab, std::size_t index, std::int32_t now)
{
    TellConversation* entry = IndexOf(tab) >= 0 ? ConversationOf(tab, index) : nullptr;
    if (entry == nullptr) return false;
    if (entry->log == nullptr) entry->log = std::make_unique<ChatPaneLog>(m_logFolder, m_logTexts);
    return entry->log->StartLogging(ConversationLogName(*tab, *entry), now, ConversationNotice(entry));
}

bool ChatTabSet::StopConversationLog(ChatTabState* tab, std::size_t index)
{
    TellConversation* entry = IndexOf(tab) >= 0 ? ConversationOf(tab, index) : nullptr;
    if (entry == nullptr || !entry->IsLogging()) return false;
    entry->log->StopLogging(ConversationLogName(*tab, *entry), ConversationNotice(entry));
    return true;
}

bool ChatTabSet::SaveConversationLog(ChatTabState* tab, std::int32_t now)
{
    // Works on the selected conversation, unlike start and stop, which take an index.
    TellConversation* entry = IndexOf(tab) >= 0 && tab->tells && tab->conversations != nullptr
                                  ? tab->conversations->Selected()
                                  : nullptr;
    if (entry == nullptr) return false;
    if (entry->log == nullptr) entry->log = std::make_unique<ChatPaneLog>(m_logFolder, m_logTexts);
    std::vector<std::u16string> lines;
    for (const ChatPaneLine& line : entry->pane.Lines()) lines.push_back(line.text);
    return entry->log->SaveToFile(ConversationLogName(*tab, *entry), lines, now, ConversationNotice(entry));
}

// Widths of 100 for four tabs, 250 available and hiddenStart 10: two tabs fit (200), leaving 210
// hidden. As 200 is below 210, a third moves back, giving 300 against 110, and the result is three
// tabs and width 300. The result can thus exceed the available width.
ChatTabStripFit FitChatTabStrip(const std::vector<int>& tabWidths, int available, int hiddenStart, int minWidth)
{
    int shown = 0, shownWidth = 0, hiddenWidth = hiddenStart;
    std::size_t i = 0;
    // Stops at the first tab that does not fit, even if a narrower one follows, so the shown tabs
    // are an unbroken run from the start.
    for (; i < tabWidths.size() && shownWidth + tabWidths[i] <= available; ++i) {
        shownWidth += tabWidths[i];
        ++shown;
    }
    std::vector<int> hidden(tabWidths.begin() + static_cast<std::ptrdiff_t>(i), tabWidths.end());
    for (int width : hidden) hiddenWidth += width;
    std::size_t next = 0;
    // The second test ends the loop once no hidden tab is left, as hiddenStart alone can keep the
    // hidden width larger.
    while (shownWidth < hiddenWidth && next < hidden.size()) {
        shownWidth += hidden[next];
        hiddenWidth -= hidden[next];
        ++shown;
        ++next;
    }
    return ChatTabStripFit{shown, std::max(shownWidth, minWidth)};
}

} // namespace chatui
