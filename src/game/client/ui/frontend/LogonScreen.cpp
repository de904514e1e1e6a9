/*
 * Carries the player from connecting to the next screen. The constructor builds the layout,
 * registers its listeners and then connects; from there listener calls drive the texts and the
 * bar, with download progress heard from logon kind 3 until download kind 4. Errors and the
 * character list lead to SwitchTo, which keeps a switch that comes too early in m_delayed until
 * OnUpdateRequest finds it due. Element pointers are null where the layout lacks the element, and
 * the methods go on without them.
 */
#include "game/client/ui/frontend/LogonScreen.h"

#include <algorithm>
#include <new>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "platform/crt/Utf16.h"

namespace {

constexpr std::uint32_t kServerVariable = 0x6F6A4, kPortVariable = 0x77694, kErrorVariable = 0x6C9962;
constexpr std::uint32_t kFirstVariable = 0x7A55C82, kSecondVariable = 0x7B6A7C, kPercentVariable = 0x6C89C24,
                        kRateVariable = 0x788A5;
constexpr FrontEndError kServerUnreachable{0x0CADD483, 0}, kPortUnreachable{0x00CD0B73, 0},
    kFallbackError{0x0321EDB4, 0};
constexpr std::uint32_t kServerText = 0x0FDE8BC5, kPortText = 0x04705A52, kFallbackText = 0x0DFB256E,
                        kErrorWrapper = 0x0E32BD94;
constexpr std::uint32_t kFirstAttempt = 0x0F2C11F0, kNextAttempt = 0x0F2C11F1, kWaiting = 0x0F2C11F2,
                        kLoggedOn = 0x055F2C44, kChecking = 0x0132734E, kCheckingCount = 0x01D0BCB7,
                        kDownloading = 0x03A8A1E7, kDownloaded = 0x01E81EE5, kProgressToken = 0x03640523,
                        kRateToken = 0x0A897295;

// Gives null when the root, the element or its text class is missing.
UIElement_Text* AsText(UIElement* root, UIElementID id)
{
    UIElement* found = root != nullptr ? root->FindDescendant(id) : nullptr;
    return found != nullptr ? static_cast<UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

StringInfo Token(std::uint32_t token)
{
    StringInfo text(token);
    text.SetTable(LogonScreen::kTable);
    return text;
}

} // namespace

LogonScreen::LogonScreen() : FrontEndScreen(kScreen)
{
    FrontEndData& data = GetFrontEndData();
    m_root = CreateLayoutElement(kLayoutKey, kRoot);
    if (m_root != nullptr) {
        m_progressBar = m_root->FindDescendant(kProgressBar);
        m_progressActivity = m_progressBar != nullptr ? m_progressBar->FindDescendant(kProgressActivity) : nullptr;
        m_statusText = AsText(m_root, kStatusText);
        m_progressText = AsText(m_root, kProgressText);
        m_rateText = AsText(m_root, kRateText);
        m_historyList = m_root->FindDescendant(kHistoryList);
    }
    float minimum = 0.0f;
    if (m_root == nullptr || !m_root->GetFloatProperty(kMinimumTimeProperty, minimum)) minimum = 0.0f;
    // Set before Connect, since an error returned there goes to SwitchTo, which compares with this
    // time. A minimum of 3 on a clock at 100 gives 103.
    m_earliestSwitch = data.Now() + minimum;
    AddUpdateRequest(kUpdateKind);
    ECM_Text::Subscribe(ECM_Text::kId_00000005, this);
    // Added before Connect so that progress reported during that call is heard.
    data.AddLogonProgressListener(this);
    ShowStatus(kConnectingToken);
    const FrontEndError outcome = data.Connect();
    if (outcome != FrontEndError{}) ShowLogonError(outcome);
}

// The listeners and requests go first and the elements last, because a late call would use text
// and bar pointers that point into m_root.
LogonScreen::~LogonScreen()
{
    GetFrontEndData().RemoveLogonProgressListener(this);
    ECM_Text::Unsubscribe(ECM_Text::kId_00000005, this);
    RemoveUpdateRequest(kUpdateKind);
    m_delayed.reset();
    if (m_downloadListening) GetFrontEndData().RemoveDownloadProgressListener(this);
    m_downloadListening = false;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "LogonScreen: %u logon progress events and %u download events heard\n", m_logonEvents,
                     m_downloadEvents);
    ReleaseCreatedElement(m_root);
}

UIMainFramework* LogonScreen::Create()
{
    return new (std::nothrow) LogonScreen();
}

void LogonScreen::ShowStatus(std::uint32_t token)
{
    ShowStatus(Token(token));
}

void LogonScreen::ShowStatus(const StringInfo& text)
{
    if (!text.Resolve(true, false)) return;
    OnScreenMessage(text);
}

