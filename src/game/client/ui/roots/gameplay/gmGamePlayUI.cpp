/*
 * Runs the root of the in-game interface: it builds the panels and helper handlers, covers world
 * loading with the portal space, and takes everything down at the end. Leaving the portal space
 * needs both m_gameReady, set by a login or exit notice, and m_clientReady, set once a frame is
 * drawn; the later of the two calls ExitPortalSpace, which an initial scene or a busy theater can
 * still hold back. SetState works out the real visibility from portal space, session, dialogs and
 * hiding flags. Commands and periodic work arrive as update requests.
 */
#include "game/client/ui/roots/gameplay/gmGamePlayUI.h"

#include <new>
#include <utility>
#include <string>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "game/client/ui/blocks/stats/ScriptStatServices.h"
#include "game/client/ui/blocks/stats/StatRegistryNotices.h"
#include "game/client/ui/blocks/stats/StatValueRegistry.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/overhead/OverheadDisplayHandler.h"
#include "game/client/ui/targeting/menu/PinnedFrameList.h"
#include "game/client/ui/targeting/menu/TargetActionMenu.h"
#include "game/client/ui/targeting/menu/TargetRecordPanelHandler.h"
#include "game/client/ui/targeting/menu/TargetRequestPanelHandler.h"
#include "game/client/ui/lcd/gmUILCD_StatusScreen.h"
#include "game/client/ui/lcd/gmUILCD_TextScreen.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayChildHandler.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelTable.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"
#include "game/client/ui/roots/gameplay/camera/gmCameraModeHandler.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/GameUIHooks.h"
#include "game/client/ui/blocks/services/dialog/GameDialogs.h"
#include "game/client/ui/blocks/services/entity/CharacterList.h"
#include "game/client/ui/blocks/services/entity/PlayerNameLists.h"

namespace {

gmGamePlayUI* g_instance = nullptr;

// The constructor requests kinds 7, 6 and 2; kinds 3 and 5 are added only when a player has logged
// in. The destructor removes all five.
constexpr std::uint32_t kUpdateEvery = 7, kUpdateCommand = 6, kUpdateTwo = 2, kUpdateThree = 3, kUpdateFive = 5;
constexpr std::uint32_t kPanelsReadyHandler = 0x10000001;
constexpr std::uint32_t kClickWithScriptMessage = 59;
constexpr PropertyID kElementClickProperty = 0x100005EF;

void Log(const char* text)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s", text);
}

} // namespace

