// The in-game root's commands, Escape, dialogs and periodic checks.
#include <cstdint>

#include "core/log/LogSystem.h"

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayChildHandler.h"
#include "game/client/ui/roots/gameplay/GamePlayInactivity.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelTable.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"
#include "game/client/ui/blocks/base/OpenWindowsQuery.h"
#include "game/client/ui/roots/gameplay/commands/gmCharacterMenuHandler.h"
#include "game/client/ui/roots/gameplay/gmGamePlayUI.h"

namespace {

constexpr std::uint32_t kAwayFlag = 0x10001715, kAwayKeptFlag = 0x100016EA;
constexpr std::uint32_t kPlayerMode = 0x10002A3A, kPlayerModeFive = 5, kPlayerModeRecord = 0x1000378B;
constexpr std::uint32_t kModeFiveScript = 0x09A50001, kModeRecordScript = 0x017A0016;
constexpr std::uint32_t kClearTargetScript = 0x01D60001;
constexpr std::uint32_t kConfirmAnswerScript = 0x01D60006, kInfoAnswerScript = 0x01290002,
                        kCountdownAnswerScript = 0x01290003, kTimedAnswerScript = 0x01290001;
constexpr std::int32_t kTimedAccepted = 146, kTimedRefused = 147;
constexpr std::uint32_t kGameMenu = 0x1000042A, kEscapeWindowClose = 0x10001E96;
constexpr float kConfirmTimeOut = 15.0f;

// Counts the byte-cycling command across roots, as the game expects it to continue.
std::uint32_t g_cycle = 0;

} // namespace

// Sends the same pair of notices that TogglePanel sends after flipping a panel, for commands that
// do not go through it.
void gmGamePlayUI::FireCloseNotices()
{
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(GamePlayPanelRegistry::kCloseNotice), 0);
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(GamePlayPanelRegistry::kCloseNoticeSecond), 0);
}

