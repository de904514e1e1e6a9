/*
 * Runs the in-world interface: builds its panels, keeps it down during portal space, and routes
 * commands, notices and dialog answers. Leaving portal space needs both m_gameReady and
 * m_clientReady, which are set by different notices in either order, and whichever comes second
 * calls ExitPortalSpace. An active entry script or a busy theater makes that call return false,
 * and a later cancel or scenes-done notice tries again. SetState is where requests to show or hide
 * the interface meet the rules of portal space, session end and open questions. Dialogs are
 * tracked by request id, with 0 for none, and an answer finds its field through that id.
 */
#include "game/client/ui/roots/pvp/screen/gmPVPGameplayUI.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/PropertyType.h"
#include "game/client/ui/blocks/services/PluginServicesPort.h"
#include "core/string/NameHash.h"
#include "game/client/ui/roots/pvp/screen/EntityListPanel.h"
#include "game/client/ui/roots/pvp/screen/GameplaySessionHandler.h"
#include "game/client/ui/roots/pvp/screen/ToggleWindowHandler.h"
#include "game/client/ui/lcd/gmUILCD_StatusScreen.h"
#include "game/client/ui/lcd/gmUILCD_TextScreen.h"
#include "game/client/ui/roots/gameplay/commands/GamePlayCommandTable.h"
#include "game/client/ui/roots/gameplay/GamePlayInactivity.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"
#include "game/client/ui/roots/gameplay/camera/gmCameraModeHandler.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayStandInPanel.h"
#include "game/client/ui/roots/gameplay/gmGamePlayUI.h"
#include "game/client/ui/social/panels/SocialPanelHelper.h"

namespace {

// The most recently constructed root. The destructor clears it only while it still names the dying
// object, so an older root destroyed late does not wipe out a newer one.
gmPVPGameplayUI* g_pvpInstance = nullptr;

constexpr std::uint32_t kUpdateEvery = 7, kUpdateCommand = 6, kUpdateTwo = 2, kUpdateThree = 3, kUpdateFive = 5;
constexpr std::uint32_t kPanelsReadyHandler = 0x10000001;
// The player's away flag and the flag that keeps it from being set by idleness.
constexpr std::uint32_t kAwayKeptFlag = 0x100016EA, kAwayFlag = 0x10001715;
// The deadline dialog's activity: a data id of the game's map.
constexpr std::uint32_t kActivityKey = 0x100000EE, kActivityMapSelector = 10;

void Log(const char* text)
{
    // The text goes in as an argument and not as the format, so a percent sign in it is printed as
    // it stands.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s", text);
}

// 8-bit teleport stamps: newer when ahead by 1 to 127.
bool IsStampAhead(std::uint8_t stamp, std::uint8_t current)
{
    // The subtraction wraps at 256, so the order survives an overflow of the counter. Stamp 2
    // against current 250 gives 8, which is ahead; stamp 250 against 2 gives 248, which is behind.
    // Equal stamps give 0 and do not count as ahead.
    const auto forward = static_cast<std::uint8_t>(stamp - current);
    return forward >= 1 && forward <= 127;
}

} // namespace

gmPVPGameplayUI::gmPVPGameplayUI() : m_services(GetGamePlayUIServices())
{
    // Set before any panel is built, so GetInstance already answers to code that runs during the
    // construction.
    g_pvpInstance = this;
    m_services.StopFrontEndSound(2.0f);
    ApplyStoredLayoutName(u"Default");
    m_sessionHandler = std::make_unique<GameplaySessionHandler>(this);
    m_cameraMode = std::make_unique<gmCameraModeHandler>(this);
    m_services.SetInGameInput(true);
    m_mainElement = CreateElementFromMappedLayout(kMainLayoutKey, kMainElement);
    BuildBoundPanels();
    m_socialHelper = std::make_unique<SocialPanelHelper>();
    m_services.RunRegisteredHandler(kPanelsReadyHandler);
    // The in-world UI starts the keyboard display's character page.
    ActivateLCDScreen(gmUILCD_StatusScreen::kKind);

    // The order the session's notices are heard in; the list keeps it for the log and the tests.
    const auto on = [this](auto subscribe, std::uint32_t id) {
        // The lambda passed in fixes the notice family. The list keeps the id alone, so it cannot
        // tell which family an entry came from.
        subscribe(id);
        m_subscriptions.push_back(id);
    };
    const auto physics = [this](std::uint32_t id) { ECM_Physics::Subscribe(id, this); };
    const auto scenes = [this](std::uint32_t id) { ECM_Game94::Subscribe(id, this); };
    const auto game15 = [this](std::uint32_t id) { ECM_Game15::Subscribe(id, this); };
    const auto client = [this](std::uint32_t id) { ECM_Client::Subscribe(id, this); };
    const auto game02 = [this](std::uint32_t id) { ECM_Game02::Subscribe(id, this); };
    const auto session = [this](std::uint32_t id) { ECM_Game58::Subscribe(id, this); };
    const auto plugin = [this](std::uint32_t id) { ECM_Plugin::Subscribe(id, this); };
    const auto text = [this](std::uint32_t id) { ECM_Text::Subscribe(id, this); };
    const auto logon = [this](std::uint32_t id) { ECM_Session::Subscribe(id, this); };
    on(physics, ECM_Physics::kId_00000024);
    on(physics, ECM_Physics::kId_PlayerReadyToEnterWorld);
    on(scenes, ECM_Game94::kId_10000079);
    on(scenes, ECM_Game94::kId_100001E7);
    on(game15, ECM_Game15::kId_10000187);
    on(game15, ECM_Game15::kId_100000C9);
    on(game15, ECM_Game15::kId_10000123);
    on(game15, ECM_Game15::kId_100000F3);
    on(client, ECM_Client::kId_00000015);
    on(game15, ECM_Game15::kId_10000040);
    on(game15, ECM_Game15::kId_10000152);
    on(game15, ECM_Game15::kId_100001CF);
    on(game02, ECM_Game02::kId_100001AB);
    on(game02, ECM_Game02::kId_1000005E);
    on(game02, ECM_Game02::kId_100001F1);
    on(physics, ECM_Physics::kId_NextFrameDrawn);
    on(client, ECM_Client::kId_00000002);
    on(client, ECM_Client::kId_00000014);
    on(game15, ECM_Game15::kId_1000024B);
    on(game15, ECM_Game15::kId_1000024C);
    on(game15, ECM_Game15::kId_1000024A);
    on(session, ECM_Game58::kId_10000382);
    on(session, ECM_Game58::kId_100001B2);
    on(text, ECM_Text::kId_00000005);
    on(plugin, ECM_Plugin::kId_000000CB);
    on(logon, ECM_Session::kId_LoginFinished);
    on(client, ECM_Client::kId_00000012);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmPVPGameplayUI: listening to %u session notices\n",
                     static_cast<unsigned>(m_subscriptions.size()));
    BuildPanels();
    GetUIFrameworkServices().RegisterInput(this, kInputKind);

    // Kinds three and five are left out here; AttachToPlayer requests them, because their work
    // concerns a player's data.
    if (UIElementManager* manager = GetUIElementManager())
        for (std::uint32_t kind : {kUpdateEvery, kUpdateCommand, kUpdateTwo})
            manager->AddUpdateRequest(this, kind);

    // World entry: the interface stays down until the scene's portal space is left.
    SetState(false);
    // The answer to this request is the NextFrameDrawn notice, which sets m_clientReady. Without
    // the request the first portal space would have to wait for a PlayerReadyToEnterWorld notice
    // to ask for the frame.
    m_services.RequestNextFrameDrawn();
    // Raised before the scene starts. While it is up, ExitPortalSpace runs the scene start script
    // and goes no further, so the interface cannot appear until the cancel notice or the
    // scenes-done notice lowers it.
    m_sceneScriptActive = true;
    EnterPortalSpace(m_services.TakeInitialScene());
    // A player already there is a login already finished, which no notice will announce again.
    if (m_services.HasLocalPlayer()) AttachToPlayer(m_services.LocalPlayer());
    m_services.SendPendingInstance();
    // The root hears what happens to the interface's root element.
    UIElementManager* manager = GetUIElementManager();
    if (manager != nullptr && manager->GetRootElement() != nullptr) manager->GetRootElement()->AddObserver(this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "gmPVPGameplayUI: created; %u panels, %u panel kinds, %u bound panels, main element %s, "
                     "session element %s; portal space %s\n",
                     static_cast<unsigned>(m_panels.GetPanelCount()), static_cast<unsigned>(m_panels.GetKeyCount()),
                     static_cast<unsigned>(m_panels.GetElementCount()), m_mainElement != nullptr ? "made" : "missing",
                     m_sessionHandler->GetElement() != nullptr ? "shown" : "missing",
                     m_inPortalSpace ? "entered" : "not entered");
}