// The order of steps counts. The subscriptions stand before RequestNextFrameDrawn is called, so
// the notice it asks for finds a listener, and the panels exist before the first SetState passes
// the shown state on to them.
gmGamePlayUI::gmGamePlayUI(std::uint32_t gameMode) : m_services(GetGamePlayUIServices()), m_panels(this, &m_bagManager)
{
    g_instance = this;
    m_services.StopFrontEndSound(2.0f);
    // The skin is chosen before the handlers and registered elements below are created, so they
    // are made with it already active.
    ApplyCharacterSkin();
    m_cameraMode = std::make_unique<gmCameraModeHandler>(this);
    m_services.SetInGameInput(true);
    // The third child exists in one game mode only. Its place stays null otherwise, which is why
    // SetState tests each entry.
    for (std::size_t i = 0; i < 3; ++i)
        if (i < 2 || gameMode == kThirdChildGameMode)
            m_children[i] = std::make_unique<GamePlayChildHandler>(this, kChildLayout, kChildIds[i]);
    m_overhead = std::make_unique<OverheadDisplayHandler>(this);
    m_targetMenu = std::make_unique<TargetActionMenu>(this);
    m_recordPanel = std::make_unique<TargetRecordPanelHandler>(this);
    m_requestPanel = std::make_unique<TargetRequestPanelHandler>(this);
    m_pinnedFrames = std::make_unique<PinnedFrameList>(this);
    RegisterElements();
    m_services.RunRegisteredHandler(kPanelsReadyHandler);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Game dialogs: %u kinds registered\n",
                     static_cast<unsigned>(RegisterGameDialogClasses(true)));
    LogCharacterNames();
    // The in-world UI starts the keyboard display's character page.
    ActivateLCDScreen(gmUILCD_StatusScreen::kKind);

    ECM_Physics::Subscribe(ECM_Physics::kId_00000024, this);
    ECM_Physics::Subscribe(ECM_Physics::kId_PlayerReadyToEnterWorld, this);
    ECM_Game94::Subscribe(ECM_Game94::kId_10000079, this);
    ECM_Game94::Subscribe(ECM_Game94::kId_100001E7, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000187, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100000C9, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000123, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100000F3, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000040, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000152, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001CF, this);
    ECM_Game02::Subscribe(ECM_Game02::kId_100001AB, this);
    ECM_Game02::Subscribe(ECM_Game02::kId_1000005E, this);
    ECM_Game02::Subscribe(ECM_Game02::kId_100001F1, this);
    ECM_Physics::Subscribe(ECM_Physics::kId_NextFrameDrawn, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_1000024B, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_1000024C, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_1000024A, this);
    ECM_Game58::Subscribe(ECM_Game58::kId_10000382, this);
    ECM_Game58::Subscribe(ECM_Game58::kId_100001B2, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000012, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000002, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000014, this);
    ECM_Game10::Subscribe(ECM_Game10::kId_1000048F, this);
    ECM_Plugin::Subscribe(ECM_Plugin::kId_000000CB, this);

    CreatePanels();

    UIElementManager* manager = GetUIElementManager();
    if (manager != nullptr)
        for (std::uint32_t kind : {kUpdateEvery, kUpdateCommand, kUpdateTwo})
            manager->AddUpdateRequest(this, kind);

    if (!(m_gameReady && m_clientReady)) {
        SetState(false);
        m_services.RequestNextFrameDrawn();
        // ExitPortalSpace refuses to leave while this is set; a cancel or scenes-done notice
        // clears it.
        m_initialScene = true;
        EnterPortalSpace(m_services.TakeInitialScene());
    } else {
        ExitPortalSpace_Done();
    }
    // The root is made as the character enters, and the server's answer may finish the login in
    // the frame before the new screen takes over: a player already there is a login already
    // finished, which no notice will announce again.
    if (m_services.HasLocalPlayer()) {
        Log("gmGamePlayUI: the login had finished before the root was made.\n");
        OnLoginFinished(m_services.LocalPlayer());
    }
    m_services.SendPendingInstance();
    // Every message that rises to the manager's root reaches this root too (a click whose element
    // names a script among them).
    if (manager != nullptr) {
        // The root is remembered because the manager may have another one by the time of
        // destruction; the destructor compares the two before it removes the observer.
        m_observedRoot = manager->GetRootElement();
        if (m_observedRoot != nullptr) m_observedRoot->AddObserver(this);
        for (std::uint32_t command : kPointerCommands)
            manager->AddPointerAction(command);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "gmGamePlayUI: created; %u panel records, %u panel keys; portal space %s\n",
                     static_cast<unsigned>(m_panels.GetPanelCount()), static_cast<unsigned>(m_panels.GetKeyCount()),
                     m_inPortalSpace ? "entered" : "not entered");
}

void gmGamePlayUI::LogCharacterNames()
{
    IdStringTable characters;
    FillCharacterNameTable(characters);
    std::vector<RefWString> others;
    CollectOtherCharacterNames(others, true);
    RefString world;
    GetCurrentWorldName(world);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Game UI names: world \"%s\", %u account characters, %u others of the player's class\n",
                     world.CStr(), static_cast<unsigned>(characters.Count()), static_cast<unsigned>(others.size()));
}

// After the statistics and plugins, the ways into the root are cut first: observer, property
// watch, server messages and update requests. Then dialogs, panels and bags are closed, and the
// helper handlers go last, so that nothing calls into a half-dismantled root.
gmGamePlayUI::~gmGamePlayUI()
{
    m_services.RecordSessionStatistics();
    m_services.UnloadAllPlugins();
    if (m_observedRoot != nullptr) {
        // The stored pointer is only compared until it proves to be the manager's current root; an
        // element that was replaced may no longer exist and must not be called.
        if (UIElementManager* manager = GetUIElementManager(); manager != nullptr && manager->GetRootElement() == m_observedRoot)
            m_observedRoot->RemoveObserver(this);
        m_observedRoot = nullptr;
    }
    if (m_watchingPlayerMode) m_services.StopListeningToPlayerProperty(kPlayerModeProperty, &m_playerModeWatch);
    // Nothing more of this session reaches a root that is going.
    m_services.StopAcceptingServerMessages();
    if (UIElementManager* manager = GetUIElementManager())
        for (std::uint32_t kind : {kUpdateEvery, kUpdateCommand, kUpdateTwo, kUpdateThree, kUpdateFive})
            manager->RemoveUpdateRequest(this, kind);
    m_services.SetInGameInput(false);
    m_services.CloseAllUIDialogs();
    // The message dialogs the queue may still hold go with the root.
    for (const std::uint32_t request : std::vector<std::uint32_t>(m_dialogList))
        m_services.CloseDialog(request);
    m_panels.CloseAllPanels();
    m_bagManager.RemoveAll();
    DetachAll();
    // The flagged player's element set goes with the interface that added it.
    if (UIElementManager* manager = GetUIElementManager(); manager != nullptr && m_loginPlayer != nullptr &&
                                                           m_services.HasLocalPlayer() && m_services.PlayerPassesKindTwo())
        if (const std::uint32_t entry = m_services.ScriptSetEntry()) manager->RemoveSetEntry(entry);
    ClearStyleRecords();
    m_pinnedFrames.reset();
    // The notices were built on the value registry, so they have to go before it.
    m_statNotices.reset();
    m_statValues.reset();
    m_requestPanel.reset();
    m_recordPanel.reset();
    m_targetMenu.reset();
    m_overhead.reset();
    m_cameraMode.reset();
    m_theater.reset();
    for (auto& child : m_children)
        child.reset();
    if (g_instance == this) g_instance = nullptr;
}

