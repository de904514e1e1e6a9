// The in-game root's neighbours as the program has them: flow panel requests go to the screen
// manager, the element manager hears the root's state, the root's update requests reach the
// element manager, the world manager fires the next-frame notice the root asks for, the initial
// scene comes from the data's DID map and the server hears when portal space was left. What has
// not landed (the theater's scene descriptions, the game scripts, the plug-in host) keeps the
// stand-in's answers.
#pragma once

#include <cstdint>
#include <memory>

#include "core/container/List.h"
#include "engine/shared/position/UISaveLocations.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/program/gameplay/ProgramAlertEvents.h"
#include "game/client/program/gameplay/ProgramAlertServices.h"
#include "game/client/program/world/ProgramCameraModeControls.h"
#include "game/client/program/gameplay/ProgramOverheadDisplayServices.h"
#include "game/client/program/gameplay/ProgramPinnedFrameServices.h"
#include "game/client/program/gameplay/ProgramTargetMenuServices.h"
#include "game/client/program/gameplay/ProgramTargetPanelServices.h"
#include "game/client/program/world/ProgramWorldViewServices.h"
#include "game/client/state/entities/EntityObjectTable.h"
#include "game/client/ui/frontend/GameScreenHandler.h"
#include "game/client/ui/plugins/PluginManagerView.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"

class DualTextRecord;

// The full-screen states' hold on the world. The world manager's controller set is its camera
// set: the pending camera's controller leads, the stacked cameras are the list (the live one
// first), and a controller is active while it steers (mouse look). The input manager hears
// that the controllers are off and leaves its in-game mode.
class ProgramGameScreenWorldControls final : public GameScreenWorldControls {
public:
    bool HasControllerSet() override;
    bool IsFirstControllerActive() override;
    void DeactivateControllers() override;
    void SetInputMode(std::uint32_t mode) override;
};

class ProgramGamePlayServices final : public GamePlayUIServices {
public:
    static constexpr std::uint32_t kSceneMapSelector = 10, kInitialSceneKey = 0x10000021;
    // The front end's pending entry scene, in its session properties.
    static constexpr PropertyID kPendingSceneProperty = 0x10001808;
    // The rows of the gameplay panels' barter window, appearance window and auction house markets 1
    // and 2 (the gameplay panels' rows in the order that family creates its panels).
    static constexpr std::uint8_t kBarterRow = 37, kAppearancePreviewRow = 39;
    static constexpr std::uint8_t kAuctionMarket1Row = 53, kAuctionMarket2Row = 70;
    // The gameplay panels' record summary row, and the alternate root's overhead and scoreboard rows.
    static constexpr std::uint8_t kRecordSummaryRow = 84, kOverheadRow = 2, kScoreboardRow = 15;
    static constexpr std::uint32_t kCountdownListCommand = 0x10000237, kNoticeMessageRow = 28;

    ProgramGamePlayServices();
    ~ProgramGamePlayServices() override;
    ProgramGamePlayServices(const ProgramGamePlayServices&) = delete;
    ProgramGamePlayServices& operator=(const ProgramGamePlayServices&) = delete;

    bool HasElementManager() override;
    UIElement* FocusedElement() override;
    bool HoldsElement(std::uint32_t id, const UIElement* element) override;
    void SetFocus(UIElement* element) override;
    // The local player's entity once its object is made (which is when the login finishes).
    Entity* LocalPlayer() override;
    // The player's physics object and the teleport stamp it holds: a player without one takes
    // any portal stamp.
    bool PlayerHasPhysicsShape() override;
    std::uint8_t PlayerTeleportStamp() override;
    void TellManagerState(bool shown) override;
    void RequestFlowPanel(std::uint32_t panel) override;
    void RequestNextFrameDrawn() override;
    // The world manager holds the player out of the world until the portal's stamp is reached.
    void PortalSpaceEntered(std::uint8_t stamp, std::uint32_t flags) override;
    // The input manager's in-game mode; switched off only while it is on.
    void SetInGameInput(bool on) override;
    // While a theater scene plays the sound manager holds new sounds (pausable voices go quiet
    // rather than stop), so the world's sounds wait for the scene.
    void SetTheaterSoundFlag(bool on) override;
    void SendPortalSpaceExited() override;
    // The in-game root asks the server to enter the world with the character the front end left
    // pending, once: the pending id is reset as the request goes.
    void SendPendingInstance() override;
    bool HasPendingOperation() override;
    // Key 0x10000021 of the DID map under selector 10.
    DID TakeInitialScene() override;
    DID LookupMappedDataID(std::uint32_t selector, std::uint32_t key) override;
    // The game scripts of the theater system are not in the program: the call that tells them both
    // sides are ready after the initial scene is answered as they answer it, by cancelling that
    // scene, so the root leaves portal space instead of keeping the interface hidden for good.
    void RunScript(std::uint32_t function, std::int32_t argument = 0) override;
    // The roots' calls of the player's scripts (the local player first, then the call's own
    // arguments): the dialog answers, the commands with the player, clearing the target. A call
    // the game's script table does not bind does nothing; nothing runs without a player.
    void RunPlayerScript(std::uint32_t function, std::int64_t first = 0, std::int64_t second = 0) override;
    // The shortcut bar's use of a slot (0x01790006 with the slot and its source).
    void RunScriptWith(std::uint32_t function, std::int64_t first, std::int64_t second) override;
    // Leaving the world unloads every plug-in through the plug-in host the runtime installed.
    void UnloadAllPlugins() override;
    void RecordSessionStatistics() override;
    bool PlayerName(RefWString& name) override;
    // The plug-in manager window, over the plug-in host the runtime installed and its own
    // elements from its layout; every other row as the root makes it. The gameplay alert tray takes the entry list row.
    std::unique_ptr<UIMessageHandler> CreatePanel(const GamePlayPanelRow& row, UIMessageHandlerBase* host) override;
    void StopAcceptingServerMessages() override;
    // The alternate root's two Escape questions go to the game scripts; any other is unanswered.
    bool AskScript(std::uint32_t function, bool unanswered) override;
    // The roots' dialogs go to the dialog queue: a question, a message or notice box, or the game's
    // timed dialog, each described as the queue reads it (the text is the notice's StringInfo).
    std::uint32_t ShowDialog(const GamePlayDialogRequest& request) override;
    bool IsUIDialogShown() override;
    bool IsShownDialog(std::uint32_t request) override;
    void CloseDialog(std::uint32_t request) override;
    void CloseAllUIDialogs() override;
    // Client events 2 and 20 carry a script handle: the description (a property collection) of a
    // dialog to show, and the value (a property value) whose dialogs close. A handle that names
    // nothing of that type does nothing.
    std::uint32_t ShowDescribedDialog(std::uint32_t description) override;
    void CloseDialogsMatching(std::uint32_t value) override;
    // The answer the queue kept for the dialog that closed last.
    bool ReadDialogAnswer(std::uint32_t request, const PropertyCollection* properties, GamePlayDialogAnswer& out) override;
    // The description of a dialog request as the queue reads it (public for the tests).
    static PropertyCollection DescribeDialog(const GamePlayDialogRequest& request);