// The argument is the name to fall back on. A stored name replaces it when it is not empty and
// differs from the default layout's name, ignoring case; otherwise no skin is activated and the
// argument itself is recorded.
void gmPVPGameplayUI::ApplyStoredLayoutName(std::u16string name)
{
    std::u16string stored;
    if (m_services.StoredLayoutName(stored) && !stored.empty()) {
        const std::u16string fallback = m_services.DefaultLayoutName();
        // The lengths are compared first because the counted comparison looks at only as many
        // characters as the stored name has. Without this test a stored "Def" would match a
        // default of "Default" on its first three characters and be dropped.
        const bool same = stored.size() == fallback.size() &&
                          EqualsNoCaseCounted(stored.c_str(), fallback.c_str(), static_cast<std::uint32_t>(stored.size()));
        if (!same) {
            // The stored name is taken before the skin is tried, so m_layoutName ends up holding
            // it even when no loaded skin answers to it.
            name = stored;
            if (UIElementManager* manager = GetUIElementManager()) {
                const bool applied = manager->ActivateUserSkin(RefWString(name.c_str()));
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "gmPVPGameplayUI: the character's layout %s (%u characters)\n",
                                 applied ? "is applied" : "names no loaded user skin",
                                 static_cast<unsigned>(name.size()));
            }
        }
    }
    m_layoutName = std::move(name);
}

// Creates a controller per table row and hands it to the registry. Row order matters:
// TogglePanelForCommand stops at the first usable record for a command, so of two rows with the
// same command the earlier one answers.
void gmPVPGameplayUI::BuildPanels()
{
    unsigned standIns = 0;
    for (const GamePlayPanelRow& row : kPvpPanels) {
        const std::string_view name = row.className;
        std::unique_ptr<UIMessageHandlerBase> panel;
        if (name == "ToggleWindowHandler")
            panel = std::make_unique<ToggleWindowHandler>(this);
        else if (name == "EntityListPanel")
            panel = std::make_unique<EntityListPanel>(this);
        else
            panel = m_services.CreatePanel(row, this);
        // Must be tested before the next line moves the pointer away and leaves it empty.
        if (dynamic_cast<GamePlayStandInPanel*>(panel.get()) != nullptr) ++standIns;
        m_panels.AddPanel(std::move(panel), row.command, row.closable, row.openableByKey, row.key);
    }
    // The rows no controller is known for stay hidden stand-ins; the log names how many.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmPVPGameplayUI: %u of its panels are stand-ins\n", standIns);
}

// Reads the bound-panels layout as a list: its entries are examined as descriptions first, and
// real elements are made just for the marked ones. An absent mapping or a layout that does not
// load leaves the interface without bound panels and is not treated as an error.
void gmPVPGameplayUI::BuildBoundPanels()
{
    DID did = InvalidDID;
    if (!TryLookupMappedDID(kLayoutMapSelector, kBoundPanelsLayoutKey, did) || did == InvalidDID) return;
    LayoutDesc* layout = LoadLayout(did);
    if (layout == nullptr) return;
    for (auto it = layout->elements.Begin(); it != layout->elements.End(); ++it) {
        const ElementDesc* entry = it.GetNode()->value;
        bool bound = false;
        // An entry needs an id, the bound property and a true value in it; a property that is
        // present but false skips the entry as well.
        if (entry == nullptr || entry->elementId == 0 || !entry->properties.GetBool(kBoundEntry, bound) || !bound)
            continue;
        bool independent = false, independentAlt = false;
        entry->properties.GetBool(kBoundIndependent, independent);
        entry->properties.GetBool(kBoundIndependentAlt, independentAlt);
        UIElement* element = CreateElementFromMappedLayout(kBoundPanelsLayoutKey, entry->elementId);
        if (element != nullptr) m_panels.AddElement(element, independent, independentAlt);
    }
    // Gives back the layout taken by LoadLayout. The elements were created through the mapped key,
    // so they do not use this reference. An early return added inside the loop would have to
    // release it too.
    layout->Release();
}

