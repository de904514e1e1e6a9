#include "game/client/ui/chat/ChatWindow.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/chat/commands/ChatCommandRegistry.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/ui/chat/ChatLineRouter.h"
#include "game/client/ui/chat/ChatTabStrip.h"
#include "game/client/ui/chat/ChatWideText.h"
#include "game/client/ui/elements/base/ElementLookup.h"
#include "shell/prefs/UserDataFolder.h"

namespace {

constexpr std::uintptr_t kSpace = 32;
// The pane keeps what fits its line limit; the text element shows the newest lines.
constexpr std::size_t kShownLines = 8;

using chatui::ToRefText;
using chatui::ToWideText;

std::u16string CommandWordText(std::uint32_t token)
{
    StringInfo info;
    info.SetTokenAndTable(token, chatui::kCommandWordsTable);
    return ToWideText(info.GetText());
}

// The first text element at or below the element.
UIElement_Text* FirstText(UIElement* element)
{
    if (element == nullptr) return nullptr;
    if (auto* text = AsTextElement(element)) return text;
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (UIElement_Text* found = FirstText(child)) return found;
    return nullptr;
}

} // namespace

ChatWindow::ChatWindow(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

ChatWindow::~ChatWindow()
{
    if (m_hearsCommands)
        if (UIElementManager* manager = GetUIElementManager())
            manager->RemoveUpdateRequest(this, UIElementManager::kRequestPressUnclaimed);
    if (chatui::ChatLineRouter* router = chatui::ChatLineRouter::Get(); router != nullptr && m_routerListener != 0)
        router->RemoveListener(m_routerListener);
}

bool ChatWindow::IsPrimary() const
{
    bool primary = false;
    return GetBoolProperty(kPrimary, primary) && primary;
}

void ChatWindow::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    std::uint32_t id = 0;
    m_pageContainer = GetEnumProperty(kPageContainer, id) && id != 0 ? FindDescendant(id) : nullptr;
    m_paneText = FirstText(m_pageContainer);
    UIElement* strip = FindDescendant(kTabStripElement);
    m_tabStrip = strip != nullptr && strip->IsA(ChatTabStrip::kClassId) != nullptr ? dynamic_cast<ChatTabStrip*>(strip)
                                                                                    : nullptr;
    m_tabStripText = m_tabStrip == nullptr ? FirstText(strip) : nullptr;
    Tabs();
    id = 0;
    m_inputLine = GetEnumProperty(kInputLineElement, id) ? AsTextElement(FindChildElementOfType16(this, id))
                                                         : nullptr;
    if (GetLocalPlayerEntity() != nullptr) RegisterWithPlayer();
    ListenToRouter();
    id = 0;
    m_inputRow = IsPrimary() && GetEnumProperty(kInputRowElement, id) && id != 0 ? FindDescendant(id) : nullptr;
    RestoreLayout();
    if (IsPrimary()) {
        m_send.SetSendChannelWithTarget(chatui::kDefaultSendChannel, std::u16string());
        if (!m_hearsCommands)
            if (UIElementManager* manager = GetUIElementManager()) {
                manager->AddUpdateRequest(this, UIElementManager::kRequestPressUnclaimed);
                m_hearsCommands = true;
            }
        if (!m_announced)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "ChatWindow: primary window built, %s input line, %s pane\n",
                             m_inputLine != nullptr ? "with" : "without", m_paneText != nullptr ? "with" : "without");
        m_announced = true;
    }
}

void ChatWindow::ListenToRouter()
{
    chatui::ChatLineRouter* router = chatui::ChatLineRouter::Get();
    if (router == nullptr || m_routerListener != 0) return;
    m_routerListener =
        router->AddListener([this](const chatui::RoutedChatLine& line) { ShowLine(line.channel, line.text); });
}

void ChatWindow::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == UIElementManager::kRequestPressUnclaimed && argument == kCommandSend) {
        HandleCommand(kCommandSend);
        return;
    }
    UIElement_Type14::OnUpdateRequest(kind, argument);
}

chatui::ChatTabSet& ChatWindow::Tabs()
{
    if (m_tabs == nullptr) {
        m_tabs = std::make_unique<chatui::ChatTabSet>(IsPrimary());
        m_tabs->SetLogSetup(GetUserDataFolder(), chatui::StringTableChatLogTexts());
    }
    return *m_tabs;
}

int ChatWindow::RestoreLayout()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_restored) return 0;
    m_restored = true;
    PropertyValue layout;
    EntityProperties::InqWithClassFallback(player, chatui::kSavedChatLayout, layout);
    std::int32_t index = -1;
    if (!GetIntProperty(kWindowIndex, index)) index = -1;
    bool tells = false;
    EntityProperties::InqBoolWithClassFallback(player, kTellsTabOption, tells);
    const int restored = Tabs().RestoreLayout(layout, index, tells);
    if (IsPrimary())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: primary window built, %d tab%s restored\n",
                         restored, restored == 1 ? "" : "s");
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

bool ChatWindow::OnLinkRequest(chatui::ChatLinkWorld& world, std::uint64_t id, std::uint32_t dataId,
                               const PropertyValue& extra, std::uint32_t kind)
{
    StringInfo link;
    return IsPrimary() && chatui::RequestedLinkText(world, id, dataId, extra, kind, link) && AppendToInput(link);
}

bool ChatWindow::AppendToInput(const StringInfo& text)
{
    if (m_inputLine == nullptr) return false;
    const std::u16string added = chatui::RenderedText(text);
    if (added.empty()) return false;
    if (!chatui::FitsChatInput(m_inputLine->GetText().Length(), added.size(), m_inputLine->GetStore().GetMaxLength()))
        return false;
    m_inputLine->AppendText(text);
    return true;
}