gmGamePlayUI* gmGamePlayUI::GetInstance()
{
    return g_instance;
}

UIMainFramework* gmGamePlayUI::Create()
{
    // The nothrow form covers only the root's own memory: the caller gets null when that cannot be
    // had, while allocations inside the constructor can still throw.
    return new (std::nothrow) gmGamePlayUI(0);
}

// Compares one-byte stamps that wrap around. The larger value is newer unless the two are more
// than 127 apart; then the smaller one is taken to have passed 255 and started again. So 5 is
// newer than 250, because the distance of 245 turns the sign round. At a distance of exactly 128
// the smaller value wins, and equal stamps are not newer.
bool gmGamePlayUI::IsStampNewer(std::uint8_t a, std::uint8_t b)
{
    if (a == b) return false;
    int sign = a > b ? 1 : -1;
    const int distance = a > b ? a - b : b - a;
    if (distance > 127) sign = -sign;
    return sign > 0;
}

void gmGamePlayUI::CreatePanels()
{
    for (std::uint32_t i = 0; i < kGamePlayPanelCount; ++i) {
        const GamePlayPanelRow& row = kGamePlayPanels[i];
        std::unique_ptr<UIMessageHandler> controller = m_services.CreatePanel(row, this);
        // The last row of the table is not a panel: its handler becomes the escape probe and never
        // enters the panel list. A new panel row therefore has to go before it.
        if (i + 1 == kGamePlayPanelCount) {
            m_panels.SetEscapeProbe(std::move(controller));
            break;
        }
        // Has to come before AddPanel, because the pointer is moved from there and get() would no
        // longer give the handler. The bag manager receives a plain pointer, while ownership goes
        // to m_panels.
        if (row.role == GamePlayPanelRole::BagWindow) m_bagManager.AddBag(controller.get());
        m_panels.AddPanel(std::move(controller), row.command, row.closable, row.openableByKey, row.key);
    }
}

void gmGamePlayUI::ApplyCharacterSkin()
{
    std::u16string stored;
    if (!m_services.StoredLayoutName(stored) || stored.empty()) return;
    const std::u16string fallback = m_services.DefaultLayoutName();
    // Equal sizes are required first, so the counted comparison stays within both strings. A
    // stored name that differs from the default only in case counts as the default, and no skin is
    // activated.
    if (stored.size() == fallback.size() &&
        EqualsNoCaseCounted(stored.c_str(), fallback.c_str(), static_cast<std::uint32_t>(stored.size())))
        return;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    const bool applied = manager->ActivateUserSkin(RefWString(stored.c_str()));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmGamePlayUI: the character's skin %s (%u characters)\n",
                     applied ? "is applied" : "names no loaded user skin", static_cast<unsigned>(stored.size()));
}

void gmGamePlayUI::RegisterElements()
{
    DID did = InvalidDID;
    if (!TryLookupMappedDID(kLayoutMapSelector, kRegisteredElementsLayout, did) || did == InvalidDID) return;
    LayoutDesc* layout = LoadLayout(did);
    if (layout == nullptr) return;
    const bool flagged = m_services.PlayerPassesKindTwo();
    for (auto it = layout->elements.Begin(); it != layout->elements.End(); ++it) {
        const ElementDesc* entry = it.GetNode()->value;
        bool registered = false, hidden = false, keepA = false, keepB = false;
        // An entry needs a nonzero id and a registered property that is present and true. The
        // flags start as false because the results of the keepA and keepB reads below are not
        // tested, so a missing property means false.
        if (entry == nullptr || entry->elementId == 0 || !entry->properties.GetBool(kRegisteredEntry, registered) ||
            !registered)
            continue;
        // This property removes an entry only for a player who passes the kind-two test; for
        // others it is not even read.
        if (flagged && entry->properties.GetBool(kHiddenForFlagged, hidden) && hidden) continue;
        entry->properties.GetBool(kKeepA, keepA);
        entry->properties.GetBool(kKeepB, keepB);
        m_panels.AddElement(CreateElementFromMappedLayout(kRegisteredElementsLayout, entry->elementId), keepA, keepB);
    }
    // Gives back the layout that LoadLayout returned; the early returns above hold none.
    layout->Release();
}