void gmGamePlayUI::RunCommand(std::uint32_t command)
{
    if (!m_services.IsCommandEnabled(command)) return;
    const GamePlayCommandRow* row = FindGamePlayCommand(command);
    // A command without a row is taken as a plain panel command, and the registry decides whether
    // anything carries it.
    if (row == nullptr) {
        m_panels.TogglePanel(command);
        return;
    }
    const bool player = m_services.HasLocalPlayer();
    // Rows that need a player stop here; the others can still run without one and test `player`
    // where it matters.
    if (row->needsPlayer && !player) return;
    switch (row->action) {
    case GamePlayCommand::FlipChildElement:
        // The cast gives null for an empty child or one of another type, and the command then does
        // nothing.
        if (auto* child = dynamic_cast<GamePlayChildHandler*>(m_children[1].get())) child->FlipChild(row->argument);
        break;
    case GamePlayCommand::Escape: OnEscape(); break;
    case GamePlayCommand::ToggleLocalFlag: {
        bool value = false;
        // The value starts false, so a read that leaves it untouched makes the toggle write true.
        m_services.GetPlayerBool(row->argument, value);
        m_services.SetPlayerBool(row->argument, !value);
        // The option locks the shortcut bars: they read it again on its change notice, as when
        // the options window changes it.
        ECM_Game82::SendNotice_1000012F();
        break;
    }
    case GamePlayCommand::LeaveWorldScript:
        m_services.RunScript(row->argument);
        m_services.RunRegisteredHandler(1);
        FireCloseNotices();
        break;
    // Only records the request; the session is not ended inside the command.
    case GamePlayCommand::RequestEndSession: m_endSessionRequested = true; break;
    case GamePlayCommand::PlayerScript: m_services.RunPlayerScript(row->argument); break;
    case GamePlayCommand::DefaultWhenShown:
        if (GetShownByte()) m_panels.TogglePanel(command);
        break;
    case GamePlayCommand::ToggleBags:
        m_panels.ToggleBagWindows();
        // ToggleBagWindows sends no notices itself, so they go out here, even when locked bags
        // made it return early.
        FireCloseNotices();
        break;
    case GamePlayCommand::CycleLocalByte: {
        static constexpr std::uint8_t kValues[3] = {0, 1, 255};
        // The counter moves before it is used and starts at 0, so the first three runs write 1,
        // 255 and 0.
        g_cycle = (g_cycle + 1) % 3;
        m_services.SetPlayerByte(row->argument, kValues[g_cycle]);
        break;
    }
    case GamePlayCommand::ToggleHidden:
        // While the hide is forced the command is ignored, and the user's own choice stays as it
        // was.
        if (m_hiddenForced) break;
        m_hiddenByUser = !m_hiddenByUser;
        SetState(!m_hiddenByUser);
        break;
    case GamePlayCommand::Script: m_services.RunScript(row->argument); break;
    case GamePlayCommand::TogglePlayerPanel:
    case GamePlayCommand::TogglePluginManager: {
        FireCloseNotices();
        const GamePlayPanelRole role = row->action == GamePlayCommand::TogglePlayerPanel
                                           ? GamePlayPanelRole::PlayerPanel
                                           : GamePlayPanelRole::PluginManager;
        // The table index doubles as the record index, so records must be added in table order:
        // the player panel is row 27 and is looked up at index 26.
        UIMessageHandlerBase* panel = m_panels.GetController(FindGamePlayPanelRole(role));
        // Hiding is done directly, but opening is left to a notice. The player panel's notice
        // carries the player's instance, so without a player nothing opens.
        if (panel != nullptr && GamePlayPanelRegistry::IsControllerShown(*panel))
            panel->SetState(false);
        else if (row->action == GamePlayCommand::TogglePluginManager)
            ECM_Game78::SendNotice_10000410();
        else if (player)
            ECM_Game75::SendNotice_10000060(m_services.PlayerInstance());
        break;
    }
    case GamePlayCommand::ModeScript: {
        std::uint32_t mode = 0;
        DID record = InvalidDID;
        // Mode 5 wins over a record; a player with neither runs no script.
        if (m_services.GetPlayerEnum(kPlayerMode, mode) && mode == kPlayerModeFive)
            m_services.RunPlayerScript(kModeFiveScript);
        else if (m_services.GetPlayerDID(kPlayerModeRecord, record) && record != InvalidDID)
            m_services.RunPlayerScript(kModeRecordScript, record);
        break;
    }
    case GamePlayCommand::FireNotice:
        // Every argument but 0x1000043D sends the second notice, so a row with a third argument
        // would need its own branch.
        if (row->argument == 0x1000043D)
            ECM_Game15::SendNotice_1000043D();
        else
            ECM_Game15::SendNotice_10000452();
        break;
    }
}

