/*
 * Runs one chat window: it files arriving lines and tells into its tabs, shows the active tab's
 * page, and turns keys, menu choices, drops and dialog answers into changes of tabs, input line
 * and send channel. Lines come in through router listeners and notices, pass through ShowLine into
 * the tab set and the window's own line store, and are drawn by UpdatePane, which hands over to
 * RefreshPane when it cannot simply append. Input goes from HandleMessage or OnUpdateRequest to
 * HandleCommand and on to SendInput, Recall or PagePane. Code that changes the tabs calls
 * RefreshTabStrip before RefreshPane, since panes and the conversation list are built from layout
 * keys on the tab elements. Much of the setup waits for a player entity and a router, so
 * UpdateChildren and the login notice both attempt it.
 */
#include "game/client/ui/chat/ChatWindow.h"

#include <algorithm>
#include <cstdio>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "core/time/CalendarTime.h"
#include "core/util/DateTexts.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/movement/ClientPhysicsClock.h"
#include "engine/client/ui/uicontrol/ContextMenuWindow.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextHost.h"
#include "engine/client/ui/uitext/richtext/TextStore.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/chat/commands/ChatCommandRegistry.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/chat/ChatLineRouter.h"
#include "game/client/ui/chat/ChatPane.h"
#include "game/client/ui/chat/ChatTabMenu.h"
#include "game/client/ui/chat/ChatTabStrip.h"
#include "game/client/ui/chat/ChatWideText.h"
#include "game/client/ui/chat/ChatWindowManager.h"
#include "game/client/ui/chat/TellConversationList.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/dialog/GameDialogs.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/entity/LocalPlayerFacts.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "shell/prefs/UserDataFolder.h"

namespace {

// The code of the space character as a character message carries it in param1. A space in the
// input line is the moment ApplyChannelCommand checks whether the text so far is a channel word.
constexpr std::uintptr_t kSpace = 32;
// The channel positions the chat scripts may name (the channel mask's bits).
constexpr std::uint32_t kChannelPositions = 65;

using chatui::ToRefText;
using chatui::ToWideText;

// Handed to m_words.Build as its text source: Build passes a token and gets the word from the
// command word table, so the word list itself needs no knowledge of string tables.
std::u16string CommandWordText(std::uint32_t token)
{
    StringInfo info;
    info.SetTokenAndTable(token, chatui::kCommandWordsTable);
    return ToWideText(info.GetText());
}

// The first chat pane at or below the element.
ChatPane* FirstPane(UIElement* element)
{
    // A null element gives null, so the result of a failed lookup can be passed straight in.
    if (element == nullptr) return nullptr;
    if (auto* pane = dynamic_cast<ChatPane*>(element)) return pane;
    // Depth first in sibling order: a pane nested deep in the first child is found before a second
    // child that is a pane itself.
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (ChatPane* found = FirstPane(child)) return found;
    return nullptr;
}

// A line as the pane shows it: with the local time before it while the player's option asks for
// time stamps. Made once, as the line arrives.
std::u16string StampedLineText(const std::u16string& text)
{
    // Installed as the decorate filter of the tabs and of the window's own lines (see Tabs), so
    // the stamp becomes part of the stored line. A later change of the option affects lines that
    // arrive afterwards, not those already kept. Without a player or the option the text passes
    // unchanged.
    WorldEntity* player = GetLocalPlayerEntity();
    bool stamps = false;
    if (player == nullptr || !EntityProperties::InqBoolWithClassFallback(player, ChatWindow::kTimestampOption, stamps) ||
        !stamps)
        return text;
    RefWString now;
    // The date, a space and the time make 10 + 1 + 8 = 19 characters. The time starts at index 11
    // and ends at index 18, so a shorter text would be read past its end below; such a line goes
    // without a stamp.
    if (!FormatLocalTime(now) || now.Length() < 19) return text;
    // The time of day of "YYYY-MM-DD hh:mm:ss".
    StringInfo time;
    time.SetRawLiteral(RefWString::FromChars(now.CStr() + 11, 8));
    StringInfo shown;
    if (UseGameClockTimestamps()) {
        const ClientPhysicsClock* clock = GetClientPhysicsClock();
        char seconds[48];
        // Thirteen characters wide, zero padded, three decimals: 12.5 gives "000000012.500".
        // Without a clock the text is "000000000.000", so the template's variable still gets a
        // value.
        const int length = std::snprintf(seconds, sizeof seconds, "%013.3lf", clock != nullptr ? clock->GetGameTime() : 0.0);
        std::u16string wide;
        // snprintf returns the length it wanted, which may exceed the buffer, or a negative number
        // on failure. The second bound stops at the 47 characters that can really be there, and a
        // negative length runs the loop no times. The characters are plain digits and a point, so
        // widening them one by one is enough.
        for (int i = 0; i < length && i < static_cast<int>(sizeof seconds) - 1; ++i) wide.push_back(static_cast<char16_t>(seconds[i]));
        StringInfo clockText;
        clockText.SetRawLiteral(RefWString::FromChars(wide.data(), static_cast<std::uint32_t>(wide.size())));
        shown.SetTokenAndTable(ChatWindow::kGameClockTimestampToken, chatui::kChatTabTexts);
        shown.SetVariableStringInfo(ChatWindow::kTimestampClockVariable, clockText);
    } else {
        shown.SetTokenAndTable(ChatWindow::kTimestampToken, chatui::kChatTabTexts);
    }
    // Both templates take the time of day and the line; the clock variable is set for the game
    // clock template alone.
    shown.SetVariableStringInfo(ChatWindow::kTimestampTimeVariable, time);
    StringInfo line;
    line.SetRawLiteral(ToRefText(text));
    shown.SetVariableStringInfo(ChatWindow::kTimestampTextVariable, line);
    const std::u16string stamped = chatui::RenderedText(shown);
    // An empty result means that the template did not render. The bare text is returned then, so a
    // missing string table costs the stamp and not the line.
    return stamped.empty() ? text : stamped;
}

} // namespace

// A channel's name for the player, from the chat scripts.
bool ScriptChannelName(chatui::ChatChannelMask channel, bool playMode3, std::u16string& name)
{
    // False covers two cases: the script does not answer, which leaves name as it was, and the
    // answer renders to nothing, which leaves name empty. Callers should read name only after
    // true.
    StringInfo info;
    if (!InvokeScript_0118_0026(channel, info, playMode3)) return false;
    name = chatui::RenderedText(info);
    return !name.empty();
}

// Only notices that need no player are subscribed here. The notice sent from the player's own
// entity waits for RegisterWithPlayer, the child elements are looked up in UpdateChildren, and the
// tab set is made on the first call of Tabs.
ChatWindow::ChatWindow(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100002CD, this);
    ECM_Game43::Subscribe(ECM_Game43::kId_10000102, this);
    ECM_Game43::Subscribe(ECM_Game43::kId_10000082, this);
}

ChatWindow::~ChatWindow()
{
    // The list holds a plain pointer to conversations owned by a tab. The tab set is a member and
    // is destroyed after this body, while the list is an element with a life of its own, so it has
    // to let go of them first.
    if (m_conversationList != nullptr) m_conversationList->SetConversations(nullptr);
    ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
    ECM_Game15::Unsubscribe(ECM_Game15::kId_100002CD, this);
    ECM_Game43::Unsubscribe(ECM_Game43::kId_10000102, this);
    ECM_Game43::Unsubscribe(ECM_Game43::kId_10000082, this);
    // A rename or new-tell dialog may still be open. Its answer would have no window to come back
    // to.
    if (m_renameRequest != 0) CloseUIDialog(m_renameRequest);
    // The flag is set where the two requests are added, so a window that did not ask for them has
    // none to take back.
    if (m_hearsCommands)
        if (UIElementManager* manager = GetUIElementManager()) {
            manager->RemoveUpdateRequest(this, UIElementManager::kRequestPressUnclaimed);
            manager->RemoveUpdateRequest(this, UIElementManager::kRequestKeyUnclaimed);
        }
    // The manager remembers the active window as a pointer to its tab set. It is cleared when it
    // is this one, or it would point at a set about to be destroyed; another window's entry is
    // left alone.
    if (chatui::ChatWindowManager* manager = chatui::ChatWindowManager::Get();
        manager != nullptr && m_tabs != nullptr && manager->GetActiveWindow() == m_tabs.get())
        manager->SetActiveWindow(nullptr);
    // The listeners' lambdas capture this window, so they must be gone before it is. An id of 0
    // means that the listener was not registered.
    if (chatui::ChatLineRouter* router = chatui::ChatLineRouter::Get()) {
        if (m_routerListener != 0) router->RemoveListener(m_routerListener);
        if (m_tellListener != 0) router->RemoveListener(m_tellListener);
        if (m_statusListener != 0) router->RemoveListener(m_statusListener);
        if (m_linkListener != 0) router->RemoveListener(m_linkListener);
    }
}

// Read from the layout property at each call and not cached. A window without the property counts
// as not primary.
bool ChatWindow::IsPrimary() const
{
    bool primary = false;
    return GetBoolProperty(kPrimary, primary) && primary;
}

// May run more than once for a window, so the steps below either look their elements up again or
// guard themselves with a flag. The order matters: the strip and the page have to be known before
// RestoreLayout, because restoring ends by filling both.
void ChatWindow::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    std::uint32_t id = 0;
    m_pageContainer = GetEnumProperty(kPageContainer, id) && id != 0 ? FindDescendant(id) : nullptr;
    // A page that holds a chat pane shows a line element a line; one with only a text shows
    // the lines in that text.
    if (m_ownPane == nullptr) m_ownPane = FirstPane(m_pageContainer);
    // The text fallback applies to a page without a pane. m_ownPaneText stays the page's own text,
    // while m_paneText is the text in use now, which ShowActivePage may point at the conversation
    // list's text instead.
    if (m_ownPane == nullptr && m_ownPaneText == nullptr) m_ownPaneText = FirstTextAtOrBelow(m_pageContainer);
    if (m_ownPane == nullptr && m_paneText == nullptr) m_paneText = m_ownPaneText;
    ChatPane* const pane = CurrentPane();
    // The strip element is either a real tab strip, which holds an element per tab, or something
    // plain whose text then lists the tab names. The text is looked for when the strip is not a
    // ChatTabStrip, and RefreshTabStrip picks its way of drawing by which one was found.
    UIElement* strip = FindDescendant(kTabStripElement);
    m_tabStrip = strip != nullptr && strip->IsA(ChatTabStrip::kClassId) != nullptr ? dynamic_cast<ChatTabStrip*>(strip)
                                                                                    : nullptr;
    m_tabStripText = m_tabStrip == nullptr ? FirstTextAtOrBelow(strip) : nullptr;
    // Called for its effect: it makes the tab set, so methods that test m_tabs without creating it
    // find one from here on.
    Tabs();
    id = 0;
    m_inputLine = GetEnumProperty(kInputLineElement, id) ? AsTextElement(FindChildElementOfType16(this, id))
                                                         : nullptr;
    // A window built before login has no player yet; RecvNotice_LoginFinished makes up for this
    // and for the layout below.
    if (GetLocalPlayerEntity() != nullptr) RegisterWithPlayer();
    ListenToRouter();
    id = 0;
    // Left null for a window that is not primary, which is what makes LayoutTabStrip and the
    // size-changed handling do nothing there.
    m_inputRow = IsPrimary() && GetEnumProperty(kInputRowElement, id) && id != 0 ? FindDescendant(id) : nullptr;
    RestoreLayout();
    if (IsPrimary()) {
        // Runs with each UpdateChildren, so building the children again puts a primary window back
        // on the default channel with no tell partner.
        m_send.SetSendChannelWithTarget(chatui::kDefaultSendChannel, std::u16string());
        RefreshChannelLabel();
        if (!m_hearsCommands)
            if (UIElementManager* manager = GetUIElementManager()) {
                manager->AddUpdateRequest(this, UIElementManager::kRequestPressUnclaimed);
                // Reply goes when its key is let go.
                manager->AddUpdateRequest(this, UIElementManager::kRequestKeyUnclaimed);
                m_hearsCommands = true;
            }
        // Logged once per window, however often the children are built again.
        if (!m_announced)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "ChatWindow: primary window built, %s input line, %s pane\n",
                             m_inputLine != nullptr ? "with" : "without",
                             pane != nullptr || m_paneText != nullptr ? "with" : "without");
        m_announced = true;
    }
}