bool gmGamePlayUI::EnterPortalSpace(DID scene)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmGamePlayUI::EnterPortalSpace: scene: 0x%08X\n", scene);
    // With both flags set there is nothing to wait for, so the portal space is not entered.
    // RecvNotice_10000123 therefore clears m_gameReady before it calls this.
    if (scene == InvalidDID || (m_gameReady && m_clientReady) || !m_services.HasElementManager()) return false;
    m_savedFocus = m_services.FocusedElement();
    // The id is read now, while the element surely exists; later the pointer alone could not be
    // checked.
    m_savedFocusId = m_savedFocus != nullptr ? m_savedFocus->GetElementID() : 0;
    // Has to be set before StartScene: its SetState call then hides the root outright, even when a
    // dialog is up that would otherwise keep it shown.
    m_inPortalSpace = true;
    // Messages queued during an earlier portal space are dropped.
    m_messageQueue.clear();
    // Without a player yet, OnLoginFinished makes this subscription when one arrives during the
    // portal space.
    if (Entity* player = m_services.LocalPlayer())
        ECM_Game32::SubscribeToSource(player, ECM_Game32::kId_10000111, this);
    // The result is not used: the portal space counts as entered even when the scene could not be
    // loaded.
    StartScene(scene);
    return true;
}

// Returns true only when a new theater was created. Restarting the theater already in place also
// gives false, so false alone does not mean that the scene failed.
bool gmGamePlayUI::StartScene(DID scene)
{
    SetState(false);
    m_services.SetTheaterSoundFlag(true);
    if (!m_services.LoadScene(scene)) return false;
    if (m_theater != nullptr) {
        m_theater->Restart(scene);
        if (!m_initialScene) m_playingScene = false;
        return false;
    }
    m_theater = m_services.CreateTheater(this, scene);
    return m_theater != nullptr;
}

bool gmGamePlayUI::ExitPortalSpace()
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmGamePlayUI::ExitPortalSpace: game: %s, client: %s\n",
                     m_gameReady ? "ready" : "not ready", m_clientReady ? "ready" : "not ready");
    if (!m_gameReady || !m_clientReady) {
        Log("gmGamePlayUI::ExitPortalSpace: Not Ready.\n");
        return false;
    }
    // During the initial scene an attempt to leave only runs the start script. The real exit
    // happens when a cancel or scenes-done notice has cleared m_initialScene and calls this again.
    if (m_initialScene) {
        m_services.RunScript(kScriptSceneStart);
        return false;
    }
    if (m_theater != nullptr) {
        // A busy theater is not cut short. m_inPortalSpace stays set, so a later scenes-done
        // notice can try the exit again.
        if (m_theater->IsBusy()) {
            Log("gmGamePlayUI::ExitPortalSpace: waiting for theatrics to complete...\n");
            return false;
        }
        m_theater.reset();
        m_services.SetTheaterSoundFlag(false);
    }
    // Cleared before the final step, whose SetState call would otherwise still force the root
    // hidden.
    m_inPortalSpace = false;
    ExitPortalSpace_Done();
    return true;
}

// The constructor also calls this directly when both flags are already set, so it must work
// without a portal space having been entered: the saved focus may be null.
void gmGamePlayUI::ExitPortalSpace_Done()
{
    Log("gmGamePlayUI::ExitPortalSpace_Done: called.\n");
    if (Entity* player = m_services.LocalPlayer())
        ECM_Game32::UnsubscribeFromSource(player, ECM_Game32::kId_10000111, this);
    SetState(!IsUIHidden());
    ECM_Game02::SendNotice_100000B0();
    m_services.SendPortalSpaceExited();
    // The element may have gone while the world loaded: only the one still held under its id
    // takes the focus back.
    if (m_savedFocus != nullptr && m_services.HasElementManager()) {
        if (m_services.HoldsElement(m_savedFocusId, m_savedFocus)) m_services.SetFocus(m_savedFocus);
        m_savedFocus = nullptr;
        m_savedFocusId = 0;
    }
}