// Works down a list of cases in a fixed order: ground targeting, open dialogs, the escape window,
// other open windows, then a pending operation. Each of these returns, so what comes after it is
// untouched by that press. Only when none applies are the target, the hidden root and the game
// menu notice reached.
void gmGamePlayUI::OnEscape()
{
    if (!m_services.HasLocalPlayer() || m_theater != nullptr) return;
    if (m_services.IsGroundTargeting()) {
        ECM_Game02::SendNotice_10000443();
        return;
    }
    if (m_services.IsUIDialogShown()) {
        // The dialogs close only if none waits for an answer: the countdown and info slots must be
        // 0, and the message in its slot must not be the dialog now shown. With number 12 in the
        // countdown slot, closes is false and the dialogs stay. Either way the press ends here.
        const std::uint32_t message = GetDialogNumber(GamePlayDialogSlot::Message);
        const bool closes = GetDialogNumber(GamePlayDialogSlot::Countdown) == 0 &&
                            GetDialogNumber(GamePlayDialogSlot::Info) == 0 &&
                            !(message != 0 && m_services.IsShownDialog(message));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmGamePlayUI: Escape: %s\n",
                         closes ? "closing the open dialogs" : "a dialog that waits for its answer is open");
        if (closes) m_services.CloseAllUIDialogs();
        return;
    }
    HideContextMenu();
    const auto shown = [this](GamePlayPanelRole role) {
        // The escape probe is row 88, so its index is 87. With the 87 records of rows 1 to 87 in
        // place that is past the end, and the lookup turns to the probe kept apart from them.
        const std::uint32_t index = FindGamePlayPanelRole(role);
        UIMessageHandlerBase* panel =
            index < m_panels.GetPanelCount() ? m_panels.GetController(index) : m_panels.GetEscapeProbe();
        return panel != nullptr && GamePlayPanelRegistry::IsControllerShown(*panel);
    };
    if (shown(GamePlayPanelRole::EscapeWindow)) {
        ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kEscapeWindowClose), 0);
        return;
    }
    // The controller that owns the game windows stays shown while the game is played: it reports
    // open while one of its windows is.
    const auto reportsOpen = [&](GamePlayPanelRole role) {
        const std::uint32_t index = FindGamePlayPanelRole(role);
        UIMessageHandlerBase* panel = index < m_panels.GetPanelCount() ? m_panels.GetController(index) : nullptr;
        if (panel == nullptr) return false;
        // A panel that cannot answer for its windows is judged by its own shown state instead.
        if (const auto* windows = dynamic_cast<const OpenWindowsQuery*>(panel)) return windows->AnyWindowOpen();
        return GamePlayPanelRegistry::IsControllerShown(*panel);
    };
    const gmCharacterMenuHandler* menu = gmCharacterMenuHandler::GetInstance();
    const bool menuOpen = menu != nullptr && GamePlayPanelRegistry::IsControllerShown(*menu);
    // Each source is read into its own variable, not short-circuited, because the log line below
    // reports all five.
    const bool windowsOpen = reportsOpen(GamePlayPanelRole::EscapeOpenA);
    const bool panelsOpen = m_panels.AnyPanelOpen();
    const bool probeOpen = shown(GamePlayPanelRole::EscapeProbe);
    const bool linesOpen = shown(GamePlayPanelRole::MessageLines);
    const bool open = menuOpen || windowsOpen || panelsOpen || probeOpen || linesOpen;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "gmGamePlayUI: Escape: %s (menu %d, game windows %d, panels %d, rolls %d, message lines %d)\n",
                     open ? "closing the open windows" : "nothing open", menuOpen, windowsOpen, panelsOpen,
                     probeOpen, linesOpen);
    if (open) {
        // The notice goes first, so panels that react to it can close in their own way;
        // CloseOpenPanels then calls SetState only on closable ones still shown.
        ECM_Game06::SendNotice_1000004D(0, 0);
        m_panels.CloseOpenPanels();
        return;
    }
    // A pending operation uses up the press: target, root and menu are left alone.
    if (m_services.HasPendingOperation()) return;
    // The target is tested before the hidden root, so with both present the target is cleared and
    // the root stays hidden. A forced hide is not lifted here.
    if (const std::uint64_t target = m_services.PlayerTarget(); target != 0) {
        m_services.RunPlayerScript(kClearTargetScript, static_cast<std::int64_t>(target));
    } else if (!GetShownByte() && !m_hiddenForced) {
        // Resetting the user's flag keeps ToggleHidden in step: its next run hides the root
        // instead of showing it again.
        m_hiddenByUser = false;
        SetState(true);
    }
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(kGameMenu), 0);
}

void gmGamePlayUI::PeriodicChecks()
{
    const double now = m_services.Now();
    if (now < m_nextPeriodicCheck) return;
    // The next check counts from this call, so missed ones are not made up: a call at 10.0 sets
    // 11.0, one at 10.4 returns early, and one at 12.3 sets 13.3.
    m_nextPeriodicCheck = now + 1.0;
    if (IdleTimeoutReached()) {
        // The flag lets the action run once per idle stretch; it is armed again when a check finds
        // the limit no longer reached.
        if (!m_idleWarned) {
            m_idleWarned = true;
            gameplay_inactivity::RunInactivityAction(m_services);
        }
    } else {
        m_idleWarned = false;
    }
    bool kept = false;
    if (AwayTimeoutReached()) {
        if (!m_awayMarked) {
            // Set whether or not the player's flag is written below, so the properties are read
            // once per away stretch and not at every check.
            m_awayMarked = true;
            if (!m_services.GetPlayerBool(kAwayKeptFlag, kept) || !kept) m_services.SetPlayerBool(kAwayFlag, true);
        }
    } else if (m_awayMarked) {
        bool away = false;
        if (m_services.GetPlayerBool(kAwayKeptFlag, kept) && kept && m_services.GetPlayerBool(kAwayFlag, away) && away)
            m_services.SetPlayerBool(kAwayFlag, false);
        m_awayMarked = false;
    }
}

