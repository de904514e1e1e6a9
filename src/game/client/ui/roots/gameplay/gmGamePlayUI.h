// The in-game UI root (flow panel 0x1000000D): the owner of the gameplay panels while a character
// is in the world. It hides the UI in portal space, from the server's move notice until the
// server side is done, a frame of the new world has been drawn and the theater has finished its
// scene; it plays the theater's scenes, ends the session once, and picks the flow panel that
// follows. One instance at a time, reached through GetInstance.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/roots/gameplay/BagManager.h"
#include "game/client/ui/roots/gameplay/commands/GamePlayCommandTable.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelRegistry.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"

class GamePlayTheater;
class gmCameraModeHandler;
class OverheadDisplayHandler;
class PinnedFrameList;
class TargetActionMenu;
class TargetRecordPanelHandler;
class TargetRequestPanelHandler;

class StatRegistryServices;
class StatValueRegistry;
class StatRegistryNotices;

class gmGamePlayUI final : public UIMainFramework,
                           public ECM_Session,
                           public ECM_Physics,
                           public ECM_Client,
                           public ECM_Game15,
                           public ECM_Game02,
                           public ECM_Game94,
                           public ECM_Game58,
                           public ECM_Game10,
                           public ECM_Game32,
                           public ECM_Plugin {
public:
    static constexpr std::uint32_t kFlowPanel = 0x1000000D;
    static constexpr std::uint32_t kEndPanel = 0x1000000F, kChargenPanel = 0x10000005, kSelectPanel = 0x10000010,
                                   kNextPanel11 = 0x10000011, kNextPanel12 = 0x10000012;
    static constexpr std::uint32_t kChildLayout = 0x10000070;
    static constexpr std::uint32_t kChildIds[3] = {0x100003CE, 0x100003B5, 0x100018A0};
    static constexpr std::uint32_t kThirdChildGameMode = 0x10000004;
    static constexpr std::uint32_t kScriptSceneStart = 0x017D0003, kScriptSceneCancel = 0x017D0004,
                                   kScriptScenesDone = 0x017D0002, kScriptEndSession = 0x018D0001,
                                   kScriptElementClick = 0x01260001;
    static constexpr std::uint32_t kResetFlag = 0x100015C5;

    // `gameMode` decides whether the third child handler is made.
    explicit gmGamePlayUI(std::uint32_t gameMode = 0);
    ~gmGamePlayUI() override;
    gmGamePlayUI(const gmGamePlayUI&) = delete;
    gmGamePlayUI& operator=(const gmGamePlayUI&) = delete;

    static gmGamePlayUI* GetInstance();
    // The flow's creator for 0x1000000D.
    static UIMainFramework* Create();
    bool IsUIHidden() const { return m_hiddenByUser || m_hiddenForced; }
    bool IsInPortalSpace() const { return m_inPortalSpace; }

    // 8-bit teleport stamps: newer when ahead by less than half the circle.
    static bool IsStampNewer(std::uint8_t a, std::uint8_t b);

    bool EnterPortalSpace(DID scene);
    bool ExitPortalSpace();
    void ExitPortalSpace_Done();
    void EndSession();
    bool StartScene(DID scene);
    void LeaveToNextPanel();
    void LeaveToChargen();
    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;
    // The per-kind update callback; kind 7 turns a deferred end request into EndSession.
    void Update(std::uint32_t kind, std::uintptr_t value);
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    void RecvNotice_PlayerReadyToEnterWorld() override;
    void RecvNotice_NextFrameDrawn() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_100000F3() override; // server side done
    void RecvNotice_10000123(std::int32_t scene, std::int32_t stamp, std::int32_t flags) override;
    void RecvNotice_10000187() override; // scenes done
    void RecvNotice_100000C9() override; // back to creation
    void RecvNotice_1000024B(NoticeObject* properties) override;
    void RecvNotice_1000024C() override;
    void RecvNotice_1000024A(NoticeObject* properties) override;
    void RecvNotice_10000079(std::int32_t scene) override; // play a scene
    void RecvNotice_100001E7() override;                   // cancel the scene
    void RecvNotice_100001B2() override;                   // end the session
    void RecvNotice_10000382() override;                   // end it at the next update
    void RecvNotice_1000048F(bool hidden) override;
    void RecvNotice_10000213(Entity* source, std::int32_t kind) override;
    // The player's interface layout: the player's own data goes to the windows when its switch
    // 0x10001395 says so, else the windows' layout goes to the player's scripts.
    void RecvNotice_10000258(Entity* source) override;
    static constexpr std::uint32_t kLayoutFromPlayer = kLayoutFromPlayerProperty;
    static constexpr std::uint32_t kRegisteredElementsLayout = 0x10000051;
    static constexpr std::uint32_t kRegisteredEntry = 0x10000F07, kHiddenForFlagged = 0x10003D65,
                                   kKeepA = 0x10000312, kKeepB = 0x100047A9;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000111(Entity* source, std::uint64_t value, NoticeObject* text) override;
    // Plug-ins switched one of the keyed panels off or on.
    void RecvNotice_000000CB(std::uint32_t element, std::uint32_t enabled) override;

    void RecvNotice_100001CF(NoticeObject* value) override { ShowConfirmDialog(value); }
    void RecvNotice_10000040(NoticeObject* text, bool flag) override { ShowNoticeDialog(text, flag); }
    void RecvNotice_100001AB(NoticeObject* text, std::int32_t seconds) override;
    void RecvNotice_100001F1(NoticeObject* value, std::int32_t seconds) override;
    void RecvNotice_1000005E(NoticeObject* value) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_00000012() override;
    // Client events 2 and 20: the game scripts open a dialog they describe, or close the dialogs
    // that hold a value.
    void RecvNotice_00000002(std::uint32_t description) override;
    void RecvNotice_00000014(std::uint32_t value) override;

    // Commands (update kind 6), Escape and the periodic checks (kind 7).
    void RunCommand(std::uint32_t command);
    void OnEscape();
    bool IdleTimeoutReached();
    bool AwayTimeoutReached();
    // Dialog openers: each refuses while its own dialog is open.
    bool ShowConfirmDialog(const void* value);
    bool ShowTimedMessage(const void* text, float seconds);
    bool ShowValueDialog(const void* value, float seconds);
    bool ShowCountdownDialog(const void* value);
    bool ShowMessageDialog(const void* text);
    bool ShowNoticeDialog(const void* text, bool flag);
    void OnDialogAnswer(std::uint32_t request, const GamePlayDialogAnswer& answer);
    std::uint32_t GetDialogNumber(GamePlayDialogSlot slot) const { return m_dialogs[static_cast<int>(slot)]; }
    void SetDialogNumber(GamePlayDialogSlot slot, std::uint32_t number) { m_dialogs[static_cast<int>(slot)] = number; }
    const std::vector<std::uint32_t>& GetDialogList() const { return m_dialogList; }
    bool IsIdleWarned() const { return m_idleWarned; }
    bool IsAwayMarked() const { return m_awayMarked; }
    bool IsQuitting() const { return m_quitting; }

    void RecvNotice_PlayScenesDone() { RecvNotice_10000187(); }
    void RecvNotice_CancelScene() { RecvNotice_100001E7(); }
    void RecvNotice_PlayScene(DID scene) { RecvNotice_10000079(static_cast<std::int32_t>(scene)); }

    GamePlayPanelRegistry& GetPanels() { return m_panels; }
    BagManager& GetBagManager() { return m_bagManager; }
    GamePlayTheater* GetTheater() const { return m_theater.get(); }
    gmCameraModeHandler* GetCameraModeHandler() const { return m_cameraMode.get(); }
    OverheadDisplayHandler* GetOverheadDisplay() const { return m_overhead.get(); }
    TargetActionMenu* GetTargetActionMenu() const { return m_targetMenu.get(); }
    UIMessageHandler* GetChildHandler(std::size_t index) const { return m_children[index].get(); }
    bool IsGameReady() const { return m_gameReady; }
    bool IsClientReady() const { return m_clientReady; }
    bool IsSessionEnding() const { return m_sessionEnding; }
    bool IsPlayingScene() const { return m_playingScene; }
    bool IsInitialScene() const { return m_initialScene; }
    bool IsCancelPending() const { return m_cancelPending; }
    // A message the player's notice 0x10000111 brought while the world loaded: its text and the
    // two words of its value (low, then high).
    struct QueuedMessage {
        StringInfo text;
        std::uint32_t first = 0;
        std::uint32_t second = 0;
    };
    const std::vector<QueuedMessage>& GetMessageQueue() const { return m_messageQueue; }
    std::size_t GetQueuedMessageCount() const { return m_messageQueue.size(); }
    // The player's mode the scripts give whenever the player's property 0x1000114B changes.
    std::int32_t GetPlayerMode() const { return m_playerMode; }
    static constexpr std::uint32_t kPlayerModeProperty = 0x1000114B;
    // The element manager takes these commands, as it takes a button, to the element under the
    // pointer (the item slots' fire, link and confirm commands among them).
    static constexpr std::uint32_t kPointerCommands[4] = {0x100000BB, 0x100000BD, 0x10000160, 0x10000244};
    void SetHiddenByUser(bool hidden) { m_hiddenByUser = hidden; }
    // Set by the player's notice 0x10000213 of kind 3 or 5, cleared by kind 4.
    bool IsHiddenByte() const { return IsSuspended(); }

private:
    void CreatePanels();
    // The layout's entries flagged 0x10000F07 become registered elements that follow the root's
    // visibility (for a flagged player, less those flagged 0x10003D65).
    void RegisterElements();
    // The character's saved skin, when it is not the default one, selects the element manager's
    // set of that name.
    void ApplyCharacterSkin();
    // What the game UI knows of the account's characters, for the log.
    void LogCharacterNames();
    // The overhead display's nameplate count, whenever it changes.
    void ReportOverheadDisplay();
    void ReportTargetMarker();
    bool OpenDialog(GamePlayDialogOpener opener, GamePlayDialogRequest request);
    void FireCloseNotices();
    void PeriodicChecks();
    void OnLoginFinished(Entity* player);

    GamePlayUIServices& m_services;
    bool m_sessionEnding = false;
    bool m_endSessionRequested = false;
    std::unique_ptr<GamePlayTheater> m_theater;
    std::unique_ptr<gmCameraModeHandler> m_cameraMode;
    std::unique_ptr<OverheadDisplayHandler> m_overhead;
    std::unique_ptr<TargetActionMenu> m_targetMenu;
    std::unique_ptr<TargetRecordPanelHandler> m_recordPanel;
    std::unique_ptr<TargetRequestPanelHandler> m_requestPanel;
    std::unique_ptr<PinnedFrameList> m_pinnedFrames;
    // The stat panels' numbers, kept from the player's arrival on.
    std::unique_ptr<StatRegistryServices> m_statServices;
    std::unique_ptr<StatValueRegistry> m_statValues;
    std::unique_ptr<StatRegistryNotices> m_statNotices;
    std::uint32_t m_reportedNameplates = ~0u;
    // The marker's target, whether it showed and whether at the edge, as last reported.
    InstanceID m_reportedMarkerTarget = kInvalidEntityInstanceID;
    bool m_reportedMarkerShown = false;
    bool m_reportedMarkerAtEdge = false;
    std::unique_ptr<UIMessageHandler> m_children[3];
    bool m_gameReady = false;
    // The player whose login this root has taken (a login is taken once).
    Entity* m_loginPlayer = nullptr;
    bool m_clientReady = false;
    bool m_inPortalSpace = false;
    // The element that had the focus when portal space began, given it back when it ends.
    UIElement* m_savedFocus = nullptr;
    UIElementID m_savedFocusId = 0;
    // Declared before the registry, whose bag commands ask it.
    BagManager m_bagManager;
    GamePlayPanelRegistry m_panels;
    bool m_nextPanel11 = false;
    bool m_nextPanel12 = false;
    bool m_playingScene = false;
    bool m_cancelPending = false;
    bool m_initialScene = false;
    bool m_hiddenByUser = false;
    bool m_hiddenForced = false;
    std::vector<QueuedMessage> m_messageQueue;
    // Hears the player's property 0x1000114B for the root.
    class PlayerModeWatch final : public PropertyObserver {
    public:
        explicit PlayerModeWatch(gmGamePlayUI& root) : m_root(root) {}
        void OnPropertyAdded(void*, const PropertyValue& value) override { Heard(value); }
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { Heard(value); }
        void OnPropertyRemoved(void*, const PropertyValue&) override {}

    private:
        void Heard(const PropertyValue& value);
        gmGamePlayUI& m_root;
    };
    PlayerModeWatch m_playerModeWatch{*this};
    bool m_watchingPlayerMode = false;
    std::int32_t m_playerMode = 5;
    // The element manager's root element, which this root observes.
    UIElement* m_observedRoot = nullptr;
    std::uint32_t m_dialogs[kGamePlayDialogSlotCount] = {};
    std::vector<std::uint32_t> m_dialogList;
    double m_countdownEnd = 0.0;
    const void* m_countdownText = nullptr;
    bool m_pendingClose = false;
    bool m_quitting = false;
    double m_nextPeriodicCheck = 0.0;
    bool m_idleWarned = false;
    bool m_awayMarked = false;
};