// Called from UpdateChildren and again after login, because the router may not exist the first
// time. The id of the line listener stands for all four: once it is set the method returns early,
// so no listener is added twice and no line is shown twice.
void ChatWindow::ListenToRouter()
{
    chatui::ChatLineRouter* router = chatui::ChatLineRouter::Get();
    if (router == nullptr || m_routerListener != 0) return;
    m_routerListener =
        router->AddListener([this](const chatui::RoutedChatLine& line) { ShowLine(line.channel, line.text); });
    m_tellListener = router->AddTellListener([this](const chatui::RoutedTell& tell) { ShowTell(tell); });
    m_statusListener =
        router->AddTellStatusListener([this](const chatui::RoutedTellStatus& status) { ShowTellStatus(status); });
    // Only the primary window takes link requests (OnLinkRequest refuses them elsewhere).
    m_linkListener = router->AddLinkListener([this](const chatui::RoutedLinkRequest& request) {
        // m_linkWorld, when set, replaces the program's own world as the source of object facts.
        // The result goes back to the router, so it learns whether this window took the request.
        const bool taken = OnLinkRequest(m_linkWorld != nullptr ? *m_linkWorld : chatui::ProgramChatLinkWorld(),
                                         request.id, request.dataId, PropertyValue(), request.kind);
        if (taken) LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: a requested link joined the input line\n");
        return taken;
    });
}

// A tell is shown in two places. It goes first into the conversations of the tells tab, then as an
// ordinary line of the tell channel. The order matters: ShowLine ends in UpdatePane, which also
// draws what RouteTell has just added, so no refresh of its own is needed here.
void ChatWindow::ShowTell(const chatui::RoutedTell& tell)
{
    chatui::ChatTabSet& tabs = Tabs();
    for (std::size_t i = 0; i < tabs.Count(); ++i) {
        chatui::ChatTabState* tab = tabs.TabAt(i);
        if (tab == nullptr || !tab->tells || tab->conversations == nullptr) continue;
        // Stays false without a player or when the option has no value. RouteTell is then told not
        // to open a conversation for an unknown partner of its own accord.
        bool autoCreate = false;
        if (WorldEntity* player = GetLocalPlayerEntity())
            EntityProperties::InqBoolWithClassFallback(player, kAutoCreateTellOption, autoCreate);
        tab->conversations->RouteTell(tell.partnerId, tell.partnerName, tell.text, tell.incoming, autoCreate);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ChatWindow: %s tell %s %s, %zu conversations\n", tell.incoming ? "a received" : "a sent",
                         tell.incoming ? "from" : "to", chatui::ChatLogLineText(tell.partnerName).c_str(),
                         tab->conversations->Count());
        if (tab->highlighted)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: tells tab %zu shows its highlight\n", i);
    }
    // Both ways a tell shows in the panes that show the tell channel: the player sees what went.
    ShowLine(chatui::kTellChannel, tell.incoming ? chatui::TellNoticeLineText(tell.partnerId, tell.partnerName, tell.text)
                                                 : chatui::TellEchoLineText(tell.partnerId, tell.partnerName, tell.text));
}

// Status changes go to the conversations and to no channel, so ShowLine does not run. The pane is
// refreshed explicitly at the end for that reason.
void ChatWindow::ShowTellStatus(const chatui::RoutedTellStatus& status)
{
    chatui::ChatTabSet& tabs = Tabs();
    for (std::size_t i = 0; i < tabs.Count(); ++i) {
        chatui::ChatTabState* tab = tabs.TabAt(i);
        if (tab == nullptr || !tab->tells || tab->conversations == nullptr) continue;
        tab->conversations->OnTellStatus(status.partnerId, status.partnerName, status.status);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: tell status %d for %s, %zu conversations\n",
                         status.status, chatui::ChatLogLineText(status.partnerName).c_str(), tab->conversations->Count());
    }
    RefreshPane();
}

bool ChatWindow::HasSpecialTab() const { return m_tabs != nullptr && m_tabs->HasTellsTab(); }

bool ChatWindow::AddSpecialTab()
{
    if (!IsPrimary() || Tabs().AddTellsTab() == nullptr) return false;
    // The strip comes first: the conversation list is created from a layout key on the tab's strip
    // element, so RefreshPane could not build it before that element exists.
    RefreshTabStrip();
    RefreshPane();
    return true;
}

// True means that a tells tab was found and its conversations were removed, not that the tab is
// gone. When it is the window's last tab it stays, empty, and the layout is not saved.
bool ChatWindow::CloseTellsTab()
{
    if (m_tabs == nullptr || (m_tabStrip == nullptr && m_tabStripText == nullptr) || !m_tabs->HasTellsTab()) return false;
    for (std::size_t i = 0; i < m_tabs->Count(); ++i) {
        chatui::ChatTabState* tab = m_tabs->TabAt(i);
        if (tab == nullptr || !tab->tells) continue;
        if (tab->conversations == nullptr) return false;
        // Every conversation goes; the tab with them, unless it is the window's last.
        tab->conversations->RemoveAllConversations();
        // A rename dialog or an open menu may still refer to this tab by plain pointer. Both are
        // cleared before CloseTab, after which the tab may no longer exist.
        if (m_renameTab == tab) m_renameTab = nullptr;
        if (m_menuTab == tab) m_menuTab = nullptr;
        const bool closed = m_tabs->CloseTab(tab);
        RefreshTabStrip();
        RefreshPane();
        if (closed)
            if (chatui::ChatWindowManager* manager = chatui::ChatWindowManager::Get()) manager->SaveLayout();
        return true;
    }
    return false;
}

// True when at least one of the backdrops was found and set. A primary window has two places, the
// page and the input row; other windows have the page alone.
bool ChatWindow::SetBackdrop(DID image)
{
    if (image == InvalidDID || m_pageContainer == nullptr) return false;
    // A primary window without its input row is not laid out yet: its two backdrops go together.
    if (IsPrimary() && m_inputRow == nullptr) return false;
    bool set = false;
    if (UIElement* page = m_pageContainer->FindDescendant(kPageBackdropElement)) {
        page->SetImageSource(image, kBackdropLayoutMode);
        set = true;
    }
    if (IsPrimary())
        if (UIElement* row = m_inputRow->FindDescendant(kInputBackdropElement)) {
            row->SetImageSource(image, kBackdropLayoutMode);
            set = true;
        }
    return set;
}

// Puts a message into the conversations without showing a channel line, unlike ShowTell. The name
// stays empty when the sender is not a live entity or has no name. The result counts the tabs that
// were handed the message, whether or not a conversation took it.
int ChatWindow::DeliverToSpecialTabs(std::uint64_t entity, const StringInfo& text)
{
    if (m_tabs == nullptr) return 0;
    std::u16string name;
    StringInfo shown;
    if (WorldEntity* sender = GetLiveEntityByInstanceID(entity); sender != nullptr && InqEntityNameProperty(sender, shown))
        name = chatui::RenderedText(shown);
    const std::u16string message = chatui::RenderedText(text);
    bool autoCreate = false;
    if (WorldEntity* player = GetLocalPlayerEntity())
        EntityProperties::InqBoolWithClassFallback(player, kAutoCreateTellOption, autoCreate);
    int reached = 0;
    for (std::size_t i = 0; i < m_tabs->Count(); ++i) {
        chatui::ChatTabState* tab = m_tabs->TabAt(i);
        if (tab == nullptr || !tab->tells || tab->conversations == nullptr) continue;
        tab->conversations->RouteTell(entity, name, message, true, autoCreate);
        ++reached;
    }
    // The conversations changed without passing through ShowLine, so the pane has to be told; with
    // no tells tab there is nothing to redraw.
    if (reached > 0) RefreshPane();
    return reached;
}

// Turns input that no element claimed into chat commands, which lets the send, paging and recall
// keys work while the input line lacks the focus. A window marked as routed by the manager leaves
// them to the base class, so one key press is not carried out twice.
void ChatWindow::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (m_routedByManager) {
        UIElement_Type14::OnUpdateRequest(kind, argument);
        return;
    }
    if (kind == UIElementManager::kRequestPressUnclaimed &&
        (argument == kCommandSend || argument == kCommandPageDown || argument == kCommandPageUp ||
         argument == kCommandFirstLine || argument == kCommandLastLine || argument == kCommandRecallOlder ||
         argument == kCommandRecallNewer)) {
        // HandleCommand's result is not looked at: once a command is on this list, the base class
        // does not see it, even if the window could do nothing with it. Escape and the two clear
        // commands are not on the list and pass on.
        HandleCommand(static_cast<std::uint32_t>(argument));
        return;
    }
    if (kind == UIElementManager::kRequestKeyUnclaimed && argument == kCommandReply) {
        HandleCommand(kCommandReply);
        return;
    }
    UIElement_Type14::OnUpdateRequest(kind, argument);
}

// Makes the tab set on first use and returns the same one afterwards. Methods that must not create
// it test m_tabs directly. Whether the set is a primary one is fixed at this moment.
chatui::ChatTabSet& ChatWindow::Tabs()
{
    if (m_tabs == nullptr) {
        m_tabs = std::make_unique<chatui::ChatTabSet>(IsPrimary());
        m_tabs->SetLogSetup(GetUserDataFolder(), chatui::StringTableChatLogTexts());
        chatui::TellLineTexts tells = chatui::StringTableTellLineTexts();
        // Supplies the player's own id and name when a tell line needs them. It is asked later and
        // not filled in now, because the set may be made before there is a player; false means
        // that neither value was set.
        tells.localPlayer = [](std::uint64_t& id, std::u16string& name) {
            StringInfo own;
            if (GetLocalPlayerEntity() == nullptr || !GetLocalPlayerName(own)) return false;
            InstanceID player = kInvalidEntityInstanceID;
            GetLocalPlayerID(player);
            id = player;
            name = chatui::RenderedText(own);
            return true;
        };
        m_tabs->SetTellTexts(std::move(tells));
        // The tabs and the window's own m_lines get the same filters, so a line is checked and
        // stamped alike whichever of them PaneSource picks. The tabs get a copy first; m_lines
        // takes the object itself, after which filters is no longer usable.
        chatui::ChatPaneFilters filters = chatui::TabooChatPaneFilters();
        filters.decorate = &StampedLineText;
        m_tabs->SetPaneFilters(filters);
        m_lines.SetFilters(std::move(filters));
    }
    return *m_tabs;
}

// Works once per window. Without a player it returns 0 and leaves m_restored unset, so the call
// after login still does the work; later calls return 0 and keep the tabs as the player has
// arranged them since.
int ChatWindow::RestoreLayout()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_restored) return 0;
    m_restored = true;
    PropertyValue layout;
    EntityProperties::InqWithClassFallback(player, chatui::kSavedChatLayout, layout);
    // -1 stands for a window whose layout gives it no number; a failed lookup is put back to the
    // same value.
    std::int32_t index = -1;
    if (!GetIntProperty(kWindowIndex, index)) index = -1;
    bool tells = false;
    EntityProperties::InqBoolWithClassFallback(player, kTellsTabOption, tells);
    const int restored = Tabs().RestoreLayout(layout, index, tells);
    if (IsPrimary())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: primary window built, %d tab%s restored\n",
                         restored, restored == 1 ? "" : "s");
    // RestoreLayout changes only the tab set; these two calls bring the elements in line with it.
    RefreshTabStrip();
    RefreshPane();
    if (IsPrimary() && m_tabStrip != nullptr) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ChatWindow: tab strip holds %d tab element%s, %d shown, %d wide\n",
                         m_tabStrip->GetItemCount(), m_tabStrip->GetItemCount() == 1 ? "" : "s",
                         m_tabStrip->GetShownTabs(),
                         m_tabStrip->GetWidth());
    }
    return restored;
}

// The conditions run left to right: a window that is not primary stops at once, the link is then
// built, and only a built link touches the input line. False therefore means that the input line
// is unchanged.
bool ChatWindow::OnLinkRequest(chatui::ChatLinkWorld& world, std::uint64_t id, std::uint32_t dataId,
                               const PropertyValue& extra, std::uint32_t kind)
{
    StringInfo link;
    return IsPrimary() && chatui::RequestedLinkText(world, id, dataId, extra, kind, link) && AppendToInput(link);
}

void ChatWindow::RecvNotice_100002CD(std::uint32_t low, std::uint32_t high, std::uint32_t dataId, NoticeObject* extra,
                                     std::uint32_t kind)
{
    // The 64-bit id arrives in two halves: high 1 and low 2 give 0x0000000100000002. The high half
    // is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    const std::uint64_t id = (std::uint64_t{high} << 32) | low;
    // The notice hands its extra value over as a bare NoticeObject. The cast is right only while
    // senders pass a PropertyValue here; null becomes an empty value.
    const auto* value = static_cast<const PropertyValue*>(extra);
    const bool taken = OnLinkRequest(m_linkWorld != nullptr ? *m_linkWorld : chatui::ProgramChatLinkWorld(), id, dataId,
                                     value != nullptr ? *value : PropertyValue(), kind);
    if (taken)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ChatWindow: the link the game asked for (data 0x%08X) joined the input line\n", dataId);
    else if (IsPrimary())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ChatWindow: no link for object 0x%016llX (data 0x%08X, %s)\n", static_cast<unsigned long long>(id),
                         dataId, chatui::ProgramChatLinkWorld().IsLiveEntity(id) ? "a live object" : "no live object");
}