bool ChatWindow::SelectTab(chatui::ChatTabState* tab)
{
    if (!Tabs().SelectTab(tab)) return false;
    RefreshTabStrip();
    RefreshPane();
    return true;
}

UIElement* ChatWindow::MakeTabElement(const chatui::ChatTabState& tab)
{
    std::uint32_t key = 0;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr || !GetEnumProperty(tab.tells ? kTellsTabLayout : kTabLayout, key) || key == 0)
        return nullptr;
    return manager->CreateElementFromMappedLayout(nullptr, key, kTabLayoutElement);
}

void ChatWindow::RefreshTabStrip()
{
    if (m_tabs == nullptr) return;
    if (m_tabStrip != nullptr) {
        m_tabStrip->ShowTabs(*m_tabs, [this](const chatui::ChatTabState& tab) { return MakeTabElement(tab); });
        // The primary window's strip shares its row's width with the input row below it.
        if (IsPrimary() && m_inputRow != nullptr) m_tabStrip->FitTabs();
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

void ChatWindow::RecvNotice_LoginFinished()
{
    RegisterWithPlayer();
    RestoreLayout();
    // The window may have been built before the chat client and its router.
    ListenToRouter();
}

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
    m_registered = true;
}

int ChatWindow::HandleMessage(UIMessage& message)
{
    // A click on a tab made it the strip's current item: its tab becomes the active one.
    if (m_tabStrip != nullptr && message.target == m_tabStrip && message.type == listmsg::kCurrentChanged &&
        m_tabs != nullptr) {
        const std::int32_t index = ChatTabStrip::TabIndexOf(reinterpret_cast<UIElement*>(message.param2));
        if (chatui::ChatTabState* tab = index >= 0 ? m_tabs->TabAt(static_cast<std::size_t>(index)) : nullptr;
            tab != nullptr && tab != m_tabs->Active()) {
            SelectTab(tab);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: tab %d selected\n", index);
        }
        return kUIHandledStop;
    }
    if (m_inputLine != nullptr && message.target == m_inputLine) {
        if (message.type == UIElement_Text::kMsgCharacter && message.param1 == kSpace) {
            ApplyChannelCommand();
            return kUIHandledStop;
        }
        if (message.type == kMsgKeyCommand && HandleCommand(static_cast<std::uint32_t>(message.param1)))
            return kUIHandledStop;
    }
    return UIElement_Type14::HandleMessage(message);
}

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
    default: return false;
    }
}

bool ChatWindow::InputHasFocus() const
{
    if (m_inputLine == nullptr) return false;
    const UIInputRouter* router = GetUIInputRouter();
    return router != nullptr && router->GetFocusElement() == m_inputLine;
}

void ChatWindow::SendOrFocus()
{
    if (InputHasFocus()) {
        if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(nullptr);
        SendInput();
    } else {
        FocusInput();
    }
}

void ChatWindow::FocusInput()
{
    if (m_inputLine == nullptr || !IsVisible()) return;
    UIInputRouter* router = GetUIInputRouter();
    if (router == nullptr || router->GetFocusElement() == m_inputLine) return;
    router->SetKeyboardFocus(m_inputLine);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: input line %s the keyboard focus\n",
                     router->GetFocusElement() == m_inputLine ? "has" : "did not take");
}

bool ChatWindow::EscapeInput()
{
    if (!InputHasFocus()) return false;
    if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(nullptr);
    ClearInput();
    m_send.AfterSend();
    return true;
}

void ChatWindow::ClearInput()
{
    if (m_inputLine != nullptr) m_inputLine->SetLiteralText(RefWString());
}

void ChatWindow::ApplyChannelCommand()
{
    if (m_inputLine == nullptr || GetLocalPlayerEntity() == nullptr) return;
    // The tell-name lists are the scripts'; without their queries a tell word names no target.
    if (m_send.ApplyChannelCommand(ToWideText(m_inputLine->GetText()), m_words, nullptr)) ClearInput();
}

void ChatWindow::SendInput()
{
    if (m_inputLine == nullptr) return;
    const std::u16string text = ToWideText(m_inputLine->GetText());
    WorldEntity* player = GetLocalPlayerEntity();
    if (!text.empty() && player != nullptr) {
        const int result = m_send.SendInput(text, chatui::ChatLineRouter::Get(), m_channelNames);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ChatWindow: sent a line of %zu characters on channel 0x%llX: result %d\n", text.size(),
                         static_cast<unsigned long long>(m_send.SendChannel()), result);
        if (result == chatui::kSendRefused) {
            StringInfo refused;
            refused.SetTokenAndTable(kRefusedToken, kRefusedTable);
            InvokeEntityTextCallback(player, refused, 1);
        }
    }
    ClearInput();
    m_send.AfterSend();
}

void ChatWindow::ShowLine(chatui::ChatChannelMask channel, const std::u16string& text)
{
    Tabs().DeliverLine(channel, text);
    if (!m_lines.AcceptLine(channel, text)) return;
    RefreshPane();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ChatWindow: pane line: %s\n",
                     chatui::ChatLogLineText(text).c_str());
}

void ChatWindow::RefreshPane()
{
    if (m_paneText == nullptr) return;
    // The active chat tab's lines; the window's own while it has no such tab.
    const chatui::ChatTabState* active = m_tabs != nullptr ? m_tabs->Active() : nullptr;
    const auto& lines = active != nullptr && !active->tells ? active->pane.Lines() : m_lines.Lines();
    std::u16string shown;
    const std::size_t first = lines.size() > kShownLines ? lines.size() - kShownLines : 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (!shown.empty()) shown += u'\n';
        shown += lines[i].text;
    }
    m_paneText->SetLiteralText(ToRefText(shown));
}