gmPVPGameplayUI::~gmPVPGameplayUI()
{
    // Comes first so that the teardown below does not have to deal with further server messages.
    m_services.StopAcceptingServerMessages();
    GetUIFrameworkServices().UnregisterInput(this, kInputKind);
    // Lists all five kinds, including the two that AttachToPlayer adds later. A new kind requested
    // anywhere in this class belongs in this list too, or the manager would keep a request for a
    // destroyed object.
    if (UIElementManager* manager = GetUIElementManager())
        for (std::uint32_t kind : {kUpdateEvery, kUpdateCommand, kUpdateTwo, kUpdateThree, kUpdateFive})
            manager->RemoveUpdateRequest(this, kind);
    m_services.SetInGameInput(false);
    m_services.CloseAllUIDialogs();
    for (std::uint32_t request : m_openDialogs) m_services.CloseDialog(request);
    m_panels.CloseAllPanels();
    DetachAll();
    // These explicit resets fix the order of destruction. Left to the automatic member cleanup,
    // the four objects would go after this body has ended, and so after the main element is
    // destroyed below, in the reverse order of their declaration.
    m_sessionHandler.reset();
    m_cameraMode.reset();
    m_theater.reset();
    m_socialHelper.reset();
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->ClearSetEntries();
        // Undoes the AddSetEntry made in AttachToPlayer, under the same kind-two test. The script
        // is asked again for the entry, since its id is not stored here; 0 means there is none.
        if (m_services.HasLocalPlayer() && m_services.PlayerPassesKindTwo())
            if (const std::uint32_t entry = m_services.ScriptSetEntry()) manager->RemoveSetEntry(entry);
    }
    if (m_mainElement != nullptr) DestroyElement(m_mainElement);
    if (g_pvpInstance == this) g_pvpInstance = nullptr;
}

gmPVPGameplayUI* gmPVPGameplayUI::GetInstance()
{
    return g_pvpInstance;
}

UIMainFramework* gmPVPGameplayUI::Create()
{
    // Gives null when the object's own memory cannot be had. Allocations made inside the
    // constructor, such as those of make_unique, can still throw.
    return new (std::nothrow) gmPVPGameplayUI();
}

// Returns whether portal space was entered, not whether the scene plays, since the result of
// PlayScenes is dropped. It refuses when both ready flags are up, so a caller that wants a new
// entry must lower one first, as RecvNotice_10000123 does with m_gameReady.
bool gmPVPGameplayUI::EnterPortalSpace(DID scene)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmPVPGameplayUI::EnterPortalSpace: scene: 0x%08X\n", scene);
    if (scene == InvalidDID || (m_gameReady && m_clientReady) || !m_services.HasElementManager()) return false;
    m_savedFocus = m_services.FocusedElement();
    // The id is kept beside the pointer because the element may be destroyed during the scenes;
    // ExitPortalSpace_Done checks the pair before it uses the pointer.
    if (m_savedFocus != nullptr) m_savedFocusId = m_savedFocus->GetElementID();
    // Raised before PlayScenes, whose SetState(false) then takes the portal-space branch and
    // leaves the panels' own states untouched.
    m_inPortalSpace = true;
    PlayScenes(scene);
    return true;
}

// True means that a new theater was made. Restarting an existing one returns false, as does a
// scene that fails to load, so false alone does not mean failure.
bool gmPVPGameplayUI::PlayScenes(DID scene)
{
    SetState(false);
    m_services.SetTheaterSoundFlag(true);
    if (!m_services.LoadScene(scene)) return false;
    if (m_theater != nullptr) {
        m_theater->Restart(scene);
        // Without an active entry script a restart drops the by-script mark. The scenes-done
        // notice then leaves portal space or deletes the theater instead of running the
        // scenes-done script.
        if (!m_sceneScriptActive) m_scenesByScript = false;
        return false;
    }
    m_theater = m_services.CreateTheater(this, scene);
    return m_theater != nullptr;
}

// Returns true once portal space has really been left. Three gates come in order: both ready
// flags, the entry script, and a theater that is still busy. A false from any of them leaves
// m_inPortalSpace set, so the call can be repeated by a later notice.
bool gmPVPGameplayUI::ExitPortalSpace()
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmPVPGameplayUI::ExitPortalSpace: game: %s, client: %s\n",
                     m_gameReady ? "ready" : "not ready", m_clientReady ? "ready" : "not ready");
    // Tested here as well as in the ready notices, because the cancel and scenes-done handlers
    // call without looking at the flags.
    if (!m_gameReady || !m_clientReady) {
        Log("gmPVPGameplayUI::ExitPortalSpace: Not Ready.\n");
        return false;
    }
    // The entry scene's script decides when the world is ready; it cancels the scene then.
    if (m_sceneScriptActive) {
        // The script flag is not lowered here, so each further call while it is up runs the start
        // script again.
        m_services.RunScript(gmGamePlayUI::kScriptSceneStart);
        return false;
    }
    if (m_theater != nullptr) {
        // A busy theater is not destroyed under its running scene. The scenes-done notice brings
        // control back here.
        if (m_theater->IsBusy()) {
            Log("gmPVPGameplayUI::ExitPortalSpace: waiting for theatrics to complete...\n");
            return false;
        }
        m_theater.reset();
        m_services.SetTheaterSoundFlag(false);
    }
    // Must be lowered before ExitPortalSpace_Done, whose SetState(true) would otherwise be turned
    // into a hide by the portal-space branch.
    m_inPortalSpace = false;
    ExitPortalSpace_Done();
    return true;
}