// All or nothing: a text that does not fit is refused whole, so a link is not cut in the middle.
// False is also returned for a missing input line and for a text that renders to nothing.
bool ChatWindow::AppendToInput(const StringInfo& text)
{
    if (m_inputLine == nullptr) return false;
    // Rendered only to test for emptiness and to measure. What is appended is the StringInfo
    // itself.
    const std::u16string added = chatui::RenderedText(text);
    if (added.empty()) return false;
    if (!chatui::FitsChatInput(m_inputLine->GetText().Length(), added.size(), m_inputLine->GetStore().GetMaxLength()))
        return false;
    m_inputLine->AppendText(text);
    // The player goes on typing after what joined the line.
    FocusInput();
    // Set after FocusInput, so the caret stands at the end whatever taking the focus did to it.
    m_inputLine->SetCaret(m_inputLine->GetStore().Count(), 0);
    return true;
}

bool ChatWindow::SelectTab(chatui::ChatTabState* tab)
{
    // A refused selection leaves strip, pane and send channel as they were.
    if (!Tabs().SelectTab(tab)) return false;
    RefreshTabStrip();
    RefreshPane();
    // The primary window sends on the channel the tab keeps (the tells tab: to the partner of
    // its conversation).
    chatui::ChatChannelMask channel = 0;
    std::u16string target;
    // A channel of 0 means that the tab keeps none; the player then goes on sending on the present
    // channel.
    if (IsPrimary() && tab->GetSendChannel(channel, target) && channel != 0) {
        m_send.SetSendChannelWithTarget(channel, target);
        RefreshChannelLabel();
    }
    return true;
}

// To be called after m_send has changed. Copying the channel into the active chat tab is what lets
// SelectTab bring it back when the player returns to that tab.
void ChatWindow::SendChannelChosen()
{
    // A chat tab keeps the channel chosen while it is active; the tells tab's is its partner's.
    if (chatui::ChatTabState* active = m_tabs != nullptr ? m_tabs->Active() : nullptr; active != nullptr && !active->tells)
        active->sendChannel = m_send.SendChannel();
    RefreshChannelLabel();
}

// Runs after a line was sent, after Escape and after a change in the conversation list. Where the
// tells tab has a partner the channel goes back to that partner; otherwise m_send decides for
// itself what follows a send.
void ChatWindow::UpdateSendChannelForActiveTab()
{
    const chatui::ChatTabState* active = m_tabs != nullptr ? m_tabs->Active() : nullptr;
    chatui::ChatChannelMask channel = 0;
    std::u16string target;
    // The tells tab fixes its own channel: a line sent there goes to its partner again.
    if (active != nullptr && active->tells && active->GetSendChannel(channel, target) && channel != 0)
        m_send.SetSendChannelWithTarget(channel, target);
    else
        m_send.AfterSend();
    RefreshChannelLabel();
}

// Matches by the tab index an item carries and not by its place among the items. A tab that is not
// in this window has index -1; the loop is skipped then, since -1 could otherwise match an item
// that stands for no tab.
UIElement* ChatWindow::TabElementOf(const chatui::ChatTabState& tab) const
{
    if (m_tabStrip == nullptr || m_tabs == nullptr) return nullptr;
    const int index = m_tabs->IndexOf(&tab);
    for (std::int32_t i = 0; index >= 0 && i < m_tabStrip->GetItemCount(); ++i)
        if (UIElement* item = m_tabStrip->GetItem(i); ChatTabStrip::TabIndexOf(item) == index) return item;
    return nullptr;
}

// Creates the tells tab's conversation list under the page from a layout key found on the tab's
// strip element. If the element, the page or the key is missing it returns with m_conversationList
// still null, and the next ShowActivePage tries again.
void ChatWindow::MakeConversationList(const chatui::ChatTabState& tab)
{
    UIElement* element = TabElementOf(tab);
    UIElementManager* manager = GetUIElementManager();
    std::uint32_t key = 0;
    if (element == nullptr || manager == nullptr || m_pageContainer == nullptr ||
        !element->GetEnumProperty(kConversationListLayout, key) || key == 0)
        return;
    UIElement* made =
        manager->CreateElementFromMappedLayout(m_pageContainer, key, TellConversationList::kListLayoutElement);
    // The layout may produce another kind of element. It is discarded then, so it does not stay
    // behind in the page.
    auto* list = dynamic_cast<TellConversationList*>(made);
    if (list == nullptr) {
        if (made != nullptr) made->DestroyLater();
        return;
    }
    m_conversationList = list;
    // Kept beside the list as an identity. ShowActivePage asks the tab set whether this tab is
    // still in the window before it reads anything through the pointer.
    m_conversationListTab = &tab;
    list->SetConversations(tab.conversations.get());
    // The list box says how many conversations the tab holds: the tells tab's menu offers a new
    // one below that.
    constexpr PropertyID kConversationCapacity = 590;
    std::int32_t capacity = 0;
    if (list->GetList() != nullptr && list->GetList()->GetIntProperty(kConversationCapacity, capacity))
        tab.conversations->SetCapacity(capacity);
    // A press on an entry chose or closed a conversation: its lines show, and the window sends
    // to its partner.
    list->SetOnChange([this] {
        RefreshPane();
        UpdateSendChannelForActiveTab();
    });
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ChatWindow: the tells tab's conversation list is built, %d entr%s\n",
                     list->GetList() != nullptr ? list->GetList()->GetItemCount() : 0,
                     list->GetList() != nullptr && list->GetList()->GetItemCount() == 1 ? "y" : "ies");
}

// DestroyLater leaves the element alive for a while. Until then it must not read the
// conversations, call back into this window or be seen, so all three are ended before it is
// released. Clearing the two members lets ShowActivePage build a new list.
void ChatWindow::DropConversationList()
{
    if (m_conversationList == nullptr) return;
    m_conversationList->SetConversations(nullptr);
    m_conversationList->SetOnChange({});
    m_conversationList->SetVisible(false);
    m_conversationList->DestroyLater();
    m_conversationList = nullptr;
    m_conversationListTab = nullptr;
}

// Looks up without creating, unlike TabPane. Null can mean that the tab has not been asked for a
// pane yet, or that its layout gave none.
ChatPane* ChatWindow::GetTabPane(const chatui::ChatTabState& tab) const
{
    for (const auto& [owner, pane] : m_tabPanes)
        if (owner == &tab) return pane;
    return nullptr;
}

// Returns the tab's pane and creates it on first request. The outcome is remembered even when it
// is null, so a tab whose layout has no pane is tried once and not at each refresh.
ChatPane* ChatWindow::TabPane(const chatui::ChatTabState& tab)
{
    for (const auto& [owner, pane] : m_tabPanes)
        if (owner == &tab) return pane;
    UIElement* element = TabElementOf(tab);
    UIElementManager* manager = GetUIElementManager();
    // Asked again once the tab's element exists.
    if (element == nullptr || manager == nullptr || m_pageContainer == nullptr) return nullptr;
    std::uint32_t id = 0;
    ChatPane* pane = nullptr;
    if (element->GetEnumProperty(kTabPaneElement, id) && id != 0) {
        UIElement* made = manager->CreateElementFromMappedLayout(m_pageContainer, ChatPane::kChatLayoutKey, id);
        pane = dynamic_cast<ChatPane*>(made);
        if (pane == nullptr && made != nullptr) made->DestroyLater();
        if (pane != nullptr) {
            // Hidden until ShowActivePage has given it the page's size.
            pane->SetVisible(false);
            // Ties the pane to the tab's own stored lines, which it keeps even while another tab
            // is active.
            pane->Show(&tab.pane);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: a chat tab's own pane is built (element 0x%08X)\n",
                             static_cast<unsigned>(id));
        }
    }
    // Reached only when the tab's element existed. The early return above records nothing, so a
    // tab asked about too early gets another chance.
    m_tabPanes.emplace_back(&tab, pane);
    return pane;
}

// Removes the panes of tabs that were closed or moved to another window. The stored key is handed
// to IndexOf and not read here, because the tab behind it may be gone.
void ChatWindow::DropGoneTabPanes()
{
    std::erase_if(m_tabPanes, [this](const auto& entry) {
        if (m_tabs != nullptr && m_tabs->IndexOf(entry.first) >= 0) return false;
        if (ChatPane* pane = entry.second) {
            // The pane lets go of the tab's lines before its delayed destruction, or it could
            // still refer to lines that have been freed.
            pane->Show(nullptr);
            pane->SetVisible(false);
            pane->DestroyLater();
        }
        return true;
    });
}

// Decides which pane or text fills the page and hides the rest. UpdatePane and RefreshPane both
// begin with it, so CurrentPane and m_paneText are settled before lines are drawn.
void ChatWindow::ShowActivePage()
{
    const chatui::ChatTabState* active = m_tabs != nullptr ? m_tabs->Active() : nullptr;
    // Clearing out comes first, so that nothing belonging to a departed tab can be chosen below.
    // In the test for the list, IndexOf is asked before the tab is read, which keeps a tab that
    // has left from being dereferenced.
    DropGoneTabPanes();
    // A list whose tab has left the window (closed, or moved to another) goes with it.
    if (m_conversationList != nullptr &&
        (m_tabs == nullptr || m_tabs->IndexOf(m_conversationListTab) < 0 ||
         m_conversationList->GetConversations() != m_conversationListTab->conversations.get()))
        DropConversationList();
    // The list is made with the tells tab, shown or not, so that its capacity is known at once.
    if (m_conversationList == nullptr && m_tabs != nullptr)
        for (std::size_t i = 0; i < m_tabs->Count() && m_conversationList == nullptr; ++i)
            if (const chatui::ChatTabState* tab = m_tabs->TabAt(i); tab != nullptr && tab->tells && tab->conversations != nullptr)
                MakeConversationList(*tab);
    // The list can exist while hidden, since it is made as soon as there is a tells tab; it is
    // visible only while that tab is active.
    const bool listShown = m_conversationList != nullptr && active == m_conversationListTab;
    // The choice starts from the window's own page and is then replaced by the conversation's or
    // the chat tab's. Each replacement sets one of the two and clears the other, because the page
    // shows either a pane or a plain text.
    UIElement_Text* wanted = m_ownPaneText;
    ChatPane* wantedPane = m_ownPane;
    if (m_conversationList != nullptr) {
        m_conversationList->SetVisible(listShown);
        if (listShown) {
            if (m_conversationList->Refresh())
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: the conversation list shows %d entries\n",
                                 m_conversationList->GetList() != nullptr ? m_conversationList->GetList()->GetItemCount() : 0);
            // The selected conversation's own pane stands in the list's page; a page with only a
            // text shows the conversation's lines in it.
            if (ChatPane* pane = FirstPane(m_conversationList->GetPageContainer())) {
                wantedPane = pane;
                wanted = nullptr;
            } else if (UIElement_Text* text = FirstTextAtOrBelow(m_conversationList->GetPageContainer())) {
                wanted = text;
                wantedPane = nullptr;
            }
        }
    }
    if (!listShown && active != nullptr && !active->tells)
        if (ChatPane* pane = TabPane(*active)) {
            wantedPane = pane;
            wanted = nullptr;
        }
    // Hides the panes of the other chat tabs. The window's own pane is not in this list and is
    // dealt with further down.
    for (const auto& [owner, pane] : m_tabPanes)
        if (pane != nullptr && pane != wantedPane) pane->SetVisible(false);
    // Sizes only a tab pane that stands directly in the page. A conversation's pane lies inside
    // the list's page and is shown and hidden with the list.
    if (wantedPane != nullptr && wantedPane != m_ownPane && wantedPane->GetParent() == m_pageContainer) {
        // The page's room, within the margins the pane's layout gives it at its left and top
        // (the left one kept at its right too), so that one layout fits every window's page.
        const IntRect& place = wantedPane->GetLayoutRect();
        // With a page of 400 by 200 and a layout corner at 4, 2 the pane becomes 392 by 198.
        // Negative corners count as 0, and the lower bound of 1 keeps the size positive while the
        // page has no room yet.
        const std::int32_t x = std::max(place.left, 0), y = std::max(place.top, 0);
        const std::int32_t width = std::max(m_pageContainer->GetWidth() - 2 * x, 1);
        const std::int32_t height = std::max(m_pageContainer->GetHeight() - y, 1);
        wantedPane->SetSize(width, height);
        // Its line list is the pane's whole area.
        if (UIElement* list = wantedPane->GetLineList(); list != nullptr) list->SetSize(width, height);
        wantedPane->SetVisible(true);
    }
    if (m_ownPane != nullptr) m_ownPane->SetVisible(wantedPane == m_ownPane);
    if (m_ownPaneText != nullptr) m_ownPaneText->SetVisible(wanted == m_ownPaneText);
    // m_shown records what has been laid into one particular text. When another text takes over,
    // the record is cleared, so the new one is not treated as already holding those lines.
    if (wanted != m_paneText) {
        m_paneText = wanted;
        m_shown = ShownPane{};
    }
}

