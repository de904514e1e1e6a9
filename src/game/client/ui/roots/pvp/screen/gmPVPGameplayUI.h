// The alternate play-mode root (screen 0x10000017): the in-game root chosen instead of the
// ordinary one when the character's entry data asks for it. It takes the session's notices from
// log-on to the end of the session: the player's readiness, portal space around a teleport or
// the world entry, the end of the session and the return to character creation, with a smaller
// command set than the ordinary root. It shows scripted scenes through a theater, asks the
// session's questions in dialogs, and keeps its main element, the layout's bound panels and its
// seventeen panel controllers. One instance at a time, reached through GetInstance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelRegistry.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelTable.h"

class GamePlayTheater;
class GameplaySessionHandler;
class gmCameraModeHandler;
class SocialPanelHelper;
struct GamePlayDialogAnswer;

// The alternate root's panel controllers in the order it makes them: the command that toggles
// each, whether Escape counts it as an open window, and the panel kind game notices open and
// close it by (the keyed rows). The social panel's row is the root's own until the social
// windows give a controller for it (their rows of the ordinary root are other panels). The six
// controllers it shares with the ordinary root come in that root's order: the message lines, the
// world view, the group windows (keyed as there), the shortcut key map, the entry list and the
// offer list dialog, which Escape counts among the open windows.
inline constexpr std::uint32_t kPvpPanelCount = 17;
inline constexpr GamePlayPanelRow kPvpPanels[kPvpPanelCount] = {
    {1, "SocialPanelHandler", GamePlayPanelOwner::Root, 0, 0x1000003A, false, false, GamePlayPanelRole::None},
    {2, "GameplayPanelHandlerA", GamePlayPanelOwner::GameplayPanels, 0, 0, false, false, GamePlayPanelRole::None},
    {3, "PlayerVitalsPanel", GamePlayPanelOwner::AlternateRoot, 0x10000009, 0, false, true, GamePlayPanelRole::None},
    {4, "TargetVitalsPanel", GamePlayPanelOwner::AlternateRoot, 0x1000000B, 0, false, true, GamePlayPanelRole::None},
    {5, "gmMessageLinesHandler", GamePlayPanelOwner::Root, 0, 0, false, false, GamePlayPanelRole::None},
    {6, "gmWorldViewHandler", GamePlayPanelOwner::Root, 0, 0, false, false, GamePlayPanelRole::None},
    {7, "gmGroupWindowsHandler", GamePlayPanelOwner::Root, 0x10000002, 0, false, true, GamePlayPanelRole::None},
    {8, "OptionsWindow", GamePlayPanelOwner::Root, 0, 0, true, false, GamePlayPanelRole::OptionsWindow},
    {9, "gmShortcutKeyMap", GamePlayPanelOwner::Root, 0, 0, false, false, GamePlayPanelRole::None},
    {10, "gmEntryListPanel", GamePlayPanelOwner::Root, 0, 0, false, false, GamePlayPanelRole::None},
    {11, "gmOfferListDialogHandler", GamePlayPanelOwner::Root, 0, 0, true, false, GamePlayPanelRole::None},
    {12, "ItemViewPanelHandler", GamePlayPanelOwner::ItemViews, 0, 0, false, false, GamePlayPanelRole::None},
    {13, "ItemDropAction", GamePlayPanelOwner::AlternateRoot, 0, 0, false, false, GamePlayPanelRole::None},
    {14, "RootPanelHandlerG", GamePlayPanelOwner::Root, 0, 0x100001BC, true, false, GamePlayPanelRole::EscapeWindow},
    {15, "GameplayPanelHandlerB", GamePlayPanelOwner::GameplayPanels, 0, 0x1000022B, true, false, GamePlayPanelRole::None},
    {16, "ToggleWindowHandler", GamePlayPanelOwner::AlternateRoot, 0, 0x10000049, true, false, GamePlayPanelRole::None},
    {17, "EntityListPanel", GamePlayPanelOwner::AlternateRoot, 0, 0x10000041, true, false, GamePlayPanelRole::None},
};