void gmPVPGameplayUI::ExitPortalSpace_Done()
{
    Log("gmPVPGameplayUI::ExitPortalSpace_Done: called.\n");
    // m_hidden is the player's own choice from the toggle command. An interface hidden that way
    // stays hidden after the portal.
    if (!m_hidden) SetState(true);
    ECM_Game02::SendNotice_100000B0();
    m_services.SendPortalSpaceExited();
    // The focus comes back only to an element that still exists under its id.
    if (m_savedFocus != nullptr && m_services.HasElementManager()) {
        if (m_services.HoldsElement(m_savedFocusId, m_savedFocus)) m_services.SetFocus(m_savedFocus);
        m_savedFocus = nullptr;
        m_savedFocusId = 0;
    }
}

void gmPVPGameplayUI::EndSession()
{
    Log("gmPVPGameplayUI::EndSession: called.\n");
    if (m_sessionEnding) return;
    // Raised before the script runs, so a second request that arrives during the steps below
    // returns at once. While it is up, SetState outside portal space no longer changes what is
    // shown.
    m_sessionEnding = true;
    // Leaving the world brings the keyboard display's plain page back.
    ActivateLCDScreen(gmUILCD_TextScreen::kKind);
    m_services.RunScript(kScriptEndSession);
    m_services.RunRegisteredHandler(1);
    m_services.UnloadAllPlugins();
    m_services.RequestFlowPanel(kEndScreen);
}

void gmPVPGameplayUI::LeaveWorld()
{
    // The notices about properties choose the next screen in advance. If both flags are set,
    // screen 11 wins over screen 12. Open dialogs are closed only on the default way to the
    // chargen screen.
    std::uint32_t next = kChargenScreen;
    if (m_leaveToScreen11) {
        next = kNextScreen11;
    } else if (m_leaveToScreen12) {
        next = kNextScreen12;
    } else {
        m_services.CloseAllUIDialogs();
    }
    ActivateLCDScreen(gmUILCD_TextScreen::kKind);
    m_services.UnloadAllPlugins();
    m_services.RequestFlowPanel(next);
}

// Applies a request to show or hide, subject to rules tested in order: portal space forces hidden,
// an ending session freezes the state, and an open deadline or timed question forces shown. Only a
// request that passes all three reaches the main element and the panels.
void gmPVPGameplayUI::SetState(bool shown)
{
    if (!m_services.HasElementManager()) return;
    // The manager hears the requested state, even when a rule below overrides it.
    m_services.TellManagerState(shown);
    if (m_inPortalSpace) {
        // The request is not remembered. A show asked for in portal space is lost, which is why
        // ExitPortalSpace_Done asks again.
        UIMainFramework::SetState(false);
        return;
    }
    if (m_sessionEnding) return;
    // A deadline or timed question on screen keeps the interface up.
    if (m_deadlineDialog != 0 || m_timedConfirmDialog != 0) {
        UIMainFramework::SetState(true);
        return;
    }
    UIMainFramework::SetState(shown);
    // Read back from the framework instead of reusing the argument, so the main element and the
    // panels follow the state that was actually kept.
    const bool active = GetShownByte();
    if (m_mainElement != nullptr) m_mainElement->SetVisible(active);
    m_panels.FollowRootState(active);
}

void gmPVPGameplayUI::OnUpdate(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == kUpdateEvery) {
        // The end-session command and RecvNotice_10000382 only raise this flag. The teardown then
        // starts from an update and not from inside the command or notice being handled.
        if (m_endSessionPending) {
            EndSession();
            m_endSessionPending = false;
        }
        const double now = m_services.Now();
        if (now >= m_nextIdleCheck) {
            // The next check is counted from now, not from the time that was due. After a stall
            // there is one check and no catching up: due at 10.0 but reached at 13.4, the next is
            // at 14.4.
            m_nextIdleCheck = now + 1.0;
            IdleChecks();
        }
    } else if (kind == kUpdateCommand) {
        // For this kind of update the argument carries the command id.
        RunCommand(static_cast<std::uint32_t>(argument));
    } else if (kind == kUpdateFive) {
        if (m_services.HasLocalPlayer()) m_services.OfferPlayerData();
    } else if (kind == kUpdateThree) {
        // Nothing is offered while the world is not there.
        if (!m_inPortalSpace && m_services.OfferEmptyRecord() && m_services.HasLocalPlayer())
            m_services.ApplyOfferedRecord();
    }
}

void gmPVPGameplayUI::IdleChecks()
{
    if (gameplay_inactivity::LimitReached(m_services, &gameplay_inactivity::IdleLimitSeconds)) {
        // The latch lets the action run once for each idle stretch instead of once a second.
        // Falling below the limit arms it again. The away check below has its own latch, so the
        // two limits do not affect each other.
        if (!m_idleLatched) {
            m_idleLatched = true;
            gameplay_inactivity::RunInactivityAction(m_services);
        }
    } else {
        m_idleLatched = false;
    }
    bool kept = false;
    if (gameplay_inactivity::LimitReached(m_services, &gameplay_inactivity::AwayLimitSeconds)) {
        if (!m_awayLatched) {
            m_awayLatched = true;
            if (m_services.HasLocalPlayer() && (!m_services.GetPlayerBool(kAwayKeptFlag, kept) || !kept))
                m_services.SetPlayerBool(kAwayFlag, true);
        }
    } else if (m_awayLatched) {
        m_awayLatched = false;
        bool away = false;
        if (m_services.HasLocalPlayer() && m_services.GetPlayerBool(kAwayKeptFlag, kept) && kept &&
            m_services.GetPlayerBool(kAwayFlag, away) && away)
            m_services.SetPlayerBool(kAwayFlag, false);
    }
}