// Passed to the strip as its maker of elements. The element is made without a parent, and null is
// returned when the window's layout names no tab layout; the tells tab has a layout key of its
// own.
UIElement* ChatWindow::MakeTabElement(const chatui::ChatTabState& tab)
{
    std::uint32_t key = 0;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr || !GetEnumProperty(tab.tells ? kTellsTabLayout : kTabLayout, key) || key == 0)
        return nullptr;
    return manager->CreateElementFromMappedLayout(nullptr, key, kTabLayoutElement);
}

// Fits the tabs and then lays out the input row. Windows without an input row return at once, so
// it may be called from any refresh.
void ChatWindow::LayoutTabStrip()
{
    if (!IsPrimary() || m_inputRow == nullptr) return;
    // The primary window's strip shares its row's width with the input row below it.
    if (m_tabStrip != nullptr) m_tabStrip->FitTabs();
    LayoutInputRow();
}

// The label's current width is taken as given, so whoever changes its text must size it first, as
// RefreshChannelLabel does. False means that one of the three elements is missing and nothing was
// moved.
bool ChatWindow::LayoutInputRow()
{
    UIElement* edge = m_inputRow != nullptr ? m_inputRow->FindDescendant(kInputRowEdgeElement) : nullptr;
    UIElement_Text* label = AsTextElement(FindChildElementOfType16(m_inputRow, kInputRowLabelElement));
    if (edge == nullptr || label == nullptr || m_inputLine == nullptr) return false;
    // The edge at the row's left, the label as wide as its text after it, and the input line in
    // what is left (an edge's width kept free at the right too).
    const std::int32_t rowWidth = m_inputRow->GetWidth(), rowHeight = m_inputRow->GetHeight();
    const std::int32_t edgeWidth = edge->GetWidth(), labelWidth = label->GetWidth();
    edge->SetPosition(0, (rowHeight - edge->GetHeight()) / 2);
    label->SetPosition(edgeWidth, 0);
    label->SetSize(labelWidth, rowHeight);
    m_inputLine->SetPosition(edgeWidth + labelWidth, 0);
    // A row 500 wide with an edge of 10 and a label of 60 puts the input line at 70 with a width
    // of 500 - 20 - 60 = 420. A label too long for the row leaves a width of 0 and not a negative
    // one.
    m_inputLine->SetSize(std::max(0, rowWidth - 2 * edgeWidth - labelWidth), rowHeight);
    // The layout runs at each change of size; the log is written only when the label's width has
    // changed.
    if (labelWidth != m_laidOutLabelWidth)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ChatWindow: the input row holds the label %d wide and the input line at %d, %d wide\n",
                         labelWidth, edgeWidth + labelWidth, m_inputLine->GetWidth());
    m_laidOutLabelWidth = labelWidth;
    // A window with a surface of its own (one the chat window manager made) draws the moved
    // label and line only once told.
    m_inputRow->Invalidate();
    return true;
}

// With a real strip the items are brought in line with the tabs and laid out. Otherwise the names
// go into one text, two spaces between them; the test for an empty string keeps the first name
// from starting with a gap.
void ChatWindow::RefreshTabStrip()
{
    if (m_tabs == nullptr) return;
    if (m_tabStrip != nullptr) {
        m_tabStrip->ShowTabs(*m_tabs, [this](const chatui::ChatTabState& tab) { return MakeTabElement(tab); });
        LayoutTabStrip();
        return;
    }
    if (m_tabStripText == nullptr) return;
    std::u16string names;
    for (std::size_t i = 0; i < m_tabs->Count(); ++i) {
        if (!names.empty()) names += u"  ";
        names += m_tabs->TabAt(i)->NameText();
    }
    m_tabStripText->SetLiteralText(ToRefText(names));
}

// Catches up on what UpdateChildren had to skip while there was no player. The called methods
// guard against a second run, so it does no harm when the window was built after login.
void ChatWindow::RecvNotice_LoginFinished()
{
    RegisterWithPlayer();
    RestoreLayout();
    // The window may have been built before the chat client and its router.
    ListenToRouter();
}

// Sets up what depends on the player: the command words and the notices from the player's entity.
// It may run repeatedly, and the words are simply built again each time.
void ChatWindow::RegisterWithPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    RefWString prefix, altPrefix;
    chat::ChatCommandRegistry::GetCommandPrefix(prefix);
    chat::ChatCommandRegistry::GetSecondPrefix(altPrefix);
    m_words.SetPrefixes(ToWideText(prefix), ToWideText(altPrefix));
    // Play mode 3 has no query of its own yet: every player gets the other rows.
    m_words.Build(&CommandWordText, true, false);
    // Subscribing again is harmless: a listener is kept once per notice.
    ECM_Game32::SubscribeToSource(AsNoticeEntity(player), ECM_Game32::kId_10000111, this);
    m_registered = true;
    // The label needs a player for the channel's name, so an earlier attempt may have given up;
    // now it can be written.
    RefreshChannelLabel();
}

// A press usually lands on something inside a tab, so the search climbs until it meets an item of
// the strip. Reaching the strip itself or the top means that no tab was hit.
chatui::ChatTabState* ChatWindow::TabOfItem(UIElement* element) const
{
    if (m_tabStrip == nullptr || m_tabs == nullptr) return nullptr;
    for (; element != nullptr && element != m_tabStrip; element = element->GetParent())
        if (m_tabStrip->IndexOfItem(element) >= 0) {
            const std::int32_t index = ChatTabStrip::TabIndexOf(element);
            return index >= 0 ? m_tabs->TabAt(static_cast<std::size_t>(index)) : nullptr;
        }
    return nullptr;
}

bool ChatWindow::ShowMenu(const std::vector<chatui::ChatMenuItem>& items)
{
    ContextMenu menu;
    chatui::ToContextMenu(items, menu);
    // The owner receives the choice as a message aimed at it; HandleMessage recognises menu
    // answers by this window being the target.
    menu.owner = static_cast<UIElement*>(this);
    return ::ShowContextMenu(menu);
}

// Shows a string table message to the player through the entity's text callback. Without a player
// the message is dropped silently.
void ChatWindow::ShowPlayerMessage(std::uint32_t token, std::uint32_t table, std::uint64_t kind)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    StringInfo text;
    text.SetTokenAndTable(token, table);
    InvokeEntityTextCallback(player, text, kind);
}

// Collects what the menu depends on, builds the items and shows them. The tab is remembered only
// once the menu is up, because the choice comes back later as a message that does not name the
// tab.
bool ChatWindow::OpenTabMenu(chatui::ChatTabState* tab)
{
    if (m_tabs == nullptr || m_tabs->IndexOf(tab) < 0) return false;
    chatui::ChatTabMenuState state;
    chatui::ChatWindowManager* manager = m_tabs->Manager();
    state.canAddTab = manager != nullptr && manager->CanAddTab();
    state.firstOfPrimary = IsPrimary() && m_tabs->IndexOf(tab) == 0;
    state.filter = tab->pane.GetFilter();
    state.logging = tab->log != nullptr && tab->log->IsLogging();
    // Without a player the state keeps its defaults, so no channels and no namer are offered.
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        bool tells = false;
        if (EntityProperties::InqBoolWithClassFallback(player, kTellsTabOption, tells)) state.tellsOption = tells;
        std::uint64_t available = 0;
        if (InvokeEntityScript_0102_0001(player, available)) state.available = available;
        state.playMode3 = IsAlignmentCode3(player);
        state.channelCount = kChannelPositions;
        const bool playMode3 = state.playMode3;
        // Captures its own copy of the flag and not the state, since the function is itself stored
        // inside that state.
        state.namer = [playMode3](chatui::ChatChannelMask channel, std::u16string& name) {
            return ScriptChannelName(channel, playMode3, name);
        };
    }
    std::vector<chatui::ChatMenuItem> items;
    if (tab->tells && tab->conversations != nullptr) {
        // Building the list is also what sets the conversations' capacity. It has to happen before
        // CanAddConversation is asked a few lines below.
        if (m_conversationList == nullptr) ShowActivePage();
        chatui::TellsTabMenuState tells;
        tells.canAddConversation = tab->conversations->CanAddConversation();
        tab->conversations->CollectPartnerNames(tells.conversations);
        // One entry per conversation in the same order as the conversations, so that the menu can
        // pair them by index.
        for (std::size_t i = 0; i < tab->conversations->Count(); ++i)
            tells.logging.push_back(tab->conversations->ConversationAt(i)->IsLogging());
        tells.tellNames = m_tellNames;
        // A tells tab's menu has no channel items. Emptying the vector keeps the channels of an
        // earlier menu from being mistaken for its own.
        m_tabMenuChannels.clear();
        items = chatui::BuildTellsTabMenu(tells);
    } else {
        // Fills m_tabMenuChannels as it builds. A channel item's command number is its index in
        // that vector, which is how ExecuteTabCommand finds the channel again.
        items = chatui::BuildChatTabMenu(state, m_tabMenuChannels);
    }
    if (!ShowMenu(items)) return false;
    m_openMenu = OpenMenu::Tab;
    m_menuTab = tab;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: menu of tab %d shown, %zu channel items\n",
                     m_tabs->IndexOf(tab), m_tabMenuChannels.size());
    return true;
}

// The caller has checked the tab and refreshes the window afterwards, so this changes only the
// tabs and conversations. data is the item's index, and its meaning depends on the command.
bool ChatWindow::ExecuteTellsCommand(chatui::ChatTabState* tab, std::uint32_t command, std::uint32_t data)
{
    chatui::TellConversations* conversations = tab->conversations.get();
    if (conversations == nullptr) return false;
    switch (command) {
    case chatui::kTellsNewTellCommand: return OpenRenameDialog(tab);
    case chatui::kTellsSelectCommand:
        // The menu was built earlier, and the conversations may have changed while it was open, so
        // the index is checked again.
        if (data >= conversations->Count()) return false;
        SelectTab(tab);
        conversations->SelectByIndex(data, true);
        return true;
    case chatui::kTellsOpenNameCommand:
        if (data >= m_tellNames.size()) return false;
        SelectTab(tab);
        // The name comes from m_tellNames, which holds no ids, so the conversation is opened by
        // name with an id of 0.
        return conversations->OpenConversation(0, m_tellNames[data], true);
    case chatui::kTabStartLogCommand: return m_tabs->StartConversationLog(tab, data, static_cast<std::int32_t>(GetTime32()));
    case chatui::kTabStopLogCommand: return m_tabs->StopConversationLog(tab, data);
    case chatui::kTabSaveLogCommand: return m_tabs->SaveConversationLog(tab, static_cast<std::int32_t>(GetTime32()));
    case chatui::kTellsCloseCommand: {
        // RestoreLayout reads this option to decide about the tells tab, so closing the tab also
        // asks for the option to be turned off.
        if (WorldEntity* player = GetLocalPlayerEntity()) {
            PropertyValue option(kTellsTabOption);
            option.SetBool(false);
            RequestEntityPropertyChange(player, option);
        }
        conversations->RemoveAllConversations();
        if (m_renameTab == tab) m_renameTab = nullptr;
        if (m_menuTab == tab) m_menuTab = nullptr;
        const bool closed = m_tabs->CloseTab(tab);
        if (closed)
            if (chatui::ChatWindowManager* manager = m_tabs->Manager()) manager->SaveLayout();
        // False when the tab could not be closed; its conversations have been removed by then all
        // the same.
        return closed;
    }
    default: return false;
    }
}