bool gmGamePlayUI::IdleTimeoutReached()
{
    // Both limits share one test and differ only in the function passed to supply the seconds.
    return gameplay_inactivity::LimitReached(m_services, &gameplay_inactivity::IdleLimitSeconds);
}

bool gmGamePlayUI::AwayTimeoutReached()
{
    return gameplay_inactivity::LimitReached(m_services, &gameplay_inactivity::AwayLimitSeconds);
}

// Common path of the Show methods: the opener selects a row that gives the dialog's kind, its slot
// and whether it is listed. A slot holds one dialog number, with 0 for free, so a request for a
// busy slot is refused. ListOnly dialogs take no slot and can be open several at a time.
bool gmGamePlayUI::OpenDialog(GamePlayDialogOpener opener, GamePlayDialogRequest request)
{
    const GamePlayDialogRow& row = FindGamePlayDialog(opener);
    // ListOnly is not used as an index. The reference is bound to the Message slot only to have a
    // target, and the tests on row.slot keep that slot from being read or written.
    std::uint32_t& slot =
        m_dialogs[static_cast<int>(row.slot == GamePlayDialogSlot::ListOnly ? GamePlayDialogSlot::Message : row.slot)];
    if (row.slot != GamePlayDialogSlot::ListOnly && slot != 0) return false;
    request.kind = row.kind;
    const std::uint32_t number = m_services.ShowDialog(request);
    // Zero means no dialog was shown; nothing is recorded, so the slot stays free for another try.
    if (number == 0) return false;
    if (row.slot != GamePlayDialogSlot::ListOnly) slot = number;
    if (row.listed) m_dialogList.push_back(number);
    return true;
}

bool gmGamePlayUI::ShowConfirmDialog(const void* value)
{
    return OpenDialog(GamePlayDialogOpener::ShowConfirmDialog, {.object = value, .timeOut = kConfirmTimeOut});
}

bool gmGamePlayUI::ShowTimedMessage(const void* text, float seconds)
{
    // Tested before the end time and text are stored, because a refused call would otherwise
    // overwrite those of the countdown already open.
    if (GetDialogNumber(GamePlayDialogSlot::Countdown) != 0) return false;
    m_countdownEnd = m_services.Now() + seconds;
    m_countdownText = text;
    return OpenDialog(GamePlayDialogOpener::ShowTimedMessage, {.object = text, .seconds = seconds, .countdown = true});
}

bool gmGamePlayUI::ShowValueDialog(const void* value, float seconds)
{
    return OpenDialog(GamePlayDialogOpener::ShowValueDialog, {.object = value, .timeOut = seconds});
}

bool gmGamePlayUI::ShowCountdownDialog(const void* value)
{
    // The rest of the running countdown becomes the timeout: 20 seconds begun at 100.0 end at
    // 120.0, so a call at 113.0 passes 7.0.
    const auto left = static_cast<float>(m_countdownEnd - m_services.Now());
    return OpenDialog(GamePlayDialogOpener::ShowCountdownDialog, {.object = value, .timeOut = left});
}

bool gmGamePlayUI::ShowMessageDialog(const void* text)
{
    return OpenDialog(GamePlayDialogOpener::ShowMessageDialog, {.object = text});
}

bool gmGamePlayUI::ShowNoticeDialog(const void* text, bool flag)
{
    return OpenDialog(GamePlayDialogOpener::ShowNoticeDialog, {.object = text, .flag = flag});
}

void gmGamePlayUI::RecvNotice_100001AB(NoticeObject* text, std::int32_t seconds)
{
    ShowTimedMessage(text, static_cast<float>(seconds));
}

void gmGamePlayUI::RecvNotice_100001F1(NoticeObject* value, std::int32_t seconds)
{
    ShowValueDialog(value, static_cast<float>(seconds));
}