// Handles the commands that have their own effect and leaves the rest to the panels. A command the
// services call unavailable is dropped before anything else, so it cannot toggle a panel either.
void gmPVPGameplayUI::RunCommand(std::uint32_t command)
{
    if (!m_services.IsCommandAvailable(command)) return;
    const bool player = m_services.HasLocalPlayer();
    if (command == kCommandToggleChild) {
        if (UIElement* child = m_mainElement != nullptr ? m_mainElement->FindDescendant(kMainElementChild) : nullptr)
            child->SetVisible(!child->IsVisibleOnScreen());
    } else if (command == kCommandEscape) {
        OnEscape();
    } else if (command == kCommandToggleOption) {
        bool value = false;
        if (player) {
            m_services.GetPlayerBool(kToggledOption, value);
            m_services.SetPlayerBool(kToggledOption, !value);
            // The option's readers hear of the change.
            ECM_Game15::SendNotice_10000218(static_cast<std::int32_t>(kToggledOption), nullptr, 0, false);
        }
    } else if (command == kCommandLeaveScript) {
        if (player) {
            m_services.RunScript(kScriptLeave);
            m_services.RunRegisteredHandler(1);
            FireCloseNotices(true);
        }
    } else if (command == kCommandPlayerScript85) {
        if (player) m_services.RunPlayerScript(kScriptCommand85);
    } else if (command == kCommandWhenShown) {
        // Unlike the commands in the last branch, this one does nothing while the interface is
        // hidden.
        if (GetShownByte()) TogglePanelForCommand(command);
    } else if (command == kCommandPlayerScript23D) {
        if (player) m_services.RunPlayerScript(kScriptCommand23D);
    } else if (command == kCommandToggleInterface) {
        // The choice is kept apart from the shown state, because SetState may refuse it for now.
        // Pressed in portal space, it changes nothing on screen, but the exit reads m_hidden and
        // respects it.
        m_hidden = !m_hidden;
        SetState(!m_hidden);
    } else if (command == kCommandEndSession) {
        if (m_services.HasLocalPlayer()) m_endSessionPending = true;
    } else if (command == kCommandScriptB7) {
        m_services.RunScript(kScriptCommandB7);
    } else if (command >= kFirstTargetCommand && command <= kLastTargetCommand) {
        // Commands from the first to the last of this range, both included, share one script,
        // which gets the target and the command id to tell them apart. With no target nothing
        // runs.
        const std::uint64_t target = m_services.PlayerTarget();
        if (m_services.HasLocalPlayer() && target != 0)
            m_services.RunPlayerScript(kScriptTargetCommand, static_cast<std::int64_t>(target),
                                       static_cast<std::int64_t>(command));
    } else {
        TogglePanelForCommand(command);
    }
}

void gmPVPGameplayUI::FireCloseNotices(bool first)
{
    // The value names the window to close, and a listener such as ToggleWindowHandler ignores an
    // id that is not its own. Two notices are therefore needed for two windows, and the argument
    // spares the first.
    if (first) ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kCloseNotice), 0);
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kCloseNoticeSecond), 0);
}

void gmPVPGameplayUI::TogglePanelForCommand(std::uint32_t command)
{
    // Flips the first panel that has a controller, carries this command and is not suppressed by a
    // plugin, and then stops. A suppressed record is passed over, so a later one with the same
    // command may answer. A command without a panel has no effect, and no close notices go out.
    for (std::size_t i = 0; i < m_panels.GetPanelCount(); ++i) {
        const GamePlayPanelRegistry::PanelRecord& record = m_panels.GetPanel(i);
        if (record.controller == nullptr || record.command != command) continue;
        // Key 0 means the record has no element id to ask about, so such a panel cannot be
        // suppressed.
        if (record.key != 0 && PluginServicesPort::ElementSuppressed(record.key)) continue;
        record.controller->SetState(!GamePlayPanelRegistry::IsControllerShown(*record.controller));
        // The escape window's own command leaves the first of the two windows alone.
        FireCloseNotices(command != kEscapePanelCommand);
        return;
    }
}

void gmPVPGameplayUI::SetPanelStateByKind(std::uint32_t kind, bool show)
{
    m_panels.ShowPanelByKey(kind, show);
}

// Each press does one thing and returns: it closes dialogs, then open windows, then offers the key
// to the scripts, then clears the target, and opens the escape window when nothing else was left.
// The order is the behaviour; moving a step changes what a press undoes first.
void gmPVPGameplayUI::OnEscape()
{
    if (!m_services.HasLocalPlayer() || m_theater != nullptr) return;
    // Any dialog on screen uses up the key, even when it is one that must stay and nothing is
    // closed.
    if (m_services.IsUIDialogShown()) {
        // The deadline and timed questions and the last message box stay.
        if (m_deadlineDialog == 0 && m_timedConfirmDialog == 0 &&
            !(m_lastMessageBox != 0 && m_services.IsShownDialog(m_lastMessageBox)))
            m_services.CloseAllUIDialogs();
        return;
    }
    HideContextMenu();
    bool escapeWindowOpen = false;
    // The loop runs to the end, so if several records carry the escape command the last one
    // decides.
    for (std::size_t i = 0; i < m_panels.GetPanelCount(); ++i) {
        const GamePlayPanelRegistry::PanelRecord& record = m_panels.GetPanel(i);
        if (record.command == kEscapePanelCommand && record.controller != nullptr)
            escapeWindowOpen = GamePlayPanelRegistry::IsControllerShown(*record.controller);
    }
    if (escapeWindowOpen || AnyTogglePanelOpen() ||
        (m_socialHelper != nullptr && m_socialHelper->GetOpenWindowCount() != 0)) {
        // The value 0 fits any window, so ToggleWindowHandler closes whatever its id is.
        ECM_Game06::SendNotice_1000004D(0, 0);
        return;
    }
    // The game's scripts may take the key first: one runs its own action, the other hands it to
    // the player's script.
    if (m_services.AskScript(kScriptEscapeQuery, false)) {
        m_services.RunScript(kScriptEscapeAction);
        return;
    }
    if (!m_services.AskScript(kScriptEscapeKept, true)) {
        m_services.RunPlayerScript(kScriptEscapeKeptAction);
        return;
    }
    // The select script makes its argument the target: the invalid id is what clears it.
    if (m_services.PlayerTarget() != kInvalidInstanceID) {
        m_services.RunPlayerScript(kScriptClearTarget, static_cast<std::int64_t>(kInvalidInstanceID));
        return;
    }
    if (!GetShownByte()) {
        // The player's hide choice is cleared too; otherwise the next exit from portal space would
        // leave the interface hidden again.
        m_hidden = false;
        SetState(true);
    }
    // The id used elsewhere to close the first window opens it here, since the notice decides the
    // action and the value only names the window.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(kCloseNotice), 0);
}