bool ChatWindow::ExecuteTabCommand(chatui::ChatTabState* tab, std::uint32_t command, std::uint32_t data)
{
    // The tab comes from m_menuTab, which may have been cleared or have left the window since the
    // menu opened. IndexOf answers that before the tab is read.
    if (m_tabs == nullptr || m_tabs->IndexOf(tab) < 0) return false;
    if (tab->tells) {
        // Taken before the command runs: closing the tab leaves no index to ask for, and the log
        // still names the one it had.
        const int tellsIndex = m_tabs->IndexOf(tab);
        const bool tellsDone = ExecuteTellsCommand(tab, command, data);
        RefreshTabStrip();
        RefreshPane();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ChatWindow: command 0x%X of the tells tab %d %s, the strip holds %d tab elements\n",
                         command, tellsIndex, tellsDone ? "done" : "refused",
                         m_tabStrip != nullptr ? m_tabStrip->GetItemCount() : 0);
        return tellsDone;
    }
    chatui::ChatWindowManager* manager = m_tabs->Manager();
    const int index = m_tabs->IndexOf(tab);
    bool done = true;
    switch (command) {
    case chatui::kTabRenameCommand: done = OpenRenameDialog(tab); break;
    case chatui::kTabNewCommand:
        done = m_tabs->AddDefaultTab() != nullptr;
        if (done && manager != nullptr) manager->SaveLayout();
        break;
    case chatui::kTabCloseCommand:
        // Cleared before the close, since after it these pointers would refer to a tab that may be
        // gone.
        if (m_renameTab == tab) m_renameTab = nullptr;
        if (m_menuTab == tab) m_menuTab = nullptr;
        done = m_tabs->CloseTab(tab);
        if (done && manager != nullptr) manager->SaveLayout();
        break;
    case chatui::kTabShowTellsCommand:
        if (WorldEntity* player = GetLocalPlayerEntity()) {
            PropertyValue option(kTellsTabOption);
            option.SetBool(true);
            RequestEntityPropertyChange(player, option);
        }
        // The tab is added in a primary window only. The option has been requested by then in
        // either case, so it can be on while this command reports a refusal.
        done = IsPrimary() && m_tabs->AddTellsTab() != nullptr;
        break;
    case chatui::kTabStartLogCommand: done = m_tabs->StartTabLog(tab, GetTime32()); break;
    case chatui::kTabStopLogCommand: done = m_tabs->StopTabLog(tab); break;
    case chatui::kTabSaveLogCommand: done = m_tabs->SaveTabLog(tab, GetTime32()); break;
    default:
        // Numbers that are no fixed command are indexes into the channels of the menu last built:
        // command 2 toggles the third channel item. A number beyond the list returns at once,
        // without refresh or log.
        if (command >= m_tabMenuChannels.size()) return false;
        done = m_tabs->ToggleTabChannel(tab, m_tabMenuChannels[command]);
        if (done)
            if (WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_0176_000A(player);
        break;
    }
    // Refreshed even after a refused command, which costs a redraw and spares each case its own
    // call.
    RefreshTabStrip();
    RefreshPane();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ChatWindow: command 0x%X of tab %d %s, the strip holds %d tab elements\n", command, index,
                     done ? "done" : "refused", m_tabStrip != nullptr ? m_tabStrip->GetItemCount() : 0);
    return done;
}

// One dialog at a time: a pending request blocks a second one. The same request id and tab pointer
// serve renaming and opening a new tell; OnDialogResult tells them apart by the kind of tab.
bool ChatWindow::OpenRenameDialog(chatui::ChatTabState* tab)
{
    if (m_renameRequest != 0 || m_tabs == nullptr || m_tabs->IndexOf(tab) < 0 || m_tabs->Manager() == nullptr)
        return false;
    PropertyCollection request;
    if (tab->tells)
        chatui::MakeNewTellDialogRequest(request);
    else
        chatui::MakeRenameDialogRequest(tab->name, request);
    m_renameRequest = ShowUIDialog(nullptr, request);
    // An id of 0 means that no dialog came up. m_renameTab is set after this test, so a failure
    // leaves nothing pending.
    if (m_renameRequest == 0) return false;
    m_renameTab = tab;
    return true;
}

void ChatWindow::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    if (properties != nullptr) OnDialogResult(request, *properties);
}

// The notice reports dialogs of other owners too, so the answer is matched by request id. Id 0 is
// refused explicitly, because it would equal the value that means nothing is pending.
void ChatWindow::OnDialogResult(std::uint32_t request, const PropertyCollection& result)
{
    if (request == 0 || request != m_renameRequest) return;
    // Request and tab are cleared before the answer is examined. However the method ends, a new
    // dialog can be opened afterwards.
    m_renameRequest = 0;
    chatui::ChatTabState* tab = m_renameTab;
    m_renameTab = nullptr;
    std::u16string typed;
    // The tab may have been closed or moved while the dialog was open, so its presence is checked
    // before it is read. A cancelled or unreadable answer ends here as well.
    if (m_tabs == nullptr || m_tabs->IndexOf(tab) < 0 || !chatui::ReadNameDialogAnswer(result, typed)) return;
    if (tab->tells) {
        OpenTellFromDialog(tab, typed);
        return;
    }
    switch (m_tabs->RenameTab(tab, typed)) {
    case chatui::ChatRenameResult::EmptyName: ShowPlayerMessage(chatui::kEmptyTabNameToken, chatui::kChatTabTexts); break;
    case chatui::ChatRenameResult::InvalidName:
        ShowPlayerMessage(chatui::kInvalidTabNameToken, chatui::kChatTabTexts);
        break;
    case chatui::ChatRenameResult::Renamed:
        RefreshTabStrip();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: tab %d renamed\n", m_tabs->IndexOf(tab));
        break;
    case chatui::ChatRenameResult::NoTab: break;
    }
}

void ChatWindow::OpenTellFromDialog(chatui::ChatTabState* tab, const std::u16string& typed)
{
    // The messages a refused partner name shows (string table 0x1000004D).
    constexpr std::uint32_t kEmptyTellNameToken = 0xEA68129;
    // A partner's name is held to the same check as a tab's name. A refused name shows its message
    // and leaves tab and conversations untouched.
    switch (chatui::ChatTabSet::CheckName(typed)) {
    case chatui::ChatRenameResult::EmptyName: ShowPlayerMessage(kEmptyTellNameToken, chatui::kChatTabTexts); return;
    case chatui::ChatRenameResult::InvalidName:
        ShowPlayerMessage(RefString("ID_IMTab_RenameTab_InvalidName").GetHash(), chatui::kChatTabTexts);
        return;
    default: break;
    }
    if (tab->conversations == nullptr) return;
    SelectTab(tab);
    // Only a name was typed, so the conversation starts without a partner id.
    tab->conversations->OpenConversation(kInvalidEntityInstanceID, typed, true);
    // Selecting the tab laid out its page before the conversation existed: the list takes the
    // new entry (and its selection) only when the page is shown again.
    RefreshPane();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: tell conversation %d opened\n",
                     tab->conversations->IndexOf(tab->conversations->FindByName(typed)));
}

// The script names the channels the player may send on, as a mask; without its answer there is no
// menu. Channel names are asked for while the menu is being built.
bool ChatWindow::OpenChannelMenu()
{
    WorldEntity* player = GetLocalPlayerEntity();
    std::uint64_t available = 0;
    if (player == nullptr || !InvokeEntityScript_0102_0002(player, available)) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: no channel menu: the game names no send channels\n");
        return false;
    }
    const bool playMode3 = IsAlignmentCode3(player);
    std::vector<std::u16string> names;
    if (chatui::ChatWindowManager* manager = m_tabs != nullptr ? m_tabs->Manager() : nullptr)
        if (!manager->CollectNames(names)) names.clear();
    chatui::ChatChannelMenu menu = chatui::BuildChatChannelMenu(
        available, playMode3, m_send.SendChannel(), kChannelPositions,
        [playMode3](chatui::ChatChannelMask channel, std::u16string& name) {
            return ScriptChannelName(channel, playMode3, name);
        },
        std::move(names));
    // Kept for the answer: the chosen row's data is an index into this vector.
    m_channelMenuChannels = std::move(menu.channelItems);
    const bool shown = ShowMenu(menu.items);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: channel menu %s, %zu rows for %zu channels\n",
                     shown ? "shown" : "not shown", menu.items.size(), m_channelMenuChannels.size());
    if (!shown) return false;
    m_openMenu = OpenMenu::Channel;
    return true;
}

// Returns 0 when the choice was carried out and 1 when it was not. The command tells a channel row
// from a name row, and data says which one.
int ChatWindow::ExecuteChannelMenuCommand(std::uint32_t command, std::uint32_t data)
{
    if (command == chatui::kChannelMenuCommand) {
        if (data >= m_channelMenuChannels.size()) return 1;
        m_send.ChooseSendChannel(m_channelMenuChannels[data]);
        // Has to follow ChooseSendChannel, because it reads the new channel back from m_send to
        // store it in the tab.
        SendChannelChosen();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: send channel 0x%llX chosen\n",
                         static_cast<unsigned long long>(m_send.SendChannel()));
        return 0;
    }
    if (command != chatui::kNameMenuCommand) return 1;
    WorldEntity* player = GetLocalPlayerEntity();
    chatui::ChatWindowManager* manager = m_tabs != nullptr ? m_tabs->Manager() : nullptr;
    std::vector<std::u16string> names;
    if (player == nullptr || manager == nullptr || !manager->CollectNames(names) || names.empty()) return 1;
    // The names are collected afresh, and data counts in sorted order. The rows of the menu have
    // to follow that same order, or the choice would fall on another name.
    std::sort(names.begin(), names.end());
    if (data >= names.size()) return 1;
    return InvokeEntityScript_012A_0003(player, ToRefText(names[data]), RefWString()) ? 0 : 1;
}

// Reads an object id from the dragged element and an item's data id from the record it may carry.
// Either may be absent and then stays 0; DroppedLinkText decides whether a link can be made from
// what is there.
bool ChatWindow::InsertDroppedLink(chatui::ChatLinkWorld& world, const UIElement* dragged)
{
    if (dragged == nullptr || m_inputLine == nullptr) return false;
    std::uint64_t id = 0;
    if (!dragged->GetInstanceIDProperty(kDraggedInstanceID, id)) id = 0;
    std::uint32_t itemData = 0;
    PropertyValue record;
    if (dragged->GetProperty(kDraggedItemRecord, record))
        if (const PropertyCollection* fields = record.GetSubCollection()) {
            PropertyValue data;
            if (fields->Get(kDraggedItemDataID, data) && !data.GetUInt(itemData)) itemData = 0;
        }
    StringInfo link;
    const bool inserted = chatui::DroppedLinkText(world, id, itemData, link) && AppendToInput(link);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: a dropped element's link %s the input line\n",
                     inserted ? "joined" : "did not join");
    return inserted;
}

namespace {

// The nearest chat window around an element, the element itself included. Null for an element
// outside chat windows and for a null element, so the ends of a drag can be compared without
// further tests.
ChatWindow* ChatWindowOf(UIElement* element)
{
    for (; element != nullptr; element = element->GetParent())
        if (auto* window = dynamic_cast<ChatWindow*>(element)) return window;
    return nullptr;
}

} // namespace

bool ChatWindow::DropTabOnStrip(UIElement* dragged, ChatWindow& from, UIElement* itemUnderPointer)
{
    if (m_tabStrip == nullptr || dragged == nullptr || from.m_tabs == nullptr) return false;
    // The index belongs to the tab set the drag came from, so it is resolved there and not in this
    // window. Both windows may be the same, which makes the drop a change of order.
    const std::int32_t index = ChatTabStrip::TabIndexOf(dragged);
    chatui::ChatTabState* tab = index >= 0 ? from.m_tabs->TabAt(static_cast<std::size_t>(index)) : nullptr;
    if (tab == nullptr) return false;
    // Stays -1 when the pointer is over no item. Otherwise the search climbs from the element
    // under the pointer, so a drop on a label inside a tab counts as a drop on that tab.
    int itemIndex = -1;
    for (UIElement* item = itemUnderPointer; item != nullptr && item != m_tabStrip; item = item->GetParent())
        if ((itemIndex = m_tabStrip->IndexOfItem(item)) >= 0) break;
    if (!Tabs().DropTab(*from.m_tabs, tab, itemIndex, false)) return false;
    if (&from != this) {
        from.RefreshTabStrip();
        from.RefreshPane();
    }
    RefreshTabStrip();
    RefreshPane();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: tab dropped on the strip, the strip holds %zu tabs\n",
                     m_tabs->Count());
    return true;
}

// Handles two cases: one tab among several goes to a new window, while a lone tab takes its whole
// window to where it was let go, which spares making a second window and emptying this one.
bool ChatWindow::TearOffTab(UIElement* dragged)
{
    if (m_tabs == nullptr || dragged == nullptr) return false;
    const std::int32_t index = ChatTabStrip::TabIndexOf(dragged);
    chatui::ChatTabState* tab = index >= 0 ? m_tabs->TabAt(static_cast<std::size_t>(index)) : nullptr;
    if (tab == nullptr) return false;
    if (m_tabs->Count() > 1) {
        // The tab goes to a new window when the manager makes one; without one it stays.
        chatui::ChatWindowManager* manager = m_tabs->Manager();
        chatui::ChatTabSet* window = manager != nullptr ? manager->OpenChatWindow() : nullptr;
        // The new window is obtained before the tab is taken out, so a manager that makes none
        // leaves the tab where it is. Getting this same set back is treated alike.
        if (window == nullptr || window == m_tabs.get()) return false;
        // Ownership travels with the unique_ptr: from here until AddTab the tab belongs to neither
        // window, and a null result means that nothing was removed.
        std::unique_ptr<chatui::ChatTabState> moved = m_tabs->RemoveTab(tab);
        if (moved == nullptr) return false;
        window->AddTab(std::move(moved), -1);
        RefreshTabStrip();
        RefreshPane();
        manager->SaveLayout();
        return true;
    }
    // The window's only tab: the window itself moves where the tab was let go (the dragged
    // element's place follows the pointer), kept on the screen.
    UIElementManager* elements = GetUIElementManager();
    if (elements == nullptr) return false;
    const IntRect at = dragged->GetRect();
    const auto screenWidth = static_cast<std::int32_t>(elements->GetScreenWidth());
    const auto screenHeight = static_cast<std::int32_t>(elements->GetScreenHeight());
    // With a screen 1920 wide and a window of 400 the left edge is held between 0 and 1520, so a
    // drop at 1800 gives 1520. The inner maximum makes the upper bound 0 for a window wider than
    // the screen, as clamp needs bounds in order.
    const std::int32_t x = std::clamp(at.left, 0, std::max(screenWidth - GetWidth(), 0));
    const std::int32_t y = std::clamp(at.top, 0, std::max(screenHeight - GetHeight(), 0));
    SetPosition(x, y);
    if (chatui::ChatWindowManager* manager = m_tabs->Manager()) manager->SaveLayout();
    return true;
}

