/*
 * Keeps the in-world interface down until the world is ready to be seen, then runs it until the
 * session ends or the world is left. Leaving portal space takes two flags: m_gameReady, set by the
 * player's arrival or the server's exit notice, and m_clientReady, set by a drawn frame. Whichever
 * comes second calls ExitPortalSpace, so their order is free. Visibility changes go through
 * SetState, which weighs the request against portal space and a session that is ending. Commands
 * and one notice only mark the end of the session as pending, and the next per-frame update
 * carries it out.
 */
#include "game/client/ui/gameplay/pvproot/screen/gmPVPGameplayUI.h"

#include <new>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/root/GamePlayInactivity.h"
#include "game/client/ui/root/GamePlayUIServices.h"

namespace {

// Does not own the object: the constructor sets it and the destructor clears it.
gmPVPGameplayUI* g_pvpInstance = nullptr;

// Kinds 3 and 5 are requested only once a player is attached; the other three are requested in the
// constructor.
constexpr std::uint32_t kUpdateEvery = 7, kUpdateCommand = 6, kUpdateTwo = 2, kUpdateThree = 3, kUpdateFive = 5;
constexpr std::uint32_t kPanelsReadyHandler = 0x10000001;
// The player's away flag and the flag that keeps it from being set by idleness.
constexpr std::uint32_t kAwayKeptFlag = 0x100016EA, kAwayFlag = 0x10001715;

void Log(const char* text)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s", text);
}

// 8-bit teleport stamps: newer when ahead by 1 to 127.
bool IsStampAhead(std::uint8_t stamp, std::uint8_t current)
{
    // The cast wraps the difference to 8 bits, so the order survives the roll-over: stamp 2
    // against current 250 gives 8 and is newer, while 250 against 2 gives 248 and is not. Equal
    // stamps give 0 and do not count as newer.
    const auto forward = static_cast<std::uint8_t>(stamp - current);
    return forward >= 1 && forward <= 127;
}

} // namespace

gmPVPGameplayUI::gmPVPGameplayUI() : m_services(GetGamePlayUIServices())
{
    // Set first, so that GetInstance already answers for whatever the calls below set off.
    g_pvpInstance = this;
    m_services.StopFrontEndSound(2.0f);
    m_services.SetInGameInput(true);
    m_services.RunRegisteredHandler(kPanelsReadyHandler);

    // The order the session's notices are heard in; the list keeps it for the log and the tests.
    const auto on = [this](auto subscribe, std::uint32_t id) {
        subscribe(id);
        m_subscriptions.push_back(id);
    };
    // One wrapper per notice family lets a single helper subscribe to them all. The ids travel as
    // plain 32-bit numbers, so the compiler will not catch an id paired with another family's
    // wrapper.
    const auto physics = [this](std::uint32_t id) { ECM_Physics::Subscribe(id, this); };
    const auto scenes = [this](std::uint32_t id) { ECM_Game94::Subscribe(id, this); };
    const auto game15 = [this](std::uint32_t id) { ECM_Game15::Subscribe(id, this); };
    const auto client = [this](std::uint32_t id) { ECM_Client::Subscribe(id, this); };
    const auto game02 = [this](std::uint32_t id) { ECM_Game02::Subscribe(id, this); };
    const auto session = [this](std::uint32_t id) { ECM_Game58::Subscribe(id, this); };
    const auto plugin = [this](std::uint32_t id) { ECM_Plugin::Subscribe(id, this); };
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
    on(plugin, ECM_Plugin::kId_000000CB);
    on(logon, ECM_Session::kId_LoginFinished);
    on(client, ECM_Client::kId_00000012);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmPVPGameplayUI: listening to %u session notices\n",
                     static_cast<unsigned>(m_subscriptions.size()));

    if (UIElementManager* manager = GetUIElementManager())
        for (std::uint32_t kind : {kUpdateEvery, kUpdateCommand, kUpdateTwo})
            manager->AddUpdateRequest(this, kind);

    // World entry: the interface stays down until the scene's portal space is left.
    SetState(false);
    // Asks for the notice that sets m_clientReady. It comes after the subscriptions above so that
    // the handler is already listening. Portal space must also be entered before AttachToPlayer
    // runs, because that method tests m_inPortalSpace to decide whether to leave it.
    m_services.RequestNextFrameDrawn();
    m_sceneScriptActive = true;
    EnterPortalSpace(m_services.TakeInitialScene());
    // A player already there is a login already finished, which no notice will announce again.
    if (m_services.HasLocalPlayer()) AttachToPlayer(m_services.LocalPlayer());
    m_services.SendPendingInstance();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmPVPGameplayUI: created; portal space %s\n",
                     m_inPortalSpace ? "entered" : "not entered");
}