void gmPVPGameplayUI::AttachToPlayer(Entity* player)
{
    // Login can be reported for a player already attached by the constructor. The second call
    // stops here, so nothing is subscribed or requested twice.
    if (player == nullptr || player == m_player) return;
    m_player = player;
    ECM_Game02::SubscribeToSource(player, ECM_Game02::kId_10000258, this);
    ECM_Game02::SubscribeToSource(player, ECM_Game02::kId_10000213, this);
    ECM_Physics::SubscribeToSource(player, ECM_Physics::kId_0000001F, this);
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->AddUpdateRequest(this, kUpdateThree);
        manager->AddUpdateRequest(this, kUpdateFive);
        if (m_services.PlayerPassesKindTwo())
            if (const std::uint32_t entry = m_services.ScriptSetEntry()) manager->AddSetEntry(entry);
    }
    m_gameReady = true;
    // Covers the case where the frame was drawn before the player came. In the other order
    // RecvNotice_NextFrameDrawn makes the same call.
    if (m_inPortalSpace && m_clientReady) ExitPortalSpace();
}

void gmPVPGameplayUI::RecvNotice_LoginFinished()
{
    Log("gmPVPGameplayUI::RecvNotice_LoginFinished: called.\n");
    AttachToPlayer(m_services.LocalPlayer());
}

void gmPVPGameplayUI::RecvNotice_PlayerReadyToEnterWorld()
{
    Log("gmPVPGameplayUI::RecvNotice_PlayerReadyToEnterWorld: called.\n");
    // Being ready to enter does not raise m_clientReady by itself. That waits for a frame to be
    // drawn, so portal space is not left before then.
    m_services.RequestNextFrameDrawn();
}

void gmPVPGameplayUI::RecvNotice_NextFrameDrawn()
{
    Log("gmPVPGameplayUI::RecvNotice_NextFrameDrawn: called.\n");
    m_clientReady = true;
    if (m_inPortalSpace && m_gameReady) ExitPortalSpace();
}

void gmPVPGameplayUI::RecvNotice_10000123(std::int32_t scene, std::int32_t stamp, std::int32_t flags)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "gmPVPGameplayUI::RecvNotice_EnterPortalSpace: scene: 0x%08X, stamp: 0x%08x, flags: 0x%08x\n",
                     static_cast<std::uint32_t>(scene), static_cast<std::uint32_t>(stamp),
                     static_cast<std::uint32_t>(flags));
    // Must come before EnterPortalSpace, which refuses while both ready flags are up.
    // RecvNotice_100000F3 raises it again.
    m_gameReady = false;
    const auto stampByte = static_cast<std::uint8_t>(stamp & 0xFF);
    // The client must get ready again if the player has no physics shape or the stamp announces a
    // newer teleport. Low byte 5 against the player's 4 is ahead by 1 and lowers the flag; 5
    // against 5 is a teleport already known and keeps it. Without a player the flag is left alone.
    if (m_services.HasLocalPlayer() &&
        (!m_services.PlayerHasPhysicsShape() || IsStampAhead(stampByte, m_services.PlayerTeleportStamp())))
        m_clientReady = false;
    m_services.PortalSpaceEntered(stampByte, static_cast<std::uint32_t>(flags));
    EnterPortalSpace(static_cast<DID>(scene));
}

void gmPVPGameplayUI::RecvNotice_100000F3()
{
    Log("gmPVPGameplayUI::RecvNotice_ExitPortalSpace: called.\n");
    m_gameReady = true;
    if (m_inPortalSpace && m_clientReady) ExitPortalSpace();
}

void gmPVPGameplayUI::RecvNotice_100000C9()
{
    Log("gmPVPGameplayUI::RecvNotice_ExitToChargen: called.\n");
    m_services.SetSessionFlag(kResetFlag, true);
    m_services.UnloadAllPlugins();
    // Goes to the chargen screen directly, without the choice between screens that LeaveWorld
    // makes.
    m_services.RequestFlowPanel(kChargenScreen);
}

void gmPVPGameplayUI::RecvNotice_1000024B(NoticeObject* properties)
{
    m_services.CopySessionProperties(properties);
    // Just remembered here; LeaveWorld reads it when it picks the screen.
    m_leaveToScreen11 = true;
}

void gmPVPGameplayUI::RecvNotice_1000024C()
{
    // Takes back the choice made by RecvNotice_1000024B. A choice of screen 12 is not touched.
    m_leaveToScreen11 = false;
}

void gmPVPGameplayUI::RecvNotice_1000024A(NoticeObject* properties)
{
    m_services.CopySessionProperties(properties);
    m_leaveToScreen12 = true;
}

void gmPVPGameplayUI::RecvNotice_100001B2()
{
    Log("gmPVPGameplayUI::RecvNotice_EndSession: called.\n");
    EndSession();
}

void gmPVPGameplayUI::RecvNotice_10000382()
{
    if (m_services.HasLocalPlayer()) m_endSessionPending = true;
}

void gmPVPGameplayUI::RecvNotice_00000012()
{
    m_services.CloseAllUIDialogs();
}

void gmPVPGameplayUI::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (source == nullptr) return;
    // Ends the same three subscriptions that AttachToPlayer made on this source. A subscription
    // added there needs its counterpart here.
    ECM_Game02::UnsubscribeFromSource(source, ECM_Game02::kId_10000258, this);
    ECM_Game02::UnsubscribeFromSource(source, ECM_Game02::kId_10000213, this);
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    // Compared first, because the source may be an earlier player while a new one is already
    // attached. Clearing the pointer also lets AttachToPlayer accept a later entity that happens
    // to get the same address.
    if (source == m_player) m_player = nullptr;
}

