// ChatWindow (0x1000000C): one chat window of the game screen. After layout it binds its input
// line (the text child named by 0x10000E17) and the pane that shows its lines (the text element
// below the page container named by 0x100006F4); a primary window (bool 0x100006F3) starts on
// the default send channel. Once the local player exists (at once, or at its login notice) it
// builds the command words. A space typed after a lone command word switches the send channel;
// the send command (162) sends the input through the ChatLineRouter, or focuses the input when
// it has not the focus. The lines the router delivers pass the pane's channel filter. Once the
// player exists the window restores its tabs from the player's saved chat layout; the pane then
// shows the active tab's lines. The descendant 0x1000030B is the tab strip: a ChatTabStrip holds
// one tab element a tab, made from the mapped layout the window names for chat tabs (0x100012CA)
// or the tells tab (0x10000602), and a click on a tab selects it; any other strip element shows
// the tabs' names as its text. A tab's context request opens its menu (rename through the name
// dialog, new tab, close, the channels it shows, the tells tab, its log); the channel button
// (0x100011C7) opens the channel menu, whose choice becomes the send channel. A line of a
// channel the manager gives a style shows in its colour, as do the channel label and the input
// line while it is the send channel. While the tells tab is active the page shows its
// conversation list instead of the pane. The texts the game shows the player (notice 0x10000111
// of the local player: a plug-in's line, a game message) become lines of their channels. Main
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <deque>
#include <vector>

#include "engine/client/render/core/texture/SurfaceRegion.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/chat/ChatChannelMenu.h"
#include "game/client/ui/chat/ChatCommandWords.h"
#include "game/client/ui/chat/ChatLineRouter.h"
#include "game/client/ui/chat/ChatLinks.h"
#include "game/client/ui/chat/ChatPaneLines.h"
#include "game/client/ui/chat/ChatSendState.h"
#include "game/client/ui/chat/ChatTabSet.h"

class ChatPane;
class ChatTabStrip;
class PropertyCollection;
class TellConversationList;
class UIElement_Text;

