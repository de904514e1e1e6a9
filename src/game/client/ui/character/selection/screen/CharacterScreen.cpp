/*
 * Runs the front-end character screen: one root layout shared by a row of sections, one of them
 * current at a time, with navigation buttons, dialogs and a message list around them. Control
 * comes in through HandleMessage for UI messages, Service for frame updates and key actions, and
 * the RecvNotice methods for dialog answers and text lines. Advance and GoBack pick an index, and
 * SelectSection does the switch. Open dialogs are remembered by request number, 0 meaning none,
 * and an answer counts when its number matches a remembered question. Leaving the screen is asked
 * for with RequestScreen.
 */
#include "game/client/ui/character/selection/screen/CharacterScreen.h"

#include <algorithm>
#include <new>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/character/selection/screen/CharacterNamingSection.h"
#include "game/client/ui/character/selection/screen/CharacterScreenSection.h"
#include "game/client/ui/character/selection/screen/CharacterSelectSection.h"
#include "game/client/ui/character/selection/screen/RaceClassSection.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/frontend/PregameOverlay.h"
#include "game/client/ui/blocks/services/element/GameTooltipManager.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// The overlay of a screen whose program gives no sound, side panels or description view.
class QuietOverlayPorts final : public PregameOverlayPorts {
public:
    std::uint32_t PlayMusic(std::int32_t) override { return 0; }
    void StopMusic(std::uint32_t) override {}
    void SetMusicVolume(std::uint32_t, float) override {}
    std::unique_ptr<UIMessageHandler> CreatePanel(int, UIMessageHandlerBase*) override { return nullptr; }
    bool PanelAcceptsDescription(UIMessageHandler&, const StringInfo&) override { return false; }
    void ShowDescriptionText(UIElement&, const std::string&) override {}
    ExternalLinkPorts& LinkPorts() override { return m_links; }

private:
    // LinkPorts has to return a reference, so there is no null to give; this object stands in and
    // answers each question with no, 0 or an empty string.
    class NoLinks final : public ExternalLinkPorts {
    public:
        bool IsWebLinkAvailable() override { return false; }
        bool ShowsInformationInstead() override { return false; }
        std::uint32_t ShowDialog(std::uint32_t, PropertyID, std::uint32_t) override { return 0; }
        RefString GetLinkBase() override { return RefString(); }
        void CallWindowScript(bool) override {}
        bool IsFullScreen() override { return false; }
        void MinimizeWindow() override {}
    } m_links;
};

// The input group the screen's handler registers for.
constexpr std::uint32_t kInputGroup = 2;
// Same order as the sections in MakeStandardSections, since SelectSection uses the section index
// to pick the name for its log line.
constexpr const char* kSectionNames[] = {"selection", "race and class", "naming"};

// Never null, because SetSectionMaker turns null into the standard maker; the constructor relies
// on that and calls it unchecked. It is read once per screen, so a new maker affects screens made
// afterwards.
CharacterScreen::SectionMaker g_sectionMaker = &CharacterScreen::MakeStandardSections;

StringInfo ScreenText(const char* name)
{
    StringInfo text;
    text.SetTokenAndTable(NameHash(name), CharacterScreen::kTable);
    return text;
}

StringInfo ScreenToken(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, CharacterScreen::kTable);
    return text;
}

// Walks the list afresh on each call and skips deleted entries: three characters with one deleted
// count as 2.
std::size_t ListedCharacterCount()
{
    std::size_t count = 0;
    for (const FrontEndCharacter& character : GetFrontEndData().GetCharacterList())
        if (!character.deleted) ++count;
    return count;
}

} // namespace

// The order is the section index: Advance and GoBack step through it by one, so moving an entry
// changes the path through character creation.
std::vector<std::unique_ptr<CharacterScreenSection>> CharacterScreen::MakeStandardSections(CharacterScreen& screen)
{
    std::vector<std::unique_ptr<CharacterScreenSection>> sections;
    sections.push_back(std::make_unique<CharacterSelectSection>(screen));
    sections.push_back(std::make_unique<RaceClassSection>(screen));
    sections.push_back(std::make_unique<CharacterNamingSection>(screen));
    return sections;
}

void CharacterScreen::SetSectionMaker(SectionMaker maker)
{
    g_sectionMaker = maker != nullptr ? maker : &CharacterScreen::MakeStandardSections;
}

// A failed allocation of the screen object gives null, so the caller has to check; allocations
// inside the constructor can still throw.
UIMainFramework* CharacterScreen::Create()
{
    return new (std::nothrow) CharacterScreen(GetCharacterScreenPorts());
}