void gmPVPGameplayUI::RecvNotice_10000258(Entity*)
{
    OfferPlayersLayout(m_services);
}

void gmPVPGameplayUI::RecvNotice_10000213(Entity*, std::int32_t kind)
{
    // Blocking suspends the whole tree: every suspendable window hides until the release, and
    // the state is re-applied so each keeps what it showed before.
    if (kind == 3 || kind == 5) {
        // Suspended before the log line counts, so the number includes the windows this call has
        // hidden. Kinds 3 and 5 block, 4 releases, and other kinds change nothing.
        SetSuspended(true);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "gmPVPGameplayUI: the player is blocked (kind %d): %zu suspendable windows hidden\n", kind,
                         CountHiddenBySuspension(*this));
    } else if (kind == 4) {
        CloseDeadlineDialogs();
        SetSuspended(false);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmPVPGameplayUI: the player's block is released\n");
    }
}

void gmPVPGameplayUI::CloseDeadlineDialogs()
{
    // Walks the members by address so that both are zeroed, whether or not a dialog was open. A
    // field left set would make its show method refuse from then on.
    for (std::uint32_t* field : {&m_deadlineCancelDialog, &m_deadlineDialog}) {
        if (*field != 0) m_services.CloseDialog(*field);
        *field = 0;
    }
}

// ---------------------------------------------------------------- scenes

void gmPVPGameplayUI::RecvNotice_10000079(std::int32_t scene)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmPVPGameplayUI::RecvNotice_PlayScene: scene: 0x%08X\n",
                     static_cast<std::uint32_t>(scene));
    m_scenesByScript = true;
    // A new scene cancels an earlier cancel that was still waiting for its exit; otherwise the end
    // of this scene would be taken for the end of the cancelled one.
    m_cancelPending = false;
    PlayScenes(static_cast<DID>(scene));
}

void gmPVPGameplayUI::RecvNotice_100001E7()
{
    // With no script behind the scenes, a cancel counts only when a theater exists and has
    // finished; a busy one plays on. Scenes run by a script can be cancelled at any time.
    if (!m_scenesByScript && !m_sceneScriptActive) {
        if (m_theater == nullptr || m_theater->IsBusy()) return;
        Log("gmPVPGameplayUI::RecvNotice_CancelScene: called with a finished theater ui.\n");
    } else {
        Log("gmPVPGameplayUI::RecvNotice_CancelScene: called.\n");
        if (m_sceneScriptActive) {
            m_services.RunScript(gmGamePlayUI::kScriptSceneCancel);
            m_sceneScriptActive = false;
        }
        m_scenesByScript = false;
    }
    // Stays up when the exit is refused, for example by a busy theater. The scenes-done notice
    // then sees the mark, skips its normal handling and tries the exit again.
    m_cancelPending = true;
    if (ExitPortalSpace()) m_cancelPending = false;
}

void gmPVPGameplayUI::RecvNotice_10000187()
{
    Log("gmPVPGameplayUI::RecvNotice_PlayScenesDone: called.\n");
    if (m_sessionEnding) {
        Log("gmPVPGameplayUI::RecvNotice_PlayScenesDone: ending session!!!\n");
        return;
    }
    // The normal end of scenes: no cancel is waiting, and the entry script is not running scenes
    // of its own. Scenes started by a script report back to it, a portal scene leads to the exit,
    // and any other just deletes the theater.
    if (!m_cancelPending && !(m_sceneScriptActive && m_scenesByScript)) {
        if (m_scenesByScript) {
            Log("gmPVPGameplayUI::RecvNotice_PlayScenesDone: Calling gTheaterSystem::CallIFun_HandlePlayScenesDone.\n");
            m_services.RunScript(gmGamePlayUI::kScriptScenesDone);
            m_scenesByScript = false;
        } else if (m_inPortalSpace) {
            ExitPortalSpace();
        } else {
            Log("gmPVPGameplayUI::RecvNotice_PlayScenesDone: Calling SAFE_DELETE Theater.\n");
            m_theater.reset();
        }
        return;
    }
    // Reached for a waiting cancel or for script scenes during world entry. The script flag must
    // be lowered before ExitPortalSpace, which would otherwise run the start script again and
    // refuse.
    if (m_sceneScriptActive) {
        m_services.RunScript(gmGamePlayUI::kScriptSceneCancel);
        m_sceneScriptActive = false;
    }
    m_cancelPending = false;
    m_scenesByScript = false;
    ExitPortalSpace();
}

// ---------------------------------------------------------------- dialogs

bool gmPVPGameplayUI::ShowConfirmDialog(const void* text)
{
    // One such question at a time. The result is false both when one is already open and when the
    // services could not show one.
    if (m_confirmDialog != 0) return false;
    m_confirmDialog = m_services.ShowDialog({.kind = kQuestionKind, .object = text, .timeOut = kConfirmSeconds});
    return m_confirmDialog != 0;
}

void gmPVPGameplayUI::OnDeadlineNotice(const void* text, std::int32_t seconds)
{
    // The end is stored as a point in time, so the cancel question can work out what is left
    // however late it comes. The text is kept as a pointer, so it must stay valid until the
    // deadline question can no longer be shown again.
    m_deadline = m_services.Now() + seconds;
    m_deadlineText = text;
    ShowDeadlineDialog(text, static_cast<float>(seconds));
}

bool gmPVPGameplayUI::ShowDeadlineDialog(const void* text, float seconds)
{
    if (m_deadlineDialog != 0) return false;
    GamePlayDialogRequest request{.kind = kDeadlineKind, .object = text, .seconds = seconds, .countdown = true};
    const DID activity = m_services.LookupMappedDataID(kActivityMapSelector, kActivityKey);
    if (activity == InvalidDID || !m_services.HasLocalPlayer()) return false;
    // If the activity's time cannot be read, the request keeps its default for the remaining time
    // and the dialog is still shown.
    if (double left = 0.0; m_services.ActivityTimeLeft(activity, left)) request.remaining = static_cast<float>(left);
    m_deadlineDialog = m_services.ShowDialog(request);
    return m_deadlineDialog != 0;
}