void LogonScreen::RecvNotice_00000005(std::uint32_t, std::uint32_t, StringInfo* text)
{
    if (text != nullptr) OnScreenMessage(*text);
}

// Moves the old status into a new history line before the new text replaces it; an empty old
// status adds no line.
void LogonScreen::OnScreenMessage(const StringInfo& message)
{
    ++m_messagesShown;
    if (m_statusText == nullptr) return;
    const RefWString old = m_statusText->GetText();
    if (!old.IsEmpty() && m_historyList != nullptr) {
        UIElement* line = CreateUIElementFromMappedLayout(m_historyList, kLayoutKey, kHistoryLine);
        if (auto* text =
                line != nullptr ? static_cast<UIElement_Text*>(line->IsA(UIElement_Text::kClassNumber)) : nullptr)
            text->SetLiteralText(old);
        if (auto* list = static_cast<UIElement_ListBox*>(m_historyList->IsA(UIElement_ListBox::kClassNumber))) {
            if (line != nullptr) list->AppendItem(line);
            // Scrolls to the newest row: 5 rows give row 4, and an empty list gives 0 rather than
            // -1.
            list->ScrollToRow(std::max(0, list->GetRowCount() - 1));
        }
    }
    m_statusText->SetTextContent(message);
}

// Holds one waiting switch: a later early call replaces it, and a call that goes through clears
// it, so the next update does not request the screen again. With an earliest time of 103, a call
// at 101 waits and one at 103 goes through; the exit screen is not held back.
void LogonScreen::SwitchTo(std::uint32_t screen, const StringInfo& text)
{
    const double now = GetFrontEndData().Now();
    if (screen != kExitScreen && m_earliestSwitch > now) {
        m_delayed = DelayedSwitch{screen, text};
        return;
    }
    m_delayed.reset();
    if (text.Resolve(true, false))
        RequestScreen(screen, text);
    else
        RequestScreen(screen);
}

void LogonScreen::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != kUpdateKind || !m_delayed.has_value()) return;
    if (m_earliestSwitch > GetFrontEndData().Now()) return;
    // Copied because SwitchTo resets m_delayed before it uses the text; a reference into it would
    // dangle.
    const DelayedSwitch due = *m_delayed;
    SwitchTo(due.screen, due.text);
}

// The two unreachable errors get the server name, and the port error its number too; others use
// their own token, in their own table when that is not 0. If the text does not resolve,
// kFallbackError alone gets a second one, and other errors return false. `out` is written only on
// success.
bool LogonScreen::BuildErrorText(FrontEndError error, const RefWString& server, std::uint32_t port, StringInfo& out)
{
    StringInfo text;
    if (error == kServerUnreachable) {
        text = Token(kServerText);
        text.SetStringVariable(kServerVariable, server);
    } else if (error == kPortUnreachable) {
        text = Token(kPortText);
        text.SetStringVariable(kServerVariable, server);
        text.SetIntVariable(kPortVariable, port);
    } else {
        text = StringInfo(error.token);
        if (error.table != 0) text.SetTable(error.table);
    }
    if (!text.Resolve(true, false)) {
        if (error != kFallbackError) return false;
        text = StringInfo(kFallbackText);
        if (!text.Resolve(true, false)) return false;
    }
    out = Token(kErrorWrapper);
    out.SetVariableStringInfo(kErrorVariable, text);
    return true;
}

void LogonScreen::ShowLogonError(FrontEndError error)
{
    FrontEndData& data = GetFrontEndData();
    StringInfo text;
    if (!BuildErrorText(error, data.GetServerText(), data.GetPort(), text)) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "LogonScreen: logon error 0x%08X (table 0x%08X) has no text; the screen stays\n", error.token,
                         error.table);
        return;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "LogonScreen: logon error 0x%08X (table 0x%08X)\n", error.token,
                     error.table);
    SwitchTo(kNoticeScreen, text);
}

void LogonScreen::OnLogonProgress(std::uint32_t kind, std::uint32_t first, std::uint32_t second)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "LogonScreen: logon progress %u heard\n", kind);
    ++m_logonEvents;
    switch (kind) {
    case 1:
        if (first == 1) {
            ShowStatus(kFirstAttempt);
        } else {
            StringInfo text = Token(kNextAttempt);
            text.SetIntVariable(kFirstVariable, first);
            text.SetIntVariable(kSecondVariable, second);
            ShowStatus(text);
        }
        break;
    case 2: ShowStatus(kWaiting); break;
    case 3:
        ShowStatus(kLoggedOn);
        // The flag keeps a repeated kind 3 from adding the listener twice.
        if (!m_downloadListening) GetFrontEndData().AddDownloadProgressListener(this);
        m_downloadListening = true;
        break;
    // Kind 5 brings the table first and the token second, the reverse of the order in
    // FrontEndError.
    case 5: ShowLogonError(FrontEndError{second, first}); break;
    default: break;
    }
}