gmPVPGameplayUI::~gmPVPGameplayUI()
{
    // Withdraws kinds 3 and 5 as well, though they were added only if a player was attached.
    if (UIElementManager* manager = GetUIElementManager())
        for (std::uint32_t kind : {kUpdateEvery, kUpdateCommand, kUpdateTwo, kUpdateThree, kUpdateFive})
            manager->RemoveUpdateRequest(this, kind);
    m_services.SetInGameInput(false);
    m_services.CloseAllUIDialogs();
    DetachAll();
    // The test keeps a newer instance registered if one was created before this one was destroyed.
    if (g_pvpInstance == this) g_pvpInstance = nullptr;
}

gmPVPGameplayUI* gmPVPGameplayUI::GetInstance()
{
    return g_pvpInstance;
}

UIMainFramework* gmPVPGameplayUI::Create()
{
    // Gives null instead of throwing when the memory cannot be had, so the caller must check the
    // result.
    return new (std::nothrow) gmPVPGameplayUI();
}

bool gmPVPGameplayUI::EnterPortalSpace(DID scene)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmPVPGameplayUI::EnterPortalSpace: scene: 0x%08X\n", scene);
    // With both ready flags set there is nothing to wait for and entry is refused. A caller that
    // wants to re-enter must clear one first, as RecvNotice_10000123 does with m_gameReady.
    if (scene == InvalidDID || (m_gameReady && m_clientReady) || !m_services.HasElementManager()) return false;
    m_inPortalSpace = true;
    SetState(false);
    return true;
}

bool gmPVPGameplayUI::ExitPortalSpace()
{
    if (!m_gameReady || !m_clientReady) {
        Log("gmPVPGameplayUI::ExitPortalSpace: Not Ready.\n");
        return false;
    }
    // Must be cleared before the Done step, since SetState forces the interface down for as long
    // as it is set.
    m_inPortalSpace = false;
    ExitPortalSpace_Done();
    return true;
}

void gmPVPGameplayUI::ExitPortalSpace_Done()
{
    Log("gmPVPGameplayUI::ExitPortalSpace_Done: called.\n");
    m_sceneScriptActive = false;
    // Brings back the player's own choice: an interface toggled off before or during portal space
    // stays off after it.
    SetState(!m_hidden);
    m_services.SendPortalSpaceExited();
}

void gmPVPGameplayUI::EndSession()
{
    Log("gmPVPGameplayUI::EndSession: called.\n");
    // The end can be asked for by notice and by the pending flag; the guard keeps a second request
    // from running the script and the unload again.
    if (m_sessionEnding) return;
    m_sessionEnding = true;
    m_services.RunScript(kScriptEndSession);
    m_services.RunRegisteredHandler(1);
    m_services.UnloadAllPlugins();
    m_services.RequestFlowPanel(kEndScreen);
}

void gmPVPGameplayUI::LeaveWorld()
{
    // The first leave flag wins if both are set. Dialogs are closed only on the default way out,
    // to character generation.
    std::uint32_t next = kChargenScreen;
    if (m_leaveToScreen11) {
        next = kNextScreen11;
    } else if (m_leaveToScreen12) {
        next = kNextScreen12;
    } else {
        m_services.CloseAllUIDialogs();
    }
    m_services.UnloadAllPlugins();
    m_services.RequestFlowPanel(next);
}

void gmPVPGameplayUI::SetState(bool shown)
{
    if (!m_services.HasElementManager()) return;
    // The manager hears the state that was asked for, even when the checks below hide the
    // interface or leave it as it is.
    m_services.TellManagerState(shown);
    if (m_inPortalSpace) {
        UIMainFramework::SetState(false);
        return;
    }
    if (m_sessionEnding) return;
    UIMainFramework::SetState(shown);
}