void gmGamePlayUI::EndSession()
{
    Log("gmGamePlayUI::EndSession: called.\n");
    if (m_sessionEnding) return;
    // Set before the calls below, so that an end request raised from within them returns at once.
    // From here on SetState changes the visibility only for the portal space, which is tested
    // earlier.
    m_sessionEnding = true;
    // Leaving the world brings the keyboard display's plain page back.
    ActivateLCDScreen(gmUILCD_TextScreen::kKind);
    m_services.RunScript(kScriptEndSession);
    m_services.RunRegisteredHandler(1);
    m_services.UnloadAllPlugins();
    m_services.RequestFlowPanel(kEndPanel);
}

void gmGamePlayUI::LeaveToNextPanel()
{
    std::uint32_t next = 0;
    // The first mark wins when both are set. Dialogs are closed here only on the default path,
    // where the kind-two test chooses between the select and chargen panels.
    if (m_nextPanel11) {
        next = kNextPanel11;
    } else if (m_nextPanel12) {
        next = kNextPanel12;
    } else {
        m_services.CloseAllUIDialogs();
        next = m_services.PlayerPassesKindTwo() ? kSelectPanel : kChargenPanel;
    }
    ActivateLCDScreen(gmUILCD_TextScreen::kKind);
    m_services.UnloadAllPlugins();
    m_services.RequestFlowPanel(next);
}

void gmGamePlayUI::LeaveToChargen()
{
    ActivateLCDScreen(gmUILCD_TextScreen::kKind);
    m_services.UnloadAllPlugins();
    m_services.RequestFlowPanel(kChargenPanel);
}

// The argument is only a wish, and the first rule that applies decides: the portal space hides the
// root, an ending session leaves it as it is, a held dialog shows it, and forced hiding turns the
// wish into false. SetState(true) with m_hiddenForced set therefore hides the root, unless one of
// the three dialogs has a number.
void gmGamePlayUI::SetState(bool shown)
{
    if (!m_services.HasElementManager()) return;
    m_services.TellManagerState(shown);
    if (m_inPortalSpace) {
        UIMainFramework::SetState(false);
        return;
    }
    if (m_sessionEnding) return;
    // A character-creation prompt, a countdown or an information dialog that is up keeps the
    // interface up with it.
    for (GamePlayDialogSlot held : {GamePlayDialogSlot::ChargenPrompt, GamePlayDialogSlot::Countdown, GamePlayDialogSlot::Info})
        if (GetDialogNumber(held) != 0) {
            UIMainFramework::SetState(true);
            return;
        }
    if (m_hiddenForced) shown = false;
    UIMainFramework::SetState(shown);
    // Reads back the state the base class settled on, so that children and panels follow the real
    // visibility and not the wish.
    const bool now = GetShownByte();
    // The first two children follow the root; the third, when it exists, is told to show each
    // time.
    for (std::size_t i = 0; i < 3; ++i)
        if (m_children[i] != nullptr) m_children[i]->SetState(i < 2 ? now : true);
    m_panels.FollowRootState(now);
}

int gmGamePlayUI::HandleMessage(UIMessage& message)
{
    if (message.type == kClickWithScriptMessage && message.target != nullptr) {
        PropertyValue value;
        std::int32_t script = 0;
        // A property that is missing, not an integer or zero runs no script. The message goes on
        // to the base class in each case.
        if (message.target->GetProperty(kElementClickProperty, value) && value.GetInt(script) && script != 0)
            m_services.RunScript(kScriptElementClick, script);
    }
    return UIMainFramework::HandleMessage(message);
}

void gmGamePlayUI::Update(std::uint32_t kind, std::uintptr_t value)
{
    if (kind == kUpdateEvery) {
        // RecvNotice_10000382 only sets this flag, so the session ends from the periodic update
        // and not in the middle of delivering that notice.
        if (m_endSessionRequested) {
            EndSession();
            m_endSessionRequested = false;
        }
        PeriodicChecks();
        ReportOverheadDisplay();
        // A stat batch the server sent is worked off a slice a frame.
        if (m_statValues && m_statValues->HasPending()) m_statValues->PumpPending();
    } else if (kind == kUpdateCommand) {
        RunCommand(static_cast<std::uint32_t>(value));
    } else if (kind == kUpdateFive) {
        if (m_services.HasLocalPlayer()) m_services.OfferPlayerData();
    } else if (kind == kUpdateThree) {
        // Nothing is offered while the world is not there.
        if (!m_inPortalSpace && m_services.OfferEmptyRecord() && m_services.HasLocalPlayer())
            m_services.ApplyOfferedRecord();
    }
}