bool ChatWindow::DropWindow(ChatWindow& dragged, UIElement* itemUnderPointer)
{
    // A window is not dropped onto itself, and one without tabs has nothing to give.
    if (&dragged == this || m_tabStrip == nullptr || dragged.m_tabs == nullptr || dragged.m_tabs->Count() == 0)
        return false;
    int itemIndex = -1;
    for (UIElement* item = itemUnderPointer; item != nullptr && item != m_tabStrip; item = item->GetParent())
        if ((itemIndex = m_tabStrip->IndexOfItem(item)) >= 0) break;
    // Counted beforehand, because the tabs are gone from the dragged window once the next step has
    // run.
    const std::size_t moved = dragged.m_tabs->Count();
    // The dragged window may close once its last tab has left: nothing of it is used after.
    Tabs().DropWindow(*dragged.m_tabs, itemIndex, false);
    // The merge may leave this window with tabs but none active; the first one is chosen then, so
    // the page has something to show.
    if (Tabs().Active() == nullptr && Tabs().Count() > 0) Tabs().SelectTab(Tabs().TabAt(0));
    RefreshTabStrip();
    RefreshPane();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: a window's %zu tabs dropped on the strip, the strip holds %zu tabs\n",
                     moved, m_tabs->Count());
    return true;
}

// Brings the window back inside the screen after a drag of the window itself, with the same bounds
// as TearOffTab uses, and then puts it in front among its parent's children.
bool ChatWindow::KeepOnScreen()
{
    UIElementManager* elements = GetUIElementManager();
    if (elements == nullptr) return false;
    const IntRect at = GetRect();
    const auto screenWidth = static_cast<std::int32_t>(elements->GetScreenWidth());
    const auto screenHeight = static_cast<std::int32_t>(elements->GetScreenHeight());
    const std::int32_t x = std::clamp(at.left, 0, std::max(screenWidth - GetWidth(), 0));
    const std::int32_t y = std::clamp(at.top, 0, std::max(screenHeight - GetHeight(), 0));
    // Moved only when the bounds changed something.
    if (x != at.left || y != at.top) SetPosition(x, y);
    if (UIElement* parent = GetParent()) parent->MatchFrontDrawOrder(this);
    // A window that keeps its place tells those waiting on placements that it moved.
    if ((GetFlags1() & kF1Movable) != 0) elements->ServiceUpdateRequests(UIElementManager::kRequestPlacement, 0);
    return true;
}

// The tests run from the special to the general. A branch that recognises its message mostly ends
// it with kUIHandledStop; what no branch takes goes to the base class. The size and activation
// branches only react and let the message travel on.
int ChatWindow::HandleMessage(UIMessage& message)
{
    // A tab element's drag ends on a strip: on this window's strip it moves the tab here; a
    // drag this strip started that landed on no strip tears the tab off.
    if (message.type == uimsg::kDrop && m_tabStrip != nullptr && message.target == m_tabStrip && message.param1 != 0) {
        // A drop message carries a pointer to its record in param1, which is why the branch
        // requires it to be non-zero before this cast.
        const auto* record = reinterpret_cast<const UIDropRecord*>(message.param1);
        // A strip gets the message for drags that ended on it and for drags that began on it.
        // Comparing the window around the record's target with this one tells the two apart.
        const bool landedHere = ChatWindowOf(record->target) == this;
        ChatWindow* from = ChatWindowOf(record->source);
        // A whole window dragged by its strip: its tabs join a strip it was let go on, or it
        // stays on the screen where it was let go.
        if (auto* window = dynamic_cast<ChatWindow*>(record->proxy)) {
            if (landedHere && window != this) DropWindow(*window, record->target);
            else if (window == this) KeepOnScreen();
            // Ends the message even when neither case applied, so a dragged window is not treated
            // as a single tab below.
            return kUIHandledStop;
        }
        // A tab that landed here is moved in. One that left this strip and was accepted nowhere is
        // torn off; the test of accepted keeps a tab from being torn off after another element has
        // taken it.
        if (landedHere && from != nullptr)
            DropTabOnStrip(record->proxy, *from, record->target);
        else if (!landedHere && record->source == m_tabStrip && !record->accepted)
            TearOffTab(record->proxy);
        return kUIHandledStop;
    }
    // An element dropped on the primary window's input line puts its link there.
    if (message.type == uimsg::kDrop && message.target == m_inputLine && m_inputLine != nullptr && IsPrimary() &&
        message.param1 != 0) {
        const auto* record = reinterpret_cast<const UIDropRecord*>(message.param1);
        if (record->target == m_inputLine) {
            InsertDroppedLink(m_linkWorld != nullptr ? *m_linkWorld : chatui::ProgramChatLinkWorld(), record->proxy);
            return kUIHandledStop;
        }
    }
    // A tab's context request (the activate action's press on it) opens its menu; the menu's
    // choice comes back to the window.
    if (message.type == uimsg::kActivatePress ||
        (message.type == uimsg::kInputDown && message.param1 == uiaction::kActivate))
        if (chatui::ChatTabState* tab = TabOfItem(message.target)) {
            // The message ends here even if no menu could be shown.
            OpenTabMenu(tab);
            return kUIHandledStop;
        }
    if (message.target == this && (message.type == ctxmenu::kMsgChosen || message.type == ctxmenu::kMsgChosenStays) &&
        m_openMenu != OpenMenu::None) {
        const OpenMenu menu = m_openMenu;
        // The record is used up by one choice. It is cleared before the command runs, so a later
        // answer without a newly opened menu is not carried out here.
        m_openMenu = OpenMenu::None;
        if (menu == OpenMenu::Tab)
            ExecuteTabCommand(m_menuTab, static_cast<std::uint32_t>(message.param1),
                              message.type == ctxmenu::kMsgChosen ? static_cast<std::uint32_t>(message.param2) : 0);
        else
            ExecuteChannelMenuCommand(static_cast<std::uint32_t>(message.param1),
                                      static_cast<std::uint32_t>(message.param2));
        return kUIHandledStop;
    }
    if (message.type == uimsg::kSelect && message.target != nullptr && message.target != this) {
        std::int32_t button = 0;
        // The property holds the element id of the channel button. A missing property or 0 means
        // that the layout has no such button, and the selection goes on to the tests below.
        if (GetIntProperty(kChannelButtonElement, button) && button != 0 &&
            message.target->GetElementID() == static_cast<UIElementID>(button)) {
            OpenChannelMenu();
            return kUIHandledStop;
        }
    }
    // A click on a tab made it the strip's current item: its tab becomes the active one.
    if (m_tabStrip != nullptr && message.target == m_tabStrip && message.type == listmsg::kCurrentChanged &&
        m_tabs != nullptr) {
        // param2 carries the strip's new current item. A negative index marks an item that stands
        // for no tab, and a change to the tab that is already active is ignored, so selecting does
        // not repeat itself.
        const std::int32_t index = ChatTabStrip::TabIndexOf(reinterpret_cast<UIElement*>(message.param2));
        if (chatui::ChatTabState* tab = index >= 0 ? m_tabs->TabAt(static_cast<std::size_t>(index)) : nullptr;
            tab != nullptr && tab != m_tabs->Active()) {
            SelectTab(tab);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: tab %d selected, its pane shows %zu lines%s%s\n",
                             index, PaneLines().size(), PaneLines().empty() ? "" : ", the newest ",
                             PaneLines().empty() ? "" : chatui::ChatLogLineText(PaneLines().back().text).c_str());
        }
        return kUIHandledStop;
    }
    // The input row's new size lays the tab strip out again.
    if (message.type == uimsg::kSizeChanged && m_inputRow != nullptr && message.target == m_inputRow) LayoutTabStrip();
    // The window activated with a tab to show becomes the one the player's recalls go to.
    if (message.type == uimsg::kActivated && message.target == this && m_tabs != nullptr && m_tabs->Count() > 0) {
        // A window with no tabs is passed over, since there is nothing in it for recalls to go to.
        if (chatui::ChatWindowManager* manager = chatui::ChatWindowManager::Get()) manager->SetActiveWindow(m_tabs.get());
        CloseListWindows();
    }
    if (m_inputLine != nullptr && message.target == m_inputLine) {
        if (message.type == UIElement_Text::kMsgCharacter && message.param1 == kSpace) {
            // The message ends here whether or not a channel word was found; ApplyChannelCommand
            // leaves the line alone when there was none.
            ApplyChannelCommand();
            return kUIHandledStop;
        }
        // A command that HandleCommand refuses goes on to the base class, so keys that mean
        // nothing here keep their usual effect.
        if (message.type == kMsgKeyCommand && HandleCommand(static_cast<std::uint32_t>(message.param1)))
            return kUIHandledStop;
    }
    return UIElement_Type14::HandleMessage(message);
}

// True means that the command is used up. Sending and replying count as used even when nothing
// came of them, so the key does not go on to do something else; the others report whether they
// acted.
bool ChatWindow::HandleCommand(std::uint32_t command)
{
    switch (command) {
    case kCommandEscape: return EscapeInput();
    case kCommandSend: SendOrFocus(); return true;
    case kCommandClearA:
    case kCommandClearB:
        if (m_inputLine == nullptr) return false;
        FocusInput();
        ClearInput();
        return true;
    case kCommandPageDown:
    case kCommandPageUp:
    case kCommandFirstLine:
    case kCommandLastLine: return PagePane(command);
    case kCommandRecallOlder:
    case kCommandRecallNewer: {
        const UITextHost& keys = GetUITextHost();
        // The modifier keys are read now and not taken from the command. Direction 1 asks for the
        // previous sent line and 0 for the next one.
        return Recall(command == kCommandRecallOlder ? 1 : 0, keys.IsShiftDown(), keys.IsControlDown());
    }
    case kCommandReply: Reply(); return true;
    default: return false;
    }
}

// Says which pane is on view, in the order in which ShowActivePage chooses. Null means that the
// page is a plain text, and callers then work on m_paneText.
ChatPane* ChatWindow::CurrentPane() const
{
    // While the tells tab shows its list, the selected conversation's pane in the list's page.
    if (m_conversationList != nullptr && m_conversationList->IsVisible())
        return FirstPane(m_conversationList->GetPageContainer());
    const chatui::ChatTabState* active = m_tabs != nullptr ? m_tabs->Active() : nullptr;
    // A tab's pane counts only once it is visible. Before ShowActivePage has brought it up, the
    // window's own pane is still the one on view.
    if (active != nullptr && !active->tells)
        if (ChatPane* pane = GetTabPane(*active); pane != nullptr && pane->IsVisible()) return pane;
    return m_ownPane;
}

const std::deque<chatui::ChatPaneLine>& ChatWindow::PaneLines() const
{
    return PaneSource().Lines();
}

// Pages a pane by its own means, or scrolls the plain text by pixels. False leaves the key to
// others: there is no text, nothing has been said yet, or the pane did not move.
bool ChatWindow::PagePane(std::uint32_t command)
{
    if (ChatPane* pane = CurrentPane()) {
        const ChatPane::Paging paging = command == kCommandPageUp     ? ChatPane::Paging::PageUp
                                        : command == kCommandPageDown ? ChatPane::Paging::PageDown
                                        : command == kCommandFirstLine ? ChatPane::Paging::First
                                                                       : ChatPane::Paging::Newest;
        if (!pane->Page(paging)) return false;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: pane paged (%u), %zu pixels above the newest\n",
                         command, GetPaneScroll());
        return true;
    }
    if (m_paneText == nullptr || PaneLines().empty()) return false;
    // The view moves by the pane's height (less a line, so one line stays in sight), wrapped lines
    // and all: a listing longer than the pane reads page by page.
    m_paneText->LayoutLines();
    // Read after the layout, because the height of the content is known only then.
    const std::int32_t bottom = PaneBottom();
    std::int32_t y = m_paneText->GetScrollY();
    switch (command) {
    // The step is added in both directions: its flags choose the direction, so the sign comes with
    // the returned value. Leaving the range at either end is corrected by the clamp below.
    case kCommandPageUp: y += m_paneText->GetScrollStep(false, false, true); break;
    case kCommandPageDown: y += m_paneText->GetScrollStep(false, true, true); break;
    case kCommandFirstLine: y = 0; break;
    default: y = bottom; break;
    }
    m_paneText->SetScrollPosition(m_paneText->GetScrollX(), std::clamp(y, 0, bottom));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ChatWindow: pane paged (%u), %zu pixels above the newest of %d\n", command, GetPaneScroll(),
                     bottom);
    return true;
}