class gmPVPGameplayUI final : public UIMainFramework,
                              public ECM_Session,
                              public ECM_Physics,
                              public ECM_Client,
                              public ECM_Game15,
                              public ECM_Game02,
                              public ECM_Game94,
                              public ECM_Game58,
                              public ECM_Text,
                              public ECM_Plugin {
public:
    static constexpr std::uint32_t kScreen = 0x10000017;
    // The input kind the root takes from the input manager while it lives.
    static constexpr std::uint32_t kInputKind = 0x1000003D;
    static constexpr std::uint32_t kEndScreen = 0x1000000F, kChargenScreen = 0x10000015,
                                   kNextScreen11 = 0x10000011, kNextScreen12 = 0x10000012;
    static constexpr std::uint32_t kScriptEndSession = 0x018D0001, kScriptCommandB7 = 0x017A0007,
                                   kScriptTargetCommand = 0x07360015;
    static constexpr std::uint32_t kCommandToggleInterface = 0x100000B3, kCommandEndSession = 0x10000072,
                                   kCommandScriptB7 = 0x100000B7, kFirstTargetCommand = 0x100000F1,
                                   kLastTargetCommand = 0x100000FA;
    static constexpr std::uint32_t kResetFlag = 0x100015C5;
    static constexpr std::uint32_t kMainLayoutKey = 0x100000E2, kBoundPanelsLayoutKey = 0x100000E4;
    static constexpr UIElementID kMainElement = 0x1000312F, kMainElementChild = 0x10003131;
    static constexpr PropertyID kBoundEntry = 0x10000F07, kBoundIndependent = 0x10000312,
                                kBoundIndependentAlt = 0x100047A9;
    static constexpr std::uint32_t kCommandToggleChild = 0x2A, kCommandEscape = 0x91,
                                   kCommandToggleOption = 0x10000006, kCommandLeaveScript = 0x10000060,
                                   kCommandPlayerScript85 = 0x10000085, kCommandWhenShown = 0x10000090,
                                   kCommandPlayerScript23D = 0x1000023D, kEscapePanelCommand = 0x100001BC;
    static constexpr std::uint32_t kScriptLeave = 0x018D0002, kScriptCommand85 = 0x01D60005,
                                   kScriptCommand23D = 0x01D60049, kScriptConfirmAnswer = 0x01D60006,
                                   kScriptTimedConfirmAnswer = 0x01290002, kScriptDeadlineAnswer = 0x01290001,
                                   kScriptDeadlineCancelAnswer = 0x01290003, kScriptAnswerSound = 0x01260001,
                                   kScriptEscapeQuery = 0x017A00D2, kScriptEscapeAction = 0x017A00D3,
                                   kScriptClearTarget = 0x01D60001, kScriptEscapeKept = 0x017A000C,
                                   kScriptEscapeKeptAction = 0x017A0018;
    static constexpr std::uint32_t kOptionChangedNotice = 0x10000218;
    static constexpr PropertyID kLayoutFromPlayer = kLayoutFromPlayerProperty;
    static constexpr PropertyID kToggledOption = 0x10000BEB;
    static constexpr std::uint32_t kCloseNotice = 0x1000042A, kCloseNoticeSecond = 0x100020EC;
    // The dialogs' kinds, the confirmation's count and the answer sounds.
    static constexpr std::uint32_t kQuestionKind = 2, kMessageKind = 3, kDeadlineKind = 0x10000002;
    static constexpr float kConfirmSeconds = 15.0f;
    static constexpr std::int32_t kSoundAgreed = 146, kSoundRefused = 147;
    static constexpr std::uint32_t kMessageEventCode = 0x2000000;

    gmPVPGameplayUI();
    ~gmPVPGameplayUI() override;
    gmPVPGameplayUI(const gmPVPGameplayUI&) = delete;
    gmPVPGameplayUI& operator=(const gmPVPGameplayUI&) = delete;

    static gmPVPGameplayUI* GetInstance();
    // The screen manager's creator for 0x10000017.
    static UIMainFramework* Create();

    bool EnterPortalSpace(DID scene);
    // Starts the theater with the scene or hands it the scene when one plays.
    bool PlayScenes(DID scene);
    bool ExitPortalSpace();
    void ExitPortalSpace_Done();
    void EndSession();
    // Where the root goes when the player leaves the world.
    void LeaveWorld();
    void SetState(bool shown) override;
    void OnUpdate(std::uint32_t kind, std::uintptr_t argument);
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override { OnUpdate(kind, argument); }
    void RunCommand(std::uint32_t command);
    // The first panel carrying the command flips.
    void TogglePanelForCommand(std::uint32_t command);
    bool AnyTogglePanelOpen() const { return m_panels.AnyPanelOpen(); }
    // Notice 0xCB: a kind's panel shows (only one game notices may open) or hides.
    void SetPanelStateByKind(std::uint32_t kind, bool show);

    // The session's dialogs; each shows at most once at a time.
    bool ShowConfirmDialog(const void* text);
    void OnDeadlineNotice(const void* text, std::int32_t seconds);
    bool ShowDeadlineDialog(const void* text, float seconds);
    bool ShowTimedConfirmDialog(const void* text, float seconds);
    void OnDeadlineClosedNotice(const void* text);
    bool ShowDeadlineCancelDialog(const void* text);
    void OnMessageEvent(std::uint32_t code, std::uint32_t flag, const void* text, bool resolves);
    // Global event 5: a coded message with its text.
    void RecvNotice_00000005(std::uint32_t code, std::uint32_t flag, StringInfo* text) override;
    bool ShowMessageBox(const void* text);
    bool ShowNoticeBox(const void* text, bool replace);
    void OnDialogAnswered(std::uint32_t request, const GamePlayDialogAnswer& answer);
    void OnDeadlineCancelAnswered(bool accepted);

    void RecvNotice_LoginFinished() override;
    void RecvNotice_PlayerReadyToEnterWorld() override;
    void RecvNotice_NextFrameDrawn() override;
    void RecvNotice_10000123(std::int32_t scene, std::int32_t stamp, std::int32_t flags) override;
    void RecvNotice_100000F3() override; // server side done
    void RecvNotice_100000C9() override; // back to character creation
    void RecvNotice_1000024B(NoticeObject* properties) override;
    void RecvNotice_1000024C() override;
    void RecvNotice_1000024A(NoticeObject* properties) override;
    void RecvNotice_100001B2() override; // end the session
    void RecvNotice_10000382() override; // end it at the next update
    void RecvNotice_00000012() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // The player's data changed: its layout goes to the windows when the player says so
    // (0x10001395), else the windows' layout goes to the player's scripts.
    void RecvNotice_10000258(Entity* source) override;
    // The player's block notice: kinds 3 and 5 block the interface, kind 4 releases it.
    void RecvNotice_10000213(Entity* source, std::int32_t kind) override;
    // Scenes.
    void RecvNotice_10000079(std::int32_t scene) override; // play a scene
    void RecvNotice_100001E7() override;                   // cancel the scene
    void RecvNotice_10000187() override;                   // scenes done
    // Dialogs.
    void RecvNotice_100001CF(NoticeObject* text) override { ShowConfirmDialog(text); }
    void RecvNotice_100001AB(NoticeObject* text, std::int32_t seconds) override { OnDeadlineNotice(text, seconds); }
    void RecvNotice_100001F1(NoticeObject* text, std::int32_t seconds) override
    {
        ShowTimedConfirmDialog(text, static_cast<float>(seconds));
    }
    void RecvNotice_1000005E(NoticeObject* text) override { OnDeadlineClosedNotice(text); }
    void RecvNotice_10000040(NoticeObject* text, bool replace) override { ShowNoticeBox(text, replace); }
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_00000014(std::uint32_t value) override;
    void RecvNotice_00000002(std::uint32_t description) override;
    void RecvNotice_000000CB(std::uint32_t kind, std::uint32_t show) override { SetPanelStateByKind(kind, show != 0); }

    // The layout name construction chose: the default, or the character's stored one (which
    // selects the element manager's named set of that name).
    const std::u16string& GetLayoutName() const { return m_layoutName; }
    GameplaySessionHandler* GetSessionHandler() const { return m_sessionHandler.get(); }
    gmCameraModeHandler* GetCameraModeHandler() const { return m_cameraMode.get(); }
    // The subscriptions construction made, in their order (family notice ids).
    const std::vector<std::uint32_t>& GetSubscriptions() const { return m_subscriptions; }
    bool IsGameReady() const { return m_gameReady; }
    bool IsClientReady() const { return m_clientReady; }
    bool IsInPortalSpace() const { return m_inPortalSpace; }
    bool IsSessionEnding() const { return m_sessionEnding; }
    bool IsEndSessionPending() const { return m_endSessionPending; }
    bool IsHidden() const { return m_hidden; }
    bool IsBlocked() const { return IsSuspended(); }
    bool IsIdleLatched() const { return m_idleLatched; }
    bool IsAwayLatched() const { return m_awayLatched; }
    GamePlayTheater* GetTheater() const { return m_theater.get(); }
    bool IsSceneScriptActive() const { return m_sceneScriptActive; }
    bool AreScenesByScript() const { return m_scenesByScript; }
    UIElement* GetMainElement() const { return m_mainElement; }
    const GamePlayPanelRegistry& GetPanels() const { return m_panels; }
    std::uint32_t GetConfirmDialog() const { return m_confirmDialog; }
    std::uint32_t GetDeadlineDialog() const { return m_deadlineDialog; }
    std::uint32_t GetTimedConfirmDialog() const { return m_timedConfirmDialog; }
    std::uint32_t GetDeadlineCancelDialog() const { return m_deadlineCancelDialog; }
    const std::vector<std::uint32_t>& GetOpenDialogs() const { return m_openDialogs; }

private:
    void ApplyStoredLayoutName(std::u16string name);
    void AttachToPlayer(Entity* player);
    // Once a second: the idle log-out and the away flag, each acting once per idle period.
    void IdleChecks();
    void OnEscape();
    void BuildPanels();
    void BuildBoundPanels();
    void FireCloseNotices(bool first);
    void CloseDeadlineDialogs();

    GamePlayUIServices& m_services;
    std::vector<std::uint32_t> m_subscriptions;
    bool m_sessionEnding = false;
    bool m_endSessionPending = false;
    bool m_gameReady = false;
    bool m_clientReady = false;
    bool m_inPortalSpace = false;
    // The focus held when portal space began, given back when it ends.
    UIElement* m_savedFocus = nullptr;
    UIElementID m_savedFocusId = 0;
    bool m_leaveToScreen11 = false;
    bool m_leaveToScreen12 = false;
    bool m_sceneScriptActive = false;
    bool m_hidden = false;
    double m_nextIdleCheck = 0.0;
    bool m_idleLatched = false;
    bool m_awayLatched = false;
    Entity* m_player = nullptr;
    std::unique_ptr<GamePlayTheater> m_theater;
    bool m_scenesByScript = false;
    bool m_cancelPending = false;
    UIElement* m_mainElement = nullptr;
    std::u16string m_layoutName;
    std::unique_ptr<GameplaySessionHandler> m_sessionHandler;
    // The camera's mode and its indicator, made by the root itself as the ordinary root does.
    std::unique_ptr<gmCameraModeHandler> m_cameraMode;
    // How many social windows are open (Escape closes them first).
    std::unique_ptr<SocialPanelHelper> m_socialHelper;
    GamePlayPanelRegistry m_panels{this};
    std::uint32_t m_confirmDialog = 0, m_deadlineDialog = 0, m_timedConfirmDialog = 0, m_deadlineCancelDialog = 0;
    std::uint32_t m_lastMessageBox = 0;
    std::vector<std::uint32_t> m_openDialogs;
    double m_deadline = 0.0;
    const void* m_deadlineText = nullptr;
    bool m_closingDeadlineDialog = false;
};