void gmGamePlayUI::ReportOverheadDisplay()
{
    if (m_overhead == nullptr) return;
    ReportTargetMarker();
    const std::uint32_t plates = m_overhead->GetNameplateCount();
    // This runs at each periodic update, so it logs only when the number of nameplates changes. A
    // change in the shown count or the options alone writes nothing.
    if (plates == m_reportedNameplates) return;
    m_reportedNameplates = plates;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "OverheadDisplay: %u nameplates (%u shown), options 0x%08X\n",
                     static_cast<unsigned>(plates), static_cast<unsigned>(m_overhead->GetShownPlateCount()),
                     static_cast<unsigned>(m_overhead->GetOptionFlags()));
}

void gmGamePlayUI::ReportTargetMarker()
{
    TargetMarker& marker = m_overhead->GetTargetMarker();
    const UIElement* element = marker.GetElement();
    const InstanceID target = marker.GetTargetId();
    // The marker counts as shown only with a visible element and a valid target. The edge state is
    // forced to false for a hidden marker, so it cannot cause a report of its own.
    const bool shown = element != nullptr && element->IsVisible() && target != kInvalidEntityInstanceID;
    const bool atEdge = shown && marker.IsAtEdge();
    // The position is not compared, so a marker that merely moves is not logged again; the printed
    // place is the one at the last change.
    if (target == m_reportedMarkerTarget && shown == m_reportedMarkerShown && atEdge == m_reportedMarkerAtEdge) return;
    m_reportedMarkerTarget = target;
    m_reportedMarkerShown = shown;
    m_reportedMarkerAtEdge = atEdge;
    if (!shown) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "OverheadDisplay: target marker hidden (target 0x%016llX)\n",
                         static_cast<unsigned long long>(target));
        return;
    }
    const IntRect& at = element->GetLayoutRect();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "OverheadDisplay: target marker over 0x%016llX at (%d, %d)%s\n",
                     static_cast<unsigned long long>(target), static_cast<int>(at.left), static_cast<int>(at.top),
                     atEdge ? ", held at the edge" : "");
}

void gmGamePlayUI::RecvNotice_10000258(Entity* source)
{
    if (source != nullptr) OfferPlayersLayout(m_services);
}

void gmGamePlayUI::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    Update(kind, argument);
}

// May run twice for one player, from the constructor and from the login notice; the first test
// stops the repeat while m_gameReady is set. After a portal notice has cleared that flag the same
// player passes through again, so the property watch and the stat registry carry their own guards.
void gmGamePlayUI::OnLoginFinished(Entity* player)
{
    if (m_gameReady && player == m_loginPlayer) return;
    m_loginPlayer = player;
    if (player != nullptr) {
        ECM_Game02::SubscribeToSource(player, ECM_Game02::kId_10000258, this);
        ECM_Game02::SubscribeToSource(player, ECM_Game02::kId_10000213, this);
        ECM_Physics::SubscribeToSource(player, ECM_Physics::kId_0000001F, this);
        if (UIElementManager* manager = GetUIElementManager()) {
            manager->AddUpdateRequest(this, kUpdateThree);
            manager->AddUpdateRequest(this, kUpdateFive);
            // A flagged player's interface gets the element set the game script names.
            if (m_services.PlayerPassesKindTwo())
                if (const std::uint32_t entry = m_services.ScriptSetEntry()) manager->AddSetEntry(entry);
        }
        // Stays false when the listener was not accepted, so the next full pass through here tries
        // again.
        if (!m_watchingPlayerMode)
            m_watchingPlayerMode = m_services.ListenToPlayerProperty(kPlayerModeProperty, &m_playerModeWatch);
        // The style records are the character's own: a new character's replace the last one's.
        ClearStyleRecords();
        LoadStyleRecords();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmGamePlayUI: %u style records of the character\n",
                         static_cast<unsigned>(GetStyleRecordTable().Count()));
        if (m_inPortalSpace) ECM_Game32::SubscribeToSource(player, ECM_Game32::kId_10000111, this);
        // Made once for the root and kept over later logins. The services come first because the
        // registry is built on them, and the notices last because they are built on the registry.
        if (!m_statValues) {
            if (!m_statServices) m_statServices = std::make_unique<ScriptStatServices>();
            m_statValues = std::make_unique<StatValueRegistry>(*m_statServices);
            m_statNotices = std::make_unique<StatRegistryNotices>(*m_statValues);
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "StatValueRegistry: created at the player's arrival (%s registry, %s the stat notices)\n",
                             m_statValues->IsCurrent() ? "the game's" : "a second",
                             m_statNotices->IsListening() ? "hearing" : "deaf to");
        }
    }
    m_gameReady = true;
    // If the frame notice has not come yet, nothing happens here and RecvNotice_NextFrameDrawn
    // makes the exit instead.
    if (m_inPortalSpace && m_clientReady) ExitPortalSpace();
}