// m_totalAmount is -1 until kind 3 gives the total, and the checking texts are shown only while it
// is. Kind 5 values are increments, so they are added up.
void LogonScreen::OnDownloadProgress(std::uint32_t kind, std::int32_t value)
{
    ++m_downloadEvents;
    switch (kind) {
    case 0:
        if (m_totalAmount == -1) ShowStatus(kChecking);
        break;
    case 2:
        if (m_totalAmount == -1) {
            StringInfo text = Token(kCheckingCount);
            text.SetIntVariable(kSecondVariable, value);
            ShowStatus(text);
        }
        break;
    case 3:
        m_totalAmount = value;
        ShowStatus(kDownloading);
        break;
    case 4:
        if (m_downloadListening) GetFrontEndData().RemoveDownloadProgressListener(this);
        m_downloadListening = false;
        // If no total was given, -1 becomes 0, which RefreshBar shows as a full bar.
        m_totalAmount = std::max(m_totalAmount, 0);
        m_doneAmount = m_totalAmount;
        ShowStatus(kDownloaded);
        break;
    case 5: m_doneAmount += value; break;
    default: break;
    }
    RefreshBar();
}

// For 512000 done of 2048000 the fraction is 0.25, and the text gets 25 and 2000. A total of 0
// counts as complete, which also avoids dividing by it, but it sets no text.
void LogonScreen::RefreshBar()
{
    if (m_totalAmount == -1) return;
    float fraction = m_totalAmount == 0 ? 1.0f : static_cast<float>(m_doneAmount) / static_cast<float>(m_totalAmount);
    // The summed increments may pass the total, which would otherwise give more than 100 percent.
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    m_fraction = fraction;
    if (m_progressBar == nullptr || m_progressText == nullptr) return;
    m_progressBar->SetFloatProperty(kBarProperty, fraction);
    if (m_totalAmount < 1) return;
    StringInfo text = Token(kProgressToken);
    text.SetUIntVariable(kPercentVariable, static_cast<std::uint64_t>(fraction * 100.0f));
    text.SetUIntVariable(kSecondVariable, static_cast<std::uint64_t>(m_totalAmount / 1024));
    m_progressText->SetTextContent(text);
}

// The activity element follows `active` at once, while the rate text waits for a total above 0. A
// rate of 1536 goes into the text as 1.5.
void LogonScreen::OnTransferRate(bool active, double rate)
{
    if (m_progressActivity != nullptr) m_progressActivity->SetState(active ? kActiveState : 0);
    if (m_totalAmount <= 0 || m_rateText == nullptr) return;
    StringInfo text = Token(kRateToken);
    text.SetFloatVariable(kRateVariable, rate / 1024.0, 2);
    m_rateText->SetTextContent(text);
}

// The order of the checks is their priority: a pending creation entry returns first and leaves the
// start-up name untaken, and a name that matches no usable character ends at the intro like no
// name at all.
void LogonScreen::OnCharacterListReceived()
{
    FrontEndData& data = GetFrontEndData();
    // Fills the bar whatever amount was counted; with the total still at -1, RefreshBar does
    // nothing.
    m_doneAmount = m_totalAmount;
    RefreshBar();
    const std::vector<FrontEndCharacter> characters = data.GetCharacterList();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "LogonScreen: the character list arrived (%u characters)\n",
                     static_cast<unsigned>(characters.size()));
    if (data.FindPendingCharacterEntry() >= 0) {
        RequestScreen(kPendingCreationScreen);
        return;
    }
    const RefString name = data.TakeStartupCharacterName();
    if (!name.IsEmpty()) {
        const RefWString wanted = RefWString::FromAnsi(name.CStr());
        // Both spellings count, without regard to case: for the name Mira, "mira" and "+Mira"
        // match.
        const RefWString marked = RefWString::FromAnsi((std::string("+") + name.CStr()).c_str());
        for (const FrontEndCharacter& character : characters) {
            if (character.deleted || character.id == kInvalidEntityInstanceID) continue;
            if (platform::WcsICmp(character.name.c_str(), wanted.CStr()) != 0 &&
                platform::WcsICmp(character.name.c_str(), marked.CStr()) != 0)
                continue;
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "LogonScreen: the start-up name \"%s\" names character 0x%016llX\n", name.CStr(),
                             static_cast<unsigned long long>(character.id));
            // Set before SwitchTo, which may request the game screen at once.
            data.SetPendingWorldInstance(character.id);
            SwitchTo(kGameScreen, StringInfo());
            return;
        }
    }
    SwitchTo(kIntroScreen, StringInfo());
}

int LogonScreen::HandleMessage(UIMessage& message)
{
    // Cancel goes straight to RequestScreen, so the minimum display time does not hold it back.
    if (message.type == kClickMessage && message.targetId == kCancelButton) RequestScreen(kExitScreen);
    return FrontEndScreen::HandleMessage(message);
}