void gmPVPGameplayUI::OnUpdate(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == kUpdateEvery) {
        // Ending here rather than in the command or notice handler lets that handler return before
        // the plugins are unloaded.
        if (m_endSessionPending) {
            EndSession();
            m_endSessionPending = false;
        }
        const double now = m_services.Now();
        // Update requests come every frame, but the idle checks run at most once per 1.0 on the
        // services' clock: a check at 10.2 puts the next at 11.2 or later.
        if (now >= m_nextIdleCheck) {
            m_nextIdleCheck = now + 1.0;
            IdleChecks();
        }
    } else if (kind == kUpdateCommand) {
        RunCommand(static_cast<std::uint32_t>(argument));
    }
}

void gmPVPGameplayUI::IdleChecks()
{
    if (gameplay_inactivity::LimitReached(m_services, &gameplay_inactivity::IdleLimitSeconds)) {
        // The latch makes the action run once per idle stretch; it is released when the limit is
        // no longer reached.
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
            // A flag that cannot be read counts as not set, so the player is still marked away.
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

void gmPVPGameplayUI::RunCommand(std::uint32_t command)
{
    if (!m_services.IsCommandEnabled(command)) return;
    if (command == kCommandToggleInterface) {
        // The choice is stored even in portal space, where SetState shows nothing; it takes effect
        // on the way out.
        m_hidden = !m_hidden;
        SetState(!m_hidden);
    } else if (command == kCommandEndSession) {
        if (m_services.HasLocalPlayer()) m_endSessionPending = true;
    } else if (command == kCommandScriptB7) {
        m_services.RunScript(kScriptCommandB7);
    } else if (command >= kFirstTargetCommand && command <= kLastTargetCommand) {
        // The script gets both the target and the command number, so one script serves the whole
        // range. Without a player or a target nothing runs.
        const std::uint64_t target = m_services.PlayerTarget();
        if (m_services.HasLocalPlayer() && target != 0)
            m_services.RunPlayerScript(kScriptTargetCommand, static_cast<std::int64_t>(target),
                                       static_cast<std::int64_t>(command));
    }
}

void gmPVPGameplayUI::AttachToPlayer(Entity* player)
{
    // Both the constructor and the login notice come here; the pointer test stops the same player
    // from being subscribed to twice.
    if (player == nullptr || player == m_player) return;
    m_player = player;
    ECM_Game02::SubscribeToSource(player, ECM_Game02::kId_10000258, this);
    ECM_Game02::SubscribeToSource(player, ECM_Game02::kId_10000213, this);
    ECM_Physics::SubscribeToSource(player, ECM_Physics::kId_0000001F, this);
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->AddUpdateRequest(this, kUpdateThree);
        manager->AddUpdateRequest(this, kUpdateFive);
    }
    m_gameReady = true;
    // The frame may have been drawn before the player arrived, in which case this is the last
    // condition to be met.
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
    // Cleared before EnterPortalSpace, which would otherwise refuse when both flags are set.
    m_gameReady = false;
    // Teleport stamps are 8 bits wide, so only the low byte counts: 0x1FF becomes 0xFF.
    const auto stampByte = static_cast<std::uint8_t>(stamp & 0xFF);
    // A new frame is waited for only when the player has no physics shape or the stamp is newer
    // than the player's. Otherwise m_clientReady stands and the exit notice alone can end portal
    // space.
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
    m_services.RequestFlowPanel(kChargenScreen);
}

void gmPVPGameplayUI::RecvNotice_1000024B(NoticeObject* properties)
{
    m_services.CopySessionProperties(properties);
    // Only chooses the screen; the move happens when LeaveWorld runs, and notice 1000024C can
    // still take the choice back.
    m_leaveToScreen11 = true;
}

void gmPVPGameplayUI::RecvNotice_1000024C()
{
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
    ECM_Game02::UnsubscribeFromSource(source, ECM_Game02::kId_10000258, this);
    ECM_Game02::UnsubscribeFromSource(source, ECM_Game02::kId_10000213, this);
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    // Forgetting the pointer lets AttachToPlayer accept a later player, even one that has the same
    // address.
    if (source == m_player) m_player = nullptr;
}

void gmPVPGameplayUI::RecvNotice_10000213(Entity*, std::int32_t kind)
{
    if (kind == 3 || kind == 5) {
        m_blocked = true;
    } else if (kind == 4) {
        m_blocked = false;
    }
}