bool gmPVPGameplayUI::ShowTimedConfirmDialog(const void* text, float seconds)
{
    if (m_timedConfirmDialog != 0) return false;
    m_timedConfirmDialog = m_services.ShowDialog({.kind = kQuestionKind, .object = text, .timeOut = seconds});
    return m_timedConfirmDialog != 0;
}

void gmPVPGameplayUI::OnDeadlineClosedNotice(const void* text)
{
    // The close must not be taken for the player's answer.
    m_closingDeadlineDialog = true;
    // Should the close deliver an answer at once, OnDialogAnswered sees the mark and does not run
    // the player's answer script.
    if (m_deadlineDialog != 0) m_services.CloseDialog(m_deadlineDialog);
    m_deadlineDialog = 0;
    m_closingDeadlineDialog = false;
    ShowDeadlineCancelDialog(text);
}

bool gmPVPGameplayUI::ShowDeadlineCancelDialog(const void* text)
{
    if (m_deadlineCancelDialog != 0) return false;
    // The cancel question lasts as long as the deadline does. With 30 seconds given at time 100
    // and the notice arriving at 112, it times out after 18.
    const auto left = static_cast<float>(m_deadline - m_services.Now());
    m_deadlineCancelDialog = m_services.ShowDialog({.kind = kQuestionKind, .object = text, .timeOut = left});
    return m_deadlineCancelDialog != 0;
}

void gmPVPGameplayUI::OnMessageEvent(std::uint32_t code, std::uint32_t flag, const void* text, bool resolves)
{
    if (code == kMessageEventCode && flag == 0 && resolves) ShowMessageBox(text);
}

void gmPVPGameplayUI::RecvNotice_00000005(std::uint32_t code, std::uint32_t flag, StringInfo* text)
{
    // The null test comes first, so Resolve is not called on a missing text, and such an event
    // shows no box.
    OnMessageEvent(code, flag, text, text != nullptr && text->Resolve(true, false));
}

bool gmPVPGameplayUI::ShowMessageBox(const void* text)
{
    // Only the newest message box is remembered here, and OnEscape does not close dialogs while it
    // is on screen. The list holds the ids until they are answered, so the destructor can close
    // what remains.
    m_lastMessageBox = m_services.ShowDialog({.kind = kMessageKind, .object = text, .messageBox = true});
    if (m_lastMessageBox != 0) m_openDialogs.push_back(m_lastMessageBox);
    return true;
}

bool gmPVPGameplayUI::ShowNoticeBox(const void* text, bool replace)
{
    const std::uint32_t request = m_services.ShowDialog({.kind = kMessageKind, .object = text, .flag = replace});
    // Listed for the destructor but not stored as the last message box, so this one does not hold
    // back the escape key.
    if (request != 0) m_openDialogs.push_back(request);
    return true;
}

void gmPVPGameplayUI::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    GamePlayDialogAnswer read;
    if (m_services.ReadDialogAnswer(request, properties, read)) OnDialogAnswered(request, read);
}

void gmPVPGameplayUI::RecvNotice_00000014(std::uint32_t value)
{
    m_services.CloseDialogsMatching(value);
}

void gmPVPGameplayUI::RecvNotice_00000002(std::uint32_t description)
{
    m_services.ShowDescribedDialog(description);
}

void gmPVPGameplayUI::OnDialogAnswered(std::uint32_t request, const GamePlayDialogAnswer& answer)
{
    // Fields without a dialog hold 0, so a request of 0 would match every idle field and run
    // scripts for questions nobody was asked.
    if (request == 0) return;
    const bool player = m_services.HasLocalPlayer();
    // A field is cleared whenever its answer comes, with or without a player: a field left set
    // would keep its dialog from ever showing again.
    if (answer.kind == kQuestionKind) {
        if (request == m_confirmDialog) {
            if (player) m_services.RunPlayerScript(kScriptConfirmAnswer, answer.confirmed ? 1 : 0);
            m_confirmDialog = 0;
        }
        if (request == m_timedConfirmDialog) {
            // Only a yes is passed on. The plain confirm question above reports both answers, as 1
            // or 0.
            if (player && answer.confirmed) m_services.RunPlayerScript(kScriptTimedConfirmAnswer);
            m_timedConfirmDialog = 0;
        }
        if (request == m_deadlineCancelDialog) OnDeadlineCancelAnswered(answer.confirmed);
    } else if (answer.kind == kMessageKind) {
        std::erase(m_openDialogs, request);
    } else if (answer.kind == kDeadlineKind) {
        // Two answers count as agreement, and the script also learns which it was: the first gives
        // 1 and 1, the second 1 and 0, anything else 0 and 0.
        const bool accepted = answer.timedAnswer == kTimedAnswersAccepted[0];
        const bool agreed = accepted || answer.timedAnswer == kTimedAnswersAccepted[1];
        m_services.RunScript(kScriptAnswerSound, agreed ? kSoundAgreed : kSoundRefused);
        if (player && !m_closingDeadlineDialog)
            m_services.RunPlayerScript(kScriptDeadlineAnswer, agreed ? 1 : 0, accepted ? 1 : 0);
        // The request is not compared with the field, because ShowDeadlineDialog refuses a second
        // dialog while one is open.
        m_deadlineDialog = 0;
    }
}

void gmPVPGameplayUI::OnDeadlineCancelAnswered(bool accepted)
{
    if (m_services.HasLocalPlayer()) {
        m_services.RunPlayerScript(kScriptDeadlineCancelAnswer, accepted ? 1 : 0);
        if (!accepted) {
            // The cast drops the fraction, so the question returns with whole seconds: 18.7 left
            // becomes 18, and 0.6 becomes 0, which shows nothing. It can be shown again because
            // OnDeadlineClosedNotice has already zeroed m_deadlineDialog.
            const double remaining = static_cast<double>(static_cast<std::int64_t>(m_deadline - m_services.Now()));
            if (remaining > 0.0) ShowDeadlineDialog(m_deadlineText, static_cast<float>(remaining));
        }
    }
    // Cleared on each path, also without a player, so that ShowDeadlineCancelDialog can open the
    // question another time.
    m_deadlineCancelDialog = 0;
}