// The scroll position at which the newest line stands at the foot. Content of 900 in a view of 300
// gives 600; content shorter than the view gives 0, so it cannot be scrolled.
std::int32_t ChatWindow::PaneBottom() const
{
    return m_paneText != nullptr ? std::max(m_paneText->GetContentHeight() - m_paneText->GetHeight(), 0) : 0;
}

// The distance still to go down to the newest line, and not the distance from the top. With a
// bottom of 600 and a position of 450 it is 150; at the foot it is 0.
std::size_t ChatWindow::GetPaneScroll() const
{
    if (const ChatPane* pane = CurrentPane()) return static_cast<std::size_t>(pane->ScrollAboveNewest());
    if (m_paneText == nullptr) return 0;
    return static_cast<std::size_t>(std::max(PaneBottom() - m_paneText->GetScrollY(), 0));
}

bool ChatWindow::InputHasFocus() const
{
    if (m_inputLine == nullptr) return false;
    const UIInputRouter* router = GetUIInputRouter();
    return router != nullptr && router->GetFocusElement() == m_inputLine;
}

// One key serves both: without the focus it starts typing, with it the line is sent and the
// keyboard goes back to the game.
void ChatWindow::SendOrFocus()
{
    if (InputHasFocus()) {
        // Given up before the send. SendInput works on the line itself and does not need the
        // focus.
        if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(nullptr);
        SendInput();
    } else {
        FocusInput();
    }
}

void ChatWindow::CloseListWindows()
{
    // The interface's two list windows (the character menu and the command menu) give way to chat.
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kListWindow), 0);
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kSecondListWindow), 0);
}

// Does nothing in a hidden window, which would otherwise swallow the player's keys unseen. The
// window becomes the active one even if the line has the focus already; only the change of focus
// is skipped then.
void ChatWindow::FocusInput()
{
    if (m_inputLine == nullptr || !IsVisible()) return;
    CloseListWindows();
    if (chatui::ChatWindowManager* manager = chatui::ChatWindowManager::Get()) manager->SetActiveWindow(&Tabs());
    UIInputRouter* router = GetUIInputRouter();
    if (router == nullptr || router->GetFocusElement() == m_inputLine) return;
    router->SetKeyboardFocus(m_inputLine);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: input line %s the keyboard focus\n",
                     router->GetFocusElement() == m_inputLine ? "has" : "did not take");
}

// False without the focus, so Escape remains free for the rest of the interface. Otherwise the
// typed text is dropped, and the send channel is treated as after a sent line.
bool ChatWindow::EscapeInput()
{
    if (!InputHasFocus()) return false;
    if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(nullptr);
    ClearInput();
    UpdateSendChannelForActiveTab();
    return true;
}

UIElement_Text* ChatWindow::GetChannelLabelText() const
{
    std::uint32_t id = 0;
    if (!GetEnumProperty(kChannelLabelElement, id) || id == 0) return nullptr;
    // The lookup needs a non-const element, though nothing is changed here; the cast serves that
    // alone.
    return FirstTextAtOrBelow(const_cast<ChatWindow*>(this)->FindDescendant(id));
}

// Gives the channel's colour, or the element's own where the manager has no style for the channel.
// The element's colour is kept in own by the caller.
FloatColour ChatWindow::ChannelColour(chatui::ChatChannelMask channel, std::optional<FloatColour>& own,
                                      const UIElement_Text& element) const
{
    // Read once, before a channel's colour is first put on the element. Read later it would be the
    // colour of the last channel, and a channel without a style could not return to the original.
    // White stands in when the element has no colour set.
    if (!own.has_value()) {
        Color colour{1.0f, 1.0f, 1.0f, 1.0f};
        element.GetVector4Property(textprop::kColour0, colour);
        own = FloatColour{colour.r, colour.g, colour.b, colour.a};
    }
    chatui::ChatChannelStyle style;
    const chatui::ChatWindowManager* manager = chatui::ChatWindowManager::Get();
    if (manager == nullptr || !manager->GetChannelStyle(channel, style)) return *own;
    return FloatColour{style.colour[0], style.colour[1], style.colour[2], style.colour[3]};
}

void ChatWindow::TakeReplyTarget(chatui::ChatChannelMask channel, const std::u16string& target)
{
    if (!IsPrimary() || channel == 0) return;
    m_send.SetSendChannelWithTarget(channel, target);
    RefreshChannelLabel();
}

// Writes the send channel's name on the label and colours label and input line to match. It is
// called freely after changes, so it returns early when the label is right already; true means
// that it was rewritten.
bool ChatWindow::RefreshChannelLabel()
{
    const chatui::ChatChannelMask channel = m_send.SendChannel();
    // The partner matters on the tell channel alone. Leaving it empty elsewhere keeps an old
    // partner from counting as a difference.
    const std::u16string target = channel == chatui::kTellChannel ? m_send.TellTarget() : std::u16string();
    UIElement_Text* text = GetChannelLabelText();
    // The label shows it already (a label made again by a new layout is written again).
    if (text != nullptr && channel == m_labelChannel && target == m_labelTarget && !text->GetText().IsEmpty())
        return false;
    WorldEntity* player = GetLocalPlayerEntity();
    std::u16string name;
    // Nothing has been recorded at this point, so a later call tries again, for instance once
    // there is a player.
    if (text == nullptr || player == nullptr || channel == 0 || !ScriptChannelName(channel, IsAlignmentCode3(player), name))
        return false;
    StringInfo label;
    // Two templates: one with the channel's name, and one that names the tell's partner as well.
    label.SetTokenAndTable(target.empty() ? kChannelLabelToken : kTellLabelToken, chatui::kChatTabTexts);
    StringInfo named;
    named.SetRawLiteral(ToRefText(name));
    label.SetVariableStringInfo(kChannelNameVariable, named);
    if (!target.empty()) {
        StringInfo partner;
        partner.SetRawLiteral(ToRefText(target));
        label.SetVariableStringInfo(NameHash("NAME"), partner);
    }
    // The label and the input line take the channel's colour (their own where it has none).
    const FloatColour colour = ChannelColour(channel, m_labelOwnColour, *text);
    text->SetColour(colour, false);
    text->SetTextContent(label);
    // The label takes its text's width, and the input line the rest of the row.
    SizeToText(text, label);
    // Must follow the sizing of the label, whose width decides where the input line starts.
    LayoutTabStrip();
    if (m_inputLine != nullptr) {
        const FloatColour typed = ChannelColour(channel, m_inputOwnColour, *m_inputLine);
        Color now;
        // The colour is set only when it differs from the present one, or when the present one
        // cannot be read.
        if (!m_inputLine->GetVector4Property(textprop::kColour0, now) || now.r != typed.r || now.g != typed.g ||
            now.b != typed.b || now.a != typed.a)
            m_inputLine->SetColour(typed, true);
    }
    // Recorded last, after the label has really been written, since the early return above relies
    // on these two.
    m_labelChannel = channel;
    m_labelTarget = target;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: the channel label shows %s\n",
                     chatui::ChatLogLineText(chatui::RenderedText(label)).c_str());
    return true;
}

// Fills the input line with the text that begins a tell to this name, so the player goes on with
// the message. It sends nothing; whatever was typed before is replaced.
bool ChatWindow::BeginTell(const std::u16string& name)
{
    if (name.empty() || m_inputLine == nullptr) return false;
    StringInfo text;
    text.SetTokenAndTable(kBeginTellToken, kRefusedTable);
    StringInfo target;
    target.SetRawLiteral(ToRefText(name));
    text.SetVariableStringInfo(NameHash("target"), target);
    return SetInputText(text);
}

// Replaces the whole line, unlike AppendToInput, and makes no check of length. True means that the
// text was set, even when the window is hidden and the focus was not taken.
bool ChatWindow::SetInputText(const StringInfo& text)
{
    if (m_inputLine == nullptr) return false;
    m_inputLine->SetTextContent(text);
    m_inputLine->SetCaret(m_inputLine->GetStore().Count(), 0);
    FocusInput();
    return true;
}

namespace {

// The game scripts' tell-name lists: list A answers 0x01D60032 (newer) and 0x01D60031 (older),
// list B 0x01D60030 and 0x01D6002F.
bool TellPartnerName(WorldEntity* player, chatui::TellNameList list, int direction, std::u16string& name)
{
    RefWString text;
    // Direction 1 asks a list's newer query and other values ask the older one. Reply passes 1;
    // the channel word handling passes on whatever m_send asks for.
    const bool newer = direction == 1;
    const bool answered = list == chatui::TellNameList::A
                              ? (newer ? InvokeEntityScript_01D6_0032(player, text) : InvokeEntityScript_01D6_0031(player, text))
                              : (newer ? InvokeEntityScript_01D6_0030(player, text) : InvokeEntityScript_01D6_002F(player, text));
    // An empty name counts as no answer, so callers do not begin a tell to nobody. name is written
    // on success only.
    if (!answered || text.IsEmpty()) return false;
    name = ToWideText(text);
    return true;
}

} // namespace

// Begins a tell to the name that list A gives as the newer one. Without a name the player gets a
// message and the input line stays as it is.
bool ChatWindow::Reply()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    std::u16string name;
    if (TellPartnerName(player, chatui::TellNameList::A, 1, name)) {
        FocusInput();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: reply to %s\n",
                         chatui::ChatLogLineText(name).c_str());
        return BeginTell(name);
    }
    ShowPlayerMessage(kNoReplyToken, chatui::kChatTabTexts, 33);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: no tell to reply to\n");
    return false;
}

// Puts an earlier line, or the beginning of a tell to an earlier partner, into the input line. It
// does nothing in windows that are not primary or while another window is the active one, so a key
// acts in one window.
bool ChatWindow::Recall(int direction, bool shift, bool control)
{
    if (!IsPrimary()) return false;
    // Another window activated since takes the recalls.
    if (const chatui::ChatWindowManager* manager = chatui::ChatWindowManager::Get();
        manager != nullptr && manager->GetActiveWindow() != nullptr && manager->GetActiveWindow() != m_tabs.get())
        return false;
    // Shift takes list A and control list B; with both held, shift decides. Without either, the
    // router's sent lines are used.
    if (shift || control) {
        WorldEntity* player = GetLocalPlayerEntity();
        std::u16string name;
        return player != nullptr &&
               TellPartnerName(player, shift ? chatui::TellNameList::A : chatui::TellNameList::B, direction, name) &&
               BeginTell(name);
    }
    chatui::ChatLineRouter* router = chatui::ChatLineRouter::Get();
    std::u16string line;
    if (router == nullptr || m_inputLine == nullptr ||
        !(direction == 1 ? router->GetPreviousSentLine(line) : router->GetNextSentLine(line)))
        return false;
    // Put in as literal text, with the caret at the end so that the player can go on from there.
    // The focus is not moved.
    m_inputLine->SetLiteralText(ToRefText(line));
    m_inputLine->SetCaret(m_inputLine->GetStore().Count(), 0);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: recalled a line of %zu characters\n", line.size());
    return true;
}

void ChatWindow::ClearInput()
{
    if (m_inputLine != nullptr) m_inputLine->SetLiteralText(RefWString());
}

// Runs at each space typed in the input line. If the text is a channel word, the channel changes
// and the word is removed, so it is not sent as part of the message; otherwise the text stays.
void ChatWindow::ApplyChannelCommand()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_inputLine == nullptr || player == nullptr) return;
    // Lets m_send ask for tell partners without knowing the scripts. It captures the player's
    // pointer and is used only during this call.
    const chatui::TellNameSource names = [player](chatui::TellNameList list, int direction, std::u16string& name) {
        return TellPartnerName(player, list, direction, name);
    };
    if (m_send.ApplyChannelCommand(ToWideText(m_inputLine->GetText()), m_words, names)) {
        ClearInput();
        SendChannelChosen();
    }
}

void ChatWindow::SendInput()
{
    if (m_inputLine == nullptr) return;
    // The line goes out with its markup: a link stays a link, a typed "<" stays escaped.
    const std::u16string text = ToWideText(m_inputLine->GetMarkupText());
    WorldEntity* player = GetLocalPlayerEntity();
    // An empty line sends nothing, but the clearing and the channel update below still run, so the
    // key always ends the typing.
    if (!text.empty() && player != nullptr) {
        const int result = m_send.SendInput(text, chatui::ChatLineRouter::Get(), m_channelNames);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ChatWindow: sent a line of %zu characters on channel 0x%llX: result %d\n", text.size(),
                         static_cast<unsigned long long>(m_send.SendChannel()), result);
        // A refused line is answered with a message to the player. The text is cleared
        // nevertheless, so it has to be recalled or typed again.
        if (result == chatui::kSendRefused) {
            StringInfo refused;
            refused.SetTokenAndTable(kRefusedToken, kRefusedTable);
            InvokeEntityTextCallback(player, refused, 1);
        }
    }
    ClearInput();
    UpdateSendChannelForActiveTab();
}