void gmGamePlayUI::RecvNotice_PlayerReadyToEnterWorld()
{
    Log("gmGamePlayUI::RecvNotice_PlayerReadyToEnterWorld: called.\n");
    // The client does not count as ready yet: m_clientReady is set only by the notice that this
    // call asks for.
    m_services.RequestNextFrameDrawn();
}

void gmGamePlayUI::RecvNotice_NextFrameDrawn()
{
    Log("gmGamePlayUI::RecvNotice_NextFrameDrawn: called.\n");
    m_clientReady = true;
    if (m_inPortalSpace && m_gameReady) ExitPortalSpace();
}

void gmGamePlayUI::RecvNotice_LoginFinished()
{
    Log("gmGamePlayUI::RecvNotice_LoginFinished: called.\n");
    OnLoginFinished(m_services.LocalPlayer());
}

void gmGamePlayUI::RecvNotice_100000F3()
{
    Log("gmGamePlayUI::RecvNotice_ExitPortalSpace: called.\n");
    m_gameReady = true;
    if (m_inPortalSpace && m_clientReady) ExitPortalSpace();
}

void gmGamePlayUI::RecvNotice_10000123(std::int32_t scene, std::int32_t stamp, std::int32_t flags)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "gmGamePlayUI::RecvNotice_EnterPortalSpace: scene: 0x%08X, stamp: 0x%08x, flags: 0x%08x\n",
                     static_cast<std::uint32_t>(scene), static_cast<std::uint32_t>(stamp),
                     static_cast<std::uint32_t>(flags));
    m_gameReady = false;
    const auto stampByte = static_cast<std::uint8_t>(stamp & 0xFF);
    if (m_services.HasLocalPlayer()) {
        // The client has to become ready again when the player has no physics shape or the stamp
        // is newer than the player's own. With a player stamp of 254, an incoming 1 is newer
        // (distance 253) and clears the flag, while another 254 leaves it set and only the game
        // side has to report again.
        if (!m_services.PlayerHasPhysicsShape() || IsStampNewer(stampByte, m_services.PlayerTeleportStamp()))
            m_clientReady = false;
    }
    m_services.PortalSpaceEntered(stampByte, static_cast<std::uint32_t>(flags));
    EnterPortalSpace(static_cast<DID>(scene));
}

void gmGamePlayUI::RecvNotice_10000079(std::int32_t scene)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmGamePlayUI::RecvNotice_PlayScene: scene: 0x%08X\n",
                     static_cast<std::uint32_t>(scene));
    m_playingScene = true;
    // A cancel still waiting from an earlier scene must not end the one that starts now.
    m_cancelPending = false;
    StartScene(static_cast<DID>(scene));
}

void gmGamePlayUI::RecvNotice_100001E7()
{
    if (!m_playingScene && !m_initialScene) {
        // With no scene marked, a cancel has an effect only on a theater that has finished but
        // still exists; a missing or busy one is left alone.
        if (m_theater == nullptr || m_theater->IsBusy()) return;
        Log("gmGamePlayUI::RecvNotice_CancelScene: called with a finished theater ui.\n");
    } else {
        Log("gmGamePlayUI::RecvNotice_CancelScene: called.\n");
        if (m_initialScene) {
            m_services.RunScript(kScriptSceneCancel);
            m_initialScene = false;
        }
        m_playingScene = false;
    }
    // Stays set when the exit is not possible yet, so that the next RecvNotice_10000187 takes the
    // path that tries ExitPortalSpace again.
    m_cancelPending = true;
    if (ExitPortalSpace()) m_cancelPending = false;
}

