/*
 * Walks through the character screens from the element manager's frame updates. Construction
 * registers for them, OnUpdateRequest holds a step back until its time has come, and RunStep
 * performs the one m_next names and moves m_next on. No screen pointer is kept between steps,
 * because other screens replace the character screen on the way; the shown screen is looked up and
 * cast anew. A step whose screen isn't up returns false, which ends the tour for good.
 */
#include "game/client/program/frontend/CharacterScreenTour.h"

#include <string>

#include "core/log/LogSystem.h"
#include "core/string/RefWString.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/character/selection/CharacterSelectPanel.h"
#include "game/client/ui/character/selection/screen/CharacterChoiceDialog.h"
#include "game/client/ui/character/selection/screen/CharacterRenameWindow.h"
#include "game/client/ui/character/selection/screen/CharacterScreen.h"
#include "game/client/ui/character/selection/screen/CharacterScreenPorts.h"
#include "game/client/ui/character/selection/screen/CharacterSelectSection.h"
#include "game/client/ui/frontend/CreditsScreen.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/frontend/PregameOverlay.h"

namespace {

// Null without a screen manager and also while another screen is shown, since the cast fails then.
CharacterScreen* ShownCharacterScreen()
{
    UIScreenManager* screens = GetUIScreenManager();
    return screens != nullptr ? dynamic_cast<CharacterScreen*>(screens->GetCurrentScreen()) : nullptr;
}

std::string Narrow(const StringInfo& text)
{
    // Resolve has to succeed before GetText is asked; when either fails the log gets an empty
    // string.
    RefWString wide;
    if (!text.Resolve(true, false) || !text.GetText(wide, false)) return std::string();
    return RefString::FromWideAnsi(wide.CStr()).CStr();
}

std::string Narrow(const std::u16string& text)
{
    return RefString::FromWideAnsi(text.c_str()).CStr();
}

const char* YesNo(bool yes)
{
    return yes ? "yes" : "no";
}

// A dialog the tour opened is closed again, so the next one may open.
void Close(CharacterScreen& screen, std::uint32_t request)
{
    if (request != 0) screen.Ports().CloseDialog(request);
}

} // namespace

// The due time is set to the present, so the first step doesn't wait out an interval. Without an
// element manager nothing is registered and steps run only if RunStep is called directly.
CharacterScreenTour::CharacterScreenTour()
{
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->AddUpdateRequest(this, kFrameUpdate);
        m_listening = true;
    }
    m_due = GetFrontEndData().Now();
}

CharacterScreenTour::~CharacterScreenTour()
{
    if (m_listening)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kFrameUpdate);
}

void CharacterScreenTour::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    // A finished tour stays registered until it is destroyed, so later updates have to be turned
    // away here.
    if (kind != kFrameUpdate || m_next >= kDone) return;
    const double now = GetFrontEndData().Now();
    if (now < m_due) return;
    // The next time counts from this frame, not from the old due time, so a slow frame doesn't
    // make steps bunch up: due at 10.0 but reached at 13.5, one step runs and the next is due at
    // 15.5, not 12.0.
    m_due = now + kStepSeconds;
    if (!RunStep()) m_next = kDone;
}