    // The player's data the scripts give (the options profile, 0x01760001): its interface layout
    // goes to the windows that keep their placement.
    void OfferPlayerData() override;
    // An empty layout record the same windows write their placements into (whether one did); the
    // record then goes to the player's scripts (0x01D6001D, then 0x01D6002C).
    bool OfferEmptyRecord() override;
    void ApplyOfferedRecord() override;
    // The seconds left of the player's active activity record of that data id, when the player's
    // activity state (0x040A0007) is 4 and the player's records (0x010B0001) hold one.
    bool ActivityTimeLeft(DID activity, double& left) override;
    // Of the records, the first active one of the activity: its start and length against now.
    // A record's first word is its data id, its first flag whether it is active, and its two
    // times its start and its length (seconds of the frame clock).
    static bool ActivityTimeLeftIn(const List<DualTextRecord>& records, DID activity, double now, double& left);
    bool GetPlayerBool(std::uint32_t property, bool& value) override;
    // Property 0x100003E4 of what the server stored with the character entering the world (its
    // entry in the front end's character list), rendered.
    bool StoredLayoutName(std::u16string& name) override;
    // Token 0x0294D395 of string table 0x1000004B.
    std::u16string DefaultLayoutName() override;
    // Script 0x07870001.
    std::uint32_t ScriptSetEntry() override;
    bool ListenToPlayerProperty(std::uint32_t property, PropertyObserver* observer) override;
    void StopListeningToPlayerProperty(std::uint32_t property, PropertyObserver* observer) override;
    // Script 0x0AF4000A.
    std::int32_t PlayerModeFromScript() override;
    // The local player's id carries any of the player flags 0, 2 and 3.
    bool PlayerPassesKindTwo() override;
    bool PlayerHasFlagTwoOrThree() override;
    // The frame clock, as the world view reads it.
    double Now() override;
    // Through the options' player property write, which fires the property's change notice.
    void SetPlayerBool(std::uint32_t property, bool value) override;
    // The value goes in as the word of the property's own inline type (the cycle command's 0, 1 and
    // 255); a property of another type, or no player, changes nothing.
    void SetPlayerByte(std::uint32_t property, std::uint8_t value) override;
    // The front end's session properties: a notice's collection copied in (values it lacks added),
    // and a flag set; nothing without the session's collection or the notice's.
    void CopySessionProperties(NoticeObject* properties) override;
    void SetSessionFlag(std::uint32_t property, bool value) override;
    // The front end's music, which the screens share, stops with the fade once the world's root is
    // made; without a track or a sound manager nothing happens.
    void StopFrontEndSound(float fade) override;
    // The scene's description as the theater's services build it; false when they cannot.
    bool LoadScene(DID scene) override;
    // The local player's InstanceID and its target (0 without either).
    std::uint64_t PlayerInstance() override;
    std::uint64_t PlayerTarget() override;
    // The input manager's last input, on the same clock.
    double LastInputTime() override;
    // The local player's enumerated and DataID (a 32-bit word) values; false without either.
    bool GetPlayerEnum(std::uint32_t property, std::uint32_t& value) override;
    bool GetPlayerDID(std::uint32_t property, DID& value) override;
    // The player's InstanceID property names an entity the entity service holds.
    bool PlayerNamesValidObject(std::uint32_t property) override;
    // The world's float property (the idle and away limits); false when the world has none.
    bool GetWorldFloat(std::uint32_t id, float& value) override;

private:
    // The layout record last offered to the windows, until it goes to the player's scripts.
    UISaveLocations m_offeredLayout;
    std::uint32_t m_loggedLayoutWindows = ~0u;
    ProgramWorldViewServices m_worldView;
    ProgramCameraModeControls m_cameraMode;
    ProgramOverheadDisplayServices m_overhead;
    ProgramTargetMenuServices m_targetMenu;
    ProgramPinnedFrameServices m_pinnedFrames;
    ProgramTargetPanelServices m_targetPanels;
    ProgramAlertServices m_alerts;
    ProgramAlertEvents m_alertEvents;
    // The objects the world's entities own, which the party members' pets are read from.
    EntityObjectTable m_entityObjects;
};