void gmGamePlayUI::RecvNotice_10000187()
{
    Log("gmGamePlayUI::RecvNotice_PlayScenesDone: called.\n");
    if (m_sessionEnding) {
        Log("gmGamePlayUI::RecvNotice_PlayScenesDone: ending session!!!\n");
        return;
    }
    // An initial scene without m_playingScene takes this branch, where ExitPortalSpace merely runs
    // the start script. Once both marks are set, or a cancel is waiting, the code below clears all
    // three marks and tries the real exit.
    if (!m_cancelPending && !(m_initialScene && m_playingScene)) {
        if (m_playingScene) {
            Log("gmGamePlayUI::RecvNotice_PlayScenesDone: Calling gTheaterSystem::CallIFun_HandlePlayScenesDone.\n");
            m_services.RunScript(kScriptScenesDone);
            m_playingScene = false;
        } else if (m_inPortalSpace) {
            ExitPortalSpace();
        } else {
            Log("gmGamePlayUI::RecvNotice_PlayScenesDone: Calling SAFE_DELETE Theater.\n");
            m_theater.reset();
        }
        return;
    }
    if (m_initialScene) {
        m_services.RunScript(kScriptSceneCancel);
        // Cleared before ExitPortalSpace, which would otherwise run the start script again and
        // refuse to leave.
        m_initialScene = false;
    }
    m_cancelPending = false;
    m_playingScene = false;
    ExitPortalSpace();
}

void gmGamePlayUI::RecvNotice_100000C9()
{
    Log("gmGamePlayUI::RecvNotice_ExitToChargen: called.\n");
    m_services.SetSessionFlag(kResetFlag, true);
    m_services.UnloadAllPlugins();
    m_services.RequestFlowPanel(kChargenPanel);
}

void gmGamePlayUI::RecvNotice_1000024B(NoticeObject* properties)
{
    m_services.CopySessionProperties(properties);
    // Only marks the destination; LeaveToNextPanel reads the mark when the root is left.
    m_nextPanel11 = true;
}

void gmGamePlayUI::RecvNotice_1000024C()
{
    m_nextPanel11 = false;
}

void gmGamePlayUI::RecvNotice_1000024A(NoticeObject* properties)
{
    m_services.CopySessionProperties(properties);
    m_nextPanel12 = true;
}

void gmGamePlayUI::RecvNotice_100001B2()
{
    Log("gmGamePlayUI::RecvNotice_EndSession: called.\n");
    EndSession();
}

void gmGamePlayUI::RecvNotice_10000382()
{
    if (m_services.HasLocalPlayer()) m_endSessionRequested = true;
}

void gmGamePlayUI::RecvNotice_1000048F(bool hidden)
{
    // Kept apart from m_hiddenByUser, so the end of forced hiding does not override the user: with
    // m_hiddenByUser true and hidden false, SetState still gets false.
    m_hiddenForced = hidden;
    SetState(!(m_hiddenByUser || hidden));
}

void gmGamePlayUI::RecvNotice_000000CB(std::uint32_t element, std::uint32_t enabled)
{
    m_panels.SetElementEnabled(element, enabled != 0);
}

// Kinds 3 and 5 suspend the window tree, kind 4 releases it, and other kinds are ignored.
void gmGamePlayUI::RecvNotice_10000213(Entity*, std::int32_t kind)
{
    // The hidden byte is the tree's suspension: every suspendable window hides until kind 4.
    if (kind == 3 || kind == 5) {
        SetSuspended(true);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "gmGamePlayUI: the player is blocked (kind %d): %zu suspendable windows hidden\n", kind,
                         CountHiddenBySuspension(*this));
    } else if (kind == 4) {
        // The countdown is over for the player: its question and its answer go.
        for (GamePlayDialogSlot countdown : {GamePlayDialogSlot::CountdownAnswer, GamePlayDialogSlot::Countdown})
            if (const std::uint32_t number = GetDialogNumber(countdown); number != 0) m_services.CloseDialog(number);
        SetSuspended(false);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmGamePlayUI: the player's block is released\n");
    }
}

void gmGamePlayUI::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    StopListening(source);
    // The player's listeners go with it; the next player's login listens again.
    if (source == m_loginPlayer) m_watchingPlayerMode = false;
}

void gmGamePlayUI::RecvNotice_10000111(Entity*, std::uint64_t value, NoticeObject* text)
{
    QueuedMessage message;
    // The cast goes through void* and is not checked, so it relies on this notice carrying a
    // StringInfo. The text is copied, because the queue outlives the call.
    if (text != nullptr) message.text = *static_cast<const StringInfo*>(static_cast<void*>(text));
    // The 64-bit value carries two numbers, low half first: 0x0000000200000001 gives first 1 and
    // second 2.
    message.first = static_cast<std::uint32_t>(value);
    message.second = static_cast<std::uint32_t>(value >> 32);
    m_messageQueue.push_back(std::move(message));
}

void gmGamePlayUI::PlayerModeWatch::Heard(const PropertyValue& value)
{
    // The reported value serves only as a signal that something changed; the mode itself is
    // fetched again through the services.
    if (value.GetPropertyID() == kPlayerModeProperty) m_root.m_playerMode = m_root.m_services.PlayerModeFromScript();
}