// The ports are kept by reference and used up to the destructor, so they must outlive the screen.
CharacterScreen::CharacterScreen(CharacterScreenPorts& ports) : FrontEndScreen(kScreen), m_ports(ports)
{
    // Idle time is counted from here at the earliest, so input that ended long before the screen
    // opened can't trigger the idle exit at once.
    m_idleSince = m_ports.TimerTime();
    // Made even when the program supplies overlay ports of its own; held as a member because the
    // overlay is handed a plain reference.
    m_overlayPorts = std::make_unique<QuietOverlayPorts>();
    PregameOverlayPorts* overlayPorts = m_ports.OverlayPorts();
    m_overlay = std::make_unique<PregameOverlay>(overlayPorts != nullptr ? *overlayPorts : *m_overlayPorts);
    const bool overlaySetUp = m_overlay->Setup(this, kMusicKey);
    m_overlay->StartMusic();
    unsigned panels = 0;
    for (int which : {1, 2, 3})
        panels += m_overlay->GetPanel(which) != nullptr ? 1 : 0;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Character screen: the pre-game overlay has %u side panels, %s, its music %s\n", panels,
                     overlaySetUp ? "its layer and description view" : "no layer of its own",
                     m_overlay->IsMusicPlaying() ? "plays" : "is silent");
    m_rootElement = m_ports.CreateLayout(*this, nullptr, kLayoutKey, kRoot);
    if (m_rootElement != nullptr) {
        m_sceneView = m_rootElement->FindDescendant(kSceneView);
        // The stage's view takes the pointer: a drag on it turns the character, the wheel zooms.
        if (m_sceneView != nullptr) m_sceneView->SetFlags2(UIElement::kF2AlwaysHit, true);
        m_messageList = m_rootElement->FindDescendant(kMessageList);
        // Hidden until AppendMessage adds a line.
        SetElementVisible(m_messageList, false);
    }
    m_cameraTransition = std::make_unique<CameraTransition>();
    m_tooltips = m_ports.CreateTooltipManager();
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    ECM_Text::Subscribe(ECM_Text::kId_00000005, this);
    AddUpdateRequest(kFrameUpdate);
    AddUpdateRequest(kKeyAction);
    const std::size_t characters = ListedCharacterCount();
    m_record.characterCount = static_cast<std::uint32_t>(characters);
    // The sections receive the screen while its constructor is still running, so whatever they may
    // ask of it has to be set up above this line.
    m_sections = g_sectionMaker(*this);
    // With no listed character there is nothing to select, so the player starts straight in
    // creation.
    SelectSection(characters > 0 ? kSelection : kRaceAndClass);
    GetUIFrameworkServices().RegisterInput(this, kInputGroup);
}

CharacterScreen::~CharacterScreen()
{
    // Input is cut off first, so no key action reaches a screen that is partly torn down.
    GetUIFrameworkServices().UnregisterInput(this, kInputGroup);
    m_overlay->StopMusic();
    CloseDialog(m_messageDialog);
    RemoveUpdateRequest(kFrameUpdate);
    RemoveUpdateRequest(kKeyAction);
    ClearStage();
    m_cameraTransition.reset();
    m_tooltips.reset();
    m_sections.clear();
    CloseDialog(m_exitCreationDialog);
    CloseDialog(m_logoutDialog);
    ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
    ECM_Text::Unsubscribe(ECM_Text::kId_00000005, this);
    // Both point into the root layout's tree, so they are dropped before that tree is released.
    m_sceneView = nullptr;
    m_messageList = nullptr;
    m_ports.ReleaseLayout(*this, m_rootElement);
    // Reset by hand while m_overlayPorts still exists, instead of depending on the order in which
    // members are destroyed.
    m_overlay.reset();
}

UIElement* CharacterScreen::Child(UIElementID id) const
{
    return FindChildElement(m_rootElement, id);
}

CharacterScreenSection* CharacterScreen::GetSection(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_sections.size()) return nullptr;
    return m_sections[static_cast<std::size_t>(index)].get();
}

CharacterScreenSection* CharacterScreen::GetActiveSection() const
{
    return GetSection(m_currentSection);
}

// An index out of range leaves the present section as it is. Choosing the current index again
// deactivates and reactivates that section.
void CharacterScreen::SelectSection(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_sections.size()) return;
    CloseDialog(m_messageDialog);
    // Deactivate runs while m_currentSection still names the old section; Activate below runs once
    // it names the new one.
    if (CharacterScreenSection* current = GetActiveSection()) current->Deactivate();
    m_currentSection = index;
    // Undoes whatever the previous section hid. Activate comes last so that the new section can
    // hide buttons again without being overruled.
    SetChildElementVisible(m_rootElement, kLeaveButton, true);
    SetChildElementVisible(m_rootElement, kNextButton, true);
    SetChildElementVisible(m_rootElement, kBackButton, true);
    RefreshCameraButtons();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Character screen: %s section, %u characters\n",
                     kSectionNames[index < 3 ? index : 2], static_cast<unsigned>(ListedCharacterCount()));
    GetActiveSection()->Activate();
}