void gmGamePlayUI::RecvNotice_1000005E(NoticeObject* value)
{
    // The flag is up only during the close. An answer delivered inside that call still runs the
    // element script and clears the slot, but does not run kTimedAnswerScript. m_countdownEnd is
    // left alone, since ShowCountdownDialog works out its timeout from it.
    m_pendingClose = true;
    if (const std::uint32_t countdown = GetDialogNumber(GamePlayDialogSlot::Countdown); countdown != 0)
        m_services.CloseDialog(countdown);
    m_pendingClose = false;
    ShowCountdownDialog(value);
}

void gmGamePlayUI::RecvNotice_00000012()
{
    m_services.CloseAllUIDialogs();
}

void gmGamePlayUI::RecvNotice_00000002(std::uint32_t description)
{
    m_services.ShowDescribedDialog(description);
}

void gmGamePlayUI::RecvNotice_00000014(std::uint32_t value)
{
    m_services.CloseDialogsMatching(value);
}

void gmGamePlayUI::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    GamePlayDialogAnswer read;
    // An answer that cannot be read is dropped, and the slots keep their numbers.
    if (m_services.ReadDialogAnswer(request, properties, read)) OnDialogAnswer(request, read);
}

// Finds which slot holds the answered dialog's number and acts by the answer's kind. Clearing the
// slot is what lets OpenDialog use it again, so a new branch for a slotted dialog must do the
// same.
void gmGamePlayUI::OnDialogAnswer(std::uint32_t request, const GamePlayDialogAnswer& answer)
{
    // Zero marks a free slot, so a zero request would otherwise match whichever slot is empty.
    if (request == 0) return;
    auto is = [&](GamePlayDialogSlot slot) { return GetDialogNumber(slot) == request; };
    auto clear = [&](GamePlayDialogSlot slot) { SetDialogNumber(slot, 0); };
    if (answer.kind == 2) {
        if (is(GamePlayDialogSlot::Confirm)) {
            m_services.RunPlayerScript(kConfirmAnswerScript, answer.confirmed ? 1 : 0);
            clear(GamePlayDialogSlot::Confirm);
        } else if (is(GamePlayDialogSlot::LogoutPrompt)) {
            // Dropped for either answer; a yes then sets the two flags below, while a no leaves
            // them as they were.
            m_sessionEnding = false;
            if (answer.confirmed) {
                m_quitting = true;
                m_endSessionRequested = true;
            }
            clear(GamePlayDialogSlot::LogoutPrompt);
        } else if (is(GamePlayDialogSlot::Info)) {
            if (answer.confirmed) m_services.RunPlayerScript(kInfoAnswerScript);
            clear(GamePlayDialogSlot::Info);
        } else if (is(GamePlayDialogSlot::CountdownAnswer)) {
            m_services.RunPlayerScript(kCountdownAnswerScript, answer.confirmed ? 1 : 0);
            clear(GamePlayDialogSlot::CountdownAnswer);
            // A refusal brings the timed message back for the time left: refused at 113.0 with the
            // end at 120.0, it reopens for 7 seconds. Once the end has passed, nothing is shown.
            const double left = m_countdownEnd - m_services.Now();
            if (!answer.confirmed && left > 0.0) ShowTimedMessage(m_countdownText, static_cast<float>(left));
        }
    } else if (answer.kind == 3) {
        if (is(GamePlayDialogSlot::ChargenPrompt)) {
            // Freed before leaving, so LeaveToChargen does not find the prompt's number still in
            // its slot.
            clear(GamePlayDialogSlot::ChargenPrompt);
            LeaveToChargen();
        }
        // Runs for each answer of this kind, and does nothing for a number that is not listed.
        std::erase(m_dialogList, request);
    } else if (answer.kind == 0x10000002) {
        // Any value other than the two accepted ones counts as a refusal, which passes 147 to the
        // script instead of 146.
        const bool accepted =
            answer.timedAnswer == kTimedAnswersAccepted[0] || answer.timedAnswer == kTimedAnswersAccepted[1];
        m_services.RunScript(kScriptElementClick, accepted ? kTimedAccepted : kTimedRefused);
        if (!m_pendingClose) m_services.RunPlayerScript(kTimedAnswerScript, request, accepted ? 1 : 0);
        clear(GamePlayDialogSlot::Countdown);
    }
}