// The kEnter and kCreditsEnd steps come first because they expect other screens than the character
// screen, whose lookup further down would end the tour.
bool CharacterScreenTour::RunStep()
{
    if (m_next == kEnter) {
        m_next = kDone;
        UIScreenManager* screens = GetUIScreenManager();
        auto* panel = screens != nullptr ? dynamic_cast<CharacterSelectPanel*>(screens->GetCurrentScreen()) : nullptr;
        if (panel == nullptr) return false;
        const bool selected = panel->Select(0);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character screen tour: the selection panel lists %u slots, the first \"%s\"; its enter "
                         "button plays it\n",
                         static_cast<unsigned>(panel->GetItems().size()),
                         panel->GetItems().empty() ? "" : Narrow(panel->GetItems()[0].shownName).c_str());
        // Entering comes after the log has read the panel, and only when slot 0 could be selected.
        // The step returns false even on success, since nothing follows it.
        if (selected) panel->EnterWorld();
        return false;
    }
    if (m_next == kCreditsEnd) {
        // The credits replaced the character screen; a key ends them as it would for the player.
        m_next = kLeave;
        UIScreenManager* screens = GetUIScreenManager();
        auto* credits = screens != nullptr ? dynamic_cast<CreditsScreen*>(screens->GetCurrentScreen()) : nullptr;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character screen tour: the credits %s; a key ends them\n",
                         credits != nullptr ? "scroll" : "did not show");
        if (credits != nullptr) credits->OnUpdateRequest(CreditsScreen::kInputKind, 0);
        // Missing credits are no failure here: kLeave looks for the character screen itself and
        // ends the tour if it isn't shown.
        return true;
    }
    CharacterScreen* screen = ShownCharacterScreen();
    auto* selection =
        screen != nullptr ? dynamic_cast<CharacterSelectSection*>(screen->GetSection(CharacterScreen::kSelection)) : nullptr;
    if (screen == nullptr || selection == nullptr || m_next >= kDone) return false;
    // m_next moves on before the step runs, so a step that breaks out early isn't repeated. The
    // enum's order is the order of play: kCredits is 7, which leaves 8, kCreditsEnd, for the
    // branch above, and kLeave is 9, which leaves 10, kEnter.
    const int step = m_next++;
    switch (step) {
    case kList: {
        // A list still empty after the refresh doesn't stop the tour; the step logs 0 characters
        // with blank fields.
        if (selection->GetRows().empty()) selection->RefreshList();
        const std::vector<CharacterRow>& rows = selection->GetRows();
        if (!rows.empty()) selection->Select(0);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character screen tour: the selection page lists %u characters, the first \"%s\" (race and "
                         "class \"%s\", location \"%s\", %s)\n",
                         static_cast<unsigned>(rows.size()), rows.empty() ? "" : Narrow(rows[0].name).c_str(),
                         rows.empty() ? "" : Narrow(rows[0].detail).c_str(),
                         rows.empty() ? "" : Narrow(rows[0].location).c_str(),
                         !rows.empty() && rows[0].playable ? "playable" : "not playable");
        break;
    }
    case kCamera: {
        // The stage's turn and zoom buttons, as the player presses them.
        UIMessage turn;
        turn.type = CharacterScreen::kPressed;
        turn.targetId = CharacterScreen::kRotateRightButton;
        screen->HandleMessage(turn);
        UIMessage zoom;
        zoom.type = CharacterScreen::kActivated;
        zoom.targetId = CharacterScreen::kZoomInButton;
        screen->HandleMessage(zoom);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character screen tour: the stage camera turns to %.0f degrees and zooms to %.2f (stage "
                         "0x%08X)\n",
                         static_cast<double>(screen->GetYawTarget()), static_cast<double>(screen->GetZoomTarget()),
                         static_cast<unsigned>(screen->GetStage()));
        break;
    }
    case kSidePanels: {
        PregameOverlay& overlay = screen->GetOverlay();
        // These are toggles, so the log asks the panels whether they show instead of assuming it.
        // The panel numbers are those of ProgramPregameOverlayPorts::CreatePanel; panel 1, the
        // options window, is only tested for having been made.
        overlay.ToggleFirstPanel();
        overlay.ToggleSecondPanel();
        UIMessageHandler* plugins = overlay.GetPanel(2);
        UIMessageHandler* entries = overlay.GetPanel(3);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character screen tour: the side panels are open: the plug-in manager's window %s, the file "
                         "entry list %s (the options window made: %s)\n",
                         YesNo(plugins != nullptr && plugins->IsShown()), YesNo(entries != nullptr && entries->IsShown()),
                         YesNo(overlay.GetPanel(1) != nullptr));
        break;
    }
    case kRename: {
        selection->OpenRenameWindow();
        CharacterRenameWindow* window = selection->GetRenameWindow();
        const std::vector<CharacterRow>& rows = selection->GetRows();
        // Leaving the switch still returns true, so without a window or a character the tour goes
        // on to kRenamed.
        if (window == nullptr || rows.empty()) break;
        // The same name is refused with a message; another one the name filter passes is asked
        // about before it would go to the server.
        window->Confirm(rows[0].name);
        const std::uint32_t refused = window->GetMessageRequest();
        Close(*screen, refused);
        window->Confirm(u"Tessa");
        const std::uint32_t asked = window->GetConfirmRequest();
        // The question is taken down before it is answered; Submit below stands for the yes
        // without going through the dialog.
        Close(*screen, asked);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character screen tour: the rename window refuses the same name (%s) and asks before "
                         "renaming to \"Tessa\" (%s)\n",
                         YesNo(refused != 0), YesNo(asked != 0));
        // The player answers yes: the request goes to the server, whose answer comes by the next step.
        if (asked != 0) window->Submit();
        break;
    }
    // Nothing waits for the server here beyond the interval between steps. If its answer is late,
    // the log shows the old name, and a window still open is cancelled so that it doesn't stay up
    // during the later steps.
    case kRenamed: {
        CharacterRenameWindow* window = selection->GetRenameWindow();
        const std::vector<CharacterRow>& rows = selection->GetRows();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character screen tour: the server's answer renames the character: the selection page lists "
                         "\"%s\" (the rename window closed: %s)\n",
                         rows.empty() ? "" : Narrow(rows[0].name).c_str(),
                         YesNo(window != nullptr && !window->IsOpen()));
        if (window != nullptr) {
            Close(*screen, window->GetMessageRequest());
            if (window->IsOpen()) window->Cancel();
        }
        break;
    }
    case kDelete: {
        selection->OpenDeleteDialog();
        const std::uint32_t asked = selection->GetDeleteDialog();
        // The dialog is closed unanswered and its answer made by hand: a collection holding the
        // typed name under kTypedText, given straight to OnDeleteAnswer. The step counts on no
        // listed character being called "Someone else".
        Close(*screen, asked);
        PropertyCollection answer;
        StringInfo typed;
        typed.SetLiteral(RefWString(u"Someone else"), true);
        answer.SetStringInfo(CharacterSelectSection::kTypedText, typed);
        selection->OnDeleteAnswer(answer);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character screen tour: the delete dialog asks for the character's name (%s); another name "
                         "deletes nothing (%u characters listed)\n",
                         YesNo(asked != 0), static_cast<unsigned>(selection->GetRows().size()));
        break;
    }
    case kChoice: {
        // Opened anew, as the page does whenever it lists the characters; it stays up until the
        // tour leaves, so its picture can be taken.
        selection->OpenChoiceDialog();
        const std::uint32_t dialog = selection->GetChoiceDialog();
        const CharacterChoiceDialog* shown = CharacterChoiceDialog::GetFirst();
        // The log needs the dialog object for its rows as well as the request id. If only the
        // object is missing, the request is still closed below.
        if (dialog == 0 || shown == nullptr) {
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "Character screen tour: the choice dialog is not offered (the account keeps all its "
                             "characters)\n");
            Close(*screen, dialog);
            break;
        }
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character screen tour: the choice dialog opens with %u characters to choose from, the first "
                         "\"%s\" (allowance %d)\n",
                         static_cast<unsigned>(shown->GetRows().size()),
                         shown->GetRows().empty() ? "" : Narrow(shown->GetRows()[0].name).c_str(), shown->GetAllowance());
        break;
    }
    case kCredits: {
        UIMessage press;
        press.type = CharacterScreen::kActivated;
        press.targetId = CharacterSelectSection::kCreditsButton;
        // kHandled says only that the section took the press. Whether the credits came up is seen
        // one step later, when kCreditsEnd looks at the shown screen.
        const bool taken = selection->HandleMessage(press) == CharacterScreenSection::kHandled;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character screen tour: the credits button %s\n", taken ? "asks for the credits" : "is not taken");
        break;
    }
    case kLeave:
        // The dialog left open by kChoice is closed through this screen's ports before another
        // screen is asked for; an id of 0 is ignored.
        Close(*screen, selection->GetChoiceDialog());
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Character screen tour: the overlay's mode switch asks for the selection screen\n");
        screen->GetOverlay().RequestOtherScreen();
        break;
    // No step of the enum lands here: kCreditsEnd and kEnter returned above, and kDone was turned
    // away.
    default: return false;
    }
    return true;
}