class ChatWindow : public UIElement_Type14,
                   public ECM_Session,
                   public ECM_Client,
                   public ECM_Game15,
                   public ECM_Game32,
                   public ECM_Game43 {
public:
    static constexpr std::uint32_t kClassId = 0x1000000C;
    static constexpr PropertyID kPrimary = 0x100006F3;
    static constexpr PropertyID kPageContainer = 0x100006F4;
    static constexpr PropertyID kInputLineElement = 0x10000E17;
    static constexpr PropertyID kInputRowElement = 0x100007CC;
    // The window's place in the saved chat layout, and the player's option that adds the tells tab.
    static constexpr PropertyID kWindowIndex = 0x100013CA;
    static constexpr PropertyID kTellsTabOption = 0x100006BF;
    // The descendant that holds the tab strip.
    static constexpr UIElementID kTabStripElement = 0x1000030B;
    // The layout keys of a chat tab's and the tells tab's element, and that element's id in them.
    static constexpr PropertyID kTabLayout = 0x100012CA;
    static constexpr PropertyID kTellsTabLayout = 0x10000602;
    static constexpr UIElementID kTabLayoutElement = 0x1000031A;
    // The element whose press opens the channel menu.
    static constexpr PropertyID kChannelButtonElement = 0x100011C7;
    // Key commands of the window.
    static constexpr std::uint32_t kCommandEscape = 145;
    static constexpr std::uint32_t kCommandSend = 162;
    static constexpr std::uint32_t kCommandClearA = 0x10000024;
    static constexpr std::uint32_t kCommandClearB = 0x1000007A;
    // The active message list's paging: a page down, a page up, the first line, the last line.
    static constexpr std::uint32_t kCommandPageDown = 49, kCommandPageUp = 146, kCommandFirstLine = 56,
                                   kCommandLastLine = 84;
    // Earlier lines back into the input (29 the one before, 113 the one after; with Shift the
    // tell partners of list A, with Control those of list B), and the reply to the last tell.
    static constexpr std::uint32_t kCommandRecallOlder = 29, kCommandRecallNewer = 113, kCommandReply = 0x1000005A;
    // The input a tell starts with (string table 2, its variable "target" the partner), and the
    // message a reply with no one to answer shows (the chat tab texts).
    static constexpr std::uint32_t kBeginTellToken = 154355500;
    static constexpr std::uint32_t kNoReplyToken = 13404620;
    // The element that names the send channel (its text child shows the channel's name, and a
    // tell's partner): the label's texts and the name's variable.
    static constexpr PropertyID kChannelLabelElement = 0x100010F3;
    static constexpr std::uint32_t kChannelLabelToken = 228336868, kTellLabelToken = 83347161;
    static constexpr std::uint32_t kChannelNameVariable = 368197;
    // The player's option that puts the time before each line, the text that does it and its
    // variables (the time, the line).
    static constexpr PropertyID kTimestampOption = 0x10004772;
    static constexpr std::uint32_t kTimestampToken = 0xD0F4F30;
    static constexpr std::uint32_t kTimestampTimeVariable = 296581, kTimestampTextVariable = 21111;
    // For a player whose id marks a developer and who has not turned the mark off: the text that
    // puts the game clock's seconds before the time as well, and the clock's variable.
    static constexpr std::uint32_t kGameClockTimestampToken = 0x938FCCE, kTimestampClockVariable = 0x13C8E45;
    // The message a refused line shows (string table 2).
    static constexpr std::uint32_t kRefusedToken = 83787539;
    static constexpr std::uint32_t kRefusedTable = 2;
    // The interface's list windows that close when the chat input takes the keyboard.
    static constexpr std::uint32_t kListWindow = 0x1000042A, kSecondListWindow = 0x100020EC;
    static constexpr std::uint32_t kMsgKeyCommand = 63;

    ChatWindow(LayoutDesc* layout, const ElementDesc& desc);
    ~ChatWindow() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    // The game asks for a link in the input line (an item slot's link command, a web page's
    // "examine in chat"): the object's id in two halves, its data id, the extra link data, the
    // name kind.
    void RecvNotice_100002CD(std::uint32_t low, std::uint32_t high, std::uint32_t dataId, NoticeObject* extra,
                             std::uint32_t kind) override;
    // A contact's record (PlayerPropertyRecord) whose state (its enumerated value 0x10000DF0)
    // the game reports: a line names the contact and, for a player of every entity type, the
    // state. The record alone is told only when its state differs from the one last told since
    // the last line; with a name (a StringInfo) it is always told under that name.
    static constexpr std::uint32_t kContactStateEnumeration = 15, kContactNameOnlyToken = 68688452,
                                   kContactStateToken = 146944036, kContactNameVariable = 122142884,
                                   kContactStateVariable = 4880194, kAllEntityTypes = 0x3F;
    void RecvNotice_10000102(NoticeObject* record) override;
    void RecvNotice_10000082(NoticeObject* record, NoticeObject* name) override;
    // A text the game shows the local player (a plug-in's line, a game message) on the chat
    // channels its value names; it passes each pane's filter as a line heard on them does.
    void RecvNotice_10000111(Entity* source, std::uint64_t channels, NoticeObject* text) override;
    // A primary window hears the key commands no element claimed: Enter (162) focuses or sends.
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    // A window the chat window manager made hears the key actions nothing claimed through the
    // manager's routing, not by itself (it would take each twice); while its input line has the
    // keyboard the line hands it its keys.
    void SetRoutedByManager(bool routed) { m_routedByManager = routed; }

    // Whether the element is visible right now (the bit SetVisible sets).
    virtual std::uint32_t IsShownNow() const { return (GetFlags2() & kF2Visible) != 0 ? 1 : 0; }
    bool IsPrimary() const;

    bool HandleCommand(std::uint32_t command);
    void RegisterWithPlayer();
    void SendOrFocus();
    void SendInput();
    void FocusInput();
    // Closes the two list windows (the game notice 0x1000004D for each).
    void CloseListWindows();
    // Fits the primary window's tab strip to the width it shares with the input row, and lays
    // the input row out.
    void LayoutTabStrip();
    // The input row's edge (0x10000311) at its left, vertically centred; the send channel's
    // label (the text 0x10000312) after it at the row's height; the input line after the label
    // in the rest of the row less the edge's width. False when one of the three is missing.
    static constexpr UIElementID kInputRowEdgeElement = 0x10000311, kInputRowLabelElement = 0x10000312;
    bool LayoutInputRow();
    bool EscapeInput();
    // The channel label names the send channel (with a tell's partner); false when there is no
    // label, no player or no name for the channel.
    bool RefreshChannelLabel();
    UIElement_Text* GetChannelLabelText() const;
    // A tell to the name begins in the input line (nothing for an empty name), or the text given
    // becomes the input; both give the input the focus. False when nothing changed.
    bool BeginTell(const std::u16string& name);
    bool SetInputText(const StringInfo& text);
    // The reply to the player's last tell partner; the message when there is none.
    bool Reply();
    // An earlier sent line (direction 1) or a later one (0) into the input; with Shift or Control
    // held a tell to a name of the tell-name lists instead.
    bool Recall(int direction, bool shift, bool control);
    void ApplyChannelCommand();
    // The tabs of this window's record in the player's saved layout (once, when the player
    // exists); the number of tabs created.
    int RestoreLayout();
    // A link to the object or item a link request names, appended to the input (a primary
    // window only); false when nothing was inserted.
    bool OnLinkRequest(chatui::ChatLinkWorld& world, std::uint64_t id, std::uint32_t dataId,
                       const PropertyValue& extra, std::uint32_t kind);
    // An element dropped on the input line: a link to the object (or item) it stands for.
    static constexpr PropertyID kDraggedInstanceID = 0x100013BF;
    static constexpr PropertyID kDraggedItemRecord = 0x10001672, kDraggedItemDataID = 0x10001670;
    bool InsertDroppedLink(chatui::ChatLinkWorld& world, const UIElement* dragged);
    // The world links are made in (the game's; tests set their own).
    void SetLinkWorld(chatui::ChatLinkWorld* world) { m_linkWorld = world; }
    // A tab element dragged onto this window's strip (from this or another chat window), or one
    // dropped nowhere (torn off the window it came from); false when no tab was moved.
    bool DropTabOnStrip(UIElement* dragged, ChatWindow& from, UIElement* itemUnderPointer);
    bool TearOffTab(UIElement* dragged);
    // A whole chat window let go on this window's strip: its tabs move here, in order, at the
    // item under the pointer (the emptied window closes itself); false when nothing moved.
    bool DropWindow(ChatWindow& dragged, UIElement* itemUnderPointer);
    // A window let go where no strip takes it stays wholly on the screen, in front.
    bool KeepOnScreen();
    // Appends the text unless the input line's length limit refuses it.
    bool AppendToInput(const StringInfo& text);
    // The active tab's pane shows; the strip names the tabs.
    bool SelectTab(chatui::ChatTabState* tab);
    // A line for the pane (from the router): shown when it passes the filter.
    void ShowLine(chatui::ChatChannelMask channel, const std::u16string& text);
    void LogLaidOutLine() const;
    // A tell (from the router): the tells tab's conversation of its partner takes it (made for
    // the partner with the player's option 0x1000096D), and a received one shows in the panes
    // whose filter holds the tell channel.
    void ShowTell(const chatui::RoutedTell& tell);
    static constexpr PropertyID kAutoCreateTellOption = 0x1000096D;
    // What became of a sent tell (from the router): the tells tab's conversation with its name
    // shows the status (one whose addressee is gone closes).
    void ShowTellStatus(const chatui::RoutedTellStatus& status);
    // While the tells tab is active the page container shows its conversation list, made from
    // the mapped layout the tab's element names (0x100013C9): its entries name the partners, and
    // the text in its own page container shows the selected conversation's lines.
    static constexpr PropertyID kConversationListLayout = 0x100013C9;
    TellConversationList* GetConversationList() const { return m_conversationList; }
    // A chat tab whose element names a pane of the chat layout (0x10000C2E) has that pane of its
    // own, made in the page container the first time the tab shows and shown while it is the
    // active tab; a tab without one shows its lines in the window's own pane. The pane goes
    // with its tab.
    static constexpr PropertyID kTabPaneElement = 0x10000C2E;
    ChatPane* GetTabPane(const chatui::ChatTabState& tab) const;
    // The special tab is the tells tab: the manager adds it to input windows when the player's
    // option (0x100006BF) turns on, closes it when it turns off, and hands it the messages of
    // notice 0x1000002F. Adding is refused where one is (or on a window that is not the input
    // window). Closing ends every conversation of the window's tells tab and closes the tab
    // (kept when it is the window's last; the layout is saved when it went), and keeps the
    // player's option as it is (the option is what changed); false without a tells tab.
    bool HasSpecialTab() const;
    bool AddSpecialTab();
    bool CloseTellsTab();
    // A message from the entity to every special tab, routed to its partner's conversation (by
    // the entity's name while it is known); the number of tabs that took it.
    int DeliverToSpecialTabs(std::uint64_t entity, const StringInfo& text);
    // The art the chat windows share, as the page's backdrop (and the input row's, for the
    // primary window); false when nothing took it.
    static constexpr UIElementID kPageBackdropElement = 0x1000030E, kInputBackdropElement = 0x10000314;
    static constexpr std::uint32_t kBackdropLayoutMode = 4;
    bool SetBackdrop(DID image);

    // The tab's context menu, shown at the pointer; false when nothing was shown.
    bool OpenTabMenu(chatui::ChatTabState* tab);
    // A command of the tab's menu (an id below the number of its channel items toggles that
    // channel of the tab).
    bool ExecuteTabCommand(chatui::ChatTabState* tab, std::uint32_t command, std::uint32_t data = 0);
    // The name dialog for the tab (the tells tab's asks for a new tell's partner); one at a
    // time. False when none opened.
    bool OpenRenameDialog(chatui::ChatTabState* tab);
    // The answer of a closed dialog: the rename dialog's renames its tab.
    void OnDialogResult(std::uint32_t request, const PropertyCollection& result);
    // A dialog closed: the notice carries its properties, the answer among them.
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    std::uint32_t GetRenameRequest() const { return m_renameRequest; }
    // The channel menu of the channel button, shown at the pointer.
    bool OpenChannelMenu();
    // A command of the channel menu: a channel becomes the send channel (none to return to), a
    // name is used. 0 when it was done.
    int ExecuteChannelMenuCommand(std::uint32_t command, std::uint32_t data);
    const std::vector<chatui::ChatChannelMask>& GetTabMenuChannels() const { return m_tabMenuChannels; }
    void SetTellNames(std::vector<std::u16string> names) { m_tellNames = std::move(names); }

    UIElement_Text* GetInputLine() const { return m_inputLine; }
    UIElement_Text* GetPaneText() const { return m_paneText; }
    // The chat pane the lines are shown in now (the window's own, or the selected conversation's).
    ChatPane* GetPane() const { return CurrentPane(); }
    const chatui::ChatPaneLines& GetLines() const { return m_lines; }
    chatui::ChatTabSet* GetTabs() const { return m_tabs.get(); }
    UIElement_Text* GetTabStripText() const { return m_tabStripText; }
    ChatTabStrip* GetTabStrip() const { return m_tabStrip; }
    const chatui::ChatSendState& GetSendState() const { return m_send; }
    // The reply target the chat manager hands on (a selected tab's send channel, or a tell
    // conversation's partner): a primary window sends there next; others and channel 0 ignore it.
    void TakeReplyTarget(chatui::ChatChannelMask channel, const std::u16string& target);
    const chatui::ChatCommandWords& GetCommandWords() const { return m_words; }
    bool InputHasFocus() const;
    // How far (in pixels) the pane's view stands above the newest line (0: it follows new lines).
    std::size_t GetPaneScroll() const;
    // The lines the pane shows (its text list), oldest first.
    const std::deque<chatui::ChatPaneLine>& GetTextLines() const { return PaneLines(); }

private:
    void ClearInput();
    // The send channel after a line went or the input was left, and after the player chose one.
    void UpdateSendChannelForActiveTab();
    void SendChannelChosen();
    // The whole pane laid out again from its lines; UpdatePane takes only the lines that came or
    // went since.
    void RefreshPane();
    void UpdatePane();
    void AppendPaneLine(const chatui::ChatPaneLine& line);
    // The channel's colour from the manager's styles; the element's own (taken once) without one.
    FloatColour ChannelColour(chatui::ChatChannelMask channel, std::optional<FloatColour>& own,
                              const UIElement_Text& element) const;
    bool PaneAtBottom() const;
    std::int32_t PaneBottom() const;
    // The view at the newest line, or kept where it stood (at keepAt when given).
    void FollowPane(bool wasAtBottom, std::int32_t keepAt = -1);
    bool PagePane(std::uint32_t command);
    const chatui::ChatPaneLines& PaneSource() const;
    const std::deque<chatui::ChatPaneLine>& PaneLines() const;
    void RefreshTabStrip();
    UIElement* MakeTabElement(const chatui::ChatTabState& tab);
    UIElement* TabElementOf(const chatui::ChatTabState& tab) const;
    // The active tab's page in the page container: the conversation list for the tells tab, the
    // pane's text otherwise; the lines then go to the text that page shows.
    void ShowActivePage();
    ChatPane* CurrentPane() const;
    void MakeConversationList(const chatui::ChatTabState& tab);
    // The tab's own pane, made on first use; null when its element names none.
    ChatPane* TabPane(const chatui::ChatTabState& tab);
    // The panes of tabs that left the window go.
    void DropGoneTabPanes();
    void DropConversationList();
    chatui::ChatTabSet& Tabs();
    void ListenToRouter();
    bool ShowMenu(const std::vector<chatui::ChatMenuItem>& items);
    void ShowPlayerMessage(std::uint32_t token, std::uint32_t table, std::uint64_t kind = 1);
    void ShowContactLine(const StringInfo& name, std::uint32_t state);
    bool ExecuteTellsCommand(chatui::ChatTabState* tab, std::uint32_t command, std::uint32_t data);
    void OpenTellFromDialog(chatui::ChatTabState* tab, const std::u16string& typed);
    chatui::ChatTabState* TabOfItem(UIElement* element) const;

    UIElement* m_pageContainer = nullptr;
    UIElement* m_inputRow = nullptr;
    UIElement_Text* m_inputLine = nullptr;
    // The window's own pane (CurrentPane the one the lines are shown in now); without a pane, the text they are
    // shown in and the window's own text.
    ChatPane* m_ownPane = nullptr;
    UIElement_Text* m_paneText = nullptr;
    UIElement_Text* m_ownPaneText = nullptr;
    TellConversationList* m_conversationList = nullptr;
    const chatui::ChatTabState* m_conversationListTab = nullptr;
    // Each chat tab's own pane, null for a tab whose element names none.
    std::vector<std::pair<const chatui::ChatTabState*, ChatPane*>> m_tabPanes;
    UIElement_Text* m_tabStripText = nullptr;
    ChatTabStrip* m_tabStrip = nullptr;
    std::unique_ptr<chatui::ChatTabSet> m_tabs;
    bool m_restored = false;
    chatui::ChatSendState m_send;
    chatui::ChatCommandWords m_words;
    chatui::ChatPaneLines m_lines;
    std::unordered_map<chatui::ChatChannelMask, std::u16string> m_channelNames;
    int m_routerListener = 0;
    int m_tellListener = 0;
    int m_statusListener = 0;
    int m_linkListener = 0;
    // The player's tell-name list the tells tab's menu offers (no query fills it yet).
    std::vector<std::u16string> m_tellNames;
    chatui::ChatLinkWorld* m_linkWorld = nullptr;
    bool m_registered = false;
    bool m_announced = false;
    bool m_hearsCommands = false;
    bool m_routedByManager = false;
    // The menu last shown and the tab it was shown for; its channel items.
    enum class OpenMenu { None, Tab, Channel };
    OpenMenu m_openMenu = OpenMenu::None;
    chatui::ChatTabState* m_menuTab = nullptr;
    std::vector<chatui::ChatChannelMask> m_tabMenuChannels;
    std::vector<chatui::ChatChannelMask> m_channelMenuChannels;
    // The open rename dialog's request and its tab.
    std::uint32_t m_renameRequest = 0;
    // The contact state the last contact line told (0 again after any other line).
    std::uint32_t m_lastContactState = 0;
    chatui::ChatTabState* m_renameTab = nullptr;
    // What the pane's text shows: whose lines, how many of them it has taken and dropped, and
    // each shown line's length in the text (with the break before it).
    struct ShownPane {
        const chatui::ChatPaneLines* source = nullptr;
        std::uint64_t added = 0;
        std::uint64_t dropped = 0;
        std::deque<std::uint32_t> lengths;
    };
    ShownPane m_shown;
    // What the channel label shows: the channel and the partner it named last.
    chatui::ChatChannelMask m_labelChannel = 0;
    std::u16string m_labelTarget;
    std::int32_t m_laidOutLabelWidth = -1;
    std::optional<FloatColour> m_labelOwnColour, m_inputOwnColour;
};