// With three sections the index goes 0, 1, 2; at 2 the test 2 + 1 < 3 fails, and the step leads
// back to selection or, when EnterWorldWithCharacter asked for it, into the world.
void CharacterScreen::Advance()
{
    if (m_currentSection + 1 < static_cast<std::int32_t>(m_sections.size())) {
        SelectSection(m_currentSection + 1);
        return;
    }
    if (!m_enterCreatedCharacter) {
        SelectSection(kSelection);
        return;
    }
    // Without a valid character nothing happens and the last section stays open.
    if (m_createdCharacter == kInvalidEntityInstanceID) return;
    GetFrontEndData().SetPendingWorldInstance(m_createdCharacter);
    RequestScreen(kGameScreen);
    ShowMessageDialog(ScreenText("ID_Character_EnteringWorld"));
}

// The two members act as arguments to Advance and are cleared afterwards, so a later plain Advance
// from the last section returns to selection.
void CharacterScreen::EnterWorldWithCharacter(InstanceID character, bool enterNow)
{
    m_createdCharacter = character;
    m_enterCreatedCharacter = enterNow;
    Advance();
    m_createdCharacter = kInvalidEntityInstanceID;
    m_enterCreatedCharacter = false;
}

// Passes over sections that ask to be skipped: from 2, with 1 skipped, it lands on 0. If 0 is to
// be skipped too, the screen stays at 2.
void CharacterScreen::GoBack()
{
    if (m_currentSection <= 0) return;
    std::int32_t index = m_currentSection - 1;
    while (GetSection(index)->SkipWhenGoingBack()) {
        if (index == 0) return;
        --index;
    }
    SelectSection(index);
}

// Takes the stored number by reference and zeroes it, so closing twice does nothing the second
// time.
void CharacterScreen::CloseDialog(std::uint32_t& request)
{
    if (request != 0) m_ports.CloseDialog(request);
    request = 0;
}

void CharacterScreen::ShowMessageDialog(const StringInfo& text)
{
    CloseDialog(m_messageDialog);
    PropertyCollection properties;
    properties.SetEnum(kDialogKind, 1);
    properties.SetStringInfo(kMessageText, text);
    properties.SetBool(kModal, true);
    m_messageDialog = m_ports.ShowDialog(this, properties);
}

// Shares m_messageDialog with ShowMessageDialog, so an error replaces a waiting message and the
// other way round.
void CharacterScreen::ShowErrorDialog(const StringInfo& text)
{
    CloseDialog(m_messageDialog);
    PropertyCollection properties;
    properties.SetEnum(kDialogKind, 3);
    properties.SetStringInfo(kErrorText, text);
    properties.SetBool(kModal, true);
    m_messageDialog = m_ports.ShowDialog(this, properties);
}

// The caller must store the returned number, since the answer is recognised by it.
std::uint32_t CharacterScreen::OpenQuestion(const StringInfo& text)
{
    PropertyCollection properties;
    properties.SetEnum(kDialogKind, 2);
    properties.SetBool(kModal, true);
    properties.SetStringInfo(kQuestionText, text);
    return m_ports.ShowDialog(this, properties);
}

void CharacterScreen::OpenLeaveCreationDialog()
{
    CloseDialog(m_exitCreationDialog);
    m_exitCreationDialog = OpenQuestion(ScreenText("ID_CharGen_Exit_Confirm_Message"));
}

void CharacterScreen::OpenLogoutDialog()
{
    CloseDialog(m_logoutDialog);
    // Sections after selection belong to creation, so logging out there asks a different question.
    const bool creating = m_currentSection > kSelection;
    m_logoutDialog = OpenQuestion(ScreenToken(creating ? kLogoutCreationToken : kLogoutToken));
}

void CharacterScreen::RecvNotice_00000015(std::uint32_t request, PropertyCollection*)
{
    // Request 0 is refused first because a question that isn't open is stored as 0 and would
    // otherwise match.
    if (request == 0 || (request != m_exitCreationDialog && request != m_logoutDialog)) return;
    PropertyCollection answer;
    if (!m_ports.GetDialogAnswer(request, answer)) return;
    OnDialogAnswer(request, answer);
}