void ChatWindow::RecvNotice_10000102(NoticeObject* record)
{
    if (record == nullptr) return;
    const auto& contact = *static_cast<const PlayerPropertyRecord*>(record);
    std::uint32_t state = 0;
    contact.GetEnum(PlayerPropertyRecord::kChatEnum, state);
    // The same state twice in a row shows one line. ShowLine resets the remembered state to 0, so
    // any other line in between lets it be shown again. A record without the value has state 0 and
    // is passed over while nothing else is remembered.
    if (state == m_lastContactState) return;
    ShowContactLine(contact.GetName(), state);
}

void ChatWindow::RecvNotice_10000082(NoticeObject* record, NoticeObject* name)
{
    if (record == nullptr) return;
    const auto& contact = *static_cast<const PlayerPropertyRecord*>(record);
    std::uint32_t state = 0;
    contact.GetEnum(PlayerPropertyRecord::kChatEnum, state);
    // This notice is shown even if the state repeats. A name that comes with it takes precedence
    // over the one in the record.
    ShowContactLine(name != nullptr ? *static_cast<const StringInfo*>(name) : contact.GetName(), state);
}

void ChatWindow::RecvNotice_10000111(Entity*, std::uint64_t channels, NoticeObject* text)
{
    // A mask of 0 names no channel to show the line on, and a missing text has nothing to show;
    // both are dropped.
    if (text == nullptr || channels == 0) return;
    const std::u16string line = chatui::RenderedText(*static_cast<const StringInfo*>(static_cast<void*>(text)));
    if (!line.empty()) ShowLine(static_cast<chatui::ChatChannelMask>(channels), line);
}

// Shows the state only when the player's entity has the full set of type flags; otherwise the line
// carries the name alone.
void ChatWindow::ShowContactLine(const StringInfo& name, std::uint32_t state)
{
    WorldEntity* player = GetLocalPlayerEntity();
    StringInfo line;
    if (player == nullptr || (GetEntityTypeFlags(player) & kAllEntityTypes) != kAllEntityTypes) {
        line.SetTokenAndTable(kContactNameOnlyToken, chatui::kChatTabTexts);
        line.SetVariableStringInfo(kContactNameVariable, name);
    } else {
        line.SetTokenAndTable(kContactStateToken, chatui::kChatTabTexts);
        line.SetVariableStringInfo(kContactNameVariable, name);
        StringInfo stateText;
        // A state without a text in the enumeration leaves the variable unset; the line is still
        // rendered and shown if anything comes of it.
        if (EnumMapper::LookupStringInfo(kContactStateEnumeration, state, stateText))
            line.SetVariableStringInfo(kContactStateVariable, stateText);
    }
    const std::u16string text = chatui::RenderedText(line);
    if (!text.empty()) ShowLine(chatui::kOwnerNoticeChannel, text);
    // Set after ShowLine, which resets it to 0. The other way round the repeat check in
    // RecvNotice_10000102 would not work.
    m_lastContactState = state;
}

// The common end of the ways a line arrives. The line is offered to the tabs and also to the
// window's own store, which is what PaneSource falls back on when no tab is active.
void ChatWindow::ShowLine(chatui::ChatChannelMask channel, const std::u16string& text)
{
    // A line in between ends a run of equal contact states. ShowContactLine sets the value again
    // after its own call.
    m_lastContactState = 0;
    // Comes before the drawing, since UpdatePane shows what the active tab has stored by then.
    Tabs().DeliverLine(channel, text);
    // A tab behind the active one that took the line shows its highlight.
    if (m_tabStrip != nullptr) m_tabStrip->ShowMarks(Tabs());
    if (!m_lines.AcceptLine(channel, text)) {
        // The active tab may have taken it all the same.
        UpdatePane();
        return;
    }
    UpdatePane();
    // The line as the pane shows it (with its time stamp when the player asks for them).
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: pane line: %s\n",
                     chatui::ChatLogLineText(m_lines.Lines().back().text).c_str());
    // Last, because it reads the newest line from the pane, which UpdatePane has just filled.
    LogLaidOutLine();
}

// A line whose markup the pane's line lays out (a list, a link) reads otherwise than its text:
// the log says what the player sees, and in how many rows.
void ChatWindow::LogLaidOutLine() const
{
    const ChatPane* pane = CurrentPane();
    if (pane == nullptr || pane->LineCount() == 0) return;
    UIElement_Text* line = pane->LineText(pane->LineCount() - 1);
    if (line == nullptr) return;
    // The row count and the laid out text are right only after the layout.
    line->LayoutLines();
    const TextStore& store = line->GetStore();
    const RefWString shown = store.GetTextRange(0, store.Count(), 0, nullptr);
    // Equal texts mean that there was no markup to lay out; the line is in the log already.
    if (shown.GetView() == line->GetMarkupText().GetView()) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: the pane lays the line out in %u rows: %s\n",
                     store.LineCount(), chatui::ChatLogLineText(ToWideText(shown)).c_str());
}

// The active chat tab's lines, the tells tab's selected conversation; the window's own while it
// has no such tab.
const chatui::ChatPaneLines& ChatWindow::PaneSource() const
{
    // Picks the lines that belong to the pane CurrentPane names. The address of the result matters
    // too: m_shown.source compares it to find out whether the page still shows the same lines.
    const chatui::ChatTabState* active = m_tabs != nullptr ? m_tabs->Active() : nullptr;
    if (active == nullptr) return m_lines;
    if (!active->tells) return active->pane;
    const chatui::TellConversation* shown =
        active->conversations != nullptr ? active->conversations->Selected() : nullptr;
    // With no conversation selected the first one is shown. An empty tells tab falls through to
    // the window's own lines.
    if (shown == nullptr && active->conversations != nullptr) shown = active->conversations->ConversationAt(0);
    return shown != nullptr ? shown->pane : m_lines;
}

bool ChatWindow::PaneAtBottom() const
{
    // Without a text there is nothing to hold in place, so it counts as standing at the newest
    // line.
    return m_paneText == nullptr || m_paneText->GetScrollY() >= PaneBottom();
}

// To be called after the text has changed, with what was true before: only the caller can know
// whether the view stood at the foot. m_paneText must not be null. A negative keepAt means the
// present scroll position.
void ChatWindow::FollowPane(bool wasAtBottom, std::int32_t keepAt)
{
    m_paneText->LayoutLines();
    // A view at the newest line follows new lines; one paged up keeps its lines in sight. A pane
    // shorter than its lines stands at its foot, or a line arriving below its height would never
    // be seen.
    if (wasAtBottom)
        m_paneText->SetScrollPosition(m_paneText->GetScrollX(), PaneBottom());
    else
        m_paneText->SetScrollPosition(m_paneText->GetScrollX(),
                                      std::clamp(keepAt >= 0 ? keepAt : m_paneText->GetScrollY(), 0, PaneBottom()));
}

// Brings the page up to date after a line arrived. A pane is simply pointed at its lines. A plain
// text gets the difference alone: old lines taken off the front, new ones put on the end.
void ChatWindow::UpdatePane()
{
    ShowActivePage();
    if (ChatPane* pane = CurrentPane()) {
        pane->Show(&PaneSource());
        return;
    }
    if (m_paneText == nullptr) return;
    const chatui::ChatPaneLines& source = PaneSource();
    const auto& lines = source.Lines();
    // Both differences are unsigned and wrap around when the source is another one or has started
    // afresh. They are used only once follows has confirmed that both counters have not gone back.
    const std::uint64_t added = source.AddedCount() - m_shown.added;
    const std::uint64_t dropped = source.DroppedCount() - m_shown.dropped;
    // Only lines that arrived since the pane last looked are laid into its text, each once; the
    // text of the lines already shown is never taken apart again.
    const bool follows = m_shown.source == &source && source.AddedCount() >= m_shown.added &&
                         source.DroppedCount() >= m_shown.dropped && dropped <= m_shown.lengths.size() &&
                         m_shown.lengths.size() - dropped + added == lines.size() &&
                         m_paneText->GetPendingCount() == 0;
    // The text may be extended only if the record accounts for every line: with 10 laid in, 1
    // dropped and 2 added, the source must hold 11. If the source changed, a count disagrees or
    // text is still pending, it is built anew.
    if (!follows) {
        RefreshPane();
        return;
    }
    if (added == 0 && dropped == 0) return;
    m_paneText->LayoutLines();
    // Asked before the text changes. Afterwards the content is longer, and a view at the foot
    // would look as if it had been paged up.
    const bool wasAtBottom = PaneAtBottom();
    for (std::uint64_t i = 0; i < dropped; ++i) {
        // The oldest line and the break after it; the next line then starts the text.
        std::uint32_t length = m_shown.lengths.front();
        m_shown.lengths.pop_front();
        if (!m_shown.lengths.empty()) {
            ++length;
            --m_shown.lengths.front();
        }
        m_paneText->DeleteRange(0, std::min(length, m_paneText->GetStore().Count()), !wasAtBottom);
    }
    // The new lines are the last ones of the source: 2 added of 11 are indexes 9 and 10. The check
    // above ensures that added is not larger than the number of lines.
    for (std::size_t i = lines.size() - static_cast<std::size_t>(added); i < lines.size(); ++i)
        AppendPaneLine(lines[i]);
    m_shown.added = source.AddedCount();
    m_shown.dropped = source.DroppedCount();
    FollowPane(wasAtBottom);
}

// Puts one line at the end of the text and records its length. The caller updates the counters and
// the scroll position; this way RefreshPane and UpdatePane can both use it.
void ChatWindow::AppendPaneLine(const chatui::ChatPaneLine& line)
{
    // The length is measured in the text's own store and not taken from the string, since the
    // deletion counts in the store too. The break before a line belongs to that line, so the first
    // one has none.
    const std::uint32_t before = m_paneText->GetStore().Count();
    m_paneText->AppendLiteralText(ToRefText(m_shown.lengths.empty() ? line.text : u"\n" + line.text));
    const std::uint32_t after = m_paneText->GetStore().Count();
    m_shown.lengths.push_back(after - before);
    // A line of a channel with a style of its own shows in that style's colour; its links keep
    // theirs. (The colour goes on the line's characters, not into its text: a player's line
    // cannot end or change it.)
    chatui::ChatChannelStyle style;
    const chatui::ChatWindowManager* manager = chatui::ChatWindowManager::Get();
    // The bit for unfiltered lines is no part of the channel and is masked out, or the style would
    // not be found. A channel without a style keeps the text's colour.
    if (manager == nullptr || !manager->GetChannelStyle(line.channel & ~chatui::kUnfilteredLineBit, style)) return;
    const std::uint32_t colour =
        PackTextColour(FloatColour{style.colour[0], style.colour[1], style.colour[2], style.colour[3]});
    TextStore& store = m_paneText->GetStore();
    for (std::uint32_t i = before; i < after; ++i)
        if (TextChar* c = store.CharAt(i); c != nullptr && !c->link) c->style.SetColour(colour);
    // The characters were changed directly in the store, so the element has to be told to draw
    // them again.
    m_paneText->Invalidate();
}

// Lays the page's text anew from its source. It is meant for changes other than an arriving line:
// another tab, another conversation, or a record that no longer fits.
void ChatWindow::RefreshPane()
{
    ShowActivePage();
    if (ChatPane* pane = CurrentPane()) {
        pane->Show(&PaneSource());
        return;
    }
    if (m_paneText == nullptr) return;
    const chatui::ChatPaneLines& source = PaneSource();
    // The same lines again keep the view where it stood; other lines (another tab) start at the
    // newest.
    const bool same = m_shown.source == &source;
    m_paneText->LayoutLines();
    // Like the scroll position on the next line, it must be taken before the text is emptied,
    // because emptying it changes both.
    const bool wasAtBottom = !same || PaneAtBottom();
    const std::int32_t wasAt = m_paneText->GetScrollY();
    m_paneText->SetLiteralText(RefWString());
    m_shown = ShownPane{};
    // Set on the fresh record before the lines are appended; AppendPaneLine then fills in their
    // lengths, and the counters follow once the lines are in.
    m_shown.source = &source;
    for (const chatui::ChatPaneLine& line : source.Lines())
        AppendPaneLine(line);
    m_shown.added = source.AddedCount();
    m_shown.dropped = source.DroppedCount();
    // Text still waiting for what it shows is laid in later: the next line starts again.
    if (m_paneText->GetPendingCount() != 0) m_shown.source = nullptr;
    FollowPane(wasAtBottom, wasAt);
}