// The number is forgotten before acting, so a later CloseDialog won't try to close an answered
// question. A no, or an answer without kAnswer, does nothing more.
void CharacterScreen::OnDialogAnswer(std::uint32_t request, const PropertyCollection& answer)
{
    bool yes = false;
    const bool resolved = answer.GetBool(kAnswer, yes);
    if (request == m_exitCreationDialog) {
        m_exitCreationDialog = 0;
        if (resolved && yes) SelectSection(kSelection);
    } else if (request == m_logoutDialog) {
        m_logoutDialog = 0;
        if (resolved && yes) RequestScreen(kExitScreen);
    }
}

void CharacterScreen::RecvNotice_00000005(std::uint32_t, std::uint32_t flags, StringInfo* text)
{
    // One matching bit of kMessageFlags is enough for the text to be listed.
    if (text != nullptr && (flags & kMessageFlags) != 0) AppendMessage(*text);
}

void CharacterScreen::AppendMessage(const StringInfo& text)
{
    if (m_messageList == nullptr) return;
    UIElement* line = m_ports.CreateLayout(*this, m_messageList, kLayoutKey, kMessageLine);
    if (line == nullptr) return;
    SetElementText(line, text);
    // The newest line is the one in view.
    if (auto* list = static_cast<UIElement_ListBox*>(m_messageList->IsA(UIElement_ListBox::kClassNumber))) {
        list->AppendItem(line);
        // Rows count from 0: with five rows it scrolls to row 4, and the max keeps an empty list
        // at 0 instead of -1.
        list->ScrollToRow(std::max(0, list->GetRowCount() - 1));
    }
    SetElementVisible(m_messageList, true);
}

// Holds until the next SelectSection, which shows all three buttons again.
void CharacterScreen::SetNavigationVisible(bool visible)
{
    SetChildElementVisible(m_rootElement, kLeaveButton, visible);
    SetChildElementVisible(m_rootElement, kNextButton, visible);
    SetChildElementVisible(m_rootElement, kBackButton, visible);
}

void CharacterScreen::SetNextButtonVisible(bool visible)
{
    SetChildElementVisible(m_rootElement, kNextButton, visible);
}

void CharacterScreen::SetNextButtonText(const StringInfo& text)
{
    SetChildText(m_rootElement, kNextButton, text);
}

int CharacterScreen::HandleMessage(UIMessage& message)
{
    bool stop = false;
    // The stage sees each message first; when it sets stop, neither the buttons below nor the base
    // class get it. Messages handled below still go on to the base class.
    const int stage = HandleStageMessage(message, stop);
    if (stop) return stage;
    if (message.type == kActivated && message.targetId == kLogoutButton) OpenLogoutDialog();
    if (message.type == kActivated && message.targetId == kLeaveButton) OpenLeaveCreationDialog();
    if (message.type == kStateChanged && message.targetId == kModeSwitch) {
        const auto state = static_cast<std::uint32_t>(message.param1);
        if (state == kMenuClosedState) {
            if (CharacterScreenSection* section = GetActiveSection()) section->OnMenuClosed();
            m_overlay->SetMenuIdle();
        } else if (state == kOtherScreenState) {
            RequestScreen(kSelectionScreen);
        }
    }
    return FrontEndScreen::HandleMessage(message);
}

void CharacterScreen::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    Service(kind, static_cast<std::uint32_t>(argument));
}

void CharacterScreen::Service(std::uint32_t kind, std::uint32_t argument)
{
    if (kind == kKeyAction) {
        // The overlay gets first refusal on each key action; a cancel it has handled must not also
        // leave the section.
        if (m_overlay->HandleKeyAction(argument) || argument != kCancelAction) return;
        UIElement* back = Child(kBackButton);
        UIElement* leave = Child(kLeaveButton);
        if (back == nullptr || leave == nullptr) return;
        // Cancel does what the visible button would do, Back before Leave. With both hidden, as
        // after SetNavigationVisible(false), it offers to log out.
        if (back->IsVisible())
            GoBack();
        else if (leave->IsVisible())
            OpenLeaveCreationDialog();
        else
            OpenLogoutDialog();
        return;
    }
    if (kind != kFrameUpdate) return;
    // Runs on each frame update, ahead of the throttle below that spaces out the idle check.
    UpdateStage();
    const double now = m_ports.ClockTime();
    if (now < m_nextIdleCheck) return;
    m_nextIdleCheck = now + 1.0;
    double lastInput = m_ports.LastInputTime();
    // Idle time starts at the later of last input and screen opening: opened at 100 with last
    // input at 40, a timer of 130 gives 30, not 90.
    if (lastInput < m_idleSince) lastInput = m_idleSince;
    const double timer = m_ports.TimerTime();
    // An input time at or ahead of the timer counts as not idle.
    if (lastInput < timer && timer - lastInput >= kIdleLimit) RequestScreen(kExitScreen);
}
